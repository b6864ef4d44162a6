#pragma once

#include "core/data/dataset.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

namespace kv {

class DataSet;
struct LoginSession;

// ---- The slot and the book's shared state

// One slot as the book hands it on: a row of the slot table, or the working row.
struct SlotValues {
    int id_timeing = 0;
    int cp = 0;
    QString np;
    QString nid;
    QString sdate;
    QString stime, etime;
    int cs = 0;
    int cp_expert = 0;
    int c_unit = 0;
    QString descr;
    int cr = 0;
    QString time_c, time_o;
    bool alarm = false, done = false, wait = false, cansel = false, deelay = false, not_come = false,
         reserv = false, eempty = false, lock = false;
    int c_cansel = 0;
    int c_kind = 0;
    QString TQ_ID;
};

// The nine state flags in the order every parameter text lists them.
inline constexpr const char* slotFlagNames[9] = {"alarm", "done",     "wait",   "cansel", "deelay",
                                                  "not_come", "reserv", "eempty", "lock"};

// A flag of the slot table: the server writes True/False (Y/N); a number other than 0 counts too.
bool slotFlag(const QString& text);
// A code column read as a number; 0 when empty or not a number.
int slotCode(const QString& text);
// The slot of the table's current row (empty values where the table lacks a column).
SlotValues slotOfCurrentRow(const DataSet& table);
// The key of the current row; 0 for no row, a null key or a table without the column.
int currentSlotKey(const DataSet& table);

// What the book shares with its one-slot dialog while it is open.
struct TimeingState {
    int edit_time_id_timeing = 0; // the slot taken for editing, moving or cancelling; 0: none
    int timeing_selected_cp = 0;  // the person chosen in the book
    QString timeing_selected_np;
    int new_time_id_timeing = 0; // key of the last insert
    SlotValues taken_slot;       // the slot handed to the one-slot dialog
};
TimeingState& timeingState();

// ---- Parameter texts

// The seven session values, written out from the session (the slot list and a few
// writes list them one by one rather than through the stored prefix).
QStringList bookSessionValues(const LoginSession& s);

// 2331: session values, day, expert, the slot key ("0": the whole day), and the
// kind as an eleventh value when given.
QString slotListParam(const LoginSession& s, const QString& day, const QString& expert,
                      const QString& key = QStringLiteral("0"), const std::optional<int>& kind = {});
// A day that the slot list asks for: exactly ten characters once trimmed.
bool isBookableDay(const QString& day);

// 3758, 3759 and 2336: the session prefix, then 26 values. The key is 0 for an insert.
QString slotUpdateParam(const QString& sessionPrefix, int key, const SlotValues& slot, int person,
                        const QString& expert, const QString& day);
// 3721 and 3741: day, expert, person, cs, stime, etime, c_kind, c_unit, descr, user.
QString slotInsertParam(const QString& day, const QString& expert, int person, const SlotValues& slot,
                        const QString& userCode);
// 3742: the 26 values with the expert and day left empty, then the user.
QString slotUpdateNoFileParam(int key, const SlotValues& slot, int person, const QString& userCode);
// 3725: session values, the taken key, person, target day and expert.
QString moveSlotParam(const LoginSession& s, int key, int person, const QString& day, const QString& expert);
// 3722: session prefix, key, the reason's code and national code.
QString cancelSlotParam(const QString& sessionPrefix, int key, int reason, const QString& rc);
// 3756: session prefix, person, expert, day.
QString personCheckParam(const QString& sessionPrefix, int person, const QString& expert, const QString& day);
// 3705: session values, day, expert, person.
QString personSlotsParam(const LoginSession& s, const QString& day, const QString& expert, int person);
// 2335: session values, day, the day's weekday code, expert.
QString chartSlotParam(const LoginSession& s, const QString& day, const QString& week, const QString& expert);

// The search tab's filter (2330).
struct SlotSearch {
    int person = 0;
    QString fdate, tdate, stime, etime, cs, cp_expert, descr, cr;
    bool useFlags = false; // CB_Active: the nine flags are sent, else nine empty values
    bool flags[9] = {};
};
QString slotSearchParam(const SlotSearch& search, const QString& userCode);
// 3717: the six person fields, the insurer, the user.
QString personFieldSearchParam(const QStringList& sixFields, const QString& cInsura, const QString& userCode);

// ---- Texts

QString flagText(bool on); // "-1" / "0"
// A time box that reached two characters gets the colon: "09" → "09:"; a colon typed after it
// is not doubled: "09::" → "09:". Nothing else changes.
std::optional<QString> withTimeColon(const QString& text);
QString countCaption(int rows);          // "Timeing  Count : N"
QString dayNotFoundMessage(const QString& day);
QString moveQuestion(int key, const QString& person, const QString& day, const QString& expertName);
QString personSlotsCaption(const QString& name);
QString listTemplate(int list); // _List_Timeing_N_.fr3

// ---- Filters of the window's lists

// The expert search box: a whole number matches the display number, the sub-code
// or the code; other text any part of the name (taken literally).
Filter expertSearchFilter(const QString& typed);
Filter serviceSearchFilter(const QString& typed);

// ---- Colours

inline const QColor slotYellow{255, 255, 0};
inline const QColor slotRed{255, 0, 0};
// The background of a slot cell: a cancelled slot's row is yellow; its key cell is
// then painted by done (money green), lock (yellow), alarm (red), reserv (sky blue),
// each later one winning.
std::optional<QColor> slotCellColour(const SlotValues& slot, bool keyColumn);

// Colour texts of the option file: a colour name ("clInfoBk", "clMoneyGreen", …), a
// decimal number or a hexadecimal one ($00BBGGRR, 0x00BBGGRR) with red in the low byte.
std::optional<QColor> colourFromText(const QString& text);
// The name when the colour has one, else "$00BBGGRR".
QString colourToText(const QColor& colour);

} // namespace kv
