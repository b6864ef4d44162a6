/*
 * Exercises the tabs of T_1063_behdasht_f (drugs, laboratory, imaging, bill and death certificate)
 * against the fake server and the fake national service. SetUp writes the identity section of the
 * client config, creates empty form ini files, and queues answers for the lookup lists, the person
 * search, the header ids and the insurance calls. It then opens the form, searches the person by
 * national code and shows the drug tab. Each send test checks the order of server requests around
 * the national service call: the person read first, then the header, one row request per row, and
 * a closing request. It also checks which default identifiers in exchangeValues change.
 */
#include "core/base/inifile.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/ui/datagrid.h"
#include "core/ui/lookupcombo.h"
#include "ehealth/ehealth.h"
#include "ehealth/internal/behdasht_f.h"
#include "tests/support/fakenationalservice.h"
#include "tests/support/formtest.h"
#include "tests/support/modalwindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace kv;
using Answer = Interaction::Answer;
using Sent = QList<QPair<QString, QString>>;

namespace {

// Session values that open every parameter list the form sends, so expected lists are built by
// appending to this string.
const QString prefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid'");

class DrugTab : public test::FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        Login_Session().sessionPrefix = prefix;
        programState().serverDate = QStringLiteral("1402/05/10");
        // Identifiers left by an earlier test would change what the form sends and keeps, so the
        // exchange values start empty.
        exchangeValues() = {};
        QDir().mkpath(dir.path() + "/Config");
        clientConfig().configFilePath = dir.path() + "/Config/Client_Config.ini";
        // The form reads these identity values from the client config file named just above.
        IniFile config(clientConfig().configFilePath);
        config.writeString("Identity", "FacilityID", "facility");
        config.writeString("Identity", "SystemID", "system");
        config.writeString("Identity", "CommitterNationalCode", "0012345678");
        config.writeString("Identity", "InstituteName", "Clinic");
        // Both ini files are created with a bare Form section before the form is built.
        const QString folder = dir.path() + "/Temp/_1063_behdasht_f";
        QDir().mkpath(folder);
        for (const char* f : {"/_1063_behdasht_f_Config.ini", "/_1063_behdasht_f_Size.ini"}) {
            QFile file(folder + f);
            file.open(QIODevice::WriteOnly);
            file.write("[Form]\r\n");
        }
        // Row 0 is a plain drug with code 2001. Row 1, code 1000000000 named "Compound", is the
        // drug whose name and code appear in a refused-row message later.
        server.answerRows(1833, {{{"cs", "2001"}, {"ns", "Amoxicillin"}}, {{"cs", "1000000000"}, {"ns", "Compound"}}});
        server.answerRows(1837, {{{"C_Frequency", "229798009"}, {"N_Frequency", "Daily"}}});
        server.answerRows(1838, {{{"C_Route", "386359008"}, {"N_Route", "Oral"}}});
        server.answerRows(1859, {{{"C_Role", "766941000"}, {"N_Role", "Active"}}});
        // The person found by the search has code 41, which appears in the header parameters the
        // tests expect.
        server.answerRows(1831, {{{"cp", "41"}, {"Person_FirstName", "Ali"}, {"Person_NationalCode", "0012345678"},
                                  {"BirthDate_Year", "1360"}, {"BirthDate_Month", "4"}, {"BirthDate_Day", "12"}}});
        // The header request answers 77, and the rows sent after it carry '77' as their header id.
        server.answerStatus(5535, "77");
        server.answerStatus(5495, "1");
        // "HID-1" from this call reaches the header parameters, the service request and
        // exchangeValues().default_id_value.
        fake.answer<RDO_IDENTIFIER>("CIS_GetHID", [](RDO_IDENTIFIER& id) { setKvText(id.ID, "HID-1"); });
        // A single insurance record is returned, with its expiry date filled.
        fake.answer<RInsuranceInquiryVOArray>("CIS_CallupInsurance2", [](RInsuranceInquiryVOArray& r) {
            r.Count = 1;
            r.Data[0].ExpirationDate = {1, 7, 1403, nullptr};
        });
        w = std::make_unique<T_1063_behdasht_f>();
        w->show();
        child<QLineEdit>(*w, "E_Search_per")->setText("0012345678");
        // Setting the text alone does not search, so editingFinished is emitted as if the user had
        // left the box.
        emit child<QLineEdit>(*w, "E_Search_per")->editingFinished();
        // Showing the drug tab loads its lookup lists, and ShowingTheTabLoadsItsListsOnce counts
        // those requests.
        child<QTabWidget>(*w, "PageControl_1")->setCurrentIndex(1);
    }
    void TearDown() override {
        // The form is destroyed before the fixture's own teardown runs.
        w.reset();
        FormTest::TearDown();
    }
    // The queue is cleared first, so an unused answer from an earlier step cannot answer a later
    // question.
    void answer(std::initializer_list<Answer> answers) {
        ui.answers.clear();
        for (Answer a : answers)
            ui.answers.enqueue(a);
    }
    // Looks the data set up by object name and gives null if no child has that name.
    DataSet* table(const char* name) { return w->findChild<DataSet*>(QLatin1String(name)); }
    void chooseDrug(int row) { emit child<LookupCombo>(*w, "DBLCB_ns")->activated(row); }
    // Picks the drug, queues Yes for the confirmation and clicks insert. Frequency and route come
    // from the entry row's current values.
    void addDrug(int row) {
        chooseDrug(row);
        answer({Answer::Yes});
        child<QPushButton>(*w, "BB_Insert_Drug")->click();
    }
    // Requests sent after the first `from` ones, so a test can ignore what loading the form sent.
    Sent sentSince(int from) const { return sent().mid(from); }

    test::FakeNationalService fake;
    std::unique_ptr<T_1063_behdasht_f> w;
};

