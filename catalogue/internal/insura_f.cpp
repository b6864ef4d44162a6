/*
 * Implements the insurer picker on top of MarkingPicker. The constructor hands the base the form,
 * table, grid, caption, search-box and button names, plus the code and name fields. FormShow loads
 * the list with operation 1564, adds a "selected" mark column when the table lacks one, sizes the
 * columns and marks the codes chosen last time. OK replaces the program state's insurer codes and
 * names with the marked rows and accepts.
 */
#include "catalogue/internal/insura_f.h"

#include "core/base/programstate.h"
#include "core/base/text.h"
#include "core/data/dataset.h"
#include "core/data/tablehelpers.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/formcalls.h"
#include "core/ui/pickerrules.h"
#include "core/ui/windowparts.h"

#include <QLineEdit>
#include <QPushButton>

namespace kv {

Tinsura_f::Tinsura_f(QWidget* parent)
    : MarkingPicker({"insura_f", "CDS_insura", "DBG_insura", "1564 Dblclick to select", "E_Search",
                     "BB_Select", QStringLiteral("c_insura"), QStringLiteral("n_insura")},
                    parent) {
    setObjectName(QStringLiteral("insura_f"));
    setWindowTitle(Translate_Text(QStringLiteral("insura_f"), Login_Session().languageCode));
    okButton()->setText(QStringLiteral("Ok"));
    connect(okButton(), &QPushButton::clicked, this, &Tinsura_f::BB_SelectClick);
    // Searches on every keystroke, with surrounding spaces trimmed off first.
    connect(searchBox(), &QLineEdit::textChanged, this,
            [this](const QString& text) { search(trimmedText(text)); });
}

Tinsura_f::~Tinsura_f() {
    disconnectForDeletion(this);
}

void Tinsura_f::FormShow() {
    DataSet& table = *list();
    openTable(table, 1564, pickerListParam());
    // Adds the mark column only to an open table that lacks it, so reopening never adds a second
    // one.
    if (table.isActive() && !table.hasField(u"selected"))
        table.addField(QStringLiteral("selected"));
    grid()->translateTitles();
    // Every column is 80 wide except column 2, which gets 300.
    grid()->setColumnWidths(80, {{2, 300}});
    if (table.isActive())
        table.first();
    markPrevious(programState().insura_select_codes, QStringLiteral(" کد سرویس انتخاب شده قبلی پیدا نشد "));
}

void Tinsura_f::BB_SelectClick() {
    ProgramState& state = programState();
    state.insura_select_codes.clear();
    state.insura_select_names.clear();
    // Reads the c_insura and n_insura values of the marked rows. These two lists become the only
    // picker result OK leaves in the program state.
    const MarkedRows marked = collectMarked(*list(), QStringLiteral("c_insura"), QStringLiteral("n_insura"));
    state.insura_select_codes = marked.codes;
    state.insura_select_names = marked.names;
    accept();
}

} // namespace kv
