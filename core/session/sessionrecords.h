#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QTime>

namespace kv {

class DataSet;
struct MainTables;

// The filter record's declared fields (CDS_Filter), added when the main window is made.
void declareFilterFields(DataSet& filter);
// Adds the lookup fields (np only with Load_All_Person), opens the record and
// appends its one row, which stays in edit state; the new row gets the server date.
void Create_CDS_Filter_Lookup_Fields(MainTables& tables);
// Builds the session record CDS_login_user from the session and the settings.
void buildLoginUserRecord(MainTables& tables, const QString& serverTime);
// The eight status-bar texts after start-up.
QStringList statusPanelTexts(MainTables& tables, const QString& serverTime);

// The exit timer's decisions. An exit or warning time fires when the server's
// clock has reached it since the previous tick (so a long interval cannot
// step over it), once; empty times never match.
class ExitSchedule {
public:
    struct Tick {
        QStringList messages; // to show, in order
        bool exitProgram = false;
    };

    ExitSchedule() = default;
    ExitSchedule(QStringList exitTimes, QStringList alarmTimes) : m_exit(exitTimes), m_alarm(alarmTimes) {}
    // The server time when the timer starts.
    void start(const QString& serverTime);
    Tick tick(const QString& serverTime);

private:
    bool reached(const QString& setting, const QTime& now) const;

    QStringList m_exit;
    QStringList m_alarm;
    QTime m_previous;
    QSet<QString> m_fired;
};

} // namespace kv
