/*
 * Fills drop-down tables from the server. Each public loader picks only its operation number and,
 * for a dependent list, a parent line. The shared loader then runs a JSON-to-table load without a
 * thread into the given table.
 */
#include "core/ui/lookuplists.h"

#include "core/base/clientconfig.h"
#include "core/data/dataset.h"
#include "core/net/jsontotable.h"
#include "core/session/session.h"

namespace kv {

namespace {

// The table is closed and its fields cleared before loading, so the answer's columns replace the
// old ones. The server address comes from the client configuration's Port_01 entry.
void loadList(DataSet& table, int operation, const QString& parentLine = {}) {
    TJsonToTable loader;
    table.close();
    table.clearFields();
    loader.Url = clientConfig().port(QStringLiteral("Port_01"));
    loader.Parametrs = lookupListLines(operation, parentLine);
    loader.ClientDataSet = &table;
    loader.OpenNoThread();
}

} // namespace

// The id line comes first and the session's token and user code come last. For example, operation
// 2372 with code 5 gives: id=2372, ccountry=5, token, user code.
QStringList lookupListLines(int operation, const QString& parentLine) {
    const LoginSession& s = Login_Session();
    QStringList lines{QStringLiteral("id=") + QString::number(operation)};
    // Only the default, null QString is left out. An empty but non-null line such as "ccountry="
    // is still sent.
    if (!parentLine.isNull())
        lines << parentLine;
    lines << QStringLiteral("Login_User_Token=") + s.sessionToken
          << QStringLiteral("Login_User_cp=") + s.userCodeText;
    return lines;
}

void Load_country_list(DataSet& table) {
    loadList(table, 2371);
}

void Load_province_list(DataSet& table, const QString& ccountry) {
    loadList(table, 2372, QStringLiteral("ccountry=") + ccountry);
}

void Load_city_list(DataSet& table, const QString& cprovince) {
    loadList(table, 2373, QStringLiteral("cprovince=") + cprovince);
}

void Load_sex_list(DataSet& table) {
    loadList(table, 2374);
}

void Load_edu_list(DataSet& table) {
    loadList(table, 2375);
}

void Load_mar_list(DataSet& table) {
    loadList(table, 2376);
}

void Load_job_list(DataSet& table) {
    loadList(table, 2377);
}

void Load_rel_list(DataSet& table) {
    loadList(table, 2378);
}

void Load_ser_loc_list(DataSet& table) {
    loadList(table, 2379);
}

void Load_rff_list(DataSet& table) {
    loadList(table, 2380);
}

void Load_bnk_list(DataSet& table) {
    loadList(table, 2381);
}

void Load_cg_list(DataSet& table) {
    loadList(table, 2382);
}

void Load_cgs_list(DataSet& table, const QString& cg) {
    loadList(table, 2383, QStringLiteral("cg=") + cg);
}

void Load_insura_list(DataSet& table) {
    loadList(table, 2384);
}

void Load_insura_sub_list(DataSet& table, const QString& c_insura) {
    loadList(table, 2385, QStringLiteral("c_insura=") + c_insura);
}

void Load_intro_list(DataSet& table) {
    loadList(table, 2386);
}

} // namespace kv
