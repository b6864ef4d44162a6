/*
 * Base fixture for reception form tests, on top of FormTest. SetUp logs user 12 in on shift 1 and
 * branch 2, resets the shared main tables and refills each lookup with a few rows. It then gives
 * the user an empty permission set and sets the server date. Tests change a lookup with fill, or
 * the rights with grant, after SetUp and before opening a window. sentIds gives the ids of the
 * recorded server requests.
 */
#pragma once

#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/session/maintables.h"
#include "core/session/session.h"
#include "tests/support/formtest.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace kv::test {

// A logged-in user 12 (shift 1, branch 2) against the fixture server, with the
// main window's shared lists and the server date 1402/05/10.
class ReceptionTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        // The user id in this prefix, 12, is the value that reception request parameters end with.
        Login_Session().sessionPrefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid'");
        Login_Session().shiftCode = 1;
        Login_Session().branchCode = 2;
        // Shared tables are reset first so none keep rows from an earlier test before the ones
        // used here are refilled.
        resetMainTables();
        MainTables& t = mainTables();
        fill(t.CDS_insura, {"c_insura", "vo", "n_insura"}, {{"1", "1", "Azad"}, {"2", "2", "Tamin"}});
        fill(t.CDS_insura_sub, {"c_insura_sub", "c_insura", "n_insura_sub"},
             {{"11", "1", "Azad"}, {"21", "2", "Main"}, {"22", "2", "Pensioner"}});
        fill(t.CDS_ser_c, {"cc", "nc"}, {{"1", "Visit"}});
        fill(t.CDS_ser_cs, {"ccs", "cc", "ncs"}, {{"11", "1", "General"}});
        fill(t.lookup_ser_cost_c_kind, {"c_combo", "n_combo"}, {{"1", "Normal"}, {"2", "Night"}});
        fill(t.CDS_expert, {"cp", "vo", "name_expert"}, {{"7", "1", "Dr Expert"}, {"8", "2", "Dr Other"}});
        fill(t.CDS_technician, {"cp", "n_technician"}, {{"41", "Assistant"}});
        fill(t.CDS_den_lab, {"cp", "n_den_lab"}, {{"31", "Lab Pars"}});
        fill(t.CDS_combo_10_pay, {"c_combo", "n_combo"}, {{"1", "Cash"}});
        fill(t.CDS_combo_6_bnk, {"c_combo", "n_combo"}, {{"1", "Bank"}});
        fill(t.CDS_lookup_shift, {"c_shift", "n_shift"}, {{"1", "Morning"}});
        fill(t.CDS_lookup_branch, {"c_branch", "n_branch"}, {{"2", "Main"}});
        // No permission codes by default; tests that need rights call grant again.
        grant({});
        programState().serverDate = QStringLiteral("1402/05/10");
    }

public:
    static void fill(DataSet& table, const QStringList& fields, const QList<QStringList>& rows) {
        table.clearFields();
        for (const QString& f : fields)
            table.addField(f);
        table.open();
        for (const QStringList& row : rows)
            table.appendRecord(row);
        // The cursor is left on the first row, so a table's current record is its first listed
        // row.
        table.first();
    }

    // The user's permission set becomes exactly these codes.
    static void grant(const QStringList& codes) {
        QList<QStringList> rows;
        for (const QString& c : codes)
            rows << QStringList{c};
        fill(mainTables().CDS_users_permission, {"c_permission"}, rows);
        // The permission set points into the shared main tables, so the rights granted last are
        // the ones any window opened afterwards reads.
        programState().permissionSet = &mainTables().CDS_users_permission;
    }

protected:
    QStringList sentIds() const {
        QStringList out;
        // Ids come in the order they were sent, with repeats kept; a save of two rows shows
        // per-row operations twice.
        for (const auto& r : server.requests())
            out << r.id();
        return out;
    }
};

} // namespace kv::test
