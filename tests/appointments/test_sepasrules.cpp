/*
 * Unit tests for the plain helpers behind the appointment windows. They cover the builders of
 * quoted, comma-separated parameter texts, and the checks on weekday, interval, dates, appointment
 * codes and tracking answers. They also cover the fillers of outgoing record structures, the
 * splitting of removed-schedule lists, and the settings-file reader. Each helper is called with
 * fixed inputs and its whole output is compared; no window or server is involved.
 */
#include "appointments/internal/sepasrules.h"
#include "core/data/dataset.h"
#include "tests/support/formtest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kv;

namespace {

// The session prefix that opens most parameter texts. Builders that take it put it first and add
// their own quoted values after a comma.
const QString prefix = QStringLiteral("'TOK','12'");

// Every field has a different value except the empty c_kind, so each position in a built text can
// be traced back to one field. For example, 15 is amount, 40 is cs and 7 is the expert.
ChartCriteria criteria() {
    ChartCriteria c;
    c.from_date = "1402/10/20";
    c.to_date = "1402/10/27";
    c.from_time = "08:00";
    c.to_time = "21:00";
    c.amount = "15";
    c.c_week = "0";
    c.cp_expert = "7";
    c.cs = "40";
    c.time_count = "1";
    c.C_Specialty = "S1";
    c.c_kind = "";
    c.C_Reason_Remove = "4";
    return c;
}

// Splits a parameter text back into its separate values; the tests use it to count them.
QStringList valuesOf(const QString& param) {
    return test::FormTest::paramValues(param);
}

} // namespace

// kindShareText writes each row as code~percentage~& and joins the rows with ~, leaving out the
// name column. A data set with no fields or no rows gives an empty text.
TEST(SepasRules, KindShareJoinsEveryRowAndIsEmptyWithoutRows) {
    DataSet shares;
    EXPECT_EQ(kindShareText(shares), QString());
    test::FormTest::fill(shares, {"c_combo", "n_combo", "percentage"}, {});
    EXPECT_EQ(kindShareText(shares), QString());
    test::FormTest::fill(shares, {"c_combo", "n_combo", "percentage"}, {{"101", "a", "30"}, {"102", "b", "70"}});
    EXPECT_EQ(kindShareText(shares), QStringLiteral("101~30~&~102~70~&"));
    // A zero percentage is still joined, so rows are not filtered by their share.
    shares.appendRecord({"103", "c", "0"});
    EXPECT_EQ(kindShareText(shares), QStringLiteral("101~30~&~102~70~&~103~0~&"));
}

// Each builder is compared against its full text, because the order of values differs between
// builders even where they use the same fields.
TEST(SepasRules, ChartAndSelectionTextsKeepTheirOrder) {
    const ChartCriteria c = criteria();
    // chartAParam puts the criteria after the prefix in field order and ends with a fixed '0'; the
    // C_Reason_Remove value 4 does not appear.
    EXPECT_EQ(chartAParam(prefix, c),
              prefix + ",'1402/10/20','1402/10/27','08:00','21:00','15','0','7','40','1','S1','','0'");
    // chartSelectParam puts the given value right after the prefix and the kind share text last.
    // That gives the 2 prefix values plus 13 of its own.
    const QString chartB = chartSelectParam(prefix, "0", c, "101~30~&");
    EXPECT_EQ(chartB, prefix + ",'0','1402/10/20','1402/10/27','08:00','21:00','15','0','7','40','1','S1','','101~30~&'");
    EXPECT_EQ(valuesOf(chartB).size(), 2 + 13);
    // settingsListParam has no prefix and its own order: dates, times, c_week 0, amount 15, cs 40,
    // expert 7, two empty values, then the '12' that was passed in.
    EXPECT_EQ(settingsListParam(c, "12"), "'1402/10/20','1402/10/27','08:00','21:00','0','15','40','7','','','12'");
    // lockParam takes only the dates, times, expert, c_week and cs from the criteria and ends with
    // an empty value.
    EXPECT_EQ(lockParam(prefix, c), prefix + ",'0','1402/10/20','1402/10/27','08:00','21:00','7','0','40',''");
    // reasonSelectParam is the one builder here that carries C_Reason_Remove, as its last value 4.
    EXPECT_EQ(reasonSelectParam(prefix, c),
              prefix + ",'0','1402/10/20','1402/10/27','08:00','21:00','15','0','7','40','1','S1','','','4'");
    // fixedSelectParam ignores the criteria. It takes only the slot key 55 and fills the rest with
    // zeros and the whole-day times 00:01 to 23:59.
    EXPECT_EQ(fixedSelectParam(prefix, "55"), prefix + ",'55','0','0','00:01','23:59','0','0','0','0','0','0','0','0'");
    // The single given day serves as both from and to date, with the whole-day times and the given
    // expert 8 in place of the criteria's 7.
    EXPECT_EQ(dayExpertSelectParam(prefix, "1402/10/21", "8", c, ""),
              prefix + ",'0','1402/10/21','1402/10/21','00:01','23:59','15','0','8','40','1','S1','',''");
    // With no extra values the prefix comes back unchanged, with no trailing comma.
    EXPECT_EQ(withSessionPrefix(prefix, {}), prefix);
}

