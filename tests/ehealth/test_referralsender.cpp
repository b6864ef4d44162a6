/*
 * Tests ReferralHandOff, which writes a referral document into the sender's XML folder, starts the
 * sender program, waits for its signal and reads the answer file back. It reports through a single
 * callback with an answer and an error text. The fixture gives each test a temporary folder and
 * counts callback calls, so a test can check the callback fires exactly once, or never after
 * cancel. The sender timeout is a global setting that tests shorten and the fixture restores. A
 * test queues one entry in processExits before start so the recorder lets the sender start;
 * without it the start is refused.
 */
#include "core/base/errors.h"
#include "ehealth/internal/referralsender.h"
#include "tests/ehealth/fakesender.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace kv;

namespace {

class HandOff : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        program = dir.path() + "/sender/referral-sender";
        // The timeout is global, so it is set here and again in TearDown; a test that lowers it to
        // 50 ms would otherwise shorten every later test.
        setReferralSenderTimeoutMs(60000);
    }
    void TearDown() override { setReferralSenderTimeoutMs(60000); }

    void start(const QString& document) {
        // Each callback stores the latest answer and error and bumps calls, so a second callback
        // would show as calls == 2.
        handOff.start(program, document, [this](const QString& a, const QString& e) {
            answer = a;
            error = e;
            ++calls;
        });
    }
    bool waitDone() {
        // Runs the event loop for up to 5000 ms until the callback has fired; false means it never
        // did.
        return QTest::qWaitFor([this] { return calls > 0; }, 5000);
    }
    QString folder() const { return dir.path() + "/sender"; }

    QTemporaryDir dir;
    test::RecordingInteraction ui;
    QString program;
    ReferralHandOff handOff;
    QString answer, error;
    int calls = 0;
};

} // namespace

TEST_F(HandOff, WritesTheCaseStartsTheSenderAndReadsItsAnswer) {
    ui.processExits.enqueue(std::nullopt);
    start("<?xml version=\"1.0\"?>\r\n<Root>\nA\r</Root>");
    // The document is written with the UTF-8 mark, with every line ending (\r\n, \n or \r) as
    // \r\n, and with a closing \r\n added: "<Root>\nA\r</Root>" becomes
    // "<Root>\r\nA\r\n</Root>\r\n".
    EXPECT_EQ(test::readFile(folder() + "/XML/ReferralCaseMessage.xml"),
              QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<Root>\r\nA\r\n</Root>\r\n"));
    ASSERT_EQ(ui.of("start").size(), 1);
    // The program is started with arguments after its path, hence the trailing space.
    EXPECT_TRUE(ui.of("start")[0].startsWith(program + " "));
    EXPECT_TRUE(handOff.running());

    // answerAsSender writes the answer and signals; it returns false when no hand-off is waiting,
    // as in the timeout and cancel tests.
    ASSERT_TRUE(test::answerAsSender(ui, folder(), "CompositionUID: abc\nErrorMessage: \nMessageUID: def\n"
                                                   "patientUID: ghi"));
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(error, "");
    // The answer comes back with each \n turned into \r\n and a closing \r\n added.
    EXPECT_EQ(answer, "CompositionUID: abc\r\nErrorMessage: \r\nMessageUID: def\r\npatientUID: ghi\r\n");
    EXPECT_EQ(ui.of("end"), QStringList{"1001"}); // only the sender it started
    EXPECT_FALSE(handOff.running());
    EXPECT_EQ(calls, 1);
}

TEST_F(HandOff, NoSignalInTimeIsATimeOutAndAStaleAnswerIsNeverRead) {
    // A Result.txt left from an earlier run must be deleted on start, or it could be read as this
    // run's answer.
    test::writeFile(folder() + "/XML/Result.txt", "CompositionUID: stale\r\n");
    setReferralSenderTimeoutMs(50);
    ui.processExits.enqueue(std::nullopt);
    start("<Root/>");
    EXPECT_FALSE(QFile::exists(folder() + "/XML/Result.txt"));
    ASSERT_TRUE(waitDone());
    // With 50 ms and no signal, the callback reports TimeOut with an empty answer, and the sender
    // is still ended.
    EXPECT_EQ(error, "TimeOut");
    EXPECT_EQ(answer, "");
    EXPECT_EQ(ui.of("end"), QStringList{"1001"});
    // A signal after the limit finds nobody listening.
    EXPECT_FALSE(test::answerAsSender(ui, folder(), "CompositionUID: late\r\n"));
    EXPECT_EQ(calls, 1);
}

TEST_F(HandOff, AnswerFileEncodingsAndASignalWithoutAFile) {
    const struct {
        const char* name;
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {"UTF-8 with its mark", QByteArray("\xEF\xBB\xBF") + QString("ErrorMessage: خطا").toUtf8(),
         "ErrorMessage: خطا\r\n"},
        {"UTF-16 with its mark",
         QByteArray("\xFF\xFE") +
             QByteArray(reinterpret_cast<const char*>(QString("ErrorMessage: خطا\r\n").utf16()), 38),
         "ErrorMessage: خطا\r\n"},
        {"no mark", "MessageUID: m\r\n", "MessageUID: m\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // readSenderAnswer picks the decoding from the leading mark: the UTF-8 mark, the UTF-16
        // little-endian mark, or no mark. It adds a closing \r\n where one is missing. The UTF-16
        // case takes 38 bytes, which are the 19 code units of 17 characters plus \r\n.
        EXPECT_EQ(readSenderAnswer(c.bytes), c.expected);
    }

    ui.processExits.enqueue(std::nullopt);
    start("<Root/>");
    // An empty answer makes the read fail, and the error text is prefixed with the answer file's
    // name.
    ASSERT_TRUE(test::answerAsSender(ui, folder(), QByteArray()));
    ASSERT_TRUE(waitDone());
    EXPECT_TRUE(error.startsWith("Result.txt: ")) << error.toStdString();
    EXPECT_EQ(ui.of("end"), QStringList{"1001"});
}

TEST_F(HandOff, ASenderThatCannotStartEndsAtOnce) {
    start("<Root/>"); // the recorder refuses the start
    ASSERT_TRUE(waitDone());
    // A refused start reports TimeOut at once, without waiting out the 60000 ms limit, and ends
    // nothing since nothing ran.
    EXPECT_EQ(error, "TimeOut");
    EXPECT_TRUE(ui.of("end").isEmpty());
}

TEST_F(HandOff, CancelEndsTheSenderWithoutAnAnswer) {
    ui.processExits.enqueue(std::nullopt);
    start("<Root/>");
    // Cancel ends the sender immediately and drops the callback: a later signal finds no listener,
    // and after 20 ms of event loop calls is still 0.
    handOff.cancel();
    EXPECT_EQ(ui.of("end"), QStringList{"1001"});
    EXPECT_FALSE(test::answerAsSender(ui, folder(), "x"));
    QTest::qWait(20);
    EXPECT_EQ(calls, 0);
}
