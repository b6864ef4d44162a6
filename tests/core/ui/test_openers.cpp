#include "core/ui/openers.h"
#include "core/ui/standins.h"

#include "core/base/programstate.h"

#include "tests/support/modalwindows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

using namespace kv;

namespace {

void processDeferredDeletes() {
    // Closed frames are freed by deferred deletion. Sending DeferredDelete explicitly between two
    // event passes lets the QPointer checks in the tests see the result without running an event
    // loop.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QMdiSubWindow* frameOf(QWidget* window) {
    // A form shown in the MDI area has a QMdiSubWindow as its parent; a form with no such parent
    // gives null.
    return window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
}

// What a modal window looked like while its opener waited.
struct SeenModal {
    QString objectName;
    QString caption;
    bool modal = false;
    // Whether the form's open flag was already on while its modal window ran.
    bool flagOn = false;
    QWidget* instance = nullptr;
};

// Runs an opener; the first modal window that comes up is looked at and closed.
std::optional<SeenModal> runClosingModal(const std::function<void()>& open, const QString& formClass = {}) {
    // The snapshot is taken inside the callback, while the opener is still blocked, so flagOn and
    // instance show the state during the modal run. An empty formClass leaves them false and null,
    // and the result stays empty if the callback never runs.
    std::optional<SeenModal> seen;
    test::runClosingModal(open, [&](QWidget* modal) {
        seen = SeenModal{modal->objectName(), modal->windowTitle(), modal->isModal(),
                         !formClass.isEmpty() && isFormOpen(formClass),
                         formClass.isEmpty() ? nullptr : formInstance(formClass)};
    });
    return seen;
}

class OpenersTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_window = new QWidget;
        m_window->resize(800, 600);
        m_area = new QMdiArea(m_window);
        auto* layout = new QVBoxLayout(m_window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_area);
        m_window->show();
        // The window is shown and set as form host before any opener runs, so every opener in
        // these tests finds the area.
        setFormHost(m_area);
        // These windows load from the server as they show; the tests here are about
        // the openers, so they serve as plain module windows: their stand-ins talk to no server.
        for (const char* formClass :
             {"Tdeposit_f", "Tcheque_f", "TReport_1_F", "Tdo_operation_f", "Tcalls_f", "Tmes_f"}) {
            const OpenerEntry* row = findOpenerOfForm(QLatin1String(formClass));
            registerForTest(QLatin1String(formClass),
                            [row](QWidget* parent) -> QWidget* { return createStandIn(*row, parent); });
        }
    }

    void TearDown() override {
        // Each window gets back the factory it had before the test (none: its stand-in).
        for (auto it = m_replaced.crbegin(); it != m_replaced.crend(); ++it)
            formRegistry().replace(it->first, it->second);
        // Frames are closed and their deletes flushed while the host is still set; only then is
        // the host cleared and the window deleted.
        m_area->closeAllSubWindows();
        processDeferredDeletes();
        setFormHost(nullptr);
        delete m_window;
        processDeferredDeletes();
    }

    void registerForTest(const QString& formClass, FormFactory factory) {
        // replace returns the factory it displaced, which is kept so that TearDown can undo each
        // swap. If one class is registered twice, undoing in reverse leaves the first displaced
        // factory in place.
        m_replaced.append({formClass, formRegistry().replace(formClass, std::move(factory))});
    }

    QMdiSubWindow* activeFrame() const { return m_area->activeSubWindow(); }
    QMdiSubWindow* topFrame() const {
        // The last frame in stacking order is the one drawn on top, which need not be the active
        // frame.
        const auto frames = m_area->subWindowList(QMdiArea::StackingOrder);
        return frames.isEmpty() ? nullptr : frames.last();
    }

    QWidget* m_window = nullptr;
    QMdiArea* m_area = nullptr;
    QList<QPair<QString, FormFactory>> m_replaced;
};

} // namespace

// ---- The table

