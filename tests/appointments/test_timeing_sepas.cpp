/*
 * Tests how the appointment window Ttimeing_f works with the national service, using a fixture
 * with a fake local server (server), a fake national service (national) and a recorder for
 * messages and confirmation answers (ui). Each test writes the settings file, scripts server
 * answers by request code and national answers by method name, and triggers menu actions by object
 * name. It then compares the requests sent (a code and its parameter text, in order), the national
 * calls and their field values, and the messages shown. The window reads its settings when it is
 * built, so settings are written before each window is made.
 */
#include "appointments/internal/timeing_f.h"
#include "core/ui/datagrid.h"
#include "tests/appointments/timeingfixture.h"
#include "tests/support/fakenationalservice.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace kv;
using kv::test::Row;

namespace {

// Tracking ids used as TQ_ID values: tq1 sits on slot 55 in the fixture's slot list, and tq2 is
// what the scripted service hands back when publishing.
const QString tq1 = QStringLiteral("3fa85f64-5717-4562-b3fc-2c963f66afa6");
const QString tq2 = QStringLiteral("7ab85f64-5717-4562-b3fc-2c963f66afa7");

// Fixture that turns the national side on and loads two slots: 55, which carries tq1, and a free
// slot 56 with no tracking id.
class TimeingNational : public test::TimeingTest {
protected:
    void SetUp() override {
        TimeingTest::SetUp();
        // "-1" turns the national side on, as the "0" run in the first test shows. HF_ID_ID and
        // HF_Address reappear as HealthCareFacilityID.ID and HealthcareFacilityUnit.Address in the
        // service calls.
        writeSepasSettings({{"Act_Sepas_Timeing", "-1"}, {"HF_ID_ID", "F-1"}, {"HF_Address", "Street 1"}});
        // The slot list is answered once here, yet the later reloads (request 2331) in the removal
        // tests get these same two rows.
        server.answerRows(2331, {slotWithTq("55", "9", "Ali Rezaei", tq1), slot("56", "0", "")});
    }

    // Assigns through structured-binding references, so the copy's TQ_ID column is overwritten in
    // place. If slot() gave no TQ_ID column, the row would come back unchanged.
    static Row slotWithTq(const char* id, const char* cp, const char* np, const QString& tq) {
        Row r = slot(id, cp, np);
        for (auto& [name, value] : r)
            if (name == QLatin1String("TQ_ID"))
                value = tq;
        return r;
    }
    // Making the window active lets focus-based checks work. Clearing requests, messages and
    // national calls after construction keeps the constructor's load calls and first slot request
    // out of every assertion.
    std::unique_ptr<Ttimeing_f> openBook() {
        auto w = std::make_unique<Ttimeing_f>();
        w->show();
        QApplication::setActiveWindow(w.get());
        server.clearRequests();
        ui.clear();
        national.calls.clear();
        return w;
    }
    static void trigger(Ttimeing_f& w, const char* name) { child<QAction>(w, name)->trigger(); }
    static void focusSlots(Ttimeing_f& w) { child<DataGrid>(w, "DBG_timeing")->setFocus(); }
    // Request codes only, in send order, for checks where the parameter text does not matter.
    QStringList ops() const {
        QStringList out;
        for (const P& p : sent())
            out << p.first;
        return out;
    }
    // Stubs the cancel-reason form so that opening it fills openerResults().cancelReason instead
    // of waiting for input. In these tests code 2 ends up as reason 302 and code 3 as 301.
    void pickReason(const CancelReason& reason) {
        stubForm(QStringLiteral("Ttimeing_cansel_f"), [reason] { openerResults().cancelReason = reason; });
    }
    // Makes every status query answer coded string "C"+value with value v. With the default
    // setting, "3" is the status that blocks a book cancellation.
    void status(const char* value) {
        const QString v = QString::fromLatin1(value);
        national.answer<RDO_CODED_TEXT>("CIS_GetAppointmentStatus",
                                        [v](RDO_CODED_TEXT& r) { setCodedText(r, "C" + v, "HQS", v); });
    }
    // One row of the publish query (request 5507) with every column the publish run reads. Passing
    // a date such as "1399/1/12" gives the row the run is expected to skip.
    static Row publishRow(const char* id, const char* date = "1399/12/12") {
        return Row{{"id_timeing", id},      {"SDate", date},         {"STime", "08:30"},      {"DPP", "15"},
                   {"QN", "1254"},          {"BSDate", "1399/12/10"}, {"BSTime", "08:00:00"},  {"BEDate", "1399/12/11"},
                   {"BETime", "20:00:00"},  {"LID", "74"},           {"cs", "970015"},        {"ns", "visit"},
                   {"Quota_C", "101"},      {"Quota_N", "free"},     {"Provider_FN", "Sara"}, {"Provider_LN", "Karimi"},
                   {"Provider_ID", "M-77"}, {"Provider_CS", "S12"},  {"Provider_NS", "heart"}};
    }
    // Parameter text of a queued removal: kind ("111" for a schedule withdrawal, "122" for an
    // appointment removal in these tests), slot id, national id, tracking id, an empty field,
    // reason code and the service operation name.
    QString removeText(const QString& kind, const char* id, const QString& nid, const QString& tq,
                       const char* reason, const char* name) const {
        return prefix + QStringLiteral(",'%1','%2','%3','%4','','%5','%6'")
                            .arg(kind, QLatin1String(id), nid, tq, QLatin1String(reason), QLatin1String(name));
    }

