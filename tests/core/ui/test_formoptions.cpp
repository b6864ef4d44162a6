#include "core/ui/formoptions.h"

#include "core/base/errors.h"
#include "core/base/inifile.h"
#include "tests/support/filereplacements.h"
#include "tests/support/testfiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kv;

namespace {

const FormBounds designPlace{10, 20, 300, 400};

struct BoundsCase {
    const char* name;
    QByteArray file;
    FormBounds expected;
};

class FormBoundsTest : public ::testing::TestWithParam<BoundsCase> {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("Temp/w/w_option.ini")); }
};

} // namespace

// The main window and the login form keep their current place for any key they cannot use.
TEST_P(FormBoundsTest, KeysThatCannotBeUsedTakeTheirDefault) {
    test::writeFile(path(), GetParam().file);
    EXPECT_EQ(readFormBounds(IniFile(path()), designPlace), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, FormBoundsTest,
    ::testing::Values(
        BoundsCase{"AllKeys", "[Form]\r\nTop=1\r\nLeft=2\r\nHeight=3\r\nWidth=4\r\n", {1, 2, 3, 4}},
        BoundsCase{"NoSection", "[Other]\r\nTop=1\r\n", designPlace},
        BoundsCase{"SomeKeysMissing", "[Form]\r\nLeft=-5\r\nWidth=0x10\r\n", {10, -5, 300, 16}},
        BoundsCase{"ValuesThatDoNotConvert",
                   "[Form]\r\nTop=x\r\nLeft=2\r\nHeight=1.5\r\nWidth=\r\n",
                   {10, 2, 300, 400}}),
    [](const ::testing::TestParamInfo<BoundsCase>& info) { return std::string(info.param.name); });

TEST(FormBounds, WrittenAsTopLeftHeightWidthAfterTheKeysAlreadyThere) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w_option.ini"));
    test::writeFile(path, "[Form]\nallow_select_printer=1\n");
    IniFile ini(path);
    test::FileReplacements replacements(path);
    writeFormBounds(ini, {1, 2, 3, 4});
    EXPECT_EQ(test::readFile(path),
              QByteArray("[Form]\nallow_select_printer=1\nTop=1\nLeft=2\nHeight=3\nWidth=4\n"));
    EXPECT_EQ(replacements.count(), 1); // the four keys land together
}
