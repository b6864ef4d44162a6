/*
 * Keeps one person's insurance ceiling for the reception editors and applies it to the insurer
 * shares of rows. applyRemainingCeiling takes a server answer into the shared CeilingState: the
 * remaining amount R, the slot, the franchise percentage and the in-force flag. applySlotUsage
 * then sums what the row list already takes of each slot, net of what the server holds for each
 * row. addLimit turns R and that usage into a limit, which capSlotShare, capShareOnLeave and
 * ceilingBoxWhileTyping use to cap a share or show what is left. The state is reset whenever it is
 * adopted for another person.
 */
#include "reception/internal/receptionceiling.h"

#include "core/base/errors.h"
#include "core/base/helpers.h"
#include "core/base/text.h"
#include "core/data/dataset.h"
#include "core/session/session.h"

namespace kv {

const QString noCeilingText = QStringLiteral(" عدم وجود سقف بیمه ");

namespace {

// Reads the named column of the current record. `found` reports only whether the column exists, so
// an existing column on an inactive or empty answer gives empty text with found still true.
QString currentValue(const DataSet& answer, const char* name, bool* found = nullptr) {
    const int column = answer.fieldIndex(QString::fromLatin1(name));
    if (found)
        *found = column >= 0;
    if (column < 0 || !answer.isActive() || answer.isEmpty())
        return {};
    return answer.value(column);
}

// Text that is no whole number counts as 0; for example "12a" gives 0.
int intOfText(const QString& text) {
    bool ok = false;
    const int v = trimmedText(text).toInt(&ok);
    return ok ? v : 0;
}

// '/' is taken as the decimal mark, so "2/5" gives 2.5; unparsable text gives 0.
double floatOfText(const QString& text) {
    QString t = trimmedText(text);
    t.replace(QLatin1Char('/'), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0;
}

// A flag of an answer: true when the text begins with T, t, Y or y (or is a
// non-zero number, as the program's own flags are written).
bool flagOfText(const QString& text) {
    const QString t = trimmedText(text);
    if (t.isEmpty())
        return false;
    const QChar c = t.at(0);
    if (c == QLatin1Char('T') || c == QLatin1Char('t') || c == QLatin1Char('Y') || c == QLatin1Char('y'))
        return true;
    // Only whole numbers count here: "0.5" fails toInt and gives false.
    bool ok = false;
    const int v = t.toInt(&ok);
    return ok && v != 0;
}

// Group commas are dropped and '/' becomes '.', so "1,250/5" is read as 1250.5. A ConversionError
// gives 0 instead of leaving the function.
Money moneyOrZero(const QString& text) {
    try {
        QString t = text;
        t.remove(QLatin1Char(','));
        t.replace(QLatin1Char('/'), QLatin1Char('.'));
        return Money::fromText(t);
    } catch (const ConversionError&) {
        return Money();
    }
}

// The label and the box by the slot; `setLimit` also sets L (a ceiling read does, the usage walk does not).
void showBySlot(CeilingState& state, bool setLimit) {
    state.labelText = ceilingLabelText(state.slot);
    if (state.hasSlot()) {
        const Money limit = state.addLimit();
        if (setLimit)
            state.editRemainder = limit;
        state.boxText = ceilingBoxText(limit);
        return;
    }
    // With no slot the label is drawn red and R is zeroed, so addLimit then gives 0 as well.
    state.labelRed = true;
    state.remaining = Money();
    if (setLimit)
        state.editRemainder = Money();
    state.boxText = QStringLiteral("0");
}

} // namespace

// Without a slot there is no usage to subtract and R alone is the limit; with a slot, R 1,000,000
// and that slot's usage 300,000 give 700,000.
Money CeilingState::addLimit() const {
    return hasSlot() ? remaining - usage[size_t(slot)] : remaining;
}

void CeilingState::windowShown(int cp) {
    adoptPerson(cp);
    // Usage is cleared even for the same person, so applySlotUsage must run again; R, slot and L
    // survive.
    usage = {};
    labelText = QStringLiteral("--");
    labelRed = false;
    boxText.clear();
}

void CeilingState::adoptPerson(int cp) {
    // A call for the same person keeps everything; otherwise the whole state, label and box
    // included, goes back to defaults before the new person is recorded.
    if (cp == personCp)
        return;
    *this = CeilingState{};
    personCp = cp;
}

CeilingState& receptionCeilingState() {
    // One function-local static, created on the first call and shared by every caller.
    static CeilingState state;
    return state;
}

QString ceilingLabelText(int slot) {
    switch (slot) {
    case 0:
        return QStringLiteral(" دارای مانده سقف از بیمه اصلی ");
    case 1:
        return QStringLiteral("دارای مانده سقف از بیمه 1 ");
    case 2:
        return QStringLiteral(" دارای مانده سقف از بیمه 2 ");
    default:
        return noCeilingText;
    }
}

QString ceilingBoxText(Money amount) {
    return Add_Thousands_Separators(amount.toText());
}

// All four conditions must hold; a date of any length other than 10 characters blocks the read.
bool ceilingReadAllowed(const CeilingRequest& r) {
    return r.cp > 0 && r.c_insura > 0 && r.c_insura_sub > 0 && r.sdate.size() == 10;
}

QString remainingCeilingParam(const CeilingRequest& r, const LoginSession& session) {
    // The four empty texts take the places between the date and the user code.
    return session.userLast({QString::number(r.cp), QString::number(r.c_insura), QString::number(r.c_insura_sub),
                             r.sdate, QString(), QString(), QString(), QString()});
}

QStringList remainingCeilingLogLines() {
    return {QStringLiteral(" CDS_R_itmc_insura_subValidate  c_insura_ceiling 2672 , remain_insura_ceiling 2671   "),
            QStringLiteral(" a_isura exit  if has_insura_ceiling and (c_insura_ceiling=0) and "
                           "(CDS_R_itm.FieldByName(a_insura).AsCurrency>remain_insura_ceiling) then "
                           "CDS_R_itm.FieldByName(a_insur).AsCurrency:=remain_insura_ceiling")};
}

bool applyRemainingCeiling(CeilingState& state, const DataSet& answer, int cp) {
    // An inactive or empty answer returns false before the state is touched.
    if (!answer.isActive() || answer.isEmpty())
        return false;
    bool hasRemain = false, hasSlot = false;
    const QString remain = currentValue(answer, "remain_insura_ceiling", &hasRemain);
    const QString slot = currentValue(answer, "c_insura_ceiling", &hasSlot);
    if (!hasRemain || !hasSlot)
        return false; // a refusal: the previous state stays
    // adoptPerson runs only once the answer is accepted, so a refusal for a new person leaves the
    // old person's state in place.
    state.adoptPerson(cp);
    state.remaining = moneyOrZero(remain);
    state.slot = intOfText(slot);
    // Any slot code outside 0..2 is stored as -1, so later checks see a single "no slot" value.
    if (!state.hasSlot())
        state.slot = -1;
    state.franchisePercent = floatOfText(currentValue(answer, "insura_p_person"));
    state.inForce = flagOfText(currentValue(answer, "has_insura_ceiling"));
    // Passing true resets L to the new addLimit; for example R 500,000 with slot usage 0 gives L
    // 500,000.
    showBySlot(state, true);
    return true;
}

QString heldSharesParam(const QString& idReception, const LoginSession& session) {
    return session.userLast({idReception});
}

std::optional<HeldShares> heldSharesFromAnswer(const DataSet& answer) {
    if (!answer.isActive() || answer.isEmpty())
        return std::nullopt;
    bool f0 = false, f1 = false, f2 = false;
    const QString s0 = currentValue(answer, "a_insura", &f0);
    const QString s1 = currentValue(answer, "a_insura1", &f1);
    const QString s2 = currentValue(answer, "a_insura2", &f2);
    // All three fields must exist; one missing field makes the whole answer a refusal, even when
    // the other two are present.
    if (!f0 || !f1 || !f2)
        return std::nullopt;
    return HeldShares{moneyOrZero(s0), moneyOrZero(s1), moneyOrZero(s2)};
}

void applySlotUsage(CeilingState& state, const DataSet& rows,
                    const std::function<std::optional<HeldShares>(const QString& idReception)>& held) {
    if (!rows.isActive() || rows.isEmpty())
        return;
    // Usage is cleared only after the empty check, so a closed or empty list keeps the previous
    // totals.
    state.usage = {};
    const int cId = rows.fieldIndex(u"id_reception");
    const int c0 = rows.fieldIndex(u"a_insura");
    const int c1 = rows.fieldIndex(u"a_insura1");
    const int c2 = rows.fieldIndex(u"a_insura2");
    // A missing column reads as empty text, which moneyOrZero turns into 0.
    auto at = [&](int row, int column) { return column >= 0 ? rows.valueAt(row, column) : QString(); };
    for (int row = 0; row < rows.recordCount(); ++row) {
        // With no callback, or a nullopt from it, the row counts as unheld and its whole share
        // adds to usage. A row with a_insura 200,000, of which the server holds 150,000, adds
        // 50,000 to U0.
        const HeldShares server = (held ? held(at(row, cId)) : std::nullopt).value_or(HeldShares{});
        state.usage[0] += moneyOrZero(at(row, c0)) - server.a_insura;
        state.usage[1] += moneyOrZero(at(row, c1)) - server.a_insura1;
        state.usage[2] += moneyOrZero(at(row, c2)) - server.a_insura2;
    }
    // Passing false leaves L at the value the last ceiling read set.
    showBySlot(state, false);
}

Money* slotShare(RowAmounts& row, int slot) {
    switch (slot) {
    case 0:
        return &row.a_insura;
    case 1:
        return &row.a_insura1;
    case 2:
        return &row.a_insura2;
    default:
        return nullptr;
    }
}

Money slotShareValue(const RowAmounts& row, int slot) {
    // Works on a copy because slotShare needs a mutable row; an unknown slot gives 0.
    RowAmounts copy = row;
    const Money* share = slotShare(copy, slot);
    return share ? *share : Money();
}

bool capSlotShare(RowAmounts& row, const CeilingState& state, Money limit) {
    if (!state.capsShares())
        return false;
    Money* share = slotShare(row, state.slot);
    // A ceiling already used up leaves the insurer nothing; it never makes the
    // insurer's share negative.
    const Money cap = limit < Money() ? Money() : limit;
    // No share (no slot) or a share already within the cap is left as it is. A share of 800,000
    // with a limit of 600,000 becomes 600,000 and the function returns true.
    if (!share || *share <= cap)
        return false;
    *share = cap;
    return true;
}

std::optional<QString> ceilingBoxWhileTyping(const CeilingState& state, int editSlot, const QString& typed,
                                             bool editHasFocus) {
    // Every condition must pass before anything is parsed; any one of them failing returns
    // nothing.
    if (!state.inForce || !editHasFocus || editSlot != state.slot || !state.hasSlot() ||
        trimmedText(typed).isEmpty())
        return std::nullopt;
    try {
        QString t = typed;
        t.remove(QLatin1Char(','));
        t.replace(QLatin1Char('/'), QLatin1Char('.'));
        // For example R 1,000,000, slot usage 200,000 and typed "300,000" show "500,000".
        return ceilingBoxText(state.addLimit() - Money::fromText(t));
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

bool capShareOnLeave(RowAmounts& row, const CeilingState& state, int editSlot) {
    // Only the ceiling's own slot edit is capped; capSlotShare then checks the in-force flag.
    if (editSlot != state.slot)
        return false;
    return capSlotShare(row, state, state.addLimit());
}

} // namespace kv
