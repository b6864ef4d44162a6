/*
 * Builds the branch-and-shift dialog on top of the shared filter record of mainTables. The two
 * lookup combos are bound to that record's c_branch and c_shift fields, so a choice lands there,
 * and BB_OKClick copies the codes and names from it into the login session. FormShow runs only on
 * the first show: it fills the date, time and user labels and preselects the first branch and the
 * shift that covers the server time. Enter in a combo moves the focus from branch to shift to OK.
 * done checks the session's shift once, however the dialog closes, and ends the program when the
 * shift is not valid for the server time.
 */
#include "core/ui/branchshiftpicker.h"

#include "core/base/errors.h"
#include "core/base/interaction.h"
#include "core/base/programstate.h"
#include "core/base/text.h"
#include "core/data/dataset.h"
#include "core/data/tablehelpers.h"
#include "core/net/gateway.h"
#include "core/session/maintables.h"
#include "core/session/session.h"
#include "core/session/sessionrecords.h"
#include "core/ui/application.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/pickerrules.h"
#include "core/ui/windowparts.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kv {

namespace {

// Shown when OK finds a shift that does not cover the server time, and again when done's last
// check fails.
const QString wrongShift = QStringLiteral(" شیفت صحیح انتخاب نشده ");

// Every helper below goes through here, so the filter record is active before any of its fields is
// read or written.
DataSet& filterRecord() {
    MainTables& t = mainTables();
    // The main window makes the record at start-up; a window opened without it makes it here.
    if (!t.CDS_Filter.isActive())
        Create_CDS_Filter_Lookup_Fields(t);
    return t.CDS_Filter;
}

// A field the record lacks reads as 0, and so does text that is not a number, since QString::toInt
// gives 0 when it fails.
int filterCode(const char* field) {
    DataSet& filter = filterRecord();
    const QString name = QLatin1String(field);
    return filter.hasField(name) ? trimmedText(filter.value(name)).toInt() : 0;
}

// A missing field reads as an empty string, so the session's names become empty and no error is
// raised.
QString filterText(const char* field) {
    DataSet& filter = filterRecord();
    const QString name = QLatin1String(field);
    return filter.hasField(name) ? filter.value(name) : QString();
}

// The record is put into edit state before the write. Unlike the two readers above, this one
// writes without a hasField check.
void setFilterValue(const char* field, const QString& value) {
    DataSet& filter = filterRecord();
    filter.edit();
    filter.fieldByName(QString::fromLatin1(field)).setAsString(value);
}

// The first row's value of a column; empty when the table has no such row.
QString firstValue(const DataSet& table, const char* field) {
    // fieldIndex gives -1 for an absent column, and the test below turns that into an empty
    // result, as it does for an inactive or empty table.
    const int column = table.fieldIndex(QString::fromLatin1(field));
    return table.isActive() && !table.isEmpty() && column >= 0 ? table.valueAt(0, column) : QString();
}

bool isEnter(QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// Only the widgets are built here. FormShow fills the labels and the selection when the dialog is
// first shown.
Tbranch_shift_select_f::Tbranch_shift_select_f(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("branch_shift_select_f"));
    setWindowTitle(QStringLiteral("انتخاب شعبه و شیفت"));
    setLayoutDirection(Qt::RightToLeft);
    MainTables& t = mainTables();

    // Fetched before the combos are made, so the record exists when they bind to it.
    DataSet& filter = filterRecord();
    m_branch =
        new LookupCombo(&t.CDS_lookup_branch, QStringLiteral("c_branch"), QStringLiteral("n_branch"), this);
    m_branch->setObjectName(QStringLiteral("DBLCB_n_branch"));
    m_branch->bindTo(&filter, QStringLiteral("c_branch"));
    m_shift =
        new LookupCombo(&t.CDS_lookup_shift, QStringLiteral("c_shift"), QStringLiteral("n_shift"), this);
    m_shift->setObjectName(QStringLiteral("DBLCB_n_shift"));
    m_shift->bindTo(&filter, QStringLiteral("c_shift"));
    for (QComboBox* combo : {static_cast<QComboBox*>(m_branch), static_cast<QComboBox*>(m_shift)})
        combo->setMinimumWidth(220);
    m_date = new QLabel(this);
    m_date->setObjectName(QStringLiteral("L_Date"));
    m_time = new QLabel(this);
    m_time->setObjectName(QStringLiteral("L_Time"));
    QPalette maroon = m_time->palette();
    maroon.setColor(QPalette::WindowText, QColor(128, 0, 0));
    m_time->setPalette(maroon);
    m_np = new QLabel(this);
    m_np->setObjectName(QStringLiteral("L_np"));
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("BB_OK"));
    // With auto-default off, Enter does not press OK as the dialog's default button; eventFilter
    // decides where Enter in a combo goes.
    m_ok->setAutoDefault(false);

