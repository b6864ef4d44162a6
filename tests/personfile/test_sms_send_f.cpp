/*
 * Drives the SMS send dialog against the scripted server fixture. SetUp puts a person code, a
 * name, a mobile number and a three-line text into the shared program state, which the dialog
 * reads for its title and its message. Clicking BB_Send sends operation 9005. Depending on its
 * status and on CB_Send_From_List, a follow-up 8901 is sent and the window closes or stays. The
 * last test shows the default-text memo is kept by one window and read back by the next.
 */
#include "core/base/inifile.h"
#include "personfile/internal/sms_send_f.h"
#include "tests/personfile/personfilefixture.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTime>

using namespace kv;
using namespace kv::test;

namespace {

class Sms : public PersonFileTest {
protected:
    void SetUp() override {
        PersonFileTest::SetUp();
        programState().selected_cp = 6;
        programState().selected_np = QStringLiteral("Sara");
        programState().sms_mobile = QStringLiteral("09121234567");
        // The newlines must come out as spaces in the sent text, as 'a b c' in the expectations
        // below.
        programState().sms_text = QStringLiteral("a\nb\nc");
    }
    void TearDown() override {
        // Only these two are cleared, since each SetUp overwrites the person code and name anyway.
        programState().sms_mobile.clear();
        programState().sms_text.clear();
        PersonFileTest::TearDown();
    }
};

} // namespace

TEST_F(Sms, AQueuedMessageIsSentAtOnceUnlessTheListSendsIt) {
    Tsms_send_f window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("   ارسال پیام به    6   Sara"));
    // The status 44 returned here comes back as the last value of the follow-up 8901 request.
    server.answerStatus(9005, "44");
    // The send time is only known to lie between these two readings, so the check allows one
    // second on either side.
    const QTime before = QTime::currentTime();
    child<QPushButton>(window, "BB_Send")->click();
    const QTime after = QTime::currentTime();
    ASSERT_EQ(sent().size(), 2);
    EXPECT_EQ(sent()[0], (P{"9005", "'6','09121234567','a b c','12'"}));
    EXPECT_EQ(sent()[1].first, QStringLiteral("8901"));
    const QStringList values = FormTest::paramValues(sent()[1].second);
    ASSERT_EQ(values.size(), 4);
    EXPECT_EQ(values[0], QStringLiteral("1402/05/09"));
    const QTime at = QTime::fromString(values[1], QStringLiteral("HH:mm:ss"));
    EXPECT_TRUE(at.isValid() && at >= before.addSecs(-1) && at <= after.addSecs(1)) << values[1].toStdString();
    EXPECT_EQ(values.mid(2), (QStringList{"1", "44"}));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(":)  Your sms is in list to send  ....")});
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST_F(Sms, FromTheListOnlyQueuesAndARefusalKeepsTheWindow) {
    Tsms_send_f window;
    window.show();
    // A status of 0 counts as a refusal: no follow-up goes out and the window stays open.
    server.answerStatus(9005, "0");
    child<QPushButton>(window, "BB_Send")->click();
    EXPECT_EQ(sent().size(), 1);
    EXPECT_TRUE(window.isVisible());
    server.clearRequests();
    server.answerStatus(9005, "45");
    // With the list box ticked only 9005 is sent, and a nonzero status closes the window.
    child<QCheckBox>(window, "CB_Send_From_List")->setChecked(true);
    child<QPushButton>(window, "BB_Send")->click();
    EXPECT_EQ(sent(), (QList<P>{P{"9005", "'6','09121234567','a b c','12'"}}));
    EXPECT_FALSE(window.isVisible());
}

TEST_F(Sms, DefaultTextsAreKeptAndPickedWithADoubleClick) {
    {
        Tsms_send_f window;
        window.show();
        child<QPlainTextEdit>(window, "Default_sms_Memo_3")->setPlainText(QStringLiteral("line 1\nline 2"));
        // "Send To All " sends nothing: it is not offered.
        EXPECT_FALSE(child<QPushButton>(window, "BB_send_to_all")->isVisible());
        auto* pages = child<QTabWidget>(window, "PageControl1");
        // Leaving the first tab, coming back and then rejecting sends nothing, yet the memo text
        // still reaches the next window.
        pages->setCurrentIndex(1);
        pages->setCurrentIndex(0);
        window.reject();
    }
    EXPECT_TRUE(sent().isEmpty());
    Tsms_send_f window;
    window.show();
    auto* memo = child<QPlainTextEdit>(window, "Default_sms_Memo_3");
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("line 1\nline 2"));
    child<QTabWidget>(window, "PageControl1")->setCurrentIndex(1);
    // A double click on the memo copies its whole text into M_msg and switches back to the first
    // tab.
    QTest::mouseDClick(memo->viewport(), Qt::LeftButton);
    EXPECT_EQ(child<QPlainTextEdit>(window, "M_msg")->toPlainText(), QStringLiteral("line 1\nline 2"));
    EXPECT_EQ(child<QTabWidget>(window, "PageControl1")->currentIndex(), 0);
}