    test::FakeNationalService national;
};

// The same settings, read with three timer values, must always load one handle on construction and
// release it on destruction.
TEST_F(TimeingNational, TheSwitchLoadsTheHandleAndTheWindowUnloadsIt) {
    struct Case {
        const char* minutes;
        bool timer;
        int interval;
        bool warned;
    };
    // Minutes become milliseconds: 5 gives 300000 and 10 gives 600000. "0" leaves the timer
    // stopped, and only the 5-minute case shows a warning.
    for (const Case& c : {Case{"0", false, 0, false}, Case{"5", true, 300000, true}, Case{"10", true, 600000, false}}) {
        writeSepasSettings({{"Act_Sepas_Timeing", "-1"}, {"Synchronization_Sepas_Timer", c.minutes}});
        national.calls.clear();
        ui.clear();
        {
            Ttimeing_f w;
            // Construction unloads before it loads, so a handle that is still held is released
            // first.
            EXPECT_EQ(national.names(), (QStringList{"CIS_Unload", "CIS_Load"})) << c.minutes;
            EXPECT_EQ(national.live, 1);
            EXPECT_EQ(w.sepasTimer()->isActive(), c.timer) << c.minutes;
            if (c.timer)
                EXPECT_EQ(w.sepasTimer()->interval(), c.interval);
            EXPECT_EQ(ui.messages().size(), c.warned ? 1 : 0) << c.minutes;
            EXPECT_TRUE(child<QPushButton>(w, "BB_Create_Timeing_3726")->isEnabled());
            EXPECT_TRUE(child<QMenu>(w, "MN_Time_Sepas_Behdasht")->menuAction()->isVisible());
        }
        EXPECT_EQ(national.live, 0) << c.minutes;
    }
    // With the switch at "0", even a nonzero timer setting gives no service calls, no running
    // timer and a hidden menu.
    writeSepasSettings({{"Act_Sepas_Timeing", "0"}, {"Synchronization_Sepas_Timer", "10"}});
    national.calls.clear();
    Ttimeing_f off;
    EXPECT_TRUE(national.calls.isEmpty());
    EXPECT_FALSE(off.sepasTimer()->isActive());
    EXPECT_FALSE(child<QMenu>(off, "MN_Time_Sepas_Behdasht")->menuAction()->isVisible());
}

TEST_F(TimeingNational, AMissingSettingsFileIsSaidAndTheNationalSideStaysHidden) {
    // Without the settings file the window still opens, but it shows one message and never touches
    // the service.
    QFile::remove(sepasSettingsPath());
    Ttimeing_f w;
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().first().startsWith("FILE NOT FOUND\n\r"));
    EXPECT_TRUE(national.calls.isEmpty());
}

