/*
 * Prepares a logged-in session and a small set of shared lookup tables so report windows can be
 * built in tests against the test server. SetUp fills the session fields before building the
 * session prefix from them, then refills the main tables and only afterwards creates the filter
 * lookups and points the program state at the permission table. Tests change rights by calling
 * permissions before constructing a window.
 */
#pragma once

#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/session/maintables.h"
#include "core/session/session.h"
#include "core/session/sessionrecords.h"
#include "tests/support/formtest.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace kv::test {

// User 12 logged in with the shared filter row and lists of the main window.
class ReportsFormTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        LoginSession& s = Login_Session();
        // Requests that carry the session send these after TOK and 12, as in
        // 'TOK','12','1','2','PC','Machine#IP','mid'.
        s.shiftCodeText = "1";
        s.branchCodeText = "2";
        s.computerName = "PC";
        s.machineIpPlaceholder = "Machine#IP";
        s.machineId = "mid";
        s.sessionPrefix = s.buildSessionPrefix();
        resetMainTables();
        MainTables& t = mainTables();
        fill(t.CDS_insura, {"c_insura", "n_insura"}, {{"1", "Azad"}, {"2", "Tamin"}});
        fill(t.CDS_insura_sub, {"c_insura_sub", "c_insura", "n_insura_sub"}, {{"11", "1", "Azad"}});
        fill(t.CDS_expert, {"cp", "name_expert", "vo"}, {{"12", "Dr A", "3"}, {"5", "Dr 12a", "12"}, {"6", "Dr B", "4"}});
        fill(t.CDS_ser, {"cs", "ns"}, {{"101", "Visit"}});
        fill(t.CDS_Lookup_c_special_date_30, {"c_combo", "n_combo"}, {{"1", "Paid"}});
        permissions({});
        Create_CDS_Filter_Lookup_Fields(t);
        programState() = ProgramState();
        programState().permissionSet = &t.CDS_users_permission;
        // Tests expect this date in default date boxes and in batch and detail requests.
        programState().serverDate = QStringLiteral("1399/05/20");
    }
    void TearDown() override {
        // The pointer targets a main table, so it is dropped before the base teardown.
        programState().permissionSet = nullptr;
        FormTest::TearDown();
    }

    // Each code becomes one single-column row; an empty list leaves the table open with no rows,
    // so no rights.
    static void permissions(const QStringList& codes) {
        QList<QStringList> rows;
        for (const QString& c : codes)
            rows << QStringList{c};
        fill(mainTables().CDS_users_permission, {"c_permission"}, rows);
    }

    // Rebuilds the columns from scratch, appends each row as strings in field order, and returns
    // to the first record so current-row reads see row one.
    static void fill(DataSet& table, const QStringList& fields, const QList<QStringList>& rows) {
        table.close();
        table.clearFields();
        for (const QString& f : fields)
            table.addField(f);
        table.open();
        for (const QStringList& row : rows)
            table.appendRecord(row);
        table.first();
    }

    QStringList sentIds() const {
        QStringList out;
        for (const auto& r : server.requests())
            out << r.id();
        return out;
    }
};

} // namespace kv::test
