/*
 * Drives the speech intake window, which shows a person, the person's examination headers and the
 * sessions of the current header, against scripted server answers. header() and session() build
 * rows for person 77. writes lists the data-changing request codes, so sentWrites can prove that
 * browsing, tab switches and closing change nothing. openFor sets or clears the program state's
 * person before the window is built. column() finds a field's place in intakeColumns, which
 * matches its place in the 115-value header save parameter.
 */
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/session/optionfiles.h"
#include "core/ui/datagrid.h"
#include "core/ui/quickperson.h"
#include "dental/internal/exam_2_f.h"
#include "dental/internal/examrules.h"
#include "tests/dental/dentalfixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace kv;
using P = QPair<QString, QString>;
using kv::test::Row;

namespace {

// A stored header of person 77 with a few answers set; md differs per header so tests can tell
// which one is shown.
Row header(const char* id, const char* md) {
    return Row{{"id_hdr", id}, {"cp", "77"},      {"sdate", "1402/01/02"}, {"c_kind", "2"},  {"f11", "True"},
               {"md", md},     {"t108", "True"}, {"t126", "y"},           {"t164", "False"}};
}

// A session of header 300 for person 77; treat differs per session.
Row session(const char* id, const char* treat) {
    return Row{{"id_itm", id}, {"id_hdr", "300"}, {"cp", "77"},   {"sdate", "1402/01/03"},
               {"treat", treat}, {"tp", "10"},    {"skill", "s"}, {"sp", "20"}};
}

// Request codes the window sends to change data; sentWrites keeps only these.
const QStringList writes{"2713", "2714", "2716", "2717", "2718", "2719"};

class SpeechIntake : public test::DentalTest {
protected:
    // Person 77, two headers with 300 last, and two sessions of header 300.
    void SetUp() override {
        DentalTest::SetUp();
        server.answerRows(2710, {{{"cp", "77"}, {"np", "Ali R"}, {"mobil", "0912"}}});
        server.answerRows(2711, {header("299", "none"), header("300", "vitamin")});
        server.answerRows(2712, {session("901", "reading"), session("902", "breathing")});
    }
    // A cp of 0 also clears the name, so the window opens with no person.
    std::unique_ptr<Texam_2_f> openFor(int cp) {
        programState().selected_cp = cp;
        programState().selected_np = cp > 0 ? QStringLiteral("Ali R") : QString();
        auto w = std::make_unique<Texam_2_f>();
        w->show();
        return w;
    }
    // Clicks the second tab in the tab bar as a user would, then processes events so the tab
    // change is handled before the checks.
    static void showSessions(QWidget& w) {
        auto* pages = w.findChild<QTabWidget*>("PC");
        QTabBar* bar = pages->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        QCoreApplication::processEvents();
    }
    QList<P> sentWrites() const {
        QList<P> out;
        for (const P& p : sent())
            if (writes.contains(p.first))
                out << p;
        return out;
    }
    // Returns -1 when no intake column has the field.
    static int column(const char* field) {
        const QList<IntakeColumn>& c = intakeColumns();
        for (int i = 0; i < c.size(); ++i)
            if (c[i].field == QLatin1String(field))
                return i;
        return -1;
    }
};

} // namespace

