/*
 * Fills the session's shared tables from the server after login, each request carrying the session
 * token and the user code, and copies the first row of some settings tables into MainSettings. The
 * permission set is loaded first and handled apart: a failure becomes a message instead of an
 * exception, and both the menu hook and the run rights depend on it. The later loads keep a fixed
 * order because some depend on earlier ones; for example, the insurance settings depend on a flag
 * of operation 1500. A restart asked by the server is checked between groups of loads and ends the
 * loading early, so the later tables stay unloaded.
 */
#include "core/session/mainstartup.h"

#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/net/gateway.h"
#include "core/net/spparam.h"
#include "core/session/maintables.h"
#include "core/session/permissions.h"
#include "core/session/session.h"

namespace kv {

namespace {

// Put between the heading and the reason in the permission failure message; it is used twice
// there, which leaves a blank line.
const QString LfCr = QStringLiteral("\n\r");

// The user code as decimal text, so code 12 gives "12". It is the parameter of the permission
// loads and one value in several spParam lists.
QString userText() {
    return QString::number(Login_Session().userCode);
}

// Every request sends the session token and user code text of the current session. An error raised
// by the request reaches the caller, except where loadPermissionSet catches it.
void load(DataSet& table, int operation, const QString& sp_param) {
    const LoginSession& s = Login_Session();
    Server_Open_DataSet(table, operation, sp_param, s.sessionToken, s.userCodeText);
}

// A closed set counts as having no row, so callers need no separate isActive check.
bool hasRow(DataSet& table) {
    return table.isActive() && !table.isEmpty();
}

// The server asked for a restart: a fresh copy loads everything again.
bool restarting() {
    return programState().restartAsked;
}

// Loads the user's permission set; the reason when its answer could not be
// read (then the set is closed and no code is held). An empty answer or
// "error" is an empty set; a status row is the server's own message, which
// the gateway has shown.
QString loadPermissionSet(DataSet& set, const QString& user) {
    try {
        // Only this load is guarded. Any other failed load in loadSessionTables ends the whole
        // loading with the raised error.
        load(set, 1001, user);
    } catch (const Error& e) {
        set.close();
        return e.message();
    }
    // Closing keeps hasPermission from reading the status row as codes. Returning empty means
    // loadSessionTables shows no second message, and since the set is closed it runs no menu hook.
    if (isStatusRow(set, false)) {
        set.close();
        return {};
    }
    // The column is checked only when rows arrived: an active empty set stays open and holds no
    // code.
    if (hasRow(set) && !set.hasField(u"c_permission")) {
        set.close();
        return QStringLiteral("The answer holds no c_permission column.");
    }
    return {};
}

// Reads a settings column of the first row; a missing column keeps the value.
struct SettingsRow {
    DataSet& table;
    // Moves to the first row, so every read takes row 0 wherever the cursor was left.
    explicit SettingsRow(DataSet& t) : table(t) { table.first(); }
    bool has(const char* column) const { return table.hasField(QString::fromLatin1(column)); }
    QString text(const char* column) const { return table.value(QString::fromLatin1(column)); }
    void read(const char* column, QString& out) const {
        if (has(column))
            out = text(column);
    }
    void read(const char* column, int& out) const {
        // QString::toInt gives 0 for text that is not a number. So " 15 " reads as 15, but "abc"
        // overwrites the value with 0.
        if (has(column))
            out = text(column).trimmed().toInt();
    }
    void read(const char* column, bool& out) const {
        if (!has(column))
            return;
        // Text that parseBoolText recognises decides the value; any other text falls back to
        // isFlagSet. Either way, a present column always overwrites the value.
        bool ok = false;
        const bool value = parseBoolText(text(column).trimmed(), ok);
        out = ok ? value : isFlagSet(text(column).trimmed());
    }
};

} // namespace

// Goes through the same checks as start-up but calls no hook. The run rights, fixed once by
// fixRunRights, stay as they were.
QString reloadPermissionSet(MainTables& tables) {
    return loadPermissionSet(tables.CDS_users_permission, userText());
}

QString lookupKey() {
    return Login_Session().lookupList();
}

void loadSessionTables(MainTables& t, const StartupHooks& hooks) {
    const LoginSession& s = Login_Session();
    MainSettings& settings = t.settings;
    auto advance = [&] {
        if (hooks.advanceProgress)
            hooks.advanceProgress();
    };
    const QString user = userText();

    // The permission catalogue (1000) is loaded only in support mode while logging is on;
    // otherwise that table keeps what it held.
    if (programState().logOn && s.supportMode)
        load(t.CDS_users_permission_itm, 1000, user);
    advance();
    const QString permissionFailure = loadPermissionSet(t.CDS_users_permission, user);
    advance();
    // A restart asked during the permission loads stops here, before the menus or the rights are
    // touched.
    if (restarting())
        return;
    if (!permissionFailure.isEmpty()) {
        // Without a readable set the user holds nothing: the menus follow the
        // (missing) codes instead of keeping their design visibility.
        interaction().showMessage(QStringLiteral("The user's permissions (1001) could not be loaded.") +
                                  LfCr + LfCr + permissionFailure);
        if (hooks.applyMenuPermissions)
            hooks.applyMenuPermissions();
    } else if (hasRow(t.CDS_users_permission)) {
        Write_Prog_Log(QStringLiteral(" فعال کردن منوها با توجه به مجوز ها "));
        if (hooks.applyMenuPermissions)
            hooks.applyMenuPermissions();
    }
    // Rights are fixed right after the permission set so they reflect it. fixRunRights does
    // nothing on later calls, so the first set loaded decides them for the run.
    fixRunRights();
    const RunRights& rights = runRights();
    t.printRight = rights.print;
    t.designRight = rights.design;
    t.exportRight = rights.exportData;
    t.show_person_notes_auto = rights.showPersonNotesAuto;

    load(t.CDS_Translate, 1512, spParam({QStringLiteral("1"), user}));
    advance();
    // CDS_per is loaded only when the option file asks for all persons. The progress step below
    // still runs, so the number of steps stays the same either way.
    if (t.options.loadAllPerson)
        load(t.CDS_per, 1511, lookupKey());
    advance();
    load(t.CDS_expert, 1514, spParam({user}));
    if (restarting())
        return;
    // The user counts as an expert when the expert list has a cp equal to the user code. Otherwise
    // selected_cp_expert keeps its earlier value, which is 0 on a fresh MainTables.
    if (t.CDS_expert.isActive() && t.CDS_expert.locate(QStringLiteral("cp"), user))
        settings.selected_cp_expert = s.userCode;
    advance();
    load(t.CDS_technician, 1510, lookupKey());
    advance();
    load(t.CDS_weekly, 1513, spParam({QString::number(s.languageCode), user}));
    advance();
    if (restarting())
        return;

    load(t.CDS_combo_6_bnk, 1604, QString());
    load(t.CDS_combo_10_pay, 1605, QString());
    load(t.CDS_bank_pos, 1606, QString());
    load(t.CDS_msetting, 1500, QString());
    // Settings are copied only from a row. A missing or closed table leaves every 1500 setting at
    // its earlier value.
    if (hasRow(t.CDS_msetting)) {
        const SettingsRow row(t.CDS_msetting);
        row.read("act_timer_exit_minutes", settings.act_timer_exit_minutes);
        row.read("exit_time_1", settings.exit_time_1);
        row.read("exit_time_2", settings.exit_time_2);
        row.read("exit_time_3", settings.exit_time_3);
        row.read("alram_exit_time_1", settings.alram_exit_time_1);
        row.read("alram_exit_time_2", settings.alram_exit_time_2);
        row.read("alram_exit_time_3", settings.alram_exit_time_3);
        row.read("act_alarm_after_login", settings.act_alarm_after_login);
        row.read("act_insurance_tamin", settings.act_insurance_tamin);
        row.read("act_ticketing_remot_server", settings.act_ticketing_remot_server);
        row.read("lan_backup_path", settings.lan_backup_path);
        row.read("users_log_record_count", settings.users_log_record_count);
    }
    advance();

    // The copy into the program state below happens even without a row; it then hands over the
    // value the settings already held, which is empty on a fresh MainTables.
    load(t.CDS_second_password, 1791, spParam({user}));
    // Never logged, so not a log secret either: a short one would mask every number it appears in.
    if (hasRow(t.CDS_second_password))
        SettingsRow(t.CDS_second_password).read("second_password", settings.stored_second_password);
    // The report window asks for it from here.
    programState().stored_second_password = settings.stored_second_password;
    if (restarting())
        return;

    // act_insurance_tamin comes from the 1500 row above, so that load must stay before this one.
    if (settings.act_insurance_tamin) {
        load(t.CDS_general_use, 1699, spParam({user}));
        // Only an active empty answer shows the missing-settings message. A closed table, from an
        // answer that was not a table, shows nothing and copies nothing.
        if (t.CDS_general_use.isActive() && t.CDS_general_use.isEmpty()) {
            interaction().showMessage(
                QStringLiteral(" عدم وجود تنظیمات بیمه تامین \n\rinsurance_tamin_setting"));
        } else if (hasRow(t.CDS_general_use)) {
            const SettingsRow row(t.CDS_general_use);
            row.read("URLMain", settings.URLMain);
            row.read("PostQuery", settings.PostQuery);
            row.read("PrescriptionTypeQuery", settings.PrescriptionTypeQuery);
            row.read("srvTypeQuery", settings.srvTypeQuery);
            row.read("srvCodeQuery", settings.srvCodeQuery);
            row.read("parGrpCodeQuery", settings.parGrpCodeQuery);
            row.read("drugAmntIdQuery", settings.drugAmntIdQuery);
            row.read("drugInstIdQuery", settings.drugInstIdQuery);
            row.read("tamin_remot_server_ip_port", settings.tamin_remot_server_ip_port);
            row.read("tamin_remot_server_username", settings.tamin_remot_server_username);
            row.read("tamin_remot_server_password", settings.tamin_remot_server_password);
        }
    }

    load(t.CDS_reception_setting, 1553, QString());
    if (hasRow(t.CDS_reception_setting)) {
        const SettingsRow row(t.CDS_reception_setting);
        row.read("act_use_reception_hdr", settings.act_use_reception_hdr);
        row.read("act_auto_cash", settings.act_auto_cash);
        row.read("code_cheque_c_pay", settings.code_cheque_c_pay);
        row.read("code_cs_for_reception", settings.code_cs_for_reception);
        row.read("act_ser_restriction", settings.act_ser_restriction);
        row.read("deposit_insert_for_prepayment_when_settlement_finished",
                 settings.deposit_insert_for_prepayment_when_settlement_finished);
        row.read("act_control_and_prevent_client_side_for_reception_insert_or_update",
                 settings.act_control_and_prevent_client_side_for_reception_insert_or_update);
    }

    if (restarting())
        return;
    // Computed once, so the seven list loads below all send the same key.
    const QString key = lookupKey();
    load(t.CDS_ser_c, 1502, key);
    load(t.CDS_ser_cs, 1503, key);
    load(t.CDS_ser_g, 1504, key);
    load(t.CDS_ser_gs, 1505, key);
    load(t.CDS_ser, 1506, key);
    load(t.CDS_insura, 1507, key);
    load(t.CDS_insura_sub, 1508, key);

    if (restarting())
        return;
    const QString language = QString::number(s.languageCode);
    load(t.CDS_combo_11_bnk_c, 1601, QString());
    load(t.CDS_combo_12_cheque_c_kind, 1602, QString());
    load(t.CDS_combo_13_timeing_cr, 1603, QString());
    load(t.CDS_den_lab, 1520, spParam({language}));
    load(t.lookup_ser_cost_c_kind, 1521, spParam({language}));
    load(t.CDS_lookup_branch, 1523, spParam({user}));
    load(t.CDS_lookup_shift, 1524, spParam({user}));
    load(t.CDS_lookup_timeing_cansel_reason, 1525, spParam({user}));

    // Each entry pairs a log text with the list number sent to operation 1539, together with the
    // user code, and the table that answer fills.
    const struct {
        const char* logName;
        const char* list;
        DataSet& table;
    } combos[] = {
        {"CDS_Lookup_timeing_c_kind_22", "22", t.CDS_Lookup_timeing_c_kind_22},
        {"CDS_Lookup_Ser_c_kind_27", "27", t.CDS_Lookup_Ser_c_kind_27},
        {"CDS_Lookup_Ser_c_special_filter_28", "28", t.CDS_Lookup_c_special_filter_28},
        {"CDS_Lookup_c_follow_29", "29", t.CDS_Lookup_c_follow_29},
        {"CDS_Lookup_c_follow_30", "30", t.CDS_Lookup_c_special_date_30},
        {"CDS_Lookup_c_follow_31", "31", t.CDS_Lookup_c_special_insura_31},
    };
    for (const auto& combo : combos) {
        // The restart check runs before each list, so a restart asked midway leaves the later
        // lists unloaded.
        if (restarting())
            return;
        Write_Prog_Log(QLatin1String(combo.logName));
        load(combo.table, 1539, spParam({QLatin1String(combo.list), user}));
    }
}

} // namespace kv
