/*
 * Stands in for the national health service in window tests by putting itself in place of the
 * current service for its lifetime and restoring the previous one when destroyed. Every export
 * records a Call with its name and its arguments before anything else. Record arguments are
 * flattened field by field through their KvRecordTraits descriptions into dotted keys with indexed
 * list elements. Answers are scripted per export name as queues. run() serves the head of a queue,
 * dequeuing while more than one remains, and writes the result only on success. The load and
 * unload counters let tests check that every loaded handle was released.
 */
#pragma once

// A national service of our own for window tests: it keeps every call with its arguments (the
// records flattened to "Field.Sub" = value) and answers from a script.

#include "ehealth/ehealth.h"

#include <QMap>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <cstring>
#include <functional>

namespace kv::test {

// Instances must be destroyed in the reverse order of their creation, since each restores the
// service that was current when it was made.
class FakeNationalService : public NationalService {
public:
    // One recorded export call. value() gives an empty text for a key that was never stored.
    struct Call {
        QString name;
        QMap<QString, QString> values; // every text that is not empty and every number that is not 0
        QString value(const QString& key) const { return values.value(key); }
    };
    // An empty error means success. fill receives the export's result as an untyped pointer.
    struct Answer {
        QString error;
        std::function<void(void*)> fill; // fills the result on success
    };

    // Keeps whatever service was current so the destructor can put it back.
    FakeNationalService() { m_previous = setNationalService(this); }
    ~FakeNationalService() override { setNationalService(m_previous); }
    // A copy would restore the same previous service a second time, so copying is removed.
    FakeNationalService(const FakeNationalService&) = delete;
    FakeNationalService& operator=(const FakeNationalService&) = delete;

    // The answer of one export from now on (replacing what it answered so far). None: success with
    // an all-zero result.
    template <class R> void answer(const QString& name, std::function<void(R&)> fill) {
        // Clearing first leaves a single answer, and a single answer is served again on every
        // later call.
        m_script[name].clear();
        queueAnswer<R>(name, std::move(fill));
    }
    void answerError(const QString& name, const QString& error) {
        m_script[name].clear();
        queueError(name, error);
    }
    // Answers served in order; the last one repeats.
    template <class R> void queueAnswer(const QString& name, std::function<void(R&)> fill) {
        // The pointer is cast back to R, so R must be the type of the result the export passes; a
        // QString for the exports that answer with text.
        m_script[name].enqueue(Answer{{}, [fill](void* result) { fill(*static_cast<R*>(result)); }});
    }
    void queueError(const QString& name, const QString& error) { m_script[name].enqueue(Answer{error, {}}); }

    // Holds every call in order, including load and unload calls and calls that failed for lack of
    // a handle.
    QList<Call> calls;
    int loads = 0;
    int unloads = 0; // of a loaded handle
    int live = 0;    // handles loaded and not unloaded
    // When set, load() records its call and returns an error without changing the counters or the
    // handle.
    bool failLoad = false;

    QStringList names() const {
        QStringList out;
        for (const Call& c : calls)
            out << c.name;
        return out;
    }
    // Searches from the newest call backwards. The pointer stays valid only until calls is next
    // changed.
    const Call* last(const QString& name) const {
        for (auto it = calls.crbegin(); it != calls.crend(); ++it)
            if (it->name == name)
                return &*it;
        return nullptr;
    }

    // ---- flattening