TEST(OpenerTable, OnlyTheOpenersWithArgumentsHaveNoPlainCall) {
    QStringList withoutCall;
    for (const OpenerEntry& entry : openerTable())
        if (!entry.open)
            withoutCall << entry.opener;
    // Exactly the three openers that take arguments lack a plain call, and they are listed in
    // table order.
    EXPECT_EQ(withoutCall,
              QStringList({"Show_per_insert_edit_f", "Show_timeing_insert_edit_f", "Show_Confirm_Message"}));
}

TEST(OpenerTable, FindsEntriesByOpenerAndByForm) {
    const OpenerEntry* report = findOpener("Show_Report_1_F");
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->formClass, "TReport_1_F");
    EXPECT_EQ(report->kind, FormKind::ModuleWindow);
    EXPECT_EQ(report->open, &Show_Report_1_F);

    const OpenerEntry* ticket = findOpenerOfForm("Tticketing_f");
    ASSERT_NE(ticket, nullptr);
    EXPECT_EQ(ticket->opener, "Show_ticketing_f");
    EXPECT_EQ(ticket->kind, FormKind::Dialog);
    EXPECT_EQ(ticket->caption, "تیکت");

    // Unknown names give null rather than failing.
    EXPECT_EQ(findOpener("Show_nothing_f"), nullptr);
    EXPECT_EQ(findOpenerOfForm("Tnothing_f"), nullptr);
}

// ---- Module windows

TEST_F(OpenersTest, ModuleWindowAskedTwiceIsOneWindowBroughtToTheFront) {
    Show_cheque_f();
    QPointer<QWidget> cheque = formInstance("Tcheque_f");
    ASSERT_TRUE(cheque);
    EXPECT_TRUE(isFormOpen("Tcheque_f"));
    EXPECT_EQ(cheque->objectName(), "Tcheque_f");
    EXPECT_EQ(cheque->windowTitle(), "چک");
    ASSERT_NE(frameOf(cheque), nullptr);
    EXPECT_EQ(frameOf(cheque)->mdiArea(), m_area);

    Show_deposit_f(); // another window covers it
    EXPECT_EQ(topFrame(), frameOf(formInstance("Tdeposit_f")));

    Show_cheque_f();
    // The second request reuses the instance: the area still has two frames, and the cheque frame
    // is both active and on top.
    EXPECT_EQ(formInstance("Tcheque_f"), cheque.data());
    EXPECT_EQ(m_area->subWindowList().size(), 2);
    EXPECT_EQ(activeFrame(), frameOf(cheque));
    EXPECT_EQ(topFrame(), frameOf(cheque));
}

TEST_F(OpenersTest, MinimisedModuleWindowStaysOpenAndIsRestoredWhenAskedAgain) {
    Show_calls_f();
    QPointer<QWidget> calls = formInstance("Tcalls_f");
    ASSERT_TRUE(calls);
    // Minimising keeps the form open; only closing switches its flag off.
    frameOf(calls)->showMinimized();
    EXPECT_TRUE(isFormOpen("Tcalls_f"));

    Show_calls_f();
    EXPECT_EQ(formInstance("Tcalls_f"), calls.data());
    EXPECT_FALSE(frameOf(calls)->isMinimized());
    EXPECT_EQ(activeFrame(), frameOf(calls));
}

TEST_F(OpenersTest, FlagIsOnWhileOpenAndOffOnceClosedThenTheNextRequestCreatesANewWindow) {
    registerForTest("Ttimeing_f", {}); // its stand-in: this test has no application server
    EXPECT_FALSE(isFormOpen("Ttimeing_f"));
    EXPECT_EQ(formInstance("Ttimeing_f"), nullptr);

    Show_timeing_f();
    QPointer<QWidget> first = formInstance("Ttimeing_f");
    ASSERT_TRUE(first);
    EXPECT_TRUE(isFormOpen("Ttimeing_f"));

    frameOf(first)->close(); // the title-bar close
    EXPECT_FALSE(isFormOpen("Ttimeing_f"));
    // The flag and the instance clear at close, before the deferred delete frees the widget.
    EXPECT_EQ(formInstance("Ttimeing_f"), nullptr);
    processDeferredDeletes();
    EXPECT_TRUE(first.isNull()); // freed with its frame
    EXPECT_TRUE(m_area->subWindowList().isEmpty());

    // With the old instance gone, the next request builds a new window instead of reviving the
    // first.
    Show_timeing_f();
    QPointer<QWidget> second = formInstance("Ttimeing_f");
    ASSERT_TRUE(second);
    EXPECT_TRUE(isFormOpen("Ttimeing_f"));
    EXPECT_EQ(m_area->subWindowList().size(), 1);
}

