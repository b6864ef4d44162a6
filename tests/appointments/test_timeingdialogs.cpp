/*
 * Tests the cancel-reason picker and the Ttimeing_insert_edit_f slot dialog against the fixture's
 * fake server and scripted user. SetUp rebuilds the shared cancel-reason table empty with three
 * columns, so picker tests add their own rows. hand() places a slot in timeingState before each
 * dialog is built, because the dialog takes its slot, person and expert from there. Saving posts
 * 3758, 3759 and 2336 in turn and stops at the first refusal. The dialog's option file is written
 * when it closes and read when it opens.
 */
#include "appointments/internal/timeing_insert_edit_f.h"
#include "core/ui/datagrid.h"
#include "tests/appointments/timeingfixture.h"
#include "tests/support/filereplacements.h"
#include "tests/support/modalwindows.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace kv;
using kv::test::Row;

namespace {

class TimeingDialogs : public test::TimeingTest {
protected:
    // The shared table is closed before its fields are cleared and reopened empty, so each test
    // starts with columns c_combo, n_combo and rc and no rows.
    void SetUp() override {
        TimeingTest::SetUp();
        DataSet& reasons = mainTables().CDS_lookup_timeing_cansel_reason;
        reasons.close();
        reasons.clearFields();
        for (const char* f : {"c_combo", "n_combo", "rc"})
            reasons.addField(QString::fromLatin1(f));
        reasons.open();
    }
    void TearDown() override {
        mainTables().CDS_lookup_timeing_cansel_reason.close();
        TimeingTest::TearDown();
    }
    // The slot the book hands over: 55 of expert 7 on 1402/10/20.
    static SlotValues taken(int cp, const QString& np) {
        // Slot 55 for expert 7 and cs 40 on 1402/10/20 from 09:00 to 09:15, with the person given
        // by cp and np.
        SlotValues s;
        s.id_timeing = 55;
        s.cp = cp;
        s.np = np;
        s.sdate = QStringLiteral("1402/10/20");
        s.cp_expert = 7;
        s.cs = 40;
        s.c_unit = 2;
        s.stime = QStringLiteral("09:00");
        s.etime = QStringLiteral("09:15");
        s.descr = QStringLiteral("d");
        s.done = true;
        s.c_kind = 1;
        return s;
    }
    // The slot and the id of the slot being edited are both set, and they always agree.
    void hand(const SlotValues& slot) {
        timeingState().taken_slot = slot;
        timeingState().edit_time_id_timeing = slot.id_timeing;
    }
    // The FocusIn event is sent straight to the widget, so the dialog's focus handling runs
    // without the window needing real focus.
    static void focusIn(QWidget* w) {
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(w, &in);
    }
    // All three save requests carry this: slot 55, person 9, cs 40, unit 2, note d, the times,
    // expert 7 and the date, followed by flags.
    static inline const QString saved =
        prefix + QStringLiteral(",'55','9','40','2','d','0','09:00','09:15','7','','','','','','1402/10/20',"
                                "'0','-1','0','0','0','0','0','0','0','0','1'");
};

// OK does nothing on an empty list. Closing the dialog returns an empty optional instead of a
// stale choice.
TEST_F(TimeingDialogs, PickerHandsBackTheChosenRowAndNothingOtherwise) {
    std::optional<CancelReason> reason;
    // An empty list: OK keeps the dialog open, and closing it hands back nothing.
    EXPECT_TRUE(test::runClosingModal([&] { reason = Show_timeing_cansel_f(); }, [](QWidget* dialog) {
        dialog->findChild<QPushButton*>(QStringLiteral("BB_OK"))->click();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("انتخاب علت کنسلی"));
    }));
    EXPECT_FALSE(reason);

    DataSet& reasons = mainTables().CDS_lookup_timeing_cansel_reason;
    // Each appended row is code, name and national code, and appending leaves the shared cursor on
    // the second row.
    reasons.appendRecord({"3", "بیمار نیامد", ""});
    reasons.appendRecord({"4", "پزشک", "R4"});
    EXPECT_TRUE(test::runClosingModal([&] { reason = Show_timeing_cansel_f(); }, [](QWidget* dialog) {
        auto* grid = dialog->findChild<DataGrid*>(QStringLiteral("DBG_lookup_timeing_cansel_reason"));
        grid->table()->first();
        dialog->findChild<QPushButton*>(QStringLiteral("BB_OK"))->click();
    }));
    // Choosing the first row returns its code 3 and name, and an empty rc still counts as a valid
    // choice.
    ASSERT_TRUE(reason);
    EXPECT_EQ(reason->code, 3);
    EXPECT_TRUE(reason->rc.isEmpty()); // an empty national code still counts
    EXPECT_EQ(reason->name, QStringLiteral("بیمار نیامد"));
    // The shared list's own cursor is left alone.
    EXPECT_EQ(reasons.recNo(), 2);

