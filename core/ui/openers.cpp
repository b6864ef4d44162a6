#include "core/ui/openers.h"

#include "core/base/errors.h"
#include "core/base/interaction.h"
#include "core/base/programstate.h"
#include "core/session/permissions.h"
#include "core/ui/application.h"
#include "core/ui/formoptions.h"
#include "core/ui/standins.h"

#include <QCloseEvent>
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
#include <utility>

namespace kv {

namespace {

QPointer<QMdiArea>& host() {
    static QPointer<QMdiArea> area;
    return area;
}

// One entry per form that is open now. `identity` outlives the QPointer so that
// the destruction of an instance can still be told from that of a newer one.
struct OpenForm {
    QPointer<QWidget> widget;
    const QObject* identity = nullptr;
};

QHash<QString, OpenForm>& openForms() {
    static QHash<QString, OpenForm> map;
    return map;
}

void markOpen(const QString& formClass, QWidget* window) {
    openForms().insert(formClass, {window, window});
}

void markClosed(const QString& formClass, const QObject* window) {
    auto it = openForms().find(formClass);
    if (it != openForms().end() && it->identity == window)
        openForms().erase(it);
}

QWidget* createForm(const QString& formClass, QWidget* parent) {
    if (const FormFactory factory = formRegistry().factory(formClass))
        return factory(parent);
    const OpenerEntry* row = findOpenerOfForm(formClass);
    return row ? createStandIn(*row, parent) : nullptr;
}

// Switches a module window's flag off when it closes, whichever way it closes:
// its frame is closed (title-bar button, the main window closing), the form
// closes itself, or it is deleted. A form that closed itself takes its empty
// frame with it.
class ModuleWindowWatcher : public QObject {
public:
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
            QTimer::singleShot(0, this, [this] { m_closing = m_frameClosing = false; });
        } else if (event->type() == QEvent::HideToParent && (m_closing || m_frameClosing)) {
            markClosed(m_formClass, m_window);
            // A form that closed itself takes its frame along.
            if (watched == m_window && !m_frameClosing)
                closeLater(m_frame);
        }
        return false;
    }

private:
    static void closeLater(const QPointer<QWidget>& frame) {
        // A frame that is being destroyed is no longer a sub-window: nothing to close.
        if (auto* f = qobject_cast<QMdiSubWindow*>(frame.data()))
            QTimer::singleShot(0, f, [f] { f->close(); });
    }

    QString m_formClass;
    QWidget* m_window;
    QPointer<QWidget> m_frame;
    bool m_closing = false;
    bool m_frameClosing = false;
};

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
    window->setWindowFlag(Qt::Window);
    window->setWindowModality(Qt::ApplicationModal);
    window->installEventFilter(&watcher);
    QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    loop.exec(QEventLoop::DialogExec);
    if (window)
        window->removeEventFilter(&watcher);
}

constexpr FormKind Module = FormKind::ModuleWindow;
constexpr FormKind Dialog = FormKind::Dialog;
constexpr bool ByCode = true;
constexpr bool NotByCode = false;

void openForm(const QString& formClass, FormKind kind) {
    if (kind == FormKind::ModuleWindow)
        openModuleWindow(formClass);
    else
        openDialog(formClass);
}

// The plain call of an opener written by hand, when it has one.
void (*handWrittenCall(QStringView opener))() {
    if (opener == u"Show_Report_1_F")
        return &Show_Report_1_F;
    if (opener == u"Show_config_f")
        return [] { Show_config_f(); };
    if (opener == u"Show_ticketing_f")
        return [] { Show_ticketing_f(); };
    if (opener == u"Show_deposit_f")
        return [] { Show_deposit_f(); };
    if (opener == u"Show_cheque_f")
        return [] { Show_cheque_f(); };
    if (opener == u"Show_send_pos_f")
        return [] { Show_send_pos_f(); };
    if (opener == u"Show_tooth_number_f")
        return [] { Show_tooth_number_f(); };
    if (opener == u"Show_timeing_cansel_f")
        return [] { Show_timeing_cansel_f(); };
    return nullptr; // the opener needs arguments
}

} // namespace

// ---- Host, flags, registrations

void setFormHost(QMdiArea* area) {
    host() = area;
}

QMdiArea* formHost() {
    return host().data();
}

bool isFormOpen(const QString& formClass) {
    return formInstance(formClass) != nullptr;
}

QWidget* formInstance(const QString& formClass) {
    const auto it = openForms().constFind(formClass);
    return it == openForms().constEnd() ? nullptr : it->widget.data();
}

