/*
 * Tests the referral, feedback and dental parts of the T_1063_behdasht_f window by driving it as a
 * user would and checking what it sends. The ClinicalCases fixture writes a client configuration,
 * queues canned answers for server operations and the national service, opens the window and
 * searches a patient before each test. Tests then switch tabs, fill dataset fields, click buttons
 * and answer prompts from a queue. They inspect the parameter lists of the operations sent, the
 * last call made to the fake national service, and the messages shown. roundAndClose ends several
 * tests by checking that revisiting tabs and closing the window changes nothing.
 */
#include "core/base/inifile.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/ui/datagrid.h"
#include "core/ui/lookupcombo.h"
#include "ehealth/ehealth.h"
#include "ehealth/internal/behdasht_f.h"
#include "ehealth/internal/referralsender.h"
#include "tests/ehealth/fakesender.h"
#include "tests/support/fakenationalservice.h"
#include "tests/support/formtest.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>

using namespace kv;
using Answer = Interaction::Answer;
using Sent = QList<QPair<QString, QString>>;

namespace {

// Seven quoted values lead every parameter string the window sends, so index 7 of paramValues is
// the first value the form itself supplies. That is why the tests read list kinds at [7] and
// records from mid(7).
const QString prefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid'");
// The separator the window puts between parts of a message or a hint; note the order is "\n" then
// "\r", so expected strings must join with it rather than with CRLF.
const QString br = QStringLiteral("\n\r");

// Each test gets a fresh window over a fresh config folder and a fresh set of canned answers, so
// no test depends on another's order.
class ClinicalCases : public test::FormTest {
protected:
    // Everything the window may read (session, date, config file, server rows, national-service
    // answers) is put in place before the window is built at the end, so that the search it runs
    // on opening already finds answers.
    void SetUp() override {
        FormTest::SetUp();
        Login_Session().sessionPrefix = prefix;
        programState().serverDate = QStringLiteral("1402/05/10");
        // Resets the shared exchange values so identifiers and UIDs left by an earlier test cannot
        // show up in this one's records.
        exchangeValues() = {};
        // A long timeout keeps the sender from timing out while a test plays its answer; the
        // timeout test lowers it and TearDown sets it back.
        setReferralSenderTimeoutMs(60000);
        // Each sender started runs until it is ended.
        for (int i = 0; i < 3; ++i)
            ui.processExits.enqueue(std::nullopt);
        // Writes the client configuration under the test's own folder; later checks see these
        // values again, e.g. "facility" as ReferredFacility_ID and "feedback-system" or
        // "dental-system" as MsgID.SystemID.ID.
        QDir().mkpath(dir.path() + "/Config");
        clientConfig().configFilePath = dir.path() + "/Config/Client_Config.ini";
        IniFile config(clientConfig().configFilePath);
        for (const auto& [key, value] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"FacilityID", "facility"},
                 {"SystemID", "system"},
                 {"ReferralSystemID", "referral-system"},
                 {"FeedbackSystemID", "feedback-system"},
                 {"DentalSystemID", "dental-system"},
                 {"CommitterNationalCode", "0012345678"},
                 {"InstituteName", "Clinic"}})
            config.writeString("Identity", key, value);
        // The start command checked later must begin with this program path followed by a space.
        config.writeString("ReferralSender", "Program", senderProgram());
        // Gives the form its temp folder with two ini files that hold only an empty [Form]
        // section.
        const QString folder = dir.path() + "/Temp/_1063_behdasht_f";
        QDir().mkpath(folder);
        for (const char* f : {"/_1063_behdasht_f_Config.ini", "/_1063_behdasht_f_Size.ini"}) {
            QFile file(folder + f);
            file.open(QIODevice::WriteOnly);
            file.write("[Form]\r\n");
        }
        // Every lookup list filled by operation 1538 gets these same two rows whatever kind is
        // asked for, so choosing row 0 yields code "3" and row 1 yields "23" in any such box, and
        // hints read "Specialist" or "Canine".
        server.answerRows(1538, {{{"rc", "3"}, {"n_combo", "Specialist"}}, {{"rc", "23"}, {"n_combo", "Canine"}}});
        // One drug, one frequency and one route, so choosing row 0 in each drug box picks the
        // values addDrugRow also uses.
        server.answerRows(1833, {{{"cs", "2001"}, {"ns", "Amoxicillin"}}});
        server.answerRows(1837, {{{"C_Frequency", "229798009"}, {"N_Frequency", "Daily"}}});
        server.answerRows(1838, {{{"C_Route", "386359008"}, {"N_Route", "Oral"}}});
        // The person row found by the search in SetUp; its cp value 41 comes back at index 12 of
        // the dental record.
        server.answerRows(1831, {{{"cp", "41"}, {"Person_FirstName", "Ali"}, {"Person_NationalCode", "0012345678"},
                                  {"BirthDate_Year", "1360"}, {"BirthDate_Month", "4"}, {"BirthDate_Day", "12"}}});
        // Status answers for the two record operations and the person insert; the 501 given for
        // 3310 becomes selected_cp after a person is inserted.
        server.answerStatus(5485, "88");
        server.answerStatus(5575, "99");
        server.answerStatus(3310, "501");
        // "HID-1" is the identifier that later appears in the sent XML, in default_id_value and in
        // the records.
        fake.answer<RDO_IDENTIFIER>("CIS_GetHID", [](RDO_IDENTIFIER& id) { setKvText(id.ID, "HID-1"); });
        fake.answer<RInsuranceInquiryVOArray>("CIS_CallupInsurance2", [](RInsuranceInquiryVOArray& r) {
            r.Count = 1;
            setKvText(r.Data[0].Insurer.Value, "Social security");
            // The fields go day, month, year here, matching the birth date used in the person
            // test.
            r.Data[0].ExpirationDate = {1, 7, 1403, nullptr};
        });
        w = std::make_unique<T_1063_behdasht_f>();
        w->show();
        // Setting the text alone does not emit editingFinished, so the test emits it to run the
        // search a user triggers by leaving the box.
        child<QLineEdit>(*w, "E_Search_per")->setText("0012345678");
        emit child<QLineEdit>(*w, "E_Search_per")->editingFinished();
    }
    // The window goes first so its shutdown still finds the program state; the log sink is cleared
    // next because test lambdas capture a local list by reference that no longer exists after the
    // test body.
    void TearDown() override {
        w.reset();
        programState().logWindowSink = nullptr;
        programState().logOn = false;
        setReferralSenderTimeoutMs(60000);
        FormTest::TearDown();
    }
    QString senderFolder() const { return dir.path() + "/sender"; }
    QString senderProgram() const { return senderFolder() + "/referral-sender"; }
    // Clears any answers left unused by an earlier click so that only these answer the next
    // prompts, in the order given.
    void answer(std::initializer_list<Answer> answers) {
        ui.answers.clear();
        for (Answer a : answers)
            ui.answers.enqueue(a);
    }
    // Looks the dataset up by object name; a wrong name gives null and the callers dereference it
    // at once.
    DataSet* table(const char* name) { return w->findChild<DataSet*>(QLatin1String(name)); }
    // Makes the tabs that hold a control current and scrolls it into sight, as a user goes to it.
    static void bringToView(QWidget* control) {
        // A tab page's parent is the QStackedWidget inside a QTabWidget, so at that level p is the
        // page to make current; walking the whole chain switches nested tab widgets as well.
        for (QWidget* p = control; p; p = p->parentWidget()) {
            if (auto* stack = qobject_cast<QStackedWidget*>(p->parentWidget()))
                if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                    tabs->setCurrentWidget(p);
        }
        // Scrolling comes after the tabs switch, since a control on a hidden page cannot be
        // brought into sight.
        for (QWidget* p = control; p; p = p->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(p))
                scroll->ensureWidgetVisible(control);
        // Lets layout and scrolling settle before the caller moves the mouse or types.
        QApplication::processEvents();
    }
    void click(const char* name) { child<QPushButton>(*w, name)->click(); }
    void showTab(int index) { child<QTabWidget>(*w, "PageControl_1")->setCurrentIndex(index); }
    // Enters edit only from browse, so several sets on one row share a single edit; nothing is
    // posted here and the row stays in edit.
    void set(const char* tableName, const char* column, const QString& value) {
        DataSet* t = table(tableName);
        if (t->state() == DataSet::State::Browse)
            t->edit();
        t->setValue(t->fieldIndex(QString::fromLatin1(column)), value);
    }
    // Reads the field from the dataset's current record only.
    QString value(const char* tableName, const char* column) {
        DataSet* t = table(tableName);
        return t->value(QString::fromLatin1(column));
    }
    // Appends a full ordered-drug row using the drug, frequency and route codes SetUp's lists
    // hold, then posts it; vo is the row's number.
    void addDrugRow(const char* tableName, int vo) {
        DataSet* t = table(tableName);
        t->append();
        for (const auto& [c, v] : std::initializer_list<std::pair<const char*, QString>>{
                 {"vo", QString::number(vo)}, {"cs", "2001"}, {"TN", "2"}, {"LT_M", "1"}, {"LT_U", "mo"},
                 {"C_Frequency", "229798009"}, {"C_Route", "386359008"}, {"A_Date", "1402/05/10"},
                 {"A_Time", "09:00:00"}})
            t->setValue(t->fieldIndex(QString::fromLatin1(c)), v);
        t->post();
    }
    // Scans from the newest sent operation backwards, so after two records of the same operation
    // the second one is returned; an operation never sent gives an empty list.
    QStringList values(int operation) const {
        const auto all = sent();
        for (auto it = all.crbegin(); it != all.crend(); ++it)
            if (it->first == QString::number(operation))
                return paramValues(it->second);
        return {};
    }
    // Each match adds true as 1, so the result is how many times the operation was sent.
    int count(int operation) const {
        int n = 0;
        for (const auto& [id, param] : sent())
            n += id == QString::number(operation);
        return n;
    }
    // qWaitFor keeps processing events for up to 5000 ms, which lets the window handle a sender
    // answer while the test waits.
    bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 5000); }
    // Goes round every tab and closes the window: once every tab has set itself up, nothing more may be
    // posted or chosen on the way.
    void roundAndClose() {
        // The first pass visits every tab once so each does its first-time loading before the
        // baseline is taken; only the later passes must change nothing.
        auto* tabs = child<QTabWidget>(*w, "PageControl_1");
        const int current = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i)
            tabs->setCurrentIndex(i);
        tabs->setCurrentIndex(current);
        // Baseline of operations sent and of the exchange values that tab setup could overwrite.
        const int before = sent().size();
        const ExchangeValues kept = exchangeValues();
        // Going backwards and then forwards revisits every tab from both neighbours before the
        // window is closed.
        for (int i = tabs->count() - 1; i >= 0; --i)
            tabs->setCurrentIndex(i);
        for (int i = 0; i < tabs->count(); ++i)
            tabs->setCurrentIndex(i);
        const int shown = ui.shown.size();
        w->close();
        EXPECT_EQ(sent().size(), before);
        EXPECT_EQ(ui.shown.size(), shown);
        EXPECT_EQ(exchangeValues().default_id_value, kept.default_id_value);
        EXPECT_EQ(exchangeValues().default_composition_uid, kept.default_composition_uid);
        EXPECT_EQ(exchangeValues().selected_cp, kept.selected_cp);
    }

    test::FakeNationalService fake;
    std::unique_ptr<T_1063_behdasht_f> w;
};

} // namespace

