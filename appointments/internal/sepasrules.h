#pragma once

// What the appointment book's chart panel, its national appointment exchange, the experts' working
// calendar and the whole-day board decide, without a window: parameter texts, settings, record
// contents and the checks on national answers.

#include "ehealth/ehealth.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace kv {

class DataSet;

// ---- The chart panel's criteria row

struct ChartCriteria {
    QString from_date, to_date, from_time, to_time;
    QString amount, c_week, cp_expert, cs, time_count, C_Specialty, c_kind, C_Reason_Remove;
};
// The current row of the criteria table (empty texts for columns it lacks).
ChartCriteria chartCriteriaOf(const DataSet& row);

// The kind share: "<c_combo>~<percentage>~&" per row from the first, joined by "~"; an empty or
// closed table gives "".
QString kindShareText(const DataSet& percentages);

// 3711, user-last layout.
QString settingsListParam(const ChartCriteria& c, const QString& userCode);
// 2301: the session prefix and twelve values ending '0'.
QString chartAParam(const QString& sessionPrefix, const ChartCriteria& c);
// 3726 (and 5506, 5513): the session prefix, the slot id, the eleven criteria and the kind share.
QString chartSelectParam(const QString& sessionPrefix, const QString& slotId, const ChartCriteria& c,
                         const QString& share);
// 3751 and 3754.
QString lockParam(const QString& sessionPrefix, const ChartCriteria& c);
// 5514: as 3726 with '' and the removal reason after the eleven criteria.
QString reasonSelectParam(const QString& sessionPrefix, const ChartCriteria& c);
// 5529: one day (twice) and the expert of the grids, the rest of the panel.
QString dayExpertSelectParam(const QString& sessionPrefix, const QString& day, const QString& expert,
                             const ChartCriteria& c, const QString& share);
// The fixed selection of the list routines: slot id, '0','0','00:01','23:59' and eight '0'.
QString fixedSelectParam(const QString& sessionPrefix, const QString& slotId);
// The session prefix followed by the values.
QString withSessionPrefix(const QString& sessionPrefix, const QStringList& values);

// The weekday clean-up needs an expert and a weekday from 0 to 6.
bool weekdayCleanupAllowed(const QString& cpExpert, const QString& cWeek);

// ---- The expert working calendar

// A new calendar row: weekday 0, shift 1, branch 101, active.
struct CalendarRow {
    QString cp_expert, c_week = QStringLiteral("0"), c_shift = QStringLiteral("1"),
                       c_branch = QStringLiteral("101"), expert_stime, expert_etime, fdate, tdate;
    bool act = true;
};
CalendarRow calendarRowOf(const DataSet& row);
// 2792 and 2793: ten values, `act` as -1 or 0, the user last.
QString calendarSaveParam(const CalendarRow& row, const QString& userCode);

// ---- The whole-day board

// The refresh interval: a whole number of seconds above 0, else 60 s.
int boardIntervalMs(const QString& text);

// ---- National appointment settings (Temp/timeing_f/_1004_timeing_f_sepas_config.ini, section Form)

struct SepasSettings {
    bool Act_Sepas_Timeing = false;
    bool Act_Take_TQ_ID_After_Charting = false;
    int default_cs_to_create_time = 0;
    int default_cp_expert_to_create_time = 0;
    QString default_C_Specialty_to_create_time;
    int Synchronization_Sepas_Timer = 10;
    QString HF_Address, HF_ID_Assigner, HF_ID_ID, HF_ID_Issuer, HF_ID_Type_, HF_InternalID, HF_Type,
        HF_Terminology_id, HF_Value;
    QString tabCaptions[6];
    // The national status that keeps the book from cancelling an appointment at the service, and the
    // one status the kiosk may cancel: both "3" unless the file says otherwise.
    QString Cancel_Blocked_Status = QStringLiteral("3");
    QString Kiosk_Cancellable_Status = QStringLiteral("3");
};

QString sepasSettingsPath();
// Reads the file's keys in order into `s`. A Boolean or integer key that is missing or does not
// convert ends the reading there: the keys before it stay read and the error names the key.
// Nothing is read and the error says "FILE NOT FOUND" when the file is missing.
struct SettingsRead {
    bool found = false;
    QString error;
};
SettingsRead readSepasSettings(const QString& path, SepasSettings& s);
// "-1"/"0", any whole number (0 false), "True"/"False" in any case.
std::optional<bool> textToBoolean(const QString& text);

// ---- National values

// A Persian-calendar date (year/month/day, ten characters) and an hour:minute time as the record's
// numbers; no calendar conversion. Nothing when either is malformed.
struct DateTimeParts {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
std::optional<DateTimeParts> parseDateTime(const QString& date, const QString& time);
void setDateTime(RDO_DATE_TIME& target, const DateTimeParts& parts);
// An integer column of a row; nothing when it is not a whole number.
std::optional<int> wholeNumberOf(const QString& text);
// A number column read as an integer: a whole number, or a decimal one without a fraction ("1254.0").
std::optional<int> integralValue(const QString& text);

// Provider of a 5506 row: {Provider_FN, Provider_LN, Med_Council id, specialty}.
void setProvider(RHealthcareProviderVO& target, const DataSet& row);
void setFacilityUnit(RHealthOrganizationUnitVO& target, const SepasSettings& s);
// A coded value with the routine's default when the code or the name is empty.
struct Coded {
    QString code, terminology, value;
};
Coded reasonOrDefault(const QString& rc, const QString& name, const Coded& fallback);
inline const Coded scheduleRemovalReason{QStringLiteral("302"), QStringLiteral("HQS"),
                                         QStringLiteral("عدم امکان حضور پزشک")};
inline const Coded appointmentRemovalReason{QStringLiteral("301"), QStringLiteral("HQS"),
                                            QStringLiteral("عدم امکان حضور بیمار")};
inline const Coded defaultSentStatus{QStringLiteral("5"), QStringLiteral("HQS"), QStringLiteral("لغو شده توسط پزشک")};

// A publish answer is the block's TQ_ID when longer than 10 characters and the slot is known.
bool isTrackingAnswer(const QString& answer, int idTimeing);

// One appointment booked at the service: the 27 values of 5519 after the session prefix.
QStringList appointmentValues(const RPersonAppointmentVO& a);
// Recorded only with a 10-character national code and a tracking id of at least 10.
bool appointmentQualifies(const RPersonAppointmentVO& a);
// "\n\r" first last "\n\r" national code mobile tracking id.
QString appointmentSummary(const RPersonAppointmentVO& a);

// The removed-schedule list: one tracking id per line, trimmed; lines shorter than a tracking id
// (36 characters) are left out.
QStringList removedScheduleIds(const QString& list);

} // namespace kv

namespace kv {
// The national settings in force, program-wide: read again each time the book is created.
SepasSettings& sepasSettings();
} // namespace kv
