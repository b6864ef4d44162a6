// The whole client against the demo answers: log in, load the session and
// pick every menu item the demo user may use. Nothing may crash and no error
// box may appear.
#include "core/base/clientconfig.h"
#include "core/base/programstate.h"
#include "core/session/login.h"
#include "core/session/maintables.h"
#include "core/session/permissions.h"
#include "core/session/session.h"
#include "core/shell/mainwindow.h"
#include "core/ui/openers.h"
#include "tests/support/fixtureserver.h"
#include "tests/support/memorycredentialstore.h"
#include "tests/support/recordinginteraction.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kv;

TEST(Smoke, TheDemoUserLogsInAndOpensEveryMenuItem) {
    // Plays the application server, answering from the demo's answers folder. Its url becomes
    // Port_01 in the config written below.
    kv::test::FixtureServer server;
    server.setAnswerFolder(QStringLiteral(KV_SOURCE_DIR "/demo/answers"));
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    // Lays out a program folder with the Config and Temp/mf subfolders that the settings files are
    // written into.
    QDir().mkpath(folder + "Config");
    QDir().mkpath(folder + "Temp/mf");
    {
        QFile config(folder + "Config/Client_Config.ini");
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        // Names the program, points Port_01 at the fixture and turns ticketing before login off.
        config.write("[config]\nProgram_Name=Demo\nCoding_Mode=0\nPort_01=" + server.url().toUtf8() +
                     "\nact_ticketing_befor_login=false\n");
        QFile options(folder + "Temp/mf/mf_option.ini");
        ASSERT_TRUE(options.open(QIODevice::WriteOnly));
        // Hides the login form with Enabled=-1, names demo as the auto-login user and disables the
        // branch-and-shift form, so start-up asks nothing of the user.
        options.write("[Hide_Login_Form_On_Start]\nEnabled=-1\nAuto_Login_Username=demo\n"
                      "[Show_Branch_And_Shift_Form_On_Start]\nEnabled=0\n");
    }
    kv::test::MemoryCredentialStore store;
    clientConfig().programFolder = folder;
    // The stored auto_login credential goes with the auto-login user name so the login can
    // complete without typing.
    store.write(credentialKey("auto_login"), "demo");
    // Clears the shared main tables so nothing left from another test is read as this session's
    // data.
    resetMainTables();
    // Records every message the program would show. The error ones are checked at the end.
    kv::test::RecordingInteraction ui;

    // Modal windows opened by menu items are closed as soon as they show.
    QTimer closer;
    // Every 20 ms, rejects whatever modal dialog is active. A menu item that opens one then
    // returns instead of blocking the test inside the dialog's own event loop.
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            modal->reject();
    });
    closer.start(20);

    Tmf mf;
    // FormCreate, show and FormShow run in this order. After them the session holds a user code
    // and a prefix and the permission table is active, which shows the auto-login worked.
    ASSERT_TRUE(mf.FormCreate());
    mf.show();
    mf.FormShow();
    EXPECT_GT(Login_Session().userCode, 0);
    EXPECT_FALSE(Login_Session().sessionPrefix.isEmpty());
    EXPECT_TRUE(mainTables().CDS_users_permission.isActive());

    // These items would exit, open the config file or turn off auto-login, which would end or
    // alter the run being tested.
    const QSet<QString> leaving = {"MN_Exit", "Exit1", "MN_ConfigFile", "_Main_Form_Open_Config_PM",
                                   "MN_DisableAutoLogin"};
    int picked = 0;
    for (QAction* action : mf.findChildren<QAction*>()) {
        // Skips unnamed actions, actions that only hold a submenu and actions hidden for this
        // user, so only items the demo user could pick are triggered.
        if (action->objectName().isEmpty() || action->menu() || !action->isVisible() ||
            leaving.contains(action->objectName()))
            continue;
        SCOPED_TRACE(action->objectName().toStdString());
        action->trigger();
        // The 30 ms wait lets queued work and the modal closer run before the next item.
        QTest::qWait(30);
        ++picked;
    }
    // More than 20 picks shows the menu was actually walked. No recorded error and no terminating
    // flag show that no item failed.
    EXPECT_GT(picked, 20);
    EXPECT_TRUE(ui.of("error").isEmpty()) << ui.of("error").join("\n").toStdString();
    EXPECT_FALSE(programState().terminating);
    // Closes the windows the menu items left open before mf is destroyed.
    for (QMdiSubWindow* w : mf.mdiArea()->subWindowList())
        w->close();
}