// Opening sends the person, header and session requests in that order. Header 300, the last one,
// becomes current, so its sessions load.
TEST_F(SpeechIntake, ShowingLoadsThePersonHisHeadersAndTheLastHeadersSessions) {
    auto w = openFor(77);
    EXPECT_EQ(sent(), (QList<P>{P{"2710", "'77','12'"}, P{"2711", "'77','12'"}, P{"2712", "'300','12'"}}));
    EXPECT_EQ(w->headers()->value(u"id_hdr"), "300");
    EXPECT_EQ(w->findChild<QLineEdit*>("DBE_md")->text(), "vitamin");
    EXPECT_TRUE(w->findChild<QCheckBox*>("DBCB_f11")->isChecked());
    EXPECT_FALSE(w->findChild<QCheckBox*>("DBCB_t61")->isChecked());
    // The header grid shows the first four columns under their own names.
    auto* grid = w->findChild<DataGrid*>("DBG_exam2hdr");
    EXPECT_EQ(grid->model()->headerData(3, Qt::Horizontal).toString(), "c_kind");
    EXPECT_FALSE(grid->isColumnHidden(3));
    for (int column = 4; column < grid->model()->columnCount(); ++column)
        EXPECT_TRUE(grid->isColumnHidden(column)) << column;
    EXPECT_EQ(w->sessions()->recordCount(), 2);

    // The sessions tab reloads them; switching back and closing write nothing.
    server.clearRequests();
    showSessions(*w);
    EXPECT_EQ(sent(), (QList<P>{P{"2712", "'300','12'"}}));
    EXPECT_TRUE(ui.shown.isEmpty());
    server.clearRequests();
    w->findChild<QTabWidget*>("PC")->setCurrentIndex(0);
    w->close();
    EXPECT_TRUE(sent().isEmpty());
    // Closing keeps the header data and the chosen person and writes the window's location file.
    EXPECT_EQ(w->headers()->value(u"md"), "vitamin");
    EXPECT_EQ(programState().selected_cp, 77);
    EXPECT_TRUE(QFileInfo::exists(windowLocationSizePath("exam_2_f")));
}

// Insert starts a new header: t61 is checked, t62 is checked and then unchecked, f12 gets 3 and
// kind 4 is chosen. Moving the grid keeps the new row pending, and the second Insert returns to it
// instead of adding another, so there are three headers.
TEST_F(SpeechIntake, ANewHeaderStaysNewThroughAGridMoveAndSavesWith2713) {
    auto w = openFor(77);
    click(*w, "BB_Insert");
    EXPECT_TRUE(w->newHeaderPending());
    w->findChild<QCheckBox*>("DBCB_t61")->click();
    auto* t62 = w->findChild<QCheckBox*>("DBCB_t62");
    t62->click();
    t62->click();
    QTest::keyClicks(w->findChild<QLineEdit*>("DBE_f12"), "3");
    w->findChild<QRadioButton*>("RB_c_kind_4")->click();
    // The grid moves to a stored header; the new one still waits to be saved,
    // and Insert again brings it back as typed.
    w->headers()->first();
    EXPECT_TRUE(w->newHeaderPending());
    click(*w, "BB_Insert");
    EXPECT_EQ(w->headers()->recordCount(), 3);
    EXPECT_TRUE(w->findChild<QCheckBox*>("DBCB_t61")->isChecked());
    w->headers()->first();

    server.clearRequests();
    // The 2713 status is the new header's id, 600, which drives the 2715 reload and the 2712
    // sessions load.
    server.answerStatus(2713, "600");
    Row saved = header("600", "");
    server.answerRows(2715, {saved});
    ui.answers.enqueue(Interaction::Answer::Yes);
    click(*w, "BB_Save");
    EXPECT_EQ(ui.of("ask"), QStringList{"  Insert Record ? : "});
    ASSERT_EQ(sentOf("2713").size(), 1);
    const QStringList v = paramValues(sentOf("2713")[0].second);
    ASSERT_EQ(v.size(), 115);
    // Every value is empty except person, date, the four set answers and 12. The toggled t62 is
    // sent as False while untouched boxes stay empty.
    QStringList expected(115);
    expected[0] = "77";
    expected[1] = "1402/01/06";
    expected[column("c_kind")] = "4";
    expected[column("f12")] = "3";
    expected[column("t61")] = "True";
    expected[column("t62")] = "False";
    expected[114] = "12";
    EXPECT_EQ(v, expected);
    EXPECT_EQ(sent().mid(1, 2), (QList<P>{P{"2715", "'600','12'"}, P{"2712", "'600','12'"}}));
    EXPECT_EQ(ui.messages(), QStringList{"(: Insert Successfully "});
    EXPECT_FALSE(w->newHeaderPending());
    // After the save, only the reloaded header from the 2715 answer remains.
    EXPECT_EQ(w->headers()->recordCount(), 1);
}

