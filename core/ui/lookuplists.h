#pragma once

#include <QString>
#include <QStringList>

namespace kv {

class DataSet;

// The loaders of the registration window's drop-down lists. Each fills the
// given table with the server's answer to its operation: the table is closed
// and its columns cleared first (the answer defines them), and whatever rows
// come back fill it; nothing is checked for a status row. The dependent lists
// (provinces of a country, cities of a province, sub-groups of a group,
// sub-insurers of an insurer) take the parent's code as text, sent as given
// (an empty code leaves "ccountry=" alone). The requests carry the session's
// token and user code; a failed exchange raises.
void Load_country_list(DataSet& table);
void Load_province_list(DataSet& table, const QString& ccountry);
void Load_city_list(DataSet& table, const QString& cprovince);
void Load_sex_list(DataSet& table);
void Load_edu_list(DataSet& table);
void Load_mar_list(DataSet& table);
void Load_job_list(DataSet& table);
void Load_rel_list(DataSet& table);
void Load_ser_loc_list(DataSet& table);
void Load_rff_list(DataSet& table);
void Load_bnk_list(DataSet& table);
void Load_cg_list(DataSet& table);
void Load_cgs_list(DataSet& table, const QString& cg);
void Load_insura_list(DataSet& table);
void Load_insura_sub_list(DataSet& table, const QString& c_insura);
void Load_intro_list(DataSet& table);

// The lines one loader posts: id, the parent line of a dependent list, then
// the session's token and user code.
QStringList lookupListLines(int operation, const QString& parentLine = {});

} // namespace kv