// Clean-up is allowed only when the expert is non-empty and not 0 and the weekday is 0 to 6. A
// weekday of 7, -1 or empty is refused.
TEST(SepasRules, WeekdayCleanUpNeedsAnExpertAndAWeekdayFromZeroToSix) {
    struct Case {
        const char* expert;
        const char* week;
        bool allowed;
    };
    for (const Case& c : {Case{"7", "0", true}, Case{"7", "6", true}, Case{"7", "7", false}, Case{"7", "-1", false},
                          Case{"0", "3", false}, Case{"", "3", false}, Case{"7", "", false}})
        EXPECT_EQ(weekdayCleanupAllowed(c.expert, c.week), c.allowed) << c.expert << " " << c.week;
}

// A new row starts at week 0, shift 1, branch 101 and active. Its save text has ten values, with
// act written as -1 when set and 0 when cleared.
TEST(SepasRules, ANewCalendarRowAndItsSaveText) {
    CalendarRow row;
    EXPECT_EQ(row.c_week, "0");
    EXPECT_EQ(row.c_shift, "1");
    EXPECT_EQ(row.c_branch, "101");
    EXPECT_TRUE(row.act);
    row.cp_expert = "7";
    row.expert_stime = "08:00";
    row.expert_etime = "14:00";
    row.fdate = "1402/10/01";
    row.tdate = "1402/12/29";
    const QString text = calendarSaveParam(row, "12");
    EXPECT_EQ(text, "'7','0','1','101','08:00','14:00','1402/10/01','1402/12/29','-1','12'");
    EXPECT_EQ(valuesOf(text).size(), 10);
    row.act = false;
    EXPECT_EQ(valuesOf(calendarSaveParam(row, "12")).at(8), "0");
}

// Only a whole number of seconds above zero is accepted, with surrounding spaces allowed.
// Decimals, negatives, text and 99999999 all give 60000; 99999999 s is too large in milliseconds
// for an int. For example, ' 30 ' gives 30000.
TEST(SepasRules, BoardIntervalIsAWholePositiveNumberOfSecondsElseAMinute) {
    struct Case {
        const char* text;
        int ms;
    };
    for (const Case& c : {Case{"abc", 60000}, Case{"", 60000}, Case{"0", 60000}, Case{"-5", 60000},
                          Case{"1.5", 60000}, Case{"5", 5000}, Case{" 30 ", 30000}, Case{"99999999", 60000}})
        EXPECT_EQ(boardIntervalMs(c.text), c.ms) << c.text;
}

