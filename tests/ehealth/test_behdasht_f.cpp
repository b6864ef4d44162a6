/*
 * Tests the T_1063_behdasht_f window against a fake national health service and a scripted server.
 * The Behdasht fixture prepares the session prefix, the server date, the facility identifier in
 * the client config file, canned rows for two list operations, and the form's settings and size
 * ini files. Each test opens the window and drives widgets through the type, click, answer and
 * takePatient helpers. It then checks operations posted through sent(), calls the fake records by
 * name, the shared exchangeValues() and the messages ui collected. BehdashtTime adds canned
 * appointment-tab answers; any confirmation a click asks must be queued with answer() before that
 * click.
 */
#include "core/base/inifile.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/ui/datagrid.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/openers.h"
#include "ehealth/ehealth.h"
#include "ehealth/internal/behdasht_f.h"
#include "tests/support/fakenationalservice.h"
#include "tests/support/formtest.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTest>

using namespace kv;
using kv::test::Row;
using Answer = Interaction::Answer;

namespace {

// Every posted parameter string starts with this prefix, so expectations are built as prefix plus
// further comma-separated quoted values; its seven fields count toward the twenty checked in
// PublishRecordsAndTiesTheChosenSlot.
const QString prefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid'");
// Written to the client config as Identity/FacilityID and expected back as the provider and
// facility-unit ID in service calls and in DBE_HF_ID.
const QString facility = QStringLiteral("3fa85f64-5717-4562-b3fc-2c963f66afa6");

// The form lists rows when it is created, so every canned server answer the window needs at
// creation must be registered in SetUp before open() is called.
class Behdasht : public test::FormTest {
protected:
    void SetUp() override {
        // The base SetUp runs first because dir, server and ui used below come from it.
        FormTest::SetUp();
        Login_Session().sessionPrefix = prefix;
        programState().serverDate = QStringLiteral("1402/05/10");
        // exchangeValues() persists between tests, so it is reset here to keep one test's patient
        // or ids from leaking into the next.
        exchangeValues() = {};
        // The Config folder must exist before IniFile writes the client config into it.
        QDir().mkpath(dir.path() + "/Config");
        clientConfig().configFilePath = dir.path() + "/Config/Client_Config.ini";
        IniFile config(clientConfig().configFilePath);
        config.writeString("Identity", "FacilityID", facility);
        // Three diagnosis rows: the first becomes the header's default name, and the "50%" and
        // "500" names let the search test show that "50%" matches one row literally instead of
        // acting as a pattern.
        server.answerRows(1841, {{{"C_Diagnosis", "M54.52"}, {"N_Diagnosis", "Low back pain"}},
                                 {{"C_Diagnosis", "J00"}, {"N_Diagnosis", "Cold 50%"}},
                                 {{"C_Diagnosis", "J01"}, {"N_Diagnosis", "Cold 500"}}});
        // Code 171108 is also the Provider_CS of the BehdashtTime slot, and the scheduling call is
        // expected to carry this row's name for it.
        server.answerRows(1852, {{{"C_Specialty", "171108"}, {"N_Specialty", "Orthopaedics"}}});
        // A bare [Form] section hides and renames nothing, so every tab starts visible unless a
        // test rewrites the file.
        writeSettings("[Form]\r\n");
        writeSize("[Form]\r\nTop=10\r\nLeft=10\r\nHeight=690\r\nWidth=1320\r\n");
    }

    // The form keeps its _Config.ini and _Size.ini here; the config-file action is expected to
    // open this folder.
    QString folder() const { return dir.path() + "/Temp/_1063_behdasht_f"; }
    void writeSettings(const QByteArray& text) { write(folder() + "/_1063_behdasht_f_Config.ini", text); }
    void writeSize(const QByteArray& text) { write(folder() + "/_1063_behdasht_f_Size.ini", text); }
    // Creates the parent folder first, then writes the text in one call; a file that fails to open
    // stops the test through ASSERT_TRUE.
    static void write(const QString& path, const QByteArray& text) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // The caller owns the shown window, so it is destroyed when the returned pointer goes out of
    // scope.
    std::unique_ptr<T_1063_behdasht_f> open() {
        auto w = std::make_unique<T_1063_behdasht_f>();
        w->show();
        return w;
    }
    // setText alone neither sends a focus-out nor emits editingFinished, so both are delivered by
    // hand to run the form's leave-the-box handling.
    static void type(QWidget& w, const char* name, const QString& text) {
        auto* box = child<QLineEdit>(w, name);
        box->setText(text);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(box, &out);
        emit box->editingFinished();
    }
    // Clears leftover answers and queues the new ones; each confirmation the form asks takes the
    // next answer in order.
    void answer(std::initializer_list<Answer> answers) {
        ui.answers.clear();
        for (Answer a : answers)
            ui.answers.enqueue(a);
    }
    static void click(QWidget& w, const char* name) { child<QPushButton>(w, name)->click(); }
    // A ten-digit national code and a birth year, the pair the inquiry buttons read.
    void takePatient(QWidget& w) {
        type(w, "E_Search_per", "0012345678");
        type(w, "E_year_of_birth", "1362");
    }
    // Returns only the posts made after the first skip, usually the count taken just before the
    // action under test.
    QList<QPair<QString, QString>> sentAfter(int skip) const { return sent().mid(skip); }

