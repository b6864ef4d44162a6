/*
 * Shows the open report window's result table as a bar chart and lets the user redraw it, turn the
 * first bar series into a pie, or save a bitmap of it. The constructor builds the view and
 * buttons, restores the saved geometry from a per-window text file, and draws once. OK redraws
 * from the runner's current result, so a run made in the meantime shows up. done() writes the
 * geometry back once per dialog.
 */
#include "reports/internal/chart_show_f.h"

#include "core/base/clientconfig.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/session/optionfiles.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/windowparts.h"
#include "reports/internal/report_1_f.h"
#include "reports/internal/reportrules.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QHBoxLayout>
#include <QPieSeries>
#include <QPushButton>
#include <QValueAxis>
#include <QVBoxLayout>

namespace kv {

namespace {
// Object name of the dialog and the key of its temp folder and location file, so saved positions
// are found only while it stays the same.
const QString formName = QStringLiteral("Chart_Show_F");
}

// The runner becomes the Qt parent, so the dialog goes when the runner goes. Every drawing and
// save reads the runner's list and result.
TChart_Show_F::TChart_Show_F(TReport_1_F* runner) : QDialog(runner), m_runner(runner) {
    setObjectName(formName);
    setLayoutDirection(Qt::RightToLeft);
    m_view = new QChartView(new QChart, this);
    m_view->setObjectName(QStringLiteral("DBChart1"));
    m_view->setRenderHint(QPainter::Antialiasing);
    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("Panel_Bottom"));
    auto* ok = new QPushButton(QStringLiteral("OK"), bottom);
    ok->setObjectName(QStringLiteral("BB_OK"));
    auto* save = new QPushButton(QStringLiteral("Save"), bottom);
    save->setObjectName(QStringLiteral("BB_Save"));
    auto* change = new QPushButton(QStringLiteral("Change"), bottom);
    change->setObjectName(QStringLiteral("BB_Change"));
    auto* row = new QHBoxLayout(bottom);
    row->addWidget(ok);
    row->addWidget(save);
    row->addWidget(change);
    row->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_view, 1);
    layout->addWidget(bottom);
    connect(ok, &QPushButton::clicked, this, &TChart_Show_F::build);
    connect(save, &QPushButton::clicked, this, [this] { this->save(); });
    connect(change, &QPushButton::clicked, this, &TChart_Show_F::changeToPie);
    // Restores the saved geometry before the first drawing, so the chart is first laid out at that
    // size.
    restoreLocationSize(this, locationFile());
    build();
}

TChart_Show_F::~TChart_Show_F() {
    disconnectForDeletion(this);
}

QChart* TChart_Show_F::chart() const {
    return m_view->chart();
}

// The location file is named after the form, ending in Chart_Show_F_Location_Size.txt inside this
// window's temp folder.
QString TChart_Show_F::locationFile() const {
    return windowTempFolder(formName) + QLatin1Char('/') + formName + QStringLiteral("_Location_Size.txt");
}

