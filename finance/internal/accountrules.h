#pragma once

#include <QString>
#include <QStringList>

namespace kv {

class DataSet;
struct LoginSession;

// ---- the chart of accounts

// One of the five levels of the chart, top to bottom.
struct AccountLevel {
    const char* entry;  // in the level list
    const char* table;  // CDS_finan_...
    const char* grid;   // DBG_...
    const char* code;   // code column
    const char* name;   // name column
    const char* parent; // the code column of the level above; empty for groups
    int list;           // 1571 ..
    int add;            // 3021 ..
    int rename;         // 3022 ..
};
const AccountLevel& accountLevel(int level); // 0 .. 4
constexpr int accountLevelCount = 5;

// Shows only the accounts of `level` under `parentCode`, from the first of them. An empty answer
// left the list closed: there is nothing to narrow.
void narrowAccounts(DataSet& list, int level, const QString& parentCode);

// The five lists take the user code bare, without quotes.
QString accountListParam(const LoginSession& s);
// An empty list or code gives 0: the level below then shows nothing.
QString parentCodeOf(const QString& codeText);
QString accountAddParam(const QString& parentCode, const QString& name, const LoginSession& s);
QString accountAddQuestion(int level, const QString& name);
QString accountRenameParam(const QString& loadedCode, const QString& name, const LoginSession& s);
QString renameStartQuestion();
QString renameSaveQuestion(const QString& name);

// ---- accounting lines

// A line of the accounting window as its fields' texts.
struct AccountingLine {
    QString id_hdr, sdate, c_group, c_total, c_definite, c_detailed, c_part, cp, debtor, creditor, descr, c_pay,
        c_bnk;
};
QStringList accountingLineFields(); // id_financial first, then the fields of the line
// 3001 (20 values) and 3002 (21 values).
QString lineInsertParam(const AccountingLine& l, const LoginSession& s);
QString lineUpdateParam(const QString& id, const AccountingLine& l, const LoginSession& s);
// 3008: the report over every field; the typed amounts lose their "," marks.
QString lineReportParam(const QString& fdate, const QString& tdate, const AccountingLine& l, int partyCp,
                        const QString& debitText, const QString& creditText, const QString& descrText,
                        const LoginSession& s);
// 3009: the lines of a date range and party.
QString lineSearchParam(const QString& fdate, const QString& tdate, int partyCp, const LoginSession& s);

// The confirmation of a save, naming the account, the party and the amounts.
struct LineNames {
    QString group, total, definite, detailed, party;
};
QString lineSaveQuestion(bool changing, const LineNames& names, const AccountingLine& l);
QString lineDeleteQuestion(const QString& id, const QString& partyName);

} // namespace kv
