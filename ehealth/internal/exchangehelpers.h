#pragma once

// Small pieces the tabs of the exchange window all build with.

#include "ehealth/internal/behdasht_f.h"

#include <QStringList>

class QScrollArea;
class QWidget;

namespace kv {

class DataGrid;
class DataSet;
class FieldBinder;
class LookupCombo;

namespace exchange {

// The line break the exchange window's questions and messages use.
inline const QString br = QStringLiteral("\n\r");

// The units an age or a duration is given in.
inline const QStringList ageUnits{QStringLiteral("a"), QStringLiteral("d"), QStringLiteral("mo")};

// Sets one column of the current row.
void setValue(DataSet& table, const char* column, const QString& value);

// Shows only the named columns of a row list's grid, first and in this order, under these titles.
void showColumns(DataGrid& grid, DataSet& rows, const QList<std::pair<const char*, QString>>& shown);

// Shows the entry row again in its bound boxes and lookup lists.
void refreshEntry(FieldBinder& binder, const QList<LookupCombo*>& lookups);

// A page that scrolls instead of squeezing its boxes, named `name`.
QScrollArea* scrolledPage(QWidget* page, const QString& name);

// A 1538 list of one kind, kept under 1538000 + its kind.
RowLookup kind(int code, const char* table, const char* keyField, const char* lookupField);

// The coded columns of the adverse-reaction and drug-history pages, which the referral and dental
// rows both carry.
const QList<RowLookup>& adverseReactionLookups();
const QList<RowLookup>& drugHistoryLookups();

// Moving the mouse over each box "DBLCB_<name column>" of `page` makes the box's hint the row's current
// name, a line break and its code; the pairs are the name and code columns.
void hintNamesAndCodes(QWidget& page, const DataSet& row,
                       const QList<std::pair<const char*, const char*>>& columns);

// The time of day as the national messages and the rows keep it.
QString now();

QString trueFalse(bool value);

} // namespace exchange

} // namespace kv
