// The one file that names every module.
#include "app/modules.h"

#include "admin/admin.h"
#include "appointments/appointments.h"
#include "catalogue/catalogue.h"
#include "core/shell/coreforms.h"
#include "dental/dental.h"
#include "desk/desk.h"
#include "ehealth/ehealth.h"
#include "eprescription/eprescription.h"
#include "finance/finance.h"
#include "personfile/personfile.h"
#include "persons/persons.h"
#include "reception/reception.h"
#include "receptionforms/receptionforms.h"
#include "reports/reports.h"

namespace kv {

// Each call adds its module's windows to the same registry that is passed in.
void registerAllModules(FormRegistry& forms) {
    // Core windows are registered first, before any module's.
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
