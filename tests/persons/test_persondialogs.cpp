/*
 * Drives the person dialogs through their widgets against a fixture server: the insert/edit form,
 * the notes window and the per-branch file-number window. It checks the exact requests sent and
 * the messages, titles and button states that follow. Each test sets the opener arguments or
 * program state that a dialog reads before building it. It queues the server's answer before the
 * click that sends, then reads server.requests() or sent() in send order. SetUp gives every test
 * the same session prefix and no selected person, so the token TOK and user code 12 appear in each
 * expected request.
 */
#include "core/data/dataset.h"
#include "core/ui/datagrid.h"
#include "core/ui/openers.h"
#include "persons/internal/perdescr_f.h"
#include "persons/internal/perinsertedit_f.h"
#include "persons/internal/pernumbranch_f.h"
#include "persons/internal/personsrules.h"
#include "tests/admin/adminfixture.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace kv;
using P = QPair<QString, QString>;
using kv::test::NameValue;

namespace {

class PersonDialogs : public test::AdminFormTest {
protected:
    void SetUp() override {
        AdminFormTest::SetUp();
        // The values in this prefix reappear verbatim in the file-number window's parameters. TOK
        // and 12 are the token and user code that every expected request carries as named fields.
        Login_Session().sessionPrefix = QStringLiteral("'TOK','mid','1','2','PC','Machine#IP','12'");
        // Starts with no person selected, so the first file-number window sees an empty selection;
        // tests that need a person set one themselves.
        programState().selected_cp = 0;
        programState().selected_np.clear();
    }
    // Looks up a push button by object name. A missing one fails the current test, with the name
    // in the message, and null is returned.
    static QPushButton* button(QWidget& w, const char* name) {
        auto* b = w.findChild<QPushButton*>(QLatin1String(name));
        EXPECT_TRUE(b) << name;
        return b;
    }
    // Fires a named action, such as the F8 save item MN_Save, directly and without a key press.
    // The action must exist, since the findChild result is used unchecked.
    static void trigger(QWidget& w, const char* action) { w.findChild<QAction*>(QLatin1String(action))->trigger(); }
};

// The sixteen line edits the insert/edit tests fill. The first two characters are cut off to build
// each test value, so E_fname gets v_fname.
const char* const legacyEdits[] = {"E_fname", "E_lname", "E_father", "E_np",    "E_mobil", "E_tel",
                                   "E_fax",   "E_nid",   "E_unid",   "E_eid",   "E_email", "E_web",
                                   "E_addr1", "E_pocd1", "E_addr2",  "E_pocd2"};

} // namespace

