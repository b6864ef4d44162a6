/*
 * Exercises loading and writing the client configuration: loadClientConfig reads
 * Config/Client_Config.ini under a program folder into the shared clientConfig() and returns a
 * ClientConfigLoad holding a status, the offending key and a message. writeClientConfig writes a
 * ClientConfig back over an existing file. Each ClientConfigTest gets its own temporary folder,
 * and writeConfig creates the Config subfolder and replaces the file before a load. Because
 * clientConfig() is shared across loads, cases that depend on its earlier value reset it first;
 * free tests cover the text-to-bool and flag helpers.
 */
#include "core/base/clientconfig.h"
#include "core/base/inifile.h"
#include "tests/support/filereplacements.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kv;

namespace {

class ClientConfigTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Always ends with '/', the form loadClientConfig stores as programFolder.
    QString folder() const { return dir.path() + QLatin1Char('/'); }
    QString configPath() const { return folder() + QStringLiteral("Config/Client_Config.ini"); }

    // Creates Config if needed and truncates the file, so each looped case reads only its own
    // body; on an open failure the ASSERT returns from this helper only.
    void writeConfig(const QByteArray& body) const {
        QDir().mkpath(folder() + QStringLiteral("Config"));
        QFile f(configPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(body);
    }
};

// CRLF lines, with Port_05 and Port_07 to Port_12 left out and the ticketing switch set to True.
const QByteArray usualConfig = "[config]\r\n"
                               "Program_Name=کلینیک نمونه\r\n"
                               "Coding_Mode=2\r\n"
                               "Port_01=http://127.0.0.1:8080/api\r\n"
                               "Port_02=http://h/2\r\n"
                               "Port_03=http://h/3\r\n"
                               "Port_04=http://h/4\r\n"
                               "Port_06=http://h/6\r\n"
                               "Port_06P=http://h/6p\r\n"
                               "act_ticketing_befor_login=True\r\n"
                               "ticketing_remot_server_ip_port=http://ticket/\r\n"
                               "ticketing_remot_server_username=support\r\n"
                               "ticketing_remot_server_password=s3cret\r\n";

} // namespace

TEST_F(ClientConfigTest, AFileWithoutTheUnusedPortsLoadsThemAsEmptyTexts) {
    writeConfig(usualConfig);
    const ClientConfigLoad result = loadClientConfig(folder());
    ASSERT_TRUE(result.ok()) << result.message.toStdString();

    const ClientConfig& c = clientConfig();
    EXPECT_EQ(c.programFolder, folder());
    EXPECT_EQ(c.configFilePath, configPath());
    EXPECT_EQ(c.programName, QStringLiteral("کلینیک نمونه"));
    EXPECT_EQ(c.codingMode, 2);
    EXPECT_TRUE(c.actTicketingBeforLogin);
    EXPECT_EQ(c.ticketingServer, QStringLiteral("http://ticket/"));
    EXPECT_EQ(c.ticketingUsername, QStringLiteral("support"));
    EXPECT_EQ(c.ticketingPassword, QStringLiteral("s3cret"));

    // Every key of portKeys() gets an entry even when the file lacks it, so the map size equals
    // the key count.
    EXPECT_EQ(c.ports.size(), portKeys().size());
    EXPECT_EQ(c.port(QStringLiteral("Port_01")), QStringLiteral("http://127.0.0.1:8080/api"));
    EXPECT_EQ(c.port(QStringLiteral("Port_06")), QStringLiteral("http://h/6"));
    EXPECT_EQ(c.port(QStringLiteral("Port_06P")), QStringLiteral("http://h/6p"));
    for (const char* key : {"Port_05", "Port_07", "Port_08", "Port_09", "Port_10", "Port_11", "Port_12"}) {
        EXPECT_TRUE(c.ports.contains(QString::fromLatin1(key))) << key;
        EXPECT_EQ(c.port(QString::fromLatin1(key)), QString()) << key;
    }
}

TEST_F(ClientConfigTest, AProgramFolderWithoutItsSeparatorGetsOne) {
    writeConfig(usualConfig);
    // dir.path() has no trailing separator; the load adds it.
    ASSERT_TRUE(loadClientConfig(dir.path()).ok());
    EXPECT_EQ(clientConfig().programFolder, folder());
    EXPECT_EQ(clientConfig().configFilePath, configPath());
}

TEST_F(ClientConfigTest, AMissingFileIsReportedWithItsFullPath) {
    const ClientConfigLoad result = loadClientConfig(folder());
    EXPECT_EQ(result.status, ClientConfigLoad::Status::MissingFile);
    // The message is the fixed text followed by the full path, and configFilePath is set even
    // though loading failed.
    EXPECT_EQ(result.message, QStringLiteral("Not FileExists \n\r") + configPath());
    EXPECT_EQ(clientConfig().configFilePath, configPath());
}