// Collects one field of every record in record order, or an empty list when there are no records.
QStringList column(DataSet* t, const char* name) {
    QStringList out;
    for (int row = 0; row < t->recordCount(); ++row)
        out << t->valueAt(row, t->fieldIndex(QString::fromLatin1(name)));
    return out;
}

} // namespace

TEST_F(DrugTab, ShowingTheTabLoadsItsListsOnce) {
    QStringList ids;
    for (const auto& [id, param] : sent())
        ids << id;
    // Each list request is sent exactly once after the tab is shown.
    for (const char* op : {"1833", "1834", "1836", "1837", "1838", "1839", "1840", "1859"})
        EXPECT_EQ(ids.count(op), 1) << op;
    EXPECT_EQ(ids.count("1835"), 1); // loaded with the header already
    const int before = sent().size();
    auto* tabs = child<QTabWidget>(*w, "PageControl_1");
    tabs->setCurrentIndex(0);
    tabs->setCurrentIndex(1);
    // Leaving the tab and coming back sends no new request, because the lists are already loaded.
    EXPECT_EQ(sent().size(), before);
}

TEST_F(DrugTab, InsertChecksTheRowAndNumbersRowsPastDeletes) {
    DataSet* entry = table("CDS_Drug_UI");
    // With no drug chosen and frequency and route cleared, insert shows one message for each
    // missing value and adds no row.
    entry->setValue(entry->fieldIndex(u"C_Frequency"), QString());
    entry->setValue(entry->fieldIndex(u"C_Route"), QString());
    answer({Answer::Yes});
    child<QPushButton>(*w, "BB_Insert_Drug")->click();
    EXPECT_EQ(ui.messages(), (QStringList{" دارو انتخاب نشده ", " Frequency انتخاب نشده ", " Route انتخاب نشده "}));
    EXPECT_EQ(table("CDS_Drug")->recordCount(), 0);

    // A refused row stays in the entry row as it was.
    entry->setValue(entry->fieldIndex(u"C_Frequency"), "229798009");
    entry->setValue(entry->fieldIndex(u"C_Route"), "386359008");
    addDrug(0);
    addDrug(1);
    DataSet* drugs = table("CDS_Drug");
    // Rows are numbered from 1 in insert order, and every drug here gets the unit "Each".
    EXPECT_EQ(column(drugs, "vo"), (QStringList{"1", "2"}));
    EXPECT_EQ(column(drugs, "unit_"), (QStringList{"Each", "Each"}));
    drugs->first();
    answer({Answer::Yes});
    // Deleting the first row and adding another leaves the numbers 2 and 3, so the freed 1 is not
    // reused.
    child<QPushButton>(*w, "BB_Del_drug")->click();
    addDrug(0);
    EXPECT_EQ(column(drugs, "vo"), (QStringList{"2", "3"}));
}

