#pragma once

#include "core/base/clientconfig.h"
#include "core/session/session.h"
#include "tests/support/fixtureserver.h"
#include "tests/support/recordinginteraction.h"

#include <QPair>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace kv::test {

// A window test: user 12 logged in with the token "TOK" against the fixture
// server, the program folder in a temporary folder, the messages recorded.
class FormTest : public ::testing::Test {
protected:
    void SetUp() override {
        clientConfig().programFolder = dir.path() + QLatin1Char('/');
        clientConfig().setPort(QStringLiteral("Port_01"), server.url());
        LoginSession& s = Login_Session();
        s.userCode = 12;
        s.userCodeText = QStringLiteral("12");
        s.sessionToken = QStringLiteral("TOK");
        s.loginToken = QStringLiteral("TOK");
    }

    // Every request as its operation and parameter text, in order.
    QList<QPair<QString, QString>> sent() const {
        QList<QPair<QString, QString>> out;
        for (const auto& r : server.requests())
            out << qMakePair(r.id(), r.spParam());
        return out;
    }

    // The values of a parameter text: quoted, comma-joined, a quote inside doubled.
    static QStringList paramValues(const QString& param) {
        QStringList out;
        QString value;
        bool inside = false;
        for (int i = 0; i < param.size(); ++i) {
            const QChar c = param[i];
            if (inside) {
                if (c == u'\'' && i + 1 < param.size() && param[i + 1] == u'\'') {
                    value += c;
                    ++i;
                } else if (c == u'\'') {
                    inside = false;
                } else {
                    value += c;
                }
            } else if (c == u'\'') {
                inside = true;
            } else if (c == u',') {
                out << value;
                value.clear();
            }
        }
        out << value;
        return out;
    }

    // A control of the window by its name; a failure when there is none.
    template <class T> static T* child(const QWidget& form, const char* name) {
        auto* w = form.findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(w) << name;
        return w;
    }

    QTemporaryDir dir;
    FixtureServer server;
    RecordingInteraction ui;
};

} // namespace kv::test