TEST_F(ClientConfigTest, AValueThatDoesNotConvertIsReportedByItsKey) {
    struct Case {
        const char* codingMode; // nullptr: the line is left out
        const char* ticketing;
        const char* badKey; // nullptr: loads
    };
    // Coding_Mode must be a whole number from 0 to 2 once spaces are trimmed, so " 1 " loads while
    // 3, -1, 1.5, empty or missing fail; the ticketing switch takes true or false in any case or a
    // number and fails on yes, on, empty or missing. Each failing case keeps the other key valid
    // so only one key is blamed.
    const Case cases[] = {
        {"0", "false", nullptr},
        {" 1 ", "0", nullptr},
        {"2", "-1", nullptr},
        {"2", "TRUE", nullptr},
        {"-32768", "TRUE", "Coding_Mode"},
        {"3", "true", "Coding_Mode"},
        {"5", "true", "Coding_Mode"},
        {"-1", "true", "Coding_Mode"},
        {nullptr, "true", "Coding_Mode"},
        {"", "true", "Coding_Mode"},
        {"abc", "true", "Coding_Mode"},
        {"1.5", "true", "Coding_Mode"},
        {"32768", "true", "Coding_Mode"},
        {"0", nullptr, "act_ticketing_befor_login"},
        {"0", "", "act_ticketing_befor_login"},
        {"0", "yes", "act_ticketing_befor_login"},
        {"0", "on", "act_ticketing_befor_login"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.codingMode ? c.codingMode : "(none)") + " / " +
                     (c.ticketing ? c.ticketing : "(none)"));
        // LF line endings and a Port_01 line, unlike usualConfig.
        QByteArray body = "[config]\nPort_01=http://h/\n";
        if (c.codingMode)
            body += QByteArray("Coding_Mode=") + c.codingMode + "\n";
        if (c.ticketing)
            body += QByteArray("act_ticketing_befor_login=") + c.ticketing + "\n";
        writeConfig(body);

        const ClientConfigLoad result = loadClientConfig(folder());
        if (!c.badKey) {
            EXPECT_TRUE(result.ok()) << result.message.toStdString();
            continue;
        }
        EXPECT_EQ(result.status, ClientConfigLoad::Status::BadValue);
        EXPECT_EQ(result.key, QString::fromLatin1(c.badKey));
        EXPECT_TRUE(result.message.contains(QString::fromLatin1(c.badKey))) << result.message.toStdString();
        // The message names the key and ends with the path of the file read.
        EXPECT_TRUE(result.message.endsWith(configPath()));
    }
}

TEST_F(ClientConfigTest, ACodingModeOutsideZeroToTwoNamesTheKeyAndTheValue) {
    writeConfig("[config]\nPort_01=http://h/\nCoding_Mode= 5 \nact_ticketing_befor_login=0\n");
    // Preset to 0 so the check below shows the rejected value was not applied.
    clientConfig().codingMode = 0;
    const ClientConfigLoad result = loadClientConfig(folder());
    EXPECT_EQ(result.status, ClientConfigLoad::Status::BadValue);
    EXPECT_EQ(result.key, QStringLiteral("Coding_Mode"));
    // The value is quoted after trimming, as '5'.
    EXPECT_TRUE(result.message.contains(QStringLiteral("'5'"))) << result.message.toStdString();
    EXPECT_TRUE(result.message.contains(QStringLiteral("Coding_Mode")));
    EXPECT_EQ(clientConfig().codingMode, 0); // never put in force
}

TEST_F(ClientConfigTest, ALaterLoadKeepsNoPortOfTheEarlierFile) {
    writeConfig(usualConfig);
    ASSERT_TRUE(loadClientConfig(folder()).ok());
    // The second file has no Port_01, no Program_Name and the switch off; a load starts from
    // nothing rather than merging with earlier values.
    writeConfig("[config]\nCoding_Mode=0\nact_ticketing_befor_login=0\nPort_05=http://only/5\n");
    ASSERT_TRUE(loadClientConfig(folder()).ok());
    EXPECT_EQ(clientConfig().port(QStringLiteral("Port_01")), QString());
    EXPECT_EQ(clientConfig().port(QStringLiteral("Port_05")), QStringLiteral("http://only/5"));
    EXPECT_EQ(clientConfig().programName, QString());
    EXPECT_FALSE(clientConfig().actTicketingBeforLogin);
}

TEST_F(ClientConfigTest, TheEditorsWriteKeepsTheHandWrittenKeys) {
    writeConfig(usualConfig);
    ClientConfig edited;
    edited.programName = QStringLiteral("Renamed");
    edited.codingMode = 1;
    for (const QString& key : portKeys())
        edited.setPort(key, QStringLiteral("http://new/") + key);
    // edited sets only the name, coding mode and ports, yet the file's hand-written ticketing keys
    // survive and Program_Name stays first in the section.
    writeClientConfig(configPath(), edited);

    const IniFile ini(configPath());
    EXPECT_EQ(ini.readString(QStringLiteral("config"), QStringLiteral("ticketing_remot_server_password")),
              QStringLiteral("s3cret"));
    EXPECT_EQ(ini.readSection(QStringLiteral("config")).first(), QStringLiteral("Program_Name"));

    ASSERT_TRUE(loadClientConfig(folder()).ok());
    EXPECT_EQ(clientConfig().programName, QStringLiteral("Renamed"));
    EXPECT_EQ(clientConfig().codingMode, 1);
    // The switch reads back as true, as in the original file.
    EXPECT_TRUE(clientConfig().actTicketingBeforLogin);
    for (const QString& key : portKeys())
        EXPECT_EQ(clientConfig().port(key), QStringLiteral("http://new/") + key);
}

