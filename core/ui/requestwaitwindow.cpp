#include "core/ui/requestwaitwindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace kv {

namespace {

// Shows that work goes on: a block sliding along a strip. It paints one solid
// rectangle a step; a styled busy progress bar strokes its stripes every frame,
// which on a busy machine held the main thread longer than the answer's load.
// Its own timer is not a window's timer, so a request wait does not hold it back.
class BusyStrip : public QWidget {
public:
    explicit BusyStrip(QWidget* parent) : QWidget(parent) {
        setFixedHeight(14);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void showEvent(QShowEvent*) override {
        if (!m_timer)
            m_timer = startTimer(80);
    }
    void hideEvent(QHideEvent*) override {
        if (m_timer)
            killTimer(m_timer);
        m_timer = 0;
    }
    void timerEvent(QTimerEvent* event) override {
        if (event->timerId() != m_timer)
            return;
        m_step = (m_step + 1) % steps;
        update();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Base));
        const int block = width() / 4;
        const int travel = width() + block;
        int x = m_step * travel / steps - block;
        if (layoutDirection() == Qt::RightToLeft)
            x = width() - x - block;
        painter.fillRect(QRect(x, 0, block, height()), palette().color(QPalette::Highlight));
    }

private:
    static constexpr int steps = 25;
    int m_timer = 0;
    int m_step = 0;
};

QPointer<RequestWaitWindow> g_window;

class WindowIndicator : public RequestWaitIndicator {
public:
    void showWaiting(const QString& operation) override {
        if (!g_window) {
            g_window = new RequestWaitWindow;
            // A window must go before the application object does.
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, g_window, [] { delete g_window.data(); });
        }
        g_window->setOperation(operation);
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            g_window->move(screen->availableGeometry().center() - g_window->rect().center());
        g_window->show();
        g_window->raise();
    }
    void hideWaiting() override {
        if (g_window)
            g_window->hide();
    }
};

} // namespace

RequestWaitWindow::RequestWaitWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("RequestWait"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setLayoutDirection(Qt::RightToLeft);
    setFixedSize(360, 96);
    setAutoFillBackground(true);

    auto* caption = new QLabel(QStringLiteral("در انتظار پاسخ سرور ..."), this);
    caption->setObjectName(QStringLiteral("LabelWait"));
    caption->setAlignment(Qt::AlignCenter);
    m_operation = new QLabel(this);
    m_operation->setObjectName(QStringLiteral("LabelOperation"));
    m_operation->setAlignment(Qt::AlignCenter);
    auto* bar = new BusyStrip(this); // no known end: the strip only shows that work goes on
    bar->setObjectName(QStringLiteral("ProgressBar1"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(m_operation);
    layout->addWidget(bar);
}

void RequestWaitWindow::setOperation(const QString& operation) {
    m_operation->setText(operation);
}

void useRequestWaitWindow() {
    static WindowIndicator indicator;
    RequestWait::setIndicator(&indicator);
}

RequestWaitWindow* requestWaitWindow() {
    return g_window.data();
}

} // namespace kv
