#include "app/modules.h"
#include "core/base/programstate.h"
#include "core/ui/application.h"
#include "core/ui/openers.h"
#include "core/ui/programreset.h"

#include <QDir>
#include <gtest/gtest.h>

// Every test executable runs with one application object on the offscreen
// platform, and every test starts from the program's initial state.
namespace {
class ResetState : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { kv::resetProgramWideState(); }
};
} // namespace

int main(int argc, char** argv) {
    // KV_SOURCE_DIR is relative to the tests' folder: run from anywhere, start there.
    if (!QDir::setCurrent(QStringLiteral(KV_TEST_WORKDIR)))
        qWarning("cannot enter the tests' folder %s", KV_TEST_WORKDIR);
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    ::testing::InitGoogleTest(&argc, argv);
    kv::KvApplication app(argc, argv);
    kv::registerAllModules(kv::formRegistry());
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetState);
    return RUN_ALL_TESTS();
}
