/*
 * Shared helpers for the finance windows. EditorKeys filters events so that Enter walks an
 * editor's focus chain and coloured boxes change shade with focus. PersonBoxes mirrors a window's
 * person code and name in two read-only boxes and in the program-wide selection. Free functions
 * place person pop-ups, decorate lists, build the print and grid-layout menu items, open the
 * config file, make line boxes and read session and program values.
 */
#include "finance/internal/financekit.h"

#include "core/base/clientconfig.h"
#include "core/base/interaction.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/data/tablehelpers.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/formcalls.h"
#include "core/ui/gridlayout.h"
#include "core/ui/menuitems.h"
#include "core/ui/quickperson.h"
#include "core/ui/reportprint.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>

namespace kv {

// Keeps each chain widget as a QPointer, so a widget destroyed later reads as null instead of
// dangling; the parent owns the filter.
EditorKeys::EditorKeys(QList<QWidget*> chain, QAbstractButton* last, QObject* parent)
    : QObject(parent), m_last(last) {
    for (QWidget* w : chain) {
        m_chain << w;
        w->installEventFilter(this);
    }
}

// Boxes start sky blue and get the same filter, so one box may be both in the chain and coloured.
void EditorKeys::colour(QList<QWidget*> boxes) {
    for (QWidget* w : boxes) {
        m_coloured << w;
        w->installEventFilter(this);
        setBaseColour(w, skyBlue);
    }
}

bool EditorKeys::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    // Colouring runs before the Enter test and never consumes the focus event.
    if (m_coloured.contains(widget)) {
        if (event->type() == QEvent::FocusIn)
            setBaseColour(widget, Qt::white);
        else if (event->type() == QEvent::FocusOut)
            setBaseColour(widget, skyBlue);
    }
    if (!isEnterPress(event))
        return false;
    // Finds the widget by linear search; a widget that is only coloured, not in the chain, lets
    // Enter through.
    for (int i = 0; i < m_chain.size(); ++i) {
        if (m_chain.at(i) != widget)
            continue;
        if (i + 1 < m_chain.size()) {
            // If the next widget was already destroyed, focus stays where it is, yet Enter is
            // still consumed.
            if (m_chain.at(i + 1))
                m_chain.at(i + 1)->setFocus();
        } else if (m_last && m_last->isEnabled()) {
            m_last->setFocus();
        }
        return true;
    }
    return false;
}

// Holds references to the caller's code and name, so those must outlive this object; both boxes
// are children of parent.
PersonBoxes::PersonBoxes(QWidget* parent, int& cp, QString& np)
    : QObject(parent), m_cp(cp), m_np(np), m_cpBox(makeBox(parent, "E_selected_cp")), m_npBox(makeBox(parent, "E_selected_np")) {
    for (QLineEdit* box : {m_cpBox, m_npBox}) {
        box->setReadOnly(true);
        setBaseColour(box, infoBackground);
    }
    refresh();
}

// A selection with code 0 or an empty name keeps what the window had: selected_cp 0 with m_cp 7
// leaves 7.
void PersonBoxes::takeSelection() {
    const ProgramState& state = programState();
    if (state.selected_cp > 0)
        m_cp = state.selected_cp;
    if (!state.selected_np.isEmpty())
        m_np = state.selected_np;
    refresh();
}

void PersonBoxes::choose(int cp, const QString& np) {
    m_cp = cp;
    m_np = np;
    programState().selected_cp = cp;
    programState().selected_np = np;
    refresh();
}

void PersonBoxes::refresh() {
    // A code of 0 or below shows as an empty box.
    m_cpBox->setText(m_cp > 0 ? QString::number(m_cp) : QString());
    m_npBox->setText(m_np);
}

// A failed search returns before the grid is touched; otherwise the grid is decorated and moved
// even when no rows came, but it is shown only when there are rows.
bool offerPersons(DataSet& persons, DataGrid* grid, const QString& typed, const QRect& area) {
    if (!quickPersonSearch(persons, typed))
        return false;
    decorateList(grid, 100);
    // Height is the area's height less 20 but at least 60: 200 gives 180, and 70 gives 60.
    grid->setGeometry(area.x(), area.y(), area.width(), qMax(60, area.height() - 20));
    if (!hasRows(persons))
        return false;
    grid->show();
    grid->raise();
    grid->setFocus();
    return true;
}

