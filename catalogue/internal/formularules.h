#pragma once

#include "core/data/dataset.h"

#include <QString>

namespace kv {

struct LoginSession;

// ---- consumption formulas

// One formula row as the edit record holds it (texts).
struct FormulaValues {
    QString cp, cp_expert, cs, cs_wh, c_unit, onum, vo, a_cost, cost, descr;
};
// 7011: the service, the expert, the service again and the goods item.
QString formulaListParam(const FormulaValues& v, const LoginSession& session);
// 7012 (insert) and 7013 (update): the ten values, the quantity with "." as its decimal mark.
QString formulaWriteParam(const FormulaValues& v, const LoginSession& session);
// 7014: the formula key (person, expert, service, goods item).
QString formulaDeleteParam(const FormulaValues& v, const LoginSession& session);

// The rows a search box keeps (the typed text is a literal of the structured
// filter, never parsed): a whole number any code containing it, two
// words the names containing both, other text the names containing it. An
// empty filter keeps every row. `logText` is the filter as the log shows it.
struct FormulaSearch {
    Filter filter;
    QString logText;
};
FormulaSearch formulaSearch(const QString& typed);

// Whether the next save inserts or updates, and what the buttons allow.
struct FormulaEditing {
    bool updateMode = false;
    bool editing = false; // BB_Save on, BB_Insert, BB_update and BB_Delete off

    // A new row always inserts, even when it interrupts an update.
    void startInsert() { updateMode = false, editing = true; }
    void startUpdate() { updateMode = true, editing = true; }
    int saveOperation() const { return updateMode ? 7013 : 7012; }
    void saved() { updateMode = false, editing = false; }
};

extern const QString chooseServiceMessage;

} // namespace kv
