#pragma once

#include "core/base/formbounds.h"
#include "core/data/dataset.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

namespace kv {

// The settings the main window copies from the server at start-up. A setting
// whose record did not arrive keeps its initial value: off, 0 or empty.
struct MainSettings {
    // operation 1500
    int act_timer_exit_minutes = 0;
    QString exit_time_1, exit_time_2, exit_time_3;
    QString alram_exit_time_1, alram_exit_time_2, alram_exit_time_3;
    bool act_alarm_after_login = false;
    bool act_insurance_tamin = false;
    bool act_ticketing_remot_server = false;
    QString lan_backup_path;
    int users_log_record_count = 0;
    // operation 1791; compared, never logged or shown
    QString stored_second_password;
    // operation 1699
    QString URLMain, PostQuery, PrescriptionTypeQuery, srvTypeQuery, srvCodeQuery, parGrpCodeQuery,
        drugAmntIdQuery, drugInstIdQuery;
    QString tamin_remot_server_ip_port, tamin_remot_server_username, tamin_remot_server_password;
    // operation 1553
    bool act_use_reception_hdr = false;
    bool act_auto_cash = false;
    int code_cheque_c_pay = 0;
    int code_cs_for_reception = 0;
    bool act_ser_restriction = false;
    bool deposit_insert_for_prepayment_when_settlement_finished = false;
    bool act_control_and_prevent_client_side_for_reception_insert_or_update = false;
    // operation 1514: the user's own code when the user is an expert
    int selected_cp_expert = 0;
};

// The switches of the main window's option file (Temp/mf/mf_option.ini).
struct MainOptions {
    bool fileExisted = false;
    FormBounds bounds;
    bool allow_select_printer = true;
    bool showMainMenu = true;
    bool loadAllPerson = false;
    bool showBranchAndShiftOnStart = true;
    bool showButtonFormOnStart = true;
    bool showDashboardOnStart = true;
};

// The sixteen insurer links of Temp/mf/bimeh_salamat_iranian_option.ini.
struct InsurerLinks {
    static const QStringList& keys();
    // The one key that holds a password: it lives in the credential store, not in the file.
    static const QString& passwordKey();
    QMap<QString, QString> values;
    QString value(const QString& key) const { return values.value(key); }
};

// The session's shared tables, loaded once after the login and read by every
// window for the whole run (the main window owns them).
struct MainTables {
    MainTables();

    DataSet CDS_users_permission_itm{QStringLiteral("CDS_users_permission_itm")};
    DataSet CDS_users_permission{QStringLiteral("CDS_users_permission")};
    DataSet CDS_Translate{QStringLiteral("CDS_Translate")};
    DataSet CDS_per{QStringLiteral("CDS_per")};
    DataSet CDS_expert{QStringLiteral("CDS_expert")};
    DataSet CDS_technician{QStringLiteral("CDS_technician")};
    DataSet CDS_weekly{QStringLiteral("CDS_weekly")};
    DataSet CDS_combo_6_bnk{QStringLiteral("CDS_combo_6_bnk")};
    DataSet CDS_combo_10_pay{QStringLiteral("CDS_combo_10_pay")};
    DataSet CDS_bank_pos{QStringLiteral("CDS_bank_pos")};
    DataSet CDS_msetting{QStringLiteral("CDS_msetting")};
    DataSet CDS_second_password{QStringLiteral("CDS_second_password")};
    DataSet CDS_general_use{QStringLiteral("CDS_general_use")};
    DataSet CDS_reception_setting{QStringLiteral("CDS_reception_setting")};
    DataSet CDS_ser_c{QStringLiteral("CDS_ser_c")};
    DataSet CDS_ser_cs{QStringLiteral("CDS_ser_cs")};
    DataSet CDS_ser_g{QStringLiteral("CDS_ser_g")};
    DataSet CDS_ser_gs{QStringLiteral("CDS_ser_gs")};
    DataSet CDS_ser{QStringLiteral("CDS_ser")};
    DataSet CDS_insura{QStringLiteral("CDS_insura")};
    DataSet CDS_insura_sub{QStringLiteral("CDS_insura_sub")};
    DataSet CDS_combo_11_bnk_c{QStringLiteral("CDS_combo_11_bnk_c")};
    DataSet CDS_combo_12_cheque_c_kind{QStringLiteral("CDS_combo_12_cheque_c_kind")};
    DataSet CDS_combo_13_timeing_cr{QStringLiteral("CDS_combo_13_timeing_cr")};
    DataSet CDS_den_lab{QStringLiteral("CDS_den_lab")};
    DataSet lookup_ser_cost_c_kind{QStringLiteral("lookup_ser_cost_c_kind")};
    DataSet CDS_lookup_branch{QStringLiteral("CDS_lookup_branch")};
    DataSet CDS_lookup_shift{QStringLiteral("CDS_lookup_shift")};
    DataSet CDS_lookup_timeing_cansel_reason{QStringLiteral("CDS_lookup_timeing_cansel_reason")};
    DataSet CDS_Lookup_timeing_c_kind_22{QStringLiteral("CDS_Lookup_timeing_c_kind_22")};
    DataSet CDS_Lookup_Ser_c_kind_27{QStringLiteral("CDS_Lookup_Ser_c_kind_27")};
    DataSet CDS_Lookup_c_special_filter_28{QStringLiteral("CDS_Lookup_c_special_filter_28")};
    DataSet CDS_Lookup_c_follow_29{QStringLiteral("CDS_Lookup_c_follow_29")};
    DataSet CDS_Lookup_c_special_date_30{QStringLiteral("CDS_Lookup_c_special_date_30")};
    DataSet CDS_Lookup_c_special_insura_31{QStringLiteral("CDS_Lookup_c_special_insura_31")};
    DataSet CDS_alarm_after_login{QStringLiteral("CDS_alarm_after_login")};
    DataSet CDS_Filter{QStringLiteral("CDS_Filter")};
    DataSet CDS_login_user{QStringLiteral("CDS_login_user")};
    DataSet CDS_Per_One{QStringLiteral("CDS_Per_One")};

    MainSettings settings;
    MainOptions options;
    InsurerLinks insurerLinks;

    // Permission flags derived from the permission set at start-up.
    bool printRight = false;             // 1091
    bool designRight = false;            // 1092
    bool exportRight = false;            // 1093
    bool show_person_notes_auto = false; // 1112

    // Looks a shared table up by its name (CDS_ser, CDS_insura, …); nullptr when unknown.
    DataSet* table(const QString& name);
};

// The main window's tables of this run. Tests replace them with resetMainTables().
MainTables& mainTables();
void resetMainTables();

} // namespace kv