    static void flatten(QMap<QString, QString>& out, const QString& prefix, const KvRecordInfo& info, const void* record) {
        // Reads each field at its byte offset in the record as the description gives it. Only
        // non-zero values and texts that test true are stored.
        const auto* base = static_cast<const unsigned char*>(record);
        for (size_t i = 0; i < info.fieldCount; ++i) {
            const KvFieldInfo& f = info.fields[i];
            // Nested names join with dots, so a field Id inside Provider is stored as
            // "Provider.Id".
            const QString key = prefix.isEmpty() ? QLatin1String(f.name) : prefix + u'.' + QLatin1String(f.name);
            const unsigned char* at = base + f.offset;
            switch (f.kind) {
            case KvFieldKind::Text: {
                KvText t;
                // The field is copied out instead of being read through a cast pointer, because an
                // offset inside the record need not be aligned for the type.
                std::memcpy(&t, at, sizeof t);
                if (t)
                    out[key] = kvQString(t);
                break;
            }
            case KvFieldKind::UInt8:
            case KvFieldKind::Enum8:
            case KvFieldKind::Boolean:
                // These kinds take a single byte, so any non-zero byte is stored as its number.
                if (*at)
                    out[key] = QString::number(*at);
                break;
            case KvFieldKind::UInt16: {
                uint16_t v;
                std::memcpy(&v, at, sizeof v);
                if (v)
                    out[key] = QString::number(v);
                break;
            }
            case KvFieldKind::Int32: {
                int32_t v;
                std::memcpy(&v, at, sizeof v);
                if (v)
                    out[key] = QString::number(v);
                break;
            }
            case KvFieldKind::Double: {
                double v;
                std::memcpy(&v, at, sizeof v);
                if (v != 0)
                    out[key] = QString::number(v);
                break;
            }
            case KvFieldKind::Record:
                // A nested record is flattened under its own key as the prefix.
                flatten(out, key, *f.record, at);
                break;
            case KvFieldKind::List: {
                // The element count is one byte at countOffset. Elements sit width bytes apart
                // from the field's start, and no more than MAXLEN are walked. A list of two stores
                // "Key.Count" = 2 and then keys under "Key[0]" and "Key[1]".
                const int count = at[f.countOffset];
                if (count)
                    out[key + QStringLiteral(".Count")] = QString::number(count);
                for (int e = 0; e < count && e < MAXLEN; ++e)
                    flatten(out, key + QStringLiteral("[%1]").arg(e), *f.record, at + size_t(e) * f.width);
                break;
            }
            }
        }
    }
    template <class R> static void add(Call& call, const QString& name, const R& record) {
        flatten(call.values, name, KvRecordTraits<R>::info, &record);
    }
    // An empty text is left out, so it reads back as an empty value.
    static void add(Call& call, const QString& name, const QString& text) {
        if (!text.isEmpty())
            call.values[name] = text;
    }
    // A number is stored even when it is 0, so a false validation flag appears as "0".
    static void add(Call& call, const QString& name, int number) { call.values[name] = QString::number(number); }

    // ---- the service

