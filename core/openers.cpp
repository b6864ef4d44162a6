/*
 * Opens the program's forms by class name and keeps one record per class of the form that is open
 * now. A form is built by its registered factory, or by a placeholder when the class has none.
 * Module windows go into the MDI area set by setFormHost and exist once per class while tracked;
 * dialogs run modally and are deleted when they return. ModuleWindowWatcher and the release guard
 * in openDialog keep the open-forms record in step as windows close or are destroyed. The Show_
 * routines wrap these two kinds, and openerTable lists them with form class, kind and caption so
 * they can be found by name.
 */
#include "core/openers.h"
#include <QCloseEvent>
#include "core/errors.h"
#include "core/application.h"

#include "core/configform.h"
#include "core/placeholders.h"
#include "core/proglogform.h"
#include "core/programstate.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace kv {

namespace {

// A QPointer turns null on its own if the MDI area is destroyed, so formHost then returns nullptr
// instead of a dangling pointer.
QPointer<QMdiArea>& host() {
    static QPointer<QMdiArea> area;
    return area;
}

// Built on first use, which also makes it ready for FormRegistrar objects constructed during
// static initialisation. It starts with the log window only; registerForm adds, replaces or
// removes entries later.
QHash<QString, FormFactory>& factories() {
    static QHash<QString, FormFactory> map = [] {
        QHash<QString, FormFactory> built;
        built.insert(QStringLiteral("Tprog_log_f"), [](QWidget* parent) -> QWidget* {
            // The log window places itself in the frame it is given.
            return new Tprog_log_f(qobject_cast<QMdiArea*>(parent));
        });
        return built;
    }();
    return map;
}

// One entry per form that is open now. `identity` outlives the QPointer so that
// the destruction of an instance can still be told from that of a newer one.
struct OpenForm {
    // Null once the form has been destroyed; formInstance then reports the class as not open even
    // if the entry is still there.
    QPointer<QWidget> widget;
    // Only compared, never dereferenced, so it may keep the address of a widget that no longer
    // exists.
    const QObject* identity = nullptr;
};

// Keyed by form class, so at most one form per class is tracked; inserting again replaces the
// earlier entry.
QHash<QString, OpenForm>& openForms() {
    static QHash<QString, OpenForm> map;
    return map;
}

// The same pointer goes into both fields, fixing the identity that markClosed later checks.
void markOpen(const QString& formClass, QWidget* window) {
    openForms().insert(formClass, {window, window});
}

// An entry is erased only when it still belongs to this window. A close or destroyed signal from
// an older instance therefore leaves the entry of a newer instance of the same class in place.
void markClosed(const QString& formClass, const QObject* window) {
    auto it = openForms().find(formClass);
    if (it != openForms().end() && it->identity == window)
        openForms().erase(it);
}

// An empty or missing factory falls back to createPlaceholder, so an unregistered class still
// opens something.
QWidget* createForm(const QString& formClass, QWidget* parent) {
    const FormFactory factory = factories().value(formClass);
    if (factory)
        return factory(parent);
    return createPlaceholder(formClass, parent);
}

// Switches a module window's flag off when it closes, whichever way it closes:
// its frame is closed (title-bar button, the main window closing), the form
// closes itself, or it is deleted. A form that closed itself takes its empty
// frame with it.
class ModuleWindowWatcher : public QObject {
public:
    // The watcher is a child of the window, so it is deleted with it. The destroyed handler
    // captures copies rather than this, because by the time the window's destroyed signal runs the
    // watcher may already be gone.
    ModuleWindowWatcher(const QString& formClass, QWidget* window, QMdiSubWindow* frame)
        : QObject(window), m_formClass(formClass), m_window(window), m_frame(frame) {
        window->installEventFilter(this);
        if (frame)
            frame->installEventFilter(this);
        const QString cls = formClass;
        const QPointer<QWidget> framePtr = frame;
        connect(window, &QObject::destroyed, [cls, window, framePtr] {
            markClosed(cls, window);
            closeLater(framePtr);
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The form and its frame hide and show again when they are minimised or
        // shaded too, so only a hide that follows a close event (in the same turn
        // of the event loop) counts as closing; a refused close is followed by no hide.
        if (event->type() == QEvent::Close) {
            (watched == m_frame.data() ? m_frameClosing : m_closing) = true;
            // Clears both flags on the next turn of the event loop. A hide that comes later, such
            // as one from minimising, is then not taken for a close.
            QTimer::singleShot(0, this, [this] { m_closing = m_frameClosing = false; });
        } else if (event->type() == QEvent::HideToParent && (m_closing || m_frameClosing)) {
            // Done at the hide rather than the close, because a close that is refused is never
            // followed by a hide.
            markClosed(m_formClass, m_window);
            // A form that closed itself takes its frame along.
            if (watched == m_window && !m_frameClosing)
                closeLater(m_frame);
        }
        // Never consumes the event, so the form and frame still handle every close and hide
        // themselves.
        return false;
    }

private:
    // The frame is closed on a later turn of the event loop, not from inside the event of its own
    // child. The queued call is bound to the frame, so it is dropped if the frame is destroyed
    // first.
    static void closeLater(const QPointer<QWidget>& frame) {
        // A frame that is being destroyed is no longer a sub-window: nothing to close.
        if (auto* f = qobject_cast<QMdiSubWindow*>(frame.data()))
            QTimer::singleShot(0, f, [f] { f->close(); });
    }

    // Fixed for the watcher's life and used as the key in the open-forms record.
    QString m_formClass;
    // Raw pointer: the watcher is the window's child, so it never outlives the window.
    QWidget* m_window;
    // Null when the window was opened with no MDI area.
    QPointer<QWidget> m_frame;
    // Set by a close event on the form itself; cleared again on the next turn of the event loop.
    bool m_closing = false;
    // Set by a close event on the frame. When it is set, the hide of the form does not close the
    // frame a second time.
    bool m_frameClosing = false;
};

// A form inside an MDI frame is restored and activated through the frame and its area; a top-level
// form is restored, shown and activated by itself.
void bringToFront(QWidget* window) {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        if (frame->isMinimized())
            frame->showNormal();
        if (QMdiArea* area = frame->mdiArea())
            area->setActiveSubWindow(frame);
        frame->raise();
        return;
    }
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}

// Runs a form that is not a QDialog as an application-modal window until it is hidden or freed.
void execWindow(QWidget* form) {
    class HideWatcher : public QObject {
    public:
        explicit HideWatcher(QEventLoop* loop) : m_loop(loop) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::HideToParent)
                m_loop->quit();
            return false;
        }

