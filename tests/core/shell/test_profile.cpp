/*
 * Tests the profile form, where the logged-in user searches free times, reserves, takes or cancels
 * an appointment and sees the lists of all and future times, against a fixture server. SetUp
 * points the configuration at a temporary folder and the server, sets user 12 and the server date,
 * and answers the weekday, service, expert and person lists and the free-time search. It also
 * installs a handler that answers 1584 with every time, or only the future ones when the parameter
 * ends with today's date. Tests open the window, drive its date boxes, buttons, tabs and grids
 * with QTest, and compare the recorded (id, parameter) pairs plus captions and messages.
 * isCompleteSearch is checked on its own.
 */
#include "core/base/clientconfig.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/session/session.h"
#include "core/shell/profileform.h"
#include "core/ui/datagrid.h"
#include "core/ui/lookupcombo.h"
#include "tests/support/fixtureserver.h"
#include "tests/support/recordinginteraction.h"
#include "tests/support/testfiles.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace kv;
using kv::test::FixtureServer;
using kv::test::Reply;
using kv::test::Row;

namespace {

using Sent = QList<QPair<QString, QString>>;

// The server date; the handler also uses it to tell the future-times request from the all-times
// one.
const QString today = QStringLiteral("1402/10/08");

class Profile : public ::testing::Test {
protected:
    void SetUp() override {
        clientConfig().programFolder = dir.path() + QLatin1Char('/');
        clientConfig().setPort(QStringLiteral("Port_01"), server.url());
        LoginSession& s = Login_Session();
        s.userCode = 12;
        s.userCodeText = QStringLiteral("12");
        s.sessionToken = QStringLiteral("TOK");
        programState().serverDate = today;
        server.answerRows(1513, {{{"c_week", "6"}, {"n_week", QStringLiteral("شنبه")}},
                                 {{"c_week", "0"}, {"n_week", QStringLiteral("یکشنبه")}}});
        server.answerRows(1581, {{{"cs", "7"}, {"ns", QStringLiteral("ویزیت")}}});
        server.answerRows(1582, {{{"cp", "31"}, {"n_expert", QStringLiteral("دکتر الف")}}});
        server.answerRows(1583, {{{"cp", "12"}, {"np", QStringLiteral("رضا")}}});
        // Rows are copied from allTimes or futureTimes when each request arrives, so a test that
        // edits futureTimes after SetUp changes the next reply.
        server.setHandler([this](const test::Request& r) -> std::optional<Reply> {
            if (r.id() != "1584")
                return std::nullopt;
            QList<Row> rows = allTimes;
            // A parameter ending with ,'1402/10/08' gets only the future list (502); any other,
            // such as '12','', gets both 501 and 502.
            if (r.spParam().endsWith(",'" + today + "'"))
                rows = futureTimes;
            return Reply::json(test::rowsJson(rows));
        });
        // Two free times; since the list is left on its last row, the take button first names
        // 1402/10/11.
        server.answerRows(1585, {{{"sdate", "1402/10/10"}, {"stime", "10:00"}},
                                 {{"sdate", "1402/10/11"}, {"stime", "11:00"}}});
    }