TEST_F(PersonDialogs, ANewPersonIsCheckedThenSentTrimmedWithTheSession) {
    // A cp of 0 opens the form as a new person. A nonzero cp reads that person instead, as the
    // next test shows.
    openerArguments().perInsertEditCp = 0;
    Tper_insert_edit_f window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral(" New Person "));
    EXPECT_FALSE(button(window, "BB_Edit")->isEnabled());
    EXPECT_TRUE(button(window, "BB_Save")->isEnabled());
    EXPECT_EQ(box(window, "E_unid")->placeholderText(), QStringLiteral("کد ملی سرپرست"));

    // Every value gets a leading and trailing space, and the expected request holds each one
    // trimmed, so the save trims every field before sending.
    for (const char* name : legacyEdits)
        box(window, name)->setText(QStringLiteral(" v_%1 ").arg(QString::fromLatin1(name).mid(2)));
    // A fax of spaces only is empty once trimmed. The save stops with the fields-full message and
    // sends nothing at all.
    box(window, "E_fax")->setText("  ");
    button(window, "BB_Save")->click();
    EXPECT_EQ(ui.messages(), QStringList{" Check_Fields_are_Full"});
    EXPECT_TRUE(server.requests().isEmpty());

    box(window, "E_fax")->setText(" 021 ");
    // The reply to operation 2223 is queued before the click that sends it. With this reply the
    // dialog retitles itself and closes as Accepted.
    server.answerText(2223, "321");
    button(window, "BB_Save")->click();
    ASSERT_EQ(server.requests().size(), 1);
    // Order matters here. The id comes first, then the person's fields in this fixed order, then
    // login_user_cp and the two session fields; the fax arrives trimmed to 021.
    const QList<NameValue> expected{
        {"id", "2223"},          {"np", "v_np"},        {"nid", "v_nid"},       {"unid", "v_unid"},
        {"eid", "v_eid"},        {"fname", "v_fname"},  {"lname", "v_lname"},   {"father", "v_father"},
        {"mobil", "v_mobil"},    {"tel", "v_tel"},      {"fax", "021"},         {"email", "v_email"},
        {"web", "v_web"},        {"addr1", "v_addr1"},  {"pocd1", "v_pocd1"},   {"addr2", "v_addr2"},
        {"pocd2", "v_pocd2"},    {"login_user_cp", "12"}, {"Login_User_Token", "TOK"}, {"Login_User_cp", "12"}};
    EXPECT_EQ(server.requests()[0].fields, expected);
    EXPECT_EQ(window.windowTitle(), QStringLiteral(" New Successfully  "));
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST_F(PersonDialogs, AnExistingPersonIsReadThenF8SavesWhatIsShownAsAnUpdate) {
    // The read reply is queued before the window is shown, because opening with cp 25 sends
    // operation 2226 with that cp.
    server.answerRows(2226, {{{"cp", "25"}, {"np", "Ali R"}, {"fname", "Ali"}, {"lname", "R"}, {"father", "H"},
                              {"mobil", "0912"}, {"tel", "1"}, {"fax", "2"}, {"nid", "3"}, {"unid", "4"}}});
    openerArguments().perInsertEditCp = 25;
    Tper_insert_edit_f window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral(" Show Detail CP : 25"));
    // The fields fill only once the reply has been handled, so the test waits for E_fname instead
    // of reading it at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return box(window, "E_fname")->text() == QStringLiteral("Ali"); }));
    EXPECT_EQ(server.requests()[0].fields,
              (QList<NameValue>{{"id", "2226"}, {"cp", "25"}, {"Login_User_Token", "TOK"}, {"Login_User_cp", "12"}}));
    // An opened person is read-only, with Save disabled, until Edit is confirmed.
    EXPECT_TRUE(box(window, "E_np")->isReadOnly());
    EXPECT_FALSE(button(window, "BB_Save")->isEnabled());

    // Edit asks first. The queued Yes answers that question, and the question names the cp and the
    // display name that were read.
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(window, "BB_Edit")->click();
    EXPECT_EQ(ui.of("ask"), QStringList{"  Edit Record : 25  Ali R ? "});
    EXPECT_FALSE(box(window, "E_np")->isReadOnly());

    // F8 on an existing person sends operation 2224 with its cp and whatever the fields now show.
    // This includes unid 4, which was only read and never typed.
    server.clearRequests();
    server.answerText(2224, "1");
    trigger(window, "MN_Save");
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].field("id"), "2224");
    EXPECT_EQ(server.requests()[0].field("cp"), "25");
    EXPECT_EQ(server.requests()[0].field("unid"), "4");
    EXPECT_EQ(window.windowTitle(), QStringLiteral(" Update Successfully  "));
}

