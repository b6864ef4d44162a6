#pragma once

// The module's only public header: the exchange with the national e-health service and the insurers.
// The appointment book and the card-payment windows reach the national service through the same
// interface and read the same installation identifiers and exchange values.

#include "bridge/cisrecords.h"

#include <QString>
#include <QStringList>

namespace kv {

class FormRegistry;

// Registers the module's windows with the catalogue's registry at start-up.
void registerEHealthForms(FormRegistry& forms);

// ---- Texts of the shared records

QString kvQString(KvText text);
// Makes `target` hold a copy of `value` (null for the empty text), releasing what it held.
void setKvText(KvText& target, const QString& value);

// A shared value record that releases its texts when it goes: the all-zero (absent) record
// until it is filled.
template <class R> class Held {
public:
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() { Clear(m_record); }
    R& operator*() { return m_record; }
    const R& operator*() const { return m_record; }
    R* operator->() { return &m_record; }
    const R* operator->() const { return &m_record; }
    R* get() { return &m_record; }
    const R* get() const { return &m_record; }

private:
    R m_record{};
};

// {Assigner, ID, Issuer, Type_} and {Coded_string, Terminology_id, Value}: the two small records
// that every message and inquiry carries, filled in the order the national service names them.
void setIdentifier(RDO_IDENTIFIER& target, const QString& assigner, const QString& id, const QString& issuer,
                   const QString& type);
void setCodedText(RDO_CODED_TEXT& target, const QString& code, const QString& terminology, const QString& value);

// ---- The installation's identifiers

// Keys of section `Identity` of the configuration file (Config/Client_Config.ini): the clinic's
// identifiers with the national service. They differ per installation, so none is built in.
// One level of the clinic's area: its code and name in the country's divisions.
struct AreaDivision {
    QString code, name;
};

struct NationalIdentity {
    QString facilityId;            // FacilityID: the clinic's 36-character identifier (8-4-4-4-12)
    QString systemId;              // SystemID: the identifier of this software with the service
    QString feedbackSystemId;      // FeedbackSystemID: the system identifier of referral feedback
    QString committerNationalCode; // CommitterNationalCode: who commits the clinic's messages
    QString instituteName;         // InstituteName
    QString dentalSystemId;        // DentalSystemID: the system identifier of dental cases
    QString referralSystemId;      // ReferralSystemID: the system identifier of referral cases
    // ProvinceCode/ProvinceName, CityCode/CityName, TownCode/TownName, DistrictCode/DistrictName
    AreaDivision province, city, town, district;
};

// Read from the configuration file at each call, so an edited file counts at the next inquiry.
NationalIdentity readNationalIdentity();
// The message that refuses a call needing the key while it is empty; empty when it is set.
QString identityRefusal(const QString& key, const QString& value);

// ---- The national service (the exports of libTolvane)

// Every call returns the library's error text: empty on success (the result is then filled),
// "CIS is not ready" without a loaded handle, "Exception: " and the message on a failure. A
// result record is left as the caller gave it (all-zero) when the call fails.
class NationalService {
public:
    using Handle = void*;
    virtual ~NationalService() = default;

    virtual QString load(Handle& srv) = 0;
    virtual QString unload(Handle& srv) = 0;
    virtual QString version(QString& result) = 0;

    // Persons, insurance and health identifiers.
    virtual QString getPersonByBirth(Handle srv, const QString& nationalCode, quint16 birthYear, RPersonVO& result) = 0;
    virtual QString callupInsurance2(Handle srv, const QString& nationalCode, const RDO_IDENTIFIER& provider,
                                     RInsuranceInquiryVOArray& result) = 0;
    virtual QString getHID(Handle srv, const QString& nationalCode, const RDO_IDENTIFIER& provider,
                           const RDO_CODED_TEXT& insurer, const QString& inquiryId, const RDO_IDENTIFIER& referralId,
                           RDO_IDENTIFIER& result) = 0;
    virtual QString getHIDurgent(Handle srv, const QString& nationalCode, const RDO_IDENTIFIER& provider,
                                 const RDO_CODED_TEXT& insurer, const RDO_IDENTIFIER& referralId,
                                 RDO_IDENTIFIER& result) = 0;
    virtual QString eliminateHID(Handle srv, const QString& nationalCode, const RDO_IDENTIFIER& hid,
                                 const RDO_CODED_TEXT& reason, const QString& description, bool& result) = 0;
    virtual QString updateHID(Handle srv, const RDO_IDENTIFIER& hid, const QString& nationalCode,
                              const RDO_IDENTIFIER& provider, const RDO_CODED_TEXT& insurer,
                              const RDO_IDENTIFIER& referralId, bool& result) = 0;
    virtual QString verifyHIDStatus(Handle srv, const RDO_IDENTIFIER& hid, const QString& nationalCode,
                                    RDO_CODED_TEXT& result) = 0;
    virtual QString generateBatchHID(Handle srv, const RDO_CODED_TEXT& insurer, int count,
                                     RReserveHIDlistVO& result) = 0;
    virtual QString getInsurerReimbursement(Handle srv, const RDO_IDENTIFIER& hid,
                                            RInsurerReimbursementMessageVO& result) = 0;

