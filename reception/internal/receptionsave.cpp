/*
 * Builds the parameter texts of the reception save's server operations and runs the save: post
 * pending edits, refuse an empty reception, check the header and rows on the server, write the
 * header, then write the rows. Each parameter is a list of field texts read from the current
 * records of the header and row datasets, so the row dataset is moved to each row before its text
 * is built. Save_Reception writes stored rows and new rows in two separate MultiRowSave groups and
 * copies the server's keys back into the datasets, so a repeated save updates instead of
 * inserting. runReceptionSave ties these steps together with the caller's hooks.
 */
#include "reception/internal/receptionsave.h"

#include "core/base/errors.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/data/dataset.h"
#include "core/net/multirowsave.h"
#include "core/net/spparam.h"
#include "core/session/session.h"
#include "core/ui/application.h"
#include "core/ui/formcalls.h"
#include "reception/internal/receptionmodel.h"

#include <QList>
#include <cmath>

namespace kv {

namespace {

// Gives an empty text when the field is missing or the dataset has no records.
QString text(const DataSet& table, const char* field) {
    const int column = table.fieldIndex(QString::fromLatin1(field));
    return column >= 0 && !table.isEmpty() ? table.value(column) : QString();
}

// Amounts stay as normalized text here and are never parsed into Money.
QString money(const DataSet& table, const char* field) {
    return receptionMoneyText(text(table, field));
}

QString flag(const DataSet& table, const char* field) {
    return receptionFlagText(text(table, field));
}

QStringList values(const DataSet& table, std::initializer_list<const char*> fields) {
    QStringList out;
    for (const char* f : fields)
        out << text(table, f);
    return out;
}

QStringList moneys(const DataSet& table, std::initializer_list<const char*> fields) {
    QStringList out;
    for (const char* f : fields)
        out << money(table, f);
    return out;
}

// The five status flags, in the fixed order that both the check and the write parameters carry.
QStringList flags(const DataSet& table) {
    QStringList out;
    for (const char* f : {"finished", "insura_settle", "insura_send", "insura_deductions", "expert_settle"})
        out << flag(table, f);
    return out;
}

// The 15 amounts the checks carry (a_discount2 is not checked).
QStringList checkAmounts(const DataSet& row) {
    // The server reads these values by position. The check carries 15 amounts, one fewer than the
    // write's 16, because a_discount2 is left out.
    return moneys(row, {"a_cost", "a_insura", "a_person", "a_insura1", "a_insura2", "a_discount", "a_discount1",
                        "a_differ", "a_tax", "a_expert", "a_lab", "a_help", "a_round", "cost", "payment"});
}

// The row values both checks carry after the quantity and the teeth.
QStringList checkTail(const DataSet& row) {
    // The tail holds 15 amounts, 4 values, 5 flags, 3 values, one empty text and cp_den_lab: 29
    // texts in all.
    QStringList out = checkAmounts(row);
    out << values(row, {"c_pay", "c_bnk", "descr", "num_insura_ceiling"}) << flags(row)
        << values(row, {"cc", "ccs", "c_kind"}) << QString() << text(row, "cp_den_lab");
    return out;
}

// The 45 values of a row write.
QStringList rowWriteValues(const DataSet& row) {
    // The write adds a_discount2 and the five percentages that the checks leave out. The count is
    // 10 + 16 + 2 + 5 + 2 + 5 + 3 + 1 + 1 = 45.
    QStringList out = values(row, {"c_insura", "c_insura_sub", "cs", "inum", "onum", "LNUM", "UR", "UL", "LL", "LR"});
    out << moneys(row, {"a_cost", "a_insura", "a_person", "a_insura1", "a_insura2", "a_discount", "a_discount1",
                        "a_discount2", "a_differ", "a_tax", "a_expert", "a_lab", "a_help", "a_round", "cost",
                        "payment"});
    out << values(row, {"c_pay", "c_bnk"});
    out << moneys(row, {"insura_p_person", "expert_perc", "expert_ser_perc", "technician_perc",
                        "technician_ser_perc"});
    out << values(row, {"descr", "num_insura_ceiling"}) << flags(row) << values(row, {"cc", "ccs", "c_kind"})
        << QString() << text(row, "cp_den_lab");
    return out;
}

// Both Edit and Insert mean the dataset holds changes that have not been posted.
bool isEditing(const DataSet& table) {
    return table.state() == DataSet::State::Edit || table.state() == DataSet::State::Insert;
}

// Sets the loaded mark back however the save ends.
class MarkGuard {
public:
    // Clears the mark for as long as the guard lives, and the destructor sets receptionLoadedMark
    // whether the save returns or an exception leaves it. A null pointer makes the guard do
    // nothing. Copying is deleted so the mark is set back exactly once.
    explicit MarkGuard(int* mark) : m_mark(mark) {
        if (m_mark)
            *m_mark = 0;
    }
    ~MarkGuard() {
        if (m_mark)
            *m_mark = receptionLoadedMark;
    }
    MarkGuard(const MarkGuard&) = delete;
    MarkGuard& operator=(const MarkGuard&) = delete;

private:
    int* m_mark;
};

} // namespace

QString headerCheckParam(DataSet& header) {
    QStringList v;
    // id_hdr leads the list only when the header has a nonzero key, so a stored header's list is
    // one value longer than a new one's.
    if (keyValue(header, QStringLiteral("id_hdr")) != 0)
        v << text(header, "id_hdr");
    v << values(header, {"sdate", "cp", "cp_expert", "cp_technician"}) << QString() << QString()
      << values(header, {"cc", "ccs", "date_1", "date_2", "date_3", "date_4", "date_5", "date_6"}) << QString();
    return Login_Session().userLast(v);
}

QString rowCheckParam(DataSet& header, DataSet& rows) {
    QStringList v;
    // A stored reception names the row by its own key. A new one instead sends the header's
    // person, expert and date around the insurer keys. Both forms then carry the same service and
    // tooth fields and tail.
    if (keyValue(header, QStringLiteral("id_hdr")) != 0) {
        v << text(rows, "id_reception") << QString() << values(rows, {"c_insura", "c_insura_sub"});
    } else {
        v << QString() << text(header, "cp") << text(header, "cp_expert")
          << values(rows, {"c_insura", "c_insura_sub"}) << text(header, "sdate");
    }
    v << values(rows, {"cs", "inum", "onum", "LNUM", "UR", "UL", "LL", "LR"}) << checkTail(rows);
    return Login_Session().userLast(v);
}

QString headerWriteParam(DataSet& header) {
    // Here a header counts as stored only with a positive key, while the checks test for nonzero.
    // A stored header leads with id_hdr and ends with c_shift and c_branch, which a new header
    // leaves out.
    const bool stored = keyValue(header, QStringLiteral("id_hdr")) > 0;
    QStringList v;
    if (stored)
        v << text(header, "id_hdr");
    v << values(header, {"ref_row", "ent_num", "pnum", "sdate", "cp", "cp_expert", "cp_exp_2", "cp_technician"})
      << QString() << QString()
      << values(header, {"cc", "ccs", "date_1", "date_2", "date_3", "date_4", "date_5", "date_6", "descr"});
    if (stored)
        v << values(header, {"c_shift", "c_branch"});
    return Login_Session().withPrefix(v);
}

QString rowWriteParam(DataSet& rows, qint64 headerKey) {
    QStringList v;
    // A stored row leads with its own key. The header key follows in every case, so new rows are
    // attached to the header that was just written.
    if (keyValue(rows, QStringLiteral("id_reception")) > 0)
        v << text(rows, "id_reception");
    v << QString::number(headerKey) << rowWriteValues(rows);
    return Login_Session().withPrefix(v);
}

// Reads by row index, so the current record does not move. Row 0 with service code 12 and name X
// is named as row 1 with service "12 - X".
QString receptionRowName(DataSet& rows, int row) {
    const int cs = rows.fieldIndex(u"cs");
    const int ns = rows.fieldIndex(u"ns");
    QString service = cs >= 0 ? rows.valueAt(row, cs).trimmed() : QString();
    const QString name = ns >= 0 ? rows.valueAt(row, ns).trimmed() : QString();
    if (!name.isEmpty())
        service += QStringLiteral(" - ") + name;
    return QStringLiteral("ردیف %1 (خدمت %2)").arg(row + 1).arg(service);
}

bool Check_Reception_Before_Save(DataSet& header, DataSet& rows) {
    // The same nonzero test as in headerCheckParam chooses between the operation numbers for a new
    // and a stored reception. Any result below 1 stops the checks.
    const bool stored = keyValue(header, QStringLiteral("id_hdr")) != 0;
    if (execOperation(stored ? 3612 : 3611, headerCheckParam(header)) < 1)
        return false;
    for (rows.first(); !rows.eof(); rows.next())
        if (execOperation(stored ? 3614 : 3613, rowCheckParam(header, rows)) < 1)
            return false;
    return true;
}

ReceptionWriteResult Save_Reception(DataSet& header, DataSet& rows) {
    ReceptionWriteResult result;
    // A zero id means a new header. A negative id writes nothing and leaves headerResult at 0, so
    // the function returns before any row is written.
    const qint64 id = keyValue(header, QStringLiteral("id_hdr"));
    if (id == 0) {
        result.headerResult = execOperation(3621, headerWriteParam(header));
        if (result.headerResult > 0) {
            // The header is on the server now: a second save must update it.
            header.edit();
            header.fieldByName(u"id_hdr").setAsInteger(result.headerResult);
            header.post();
        }
    } else if (id > 0) {
        result.headerResult = execOperation(3622, headerWriteParam(header));
    }
    if (result.headerResult <= 0)
        return result;

    // Stored rows come before the rows added since, so updating the stored
    // ones first keeps the row order of the list.
    QList<int> storedRows, newRows;
    // setRecNo counts from 1, hence row + 1. A row with a positive id_reception is stored; one
    // with zero or less is new.
    for (int row = 0; row < rows.recordCount(); ++row) {
        rows.setRecNo(row + 1);
        (keyValue(rows, QStringLiteral("id_reception")) > 0 ? storedRows : newRows) << row;
    }
    const qint64 headerKey = result.headerResult;
    // Writes one group of rows. adoptKeys copies each written row's key into its id_reception,
    // which is done for new rows only. moreFollow tells the save whether another group comes after
    // this one. Returns false when a row was refused, recording that row's position in the whole
    // list.
    auto writeGroup = [&](int operation, const QList<int>& group, bool adoptKeys, bool moreFollow) {
        // The callback moves rows to the group's i-th row before building its text, because
        // rowWriteParam reads the current record.
        MultiRowSave save(operation, [&](int i) {
            rows.setRecNo(group.at(i) + 1);
            return rowWriteParam(rows, headerKey);
        }, QStringLiteral("s_result"));
        save.setRowName([&](int i) { return receptionRowName(rows, group.at(i)); });
        save.setMoreRowsFollow(moreFollow);
        const LoginSession& session = Login_Session();
        // -1 means no refusal. After an Error the exception is shown first. The refused index then
        // comes from the save, or else from the count of keys written, and is overridden by the
        // first row not written. In a group of 3 where rows 0 and 1 were written, refused becomes
        // 2.
        int refused = -1;
        try {
            refused = save.post(int(group.size()), session.sessionToken, session.userCodeText);
        } catch (const Error&) {
            showEscapedException(std::current_exception());
            refused = save.refusedRow() >= 0 ? save.refusedRow() : int(save.keys().size());
            for (int i = 0; i < group.size(); ++i)
                if (!save.isWritten(i)) {
                    refused = i;
                    break;
                }
        }
        // Written rows are handled even after a refusal, so their keys are kept. rowResult ends as
        // the key of the group's last written row.
        for (int i = 0; i < group.size(); ++i) {
            if (!save.isWritten(i))
                continue;
            result.rowResult = save.key(i).toLongLong();
            if (adoptKeys) {
                rows.setRecNo(group.at(i) + 1);
                rows.edit();
                rows.fieldByName(u"id_reception").setAsString(save.key(i));
                rows.post();
            }
        }
        // An index at or past the group's size counts as no refusal.
        if (refused >= 0 && refused < group.size()) {
            result.refusedRow = group.at(refused);
            return false;
        }
        return true;
    };
    // New rows are written only when every stored row went through.
    if (writeGroup(3628, storedRows, false, !newRows.isEmpty()))
        writeGroup(3627, newRows, true, false);
    return result;
}

void loadStoredReception(qint64 idHdr, DataSet& loadedHeader, DataSet& loadedRows) {
    const QString id = QString::number(idHdr);
    // The header read gets an extra empty value after the id; the row read gets the id alone.
    openTable(loadedHeader, 2542, Login_Session().userLast({id, QString()}));
    openTable(loadedRows, 2543, Login_Session().userLast({id}));
}

bool runReceptionSave(DataSet& header, DataSet& rows, const ReceptionSaveHooks& hooks) {
    Write_Prog_Log(QStringLiteral(" - "));
    Write_Prog_Log(QStringLiteral(" Save Hdr Itm     chack befor  3611 .. 3614        Insert or update  "
                                  "3621,3622,3627,3628        Select again  2542 , 2543   "));
    Write_Prog_Log(QStringLiteral(" - "));
    // Pending edits are posted before anything is read. An editing row without a positive service
    // code is cancelled instead of posted.
    if (isEditing(header))
        header.post();
    if (isEditing(rows)) {
        if (intValue(rows, QStringLiteral("cs")) <= 0)
            rows.cancel();
        else
            rows.post();
    }
    // The service code and the quantity tested are those of the current row after the post. A
    // quantity that rounds to 0, such as 0.4, counts as empty.
    const bool empty = !rows.isActive() || rows.isEmpty() || intValue(rows, QStringLiteral("cs")) <= 0 ||
                       std::lround(rows.isEmpty() ? 0.0 : rows.fieldByName(u"onum").asFloat()) == 0;
    if (empty) {
        interaction().showMessage(
            QStringLiteral(" قلمهای فاکتور خالی میباشد و یا تعداد و سرویس  انتخاب نشده  "));
        return false;
    }
    if (!Check_Reception_Before_Save(header, rows))
        return false;

    // From here the mark stays cleared until this function returns, whatever the outcome.
    MarkGuard mark(hooks.loadedMark);
    const ReceptionWriteResult written = Save_Reception(header, rows);
    Write_Prog_Log(QStringLiteral(" reception_hdr_save_result=") + QString::number(written.headerResult) +
                   QStringLiteral(" reception_itm_save_result=") + QString::number(written.rowResult));
    // A partial write returns false without reloading, leaving the keys already adopted in the
    // datasets for the next save.
    if (!written.complete())
        return false;
    // reload gets the header key so the caller can read the stored reception again, and afterSaved
    // runs only after it.
    if (hooks.reload)
        hooks.reload(written.headerResult);
    if (hooks.afterSaved)
        hooks.afterSaved();
    return true;
}

} // namespace kv
