/*
 * Exercises the checkup window Tcheckup_f against the fixture server. Each test opens it for a
 * chosen person, drives its buttons, fields and person search grid, then checks the requests sent,
 * the prompts and messages shown, and which buttons are enabled. SetUp queues answers for 1539 and
 * 2844, so every opened window loads two combo rows and the visits 50 and 51. Saves and deletes
 * ask before sending, so a Yes is queued before each such click.
 */
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/session/optionfiles.h"
#include "core/ui/datagrid.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/openers.h"
#include "dental/internal/checkup_f.h"
#include "tests/dental/dentalfixture.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace kv;
using P = QPair<QString, QString>;
using kv::test::Row;

namespace {

// Builds one visit row of person 77 with expert 12 and technician 41. The referred value is text,
// and the edit test sees True sent back as -1.
Row visit(const char* id, const char* referred) {
    return Row{{"id_checkup", id}, {"sdate", "1402/01/02"}, {"cp", "77"},   {"cp_exp", "12"},      {"cp_tec", "41"},
               {"c_rfr", "3"},     {"c_dia", "4"},          {"referred", referred}, {"descr", "old"}};
}

class Checkup : public test::DentalTest {
protected:
    void SetUp() override {
        DentalTest::SetUp();
        // Cleared so that no person kept in checkupPerson() by an earlier test reaches the window.
        checkupPerson() = {};
        server.answerRows(1539, {{{"c_combo", "3"}, {"n_combo", "Pain"}}, {{"c_combo", "4"}, {"n_combo", "Caries"}}});
        server.answerRows(2844, {visit("50", "False"), visit("51", "True")});
    }
    std::unique_ptr<Tcheckup_f> openFor(int cp) {
        programState().selected_cp = cp;
        // A cp of 0 means no person and an empty name, which the no-person test relies on.
        programState().selected_np = cp > 0 ? QStringLiteral("Ali R") : QString();
        auto w = std::make_unique<Tcheckup_f>();
        w->show();
        return w;
    }
};

} // namespace

TEST_F(Checkup, ShowingLoadsBothListsAndTheChosenPersonsVisits) {
    auto w = openFor(77);
    // Both 1539 requests and the visit request end with the user code 12; the visit request also
    // names the person 77.
    EXPECT_EQ(sent(), (QList<P>{P{"1539", "'20','12'"}, P{"1539", "'21','12'"}, P{"2844", "'77','12'"}}));
    EXPECT_EQ(w->findChild<QLineEdit*>("E_selected_cp")->text(), "77");
    EXPECT_EQ(w->findChild<QLineEdit*>("E_selected_np")->text(), "Ali R");
    EXPECT_EQ(w->visits()->recordCount(), 2);
    EXPECT_TRUE(enabled(*w, "BB_Insert"));
    EXPECT_FALSE(enabled(*w, "BB_Save"));
    EXPECT_FALSE(enabled(*w, "BB_Cancel"));

    // Switching pages and closing post nothing and leave the person as it was.
    server.clearRequests();
    auto* pages = w->findChild<QTabWidget*>("pc");
    pages->setCurrentIndex(0);
    w->close();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(ui.shown.isEmpty());
    EXPECT_EQ(programState().selected_cp, 77);
    EXPECT_TRUE(QFileInfo::exists(windowLocationSizePath("checkup_f")));

    // The chosen person outlives the window.
    programState().selected_cp = 0;
    programState().selected_np.clear();
    server.clearRequests();
    // selected_cp was cleared above, so the 77 in this request comes from what the closed window
    // left behind.
    auto again = std::make_unique<Tcheckup_f>();
    again->show();
    EXPECT_EQ(sentOf("2844"), (QList<P>{P{"2844", "'77','12'"}}));
}

TEST_F(Checkup, ANewVisitSendsTheRecordWithTheReferredFlag) {
    const struct {
        bool tick;
        const char* sent;
    } cases[] = {{true, "-1"}, {false, "0"}};
    for (const auto& c : cases) {
        auto w = openFor(77);
        click(*w, "BB_Insert");
        EXPECT_FALSE(enabled(*w, "BB_Insert"));
        EXPECT_TRUE(enabled(*w, "BB_Save"));
        // The expert of a new visit is the user, shown by code and name.
        EXPECT_EQ(w->findChild<QLineEdit*>("DBE_cp_exp")->text(), "12");
        EXPECT_EQ(w->findChild<LookupCombo*>("DBLCB_np_exp")->currentText(), "Dr Self");
        auto* technician = w->findChild<LookupCombo*>("DBLCB_np_tec");
        technician->setCurrentIndex(0);
        // Qt emits activated only for user choices, not for setCurrentIndex, so the signal is
        // raised by hand to make the form take the technician.
        emit technician->activated(0);
        if (c.tick)
            w->findChild<QCheckBox*>("DBCB_referred")->click();
        QTest::keyClicks(w->findChild<QLineEdit*>("DBE_descr"), "new");
        server.clearRequests();
        server.answerStatus(2841, "52");
        // The reloaded list puts 52 between the other visits. Finding it as the current row shows
        // that the window seeks the new key rather than keeping a row position.
        server.answerRows(2844, {visit("50", "False"), visit("52", c.tick ? "True" : "False"), visit("51", "True")});
        ui.answers.enqueue(Interaction::Answer::Yes);
        click(*w, "BB_Save");
        EXPECT_EQ(ui.of("ask"), QStringList{"  Insert Record ? : "});
        ASSERT_EQ(sentOf("2841").size(), 1);
        EXPECT_EQ(sentOf("2841")[0].second,
                  QStringLiteral("'1402/01/06','77','12','41','','','%1','0','new','','','','12'").arg(c.sent));
        // The new visit is the current row, and the window is idle again.
        EXPECT_EQ(w->visits()->value(u"id_checkup"), "52");
        EXPECT_TRUE(enabled(*w, "BB_Insert"));
        EXPECT_FALSE(enabled(*w, "BB_Save"));
        ui.clear();
        w->close();
    }
}