// The date is taken as written, with no calendar conversion. It needs a four-digit year and a
// two-digit month and day separated by slashes. The time needs a two-digit hour and minute;
// seconds are optional and default to 0.
TEST(SepasRules, DatesAndTimesAreTheirNumbersWithoutConversion) {
    const auto p = parseDateTime("1399/12/12", "08:30");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->year, 1399);
    EXPECT_EQ(p->month, 12);
    EXPECT_EQ(p->day, 12);
    EXPECT_EQ(p->hour, 8);
    EXPECT_EQ(p->minute, 30);
    EXPECT_EQ(p->second, 0);
    Held<RDO_DATE_TIME> record;
    // setDateTime copies the parsed numbers into the record and leaves its ISOString empty.
    setDateTime(*record, *p);
    EXPECT_EQ(record->Year, 1399);
    EXPECT_EQ(record->Minute, 30);
    EXPECT_EQ(kvQString(record->ISOString), QString());
    EXPECT_TRUE(parseDateTime("1402/10/20", "09:15:30")); // the booking times carry seconds
    for (const auto& [date, time] : {std::pair{"1399/1/12", "08:30"}, std::pair{"1399-12-12", "08:30"},
                                     std::pair{"13a9/12/12", "08:30"}, std::pair{"1399/12/12", "8:30"},
                                     std::pair{"1399/12/12", ""}, std::pair{"", "08:30"}})
        EXPECT_FALSE(parseDateTime(date, time)) << date << " " << time;
    // A whole number is accepted with or without a .0 fraction; any other fraction or any text is
    // rejected.
    EXPECT_EQ(integralValue("1254"), 1254);
    EXPECT_EQ(integralValue("1254.0"), 1254);
    EXPECT_FALSE(integralValue("12.5"));
    EXPECT_FALSE(integralValue("x"));
}

// setProvider copies the name, ID and specialty columns of the current row. It fills the
// identifier's assigner, issuer and type and the specialty's terminology with fixed texts.
TEST(SepasRules, ProviderFacilityAndReasonRecords) {
    DataSet row;
    test::FormTest::fill(row, {"Provider_FN", "Provider_LN", "Provider_ID", "Provider_CS", "Provider_NS"},
                         {{"Sara", "Karimi", "M-77", "S12", "cardiology"}});
    Held<RHealthcareProviderVO> provider;
    setProvider(*provider, row);
    EXPECT_EQ(kvQString(provider->LastName), "Karimi");
    EXPECT_EQ(kvQString(provider->Identifier.Assigner), "Med_Council");
    EXPECT_EQ(kvQString(provider->Identifier.ID), "M-77");
    EXPECT_EQ(kvQString(provider->Identifier.Issuer), "Med_Council");
    EXPECT_EQ(kvQString(provider->Identifier.Type_), "Med_ID");
    EXPECT_EQ(kvQString(provider->Specialty.Coded_string), "S12");
    EXPECT_EQ(kvQString(provider->Specialty.Terminology_id), "thritaEHR.specialty");
    EXPECT_EQ(kvQString(provider->Specialty.Value), "cardiology");

    SepasSettings s;
    s.HF_Address = "Street 1";
    s.HF_ID_ID = "F-1";
    s.HF_Type = "T";
    Held<RHealthOrganizationUnitVO> unit;
    // setFacilityUnit copies the address, ID and type from the settings into the unit.
    setFacilityUnit(*unit, s);
    EXPECT_EQ(kvQString(unit->Address), "Street 1");
    EXPECT_EQ(kvQString(unit->ID.ID), "F-1");
    EXPECT_EQ(kvQString(unit->Type_.Coded_string), "T");

    // The default stands in for a reason without code or without name.
    for (const auto& [rc, name] : {std::pair{"", "x"}, std::pair{"9", ""}, std::pair{"", ""}}) {
        // When either the code or the name is empty, the fallback passed as the third argument is
        // returned whole, with nothing merged from the given parts.
        const Coded r = reasonOrDefault(rc, name, scheduleRemovalReason);
        EXPECT_EQ(r.code, "302");
        EXPECT_EQ(r.terminology, "HQS");
        EXPECT_EQ(r.value, QStringLiteral("عدم امکان حضور پزشک"));
    }
    EXPECT_EQ(appointmentRemovalReason.code, "301");
    EXPECT_EQ(appointmentRemovalReason.value, QStringLiteral("عدم امکان حضور بیمار"));
    EXPECT_EQ(defaultSentStatus.code, "5");
    EXPECT_EQ(defaultSentStatus.value, QStringLiteral("لغو شده توسط پزشک"));
    // When both parts are present, the given reason is kept.
    EXPECT_EQ(reasonOrDefault("9", "own", scheduleRemovalReason).code, "9");
}