TEST_F(TimeingNational, PublishingRecordsOnlyATrackingIdOfAKnownSlotAndSkipsABadRow) {
    auto w = openBook();
    // Five rows lead to four service calls. With the row dated 1399/1/12 skipped, the queued
    // answers below go to 91, 92, 0 and 94 in that order.
    server.answerRows(5507, {publishRow("91"), publishRow("92"), publishRow("0"), publishRow("93", "1399/1/12"),
                             publishRow("94")});
    // Queued answers are used in call order. Slot 91 gets a ten-character answer and is not
    // recorded. Slot 92 gets an eleven-character one and is recorded. Slot 0 gets one too but is
    // not recorded, and 94 gets tq2.
    national.queueAnswer<QString>("CIS_AddProviderScheduling", [](QString& a) { a = "0123456789"; });
    national.queueAnswer<QString>("CIS_AddProviderScheduling", [](QString& a) { a = "01234567890"; });
    national.queueAnswer<QString>("CIS_AddProviderScheduling", [](QString& a) { a = "01234567890"; });
    national.queueAnswer<QString>("CIS_AddProviderScheduling", [](QString& a) { a = tq2; });
    // Every recording is refused here, so each refusal is shown and the refused ids are listed at
    // the end.
    server.answerStatus(5504, "0", "refused");
    trigger(*w, "MN_Take_TQ_ID_All_5507");
    // The publish query ignores the current slot and always asks for the whole day, 00:01 to
    // 23:59, with zero filters.
    const QString fixed = prefix + ",'0','0','0','00:01','23:59','0','0','0','0','0','0','0','0'";
    EXPECT_EQ(sent(), (QList<P>{P{"5507", fixed}, P{"5504", prefix + ",'92','01234567890'"},
                                P{"5504", prefix + ",'94','" + tq2 + "'"}}));
    // The malformed row never reaches the service.
    ASSERT_EQ(national.names().count("CIS_AddProviderScheduling"), 4);
    const auto* call = national.last("CIS_AddProviderScheduling");
    // Expected fields of the last call, for slot 94. Some come from the row; the assigner, issuer,
    // type and terminology values are not in it. Leading zeros are dropped: "08:30" gives Hour 8,
    // and BSDate 1399/12/10 gives Day 10.
    const QPair<const char*, const char*> values[] = {
        {"Provider.FirstName", "Sara"},
        {"Provider.Identifier.Assigner", "Med_Council"},
        {"Provider.Identifier.ID", "M-77"},
        {"Provider.Identifier.Issuer", "Med_Council"},
        {"Provider.Identifier.Type_", "Med_ID"},
        {"Provider.Specialty.Terminology_id", "thritaEHR.specialty"},
        {"HealthcareFacilityUnit.Address", "Street 1"},
        {"StartDateTime.Year", "1399"},
        {"StartDateTime.Month", "12"},
        {"StartDateTime.Day", "12"},
        {"StartDateTime.Hour", "8"},
        {"StartDateTime.Minute", "30"},
        {"DurationPerPatient", "15"},
        {"QueueNumber", "1254"},
        {"Service.Coded_string", "970015"},
        {"Service.Terminology_id", "RVU3"},
        {"Quota.Coded_string", "101"},
        {"Quota.Terminology_id", "HQS"},
        {"Quota.Value", "free"},
        {"LocalID", "74"},
        {"BookingStartDate.Day", "10"},
        {"BookingExpiryDate.Hour", "20"}};
    for (const auto& [key, value] : values)
        EXPECT_EQ(call->value(QString::fromLatin1(key)), QString::fromLatin1(value)) << key;
    // Only hour and minute are set for the start time, because the slot time has no seconds.
    EXPECT_FALSE(call->values.contains("StartDateTime.Second"));
    // Both refusals are listed after a run from the menu.
    ASSERT_EQ(ui.messages().size(), 1 + 2); // the gateway's two refusals, then the list
    EXPECT_TRUE(ui.messages().last().endsWith("\n\r92\n\r94"));
}

TEST_F(TimeingNational, AWithdrawalThatFailsIsQueuedAndStillRecordedHere) {
    // The same reason is picked for every case, so reason 302 appears in all three.
    pickReason(CancelReason{2, QString(), QStringLiteral("any")});
    struct Case {
        const char* name;
        std::function<void(test::FakeNationalService&)> script;
        bool queued;
    };
    const Case cases[] = {
        {"error", [](test::FakeNationalService& n) { n.answerError("CIS_RemoveProviderScheduling", "Exception: down"); },
         true},
        {"false", [](test::FakeNationalService& n) { n.answer<bool>("CIS_RemoveProviderScheduling", [](bool& b) { b = false; }); },
         true},
        {"true", [](test::FakeNationalService& n) { n.answer<bool>("CIS_RemoveProviderScheduling", [](bool& b) { b = true; }); },
         false},
    };
    // Whatever the service does, the withdrawal is recorded locally (request 5508) and the slots
    // reload. A local queue entry (request 5520) is added before that only when the service failed
    // or answered false.
    for (const Case& c : cases) {
        auto w = openBook();
        c.script(national);
        // The patient's national id is set so the queued removal text carries it.
        exchangeValues().patient_nid = "0012345678";
        server.answerStatus(5520, "1");
        server.answerStatus(5508, "1");
        // Single-slot actions act on the focused slot list's current row, slot 55 here.
        focusSlots(*w);
        trigger(*w, "MN_Remove_TQ_ID_One_5507");
        QList<P> expected;
        if (c.queued)
            expected << P{"5520", removeText("111", "55", "0012345678", tq1, "302", "RemoveProviderScheduling")};
        expected << P{"5508", prefix + ",'55','" + tq1 + "','302'"} << P{"2331", prefix + ",'1402/10/20','7','0'"};
        EXPECT_EQ(sent(), expected) << c.name;
        const auto* call = national.last("CIS_RemoveProviderScheduling");
        ASSERT_TRUE(call);
        EXPECT_EQ(call->value("TrackingQueueID"), tq1);
        EXPECT_EQ(call->value("Reason.Coded_string"), "302");
        // The reason text sent with code 302, compared as it stands.
        EXPECT_EQ(call->value("Reason.Value"), QStringLiteral("عدم امکان حضور پزشک"));
    }
    // Publishing one slot needs the slot list's focus: without it nothing is sent and the list comes forward.
    auto w = openBook();
    // Focus is moved away from the slot list to show the guard that refuses a single-slot publish.
    child<QLineEdit>(*w, "E_Search_Day")->setFocus();
    trigger(*w, "MN_Take_TQ_ID_One_5507");
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" لطفا روی لیست نوبت ها باشید و یک نوبت انتخاب شود ")});
    EXPECT_TRUE(child<DataGrid>(*w, "DBG_timeing")->hasFocus());
}