// Visiting the referral tab loads each list kind once, in a fixed order, along with a few other
// operations.
TEST_F(ClinicalCases, ReferralTabLoadsItsListsOnceAndKeepsTheRow) {
    exchangeValues().taken_hid = "HID-0";
    const int before = sent().size();
    showTab(12);
    QStringList kinds;
    QStringList others;
    // 1538 calls are told apart by the list kind at index 7; every other operation is kept by its
    // id, in the order sent.
    for (const auto& [id, param] : sent().mid(before)) {
        if (id == "1538")
            kinds << paramValues(param)[7];
        else
            others << id;
    }
    EXPECT_EQ(kinds, (QStringList{"233", "234", "235", "261", "262", "263", "264", "265", "271", "281", "291", "292",
                                  "293", "294", "311", "314", "316", "318", "321"}));
    EXPECT_EQ(others, (QStringList{"1846", "1833", "1837", "1838", "5488"}));

    // The row starts with dates, times and the clinic's own values; the clinical values are the user's.
    EXPECT_EQ(value("CDS_Referr", "ReferralID"), "HID-0");
    // "facility" comes from FacilityID in the config written by SetUp.
    EXPECT_EQ(value("CDS_Referr", "ReferredFacility_ID"), "facility");
    EXPECT_EQ(value("CDS_Referr", "ObservationDate"), "1402/05/10");
    // Only the length is checked since the time is the clock's, in hh:mm:ss form.
    EXPECT_EQ(value("CDS_Referr", "ReferredTime").size(), 8);
    EXPECT_EQ(value("CDS_Referr", "Pulse_Rate_Mag"), "");
    EXPECT_EQ(value("CDS_Referr", "C_ReferredReason"), "");
    EXPECT_EQ(value("CDS_R_DrugeOrdered_UI", "TN"), "1");
    EXPECT_EQ(value("CDS_R_DrugeOrdered_UI", "C_Route"), "386359008");

    // A chosen code shows its name; a code its list lacks shows none.
    emit child<LookupCombo>(*w, "DBLCB_Referr_N_ReferredReason")->activated(0);
    // Row 0 of the 1538 answer has rc "3", so choosing it stores that code.
    EXPECT_EQ(value("CDS_Referr", "C_ReferredReason"), "3");
    set("CDS_Referr", "Pulse_Reg_C", "999");
    // "999" is in no list, so its name stays empty.
    EXPECT_EQ(value("CDS_Referr", "Pulse_Reg_N"), "");
    set("CDS_Referr", "Referred_descr", "typed");

    // Changing taken_hid and leaving and re-entering the tab must neither reload lists nor rebuild
    // the row: the typed text and the first ReferralID stay.
    const int shown = sent().size();
    exchangeValues().taken_hid = "HID-2";
    showTab(0);
    showTab(12);
    EXPECT_EQ(sent().size(), shown);
    EXPECT_EQ(value("CDS_Referr", "Referred_descr"), "typed");
    EXPECT_EQ(value("CDS_Referr", "ReferralID"), "HID-0");
    roundAndClose();
}

