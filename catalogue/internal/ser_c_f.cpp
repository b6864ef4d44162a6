/*
 * Implements the service-category picker over the shared CDS_ser_c main table. Double-clicking a
 * row toggles its mark, adding the "selected" column first if the table lacks it, and marked rows
 * are painted green. OK does nothing until the grid has a selected row. After that it writes the
 * marked rows' cc and nc values into the program state and accepts. The window's position and size
 * are restored at construction and saved in done whatever the result.
 */
#include "catalogue/internal/ser_c_f.h"

#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/data/tablehelpers.h"
#include "core/session/maintables.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/ui/application.h"
#include "core/ui/datagrid.h"
#include "core/ui/formoptions.h"
#include "core/ui/pickerrules.h"
#include "core/ui/windowparts.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {

Tser_c_f::Tser_c_f(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ser_c_f"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(Translate_Text(QStringLiteral("ser_c_f"), Login_Session().languageCode));

    DataSet& categories = mainTables().CDS_ser_c;
    m_grid = new DataGrid(&categories, this);
    m_grid->setObjectName(QStringLiteral("DBG_ser_c"));
    // Multiple rows can be selected, but selection only gates OK. The result comes from the marks,
    // not from the selection.
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The column is ignored, so a marked row is green across every cell.
    m_grid->setCellColour([](const DataSet& table, int row, int) -> std::optional<QColor> {
        if (isMarkedRowColoured(table, row))
            return moneyGreen;
        return std::nullopt;
    });
    auto* ok = formButton(this, "BB_ser_c_select", QStringLiteral("OK"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addWidget(ok);
    resize(420, 460);

    restoreLocationSize(this, locationSizePath());
    ProgramState& state = programState();
    // Cleared when the dialog is built, so closing without OK leaves both lists empty.
    state.ser_c_select_codes.clear();
    state.ser_c_select_names.clear();

    // Captures the main table by reference, not the dialog. The mark column added here stays on
    // the shared table after the dialog closes.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [&categories] {
        // The shared list carries the mark column from the first marking on.
        if (categories.isActive() && !categories.hasField(u"selected"))
            categories.addField(QStringLiteral("selected"));
        toggleSelected(categories);
    });
    connect(ok, &QPushButton::clicked, this, &Tser_c_f::BB_ser_c_selectClick);
}

Tser_c_f::~Tser_c_f() {
    disconnectForDeletion(this);
}

QString Tser_c_f::locationSizePath() const {
    return windowLocationSizePath(QStringLiteral("ser_c_f"));
}

void Tser_c_f::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs once per dialog, so a later reshow does not clear the user's selection again.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // The grid's own pick starts empty: OK waits for the user's click.
    m_grid->clearSelection();
    // A closed table skips the title translation and column widths.
    if (!m_grid->table()->isActive())
        return;
    m_grid->translateTitles();
    // Every column is 80 wide except column 1, which gets 200.
    m_grid->setColumnWidths(80, {{1, 200}});
}

void Tser_c_f::BB_ser_c_selectClick() {
    // Nothing until the user has picked a row of the grid itself.
    if (!m_grid->selectionModel() || m_grid->selectionModel()->selectedRows().isEmpty())
        return;
    ProgramState& state = programState();
    state.ser_c_select_codes.clear();
    state.ser_c_select_names.clear();
    const MarkedRows marked = collectMarked(*m_grid->table(), QStringLiteral("cc"), QStringLiteral("nc"));
    state.ser_c_select_codes = marked.codes;
    state.ser_c_select_names = marked.names;
    accept();
}

void Tser_c_f::done(int result) {
    // Saved before the base closes the dialog, so a cancel keeps the window's place just as OK
    // does.
    keepLocationSize(this, locationSizePath());
    QDialog::done(result);
}

} // namespace kv