TEST_F(DrugTab, CompoundDialogShowsItsDrugsItemsAndTheyGoWithTheRow) {
    addDrug(0);
    addDrug(1);
    DataSet* items = table("CDS_Drug_ITM");
    DataSet* drugs = table("CDS_Drug");
    // Selects the drug by record number and opens its compound dialog modally. The dialog adds
    // `count` items and is then closed so the test can go on.
    auto addItems = [&](int drugRow, int count) {
        drugs->setRecNo(drugRow);
        answer({Answer::Yes});
        const bool opened = test::runClosingModal(
            [&] { child<QPushButton>(*w, "BB_Combined_medicine")->click(); },
            [&](QWidget* dialog) {
                EXPECT_EQ(dialog->objectName(), "combined_medicine_f");
                // The items table is filtered to the drug that is open, so a fresh drug shows none
                // even after the other drug got items.
                EXPECT_EQ(items->recordCount(), 0); // only this drug's items
                for (int i = 0; i < count; ++i) {
                    emit dialog->findChild<LookupCombo*>("DBLCB_ns")->activated(0);
                    ui.answers.enqueue(Answer::Yes);
                    dialog->findChild<QPushButton*>("BB_Insert_Drug")->click();
                }
                EXPECT_EQ(column(items, "vo").size(), count);
            });
        EXPECT_TRUE(opened);
    };
    addItems(1, 2);
    addItems(2, 1);
    items->setFiltered(false);
    // Filtering is turned off to see every item. The first drug has two items and the second has
    // one, item numbers restart at 1 for each drug, and the unit is "mg".
    EXPECT_EQ(column(items, "id_hdr"), (QStringList{"1", "1", "2"}));
    EXPECT_EQ(column(items, "vo"), (QStringList{"1", "2", "1"}));
    EXPECT_EQ(column(items, "unit_"), (QStringList{"mg", "mg", "mg"}));

    drugs->setRecNo(1);
    answer({Answer::Yes});
    // Deleting the first drug also removes its items, leaving only the item tied to the second
    // drug.
    child<QPushButton>(*w, "BB_Del_drug")->click();
    items->setFiltered(false);
    EXPECT_EQ(column(items, "id_hdr"), (QStringList{"2"}));
}

TEST_F(DrugTab, SendRecordsThePrescriptionAndItsRows) {
    addDrug(0);
    addDrug(1);
    fake.answer<RResultVO>("CIS_SaveMedicationPrescription", [](RResultVO& r) {
        setKvText(r.CompositionUID, "C1");
        setKvText(r.MessageUID, "M1");
        setKvText(r.PatientUID, "P1");
    });
    const int before = sent().size();
    answer({Answer::Yes});
    child<QPushButton>(*w, "BB_Insert_DrugList")->click();
    const Sent posted = sentSince(before);
    // The requests are the person read, the header, one row request for each of the two drugs, and
    // the closing request.
    ASSERT_EQ(posted.size(), 5) << posted.size();
    EXPECT_EQ(posted[0], qMakePair(QStringLiteral("1831"), prefix + ",'0012345678','',''"));
    EXPECT_EQ(posted[1], qMakePair(QStringLiteral("5535"),
                                   prefix + ",'big_str','0','1402/05/10','0','0','41','0','0','TAMIN','TAMIN','HID',"
                                            "'HID-1','C1','M1','P1'"));
    EXPECT_EQ(posted[2].first, "5495");
    // The first row carries header id 77, drug code 2001, unit "Each" and row number 1.
    EXPECT_EQ(posted[2].second, prefix + ",'big_str','0','77','0','0','2001','Each','1','0','0','0','0','0','0'");
    EXPECT_EQ(posted[3].first, "5495");
    EXPECT_EQ(posted[4].first, "5538");
    const auto* call = fake.last("CIS_SaveMedicationPrescription");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->value("Message.Composition.Insurance.SHEBAD.ID"), "HID-1");
    EXPECT_EQ(call->value("Message.Composition.MedicationPrescriptions.Orders.Count"), "2");
    // The validation-only check box is off, so the service call asks for a real save.
    EXPECT_EQ(call->value("JustSepasValidation"), "0");
    EXPECT_TRUE(ui.messages().last().startsWith(" OK:)\n\rCompositionUID\n\rC1"));
    EXPECT_EQ(child<QLineEdit>(*w, "E_D_CompositionUID")->text(), "C1");
    // After a successful send the composition id is shown in the form and the HID becomes the
    // default id.
    EXPECT_EQ(exchangeValues().default_id_value, "HID-1");
}

