/*
 * Tests adding a person quickly from one line of search text, the matching quick search, and the
 * automatic settlement call. parseQuickPerson splits the text into name, surname, father, mobile
 * and national code, or gives a refusal. The add functions build their parameter text from those
 * parts and post it to the fixture server, whose recorded requests are then checked value by
 * value. The fixture gives the session a user code and token, and installs an empty permission set
 * that single tests fill.
 */
#include "core/base/clientconfig.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/session/session.h"
#include "core/ui/quickperson.h"
#include "tests/support/fixtureserver.h"
#include "tests/support/recordinginteraction.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kv;
using kv::test::FixtureServer;

namespace {

// The refusal texts for one word and for two words, which the parser and both add functions must
// give exactly.
const QString refusedOneWord = QStringLiteral(" نام و نام خانوادگی با یک فاصله  از هم جدا شوند ");
const QString refusedTwoWords = QStringLiteral(" نام , نام خانوادگی و نام پدر با فاصله از هم جدا شوند  ");

// The values of a parameter text whose values hold neither quotes nor commas.
QStringList values(const QString& spParam) {
    // Drops the outer quotes and splits where one value ends and the next begins, so
    // "'Ali','','12'" gives Ali, an empty value, and 12.
    return spParam.mid(1, spParam.size() - 2).split(QStringLiteral("','"));
}

class QuickPerson : public ::testing::Test {
protected:
    void SetUp() override {
        clientConfig().programFolder = dir.path() + QLatin1Char('/');
        clientConfig().setPort(QStringLiteral("Port_01"), server.url());
        LoginSession& s = Login_Session();
        s.userCode = 12;
        s.userCodeText = QStringLiteral("12");
        s.sessionToken = QStringLiteral("TOK");
        // programState().permissionSet points at this dataset, so a test grants a permission by
        // appending a row with its code.
        permissions.addField(QStringLiteral("c_permission"));
        permissions.open();
        programState().permissionSet = &permissions;
    }

    QTemporaryDir dir;
    FixtureServer server;
    test::RecordingInteraction ui;
    DataSet permissions;
};

} // namespace