void FormRegistry::add(const QString& formClass, FormFactory factory) {
    if (!findOpenerOfForm(formClass))
        throw Error(
            QStringLiteral("%1 is registered but has no row in the catalogue of windows").arg(formClass));
    if (m_factories.contains(formClass))
        throw Error(QStringLiteral("%1 is registered twice").arg(formClass));
    if (!factory)
        throw Error(QStringLiteral("%1 is registered without a factory").arg(formClass));
    m_factories.insert(formClass, std::move(factory));
}

FormFactory FormRegistry::replace(const QString& formClass, FormFactory factory) {
    FormFactory previous = m_factories.take(formClass);
    if (factory)
        m_factories.insert(formClass, std::move(factory));
    return previous;
}

FormRegistry& formRegistry() {
    static FormRegistry registry;
    return registry;
}

bool isFormRegistered(const QString& formClass) {
    return formRegistry().contains(formClass);
}

OpenerArguments& openerArguments() {
    static OpenerArguments arguments;
    return arguments;
}

std::optional<PaymentHandOff> takePaymentHandOff(const QString& formClass) {
    OpenerArguments& a = openerArguments();
    std::optional<PaymentHandOff>* slot = nullptr;
    if (formClass == u"Tdeposit_f")
        slot = &a.depositPayment;
    else if (formClass == u"Tcheque_f")
        slot = &a.chequePayment;
    if (!slot)
        return std::nullopt;
    return std::exchange(*slot, std::nullopt);
}

HandOffNotice& handOffNotice() {
    static HandOffNotice notice;
    return notice;
}

OpenerResults& openerResults() {
    static OpenerResults results;
    return results;
}

// ---- The two kinds

void openModuleWindow(const QString& formClass) {
    if (QWidget* open = formInstance(formClass)) {
        bringToFront(open);
        return;
    }
    QMdiArea* area = formHost();
    QWidget* window = createForm(formClass, area);
    if (!window)
        return;
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (!frame && area)
        frame = area->addSubWindow(window);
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
    if (!parent && formHost())
        parent = formHost()->window();
    QPointer<QWidget> window = createForm(formClass, parent);
    if (!window)
        return;
    // A dialog opened from inside another of the same class hands the reference back when it goes.
    const OpenForm previous = openForms().value(formClass);
    markOpen(formClass, window);
    const auto release = qScopeGuard([&] {
        const QObject* identity = openForms().value(formClass).identity;
        delete window.data();
        if (previous.widget)
            openForms().insert(formClass, previous);
        else
            markClosed(formClass, identity);
    });
    if (beforeShow)
        beforeShow(window);
    if (auto* dialog = qobject_cast<QDialog*>(window.data()))
        dialog->exec();
    else
        execWindow(window);
}

// ---- Screen placement