TEST_F(DrugTab, RefusalsLeaveNothingRecorded) {
    addDrug(0);
    // The service refuses (or only validates): shown, nothing recorded, the identifiers emptied.
    exchangeValues().default_composition_uid = "OLD";
    // With the check box on, the call asks for validation only. The service answers with an error,
    // so only the person read is sent, the report is shown, and the stored composition id is
    // cleared.
    child<QCheckBox>(*w, "ChckSepas")->setChecked(true);
    fake.answerError("CIS_SaveMedicationPrescription", "validation report");
    int before = sent().size();
    answer({Answer::Yes});
    child<QPushButton>(*w, "BB_Insert_DrugList")->click();
    EXPECT_EQ(sentSince(before), (Sent{{"1831", prefix + ",'0012345678','',''"}}));
    EXPECT_EQ(fake.last("CIS_SaveMedicationPrescription")->value("JustSepasValidation"), "1");
    EXPECT_EQ(ui.messages().last(), "validation report");
    EXPECT_TRUE(exchangeValues().default_composition_uid.isEmpty());
    EXPECT_TRUE(exchangeValues().last_result_error.isEmpty());

    // The header refused: no rows follow.
    child<QCheckBox>(*w, "ChckSepas")->setChecked(false);
    fake.answer<RResultVO>("CIS_SaveMedicationPrescription", [](RResultVO& r) { setKvText(r.CompositionUID, "C2"); });
    // The service succeeds but the header request is refused, so the rows and the closing request
    // are not sent and the message says the prescription reached the service without being
    // recorded.
    server.answerStatus(5535, "0", "refused");
    before = sent().size();
    answer({Answer::Yes});
    child<QPushButton>(*w, "BB_Insert_DrugList")->click();
    QStringList ids;
    for (const auto& [id, param] : sentSince(before))
        ids << id;
    EXPECT_EQ(ids, (QStringList{"1831", "5535"}));
    // Sent but not recorded is not reported as done.
    EXPECT_EQ(ui.messages().last(), " نسخه به سرویس ملی فرستاده شد اما در سرور ثبت نشد ");
    for (const QString& message : ui.messages())
        EXPECT_FALSE(message.startsWith(" OK:)")) << message.toStdString();

    // A failed insurance check stops the send before anything is read or sent.
    fake.answerError("CIS_CallupInsurance2", "Exception: down");
    const int calls = fake.calls.size();
    before = sent().size();
    answer({Answer::Yes});
    child<QPushButton>(*w, "BB_Insert_DrugList")->click();
    EXPECT_TRUE(sentSince(before).isEmpty());
    // The insurance call is the only call made, and no server request follows it, which shows the
    // insurance check runs before the person read.
    EXPECT_EQ(fake.names().mid(calls), QStringList{"CIS_CallupInsurance2"});
}

