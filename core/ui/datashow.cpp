/*
 * Implements the data-show window: a dialog with its own DataSet, CDS_Data, which callers fill
 * before exec, shown in a plain read-only grid. The window's place and size are read from a
 * per-window text file when it is built and written back in done, however it closes. On every show
 * the column titles are translated and the widths reset, and Enter in the grid closes the window.
 */
#include "core/base/clientconfig.h"
#include "core/ui/datashow.h"

#include "core/base/errors.h"
#include "core/base/helpers.h"
#include "core/data/dataset.h"
#include "core/data/datasetmodel.h"
#include "core/data/tablehelpers.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/ui/application.h"
#include "core/ui/datagrid.h"
#include "core/ui/formoptions.h"
#include "core/ui/openers.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace kv {

QString dataShowLocationSizePath() {
    return windowLocationSizePath(QStringLiteral("Data_Show_F"));
}

TData_Show_F::TData_Show_F(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Data_Show_F"));
    setWindowTitle(QStringLiteral("Data Show "));

    m_data = new DataSet(QStringLiteral("CDS_Data"), this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBG_Data"));
    m_grid->setModel(new DataSetModel(m_data, m_grid));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(false);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);

    resize(700, 400);
    // Without a saved file the window keeps the 700 by 400 default.
    if (const auto bounds = readLocationSizeFile(dataShowLocationSizePath()))
        placeWindow(this, *bounds);
}

TData_Show_F::~TData_Show_F() = default;

void TData_Show_F::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // keepOnScreen runs before the empty-table check, so it applies to every show.
    keepOnScreen(this);
    // An empty table leaves the titles and widths as they were.
    if (m_data->isEmpty())
        return;
    translateFieldTitles(*m_data);
    QAbstractItemModel* model = m_grid->model();
    const int columns = model->columnCount();
    // translateFieldTitles changes the labels behind the model, so the header must be told. The
    // guard avoids a range of 0 to -1.
    if (columns > 0)
        emit model->headerDataChanged(Qt::Horizontal, 0, columns - 1);
    for (int column = 0; column < columns; ++column)
        m_grid->setColumnWidth(column, 100);
}

bool TData_Show_F::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter closes the window instead of picking a row. close goes through reject to done,
            // which saves the bounds.
            close();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TData_Show_F::done(int result) {
    // However the window goes away, it keeps its place and size; a file that
    // cannot be written is reported, and the window closes all the same.
    std::exception_ptr failure;
    try {
        // normalBounds is taken before QDialog::done hides the window.
        writeLocationSizeFile(dataShowLocationSizePath(), normalBounds(this));
    } catch (const Error&) {
        failure = std::current_exception();
    }
    // The error is held until QDialog::done has run, so a failed write never keeps the window
    // open.
    QDialog::done(result);
    if (failure)
        showEscapedException(failure);
}

} // namespace kv
