#include "core/net/requestwait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QTimerEvent>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <memory>
#include <vector>

namespace kv {

namespace {

RequestWaitIndicator* g_indicator = nullptr;

constexpr int spinWaitUs = 1000;

// One thread carries every request, so requests reach the server one at a
// time and in the order they were made, and the answer parser it keeps is
// reused from request to request. After a request it stays awake a moment:
// a window's requests mostly come one right after another.
class RequestThread {
public:
    void post(std::function<void()> job) {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_pending.fetch_add(1, std::memory_order_release);
        m_wake.notify_one();
    }

    static RequestThread& instance() {
        // Never destroyed: the thread sleeps on it until the process ends.
        static RequestThread* thread = [] {
            auto* t = new RequestThread;
            std::thread([t] { t->serve(); }).detach();
            return t;
        }();
        return *thread;
    }

private:
    void serve() {
        for (;;) {
            const auto awake = std::chrono::steady_clock::now() + std::chrono::microseconds(stayAwakeUs);
            while (m_pending.load(std::memory_order_acquire) == 0 && std::chrono::steady_clock::now() < awake)
                std::this_thread::yield();
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [this] { return !m_jobs.empty(); });
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            m_pending.fetch_sub(1, std::memory_order_acq_rel);
            job();
        }
    }

    static constexpr int stayAwakeUs = 200;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    std::atomic<int> m_pending{0};
};

// What a waiting caller shares with its work; the work may end after the
// caller's loop was left (the program quitting), so it lives on its own.
struct WaitState {
    QEventLoop* loop = nullptr; // main thread only
    std::exception_ptr failure;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool looping = false; // the caller waits in its event loop: the end must wake that
    std::atomic<bool> finished{false};
};

bool isWindowTimer(QObject* object) {
    return qobject_cast<QTimer*>(object) || object->inherits("QSingleShotTimer");
}

bool isUserInput(const QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

// While the main thread waits for a request, this holds back what would start
// a window's own code in the middle of another's: its timers' timeouts and the
// user's clicks, keys and window closes (the window system keeps most input
// queued already; this catches whatever reaches a widget anyway). Held events
// are posted again, in the order they came, once the outermost wait is over.
// Qt's own timers (painting, animations, the cursor) go on.
class HoldBack : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() == QEvent::Timer) {
            if (!isWindowTimer(receiver))
                return false;
            // A timer that falls due again while held still fires once.
            for (const Held& held : m_held)
                if (held.receiver == receiver && held.event->type() == QEvent::Timer)
                    return true;
            hold(receiver, event);
            return true;
        }
        if (isUserInput(event) && (receiver->isWidgetType() || receiver->isWindowType())) {
            hold(receiver, event);
            return true;
        }
        // A window the window system activates meanwhile takes the focus once the request has returned.
        if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) && receiver->isWindowType() &&
            event->spontaneous()) {
            hold(receiver, event);
            return true;
        }
        if (event->type() == QEvent::Close && receiver->isWindowType() && event->spontaneous()) {
            event->ignore(); // the window stays open until the request has returned
            hold(receiver, event);
            return true;
        }
        return false;
    }

    void release() {
        std::vector<Held> held;
        held.swap(m_held);
        for (Held& h : held) {
            if (!h.receiver)
                continue;
            if (h.event->type() == QEvent::Timer) {
                // A timer stopped or started again meanwhile has no held timeout.
                auto* timer = qobject_cast<QTimer*>(h.receiver.data());
                if (timer && static_cast<QTimerEvent*>(h.event.get())->timerId() != timer->timerId())
                    continue;
            }
            QCoreApplication::postEvent(h.receiver.data(), h.event.release());
        }
    }

private:
    struct Held {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };
    void hold(QObject* receiver, QEvent* event) {
        std::unique_ptr<QEvent> copy(event->clone());
        if (event->type() == QEvent::Close)
            copy->setAccepted(true);
        m_held.push_back(Held{receiver, std::move(copy)});
    }

    std::vector<Held> m_held;
};