    // Counts loads and live handles and records each call by name with its fields, so tests can
    // check what reached the service.
    test::FakeNationalService fake;
};

// Compared with QStringList equality, so the order matters: 1835 is expected between 1858 and
// 1860.
QStringList listOperations() {
    return {"1841", "1842", "1843", "1848", "1849", "1850", "1851", "1852", "1853", "1854",
            "1855", "1856", "1857", "1858", "1835", "1860", "1861", "1862", "1863"};
}

} // namespace

// One post per list with the '01' parameter; the fake sees an unload before the load, and exactly
// one handle stays live.
TEST_F(Behdasht, CreationLoadsEachListOnceAndTheServiceHandle) {
    auto w = open();
    QStringList ids;
    for (const auto& [id, param] : sent()) {
        ids << id;
        EXPECT_EQ(param, prefix + ",'01'");
    }
    EXPECT_EQ(ids, listOperations());
    EXPECT_EQ(fake.names(), (QStringList{"CIS_Unload", "CIS_Load"}));
    EXPECT_EQ(fake.live, 1);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('|').toStdString();
    // The header holds its default codes and shows their names.
    EXPECT_EQ(child<LookupCombo>(*w, "DBLCB_N_Diagnosis")->currentText(), QStringLiteral("Low back pain"));
    EXPECT_EQ(child<QLineEdit>(*w, "DBE_Repeats")->text(), QStringLiteral("2"));
    EXPECT_EQ(child<QLineEdit>(*w, "DBE_sdate_Diagnosis")->text(), QStringLiteral("1402/05/10"));
    // The patient starts empty.
    EXPECT_TRUE(child<QLineEdit>(*w, "E_Search_per")->text().isEmpty());
    EXPECT_TRUE(exchangeValues().patient_nid.isEmpty());

    // Switching tabs sets up the prescription tabs' lists once; nothing else is posted, and closing unloads the handle.
    int before = sent().size();
    auto* tabs = child<QTabWidget>(*w, "PageControl_1");
    for (int i = 0; i < tabs->count(); ++i)
        tabs->setCurrentIndex(i);
    // Each tab's list is asked for once: no request repeats.
    const auto setUp = sent().mid(before);
    EXPECT_FALSE(setUp.isEmpty());
    // Building a set from the posts and comparing sizes proves that no operation and parameter
    // pair was posted twice.
    const QSet<QPair<QString, QString>> distinct(setUp.begin(), setUp.end());
    EXPECT_EQ(distinct.size(), setUp.size());
    // The referral tab brings its sent list too.
    for (const auto& [id, param] : setUp)
        EXPECT_TRUE(id == "1538" || param == prefix + ",'01'" ||
                    (id == "5488" && param == prefix + ",'0','1402/05/10','0','0','0','0','0'"))
            << id.toStdString();
    // A second pass over the tabs, in reverse order, must post nothing more, which the size check
    // after closing confirms.
    before = sent().size();
    for (int i = tabs->count() - 1; i >= 0; --i)
        tabs->setCurrentIndex(i);
    // A half-typed national code left behind as the window closes asks nothing.
    child<QLineEdit>(*w, "E_Search_per")->setText("123");
    w->close();
    // editingFinished arrives after close with a three-character code; the form must neither post,
    // store the code nor show a message.
    emit child<QLineEdit>(*w, "E_Search_per")->editingFinished();
    EXPECT_EQ(sent().size(), before);
    EXPECT_TRUE(exchangeValues().patient_nid.isEmpty());
    EXPECT_TRUE(ui.shown.isEmpty());
    // Closing unloads the handle and writes the size file into the form's folder.
    EXPECT_EQ(fake.live, 0);
    EXPECT_TRUE(QFileInfo::exists(folder() + "/_1063_behdasht_f_Size.ini"));
}

// openModuleWindow is called twice; one load and one round of list posts show that the second call
// reuses the first window.
TEST_F(Behdasht, SecondOpeningBringsTheFirstToTheFront) {
    openModuleWindow("T_1063_behdasht_f");
    openModuleWindow("T_1063_behdasht_f");
    EXPECT_EQ(fake.loads, 1);
    EXPECT_EQ(sent().size(), listOperations().size());
    QWidget* w = formInstance("T_1063_behdasht_f");
    ASSERT_TRUE(w);
    w->close();
    // Lets queued events run after close so the handle's release is seen before live is checked.
    QApplication::processEvents();
    EXPECT_EQ(fake.live, 0);
}