TEST(BoolText, TrueFalseInAnyCaseOrANumber) {
    struct Case {
        const char* text;
        bool ok;
        bool value;
    };
    // Words match ignoring case and outer spaces; anything else must parse as a number, zero
    // meaning false and any other value, 0.5 and -1 included, true; the rest set ok false and
    // return false.
    const Case cases[] = {
        {"true", true, true}, {"FALSE", true, false}, {"TrUe", true, true}, {"0", true, false},
        {"-1", true, true},   {"1", true, true},      {"42", true, true},   {"0.0", true, false},
        {"0.5", true, true},  {" true ", true, true}, {"", false, false},   {"yes", false, false},
        {"T", false, false},  {"1a", false, false},   {"-", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // ok starts opposite to the expected value, so the check shows parseBoolText sets it in
        // both directions.
        bool ok = !c.ok;
        EXPECT_EQ(parseBoolText(QString::fromLatin1(c.text), ok), c.value);
        EXPECT_EQ(ok, c.ok);
    }
}

TEST(FlagColumn, SetWhenItBeginsWithTOrY) {
    // Only the first character counts, T or Y in either case; a leading space, digits, F or N
    // leave the flag unset.
    for (const char* set : {"T", "true", "True", "t", "Y", "yes", "y"})
        EXPECT_TRUE(isFlagSet(QString::fromLatin1(set))) << set;
    for (const char* unset : {"", "F", "false", "N", "1", "0", " T", "-1"})
        EXPECT_FALSE(isFlagSet(QString::fromLatin1(unset))) << unset;
}

TEST_F(ClientConfigTest, RequestLimitsAreReadWhenGivenAndRefusedWhenNotWholeSeconds) {
    struct Case {
        const char* lines;
        bool ok;
        int timeout;
        int stall;
        const char* badKey;
    };
    // A default-constructed config supplies the expected values when the lines are absent.
    const ClientConfig defaults;
    // 0 seconds is accepted; a negative or non-integer value fails and names its key.
    const Case cases[] = {
        {"", true, defaults.requestTimeoutSeconds, defaults.requestStallSeconds, ""},
        {"request_timeout_seconds=120\r\nrequest_stall_seconds=0\r\n", true, 120, 0, ""},
        {"request_timeout_seconds=two minutes\r\n", false, 0, 0, "request_timeout_seconds"},
        {"request_stall_seconds=-5\r\n", false, 0, 0, "request_stall_seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // Resets the shared config so a case cannot pass on an earlier case's values.
        clientConfig() = ClientConfig{};
        // usualConfig ends with CRLF, so the limits are appended as whole lines.
        writeConfig(usualConfig + c.lines);
        const ClientConfigLoad result = loadClientConfig(folder());
        EXPECT_EQ(result.ok(), c.ok);
        if (c.ok) {
            EXPECT_EQ(clientConfig().requestTimeoutSeconds, c.timeout);
            EXPECT_EQ(clientConfig().requestStallSeconds, c.stall);
        } else {
            EXPECT_EQ(result.status, ClientConfigLoad::Status::BadValue);
            EXPECT_EQ(result.key, QLatin1String(c.badKey));
            EXPECT_TRUE(result.message.contains(QLatin1String(c.badKey)));
        }
    }
}

TEST_F(ClientConfigTest, SavingTheEditorsValuesReplacesTheFileOnce) {
    writeConfig(usualConfig);
    ASSERT_TRUE(loadClientConfig(folder()).ok());
    ClientConfig values = clientConfig();
    values.programName = QStringLiteral("کلینیک دیگر");
    values.setPort(QStringLiteral("Port_05"), QStringLiteral("http://h/5"));
    // Counts how many times the file at configPath is replaced during the write.
    kv::test::FileReplacements replacements(configPath());
    writeClientConfig(configPath(), values);
    // All changes arrive in one replacement of the file, and keys left alone, such as the
    // ticketing username, remain.
    EXPECT_EQ(replacements.count(), 1);
    const IniFile ini(configPath());
    EXPECT_EQ(ini.readString("config", "Program_Name"), QStringLiteral("کلینیک دیگر"));
    EXPECT_EQ(ini.readString("config", "Port_05"), QStringLiteral("http://h/5"));
    EXPECT_EQ(ini.readString("config", "ticketing_remot_server_username"), QStringLiteral("support"));
}