TEST_F(OpenersTest, WindowThatClosesItselfSwitchesItsFlagOffAndTakesItsFrame) {
    Show_images_f();
    QPointer<QWidget> images = formInstance("Timages_f");
    ASSERT_TRUE(images);
    QPointer<QMdiSubWindow> frame = frameOf(images);

    // Closing the form itself, not its frame, still removes the frame once the deletes run.
    images->close();
    EXPECT_FALSE(isFormOpen("Timages_f"));
    processDeferredDeletes();
    EXPECT_TRUE(images.isNull());
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(m_area->subWindowList().isEmpty());
}

TEST_F(OpenersTest, WindowThatRefusesToCloseStaysOpen) {
    class Stubborn : public QWidget {
    protected:
        // Ignoring the close event makes the frame's close() return false, and the form stays
        // registered as open.
        void closeEvent(QCloseEvent* event) override { event->ignore(); }
    };
    registerForTest("Tfinancial_f", [](QWidget* parent) -> QWidget* { return new Stubborn; });
    Show_financial_f();
    QPointer<QWidget> window = formInstance("Tfinancial_f");
    ASSERT_TRUE(window);
    EXPECT_FALSE(frameOf(window)->close());
    EXPECT_TRUE(isFormOpen("Tfinancial_f"));
    processDeferredDeletes();
    EXPECT_TRUE(window);
    delete frameOf(window); // freed by other means, it is no longer open
    EXPECT_FALSE(isFormOpen("Tfinancial_f"));
}

TEST_F(OpenersTest, TwoModuleWindowsHaveSeparateFlags) {
    // A plain window in the desk's place: the built desk reads its own files.
    registerForTest("Treception_0_f", [](QWidget*) -> QWidget* { return new QWidget; });
    Show_reception_0_f();
    Show_do_operation_f();
    QPointer<QWidget> desk = formInstance("Treception_0_f");
    QPointer<QWidget> batch = formInstance("Tdo_operation_f");
    ASSERT_TRUE(desk);
    ASSERT_TRUE(batch);
    EXPECT_NE(desk.data(), batch.data());

    // Closing one window leaves the other window's flag and instance untouched.
    frameOf(batch)->close();
    EXPECT_FALSE(isFormOpen("Tdo_operation_f"));
    EXPECT_TRUE(isFormOpen("Treception_0_f"));
    processDeferredDeletes();
    EXPECT_EQ(formInstance("Treception_0_f"), desk.data());

    // Asking again for the still-open desk adds no frame, so only its own frame remains.
    Show_reception_0_f();
    EXPECT_EQ(formInstance("Treception_0_f"), desk.data());
    EXPECT_EQ(m_area->subWindowList().size(), 1);
}

TEST_F(OpenersTest, LogWindowOpensInTheFrameOnce) {
    Show_prog_log_f();
    QPointer<QWidget> log = formInstance("Tprog_log_f");
    ASSERT_TRUE(log);
    // The instance is keyed by the form class Tprog_log_f while its object name is prog_log_f, so
    // lookups do not go by object name.
    EXPECT_EQ(log->objectName(), "prog_log_f");
    EXPECT_EQ(frameOf(log)->mdiArea(), m_area);
    Show_prog_log_f();
    EXPECT_EQ(m_area->subWindowList().size(), 1);

    frameOf(log)->close();
    EXPECT_FALSE(isFormOpen("Tprog_log_f"));
    processDeferredDeletes();
    EXPECT_TRUE(log.isNull());
}