// An answer counts as a tracking id only when it is longer than 10 characters and the slot is
// non-zero. For example, 11 characters with slot 5 pass, while 10 characters, or slot 0, do not.
TEST(SepasRules, OnlyALongerAnswerForAKnownSlotIsATrackingId) {
    EXPECT_FALSE(isTrackingAnswer(QString(10, u'a'), 5));
    EXPECT_TRUE(isTrackingAnswer(QString(11, u'a'), 5));
    EXPECT_FALSE(isTrackingAnswer(QString(11, u'a'), 0));
}

// An appointment qualifies only when the trimmed national code and the tracking queue id are each
// exactly ten characters. Nine or eleven characters fail; surrounding spaces do not matter.
TEST(SepasRules, AnAppointmentIsRecordedWithTwentySevenValuesOnlyWhenItsCodesAreWhole) {
    Held<RPersonAppointmentVO> a;
    a->DateTime.Year = 1402;
    a->DateTime.Month = 10;
    a->Duration = 15;
    setKvText(a->Person.FirstName, "Ali");
    setKvText(a->Person.LastName, "Rezaei");
    setKvText(a->Person.MobileNumber, "0912");
    setKvText(a->QueueNumber, "3");
    struct Case {
        const char* nid;
        const char* tq;
        bool recorded;
    };
    for (const Case& c : {Case{"0012345678", "0123456789", true}, Case{" 0012345678 ", "0123456789", true},
                          Case{"001234567", "0123456789", false}, Case{"00123456789", "0123456789", false},
                          Case{"0012345678", "012345678", false}}) {
        setKvText(a->Person.Nationalcode, c.nid);
        setKvText(a->TrackingQeueID, c.tq);
        EXPECT_EQ(appointmentQualifies(*a), c.recorded) << c.nid << " " << c.tq;
    }
    // The values are built even though the last loop case left a nine-character tracking id that
    // does not qualify; that id appears at index 26. A day that was never set shows as 0.
    const QStringList values = appointmentValues(*a);
    ASSERT_EQ(values.size(), 27);
    EXPECT_EQ(values.mid(0, 3), (QStringList{"1402", "10", "0"}));
    EXPECT_EQ(values.at(7), "15");
    EXPECT_EQ(values.at(16), "Ali");
    EXPECT_EQ(values.at(25), "3");
    EXPECT_EQ(values.at(26), "012345678");
    // A newline and carriage return come before the full name, and again before the national code,
    // mobile number and tracking id.
    EXPECT_EQ(appointmentSummary(*a), "\n\rAli Rezaei\n\r0012345678 0912 012345678");
}

// Splits on line breaks and trims each line. Empty lines and the short line are dropped, and empty
// input gives an empty list.
TEST(SepasRules, RemovedScheduleListGivesEveryTrimmedIdOfALine) {
    const QString a = QStringLiteral("3fa85f64-5717-4562-b3fc-2c963f66afa6");
    const QString b = QStringLiteral("7ab85f64-5717-4562-b3fc-2c963f66afa7");
    EXPECT_EQ(removedScheduleIds(a + "\r\n" + b + "\r\n"), (QStringList{a, b}));
    EXPECT_EQ(removedScheduleIds(a), QStringList{a});
    EXPECT_EQ(removedScheduleIds(" " + a + " \r\nshort\r\n\r\n" + b), (QStringList{a, b}));
    EXPECT_TRUE(removedScheduleIds(QString()).isEmpty());
}

