#pragma once

#include <QString>
#include <functional>

namespace kv {

// What the person at the screen sees when a request takes long: installed by
// the window layer, shown after `RequestWait::indicatorDelayMs` and hidden when
// the request has ended.
class RequestWaitIndicator {
public:
    virtual ~RequestWaitIndicator() = default;
    virtual void showWaiting(const QString& operation) = 0;
    virtual void hideWaiting() = 0;
};

// Runs the exchange of one request (post and load) on the request thread while
// the calling window waits, so the window's code keeps its call-and-return
// shape. Called on the main thread with an application object, the caller
// waits for `quietWaitMs`, then in a local event loop: every window keeps painting, user input stays
// queued until the request has ended, and a window's timer that falls due
// meanwhile (a refresh, an exit timer) is held back and fires once the request
// has returned, so its own request never runs inside another's. Requests reach
// the server one at a time, in the order they were made. Anywhere else (a
// worker thread, no application object) the work simply runs on the caller's
// thread. An exception the work raises is raised again to the caller.
namespace RequestWait {

// `operation` names the request for the indicator; it is asked only when the
// indicator shows.
void run(const std::function<QString()>& operation, const std::function<void()>& work);

// True while the main thread waits for a request.
bool waiting();

// The indicator in force (not owned); nullptr for none.
void setIndicator(RequestWaitIndicator* indicator);
RequestWaitIndicator* indicator();

inline constexpr int indicatorDelayMs = 1000;
// An answer that comes within this time is simply waited for, as if the
// request ran on the caller's thread: the windows have nothing to show meanwhile.
inline constexpr int quietWaitMs = 25;

} // namespace RequestWait

} // namespace kv
