// The test bench of the exchange window: a button an export of the national service, each sending a
// fixed sample and showing the answer as text. It writes only its memo and the two inquiry grids.

#include "core/base/errors.h"
#include "core/base/interaction.h"
#include "core/data/dataset.h"
#include "core/session/permissions.h"
#include "core/ui/windowparts.h"
#include "ehealth/internal/behdasht_f.h"
#include "ehealth/internal/behdashtrules.h"
#include "ehealth/internal/benchsamples.h"
#include "ehealth/internal/recorddump.h"
#include "ehealth/internal/referralrules.h"
#include "ehealth/internal/referralsender.h"
#include "ehealth/internal/referralxml.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {

namespace {

// The bench's buttons and their captions, in the order they stand.
const std::pair<const char*, const char*> benchButtons[] = {
    {"Button1", "CIS_Version"},
    {"Button2", "CIS_GetPersonByBirth"},
    {"Button3", "CIS_CallupInsurance2"},
    {"Button4", "CIS_GetHID"},
    {"Button5", "CIS_GenerateBatchHID"},
    {"Button10", "CIS_SaveDeathCertificate"},
    {"Button11", "CIS_SaveLaboratoryPrescriptions"},
    {"Button12", "CIS_SaveMedicalImagingPrescriptions"},
    {"Button13", "CIS_SaveMedicationPrescription"},
    {"Button14", "CIS_SavePatientBill"},
    {"Button15", "CIS_GetDrugInfoByIRC"},
    {"Button16", "CIS_ReferPatientRecord"},
    {"Button23", "CIS_GetInsurerReimbursement"},
    {"BB_ReferralFeedback", "باز خورد ReferralFeedback"},
    {"BB_SaveDentalCase", "CIS_SaveDentalCase"},
};

} // namespace

// Builds the bench page. A top row holds the reload button, the scheduling button and the
// validation-only check box. Below it sits a grid of the bench buttons, and the memo takes the
// remaining height.
QWidget* T_1063_behdasht_f::buildTestTab() {
    auto* tab = new QWidget;
    auto* l = new QVBoxLayout(tab);
    auto* row = new QHBoxLayout;
    auto* reload = formButton(tab, "Button20", QStringLiteral("Reload Service"));
    auto* add = formButton(tab, "BB_AddProviderScheduling1", QStringLiteral("CIS_AddProviderScheduling"));
    m_sepas = new QCheckBox(QStringLiteral("Just Sepas Validation"), tab);
    m_sepas->setObjectName(QStringLiteral("ChckSepas"));
    row->addWidget(reload);
    row->addWidget(add);
    row->addWidget(m_sepas);
    row->addStretch(1);
    l->addLayout(row);
    auto* buttons = new QGridLayout;
    buttons->setSpacing(2);
    int n = 0;
    for (const auto& [name, caption] : benchButtons) {
        auto* b = formButton(tab, name, QString::fromUtf8(caption));
        // Five buttons to a row, filled left to right. With the fifteen entries of benchButtons
        // this makes three rows, and the sixth entry, Button10, lands at row 1, column 0.
        buttons->addWidget(b, n / 5, n % 5);
        ++n;
        const QByteArray key(name);
        // Each click hands the button's object name to benchButton, which picks the export by
        // comparing that name. The name is copied into a QByteArray captured by value, so the
        // closure keeps its own bytes.
        connect(b, &QPushButton::clicked, this, [this, key] { guarded([&] { benchButton(key.constData()); }); });
    }
    l->addLayout(buttons);
    // The memo's starting text stays until a bench answer or a reload replaces it.
    m_memo1 = new QPlainTextEdit(QStringLiteral("Load service first"), tab);
    m_memo1->setObjectName(QStringLiteral("Memo1"));
    // Keeps the printed answers reading left to right whatever the direction of the window around
    // them.
    m_memo1->setLayoutDirection(Qt::LeftToRight);
    l->addWidget(m_memo1, 1);
    // Reloading and scheduling run through guarded as the bench buttons do, so an unexpected
    // failure lands in the error box.
    connect(reload, &QPushButton::clicked, this, [this] { guarded([this] { reloadService(); }); });
    connect(add, &QPushButton::clicked, this, [this] { guarded([this] { BB_AddProviderScheduling1Click(); }); });
    return tab;
}

