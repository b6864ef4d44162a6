#include "core/ui/requestwaitwindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace kv {

namespace {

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
    auto* bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("ProgressBar1"));
    bar->setRange(0, 0); // no known end: the bar only shows that work goes on
    bar->setTextVisible(false);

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
