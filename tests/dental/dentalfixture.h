/*
 * Test support for the dental forms. RecordingOutput takes over as the report output for its
 * lifetime and logs each preview, print and design request as text. DentalTest extends FormTest
 * with a logged-in session, filled shared lookup lists and cleared program state before each test,
 * plus helpers that find push buttons by object name and filter the server's sent requests by
 * operation id.
 */
#pragma once

#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/session/maintables.h"
#include "core/session/session.h"
#include "core/ui/reportprint.h"
#include "tests/support/formtest.h"

#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

namespace kv::test {

// Keeps what Print_Report asked of the preview, the printer and the designer.
class RecordingOutput : public ReportOutput {
public:
    // The output is installed at construction and the saved one is put back at destruction, so
    // instances nest. They must be destroyed in reverse order of creation, or an outer one would
    // restore an output that no longer applies.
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
        // The shared lists are reset before refilling so rows from an earlier test never remain;
        // TearDown resets them again.
        resetMainTables();
        MainTables& t = mainTables();
        fill(t.CDS_insura, {"c_insura", "n_insura"}, {{"1", "Azad"}, {"2", "Tamin"}});
        fill(t.CDS_insura_sub, {"c_insura_sub", "c_insura", "n_insura_sub"},
             {{"11", "1", "Azad"}, {"21", "2", "Main"}, {"22", "2", "Pensioner"}});
        fill(t.lookup_ser_cost_c_kind, {"c_combo", "n_combo"}, {{"1", "Normal"}});
        fill(t.CDS_expert, {"cp", "name_expert"}, {{"12", "Dr Self"}, {"8", "Dr Other"}});
        fill(t.CDS_technician, {"cp", "n_technician"}, {{"41", "Assistant"}});
        // No permission is granted here, so a test that needs one must grant it itself.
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

    // Clicks the window's button of that name.
    static void click(QWidget& w, const char* name) {
        auto* b = w.findChild<QPushButton*>(QLatin1String(name));
        // ASSERT_TRUE returns only from this helper, so a missing button skips the click but does
        // not end the calling test.
        ASSERT_TRUE(b) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    static bool enabled(QWidget& w, const char* name) {
        auto* b = w.findChild<QPushButton*>(QLatin1String(name));
        // EXPECT_TRUE is used instead of ASSERT so the helper can still return a value; a missing
        // button counts as disabled.
        EXPECT_TRUE(b) << name;
        return b && b->isEnabled();
    }
    // The requests of one operation, as operation and parameter text, in order.
    QList<QPair<QString, QString>> sentOf(const char* id) const {
        QList<QPair<QString, QString>> out;
        for (const auto& p : sent())
            if (p.first == QLatin1String(id))
                out << p;
        return out;
    }

};

} // namespace kv::test