TEST_F(OpenersTest, WithoutAHostAModuleWindowOpensOnItsOwn) {
    // With no host, the form becomes a top-level window; closing it still clears its flag and
    // frees it.
    setFormHost(nullptr);
    Show_mes_f();
    QPointer<QWidget> mes = formInstance("Tmes_f");
    ASSERT_TRUE(mes);
    EXPECT_TRUE(mes->isWindow());
    EXPECT_TRUE(mes->isVisible());
    mes->close();
    EXPECT_FALSE(isFormOpen("Tmes_f"));
    processDeferredDeletes();
    EXPECT_TRUE(mes.isNull());
}

TEST_F(OpenersTest, RegisteredFactoryReplacesThePlaceholder) {
    QWidget* seenParent = nullptr;
    // A module window's factory receives the MDI area as parent, whereas dialogs receive the host
    // window.
    registerForTest("Tcheckup_f", [&](QWidget* parent) -> QWidget* {
        seenParent = parent;
        auto* window = new QWidget;
        window->setObjectName("checkup_f");
        return window;
    });
    EXPECT_TRUE(isFormRegistered("Tcheckup_f"));

    Show_checkup_f();
    QWidget* window = formInstance("Tcheckup_f");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), "checkup_f");
    EXPECT_EQ(seenParent, m_area);
    EXPECT_EQ(frameOf(window)->mdiArea(), m_area);

    frameOf(window)->close();
    processDeferredDeletes();
    formRegistry().replace("Tcheckup_f", {});
    EXPECT_FALSE(isFormRegistered("Tcheckup_f"));
    Show_checkup_f();
    ASSERT_NE(formInstance("Tcheckup_f"), nullptr);
    EXPECT_EQ(formInstance("Tcheckup_f")->objectName(), "Tcheckup_f");
}

TEST_F(OpenersTest, FactoryThatFailsLeavesTheFlagOff) {
    // A throw from the factory propagates out of the opener and leaves no flag or frame behind.
    registerForTest("Tdental_chart_f",
                    [](QWidget*) -> QWidget* { throw std::runtime_error("bad option file"); });
    EXPECT_THROW(Show_dental_chart_f(), std::runtime_error);
    EXPECT_FALSE(isFormOpen("Tdental_chart_f"));
    EXPECT_TRUE(m_area->subWindowList().isEmpty());
}

// ---- Dialogs

TEST_F(OpenersTest, DialogIsModalAndFreed) {
    QPointer<QWidget> made;
    QWidget* madeAt = nullptr;
    // The dialog is parented to the host window. made is a QPointer used to see the dialog freed,
    // and madeAt is a plain pointer compared with the instance seen during the modal run.
    registerForTest("Tabout_f", [&](QWidget* parent) -> QWidget* {
        auto* dialog = new QDialog(parent);
        dialog->setObjectName("about_f");
        dialog->setWindowTitle("About");
        made = dialog;
        madeAt = dialog;
        return dialog;
    });
    const auto seen = runClosingModal([] { Show_about_f(); }, "Tabout_f");
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->objectName, "about_f");
    EXPECT_EQ(seen->caption, "About");
    EXPECT_TRUE(seen->modal);
    EXPECT_TRUE(seen->flagOn);
    EXPECT_EQ(seen->instance, madeAt);
    EXPECT_TRUE(made.isNull()); // freed when the opener returned
    EXPECT_FALSE(isFormOpen("Tabout_f"));
    EXPECT_EQ(formInstance("Tabout_f"), nullptr);
    // No modal widget remains once the opener has returned.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(OpenersTest, DialogCentresOnTheHostWindow) {
    QWidget* seenParent = nullptr;
    registerForTest("Tusers_f", [&](QWidget* parent) -> QWidget* {
        seenParent = parent;
        return new QDialog(parent);
    });
    // No form class is passed, so only the factory's parent is checked.
    runClosingModal([] { Show_users_f(); });
    EXPECT_EQ(seenParent, m_window);
}