// The error text wins. The dump callback runs only when the error is empty, so an answer the
// service did not fill is never printed.
void T_1063_behdasht_f::benchAnswer(const QString& error, const std::function<QString()>& dump) {
    m_memo1->setPlainText(error.isEmpty() ? dump() : error);
}

void T_1063_behdasht_f::benchButton(const char* name) {
    // A name that matches none of the branches below passes the permission check and then does
    // nothing.
    const QString button = QLatin1String(name);
    // The bench sends to the live service in the clinic's name: only for those allowed the test bench.
    if (!hasPermission(1009))
        return interaction().showMessage(QStringLiteral(" دسترسی به آزمایش سرویس ملی (1009) ندارید "));
    // The service, the exchange values and the facility identity are read once, before the branch
    // is chosen. Every sample below is built from them.
    NationalService& service = nationalService();
    const ExchangeValues& v = exchangeValues();
    const NationalIdentity identity = readNationalIdentity();
    // Read only by the save exports: death, laboratory, imaging, medication, bill and dental. The
    // feedback send takes no such flag.
    const bool validate = m_sepas->isChecked();
    // Shared by the save branches: shows the error, or else the printed result those exports wrote
    // into `result`.
    auto saved = [this](const QString& error, const RResultVO& result) {
        benchAnswer(error, [&] { return Print_ResultVO(result); });
    };
    // One result holder for all the save branches; only one branch runs per click.
    Held<RResultVO> result;
    if (button == QLatin1String("Button1")) {
        QString version;
        const QString error = service.version(version);
        // The version goes to a message box, not the memo, and it is the only branch that does not
        // pass m_srv.
        interaction().showMessage(error.isEmpty() ? version : error);
    } else if (button == QLatin1String("Button2")) {
        Held<RPersonVO> person;
        // The patient's national code and birth year come from the exchange values, not from the
        // boxes of the patient panel.
        const QString error = service.getPersonByBirth(m_srv, v.patient_nid, v.patient_birth_year, *person);
        benchAnswer(error, [&] { return Print_PersonVO(*person); });
        // The person grid is refilled only when the inquiry succeeded; on an error it keeps its
        // earlier rows.
        if (error.isEmpty())
            fillLines(*m_checkPerson, personRows(*person));
    } else if (button == QLatin1String("Button3")) {
        Held<RDO_IDENTIFIER> provider;
        setInquiryProvider(*provider, identity.facilityId);
        Held<RInsuranceInquiryVOArray> answer;
        // The inquiry is made in the facility's name, through the provider identifier set just
        // above.
        const QString error = service.callupInsurance2(m_srv, v.patient_nid, *provider, *answer);
        benchAnswer(error, [&] { return Print_InsuranceInquiryVOArray(*answer); });
        if (error.isEmpty()) {
            // Six lines of the first row: less than the inquiry of the patient panel shows.
            const RInsuranceInquiryVO& first = answer->Data[0];
            fillLines(*m_checkInsura, {kvQString(first.Address), kvQString(first.Insurer.Value),
                                       kvQString(first.InsurerBox.Value), kvQString(first.InsuranceNumber.ID),
                                       QStringLiteral("اعتبار : ") + dateText(first.ExpirationDate),
                                       QStringLiteral("ملی : ") + kvQString(first.Nationalcode)});
        }
    } else if (button == QLatin1String("Button4")) {
        Held<RDO_IDENTIFIER> provider, referral, answer;
        Held<RDO_CODED_TEXT> insurer;
        setInquiryProvider(*provider, identity.facilityId);
        setSocialSecurityInsurer(*insurer);
        // Only the returned identifier is printed; `referral` is passed to the export but never
        // shown.
        const QString error = service.getHID(m_srv, v.patient_nid, *provider, *insurer, QStringLiteral("1234567"),
                                             *referral, *answer);
        benchAnswer(error, [&] { return Print_DO_IDENTIFIER(*answer); });
    } else if (button == QLatin1String("Button5")) {
        Held<RDO_CODED_TEXT> insurer;
        setSocialSecurityInsurer(*insurer);
        Held<RReserveHIDlistVO> answer;
        // Asks for three identifiers reserved under the social security insurer set just above.
        const QString error = service.generateBatchHID(m_srv, *insurer, 3, *answer);
        benchAnswer(error, [&] { return Print_ReserveHIDlistVO(*answer); });
    } else if (button == QLatin1String("Button10")) {
        Held<RDeathCertificateMessageVO> message;
        sampleDeathCertificate(*message, identity);
        // The sample is sent with the validation-only flag, so with ChckSepas checked the same
        // message goes through validation only.
        saved(service.saveDeathCertificate(m_srv, *message, validate, *result), *result);
    } else if (button == QLatin1String("Button11")) {
        Held<RLaboratoryPrescriptionsMessageVO> message;
        sampleLaboratory(*message, identity);
        saved(service.saveLaboratoryPrescriptions(m_srv, *message, validate, *result), *result);
    } else if (button == QLatin1String("Button12")) {
        Held<RImagingPrescriptionsMessageVO> message;
        sampleImaging(*message, identity);
        saved(service.saveMedicalImagingPrescriptions(m_srv, *message, validate, *result), *result);
    } else if (button == QLatin1String("Button13")) {
        Held<RMedicationPrescriptionsMessageVO> message;
        sampleMedication(*message, identity, v.taken_hid);
        saved(service.saveMedicationPrescription(m_srv, *message, validate, *result), *result);
    } else if (button == QLatin1String("Button14")) {
        Held<RPatientBillMessageVO> message;
        samplePatientBill(*message, identity);
        saved(service.savePatientBill(m_srv, *message, validate, *result), *result);
    } else if (button == QLatin1String("Button15")) {
        Held<RDrugInfoVO> drug;
        const QString error = service.getDrugInfoByIRC(m_srv, benchDrugIrc(), *drug);
        benchAnswer(error, [&] { return Print_DrugInfoVO(*drug); });
    } else if (button == QLatin1String("Button16")) {
        // The referral sample goes the way the referral tab sends: through the outside sender.
        const QString program = referralSenderProgram();
        // Without a configured sender program nothing is sent, and the memo shows only the marker
        // text.
        if (program.isEmpty())
            return m_memo1->setPlainText(QStringLiteral("[ReferralSender] Program ?"));
        // A click while a hand-off is still running is ignored, so only one referral send is under
        // way at a time.
        if (m_handOff->running())
            return;
        Held<RReferralCaseMessageVO> message;
        sampleReferralCase(*message, identity);
        // Marks the referral sends as busy before the hand-off starts; the callback clears the
        // mark before it shows anything.
        setReferralSending(true);
        // The outcome is shown by the callback, not by this function, so the memo changes only
        // when the sender answers.
        m_handOff->start(program, referralCaseXml(*message), [this](const QString& answer, const QString& error) {
            setReferralSending(false);
            Held<RResultVO> parsed;
            // The answer text is parsed even when an error came back, but benchAnswer prints the
            // parsed result only when the error is empty.
            parseResultVO(answer, *parsed);
            benchAnswer(error, [&] { return Print_ResultVO(*parsed); });
        });
    } else if (button == QLatin1String("BB_ReferralFeedback")) {
        Held<RReferralFeedbackMessageVO> message;
        sampleReferralFeedback(*message, identity);
        // The feedback export takes no validation flag, so ChckSepas has no effect on this branch.
        saved(service.sendFeedbackPatientRecord(m_srv, *message, *result), *result);
    } else if (button == QLatin1String("BB_SaveDentalCase")) {
        Held<RDentalCareMessageVO> message;
        sampleDentalCase(*message, identity);
        saved(service.saveDentalCase(m_srv, *message, validate, *result), *result);
    } else if (button == QLatin1String("Button23")) {
        Held<RDO_IDENTIFIER> hid;
        // The HID identifier is built from fixed values and benchHid(), not from the identifiers
        // the patient panel took.
        setIdentifier(*hid, QStringLiteral("TAMIN"), benchHid(), QStringLiteral("TAMIN"), QStringLiteral("HID"));
        Held<RInsurerReimbursementMessageVO> answer;
        const QString error = service.getInsurerReimbursement(m_srv, *hid, *answer);
        benchAnswer(error, [&] { return Print_InsurerReimbursementMessageVO(*answer); });
    }
}

} // namespace kv
