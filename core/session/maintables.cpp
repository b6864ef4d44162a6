/*
 * Holds the one MainTables of the run behind a function-local pointer that is created on first
 * use. Whenever a new one is made, it points the program state at its permission set, catalogue
 * and translation tables. It also provides the fixed key list of the insurer links and finds a
 * shared table by its object name.
 */
#include "core/session/maintables.h"

#include "core/base/programstate.h"

namespace kv {

// Built once on the first call; it holds sixteen keys in a fixed order, one of them the password
// key below.
const QStringList& InsurerLinks::keys() {
    static const QStringList k = {QStringLiteral("BSI_link_auth_token_fetch"),
                                  QStringLiteral("BSI_link_session_cparty_open"),
                                  QStringLiteral("BSI_terminalId"),
                                  QStringLiteral("BSI_userName"),
                                  QStringLiteral("BSI_password"),
                                  QStringLiteral("BSI_clientIPAddress"),
                                  QStringLiteral("BSI_clientAgentInfo"),
                                  QStringLiteral("BSI_center_id_1"),
                                  QStringLiteral("BSI_center_id_2"),
                                  QStringLiteral("BSI_citizen_id_1"),
                                  QStringLiteral("BSI_citizen_id_2"),
                                  QStringLiteral("BSI_link_session_citizen_open"),
                                  QStringLiteral("BSI_link_session_fetch_userinfo"),
                                  QStringLiteral("BSI_link_service_citizen_fetch"),
                                  QStringLiteral("BSI_link_service_samad_electronic_generate"),
                                  QStringLiteral("BSI_link_service_prescription_save")};
    return k;
}

// Same text as the fifth entry of keys(), so code that walks keys() can tell which value belongs
// in the credential store.
const QString& InsurerLinks::passwordKey() {
    static const QString k = QStringLiteral("BSI_password");
    return k;
}

MainTables::MainTables() = default;

// A linear search over all thirty-nine tables that compares the exact object name: "CDS_ser" finds
// CDS_ser, and "cds_ser" finds nothing. A table added to MainTables is found only once it is also
// listed here.
DataSet* MainTables::table(const QString& name) {
    for (DataSet* ds : {&CDS_users_permission_itm,
                        &CDS_users_permission,
                        &CDS_Translate,
                        &CDS_per,
                        &CDS_expert,
                        &CDS_technician,
                        &CDS_weekly,
                        &CDS_combo_6_bnk,
                        &CDS_combo_10_pay,
                        &CDS_bank_pos,
                        &CDS_msetting,
                        &CDS_second_password,
                        &CDS_general_use,
                        &CDS_reception_setting,
                        &CDS_ser_c,
                        &CDS_ser_cs,
                        &CDS_ser_g,
                        &CDS_ser_gs,
                        &CDS_ser,
                        &CDS_insura,
                        &CDS_insura_sub,
                        &CDS_combo_11_bnk_c,
                        &CDS_combo_12_cheque_c_kind,
                        &CDS_combo_13_timeing_cr,
                        &CDS_den_lab,
                        &lookup_ser_cost_c_kind,
                        &CDS_lookup_branch,
                        &CDS_lookup_shift,
                        &CDS_lookup_timeing_cansel_reason,
                        &CDS_Lookup_timeing_c_kind_22,
                        &CDS_Lookup_Ser_c_kind_27,
                        &CDS_Lookup_c_special_filter_28,
                        &CDS_Lookup_c_follow_29,
                        &CDS_Lookup_c_special_date_30,
                        &CDS_Lookup_c_special_insura_31,
                        &CDS_alarm_after_login,
                        &CDS_Filter,
                        &CDS_login_user,
                        &CDS_Per_One})
        if (ds->objectName() == name)
            return ds;
    return nullptr;
}

namespace {
std::unique_ptr<MainTables>& holder() {
    static std::unique_ptr<MainTables> tables;
    return tables;
}

// programState keeps raw pointers into this MainTables. Every new MainTables must therefore be
// linked, or permission checks and translations would read tables that were destroyed.
void link(MainTables& t) {
    programState().permissionSet = &t.CDS_users_permission;
    programState().permissionCatalogue = &t.CDS_users_permission_itm;
    programState().translationTable = &t.CDS_Translate;
}
} // namespace

MainTables& mainTables() {
    auto& tables = holder();
    // Created and linked on the first call only; later calls return the same object.
    if (!tables) {
        tables = std::make_unique<MainTables>();
        link(*tables);
    }
    return *tables;
}

void resetMainTables() {
    // The assignment destroys the old tables before link runs. References taken from mainTables()
    // before the reset then refer to destroyed tables and must be taken again.
    holder() = std::make_unique<MainTables>();
    link(*holder());
}

} // namespace kv
