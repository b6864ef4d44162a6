#pragma once

#include "core/net/requestwait.h"

#include <QWidget>

class QLabel;

namespace kv {

// The small window that says a request is taking long and names it: shown
// over the windows without taking the focus, hidden when the request ends.
class RequestWaitWindow : public QWidget {
    Q_OBJECT
public:
    explicit RequestWaitWindow(QWidget* parent = nullptr);
    void setOperation(const QString& operation);

private:
    QLabel* m_operation;
};

// Makes the program's request waits show the window above (made on first use,
// gone when the application ends).
void useRequestWaitWindow();
// The window while it exists; nullptr before the first long request.
RequestWaitWindow* requestWaitWindow();

} // namespace kv
