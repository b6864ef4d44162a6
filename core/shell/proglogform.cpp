/*
 * Shows the program log as it is written, in a read-only memo. The constructor records itself as
 * the open window and installs a sink in the program state that appends each log line to the memo.
 * Closing and destruction both call detach, which releases the sink and the record only while this
 * window is the recorded one. The window is deleted when it closes.
 */
#include "core/shell/proglogform.h"

#include "core/ui/openers.h"

#include "core/base/programstate.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace kv {

namespace {
// A function-local static QPointer becomes null by itself when the window is deleted, so
// instance() returns null rather than a freed window.
QPointer<Tprog_log_f>& openWindow() {
    static QPointer<Tprog_log_f> window;
    return window;
}
} // namespace

Tprog_log_f::Tprog_log_f(QMdiArea* area) {
    setObjectName(QStringLiteral("prog_log_f"));
    setWindowTitle(QStringLiteral("لوگ برنامه"));
    setAttribute(Qt::WA_DeleteOnClose);

    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo_p_log"));
    m_memo->setReadOnly(true);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_memo);

    openWindow() = this;
    // The sink captures the memo pointer. detach runs in the destructor body, before QWidget
    // deletes its children, so the memo outlives the sink.
    programState().logWindowSink = [memo = m_memo](const QString& line) { memo->appendPlainText(line); };

    if (area) {
        QMdiSubWindow* frame = area->addSubWindow(this);
        frame->resize(600, 400);
        frame->show();
        // The frame's free-place search may put it beside a wide window, past the area's
        // edge: the whole window, title buttons included, stays inside.
        const QRect inside = area->viewport()->rect();
        // Example: with an 800-wide viewport, a 600-wide frame at x 500 moves to clamp(500, 0,
        // 200) = 200. A frame wider than the viewport gets a bound of max(0, …) = 0 and sits at
        // the left edge.
        if (!inside.isEmpty() && !inside.contains(frame->geometry()))
            frame->move(std::clamp(frame->x(), 0, std::max(0, inside.width() - frame->width())),
                        std::clamp(frame->y(), 0, std::max(0, inside.height() - frame->height())));
    } else {
        resize(600, 400);
        show();
    }
}

Tprog_log_f::~Tprog_log_f() {
    detach();
}

Tprog_log_f* Tprog_log_f::instance() {
    return openWindow().data();
}

void Tprog_log_f::closeEvent(QCloseEvent* event) {
    // The sink is let go at close already, so lines written between the close and the deletion do
    // not reach the memo.
    detach();
    closeModuleWindow(this, event);
}

void Tprog_log_f::detach() {
    // Only the window the log is writing to lets go of it.
    if (openWindow() != this)
        return;
    openWindow() = nullptr;
    programState().logWindowSink = nullptr;
}

} // namespace kv
