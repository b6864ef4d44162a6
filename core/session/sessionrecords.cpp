/*
 * Builds the main window's in-memory records and exit timing: the filter record with its declared
 * and lookup fields and one open row, the one-row login-user record, and the eight status-bar
 * texts. ExitSchedule remembers the server time of the previous tick and the settings that have
 * already fired, so each exit or warning time fires at most once, even when a tick jumps past it
 * or across midnight. Call start with the server time, or let the first readable tick begin one
 * second before itself, then tick with each new server time.
 */
#include "core/session/sessionrecords.h"

#include "core/base/clientconfig.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/net/wirecoding.h"
#include "core/session/maintables.h"
#include "core/session/session.h"

namespace kv {

// Field sizes here are the widths of text fields; integer fields pass size 0.
void declareFilterFields(DataSet& f) {
    using T = FieldType;
    auto text = [&f](const char* name, int size) { f.addField(QLatin1String(name), T::Text, size); };
    auto integer = [&f](const char* name) { f.addField(QLatin1String(name), T::Integer, 0); };
    text("fdate", 10);
    text("tdate", 10);
    text("ftime", 20);
    text("ttime", 20);
    for (const char* n : {"cp", "cp_expert", "cs", "c_pay", "c_bnk", "c_insura", "c_insura_sub", "ins_cp",
                          "edi_cp", "del_cp"})
        integer(n);
    text("descr", 200);
    text("etime", 5);
    text("stime", 5);
    for (const char* n : {"cr", "cc", "ccs", "c_kind", "cp_technician", "c_shift", "c_branch"})
        integer(n);
    for (const char* n : {"cp_str", "cp_expert_str", "cs_str", "c_insura_str", "cc_str", "cp_technican_str",
                          "c_shift_str", "c_branch_str"})
        text(n, 10000);
    integer("cp_den_lab");
    for (const char* n : {"np_no_lookup", "np_mobil", "np_nid", "np_unid"})
        text(n, 20);
    text("today_date", 10);
    integer("c_special_filter");
    text("ins_np", 20);
    for (const char* n : {"from_price", "to_price"}) {
        // The two price fields show their value through a custom text getter; the second argument
        // is ignored.
        const int i = f.addField(QLatin1String(n), T::Money, 0);
        f.fieldDef(i).getText = [](const QString& value, bool) {
            // "###,###,###,###,###,###,###,0": grouped integer part, no decimals.
            bool ok = false;
            // Text that does not parse as a number, an empty value included, is returned
            // unchanged.
            const double v = value.trimmed().toDouble(&ok);
            if (!ok)
                return value;
            QString digits = QString::number(qint64(std::llround(std::abs(v))));
            // Commas go in from the right, every three digits, stopping before position 0 so no
            // leading comma appears. Example: 1234567.6 rounds to 1234568, giving 1234,568 and
            // then 1,234,568; 123 gets none.
            for (qsizetype pos = digits.size() - 3; pos > 0; pos -= 3)
                digits.insert(pos, QLatin1Char(','));
            // The minus sign depends on the rounded value, so -0.3 shows as 0, not -0.
            return (v < 0 && std::llround(v) != 0 ? QStringLiteral("-") : QString()) + digits;
        };
    }
    integer("c_special_date");
    integer("c_special_insura");
}

void Create_CDS_Filter_Lookup_Fields(MainTables& t) {
    DataSet& f = t.CDS_Filter;
    // Declares the fields only when the record has none, so a record already declared by
    // declareFilterFields is not declared twice.
    if (f.fieldCount() == 0)
        declareFilterFields(f);
    struct Lookup {
        const char* field;
        int size;
        DataSet& table;
        const char* keyColumn;
        const char* resultColumn;
        const char* keyField;
    };
    // Each row names the new field, its width, the table searched, the column matched, the column
    // shown and the filter field holding the key. Example: n_pay takes c_pay, finds that value in
    // c_combo of CDS_combo_10_pay and shows its n_combo.
    const Lookup lookups[] = {
        {"ns", 50, t.CDS_ser, "cs", "ns", "cs"},
        {"name_expert", 50, t.CDS_expert, "cp", "name_expert", "cp_expert"},
        {"n_pay", 50, t.CDS_combo_10_pay, "c_combo", "n_combo", "c_pay"},
        {"n_bnk", 50, t.CDS_combo_6_bnk, "c_combo", "n_combo", "c_bnk"},
        {"nr", 50, t.CDS_combo_13_timeing_cr, "c_combo", "n_combo", "cr"},
        {"n_insura", 50, t.CDS_insura, "c_insura", "n_insura", "c_insura"},
        {"n_insura_sub", 50, t.CDS_insura_sub, "c_insura_sub", "n_insura_sub", "c_insura_sub"},
        {"nc", 50, t.CDS_ser_c, "cc", "nc", "cc"},
        {"ncs", 50, t.CDS_ser_cs, "ccs", "ncs", "ccs"},
        {"n_technician", 50, t.CDS_technician, "cp", "n_technician", "cp_technician"},
        {"n_kind", 50, t.lookup_ser_cost_c_kind, "c_combo", "n_combo", "c_kind"},
        {"n_shift", 50, t.CDS_lookup_shift, "c_shift", "n_shift", "c_shift"},
        {"n_branch", 50, t.CDS_lookup_branch, "c_branch", "n_branch", "c_branch"},
        {"n_den_lab", 50, t.CDS_den_lab, "cp", "n_den_lab", "cp_den_lab"},
        {"n_special_filter", 100, t.CDS_Lookup_c_special_filter_28, "c_combo", "n_combo", "c_special_filter"},
        {"n_special_date", 100, t.CDS_Lookup_c_special_date_30, "c_combo", "n_combo", "c_special_date"},
        {"n_special_insura", 100, t.CDS_Lookup_c_special_insura_31, "c_combo", "n_combo", "c_special_insura"},
    };
    // The person-name lookup exists only with loadAllPerson and is added before all the others.
    if (t.options.loadAllPerson)
        f.fieldDef(f.addLookupField(QStringLiteral("np"), QStringLiteral("cp"), &t.CDS_per,
                                    QStringLiteral("cp"), QStringLiteral("np")))
            .size = 50;
    for (const Lookup& l : lookups)
        f.fieldDef(f.addLookupField(QLatin1String(l.field), QLatin1String(l.keyField), &l.table,
                                    QLatin1String(l.keyColumn), QLatin1String(l.resultColumn)))
            .size = l.size;
    // Every row appended later starts with the date known at that moment.
    f.onNewRecord = [](DataSet& ds) {
        // The date is read from programState at the moment each row is appended, not when this
        // hook is set.
        if (ds.hasField(u"today_date"))
            ds.fieldByName(u"today_date").setAsString(programState().serverDate);
    };
    // The hook is set before append, so the row appended here gets today's date too.
    f.open();
    f.append();
}

void buildLoginUserRecord(MainTables& t, const QString& serverTime) {
    DataSet& r = t.CDS_login_user;
    // Closing and clearing the fields first lets each call rebuild the record from nothing.
    r.close();
    r.clearFields();
    const LoginSession& s = Login_Session();
    struct Value {
        const char* field;
        FieldType type;
        int size;
        QString value;
    };
    QString centre;
    // The centre name comes from the first settings row; it stays empty when the settings table is
    // closed, empty or lacks center_name.
    if (t.CDS_msetting.isActive() && !t.CDS_msetting.isEmpty() && t.CDS_msetting.hasField(u"center_name"))
        centre = t.CDS_msetting.valueAt(0, t.CDS_msetting.fieldIndex(u"center_name"));
    const Value values[] = {
        {"center_name", FieldType::Text, 50, centre},
        {"lucp", FieldType::Integer, 0, QString::number(s.userCode)},
        {"lunp", FieldType::Text, 20, s.displayName},
        {"lu_date", FieldType::Text, 10, programState().serverDate},
        {"lu_time", FieldType::Text, 5, serverTime},
        {"c_shift", FieldType::Integer, 0, QString::number(s.shiftCode)},
        {"n_shift", FieldType::Text, 20, s.shiftName},
        {"c_branch", FieldType::Integer, 0, QString::number(s.branchCode)},
        {"n_branch", FieldType::Text, 20, s.branchName},
    };
    // Fields are added in the order of values, so the running index in the second loop matches
    // each field.
    for (const Value& v : values)
        r.addField(QLatin1String(v.field), v.type, v.size);
    r.open();
    r.append();
    int i = 0;
    for (const Value& v : values)
        // The record keeps its declared widths, as the report templates were laid out for them.
        r.setValue(i++, v.size > 0 ? v.value.left(v.size) : v.value);
    r.post();
}

QStringList statusPanelTexts(MainTables& t, const QString& serverTime) {
    const LoginSession& s = Login_Session();
    QString centre;
    // Unlike the login-user record, the centre name here is trimmed and never cut to a width.
    if (t.CDS_msetting.isActive() && !t.CDS_msetting.isEmpty() && t.CDS_msetting.hasField(u"center_name"))
        centre = trimmedText(t.CDS_msetting.valueAt(0, t.CDS_msetting.fieldIndex(u"center_name")));
    // Order: server date and time, display name and user code, shift, branch, centre, 00:00, the
    // users-log record count, and Port_01 only in support mode, otherwise empty.
    return {programState().serverDate + QLatin1Char(' ') + serverTime,
            s.displayName + QLatin1Char(' ') + QString::number(s.userCode),
            s.shiftName,
            s.branchName,
            centre,
            QStringLiteral("00:00"),
            QString::number(t.settings.users_log_record_count),
            s.supportMode ? clientConfig().port(QStringLiteral("Port_01")) : QString()};
}

// ---------------------------------------------------------------- exit timer

namespace {
// Formats with seconds are tried first, each with and then without a leading zero; 7:05 fails the
// first three and matches H:mm. An invalid QTime means no format matched.
QTime parseTime(const QString& text) {
    const QString t = text.trimmed();
    for (const char* format : {"HH:mm:ss", "H:mm:ss", "HH:mm", "H:mm"}) {
        const QTime time = QTime::fromString(t, QLatin1String(format));
        if (time.isValid())
            return time;
    }
    return {};
}
} // namespace

void ExitSchedule::start(const QString& serverTime) {
    // An unreadable time leaves m_previous invalid, and the first tick then starts one second
    // before itself.
    m_previous = parseTime(serverTime);
}

// A setting counts as reached when it lies in the interval after the previous tick up to and
// including now.
bool ExitSchedule::reached(const QString& setting, const QTime& now) const {
    if (setting.trimmed().isEmpty())
        return false;
    const QTime at = parseTime(setting);
    if (!at.isValid() || !now.isValid() || !m_previous.isValid())
        return false;
    // Example: previous 13:59:30, now 14:00:30, setting 14:00 falls inside and is reached. When
    // previous equals now the interval is empty, so nothing is reached.
    if (m_previous <= now)
        return at > m_previous && at <= now;
    // A clock set back a little (a time correction) reaches nothing; only a step back
    // of more than half a day is the next day's time after midnight.
    if (now.secsTo(m_previous) <= 12 * 60 * 60)
        return false;
    // Across midnight the interval wraps. Example: previous 23:59:50, now 00:00:10: the step back
    // is 86380 seconds, over half a day, so 23:59:55 and 00:00 are both reached. A step back of 30
    // seconds reaches nothing.
    return at > m_previous || at <= now;
}

ExitSchedule::Tick ExitSchedule::tick(const QString& serverTime) {
    Tick result;
    const QTime now = parseTime(serverTime);
    // The previous time is left as it was, so the next readable tick covers the whole gap.
    if (!now.isValid())
        return result; // an empty or unreadable time never matches
    // Starting one second back lets a setting equal to this first time fire now. At 00:00:00 this
    // wraps to 23:59:59, which reached treats as crossing midnight.
    if (!m_previous.isValid())
        m_previous = now.addSecs(-1);
    // Each setting fires once; an exit time and a warning time may name the same minute.
    auto fire = [&](const QStringList& times, const QString& kind) {
        bool any = false;
        for (const QString& t : times)
            if (!m_fired.contains(kind + t) && reached(t, now)) {
                any = true;
                m_fired.insert(kind + t);
            }
        return any;
    };
    // Both lists are checked on every tick; the alarm check runs even when an exit fires.
    const bool exit = fire(m_exit, QStringLiteral("exit:"));
    const bool alarm = fire(m_alarm, QStringLiteral("alarm:"));
    // When both fire on one tick, the exit message comes before the warning message.
    if (exit)
        result.messages << QStringLiteral("   زمان خروج از برنامه    Exit time Program : ") + serverTime;
    if (alarm)
        result.messages << QStringLiteral(
                               "!\n\r   هشدار زمان خروج از برنامه    \n\r  Alarm time  program : ") +
                               serverTime;
    result.exitProgram = exit;
    m_previous = now;
    return result;
}

} // namespace kv