    // Provider scheduling and appointments.
    virtual QString addProviderScheduling(Handle srv, const RHealthcareProviderVO& provider,
                                          const RHealthOrganizationUnitVO& unit, const RDO_DATE_TIME& start,
                                          int durationPerPatient, int queueNumber, const RDO_CODED_TEXT& service,
                                          const RDO_CODED_TEXT& quota, const QString& localId,
                                          const RDO_DATE_TIME& bookingStart, const RDO_DATE_TIME& bookingExpiry,
                                          QString& result) = 0;
    virtual QString removeProviderScheduling(Handle srv, const QString& trackingQueueId, const RDO_CODED_TEXT& reason,
                                             bool& result) = 0;
    virtual QString getProviderScheduling(Handle srv, const RHealthcareProviderVO& provider,
                                          const RHealthOrganizationUnitVO& unit, const RDO_DATE_TIME& start,
                                          const RDO_DATE_TIME& end, const RDO_CODED_TEXT& service,
                                          RScheduleBlockVOArray& result) = 0;
    virtual QString getRemovedProviderSchedulingList(Handle srv, const RDO_IDENTIFIER& facilityId,
                                                     const RDO_DATE_TIME& start, const RDO_DATE_TIME& end,
                                                     QString& result) = 0;
    virtual QString getAppointments(Handle srv, const RHealthOrganizationUnitVO& unit,
                                    const RHealthcareProviderVO& provider, const RDO_DATE_TIME& start,
                                    const RDO_DATE_TIME& end, const RDO_CODED_TEXT& service,
                                    RPersonAppointmentVOArray& result) = 0;
    virtual QString getAppointmentStatus(Handle srv, const QString& trackingQueueId, RDO_CODED_TEXT& result) = 0;
    virtual QString setAppointment(Handle srv, const RPersonInfoVO& person, const QString& trackingQueueId,
                                   const RDO_IDENTIFIER& hid, const RDO_CODED_TEXT& appointmentType,
                                   const RDO_QUANTITY& deposit, bool& result) = 0;
    virtual QString setAppointmentStatus(Handle srv, const QString& trackingQueueId, const RDO_CODED_TEXT& status,
                                         bool& result) = 0;
    virtual QString removeAppointment(Handle srv, const QString& trackingQueueId, const RDO_IDENTIFIER& personId,
                                      const RDO_CODED_TEXT& reason, bool& result) = 0;
    virtual QString getRemovedAppointmentList(Handle srv, const RDO_DATE_TIME& start, const RDO_DATE_TIME& end,
                                              QString& result) = 0;

    // Clinical messages. With `justValidate` the service only validates: the error text is its report.
    virtual QString saveMedicationPrescription(Handle srv, const RMedicationPrescriptionsMessageVO& message, bool justValidate, RResultVO& result) = 0;
    virtual QString saveLaboratoryPrescriptions(Handle srv, const RLaboratoryPrescriptionsMessageVO& message, bool justValidate, RResultVO& result) = 0;
    virtual QString saveMedicalImagingPrescriptions(Handle srv, const RImagingPrescriptionsMessageVO& message, bool justValidate, RResultVO& result) = 0;
    virtual QString savePatientBill(Handle srv, const RPatientBillMessageVO& message, bool justValidate, RResultVO& result) = 0;
    virtual QString saveDeathCertificate(Handle srv, const RDeathCertificateMessageVO& message, bool justValidate, RResultVO& result) = 0;
    virtual QString saveDentalCase(Handle srv, const RDentalCareMessageVO& message, bool justValidate, RResultVO& result) = 0;
    // The feedback of a referral, and the referral and feedback recorded under an identifier.
    virtual QString sendFeedbackPatientRecord(Handle srv, const RReferralFeedbackMessageVO& message, RResultVO& result) = 0;
    virtual QString getReferralPatientRecord(Handle srv, const RDO_IDENTIFIER& referralId, RReferralCaseMessageVO& result) = 0;
    virtual QString getFeedbackPatienRecord(Handle srv, const RDO_IDENTIFIER& id, RReferralFeedbackMessageVO& result) = 0;
    // A drug of the national list by its IRC code.
    virtual QString getDrugInfoByIRC(Handle srv, const QString& irc, RDrugInfoVO& result) = 0;
};

// The service in force: the installed one, else the one bound to libTolvane.
NationalService& nationalService();
// Installs another service (tests) and returns the previous one; nullptr restores the library's.
NationalService* setNationalService(NationalService* replacement);

// ---- Values the exchange window shares with the appointment book and the payment kiosk

struct ExchangeValues {
    QString patient_nid;
    quint16 patient_birth_year = 0;
    QString patient_birth_date_text; // year/month/day of the last person check
    int selected_cp = 0;
    QString insurer_name, insurer_code, insurer_box_name, insurer_box_code, insured_number, insurance_expiry_text;
    QString taken_hid;
    QString default_id_issuer, default_id_assigner, default_id_value, default_id_type;
    QString default_composition_uid, default_message_uid, default_patient_uid;
    QString last_result_error;
    int selected_gov_bill_hdr_id_hdr = 0; // the bill header last stored on the server
    // The tracking queue id that a cancel, status or removal acts on, and the appointment slot
    // whose schedule block is being published (0 or less: none).
    QString selected_TQ_ID;
    int selected_id_timeing = 0;
};

ExchangeValues& exchangeValues();

} // namespace kv