    // A second opening closed without OK forgets the earlier choice.
    EXPECT_TRUE(test::runClosingModal([&] { reason = Show_timeing_cansel_f(); }));
    EXPECT_FALSE(reason);
}

// Save stays disabled until Edit is pressed. With all three checks at status 1 the requests go out
// in order, and the dialog is accepted and hidden.
TEST_F(TimeingDialogs, SavingChecksThenWritesTheTakenExpertAndDay) {
    hand(taken(9, QStringLiteral("Ali Rezaei")));
    server.answerStatus(3758, "1");
    server.answerStatus(3759, "1");
    server.answerStatus(2336, "1");
    Ttimeing_insert_edit_f d;
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral(" ثبت و ویرایش وقت "));
    EXPECT_EQ(child<QLineEdit>(d, "E_selected_np")->text(), QStringLiteral("Ali Rezaei"));
    // Showing the dialog copies the slot's person 9 into the program-wide selection.
    EXPECT_EQ(programState().selected_cp, 9);
    EXPECT_FALSE(child<QPushButton>(d, "BB_Save")->isEnabled());
    child<QPushButton>(d, "BB_Edit")->click();
    child<QPushButton>(d, "BB_Save")->click();
    EXPECT_EQ(sent(), (QList<P>{P{"3758", saved}, P{"3759", saved}, P{"2336", saved}}));
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FALSE(d.isVisible());
}

TEST_F(TimeingDialogs, ARefusedSaveKeepsTheDialogOpenOnTheStartTime) {
    struct Case {
        const char* soft;
        Interaction::Answer answer;
        const char* hard;
        const char* write;
        QStringList ops;
    };
    // Soft 0 answered No ends after 3758, hard 0 ends after 3759, and write 0 ends after 2336. In
    // every case the dialog stays open with focus on the start time.
    for (const Case& c : {Case{"0", Interaction::Answer::No, "1", "1", {"3758"}},
                          Case{"1", Interaction::Answer::No, "0", "1", {"3758", "3759"}},
                          Case{"1", Interaction::Answer::No, "1", "0", {"3758", "3759", "2336"}}}) {
        hand(taken(9, QStringLiteral("Ali Rezaei")));
        server.clearRequests();
        server.answerStatus(3758, c.soft);
        server.answerStatus(3759, c.hard);
        server.answerStatus(2336, c.write);
        ui.answers.enqueue(c.answer);
        Ttimeing_insert_edit_f d;
        d.show();
        child<QPushButton>(d, "BB_Edit")->click();
        child<QPushButton>(d, "BB_Save")->click();
        QStringList ops;
        for (const P& p : sent())
            ops << p.first;
        EXPECT_EQ(ops, c.ops);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.focusWidget(), child<QLineEdit>(d, "DBE_from_time"));
        d.reject();
    }
}

// With no person in the slot or program-wide, the selection is reset to 0 and the dialog opens
// already editing, with focus on the person search.
TEST_F(TimeingDialogs, WithoutAnyPersonTheDialogStartsEditingAndClearsTheSelection) {
    programState().selected_cp = 4;
    programState().selected_np.clear();
    hand(taken(0, QString()));
    Ttimeing_insert_edit_f d;
    d.show();
    EXPECT_EQ(programState().selected_cp, 0);
    EXPECT_EQ(d.dialogPerson(), 0);
    EXPECT_TRUE(child<QPushButton>(d, "BB_Save")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(d, "BB_Edit")->isEnabled());
    EXPECT_EQ(d.record()->state(), DataSet::State::Edit);
    EXPECT_EQ(d.focusWidget(), child<QLineEdit>(d, "E_Search_Per_From_Server"));
    auto* from = child<QLineEdit>(d, "DBE_from_time");
    from->clear();
    QTest::keyClicks(from, "9");
    QTest::keyClicks(from, "0");
    // The time field inserts its colon after two digits and leaves the cursor after it, so "9" and
    // "0" give "90:" at position 3.
    EXPECT_EQ(from->text(), QStringLiteral("90:"));
    EXPECT_EQ(from->cursorPosition(), 3);
    d.reject();
}

// An empty slot takes the program-wide person 4, which the 2336 request carries right after the
// slot id.
TEST_F(TimeingDialogs, AProgramWidePersonFillsAFreeSlot) {
    programState().selected_cp = 4;
    programState().selected_np = QStringLiteral("Sara");
    hand(taken(0, QString()));
    server.answerStatus(3758, "1");
    server.answerStatus(3759, "1");
    server.answerStatus(2336, "1");
    Ttimeing_insert_edit_f d;
    d.show();
    EXPECT_EQ(d.dialogPerson(), 4);
    child<QPushButton>(d, "BB_Edit")->click();
    child<QPushButton>(d, "BB_Save")->click();
    ASSERT_EQ(sentOf("2336").size(), 1);
    EXPECT_TRUE(sentOf("2336").first().second.startsWith(prefix + QStringLiteral(",'55','4',")));
}

