/*
 * Turns the chart panel's criteria row, the experts' calendar rows and national appointment
 * records into parameter texts, and holds the checks the appointment book applies to text values
 * and national answers. Most builders start from a session prefix and append spParam of a fixed
 * value order, so each value's position is the contract with the called operation. Number and
 * Boolean parsing go through wholeNumberOf, which textToBoolean, integralValue, boardIntervalMs
 * and the settings reader share. The settings reader fills a caller-owned struct in a fixed key
 * order and stops at the first bad numeric or Boolean key.
 */
#include "appointments/internal/sepasrules.h"

#include "core/base/inifile.h"
#include "core/data/dataset.h"
#include "core/net/spparam.h"
#include "core/session/optionfiles.h"

#include <QFileInfo>

#include <cmath>

namespace kv {

namespace {

// An unknown column, a closed table or an empty one all give an empty text rather than an error.
QString text(const DataSet& row, const char* field) {
    const int c = row.fieldIndex(QString::fromLatin1(field));
    if (c < 0 || !row.isActive() || row.isEmpty())
        return {};
    return row.value(c);
}

// The eleven criteria in the order several parameters share; C_Reason_Remove is left out and
// appended separately where needed.
QStringList criteriaValues(const ChartCriteria& c) {
    return {c.from_date, c.to_date, c.from_time, c.to_time, c.amount,      c.c_week,
            c.cp_expert, c.cs,      c.time_count, c.C_Specialty, c.c_kind};
}

// Section name of the settings file; every key is read from this section.
const QString form = QStringLiteral("Form");

} // namespace

ChartCriteria chartCriteriaOf(const DataSet& row) {
    ChartCriteria c;
    c.from_date = text(row, "from_date");
    c.to_date = text(row, "to_date");
    c.from_time = text(row, "from_time");
    c.to_time = text(row, "to_time");
    c.amount = text(row, "amount");
    c.c_week = text(row, "c_week");
    c.cp_expert = text(row, "cp_expert");
    c.cs = text(row, "cs");
    c.time_count = text(row, "time_count");
    c.C_Specialty = text(row, "C_Specialty");
    c.c_kind = text(row, "c_kind");
    c.C_Reason_Remove = text(row, "C_Reason_Remove");
    return c;
}

// Example: rows (1, 40) and (2, 60) give "1~40~&~2~60~&": each item ends in "~&" and items are
// joined by "~".
QString kindShareText(const DataSet& percentages) {
    const int code = percentages.fieldIndex(u"c_combo");
    const int share = percentages.fieldIndex(u"percentage");
    // A missing c_combo or percentage column gives an empty share, as a closed table does.
    if (!percentages.isActive() || code < 0 || share < 0)
        return {};
    QStringList items;
    for (int row = 0; row < percentages.recordCount(); ++row)
        items << percentages.valueAt(row, code) + u'~' + percentages.valueAt(row, share) + QStringLiteral("~&");
    return items.join(u'~');
}

// With no values the prefix comes back alone, without a trailing comma.
QString withSessionPrefix(const QString& sessionPrefix, const QStringList& values) {
    if (values.isEmpty())
        return sessionPrefix;
    return sessionPrefix + u',' + spParam(values);
}

// No session prefix here; unlike criteriaValues, c_week comes before amount and cs before
// cp_expert, with two empty places before the user code.
QString settingsListParam(const ChartCriteria& c, const QString& userCode) {
    return spParam({c.from_date, c.to_date, c.from_time, c.to_time, c.c_week, c.amount, c.cs, c.cp_expert, QString(),
                    QString(), userCode});
}

// Twelve values: the eleven criteria and a trailing "0".
QString chartAParam(const QString& sessionPrefix, const ChartCriteria& c) {
    return withSessionPrefix(sessionPrefix, criteriaValues(c) << QStringLiteral("0"));
}

QString chartSelectParam(const QString& sessionPrefix, const QString& slotId, const ChartCriteria& c,
                         const QString& share) {
    // Thirteen values: the slot id, the eleven criteria, then the share.
    return withSessionPrefix(sessionPrefix, QStringList{slotId} + criteriaValues(c) + QStringList{share});
}

QString lockParam(const QString& sessionPrefix, const ChartCriteria& c) {
    // Nine values starting with "0"; amount, time_count and C_Specialty are not sent.
    return withSessionPrefix(sessionPrefix, {QStringLiteral("0"), c.from_date, c.to_date, c.from_time, c.to_time,
                                             c.cp_expert, c.c_week, c.cs, c.c_kind});
}

QString reasonSelectParam(const QString& sessionPrefix, const ChartCriteria& c) {
    // Fourteen values: "0", the eleven criteria, an empty place, then the removal reason.
    return withSessionPrefix(sessionPrefix,
                             QStringList{QStringLiteral("0")} + criteriaValues(c) + QStringList{QString(), c.C_Reason_Remove});
}

QString dayExpertSelectParam(const QString& sessionPrefix, const QString& day, const QString& expert,
                             const ChartCriteria& c, const QString& share) {
    // The day fills both the from and to date with a whole-day range 00:01 to 23:59, and the
    // expert argument takes cp_expert's place; thirteen values.
    return withSessionPrefix(sessionPrefix, {QStringLiteral("0"), day, day, QStringLiteral("00:01"),
                                             QStringLiteral("23:59"), c.amount, c.c_week, expert, c.cs, c.time_count,
                                             c.C_Specialty, c.c_kind, share});
}

QString fixedSelectParam(const QString& sessionPrefix, const QString& slotId) {
    // Thirteen values in all: five fixed here and eight zeros added below.
    QStringList values{slotId, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("00:01"), QStringLiteral("23:59")};
    for (int i = 0; i < 8; ++i)
        values << QStringLiteral("0");
    return withSessionPrefix(sessionPrefix, values);
}

// Example: expert " 12 " with week "6" passes; expert "0", week "7" or a non-number fails.
bool weekdayCleanupAllowed(const QString& cpExpert, const QString& cWeek) {
    const std::optional<int> expert = wholeNumberOf(cpExpert);
    const std::optional<int> week = wholeNumberOf(cWeek);
    return expert && *expert > 0 && week && *week >= 0 && *week <= 6;
}

CalendarRow calendarRowOf(const DataSet& row) {
    CalendarRow r;
    r.cp_expert = text(row, "cp_expert");
    r.c_week = text(row, "c_week");
    r.c_shift = text(row, "c_shift");
    r.c_branch = text(row, "c_branch");
    r.expert_stime = text(row, "expert_stime");
    r.expert_etime = text(row, "expert_etime");
    r.fdate = text(row, "fdate");
    r.tdate = text(row, "tdate");
    // An act text that does not convert counts as inactive, not as the struct default of true.
    r.act = textToBoolean(text(row, "act")).value_or(false);
    return r;
}

QString calendarSaveParam(const CalendarRow& r, const QString& userCode) {
    // act goes out as -1 for true and 0 for false, the pair textToBoolean reads back as true and
    // false.
    return spParam({r.cp_expert, r.c_week, r.c_shift, r.c_branch, r.expert_stime, r.expert_etime, r.fdate, r.tdate,
                    r.act ? QStringLiteral("-1") : QStringLiteral("0"), userCode});
}

// Example: "30" gives 30000 ms; "0", "-5", "abc" or anything above 86400 s gives 60000. The upper
// bound also keeps seconds*1000 within int.
int boardIntervalMs(const QString& text) {
    const std::optional<int> seconds = wholeNumberOf(text);
    if (!seconds || *seconds <= 0 || *seconds > 24 * 3600)
        return 60000;
    return *seconds * 1000;
}

// Words are tried before numbers, so "-1" and "2" give true and "0" gives false; an empty or other
// text gives nothing.
std::optional<bool> textToBoolean(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    if (const std::optional<int> n = wholeNumberOf(t))
        return *n != 0;
    return std::nullopt;
}

std::optional<int> wholeNumberOf(const QString& text) {
    bool ok = false;
    // Surrounding blanks are dropped; toInt rejects fractions and out-of-range numbers, so "1.0"
    // gives nothing here.
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

// Example: "1254.0" fails wholeNumberOf, parses as 1254.0, equals its floor and lies in int range,
// so 1254; "12.5" and "3e10" give nothing.
std::optional<int> integralValue(const QString& text) {
    if (const std::optional<int> n = wholeNumberOf(text))
        return n;
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (!ok || d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0)
        return std::nullopt;
    return int(d);
}

QString sepasSettingsPath() {
    // The file lives in the temporary folder named for timeing_f.
    return windowTempFolder(QStringLiteral("timeing_f")) + QStringLiteral("/_1004_timeing_f_sepas_config.ini");
}

SettingsRead readSepasSettings(const QString& path, SepasSettings& s) {
    SettingsRead read;
    // A missing file leaves s untouched and found false.
    if (!QFileInfo::exists(path)) {
        read.error = QStringLiteral("FILE NOT FOUND\n\r") + path;
        return read;
    }
    // found means only that the file exists, not that every key was read.
    read.found = true;
    const IniFile ini(path);
    // A missing key reads as an empty text, which the Boolean and integer converters reject.
    auto str = [&](const char* key) { return ini.readString(form, QLatin1String(key), QString()); };
    // Each converted key either converts or ends the reading with the key named.
    auto fail = [&](const char* key) {
        // The message quotes the raw text, e.g. "'yes' is not a valid value of Act_Sepas_Timeing".
        read.error = QStringLiteral("'%1' is not a valid value of %2").arg(str(key), QLatin1String(key));
        return read;
    };
    // The target changes only on success, so a failing key keeps the struct's earlier value.
    auto boolean = [&](const char* key, bool& target) {
        const std::optional<bool> v = textToBoolean(str(key));
        if (v)
            target = *v;
        return v.has_value();
    };
    auto integer = [&](const char* key, int& target) {
        const std::optional<int> v = wholeNumberOf(str(key));
        if (v)
            target = *v;
        return v.has_value();
    };
    if (!boolean("Act_Sepas_Timeing", s.Act_Sepas_Timeing))
        return fail("Act_Sepas_Timeing");
    if (!boolean("Act_Take_TQ_ID_After_Charting", s.Act_Take_TQ_ID_After_Charting))
        return fail("Act_Take_TQ_ID_After_Charting");
    if (!integer("default_cs_to_create_time", s.default_cs_to_create_time))
        return fail("default_cs_to_create_time");
    if (!integer("default_cp_expert_to_create_time", s.default_cp_expert_to_create_time))
        return fail("default_cp_expert_to_create_time");
    // Text keys never fail; a missing one overwrites the field with an empty text.
    s.default_C_Specialty_to_create_time = str("default_C_Specialty_to_create_time");
    if (!integer("Synchronization_Sepas_Timer", s.Synchronization_Sepas_Timer))
        return fail("Synchronization_Sepas_Timer");
    s.HF_Address = str("HF_Address");
    s.HF_ID_Assigner = str("HF_ID_Assigner");
    s.HF_ID_ID = str("HF_ID_ID");
    s.HF_ID_Issuer = str("HF_ID_Issuer");
    s.HF_ID_Type_ = str("HF_ID_Type_");
    s.HF_InternalID = str("HF_InternalID");
    s.HF_Type = str("HF_Type");
    s.HF_Terminology_id = str("HF_Terminology_id");
    s.HF_Value = str("HF_Value");
    // Captions come from Tab_Sheet_3_0_Caption through Tab_Sheet_3_5_Caption.
    for (int i = 0; i < 6; ++i)
        s.tabCaptions[i] = ini.readString(form, QStringLiteral("Tab_Sheet_3_%1_Caption").arg(i), QString());
    // The two status keys replace their defaults only when non-blank after trimming, so an absent
    // key keeps "3".
    for (auto [key, target] : {std::pair{"Cancel_Blocked_Status", &s.Cancel_Blocked_Status},
                               std::pair{"Kiosk_Cancellable_Status", &s.Kiosk_Cancellable_Status}}) {
        const QString value = str(key).trimmed();
        if (!value.isEmpty())
            *target = value;
    }
    return read;
}

std::optional<DateTimeParts> parseDateTime(const QString& date, const QString& time) {
    const QString d = date.trimmed();
    const QString t = time.trimmed();
    // The shape is checked before any digit: a ten-character date with slashes at 4 and 7, a time
    // with a colon at 2; "1402/07/15" with "09:30" passes, "1402/7/15" does not. Seconds are never
    // read and stay 0.
    if (d.size() != 10 || d[4] != u'/' || d[7] != u'/' || t.size() < 5 || t[2] != u':')
        return std::nullopt;
    auto number = [](QStringView part) -> std::optional<int> {
        // Only ASCII digits count: other Unicode digits and signs give nothing even where isDigit
        // accepts them.
        for (QChar c : part)
            if (!c.isDigit() || c.unicode() > 127)
                return std::nullopt;
        return part.toInt();
    };
    const auto y = number(QStringView(d).mid(0, 4));
    const auto m = number(QStringView(d).mid(5, 2));
    const auto dd = number(QStringView(d).mid(8, 2));
    const auto h = number(QStringView(t).mid(0, 2));
    const auto mi = number(QStringView(t).mid(3, 2));
    if (!y || !m || !dd || !h || !mi)
        return std::nullopt;
    return DateTimeParts{*y, *m, *dd, *h, *mi, 0};
}

// The ISO text is cleared, so only the numeric fields carry the time.
void setDateTime(RDO_DATE_TIME& target, const DateTimeParts& p) {
    target.Year = p.year;
    target.Month = p.month;
    target.Day = p.day;
    target.Hour = p.hour;
    target.Minute = p.minute;
    target.Second = p.second;
    setKvText(target.ISOString, QString());
}

void setProvider(RHealthcareProviderVO& target, const DataSet& row) {
    // Missing columns give empty texts through text(); the specialty always uses the terminology
    // thritaEHR.specialty.
    setKvText(target.FirstName, text(row, "Provider_FN"));
    setKvText(target.LastName, text(row, "Provider_LN"));
    setIdentifier(target.Identifier, QStringLiteral("Med_Council"), text(row, "Provider_ID"),
                  QStringLiteral("Med_Council"), QStringLiteral("Med_ID"));
    setCodedText(target.Specialty, text(row, "Provider_CS"), QStringLiteral("thritaEHR.specialty"),
                 text(row, "Provider_NS"));
}

// Every facility value comes from the settings, so an unread file leaves them empty.
void setFacilityUnit(RHealthOrganizationUnitVO& target, const SepasSettings& s) {
    setKvText(target.Address, s.HF_Address);
    setIdentifier(target.ID, s.HF_ID_Assigner, s.HF_ID_ID, s.HF_ID_Issuer, s.HF_ID_Type_);
    setKvText(target.InternalID, s.HF_InternalID);
    setCodedText(target.Type_, s.HF_Type, s.HF_Terminology_id, s.HF_Value);
}

// Example: rc "304" with an empty name returns the fallback unchanged; with both set the
// terminology is always HQS.
Coded reasonOrDefault(const QString& rc, const QString& name, const Coded& fallback) {
    if (rc.isEmpty() || name.isEmpty())
        return fallback;
    return {rc, QStringLiteral("HQS"), name};
}

// Only length and a positive slot id count, not the content: an 11-character answer with idTimeing
// 5 qualifies, a 10-character one does not.
bool isTrackingAnswer(const QString& answer, int idTimeing) {
    return answer.size() > 10 && idTimeing > 0;
}

QStringList appointmentValues(const RPersonAppointmentVO& a) {
    // Numbers are written in decimal; the position of each of the 27 values is the contract with
    // the receiving operation.
    auto n = [](qint64 v) { return QString::number(v); };
    const RDO_DATE_TIME& d = a.DateTime;
    const RHealthOrganizationUnitVO& f = a.HealthcareFacillity;
    return {n(d.Year),
            n(d.Month),
            n(d.Day),
            n(d.Hour),
            n(d.Minute),
            n(d.Second),
            kvQString(d.ISOString),
            n(a.Duration),
            kvQString(f.Name),
            kvQString(f.InternalID),
            kvQString(f.DepartmentName),
            kvQString(f.Address),
            kvQString(a.HID.Assigner),
            kvQString(a.HID.ID),
            kvQString(a.HID.Issuer),
            kvQString(a.HID.Type_),
            kvQString(a.Person.FirstName),
            kvQString(a.Person.LastName),
            kvQString(a.Person.Father_FirstName),
            kvQString(a.Person.Nationalcode),
            kvQString(a.Person.BirthDate.ISOString),
            kvQString(a.Person.MobileNumber),
            kvQString(a.Provider.FirstName),
            kvQString(a.Provider.LastName),
            kvQString(a.Provider.Identifier.ID),
            kvQString(a.QueueNumber),
            kvQString(a.TrackingQeueID)};
}

bool appointmentQualifies(const RPersonAppointmentVO& a) {
    // Both texts are trimmed before counting, so a national code padded with blanks still
    // qualifies.
    return kvQString(a.Person.Nationalcode).trimmed().size() == 10 && kvQString(a.TrackingQeueID).trimmed().size() >= 10;
}

QString appointmentSummary(const RPersonAppointmentVO& a) {
    const QString br = QStringLiteral("\n\r");
    return br + kvQString(a.Person.FirstName) + u' ' + kvQString(a.Person.LastName) + br +
           kvQString(a.Person.Nationalcode) + u' ' + kvQString(a.Person.MobileNumber) + u' ' +
           kvQString(a.TrackingQeueID);
}

// Splits on "\n" only; trimming drops a "\r" left by Windows line ends. Blank lines and lines
// under 36 characters are dropped, so "abc" is left out.
QStringList removedScheduleIds(const QString& list) {
    QStringList ids;
    for (const QString& line : list.split(u'\n')) {
        const QString id = line.trimmed();
        if (id.size() >= 36)
            ids << id;
    }
    return ids;
}

} // namespace kv
