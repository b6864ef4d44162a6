/*
 * Shows a run's result rows in a grid and lets the user run a granted operation against the
 * current row. The grid reads the runner's result set directly. Enter on it toggles a side panel
 * whose operations list is reloaded each time it opens, and Enter in that list asks for
 * confirmation, then executes the chosen operation with the row's id_operation. Window bounds and
 * the grid font are read from a per-window options file at construction and written back once, on
 * close or done.
 */
#include "reports/internal/report_show_f.h"

#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/session/optionfiles.h"
#include "core/session/permissions.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/menuitems.h"
#include "core/ui/windowparts.h"
#include "reports/internal/report_1_f.h"
#include "reports/internal/reportrules.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

namespace kv {

namespace {
const QString formName = QStringLiteral("Report_Show_F");
}

TReport_Show_F::TReport_Show_F(TReport_1_F* runner) : QDialog(runner), m_runner(runner) {
    setObjectName(formName);
    setLayoutDirection(Qt::RightToLeft);
    setContextMenuPolicy(Qt::CustomContextMenu);
    m_grid = new DataGrid(&runner->result(), this);
    m_grid->setObjectName(QStringLiteral("DBG_Report_Show"));
    m_grid->setToolTip(QStringLiteral("4001"));
    setBaseColour(m_grid, infoBackground);
    // Alternate rows are shaded starting from the first, so rows 0, 2 and 4 are sky blue, but only
    // when there are at least two rows.
    m_grid->setCellColour([](const DataSet& t, int row, int) -> std::optional<QColor> {
        if (t.recordCount() >= 2 && row % 2 == 0)
            return skyBlue;
        return std::nullopt;
    });
    m_grid->installEventFilter(this);
    m_right = new QWidget(this);
    m_right->setObjectName(QStringLiteral("Panel_Right"));
    m_operationsGrid = new DataGrid(&m_operations, m_right);
    m_operationsGrid->setObjectName(QStringLiteral("DBG_4001"));
    setBaseColour(m_operationsGrid, skyBlue);
    m_operationsGrid->installEventFilter(this);
    auto* rightLayout = new QVBoxLayout(m_right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(m_operationsGrid);
    m_right->setMinimumWidth(360);
    m_bottom = new QWidget(this);
    m_bottom->setObjectName(QStringLiteral("Panel_Bottom"));
    m_bottom->setMinimumHeight(30);
    // Both side panels stay hidden until toggleOperations opens them.
    m_right->hide();
    m_bottom->hide();
    auto* top = new QHBoxLayout;
    top->addWidget(m_right);
    top->addWidget(m_grid, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(top, 1);
    layout->addWidget(m_bottom);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PM"));
    auto item = [this](const char* name, const QString& caption, const QKeySequence& keys,
                       const std::function<void()>& act) {
        connect(addMenuItem(this, m_menu, name, caption, keys), &QAction::triggered, this, [act] { act(); });
    };
    item("MN_Run", QStringLiteral("اجرای عملیات"), {}, [this] { runOperation(); });
    m_menu->addSeparator();
    item("MN_Operations", QStringLiteral("نمایش لیست عملیات"), {}, [this] { toggleOperations(); });
    m_menu->addSeparator();
    item("MN_Config", QStringLiteral("Config File"), {}, [this] { configFile(); });
    m_menu->addSeparator();
    item("MN_Exit", QStringLiteral("Exit"), QKeySequence(Qt::Key_Escape), [this] { close(); });
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_menu->popup(mapToGlobal(at)); });

    m_options = std::make_unique<IniFile>(windowOptionFilePath(formName));
    // Without the file, the window keeps its default placement and the font name and size the
    // dialog starts with.
    if (QFileInfo::exists(windowOptionFilePath(formName))) {
        placeWindow(this, readFormBounds(*m_options, normalBounds(this)));
        m_fontSize = optionInteger(*m_options, QStringLiteral("Form"), QStringLiteral("DBG_Report_Show_Font_Size"), 10);
        m_fontName =
            optionText(*m_options, QStringLiteral("Form"), QStringLiteral("DBG_Report_Show_Font_Name"), m_fontName);
    }
}

TReport_Show_F::~TReport_Show_F() {
    disconnectForDeletion(this);
}

void TReport_Show_F::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Titles and column widths are set on the first show only, and only when the result has rows.
    // The saved font is applied on that first show either way.
    if (m_shown)
        return;
    m_shown = true;
    if (hasRows(m_runner->result())) {
        m_grid->translateTitles();
        m_grid->setColumnWidths(130);
    }
    m_grid->setFont(savedGridFont(m_grid->font(), m_fontName, m_fontSize));
}

