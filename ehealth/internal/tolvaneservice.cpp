/*
 * Adapts the library's exported C functions to the NationalService interface. When built with the
 * CLR host, each method turns its QString arguments into KvText through Arg temporaries that are
 * released once the export returns, passes records and the result object by address for the export
 * to read or fill, and turns the error KvText the export returns into a QString that is empty on
 * success. Exports that answer with text go through textResult, which takes over the returned
 * KvText and copies it into the caller's QString only when no error came back. Without the host, a
 * class with the same methods fails every call with one fixed message, except unload, which clears
 * the handle and succeeds. tolvaneService hands out a single shared instance of whichever class
 * was compiled.
 */
#include "ehealth/internal/tolvaneservice.h"

#ifdef KV_HAVE_CLR_HOST
#include "bridge/cisexports.h"
#endif

namespace kv {

// The view covers value.size() UTF-16 code units of the QString's own buffer, so a surrogate pair
// counts as two units; the KvText returned is the caller's to release, as Arg does.
KvText newKvText(const QString& value) {
    return kvTextCreate(std::u16string_view(reinterpret_cast<const char16_t*>(value.utf16()), size_t(value.size())));
}

namespace {

#ifdef KV_HAVE_CLR_HOST

// A text argument, released when the call is over.
class Arg {
public:
    // Made as a temporary inside an export's argument list, an Arg lives until the end of that
    // full expression, so its text stays valid for the whole export call and is released right
    // after it returns.
    explicit Arg(const QString& value) : m_text(newKvText(value)) {}
    ~Arg() { kvTextRelease(m_text); }
    // Copying is forbidden because two copies would each release the same KvText in their
    // destructors.
    Arg(const Arg&) = delete;
    Arg& operator=(const Arg&) = delete;
    // The implicit conversion lets an Arg be written directly where an export expects a KvText.
    operator KvText() const { return m_text; }

private:
    KvText m_text;
};

// The error text of an export, taken over from the library.
QString taken(KvText error) {
    // KvOwnedText takes over the error text here, so no caller has to release it; an empty result
    // is what textResult and the callers read as success.
    KvOwnedText owned(error);
    return kvQString(owned.get());
}

// A text result: the library fills a KvText that the caller then owns.
template <class Call> QString textResult(QString& result, Call call) {
    // Starting from null means an export that fills nothing leaves KvOwnedText holding null rather
    // than an uninitialised pointer.
    KvText text = nullptr;
    // The export runs inside taken(), so its error is read before the filled text is wrapped on
    // the next line.
    const QString error = taken(call(&text));
    // The text is taken over even when an error came back, so anything the export did put there is
    // not left unowned.
    KvOwnedText owned(text);
    // On error, result keeps whatever the caller had in it, so callers must check the returned
    // error before reading result.
    if (error.isEmpty())
        result = kvQString(owned.get());
    return error;
}

// Each override forwards to the export of the same name with its parameters in the same order: the
// handle by value, strings as Arg temporaries, records and result by address. It returns the
// export's error text, empty on success.
class TolvaneService final : public NationalService {
public:
    // The handle goes by address so the export can set it on load; unload passes it the same way
    // and can change it too.
    QString load(Handle& srv) override { return taken(CIS_Load(&srv)); }
    QString unload(Handle& srv) override { return taken(CIS_Unload(&srv)); }
    // The version arrives as library text, so it goes through textResult and result is set only on
    // success.
    QString version(QString& result) override {
        return textResult(result, [](KvText* text) { return CIS_Version(text); });
    }