TEST_F(Checkup, AnEditedVisitGoesUnderItsKeyAndCancelSendsNothing) {
    auto w = openFor(77);
    w->visits()->first();
    click(*w, "BB_update");
    EXPECT_EQ(w->editedKey(), 50);
    EXPECT_EQ(w->findChild<QLineEdit*>("DBE_descr")->text(), "old");
    server.clearRequests();
    click(*w, "BB_Cancel");
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(enabled(*w, "BB_Insert"));
    EXPECT_TRUE(enabled(*w, "BB_update"));
    EXPECT_FALSE(enabled(*w, "BB_Save"));
    EXPECT_EQ(w->editedKey(), 0);

    w->visits()->last();
    click(*w, "BB_update");
    // A status of 0 with a message makes the server refuse the update.
    server.answerStatus(2842, "0", "refused");
    ui.answers.enqueue(Interaction::Answer::Yes);
    click(*w, "BB_Save");
    ASSERT_EQ(sentOf("2842").size(), 1);
    EXPECT_EQ(paramValues(sentOf("2842")[0].second),
              (QStringList{"51", "1402/01/02", "77", "12", "41", "3", "4", "-1", "0", "old", "", "", "", "12"}));
    // Refused: the edit stays open for a correction.
    EXPECT_TRUE(enabled(*w, "BB_Save"));
    EXPECT_EQ(w->editedKey(), 51);
}

TEST_F(Checkup, ARefusedDeleteSaysSoAndTheListStays) {
    auto w = openFor(77);
    w->visits()->first();
    server.clearRequests();
    server.answerStatus(2843, "0", "in use");
    ui.answers.enqueue(Interaction::Answer::Yes);
    click(*w, "BB_Del");
    // The prompt names the key of the current row, here the first visit, 50.
    EXPECT_EQ(ui.of("ask"), QStringList{"  Delete Record :  50   ? "});
    EXPECT_EQ(sent(), (QList<P>{P{"2843", "'50','12'"}}));
    EXPECT_EQ(ui.messages().last(), " Delete error  2843 ");
    EXPECT_EQ(w->visits()->recordCount(), 2);
}

TEST_F(Checkup, WithoutAPersonInsertAsksForOneAndAPickedPersonBecomesCurrent) {
    auto w = openFor(0);
    EXPECT_FALSE(w->visits()->isActive());
    EXPECT_TRUE(sentOf("2844").isEmpty());
    click(*w, "BB_Insert");
    EXPECT_EQ(ui.messages(), QStringList{" شخص انتخاب نشده "});
    EXPECT_TRUE(enabled(*w, "BB_Insert"));

    auto* search = w->findChild<QLineEdit*>("E_Search_Per");
    auto* grid = w->findChild<DataGrid*>("DBG_Per");
    ui.clear();
    // An empty answer means the search finds no one, so the grid stays hidden.
    server.answerRows(2467, {});
    QTest::keyClicks(search, "nobody");
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(ui.messages(), QStringList{" 0  Record found "});
    EXPECT_FALSE(grid->isVisible());

    server.answerRows(2467, {{{"cp", "78"}, {"np", "Sara K"}}});
    server.clearRequests();
    search->setText("sara");
    QTest::keyClick(search, Qt::Key_Return);
    // The search text comes first, followed by the same '20','12' pair that ends the list
    // requests.
    EXPECT_EQ(sentOf("2467"), (QList<P>{P{"2467", "'sara','20','12'"}}));
    ASSERT_TRUE(grid->isVisible());
    // Return on the grid takes its current row as the person, clears the search, hides the grid
    // and loads that person's visits.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(programState().selected_cp, 78);
    EXPECT_EQ(programState().selected_np, "Sara K");
    EXPECT_EQ(w->findChild<QLineEdit*>("E_selected_cp")->text(), "78");
    EXPECT_EQ(search->text(), "");
    EXPECT_FALSE(grid->isVisible());
    EXPECT_EQ(sentOf("2844"), (QList<P>{P{"2844", "'78','12'"}}));
}

TEST_F(Checkup, OnlyHoldersOf1031OpenTheWindow) {
    // The fixture's grant({}) left the user without 1031, so this first call is refused.
    Show_checkup_f();
    EXPECT_EQ(ui.messages(), QStringList{noPermissionMessage(1031)});
    EXPECT_FALSE(isFormOpen("Tcheckup_f"));
    ui.clear();
    grant({"1031"});
    Show_checkup_f();
    EXPECT_TRUE(isFormOpen("Tcheckup_f"));
    if (QWidget* w = formInstance("Tcheckup_f"))
        w->close();
}