TEST_F(ClinicalCases, ReferralGoesToTheSenderAndIsRecordedWithItsAnswer) {
    showTab(12);
    QStringList logged;
    // Lines the window logs are captured in logged while logOn is true.
    programState().logOn = true;
    programState().logWindowSink = [&](const QString& line) { logged << line; };
    set("CDS_Referr", "Pulse_Rate_Mag", "95");
    addDrugRow("CDS_R_DrugeOrdered", 1);
    // An old composition UID is set so the test can see it replaced by the sender's "C-1".
    exchangeValues().default_composition_uid = "C-OLD";
    answer({Answer::Yes});
    click("BB_CIS_ReferPatientRecord");
    // The prompt is the one the window asks before a referral is sent; it ends with the "\n\r"
    // separator.
    EXPECT_EQ(ui.of("ask").first(), "   ثبت ارجاع انجام شود  \n\r");
    ASSERT_EQ(ui.of("start").size(), 1);
    EXPECT_TRUE(ui.of("start")[0].startsWith(senderProgram() + " "));
    const QByteArray xml = test::readFile(senderFolder() + "/XML/ReferralCaseMessage.xml");
    // The message file starts with a UTF-8 byte order mark and a CRLF-ended XML declaration.
    EXPECT_TRUE(xml.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n"));
    EXPECT_TRUE(xml.contains("<Magnitude>95</Magnitude>"));
    EXPECT_TRUE(xml.contains("<SHEBAD Assigner=\"TAMIN\" ID=\"HID-1\" Issuer=\"TAMIN\" Type=\"HID\" />"));
    // The insurance identifier names the referral already; the window waits without blocking.
    EXPECT_EQ(exchangeValues().default_id_value, "HID-1");
    EXPECT_FALSE(child<QPushButton>(*w, "BB_CIS_ReferPatientRecord")->isEnabled());
    EXPECT_EQ(count(5485), 0);

    // Plays the sender's part with a result holding the four keys the window reads, one per
    // CRLF-ended line.
    ASSERT_TRUE(test::answerAsSender(ui, senderFolder(),
                                     "CompositionUID: C-1\r\nErrorMessage: \r\nMessageUID: M-1\r\npatientUID: P-1\r\n"));
    ASSERT_TRUE(waitFor([&] { return count(5485) == 1; }));
    const QStringList record = values(5485);
    // Twenty-two values: the seven of the session prefix and fifteen of the form; indices 15 to 21
    // are issuer, assigner, type, ID value, then the composition, message and patient UIDs.
    ASSERT_EQ(record.size(), 22);
    EXPECT_EQ(record.mid(7, 3), (QStringList{"big_str", "0", "1402/05/10"}));
    EXPECT_EQ(record.mid(15), (QStringList{"TAMIN", "TAMIN", "HID", "HID-1", "C-1", "M-1", "P-1"}));
    EXPECT_EQ(child<QLineEdit>(*w, "E_D_CompositionUID")->text(), "C-1");
    EXPECT_EQ(child<QLineEdit>(*w, "E_D_PatientUID")->text(), "P-1");
    // The sender is ended exactly once, after its answer is read.
    EXPECT_EQ(ui.of("end"), QStringList{"1001"});
    EXPECT_TRUE(child<QPushButton>(*w, "BB_CIS_ReferPatientRecord")->isEnabled());
    // On success the second tab control moves to TabSheet_P02_12; the refused case below checks it
    // does not.
    EXPECT_EQ(child<QTabWidget>(*w, "PageControl_2")->currentWidget()->objectName(), "TabSheet_P02_12");
    // 5488, also sent when the tab loads, is the last operation after the record.
    EXPECT_EQ(sent().last().first, "5488");
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('|').toStdString();
    // Each line is matched by its ending since logged lines carry a leading part of their own.
    for (const char* line : {"Begin ReferPatientRecord", "PhysicalExams", "Send To server CIS_ReferPatientRecord ... ",
                             "CompositionUID = C-1", "ErrorMessage = ", "End ReferPatientRecord"})
        EXPECT_TRUE(std::any_of(logged.begin(), logged.end(),
                                [&](const QString& l) { return l.endsWith(QString::fromUtf8(line)); }))
            << line;
    programState().logWindowSink = nullptr;

    // The record button records the same identifiers once more.
    click("BB_Save_SendFeedbackPatientRecord");
    EXPECT_EQ(count(5485), 2);
    EXPECT_EQ(values(5485).mid(15), record.mid(15));
    roundAndClose();
}

TEST_F(ClinicalCases, ASenderThatDoesNotAnswerInTimeLeavesTheUidsAndRecordsNothing) {
    // A 50 ms timeout makes the wait end before any answer arrives.
    setReferralSenderTimeoutMs(50);
    // A result file left from before the send must not be taken as the answer; the last check
    // shows it is deleted.
    test::writeFile(senderFolder() + "/XML/Result.txt", "CompositionUID: stale\r\n");
    showTab(12);
    exchangeValues().default_composition_uid = "C-OLD";
    exchangeValues().default_message_uid = "M-OLD";
    exchangeValues().default_patient_uid = "P-OLD";
    answer({Answer::Yes});
    click("BB_CIS_ReferPatientRecord");
    ASSERT_TRUE(waitFor([&] { return !ui.messages().isEmpty(); }));
    EXPECT_EQ(ui.messages(), QStringList{"TimeOut"});
    EXPECT_EQ(count(5485), 0);
    const ExchangeValues& v = exchangeValues();
    EXPECT_EQ(v.default_composition_uid, "C-OLD");
    EXPECT_EQ(v.default_message_uid, "M-OLD");
    EXPECT_EQ(v.default_patient_uid, "P-OLD");
    // The identifiers are set when the send starts, so they stay even though the UIDs keep their
    // old values.
    EXPECT_EQ((QStringList{v.default_id_issuer, v.default_id_assigner, v.default_id_value, v.default_id_type}),
              (QStringList{"TAMIN", "TAMIN", "HID-1", "HID"}));
    // On timeout the sender is ended once as well.
    EXPECT_EQ(ui.of("end"), QStringList{"1001"});
    EXPECT_FALSE(QFile::exists(senderFolder() + "/XML/Result.txt"));
}

TEST_F(ClinicalCases, AnAnswerWithAnErrorIsShownAndARefusedRecordSaysSo) {
    // Status "0" with a text makes the record operation refused.
    server.answerStatus(5485, "0", "refused");
    showTab(12);
    answer({Answer::Yes});
    click("BB_CIS_ReferPatientRecord");
    // The error message runs over two lines; the window keeps both, up to the next key, and joins
    // them with CRLF.
    ASSERT_TRUE(test::answerAsSender(ui, senderFolder(),
                                     "CompositionUID: C-1\r\nErrorMessage: bad\r\ncode\r\nMessageUID: M-1\r\n"
                                     "patientUID: P-1\r\n"));
    ASSERT_TRUE(waitFor([&] { return count(5485) == 1; }));
    EXPECT_EQ(exchangeValues().last_result_error, "bad\r\ncode");
    EXPECT_TRUE(ui.messages().contains("ErrorMessage" + br + "bad\r\ncode"));
    EXPECT_TRUE(ui.messages().contains(" ارجاع به سرویس ملی فرستاده شد اما در سرور ثبت نشد "));
    // A refused record does not switch PageControl_2 to the tab a successful one shows.
    EXPECT_NE(child<QTabWidget>(*w, "PageControl_2")->currentWidget()->objectName(), "TabSheet_P02_12");
}

TEST_F(ClinicalCases, SeventeenOrderedDrugsRefuseTheSend) {
    showTab(12);
    // Seventeen ordered drugs are refused before anything starts: no sender command, a message, no
    // record, and the button stays enabled.
    for (int i = 1; i <= 17; ++i)
        addDrugRow("CDS_R_DrugeOrdered", i);
    answer({Answer::Yes});
    click("BB_CIS_ReferPatientRecord");
    EXPECT_TRUE(ui.of("start").isEmpty());
    EXPECT_FALSE(ui.messages().isEmpty());
    EXPECT_EQ(count(5485), 0);
    EXPECT_TRUE(child<QPushButton>(*w, "BB_CIS_ReferPatientRecord")->isEnabled());
}

TEST_F(ClinicalCases, OrderedDrugsAreCheckedNumberedAndDeleted) {
    showTab(12);
    set("CDS_R_DrugeOrdered_UI", "C_Route", "");
    answer({Answer::Yes});
    click("BB_Insert_DrugeOrdered");
    // With no drug and no route, the two messages come in this order and no row is added.
    EXPECT_EQ(ui.messages(), (QStringList{" دارو انتخاب نشده ", " Route انتخاب نشده "}));
    EXPECT_EQ(table("CDS_R_DrugeOrdered")->recordCount(), 0);
    ui.clear();
    // Row 0 of the drug list is Amoxicillin, the only drug SetUp's answer holds.
    emit child<LookupCombo>(*w, "DBLCB_ns_DraugeOrder")->activated(0);
    set("CDS_R_DrugeOrdered_UI", "C_Route", "386359008");
    set("CDS_R_DrugeOrdered_UI", "descr", "after meals");
    answer({Answer::Yes});
    click("BB_Insert_DrugeOrdered");
    // The question ends with three separators and the drug's name.
    EXPECT_EQ(ui.of("ask").last(), " اضافه قلم دارو انجام شود ؟ \n\r\n\r\n\rAmoxicillin");
    ASSERT_EQ(table("CDS_R_DrugeOrdered")->recordCount(), 1);
    // The first row added is numbered 1.
    EXPECT_EQ(value("CDS_R_DrugeOrdered", "vo"), "1");
    EXPECT_EQ(value("CDS_R_DrugeOrdered", "descr"), "after meals");
    // The entry row starts over, keeping its description and time.
    EXPECT_EQ(value("CDS_R_DrugeOrdered_UI", "cs"), "");
    EXPECT_EQ(value("CDS_R_DrugeOrdered_UI", "descr"), "after meals");
    answer({Answer::Yes});
    click("BB_Del_DrugeOrdered");
    EXPECT_EQ(table("CDS_R_DrugeOrdered")->recordCount(), 0);
    EXPECT_TRUE(sent().size() > 0);
}

TEST_F(ClinicalCases, ReferredPersonIsTakenOnlyWithAWholeNationalCode) {
    showTab(12);
    // The box's spaces are trimmed; default_id_value takes "H-9" even though the user answers No,
    // and the service is never called.
    child<QLineEdit>(*w, "E_HID")->setText(" H-9 ");
    answer({Answer::No});
    click("BB_GetReferralPatientRecord");
    EXPECT_EQ(ui.of("ask").last(), "  دریافت مشخصات شخص انجام شود ؟  \n\r");
    EXPECT_EQ(exchangeValues().default_id_value, "H-9");
    EXPECT_EQ(fake.last("CIS_GetReferralPatientRecord"), nullptr);

    // Builds an answer for the fetch that gives a person with the given national code, so the same
    // person can be tried with codes of different lengths.
    auto person = [](const char* code) {
        return [code](RReferralCaseMessageVO& m) {
            setKvText(m.Person.FirstName, "Ali");
            setKvText(m.Person.LastName, "Rezaei");
            setKvText(m.Person.Nationalcode, code);
            setKvText(m.Person.FullAddress, "Tehran");
            m.Person.BirthDate = {9, 5, 1370, nullptr};
        };
    };
    fake.answer<RReferralCaseMessageVO>("CIS_GetReferralPatientRecord", person("0012345678"));
    answer({Answer::Yes});
    click("BB_GetReferralPatientRecord");
    EXPECT_EQ(fake.last("CIS_GetReferralPatientRecord")->value("ReferralID.ID"), "H-9");
    // Seventeen values go to 3310; the birth date is written year/month/day without leading zeros,
    // here 1370/5/9 from day 9 and month 5.
    const QStringList insert = values(3310);
    ASSERT_EQ(insert.size(), 17);
    EXPECT_EQ(insert.mid(13), (QStringList{"1370/5/9", "unid", "Tehran",
                                           "insert from sepas GetReferralPatientRecord hid H-9"}));
    // 501 is the status SetUp queued for 3310.
    EXPECT_EQ(exchangeValues().selected_cp, 501);
    EXPECT_EQ(ui.messages().last(), " ثبت در دیتا بیس ");
    // The memo of shortcomings starts with the referral ID followed by a space.
    EXPECT_TRUE(child<QPlainTextEdit>(*w, "Memo_Kosorat")->toPlainText().startsWith("H-9 "));

    // Nine and eleven digit codes are both refused: 3310 is still sent only once and the last
    // message shown is the refusal.
    for (const char* code : {"001234567", "00123456789"}) {
        SCOPED_TRACE(code);
        fake.answer<RReferralCaseMessageVO>("CIS_GetReferralPatientRecord", person(code));
        answer({Answer::Yes});
        click("BB_GetReferralPatientRecord");
        EXPECT_EQ(count(3310), 1);
        EXPECT_EQ(ui.messages().last(), " اگر شماره  یکبار بازخورد خورده باشد دیگر مشخصات ظاهر نمی شود ");
    }
}

TEST_F(ClinicalCases, FeedbackAnswersTheDefaultIdsAndIsRecorded) {
    showTab(12);
    // The feedback answers whichever default IDs are set; here they are set by hand rather than by
    // a referral.
    ExchangeValues& v = exchangeValues();
    v.default_id_issuer = "TAMIN";
    v.default_id_assigner = "TAMIN";
    v.default_id_value = "REF-7";
    v.default_id_type = "HID";
    fake.answer<RResultVO>("CIS_SendFeedbackPatientRecord", [](RResultVO& r) {
        setKvText(r.CompositionUID, "C-2");
        setKvText(r.MessageUID, "M-2");
        setKvText(r.PatientUID, "P-2");
        setKvText(r.ErrorMessage, "warned");
    });
    click("BB_CIS_ReferralFeedback");
    const auto* call = fake.last("CIS_SendFeedbackPatientRecord");
    ASSERT_TRUE(call);
    // Ward, terminology and severity values are fixed by the window; only the ReferralID comes
    // from the default IDs.
    EXPECT_EQ(call->value("Message.Composition.ReferralID.ID"), "REF-7");
    EXPECT_EQ(call->value("Message.Composition.Admission.AdmissionWard.Type_.Coded_string"), "524");
    EXPECT_EQ(call->value("Message.Composition.Admission.AdmissionWard.Type_.Terminology_id"), "ThritaEHR.WardType");
    EXPECT_EQ(call->value("Message.Composition.Admission.AdmissionWard.Type_.Value"), "کلينيک درد");
    EXPECT_EQ(call->value("Message.Composition.ClinicalFinding[0].Finding.Terminology_id"), "ICD10");
    EXPECT_EQ(call->value("Message.Composition.ClinicalFinding[0].Severity.Value"), "3");
    EXPECT_EQ(call->value("Message.MsgID.SystemID.ID"), "feedback-system");
    const QStringList record = values(5485);
    ASSERT_EQ(record.size(), 22);
    // The four UIDs of the national answer fill indices 18 to 21, after the default IDs at 15 to
    // 18.
    EXPECT_EQ(record.mid(15), (QStringList{"TAMIN", "TAMIN", "HID", "REF-7", "C-2", "M-2", "P-2"}));
    // Success shows " OK:)" then label and value pairs, each separated by br, with the error
    // message last.
    EXPECT_EQ(ui.messages().last(), " OK:)" + br + "CompositionUID" + br + "C-2" + br + "MessageUID" + br + "M-2" + br +
                                        "PatientUID" + br + "P-2" + br + "ErrorMessage" + br + "warned");

    // A failed send records nothing and empties the UIDs.
    fake.answerError("CIS_SendFeedbackPatientRecord", "Exception: down");
    click("BB_CIS_ReferralFeedback");
    EXPECT_EQ(ui.messages().last(), "Exception: down");
    EXPECT_EQ(count(5485), 1);
    EXPECT_EQ(v.default_composition_uid, "");

    // The fetch takes the boxes into the default IDs before asking.
    child<QLineEdit>(*w, "E_HID")->setText("F-1");
    fake.answer<RReferralFeedbackMessageVO>("CIS_GetFeedbackPatienRecord", [](RReferralFeedbackMessageVO& m) {
        setKvText(m.Person.FirstName, "Ali");
        setKvText(m.MsgID.PatientUID, "P-9");
    });
    answer({Answer::Yes});
    click("BB_GetFeedbackPatienRecord");
    EXPECT_EQ(v.default_id_value, "F-1");
    // The fetched person's fields are shown one per part, empty fields leaving empty parts, and
    // the text ends with " *".
    EXPECT_EQ(ui.messages().last(),
              "CIS_GetFeedbackPatienRecord " + br + "Ali" + br + br + br + "P-9" + br + br + " *");
    roundAndClose();
}

TEST_F(ClinicalCases, DentalCaseIsSentWithItsCodesAndRecorded) {
    const int before = sent().size();
    showTab(8);
    QStringList kinds;
    for (const auto& [id, param] : sent().mid(before))
        kinds << (id == "1538" ? paramValues(param)[7] : id);
    EXPECT_EQ(kinds, (QStringList{"331", "332", "333", "335", "337", "1847", "314", "316", "318", "291", "292", "293",
                                  "294", "1833", "1837", "1838"}));
    EXPECT_EQ(value("CDS_Den", "DT_C_TN"), "");
    EXPECT_EQ(value("CDS_Den", "DT_T_CS"), "");
    EXPECT_EQ(value("CDS_Den", "DT_T_SDate"), "1402/05/10");
    // The generic-name field starts out holding its own field name.
    EXPECT_EQ(value("CDS_Den_Drug_UI", "DrugGenericName"), "DrugGenericName");
    emit child<LookupCombo>(*w, "DBLCB_DT_N_TN")->activated(1);
    // Row 1 of the 1538 answer has rc "23".
    EXPECT_EQ(value("CDS_Den", "DT_C_TN"), "23");
    set("CDS_Den", "DT_T_CS", "D2140");
    set("CDS_Den", "DT_T_SP_FN", "A");
    set("CDS_Den", "DT_T_SP_LN", "B");
    set("CDS_Den", "DD_D_DTime", "09:45:30");
    set("CDS_Den", "TotalCharge", "1000");

    fake.answer<RResultVO>("CIS_SaveDentalCase", [](RResultVO& r) { setKvText(r.CompositionUID, "C-3"); });
    answer({Answer::Yes});
    click("BB_CIS_SaveDentalCase");
    EXPECT_EQ(ui.of("ask").last(), "   ثبت نسخه دندانپزشکی در سرور انجام شود ؟   \n\r");
    const auto* call = fake.last("CIS_SaveDentalCase");
    ASSERT_TRUE(call);
    const QString treatment = "Message.Composition.DentalTreatment[0].";
    EXPECT_EQ(call->value(treatment + "Tooth.ToothName.Coded_string"), "23");
    EXPECT_EQ(call->value(treatment + "Tooth.ToothName.Value"), "Canine");
    EXPECT_EQ(call->value(treatment + "Tooth.ToothName.Terminology_id"), "FDI");
    EXPECT_EQ(call->value(treatment + "Tooth.Part.Terminology_id"), "SNOMEDCT");
    EXPECT_EQ(call->value(treatment + "Tooth.Segment.Terminology_id"), "ADA");
    EXPECT_EQ(call->value(treatment + "Treatment[0].Service.Terminology_id"), "CDT-FA");
    EXPECT_EQ(call->value(treatment + "Treatment[0].ServiceProvider.FullName"), "A B");
    EXPECT_EQ(call->value(treatment + "Treatment[0].TotalCharge.Magnitude"), "1000");
    EXPECT_EQ(call->value(treatment + "Treatment[0].TotalCharge.Unit_"), "Rial");
    EXPECT_EQ(call->value("Message.Composition.DentalDiagnosis[0].Diagnosis[0].Severity.Value"), "4");
    // The second of the diagnosis time comes from the seconds of DD_D_DTime, here 09:45:30.
    EXPECT_EQ(call->value("Message.Composition.DentalDiagnosis[0].Diagnosis[0].DiagnosisTime.Second"), "30");
    EXPECT_EQ(call->value("Message.Composition.Diagnosis[0].Severity.Value"), "2");
    EXPECT_EQ(call->value("Message.MsgID.SystemID.ID"), "dental-system");
    // With ChckSepas unchecked the call asks for a real save, not validation alone.
    EXPECT_EQ(call->value("JustSepasValidation"), "0");
    const QStringList record = values(5575);
    ASSERT_EQ(record.size(), 22);
    // Index 12 carries cp 41 from the person found in SetUp.
    EXPECT_EQ(record[12], "41");
    // The fake answer gives only a composition UID, so message and patient UIDs go out empty.
    EXPECT_EQ(record.mid(15), (QStringList{"TAMIN", "TAMIN", "HID", "HID-1", "C-3", "", ""}));
    // A recorded dental case moves PageControl_05_Dental to its second page; the refused case
    // below stays on the first.
    EXPECT_EQ(child<QTabWidget>(*w, "PageControl_05_Dental")->currentIndex(), 1);
    EXPECT_TRUE(ui.messages().last().startsWith(" OK:)"));

    // Validation only: the report is shown, nothing recorded, the UIDs empty.
    child<QCheckBox>(*w, "ChckSepas")->setChecked(true);
    fake.answerError("CIS_SaveDentalCase", "validation report");
    answer({Answer::Yes});
    click("BB_CIS_SaveDentalCase");
    EXPECT_EQ(fake.last("CIS_SaveDentalCase")->value("JustSepasValidation"), "1");
    EXPECT_EQ(ui.messages().last(), "validation report");
    EXPECT_EQ(count(5575), 1);
    EXPECT_EQ(exchangeValues().default_composition_uid, "");
    roundAndClose();
}

TEST_F(ClinicalCases, ARefusedDentalRecordSaysSentButNotRecorded) {
    server.answerStatus(5575, "0", "refused");
    showTab(8);
    answer({Answer::Yes});
    click("BB_CIS_SaveDentalCase");
    EXPECT_EQ(count(5575), 1);
    EXPECT_TRUE(ui.messages().contains(" نسخه دندانپزشکی به سرویس ملی فرستاده شد اما در سرور ثبت نشد "));
    // Stays on the first dental page since the record was refused.
    EXPECT_EQ(child<QTabWidget>(*w, "PageControl_05_Dental")->currentIndex(), 0);
    // Sent but not recorded is not reported as done.
    EXPECT_EQ(ui.messages().last(), " نسخه دندانپزشکی به سرویس ملی فرستاده شد اما در سرور ثبت نشد ");
    // No message at all may claim success once the record is refused.
    for (const QString& shown : ui.messages())
        EXPECT_FALSE(shown.startsWith(" OK:)")) << shown.toStdString();
}

TEST_F(ClinicalCases, ARefusedFeedbackRecordSaysOnlyThatItWasSent) {
    server.answerStatus(5485, "0", "refused");
    showTab(12);
    click("BB_CIS_ReferralFeedback");
    ASSERT_TRUE(fake.last("CIS_SendFeedbackPatientRecord"));
    EXPECT_EQ(count(5485), 1);
    EXPECT_EQ(ui.messages().last(), " بازخورد به سرویس ملی فرستاده شد اما در سرور ثبت نشد ");
    // The feedback reached the service but its record was refused, so no message may start with "
    // OK:)".
    for (const QString& shown : ui.messages())
        EXPECT_FALSE(shown.startsWith(" OK:)")) << shown.toStdString();
}

TEST_F(ClinicalCases, TheElevenLookupHintsShowTheChosenNameAndCode) {
    showTab(12);
    showTab(8);
    struct Hint {
        const char* table;
        const char* code;
        const char* box;
    };
    // Each entry pairs a lookup box with the table field that holds its code; every list here
    // comes from 1538, so codes "3" and "23" map to the two names SetUp queued.
    const Hint hints[] = {{"CDS_Referr", "BP_Pos_C", "DBLCB_BP_Pos_N"},
                          {"CDS_Referr", "Pulse_Char_C", "DBLCB_Pulse_Char_N"},
                          {"CDS_Referr", "Pulse_LOM_C", "DBLCB_Pulse_LOM_N"},
                          {"CDS_Referr", "Pulse_Met_C", "DBLCB_Pulse_Met_N"},
                          {"CDS_Referr", "Pulse_Reg_C", "DBLCB_Pulse_Reg_N"},
                          {"CDS_Referr", "Pulse_Vol_C", "DBLCB_Pulse_Vol_N"},
                          {"CDS_Referr", "VS_TL_C", "DBLCB_VS_TL_N"},
                          {"CDS_Den", "DT_C_TN", "DBLCB_DT_N_TN"},
                          {"CDS_Den", "DT_C_Part", "DBLCB_DT_N_Part"},
                          {"CDS_Den", "DT_C_Seg", "DBLCB_DT_N_Seg"},
                          {"CDS_Den", "DT_T_CS", "DBLCB_DT_T_NS"}};
    for (const Hint& h : hints) {
        SCOPED_TRACE(h.box);
        auto* box = child<LookupCombo>(*w, h.box);
        bringToView(box);
        set(h.table, h.code, "3");
        // The mouse has to be over the box for its hint to be refreshed from the row.
        QTest::mouseMove(box);
        EXPECT_EQ(box->toolTip(), "Specialist" + br + "3");
        // The hint follows the row: the next move shows the code chosen since.
        set(h.table, h.code, "23");
        // Moving one pixel gives the box a new move event, so the hint is read again from the code
        // just set.
        QTest::mouseMove(box, box->rect().center() + QPoint(1, 0));
        EXPECT_EQ(box->toolTip(), "Canine" + br + "23");
        // A ToolTip help event checks that the shown hint, not only the stored one, follows the
        // row.
        QHelpEvent help(QEvent::ToolTip, box->rect().center(), box->mapToGlobal(box->rect().center()));
        QApplication::sendEvent(box, &help);
        EXPECT_EQ(QToolTip::text(), "Canine" + br + "23");
        QToolTip::hideText();
    }
    // A box without a hint of its own keeps its fixed one.
    auto* type = child<LookupCombo>(*w, "DBLCB_DT_T_N_ST");
    bringToView(type);
    QTest::mouseMove(type);
    EXPECT_EQ(type->toolTip(), "DT_T_N_ST");
}

TEST_F(ClinicalCases, EachSearchBoxNarrowsItsListAndOpensItsOwnLookupBox) {
    // Each list gets two rows so that narrowing to one and widening back to two can both be seen.
    server.answerRows(1833,
                      {{{"cs", "2001"}, {"ns", "Amoxicillin"}}, {{"cs", "3002"}, {"ns", "Ibuprofen forte"}}});
    server.answerRows(1837, {{{"C_Frequency", "229798009"}, {"N_Frequency", "Daily"}},
                             {{"C_Frequency", "1"}, {"N_Frequency", "Twice"}}});
    server.answerRows(
        1838, {{{"C_Route", "386359008"}, {"N_Route", "Oral"}}, {{"C_Route", "2"}, {"N_Route", "Topical"}}});
    server.answerRows(1846, {{{"cs", "602335"}, {"ns", "Referral visit"}}, {{"cs", "901"}, {"ns", "Visit"}}});
    showTab(12);
    showTab(8);
    struct Case {
        const char* search;
        const char* box;
        const char* typed;
        const char* found;
    };
    // Each search box narrows only its own lookup; a number matches codes, and words may be typed
    // in any order.
    const Case cases[] = {
        {"E_Search_dental_Service", "DBLCB_DT_T_NS", "Can", "Canine"},
        {"E_Search_dental_Service", "DBLCB_DT_T_NS", "23", "Canine"}, // a number searches the codes
        {"E_S_Drug_Dental", "DBLCB_dental_drug_ns", "Ibu", "Ibuprofen forte"},
        {"Edit4", "DBLCB_dental_drug_N_Frequency", "Twice", "Twice"},
        {"Edit3", "DBLCB_dental_drug_N_Route", "Top", "Topical"},
        {"Edit6", "DBLookupComboBox15", "3002", "Ibuprofen forte"},
        {"E_Search_drug_dental", "DBLCB_Dental_DrugHistory_NS", "forte Ibu", "Ibuprofen forte"},
        {"E_Search_Druge_DrugeOrdered", "DBLCB_ns_DraugeOrder", "Amox", "Amoxicillin"},
        {"Edit2", "DBLCB_Frequency_DrugeOrder", "Daily", "Daily"},
        {"Edit1", "DBLCB_Rote_Druge_Ordered", "Oral", "Oral"},
        {"E_Search_Druge_DrugHistory", "DBLCB_DrugHistory_NS", "2001", "Amoxicillin"},
        {"E_Search_ActionName", "DBLCB_CareAction_N_ActionName", "Referral", "Referral visit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search);
        auto* search = child<QLineEdit>(*w, c.search);
        auto* box = child<LookupCombo>(*w, c.box);
        bringToView(search);
        QTest::keyClicks(search, c.typed);
        // Typing narrows the list to one entry and opens its popup.
        EXPECT_EQ(box->count(), 1);
        EXPECT_EQ(box->itemText(0), c.found);
        EXPECT_TRUE(box->view()->isVisible());
        box->hidePopup();
        // Emptied, the box shows the whole list again.
        search->selectAll();
        QTest::keyClick(search, Qt::Key_Backspace);
        EXPECT_EQ(box->list()->recordCount(), 2);
    }

    // A service found is chosen from the list the search opened.
    auto* search = child<QLineEdit>(*w, "E_Search_dental_Service");
    bringToView(search);
    // "Spec" matches the first 1538 row, and clicking it in the opened list stores its code "3"
    // and closes the popup.
    QTest::keyClicks(search, "Spec");
    auto* services = child<LookupCombo>(*w, "DBLCB_DT_T_NS");
    ASSERT_TRUE(services->view()->isVisible());
    QAbstractItemView* list = services->view();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 0)).center());
    EXPECT_EQ(value("CDS_Den", "DT_T_CS"), "3");
    EXPECT_FALSE(services->view()->isVisible());
}