    QString getPersonByBirth(Handle srv, const QString& nationalCode, quint16 birthYear, RPersonVO& result) override {
        // birthYear goes on as a plain 16-bit number; no range check is made here.
        return taken(CIS_GetPersonByBirth(srv, Arg(nationalCode), birthYear, &result));
    }
    QString callupInsurance2(Handle srv, const QString& nationalCode, const RDO_IDENTIFIER& provider,
                             RInsuranceInquiryVOArray& result) override {
        return taken(CIS_CallupInsurance2(srv, Arg(nationalCode), &provider, &result));
    }
    QString getHID(Handle srv, const QString& nationalCode, const RDO_IDENTIFIER& provider,
                   const RDO_CODED_TEXT& insurer, const QString& inquiryId, const RDO_IDENTIFIER& referralId,
                   RDO_IDENTIFIER& result) override {
        // Both Arg temporaries live until CIS_GetHID returns, whatever order the compiler builds
        // them in.
        return taken(CIS_GetHID(srv, Arg(nationalCode), &provider, &insurer, Arg(inquiryId), &referralId, &result));
    }
    QString getHIDurgent(Handle srv, const QString& nationalCode, const RDO_IDENTIFIER& provider,
                         const RDO_CODED_TEXT& insurer, const RDO_IDENTIFIER& referralId,
                         RDO_IDENTIFIER& result) override {
        // Same as getHID without the inquiry id; the rest reach the export in the same order.
        return taken(CIS_GetHIDurgent(srv, Arg(nationalCode), &provider, &insurer, &referralId, &result));
    }
    QString eliminateHID(Handle srv, const QString& nationalCode, const RDO_IDENTIFIER& hid,
                         const RDO_CODED_TEXT& reason, const QString& description, bool& result) override {
        return taken(CIS_EliminateHID(srv, Arg(nationalCode), &hid, &reason, Arg(description), &result));
    }
    QString updateHID(Handle srv, const RDO_IDENTIFIER& hid, const QString& nationalCode,
                      const RDO_IDENTIFIER& provider, const RDO_CODED_TEXT& insurer,
                      const RDO_IDENTIFIER& referralId, bool& result) override {
        // The health id comes before the national code here, unlike eliminateHID, matching the
        // order CIS_UpdateHID takes.
        return taken(CIS_UpdateHID(srv, &hid, Arg(nationalCode), &provider, &insurer, &referralId, &result));
    }
    QString verifyHIDStatus(Handle srv, const RDO_IDENTIFIER& hid, const QString& nationalCode,
                            RDO_CODED_TEXT& result) override {
        return taken(CIS_VerifyHIDStatus(srv, &hid, Arg(nationalCode), &result));
    }
    QString generateBatchHID(Handle srv, const RDO_CODED_TEXT& insurer, int count, RReserveHIDlistVO& result) override {
        // count is passed on as given, zero or negative included, for the library to judge.
        return taken(CIS_GenerateBatchHID(srv, &insurer, count, &result));
    }
    QString getInsurerReimbursement(Handle srv, const RDO_IDENTIFIER& hid,
                                    RInsurerReimbursementMessageVO& result) override {
        return taken(CIS_GetInsurerReimbursement(srv, &hid, &result));
    }