// 2480 is posted on start-time focus only when showPersonNotesAuto is on. Its status 2 opens the
// notes form for person 9 once, and status 1 opens nothing.
TEST_F(TimeingDialogs, NotesOpenOnTheStartTimeOnlyWhenAskedForAndPresent) {
    stubForm(QStringLiteral("Tper_descr_f"));
    server.answerStatus(2480, "2");
    for (bool automatic : {false, true}) {
        programState().rights.showPersonNotesAuto = automatic;
        hand(taken(9, QStringLiteral("Ali Rezaei")));
        server.clearRequests();
        Ttimeing_insert_edit_f d;
        d.show();
        focusIn(child<QLineEdit>(d, "DBE_from_time"));
        EXPECT_EQ(sentOf("2480"), (automatic ? QList<P>{P{"2480", "'9','12'"}} : QList<P>{}));
        d.reject();
    }
    EXPECT_EQ(opened, QStringList{"Tper_descr_f"});
    EXPECT_EQ(programState().descr_cp, 9);
    server.answerStatus(2480, "1");
    Ttimeing_insert_edit_f d;
    d.show();
    focusIn(child<QLineEdit>(d, "DBE_from_time"));
    EXPECT_EQ(opened.size(), 1);
}

// A first close writes the option file with the default-person section off. When the file is
// rewritten with Enabled=-1, opening posts 2337 and applies the saved P0 height.
TEST_F(TimeingDialogs, TheOptionFileIsWrittenAtCloseAndReadBack) {
    hand(taken(9, QStringLiteral("Ali")));
    server.answerRows(2337, {Row{{"cp", "9"}, {"remain", "0"}, {"np", "Ali"}}});
    {
        Ttimeing_insert_edit_f d;
        d.show();
        d.reject();
    }
    EXPECT_TRUE(sent().isEmpty()); // opening and closing post nothing
    const QString path = dir.path() + QStringLiteral("/Temp/timeing_insert_edit_f/timeing_insert_edit_f_option.ini");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    EXPECT_TRUE(text.contains(QStringLiteral("[Show_Default_Person_timeing_insert_edit_f]")));
    EXPECT_TRUE(text.contains(QStringLiteral("Enabled=0")));
    EXPECT_TRUE(sentOf("2337").isEmpty());
    QFile::remove(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Show_Default_Person_timeing_insert_edit_f]\nEnabled=-1\n[P0]\nHeight=120\n");
    file.close();
    Ttimeing_insert_edit_f d;
    d.show();
    EXPECT_EQ(sentOf("2337"), (QList<P>{P{"2337", "'12'"}}));
    EXPECT_TRUE(child<QWidget>(d, "P0")->isVisible());
    // The replacement counter is made after opening, so it counts only the writes done by the
    // close.
    test::FileReplacements replacements(path);
    d.reject();
    EXPECT_EQ(replacements.count(), 1); // every key of the close together
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(QStringLiteral("Enabled=-1")));
}

} // namespace

namespace {

// The fast-person stub sets the program-wide person. A value of 0 counts as cancelled, and 77
// becomes the dialog's person, gets a temporary number through 2489 and is told the status 5.
TEST_F(TimeingDialogs, ANewPersonBecomesTheDialogPersonAndGetsATemporaryNumber) {
    int madeCp = 0;
    stubForm(QStringLiteral("Tper_ui_fast_f"), [&] { programState().selected_cp = madeCp; });
    grant({"2489"});
    server.answerStatus(2489, "5");
    hand(taken(9, QStringLiteral("Ali")));
    Ttimeing_insert_edit_f d;
    d.show();
    d.findChild<QAction*>(QStringLiteral("MN_New_Person_Fast"))->trigger(); // cancelled: nothing changes
    EXPECT_EQ(d.dialogPerson(), 9);
    EXPECT_TRUE(sentOf("2489").isEmpty());
    madeCp = 77;
    d.findChild<QAction*>(QStringLiteral("MN_New_Person_Fast"))->trigger();
    EXPECT_EQ(d.dialogPerson(), 77);
    EXPECT_EQ(child<QLineEdit>(d, "E_selected_cp")->text(), QStringLiteral("77"));
    EXPECT_EQ(sentOf("2489"), (QList<P>{P{"2489", "'77','12'"}}));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("  شماره موقت \n\r\n\r5\n\r\n\r برای شخص در نظر گرفته شد ")});
    EXPECT_EQ(opened.size(), 2);
    d.reject();
}

} // namespace