TEST_F(Behdasht, SettingsFileHidesAndNamesTabs) {
    // Keys are TS_P<page control>_<tab>_Visible and _Caption; the outer control's first tab is
    // expected to stay visible despite its key.
    writeSettings("[Form]\r\nTS_P0_0_Visible=0\r\nTS_P1_15_Visible=0\r\nTS_P1_9_Caption=Appointments\r\n");
    auto w = open();
    auto* outer = child<QTabWidget>(*w, "PageControl_0");
    auto* inner = child<QTabWidget>(*w, "PageControl_1");
    EXPECT_TRUE(outer->isTabVisible(0));
    EXPECT_FALSE(inner->isTabVisible(15));
    EXPECT_TRUE(inner->isTabVisible(14));
    EXPECT_EQ(inner->tabText(9), QStringLiteral("Appointments"));
    // Tab 8 has no caption key and is expected to read a single blank.
    EXPECT_EQ(inner->tabText(8), QStringLiteral(" "));
}

// With the folder removed the form still opens without showing a message and hides no tab.
TEST_F(Behdasht, MissingSettingsFilesLeaveEveryTabShowing) {
    QDir(folder()).removeRecursively();
    auto w = open();
    EXPECT_TRUE(ui.shown.isEmpty());
    auto* inner = child<QTabWidget>(*w, "PageControl_1");
    for (int i = 0; i < inner->count(); ++i)
        EXPECT_TRUE(inner->isTabVisible(i)) << i;
}

TEST_F(Behdasht, ReloadServiceLoadsAgain) {
    // A failed load is written to Memo1 on the test tab instead of a dialog.
    fake.failLoad = true;
    auto w = open();
    EXPECT_TRUE(ui.shown.isEmpty()); // the failure waits on the test tab
    EXPECT_TRUE(child<QPlainTextEdit>(*w, "Memo1")->toPlainText().startsWith("Exception: "));
    fake.failLoad = false;
    // Tab 15 holds Button20, which reloads the service; after the reload Memo1 reads "Service is
    // ready".
    child<QTabWidget>(*w, "PageControl_1")->setCurrentIndex(15);
    click(*w, "Button20");
    EXPECT_EQ(child<QPlainTextEdit>(*w, "Memo1")->toPlainText(), QStringLiteral("Service is ready"));
    EXPECT_EQ(fake.live, 1);
    // One live handle and loads of 1 after one failed and one successful attempt.
    EXPECT_EQ(fake.loads, 1);
}

TEST_F(Behdasht, InquiriesSendTheProviderAndInsurerAndFillTheirGrids) {
    auto w = open();
    // The insurance answer has one record whose expiry 1403-1-2 should appear unpadded as
    // "1403/1/2" in exchangeValues.
    fake.answer<RInsuranceInquiryVOArray>("CIS_CallupInsurance2", [](RInsuranceInquiryVOArray& r) {
        r.Count = 1;
        setCodedText(r.Data[0].Insurer, "1", "thritaEHR.Insurer", "Tamin");
        setKvText(r.Data[0].InsuranceNumber.ID, "555");
        r.Data[0].ExpirationDate.Year = 1403;
        r.Data[0].ExpirationDate.Month = 1;
        r.Data[0].ExpirationDate.Day = 2;
    });
    fake.answer<RPersonVO>("CIS_GetPersonByBirth", [](RPersonVO& p) {
        setKvText(p.FirstName, "Ali");
        p.BirthDate.Day = 7;
        p.BirthDate.Month = 5;
        p.BirthDate.Year = 1362;
    });
    fake.answer<RDO_IDENTIFIER>("CIS_GetHID", [](RDO_IDENTIFIER& id) { setKvText(id.ID, "HID-1"); });
    // Each inquiry below reads the national code and birth year typed here.
    takePatient(*w);
    click(*w, "BB_Check_Insura");
    click(*w, "BB_Check_Person");
    click(*w, "BB_CIS_GetHID");

    const auto* insurance = fake.last("CIS_CallupInsurance2");
    ASSERT_TRUE(insurance);
    EXPECT_EQ(insurance->value("NationalCode"), "0012345678");
    // The provider is identified by the facility from the client config, with Med_Council as
    // issuer and assigner and Med_ID as type.
    EXPECT_EQ(insurance->value("ProviderID.Assigner"), "Med_Council");
    EXPECT_EQ(insurance->value("ProviderID.ID"), facility);
    EXPECT_EQ(insurance->value("ProviderID.Issuer"), "Med_Council");
    EXPECT_EQ(insurance->value("ProviderID.Type_"), "Med_ID");
    const auto* hid = fake.last("CIS_GetHID");
    ASSERT_TRUE(hid);
    // The HID request takes the insurer code and terminology from the insurance answer, but its
    // Value is a fixed text, not the returned "Tamin".
    EXPECT_EQ(hid->value("Insurer.Coded_string"), "1");
    EXPECT_EQ(hid->value("Insurer.Terminology_id"), "thritaEHR.Insurer");
    EXPECT_EQ(hid->value("Insurer.Value"), QStringLiteral("تامين اجتماعي"));
    EXPECT_EQ(fake.last("CIS_GetPersonByBirth")->value("BirthYear"), "1362");

    const ExchangeValues& v = exchangeValues();
    EXPECT_EQ(v.insurer_name, "Tamin");
    EXPECT_EQ(v.insured_number, "555");
    EXPECT_EQ(v.insurance_expiry_text, "1403/1/2");
    EXPECT_EQ(v.patient_birth_date_text, "1362/5/7");
    EXPECT_EQ(v.taken_hid, "HID-1");
    // The person grid gets seven rows; row 3 holds the birth line built from day 7, month 5, year
    // 1362.
    auto* person = child<DataGrid>(*w, "DBG_check_person")->table();
    EXPECT_EQ(person->recordCount(), 7);
    EXPECT_EQ(person->valueAt(3, 0), QStringLiteral("تولد : 1362/5/7"));
    EXPECT_EQ(child<DataGrid>(*w, "DBG_take_number")->table()->recordCount(), 1);
    // Inquiries go only to the fake service; nothing is posted to the server after the creation
    // lists.
    EXPECT_TRUE(sentAfter(listOperations().size()).isEmpty());

    // A new national code drops what the service said of the previous patient.
    type(*w, "E_Search_per", "0099999999");
    // A changed national code clears the HID, insurer and birth date kept for the previous
    // patient.
    EXPECT_TRUE(v.taken_hid.isEmpty());
    EXPECT_TRUE(v.insurer_name.isEmpty());
    EXPECT_TRUE(v.patient_birth_date_text.isEmpty());
}