// Shows the indicator once a request has waited long enough.
class IndicatorDelay : public QObject {
public:
    explicit IndicatorDelay(const std::function<QString()>& operation) : m_describe(operation) {
        m_timer = startTimer(RequestWait::indicatorDelayMs);
    }
    bool shown() const { return m_shown; }
    const QString& operation() const { return m_operation; }

protected:
    void timerEvent(QTimerEvent* event) override {
        if (event->timerId() != m_timer)
            return;
        killTimer(m_timer);
        m_timer = 0;
        if (RequestWaitIndicator* indicator = g_indicator) {
            m_shown = true;
            m_operation = m_describe ? m_describe() : QString();
            indicator->showWaiting(m_operation);
        }
    }

private:
    std::function<QString()> m_describe;
    QString m_operation;
    int m_timer = 0;
    bool m_shown = false;
};

// The waits in progress on the main thread, innermost last.
std::vector<IndicatorDelay*> g_waits;
HoldBack* g_holdBack = nullptr;

bool onMainThreadWithLoop() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread() && !app->closingDown();
}

} // namespace

void RequestWait::run(const std::function<QString()>& operation, const std::function<void()>& work) {
    if (!onMainThreadWithLoop()) {
        work();
        return;
    }

    auto state = std::make_shared<WaitState>();
    RequestThread::instance().post([state, &work] {
        try {
            work();
        } catch (...) {
            state->failure = std::current_exception();
        }
        bool looping = false;
        {
            const std::lock_guard<std::mutex> lock(state->mutex);
            state->done = true;
            looping = state->looping;
        }
        state->finished.store(true, std::memory_order_release);
        state->ended.notify_all();
        if (looping)
            QMetaObject::invokeMethod(
                qApp,
                [state] {
                    if (state->loop)
                        state->loop->quit();
                },
                Qt::QueuedConnection);
    });

    // Most answers come at once: the caller simply waits for them, and nothing
    // else of the program runs meanwhile. Only a request that takes longer
    // lets the windows paint and the program's own timers tick.
    // A loopback or local-network answer often comes within a fraction of a
    // millisecond: the caller looks for it a little before it sleeps.
    const auto spinUntil = std::chrono::steady_clock::now() + std::chrono::microseconds(spinWaitUs);
    while (!state->finished.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < spinUntil)
        std::this_thread::yield();
    {
        std::unique_lock<std::mutex> lock(state->mutex);
        if (state->ended.wait_for(lock, std::chrono::milliseconds(quietWaitMs), [&] { return state->done; })) {
            lock.unlock();
            if (state->failure)
                std::rethrow_exception(state->failure);
            return;
        }
        state->looping = true;
    }

    if (g_waits.empty()) {
        g_holdBack = new HoldBack;
        qApp->installEventFilter(g_holdBack);
    }
    IndicatorDelay delay(operation);
    g_waits.push_back(&delay);

    QEventLoop loop;
    state->loop = &loop;
    // The request thread's quit may already be queued: the loop then runs
    // just long enough to receive it.
    if (!state->finished.load(std::memory_order_acquire))
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    state->loop = nullptr;
    // Left early only when the program quits; the work still ends before its
    // caller's data goes.
    {
        std::unique_lock<std::mutex> lock(state->mutex);
        state->ended.wait(lock, [&] { return state->done; });
    }

    g_waits.pop_back();
    if (delay.shown() && g_indicator) {
        if (!g_waits.empty() && g_waits.back()->shown())
            g_indicator->showWaiting(g_waits.back()->operation());
        else
            g_indicator->hideWaiting();
    }
    if (g_waits.empty()) {
        qApp->removeEventFilter(g_holdBack);
        g_holdBack->release();
        delete g_holdBack;
        g_holdBack = nullptr;
    }

    if (state->failure)
        std::rethrow_exception(state->failure);
}

bool RequestWait::waiting() {
    return !g_waits.empty();
}

void RequestWait::setIndicator(RequestWaitIndicator* indicator) {
    g_indicator = indicator;
}

RequestWaitIndicator* RequestWait::indicator() {
    return g_indicator;
}

} // namespace kv