TEST(Smoke, TheDemoStartsWithItsLauncherAndNoStandIn) {
    kv::test::FixtureServer server;
    server.setAnswerFolder(QStringLiteral(KV_SOURCE_DIR "/demo/answers"));
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    // The demo program folder as the build copies it, the launcher's option file included.
    const QString demo = QStringLiteral(KV_SOURCE_DIR "/demo/program/");
    QDir().mkpath(folder + "Temp/button_f");
    ASSERT_TRUE(QFile::copy(demo + "Temp/button_f/button_f_option.ini",
                            folder + "Temp/button_f/button_f_option.ini"));
    QDir().mkpath(folder + "Config");
    {
        QFile config(folder + "Config/Client_Config.ini");
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("[config]\nProgram_Name=Demo\nCoding_Mode=0\nPort_01=" + server.url().toUtf8() +
                     "\nact_ticketing_befor_login=false\n");
        QDir().mkpath(folder + "Temp/mf");
        QFile options(folder + "Temp/mf/mf_option.ini");
        ASSERT_TRUE(options.open(QIODevice::WriteOnly));
        // Only the login form is hidden here. The test still expects start-up to open no modal
        // window.
        options.write("[Hide_Login_Form_On_Start]\nEnabled=-1\nAuto_Login_Username=demo\n");
    }
    kv::test::MemoryCredentialStore store;
    clientConfig().programFolder = folder;
    store.write(credentialKey("auto_login"), "demo");
    resetMainTables();
    kv::test::RecordingInteraction ui;
    QStringList logged;
    programState().logOn = true;
    // Captures log lines in memory. Any line that mentions button_f_option.ini fails the test
    // below.
    programState().logWindowSink = [&](const QString& line) { logged << line; };

    QStringList modals;
    QTimer closer;
    // Records the name of each modal it rejects, so the test can require that start-up opened
    // none.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            modals << modal->objectName();
            modal->reject();
        }
    });
    closer.start(20);

    Tmf mf;
    ASSERT_TRUE(mf.FormCreate());
    mf.show();
    mf.FormShow();
    EXPECT_TRUE(modals.isEmpty()) << modals.join(", ").toStdString();
    // Looks up the open launcher by its class name, and it must exist after start-up.
    QWidget* launcher = formInstance("Tbutton_f");
    ASSERT_NE(launcher, nullptr);
    const QStringList launcherLog = logged.filter("button_f_option.ini");
    EXPECT_TRUE(launcherLog.isEmpty())
        << launcherLog.join("\n").toStdString(); // every key of the file is used
    // Every configured button the demo shows opens a window its user holds.
    int shown = 0;
    // The launcher must hold buttons BitBtn_1 to BitBtn_15. Hidden buttons are skipped and only
    // shown ones are checked.
    for (int n = 1; n <= 15; ++n) {
        auto* button = launcher->findChild<QPushButton*>(QStringLiteral("BitBtn_%1").arg(n));
        ASSERT_NE(button, nullptr);
        if (!button->isVisibleTo(launcher))
            continue;
        ++shown;
        EXPECT_FALSE(button->text().trimmed().isEmpty()) << n;
        // The Tag property of a shown button is checked against hasPermission, so the demo user
        // must hold that code.
        EXPECT_TRUE(hasPermission(button->property("Tag").toInt())) << n;
    }
    EXPECT_GT(shown, 0);
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.messages().join("\n").toStdString();
    // Removes the sink before logged goes out of scope, because the lambda captures logged by
    // reference.
    programState().logWindowSink = nullptr;
    for (QMdiSubWindow* w : mf.mdiArea()->subWindowList())
        w->close();
}