TEST_F(Behdasht, InquiriesRefuseWithoutANationalCodeAndShowFailures) {
    auto w = open();
    click(*w, "BB_Check_Person");
    click(*w, "BB_Check_Insura");
    click(*w, "BB_CIS_GetHID");
    // With no national code, none of the three buttons reaches the service, and each shows one
    // message.
    EXPECT_EQ(fake.names(), (QStringList{"CIS_Unload", "CIS_Load"}));
    EXPECT_EQ(ui.messages().size(), 3);
    type(*w, "E_Search_per", "12345");
    // A five-character code is refused on leaving the box with the form's length message.
    EXPECT_EQ(ui.messages().last(), QStringLiteral(" طول کد ملی 10 کاراکتر می باشد "));

    ui.clear();
    takePatient(*w);
    // A service error is shown with exactly its own text and nothing else.
    fake.answerError("CIS_CallupInsurance2", "Exception: refused");
    click(*w, "BB_Check_Insura");
    EXPECT_EQ(ui.messages(), QStringList{"Exception: refused"});
}

TEST_F(Behdasht, ANationalCodePastedWithBlanksAroundItIsTakenWhole) {
    auto w = open();
    w->activateWindow();
    // The window must be active for the Ctrl+V key click to reach the focused box.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    auto* box = child<QLineEdit>(*w, "E_Search_per");
    auto* year = child<QLineEdit>(*w, "E_year_of_birth");
    box->setFocus();
    QGuiApplication::clipboard()->setText(" 0071234567 ");
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    // The pasted code is stored with the blanks around it stripped.
    EXPECT_EQ(box->text(), "0071234567");
    year->setFocus(); // the user leaves the box
    EXPECT_EQ(exchangeValues().patient_nid, "0071234567");
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('|').toStdString();

    // A longer code is not cut to ten characters: the paste is refused and the box keeps its code.
    box->setFocus();
    box->selectAll();
    // Eleven digits with blanks: the paste is rejected whole, and the stored national code stays
    // the previous one.
    QGuiApplication::clipboard()->setText(" 00712345678 ");
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "0071234567");
    year->setFocus();
    EXPECT_EQ(exchangeValues().patient_nid, "0071234567");
}

TEST_F(Behdasht, MissingFacilityIdentifierRefusesNamingIt) {
    IniFile config(clientConfig().configFilePath);
    // An empty FacilityID blocks the insurance inquiry before any call and names the missing key
    // in its one message.
    config.writeString("Identity", "FacilityID", "");
    auto w = open();
    takePatient(*w);
    click(*w, "BB_Check_Insura");
    EXPECT_EQ(fake.last("CIS_CallupInsurance2"), nullptr);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().first().contains("FacilityID"));
}

TEST_F(Behdasht, CombinedInquiryAsksBeforeEachStep) {
    auto w = open();
    // Bad lengths: nothing asked, nothing called.
    child<QLineEdit>(*w, "E_Search_per")->setText("123");
    child<QLineEdit>(*w, "E_year_of_birth")->setText("1362");
    click(*w, "BB_Check_Sever");
    EXPECT_TRUE(ui.of("ask").isEmpty());
    EXPECT_EQ(ui.messages().last(), QStringLiteral(" کد ملی یا  سال تایرخ تولد معتبر نیست  "));

    child<QLineEdit>(*w, "E_Search_per")->setText("0012345678");
    // One No at the first question stops everything, so the fake sees only the unload and load.
    answer({Answer::No});
    click(*w, "BB_Check_Sever");
    EXPECT_EQ(fake.names(), (QStringList{"CIS_Unload", "CIS_Load"}));

    // Yes then No runs the insurance and person inquiries, so the first answer covers both and the
    // second covers the HID request.
    answer({Answer::Yes, Answer::No});
    click(*w, "BB_Check_Sever");
    EXPECT_EQ(fake.names(), (QStringList{"CIS_Unload", "CIS_Load", "CIS_CallupInsurance2", "CIS_GetPersonByBirth"}));
    answer({Answer::Yes, Answer::Yes});
    click(*w, "BB_Check_Sever");
    EXPECT_EQ(fake.names().last(), QStringLiteral("CIS_GetHID"));
}

