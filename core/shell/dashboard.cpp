/*
 * Shows the management dashboard, a single server-built table fetched through operation 3101 with
 * the user code as its parameter. The window builds a tab control whose list page holds a
 * read-only grid over the table. The grid is wrapped in a proxy that stripes the rows, and a popup
 * menu offers refresh, exit and opening the option folder. Size and place come from the option
 * file when one exists and are written back on close. The table loads on the first show and again
 * on each Refresh.
 */
#include "core/base/clientconfig.h"
#include "core/shell/dashboard.h"

#include "core/base/errors.h"
#include "core/base/helpers.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/data/datasetmodel.h"
#include "core/data/tablehelpers.h"
#include "core/net/gateway.h"
#include "core/net/spparam.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/ui/application.h"
#include "core/ui/formoptions.h"
#include "core/ui/menuitems.h"
#include "core/ui/openers.h"
#include "core/ui/windowparts.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace kv {

namespace {

QString dashboardFolder() {
    return windowTempFolder(QStringLiteral("dashboard_f"));
}

// Odd records on silver, the others on the grid's own colour.
class StripedModel : public QIdentityProxyModel {
public:
    StripedModel(QColor gridColour, QObject* parent)
        : QIdentityProxyModel(parent), m_gridColour(gridColour) {}

    // Only the background role is replaced. Row 0 is record 1, so the first row is silver, the
    // second takes the grid colour, and so on.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::BackgroundRole && index.isValid())
            return QBrush(isSilverRecord(index.row() + 1) ? QColor(192, 192, 192) : m_gridColour);
        return QIdentityProxyModel::data(index, role);
    }

private:
    QColor m_gridColour;
};

} // namespace

QString dashboardOptionFilePath() {
    return windowOptionFilePath(QStringLiteral("dashboard_f"));
}

QString dashboardParam() {
    return spParam({Login_Session().userCodeText});
}

void loadDashboard(DataSet& table) {
    const LoginSession& s = Login_Session();
    // The request carries the session token and user code of the login session.
    const int result = Server_Open_DataSet(table, 3101, dashboardParam(), s.sessionToken, s.userCodeText);
    // A refusal answers with the status row, which is no summary.
    if (result < 1 && isStatusRow(table, false))
        table.emptyDataSet();
}

// Any integer works: 1, 3 and -1 give true, while 0 and 2 give false.
bool isSilverRecord(int recNo) {
    return recNo % 2 != 0;
}

Tdashboard_f::Tdashboard_f(QMdiArea* area) {
    setObjectName(QStringLiteral("dashboard_f"));
    // The window is deleted when it closes, so its bounds can only be written from closeEvent.
    setAttribute(Qt::WA_DeleteOnClose);

    m_option = std::make_unique<IniFile>(dashboardOptionFilePath());
    const qint16 language = Login_Session().languageCode;
    setWindowTitle(Translate_Text(QStringLiteral("management dashboard"), language));

    m_main = new DataSet(QStringLiteral("CDS_Main"), this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PC_Main"));
    auto* listPage = new QWidget(m_pages);
    listPage->setObjectName(QStringLiteral("TS_List"));
    auto* chartPage = new QWidget(m_pages);
    chartPage->setObjectName(QStringLiteral("TS_Chart"));
    m_pages->addTab(listPage, Translate_Text(QStringLiteral("   [ List ]    "), language));
    m_pages->addTab(chartPage, Translate_Text(QStringLiteral("  [ Chart ]  "), language));

    m_grid = new QTableView(listPage);
    m_grid->setObjectName(QStringLiteral("DBG_Main"));
    QPalette palette = m_grid->palette();
    // The grid colour is the palette's tool-tip background, used both as the base and for the
    // unstriped rows.
    const QColor gridColour = palette.color(QPalette::ToolTipBase); // the information background
    palette.setColor(QPalette::Base, gridColour);
    m_grid->setPalette(palette);
    // The grid owns both the proxy and the data-set model; the proxy passes every role except the
    // background straight through.
    auto* proxy = new StripedModel(gridColour, m_grid);
    proxy->setSourceModel(new DataSetModel(m_main, m_grid));
    m_grid->setModel(proxy);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(false);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(m_grid);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PM_Main"));
    auto addItem = [this](const char* name, const QString& text, const QKeySequence& keys,
                          void (Tdashboard_f::*slot)()) {
        connect(addMenuItem(this, m_popup, name, text, keys), &QAction::triggered, this, slot);
    };
    addItem("MN_Refresh", QStringLiteral("Refresh"), QKeySequence(Qt::CTRL | Qt::Key_F5),
            &Tdashboard_f::Refresh);
    addItem("MN_Exit", QStringLiteral("Exit"), QKeySequence(Qt::Key_Escape), &Tdashboard_f::Exit);
    addItem("MN_ConfigFile", QStringLiteral("Config File"), QKeySequence(), &Tdashboard_f::ConfigFile);

    // The window is mounted at the design size first so that the bounds read below default to this
    // window's normal bounds.
    mountWindow(this, area, QSize(800, 450));
    // Sites edit the file by hand: a key that cannot be used keeps the design value.
    if (QFileInfo::exists(m_option->fileName()))
        placeWindow(this, readFormBounds(*m_option, normalBounds(this)));
}

Tdashboard_f::~Tdashboard_f() {
    disconnectForDeletion(this);
}

QSize Tdashboard_f::sizeHint() const {
    // The child-window frame takes its size from the hint, not from resize().
    return QSize(800, 450);
}

void Tdashboard_f::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show loads; showing the window again, for example after minimising, does not
    // reload it.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    keepOnScreen(this);
    load();
}

void Tdashboard_f::load() {
    try {
        loadDashboard(*m_main);
    } catch (const Error&) {
        // The failure is shown; the window stays, with an empty grid.
        showEscapedException(std::current_exception());
        return;
    }
    // An empty table keeps the default column widths; otherwise every column is set to 150 pixels.
    if (m_main->isEmpty())
        return;
    for (int column = 0, n = m_grid->model()->columnCount(); column < n; ++column)
        m_grid->setColumnWidth(column, 150);
}

void Tdashboard_f::Refresh() {
    load();
}

void Tdashboard_f::Exit() {
    close();
}

void Tdashboard_f::ConfigFile() {
    close();
    interaction().openPath(dashboardFolder());
}

void Tdashboard_f::contextMenuEvent(QContextMenuEvent* event) {
    m_popup->popup(event->globalPos());
}

void Tdashboard_f::closeEvent(QCloseEvent* event) {
    // The bounds are written through closeModuleWindow's callback. The file is dropped afterwards,
    // so any later close event writes nothing.
    closeModuleWindow(this, event, [this] {
        if (m_option)
            writeFormBounds(*m_option, normalBounds(this));
    });
    m_option.reset();
}

} // namespace kv