TEST_F(ClinicalCases, TheReferredFacilityIdentifierHasTwoBoxesThatEachEditItWhole) {
    showTab(12);
    auto* first = child<QLineEdit>(*w, "DBE_Referr_ReferredFacility_ID");
    auto* second = child<QLineEdit>(*w, "DBE_Referr_ReferredFacility_ID_2");
    EXPECT_EQ(first->text(), "facility");
    EXPECT_EQ(second->text(), "facility");
    bringToView(second);
    second->selectAll();
    // Both boxes edit ReferredFacility_ID; typing the whole value in the second one fills the
    // field and shows it in the first.
    QTest::keyClicks(second, "3fa85f64-5717-4562-b3fc-2c963f66afa6");
    EXPECT_EQ(value("CDS_Referr", "ReferredFacility_ID"), "3fa85f64-5717-4562-b3fc-2c963f66afa6");
    EXPECT_EQ(first->text(), "3fa85f64-5717-4562-b3fc-2c963f66afa6");
}

TEST_F(ClinicalCases, DentalAmountsShowWithThousandsSeparators) {
    showTab(8);
    auto* total = child<QLineEdit>(*w, "DBE_Den_TotalCharge");
    auto* patient = child<QLineEdit>(*w, "DBE_Den_PatientContribution");
    bringToView(total);
    set("CDS_Den", "TotalCharge", "1250000");
    set("CDS_Den", "PatientContribution", "300");
    // Without focus an amount shows thousands separators; small amounts show none.
    EXPECT_EQ(total->text(), "1,250,000");
    EXPECT_EQ(patient->text(), "300");
    // Focus only moves inside an active window, so the test waits for activation before focusing a
    // box.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    // Typed in, the amount is as the row keeps it; a "," typed is dropped.
    total->setFocus();
    EXPECT_EQ(total->text(), "1250000");
    total->selectAll();
    QTest::keyClicks(total, "25,000");
    EXPECT_EQ(total->text(), "25000");
    EXPECT_EQ(value("CDS_Den", "TotalCharge"), "25000");
    patient->setFocus();
    // Leaving the box brings the separators back.
    EXPECT_EQ(total->text(), "25,000");

    answer({Answer::Yes});
    click("BB_CIS_SaveDentalCase");
    ASSERT_TRUE(fake.last("CIS_SaveDentalCase"));
    // The service gets the raw digits, not the text shown.
    EXPECT_EQ(fake.last("CIS_SaveDentalCase")
                  ->value("Message.Composition.DentalTreatment[0].Treatment[0].TotalCharge.Magnitude"),
              "25000");
}

