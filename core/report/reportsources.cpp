/*
 * Keeps one program-wide table of named data sets and one settings object, each a function-local
 * static. A registration adds its entry when built and, when destroyed, removes it only while the
 * name still refers to its own data set.
 */
#include "core/report/reportsources.h"

#include "core/data/dataset.h"

namespace kv {

void ReportDataSets::add(const QString& name, DataSet* dataSet) {
    // The key is the lower-cased name, so "Filter" and "filter" share one entry and the later call
    // replaces the earlier one. The spelling as given is kept for names().
    m_entries.insert(name.toLower(), Entry{name, QPointer<DataSet>(dataSet)});
}

void ReportDataSets::remove(const QString& name, const DataSet* dataSet) {
    const auto it = m_entries.find(name.toLower());
    if (it == m_entries.end())
        return;
    // A later registration under the same name has replaced this entry, so the newer one is left
    // in place.
    if (dataSet && it->dataSet.data() != dataSet)
        return;
    m_entries.erase(it);
}

DataSet* ReportDataSets::find(const QString& name) const {
    const auto it = m_entries.find(name.trimmed().toLower());
    return it == m_entries.end() ? nullptr : it->dataSet.data();
}

QStringList ReportDataSets::names() const {
    QStringList out;
    // Entries whose data set has been destroyed stay in the map but are not listed.
    for (const Entry& e : m_entries)
        if (e.dataSet)
            out.append(e.name);
    return out;
}

void ReportDataSets::clear() {
    m_entries.clear();
}

ReportDataSets& reportDataSets() {
    static ReportDataSets sets;
    return sets;
}

ReportDataSetRegistration::ReportDataSetRegistration(const QString& name, DataSet* dataSet)
    : m_name(name), m_dataSet(dataSet) {
    reportDataSets().add(name, dataSet);
}

ReportDataSetRegistration::~ReportDataSetRegistration() {
    reportDataSets().remove(m_name, m_dataSet);
}

ReportSettings& reportSettings() {
    static ReportSettings settings;
    return settings;
}

} // namespace kv
