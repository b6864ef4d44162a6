#pragma once

#include "core/ui/formoptions.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kv {

class DataSet;
class IniFile;

// The values of one person as the full registration window sends them. Codes
// are the record's texts: empty when the list was never chosen, "0" after a
// cascade reset them.
struct PersonRegisterValues {
    QString np, nid, unid, rnid, fnid, eid, fname, lname, father, mobil, tel, fax, email, web, addr1, pocd1,
        addr2, pocd2;
    QString nu, pw1, pw2; // the wanted user account (insert only)
    QString ccountry, cprovince, ccity;
    QString sdate, edate, bdate, mdate;
    QString c_sex, c_edu, c_mar, c_job, c_rel, c_ser_loc, c_rff, c_bnk, c_intro;
    bool foreigners = false;
    bool legal = false;
    QString cg, cgs, c_insura, c_insura_sub;
    QString insura_num, bank_acc, descr;
};

// The sixteen code fields of the window's one-record table, in the order of its lookup boxes.
const QStringList& personRecordCodeFields();
// The edits filled from a read person, by the column of the same name (E_<column>).
const QStringList& personLoadedEditColumns();

// Operation 2470 (insert): 47 values in the user-last layout, the account's three trimmed.
QString personInsertParam(const PersonRegisterValues& v);
// Operation 2471 (update): the person, the insert's values without the account, 45 in all.
QString personUpdateParam(int cp, const PersonRegisterValues& v);
// Operation 2474: the person and the user code.
QString personReadParam(int cp);
// Operation 2421: the typed national code trimmed, at most 20 rows, the user code.
QString personNidSearchParam(const QString& typed);

// The name handed back with a saved person: first name, two blanks, last name, as typed.
QString handOffName(const QString& fname, const QString& lname);
// The display name proposed when the last name is left: the trimmed names with
// one blank, when both are given and no display name is typed yet.
std::optional<QString> proposedDisplayName(const QString& fname, const QString& lname, const QString& np);
// The user name proposed on entering it: the trimmed national code when it has
// ten characters or more and no user name is typed yet.
std::optional<QString> proposedUserName(const QString& nid, const QString& nu);
inline const QString userNameProposedRemark = QStringLiteral(" مقدار کد ملی در نام کاربری قرار گرفت ");

// A flag column of a read person: set when it begins with T, t, Y or y, or is
// a number other than 0 (the "-1" this window writes).
bool personFlag(const QString& text);

// The three leading values of a 2470 answer; nothing when the answer has another shape.
struct PersonInsertAnswer {
    int cp = 0;
    QString id_user;
    QString s_message_insert;
};
std::optional<PersonInsertAnswer> readPersonInsertAnswer(const DataSet& answer);
// The note label's text after an insert answer.
QString insertAlarmText(const PersonInsertAnswer& answer);

// The question before a searched national code replaces the typed one.
QString nidReplaceQuestion(const QString& np, const QString& nid);

// The window's option file.
struct PersonRegisterOptions {
    bool fileExists = false;
    FormBounds bounds;
    bool searchRnid = false;
    bool searchUnid = false;
    bool showInsuraFields = true;
    bool showCeilingAfterSave = false;
    bool sizable = true;
};
QString personRegisterFolder();
QString personRegisterOptionPath();
PersonRegisterOptions readPersonRegisterOptions(const IniFile& ini, const PersonRegisterOptions& design);
void writePersonRegisterOptions(IniFile& ini, const PersonRegisterOptions& options);

// Where Enter in a field moves the focus: the first of the field's targets that
// is shown. Empty for a field without a target (Enter keeps its own meaning)
// and when none of its targets is shown.
bool hasEnterTarget(const QString& from);
QString enterTarget(const QString& from, const std::function<bool(const QString&)>& shown);

} // namespace kv