TEST_F(Behdasht, DefaultPersonListTakesThePatient) {
    // The nid carries blanks, which must be stripped when the row is taken; cp 41 and bdate give
    // the selected id and birth year.
    server.answerRows(1832, {{{"cp", "41"}, {"nid", " 0012345678 "}, {"bdate", "1362/05/07"}, {"fname", "Ali"},
                              {"lname", "Rezaei"}, {"father", "Hasan"}}});
    auto w = open();
    child<QCheckBox>(*w, "CB_Default_List")->click();
    // Ticking the box posts 1832 with the server date as its only extra parameter.
    EXPECT_EQ(sent().last(), qMakePair(QStringLiteral("1832"), prefix + ",'1402/05/10'"));
    auto* grid = child<DataGrid>(*w, "DBG_1832");
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(exchangeValues().patient_nid, "0012345678");
    EXPECT_EQ(exchangeValues().patient_birth_year, 1362);
    EXPECT_EQ(exchangeValues().selected_cp, 41);
    // The person line is first and last name, three blanks, a fixed label, then the father's name.
    EXPECT_EQ(child<QLineEdit>(*w, "E_Selected_Person")->text(), QStringLiteral("Ali Rezaei   نام پدر Hasan"));
}

TEST_F(Behdasht, ReservedHidsAreRecordedOneOperationEach) {
    auto w = open();
    fake.answer<RReserveHIDlistVO>("CIS_GenerateBatchHID", [](RReserveHIDlistVO& r) {
        // Count is 3 but Data[1] has no ID, so only H1 and H3 are posted to 5451, one post each
        // with the valid date.
        r.HID.Count = 3;
        setKvText(r.HID.Data[0].ID, "H1");
        setKvText(r.HID.Data[2].ID, "H3");
        setKvText(r.ValidDate.ISOString, "2024-01-02");
    });
    server.answerStatus(5451, "1");
    const int before = sent().size();
    answer({Answer::Yes});
    click(*w, "BB_CIS_GenerateBatchHID");
    EXPECT_EQ(fake.last("CIS_GenerateBatchHID")->value("Count"), "3");
    EXPECT_EQ(sentAfter(before), (QList<QPair<QString, QString>>{{"5451", prefix + ",'0','H1','2024-01-02'"},
                                                                 {"5451", prefix + ",'0','H3','2024-01-02'"}}));
    EXPECT_TRUE(ui.messages().last().contains("H3"));
}

TEST_F(Behdasht, SentListRefreshAndDoubleClickTakeTheDefaultIds) {
    server.answerRows(5538, {{{"id_hdr", "1"}, {"HID_Isuuer", "TAMIN"}, {"HID_shebad", "H9"}, {"HID_Type", "HID"},
                              {"CompositionUID", "C1"}, {"MessageUID", "M1"}, {"PatientUID", "P1"}}});
    auto w = open();
    const int before = sent().size();
    // An empty list: nothing happens.
    QTest::keyClick(child<DataGrid>(*w, "DBG_5538"), Qt::Key_Return);
    EXPECT_TRUE(ui.messages().isEmpty());
    click(*w, "BB_Refresh_CDS_5538_drug_hdr_list");
    // Refresh posts 5538 over the server date with five zero filters.
    EXPECT_EQ(sentAfter(before), (QList<QPair<QString, QString>>{
                                     {"5538", prefix + ",'0','1402/05/10','0','0','0','0','0'"}}));
    QTest::keyClick(child<DataGrid>(*w, "DBG_5538"), Qt::Key_Return);
    const ExchangeValues& v = exchangeValues();
    EXPECT_EQ(v.default_id_issuer, "TAMIN");
    // The assigner is taken from the same HID_Isuuer column as the issuer.
    EXPECT_EQ(v.default_id_assigner, "TAMIN");
    EXPECT_EQ(v.default_id_value, "H9");
    EXPECT_EQ(v.default_id_type, "HID");
    EXPECT_EQ(v.default_composition_uid, "C1");
    EXPECT_EQ(v.default_message_uid, "M1");
    EXPECT_EQ(v.default_patient_uid, "P1");
    EXPECT_EQ(child<QLineEdit>(*w, "E_D_PatientUID")->text(), "P1");
    // One message after taking the row; the earlier Return on the empty list showed none.
    EXPECT_EQ(ui.messages().size(), 1);
}