    Sent sent() const {
        Sent out;
        for (const auto& r : server.requests())
            out << qMakePair(r.id(), r.spParam());
        return out;
    }
    // A missing child is recorded as a failure but returns null, so the test goes on.
    template <typename T> T* child(const QWidget& window, const char* name) {
        auto* found = window.findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    // Retypes a date box as the user would.
    static void typeInto(QLineEdit* box, const QString& text) {
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }

    QList<Row> allTimes{{{"id_timeing", "501"}, {"sdate", "1402/09/01"}},
                        {{"id_timeing", "502"}, {"sdate", "1402/10/09"}}};
    QList<Row> futureTimes{{{"id_timeing", "502"}, {"sdate", "1402/10/09"}}};
    QTemporaryDir dir;
    FixtureServer server;
    test::RecordingInteraction ui;
};

} // namespace

// "1402/10/8" has nine characters and "1402/10/200" eleven, so both fail; any empty weekday,
// service or expert fails too.
TEST(ProfileRules, ASearchNeedsTenCharacterDatesAndAllThreeChoices) {
    struct Case {
        const char* what;
        TimeSearch search;
        bool complete;
    };
    const Case cases[] = {
        {"complete", {"1402/10/08", "1402/10/20", "6", "7", "31"}, true},
        {"short from date", {"1402/10/8", "1402/10/20", "6", "7", "31"}, false},
        {"long to date", {"1402/10/08", "1402/10/200", "6", "7", "31"}, false},
        {"no weekday", {"1402/10/08", "1402/10/20", "", "7", "31"}, false},
        {"no service", {"1402/10/08", "1402/10/20", "6", "", "31"}, false},
        {"no expert", {"1402/10/08", "1402/10/20", "6", "7", ""}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(isCompleteSearch(c.search), c.complete);
    }
}

TEST_F(Profile, OpeningLoadsTheListsAndProposesTheServerDate) {
    auto* window = new TProfile_F;
    QPointer<TProfile_F> guard(window);
    window->show();
    // 1584 is asked twice: first with an empty date for all times, then with today's date for the
    // future ones.
    EXPECT_EQ(sent(), (Sent{{"1513", "'1','12'"},
                            {"1581", "'12'"},
                            {"1582", "'12'"},
                            {"1583", "'12'"},
                            {"1584", "'12',''"},
                            {"1584", "'12','" + today + "'"}}));
    // Both dates are proposed as the server date, and each lookup shows its first answered row.
    EXPECT_EQ(child<QLineEdit>(*window, "E_from_date")->text(), today);
    EXPECT_EQ(child<QLineEdit>(*window, "E_to_date")->text(), today);
    EXPECT_EQ(child<LookupCombo>(*window, "DBLCB_n_week")->currentText(), QStringLiteral("شنبه"));
    EXPECT_EQ(child<LookupCombo>(*window, "DBLCB_ns")->currentText(), QStringLiteral("ویزیت"));
    EXPECT_EQ(child<LookupCombo>(*window, "DBLCB_n_expert")->currentText(), QStringLiteral("دکتر الف"));
    auto* cancel = child<QPushButton>(*window, "BB_Cancel_Time");
    EXPECT_FALSE(cancel->isHidden());
    // The cancel caption names 502, the last future row the list was left on.
    EXPECT_EQ(cancel->text(), QStringLiteral("  کنسل کردن وقت  502"));
    EXPECT_TRUE(child<QPushButton>(*window, "BB_Take_Time")->isHidden());
    auto* all = child<DataGrid>(*window, "DBG_All_Time");
    EXPECT_EQ(all->columnWidth(0), 75);
    EXPECT_EQ(all->backgroundAt(0, 1), QColor(192, 192, 192));
    EXPECT_EQ(all->backgroundAt(0, 0), std::nullopt);

    // Closing keeps the place and size.
    window->close();
    // Deferred deletes are processed so the null guard proves the window deletes itself on close.
    test::flushDeletes();
    EXPECT_TRUE(guard.isNull());
    EXPECT_FALSE(test::readFile(dir.path() + "/Temp/Profile_F/Profile_F_Location_Size.txt").isEmpty());
}

TEST_F(Profile, FreeTimesAreSearchedOnlyWithTenCharacterDates) {
    TProfile_F* window = new TProfile_F;
    window->show();
    server.clearRequests();
    auto* from = child<QLineEdit>(*window, "E_from_date");
    auto* to = child<QLineEdit>(*window, "E_to_date");
    // Nine characters make the search incomplete, so a message is shown and no request goes out.
    typeInto(from, "1402/10/8");
    auto* searchButton = child<QPushButton>(*window, "BB_Search");
    QTest::mouseClick(searchButton, Qt::LeftButton);
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" لطفا همه موارد  جستجو را نتخاب کنید ")});
    EXPECT_TRUE(server.requests().isEmpty());

    // A reservation request goes out as the values stand.
    server.answerStatus(1580, "1");
    QTest::keyClicks(child<QLineEdit>(*window, "E_descr"), "mornings");
    QTest::mouseClick(child<QPushButton>(*window, "BB_Reserve"), Qt::LeftButton);
    // The reserve request takes the values as they stand: the nine-character from date, today as
    // the to date, choices 6, 7, 31, the description, then the user.
    EXPECT_EQ(sent(), (Sent{{"1580", "'1402/10/8','" + today + "','6','7','31','mornings','12'"}}));
    EXPECT_EQ(ui.messages().last(), QStringLiteral(" درخواست رزرو شما با موفقیت ثبت شد "));

    server.clearRequests();
    typeInto(from, "1402/10/08");
    typeInto(to, "1402/10/20");
    QTest::mouseClick(searchButton, Qt::LeftButton);
    EXPECT_EQ(sent(), (Sent{{"1585", "'1402/10/08','1402/10/20','6','7','31','12'"}}));
    // The label counts the two rows answered by 1585.
    EXPECT_EQ(child<QLabel>(*window, "L_Search_Result")->text(), QStringLiteral(" موارد پیدا شده 2"));
    // The gateway leaves a list at its last row; moving in the grid renews the caption.
    auto* take = child<QPushButton>(*window, "BB_Take_Time");
    EXPECT_FALSE(take->isHidden());
    EXPECT_EQ(take->text(), QStringLiteral(" گرفتن وقت 1402/10/11"));
    auto* free = child<DataGrid>(*window, "DBG_take_time_report");
    // Moving to row 0 changes the caption from 1402/10/11 to 1402/10/10.
    free->setCurrentIndex(free->model()->index(0, 0));
    EXPECT_EQ(take->text(), QStringLiteral(" گرفتن وقت 1402/10/10"));

    // A status row is no free time.
    server.answerStatus(1585, "0", "");
    QTest::mouseClick(searchButton, Qt::LeftButton);
    EXPECT_TRUE(take->isHidden());
    EXPECT_EQ(child<QLabel>(*window, "L_Search_Result")->text(),
              QStringLiteral("  هیچ وقتی پیدا نشد لطفا شرایط جستجو را تغییر دهید  "));
    window->close();
}

