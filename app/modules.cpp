// The one file that names every module.
#include "app/modules.h"

#include "core/shell/coreforms.h"
#include "admin/admin.h"
#include "persons/persons.h"
#include "catalogue/catalogue.h"
#include "reception/reception.h"
#include "desk/desk.h"
#include "receptionforms/receptionforms.h"
#include "appointments/appointments.h"
#include "finance/finance.h"
#include "personfile/personfile.h"
#include "dental/dental.h"
#include "reports/reports.h"
#include "ehealth/ehealth.h"
#include "eprescription/eprescription.h"

namespace kv {

void registerAllModules(FormRegistry& forms) {
    registerCoreForms(forms);
    registerAdminForms(forms);
    registerPersonsForms(forms);
    registerCatalogueForms(forms);
    registerReceptionForms(forms);
    registerDeskForms(forms);
    registerReceptionFormsForms(forms);
    registerAppointmentsForms(forms);
    registerFinanceForms(forms);
    registerPersonFileForms(forms);
    registerDentalForms(forms);
    registerReportsForms(forms);
    registerEHealthForms(forms);
    registerEPrescriptionForms(forms);
}

} // namespace kv
