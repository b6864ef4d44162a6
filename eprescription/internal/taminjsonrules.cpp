/*
 * Turns a prescription request and its rows into the insurer's JSON document. makeTaminJson writes
 * the header members from the shared request, then either the visit's creator type or one list
 * item per row. Each item takes its service type from taminServiceType and every count through
 * taminCount. The shared request is one static object that every caller reads and writes;
 * prescriptionDate cuts entered date text to the eight characters the document takes.
 */
#include "eprescription/internal/taminjsonrules.h"

#include "core/base/orderedjson.h"

#include <cfenv>
#include <cmath>

namespace kv {

// Made on first use and the same object for the whole program; taminWebCall copies it when a send
// starts, so later edits do not reach a send already under way.
PrescriptionRequest& current_prescription_request() {
    static PrescriptionRequest request;
    return request;
}

// Slashes go before the cut, so "ab/cd" becomes "abcd"; anything past eight characters after that
// is dropped.
QByteArray prescriptionDate(const QString& text) {
    QString digits = text;
    digits.remove(QLatin1Char('/'));
    return digits.left(8).toLatin1();
}

qint64 taminCount(double value) {
    // nearbyint rounds as the current mode says; the default is to the even neighbour.
    const int mode = std::fegetround();
    // The mode is set to nearest for this call only and restored after, so 2.5 gives 2, 3.5 gives
    // 4 and 2.6 gives 3 whatever mode the caller had set.
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(mode);
    return qint64(rounded);
}

QString taminServiceType(TaminDocument kind) {
    switch (kind) {
    case TaminDocument::DrugList: return QStringLiteral("01");
    case TaminDocument::Laboratory: return QStringLiteral("02");
    case TaminDocument::Radiology: return QStringLiteral("03");
    case TaminDocument::Sonography: return QStringLiteral("04");
    // Service and CT scan share one type; the two visit kinds fall through to the empty result.
    case TaminDocument::Service:
    case TaminDocument::CTScan: return QStringLiteral("05");
    case TaminDocument::Physiotherapy: return QStringLiteral("13");
    case TaminDocument::Referral: return QStringLiteral("17");
    case TaminDocument::Visit:
    case TaminDocument::VisitAndService: break;
    }
    return {};
}

QByteArray makeTaminJson(TaminDocument kind, const PrescriptionRequest& request, const QList<TaminRow>& rows) {
    OrderedJson doc = OrderedJson::object();
    doc.add("patient", request.patient)
        .add("mobile", request.mobile)
        .add("prescType", OrderedJson::object().add("prescTypeId", request.prescTypeId))
        .add("prescDate", QString::fromLatin1(request.prescDate.left(8)))
        .add("expireDate", QString::fromLatin1(request.expireDate.left(8)))
        .add("docId", request.docId)
        .add("docMobileNo", request.docMobileNo)
        .add("docNationalCode", request.docNationalCode)
        .add("comments", request.comments);
    OrderedJson list = OrderedJson::array();
    // A visit carries the creator type and an empty list; every other kind writes one item per row
    // and no creator type.
    if (kind == TaminDocument::Visit) {
        doc.add("creatorType", request.creatorType);
    } else {
        for (const TaminRow& row : rows) {
            // Visit-and-service rows keep their own type; for the other kinds every row gets the
            // document's fixed type.
            const QString type = kind == TaminDocument::VisitAndService ? row.srvType : taminServiceType(kind);
            OrderedJson srvId = OrderedJson::object();
            srvId.add("srvType", OrderedJson::object().add("srvType", type)).add("srvCode", row.cs);
            if (kind == TaminDocument::Laboratory)
                srvId.add("parTarefGrp", OrderedJson::object().add("parGrpCode", row.parGrpCode));
            OrderedJson item = OrderedJson::object();
            item.add("srvId", srvId).add("srvQty", taminCount(row.tedad));
            // Only drug items get amount, repeat and instruction; the repeat goes as text, so a
            // period of 1.5 becomes "2".
            if (kind == TaminDocument::DrugList) {
                item.add("timesAday", OrderedJson::object().add("drugAmntId", row.cca))
                    .add("repeat", QString::number(taminCount(row.dore_tekrar)))
                    .add("drugInstruction", OrderedJson::object().add("drugInstId", row.cct));
            }
            list.append(item);
        }
    }
    doc.add("noteDetailEprscs", list);
    return doc.compact();
}

} // namespace kv