void decorateList(DataGrid* grid, int width, QLabel* count, const QStringList& moneyFields,
                  std::initializer_list<std::pair<int, int>> widths) {
    DataSet* table = grid->table();
    // Without a table or rows nothing changes, not even the count label.
    if (!table || !hasRows(*table))
        return;
    if (count)
        count->setText(QString::number(table->recordCount()));
    if (!moneyFields.isEmpty())
        attachMoneyFields(*table, moneyFields);
    grid->translateTitles();
    grid->setColumnWidths(width, widths);
}

void addPrintItems(QWidget* window, QMenu* menu, const QString& folder, const QString& file,
                   const QKeySequence& showKey) {
    QMenu* print = menu->addMenu(QStringLiteral("Print"));
    print->setObjectName(QStringLiteral("MN_Print"));
    for (int slot = 1; slot <= 5; ++slot) {
        QMenu* sub = print->addMenu(QString::number(slot));
        sub->setObjectName(QStringLiteral("MN_Print_%1").arg(slot));
        struct Mode {
            const char* caption;
            int mode;
        };
        for (const Mode& m : {Mode{"Show", ReportPreview}, Mode{"Desgin", ReportDesign},
                              Mode{"Target", ReportOpenFolder}}) {
            // Object names run MN_Print_<slot>_<caption>, such as MN_Print_1_Show.
            const QByteArray name = QStringLiteral("MN_Print_%1_%2").arg(slot).arg(QLatin1String(m.caption)).toLatin1();
            QAction* action = addMenuItem(window, sub, name.constData(), QLatin1String(m.caption),
                                          slot == 1 && m.mode == ReportPreview ? showKey : QKeySequence());
            if (slot != 1)
                continue; // the other templates were never given one
            const int mode = m.mode;
            // folder, file and mode are copied into the slot, and using the window as context
            // drops the connection when the window is destroyed.
            QObject::connect(action, &QAction::triggered, window, [folder, file, mode] {
                Print_Report(programFolder(), QStringLiteral("FR"), folder, mode, file);
            });
        }
    }
}

void addGridConfigItems(QWidget* window, QMenu* menu, QTableView* grid, const QString& path,
                        const QStringList& moneyFields) {
    // grid is captured as a raw pointer, so it must live as long as these menu items can fire.
    QObject::connect(addMenuItem(window, menu, "MN_Save_DBGrid_Config", QStringLiteral("Save    DBGrid Config")),
                     &QAction::triggered, window, [grid, path] {
                         // The message appears only when the save reports success.
                         if (saveGridLayout(*grid, path))
                             interaction().showMessage(QStringLiteral("Saved To :  ") + path);
                     });
    QObject::connect(addMenuItem(window, menu, "MN_Load_DBGrid_Config", QStringLiteral("Load    DBGrid Config")),
                     &QAction::triggered, window, [grid, path, moneyFields] {
                         // A missing file or a failed load passes without any message.
                         if (QFileInfo::exists(path) && loadGridLayout(*grid, path, moneyFields))
                             interaction().showMessage(QStringLiteral("Load File :  ") + path +
                                                       QStringLiteral(" Done "));
                     });
    QObject::connect(addMenuItem(window, menu, "MN_Delete_DBGrid_Config", QStringLiteral("Delete DBGrid Config")),
                     &QAction::triggered, window, [path] {
                         if (QFileInfo::exists(path) && QFile::remove(path))
                             interaction().showMessage(QStringLiteral("Delete File :  ") + path +
                                                       QStringLiteral(" Done "));
                     });
}

void openConfigFile(QWidget* window, const QString& folder, const QString& file) {
    // The folder opens whether or not the file exists.
    interaction().openPath(folder);
    if (!QFileInfo::exists(file))
        return;
    // close() runs the window's close handling synchronously, before the file is opened.
    window->close();
    interaction().openPath(file);
}

QLineEdit* makeBox(QWidget* parent, const char* name, const QString& hint, const QString& placeholder) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    if (!hint.isEmpty())
        box->setToolTip(hint);
    if (!placeholder.isEmpty())
        box->setPlaceholderText(placeholder);
    return box;
}

QString programFolder() {
    return clientConfig().programFolder;
}

QString userText() {
    // Returns the user code as decimal text, read from the session on each call.
    return QString::number(Login_Session().userCode);
}

QString serverDate() {
    return programState().serverDate;
}

QString translated(const QString& text) {
    return Translate_Text(text, Login_Session().languageCode);
}

} // namespace kv