    QString addProviderScheduling(Handle srv, const RHealthcareProviderVO& provider,
                                  const RHealthOrganizationUnitVO& unit, const RDO_DATE_TIME& start,
                                  int durationPerPatient, int queueNumber, const RDO_CODED_TEXT& service,
                                  const RDO_CODED_TEXT& quota, const QString& localId,
                                  const RDO_DATE_TIME& bookingStart, const RDO_DATE_TIME& bookingExpiry,
                                  QString& result) override {
        // The lambda captures every argument by reference and is called at once inside textResult,
        // so the references never outlive this call; Arg(localId) lives until
        // CIS_AddProviderScheduling returns within the lambda.
        return textResult(result, [&](KvText* text) {
            return CIS_AddProviderScheduling(srv, &provider, &unit, &start, durationPerPatient, queueNumber, &service,
                                             &quota, Arg(localId), &bookingStart, &bookingExpiry, text);
        });
    }
    QString removeProviderScheduling(Handle srv, const QString& trackingQueueId, const RDO_CODED_TEXT& reason,
                                     bool& result) override {
        return taken(CIS_RemoveProviderScheduling(srv, Arg(trackingQueueId), &reason, &result));
    }
    QString getProviderScheduling(Handle srv, const RHealthcareProviderVO& provider,
                                  const RHealthOrganizationUnitVO& unit, const RDO_DATE_TIME& start,
                                  const RDO_DATE_TIME& end, const RDO_CODED_TEXT& service,
                                  RScheduleBlockVOArray& result) override {
        return taken(CIS_GetProviderScheduling(srv, &provider, &unit, &start, &end, &service, &result));
    }
    QString getRemovedProviderSchedulingList(Handle srv, const RDO_IDENTIFIER& facilityId, const RDO_DATE_TIME& start,
                                             const RDO_DATE_TIME& end, QString& result) override {
        // The removed schedules come back as one library text, not a record array, so the caller
        // receives a QString to read itself.
        return textResult(result, [&](KvText* text) {
            return CIS_GetRemovedProviderSchedulingList(srv, &facilityId, &start, &end, text);
        });
    }
    QString getAppointments(Handle srv, const RHealthOrganizationUnitVO& unit, const RHealthcareProviderVO& provider,
                            const RDO_DATE_TIME& start, const RDO_DATE_TIME& end, const RDO_CODED_TEXT& service,
                            RPersonAppointmentVOArray& result) override {
        // Unit comes before provider here, the reverse of getProviderScheduling, matching the
        // order CIS_GetAppointments takes.
        return taken(CIS_GetAppointments(srv, &unit, &provider, &start, &end, &service, &result));
    }
    QString getAppointmentStatus(Handle srv, const QString& trackingQueueId, RDO_CODED_TEXT& result) override {
        return taken(CIS_GetAppointmentStatus(srv, Arg(trackingQueueId), &result));
    }
    QString setAppointment(Handle srv, const RPersonInfoVO& person, const QString& trackingQueueId,
                           const RDO_IDENTIFIER& hid, const RDO_CODED_TEXT& appointmentType,
                           const RDO_QUANTITY& deposit, bool& result) override {
        return taken(CIS_SetAppointment(srv, &person, Arg(trackingQueueId), &hid, &appointmentType, &deposit, &result));
    }
    QString setAppointmentStatus(Handle srv, const QString& trackingQueueId, const RDO_CODED_TEXT& status,
                                 bool& result) override {
        return taken(CIS_SetAppointmentStatus(srv, Arg(trackingQueueId), &status, &result));
    }
    QString removeAppointment(Handle srv, const QString& trackingQueueId, const RDO_IDENTIFIER& personId,
                              const RDO_CODED_TEXT& reason, bool& result) override {
        return taken(CIS_RemoveAppointment(srv, Arg(trackingQueueId), &personId, &reason, &result));
    }
    QString getRemovedAppointmentList(Handle srv, const RDO_DATE_TIME& start, const RDO_DATE_TIME& end,
                                      QString& result) override {
        return textResult(result,
                          [&](KvText* text) { return CIS_GetRemovedAppointmentList(srv, &start, &end, text); });
    }
    QString saveMedicationPrescription(Handle srv, const RMedicationPrescriptionsMessageVO& message, bool justValidate, RResultVO& result) override {
        // justValidate is forwarded unchanged, as in the other save methods; what it changes is
        // decided by the library.
        return taken(CIS_SaveMedicationPrescription(srv, &message, justValidate, &result));
    }
    QString saveLaboratoryPrescriptions(Handle srv, const RLaboratoryPrescriptionsMessageVO& message, bool justValidate, RResultVO& result) override {
        return taken(CIS_SaveLaboratoryPrescriptions(srv, &message, justValidate, &result));
    }
    QString saveMedicalImagingPrescriptions(Handle srv, const RImagingPrescriptionsMessageVO& message, bool justValidate, RResultVO& result) override {
        return taken(CIS_SaveMedicalImagingPrescriptions(srv, &message, justValidate, &result));
    }
    QString savePatientBill(Handle srv, const RPatientBillMessageVO& message, bool justValidate, RResultVO& result) override {
        return taken(CIS_SavePatientBill(srv, &message, justValidate, &result));
    }
    QString saveDeathCertificate(Handle srv, const RDeathCertificateMessageVO& message, bool justValidate, RResultVO& result) override {
        return taken(CIS_SaveDeathCertificate(srv, &message, justValidate, &result));
    }
    QString saveDentalCase(Handle srv, const RDentalCareMessageVO& message, bool justValidate, RResultVO& result) override {
        return taken(CIS_SaveDentalCase(srv, &message, justValidate, &result));
    }
    QString sendFeedbackPatientRecord(Handle srv, const RReferralFeedbackMessageVO& message, RResultVO& result) override {
        // Unlike the save methods, the feedback send takes no justValidate flag.
        return taken(CIS_SendFeedbackPatientRecord(srv, &message, &result));
    }
    QString getReferralPatientRecord(Handle srv, const RDO_IDENTIFIER& referralId, RReferralCaseMessageVO& result) override {
        // The referral case is filled into the caller's record, which referralCaseXml can then
        // turn into the XML document.
        return taken(CIS_GetReferralPatientRecord(srv, &referralId, &result));
    }
    QString getFeedbackPatienRecord(Handle srv, const RDO_IDENTIFIER& id, RReferralFeedbackMessageVO& result) override {
        return taken(CIS_GetFeedbackPatienRecord(srv, &id, &result));
    }
    QString getDrugInfoByIRC(Handle srv, const QString& irc, RDrugInfoVO& result) override {
        return taken(CIS_GetDrugInfoByIRC(srv, Arg(irc), &result));
    }
};

#else

// Tolvane was built without the .NET host: it offers no export, and every call says so.
class TolvaneService final : public NationalService {
public:
    // The fixed message every failing stub returns; being non-empty, it is read as an error by
    // every caller.
    static QString absent() { return QStringLiteral("Exception: the national e-health library has no .NET host"); }
    QString load(Handle&) override { return absent(); }
    // Unloading reports success and sets the handle to null, since load here never succeeds and so
    // never hands out a handle to release.
    QString unload(Handle& srv) override {
        srv = nullptr;
        return {};
    }
    QString version(QString&) override { return absent(); }
    // Like this one, every remaining stub ignores its arguments and leaves result untouched.
    QString getPersonByBirth(Handle, const QString&, quint16, RPersonVO&) override { return absent(); }
    QString callupInsurance2(Handle, const QString&, const RDO_IDENTIFIER&, RInsuranceInquiryVOArray&) override {
        return absent();
    }
    QString getHID(Handle, const QString&, const RDO_IDENTIFIER&, const RDO_CODED_TEXT&, const QString&,
                   const RDO_IDENTIFIER&, RDO_IDENTIFIER&) override {
        return absent();
    }
    QString getHIDurgent(Handle, const QString&, const RDO_IDENTIFIER&, const RDO_CODED_TEXT&, const RDO_IDENTIFIER&,
                         RDO_IDENTIFIER&) override {
        return absent();
    }
    QString eliminateHID(Handle, const QString&, const RDO_IDENTIFIER&, const RDO_CODED_TEXT&, const QString&,
                         bool&) override {
        return absent();
    }
    QString updateHID(Handle, const RDO_IDENTIFIER&, const QString&, const RDO_IDENTIFIER&, const RDO_CODED_TEXT&,
                      const RDO_IDENTIFIER&, bool&) override {
        return absent();
    }
    QString verifyHIDStatus(Handle, const RDO_IDENTIFIER&, const QString&, RDO_CODED_TEXT&) override { return absent(); }
    QString generateBatchHID(Handle, const RDO_CODED_TEXT&, int, RReserveHIDlistVO&) override { return absent(); }
    QString getInsurerReimbursement(Handle, const RDO_IDENTIFIER&, RInsurerReimbursementMessageVO&) override {
        return absent();
    }
    QString addProviderScheduling(Handle, const RHealthcareProviderVO&, const RHealthOrganizationUnitVO&,
                                  const RDO_DATE_TIME&, int, int, const RDO_CODED_TEXT&, const RDO_CODED_TEXT&,
                                  const QString&, const RDO_DATE_TIME&, const RDO_DATE_TIME&, QString&) override {
        return absent();
    }
    QString removeProviderScheduling(Handle, const QString&, const RDO_CODED_TEXT&, bool&) override { return absent(); }
    QString getProviderScheduling(Handle, const RHealthcareProviderVO&, const RHealthOrganizationUnitVO&,
                                  const RDO_DATE_TIME&, const RDO_DATE_TIME&, const RDO_CODED_TEXT&,
                                  RScheduleBlockVOArray&) override {
        return absent();
    }
    QString getRemovedProviderSchedulingList(Handle, const RDO_IDENTIFIER&, const RDO_DATE_TIME&,
                                             const RDO_DATE_TIME&, QString&) override {
        return absent();
    }
    QString getAppointments(Handle, const RHealthOrganizationUnitVO&, const RHealthcareProviderVO&,
                            const RDO_DATE_TIME&, const RDO_DATE_TIME&, const RDO_CODED_TEXT&,
                            RPersonAppointmentVOArray&) override {
        return absent();
    }
    QString getAppointmentStatus(Handle, const QString&, RDO_CODED_TEXT&) override { return absent(); }
    QString setAppointment(Handle, const RPersonInfoVO&, const QString&, const RDO_IDENTIFIER&, const RDO_CODED_TEXT&,
                           const RDO_QUANTITY&, bool&) override {
        return absent();
    }
    QString setAppointmentStatus(Handle, const QString&, const RDO_CODED_TEXT&, bool&) override { return absent(); }
    QString removeAppointment(Handle, const QString&, const RDO_IDENTIFIER&, const RDO_CODED_TEXT&, bool&) override {
        return absent();
    }
    QString getRemovedAppointmentList(Handle, const RDO_DATE_TIME&, const RDO_DATE_TIME&, QString&) override {
        return absent();
    }
    QString saveMedicationPrescription(Handle, const RMedicationPrescriptionsMessageVO&, bool, RResultVO&) override { return absent(); }
    QString saveLaboratoryPrescriptions(Handle, const RLaboratoryPrescriptionsMessageVO&, bool, RResultVO&) override { return absent(); }
    QString saveMedicalImagingPrescriptions(Handle, const RImagingPrescriptionsMessageVO&, bool, RResultVO&) override { return absent(); }
    QString savePatientBill(Handle, const RPatientBillMessageVO&, bool, RResultVO&) override { return absent(); }
    QString saveDeathCertificate(Handle, const RDeathCertificateMessageVO&, bool, RResultVO&) override { return absent(); }
    QString saveDentalCase(Handle, const RDentalCareMessageVO&, bool, RResultVO&) override { return absent(); }
    QString sendFeedbackPatientRecord(Handle, const RReferralFeedbackMessageVO&, RResultVO&) override { return absent(); }
    QString getReferralPatientRecord(Handle, const RDO_IDENTIFIER&, RReferralCaseMessageVO&) override { return absent(); }
    QString getFeedbackPatienRecord(Handle, const RDO_IDENTIFIER&, RReferralFeedbackMessageVO&) override { return absent(); }
    QString getDrugInfoByIRC(Handle, const QString&, RDrugInfoVO&) override { return absent(); }
};

#endif

} // namespace

// A function-local static, built on the first call (initialisation is safe under concurrent first
// calls since C++11) and shared by every caller afterwards; the class chosen at build time decides
// whether calls reach the library.
NationalService& tolvaneService() {
    static TolvaneService service;
    return service;
}

} // namespace kv
