#pragma once

// The fixed sample messages of the exchange window's test bench: a test person, test doctors and
// sample codes, to try the service's exports without entering data. They read nothing of the window
// but the installation's identifiers and, for the medication sample, the HID last taken.

#include "bridge/cisrecords.h"
#include "ehealth/ehealth.h"

#include <QString>

namespace kv {

// The sample drug of the drug inquiry and the sample HID of the reimbursement inquiry.
QString benchDrugIrc();
QString benchHid();

void sampleDeathCertificate(RDeathCertificateMessageVO& message, const NationalIdentity& identity);
void sampleLaboratory(RLaboratoryPrescriptionsMessageVO& message, const NationalIdentity& identity);
void sampleImaging(RImagingPrescriptionsMessageVO& message, const NationalIdentity& identity);
void sampleMedication(RMedicationPrescriptionsMessageVO& message, const NationalIdentity& identity,
                      const QString& takenHid);
void samplePatientBill(RPatientBillMessageVO& message, const NationalIdentity& identity);
void sampleReferralCase(RReferralCaseMessageVO& message, const NationalIdentity& identity);
void sampleReferralFeedback(RReferralFeedbackMessageVO& message, const NationalIdentity& identity);
void sampleDentalCase(RDentalCareMessageVO& message, const NationalIdentity& identity);

} // namespace kv