TEST_F(Behdasht, DiagnosisSearchFiltersTheListLiterally) {
    auto w = open();
    auto* box = child<QLineEdit>(*w, "E_Search_Diagnosis");
    auto* list = child<LookupCombo>(*w, "DBLCB_N_Diagnosis")->list();
    // "50%" matches only "Cold 50%", so the percent sign is matched as text and "Cold 500" is left
    // out.
    QTest::keyClicks(box, "50%");
    EXPECT_EQ(list->recordCount(), 1);
    // Closes the lookup's popup before the box is edited again.
    child<LookupCombo>(*w, "DBLCB_N_Diagnosis")->hidePopup();
    box->clear();
    QTest::keyClicks(box, "M54");
    EXPECT_EQ(list->recordCount(), 1);
    EXPECT_EQ(list->valueAt(0, 0), "M54.52");
    child<LookupCombo>(*w, "DBLCB_N_Diagnosis")->hidePopup();
    box->selectAll();
    // Deleting the whole search text restores all three rows.
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(list->recordCount(), 3);
}

TEST_F(Behdasht, DefaultIdTabAndHidGroupTakeTheirBoxes) {
    auto w = open();
    // The HID box text is trimmed to "H5" and stored as the default id value even though the
    // answer is No and no call is made.
    child<QLineEdit>(*w, "E_HID")->setText(" H5 ");
    answer({Answer::No});
    click(*w, "BB_CIS_EliminateHID");
    EXPECT_EQ(exchangeValues().default_id_value, "H5");
    EXPECT_EQ(fake.last("CIS_EliminateHID"), nullptr);

    child<QLineEdit>(*w, "E_D_CompositionUID")->setText("C7");
    answer({Answer::Yes});
    // After Yes, the composition UID box becomes the default one and "Select  OK" is shown.
    click(*w, "BB_select_Defualt_ID");
    EXPECT_EQ(exchangeValues().default_composition_uid, "C7");
    EXPECT_EQ(ui.messages().last(), "Select  OK");
}

TEST_F(Behdasht, ReimbursementMemoShowsTheDumpOrTheError) {
    auto w = open();
    child<QLineEdit>(*w, "E_GetInsurerReimbursement_ID")->setText("H8");
    answer({Answer::Yes});
    click(*w, "BB_GetInsurerReimbursement");
    EXPECT_EQ(fake.last("CIS_GetInsurerReimbursement")->value("HID.ID"), "H8");
    // On success the memo holds a dump beginning with the composition; on error, just the error
    // text.
    EXPECT_TRUE(child<QPlainTextEdit>(*w, "Memo_Kosorat")->toPlainText().startsWith("{\nComposition: {"));
    fake.answerError("CIS_GetInsurerReimbursement", "CIS is not ready");
    answer({Answer::Yes});
    click(*w, "BB_GetInsurerReimbursement");
    EXPECT_EQ(child<QPlainTextEdit>(*w, "Memo_Kosorat")->toPlainText(), "CIS is not ready");
}

// ---- the appointment tab

class BehdashtTime : public Behdasht {
protected:
    // Two open slots, 77 and 88, with empty TQ_IDs; the provider row gives the slot's date and
    // time, and both status posts answer "1".
    void SetUp() override {
        Behdasht::SetUp();
        server.answerRows(5502, {{{"id_timeing", "77"}, {"TQ_ID", ""}}, {{"id_timeing", "88"}, {"TQ_ID", ""}}});
        server.answerRows(5503, {{{"Provider_FN", "Sara"}, {"Provider_LN", "Karimi"}, {"Provider_ID", "M-1"},
                                  {"Provider_CS", "171108"}, {"sdate", "1402/05/11"}, {"stime", "09:30"}}});
        server.answerStatus(5515, "1");
        server.answerStatus(5504, "1");
    }
    // Tab 9 of the inner control holds the appointment editor.
    std::unique_ptr<T_1063_behdasht_f> openOnTimeTab() {
        auto w = open();
        child<QTabWidget>(*w, "PageControl_1")->setCurrentIndex(9);
        return w;
    }
    // Refreshes the slot list, then takes the current row, which is the first one, 77.
    void takeSlot(QWidget& w) {
        click(w, "BB_Refresh_Time_List_2");
        click(w, "BB_Take_QID");
    }
};

TEST_F(BehdashtTime, SlotFillsTheEditor) {
    auto w = openOnTimeTab();
    const int before = sent().size();
    takeSlot(*w);
    // 5502 asks over the server date with four zero filters; 5503 asks for the provider of slot
    // 77.
    EXPECT_EQ(sentAfter(before), (QList<QPair<QString, QString>>{{"5502", prefix + ",'0','1402/05/10','0','0','0','0'"},
                                                                 {"5503", prefix + ",'77'"}}));
    for (const char* box : {"DBE_STime", "DBE_BSTime", "DBE_BETime"})
        EXPECT_EQ(child<QLineEdit>(*w, box)->text(), "09:30:00") << box;
    EXPECT_EQ(child<QLineEdit>(*w, "DBE_SDate")->text(), "1402/05/11");
    EXPECT_EQ(child<QLineEdit>(*w, "DBE_HF_ID")->text(), facility);
    EXPECT_EQ(exchangeValues().selected_id_timeing, 77);
}

