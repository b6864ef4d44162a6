#pragma once

#include <QString>
#include <QStringList>

namespace kv {

struct LoginSession;

// The fields of a cheque that a save sends, in their order.
QStringList chequeSentFields();

// 2631: a new cheque for the window's person (22 values).
QString chequeInsertParam(const QString& chequeCp, const QStringList& fieldValues, const LoginSession& s);
// 2633: an update (23 values).
QString chequeUpdateParam(int editId, const QString& chequeCp, const QStringList& fieldValues,
                          const LoginSession& s);
// 2683: the filter search.
QString chequeSearchParam(const QString& fdate, const QString& tdate, const QString& fprice, const QString& tprice,
                          const QString& detail, const LoginSession& s);

// The four state operations, in the order of the pop-up menu.
struct ChequeStateItem {
    const char* name;
    const char* caption;
    int key; // Qt::Key_F9 ..
    const char* question;
    int operation;
};
const ChequeStateItem (&chequeStateItems())[4];
QString chequeStateQuestion(const ChequeStateItem& item, const QString& id);

// 4802 .. 4810: the status lists of one day for the window's person ("0" without one).
QString chequeStatusParam(const QString& serverDate, int chequeCp, const LoginSession& s);
// The built-in captions of the eleven tabs.
QString chequeTabCaption(int tab);

// 2691 (a new note on the cheque it was begun on) and 2692 (an updated note).
QString noteInsertParam(const QString& chequeId, const QString& sdate, const QString& cFollow,
                        const QString& descr, const LoginSession& s);
QString noteUpdateParam(int noteId, const QString& sdate, const QString& cFollow, const QString& descr,
                        const LoginSession& s);

} // namespace kv
