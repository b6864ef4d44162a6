#pragma once

// What the referral, feedback and dental sends decide without widgets: the answer of the outside
// sender read back into a message result, and the records of a sent case on the application server.

#include "bridge/cisrecords.h"
#include "ehealth/ehealth.h"

#include <QString>

namespace kv {

struct LoginSession;

// The outside sender's answer file: blocks that begin with "CompositionUID: ", "ErrorMessage: ",
// "MessageUID: " and "patientUID: ", in that order, each running until the next label. A block may
// span lines (its breaks kept as CR LF); a missing label leaves its field empty. Never fails.
void parseResultVO(const QString& answer, RResultVO& result);

// Operation 5485: a sent referral case or feedback (22 values).
QString referralRecordParam(const LoginSession& session, const QString& serverDate, const ExchangeValues& values);
// Operation 5575: a sent dental case (22 values).
QString dentalRecordParam(const LoginSession& session, const QString& serverDate, const ExchangeValues& values);

// The most drugs one message carries; a send with more rows is refused.
constexpr int kMaxOrderedDrugs = 16;
// The message that refuses `rows` ordered drugs, or empty when they fit.
QString orderedDrugsRefusal(int rows);

} // namespace kv
