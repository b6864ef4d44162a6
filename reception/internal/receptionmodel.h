#pragma once

#include <QString>
#include <QStringList>

namespace kv {

class DataSet;

// The reception editor's tables: the header being edited (CDS_R_hdr), the row
// list (CDS_R_itm) and the row editor (CDS_ITM_UI), with the columns and types
// the save, the checks and the pricing read.

// Header columns, in order.
const QStringList& receptionHeaderFields();
// Row columns of the row list, in order (51).
const QStringList& receptionRowFields();
// The row columns that move between the row editor and the row list (45).
const QStringList& movedRowFields();

// Defines the columns; `rowEditor` leaves out `vo` (the row editor's record).
void defineHeaderFields(DataSet& header);
void defineRowFields(DataSet& rows, bool rowEditor);

// Copies the stored reception (answers of 2542 and 2543) into the header and
// the row list. Nothing happens when the header answer carries no id_hdr (a
// refusal); the row list is replaced only when the row answer carries rows.
// Returns whether the header was copied.
bool copyLoadedReception(DataSet& loadedHeader, DataSet& loadedRows, DataSet& header, DataSet& rows);

// Copies the 45 moving row columns from the current record of `from` into the
// current record of `to` (which must be in edit or insert state).
void copyMovedRowFields(DataSet& from, DataSet& to);

// Value texts as the reception's parameter texts carry them.
// An amount or percentage: its plain text with "/" as "." and no group marks.
QString receptionMoneyText(const QString& value);
// A flag: "-1" for true, "0" for false.
QString receptionFlagText(const QString& value);

// The current record's column as an integer; 0 when empty or not a number.
int intValue(const DataSet& table, const QString& field);
// A key column of the current record (id_hdr, id_reception): the server's keys
// run past the 32-bit range; 0 when empty or not a whole number.
qint64 keyValue(const DataSet& table, const QString& field);

} // namespace kv