TEST_F(OpenersTest, OpenersWithArgumentsKeepThemForTheirDialogs) {
    int cpSeen = -1;
    QPoint placedAt(-1, -1);
    registerForTest("Tper_insert_edit_f", [&](QWidget* parent) -> QWidget* {
        auto* dialog = new QDialog(parent);
        // Once the dialog is shown, its position reads (0, 0), so the (300, 200) set here does not
        // survive the opener.
        dialog->move(300, 200);
        // The single-shot fires inside the dialog's modal loop, so it reads the arguments the
        // opener stored before showing; the reject then ends the loop.
        QTimer::singleShot(0, dialog, [&, dialog] {
            cpSeen = openerArguments().perInsertEditCp;
            placedAt = dialog->pos();
            dialog->reject();
        });
        return dialog;
    });
    Show_per_insert_edit_f(4711, true);
    EXPECT_EQ(cpSeen, 4711);
    EXPECT_EQ(placedAt, QPoint(0, 0));

    int idSeen = -1;
    registerForTest("Ttimeing_insert_edit_f", [&](QWidget* parent) -> QWidget* {
        auto* dialog = new QDialog(parent);
        QTimer::singleShot(0, dialog, [&, dialog] {
            idSeen = openerArguments().timeingInsertEditId;
            dialog->reject();
        });
        return dialog;
    });
    Show_timeing_insert_edit_f(88, false);
    EXPECT_EQ(idSeen, 88);
}

// ---- Openers with a typed hand-off or an answer

namespace {
// A dialog that, once shown, runs `onShow` and then closes with OK.
FormFactory dialogThat(std::function<void()> onShow) {
    // The callback runs on the first event pass after the dialog shows, inside its modal loop, and
    // the dialog then accepts, so the opener sees OK.
    return [onShow](QWidget* parent) -> QWidget* {
        auto* dialog = new QDialog(parent);
        QTimer::singleShot(0, dialog, [onShow, dialog] {
            onShow();
            dialog->accept();
        });
        return dialog;
    };
}
} // namespace

TEST_F(OpenersTest, PickerStandInsAnswerNothingEvenAfterAnEarlierAnswer) {
    registerForTest("Ttooth_number_f", {});
    registerForTest("Ttimeing_cansel_f", {});
    // Both results are preset so the test can see the openers clear stale answers.
    openerResults().toothNumbers = ToothNumbers{"11", "", "", "", "", 1};
    openerResults().cancelReason = CancelReason{3, "301", "x"};

    bool toothChosen = true;
    EXPECT_TRUE(test::runClosingModal([&] { toothChosen = Show_tooth_number_f(); }));
    EXPECT_FALSE(toothChosen);
    EXPECT_FALSE(openerResults().toothNumbers);

    // Starting from a value makes the check show that the opener returned an empty optional.
    std::optional<CancelReason> reason = CancelReason{};
    EXPECT_TRUE(test::runClosingModal([&] { reason = Show_timeing_cansel_f(); }));
    EXPECT_FALSE(reason);
}

TEST_F(OpenersTest, PickerCancelledAfterAnEarlierChoiceAnswersNothing) {
    registerForTest("Ttooth_number_f", dialogThat([] {
                        openerResults().toothNumbers = ToothNumbers{"18", "8", "", "", "", 1};
                    }));
    ASSERT_TRUE(Show_tooth_number_f());
    // This second factory rejects, so the teeth chosen on the first run must not be reported, and
    // the stored result ends up empty.
    formRegistry().replace("Ttooth_number_f", [](QWidget* parent) -> QWidget* {
        auto* dialog = new QDialog(parent);
        QTimer::singleShot(0, dialog, &QDialog::reject);
        return dialog;
    });
    EXPECT_FALSE(Show_tooth_number_f());
    EXPECT_FALSE(openerResults().toothNumbers);
}