void closeModuleWindow(QWidget* window, QCloseEvent* event, const std::function<void()>& keepOptions) {
    std::exception_ptr failure;
    if (keepOptions && !programState().terminating) {
        try {
            keepOptions();
        } catch (const Error&) {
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
    const QRect area = nearestArea(bounds, areas);

    const QSize frameExtra = bounds.size() - target->size();
    const int width = std::min(bounds.width(), area.width());
    const int height = std::min(bounds.height(), area.height());
    if (width != bounds.width() || height != bounds.height())
        target->resize(width - frameExtra.width(), height - frameExtra.height());
    const int left = std::clamp(bounds.left(), area.left(), area.right() + 1 - width);
    const int top = std::clamp(bounds.top(), area.top(), area.bottom() + 1 - height);
    target->move(left, top);
}

// ---- The openers

#define KV_FORM(opener, formClass, kind, code, byCode, caption)                                              \
    void opener() {                                                                                          \
        openForm(QStringLiteral(#formClass), kind);                                                          \
    }
#define KV_FORM_BY_HAND(opener, formClass, kind, code, byCode, caption)
#include "core/ui/forms.def"
#undef KV_FORM
#undef KV_FORM_BY_HAND

void Show_Report_1_F() {
    ProgramState& state = programState();
    // Asked even when the window is open already.
    if (!state.stored_second_password.isEmpty()) {
        // A prompt closed without an answer must not pass on an earlier one.
        state.typed_second_password.clear();
        Show_second_password_f();
        if (state.typed_second_password != state.stored_second_password)
            return;
    }
    openModuleWindow(QStringLiteral("TReport_1_F"));
}

void Show_config_f(QWidget* parent) {
    openDialog(QStringLiteral("Tconfig_f"), parent);
}

void Show_per_insert_edit_f(int cp, bool /*flag*/) {
    openerArguments().perInsertEditCp = cp;
    openDialog(QStringLiteral("Tper_insert_edit_f"), nullptr, [](QWidget* window) { window->move(0, 0); });
}

void Show_timeing_insert_edit_f(int id, bool /*flag*/) {
    openerArguments().timeingInsertEditId = id;
    openDialog(QStringLiteral("Ttimeing_insert_edit_f"));
}

void Show_ticketing_f(QWidget* parent) {
    openDialog(QStringLiteral("Tticketing_f"), parent);
}

void Show_deposit_f() {
    openModuleWindow(QStringLiteral("Tdeposit_f"));
}

void Show_deposit_f(const PaymentHandOff& handOff) {
    const bool wasOpen = isFormOpen(QStringLiteral("Tdeposit_f"));
    openerArguments().depositPayment = handOff;
    Show_deposit_f();
    if (wasOpen)
        emit handOffNotice().handedOff(QStringLiteral("Tdeposit_f"));
    // A window that did not open leaves nothing waiting for a later opening.
    if (!isFormOpen(QStringLiteral("Tdeposit_f")))
        openerArguments().depositPayment.reset();
}

void Show_cheque_f() {
    openModuleWindow(QStringLiteral("Tcheque_f"));
}

void Show_cheque_f(const PaymentHandOff& handOff) {
    const bool wasOpen = isFormOpen(QStringLiteral("Tcheque_f"));
    openerArguments().chequePayment = handOff;
    Show_cheque_f();
    if (wasOpen)
        emit handOffNotice().handedOff(QStringLiteral("Tcheque_f"));
    // A window that did not open leaves nothing waiting for a later opening.
    if (!isFormOpen(QStringLiteral("Tcheque_f")))
        openerArguments().chequePayment.reset();
}

void Show_send_pos_f(Money amount) {
    openerArguments().sendPosAmount = amount;
    openDialog(QStringLiteral("Tsend_pos_f"));
}

bool Show_tooth_number_f() {
    openerResults().toothNumbers.reset();
    openDialog(QStringLiteral("Ttooth_number_f"));
    return openerResults().toothNumbers.has_value();
}

std::optional<CancelReason> Show_timeing_cansel_f() {
    std::optional<CancelReason>& slot = openerResults().cancelReason;
    slot.reset();
    openDialog(QStringLiteral("Ttimeing_cansel_f"));
    // A row without a code above 0 is no reason.
    if (slot && slot->code <= 0)
        slot.reset();
    return slot;
}

// ---- Permission codes

QString noPermissionMessage(int code) {
    return QStringLiteral(" no permission    ") + QString::number(code) + QStringLiteral("  for user  ");
}

Opener openerOfPermissionCode(int code) {
    if (code <= 0)
        return nullptr;
    for (const OpenerEntry& entry : openerTable())
        if (entry.opensByCode && entry.code == code)
            return entry.open;
    return nullptr;
}

QList<int> permissionFormCodes() {
    QList<int> codes;
    for (const OpenerEntry& entry : openerTable())
        if (entry.opensByCode)
            codes.append(entry.code);
    std::sort(codes.begin(), codes.end());
    return codes;
}

void Open_Form_By_Permission_Code(int code) {
    if (!hasPermission(code)) {
        interaction().showMessage(noPermissionMessage(code));
        return;
    }
    if (const Opener open = openerOfPermissionCode(code))
        open();
}

// ---- The table

const QList<OpenerEntry>& openerTable() {
#define KV_FORM(opener, formClass, kind, code, byCode, caption)                                              \
    OpenerEntry{QStringLiteral(#opener),                                                                     \
                QStringLiteral(#formClass),                                                                  \
                kind,                                                                                        \
                code,                                                                                        \
                byCode,                                                                                      \
                QStringLiteral(caption),                                                                     \
                &opener},
#define KV_FORM_BY_HAND(opener, formClass, kind, code, byCode, caption)                                      \
    OpenerEntry{QStringLiteral(#opener),                                                                     \
                QStringLiteral(#formClass),                                                                  \
                kind,                                                                                        \
                code,                                                                                        \
                byCode,                                                                                      \
                QStringLiteral(caption),                                                                     \
                handWrittenCall(QStringLiteral(#opener))},
    static const QList<OpenerEntry> table = {
#include "core/ui/forms.def"
    };
#undef KV_FORM
#undef KV_FORM_BY_HAND
    return table;
}

const OpenerEntry* findOpener(const QString& openerName) {
    for (const OpenerEntry& entry : openerTable())
        if (entry.opener == openerName)
            return &entry;
    return nullptr;
}

const OpenerEntry* findOpenerOfForm(const QString& formClass) {
    for (const OpenerEntry& entry : openerTable())
        if (entry.formClass == formClass)
            return &entry;
    return nullptr;
}

} // namespace kv
