/*
 * Shared helpers for the reception windows: one look for every window, a test for a row being
 * typed, grid titling, and a multi-row post that shows a failed exchange to the user and works out
 * where the save stopped.
 */
#include "receptionforms/internal/receptionkit.h"

#include "core/base/errors.h"
#include "core/data/dataset.h"
#include "core/net/multirowsave.h"
#include "core/session/session.h"
#include "core/ui/application.h"
#include "core/ui/datagrid.h"

#include <QFont>

namespace kv::receptionkit {

// Tahoma at 12 pixels and right-to-left layout are set on the window itself, so the child widgets
// inherit them through Qt's usual propagation.
void dressWindow(QWidget& window, const QString& name, const QString& title) {
    window.setObjectName(name);
    window.setWindowTitle(title);
    window.setLayoutDirection(Qt::RightToLeft);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(12);
    window.setFont(f);
}

bool editing(const DataSet& ds) {
    return ds.state() == DataSet::State::Edit || ds.state() == DataSet::State::Insert;
}

// A missing or closed table leaves the grid untouched even when evenEmpty is set; evenEmpty only
// lets an open empty table through.
void titleGrid(DataGrid& grid, int width, int column, int columnWidth, bool evenEmpty) {
    DataSet* t = grid.table();
    if (!t || !t->isActive() || (!evenEmpty && t->isEmpty()))
        return;
    grid.translateTitles();
    if (column >= 0)
        grid.setColumnWidths(width, {{column, columnWidth}});
    else
        grid.setColumnWidths(width);
}

// Only an Error is caught. After it is shown, rows are counted from the first while isWritten
// holds: rows 0 and 1 written and row 2 not gives 2.
int postRowsShowingFailure(MultiRowSave& save, int rowCount) {
    try {
        return save.post(rowCount, Login_Session().sessionToken, Login_Session().userCodeText);
    } catch (const Error&) {
        showEscapedException(std::current_exception());
        int refused = 0;
        while (refused < rowCount && save.isWritten(refused))
            ++refused;
        return refused;
    }
}

} // namespace kv::receptionkit
