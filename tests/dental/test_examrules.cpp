/*
 * Tests the rules in examrules.h on DataSets filled in memory, with no window or server involved.
 * The rules covered are the intake column list and the parameter strings built from it, the
 * session, answer and checkup parameter texts, flag reading, template masks and listing, the
 * checks on a stored document's name and fetched text, and the person search filter. Where only
 * some positions of a parameter string matter, FormTest::paramValues splits it back into values.
 */
#include "core/data/dataset.h"
#include "dental/internal/examrules.h"
#include "tests/support/formtest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kv;
using kv::test::FormTest;

namespace {

// Fills the eleven answer columns in this fixed order, the order every row below is written in.
void answers(DataSet& t, const QList<QStringList>& rows) {
    FormTest::fill(t, {"id_itm", "id_hdr", "vo", "c_q", "n_q", "v_from", "v_to", "v_yes", "v_no", "v_txt", "c_com"},
                   rows);
}

} // namespace

TEST(ExamRules, TheIntakeRecordHas114ColumnsInTheOrderTheyTravel) {
    const QList<IntakeColumn>& c = intakeColumns();
    // 114 columns, each with a field, a control kind and a caption.
    ASSERT_EQ(c.size(), 114);
    // Spot checks along the order: the person, the date, the kind, the earlier treatments, the groups.
    const QList<std::pair<int, const char*>> at{{0, "cp"},     {1, "sdate"},  {2, "c_kind"}, {3, "f11"},
                                                {27, "f55"},   {28, "t61"},   {34, "md"},    {35, "t71"},
                                                {62, "t108"},  {71, "et"},    {77, "t126"},  {79, "t128"},
                                                {80, "t131"},  {89, "t141"},  {98, "t151"},  {106, "t159"},
                                                {107, "t161"}, {110, "t164"}, {111, "f17_1"}, {113, "f19_1"}};
    for (const auto& [index, field] : at)
        EXPECT_EQ(c[index].field, QLatin1String(field)) << index;
    // The columns no control edits still travel.
    for (const char* silent : {"cp", "t108", "t126", "t127", "t128", "t164"}) {
        const auto it = std::find_if(c.begin(), c.end(), [&](const IntakeColumn& x) { return x.field == silent; });
        ASSERT_NE(it, c.end()) << silent;
        EXPECT_EQ(it->control, IntakeControl::None) << silent;
    }
    // The control name is a prefix for the control kind joined to the field name.
    EXPECT_EQ(intakeControlName(c[1]), "DBE_sdate");
    EXPECT_EQ(intakeControlName(c[2]), "DBRG_c_kind");
    EXPECT_EQ(intakeControlName(c[28]), "DBCB_t61");
    EXPECT_EQ(c[28].caption, QStringLiteral("اعصاب و روان"));
}

TEST(ExamRules, TheIntakeValuesGoAsHeldAndTheUpdatePutsTheKeyFirst) {
    DataSet t;
    QStringList fields;
    for (const IntakeColumn& c : intakeColumns())
        fields << c.field;
    QStringList row(fields.size());
    row[0] = "77";
    row[1] = "1402/01/06";
    row[28] = "True";
    row[29] = "False";
    row[62] = "x108"; // a column without a control, held as loaded
    FormTest::fill(t, fields, {row});
    // Values come back exactly as held, so True and False stay text and the uncontrolled t108
    // keeps its loaded x108.
    const QStringList v = intakeValues(t);
    EXPECT_EQ(v, row);
    const QStringList sent = FormTest::paramValues(intakeInsertParam(v, "12"));
    // 114 values plus the trailing 12 make 115.
    ASSERT_EQ(sent.size(), 115);
    EXPECT_EQ(sent.first(), "77");
    EXPECT_EQ(sent.last(), "12");
    const QStringList updated = FormTest::paramValues(intakeUpdateParam("500", v, "12"));
    ASSERT_EQ(updated.size(), 115);
    // The update replaces the first value, the person code, with the key 500, keeps values 1 to
    // 113 in place and ends with 12, so it too has 115.
    EXPECT_EQ(updated.first(), "500");
    EXPECT_EQ(updated.mid(1, 113), sent.mid(1, 113));
}

TEST(ExamRules, SessionValuesSendTheProgressWithADecimalPoint) {
    const SessionValues v{"1402/01/06", "reading", "12/5", "breathing", "7"};
    // The progress 12/5 goes out as 12.5; the insert starts with 300 and person 77, while the
    // update puts only its key 901 in their place.
    EXPECT_EQ(sessionInsertParam("300", "77", v, "12"),
              "'300','77','1402/01/06','reading','12.5','breathing','7','12'");
    EXPECT_EQ(sessionUpdateParam("901", v, "12"), "'901','1402/01/06','reading','12.5','breathing','7','12'");
}

TEST(ExamRules, TheAnswersTextWritesEachRowAndItsMarks) {
    DataSet two;
    answers(two, {{"1", "9", "1", "31", "q1", "1/5", "2", "True", "1", "ok", "0"},
                                 {"2", "9", "2", "32", "q2", "", "0", "0", "yes", "", "1"}});
    // Worked trace: v_from 1/5 becomes 1.5, yes True becomes -1 and no "1" becomes 0 in the first
    // row, while in the second an empty v_from stays empty, yes "0" becomes 0 and no "yes" becomes
    // -1. n_q is dropped and each row ends with &.
    EXPECT_EQ(examAnswersText(two), "1,9,1,31,1.5,2,-1,0,ok,0,&,2,9,2,32,,0,0,-1,,1,&");
    DataSet none;
    answers(none, {});
    EXPECT_EQ(examAnswersText(none), "");
    // An empty table gives empty text, and rows without separators are not refused.
    EXPECT_EQ(examAnswersRefusal(two), "");
}

