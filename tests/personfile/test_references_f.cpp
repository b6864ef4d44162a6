/*
 * Drives the referral window Treferences_f against a fake server and scripted dialog answers,
 * checking the exact parameter string each button sends and which buttons end up enabled. SetUp
 * installs the session prefix, gives canned rows to the lookup, list, unseen-list and
 * person-search requests, and clears the person the window class remembers, so each test starts
 * with none. A test picks a person through programState before building the window, then clicks
 * buttons by object name. sent() records requests in order, and clearRequests separates the
 * requests made on opening from those made by the action under test.
 */
#include "core/ui/datagrid.h"
#include "personfile/internal/references_f.h"
#include "tests/personfile/personfilefixture.h"

#include <QPushButton>
#include <QTabWidget>

using namespace kv;
using namespace kv::test;

namespace {

// Seven quoted values; a later test counts past them to find where the person sits in a saved
// record.
const QString prefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid'");

class References : public PersonFileTest {
protected:
    void SetUp() override {
        PersonFileTest::SetUp();
        Login_Session().sessionPrefix = prefix;
        // windowPerson is static and outlives each window, so it is reset here to keep one test's
        // person out of the next.
        Treferences_f::windowPerson() = {};
        server.answerRows(1539, {Row{{"c_combo", "3"}, {"n_combo", "Ortho"}}});
        server.answerRows(1550, {Row{{"cp", "40"}, {"name_expert", "Dr B"}}});
        server.answerRows(2855, {Row{{"id_reference", "77"}, {"np", "Ali"}}});
        // The list holds one referral, key 5 for person 6, which the edit and delete tests act on.
        server.answerRows(2854, {referral("5", "6")});
        server.answerRows(2467, {Row{{"cp", "6"}, {"np", "Sara"}}, Row{{"cp", "8"}, {"np", "Sina"}}});
    }
    void TearDown() override {
        Login_Session().sessionPrefix.clear();
        PersonFileTest::TearDown();
    }
    // lnum holds a non-ASCII character so the tests can see it sent back unchanged; only UR of the
    // four quadrant fields is set.
    static Row referral(const char* id, const char* cp) {
        return Row{{"id_reference", id}, {"sdate", "1402/05/01"}, {"cp", cp},      {"cp_exp_f", "12"},
                   {"cp_exp_t", "40"},   {"c_rfr", "3"},          {"descr", "d"},  {"descr_result", "r"},
                   {"onum", "2"},        {"lnum", "1ç"},          {"UR", "1"},     {"UL", ""},
                   {"LL", ""},           {"LR", ""}};
    }
    static QString withPrefix(const QString& values) { return prefix + u',' + values; }
};

} // namespace

// Opening sends two lookups without the prefix, the list for person 6 with id 0, then the unseen
// list for user 12.
TEST_F(References, ANewReferralIsSentWithEveryValueInOrder) {
    programState().selected_cp = 6;
    programState().selected_np = QStringLiteral("Sara");
    Treferences_f window;
    window.show();
    EXPECT_EQ(sent(), (QList<P>{P{"1539", "'19','12'"}, P{"1550", "'12'"}, P{"2854", withPrefix("'6','0'")},
                                P{"2855", withPrefix("'12'")}}));
    server.clearRequests();
    openerResults().toothNumbers.reset();
    // The tooth picker is replaced by a factory that writes its result into openerResults and
    // returns no window; the pair is appended to replaced.
    replaced.append({QStringLiteral("Ttooth_number_f"),
                     formRegistry().replace(QStringLiteral("Ttooth_number_f"), [](QWidget*) -> QWidget* {
                         openerResults().toothNumbers = ToothNumbers{"1ç,2ç", "2", "1", "", "", 2};
                         return nullptr;
                     })});

    // This Yes answers the new-record question asked by Insert.
    ui.answers.enqueue(Interaction::Answer::Yes);
    child<QPushButton>(window, "BB_Insert")->click();
    EXPECT_FALSE(child<QPushButton>(window, "BB_Insert")->isEnabled());
    QTest::keyClicks(box(window, "DBE_cp_exp_t"), "40");
    QTest::keyClicks(box(window, "DBE_c_rfr"), "3");
    // The apostrophe must come out doubled in the saved parameter.
    QTest::keyClicks(box(window, "DBE_descr"), "pain, it's bad");
    child<QPushButton>(window, "BB_Select_Tooth_Number")->click();
    EXPECT_EQ(box(window, "DBE_LNUM")->text(), QStringLiteral("1ç,2ç"));

    // Save gets status 9 and is followed by a fresh list request for the same person.
    server.answerStatus(2851, "9");
    ui.answers.enqueue(Interaction::Answer::Yes);
    child<QPushButton>(window, "BB_Save")->click();
    ASSERT_EQ(sent().size(), 2);
    // After the '0' and the date come the person, the boxes typed above, two empty values, then
    // the tooth text and the picker's other values.
    EXPECT_EQ(sent()[0], (P{"2851", withPrefix("'0','1402/05/09','6','12','40','3','pain, it''s bad','','','2',"
                                               "'1ç,2ç','1','2','',''")}));
    EXPECT_EQ(sent()[1], (P{"2854", withPrefix("'6','0'")}));
    // A finished save turns the buttons back: Insert on, Save off.
    EXPECT_TRUE(child<QPushButton>(window, "BB_Insert")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(window, "BB_Save")->isEnabled());
    // Insert asks first, naming the person and code; Save asks second.
    EXPECT_EQ(ui.of("ask"), (QStringList{"  ثبت رکورد جدید برای    \n\r\n\rSara\n\r\n\r6\n\r\n\r   ? ",
                                              "  رکورد جدید ? : "}));
}

