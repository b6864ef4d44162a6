/*
 * Builds small in-memory DataSets carrying the reception row and header field lists, for tests of
 * the reception decision units. Each field list is made once, on first use, by splitting one
 * space-separated string. tableOf adds the fields in that order and opens the set. addRow then
 * appends and posts a row with only the named fields set.
 */
#pragma once

#include "core/data/dataset.h"

#include <QStringList>
#include <memory>

namespace kv::test {

// The reception's header and row fields, as small in-memory tables for the
// decision units' tests.
inline const QStringList& receptionRowFields() {
    // A function-local static is built on the first call and shared by every later caller, so
    // callers get a reference and never a copy.
    static const QStringList fields =
        QStringLiteral("id_reception id_hdr inum onum cost payment c_insura c_insura_sub cp_den_lab cc cs "
                       "cp_technician ccs c_kind a_cost a_insura a_person a_insura1 a_insura2 a_discount "
                       "a_discount1 a_discount2 a_differ a_tax a_expert a_lab a_help a_round c_pay c_bnk "
                       "insura_p_person expert_perc expert_ser_perc technician_perc technician_ser_perc descr "
                       "LNUM UR UL LL LR finished insura_settle insura_send insura_deductions expert_settle "
                       "num_insura_ceiling vo del canceled id_reception_return")
            .split(QLatin1Char(' '));
    return fields;
}

inline const QStringList& receptionHeaderFields() {
    static const QStringList fields =
        QStringLiteral("id_hdr ent_num ref_row pnum sdate cp cp_expert cp_exp_2 c_insura c_insura_sub date_1 "
                       "date_2 date_3 date_4 date_5 date_6 cp_technician ccs cc ins_np edi_np descr c_shift "
                       "c_branch ins_t edi_t")
            .split(QLatin1Char(' '));
    return fields;
}

inline std::unique_ptr<DataSet> tableOf(const QStringList& fields) {
    auto ds = std::make_unique<DataSet>();
    for (const QString& f : fields)
        ds->addField(f);
    // The set is opened only after all its fields are added.
    ds->open();
    return ds;
}

// Appends a posted row with the named values; the others stay empty.
inline void addRow(DataSet& ds, const QList<QPair<QString, QString>>& values) {
    ds.append();
    for (const auto& [field, value] : values)
        ds.setValue(ds.fieldIndex(field), value);
    // The row is posted at once; every field not named in values keeps an empty value.
    ds.post();
}

} // namespace kv::test
