/*
 * Decides the row editor's field rights from the user's permission codes, whether a stored row may
 * be taken back, and runs the client-side checks of a row before it is added. The rights functions
 * each fill a map from control name to a read-only switch. clientRowChecks runs every check in
 * turn and appends the text of each one that fails to a single message: the server's hard checks,
 * the payable, the insurer shares against the ceiling limit, the row's insurer against the person
 * card's, the service's laboratory need, and the ceiling conditions of operations 1558 and 1559.
 * The helpers in the anonymous namespace read a field of a dataset's current record as text,
 * money, flag or number.
 */
#include "reception/internal/receptionrules.h"

#include "core/base/errors.h"
#include "core/base/interaction.h"
#include "core/data/dataset.h"
#include "core/session/session.h"
#include "core/ui/formcalls.h"
#include "reception/internal/receptionmodel.h"

namespace kv {

namespace {

// Separator placed between the parts of every message built here: a newline followed by a carriage
// return.
const QString lfcr = QStringLiteral("\n\r");

// The money controls 8203 makes read-only.
const char* const moneyControls[] = {
    "DBE_payment",     "DBE_a_cost",  "DBE_a_insura",  "DBE_a_person",        "DBE_a_insura1",
    "DBE_a_insura2",   "DBE_insura_p_person", "E_a_tax_perc", "DBE_a_tax",   "DBE_a_expert",
    "DBE_a_lab",       "DBE_a_help",  "DBE_a_round",   "DBE_expert_ser_perc", "DBE_expert_perc",
    "DBE_technician_ser_perc", "DBE_technician_perc"};

// Pairs a permission code with the controls it governs, so one code can switch several controls,
// such as a discount amount together with its percentage edit.
struct CodeControls {
    int code;
    std::initializer_list<const char*> controls;
};

// Each control's own code: editable when held, read-only when not.
const CodeControls ownCodes[] = {
    {8310, {"DBE_a_discount", "E_discount_perc"}},
    {8311, {"DBE_a_discount1", "E_discount1_perc"}},
    {8312, {"DBE_a_discount2", "E_discount2_perc"}},
    {8313, {"DBE_a_differ"}},
    {8314, {"DBE_a_cost"}},
    {8315, {"DBE_a_insura"}},
    {8316, {"DBE_a_insura1"}},
    {8317, {"DBE_a_insura2"}},
    {8318, {"DBE_a_lab"}},
    {8319, {"DBE_a_help"}},
    {8320, {"DBE_a_expert"}},
    {8386, {"DBE_a_tax", "E_a_tax_perc"}},
    {8381, {"DBE_a_round"}},
    {8382, {"DBE_expert_perc"}},
    {8383, {"DBE_expert_ser_perc"}},
    {8384, {"DBE_technician_perc"}},
    {8385, {"DBE_technician_ser_perc"}},
    {8391, {"DBE_onum"}},
    {8392, {"DBE_LNUM"}},
};

// Gives an empty text when the field is not in the dataset or the dataset has no records, so
// callers need not check either case before reading the current record.
QString text(const DataSet& table, const char* field) {
    const int column = table.fieldIndex(QString::fromLatin1(field));
    return column >= 0 && !table.isEmpty() ? table.value(column) : QString();
}

// The text is normalized by receptionMoneyText before it is parsed. Any Error from the parse gives
// the default Money, which is the same value the share and ceiling checks compare against, so an
// unreadable amount counts as no amount.
Money money(const DataSet& table, const char* field) {
    try {
        return Money::fromText(receptionMoneyText(text(table, field)));
    } catch (const Error&) {
        return Money();
    }
}

// A flag is set only when its normalized text is "-1". Any other text, including the empty text of
// a missing field, reads as false.
bool flagOf(const DataSet& table, const char* field) {
    return receptionFlagText(text(table, field)) == QLatin1String("-1");
}

int number(const DataSet& table, const char* field) {
    return intValue(table, QLatin1String(field));
}

// Maps a ceiling slot to the editor field of that insurer share. Any slot other than 0, 1 or 2
// gives nullptr, which clientRowChecks takes to mean that no ceiling check applies.
const char* shareField(int slot) {
    switch (slot) {
    case 0:
        return "a_insura";
    case 1:
        return "a_insura1";
    case 2:
        return "a_insura2";
    default:
        return nullptr;
    }
}

// The insurer's name of a row editor: its lookup column, else the main list's.
QString insurerName(const DataSet& editor) {
    return text(editor, "n_insura");
}

// Finds a service of the list by its code, without moving the list.
int serviceRow(const DataSet& services, const QString& cs) {
    // Returns -1 when the list has no cs column or is not open. Codes are compared trimmed and
    // case-insensitively. valueAt reads by row index, so the list's current record stays where the
    // editor left it.
    const int column = services.fieldIndex(u"cs");
    if (column < 0 || !services.isActive())
        return -1;
    for (int row = 0; row < services.recordCount(); ++row)
        if (services.valueAt(row, column).trimmed().compare(cs, Qt::CaseInsensitive) == 0)
            return row;
    return -1;
}

// Reads the given row of the service list rather than its current record. A missing lab column
// means the service needs no laboratory.
bool serviceNeedsLab(const DataSet& services, int row) {
    const int column = services.fieldIndex(u"lab");
    return column >= 0 && receptionFlagText(services.valueAt(row, column)) == QLatin1String("-1");
}

// 1558/1559: the insurer's (or sub-insurer's) ceiling condition holds for the row.
bool ceilingConditionHolds(int operation, const QString& key, bool keysMatch, DataSet& editor, DataSet& card,
                           const QString& serverDate) {
    // Reads the insurer's setting for the key through the given operation. When the operation
    // returns no rows, or its condition flag is not set, the condition does not apply and the
    // check passes.
    DataSet answer;
    openTable(answer, operation, Login_Session().userLast({key}));
    if (!hasRows(answer) || !flagOf(answer, "insura_ceiling_condition"))
        return true;
    // A row with no positive amount in any of the three insurer shares is not held to the ceiling
    // condition.
    const bool anyShare = money(editor, "a_insura") > Money() || money(editor, "a_insura1") > Money() ||
                          money(editor, "a_insura2") > Money();
    if (!anyShare)
        return true;
    // Otherwise all three must hold: the row's insurer key equals the card's, the card's ceiling
    // day is not earlier than the server date, and the card's insura_ceiling flag is set.
    return keysMatch && ceilingDayValid(text(card, "tday"), serverDate) && flagOf(card, "insura_ceiling");
}

} // namespace

// Works in two passes, in this order. First, every money control takes the 8203 switch. Then each
// control with its own code is overwritten by that code, so a control in both lists ends up
// following only its own code. For example, a user holding 8203 and 8314 gets DBE_a_cost editable
// and DBE_payment read-only. Controls such as DBE_a_discount or DBE_onum are set only by their own
// codes.
QMap<QString, bool> moneyFieldReadOnly(const HoldsCode& holds) {
    QMap<QString, bool> readOnly;
    const bool restricted = holds(8203);
    for (const char* control : moneyControls)
        readOnly[QLatin1String(control)] = restricted;
    for (const CodeControls& own : ownCodes)
        for (const char* control : own.controls)
            readOnly[QLatin1String(control)] = !holds(own.code);
    return readOnly;
}

bool moneyColumnsHidden(const HoldsCode& holds) {
    return holds(8204);
}

// Each group of controls follows one code. Only the expert controls depend on the day: the
// reception date is compared as text with the server date, equal texts pick 8302 and any other
// pair picks 8303.
QMap<QString, bool> headerEditReadOnly(const HoldsCode& holds, const QString& receptionDate,
                                       const QString& serverDate) {
    QMap<QString, bool> readOnly;
    readOnly[QStringLiteral("DBE_sdate")] = !holds(8301);
    readOnly[QStringLiteral("DBE_date_1")] = !holds(8307);
    for (const char* c : {"DBE_cp_exp_2", "DBLCB_np_exp_2"})
        readOnly[QLatin1String(c)] = !holds(8308);
    const bool today = receptionDate == serverDate;
    const bool expertEditable = today ? holds(8302) : holds(8303);
    for (const char* c : {"E_Search_Expert", "DBE_cp_expert", "DBLCB_n_expert"})
        readOnly[QLatin1String(c)] = !expertEditable;
    readOnly[QStringLiteral("DBLCB_n_den_lab")] = !holds(8304);
    for (const char* c : {"DBE_cp_technician", "DBLCB_n_technician"})
        readOnly[QLatin1String(c)] = !holds(8305);
    for (const char* c : {"E_Search_insura", "DBE_c_insura", "DBLCB_n_insura", "DBLCB_n_insura_sub"})
        readOnly[QLatin1String(c)] = !holds(8306);
    return readOnly;
}

// The checks run in order and the first refusal is returned. A row that has cash needs 8323
// whatever the day; after that, the day decides between 8321 and 8322. Each message ends with the
// code numbers, separated by lfcr.
QString rowTakeBackRefusal(const HoldsCode& holds, bool rowHasCash, const QString& receptionDate,
                           const QString& serverDate) {
    if (rowHasCash && !holds(8323))
        return QStringLiteral(" عدم مجوز ویرایش بعد از صندوق ") + lfcr + QStringLiteral("8323") + lfcr +
               QStringLiteral("8324");
    if (receptionDate == serverDate && !holds(8321))
        return QStringLiteral(" عدم مجوز ویرایش در روز جاری ") + lfcr + QStringLiteral("8321");
    if (receptionDate != serverDate && !holds(8322))
        return QStringLiteral("  عدم مجوز ویرایش غیر روز جاری ") + lfcr + QStringLiteral("8322");
    return {};
}

// The soft checks pass without a question only when both operations return 1 or more. Because of
// the &&, 3617 is not run once 3616 returns less than 1. In every other case the user's yes or no
// decides.
bool passSoftRowChecks(const QString& headerCheckText, const QString& rowCheckText) {
    if (execOperation(3616, headerCheckText) >= 1 && execOperation(3617, rowCheckText) >= 1)
        return true;
    return interaction().askYesNo(QStringLiteral(" آیا ادامه می دهید  ؟ "));
}

// The same short-circuit applies: 3618 runs only when 3615 has passed. No question is asked here.
bool passHardRowChecks(const QString& headerCheckText, const QString& rowCheckText) {
    return execOperation(3615, headerCheckText) >= 1 && execOperation(3618, rowCheckText) >= 1;
}

bool ceilingDayValid(const QString& tday, const QString& serverDate) {
    // This is a plain text comparison, so it orders days only when both texts share one
    // fixed-width year/month/day form. A ceiling day equal to the server date counts as valid.
    return tday.compare(serverDate) >= 0;
}

RowCheckOutcome clientRowChecks(DataSet& editor, DataSet& card, DataSet& services, const QString& typedCs,
                                const QString& headerCheckText, const QString& rowCheckText,
                                const RowCheckContext& context) {
    // Every check runs even after an earlier one has failed, and each failure appends to one
    // message. Some checks act as they run: the insurer question is asked, and a laboratory is
    // cleared from the editor.
    RowCheckOutcome out;
    QString& message = out.message;

    if (!passHardRowChecks(headerCheckText, rowCheckText))
        message += QStringLiteral(" خطا از سمت مرکز کنترل سمت سرور ") + lfcr + QStringLiteral("3615 OR 3618");

    // An empty payable text means the row has not been priced.
    if (text(editor, "cost").trimmed().isEmpty())
        message += QStringLiteral(" قابل پرداخت مقدار نگرفته است ") + lfcr;

    const CeilingLimit& ceiling = context.ceiling;
    const char* share = shareField(ceiling.slot);
    // The ceiling checks run only when the limit is in force and the slot names one of the three
    // share fields.
    if (ceiling.inForce && share) {
        // With a limit of 500, a share of 600 adds the slot's message and a share of exactly 500
        // passes. Indexing texts by slot is bounded because shareField has already accepted only
        // slots 0 to 2.
        if (money(editor, share) > ceiling.limit) {
            static const QString texts[] = {QStringLiteral("  مقدار بیمه اصلی بیشتر از مانده سقف است "),
                                            QStringLiteral("   مقدار بیمه 1 بیشتر از  مانده سقف  است "),
                                            QStringLiteral("  مقدار بیمه 2 بیشتر از مانده سقف است ")};
            message += texts[ceiling.slot] + lfcr;
        }
        // Unless the card allows going on after the ceiling is used up, the ceiling counts as
        // finished for a row whose service code is not the reception's own code when the slot's
        // share is zero and the row keeps the card's insurer. In add mode, the row must also cost
        // more than zero and the card's insura_ceiling flag must be set.
        if (!flagOf(card, "continue_when_insura_ceiling_finished") &&
            number(editor, "cs") != context.codeCsForReception) {
            bool finished = money(editor, share) == Money() && number(editor, "c_insura") == number(card, "c_insura");
            if (!context.editMode)
                finished = finished && money(editor, "a_cost") > Money() && flagOf(card, "insura_ceiling");
            if (finished)
                message += QStringLiteral(" عدم امکان ادامه با این بیمه بعلت اتمام سقف ") + lfcr +
                           QStringLiteral("insura  continue_when_insura_ceiling_finished");
        }
    }

    // A differing insurer only asks the user. A yes lets the row go on with no message; a no adds
    // one.
    if (number(editor, "c_insura") != number(card, "c_insura")) {
        const QString question = QStringLiteral("  بیمه پرونده  :  ") + text(card, "n_insura") + lfcr +
                                 QStringLiteral("  بیمه انتخابی  :  ") + insurerName(editor) + lfcr +
                                 QStringLiteral("  بیمه پرونده انتخابی با بیمه ثبت شده در پرونده شخص متفاوت است "
                                                "ایا ادامه میدهید   ? ");
        if (!interaction().askYesNo(question))
            message += QStringLiteral("  بیمه پرونده شخص با بیمه انتخابی متفاوت است ") + lfcr;
    }

    // A typed code that is not in the service list skips both laboratory checks.
    const int service = serviceRow(services, typedCs.trimmed());
    if (service >= 0 && serviceNeedsLab(services, service) && number(editor, "cp_den_lab") < 1) {
        message += QStringLiteral("  لابراتوار انتخاب نشده است ") + lfcr;
        out.focusLab = true;
    }
    // This check changes the editor: it clears cp_den_lab, first putting a browsing editor into
    // edit. It still adds its message, so the row is refused this time.
    if (service >= 0 && !serviceNeedsLab(services, service) && number(editor, "cp_den_lab") > 0) {
        message += QStringLiteral("  برای این سرویس نباید لابراتوار انتخاب  شود ") + lfcr +
                   QStringLiteral(" لابراتوار خالی میشود ");
        if (editor.state() == DataSet::State::Browse)
            editor.edit();
        editor.fieldByName(u"cp_den_lab").setAsInteger(0);
        out.focusLab = true;
    }

    // The main insurer is checked with 1558 and the sub-insurer with 1559, each key compared with
    // the card's own key for that level.
    if (!ceilingConditionHolds(1558, text(editor, "c_insura"),
                               number(card, "c_insura") == number(editor, "c_insura"), editor, card,
                               context.serverDate))
        message += QStringLiteral("   تنظیمات سقف بیمه برای شخص مورد نظر با بیمه انتخابی انجام نشده و یا  خارج "
                                  "از اعتبار است ") +
                   lfcr + QStringLiteral("1558") + QLatin1Char('\r') + QStringLiteral("insura_ceiling_condition");
    if (!ceilingConditionHolds(1559, text(editor, "c_insura_sub"),
                               number(card, "c_insura_sub") == number(editor, "c_insura_sub"), editor, card,
                               context.serverDate))
        message += QStringLiteral("  تنظیمات  سقف زیر بیمه برای شخص مورد نظر با زیر بیمه انتخابی انجام نشده یا "
                                  "خارج از اعتبار است ") +
                   lfcr + QStringLiteral("1559") + QLatin1Char('\r') + QStringLiteral("insura_ceiling_condition");
    return out;
}

} // namespace kv
