/*
 * A modal picker for a cancellation reason. The grid lists the shared reason table through this
 * dialog's own view. The OK button and activating a grid row both run BB_OKClick, which copies the
 * current row into openerResults().cancelReason and then accepts. Closing the dialog any other way
 * never writes that result.
 */
#include "appointments/internal/timeing_cansel_f.h"

#include "core/data/dataset.h"
#include "core/data/tableview.h"
#include "core/session/maintables.h"
#include "core/ui/formcalls.h"
#include "core/ui/datagrid.h"
#include "core/ui/openers.h"
#include "core/ui/windowparts.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace kv {

Ttimeing_cansel_f::Ttimeing_cansel_f(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("timeing_cansel_f"));
    setWindowTitle(QStringLiteral("انتخاب علت کنسلی"));
    setLayoutDirection(Qt::RightToLeft);
    // The dialog's own view of the shared list: its cursor never moves another window's.
    m_reasons = new TableView(mainTables().CDS_lookup_timeing_cansel_reason, this);
    m_grid = new DataGrid(&m_reasons->table(), this);
    m_grid->setObjectName(QStringLiteral("DBG_lookup_timeing_cansel_reason"));
    m_grid->setLayoutDirection(Qt::RightToLeft);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BB_OK"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &Ttimeing_cansel_f::BB_OKClick);
    connect(m_grid, &DataGrid::activated, this, &Ttimeing_cansel_f::BB_OKClick);
    resize(460, 320);
}

Ttimeing_cansel_f::~Ttimeing_cansel_f() {
    disconnectForDeletion(this);
}

// Titles and column widths are applied on every show, and only when the reason table is open.
// Column 1 gets 300 pixels and every other column gets 50.
void Ttimeing_cansel_f::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    const DataSet& reasons = m_reasons->table();
    if (!reasons.isActive())
        return;
    m_grid->translateTitles();
    m_grid->setColumnWidths(50, {{1, 300}});
}

void Ttimeing_cansel_f::BB_OKClick() {
    const DataSet& reasons = m_reasons->table();
    if (!hasRows(reasons))
        return; // nothing to choose: the dialog stays open
    CancelReason reason;
    // The code is trimmed before conversion, so " 12 " gives 12. Text that is not a number gives
    // 0.
    reason.code = currentText(reasons, u"c_combo").trimmed().toInt();
    reason.rc = currentText(reasons, u"rc");
    reason.name = currentText(reasons, u"n_combo");
    // The result is stored before accept(), so the opener can read it as soon as exec() returns.
    openerResults().cancelReason = reason;
    accept();
}

} // namespace kv