// A web page answered to the save (a proxy's, a failing server's) is said in the user's words and never
// shown: what it holds stays out of the message. The dialog stays open with what was typed.
TEST_F(PersonDialogs, AWebPageAnsweredToTheSaveIsSaidPlainlyAndNotShown) {
    // The page is far longer than any number. The error gives only its length, so the expected
    // text is built from page.size().
    const QString page =
        QStringLiteral("<!DOCTYPE html><html><body><h1>500</h1><pre>conn=clinic;password=Hx-Secret-77"
                       "</pre>") +
        QString(20000, QLatin1Char('x')) + QStringLiteral("</body></html>");
    openerArguments().perInsertEditCp = 0;
    Tper_insert_edit_f window;
    window.show();
    for (const char* name : legacyEdits)
        box(window, name)->setText(QStringLiteral("v_%1").arg(QString::fromLatin1(name).mid(2)));
    server.answerText(2223, page);
    QTest::mouseClick(button(window, "BB_Save"), Qt::LeftButton);

    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].field("id"), "2223");
    EXPECT_EQ(server.requests()[0].field("np"), "v_np");
    // The error opens with the user's wording and then names the operation and the character count
    // of the reply.
    EXPECT_EQ(ui.of("error"),
              QStringList{QStringLiteral(" پاسخ سرور خوانده نشد \n\r\n\rOperation 2223 answered %1 "
                                         "characters that are not a number.")
                              .arg(page.size())});
    // No text from the page may reach any message shown.
    EXPECT_FALSE(ui.messages().join(QString()).contains(QStringLiteral("Secret")));
    // After the failed save the dialog stays open and is still titled as new, with the typed
    // values in place.
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral(" New Person "));
    EXPECT_EQ(box(window, "E_np")->text(), "v_np");
}

TEST_F(PersonDialogs, LeavingTheFatherNameProposesTheDisplayName) {
    openerArguments().perInsertEditCp = 0;
    Tper_insert_edit_f window;
    window.show();
    box(window, "E_fname")->setText(" Ali ");
    box(window, "E_lname")->setText(" Rezaei ");
    // Leaving the father field proposes a display name from the trimmed first and last names,
    // joined by one space.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(box(window, "E_father"), &out);
    EXPECT_EQ(box(window, "E_np")->text(), QStringLiteral("Ali Rezaei"));
    // Once the display name holds text, leaving the father field again keeps that text.
    box(window, "E_np")->setText("kept");
    QApplication::sendEvent(box(window, "E_father"), &out);
    EXPECT_EQ(box(window, "E_np")->text(), QStringLiteral("kept"));
}

