/*
 * Builds the parameter strings that the cheque register sends to server operations, and holds its
 * fixed tables: the four state operations and the eleven tab captions. Each builder puts its
 * values in a fixed order and passes them through LoginSession::withPrefix. For a cheque save, the
 * caller's field values follow chequeSentFields order, with the amount first; plainAmount converts
 * that amount through amountParam before it is sent.
 */
#include "finance/internal/chequerules.h"

#include "core/session/session.h"
#include "finance/internal/financerules.h"

#include <Qt>

namespace kv {

// Fourteen names. Callers collect the values in exactly this order, and plainAmount relies on
// payment being first.
QStringList chequeSentFields() {
    return {"payment", "c_kind", "due_date",     "sdate", "c_bnk_c",      "accnu",       "num",
            "acc_owner", "c_bnk", "descr", "descr_spent", "c_branch_bnk", "cp_receiver", "c_bnk_receiver"};
}

namespace {

// Takes the list by value, so the caller's list is left unchanged. An empty list is returned as it
// is, and only element 0 is converted.
QStringList plainAmount(QStringList values) {
    if (!values.isEmpty())
        values[0] = amountParam(values[0]);
    return values;
}

} // namespace

QString chequeInsertParam(const QString& chequeCp, const QStringList& fieldValues, const LoginSession& s) {
    return s.withPrefix(QStringList{chequeCp} + plainAmount(fieldValues));
}

QString chequeUpdateParam(int editId, const QString& chequeCp, const QStringList& fieldValues,
                          const LoginSession& s) {
    // Same layout as an insert, with the edited id placed in front of the cheque value.
    return s.withPrefix(QStringList{QString::number(editId), chequeCp} + plainAmount(fieldValues));
}

QString chequeSearchParam(const QString& fdate, const QString& tdate, const QString& fprice, const QString& tprice,
                          const QString& detail, const LoginSession& s) {
    // Eight values: two dates, two empty slots, two prices, the detail text and a trailing empty
    // slot. Each user value is trimmed, so "  1000 " is sent as "1000".
    return s.withPrefix({fdate.trimmed(), tdate.trimmed(), QString(), QString(), fprice.trimmed(), tprice.trimmed(),
                         detail.trimmed(), QString()});
}

const ChequeStateItem (&chequeStateItems())[4] {
    // A function-local static array, built once and returned by reference.
    static const ChequeStateItem items[4] = {
        {"Confirim1", "تایید شده", Qt::Key_F9, "  چک مورد تایید است   ", 2636},
        {"MN_spent", "خرج شده", Qt::Key_F10, "  چک خرج شده است   ", 2678},
        {"MN_returnd", "برگشت شده", Qt::Key_F11, "  چک برگشت شده است  ", 2679},
        {"MN_passed", "پاس شده", Qt::Key_F12, "  چک پاس شده است  ", 2680}};
    return items;
}

QString chequeStateQuestion(const ChequeStateItem& item, const QString& id) {
    const QString lineBreak = QStringLiteral("\n\r");
    QString text = QString::fromUtf8(item.question) + lineBreak + id;
    // Only operation 2636 gets a second break. For id "57" it gives question, "\n\r57\n\r   ? ",
    // while the others give question, "\n\r57   ? ".
    if (item.operation == 2636)
        text += lineBreak;
    return text + QStringLiteral("   ? ");
}

QString chequeStatusParam(const QString& serverDate, int chequeCp, const LoginSession& s) {
    // The same day fills both date slots and both prices are "0". A negative value is clamped, so
    // -3 is sent as "0".
    return s.withPrefix({serverDate, serverDate, QString(), QString(), QStringLiteral("0"), QStringLiteral("0"),
                         QString::number(qMax(0, chequeCp))});
}

QString chequeTabCaption(int tab) {
    static const char* const captions[11] = {"اضافه/ویرایش", "[ پیگیری های چک ]", "[2]", "[3]", "[4]", "[5]",
                                             "[6]", "[  پاس شده  ]", "[تایید نشده ]", "[ پاس نشده ]", "[  برگشتی ]"};
    // Any index outside 0..10, such as 11 or -1, yields an empty caption.
    return tab >= 0 && tab < 11 ? QString::fromUtf8(captions[tab]) : QString();
}

QString noteInsertParam(const QString& chequeId, const QString& sdate, const QString& cFollow,
                        const QString& descr, const LoginSession& s) {
    return s.withPrefix({chequeId, sdate, cFollow, descr});
}

QString noteUpdateParam(int noteId, const QString& sdate, const QString& cFollow, const QString& descr,
                        const LoginSession& s) {
    return s.withPrefix({QString::number(noteId), sdate, cFollow, descr});
}

} // namespace kv