// Editing loads referral 5 into the boxes, and the save is sent under that key with the referral's
// own date and its stored result text, not a new date.
TEST_F(References, AnEditedReferralGoesUnderItsOwnKey) {
    programState().selected_cp = 6;
    programState().selected_np = QStringLiteral("Sara");
    Treferences_f window;
    window.show();
    server.clearRequests();
    child<QPushButton>(window, "BB_update")->click();
    EXPECT_EQ(box(window, "DBE_LNUM")->text(), QStringLiteral("1ç"));
    server.answerStatus(2852, "5");
    ui.answers.enqueue(Interaction::Answer::Yes);
    child<QPushButton>(window, "BB_Save")->click();
    ASSERT_FALSE(sent().isEmpty());
    EXPECT_EQ(sent()[0], (P{"2852", withPrefix("'5','1402/05/01','6','12','40','3','d','r','','2','1ç','1','','',''")}));
}

// With no person the unseen list is still requested last, while the referral grid stays closed.
TEST_F(References, AnUnseenReferralIsMarkedSeenAndShownAlone) {
    Treferences_f window;
    window.show();
    // No person: the list stays closed but the unseen ones are loaded.
    EXPECT_EQ(sent().last(), (P{"2855", withPrefix("'12'")}));
    EXPECT_FALSE(child<DataGrid>(window, "DBG_references")->table()->isActive());
    server.clearRequests();
    child<QPushButton>(window, "BB_OK")->click();
    // BB_OK first marks referral 77 seen, then loads it by id with a person of 0.
    EXPECT_EQ(sent(), (QList<P>{P{"2857", withPrefix("'77'")}, P{"2854", withPrefix("'0','77'")}}));
    EXPECT_EQ(child<DataGrid>(window, "DBG_not_seen_one_exp")->table()->recordCount(), 1);
}

// BB_all_references sends one request and fills the side grid with both rows, seen and unseen.
TEST_F(References, AllReferencesListsTheSeenOnesTooInTheSideList) {
    server.answerRows(2856,
                      {Row{{"id_reference", "77"}, {"np", "Ali"}}, Row{{"id_reference", "70"}, {"np", "Sina"}}});
    Treferences_f window;
    window.show();
    server.clearRequests();
    child<QPushButton>(window, "BB_all_references")->click();
    EXPECT_EQ(sent(), (QList<P>{P{"2856", withPrefix("'12'")}}));
    EXPECT_EQ(child<DataGrid>(window, "DBG_not_seen_one_exp")->table()->recordCount(), 2);
}

// A status of "0" counts as refused: the message names the request, and the grid keeps its one
// row. The delete parameter carries no session prefix.
TEST_F(References, ARefusedDeleteSaysSoAndKeepsTheList) {
    programState().selected_cp = 6;
    programState().selected_np = QStringLiteral("Sara");
    Treferences_f window;
    window.show();
    server.clearRequests();
    server.answerStatus(2853, "0");
    ui.answers.enqueue(Interaction::Answer::Yes);
    child<QPushButton>(window, "BB_Del")->click();
    EXPECT_EQ(sent(), (QList<P>{P{"2853", "'5','12'"}}));
    EXPECT_EQ(ui.messages().value(ui.messages().size() - 1), QStringLiteral(" Delete error  2853 "));
    EXPECT_EQ(child<DataGrid>(window, "DBG_references")->table()->recordCount(), 1);
}

