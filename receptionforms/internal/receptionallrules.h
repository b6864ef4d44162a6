#pragma once

#include "core/base/money.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

namespace kv {

class DataSet;

// What the general reception window decides, apart from its widgets: the
// parameter texts, the row's pricing under the insurer ceiling and the two
// passes of the save.

// ---- the window's tables

// The header record's 27 columns, and the 48 columns of the editor record and of the rows.
void addReceptionAllHeaderFields(DataSet& header);
void addReceptionAllRowFields(DataSet& rows);

// ---- the window's lists

// One list the window loads when it is shown.
struct ReceptionAllList {
    int operation = 0;
    QString param;
    QString table;
};
// The ten catalogue lists, in the order they are asked.
QList<ReceptionAllList> receptionAllLookups(const QString& userCode);

// 4312: the person search ('text','100','user'); 4316: the chosen person's details.
QString personSearchParam(const QString& typed, const QString& userCode);
QString personDetailsParam(int cp, const QString& userCode);

// 4351, 4352, 4353: the person (0 for none), four empty values, the user.
QString receptionListParam(int cp, const QString& userCode);
// The list with details shades the rows of odd headers, so one header's rows share a shade.
bool shadedDetailRow(const DataSet& list, int row);

// ---- the insurer ceiling (2671)

// What the last answer of 2671 left for this window and its person.
struct KeptCeiling {
    bool has = false;   // has_insura_ceiling
    int share = 0;      // c_insura_ceiling: 0 a_insura, 1 a_insura1, 2 a_insura2
    double pPerson = 0; // insura_p_person
    Money remain;       // remain_insura_ceiling (R)
};

// The ceiling is asked only for a person, an insurer and a sub-insurer and a full date.
bool mayAskCeiling(int cp, int c_insura, int c_insura_sub, const QString& sdate);
QString ceilingParam(int cp, int c_insura, int c_insura_sub, const QString& sdate, const QString& userCode);
// Reads the current row of the answer; a missing column raises.
KeptCeiling readCeiling(DataSet& answer);

// The label and the remaining box after an answer. A share kind other than
// 0, 1 or 2 means "no ceiling": R becomes 0.
struct CeilingDisplay {
    QString label;
    bool red = false;
    QString box;
};
CeilingDisplay ceilingDisplay(KeptCeiling& kept);

// ---- the tariff (4326) and the row's amounts

// The sixteen amounts of a row in the order the save sends them.
const QStringList& receptionAllAmountFields();
const QStringList& receptionAllPercentFields();

// The columns go as their texts (an empty one as ''); only the typed
// service code is read as a whole number.
struct TariffRequest {
    QString sdate;
    QString cp;
    int cs = 0;
    QString c_insura;
    QString c_insura_sub;
    QString cp_expert;
    QString cp_technician;
    QString cp_den_lab;
    QString c_kind;
};
QString tariffParam(const TariffRequest& r, const QString& userCode);

// A tariff answer that prices: open, a row, more than the three status columns.
bool tariffUsable(const DataSet& answer);

// A quantity as typed; raises ConversionError for a text that is no number.
double quantityOf(const QString& typed);
// A service code as typed; raises ConversionError for a text that is no whole number.
int serviceCodeOf(const QString& typed);

// Fills the editor record (in edit) from the tariff's current row times q:
// the four percentages always, the amounts unless the tariff's a_cost is
// negative (a_discount2 becomes 0; payment, insura_p_person, a_price untouched).
void priceFromTariff(DataSet& editor, DataSet& tariff, double q);

// Caps the ceiling's share at R and recomputes the row. The remaining box's
// new text, or empty when it keeps its text.
QString capToCeiling(DataSet& editor, const KeptCeiling& kept);

// a_person := a_cost − a_insura; cost := a_cost − the three insurer shares −
// the three discounts + a_differ + a_tax + a_round.
void Calc_UI_Money(DataSet& editor);

// An amount column's text as money ("/" read as the decimal mark, "," as group marks).
Money amountOf(const QString& text);

// ---- adding a row (4330 alarm, 4331 check)

// The 58 values: 16 of the header, 42 of the editor row.
QString insertItemParam(DataSet& header, DataSet& editor, const QString& userCode);
// A row may be added once it has a service and a count other than 0.
bool editorRowReady(DataSet& editor);
// Appends the editor's row to the rows (copied by type, posted).
void appendEditorRow(DataSet& editor, DataSet& rows);
// Empties the editor's service, count and amounts.
void clearEditorRow(DataSet& editor);

// ---- the save

// Every row has a service and a count that does not round to 0 (half to even).
bool rowsComplete(DataSet& rows);
// The 23 header values; 4334 puts id_hdr before them.
QStringList headerValues(DataSet& header, bool check, const QString& userCode);
// The 47 values of the current row; 4338 puts id_reception before them.
QStringList rowValues(DataSet& rows, const QString& headerKey, bool check, const QString& userCode);

// The question before a saved header is reopened.
QString reopenQuestion(qint64 idHdr);

// Copies the reloaded header (4317) and rows (4318) into the editor's tables;
// false when the header answer carries no header.
bool copyLoadedHeader(DataSet& loaded, DataSet& header);
bool copyLoadedRows(DataSet& loaded, DataSet& rows);
// After a write that stopped part way: the rows the server holds (4318) take
// the place of the stored ones, and the rows not stored yet (id_reception 0)
// follow them as they were, for the next save to add. False, and the rows
// untouched, when the answer holds no rows.
bool reloadStoredRows(DataSet& loaded, DataSet& rows);

} // namespace kv