TEST_F(TimeingNational, TheBookCancelsAtTheServiceUnlessTheStatusForbidsIt) {
    // Code 3 becomes reason 301 in every cancellation below.
    pickReason(CancelReason{3, QString(), QStringLiteral("patient")});
    const QString statusText = prefix + ",'55','" + tq1 + "','C%1'";
    const QString local = prefix + ",'0012345678','55','301','RemoveAppointment 1725  '";
    const QString queued = removeText("122", "55", "0012345678", tq1, "301", "RemoveAppointment");
    const QString reload = prefix + ",'1402/10/20','7','0'";
    server.answerStatus(5511, "1");
    server.answerStatus(1725, "1");
    server.answerStatus(5520, "1");

    auto w = openBook();
    // Status "3" is the default blocked one. After the user confirms, only the status is recorded
    // (request 5511), the service removal is never called and one message explains why.
    status("3");
    // Answers the confirmation the cancellation asks for.
    ui.answers.enqueue(Interaction::Answer::Yes);
    trigger(*w, "Mn_Cancel_time");
    EXPECT_EQ(sent(), (QList<P>{P{"5511", statusText.arg("3")}}));
    EXPECT_FALSE(national.names().contains("CIS_RemoveAppointment"));
    EXPECT_EQ(ui.messages().size(), 1);

    struct Case {
        const char* name;
        std::function<void(test::FakeNationalService&)> script;
        bool failed;
    };
    const Case cases[] = {
        {"error", [](test::FakeNationalService& n) { n.answerError("CIS_RemoveAppointment", "Exception: down"); }, true},
        {"false", [](test::FakeNationalService& n) { n.answer<bool>("CIS_RemoveAppointment", [](bool& b) { b = false; }); },
         true},
        {"true", [](test::FakeNationalService& n) { n.answer<bool>("CIS_RemoveAppointment", [](bool& b) { b = true; }); },
         false},
    };
    // With a status the book allows, the status, the local cancellation (request 1725) and the
    // reload are sent in that order. A queued removal follows only when the service call failed.
    for (const Case& c : cases) {
        auto book = openBook();
        status("2");
        c.script(national);
        ui.answers.enqueue(Interaction::Answer::Yes);
        trigger(*book, "Mn_Cancel_time");
        QList<P> expected{P{"5511", statusText.arg("2")}, P{"1725", local}, P{"2331", reload}};
        if (c.failed)
            expected << P{"5520", queued};
        EXPECT_EQ(sent(), expected) << c.name;
        // A failure is said; a cancellation the service took is not.
        EXPECT_EQ(ui.messages().size(), c.failed ? 1 : 0) << c.name;
        const auto* call = national.last("CIS_RemoveAppointment");
        ASSERT_TRUE(call);
        EXPECT_EQ(call->value("PersonID.ID"), "0012345678");
        EXPECT_EQ(call->value("PersonID.Type_"), "National_Code");
        EXPECT_EQ(call->value("Reason.Coded_string"), "301");
        // The selected tracking id is cleared only after the service took the cancellation, so a
        // failed one keeps it for the queued retry.
        EXPECT_EQ(exchangeValues().selected_TQ_ID.isEmpty(), !c.failed) << c.name;
    }

    // A slot without a tracking id is cancelled here only.
    server.answerRows(2331, {slot("55", "9", "Ali Rezaei")});
    auto plain = openBook();
    server.answerStatus(3722, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    trigger(*plain, "Mn_Cancel_time");
    EXPECT_EQ(ops(), (QStringList{"3722", "2331"}));
    EXPECT_TRUE(national.calls.isEmpty());
}

TEST_F(TimeingNational, TheBlockedStatusIsASetting) {
    // Both statuses are read from settings. When either setting is absent, it falls back to "3",
    // as the checks at the end show.
    writeSepasSettings({{"Act_Sepas_Timeing", "-1"}, {"Cancel_Blocked_Status", "4"}, {"Kiosk_Cancellable_Status", "5"}});
    EXPECT_EQ(bookCancelBlockedStatus(), "4");
    EXPECT_EQ(kioskCancellableStatus(), "5");
    pickReason(CancelReason{3, QString(), QStringLiteral("patient")});
    server.answerStatus(5511, "1");
    server.answerStatus(1725, "1");
    auto w = openBook();
    // The blocked status is now "4", so status "3" lets the service removal go ahead.
    status("3"); // no longer the blocked one
    national.answer<bool>("CIS_RemoveAppointment", [](bool& b) { b = true; });
    ui.answers.enqueue(Interaction::Answer::Yes);
    trigger(*w, "Mn_Cancel_time");
    EXPECT_TRUE(national.names().contains("CIS_RemoveAppointment"));
    writeSepasSettings({{"Act_Sepas_Timeing", "-1"}});
    EXPECT_EQ(bookCancelBlockedStatus(), "3");
    EXPECT_EQ(kioskCancellableStatus(), "3");
}

// A timer run first asks the server whether to proceed (request 5531 with the day). A "0" answer
// sends nothing else and stops the timer.
TEST_F(TimeingNational, ATimerRunAsksTheServerFirstAndARefusalStopsTheTimerForGood) {
    auto w = openBook();
    server.answerStatus(5531, "0");
    // A 5 ms interval makes the tick fire at once; QTRY_VERIFY spins the event loop until the
    // request appears.
    w->sepasTimer()->start(5);
    QTRY_VERIFY(!sent().isEmpty());
    EXPECT_EQ(sent(), (QList<P>{P{"5531", prefix + ",'1402/10/20'"}}));
    EXPECT_FALSE(w->sepasTimer()->isActive());

    // The menu's run does not ask, and goes through the whole chain.
    server.clearRequests();
    // The menu run skips the server question. It publishes (5507, 5504), withdraws the pending
    // rows (5527), records each accepted withdrawal (5528), then reloads and queries statuses
    // (5512).
    server.answerRows(5507, {publishRow("92")});
    national.answer<QString>("CIS_AddProviderScheduling", [](QString& a) { a = tq2; });
    server.answerStatus(5504, "1");
    server.answerRows(5527, {Row{{"id_timeing", "55"}, {"TQ_ID", tq1}, {"C_Reason_Remove", "305"},
                                {"N_Reason_Remove", "gone"}},
                             Row{{"id_timeing", "57"}, {"TQ_ID", tq2}, {"C_Reason_Remove", ""}, {"N_Reason_Remove", ""}}});
    // The first withdrawal (slot 55, reason 305) is accepted and recorded. The second (slot 57)
    // fails and sends no 5528.
    national.queueAnswer<bool>("CIS_RemoveProviderScheduling", [](bool& b) { b = true; });
    national.queueError("CIS_RemoveProviderScheduling", "Exception: down");
    server.answerStatus(5528, "1");
    server.answerRows(5512, {});
    trigger(*w, "N191");
    EXPECT_EQ(ops(), (QStringList{"5507", "5504", "5527", "5528", "2331", "5512", "2331", "2331"}));
    EXPECT_EQ(sentOf("5528").first().second, removeText("111", "55", QString(), tq1, "305", "RemoveProviderScheduling"));
    // Slot 57's empty reason is sent as 302.
    EXPECT_EQ(national.last("CIS_RemoveProviderScheduling")->value("Reason.Coded_string"), "302");
}

TEST_F(TimeingNational, ATickWhileARunIsUnderWayStartsNothing) {
    auto w = openBook();
    server.answerStatus(5531, "1");
    server.answerRows(5507, {publishRow("92")});
    // Counts how often the nested call happens, to prove the service answer really ran inside the
    // run.
    int nested = 0;
    national.answer<QString>("CIS_AddProviderScheduling", [&](QString& a) {
        // The timer fires while the run waits on the service (a message box does the same).
        ++nested;
        // Re-enters the run while it is still under way; the guard must make this return without
        // sending anything.
        w->Sync_All_Procedure_For_Sepas(false);
        a = "short";
    });
    server.answerRows(5527, {});
    server.answerRows(5512, {});
    w->Sync_All_Procedure_For_Sepas(false);
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(sentOf("5531").size(), 1);
    EXPECT_EQ(sentOf("5507").size(), 1);
    // The run over, the next tick runs again.
    server.clearRequests();
    // The guard is released when the run ends, so a later tick asks the server again.
    w->Sync_All_Procedure_For_Sepas(false);
    EXPECT_EQ(sentOf("5531").size(), 1);
}

TEST_F(TimeingNational, ATimerRunLogsRefusedBlocksWithoutAMessageBox) {
    auto w = openBook();
    server.answerStatus(5531, "1");
    server.answerRows(5507, {publishRow("92")});
    national.answer<QString>("CIS_AddProviderScheduling", [](QString& a) { a = tq2; });
    // The recording of slot 92 is refused. A run called with false, as the timer does, must write
    // the refused ids to the log rather than show them.
    server.answerStatus(5504, "0");
    server.answerRows(5527, {});
    server.answerRows(5512, {});
    w->Sync_All_Procedure_For_Sepas(false);
    for (const QString& m : ui.messages())
        EXPECT_FALSE(m.endsWith("\n\r92"));
    EXPECT_TRUE(logText().contains("\n\r92"));
}

TEST_F(TimeingNational, TheRemovedScheduleListRecordsEveryIdOfItsLines) {
    auto w = openBook();
    // This status code is sent with every tracking id from the removed-schedule list.
    nationalAppointmentValues().national_status_code = "7";
    national.answer<QString>("CIS_GetRemovedProviderSchedulingList",
                             [](QString& list) { list = tq1 + "\r\n" + tq2 + "\r\n"; });
    server.answerStatus(2357, "1");
    // No answer is queued, so the confirmation is declined and the service is never called.
    trigger(*w, "N161"); // No
    EXPECT_TRUE(national.calls.isEmpty());
    ui.answers.enqueue(Interaction::Answer::Yes);
    trigger(*w, "N161");
    EXPECT_EQ(sent(), (QList<P>{P{"2357", prefix + ",'" + tq1 + "','7'"}, P{"2357", prefix + ",'" + tq2 + "','7'"}}));
    const auto* call = national.last("CIS_GetRemovedProviderSchedulingList");
    // The facility id comes from the HF_ID_ID setting. The assigner and type are fixed, and the
    // asked range runs from hour 8 to hour 21.
    EXPECT_EQ(call->value("HealthCareFacilityID.ID"), "F-1");
    EXPECT_EQ(call->value("HealthCareFacilityID.Assigner"), "MOHME_IT");
    EXPECT_EQ(call->value("HealthCareFacilityID.Type_"), "Org_ID");
    EXPECT_EQ(call->value("StartDateTime.Hour"), "8");
    EXPECT_EQ(call->value("EndDateTime.Hour"), "21");

    // The patients' list is only shown; an error is shown too.
    server.clearRequests();
    // The removed-appointment list is only shown: its error text becomes the one message, and
    // nothing is recorded.
    national.answerError("CIS_GetRemovedAppointmentList", "Exception: down");
    ui.clear();
    ui.answers.enqueue(Interaction::Answer::Yes);
    trigger(*w, "N151");
    EXPECT_EQ(ui.messages(), QStringList{"Exception: down"});
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(TimeingNational, TheReasonDrivenWithdrawalTakesOnlyBlocksOfStatusOne) {
    // Maps combo code 4 to reason code 305, which is the reason sent to the service below.
    server.answerRows(1538, {Row{{"c_combo", "4"}, {"rc", "305"}, {"n_combo", "doctor away"}}});
    auto w = openBook();
    // Outside the settings tab the run refuses, shows a message and switches to tab 4 for the
    // user.
    trigger(*w, "N141"); // not on the settings tab
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("  لطفا پارامتر های مربوطه انتخاب شود  ")});
    EXPECT_EQ(child<QTabWidget>(*w, "Page_Control_1")->currentIndex(), 4);
    ui.clear();
    trigger(*w, "N141"); // no reason
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("  لطفا علت حذف مشخص شود  ")});
    EXPECT_TRUE(sent().isEmpty());

    // The reason code is set both in the criteria record and in its edit field.
    w->criteria()->fieldByName(u"C_Reason_Remove").setAsString("4");
    child<QLineEdit>(*w, "DBE_C_Reason_Remove")->setText("4");
    // Each block's status is asked in turn. Only slot 55, answered "1", is withdrawn (5511,
    // service removal, 5508, reload). Slot 57, answered "2", gets its status recorded and nothing
    // more.
    server.answerRows(5514, {Row{{"id_timeing", "55"}, {"TQ_ID", tq1}}, Row{{"id_timeing", "57"}, {"TQ_ID", tq2}},
                             Row{{"id_timeing", "58"}, {"TQ_ID", "ABCDEFGHIJKL"}}});
    national.queueAnswer<RDO_CODED_TEXT>("CIS_GetAppointmentStatus", [](RDO_CODED_TEXT& r) { setCodedText(r, "a", "HQS", "1"); });
    national.queueAnswer<RDO_CODED_TEXT>("CIS_GetAppointmentStatus", [](RDO_CODED_TEXT& r) { setCodedText(r, "b", "HQS", "2"); });
    national.queueError("CIS_GetAppointmentStatus", "Exception: down");
    national.answer<bool>("CIS_RemoveProviderScheduling", [](bool& b) { b = true; });
    server.answerStatus(5511, "1");
    server.answerStatus(5508, "1");
    ui.clear();
    trigger(*w, "N141");
    EXPECT_EQ(ops(), (QStringList{"5514", "5511", "5508", "2331", "5511"}));
    EXPECT_EQ(national.names().count("CIS_RemoveProviderScheduling"), 1);
    EXPECT_EQ(national.last("CIS_RemoveProviderScheduling")->value("TrackingQueueID"), tq1);
    EXPECT_EQ(national.last("CIS_RemoveProviderScheduling")->value("Reason.Coded_string"), "305");
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" انجام شد - لطفا رفرش نمایید ")});

    // A reason the list lacks ends the run at once.
    server.clearRequests();
    ui.clear();
    // Code 9 is not in the combo list answered for 1538, so the run stops after fetching blocks
    // and shows an error.
    w->criteria()->fieldByName(u"C_Reason_Remove").setAsString("9");
    trigger(*w, "N141");
    EXPECT_EQ(ops(), QStringList{"5514"});
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" خطا در انتخاب  علت حذف ")});
}

