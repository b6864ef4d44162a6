#pragma once

// The blocks that the prescription messages fill alike, the medication orders, the row lists'
// editing rules and the records of a sent prescription: plain functions over the window's tables.
// A value that cannot go into its field raises kv::Error naming the field: nothing is sent then.

#include "bridge/cisrecords.h"
#include "ehealth/ehealth.h"

#include <QString>
#include <QStringList>
#include <QTime>

namespace kv {

class DataSet;
struct LoginSession;

// What a message is built from besides its own rows.
struct MessageSources {
    const DataSet* header = nullptr; // CDS_hdr_UI, its one record
    const DataSet* person = nullptr; // CDS_per_1831, the person read
    ExchangeValues values;
    NationalIdentity identity;
    QString serverDate;
    QTime now;
    bool correction = false; // the tab's correction box
    QStringList* log = nullptr;
};

// The identifiers a message names its sender by; the message for the first one missing.
QString senderRefusal(const NationalIdentity& identity);

// "1402/05/10" (four, two and two digits); "09:30" or "09:30:15".
void setTextDate(RDO_DATE& target, const QString& text, const QString& field);
void setTextTime(RDO_TIME& target, const QString& text, const QString& field, bool withSeconds = true);
// Three numbers separated by "/": 1402/7/1.
void setSlashDate(RDO_DATE& target, const QString& text, const QString& field);
void setClock(RDO_TIME& target, const QTime& now);

void fillPersonBlock(RPersonInfoVO& person, const DataSet& row);
void fillMessageHeader(RMessageIdentifierVO& id, const MessageSources& from, bool correctionAllowed);
// The arrival mode goes with medication only; the reason for the encounter with medication and bills.
void fillAdmissionBlock(RAdmissionVO& admission, const MessageSources& from, bool arrivalMode, bool reasonForEncounter);
// Fills the insurance and returns the SHEBAD sent, which becomes the default identifier.
void fillInsuranceBlock(RInsuranceVO& insurance, const MessageSources& from, bool withExpiry, bool correctionAllowed);
void fillPrescriber(RProviderInfoVO& prescriber, const DataSet& header);
// The header's comment unless the message fixes its own.
void fillDiagnosisBlock(RDiagnosisVOArray& diagnosis, const MessageSources& from, int severity,
                        const QString& fixedComment = {});

// The orders of CDS_Drug, each with its compound items of CDS_Drug_ITM when it has two or more.
void fillMedicationOrders(RMedicationPrescriptionRowVOArray& orders, DataSet& drugs, DataSet& items, QStringList* log);
void buildMedicationMessage(RMedicationPrescriptionsMessageVO& message, const MessageSources& from, DataSet& drugs,
                            DataSet& items);

// The imaging rows of CDS_Img: always a new message with the HID just taken.
void buildImagingMessage(RImagingPrescriptionsMessageVO& message, const MessageSources& from, DataSet& rows);
// The laboratory rows of CDS_Lab with the header's specimen; a correction when the tab says so.
void buildLaboratoryMessage(RLaboratoryPrescriptionsMessageVO& message, const MessageSources& from, DataSet& rows);
// A laboratory quantity as the service counts it: the nearest whole number, halves to the even one.
int serviceAmount(double quantity);
// The quantity an imaging or laboratory row is inserted with: below 1 as a whole number, it is 1.
QString insertedQuantity(const QString& typed);

// The patient bill of CDS_Bill, all but its summary, which the server's totals fill once the bill is
// stored (fillBillSummary). Raises before anything is stored when a row or date does not fit.
void buildPatientBillMessage(RPatientBillMessageVO& message, const MessageSources& from, DataSet& rows);
void fillBillSummary(RBillSummaryVO& summary, const MessageSources& from, DataSet& groups, const DataSet& total);
// An amount or count of a row as the server takes it: a plain number with "." as its mark.
QString numberText(const QString& typed, const QString& field);

// The death certificate of CDS_Death with its causes: always a new message, registered by the clinic.
void buildDeathMessage(RDeathCertificateMessageVO& message, const MessageSources& from, const DataSet& death,
                       DataSet& causes);

// ---- row lists

struct RequiredValue {
    QString column;
    QString message;
};
// The messages of the required columns that the entry row leaves empty, in order.
QStringList missingValues(const DataSet& entry, const QList<RequiredValue>& required);
// The next row number: the largest `vo` shown + 1, so a number is never given twice after a delete.
int nextRowNumber(const DataSet& list);
// A number the user typed, with "." as its decimal mark.
double entryNumber(const QString& text, const QString& field);

// ---- records of a sent prescription

// Operation 1831: the person's national record by the national code.
QString personReadParam(const LoginSession& session, const QString& nationalCode);
// Operation 5535: the header of a stored medication prescription (22 values).
QString medicationHeaderParam(const LoginSession& session, const QString& serverDate, const ExchangeValues& values);
// Operation 5495: one drug row of it (21 values).
QString medicationItemParam(const LoginSession& session, int headerKey, const QString& cs, const QString& unit,
                            const QString& quantity);
// Operation 5415: a bill header (16 values).
QString billHeaderParam(const LoginSession& session, const QString& serverDate, const ExchangeValues& values);
// Operation 5426: one bill row (21 values) from the current row of CDS_Bill.
QString billItemParam(const LoginSession& session, int headerKey, const DataSet& row);
// Operation 5419: the bill marked as sent (22 values).
QString billSentParam(const LoginSession& session, int headerKey, const QString& serverDate, const ExchangeValues& values);
// Operation 5465: the death certificate header (19 values).
QString deathHeaderParam(const LoginSession& session, const QString& serverDate, const ExchangeValues& values);
// Operation 5475: one cause of death (17 values) from the current row of CDS_CauseOfDeath.
QString deathCauseParam(const LoginSession& session, int headerKey, const DataSet& cause);
// The message shown after an accepted send.
QString acceptedMessage(const RResultVO& result);

} // namespace kv