    QString load(Handle& srv) override {
        // The call is recorded before the failure check, so a failed load still shows in names().
        calls << Call{QStringLiteral("CIS_Load"), {}};
        if (failLoad)
            return QStringLiteral("Exception: the service assembly cannot be loaded");
        ++loads;
        ++live;
        // The handle is the address of m_handle, which gives every load the same non-null handle.
        srv = &m_handle;
        return {};
    }
    // Only a non-null handle counts as an unload. The handle is cleared in every case, so a second
    // unload of it does not count again.
    QString unload(Handle& srv) override {
        calls << Call{QStringLiteral("CIS_Unload"), {}};
        if (srv) {
            ++unloads;
            --live;
        }
        srv = nullptr;
        return {};
    }
    QString version(QString& result) override {
        Call c{QStringLiteral("CIS_Version"), {}};
        QString text;
        // The version export is the only one run without a handle. The result is written only when
        // the answer has no error.
        const QString error = run(c, nullptr, &text, false);
        if (error.isEmpty())
            result = text;
        return error;
    }
    // The birth year is stored through the int overload, so a year of 0 still appears.
    QString getPersonByBirth(Handle srv, const QString& nationalCode, quint16 birthYear, RPersonVO& result) override {
        Call c{QStringLiteral("CIS_GetPersonByBirth"), {}};
        add(c, "NationalCode", nationalCode);
        add(c, "BirthYear", int(birthYear));
        return run(c, srv, &result);
    }
    QString callupInsurance2(Handle srv, const QString& nationalCode, const RDO_IDENTIFIER& provider,
                             RInsuranceInquiryVOArray& result) override {
        Call c{QStringLiteral("CIS_CallupInsurance2"), {}};
        add(c, "NationalCode", nationalCode);
        add(c, "ProviderID", provider);
        return run(c, srv, &result);
    }
    QString getHID(Handle srv, const QString& nationalCode, const RDO_IDENTIFIER& provider, const RDO_CODED_TEXT& insurer,
                   const QString& inquiryId, const RDO_IDENTIFIER& referralId, RDO_IDENTIFIER& result) override {
        Call c{QStringLiteral("CIS_GetHID"), {}};
        add(c, "NationalCode", nationalCode);
        add(c, "HealthCareProvider", provider);
        add(c, "Insurer", insurer);
        add(c, "InquiryID", inquiryId);
        add(c, "ReferralID", referralId);
        return run(c, srv, &result);
    }
    QString getHIDurgent(Handle srv, const QString& nationalCode, const RDO_IDENTIFIER& provider,
                         const RDO_CODED_TEXT& insurer, const RDO_IDENTIFIER& referralId, RDO_IDENTIFIER& result) override {
        Call c{QStringLiteral("CIS_GetHIDurgent"), {}};
        add(c, "NationalCode", nationalCode);
        add(c, "HealthCareProvider", provider);
        add(c, "Insurer", insurer);
        add(c, "ReferralID", referralId);
        return run(c, srv, &result);
    }
    QString eliminateHID(Handle srv, const QString& nationalCode, const RDO_IDENTIFIER& hid, const RDO_CODED_TEXT& reason,
                         const QString& description, bool& result) override {
        Call c{QStringLiteral("CIS_EliminateHID"), {}};
        add(c, "NationalCode", nationalCode);
        add(c, "HID", hid);
        add(c, "Reason", reason);
        add(c, "Description", description);
        return run(c, srv, &result);
    }
    QString updateHID(Handle srv, const RDO_IDENTIFIER& hid, const QString& nationalCode, const RDO_IDENTIFIER& provider,
                      const RDO_CODED_TEXT& insurer, const RDO_IDENTIFIER& referralId, bool& result) override {
        Call c{QStringLiteral("CIS_UpdateHID"), {}};
        add(c, "HID", hid);
        add(c, "NationalCode", nationalCode);
        add(c, "HealthCareProvider", provider);
        add(c, "Insurer", insurer);
        add(c, "ReferralID", referralId);
        return run(c, srv, &result);
    }
    QString verifyHIDStatus(Handle srv, const RDO_IDENTIFIER& hid, const QString& nationalCode,
                            RDO_CODED_TEXT& result) override {
        Call c{QStringLiteral("CIS_VerifyHIDStatus"), {}};
        add(c, "HID", hid);
        add(c, "NationalCode", nationalCode);
        return run(c, srv, &result);
    }
    QString generateBatchHID(Handle srv, const RDO_CODED_TEXT& insurer, int count, RReserveHIDlistVO& result) override {
        Call c{QStringLiteral("CIS_GenerateBatchHID"), {}};
        add(c, "Insurer", insurer);
        add(c, "Count", count);
        return run(c, srv, &result);
    }
    QString getInsurerReimbursement(Handle srv, const RDO_IDENTIFIER& hid, RInsurerReimbursementMessageVO& result) override {
        Call c{QStringLiteral("CIS_GetInsurerReimbursement"), {}};
        add(c, "HID", hid);
        return run(c, srv, &result);
    }
    QString addProviderScheduling(Handle srv, const RHealthcareProviderVO& provider, const RHealthOrganizationUnitVO& unit,
                                  const RDO_DATE_TIME& start, int durationPerPatient, int queueNumber,
                                  const RDO_CODED_TEXT& service, const RDO_CODED_TEXT& quota, const QString& localId,
                                  const RDO_DATE_TIME& bookingStart, const RDO_DATE_TIME& bookingExpiry,
                                  QString& result) override {
        Call c{QStringLiteral("CIS_AddProviderScheduling"), {}};
        add(c, "Provider", provider);
        add(c, "HealthcareFacilityUnit", unit);
        add(c, "StartDateTime", start);
        add(c, "DurationPerPatient", durationPerPatient);
        add(c, "QueueNumber", queueNumber);
        add(c, "Service", service);
        add(c, "Quota", quota);
        add(c, "LocalID", localId);
        add(c, "BookingStartDate", bookingStart);
        add(c, "BookingExpiryDate", bookingExpiry);
        // This export answers with text, so its script must be set with answer<QString>.
        return runText(c, srv, result);
    }
    QString removeProviderScheduling(Handle srv, const QString& trackingQueueId, const RDO_CODED_TEXT& reason,
                                     bool& result) override {
        Call c{QStringLiteral("CIS_RemoveProviderScheduling"), {}};
        add(c, "TrackingQueueID", trackingQueueId);
        add(c, "Reason", reason);
        return run(c, srv, &result);
    }
    QString getProviderScheduling(Handle srv, const RHealthcareProviderVO& provider, const RHealthOrganizationUnitVO& unit,
                                  const RDO_DATE_TIME& start, const RDO_DATE_TIME& end, const RDO_CODED_TEXT& service,
                                  RScheduleBlockVOArray& result) override {
        Call c{QStringLiteral("CIS_GetProviderScheduling"), {}};
        add(c, "Provider", provider);
        add(c, "HealthcareFacilityUnit", unit);
        add(c, "StartDateTime", start);
        add(c, "EndDateTime", end);
        add(c, "Service", service);
        return run(c, srv, &result);
    }
    QString getRemovedProviderSchedulingList(Handle srv, const RDO_IDENTIFIER& facilityId, const RDO_DATE_TIME& start,
                                             const RDO_DATE_TIME& end, QString& result) override {
        Call c{QStringLiteral("CIS_GetRemovedProviderSchedulingList"), {}};
        add(c, "HealthCareFacilityID", facilityId);
        add(c, "StartDateTime", start);
        add(c, "EndDateTime", end);
        return runText(c, srv, result);
    }
    QString getAppointments(Handle srv, const RHealthOrganizationUnitVO& unit, const RHealthcareProviderVO& provider,
                            const RDO_DATE_TIME& start, const RDO_DATE_TIME& end, const RDO_CODED_TEXT& service,
                            RPersonAppointmentVOArray& result) override {
        Call c{QStringLiteral("CIS_GetAppointments"), {}};
        add(c, "HealthcareFacilityUnit", unit);
        add(c, "Provider", provider);
        add(c, "StartDateTime", start);
        add(c, "EndDateTime", end);
        add(c, "Service", service);
        return run(c, srv, &result);
    }
    QString getAppointmentStatus(Handle srv, const QString& trackingQueueId, RDO_CODED_TEXT& result) override {
        Call c{QStringLiteral("CIS_GetAppointmentStatus"), {}};
        add(c, "TrackingQID", trackingQueueId);
        return run(c, srv, &result);
    }
    QString setAppointment(Handle srv, const RPersonInfoVO& person, const QString& trackingQueueId,
                           const RDO_IDENTIFIER& hid, const RDO_CODED_TEXT& appointmentType, const RDO_QUANTITY& deposit,
                           bool& result) override {
        Call c{QStringLiteral("CIS_SetAppointment"), {}};
        add(c, "Person", person);
        add(c, "TrackingQueueID", trackingQueueId);
        add(c, "HID", hid);
        add(c, "AppointmentType", appointmentType);
        add(c, "Deposit", deposit);
        return run(c, srv, &result);
    }
    QString setAppointmentStatus(Handle srv, const QString& trackingQueueId, const RDO_CODED_TEXT& status,
                                 bool& result) override {
        Call c{QStringLiteral("CIS_SetAppointmentStatus"), {}};
        add(c, "TrackingQueueID", trackingQueueId);
        add(c, "Status", status);
        return run(c, srv, &result);
    }
    QString removeAppointment(Handle srv, const QString& trackingQueueId, const RDO_IDENTIFIER& personId,
                              const RDO_CODED_TEXT& reason, bool& result) override {
        Call c{QStringLiteral("CIS_RemoveAppointment"), {}};
        add(c, "TrackingQueueID", trackingQueueId);
        add(c, "PersonID", personId);
        add(c, "Reason", reason);
        return run(c, srv, &result);
    }
    QString getRemovedAppointmentList(Handle srv, const RDO_DATE_TIME& start, const RDO_DATE_TIME& end,
                                      QString& result) override {
        Call c{QStringLiteral("CIS_GetRemovedAppointmentList"), {}};
        add(c, "StartDateTime", start);
        add(c, "EndDateTime", end);
        return runText(c, srv, result);
    }