void TReport_Show_F::toggleOperations() {
    // Hides both panels only when both are visible. Otherwise it checks the permission before
    // showing them and reloading the list, so a user without the permission sees only the message.
    if (m_right->isVisible() && m_bottom->isVisible()) {
        m_right->hide();
        m_bottom->hide();
        return;
    }
    if (!hasPermission(4001)) {
        interaction().showMessage(QStringLiteral(" no permission  4001 "));
        return;
    }
    m_right->show();
    m_bottom->show();
    openTable(m_operations, 4001, Login_Session().userLast({}));
    if (hasRows(m_operations)) {
        m_operations.first();
        m_operationsGrid->translateTitles();
        m_operationsGrid->setColumnWidths(300, {{1, 40}});
    }
}

// Needs rows in both sets and a Yes to the confirmation. The operation number comes from the list
// row's c_permission and the id from the result's current row. An empty id or a blank number stops
// silently, and the done message shows only when the call returns more than 0.
void TReport_Show_F::runOperation() {
    DataSet& result = m_runner->result();
    if (!hasRows(m_operations) || !hasRows(result))
        return;
    const QString name = currentText(m_operations, u"operation");
    if (interaction().ask(QStringLiteral("  عملیات \n\r\n\r") + name + QStringLiteral("\n\r") +
                          QStringLiteral("\n\r  انجام شود ")) != Interaction::Answer::Yes)
        return;
    const QString id = currentText(result, u"id_operation");
    if (id.isEmpty())
        return;
    const QString operation = currentText(m_operations, u"c_permission");
    if (operation.trimmed().isEmpty())
        return;
    if (execOperation(OpNumber(operation), Login_Session().userLast({id})) > 0)
        interaction().showMessage(QStringLiteral("  عملیات \n\r\n\r") + name + QStringLiteral("\n\r") +
                                  QStringLiteral("\n\r انجام شد "));
}

// Enter is consumed only in the two grids; other events and other widgets go to the base filter.
bool TReport_Show_F::eventFilter(QObject* watched, QEvent* event) {
    if (isEnterPress(event)) {
        if (watched == m_grid) {
            toggleOperations();
            return true;
        }
        if (watched == m_operationsGrid) {
            runOperation();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TReport_Show_F::writeOptions() {
    // closeEvent and done both call this, so m_written limits it to one write per dialog. The
    // folder is created first in case it does not exist yet.
    if (m_written || !m_options)
        return;
    m_written = true;
    QDir().mkpath(windowTempFolder(formName));
    IniFile::Update update(*m_options);
    writeFormBounds(*m_options, normalBounds(this));
    m_options->writeString(QStringLiteral("Form"), QStringLiteral("DBG_Report_Show_Font_Name"),
                           m_grid->font().family());
    m_options->writeInteger(QStringLiteral("Form"), QStringLiteral("DBG_Report_Show_Font_Size"),
                            m_grid->font().pointSize());
    update.commit();
}

void TReport_Show_F::closeEvent(QCloseEvent* event) {
    writeOptions();
    QDialog::closeEvent(event);
}

void TReport_Show_F::done(int result) {
    writeOptions();
    QDialog::done(result);
}

// Opens the options folder. When the options file exists, the dialog is closed first, which writes
// the current bounds and font, and then the file is opened.
void TReport_Show_F::configFile() {
    interaction().openPath(windowTempFolder(formName));
    if (!QFileInfo::exists(windowOptionFilePath(formName)))
        return;
    close();
    interaction().openPath(windowOptionFilePath(formName));
}

} // namespace kv