TEST_F(OpenersTest, RegisteredToothPickerHandsBackTheTeethItsOkTook) {
    bool emptiedAtShow = false;
    registerForTest("Ttooth_number_f", dialogThat([&] {
                        // The opener empties the stored result before the dialog shows, which this
                        // callback records.
                        emptiedAtShow = !openerResults().toothNumbers.has_value();
                        openerResults().toothNumbers = ToothNumbers{"16", "", "6", "", "", 2};
                    }));
    // Stale teeth are preset here, and the opener must clear them before showing.
    openerResults().toothNumbers = ToothNumbers{"11", "1", "", "", "", 1};
    EXPECT_TRUE(Show_tooth_number_f());
    EXPECT_TRUE(emptiedAtShow);
    ASSERT_TRUE(openerResults().toothNumbers);
    EXPECT_EQ(openerResults().toothNumbers->LNUM, "16");
    EXPECT_EQ(openerResults().toothNumbers->UR, "6");
    EXPECT_EQ(openerResults().toothNumbers->onum, 2);
}

// A reason is handed back only when its code is above zero; rc may be empty.
TEST_F(OpenersTest, RegisteredCancellationPickerHandsBackAReasonWithACodeAboveZero) {
    struct Case {
        const char* name;
        CancelReason written;
        bool chosen;
    };
    const Case cases[] = {
        {"a coded reason", {4, "301", QStringLiteral("عدم امکان حضور بیمار")}, true},
        {"no national code still counts", {7, "", "other"}, true},
        {"a row without a code", {0, "302", "none"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        registerForTest("Ttimeing_cansel_f",
                        dialogThat([written = c.written] { openerResults().cancelReason = written; }));
        const std::optional<CancelReason> reason = Show_timeing_cansel_f();
        ASSERT_EQ(reason.has_value(), c.chosen);
        if (reason) {
            EXPECT_EQ(reason->code, c.written.code);
            EXPECT_EQ(reason->rc, c.written.rc);
            EXPECT_EQ(reason->name, c.written.name);
        }
    }
}

TEST_F(OpenersTest, SendAmountWindowReadsTheAmountItWasOpenedWith) {
    std::optional<Money> seen;
    registerForTest("Tsend_pos_f", dialogThat([&] { seen = openerArguments().sendPosAmount; }));
    // Text with separators is parsed to the whole amount 1250000.
    Show_send_pos_f(Money::fromText("1,250,000"));
    EXPECT_EQ(seen, Money::fromWhole(1250000));
    Show_send_pos_f(); // the main menu's call: nothing to charge at once
    // With no argument, the stored amount is the default Money, not the previous 1250000.
    EXPECT_EQ(seen, Money());
}

TEST_F(OpenersTest, DepositAndChequeWindowsTakeTheHandOffOnce) {
    for (const char* formClass : {"Tdeposit_f", "Tcheque_f"}) {
        SCOPED_TRACE(formClass);
        const bool deposit = QLatin1String(formClass) == QLatin1String("Tdeposit_f");
        std::optional<PaymentHandOff> seen;
        int notices = 0;
        const auto connection = QObject::connect(&handOffNotice(), &HandOffNotice::handedOff,
                                                 [&](const QString& form) { notices += form == formClass; });
        registerForTest(formClass, [&](QWidget*) -> QWidget* {
            // The factory takes the hand-off while the window is being built, which is how a
            // window that was not open receives it.
            seen = takePaymentHandOff(formClass);
            return new QWidget;
        });
        const PaymentHandOff handOff{4711, Money::fromText("250000.5"), 2, 9};
        deposit ? Show_deposit_f(handOff) : Show_cheque_f(handOff);
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->cp, 4711);
        EXPECT_EQ(seen->amount, Money::fromText("250000.5"));
        EXPECT_EQ(seen->c_pay, 2);
        EXPECT_EQ(seen->c_bnk, 9);
        EXPECT_EQ(notices, 0); // the window was not open: it took the hand-off itself
        ASSERT_TRUE(isFormOpen(formClass));

        // An open window is told; the hand-off waits for it to take it.
        deposit ? Show_deposit_f(handOff) : Show_cheque_f(handOff);
        EXPECT_EQ(notices, 1);
        // A hand-off can be taken only once, so the second take is empty.
        EXPECT_TRUE(takePaymentHandOff(formClass));
        EXPECT_FALSE(takePaymentHandOff(formClass));
        frameOf(formInstance(formClass))->close();
        processDeferredDeletes();

        // Opened from the menu, the window finds no hand-off: it was used.
        seen.reset();
        // The hand-off was consumed above, so this menu-style call leaves seen empty.
        deposit ? Show_deposit_f() : Show_cheque_f();
        EXPECT_FALSE(seen);
        frameOf(formInstance(formClass))->close();
        processDeferredDeletes();
        // The connection is dropped on each round because its lambda captures this iteration's
        // locals.
        QObject::disconnect(connection);
    }
}

TEST_F(OpenersTest, FormThatIsNotADialogStillRunsModally) {
    QPointer<QWidget> made;
    registerForTest("Tcombobox_f", [&](QWidget* parent) -> QWidget* {
        // A plain QWidget, not a QDialog, still blocks the opener modally and is freed when it
        // returns.
        made = new QWidget(parent);
        made->setObjectName("combobox_f");
        return made;
    });
    const auto seen = runClosingModal([] { Show_combobox_f(); }, "Tcombobox_f");
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->objectName, "combobox_f");
    EXPECT_TRUE(seen->flagOn);
    EXPECT_TRUE(made.isNull());
    EXPECT_FALSE(isFormOpen("Tcombobox_f"));
}

