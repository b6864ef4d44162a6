#pragma once

#include <QString>
#include <array>
#include <functional>

class QMenu;
class QObject;

namespace kv {

class DataSet;
class Filter;

// The desk's templates live in FR/reception_0_f.
void printDeskTemplate(const QString& fileName, int mode);

// One print point: a submenu of "Print", "Show", "Desgin" and "Target" (modes
// 3, 1, 2, 4) whose items carry the given names. `run` prepares and prints
// for a mode; without it the template runs as it is.
using PrintRun = std::function<void(int mode)>;
QMenu* addPrintPoint(QMenu* parent, const char* name, const QString& caption, const std::array<const char*, 4>& items,
                     const QString& fileName, const PrintRun& run = {});

// Prints with a filter on the receptions table for the run only.
void printFiltered(DataSet& receptions, const Filter& filter, const QString& fileName, int mode);

// Whether the desk may print a reception or receipt for its person: always
// with 8399; otherwise the person's debt (2544) must be 0 or less.
bool Receipt_Print_Allowed(DataSet& help);

// The receipt: 3602 (the prefix, person, row reference, "0", "0") into the table, then its template.
void printReceipt(DataSet& receipt, int mode);

} // namespace kv