// Rebuilds from scratch on each call. Old series and axes are removed first; without that, a
// second OK would stack new bars over the old ones and add a second pair of axes.
void TChart_Show_F::build() {
    QChart* c = chart();
    c->setTitle(chartTitle(currentText(m_runner->list(), u"report_operation"), m_runner->fromDateText(),
                           m_runner->toDateText()));
    QFont titleFont = c->titleFont();
    titleFont.setPointSize(14);
    c->setTitleFont(titleFont);
    c->removeAllSeries();
    for (QAbstractAxis* axis : c->axes())
        c->removeAxis(axis);
    DataSet& result = m_runner->result();
    m_columns = chartSeriesColumns(result.fieldNames());
    // With no chartable columns or no open result, the chart keeps only its refreshed title and is
    // otherwise empty.
    if (m_columns.isEmpty() || !result.isActive())
        return;
    auto* xAxis = new QBarCategoryAxis;
    auto* yAxis = new QValueAxis;
    QFont axisFont = xAxis->titleFont();
    axisFont.setPointSize(12);
    for (QAbstractAxis* axis : {static_cast<QAbstractAxis*>(xAxis), static_cast<QAbstractAxis*>(yAxis)}) {
        axis->setTitleText(QStringLiteral(" کروالین "));
        axis->setTitleFont(axisFont);
    }
    const int nameColumn = result.fieldIndex(u"name");
    QStringList labels;
    // Category labels come from the name column; without one, rows are numbered from 1, so three
    // rows give 1, 2, 3.
    for (int r = 0; r < result.recordCount(); ++r)
        labels << (nameColumn >= 0 ? result.valueAt(r, nameColumn) : QString::number(r + 1));
    xAxis->append(labels);
    c->addAxis(xAxis, Qt::AlignBottom);
    c->addAxis(yAxis, Qt::AlignLeft);
    // Largest value over all series and rows, used as the top of the value axis.
    double top = 0;
    for (const QString& column : m_columns) {
        auto* series = new QBarSeries;
        series->setName(column);
        auto* set = new QBarSet(column);
        const int index = result.fieldIndex(column);
        for (int r = 0; r < result.recordCount(); ++r) {
            // A cell that holds no number is drawn as 0.
            const double v = result.valueAt(r, index).toDouble();
            *set << v;
            top = qMax(top, v);
        }
        series->append(set);
        c->addSeries(series);
        series->attachAxis(xAxis);
        series->attachAxis(yAxis);
    }
    // The axis always starts at 0. When no value is above 0 (including no rows), the range 0..1
    // keeps the axis drawable.
    yAxis->setRange(0, top > 0 ? top : 1);
}

// Converts only the first series, and only its first bar set, into a pie. Slices are labelled with
// the bottom axis categories, or 1, 2, 3… when that axis is missing. Returns without change when
// there are no series or the first one is not a bar series.
void TChart_Show_F::changeToPie() {
    QChart* c = chart();
    const auto all = c->series();
    if (all.isEmpty())
        return;
    auto* bars = qobject_cast<QBarSeries*>(all.first());
    if (!bars)
        return;
    auto* pie = new QPieSeries;
    pie->setName(bars->name());
    const QBarSet* set = bars->barSets().value(0);
    const auto* axis = qobject_cast<QBarCategoryAxis*>(c->axes(Qt::Horizontal).value(0));
    for (int i = 0; set && i < set->count(); ++i)
        pie->append(axis ? axis->at(i) : QString::number(i + 1), set->at(i));
    c->removeSeries(bars);
    // removeSeries gives ownership back to the caller, so the bar series must be deleted here.
    delete bars;
    c->addSeries(pie);
}

// Grabs the view as shown (title, axes and bars) into Temp/Save_Chart under the program folder.
// The file name is the current report operation plus date and time stamps. On success it opens
// that folder and returns the path; on a failed write it shows an error and returns an empty
// string.
QString TChart_Show_F::save() {
    const QString folder = clientConfig().programFolder + QStringLiteral("Temp/Save_Chart");
    QDir().mkpath(folder);
    const QString file = folder + QLatin1Char('/') + fileNamePart(currentText(m_runner->list(), u"report_operation")) +
                         Date_Stamp_Text() + QLatin1Char('_') + Time_Stamp_Text() + QStringLiteral(".bmp");
    if (!m_view->grab().save(file, "BMP")) {
        interaction().showError(QStringLiteral("Can not save ") + file);
        return QString();
    }
    interaction().openPath(folder);
    return file;
}

// The geometry is written only on the first close of this dialog. A failure to write is logged, so
// closing still goes ahead.
void TChart_Show_F::done(int result) {
    if (!m_written) {
        m_written = true;
        try {
            writeLocationSizeFile(locationFile(), normalBounds(this));
        } catch (const std::exception& e) {
            Write_Prog_Log(QString::fromUtf8(e.what()));
        }
    }
    QDialog::done(result);
}

} // namespace kv
