/*
 * Implements the call log window. A grid lists the calls the server returns for the session's
 * user, with the line cell of outgoing calls in yellow. A RefreshTimer reloads the list on its
 * period from the first show until the window closes. The popup menu and the buttons act on the
 * current row's caller. They store the caller's code and name in the program state before opening
 * the person, reception, scheduling, settlement or notes windows.
 */
#include "personfile/internal/calls_f.h"

#include "core/base/interaction.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/net/spparam.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/menuitems.h"
#include "core/ui/openers.h"
#include "core/ui/windowparts.h"
#include "personfile/internal/contactkit.h"
#include "personfile/internal/contactrules.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kv {

namespace {

// One name serves as the object name, the key of the location-size file on open and the key of the
// save on close, so both ends use the same file.
const QString formName = QStringLiteral("calls_f");

} // namespace

Tcalls_f::Tcalls_f(QWidget* parent) {
    setObjectName(formName);
    setWindowTitle(QStringLiteral("تماس ها"));
    setLayoutDirection(Qt::RightToLeft);
    m_calls = new DataSet(QStringLiteral("CDS_calls"), this);
    m_grid = new DataGrid(m_calls, this);
    m_grid->setObjectName(QStringLiteral("DBG_calls"));
    m_grid->setAlternateMoneyGreen(true);
    // Only the cells of the column named "line" (in any case) are coloured, and only when the
    // table has an _out field. If _out is missing, every cell keeps the grid's own colours.
    m_grid->setCellColour([](const DataSet& table, int row, int field) -> std::optional<QColor> {
        const int out = table.fieldIndex(u"_out");
        if (out < 0 || table.fieldDef(field).name.compare(QLatin1String("line"), Qt::CaseInsensitive) != 0)
            return std::nullopt;
        if (isOutgoingCall(table.valueAt(row, out)))
            return QColor(Qt::yellow);
        return std::nullopt;
    });

    // The period box starts at "30", so the first restart gives 30000 ms. 10000 ms is used only
    // when the box holds no whole number.
    m_timer = new RefreshTimer(this, "Timer_calls", QStringLiteral("30"), 10000);
    auto* refresh = formButton(this, "BB_Refresh", QStringLiteral("Refresh"));
    auto* notes = formButton(this, "BB_Show_Descr", QStringLiteral("Show Descr"));
    auto* menuButton = formButton(this, "BB_Menu", QStringLiteral("..."));
    menuButton->setFixedWidth(40);
    auto* top = new QHBoxLayout;
    top->addWidget(refresh);
    top->addWidget(notes);
    top->addWidget(menuButton);
    top->addStretch(1);
    top->addWidget(new QLabel(QStringLiteral("Timer"), this));
    top->addWidget(m_timer->periodBox());
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);

    // Each tick reloads the whole list.
    connect(m_timer, &QTimer::timeout, this, &Tcalls_f::refresh);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PM_calls"));
    // Adds a named menu item with its shortcut and connects its trigger to the given slot.
    auto item = [this](const char* name, const QString& text, const QKeySequence& keys, auto slot) {
        connect(addMenuItem(this, m_menu, name, text, keys), &QAction::triggered, this, slot);
    };
    // Clears person_cp_to_edit to 0 before opening the person editor, unlike the update item,
    // which sets it to the current caller.
    item("MN_Insert_New_Person", QStringLiteral("شخص جدید"), {}, [] {
        programState().person_cp_to_edit = 0;
        Show_per_ui_fast_f();
    });
    // Does nothing on an empty list or on a row with no person (currentCaller gives 0).
    item("MN_Update_Person", QStringLiteral("ویرایش شخص"), {}, [this] {
        const int cp = currentCaller();
        if (cp == 0)
            return;
        programState().person_cp_to_edit = cp;
        Show_per_ui_fast_f();
    });
    // Each of these items opens its window only after takeCaller has stored the current row's code
    // and name as the program's selected person.
    item("MN_Person_File", QStringLiteral("پرونده"), {}, [this] {
        if (takeCaller())
            Show_person_file_f();
    });
    item("MN_Reception", QStringLiteral("پذیرش"), {}, [this] {
        if (takeCaller())
            Show_Reception_1_F();
    });
    item("MN_Timeing", QStringLiteral("نوبت دهی"), {}, [this] {
        if (takeCaller())
            Show_timeing_f();
    });
    item("MN_Deposit", QStringLiteral("تسویه"), {}, [this] {
        if (takeCaller())
            Show_deposit_f();
    });
    // Escape closes the window, and F1 opens the menu at a fixed point near its top-left corner.
    item("MN_Exit", QStringLiteral("خروج"), QKeySequence(Qt::Key_Escape), [this] { close(); });
    item("MN_Show_Menu", QStringLiteral("نمایش منو"), QKeySequence(Qt::Key_F1),
         [this] { m_menu->popup(mapToGlobal(QPoint(10, 50))); });
    item("MN_ConfigFile", QStringLiteral("Config File"), {},
         [] { interaction().showMessage(QStringLiteral("OK :)")); });
    // The "..." button opens the same menu at the mouse pointer.
    connect(menuButton, &QPushButton::clicked, this, [this] { m_menu->popup(QCursor::pos()); });
    connect(refresh, &QPushButton::clicked, this, &Tcalls_f::refresh);
    connect(notes, &QPushButton::clicked, this, &Tcalls_f::showNotes);
    // Activating a grid row does the same as the Show Descr button.
    connect(m_grid, &DataGrid::activated, this, &Tcalls_f::showNotes);

    // The saved place is restored only after the window is mounted in its parent.
    mountWindow(this, parent);
    restoreLocationSize(this, windowLocationSizePath(formName));
}