TEST(ExamRules, AFreeAnswerHoldingTheSeparatorsIsRefused) {
    // Either the field separator or the row mark inside a free answer would break the text, so
    // both are refused.
    for (const char* text : {"a,b", "a&b"}) {
        DataSet t;
        answers(t, {{"1", "9", "1", "31", "q1", "", "", "", "", text, ""}});
        EXPECT_FALSE(examAnswersRefusal(t).isEmpty()) << text;
    }
}

TEST(ExamRules, FlagsReadTrueOnlyFromTheirFirstLetter) {
    // Only a first letter t or y in either case counts as true, so digits, a leading space and the
    // empty string read false.
    for (const char* yes : {"True", "true", "Yes", "y"})
        EXPECT_TRUE(examFlag(yes)) << yes;
    for (const char* no : {"", "1", "-1", "False", "no", " True"})
        EXPECT_FALSE(examFlag(no)) << no;
}

TEST(ExamRules, TemplatesMatchTheMaskWithoutRegardToLetterCase) {
    QTemporaryDir dir;
    for (const char* name : {"ABCform.docx", "intake.DOCX", "abc.txt", "xabcx.docx"}) {
        QFile f(dir.path() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The typed text is wrapped in stars before an upper-case .DOCX, and a blank text leaves only
    // *.DOCX.
    EXPECT_EQ(examTemplateMask("abc"), "*abc*.DOCX");
    EXPECT_EQ(examTemplateMask("  "), "*.DOCX");
    // Listing ignores letter case, so intake.DOCX matches and abc.txt never does.
    EXPECT_EQ(examTemplates(dir.path(), examTemplateMask("abc")), (QStringList{"ABCform.docx", "xabcx.docx"}));
    EXPECT_EQ(examTemplates(dir.path(), examTemplateMask("")),
              (QStringList{"ABCform.docx", "intake.DOCX", "xabcx.docx"}));
}

TEST(ExamRules, AStoredDocumentNameMustBeAPlainDocxName) {
    EXPECT_TRUE(isExamDocumentName("Intake.docx"));
    EXPECT_TRUE(isExamDocumentName("report.DOCX"));
    // Any path part, another extension, a bare .docx or an empty name is refused.
    for (const char* bad : {"../run.sh", "../x.docx", "sub/x.docx", "run.sh", ".docx", ""})
        EXPECT_FALSE(isExamDocumentName(bad)) << bad;
}

TEST(ExamRules, OnlyEvenLengthHexIsAFetchedDocument) {
    EXPECT_TRUE(isExamDocumentText("504B0304"));
    EXPECT_TRUE(isExamDocumentText("0a1b"));
    // Only non-empty hex of even length passes, so one character, an odd count or a non-hex letter
    // fails.
    for (const char* bad : {"0", "", "ABC", "error", "5G"})
        EXPECT_FALSE(isExamDocumentText(bad)) << bad;
}

TEST(ExamRules, APersonSearchOfDigitsMatchesCodeOrFileNumber) {
    DataSet people;
    FormTest::fill(people, {"cp", "np", "father", "nid", "unid", "mobil", "num"},
                   {{"123", "Sara", "", "", "", "", "9"},
                    {"5", "Reza", "", "", "", "", "123"},
                    {"6", "Ali Karimi", "", "", "", "", ""},
                    {"7", "Mina", "Ali", "", "", "", ""},
                    {"8", "Omid", "", "0012345678", "", "", ""},
                    {"9", "Nima", "", "", "", "09121234567", "1123"}});
    // The filter must ignore case as in the window, or ali would miss Ali.
    people.setFilterCaseInsensitive(true); // as the window's person list
    auto matches = [&people](const QString& text) {
        people.setFilter(examPersonFilter(text));
        people.setFiltered(true);
        QStringList codes;
        for (int r = 0; r < people.recordCount(); ++r)
            codes << people.valueAt(r, 0);
        return codes;
    };
    // The code or file number must equal the digits, so 123 finds codes 123 and 5, but not person
    // 9, whose file number 1123 only contains them.
    EXPECT_EQ(matches("123"), (QStringList{"123", "5"}));
    EXPECT_EQ(matches("ali"), (QStringList{"6", "7"}));
    // Ten digits: the six-column search.
    EXPECT_EQ(matches("0012345678"), (QStringList{"8"}));
    // A typed % stands for itself.
    EXPECT_TRUE(matches("%").isEmpty());
}

TEST(ExamRules, CheckupValuesInTheirOrderWithTheReferredFlag) {
    DataSet r;
    FormTest::fill(r, {"id_checkup", "sdate", "cp", "cp_exp", "cp_tec", "c_rfr", "c_dia", "referred", "confr", "descr",
                       "c_shift", "c_branch", "ext_id"},
                   {{"", "1402/01/06", "77", "12", "41", "3", "4", "True", "", "note", "", "", ""}});
    // The key id_checkup is not sent. referred True goes out as -1 and the empty confr as 0,
    // giving 12 values and the trailing 12.
    EXPECT_EQ(checkupInsertParam(r, "12"),
              "'1402/01/06','77','12','41','3','4','-1','0','note','','','','12'");
    r.edit();
    r.setValue(r.fieldIndex(u"referred"), "False");
    r.post();
    // After the edit, referred False is sent as 0 at position 6; the update puts its key 55 before
    // the same values.
    EXPECT_EQ(FormTest::paramValues(checkupInsertParam(r, "12")).at(6), "0");
    EXPECT_EQ(FormTest::paramValues(checkupUpdateParam("55", r, "12")).mid(0, 3),
              (QStringList{"55", "1402/01/06", "77"}));
}