TEST_F(TimeingNational, TheDayAndExpertQueryAsksForEveryBlockAndRecordsWholeAppointments) {
    auto w = openBook();
    // One schedule block from the day-and-expert query; its Provider_ID becomes the provider id of
    // that block's service call.
    auto block = [](const char* id) {
        return Row{{"id_timeing", id}, {"SDT_Year", "1402"}, {"SDT_Month", "10"}, {"SDT_Day", "20"}, {"SDT_Hour", "8"},
                   {"SDT_Minute", "0"}, {"SDT_Second", "0"}, {"EDT_Year", "1402"}, {"EDT_Month", "10"},
                   {"EDT_Day", "20"}, {"EDT_Hour", "21"}, {"EDT_Minute", "0"}, {"EDT_Second", "0"},
                   {"Provider_ID", id}, {"cs", "40"}};
    };
    server.answerRows(5529, {block("M-1"), block("M-2")});
    // The server's flag "1" allows the service queries; "2" at the end turns them off.
    server.answerStatus(5532, "1");
    server.answerRows(5512, {});
    national.answer<RPersonAppointmentVOArray>("CIS_GetAppointments", [](RPersonAppointmentVOArray& list) {
        list.Count = 20; // more than a list can hold: only its 16 entries are read
        for (int i = 0; i < MAXLEN; ++i) {
            // Entry 0 has a nine-digit national code and is not recorded, so each block records 15
            // of its 16 entries.
            setKvText(list.Data[i].Person.Nationalcode, i == 0 ? "001234567" : "0012345678");
            setKvText(list.Data[i].TrackingQeueID, "0123456789");
        }
    });
    trigger(*w, "MN_Get_All_Status");
    EXPECT_EQ(national.names().count("CIS_GetAppointments"), 2);
    EXPECT_EQ(national.calls[0].value("Provider.Identifier.ID"), "M-1");
    EXPECT_EQ(national.calls[1].value("Provider.Identifier.ID"), "M-2");
    EXPECT_EQ(sentOf("5529").first().second,
              prefix + ",'0','1402/10/20','1402/10/20','00:01','23:59','15','0','7','0','1','','',''");
    EXPECT_EQ(sentOf("5532").first().second, prefix + ",'7'");
    const QList<P> recorded = sentOf("5519");
    // Two blocks times 15 recorded appointments. Each record carries 7 fixed values plus 27 from
    // the appointment.
    ASSERT_EQ(recorded.size(), 2 * 15);
    EXPECT_EQ(paramValues(recorded.first().second).size(), 7 + 27);

    // Without the server's flag nothing is asked.
    national.calls.clear();
    server.answerStatus(5532, "2");
    trigger(*w, "MN_Get_All_Status");
    EXPECT_FALSE(national.names().contains("CIS_GetAppointments"));
}

