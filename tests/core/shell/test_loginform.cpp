/*
 * Checks that the login form opens at the place and size in its option file and writes the same
 * place back when closed. The three rounds show that each opening reads what the previous closing
 * wrote.
 */
#include "core/base/clientconfig.h"
#include "core/base/inifile.h"
#include "core/shell/loginform.h"
#include "tests/support/recordinginteraction.h"
#include "tests/support/testfiles.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace kv;

TEST(LoginForm, OpensWhereItWasClosed) {
    QTemporaryDir dir;
    clientConfig().programFolder = dir.path() + QLatin1Char('/');
    test::RecordingInteraction ui;
    const QString path = dir.path() + QStringLiteral("/Temp/login_f/login_f_option.ini");
    test::writeFile(path, "[Form]\nTop=100\nLeft=50\nHeight=300\nWidth=560\n");
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        Tlogin_f form;
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // The saved corner is the outer one: the frame stands there, the boxes below its title.
        EXPECT_EQ(form.frameGeometry().topLeft(), QPoint(50, 100));
        EXPECT_EQ(form.size(), QSize(560, 300));
        // Closing writes the option file, which is read back right after.
        form.reject();
        const IniFile ini(path);
        EXPECT_EQ(ini.readInteger(QStringLiteral("Form"), QStringLiteral("Top"), -1), 100);
        EXPECT_EQ(ini.readInteger(QStringLiteral("Form"), QStringLiteral("Left"), -1), 50);
    }
}