TEST_F(DrugTab, SaveButtonRefusesWithoutIdentifiers) {
    const int before = sent().size();
    // Without the three default identifiers, Save shows one message and sends nothing.
    child<QPushButton>(*w, "BB_Save_Drug")->click();
    EXPECT_TRUE(sentSince(before).isEmpty());
    EXPECT_EQ(ui.messages().size(), 1);
    exchangeValues().default_composition_uid = "C";
    exchangeValues().default_message_uid = "M";
    exchangeValues().default_patient_uid = "P";
    child<QPushButton>(*w, "BB_Save_Drug")->click();
    QStringList ids;
    for (const auto& [id, param] : sentSince(before))
        ids << id;
    // With identifiers set and an empty drug table, only the header and the closing request go
    // out.
    EXPECT_EQ(ids, (QStringList{"5535", "5538"})); // no rows: a header alone
}

TEST_F(DrugTab, LaboratoryRowsRaiseSmallQuantitiesAndSendAsNew) {
    server.answerRows(1844, {{{"cs", "L1"}, {"ns", "CBC"}}});
    child<QTabWidget>(*w, "PageControl_1")->setCurrentIndex(3);
    DataSet* entry = table("CDS_Lab_UI");
    DataSet* rows = table("CDS_Lab");
    for (const char* quantity : {"0.5", "0.6"}) {
        emit child<LookupCombo>(*w, "DBLCB_ns_Lab")->activated(0);
        // A quantity of 0.5 is stored as 1, while 0.6 is kept as typed.
        entry->setValue(entry->fieldIndex(u"tedad"), QLatin1String(quantity));
        answer({Answer::Yes});
        child<QPushButton>(*w, "BB_Insert_lab")->click();
    }
    EXPECT_EQ(column(rows, "tedad"), (QStringList{"1", "0.6"}));
    EXPECT_EQ(column(rows, "vo"), (QStringList{"1", "2"}));
    fake.answer<RResultVO>("CIS_SaveLaboratoryPrescriptions", [](RResultVO& r) { setKvText(r.CompositionUID, "L-C"); });
    const int before = sent().size();
    answer({Answer::Yes});
    child<QPushButton>(*w, "BB_Insert_Labratory_List")->click();
    // The laboratory send records nothing on the server apart from the person read. The service
    // call still gets a ServiceAmount of 1 for the 0.6 row and the HID as prescription id.
    EXPECT_EQ(sentSince(before), (Sent{{"1831", prefix + ",'0012345678','',''"}})); // nothing recorded
    const auto* call = fake.last("CIS_SaveLaboratoryPrescriptions");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->value("Message.Composition.ServicePrescriptions.Orders[1].ServiceAmount"), "1");
    EXPECT_EQ(call->value("Message.Composition.ServicePrescriptions.ePrescriptionID.ID"), "HID-1");
    // The returned composition id and the HID become the new defaults.
    EXPECT_EQ(exchangeValues().default_composition_uid, "L-C");
    EXPECT_EQ(exchangeValues().default_id_value, "HID-1");
}

TEST_F(DrugTab, ImagingSendLeavesTheDefaultIds) {
    server.answerRows(1845, {{{"cs", "I1"}, {"ns", "CT head"}}});
    child<QTabWidget>(*w, "PageControl_1")->setCurrentIndex(6);
    answer({Answer::Yes});
    // Insert with nothing chosen shows the nothing-selected message and adds no row.
    child<QPushButton>(*w, "BB_Insert_Image")->click();
    EXPECT_EQ(ui.messages().last(), "  موردی انتخاب نشده   ");
    emit child<LookupCombo>(*w, "DBLCB_ns_CTScan")->activated(0);
    answer({Answer::Yes});
    child<QPushButton>(*w, "BB_Insert_Image")->click();
    EXPECT_EQ(table("CDS_Img")->recordCount(), 1);
    exchangeValues().default_composition_uid = "KEEP";
    // With the update-packet box checked, the call goes out with an empty composition id while the
    // stored "KEEP" is left as it was.
    child<QCheckBox>(*w, "CB_SaveMedicalImagingPrescriptions_Update_Paket")->setChecked(true);
    answer({Answer::Yes});
    child<QPushButton>(*w, "BB_Insert_Imageing_List")->click();
    const auto* call = fake.last("CIS_SaveMedicalImagingPrescriptions");
    ASSERT_TRUE(call);
    EXPECT_TRUE(call->value("Message.MsgID.CompositionUID").isEmpty());
    EXPECT_EQ(call->value("Message.Composition.ServicePrescriptions.Orders[0].Service.Coded_string"), "I1");
    EXPECT_EQ(exchangeValues().default_composition_uid, "KEEP");
    EXPECT_TRUE(ui.messages().last().startsWith(" OK:)"));
}