TEST_F(ClinicalCases, BenchButtonsWriteOnlyTheirMemoAndGrid) {
    // Right 1009 opens the bench tab and its buttons.
    test::FormTest::grant({"1009"});
    showTab(15);
    QStringList logged;
    programState().logOn = true;
    programState().logWindowSink = [&](const QString& line) { logged << line; };
    const int before = sent().size();
    const ExchangeValues kept = exchangeValues();
    fake.answer<RInsuranceInquiryVOArray>("CIS_CallupInsurance2", [](RInsuranceInquiryVOArray& r) {
        r.Count = 2;
        setKvText(r.Data[0].Insurer.Value, "First insurer");
        setKvText(r.Data[1].Insurer.Value, "Second insurer");
    });
    // The memo shows every insurer of the answer while the grid takes only the first; six grid
    // rows with the insurer at row 1.
    click("Button3");
    auto* memo = child<QPlainTextEdit>(*w, "Memo1");
    EXPECT_TRUE(memo->toPlainText().contains("Second insurer"));
    DataSet* grid = table("CDS_check_insura");
    QStringList rows;
    for (int r = 0; r < grid->recordCount(); ++r)
        rows << grid->valueAt(r, 0);
    EXPECT_EQ(rows.size(), 6);
    EXPECT_EQ(rows.value(1), "First insurer");
    EXPECT_FALSE(rows.join('|').contains("Second insurer"));
    click("Button4");
    EXPECT_TRUE(memo->toPlainText().contains("HID-1"));
    // The bench buttons write only to the memo and grid: exchange values keep their old values and
    // no server operation is sent.
    EXPECT_EQ(exchangeValues().insurer_name, kept.insurer_name);
    EXPECT_EQ(exchangeValues().taken_hid, kept.taken_hid);
    EXPECT_EQ(sent().size(), before);

    // The save exports pass the validation switch; its report is what the memo shows.
    child<QCheckBox>(*w, "ChckSepas")->setChecked(true);
    fake.answerError("CIS_SaveDentalCase", "validation report");
    click("BB_SaveDentalCase");
    EXPECT_EQ(memo->toPlainText(), "validation report");
    EXPECT_EQ(fake.last("CIS_SaveDentalCase")->value("JustSepasValidation"), "1");
    // Each export button writes an answer containing a CompositionUID into the memo, which is
    // cleared before each one.
    for (const char* name : {"Button10", "Button11", "Button12", "Button13", "Button14", "BB_ReferralFeedback"}) {
        SCOPED_TRACE(name);
        memo->clear();
        click(name);
        EXPECT_TRUE(memo->toPlainText().contains("CompositionUID")) << memo->toPlainText().toStdString();
    }
    EXPECT_EQ(fake.last("CIS_SaveMedicationPrescription")->value("JustSepasValidation"), "1");

    // A person check that fails leaves the grid as it was.
    fake.answerError("CIS_GetPersonByBirth", "Exception: not found");
    click("Button2");
    EXPECT_EQ(memo->toPlainText(), "Exception: not found");
    EXPECT_EQ(exchangeValues().patient_birth_date_text, kept.patient_birth_date_text);
    EXPECT_EQ(sent().size(), before);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('|').toStdString();
    EXPECT_TRUE(logged.isEmpty()) << logged.join('|').toStdString();
    programState().logWindowSink = nullptr;
    programState().logOn = false;
    roundAndClose();
}