    auto* when = new QHBoxLayout;
    when->addWidget(m_np);
    when->addStretch(1);
    when->addWidget(m_date);
    when->addWidget(m_time);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("شعبه"), m_branch);
    form->addRow(QStringLiteral("شیفت"), m_shift);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(when);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // The dialog watches both combos for Enter; see eventFilter.
    m_branch->installEventFilter(this);
    m_shift->installEventFilter(this);
    connect(m_ok, &QPushButton::clicked, this, &Tbranch_shift_select_f::BB_OKClick);

    // The dialog is sized to its layout first, so rect() is final before it is centred on the
    // primary screen's work area.
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

Tbranch_shift_select_f::~Tbranch_shift_select_f() {
    disconnectForDeletion(this);
}

void Tbranch_shift_select_f::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // FirstShowLoad runs FormShow on the first show only, so a later show does not reset the
    // selection.
    m_firstShow([this] { FormShow(); });
}

void Tbranch_shift_select_f::FormShow() {
    const LoginSession& s = Login_Session();
    setWindowTitle(Translate_Text(QStringLiteral("انتخاب شعبه و شیفت"), s.languageCode));
    // The server time is read once and used both for the label and for choosing the shift, so the
    // two agree.
    const QString time = Server_Time();
    m_date->setText(programState().serverDate);
    m_time->setText(time);
    m_np->setText(s.displayName);

    // The branch defaults to the first row of the branch lookup, or to an empty code when that
    // table has no rows.
    setFilterValue("c_branch", firstValue(mainTables().CDS_lookup_branch, "c_branch"));
    // The shared shift table is searched, never filtered.
    const QString shift = firstShiftAt(mainTables().CDS_lookup_shift, time);
    // When no shift covers the time, the code 0 is written in place of an empty code.
    setFilterValue("c_shift", shift.isEmpty() ? QStringLiteral("0") : shift);
    // The combos are refreshed after the record is written, so they show the new values.
    m_branch->refresh();
    m_shift->refresh();
    m_shift->setFocus();
}

bool Tbranch_shift_select_f::eventFilter(QObject* watched, QEvent* event) {
    if (isEnter(event) && (watched == m_branch || watched == m_shift)) {
        (watched == m_branch ? static_cast<QWidget*>(m_shift) : m_ok)->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Tbranch_shift_select_f::BB_OKClick() {
    LoginSession& s = Login_Session();
    // The codes come from the filter record as the combos left it; missing fields give 0 and empty
    // names.
    s.shiftCode = filterCode("c_shift");
    s.branchCode = filterCode("c_branch");
    s.shiftCodeText = QString::number(s.shiftCode);
    s.branchCodeText = QString::number(s.branchCode);
    s.shiftName = filterText("n_shift");
    s.branchName = filterText("n_branch");
    const DataSet& shifts = mainTables().CDS_lookup_shift;
    // A code that is not in the shift table leaves the dialog open with no message.
    if (shiftRow(shifts, s.shiftCode) < 0)
        return;
    // The server time is read again here; it is not the time shown when the dialog opened.
    if (isValidShift(shifts, s.shiftCode, Server_Time())) {
        // accept goes through done, which repeats the check once.
        accept();
        return;
    }
    interaction().showMessage(wrongShift);
    m_shift->setFocus();
}

void Tbranch_shift_select_f::done(int result) {
    // m_checked makes the check run only once, even if done is called again.
    if (!m_checked) {
        m_checked = true;
        bool valid = false;
        try {
            // The check uses the session's shift code, which holds whatever BB_OKClick last
            // stored. Closing without OK therefore checks the code already in the session.
            valid = isValidShift(mainTables().CDS_lookup_shift, Login_Session().shiftCode, Server_Time());
        } catch (const Error&) {
            // A failure is shown in the error box and leaves valid false, so the program still
            // ends. Only Error is caught here.
            showEscapedException(std::current_exception());
        }
        if (!valid) {
            interaction().showMessage(wrongShift);
            // After endProgram the dialog still finishes closing through QDialog::done below.
            endProgram();
        }
    }
    QDialog::done(result);
}

} // namespace kv