TEST_F(Profile, TakingATimeReloadsBothListsAndSearchesAgain) {
    server.answerStatus(1586, "1");
    TProfile_F* window = new TProfile_F;
    window->show();
    QTest::mouseClick(child<QPushButton>(*window, "BB_Search"), Qt::LeftButton);
    QTest::keyClicks(child<QLineEdit>(*window, "E_descr"), "first visit");
    // Appended before the take, so the reloads that follow return 503 as a second future time.
    futureTimes.append(Row{{"id_timeing", "503"}, {"sdate", "1402/10/10"}});
    server.clearRequests();

    ui.answers.enqueue(Interaction::Answer::Yes);
    auto* free = child<DataGrid>(*window, "DBG_take_time_report");
    free->setCurrentIndex(free->model()->index(0, 0));
    // Return in the free-times grid offers the current row, and the queued Yes confirms it.
    QTest::keyClick(free, Qt::Key_Return);
    EXPECT_EQ(ui.of("ask"), QStringList{QStringLiteral("  وقت    1402/10/10   گرفته شود  ؟ ")});
    const QString values = "'" + today + "','" + today + "','6','7','31'";
    // Taking a time sends 1586 with the search values, the chosen date, the description and the
    // user, then reloads both lists and repeats the search.
    EXPECT_EQ(sent(), (Sent{{"1586", values + ",'1402/10/10','first visit','12'"},
                            {"1584", "'12',''"},
                            {"1584", "'12','" + today + "'"},
                            {"1585", values + ",'12'"}}));
    // The new appointment is listed, and the cancel button names it (the last row the gateway left).
    EXPECT_EQ(child<DataGrid>(*window, "DBG_Futher_Time")->model()->rowCount(), 2);
    auto* cancel = child<QPushButton>(*window, "BB_Cancel_Time");
    EXPECT_FALSE(cancel->isHidden());
    EXPECT_EQ(cancel->text(), QStringLiteral("  کنسل کردن وقت  503"));
    auto* future = child<DataGrid>(*window, "DBG_Futher_Time");
    future->setCurrentIndex(future->model()->index(0, 0));
    EXPECT_EQ(cancel->text(), QStringLiteral("  کنسل کردن وقت  502"));

    // Cancelling the current future appointment, after the question.
    server.answerStatus(1587, "1");
    server.clearRequests();
    ui.answers.enqueue(Interaction::Answer::Yes);
    QTest::mouseClick(child<QPushButton>(*window, "BB_Cancel_Time"), Qt::LeftButton);
    EXPECT_EQ(ui.of("ask").last(), QStringLiteral("  وقت    502  کنسل شود  ؟ "));
    // A cancel sends the appointment id and the user first, and ends with the search again.
    EXPECT_EQ(sent().first(), qMakePair(QStringLiteral("1587"), QStringLiteral("'502','12'")));
    EXPECT_EQ(sent().last().first, "1585");
    window->close();
}

TEST_F(Profile, NoFutureTimeHidesTheCancelButtonAndTheServicesAreAskedEachTime) {
    futureTimes.clear();
    server.answerRows(1588, {{{"id", "1"}, {"date", today}, {"ns", QStringLiteral("ویزیت")}}});
    TProfile_F* window = new TProfile_F;
    window->show();
    EXPECT_TRUE(child<QPushButton>(*window, "BB_Cancel_Time")->isHidden());
    server.clearRequests();
    auto* pages = child<QTabWidget>(*window, "PC_Main");
    // Only selecting page 1 asks for the services: two selections give two 1588 requests, and
    // going back to page 0 sends none.
    pages->setCurrentIndex(1);
    pages->setCurrentIndex(0);
    pages->setCurrentIndex(1);
    EXPECT_EQ(sent(), (Sent{{"1588", "'12'"}, {"1588", "'12'"}}));
    EXPECT_EQ(child<DataGrid>(*window, "DBG_Profile_Reception")->columnWidth(2), 400);
    window->close();
}
