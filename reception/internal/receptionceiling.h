#pragma once

#include "core/base/money.h"
#include "reception/internal/rowamounts.h"

#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace kv {

class DataSet;
struct LoginSession;

// The insurer shares a ceiling can limit, by slot: 0 a_insura, 1 a_insura1, 2 a_insura2.
constexpr int ceilingSlotCount = 3;

// What the insurer still pays for one person, as the last read of the
// remaining ceiling (2671) left it, and what the reception's own rows already
// take of it. It is kept from one editor window to the next, but only for the
// person it was read for: a window for another person starts with no ceiling.
struct CeilingState {
    int personCp = 0;      // the person the last read was for
    bool inForce = false;  // has_insura_ceiling
    int slot = -1;         // c_insura_ceiling; anything but 0, 1, 2 is no ceiling
    Money remaining;       // R: remain_insura_ceiling (0 after an answer without a slot)
    std::array<Money, ceilingSlotCount> usage{}; // U0..U2: what the row list takes of each slot
    Money editRemainder;   // L: the limit while a stored row is edited
    double franchisePercent = 0; // insura_p_person of the last read (also set by a new row)

    // What L_Insura_Ceiling and E_Remain_Insura_Ceiling show.
    QString labelText = QStringLiteral("--");
    bool labelRed = false;
    QString boxText;

    bool hasSlot() const { return slot >= 0 && slot < ceilingSlotCount; }
    // The cap applies only while a ceiling is in force on a slot.
    bool capsShares() const { return inForce && hasSlot(); }
    // R minus the slot's usage: the limit of a new row and of a share edit.
    Money addLimit() const;

    // An editor window shows for `cp`: the slot usage starts at 0 and the label
    // at "--"; a state read for another person is dropped altogether.
    void windowShown(int cp);
    // A person is chosen in the open editor: a state of another person is dropped.
    void adoptPerson(int cp);
};

// The program-wide state the editor windows share.
CeilingState& receptionCeilingState();

// The label texts by slot (" عدم وجود سقف بیمه " for no slot).
QString ceilingLabelText(int slot);
extern const QString noCeilingText;

// A money amount as the remaining-ceiling box shows it: "1,000,000".
QString ceilingBoxText(Money amount);

// ---- the remaining ceiling (2671)

struct CeilingRequest {
    int cp = 0;           // header
    int c_insura = 0;     // row editor
    int c_insura_sub = 0; // row editor
    QString sdate;        // header
};
// A person, an insurer and a sub-insurer above 0 and a date of exactly 10 characters.
bool ceilingReadAllowed(const CeilingRequest& request);
// The nine values: cp, c_insura, c_insura_sub, sdate, four empty, the user code.
QString remainingCeilingParam(const CeilingRequest& request, const LoginSession& session);
// The two log lines written before the read, in order.
QStringList remainingCeilingLogLines();
// Takes the answer's current record (the gateway leaves the last one) into the
// state: R, slot, franchise percentage, in force, then L, label and box by the
// slot. An answer without the ceiling fields (a refusal) changes nothing and
// gives false. `cp` is the person the read was for.
bool applyRemainingCeiling(CeilingState& state, const DataSet& answer, int cp);

// ---- the shares the server holds for one row (2673)

struct HeldShares {
    Money a_insura, a_insura1, a_insura2;
};
// The two values: the row's id_reception, the user code.
QString heldSharesParam(const QString& idReception, const LoginSession& session);
// The three shares of the answer, or nothing for an answer without rows or
// without those fields (a refusal): the row then counts as not held.
std::optional<HeldShares> heldSharesFromAnswer(const DataSet& answer);

// Read_Slot_Usage: nothing when the row list is closed or empty; otherwise
// U0..U2 from every row (its shares minus what `held` says the server holds,
// asked once per row in list order with the row's id_reception text), then
// the label and the box by the slot. L is left as it is.
void applySlotUsage(CeilingState& state, const DataSet& rows,
                    const std::function<std::optional<HeldShares>(const QString& idReception)>& held);

// ---- the cap

// The share of `slot` among the three, or nothing for no slot.
Money* slotShare(RowAmounts& row, int slot);
Money slotShareValue(const RowAmounts& row, int slot);
// Caps the slot's share at `limit` (never below 0) while the ceiling caps
// shares; true when the share changed (the payable must then be recomputed).
bool capSlotShare(RowAmounts& row, const CeilingState& state, Money limit);

// The box while the user types into the share edit of `editSlot`: R minus the
// slot's usage minus the typed amount; nothing when the ceiling is not in
// force, the text is empty, the edit has not the focus or is not the slot's.
// A text that is no amount gives nothing too.
std::optional<QString> ceilingBoxWhileTyping(const CeilingState& state, int editSlot, const QString& typed,
                                             bool editHasFocus);
// Leaving the share edit of `editSlot`: caps the share at R minus the slot's
// usage in either mode when it is the slot's edit; the caller then recomputes
// the payable (always). True when the share changed.
bool capShareOnLeave(RowAmounts& row, const CeilingState& state, int editSlot);

} // namespace kv
