#pragma once

#include "eprescription/eprescription.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace kv {

// The prescription documents of the social-security insurer: one JSON object whose
// members stand in a fixed order, written compact and plain ASCII.

enum class TaminDocument {
    Visit,
    DrugList,
    VisitAndService,
    Service,
    Laboratory,
    Radiology,
    Sonography,
    CTScan,
    Physiotherapy,
    Referral,
};

// One row of a prescription list, as the document needs it.
struct TaminRow {
    QString cs;          // service or drug code
    double tedad = 0;    // count
    int cca = 0;         // drug: amount code
    double dore_tekrar = 0; // drug: repeat period
    int cct = 0;         // drug: time-of-use code
    QString parGrpCode;  // laboratory: tariff group
    QString srvType;     // visit and service: the row's own service type
};

// A count as the insurer takes it: the nearest integer, halves to the even neighbour.
qint64 taminCount(double value);

// The srvType of the document's rows ("01" drugs, "02" laboratory…); empty for the visit
// and for visit-and-service, whose rows carry their own.
QString taminServiceType(TaminDocument kind);

QByteArray makeTaminJson(TaminDocument kind, const PrescriptionRequest& request, const QList<TaminRow>& rows);

} // namespace kv
