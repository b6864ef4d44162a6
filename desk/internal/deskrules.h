#pragma once

#include "core/base/money.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

namespace kv {

class DataSet;
struct LoginSession;

// ---- values of the desk's tables (every column is text)

// A flag column: true when the text begins with T, t, Y or y.
bool deskFlag(const QString& text);
// An amount column with its "," removed; 0 when it is no amount.
Money deskMoney(const QString& text);
// A whole-number column; 0 when empty or no whole number.
int deskInteger(const QString& text);

// ---- the default person list's timer

struct ListTimer {
    bool active = false;
    int intervalMs = 0;
};
// The trimmed box text as seconds: ticking only for a whole number above 0
// whose milliseconds fit the timer; `valid` false when it is no whole number.
struct ListTimerText {
    bool valid = false;
    ListTimer timer;
};
ListTimerText listTimerFromText(const QString& text);

// ---- person search

struct DeskFieldSearch {
    QString number, nid, insuraNum, fname, lname, father;
    bool anyText() const;
};
// 3302 in the user-last layout: the six trimmed boxes, the insurer, the user.
QString deskFieldSearchParam(const DeskFieldSearch& f, const QString& cInsura, const QString& userCode);
// Whether the field search has anything to search for (a box or an insurer of 1 or more).
bool deskSearchHasCriterion(const DeskFieldSearch& f, const QString& cInsura);

// ---- the reception editor's rights

struct EditRights {
    bool otherDates = false;  // 8322 or 8352
    bool ownExperts = false;  // 8201: only the experts of the expert list
};
// The refusal text of editing a row (empty: allowed): another day's row
// without a date right, and another expert's row under 8201, both when both.
QString editRefusal(const QString& rowDate, const QString& serverDate, bool expertListed, const EditRights& rights);

// ---- report tabs

// The values of the current reception row the report tabs send.
struct DeskContext {
    QString sdate;
    int cp_expert = 0, cp_technician = 0, c_insura = 0, c_insura_sub = 0, cs = 0, cc = 0, ccs = 0, c_kind = 0,
        cp_den_lab = 0, c_pay = 0, c_bnk = 0, ins_cp = 0, edi_cp = 0, del_cp = 0;
};
// set_local_var_reception_0: empties the context, then copies the current row's
// columns that the table has; id_reception, id_hdr and ref_row go to the three
// keys (which keep their values when the table is closed or empty).
void fillDeskContext(DeskContext& context, int& idReception, int& idHdr, int& refRow, const DataSet& detail);
// The 33 values of every report view.
QString reportParam(const LoginSession& s, const DeskContext& c, int idReception, int idHdr, int refRow, int deskCp);
// 3676: the session prefix, the person, the row reference, "0", "0".
QString report3676Param(const LoginSession& s, int deskCp, int refRow);

// ---- grid colours

// A cell of the receptions grid: by ref_row (odd money green, else sky blue),
// then red for a cancelled row, silver for a returned one, and the payment
// cell yellow when less than the cost (unless money is hidden by 8204).
QColor detailRowColour(const QString& refRow, const QString& canceled, const QString& idReceptionReturn);
bool paymentShort(const QString& cost, const QString& payment);
// A cell of the default person list; nothing keeps the grid's colour.
std::optional<QColor> defaultPersonCellColour(const QString& field, const QString& text);

// ---- questions

QString entryQuestion(const QString& num, const QString& np, bool fromSearchGrid);
QString exitQuestion(const QString& num, const QString& np);
QString quickEntryQuestion(const QString& np, int cp);

} // namespace kv
