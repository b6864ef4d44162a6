#pragma once

#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace kv {

class DataSet;

// The report data sets that templates reach by name. The main window
// registers `Filter`, `msetting` and `login_user` for the whole run; a form
// registers its own under the names its templates use while it is open.
// Names compare without regard to letter case; a data set that is destroyed
// drops out by itself.
class ReportDataSets {
public:
    // Registers (or replaces) the data set under the name.
    void add(const QString& name, DataSet* dataSet);
    // Drops the name; when `dataSet` is given, only while the name still refers to it.
    void remove(const QString& name, const DataSet* dataSet = nullptr);
    DataSet* find(const QString& name) const;
    QStringList names() const;
    void clear();

private:
    struct Entry {
        QString name;
        QPointer<DataSet> dataSet;
    };
    QMap<QString, Entry> m_entries; // lower-case name → entry
};

ReportDataSets& reportDataSets();

// A form's registration of one report data set, undone when the form goes away.
class ReportDataSetRegistration {
public:
    ReportDataSetRegistration(const QString& name, DataSet* dataSet);
    ~ReportDataSetRegistration();
    ReportDataSetRegistration(const ReportDataSetRegistration&) = delete;
    ReportDataSetRegistration& operator=(const ReportDataSetRegistration&) = delete;

private:
    QString m_name;
    DataSet* m_dataSet;
};

// Program-wide report settings that the main window sets from its option file.
struct ReportSettings {
    bool allowSelectPrinter = true; // printing shows the printer dialog
};

ReportSettings& reportSettings();

// Puts the report layer's program-wide state back to its start (tests): the
// data sets, the settings, the report component and the output.
void resetReportState();

} // namespace kv
