#pragma once

// What the referral, feedback and dental sends decide without widgets: the answer of the outside
// sender read back into a message result, and the records of a sent case on the application server.

#include "bridge/cisrecords.h"
#include "ehealth/ehealth.h"

#include <QString>
#include <QTime>

#include <optional>

namespace kv {

class DataSet;
struct LoginSession;
struct MessageSources;

// The namespace of the national service's value objects, which the case messages name.
extern const char* const kMinistryNamespace;

// The outside sender's answer file: blocks that begin with "CompositionUID: ", "ErrorMessage: ",
// "MessageUID: " and "patientUID: ", in that order, each running until the next label. A block may
// span lines (its breaks kept as CR LF); a missing label leaves its field empty. Never fails.
void parseResultVO(const QString& answer, RResultVO& result);

// Operation 5485: a sent referral case or feedback (22 values).
QString referralRecordParam(const LoginSession& session, const QString& serverDate, const ExchangeValues& values);
// Operation 5575: a sent dental case (22 values).
QString dentalRecordParam(const LoginSession& session, const QString& serverDate, const ExchangeValues& values);

// The kinds of a physical exam (RPhysicalExamVO.Type_).
enum : uint8_t {
    kPulseExam = 0,
    kGeneralAssessmentExam = 1,
    kPulseOximetryExam = 2,
    kHeightWeightExam = 3,
    kWaistHipExam = 4,
    kVitalSignsExam = 5,
    kBloodPressureExam = 6,
};

// The most drugs one message carries; a send with more rows is refused.
constexpr int kMaxOrderedDrugs = 16;
// The message that refuses `rows` ordered drugs, or empty when they fit.
QString orderedDrugsRefusal(int rows);

// The message shown, before the send goes on, when the person read has no medical record number.
QString medicalRecordWarning(int selectedCp);

// The referral case from the referral row (CDS_Referr), its ordered drugs (CDS_R_DrugeOrdered), the
// header and the person read. The insurance's SHEBAD is always the HID just taken; a correction only
// names the default UIDs in the header. Raises kv::Error as the feedback does.
void buildReferralCaseMessage(RReferralCaseMessageVO& message, const MessageSources& from, DataSet& referral,
                              DataSet& drugs);

// The referral feedback from the referral row (CDS_Referr), its ordered drugs (CDS_R_DrugeOrdered), the
// header and the person read: it answers the referral the default IDs name. Raises kv::Error naming the
// field when a date, time or number does not fit, and when more drugs are ordered than one message
// carries: nothing is sent then.
void buildReferralFeedbackMessage(RReferralFeedbackMessageVO& message, const MessageSources& from, DataSet& referral,
                                  DataSet& drugs);

// The dental case from the dental entry row (CDS_Den), its ordered drugs (CDS_Den_Drug), the header
// and the person read; a correction names the default IDs. Raises kv::Error as the feedback does.
void buildDentalMessage(RDentalCareMessageVO& message, const MessageSources& from, DataSet& dental, DataSet& drugs);

// ---- A referred person taken into the register

// Operation 3310: the person of a fetched referral (ten values after the prefix, as received); nothing
// when the national code, without surrounding blanks, is not 10 characters long.
std::optional<QString> referredPersonParam(const LoginSession& session, const RPersonInfoVO& person,
                                           const QString& referralId);
// Why a person without a whole national code is not taken.
QString referredPersonRefusal();
// The person as the fetch shows it, and the summary line the deductions memo keeps.
QString referredPersonMessage(const RPersonInfoVO& person);
QString referredPersonSummary(const RPersonInfoVO& person, const QString& referralId, const QTime& now);

} // namespace kv
