#pragma once

#include "core/data/dataset.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kv {

struct LoginSession;
struct ProgramState;

// ---- The main window's filter row, which the runner and the batch window share

DataSet& sharedFilter();
bool isEditing(const DataSet& table);
// Puts the row into edit mode (a fresh row when it has none); nothing while it is closed.
void editSharedFilter();

// The key column a special lookup box stores (its hint shows it); empty for other boxes.
QString specialBoxKey(const QString& boxName);

// A saved grid font: the name when one was saved, the size only between 7 and 29.
QFont savedGridFont(QFont font, const QString& name, int size);

// ---- The report runner

// The 35 filter columns a run sends after the session values, in their order.
const QStringList& runFilterColumns();
// Copies the multi-select pickers' code lists into the filter row (edit, set,
// post); the four lists without a picker are emptied.
void copyPickerChoices(DataSet& filter, const ProgramState& state);
// A run's 43 values: token, user, shift, branch, 'machine_nm', 'machine_ip',
// machine id, the 35 filter columns as stored, and the free text trimmed with
// its line breaks as "[BR]".
QString runnerParam(const LoginSession& session, DataSet& filter, const QString& freeText);
// The result grid's caption.
QString resultCaption(const QString& n_permission, const QString& c_permission, const QString& report_operation,
                      int rows);
// A saved list font size is applied only between 7 and 29.
bool fontSizeApplies(int size);
// The list search: the typed text anywhere in the display or the technical name.
Filter reportListSearch(const QString& typed);
// The expert search of the filter panel: a whole number is the display order or
// the code, other text a part of the name. Empty: no filter.
Filter expertSearch(const QString& typed);
// A file name made from a server text: separators and parent steps cannot
// take it out of its folder.
QString fileNamePart(const QString& text);

// ---- Date boxes (yyyy/mm/dd; the caret counts the characters before it)

struct DateKeyResult {
    bool handled = false; // the key is dropped and the text and caret replaced
    QString text;
    int caret = 0;
};
// "+", "-" or " " in a date box. Raises ConversionError when the part stepped is no number.
DateKeyResult dateKey(const QString& text, int caret, QChar key, const QString& serverDate);
// While typing: "/" after four and after seven characters; nothing otherwise.
std::optional<DateKeyResult> dateTyped(const QString& text);

// ---- Rights of the filter panel

struct FilterPanelRights {
    bool panel = false;       // 8250: the panel, "Filter" and the details tab
    QStringList controls;     // the controls the further codes show
};
// The controls always shown inside the panel.
const QStringList& alwaysShownFilterControls();
// Every control that a code 8251-8268 shows, for hiding them first.
QStringList rightControlledFilterControls();
FilterPanelRights filterPanelRights(const std::function<bool(int)>& holds);

// ---- The chart

// The series' columns: every column after the first.
QStringList chartSeriesColumns(const QStringList& fields);
QString chartTitle(const QString& report_operation, const QString& fromDate, const QString& toDate);

// ---- The batch operations window

// A list run's 40 values.
QString listRunParam(const LoginSession& session, const QString& fromDate, const QString& toDate, int cp,
                     DataSet& filter);
// Every value after the session values empty (the run at showing).
QString emptyListRunParam(const LoginSession& session);
// The id_operation values of the rows marked "1", joined by "," in row order.
// The result's filter is off afterwards and the cursor back on the row it was on.
struct MarkedOperations {
    QString ids;
    int count = 0;
};
MarkedOperations gatherMarked(DataSet& result);
QString batchQuestion(const QString& name, int count, const QString& sdate, const QString& np,
                      const QString& fromDate, const QString& toDate);
QString batchDone(const QString& name, qint64 n);
QString batchRunParam(const QString& id_operation, const QString& sdate, const QString& markedIds,
                      const QString& userCode);
QString toothChangeParam(const LoginSession& session, const QString& id_operation, const QString& lnum);

// The row context of the detail tabs: 18 integers.
struct RowContext {
    qint64 values[18] = {};
    // Positions 1-15 and 17 from the result's current row (0 for a missing
    // column or a text that is no integer); 16 and 18 from the lists' and the
    // operations' current rows when they have rows, else kept.
    void take(DataSet& result, DataSet& lists, DataSet& operations);
};
const QStringList& rowContextColumns(); // the 18 columns, position 16 and 18 both c_permission
QString detailParam(const LoginSession& session, const QString& fromDate, const QString& toDate,
                    const RowContext& context, const QString& markedIds, const QString& sdate);

} // namespace kv