TEST_F(BehdashtTime, PublishRecordsAndTiesTheChosenSlot) {
    auto w = openOnTimeTab();
    takeSlot(*w);
    // The list moves on after the slot was chosen: the block still belongs to that slot.
    child<DataGrid>(*w, "DBG_5502")->table()->setRecNo(2);
    fake.answer<QString>("CIS_AddProviderScheduling", [](QString& tq) { tq = "TQ-123456789"; });
    const int before = sent().size();
    answer({Answer::Yes});
    click(*w, "BB_AddProviderScheduling");
    const auto posted = sentAfter(before);
    ASSERT_EQ(posted.size(), 3);
    EXPECT_EQ(posted[0], qMakePair(QStringLiteral("5515"),
                                   prefix + ",'0','0','0','0','1402/05/11','09:30:00','1402/05/11','09:30:00',"
                                            "'1402/05/11','09:30:00','TQ-123456789','0','decr'"));
    // 7 prefix fields plus the 13 values above make 20, counted as commas plus one.
    EXPECT_EQ(posted[0].second.count(u',') + 1, 20);
    // 5504 ties slot 77 to the tracking id the service returned; 5518 follows as the third post.
    EXPECT_EQ(posted[1], qMakePair(QStringLiteral("5504"), prefix + ",'77','TQ-123456789'"));
    EXPECT_EQ(posted[2].first, "5518");
    const auto* call = fake.last("CIS_AddProviderScheduling");
    // Hour 9 comes from the 09:30 start; DurationPerPatient 12 is the editor's default.
    EXPECT_EQ(call->value("StartDateTime.Hour"), "9");
    EXPECT_EQ(call->value("DurationPerPatient"), "12");
    EXPECT_EQ(call->value("Provider.Specialty.Value"), "Orthopaedics");
    EXPECT_EQ(call->value("HealthcareFacilityUnit.ID.ID"), facility);
    EXPECT_EQ(exchangeValues().selected_TQ_ID, "TQ-123456789");
    EXPECT_EQ(ui.messages().last(), QStringLiteral("AddProviderScheduling Result \n\rTQ-123456789"));
}

TEST_F(BehdashtTime, ShortAnswerIsOnlyShownAndBadNumbersAreRefused) {
    auto w = openOnTimeTab();
    // A ten-character answer is only shown: nothing is recorded or tied on the server.
    fake.answer<QString>("CIS_AddProviderScheduling", [](QString& tq) { tq = "1234567890"; });
    const int before = sent().size();
    answer({Answer::Yes});
    click(*w, "BB_AddProviderScheduling");
    EXPECT_TRUE(sentAfter(before).isEmpty());
    EXPECT_EQ(ui.messages().last(), QStringLiteral("AddProviderScheduling Result \n\r1234567890"));

    auto* dpp = child<QLineEdit>(*w, "DBE_DPP");
    dpp->setText("12.5");
    // textEdited is emitted by hand so the form sees the user's non-integer entry, which then
    // blocks the call with an error.
    emit dpp->textEdited("12.5");
    const int calls = fake.calls.size();
    answer({Answer::Yes});
    click(*w, "BB_AddProviderScheduling");
    EXPECT_EQ(fake.calls.size(), calls);
    EXPECT_FALSE(ui.of("error").isEmpty());
}

TEST_F(BehdashtTime, AppointmentButtonsTakeTheBoxEvenOnNo) {
    auto w = openOnTimeTab();
    // Each of these buttons copies the tracking-id box into selected_TQ_ID before asking, so the
    // copy survives a No.
    for (const char* name : {"BB_SetAppointment", "BB_SetAppointmentStatus", "BB_GetAppointmentStatus",
                             "BB_RemoveAppointment", "BB_RemoveProviderScheduling"}) {
        SCOPED_TRACE(name);
        exchangeValues().selected_TQ_ID.clear();
        child<QLineEdit>(*w, "E_Time_Selected_TrackingQueueID")->setText(QString::fromLatin1(name));
        answer({Answer::No});
        click(*w, name);
        EXPECT_EQ(exchangeValues().selected_TQ_ID, QString::fromLatin1(name));
    }
    // No button reached the service, since every answer was No.
    EXPECT_EQ(fake.names(), (QStringList{"CIS_Unload", "CIS_Load"}));
}

TEST_F(BehdashtTime, BookingIsForTheCheckedPatientWithTheTakenHid) {
    auto w = openOnTimeTab();
    child<QLineEdit>(*w, "E_Time_Selected_TrackingQueueID")->setText("TQ-123456789");
    answer({Answer::Yes});
    click(*w, "BB_SetAppointment");
    // Without a checked person the booking is not sent even after Yes.
    EXPECT_EQ(fake.last("CIS_SetAppointment"), nullptr); // no checked patient yet

    fake.answer<RPersonVO>("CIS_GetPersonByBirth", [](RPersonVO& p) {
        setKvText(p.FirstName, "Ali");
        setKvText(p.Nationalcode, "0012345678");
    });
    fake.answer<RDO_IDENTIFIER>("CIS_GetHID", [](RDO_IDENTIFIER& id) { setKvText(id.ID, "HID-1"); });
    takePatient(*w);
    click(*w, "BB_Check_Person");
    click(*w, "BB_CIS_GetHID");
    answer({Answer::Yes});
    click(*w, "BB_SetAppointment");
    const auto* call = fake.last("CIS_SetAppointment");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->value("Person.FirstName"), "Ali");
    EXPECT_EQ(call->value("HID.ID"), "HID-1");
    EXPECT_EQ(call->value("TrackingQueueID"), "TQ-123456789");

    // The removed-appointment list asks over the editor's booking range.
    answer({Answer::Yes});
    // The removed-appointment inquiry takes its year from the editor's booking date, 1402.
    click(*w, "BB_GetRemovedAppointmentList");
    EXPECT_EQ(fake.last("CIS_GetRemovedAppointmentList")->value("StartDateTime.Year"), "1402");
}