TEST_F(PersonDialogs, NotesTravelWithMarkersForLineBreaksAndComeBackOnTheirLines) {
    // A 300-character run of one non-Latin character, followed by a marker. It is long enough that
    // any cutting or re-encoding of the note would show.
    const QString longNote = QString(300, QChar(0x0628)) + QStringLiteral("[BR]end");
    server.answerRows(2477, {{{"id", "5"}, {"cp", "7"}, {"descr", "one[BR]two[BR]three"}},
                             {{"id", "6"}, {"cp", "7"}, {"descr", longNote}}});
    // The notes window reads its person from descr_cp and descr_np when built. Its title and its
    // read, 2477 with cp 7 and user 12, follow from these two values.
    programState().descr_cp = 7;
    programState().descr_np = QStringLiteral("Ali");
    Tper_descr_f window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral(" توضیحات  Ali  7"));
    EXPECT_EQ(sent(), (QList<P>{P{"2477", "'7','12'"}}));
    auto* memo = window.findChild<QPlainTextEdit*>("Memo_descr");
    // The [BR] markers in a stored note become line breaks in the memo, which shows the first row.
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("one\ntwo\nthree"));
    EXPECT_TRUE(window.findChild<DataGrid*>("DBG_per_descr")->isColumnHidden(1));
    EXPECT_FALSE(button(window, "BB_Save")->isEnabled());

    // F8 right after opening adds the memo's text as a new note.
    server.clearRequests();
    // A status of 1 counts as success, so the window reloads the notes afterwards; that is why
    // 2477 follows 2476 in sent().
    server.answerStatus(2476, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    trigger(window, "MN_Save");
    EXPECT_EQ(ui.of("ask"), QStringList{"  Insert Record ? : "});
    // Line breaks are turned back into [BR] markers on the way out.
    EXPECT_EQ(sent(), (QList<P>{P{"2476", "'7','one[BR]two[BR]three','12'"}, P{"2477", "'7','12'"}}));

    // A long note comes back whole and goes out unchanged.
    window.findChild<DataGrid*>("DBG_per_descr")->table()->setRecNo(2);
    // The second row's marker becomes a newline, and the long run arrives whole.
    EXPECT_EQ(memo->toPlainText(), QString(300, QChar(0x0628)) + "\nend");
    // BB_update switches to edit mode. BB_Save then sends 2478 with the note's id 6, not the cp,
    // and the text with its marker restored.
    button(window, "BB_update")->click();
    server.clearRequests();
    server.answerStatus(2478, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(window, "BB_Save")->click();
    EXPECT_EQ(sent().value(0), P("2478", "'6','" + longNote + "','12'"));

    // Cancel keeps the typed text but saves nothing; a refused delete still reloads.
    button(window, "BB_update")->click();
    memo->setPlainText("typed");
    // Cancel leaves the memo as typed but sends nothing, and returns the buttons to browse mode
    // with Insert enabled again.
    button(window, "BB_Cancel")->click();
    EXPECT_EQ(memo->toPlainText(), "typed");
    EXPECT_TRUE(button(window, "BB_Insert")->isEnabled());
    server.clearRequests();
    // The delete is refused with result 0, yet it still reloads: 2479 goes out with the current
    // row's id 5 and is followed by 2477.
    server.answerStatus(2479, "0", "no");
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(window, "BB_Del")->click();
    EXPECT_EQ(sent(), (QList<P>{P{"2479", "'5','12'"}, P{"2477", "'7','12'"}}));
}

TEST_F(PersonDialogs, FileNumbersPerBranch) {
    {
        // With no person selected, the window shows its message on opening and sends nothing. The
        // block ends this window's life before the next one is built.
        Tper_num_branch_f window;
        window.show();
        EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" هیچ شخصی انتخاب نشده است ")});
        EXPECT_TRUE(server.requests().isEmpty());
    }
    programState().selected_cp = 7;
    programState().selected_np = QStringLiteral("Ali");
    // Row 1 carries branch code 0, which OK treats as no branch. Row 2 is branch 2, named North.
    server.answerRows(3311, {{{"c_branch_a", "0"}, {"n_branch", "none"}, {"num", ""}},
                             {{"c_branch_a", "2"}, {"n_branch", "North"}, {"num", "15"}}});
    Tper_num_branch_f window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("  شماره پرونده در کلیه شعبات   7   Ali"));
    const QString prefix = "'TOK','mid','1','2','PC','Machine#IP','12'";
    // This window sends the whole session prefix followed by the person's cp, unlike the notes
    // window.
    EXPECT_EQ(sent(), (QList<P>{P{"3311", prefix + ",'7'"}}));
    DataGrid* grid = window.findChild<DataGrid*>("DBG_3311");
    grid->table()->first();

    // Nothing without a number or on a row without a branch.
    server.clearRequests();
    // The first OK has an empty number; the second has 42 while row 1 (branch 0) is current.
    // Neither asks nor sends.
    button(window, "BB_OK")->click();
    box(window, "E_num_a")->setText(" 42 ");
    button(window, "BB_OK")->click();
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(ui.of("ask").isEmpty());

    grid->setFocus();
    // Row 2 carries branch 2, so OK now asks with the person's and the branch's names. On Yes it
    // sends 3315 with the cp, branch and trimmed number, then reloads with 3311.
    grid->table()->setRecNo(2);
    server.answerStatus(3315, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    button(window, "BB_OK")->click();
    EXPECT_EQ(ui.of("ask"), QStringList{QStringLiteral("  آیا شماره جدید ثبت شود ؟  \n\r\n\rAli\n\r\n\rNorth\n\r\n\r   ? ")});
    EXPECT_EQ(sent(), (QList<P>{P{"3315", prefix + ",'7','2','42'"}, P{"3311", prefix + ",'7'"}}));
    // The number box keeps its text, spaces included, after the save.
    EXPECT_EQ(box(window, "E_num_a")->text(), " 42 ");
}