// ---- The report window's second password

namespace {
// A second-password prompt that types `answer` (a null text: cancels).
FormFactory promptAnswering(const QString& answer, int* shown) {
    return [answer, shown](QWidget* parent) -> QWidget* {
        auto* dialog = new QDialog(parent);
        // A null answer rejects the prompt; any other answer is stored in programState before
        // accepting.
        QTimer::singleShot(0, dialog, [answer, shown, dialog] {
            ++*shown;
            if (answer.isNull()) {
                dialog->reject();
                return;
            }
            // The prompt hands its answer over through programState, where the report opener
            // compares it with stored_second_password.
            programState().typed_second_password = answer;
            dialog->accept();
        });
        return dialog;
    };
}
} // namespace

TEST_F(OpenersTest, ReportWithoutASecondPasswordOpensWithoutAPrompt) {
    int prompts = 0;
    registerForTest("Tsecond_password_f", promptAnswering("x", &prompts));
    Show_Report_1_F();
    // With no stored password, the prompt is never created.
    EXPECT_EQ(prompts, 0);
    EXPECT_TRUE(isFormOpen("TReport_1_F"));
}

TEST_F(OpenersTest, ReportWithASecondPasswordAndACancelledPromptDoesNotOpen) {
    programState().stored_second_password = "s3cret";
    // An earlier right answer must not let a cancelled prompt through.
    programState().typed_second_password = "s3cret";
    int prompts = 0;
    registerForTest("Tsecond_password_f", promptAnswering(QString(), &prompts));
    Show_Report_1_F();
    // One prompt was shown and cancelled, so the report stays closed even though the typed text
    // set beforehand matches.
    EXPECT_EQ(prompts, 1);
    EXPECT_FALSE(isFormOpen("TReport_1_F"));
    EXPECT_TRUE(m_area->subWindowList().isEmpty());
}

TEST_F(OpenersTest, ReportWithTheRightSecondPasswordOpens) {
    programState().stored_second_password = "s3cret";
    int prompts = 0;
    registerForTest("Tsecond_password_f", promptAnswering("s3cret", &prompts));
    Show_Report_1_F();
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(isFormOpen("TReport_1_F"));
}

TEST_F(OpenersTest, OpenReportIsNotBroughtToTheFrontWithoutThePassword) {
    programState().stored_second_password = "s3cret";
    int prompts = 0;
    registerForTest("Tsecond_password_f", promptAnswering("s3cret", &prompts));
    Show_Report_1_F();
    QWidget* report = formInstance("TReport_1_F");
    ASSERT_NE(report, nullptr);
    Show_cheque_f();
    const QMdiSubWindow* cheque = frameOf(formInstance("Tcheque_f"));

    // A wrong answer while the report is already open: the prompt still runs, and the cheque frame
    // stays active and on top.
    formRegistry().replace("Tsecond_password_f", promptAnswering("wrong", &prompts));
    Show_Report_1_F();
    EXPECT_EQ(prompts, 2); // asked although the window is open
    EXPECT_EQ(activeFrame(), cheque);
    EXPECT_EQ(topFrame(), cheque);
    EXPECT_EQ(formInstance("TReport_1_F"), report);
}