TEST(SepasRules, SettingsAreReadInOrderAndABadNumberEndsTheReading) {
    QTemporaryDir dir;
    const QString path = dir.filePath("s.ini");
    SepasSettings s;
    // A missing file sets found to false and gives an error that names the path after a newline
    // and carriage return.
    SettingsRead read = readSepasSettings(path, s);
    EXPECT_FALSE(read.found);
    EXPECT_EQ(read.error, "FILE NOT FOUND\n\r" + path);

    auto write = [&](const QByteArray& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    // Both -1 and True read as true for the flags. Tab_Sheet_3_2_Caption lands at index 2 of
    // tabCaptions. Keys missing from the file keep their defaults, such as 3 for the two status
    // values.
    write("[Form]\nAct_Sepas_Timeing=-1\nAct_Take_TQ_ID_After_Charting=True\ndefault_cs_to_create_time=40\n"
          "default_cp_expert_to_create_time=7\ndefault_C_Specialty_to_create_time=S1\nSynchronization_Sepas_Timer=5\n"
          "HF_ID_ID=F-1\nTab_Sheet_3_2_Caption=Two\n");
    s = SepasSettings{};
    read = readSepasSettings(path, s);
    EXPECT_TRUE(read.found);
    EXPECT_TRUE(read.error.isEmpty());
    EXPECT_TRUE(s.Act_Sepas_Timeing);
    EXPECT_TRUE(s.Act_Take_TQ_ID_After_Charting);
    EXPECT_EQ(s.default_cs_to_create_time, 40);
    EXPECT_EQ(s.default_cp_expert_to_create_time, 7);
    EXPECT_EQ(s.default_C_Specialty_to_create_time, "S1");
    EXPECT_EQ(s.Synchronization_Sepas_Timer, 5);
    EXPECT_EQ(s.HF_ID_ID, "F-1");
    EXPECT_EQ(s.tabCaptions[2], "Two");
    EXPECT_EQ(s.Cancel_Blocked_Status, "3");
    EXPECT_EQ(s.Kiosk_Cancellable_Status, "3");

    // An unreadable flag value stops the reading at that key. The error names the key, and keys
    // read before it keep their values. Later keys stay at their defaults, so the timer stays 10
    // and Cancel_Blocked_Status stays 3.
    write("[Form]\nAct_Sepas_Timeing=-1\nAct_Take_TQ_ID_After_Charting=maybe\nSynchronization_Sepas_Timer=5\n"
          "Cancel_Blocked_Status=4\n");
    s = SepasSettings{};
    read = readSepasSettings(path, s);
    EXPECT_TRUE(read.error.contains("Act_Take_TQ_ID_After_Charting"));
    EXPECT_TRUE(s.Act_Sepas_Timeing);
    EXPECT_EQ(s.Synchronization_Sepas_Timer, 10); // after the bad key: not read
    EXPECT_EQ(s.Cancel_Blocked_Status, "3");

    // 0 is accepted for every flag and number, and status values are trimmed, so ' 4 ' reads as 4.
    write("[Form]\nAct_Sepas_Timeing=0\nAct_Take_TQ_ID_After_Charting=0\ndefault_cs_to_create_time=0\n"
          "default_cp_expert_to_create_time=0\nSynchronization_Sepas_Timer=10\nCancel_Blocked_Status= 4 \n"
          "Kiosk_Cancellable_Status=2\n");
    s = SepasSettings{};
    EXPECT_TRUE(readSepasSettings(path, s).error.isEmpty());
    EXPECT_EQ(s.Cancel_Blocked_Status, "4");
    EXPECT_EQ(s.Kiosk_Cancellable_Status, "2");
}