class BillTab : public DrugTab {
protected:
    void SetUp() override {
        DrugTab::SetUp();
        // The bill tab needs its service and service-type lists. Header request 5415 answers 55,
        // and the summary requests 5430 and 5431 return one group totalling 2000.
        server.answerRows(1846, {{{"cs", "901"}, {"ns", "Visit"}}});
        server.answerRows(1847, {{{"C_ServiceType", "1"}, {"N_ServiceType", "Outpatient"}}});
        server.answerStatus(5415, "55");
        server.answerStatus(5426, "1");
        server.answerStatus(5419, "1");
        server.answerRows(5430, {{{"cc", "1"}, {"nc", "Visits"}, {"a_count", "2"}, {"a_insura", "1400"},
                                  {"a_person", "600"}, {"a_cost", "2000"}}});
        server.answerRows(5431, {{{"a_count", "2"}, {"a_insura", "1400"}, {"a_person", "600"}, {"a_cost", "2000"}}});
        child<QTabWidget>(*w, "PageControl_1")->setCurrentIndex(10);
    }
    // Fills one bill row whose total of 1000 splits into 700 from insurance and 300 from the
    // patient, starting at `start`, and inserts it with Yes queued.
    void addRow(const QString& start = QStringLiteral("1402/05/10")) {
        DataSet* entry = table("CDS_Bill_UI");
        emit child<LookupCombo>(*w, "DBLCB_ns_Bill")->activated(0);
        emit child<LookupCombo>(*w, "DBLCB_N_ServiceType")->activated(0);
        entry->setValue(entry->fieldIndex(u"StartDate"), start);
        entry->setValue(entry->fieldIndex(u"StartTime"), "09:00:00");
        entry->setValue(entry->fieldIndex(u"EndTime"), "09:30:00");
        entry->setValue(entry->fieldIndex(u"TotalCharge"), "1000");
        entry->setValue(entry->fieldIndex(u"BasicInsuranceContribution"), "700");
        entry->setValue(entry->fieldIndex(u"PatientContribution"), "300");
        answer({Answer::Yes});
        child<QPushButton>(*w, "BB_Insert_Bill")->click();
    }
};

TEST_F(BillTab, SendStoresTheBillThenMarksItSent) {
    addRow();
    addRow();
    fake.answer<RResultVO>("CIS_SavePatientBill", [](RResultVO& r) { setKvText(r.CompositionUID, "B-C"); });
    const int before = sent().size();
    answer({Answer::Yes});
    child<QPushButton>(*w, "BB_Insert_Bill_List")->click();
    const Sent posted = sentSince(before);
    QStringList ids;
    for (const auto& [id, param] : posted)
        ids << id;
    // The person read comes first, then the bill header, one row request for each of the two rows,
    // the two summary reads for header 55, the sent mark and the closing request.
    ASSERT_EQ(ids, (QStringList{"1831", "5415", "5426", "5426", "5430", "5431", "5419", "5418"}));
    EXPECT_EQ(posted[1].second, prefix + ",'big_str','0','1402/05/10','0','0','HID-1','41','0','0'");
    EXPECT_EQ(posted[2].second, prefix + ",'big_str','0','55','0','0','901','1','1','0','1000','700','300','0','0'");
    // The summary reads take only the header id 55 after the session prefix.
    EXPECT_EQ(posted[4].second, prefix + ",'55'");
    EXPECT_EQ(posted[6].second, prefix + ",'big_str','55','1402/05/10','0','0','41','0','0','TAMIN','TAMIN','HID',"
                                         "'HID-1','B-C','',''");
    const auto* call = fake.last("CIS_SavePatientBill");
    // The summary total of 2000 matches the two rows of 1000, and the single group row comes from
    // 5430's one record.
    EXPECT_EQ(call->value("Message.Composition.BillSummary.TotalCharge.Magnitude"), "2000");
    EXPECT_EQ(call->value("Message.Composition.BillSummary.ServiceGroupRow.Count"), "1");
    EXPECT_EQ(call->value("Message.Composition.BillServices[1].TotalCharge.Unit_"), "Rial");
    // The month is taken from the start date, and each service charge goes in the unit "Rial".
    EXPECT_EQ(call->value("Message.Composition.BillServices[0].StartDate.Month"), "5");
    EXPECT_EQ(exchangeValues().selected_gov_bill_hdr_id_hdr, 55);
    EXPECT_TRUE(ui.messages().last().startsWith(" OK:)"));
}

