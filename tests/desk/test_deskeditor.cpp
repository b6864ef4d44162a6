/*
 * Drives the reception editor end to end from the desk. The fixture fills the lookup tables and
 * the session, then scripts the server's reply to each request id the editor sends while it loads,
 * prices and saves. Clicking the desk's update button opens the editor modally and blocks, so the
 * test first arms a zero-interval timer. The timer's callback finds the active modal dialog, edits
 * an item row and saves with exit-after-save on; a scope guard rejects the dialog if it is still
 * open. Once the modal loop returns, the assertions check the saved quantity, that the dialog was
 * freed, and the reload requests.
 */
#include "core/ui/datagrid.h"
#include "desk/internal/reception_0_f.h"
#include "tests/desk/deskfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

using namespace kv;
using namespace kv::test;

namespace {

// The desk opens the real reception editor on one of its rows; the server
// answers what the editor asks while it loads, prices and saves.
class DeskEditor : public DeskTest {
protected:
    // Each lookup gets one row whose code the scripted answers reuse; for example, sub-insurance
    // 11 under insurance 1 matches c_insura 1 and c_insura_sub 11 in the 2540 reply and in every
    // stored row.
    void SetUp() override {
        DeskTest::SetUp();
        MainTables& t = mainTables();
        fill(t.CDS_insura_sub, {"c_insura_sub", "c_insura", "n_insura_sub"}, {{"11", "1", "Azad"}});
        fill(t.CDS_ser_c, {"cc", "nc"}, {{"1", "Visit"}});
        fill(t.CDS_ser_cs, {"ccs", "cc", "ncs"}, {{"11", "1", "General"}});
        fill(t.lookup_ser_cost_c_kind, {"c_combo", "n_combo"}, {{"1", "Normal"}});
        fill(t.CDS_technician, {"cp", "n_technician"}, {{"41", "Assistant"}});
        fill(t.CDS_den_lab, {"cp", "n_den_lab"}, {{"31", "Lab Pars"}});
        fill(t.CDS_combo_10_pay, {"c_combo", "n_combo"}, {{"1", "Cash"}});
        fill(t.CDS_combo_6_bnk, {"c_combo", "n_combo"}, {{"1", "Bank"}});
        fill(t.CDS_lookup_shift, {"c_shift", "n_shift"}, {{"1", "Morning"}});
        fill(t.CDS_lookup_branch, {"c_branch", "n_branch"}, {{"2", "Main"}});
        // Settings are reset to defaults before the header switch is set, so nothing changed
        // elsewhere carries into this run.
        t.settings = {};
        t.settings.act_use_reception_hdr = true;
        Login_Session().shiftCode = 1;
        Login_Session().branchCode = 2;

        server.answerRows(2541, {{{"cp", "500"}, {"np", "Ali Rezaei"}, {"fvalue", "card"}}});
        server.answerRows(2540, {{{"c_insura", "1"},
                                  {"c_insura_sub", "11"},
                                  {"insura_p_person", "0"},
                                  {"use_percentage", "False"},
                                  {"n_insura", "Azad"},
                                  {"insura_ceiling", "False"},
                                  {"continue_when_insura_ceiling_finished", "True"},
                                  {"tday", "1402/12/29"}}});
        server.answerRows(1556, {{{"cs", "101"}, {"ns", "Visit"}}, {{"cs", "102"}, {"ns", "Filling"}}});
        server.answerRows(1501, {{{"cs", "101"}, {"ns", "Visit"}, {"lab", "False"}},
                                 {{"cs", "102"}, {"ns", "Filling"}, {"lab", "False"}}});
        server.answerStatus(1554, "2");
        // The priced row splits a cost of 100000 into 70000 from insurance and 30000 from the
        // person, and cost repeats the 30000, the same amounts the stored rows carry.
        server.answerRows(1530, {{{"insura_p_person", "0"},
                                  {"expert_perc", "0"},
                                  {"expert_ser_perc", "0"},
                                  {"technician_perc", "0"},
                                  {"technician_ser_perc", "0"},
                                  {"a_cost", "100000"},
                                  {"a_insura", "70000"},
                                  {"a_person", "30000"},
                                  {"a_insura1", "0"},
                                  {"a_insura2", "0"},
                                  {"a_discount", "0"},
                                  {"a_discount1", "0"},
                                  {"a_differ", "0"},
                                  {"a_tax", "0"},
                                  {"a_expert", "0"},
                                  {"a_lab", "0"},
                                  {"a_help", "0"},
                                  {"a_round", "0"},
                                  {"cost", "30000"}}});
        server.answerRows(2671, {{{"remain_insura_ceiling", "0"},
                                  {"c_insura_ceiling", "9"},
                                  {"insura_p_person", "0"},
                                  {"has_insura_ceiling", "False"}}});
        // 3622 answers 120, the id_hdr of the header and stored rows, and 3627 answers 9001, the
        // id of the first stored reception.
        for (int id : {3616, 3617, 3615, 3618, 3611, 3613, 3612, 3614, 3628})
            server.answerStatus(id, "1");
        server.answerStatus(3622, "120");
        server.answerStatus(3627, "9001");
        server.answerRows(2542,
                          {{{"id_hdr", "120"}, {"cp", "500"}, {"sdate", "1402/05/10"}, {"cp_expert", "7"}}});
        // Two stored receptions under header 120, one for each service code offered by 1556 and
        // 1501, so the editor's item grid opens with two rows.
        server.answerRows(2543, {stored("9001", "101"), stored("9002", "102")});
    }

