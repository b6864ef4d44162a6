/*
 * Tests configPassword, which reads a password from an INI key and moves a plain value into the
 * credential store only when the store accepts writes, blanking the key but leaving the rest of
 * the file as it was. Each PasswordCase row sets the starting file and store, then checks the
 * returned password, the file bytes, the store contents, a second read and the log. A second test
 * shows that a fourth argument picks the store key in place of the one built from file, section
 * and key.
 */
#include "core/session/credentialstore.h"

#include "core/base/clientconfig.h"
#include "core/base/inifile.h"
#include "core/base/programstate.h"
#include "tests/support/memorycredentialstore.h"
#include "tests/support/testfiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kv;

namespace {

// One table row. name becomes the gtest case name through the lambda given to
// INSTANTIATE_TEST_SUITE_P; storeAccepts is copied into store.acceptsWrites, where false acts like
// a machine with no store.
struct PasswordCase {
    const char* name;
    const char* file;
    bool storeAccepts;
    const char* stored; // nullptr: nothing stored
    const char* expected;
    const char* fileAfter;   // the file once read
    const char* storedAfter; // nullptr: nothing stored
};

// Each test gets a fresh temporary program folder, so Config/acquirer.ini resolves under it.
// TearDown turns logging off and drops the sink because the sink lambda captures a QStringList
// that dies with the test.
class ConfigPasswordTest : public ::testing::TestWithParam<PasswordCase> {
protected:
    void SetUp() override { clientConfig().programFolder = dir.path() + QLatin1Char('/'); }
    void TearDown() override {
        programState().logOn = false;
        programState().logWindowSink = nullptr;
    }
    QString path() const { return dir.filePath(QStringLiteral("Config/acquirer.ini")); }
    QTemporaryDir dir;
    test::MemoryCredentialStore store;
};

// The two texts differ only in the Password value. Since the file is compared byte for byte, a
// rewrite must keep the CRLF endings and the order Host, Password, Port.
const char* const withPassword = "[Pos]\r\nHost=10.0.0.5\r\nPassword=p@ss 77\r\nPort=8080\r\n";
const char* const blanked = "[Pos]\r\nHost=10.0.0.5\r\nPassword=\r\nPort=8080\r\n";

} // namespace

TEST_P(ConfigPasswordTest, APasswordInTheKeyMovesToTheStoreOnlyWhenTheStoreTakesIt) {
    const PasswordCase& c = GetParam();
    QStringList logged;
    programState().logOn = true;
    // Every log line is collected here so the last check can prove the password text never reached
    // the log.
    programState().logWindowSink = [&logged](const QString& line) { logged << line; };
    store.acceptsWrites = c.storeAccepts;
    // The store key is built from the file path relative to the program folder, then the section,
    // then the key name.
    const QString storeKey = credentialKey(QStringLiteral("Config/acquirer.ini/Pos/Password"));
    if (c.stored)
        store.secrets[storeKey] = QString::fromUtf8(c.stored);
    test::writeFile(path(), c.file);

    IniFile ini(path());
    EXPECT_EQ(configPassword(ini, QStringLiteral("Pos"), QStringLiteral("Password")),
              QString::fromUtf8(c.expected));
    // Raw bytes are compared, so any change to line endings or key order would fail here, not only
    // a wrong Password value.
    EXPECT_EQ(test::readFile(path()), QByteArray(c.fileAfter));
    EXPECT_EQ(store.read(storeKey),
              c.storedAfter ? std::optional<QString>(QString::fromUtf8(c.storedAfter)) : std::nullopt);
    // The next read finds the same password, wherever it now lives.
    IniFile again(path());
    EXPECT_EQ(configPassword(again, QStringLiteral("Pos"), QStringLiteral("Password")),
              QString::fromUtf8(c.expected));
    // filter matches substrings, so any line holding the password fails; the joined log is printed
    // to show which one.
    EXPECT_TRUE(logged.filter(QStringLiteral("p@ss")).isEmpty()) << logged.join('\n').toStdString();
}

// Example row NewPasswordReplacesTheStoredOne: the store holds "older" and the file holds "p@ss
// 77"; the file value wins, the store ends with "p@ss 77" and the file is blanked. In
// NoStoreKeepsItInTheFile both reads still return the password while the file stays unchanged and
// the store stays empty.
INSTANTIATE_TEST_SUITE_P(Cases, ConfigPasswordTest,
                         ::testing::Values(PasswordCase{"PlainPasswordMoved", withPassword, true, nullptr,
                                                        "p@ss 77", blanked, "p@ss 77"},
                                           PasswordCase{"NewPasswordReplacesTheStoredOne", withPassword, true,
                                                        "older", "p@ss 77", blanked, "p@ss 77"},
                                           PasswordCase{"NoStoreKeepsItInTheFile", withPassword, false,
                                                        nullptr, "p@ss 77", withPassword, nullptr},
                                           PasswordCase{"BlankKeyGivesTheStoredOne", blanked, true, "p@ss 77",
                                                        "p@ss 77", blanked, "p@ss 77"},
                                           PasswordCase{"NothingAnywhere", "[Pos]\r\nHost=10.0.0.5\r\n", true,
                                                        nullptr, "", "[Pos]\r\nHost=10.0.0.5\r\n", nullptr}),
                         [](const ::testing::TestParamInfo<PasswordCase>& info) {
                             return std::string(info.param.name);
                         });

// Sections A and B each keep their own password. B passes "second" as its store name, and the last
// check finds "two" under credentialKey("second"), so an explicit name replaces the key built from
// file, section and key.
TEST(ConfigPassword, EachPurposeKeepsItsOwnPassword) {
    QTemporaryDir dir;
    clientConfig().programFolder = dir.path() + QLatin1Char('/');
    test::MemoryCredentialStore store;
    const QString path = dir.filePath(QStringLiteral("Config/services.ini"));
    test::writeFile(path, "[A]\nPassword=one\n[B]\nPassword=two\n");
    IniFile ini(path);
    EXPECT_EQ(configPassword(ini, QStringLiteral("A"), QStringLiteral("Password")), "one");
    EXPECT_EQ(configPassword(ini, QStringLiteral("B"), QStringLiteral("Password"), QStringLiteral("second")),
              "two");
    IniFile again(path);
    EXPECT_EQ(configPassword(again, QStringLiteral("A"), QStringLiteral("Password")), "one");
    EXPECT_EQ(
        configPassword(again, QStringLiteral("B"), QStringLiteral("Password"), QStringLiteral("second")),
        "two");
    EXPECT_EQ(store.secrets.value(credentialKey(QStringLiteral("second"))), "two");
}
