/*
 * Checks the helper rules behind the national e-health screens, including list searches, parameter
 * texts, coded list order, patient boxes, date and inquiry rows, reserved HIDs, schedule
 * conversions and default ids from a sent row. Every parameter text is expected to start with the
 * fixed prefix from session(), then a comma and the quoted values. fillList and matching load a
 * two-column code and name DataSet, apply a ListSearch to it, and read back the codes that pass,
 * so search tests compare only code lists in table order.
 */
#include "core/base/errors.h"
#include "core/session/session.h"
#include "ehealth/ehealth.h"
#include "ehealth/internal/behdashtrules.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Only sessionPrefix is set, and it holds seven quoted values, which the HID test relies on when
// it counts ten values per text.
LoginSession session() {
    LoginSession s;
    s.sessionPrefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid'");
    return s;
}

// The code column is added first because matching reads column 0. Fields must exist before open()
// and rows are appended only after it.
void fillList(DataSet& table, const QList<QStringList>& rows) {
    table.addField(QStringLiteral("C_Diagnosis"));
    table.addField(QStringLiteral("N_Diagnosis"));
    table.open();
    for (const QStringList& row : rows)
        table.appendRecord(row);
}

// A search marked all leaves the table unfiltered, so every row shows whatever its filter text
// holds. Otherwise only rows passing the filter are counted, in insertion order.
QStringList matching(DataSet& table, const ListSearch& search) {
    table.setFilter(search.filter);
    table.setFiltered(!search.all);
    QStringList codes;
    for (int row = 0; row < table.recordCount(); ++row)
        codes << table.valueAt(row, 0);
    return codes;
}

} // namespace

