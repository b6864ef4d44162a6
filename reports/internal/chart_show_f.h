#pragma once

#include <QDialog>
#include <QStringList>

class QChart;
class QChartView;

namespace kv {

class TReport_1_F;

// A run's result as a bar chart: `name` along the axis, one series for every
// column after the first; the first series may be turned into a pie.
class TChart_Show_F : public QDialog {
    Q_OBJECT
public:
    explicit TChart_Show_F(TReport_1_F* runner);
    ~TChart_Show_F() override;

    QSize sizeHint() const override { return {900, 600}; }
    QChart* chart() const;
    QStringList seriesColumns() const { return m_columns; }

    void build();        // "OK"
    void changeToPie();  // "Change"
    QString save();      // "Save": the file written, empty when none

protected:
    void done(int result) override;

private:
    QString locationFile() const;

    TReport_1_F* m_runner;
    QChartView* m_view = nullptr;
    QStringList m_columns;
    bool m_written = false;
};

} // namespace kv