TEST_F(BillTab, BadRowsAreRefusedBeforeTheBillIsStored) {
    // A start date written as "1399/1/5" is refused with an error naming StartDate. Only the
    // person read is sent, and the service is not called.
    addRow("1399/1/5");
    const int before = sent().size();
    answer({Answer::Yes});
    child<QPushButton>(*w, "BB_Insert_Bill_List")->click();
    EXPECT_EQ(sentSince(before), (Sent{{"1831", prefix + ",'0012345678','',''"}}));
    ASSERT_FALSE(ui.of("error").isEmpty());
    EXPECT_TRUE(ui.of("error").last().contains("StartDate"));
    EXPECT_EQ(fake.last("CIS_SavePatientBill"), nullptr);
}

TEST_F(BillTab, RefusedMarkSaysOnlyThatTheBillWasNotRecordedAsSent) {
    addRow();
    // Only the sent mark is refused. The server's own text is shown, followed by the message that
    // the bill was not recorded as sent.
    server.answerStatus(5419, "0", "no");
    answer({Answer::Yes});
    child<QPushButton>(*w, "BB_Insert_Bill_List")->click();
    const QStringList shown = ui.messages();
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown[shown.size() - 2], "no"); // the server's own word
    // Sent but not recorded is not reported as done.
    EXPECT_EQ(shown.last(), " صورتحساب به سرویس ملی فرستاده شد اما ارسال آن در سرور ثبت نشد ");
    for (const QString& message : shown)
        EXPECT_FALSE(message.startsWith(" OK:)")) << message.toStdString();
}