TEST_F(TimeingNational, TheRangeQueryNeedsTheSettingsTabAndExactlyOneBlock) {
    auto w = openBook();
    // The settings tab is opened first so the check reaches the missing-doctor guard.
    child<QTabWidget>(*w, "Page_Control_1")->setCurrentIndex(4);
    trigger(*w, "MN_GetAppointments");
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" لطفا پزشک انتخاب شود  ")});
    child<QLineEdit>(*w, "DBE_cp_expert")->setText("7");
    child<QLineEdit>(*w, "DBE_cs")->setText("40");
    // Both zero and two blocks are refused with the same no-data message, since exactly one block
    // is needed.
    for (int rows : {0, 2}) {
        ui.clear();
        QList<Row> answer;
        for (int i = 0; i < rows; ++i)
            answer << Row{{"id_timeing", QString::number(i + 1)}};
        server.answerRows(5513, answer);
        trigger(*w, "MN_GetAppointments");
        EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" عدم وجود دیتا ")}) << rows;
    }
    EXPECT_TRUE(national.calls.isEmpty());
}

TEST_F(TimeingNational, SettingAStatusSendsTheDefaultAndRecordsOnlyWhatTheServiceTook) {
    auto w = openBook();
    server.answerStatus(2356, "1");
    ui.answers.enqueue(Interaction::Answer::Yes);
    // The default status sent is code 5 with its text. A false answer records nothing locally and
    // shows one message.
    national.answer<bool>("CIS_SetAppointmentStatus", [](bool& b) { b = false; });
    trigger(*w, "N171");
    EXPECT_TRUE(sentOf("2356").isEmpty());
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(national.last("CIS_SetAppointmentStatus")->value("Status.Coded_string"), "5");
    EXPECT_EQ(national.last("CIS_SetAppointmentStatus")->value("Status.Value"), QStringLiteral("لغو شده توسط پزشک"));

    server.clearRequests();
    ui.clear();
    national.answer<bool>("CIS_SetAppointmentStatus", [](bool& b) { b = true; });
    ui.answers.enqueue(Interaction::Answer::Yes);
    trigger(*w, "N171");
    // Accepted, the status is recorded for slot 55 with code 5, and no message is shown.
    EXPECT_EQ(sentOf("2356"), (QList<P>{P{"2356", prefix + ",'55','5'"}}));
    EXPECT_TRUE(ui.messages().isEmpty());

    // A free slot without a tracking id asks for one.
    w->slotTable()->last();
    ui.clear();
    trigger(*w, "N171");
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(" یک رکورد داری تی کیو ای دی باید انتخاب شود ")});
}