    private:
        QEventLoop* m_loop;
    };
    QPointer<QWidget> window = form;
    QEventLoop loop;
    HideWatcher watcher(&loop);
    // Only a top-level window can be application-modal, so the form is made one before the
    // modality is set.
    window->setWindowFlag(Qt::Window);
    window->setWindowModality(Qt::ApplicationModal);
    window->installEventFilter(&watcher);
    // Covers a form that is deleted without being hidden first; otherwise the loop would never
    // quit.
    QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    loop.exec(QEventLoop::DialogExec);
    // The filter is removed only while the form still exists, and the QPointer tells whether it
    // does.
    if (window)
        window->removeEventFilter(&watcher);
}

// Short names so the table entries below fit on one line.
constexpr FormKind Module = FormKind::ModuleWindow;
constexpr FormKind Dialog = FormKind::Dialog;

// The opener's name is taken from the routine itself so that the two never differ.
#define KV_OPENER(routine, formClass, kind, caption)                                                         \
    OpenerEntry {                                                                                            \
        QStringLiteral(#routine), QStringLiteral(formClass), kind, QStringLiteral(caption), &routine         \
    }
// Used for routines that cannot serve as a plain void() callback. The call is given explicitly, or
// is nullptr when the routine needs arguments.
#define KV_OPENER_WITH(routine, formClass, kind, caption, call)                                              \
    OpenerEntry {                                                                                            \
        QStringLiteral(#routine), QStringLiteral(formClass), kind, QStringLiteral(caption), call             \
    }

} // namespace

// ---- Host, flags, registrations

void setFormHost(QMdiArea* area) {
    // Module windows opened before this is set, or after the area is gone, are shown as separate
    // top-level windows.
    host() = area;
}

QMdiArea* formHost() {
    return host().data();
}

// True only while the tracked widget is alive; a stale entry counts as closed.
bool isFormOpen(const QString& formClass) {
    return formInstance(formClass) != nullptr;
}

QWidget* formInstance(const QString& formClass) {
    const auto it = openForms().constFind(formClass);
    return it == openForms().constEnd() ? nullptr : it->widget.data();
}

// Passing an empty factory removes the class, so createForm goes back to the placeholder for it.
void registerForm(const QString& formClass, FormFactory factory) {
    if (factory)
        factories().insert(formClass, std::move(factory));
    else
        factories().remove(formClass);
}

bool isFormRegistered(const QString& formClass) {
    return factories().contains(formClass);
}

// Lets a form register itself by defining a FormRegistrar object at namespace scope in its own
// file.
FormRegistrar::FormRegistrar(const QString& formClass, FormFactory factory) {
    registerForm(formClass, std::move(factory));
}

// openDialog passes nothing to the form, so callers store arguments here before opening, and the
// form reads them when it is built. Show_per_insert_edit_f does this with cp.
OpenerArguments& openerArguments() {
    static OpenerArguments arguments;
    return arguments;
}

// ---- The two kinds

void openModuleWindow(const QString& formClass) {
    // One module window per class: a second request only brings the existing one forward.
    if (QWidget* open = formInstance(formClass)) {
        bringToFront(open);
        return;
    }
    QMdiArea* area = formHost();
    // The factory may already place the form in a frame, as the log window does, so the parent is
    // checked below before adding a new sub-window.
    QWidget* window = createForm(formClass, area);
    if (!window)
        return;
    // Closing then deletes the form, which fires the destroyed handler set up by
    // ModuleWindowWatcher.
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (!frame && area)
        frame = area->addSubWindow(window);
    // Recorded before the watcher is created and before the form is shown, so isFormOpen is
    // already true while the form first appears.
    markOpen(formClass, window);
    new ModuleWindowWatcher(formClass, window, frame);
    if (frame) {
        frame->show();
        area->setActiveSubWindow(frame);
    } else {
        window->show();
    }
}

void openDialog(const QString& formClass, QWidget* parent, const std::function<void(QWidget*)>& beforeShow) {
    // With no parent given, the dialog is owned by the window that holds the MDI area.
    if (!parent && formHost())
        parent = formHost()->window();
    QPointer<QWidget> window = createForm(formClass, parent);
    if (!window)
        return;
    // A dialog opened from inside another of the same class hands the reference back when it goes.
    const OpenForm previous = openForms().value(formClass);
    markOpen(formClass, window);
    // The guard runs on every way out, including an exception from beforeShow or from the dialog.
    // It deletes the dialog, which is not set to delete itself on close, and restores the record.
    const auto release = qScopeGuard([&] {
        // The identity is read before the delete, because the QPointer is null afterwards.
        const QObject* identity = openForms().value(formClass).identity;
        delete window.data();
        if (previous.widget)
            openForms().insert(formClass, previous);
        else
            markClosed(formClass, identity);
    });
    // Lets the caller place or set up the form before it becomes visible; Show_per_insert_edit_f
    // moves it to 0,0 here.
    if (beforeShow)
        beforeShow(window);
    // A QDialog runs its own exec; any other widget is run by execWindow, which gives the same
    // modal wait.
    if (auto* dialog = qobject_cast<QDialog*>(window.data()))
        dialog->exec();
    else
        execWindow(window);
}

// ---- Screen placement

void closeModuleWindow(QWidget* window, QCloseEvent* event, const std::function<void()>& keepOptions) {
    // keepOptions is skipped while the program is terminating. An Error it throws is held and
    // reported only after the close has started, so the window closes even if saving fails.
    std::exception_ptr failure;
    if (keepOptions && !programState().terminating) {
        try {
            keepOptions();
        } catch (const Error&) {
            // Only Error is caught here; an exception of any other type leaves before the event is
            // accepted.
            failure = std::current_exception(); // reported; the window closes all the same
        }
    }
    event->accept();
    // A frame that started the close is closing already; this only matters when the window closed itself.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        frame->close();
    if (failure)
        showEscapedException(failure);
}

// A window inside an MDI frame is handled through its frame. A top-level window is checked against
// every screen's available area; a child is checked against its parent's rectangle, using
// coordinates local to that parent.
void keepOnScreen(QWidget* window) {
    if (!window)
        return;
    QWidget* target = window;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        target = frame;

    QList<QRect> areas;
    QRect bounds;
    if (target->isWindow()) {
        for (const QScreen* screen : QGuiApplication::screens())
            areas.append(screen->availableGeometry());
        bounds = target->frameGeometry();
    } else if (QWidget* parent = target->parentWidget()) {
        areas.append(parent->rect());
        bounds = target->geometry();
    }
    // An area not laid out yet (an empty frame) says nothing about where the window is.
    areas.removeIf([](const QRect& area) { return area.isEmpty(); });
    if (areas.isEmpty() || bounds.isEmpty())
        return;

    // Reachable: a piece of the top strip (where the title bar is) lies on an area.
    const int grabWidth = std::min(40, bounds.width());
    const int grabHeight = std::min(20, bounds.height());
    const QRect strip(bounds.left(), bounds.top(), bounds.width(), grabHeight);
    for (const QRect& area : areas) {
        const QRect seen = strip.intersected(area);
        if (seen.width() >= grabWidth && seen.height() >= grabHeight)
            return;
    }

    // Onto the area nearest to where the window was (the first one when it is far from all).
    const auto distance = [&](const QRect& area) {
        const QPoint c = bounds.center();
        const int dx = std::max({area.left() - c.x(), 0, c.x() - area.right()});
        const int dy = std::max({area.top() - c.y(), 0, c.y() - area.bottom()});
        return qint64(dx) * dx + qint64(dy) * dy;
    };
    const QRect area = *std::min_element(areas.cbegin(), areas.cend(), [&](const QRect& a, const QRect& b) {
        return distance(a) < distance(b);
    });

    // The difference between the outer bounds and the widget's own size, taken off again before
    // resize, which sets the inner size. With bounds of 1000 by 800, a size of 990 by 770 and an
    // area of 900 by 700, the call is resize(890, 670).
    const QSize frameExtra = bounds.size() - target->size();
    const int width = std::min(bounds.width(), area.width());
    const int height = std::min(bounds.height(), area.height());
    if (width != bounds.width() || height != bounds.height())
        target->resize(width - frameExtra.width(), height - frameExtra.height());
    // The width was capped at the area's width above, which keeps the upper limit of std::clamp at
    // or above the lower one. In the example, clamp(-280, 0, 1620) puts the window at x = 0.
    const int left = std::clamp(bounds.left(), area.left(), area.right() + 1 - width);
    const int top = std::clamp(bounds.top(), area.top(), area.bottom() + 1 - height);
    // For a top-level window, move places the outer frame, which matches the frameGeometry used
    // for bounds.
    target->move(left, top);
}

// ---- The openers

void Show_dental_chart_f() {
    // Each routine from here to Show_prog_log_f opens a single module window of one class, or
    // brings forward the one already open.
    openModuleWindow(QStringLiteral("Tdental_chart_f"));
}
void Show_Per_F() {
    openModuleWindow(QStringLiteral("TPer_F"));
}
void Show_Profile_F() {
    openModuleWindow(QStringLiteral("TProfile_F"));
}
void Show_financial_f() {
    openModuleWindow(QStringLiteral("Tfinancial_f"));
}
void Show_reception_0_f() {
    openModuleWindow(QStringLiteral("Treception_0_f"));
}
void Show_Reception_1_F() {
    openModuleWindow(QStringLiteral("TReception_1_F"));
}
void Show_reception_2_f() {
    openModuleWindow(QStringLiteral("Treception_2_f"));
}
void Show_deposit_f() {
    openModuleWindow(QStringLiteral("Tdeposit_f"));
}
void Show_mes_f() {
    openModuleWindow(QStringLiteral("Tmes_f"));
}
void Show_calls_f() {
    openModuleWindow(QStringLiteral("Tcalls_f"));
}
void Show_attendance_f() {
    openModuleWindow(QStringLiteral("Tattendance_f"));
}
void Show_finger_face_detect_f() {
    openModuleWindow(QStringLiteral("Tfinger_face_detect_f"));
}
void Show_cheque_f() {
    openModuleWindow(QStringLiteral("Tcheque_f"));
}
void Show_Examiniation_1_F() {
    openModuleWindow(QStringLiteral("TExaminiation_1_F"));
}

void Show_Report_1_F() {
    // The second password is asked for only when one is stored.
    ProgramState& state = programState();
    // Asked even when the window is open already.
    if (!state.stored_second_password.isEmpty()) {
        // A prompt closed without an answer must not pass on an earlier one.
        state.typed_second_password.clear();
        Show_second_password_f();
        // Any mismatch, including the empty value left by a prompt closed without an answer,
        // returns without opening the report window.
        if (state.typed_second_password != state.stored_second_password)
            return;
    }
    openModuleWindow(QStringLiteral("TReport_1_F"));
}

void Show_test_f() {
    openModuleWindow(QStringLiteral("Ttest_f"));
}
void Show_exam_a_f() {
    openModuleWindow(QStringLiteral("Texam_a_f"));
}
void Show_tplan_f() {
    openModuleWindow(QStringLiteral("Ttplan_f"));
}
void Show_1060_tamin_f() {
    openModuleWindow(QStringLiteral("T_1060_tamin_f"));
}
void Show_1063_behdasht_f() {
    openModuleWindow(QStringLiteral("T_1063_behdasht_f"));
}
void Show_1066_scan_identity_doc_f() {
    openModuleWindow(QStringLiteral("T_1066_scan_identity_doc_f"));
}
void Show_images_f() {
    openModuleWindow(QStringLiteral("Timages_f"));
}
void Show_MyDoc_F() {
    openModuleWindow(QStringLiteral("TMyDoc_F"));
}
void Show_warehouses_f() {
    openModuleWindow(QStringLiteral("Twarehouses_f"));
}
void Show_timeing_f() {
    openModuleWindow(QStringLiteral("Ttimeing_f"));
}
void Show_do_operation_f() {
    openModuleWindow(QStringLiteral("Tdo_operation_f"));
}
void Show_reception_all_f() {
    openModuleWindow(QStringLiteral("Treception_all_f"));
}
void Show_dashboard_f() {
    openModuleWindow(QStringLiteral("Tdashboard_f"));
}
void Show_checkup_f() {
    openModuleWindow(QStringLiteral("Tcheckup_f"));
}
void Show_references_f() {
    openModuleWindow(QStringLiteral("Treferences_f"));
}
void Show_person_file_f() {
    openModuleWindow(QStringLiteral("Tperson_file_f"));
}
void Show_button_f() {
    openModuleWindow(QStringLiteral("Tbutton_f"));
}
void Show_exam_2_f() {
    openModuleWindow(QStringLiteral("Texam_2_f"));
}
void Show_prog_log_f() {
    openModuleWindow(QStringLiteral("Tprog_log_f"));
}

void Show_per_descr_f() {
    // Each routine from here on opens a modal dialog and returns only after it has closed and been
    // deleted.
    openDialog(QStringLiteral("Tper_descr_f"));
}
void Show_application_settings_f() {
    openDialog(QStringLiteral("Tapplication_settings_f"));
}
void Show_1053_consumption_formula_f() {
    openDialog(QStringLiteral("T_1053_consumption_formula_f"));
}
void Show_ser_restriction_f() {
    openDialog(QStringLiteral("Tser_restriction_f"));
}
void Show_user_permission_f() {
    openDialog(QStringLiteral("Tuser_permission_f"));
}
void Show_self_select_payment_f() {
    openDialog(QStringLiteral("Tself_select_payment_f"));
}
void Show_self_button_select_payment_f() {
    openDialog(QStringLiteral("Tself_button_select_payment_f"));
}

void Show_per_insert_edit_f(int cp, bool /*flag*/) {
    // The flag argument is ignored. Only cp reaches the form, through openerArguments.
    openerArguments().perInsertEditCp = cp;
    openDialog(QStringLiteral("Tper_insert_edit_f"), nullptr, [](QWidget* window) { window->move(0, 0); });
}

void Show_timeing_insert_edit_f(int id, bool /*flag*/) {
    // Stored before opening, like cp above, since the form can only read it from openerArguments.
    openerArguments().timeingInsertEditId = id;
    openDialog(QStringLiteral("Ttimeing_insert_edit_f"));
}

void Show_Person_Register_F() {
    openDialog(QStringLiteral("TPerson_Register_F"));
}
void Show_second_password_f() {
    openDialog(QStringLiteral("Tsecond_password_f"));
}
void Show_tooth_number_f() {
    openDialog(QStringLiteral("Ttooth_number_f"));
}
void Show_images_show_two_picture_f() {
    openDialog(QStringLiteral("Timages_show_two_picture_f"));
}
void Show_timeing_cansel_f() {
    openDialog(QStringLiteral("Ttimeing_cansel_f"));
}
void Show_per_num_branch_f() {
    openDialog(QStringLiteral("Tper_num_branch_f"));
}
void Show_deposit_reception_f() {
    openDialog(QStringLiteral("Tdeposit_reception_f"));
}
void Show_users_f() {
    openDialog(QStringLiteral("Tusers_f"));
}
void Show_ticketing_f(QWidget* parent) {
    // The parent passes through to openDialog; a null one falls back to the window of the form
    // host.
    openDialog(QStringLiteral("Tticketing_f"), parent);
}
void Show_per_ui_fast_f() {
    openDialog(QStringLiteral("Tper_ui_fast_f"));
}
void Show_reception_0_ui_f() {
    openDialog(QStringLiteral("Treception_0_ui_f"));
}
void Show_form_builder_f() {
    openDialog(QStringLiteral("Tform_builder_f"));
}
void Show_wallet_f() {
    openDialog(QStringLiteral("Twallet_f"));
}
void Show_warehouses_ui_f() {
    openDialog(QStringLiteral("Twarehouses_ui_f"));
}
void Show_installments_f() {
    openDialog(QStringLiteral("Tinstallments_f"));
}
void Show_timeing_expert_restriction_f() {
    openDialog(QStringLiteral("Ttimeing_expert_restriction_f"));
}
void Show_branch_shift_select_f() {
    openDialog(QStringLiteral("Tbranch_shift_select_f"));
}
void Show_expert_f() {
    openDialog(QStringLiteral("Texpert_f"));
}
void Show_financial_codeing_f() {
    openDialog(QStringLiteral("Tfinancial_codeing_f"));
}
void Show_insura_f() {
    openDialog(QStringLiteral("Tinsura_f"));
}
void Show_Saman_Kish_Send_To_Web_MyKV_F() {
    openDialog(QStringLiteral("TSaman_Kish_Send_To_Web_MyKV_F"));
}
void Show_user_select_f() {
    openDialog(QStringLiteral("Tuser_select_f"));
}
void Show_service_select_f() {
    openDialog(QStringLiteral("Tservice_select_f"));
}
void Show_ser_c_f() {
    openDialog(QStringLiteral("Tser_c_f"));
}
void Show_all_time_f() {
    openDialog(QStringLiteral("Tall_time_f"));
}
void Show_per_sub_f() {
    openDialog(QStringLiteral("Tper_sub_f"));
}
void Show_service_cost_f() {
    openDialog(QStringLiteral("Tservice_cost_f"));
}
void Show_service_f() {
    openDialog(QStringLiteral("Tservice_f"));
}
void Show_new_user_f() {
    openDialog(QStringLiteral("Tnew_user_f"));
}
void Show_combined_medicine_f() {
    openDialog(QStringLiteral("Tcombined_medicine_f"));
}
void Show_send_pos_f() {
    openDialog(QStringLiteral("Tsend_pos_f"));
}
void Show_users_change_password_f() {
    openDialog(QStringLiteral("Tusers_change_password_f"));
}
void Show_insura_ceiling_f() {
    openDialog(QStringLiteral("Tinsura_ceiling_f"));
}
void Show_insura_introduction_letter_f() {
    openDialog(QStringLiteral("Tinsura_introduction_letter_f"));
}
void Show_sms_send_f() {
    openDialog(QStringLiteral("Tsms_send_f"));
}
void Show_about_f() {
    openDialog(QStringLiteral("Tabout_f"));
}
void Show_den_lab_update_f() {
    openDialog(QStringLiteral("Tden_lab_update_f"));
}
void Show_discount_f() {
    openDialog(QStringLiteral("Tdiscount_f"));
}
void Show_update_percentage_reception_f() {
    openDialog(QStringLiteral("Tupdate_percentage_reception_f"));
}
void Show_differ_f() {
    openDialog(QStringLiteral("Tdiffer_f"));
}
void Show_combobox_f() {
    openDialog(QStringLiteral("Tcombobox_f"));
}
void Show_den_lab_f() {
    openDialog(QStringLiteral("Tden_lab_f"));
}

// ---- The table

const QList<OpenerEntry>& openerTable() {
    // Captions as the forms set them; a form whose caption is not given otherwise
    // keeps its form name, as a new form does.
    static const QList<OpenerEntry> table = {
        KV_OPENER(Show_dental_chart_f, "Tdental_chart_f", Module, "چارت دندانی"),
        KV_OPENER(Show_Per_F, "TPer_F", Module, "اشخاص"),
        KV_OPENER(Show_Profile_F, "TProfile_F", Module, "Profile_F"),
        KV_OPENER(Show_financial_f, "Tfinancial_f", Module, "امور مالی"),
        KV_OPENER(Show_reception_0_f, "Treception_0_f", Module, "reception_0"),
        KV_OPENER(Show_Reception_1_F, "TReception_1_F", Module, "Reception"),
        KV_OPENER(Show_reception_2_f, "Treception_2_f", Module, "reception_2_f"),
        KV_OPENER(Show_deposit_f, "Tdeposit_f", Module, "واریز / پرداخت"),
        KV_OPENER(Show_mes_f, "Tmes_f", Module, " پیام رسان   "),
        KV_OPENER(Show_calls_f, "Tcalls_f", Module, "تماس ها"),
        KV_OPENER(Show_attendance_f, "Tattendance_f", Module, "  حضور و غیاب پرسنل "),
        KV_OPENER(Show_finger_face_detect_f, "Tfinger_face_detect_f", Module, "تشخیص چهره و اثر انگشت"),
        KV_OPENER(Show_cheque_f, "Tcheque_f", Module, "چک"),
        KV_OPENER(Show_Examiniation_1_F, "TExaminiation_1_F", Module, "Examiniation"),
        KV_OPENER(Show_Report_1_F, "TReport_1_F", Module, "  گزارشات و اجرای عملیات "),
        KV_OPENER(Show_test_f, "Ttest_f", Module, "test_f"),
        KV_OPENER(Show_exam_a_f, "Texam_a_f", Module, "معاینه"),
        KV_OPENER(Show_tplan_f, "Ttplan_f", Module, "طرح درمان دندانپزشکی"),
        KV_OPENER(Show_1060_tamin_f, "T_1060_tamin_f", Module, "تامین اجتماعی"),
        KV_OPENER(Show_1063_behdasht_f, "T_1063_behdasht_f", Module, "سپاس وزارت بهداشت"),
        KV_OPENER(Show_1066_scan_identity_doc_f, "T_1066_scan_identity_doc_f", Module, "اسکن مدارک هویتی"),
        KV_OPENER(Show_images_f, "Timages_f", Module, " تصاویر "),
        KV_OPENER(Show_MyDoc_F, "TMyDoc_F", Module, "   اسناد  "),
        KV_OPENER(Show_warehouses_f, "Twarehouses_f", Module, "انبار"),
        KV_OPENER(Show_timeing_f, "Ttimeing_f", Module, "Timeing"),
        KV_OPENER(Show_do_operation_f, "Tdo_operation_f", Module, "اجرای عملیات"),
        KV_OPENER(Show_reception_all_f, "Treception_all_f", Module, "پذیرش کلی"),
        KV_OPENER(Show_dashboard_f, "Tdashboard_f", Module, "management dashboard"),
        KV_OPENER(Show_checkup_f, "Tcheckup_f", Module, "checkup"),
        KV_OPENER(Show_references_f, "Treferences_f", Module, "references_f"),
        KV_OPENER(Show_person_file_f, "Tperson_file_f", Module, "person file"),
        KV_OPENER(Show_button_f, "Tbutton_f", Module, "button_f"),
        KV_OPENER(Show_exam_2_f, "Texam_2_f", Module, "معاینه"),
        KV_OPENER(Show_prog_log_f, "Tprog_log_f", Module, "p_log_f"),

        KV_OPENER(Show_per_descr_f, "Tper_descr_f", Dialog, "توضیحات شخص"),
        KV_OPENER_WITH(Show_config_f, "Tconfig_f", Dialog, "Config", [] { Show_config_f(); }),
        KV_OPENER(Show_application_settings_f, "Tapplication_settings_f", Dialog, "Application settings"),
        KV_OPENER(Show_1053_consumption_formula_f, "T_1053_consumption_formula_f", Dialog, "فرمول مصرف"),
        KV_OPENER(Show_ser_restriction_f, "Tser_restriction_f", Dialog, "محدودیت سرویس ها"),
        KV_OPENER(Show_user_permission_f, "Tuser_permission_f", Dialog, "حقوق کاربر"),
        KV_OPENER(Show_self_select_payment_f, "Tself_select_payment_f", Dialog, "self_select_payment_f"),
        KV_OPENER(Show_self_button_select_payment_f, "Tself_button_select_payment_f", Dialog,
                  "self_button_select_payment_f"),
        KV_OPENER_WITH(Show_per_insert_edit_f, "Tper_insert_edit_f", Dialog, "per_insert_edit_f", nullptr),
        KV_OPENER_WITH(Show_timeing_insert_edit_f, "Ttimeing_insert_edit_f", Dialog, " ثبت و ویرایش وقت ",
                       nullptr),
        KV_OPENER(Show_Person_Register_F, "TPerson_Register_F", Dialog, " ثبت مشخصات "),
        KV_OPENER(Show_second_password_f, "Tsecond_password_f", Dialog, "لطفا رمز دوم وارد شود"),
        KV_OPENER(Show_tooth_number_f, "Ttooth_number_f", Dialog, "Tooth Number"),
        KV_OPENER(Show_images_show_two_picture_f, "Timages_show_two_picture_f", Dialog, "نمایش دو تصویر"),
        KV_OPENER(Show_timeing_cansel_f, "Ttimeing_cansel_f", Dialog, "انتخاب علت کنسلی"),
        KV_OPENER(Show_per_num_branch_f, "Tper_num_branch_f", Dialog, "شماره پرونده در شعبات"),
        KV_OPENER(Show_deposit_reception_f, "Tdeposit_reception_f", Dialog, "deposit_reception_f"),
        KV_OPENER(Show_users_f, "Tusers_f", Dialog, "Users"),
        KV_OPENER_WITH(Show_ticketing_f, "Tticketing_f", Dialog, "تیکت", [] { Show_ticketing_f(); }),
        KV_OPENER(Show_per_ui_fast_f, "Tper_ui_fast_f", Dialog, "ثبت شخص"),
        KV_OPENER(Show_reception_0_ui_f, "Treception_0_ui_f", Dialog, "پذیرش"),
        KV_OPENER(Show_form_builder_f, "Tform_builder_f", Dialog, "form_builder_f"),
        KV_OPENER(Show_wallet_f, "Twallet_f", Dialog, "wallet_f"),
        KV_OPENER(Show_warehouses_ui_f, "Twarehouses_ui_f", Dialog, "اضافه / ویرایش "),
        KV_OPENER(Show_installments_f, "Tinstallments_f", Dialog, " فرم اقساط "),
        KV_OPENER(Show_timeing_expert_restriction_f, "Ttimeing_expert_restriction_f", Dialog,
                  " تقویم کاری متخصص "),
        KV_OPENER(Show_branch_shift_select_f, "Tbranch_shift_select_f", Dialog, "انتخاب شعبه و شیفت"),
        KV_OPENER(Show_expert_f, "Texpert_f", Dialog, "expert_f"),
        KV_OPENER(Show_financial_codeing_f, "Tfinancial_codeing_f", Dialog, "کدینگ امور مالی"),
        KV_OPENER(Show_insura_f, "Tinsura_f", Dialog, "insura_f"),
        KV_OPENER(Show_Saman_Kish_Send_To_Web_MyKV_F, "TSaman_Kish_Send_To_Web_MyKV_F", Dialog,
                  "Saman kish WebService"),
        KV_OPENER(Show_user_select_f, "Tuser_select_f", Dialog, "انتخاب کاربر"),
        KV_OPENER(Show_service_select_f, "Tservice_select_f", Dialog, "service_select_f"),
        KV_OPENER(Show_ser_c_f, "Tser_c_f", Dialog, "ser_c_f"),
        KV_OPENER(Show_all_time_f, "Tall_time_f", Dialog, "کلیه وقت ها"),
        KV_OPENER(Show_per_sub_f, "Tper_sub_f", Dialog, "per_sub_f"),
        KV_OPENER(Show_service_cost_f, "Tservice_cost_f", Dialog, "عملیات تعرفه"),
        KV_OPENER(Show_service_f, "Tservice_f", Dialog, "سرویس / کالا"),
        KV_OPENER(Show_new_user_f, "Tnew_user_f", Dialog, "New User"),
        KV_OPENER(Show_combined_medicine_f, "Tcombined_medicine_f", Dialog, "انتخاب ترکیب داروها"),
        KV_OPENER(Show_send_pos_f, "Tsend_pos_f", Dialog, " ارسال مبلغ به پوز "),
        KV_OPENER(Show_users_change_password_f, "Tusers_change_password_f", Dialog, "Change Password  "),
        KV_OPENER(Show_insura_ceiling_f, "Tinsura_ceiling_f", Dialog, "insura_ceiling_f"),
        KV_OPENER(Show_insura_introduction_letter_f, "Tinsura_introduction_letter_f", Dialog,
                  "insura_introduction_letter_f"),
        KV_OPENER(Show_sms_send_f, "Tsms_send_f", Dialog, "Send SMS"),
        KV_OPENER(Show_about_f, "Tabout_f", Dialog, "About"),
        KV_OPENER(Show_den_lab_update_f, "Tden_lab_update_f", Dialog, "ویرایش لابراتوار"),
        KV_OPENER(Show_discount_f, "Tdiscount_f", Dialog, "ثبت تخفیف"),
        KV_OPENER(Show_update_percentage_reception_f, "Tupdate_percentage_reception_f", Dialog,
                  "ویرایش درصد های رکورد"),
        KV_OPENER(Show_differ_f, "Tdiffer_f", Dialog, "ثبت مابه  التفاوت"),
        KV_OPENER_WITH(Show_Confirm_Message, "Tconfirm_showmessage_f", Dialog, " تایید پیغام", nullptr),
        KV_OPENER(Show_combobox_f, "Tcombobox_f", Dialog, "combobox_f"),
        KV_OPENER(Show_den_lab_f, "Tden_lab_f", Dialog, "den_lab_f"),
    };
    // Built once, on the first call. The lookups below walk it from the front, so they return the
    // first matching entry.
    return table;
}

// A linear search by routine name. The pointer it returns points into the static table and stays
// valid for the rest of the program; nullptr means no match.
const OpenerEntry* findOpener(const QString& openerName) {
    for (const OpenerEntry& entry : openerTable())
        if (entry.opener == openerName)
            return &entry;
    return nullptr;
}

// The same search, by form class instead of routine name.
const OpenerEntry* findOpenerOfForm(const QString& formClass) {
    for (const OpenerEntry& entry : openerTable())
        if (entry.formClass == formClass)
            return &entry;
    return nullptr;
}

} // namespace kv
