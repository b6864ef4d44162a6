#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QMdiArea;
class QPushButton;
class QTabWidget;

namespace kv {

class DataGrid;
class DataSet;
class LookupCombo;

// ---- what the profile page decides, without a window

// The five values of a free-time search as the search record holds them.
struct TimeSearch {
    QString from_date;
    QString to_date;
    QString c_week;
    QString cs;
    QString cp_expert;
};
// A search may be sent when both dates are exactly 10 characters long and the
// weekday, service and expert are chosen.
bool isCompleteSearch(const TimeSearch& search);

// The parameter texts; every one ends with the logged-in user's code (lucp):
// the page works on the logged-in person only.
QString profileWeekdaysParam();                      // 1513: language code, lucp
QString profileUserParam();                          // 1581, 1582, 1583, 1588: lucp
QString profileTimesParam(const QString& todayDate); // 1584: lucp, '' (all) or the server date (future)
QString freeTimesParam(const TimeSearch& search);    // 1585: the five values trimmed, lucp
QString takeTimeParam(const TimeSearch& search, const QString& sdate, const QString& descr); // 1586
QString cancelTimeParam(const QString& idTimeing);                                           // 1587
QString reservationParam(const TimeSearch& search, const QString& descr); // 1580: the values as they stand

// The logged-in person's own page: the person's record, appointments, free
// times of an expert to take, cancellation of future appointments, reservation
// requests and the services received.
class TProfile_F : public QWidget {
    Q_OBJECT
public:
    explicit TProfile_F(QMdiArea* area = nullptr);
    ~TProfile_F() override;

    QSize sizeHint() const override;

    void FormShow();
    void Search_Free_Times();
    void Take_Free_Time();
    void Cancel_Own_Time();
    void BB_ReserveClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildTimesPage();
    DataGrid* makeGrid(const char* name, DataSet* table, QWidget* parent);
    int openList(DataSet& table, int operation, const QString& param);
    int runOperation(int operation, const QString& param);
    void loadAllTimes();
    void loadFutureTimes();
    void layOutTimes(DataGrid* grid);
    void setUpCancelButton(bool focusGrid = false);
    void renewCancelButton();
    void renewTakeButton();
    void Build_Time_Filter();
    void setSearchDefaults();
    void loadServices();
    TimeSearch search() const;
    QString locationSizePath() const;

    DataSet* m_weekly;      // CDS_weekly
    DataSet* m_services;    // CDS_Ser
    DataSet* m_experts;     // CDS_Expert
    DataSet* m_person;      // CDS_One_Per
    DataSet* m_allTimes;    // CDS_All_Time
    DataSet* m_futureTimes; // CDS_Futher_Time
    DataSet* m_freeTimes;   // CDS_take_time_report
    DataSet* m_received;    // CDS_Profile_Reception
    DataSet* m_filter;      // CDS_Filter_Timeing

    DataGrid* m_personGrid;
    QTabWidget* m_pages;
    LookupCombo* m_week;
    LookupCombo* m_service;
    LookupCombo* m_expert;
    QLineEdit* m_fromDate;
    QLineEdit* m_toDate;
    QLineEdit* m_descr;
    QLabel* m_result;
    DataGrid* m_allGrid;
    DataGrid* m_futureGrid;
    DataGrid* m_freeGrid;
    DataGrid* m_receivedGrid;
    QPushButton* m_cancel;
    QPushButton* m_take;
    bool m_shownOnce = false;
};

} // namespace kv