    // Only the reception id and the service code vary between stored rows.
    static Row stored(const QString& id, const QString& cs) {
        return {{"id_reception", id},
                {"id_hdr", "120"},
                {"c_insura", "1"},
                {"c_insura_sub", "11"},
                {"cs", cs},
                {"onum", "1"},
                {"a_cost", "100000"},
                {"a_insura", "70000"},
                {"a_person", "30000"},
                {"cost", "30000"},
                {"payment", "0"},
                {"canceled", "False"},
                {"LNUM", ""}};
    }
};

} // namespace

// The editor opened on a row of the desk changes that row, saves and closes
// itself; the desk then reloads the person's receptions.
TEST_F(DeskEditor, AnEditedReceptionSavedAndClosedLeavesTheDeskReloading) {
    grant({"8321", "8352", "8201"});
    auto form = std::make_unique<Treception_0_f>();
    form->show();
    deskState().desk_cp = 500;
    deskState().desk_np = QStringLiteral("Ali Rezaei");
    fill(form->detailTable(),
         {"id_hdr", "id_reception", "sdate", "selected", "ref_row", "canceled", "finished",
          "id_reception_return", "cost", "payment", "LNUM", "cp_expert", "expert_perc", "expert_ser_perc",
          "technician_perc", "technician_ser_perc", "cp_den_lab", "a_lab"},
         {{"120", "9001", "1402/05/10", "0", "1", "False", "False", "0", "30,000", "0", "", "7", "12.5", "0",
           "0", "0", "31", "1,000"}});

    // The timer callback writes these and the assertions read them after the modal loop returns;
    // editor is a QPointer, so it becomes null once the dialog is deleted.
    QPointer<QDialog> editor;
    QStringList rowsSaved;
    bool driven = false;
    QString stayedOpen;
    QTimer driver;
    // A zero interval fires as soon as the dialog's modal loop processes events; driven makes the
    // callback act once, because later ticks would find the same dialog again.
    driver.setInterval(0);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!open || !open->inherits("kv::Treception_0_ui_f") || driven)
            return;
        driven = true;
        editor = open;
        // Whatever happens below, the editor does not stay open past the test.
        const auto leave = qScopeGuard([&] {
            // If the save closed the editor, the guard does nothing. Otherwise it keeps the
            // messages and request ids for the failure report, queues a Yes for any question that
            // closing raises, and rejects the dialog so the blocked click returns.
            if (!open->isVisible())
                return;
            stayedOpen = ui.messages().join(u'|') + QLatin1Char(' ') + sentIds().join(u',');
            ui.answers.enqueue(Interaction::Answer::Yes);
            open->reject();
        });
        // The second row into the editor, two of it, back into the rows.
        auto* grid = child<DataGrid>(*open, "DBG_R_itm");
        DataSet& rows = *grid->table();
        // Moving to the last item row and emitting activated loads it for editing; textEdited is
        // emitted by hand because QLineEdit::setText does not emit it.
        rows.last();
        emit grid->activated();
        auto* quantity = child<QLineEdit>(*open, "DBE_onum");
        quantity->setFocus();
        quantity->setText(QStringLiteral("2"));
        emit quantity->textEdited(quantity->text());
        child<QPushButton>(*open, "BB_Insert_Save_ITM")->click();
        // The row is selected again before reading onum, because the insert-and-save step may have
        // moved the cursor.
        rows.last();
        rowsSaved << rows.value(u"onum");
        child<QCheckBox>(*open, "CB_Exit_After_Save")->setChecked(true);
        // Clearing here leaves only the save's and the reload's requests for the checks below.
        server.clearRequests();
        child<QPushButton>(*open, "BB_Save")->click();
    });
    driver.start();
    // Blocks inside the editor's modal loop until the dialog closes; the timer does the work in
    // between.
    child<QPushButton>(*form, "BB_Update_UI")->click();
    driver.stop();

    ASSERT_TRUE(driven);
    EXPECT_TRUE(stayedOpen.isEmpty()) << stayedOpen.toStdString();
    EXPECT_EQ(rowsSaved, QStringList{QStringLiteral("2")});
    EXPECT_TRUE(editor.isNull()); // freed once it closed
    const QStringList ids = sentIds();
    ASSERT_TRUE(ids.contains("3622")) << ids.join(',').toStdString();
    // The reload must end with 2533 then 2534, the last sent with cp 500 and '12'.
    EXPECT_EQ(ids.mid(ids.size() - 2), (QStringList{"2533", "2534"})) << ids.join(',').toStdString();
    EXPECT_EQ(sent().last().second, QStringLiteral("'500','12'"));
    EXPECT_EQ(receptionHandOff().id_hdr_to_edit, 0);
}