TEST_F(Behdasht, ConfigFileOpensTheFolderThenTheFileAndCloses) {
    auto w = open();
    auto* config = w->findChild<QAction*>("ConfigFile1");
    ASSERT_TRUE(config);
    config->trigger();
    // The action opens the folder first, then the config file, then hides the window and unloads
    // the handle.
    EXPECT_EQ(ui.of("open"), (QStringList{folder(), folder() + "/_1063_behdasht_f_Config.ini"}));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(fake.live, 0);
}

TEST_F(Behdasht, HidMaintenanceShowsTheServicesAnswers) {
    auto w = open();
    takePatient(*w);
    child<QLineEdit>(*w, "E_HID")->setText("H5");
    fake.answer<RDO_IDENTIFIER>("CIS_GetHIDurgent", [](RDO_IDENTIFIER& id) {
        setIdentifier(id, "ASG", "U-1", "ISS", "HID");
    });
    fake.answer<bool>("CIS_UpdateHID", [](bool& done) { done = false; });
    fake.answer<RDO_CODED_TEXT>("CIS_VerifyHIDStatus", [](RDO_CODED_TEXT& c) { setCodedText(c, "1", "T", "Valid"); });
    // The service answers are shown one field per line, separated by "\n\r".
    const QString br = QStringLiteral("\n\r");
    click(*w, "BB_CIS_GetHIDurgent");
    // The urgent answer lists a label, the facility, then issuer, assigner, ID and type, in an
    // order other than setIdentifier's arguments.
    EXPECT_EQ(ui.messages().last(), "GetHIDurgent" + br + "HealthCareProvider.ID" + br + facility + br + "ISS" + br +
                                        "ASG" + br + "U-1" + br + "HID" + br);
    EXPECT_TRUE(exchangeValues().taken_hid.isEmpty()); // an urgent HID is not the patient's taken one
    answer({Answer::Yes});
    click(*w, "BB_CIS_UpdateHID");
    EXPECT_EQ(ui.messages().last(), "Update Result : False");
    EXPECT_EQ(fake.last("CIS_UpdateHID")->value("HID.ID"), "H5");
    // UpdateHID sends the HID box with TAMIN as issuer, and a false answer is shown as "False".
    EXPECT_EQ(fake.last("CIS_UpdateHID")->value("HID.Issuer"), "TAMIN");
    click(*w, "BB_CIS_VerifyHIDStatus");
    EXPECT_EQ(ui.messages().last(), "1" + br + "T" + br + "Valid");
    answer({Answer::Yes});
    click(*w, "BB_CIS_EliminateHID");
    EXPECT_EQ(ui.messages().last(), "Result : False");
    // EliminateHID sends reason code "1" and shows its false answer.
    EXPECT_EQ(fake.last("CIS_EliminateHID")->value("Reason.Coded_string"), "1");
}

TEST_F(Behdasht, HidButtonsKeepTheirPlaces) {
    auto w = open();
    auto* group = child<QGroupBox>(*w, "GB_Get_HID_TEXT");
    auto* grid = qobject_cast<QGridLayout*>(group->layout());
    ASSERT_TRUE(grid);
    // Row and column of each HID button in the group's grid layout.
    const struct {
        const char* name;
        int row, column;
    } places[] = {{"BB_CIS_GetHIDurgent", 0, 2},
                  {"BB_CIS_EliminateHID", 1, 2},
                  {"BB_CIS_UpdateHID", 2, 2},
                  {"BB_CIS_VerifyHIDStatus", 3, 2},
                  {"BB_CIS_GenerateBatchHID", 0, 3}};
    for (const auto& p : places) {
        SCOPED_TRACE(p.name);
        int row = -1, column = -1, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(child<QPushButton>(*w, p.name)), &row, &column, &rows, &columns);
        EXPECT_EQ(row, p.row);
        EXPECT_EQ(column, p.column);
    }
    // Only when KV_GRAB_HID names a file is a screenshot of the window saved there.
    if (const QByteArray path = qgetenv("KV_GRAB_HID"); !path.isEmpty()) {
        w->resize(1366, 768);
        // Every tab page on the way to the HID group is brought to the front.
        for (QWidget* page = group; page && page != w.get(); page = page->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget() ? page->parentWidget()->parentWidget()
                                                                             : nullptr))
                tabs->setCurrentWidget(page);
        QApplication::processEvents();
        w->grab().save(QString::fromLocal8Bit(path));
    }
}