TEST(QuickPersonParse, SplitsTheSearchTextIntoFiveParts) {
    struct Case {
        const char* what;
        QString text;
        QString refusal;
        QStringList parts; // fname, lname, father, mobil, nid
    };
    // Blanks are collapsed and trimmed. One or two words are refused, and three to five fill the
    // parts in order. Words after the fourth are joined with one blank into the national code, so
    // 'a b c d e f' gives the national code 'e f'.
    const Case cases[] = {
        {"one word", "Ali", refusedOneWord, {}},
        {"one word with blanks around it", "   Ali  ", refusedOneWord, {}},
        {"two words", "Ali  Rezaei", refusedTwoWords, {}},
        {"three words", "Ali Rezaei Hasan", {}, {"Ali", "Rezaei", "Hasan", "", ""}},
        {"blanks in any number",
         "  Ali   Rezaei  Hasan 0912 12 34 ",
         {},
         {"Ali", "Rezaei", "Hasan", "0912", "12 34"}},
        {"four words", "Ali Rezaei Hasan 0912", {}, {"Ali", "Rezaei", "Hasan", "0912", ""}},
        {"six words: the rest is the national code", "a b c d e f", {}, {"a", "b", "c", "d", "e f"}},
        {"Persian",
         QStringLiteral("علی رضایی حسن"),
         {},
         {QStringLiteral("علی"), QStringLiteral("رضایی"), QStringLiteral("حسن"), "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QuickPersonParse parsed = parseQuickPerson(c.text);
        EXPECT_EQ(parsed.refusal, c.refusal);
        // Parts are present exactly when no refusal was given.
        ASSERT_EQ(parsed.parts.has_value(), !c.parts.isEmpty());
        if (!parsed.parts)
            continue;
        const QuickPersonParts& p = *parsed.parts;
        EXPECT_EQ((QStringList{p.fname, p.lname, p.father, p.mobil, p.nid}), c.parts);
        // np is the first name and surname joined by one blank.
        EXPECT_EQ(p.np(), c.parts[0] + " " + c.parts[1]);
    }
}

TEST(QuickPersonParse, TheQuestionWidensEveryBlankToEight) {
    // Each blank becomes eight, so the two blanks between Rezaei and Hasan become sixteen; the
    // text is neither trimmed nor collapsed.
    EXPECT_EQ(quickPersonQuestion("Ali Rezaei  Hasan"), QStringLiteral(" شخص جدید  ثبت شود  ") + "\n\r\n\r" +
                                                            "Ali" + QString(8, ' ') + "Rezaei" +
                                                            QString(16, ' ') + "Hasan" + "\n\r\n\r   ? ");
}

TEST_F(QuickPerson, TheQuickAddPosts47ValuesInTheUserLastLayout) {
    // The add returns the status 901 that 2465 answers with.
    server.answerStatus(2465, "901", "ok");
    EXPECT_EQ(Insert_Person_Fast_From_Text("  Ali   Rezaei  Hasan 0912 12 34 "), 901);
    ASSERT_EQ(server.requests().size(), 1);
    const auto request = server.requests()[0];
    EXPECT_EQ(request.id(), "2465");
    // Token and user code also travel as separate request fields, besides the user code at the end
    // of the parameter.
    EXPECT_EQ(request.field("Login_User_Token"), "TOK");
    EXPECT_EQ(request.field("Login_User_cp"), "12");
    const QStringList v = values(request.spParam());
    ASSERT_EQ(v.size(), 47);
    // Expected layout: 1 is the full name, 2 the national code, 7 to 10 name, surname, father and
    // mobile, and 47 the user code. 22 to 24 and 29 to 43 are 0, and every other value is empty.
    for (int position = 1; position <= 47; ++position) {
        SCOPED_TRACE(position);
        const QString& value = v[position - 1];
        switch (position) {
        case 1:
            EXPECT_EQ(value, "Ali Rezaei");
            break;
        case 2:
            EXPECT_EQ(value, "12 34");
            break;
        case 7:
            EXPECT_EQ(value, "Ali");
            break;
        case 8:
            EXPECT_EQ(value, "Rezaei");
            break;
        case 9:
            EXPECT_EQ(value, "Hasan");
            break;
        case 10:
            EXPECT_EQ(value, "0912");
            break;
        case 47:
            EXPECT_EQ(value, "12");
            break;
        default:
            const bool zero = (position >= 22 && position <= 24) || (position >= 29 && position <= 43);
            EXPECT_EQ(value, zero ? "0" : "");
        }
    }
}

TEST_F(QuickPerson, ARefusedTextSendsNothing) {
    // Each refused text goes through the quick add and then the confirmed add; each call shows the
    // refusal and returns 0.
    for (const auto& [text, message] :
         {std::pair{QString("Ali"), refusedOneWord}, {QString("Ali Rezaei"), refusedTwoWords}}) {
        SCOPED_TRACE(text.toStdString());
        ui.clear();
        EXPECT_EQ(Insert_Person_Fast_From_Text(text), 0);
        EXPECT_EQ(Insert_Person_Fast_From_Text_Confirm(text), 0);
        EXPECT_EQ(ui.messages(), (QStringList{message, message}));
    }
    // A refused text makes no request.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(QuickPerson, TheShortFormListsThePartsAndSendsEightValuesOnlyOnYes) {
    server.answerStatus(4313, "77");
    EXPECT_EQ(Insert_Person_Fast_From_Text_Confirm("Ali Rezaei Hasan 0912 0012345678"), 0); // No
    EXPECT_TRUE(server.requests().isEmpty());
    // gap is the double break \n\r\n\r between the question's parts.
    const QString gap = "\n\r\n\r";
    // The question lists the five parts numbered 1 to 5, with gap around each label and value.
    EXPECT_EQ(ui.of("ask"), QStringList{QStringLiteral(" ثبت شخص جدید ") + gap + QStringLiteral("1 :  نام ") +
                                        gap + "Ali" + gap + QStringLiteral("2 :  نام خانوادگی ") + gap +
                                        "Rezaei" + gap + QStringLiteral("3 :  نام پدر ") + gap + "Hasan" +
                                        gap + QStringLiteral("4 :  موبایل ") + gap + "0912" + gap +
                                        QStringLiteral("5 :  کد ملی ") + gap + "0012345678" + gap +
                                        QStringLiteral("موارد فوق مورد تایید است ") + "\n\r  ?  \n\r"});

    ui.answers.enqueue(Interaction::Answer::Yes);
    // On Yes, 4313 is sent eight values: the full name, the five parts, an empty value, and the
    // user code. Its status, 77, is returned.
    EXPECT_EQ(Insert_Person_Fast_From_Text_Confirm("Ali Rezaei Hasan 0912 0012345678"), 77);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].id(), "4313");
    EXPECT_EQ(server.requests()[0].spParam(),
              "'Ali Rezaei','Ali','Rezaei','Hasan','0912','0012345678','','12'");
}