    QString saveMedicationPrescription(Handle srv, const RMedicationPrescriptionsMessageVO& message, bool justValidate, RResultVO& result) override {
        return saveMessage(QStringLiteral("CIS_SaveMedicationPrescription"), srv, message, justValidate, result);
    }
    QString saveLaboratoryPrescriptions(Handle srv, const RLaboratoryPrescriptionsMessageVO& message, bool justValidate, RResultVO& result) override {
        return saveMessage(QStringLiteral("CIS_SaveLaboratoryPrescriptions"), srv, message, justValidate, result);
    }
    QString saveMedicalImagingPrescriptions(Handle srv, const RImagingPrescriptionsMessageVO& message, bool justValidate, RResultVO& result) override {
        return saveMessage(QStringLiteral("CIS_SaveMedicalImagingPrescriptions"), srv, message, justValidate, result);
    }
    QString savePatientBill(Handle srv, const RPatientBillMessageVO& message, bool justValidate, RResultVO& result) override {
        return saveMessage(QStringLiteral("CIS_SavePatientBill"), srv, message, justValidate, result);
    }
    QString saveDeathCertificate(Handle srv, const RDeathCertificateMessageVO& message, bool justValidate, RResultVO& result) override {
        return saveMessage(QStringLiteral("CIS_SaveDeathCertificate"), srv, message, justValidate, result);
    }
    QString saveDentalCase(Handle srv, const RDentalCareMessageVO& message, bool justValidate, RResultVO& result) override {
        return saveMessage(QStringLiteral("CIS_SaveDentalCase"), srv, message, justValidate, result);
    }
    QString sendFeedbackPatientRecord(Handle srv, const RReferralFeedbackMessageVO& message, RResultVO& result) override {
        Call c{QStringLiteral("CIS_SendFeedbackPatientRecord"), {}};
        add(c, "Message", message);
        return run(c, srv, &result);
    }
    QString getReferralPatientRecord(Handle srv, const RDO_IDENTIFIER& referralId, RReferralCaseMessageVO& result) override {
        Call c{QStringLiteral("CIS_GetReferralPatientRecord"), {}};
        add(c, "ReferralID", referralId);
        return run(c, srv, &result);
    }
    QString getFeedbackPatienRecord(Handle srv, const RDO_IDENTIFIER& id, RReferralFeedbackMessageVO& result) override {
        Call c{QStringLiteral("CIS_GetFeedbackPatienRecord"), {}};
        add(c, "HID", id);
        return run(c, srv, &result);
    }
    QString getDrugInfoByIRC(Handle srv, const QString& irc, RDrugInfoVO& result) override {
        Call c{QStringLiteral("CIS_GetDrugInfoByIRC"), {}};
        add(c, "DrugIRC", irc);
        return run(c, srv, &result);
    }

private:
    // The saving exports: the message and the validation-only flag, answered with a result.
    template <class M>
    QString saveMessage(const QString& name, Handle srv, const M& message, bool justValidate, RResultVO& result) {
        Call c{name, {}};
        add(c, "Message", message);
        add(c, "JustSepasValidation", int(justValidate));
        return run(c, srv, &result);
    }