TEST_F(ClinicalCases, BenchWithoutAServiceOrTheRightSaysSo) {
    // failLoad makes the service unavailable; Button20 is clicked while it is so.
    fake.failLoad = true;
    child<QPushButton>(*w, "Button20")->click();
    test::FormTest::grant({"1009"});
    auto* memo = child<QPlainTextEdit>(*w, "Memo1");
    // With the right granted but no service, each of these buttons writes "CIS is not ready".
    for (const char* name : {"Button3", "Button13", "Button15", "Button23"}) {
        SCOPED_TRACE(name);
        click(name);
        EXPECT_EQ(memo->toPlainText(), "CIS is not ready");
    }
    // With no rights, Button3 shows a message and makes no service call.
    test::FormTest::grant({});
    const int calls = fake.calls.size();
    click("Button3");
    EXPECT_EQ(fake.calls.size(), calls);
    EXPECT_FALSE(ui.messages().isEmpty());
}

TEST_F(ClinicalCases, TheWindowFitsTheScreen) {
    // On each of the three largest tabs, the least size the window needs must fit 1366×768.
    for (int tab : {8, 12, 15}) {
        showTab(tab);
        QApplication::processEvents();
        const QSize least = w->minimumSizeHint();
        EXPECT_LE(least.width(), 1366) << tab;
        EXPECT_LE(least.height(), 768) << tab;
    }
}