// Update keeps header 300. The save sends 2714 with the id first and every column's current value,
// so loaded answers go as loaded and an unset one stays empty. Then only that header is reloaded
// and the update id returns to 0.
TEST_F(SpeechIntake, AnUpdateSendsTheHeldColumnsUnderTheKeyAndEndsWhenTheGridLeavesTheRow) {
    auto w = openFor(77);
    click(*w, "BB_update");
    EXPECT_EQ(w->headerToUpdate(), 300);
    auto* md = w->findChild<QLineEdit*>("DBE_md");
    md->clear();
    QTest::keyClicks(md, "iron");
    server.clearRequests();
    server.answerStatus(2714, "1");
    server.answerRows(2715, {header("300", "iron")});
    ui.answers.enqueue(Interaction::Answer::Yes);
    click(*w, "BB_Save");
    ASSERT_EQ(sentOf("2714").size(), 1);
    const QStringList v = paramValues(sentOf("2714")[0].second);
    ASSERT_EQ(v.size(), 115);
    EXPECT_EQ(v[0], "300");
    EXPECT_EQ(v[column("md")], "iron");
    EXPECT_EQ(v[column("f11")], "True");
    EXPECT_EQ(v[column("t108")], "True");
    EXPECT_EQ(v[column("t126")], "y");
    EXPECT_EQ(v[column("t164")], "False");
    EXPECT_EQ(v[column("t127")], "");
    EXPECT_EQ(v[114], "12");
    EXPECT_EQ(sentOf("2715"), (QList<P>{P{"2715", "'300','12'"}}));
    EXPECT_EQ(w->headerToUpdate(), 0);

    // Opened for update, then the grid moves on: the save sends nothing.
    server.answerRows(2711, {header("299", "none"), header("300", "vitamin")});
    server.answerStatus(2716, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    // Delete asks, sends 2716 with the id and 1, then reloads the headers from 2711.
    click(*w, "BB_Del"); // reloads the person's headers
    EXPECT_EQ(sentOf("2716"), (QList<P>{P{"2716", "'300','1','12'"}}));
    click(*w, "BB_update");
    // Moving the grid after Update ends update mode, so the next save writes nothing.
    w->headers()->first();
    EXPECT_FALSE(w->headerUpdateMode());
    server.clearRequests();
    ui.answers.enqueue(Interaction::Answer::Yes);
    click(*w, "BB_Save");
    EXPECT_TRUE(sentWrites().isEmpty());
}

// On the sessions tab, a refused insert keeps its row for another try, and a successful one
// reloads header 300's sessions. The progress box turns 12/5 into 12.5.
TEST_F(SpeechIntake, SessionsInsertWithTheHeaderAndUpdateUnderTheirOwnKey) {
    auto w = openFor(77);
    showSessions(*w);
    // A new row: the header key and person first, the progress with a decimal point.
    click(*w, "BB_Insert_2");
    QTest::keyClicks(w->findChild<QLineEdit*>("DBE_treat"), "stories");
    QTest::keyClicks(w->findChild<QLineEdit*>("DBE_tp"), "12/5");
    QTest::keyClicks(w->findChild<QLineEdit*>("DBE_skill"), "slow");
    QTest::keyClicks(w->findChild<QLineEdit*>("DBE_sp"), "30");
    server.clearRequests();
    server.answerStatus(2718, "0", "refused");
    ui.answers.enqueue(Interaction::Answer::Yes);
    click(*w, "BB_Save_2");
    EXPECT_EQ(sent(),
              (QList<P>{P{"2718", "'300','77','1402/01/06','stories','12.5','slow','30','12'"}}));
    EXPECT_EQ(ui.messages().last(), ":( not inserted ");
    EXPECT_EQ(w->sessions()->recordCount(), 3); // the row stays to be saved again

    server.clearRequests();
    server.answerStatus(2718, "903");
    ui.answers.enqueue(Interaction::Answer::Yes);
    click(*w, "BB_Save_2");
    EXPECT_EQ(sentOf("2718").size(), 1);
    EXPECT_EQ(sentOf("2712"), (QList<P>{P{"2712", "'300','12'"}}));
    EXPECT_EQ(ui.messages().last(), "(: Insert Successfully ");

    // Update: the row's own key and its values.
    w->sessions()->first();
    // Update keeps session 901; its parameter starts with that id and the stored date, without
    // header or person.
    click(*w, "BB_Update_2");
    EXPECT_EQ(w->sessionToUpdate(), 901);
    auto* tp = w->findChild<QLineEdit*>("DBE_tp");
    tp->clear();
    QTest::keyClicks(tp, "15/5");
    server.clearRequests();
    server.answerStatus(2719, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    click(*w, "BB_Save_2");
    EXPECT_EQ(sentWrites(), (QList<P>{P{"2719", "'901','1402/01/03','reading','15.5','s','20','12'"}}));

    // Insert after Update: a new row, never the updated one's key.
    w->sessions()->first();
    click(*w, "BB_Update_2");
    click(*w, "BB_Insert_2");
    QTest::keyClicks(w->findChild<QLineEdit*>("DBE_treat"), "more");
    server.clearRequests();
    server.answerStatus(2718, "904");
    ui.answers.enqueue(Interaction::Answer::Yes);
    click(*w, "BB_Save_2");
    ASSERT_EQ(sentWrites().size(), 1);
    EXPECT_EQ(sentWrites()[0].first, "2718");

    // A stored row typed over without Update is not sent as a new one.
    w->sessions()->first();
    QTest::keyClicks(w->findChild<QLineEdit*>("DBE_treat"), "x");
    server.clearRequests();
    ui.answers.enqueue(Interaction::Answer::Yes);
    click(*w, "BB_Save_2");
    EXPECT_TRUE(sentWrites().isEmpty());
}

// With no person nothing loads, both Insert buttons leave their datasets closed, and the sessions
// tab shows a message instead of loading.
TEST_F(SpeechIntake, WithoutAPersonNothingLoadsAndTheSessionsTabAsksForAnExamination) {
    auto w = openFor(0);
    EXPECT_TRUE(sent().isEmpty());
    click(*w, "BB_Insert");
    EXPECT_FALSE(w->headers()->isActive());
    click(*w, "BB_Insert_2");
    EXPECT_FALSE(w->sessions()->isActive());
    showSessions(*w);
    EXPECT_EQ(ui.messages(), QStringList{"please add a examination for a person  "});
    EXPECT_TRUE(sent().isEmpty());
}

// A search of blanks sends nothing. "ali" sends 2467 with the text, 20 and 12, and picking from
// the grid makes 77 current and loads the same way as on opening.
TEST_F(SpeechIntake, APickedPersonIsLoadedAndBecomesCurrent) {
    auto w = openFor(0);
    server.answerRows(2467, {{{"cp", "77"}, {"np", "Ali R"}}});
    auto* search = w->findChild<QLineEdit*>("E_Search_Per");
    QTest::keyClicks(search, "   ");
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_TRUE(sent().isEmpty()); // blanks search nothing
    search->setText("ali");
    QTest::keyClick(search, Qt::Key_Return);
    auto* grid = w->findChild<DataGrid*>("DBG_Per");
    ASSERT_TRUE(grid->isVisible());
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(programState().selected_cp, 77);
    EXPECT_EQ(w->person(), 77);
    EXPECT_FALSE(grid->isVisible());
    EXPECT_EQ(sent(), (QList<P>{P{"2467", "'ali','20','12'"}, P{"2710", "'77','12'"}, P{"2711", "'77','12'"},
                                P{"2712", "'300','12'"}}));
}

// Without right 2465 the search only reports zero found. With 2465, the quick-add question quotes
// the searched name. After that question, no 2465 is sent and no person is picked.
TEST_F(SpeechIntake, ASearchThatFindsNobodyOffersTheQuickAddOnlyToHoldersOf2465) {
    server.answerRows(2467, {});
    const struct {
        QStringList codes;
        QStringList messages;
        QStringList questions;
    } cases[] = {{{}, {" 0  Record found "}, {}}, {{"2465"}, {}, {quickPersonQuestion("Sara Karimi Reza")}}};
    for (const auto& c : cases) {
        grant(c.codes);
        ui.clear();
        auto w = openFor(0);
        auto* search = w->findChild<QLineEdit*>("E_Search_Per");
        search->setText("Sara Karimi Reza");
        QTest::keyClick(search, Qt::Key_Return); // the question is answered No
        EXPECT_EQ(ui.messages(), c.messages);
        EXPECT_EQ(ui.of("ask"), c.questions);
        EXPECT_TRUE(sentOf("2465").isEmpty());
        EXPECT_EQ(w->person(), 0);
        w->close();
    }
}