    // Records the call first. Without a handle, where one is needed, it returns the not-ready
    // error and leaves the script untouched. With no answer scripted it returns success and leaves
    // the result as the caller passed it.
    QString run(const Call& call, Handle srv, void* result, bool needsHandle = true) {
        calls << call;
        if (needsHandle && !srv)
            return QStringLiteral("CIS is not ready");
        auto it = m_script.find(call.name);
        if (it == m_script.end() || it->isEmpty())
            return {};
        // With queued answers A and B, the first call gets A and every call after gets B.
        const Answer answer = it->size() > 1 ? it->dequeue() : it->head();
        // An error answer leaves the result untouched, and the error text is returned as the
        // export's own.
        if (answer.error.isEmpty() && answer.fill && result)
            answer.fill(result);
        return answer.error;
    }
    // The text is written to the caller's result only on success, so a failing export leaves the
    // caller's text as it was.
    QString runText(const Call& call, Handle srv, QString& result) {
        QString text;
        const QString error = run(call, srv, &text);
        if (error.isEmpty())
            result = text;
        return error;
    }

    // The service that was current at construction, put back by the destructor.
    NationalService* m_previous = nullptr;
    // Only its address is used, as a non-null handle.
    int m_handle = 0;
    // Answer queues keyed by export name, for example "CIS_GetHID".
    QMap<QString, QQueue<Answer>> m_script;
};

} // namespace kv::test