Tcalls_f::~Tcalls_f() {
    disconnectForDeletion(this);
}

QSize Tcalls_f::sizeHint() const {
    return QSize(880, 460);
}

void Tcalls_f::refresh() {
    // The list is reloaded from the server with the session's user code. Titles, column widths of
    // 130 and the move to the first row are applied only when rows came back, so an empty answer
    // leaves the grid as the table left it.
    openTable(*m_calls, 2482, spParam({Login_Session().userCodeText}));
    if (hasRows(*m_calls)) {
        m_grid->translateTitles();
        m_grid->setColumnWidths(130);
        m_calls->first();
    }
}

void Tcalls_f::restartTimer() {
    m_timer->restart();
}

// The hasRows check comes before any read of the current row. callerCode turns "null", empty or
// negative texts into 0.
int Tcalls_f::currentCaller() const {
    return hasRows(*m_calls) ? callerCode(currentText(*m_calls, u"cp")) : 0;
}

// Changes the selected person only when the row has a caller, so a row without one leaves the
// previous selection in place.
bool Tcalls_f::takeCaller() {
    const int cp = currentCaller();
    if (cp == 0)
        return false;
    programState().selected_cp = cp;
    programState().selected_np = currentText(*m_calls, u"np");
    return true;
}

// Sets both the notes person (descr_*) and the selected person before opening the notes window.
void Tcalls_f::showNotes() {
    const int cp = currentCaller();
    if (cp == 0)
        return;
    const QString np = currentText(*m_calls, u"np");
    programState().descr_cp = cp;
    programState().descr_np = np;
    programState().selected_cp = cp;
    programState().selected_np = np;
    Show_per_descr_f();
}

// The list loads and the timer starts only on the first show. Later shows keep the current rows
// and the running timer.
void Tcalls_f::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    refresh();
    restartTimer();
}

// The timer is stopped first, so no refresh runs while the window closes or after it. Its place is
// then saved under the form's file.
void Tcalls_f::closeEvent(QCloseEvent* event) {
    m_timer->stop();
    closeWithLocationSize(this, event, formName);
}

} // namespace kv
