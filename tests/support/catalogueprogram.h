#pragma once

#include "core/base/clientconfig.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/session/maintables.h"
#include "tests/support/fixtureserver.h"
#include "tests/support/recordinginteraction.h"
#include "tests/support/testfiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kv::test {

// A program in which every window of the catalogue opens: a folder with a configuration file
// and the setting files some windows will not open without, every address on an application
// server that answers nothing, the permission codes windows check when they open, and a
// recorder for every message.
class CatalogueProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        clientConfig().programFolder = m_folder.path() + QLatin1Char('/');
        for (const QString& key : portKeys())
            clientConfig().setPort(key, m_server.url());
        writeFile(m_folder.filePath("Config/Client_Config.ini"), "[config]\r\n");
        // The deposit and card-scan windows open only with their setting files; the laboratory says
        // when it lacks its own.
        writeFile(m_folder.filePath("Temp/deposit_f/_1012_deposit_f_Config.ini"), "[Form]\r\n");
        writeFile(m_folder.filePath("Temp/_1066_scan_identity_doc_f/_1066_scan_identity_doc_f_setting.ini"),
                  "[Form]\r\n");
        writeFile(m_folder.filePath("Temp/den_lab_f/_1021_den_lab_f_Config.ini"), "[Form]\r\n");
        // Windows that check the user's code when they open find it held (the shared
        // tables are made first: making them points the permission set at their own).
        mainTables();
        m_permissions.addField(QStringLiteral("c_permission"));
        m_permissions.open();
        for (const char* code : {"1031", "1061", "1062"})
            m_permissions.appendRecord({QLatin1String(code)});
        programState().permissionSet = &m_permissions;
    }

    void TearDown() override { programState().permissionSet = nullptr; }

    QTemporaryDir m_folder;
    DataSet m_permissions;
    FixtureServer m_server;
    RecordingInteraction m_ui;
};

} // namespace kv::test
