#pragma once

#include "core/base/clientconfig.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/session/session.h"
#include "tests/support/fixtureserver.h"
#include "tests/support/recordinginteraction.h"

#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QPair>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace kv::test {

// A logged-in user 12 against the fixture server, with the program log on.
class AdminFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        clientConfig().programFolder = dir.path() + QLatin1Char('/');
        clientConfig().setPort(QStringLiteral("Port_01"), server.url());
        LoginSession& s = Login_Session();
        s.userCode = 12;
        s.userCodeText = QStringLiteral("12");
        s.sessionToken = QStringLiteral("TOK");
        s.loginToken = QStringLiteral("TOK");
        programState().logOn = true;
    }
    void TearDown() override { programState().logOn = false; }

    QList<QPair<QString, QString>> sent() const {
        QList<QPair<QString, QString>> out;
        for (const auto& r : server.requests())
            out << qMakePair(r.id(), r.spParam());
        return out;
    }

    QString logText() const {
        QFile log(progLogFilePath(QDateTime::currentDateTime()));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    static QLineEdit* box(const QWidget& form, const char* name) {
        auto* edit = form.findChild<QLineEdit*>(QLatin1String(name));
        EXPECT_TRUE(edit) << name;
        return edit;
    }

    QTemporaryDir dir;
    FixtureServer server;
    RecordingInteraction ui;
};

} // namespace kv::test
