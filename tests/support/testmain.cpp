#include "app/modules.h"
#include "core/base/programstate.h"
#include "core/ui/application.h"
#include "core/ui/openers.h"
#include "core/ui/programreset.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryFile>
#include <gtest/gtest.h>

// Every test executable runs with one application object on the offscreen
// platform, and every test starts from the program's initial state.
namespace {
class ResetState : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { kv::resetProgramWideState(); }
};
} // namespace

namespace {
// The offscreen platform's screen: 1366x768 (the smallest screen the windows
// must fit), or the size KV_TEST_SCREEN names ("1920x1080").
bool describeScreen(QTemporaryFile& file) {
    QByteArray size = qgetenv("KV_TEST_SCREEN");
    if (size.isEmpty())
        size = "1366x768";
    const QList<QByteArray> sides = size.split('x');
    if (sides.size() != 2 || !file.open())
        return false;
    file.write("{\"screens\":[{\"name\":\"test\",\"x\":0,\"y\":0,\"width\":" + sides[0] +
               ",\"height\":" + sides[1] + ",\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}");
    file.close();
    return true;
}
} // namespace

int main(int argc, char** argv) {
    // KV_SOURCE_DIR is relative to the tests' folder: run from anywhere, start there.
    if (!QDir::setCurrent(QStringLiteral(KV_TEST_WORKDIR)))
        qWarning("cannot enter the tests' folder %s", KV_TEST_WORKDIR);
    QTemporaryFile screen;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", describeScreen(screen)
                                       ? "offscreen:configfile=" + screen.fileName().toLocal8Bit()
                                       : QByteArray("offscreen"));
    ::testing::InitGoogleTest(&argc, argv);
    kv::KvApplication app(argc, argv);
    kv::registerAllModules(kv::formRegistry());
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetState);
    return RUN_ALL_TESTS();
}
