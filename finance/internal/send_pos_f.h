/*
 * Declares a QDialog subclass that holds an amount box, a pay button, a tab widget with a grid and
 * three plain-text panes, and two flags read after payment. The widget types are only
 * forward-declared because the class holds them by pointer.
 */
#pragma once

#include "core/ui/application.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace kv {

class DataGrid;

// Sends one amount to the workstation's card terminal and records a paid result on the server.
class Tsend_pos_f : public QDialog {
    Q_OBJECT
public:
    explicit Tsend_pos_f(QWidget* parent = nullptr);
    ~Tsend_pos_f() override;
    void done(int result) override;

    static QString optionPath();

    void BB_paymentClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void amountChanged(const QString& text);
    void listActivated(bool byEnter);
    bool runAcquirerSequence();
    void writeOptions();

    bool m_closeAfterPayment = false;
    bool m_printAfterPayment = false;
    int m_code = 0;
    FirstShowLoad m_firstShow;

    // Every widget pointer starts null and is only usable once the constructor has built the form.
    QLineEdit* m_amount = nullptr;
    QLabel* m_amountLabel = nullptr;
    QPushButton* m_pay = nullptr;
    QLabel* m_sendToWeb = nullptr;
    QTabWidget* m_pages = nullptr;
    DataGrid* m_grid = nullptr;
    QPlainTextEdit* m_event = nullptr;
    QPlainTextEdit* m_response = nullptr;
    QPlainTextEdit* m_request = nullptr;
};

} // namespace kv