TEST_F(OpenersTest, ReportPromptIsTheSecondPasswordStandInWhenThePromptIsNotBuilt) {
    const FormFactory built = formRegistry().replace("Tsecond_password_f", {});
    struct Restore {
        FormFactory factory;
        ~Restore() { formRegistry().replace("Tsecond_password_f", factory); }
    } restore{built};
    programState().stored_second_password = "s3cret";
    const auto seen = runClosingModal([] { Show_Report_1_F(); });
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->objectName, "Tsecond_password_f");
    EXPECT_EQ(seen->caption, "لطفا رمز دوم وارد شود");
    EXPECT_FALSE(isFormOpen("TReport_1_F"));
}

// ---- Screen placement

TEST(KeepOnScreen, WindowOffEveryScreenComesBack) {
    // Cases are placed relative to the primary screen's available area, so they hold on any
    // display.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        QRect saved;
        bool moves;
    };
    const Case cases[] = {
        {"far right and below", QRect(screen.right() + 3000, screen.bottom() + 2000, 300, 200), true},
        {"far left and above", QRect(screen.left() - 5000, screen.top() - 4000, 300, 200), true},
        {"only a sliver shows", QRect(screen.right() - 5, screen.top() + 50, 300, 200), true},
        {"wholly on the screen", QRect(screen.left() + 20, screen.top() + 30, 300, 200), false},
        {"half off the right edge", QRect(screen.right() - 150, screen.top() + 30, 300, 200), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.setGeometry(c.saved);
        keepOnScreen(&window);
        if (c.moves) {
            // A moved window lands wholly inside the available area with its size kept.
            EXPECT_TRUE(screen.contains(window.frameGeometry()));
            EXPECT_EQ(window.size(), c.saved.size());
        } else {
            EXPECT_EQ(window.geometry(), c.saved);
        }
    }
}

TEST(KeepOnScreen, WindowLargerThanTheScreenIsFittedToIt) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    // At twice the screen in each direction, the window can only fit inside the screen if it is
    // shrunk as well as moved.
    window.setGeometry(screen.right() + 100, screen.top(), screen.width() * 2, screen.height() * 2);
    keepOnScreen(&window);
    EXPECT_TRUE(screen.contains(window.frameGeometry()));
}

TEST_F(OpenersTest, ChildWindowOutsideTheFrameComesBackIntoIt) {
    Show_cheque_f();
    QWidget* cheque = formInstance("Tcheque_f");
    QMdiSubWindow* frame = frameOf(cheque);
    // Inside the MDI area the bound is the viewport rectangle, not the screen.
    const QRect visible = m_area->viewport()->rect();

    frame->setGeometry(visible.right() + 2000, -3000, 300, 200);
    // keepOnScreen is given the form, and it is the form's frame that moves.
    keepOnScreen(cheque);
    EXPECT_TRUE(visible.contains(frame->geometry()));
    EXPECT_EQ(frame->size(), QSize(300, 200));

    frame->setGeometry(10, 10, 300, 200);
    // A frame already inside the viewport keeps its exact geometry.
    keepOnScreen(cheque);
    EXPECT_EQ(frame->geometry(), QRect(10, 10, 300, 200));
}

TEST(KeepOnScreen, ChildOfAFrameNotLaidOutYetStaysWhereItIs) {
    QWidget frame;
    // A parent of zero size gives no room to fit into, so the child is left where it was.
    frame.resize(0, 0);
    auto* child = new QWidget(&frame);
    child->setGeometry(500, 400, 300, 200);
    keepOnScreen(child);
    EXPECT_EQ(child->geometry(), QRect(500, 400, 300, 200));
}