TEST_F(TimeingNational, SwitchingTabsAndClosingSendNothing) {
    auto w = openBook();
    auto* pages = child<QTabWidget>(*w, "Page_Control_1");
    pages->setCurrentIndex(4);
    pages->setCurrentIndex(0);
    child<QTabWidget>(*w, "Page_Control_3")->setCurrentIndex(0);
    w->close();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(national.calls.isEmpty());
}

} // namespace

namespace {

TEST_F(TimeingNational, EachSubmenuRunSelectsItsOwnSlots) {
    pickReason(CancelReason{2, QString(), QStringLiteral("any")});
    // Shared tail of the submenu queries: the whole day, 00:01 to 23:59, with zero filters.
    const QString fixed = QStringLiteral(",'0','0','00:01','23:59','0','0','0','0','0','0','0','0'");
    struct Case {
        const char* action;
        const char* op;
        QString param;
    };
    // The two runs meant for all slots send slot id '0'. The single-slot ones send the focused
    // slot, 55. Only the first request of each run is checked.
    for (const Case& c : {Case{"ExpireBookingTime1", "5510", prefix + ",'0'" + fixed},
                          Case{"MN_Remove_TQ_ID_All_5507", "5509", prefix + ",'0'" + fixed},
                          Case{"N181", "5512", prefix + ",'55'" + fixed},
                          Case{"MN_Get_One_Status", "5512", prefix + ",'55'" + fixed}}) {
        auto w = openBook();
        focusSlots(*w);
        trigger(*w, c.action);
        ASSERT_FALSE(sent().isEmpty()) << c.action;
        EXPECT_EQ(sent().first(), (P{c.op, c.param})) << c.action;
    }
}

TEST_F(TimeingNational, TheListTabsTakeTheirCaptionsAndHideWithoutOne) {
    // Captions come from settings for each tab index. A blank caption, like an absent one, hides
    // its tab.
    writeSepasSettings({{"Act_Sepas_Timeing", "-1"},
                        {"Tab_Sheet_3_0_Caption", "Slots"},
                        {"Tab_Sheet_3_1_Caption", "First"},
                        {"Tab_Sheet_3_2_Caption", "  "}});
    Ttimeing_f w;
    auto* lists = child<QTabWidget>(w, "Page_Control_3");
    EXPECT_EQ(lists->tabText(0), "Slots");
    EXPECT_EQ(lists->tabText(1), "First");
    EXPECT_TRUE(lists->isTabVisible(1));
    // Tab 2's caption is only spaces and tabs 3 to 5 have none, so all four stay hidden.
    for (int i = 2; i <= 5; ++i)
        EXPECT_FALSE(lists->isTabVisible(i)) << i;
}

} // namespace
