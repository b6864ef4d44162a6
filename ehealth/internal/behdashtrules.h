#pragma once

// What the exchange window decides, without widgets: its coded lists, parameter texts, searches,
// the checks of the patient's boxes, the rows its inquiries show and the schedule block's values.

#include "bridge/cisrecords.h"
#include "core/data/dataset.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kv {

struct LoginSession;

// ---- Coded lists

struct CodedList {
    int operation;
    QString table;       // CDS_1841_Diagnosis
    QString keyColumn;   // C_Diagnosis
    QString nameColumn;  // N_Diagnosis
    QString lookupField; // in CDS_hdr_UI; empty: the list has no lookup there
    QString keyField;    // the header's code column
    QString defaultCode; // the header's code when the window opens
    QString lookupBox;   // the lookup box's name
};

// The header's lists in the order they are loaded (each once per window).
const QList<CodedList>& headerCodedLists();
// The order the header's lookup fields are added in.
QStringList headerLookupOrder();
// The text columns of CDS_hdr_UI (Repeats is the integer among them).
QStringList headerColumns();
// The session prefix and '01'.
QString codedListParam(const LoginSession& session);

// ---- Searches of a coded list

struct ListSearch {
    bool all = true; // an empty text: every row shows
    Filter filter;
    QString logText; // the filter as the program log shows it
};

// Digits that make a 32-bit number search the code column; two words (split at the first blank)
// search the name for both; one word the name, or for the diagnosis lists name or code. The text is
// a literal: a "%" or "_" typed matches only itself.
ListSearch listSearch(const QString& typed, const QString& codeColumn, const QString& nameColumn,
                      bool nameOrCode = false);

// ---- Parameter texts

// The session prefix, '0', the server date and five '0': the sent-message lists.
QString sentListParam(const LoginSession& session, const QString& serverDate);
// The session prefix and the server date: the default person list.
QString defaultPersonParam(const LoginSession& session, const QString& serverDate);

// ---- Patient boxes

// The national code as stored (trimmed), or empty when it is not 10 characters.
QString validNationalCode(const QString& typed);
// Four characters of digits, or nothing.
std::optional<quint16> validBirthYear(const QString& typed);

// ---- Default IDs

struct DefaultIds {
    QString issuer, assigner, value, type, compositionUid, messageUid, patientUid;
};
// From the current row of a sent-message list: the issuer serves as the assigner too. Raises
// DataSetError when the list lacks one of the columns.
DefaultIds defaultIdsOfSentRow(const DataSet& list);
QString defaultIdsMessage(const DefaultIds& ids);

// ---- Inquiry answers

// Year, month and day without leading zeros: 1362/5/7.
QString dateText(const RDO_DATE& date);
QStringList personRows(const RPersonVO& person);
// Empties a one-column result table and fills it one line a row, the cursor on the first.
void fillLines(DataSet& table, const QStringList& lines);
QStringList insuranceRows(const RInsuranceInquiryVOArray& answer);
// The provider of the inquiries and the social-security insurer.
void setInquiryProvider(RDO_IDENTIFIER& provider, const QString& facilityId);
void setSocialSecurityInsurer(RDO_CODED_TEXT& insurer);

// ---- Reserved health identifiers

// One parameter text of operation 5451 per reserved HID whose ID is not blank (of the first three).
QStringList reservedHidParams(const RReserveHIDlistVO& answer, const LoginSession& session);

// ---- Schedule blocks

// "1402/05/10" and "09:30:00" into a date-time record (no ISO text). Raises ConversionError naming
// the text when it is not of that form.
void setEditorDateTime(RDO_DATE_TIME& target, const QString& date, const QString& time);
// A whole number of the editor (DPP, QN); raises ConversionError for 12.5 or text.
int editorWholeNumber(const QString& column, const QString& text);
// A slot's time "09:30" as the editor keeps it: "09:30:00".
QString slotTime(const QString& stime);
// Operation 5515: the prefix, four '0', the six dates and times, the tracking queue id, '0', 'decr'.
struct BlockTimes {
    QString sdate, stime, bsdate, bstime, bedate, betime;
};
QString recordTimeSendParam(const LoginSession& session, const BlockTimes& times, const QString& trackingQueueId);
// Operation 5504: the prefix, the slot and the tracking queue id.
QString tieSlotParam(const LoginSession& session, int idTimeing, const QString& trackingQueueId);
// The lists of the appointment tab: 5502 (six values after the prefix) and 5518 (five).
QString timeListParam(const LoginSession& session, const QString& serverDate);
QString sendTimeListParam(const LoginSession& session, const QString& serverDate);
// A publish answer longer than 10 characters is a tracking queue id.
bool isTrackingQueueId(const QString& answer);

} // namespace kv