TEST_F(QuickPerson, TheQuickSearchSendsTheTypedTextAsOneValueAndNothingForABlankText) {
    // The text is trimmed and each quote doubled, so it stays one value; 20 and the user code
    // follow. " a','1 " becomes 'a'',''1','20','12'.
    EXPECT_EQ(quickSearchParam(QStringLiteral(" a','1 "), "12"), QStringLiteral("'a'',''1','20','12'"));
    DataSet persons;
    server.answerRows(2467, {{{"cp", "77"}, {"np", "Ali"}}});
    // A text of blanks only returns false and sends nothing.
    EXPECT_FALSE(quickPersonSearch(persons, QStringLiteral("   ")));
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(quickPersonSearch(persons, QStringLiteral(" ali ")));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].id(), "2467");
    // ' ali ' is sent trimmed as 'ali', and the answered row is loaded into persons.
    EXPECT_EQ(server.requests()[0].spParam(), "'ali','20','12'");
    EXPECT_EQ(persons.value(u"cp"), "77");
}

TEST_F(QuickPerson, AutomaticSettlementShowsOnlyWhatWasSettled) {
    // The two queued answers for 2653 are used in order, first 3 and then 0.
    server.queueAnswer(2653, test::Reply::json(test::statusJson("3")));
    server.queueAnswer(2653, test::Reply::json(test::statusJson("0")));
    QStringList notices;
    // Records each cp that the settlement notice signals.
    const auto connection = QObject::connect(&settlementNotice(), &SettlementNotice::settled,
                                             [&](const QString& cp) { notices << cp; });
    // A count of 3 is returned and announced in one message.
    EXPECT_EQ(Run_Automatic_Settlement("5001"), 3);
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" مورد 3   اجرای موفق تسویه اتوماتیک  ")});
    EXPECT_EQ(Run_Automatic_Settlement("5001"), 0);
    // Nothing settled: only the gateway's showing of the server's (empty) message.
    EXPECT_EQ(ui.messages(), (QStringList{QStringLiteral(" مورد 3   اجرای موفق تسویه اتوماتیک  "), ""}));
    EXPECT_EQ(server.requests()[0].id(), "2653");
    EXPECT_EQ(server.requests()[0].spParam(), "'5001','12'");
    // Each run tells an open desk to reload the person's rows, settled or not.
    EXPECT_EQ(notices, (QStringList{"5001", "5001"}));
    // Disconnects, so the program-wide notice no longer calls into this test's local list.
    QObject::disconnect(connection);
}

TEST_F(QuickPerson, ASearchBoxOffersTheAddOnlyWithThePermissionAndAfterTheQuestion) {
    server.answerStatus(2465, "905");
    // Without permission 2465 in the set, nothing is shown or sent and 0 is returned.
    EXPECT_EQ(offerQuickPersonAdd("Ali Rezaei Hasan"), 0);
    EXPECT_TRUE(ui.shown.isEmpty());

    // Granting 2465 makes the offer ask the same question that quickPersonQuestion builds.
    permissions.appendRecord({"2465"});
    EXPECT_EQ(offerQuickPersonAdd("Ali Rezaei Hasan"), 0); // answered No
    EXPECT_EQ(ui.of("ask"), QStringList{quickPersonQuestion("Ali Rezaei Hasan")});
    EXPECT_TRUE(server.requests().isEmpty());

    ui.answers.enqueue(Interaction::Answer::Yes);
    // On Yes the add is sent and its status, 905, is returned.
    EXPECT_EQ(offerQuickPersonAdd("Ali Rezaei Hasan"), 905);
    EXPECT_EQ(server.requests().size(), 1);
}
