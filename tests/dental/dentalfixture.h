#pragma once

#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/session/maintables.h"
#include "core/session/session.h"
#include "core/ui/reportprint.h"
#include "tests/support/formtest.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace kv::test {

// Keeps what Print_Report asked of the preview, the printer and the designer.
class RecordingOutput : public ReportOutput {
public:
    RecordingOutput() : m_previous(setReportOutput(this)) {}
    ~RecordingOutput() override { setReportOutput(m_previous); }
    void preview(Report&) override { calls << QStringLiteral("preview"); }
    void print(Report&, bool) override { calls << QStringLiteral("print"); }
    void design(const QString& path) override { calls << QStringLiteral("design ") + path; }
    QStringList calls;

private:
    ReportOutput* m_previous;
};

// A logged-in user 12 (shift 1, branch 2) against the fixture server, with the
// main window's shared lists and the server date 1402/01/06.
class DentalTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        Login_Session().machineId = QStringLiteral("mid");
        Login_Session().shiftCode = 1;
        Login_Session().branchCode = 2;
        Login_Session().shiftCodeText = QStringLiteral("1");
        Login_Session().branchCodeText = QStringLiteral("2");
        resetMainTables();
        MainTables& t = mainTables();
        fill(t.CDS_insura, {"c_insura", "n_insura"}, {{"1", "Azad"}, {"2", "Tamin"}});
        fill(t.CDS_insura_sub, {"c_insura_sub", "c_insura", "n_insura_sub"},
             {{"11", "1", "Azad"}, {"21", "2", "Main"}, {"22", "2", "Pensioner"}});
        fill(t.lookup_ser_cost_c_kind, {"c_combo", "n_combo"}, {{"1", "Normal"}});
        fill(t.CDS_expert, {"cp", "name_expert"}, {{"12", "Dr Self"}, {"8", "Dr Other"}});
        fill(t.CDS_technician, {"cp", "n_technician"}, {{"41", "Assistant"}});
        grant({});
        ProgramState& s = programState();
        s.serverDate = QStringLiteral("1402/01/06");
        s.selected_cp = 0;
        s.selected_np.clear();
        s.selected_cp_expert = 0;
        s.person_cp_to_edit = 0;
        s.ceiling_c_insura = 0;
        s.ceiling_c_insura_sub = 0;
    }
    void TearDown() override {
        programState().permissionSet = nullptr;
        resetMainTables();
    }

public:
    static void fill(DataSet& table, const QStringList& fields, const QList<QStringList>& rows) {
        table.clearFields();
        for (const QString& f : fields)
            table.addField(f);
        table.open();
        for (const QStringList& row : rows)
            table.appendRecord(row);
        table.first();
    }

    // The user's permission set becomes exactly these codes.
    static void grant(const QStringList& codes) {
        QList<QStringList> rows;
        for (const QString& c : codes)
            rows << QStringList{c};
        fill(mainTables().CDS_users_permission, {"c_permission"}, rows);
        programState().permissionSet = &mainTables().CDS_users_permission;
    }

    // The values of a parameter text: quoted, comma-joined, a quote inside doubled.
    static QStringList paramValues(const QString& param) {
        QStringList out;
        QString value;
        bool inside = false;
        for (int i = 0; i < param.size(); ++i) {
            const QChar c = param[i];
            if (inside) {
                if (c == u'\'' && i + 1 < param.size() && param[i + 1] == u'\'') {
                    value += c;
                    ++i;
                } else if (c == u'\'') {
                    inside = false;
                } else {
                    value += c;
                }
            } else if (c == u'\'') {
                inside = true;
            } else if (c == u',') {
                out << value;
                value.clear();
            }
        }
        out << value;
        return out;
    }
};

} // namespace kv::test
