#pragma once

#include <QString>
#include <QStringList>

namespace kv {

class DataSet;

// The parameter texts that carry the whole reception held on the client: the
// all-rows text (with the tariff request 1530 and inside the two check texts),
// the header check text (3615, 3616, 3619) and the row check text (3617, 3618).

// The row taken back into the row editor (edit mode); all 0 in add mode.
struct EditedRow {
    int id_reception = 0;
    int id_hdr = 0;
    int cs = 0;
    double onum = 0;
    void clear() { *this = EditedRow{}; }
};

// The fields of one record of the all-rows text after its vo, in order (43).
const QStringList& allRowsRecordFields();
// The header part of the check texts (16 fields of the header).
const QStringList& checkHeaderFields();
// The row part of the check texts (41 values of the row editor; the empty
// name stands for the value that is always '').
const QStringList& checkRowFields();

// One value as the texts send it: money with "/" as "."; a flag as -1 or 0;
// other fields as the table holds them.
QString receptionValueText(const QString& field, const QString& value);

// One record of the all-rows text: `vo`, then the 43 values of the data set's
// current record (or of visible row `row` with the overload), each followed by
// ",", then "&". A "," inside LNUM, UR, UL, LL or LR is sent as "-".
QString allRowsRecord(const QString& vo, const DataSet& record);
QString allRowsRecord(const QString& vo, const DataSet& rows, int row);

// Build_All_Rows_Text: a record for every row of the row list in list order,
// except the edited row in edit mode (matched by a non-zero id_reception, which
// is logged), then the row editor's record with vo "0"; records joined by ",".
// The row list's cursor does not move.
QString buildAllRowsText(const DataSet& rows, const DataSet& editor, int editedIdReception);

// The 59 values, each through the quoting routine: the header part (16), the
// all-rows text, the row part (41), the user code.
QString buildHeaderCheckText(const DataSet& header, const QString& allRowsText, const DataSet& editor,
                             const QString& userCode);
// The same 59 values with the user code before the row part.
QString buildRowCheckText(const DataSet& header, const QString& allRowsText, const DataSet& editor,
                          const QString& userCode);
// The values of both, unquoted (for tests and the log).
QStringList headerCheckValues(const DataSet& header, const QString& allRowsText, const DataSet& editor,
                              const QString& userCode);
QStringList rowCheckValues(const DataSet& header, const QString& allRowsText, const DataSet& editor,
                           const QString& userCode);

} // namespace kv