// Losing focus hides the person grid but must not throw away the half-typed referral or its Save
// state.
TEST_F(References, LeavingThePersonGridKeepsTheReferralBeingTyped) {
    programState().selected_cp = 6;
    programState().selected_np = QStringLiteral("Sara");
    Treferences_f window;
    window.show();
    QApplication::setActiveWindow(&window);
    ui.answers.enqueue(Interaction::Answer::Yes);
    child<QPushButton>(window, "BB_Insert")->click();
    QTest::keyClicks(box(window, "DBE_descr"), "typed");

    QLineEdit* search = box(window, "E_Search_Per");
    QTest::keyClicks(search, "sa");
    auto* grid = child<DataGrid>(window, "DBG_Per");
    EXPECT_TRUE(grid->isVisible());
    enter(search);
    grid->setFocus();
    box(window, "DBE_descr")->setFocus();
    QFocusEvent out(QEvent::FocusOut);
    // The focus-out is sent straight to the grid and checked right after.
    QApplication::sendEvent(grid, &out);
    EXPECT_FALSE(grid->isVisible());
    EXPECT_EQ(box(window, "DBE_descr")->text(), QStringLiteral("typed"));
    EXPECT_TRUE(child<QPushButton>(window, "BB_Save")->isEnabled());

    // Choosing a person starts afresh for that person.
    server.clearRequests();
    // The extra character reopens the search; Enter on the grid's last row picks that person, cp
    // 8.
    QTest::keyClicks(search, "x");
    grid->table()->last();
    enter(grid);
    EXPECT_EQ(programState().selected_cp, 8);
    EXPECT_EQ(box(window, "E_selected_np")->text(), QStringLiteral("Sina"));
    EXPECT_TRUE(box(window, "DBE_descr")->text().isEmpty());
    EXPECT_EQ(sent().last(), (P{"2854", withPrefix("'8','0'")}));
}

// Without a person, Insert only shows a message; blank search text, tab switches and closing send
// nothing, and closing still writes the location file.
TEST_F(References, NoPersonNoReferralAndSwitchingTabsOrClosingPostsNothing) {
    Treferences_f window;
    window.show();
    server.clearRequests();
    child<QPushButton>(window, "BB_Insert")->click();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" شخص انتخاب نشده ")});
    QTest::keyClicks(box(window, "E_Search_Per"), "   ");
    auto* pages = child<QTabWidget>(window, "PageControl1");
    pages->setCurrentIndex(1);
    pages->setCurrentIndex(0);
    window.close();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(programState().selected_cp, 0);
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/Temp/references_f/references_f_Location_Size.txt")));
}

// A referral opened from the side list may be another person's: once it is edited, the question
// of a new referral, the person boxes and the record saved all name that person.
TEST_F(References, AnEditedReferralsPersonIsTheOneANewReferralNamesShowsAndSaves) {
    // Runs once with a name in the opened referral's answer and once without it, in which case the
    // boxes show an empty name.
    struct Case {
        const char* name;
        const char* answeredName; // nullptr: the answer carries no name
        const char* shownName;
    };
    for (const Case& c : {Case{"named", "Reza", "Reza"}, Case{"unnamed", nullptr, ""}}) {
        SCOPED_TRACE(c.name);
        ui.clear();
        server.clearRequests();
        programState().selected_cp = 1234;
        programState().selected_np = QStringLiteral("سارا احمدی");
        // Reset per case, since the previous iteration's window stored its person in the static.
        Treferences_f::windowPerson() = {};
        Row other = referral("77", "40");
        if (c.answeredName)
            other.append(test::NameValue{"np", c.answeredName});
        server.answerRows(2854, {referral("5", "1234")});
        // The queued answer adds referral 77 for person 40, carrying a name only in the named
        // case.
        server.queueAnswer(2854, test::Reply::json(test::rowsJson({other})));
        server.answerStatus(2851, "9");
        Treferences_f window;
        window.show();
        EXPECT_EQ(box(window, "E_selected_cp")->text(), QStringLiteral("1234"));

        // The steps open the unseen referral, edit it, cancel, then start and save a new one,
        // which must name person 40 rather than the person selected at the start.
        QTest::mouseClick(child<QPushButton>(window, "BB_OK"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(window, "BB_update"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(window, "BB_Cancel"), Qt::LeftButton);
        ui.answers.enqueue(Interaction::Answer::Yes);
        QTest::mouseClick(child<QPushButton>(window, "BB_Insert"), Qt::LeftButton);
        ui.answers.enqueue(Interaction::Answer::Yes);
        QTest::mouseClick(child<QPushButton>(window, "BB_Save"), Qt::LeftButton);

        const QString shown = QString::fromUtf8(c.shownName);
        EXPECT_EQ(box(window, "E_selected_cp")->text(), QStringLiteral("40"));
        EXPECT_EQ(box(window, "E_selected_np")->text(), shown);
        EXPECT_EQ(ui.of("ask").value(0),
                  "  ثبت رکورد جدید برای    \n\r\n\r" + shown + "\n\r\n\r40\n\r\n\r   ? ");
        // The parameter of the save request is kept for the position check below.
        QString saved;
        for (const auto& [id, param] : sent())
            if (id == QLatin1String("2851"))
                saved = param;
        // The seven values of the session prefix, '0', the date, then the person.
        EXPECT_EQ(paramValues(saved).value(9), QStringLiteral("40")) << saved.toStdString();
        EXPECT_EQ(programState().selected_cp, 40);
        EXPECT_EQ(programState().selected_np, shown);
        window.close();
    }
}