TEST(BehdashtRules, SearchesChooseTheColumnByWhatIsTyped) {
    struct Case {
        const char* typed;
        bool nameOrCode;
        QStringList expected;
    };
    // Traced cases: "12" is a whole number, so only codes are searched and 120 and 312 match, but
    // not row 9 whose name holds "12a". "M54" in the name-or-code box matches code M54.52 and name
    // "M54 named". "50%" keeps % literal, so "cut 500" is left out. Blank text returns all ten
    // rows.
    const Case cases[] = {
        {"12", false, {"120", "312"}},                       // a number: the code column
        {"a  b", false, {"1", "2"}},                         // both words, either order
        {"12a", false, {"9"}},                               // not a number: the name
        {"99999999999", false, {"10"}},                      // too large for 32 bits: the name
        {"M54", true, {"M54.52", "5"}},                      // the diagnosis box: name or code
        {"50%", false, {"6"}},                               // a typed % is a character
        {"  ", false, {"1", "2", "120", "312", "9", "10", "M54.52", "5", "6", "7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        DataSet table;
        fillList(table, {{"1", "a x b"},
                              {"2", "b y a"},
                              {"120", "one"},
                              {"312", "two"},
                              {"9", "pill 12a"},
                              {"10", "code 99999999999"},
                              {"M54.52", "sciatica"},
                              {"5", "M54 named"},
                              {"6", "cut 50%"},
                              {"7", "cut 500"}});
        EXPECT_EQ(matching(table, listSearch(QString::fromUtf8(c.typed), "C_Diagnosis", "N_Diagnosis", c.nameOrCode)),
                  c.expected);
    }
    // logText mirrors the filter as one like per word, joined by AND, on the chosen column.
    EXPECT_EQ(listSearch("12", "cs", "ns").logText, QStringLiteral(" cs like '%12%'"));
    EXPECT_EQ(listSearch("a  b", "cs", "ns").logText, QStringLiteral(" ns like '%a%' AND ns like '%b%'"));
}

TEST(BehdashtRules, ParameterTexts) {
    const LoginSession s = session();
    const QString p = s.sessionPrefix;
    EXPECT_EQ(codedListParam(s), p + ",'01'");
    EXPECT_EQ(sentListParam(s, "1402/05/10"), p + ",'0','1402/05/10','0','0','0','0','0'");
    EXPECT_EQ(defaultPersonParam(s, "1402/05/10"), p + ",'1402/05/10'");
    EXPECT_EQ(timeListParam(s, "1402/05/10"), p + ",'0','1402/05/10','0','0','0','0'");
    EXPECT_EQ(sendTimeListParam(s, "1402/05/10"), p + ",'0','1402/05/10','0','0','0'");
    EXPECT_EQ(recordTimeSendParam(s, {"1402/05/11", "09:30:00", "1402/05/10", "08:00:00", "1402/05/12", "20:00:00"},
                                  "TQ-123456789"),
              p + ",'0','0','0','0','1402/05/11','09:30:00','1402/05/10','08:00:00','1402/05/12','20:00:00',"
                  "'TQ-123456789','0','decr'");
    EXPECT_EQ(tieSlotParam(s, 77, "TQ-123456789"), p + ",'77','TQ-123456789'");
}

// 1835 comes after 1858, so the list keeps its own load order rather than numeric order.
TEST(BehdashtRules, CodedListsLoadInTheirOrderOnce) {
    QList<int> operations;
    for (const CodedList& l : headerCodedLists())
        operations << l.operation;
    EXPECT_EQ(operations, (QList<int>{1841, 1842, 1843, 1848, 1849, 1850, 1851, 1852, 1853, 1854, 1855, 1856, 1857,
                                      1858, 1835, 1860, 1861, 1862, 1863}));
}

TEST(BehdashtRules, PatientBoxes) {
    // The code is trimmed and must be exactly ten characters; nine or eleven gives an empty
    // string. A birth year needs four digits.
    EXPECT_EQ(validNationalCode(" 0012345678 "), QStringLiteral("0012345678"));
    EXPECT_TRUE(validNationalCode("001234567").isEmpty());
    EXPECT_TRUE(validNationalCode("00123456789").isEmpty());
    EXPECT_EQ(validBirthYear("1362"), std::optional<quint16>(1362));
    EXPECT_FALSE(validBirthYear("136"));
    EXPECT_FALSE(validBirthYear("13a2"));
}

TEST(BehdashtRules, DatesAndInquiryRows) {
    RDO_DATE date{};
    date.Day = 7;
    date.Month = 5;
    date.Year = 1362;
    // Day and month are not zero padded.
    EXPECT_EQ(dateText(date), QStringLiteral("1362/5/7"));
    Held<RPersonVO> person;
    setKvText(person->FirstName, "Ali");
    person->BirthDate = date;
    const QStringList rows = personRows(*person);
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows[0], QStringLiteral("نام : Ali"));
    EXPECT_EQ(rows[3], QStringLiteral("تولد : 1362/5/7"));
    EXPECT_TRUE(rows.last().isEmpty());
    // A default-constructed answer formats its zero date as 0/0/0 instead of failing.
    Held<RInsuranceInquiryVOArray> none; // an answer without rows still gives the labels
    EXPECT_EQ(insuranceRows(*none)[4], QStringLiteral("اعتبار : 0/0/0"));
}

// The second id is whitespace only and produces no text. The two ids left each get '0', the id and
// the valid date.
TEST(BehdashtRules, ReservedHidsSkipBlankEntries) {
    Held<RReserveHIDlistVO> answer;
    answer->HID.Count = 3;
    setKvText(answer->HID.Data[0].ID, "H1");
    setKvText(answer->HID.Data[1].ID, "  ");
    setKvText(answer->HID.Data[2].ID, "H3");
    setKvText(answer->ValidDate.ISOString, "2024-01-02");
    const LoginSession s = session();
    EXPECT_EQ(reservedHidParams(*answer, s),
              (QStringList{s.sessionPrefix + ",'0','H1','2024-01-02'", s.sessionPrefix + ",'0','H3','2024-01-02'"}));
    EXPECT_EQ(s.sessionPrefix.count(u',') + 1 + 3, 10); // ten values each
}

TEST(BehdashtRules, ScheduleValuesConvertOrRefuse) {
    // slotTime adds the seconds. setEditorDateTime needs a two-digit month and a full hh:mm:ss
    // time, and throws ConversionError otherwise.
    EXPECT_EQ(slotTime("09:30"), QStringLiteral("09:30:00"));
    RDO_DATE_TIME at{};
    setEditorDateTime(at, "1402/05/10", "09:30:00");
    EXPECT_EQ(at.Year, 1402);
    EXPECT_EQ(at.Month, 5);
    EXPECT_EQ(at.Day, 10);
    EXPECT_EQ(at.Hour, 9);
    EXPECT_EQ(at.Minute, 30);
    EXPECT_THROW(setEditorDateTime(at, "1402/5/10", "09:30:00"), ConversionError);
    EXPECT_THROW(setEditorDateTime(at, "1402/05/10", "9:30"), ConversionError);
    // A fraction is refused, and a tracking queue id needs eleven digits, since ten are rejected.
    EXPECT_EQ(editorWholeNumber("DPP", "12"), 12);
    EXPECT_THROW(editorWholeNumber("DPP", "12.5"), ConversionError);
    EXPECT_TRUE(isTrackingQueueId("12345678901"));
    EXPECT_FALSE(isTrackingQueueId("1234567890"));
}

TEST(BehdashtRules, SentRowGivesSevenDefaultIds) {
    DataSet sent;
    for (const char* c : {"HID_Isuuer", "HID_shebad", "HID_Type", "CompositionUID", "MessageUID", "PatientUID"})
        sent.addField(QLatin1String(c));
    sent.open();
    sent.appendRecord({"TAMIN", "H9", "HID", "C1", "M1", "P1"});
    sent.first();
    // Issuer and assigner both come from HID_Isuuer and the value from HID_shebad. The message
    // keeps the spellings shown.
    const DefaultIds ids = defaultIdsOfSentRow(sent);
    EXPECT_EQ(ids.issuer, "TAMIN");
    EXPECT_EQ(ids.assigner, "TAMIN");
    EXPECT_EQ(ids.value, "H9");
    EXPECT_EQ(ids.patientUid, "P1");
    EXPECT_TRUE(defaultIdsMessage(ids).startsWith(QStringLiteral("Defult Update ID \n\r\n\rIsuuer\n\rTAMIN")));
}