TEST_F(DrugTab, DeathCertificateRecordsItsCauses) {
    server.answerRows(1538, {{{"rc", "IR"}, {"n_combo", "Iran"}}, {{"rc", "2"}, {"n_combo", "Confirmed"}}});
    server.answerRows(1841, {{{"C_Diagnosis", "I21"}, {"N_Diagnosis", "Infarction"}}});
    server.answerStatus(5465, "90");
    server.answerStatus(5475, "1");
    // The header's lists are loaded with the window: open a new one that has these.
    w = std::make_unique<T_1063_behdasht_f>();
    w->show();
    child<QLineEdit>(*w, "E_Search_per")->setText("0012345678");
    emit child<QLineEdit>(*w, "E_Search_per")->editingFinished();
    int before = sent().size();
    child<QTabWidget>(*w, "PageControl_1")->setCurrentIndex(11);
    QStringList kinds;
    for (const auto& [id, param] : sentSince(before))
        if (id == "1538")
            kinds << param.section(',', 7, 7);
    // Showing the death tab asks list 1538 for seven kinds, passed as the eighth value of each
    // request.
    EXPECT_EQ(kinds, (QStringList{"'223'", "'224'", "'225'", "'226'", "'227'", "'231'", "'232'"}));
    for (int i = 0; i < 2; ++i) {
        // Each of the two inserts picks the first cause and the second status row.
        emit child<LookupCombo>(*w, "DBLCB_N_Cause")->activated(0);
        emit child<LookupCombo>(*w, "DBLCB_N_Status_CauseOfDeath")->activated(1);
        answer({Answer::Yes});
        child<QPushButton>(*w, "BB_Insert_CauseOfDeath")->click();
    }
    fake.answer<RResultVO>("CIS_SaveDeathCertificate", [](RResultVO& r) { setKvText(r.CompositionUID, "D-C"); });
    before = sent().size();
    answer({Answer::Yes});
    child<QPushButton>(*w, "BB_Insert_SaveDeathCertificate")->click();
    const Sent posted = sentSince(before);
    // The four requests are the person read, the certificate header answering 90, and one cause
    // request for each cause.
    ASSERT_EQ(posted.size(), 4);
    EXPECT_EQ(posted[1].first, "5465");
    // The header carries the HID, the returned composition id "D-C" and person 41.
    EXPECT_EQ(posted[1].second, prefix + ",'0','0','1402/05/10','0','0','HID-1','D-C','','','41','11','12'");
    EXPECT_EQ(posted[2], qMakePair(QStringLiteral("5475"), prefix + ",'0','0','90','0','0','1','','1','I21','2'"));
    // The second cause also carries header id 90 in the same position as the first.
    EXPECT_EQ(posted[3].second.section(',', 9, 9), "'90'");
    const auto* call = fake.last("CIS_SaveDeathCertificate");
    ASSERT_TRUE(call);
    // The area code "IR" goes as a national area code with its ISO terminology, and the country is
    // left empty.
    EXPECT_EQ(call->value("Message.Composition.DeathArea.NationalAreaCode.Coded_string"), "IR");
    EXPECT_EQ(call->value("Message.Composition.DeathArea.NationalAreaCode.Terminology_id"), "ISO_3166-1");
    EXPECT_TRUE(call->value("Message.Composition.DeathArea.Country.Coded_string").isEmpty());
    EXPECT_EQ(call->value("Message.Composition.Mother.Gender.Coded_string"), "2");
    EXPECT_EQ(call->value("Message.Composition.CauseOfDeath.Count"), "2");
    // The certificate is sent with an empty composition id in its message id.
    EXPECT_TRUE(call->value("Message.MsgID.CompositionUID").isEmpty());
    EXPECT_TRUE(ui.messages().last().startsWith(" OK:)"));

    // A certificate the server refuses is sent but not reported as done; no cause follows it.
    server.answerStatus(5465, "0", "refused");
    ui.clear();
    before = sent().size();
    answer({Answer::Yes});
    child<QPushButton>(*w, "BB_Insert_SaveDeathCertificate")->click();
    QStringList ids;
    for (const auto& [id, param] : sentSince(before))
        ids << id;
    EXPECT_EQ(ids, (QStringList{"1831", "5465"}));
    EXPECT_EQ(ui.messages().last(), " گواهی فوت به سرویس ملی فرستاده شد اما در سرور ثبت نشد ");
    for (const QString& message : ui.messages())
        EXPECT_FALSE(message.startsWith(" OK:)")) << message.toStdString();
}

TEST_F(DrugTab, ARefusedRowIsNamed) {
    addDrug(0);
    addDrug(1);
    fake.answer<RResultVO>("CIS_SaveMedicationPrescription", [](RResultVO& r) { setKvText(r.CompositionUID, "C1"); });
    // Rows answer success by default, with one refusal queued ahead of that default.
    server.answer(5495, test::Reply::json(test::statusJson("1")));
    server.queueAnswer(5495, test::Reply::json(test::statusJson("0", "no")));
    answer({Answer::Yes});
    child<QPushButton>(*w, "BB_Insert_DrugList")->click();
    const QStringList shown = ui.messages();
    ASSERT_GE(shown.size(), 2);
    // The refused row's message names the drug with its code, and the send still ends with the OK
    // report.
    EXPECT_TRUE(shown[shown.size() - 2].contains("Compound (1000000000)")) << shown[shown.size() - 2].toStdString();
    EXPECT_TRUE(shown.last().startsWith(" OK:)"));
}