TEST_F(ClinicalCases, BenchReferralGoesThroughTheSenderToo) {
    test::FormTest::grant({"1009"});
    showTab(15);
    // The bench referral starts the sender and writes the same message file with its physical
    // exams.
    click("Button16");
    ASSERT_EQ(ui.of("start").size(), 1);
    EXPECT_TRUE(test::readFile(senderFolder() + "/XML/ReferralCaseMessage.xml").contains("<PhysicalExams>"));
    ASSERT_TRUE(test::answerAsSender(ui, senderFolder(),
                                     "CompositionUID: C-9\r\nErrorMessage: \r\nMessageUID: M-9\r\npatientUID: P-9\r\n"));
    auto* memo = child<QPlainTextEdit>(*w, "Memo1");
    // The answer goes to the memo only: nothing is recorded and the default IDs stay empty.
    ASSERT_TRUE(waitFor([&] { return memo->toPlainText().contains("C-9"); }));
    // Nothing is recorded and no default ID changes.
    EXPECT_EQ(count(5485), 0);
    EXPECT_EQ(exchangeValues().default_composition_uid, "");
    EXPECT_EQ(exchangeValues().default_id_value, "");
}

TEST_F(ClinicalCases, ClosingTheWindowEndsAWaitingSender) {
    showTab(12);
    answer({Answer::Yes});
    click("BB_CIS_ReferPatientRecord");
    ASSERT_EQ(ui.of("start").size(), 1);
    const int before = sent().size();
    // Closing while the sender waits ends it once; a later answer is not accepted, and nothing
    // more is sent or shown.
    w->close();
    EXPECT_EQ(ui.of("end"), QStringList{"1001"});
    EXPECT_FALSE(test::answerAsSender(ui, senderFolder(), "CompositionUID: late\r\n"));
    QTest::qWait(20);
    EXPECT_EQ(sent().size(), before);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('|').toStdString();
}
