#pragma once

#include "core/base/clientconfig.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/session/session.h"
#include "tests/support/formtest.h"

#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QPair>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace kv::test {

// A logged-in user 12 against the fixture server, with the program log on.
class AdminFormTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        programState().logOn = true;
    }
    void TearDown() override { programState().logOn = false; }

    QString logText() const {
        QFile log(progLogFilePath(QDateTime::currentDateTime()));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    static QLineEdit* box(const QWidget& form, const char* name) { return child<QLineEdit>(form, name); }
};

} // namespace kv::test
