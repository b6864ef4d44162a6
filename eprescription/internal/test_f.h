/*
 * Declares the bench window. The build methods create one tab each during construction and set the
 * member pointers, addButton makes every button, and handlers reach the edits by object name
 * through text and setText.
 */
#pragma once

#include "core/ui/application.h"

#include <QHash>
#include <QWidget>
#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QGridLayout;
class QTabWidget;

namespace kv {

class DataGrid;
class DataSet;

// The developer's bench: the other insurer's requests, the social-security sends, free
// server operations, the payment gateway and the accounting service, one button at a time.
class Ttest_f : public QWidget {
    Q_OBJECT
public:
    explicit Ttest_f(QWidget* parent = nullptr);
    ~Ttest_f() override;

    QSize sizeHint() const override;

    // The accounting service's token state.
    struct AccountingToken {
        // Filled from the token reply's fields of the same names. Both expiry dates are kept as
        // the text received.
        QString name, token, refreshToken, tokenExpDate, refreshTokenExpDate;
    };
    // Returns the one object shared by every window.
    static AccountingToken& accountingToken();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildInsurerTab();
    QWidget* buildTaminTab();
    QWidget* buildApiTab();
    QWidget* buildGatewayTab();
    QWidget* buildAccountingTab();
    QLineEdit* addEdit(QWidget* page, QGridLayout* grid, const char* name, const QString& label,
                       const QString& text = {});
    QPushButton* addButton(QWidget* page, const char* name, const QString& caption, std::function<void()> action);
    QString text(const char* edit) const;
    void setText(const char* edit, const QString& value);
    void samadCode();
    void fillRequest();
    void apiPost();
    void sendToCalls();
    void takeAuthority();
    void verify();
    bool readAccountingSettings();
    void accountingTokenClick();
    void viewVoucher();
    void sendVoucher();

    QTabWidget* m_tabs = nullptr;
    // Like the other widget pointers, this is null until the build method for its tab has run in
    // the constructor.
    QPlainTextEdit* m_insurerOptions = nullptr;
    QPlainTextEdit* m_taminConfig = nullptr;
    QPlainTextEdit* m_apiParams = nullptr;
    QPlainTextEdit* m_gatewayRequest = nullptr;
    QPlainTextEdit* m_gatewayResult = nullptr;
    QPlainTextEdit* m_tokenMemo = nullptr;
    QPlainTextEdit* m_json = nullptr;
    DataSet* m_api = nullptr;
    DataSet* m_6210 = nullptr;
    DataGrid* m_apiGrid = nullptr;
    DataGrid* m_6210Grid = nullptr;
    QWidget* m_accountingTab = nullptr;
    // Read from the accounting option file by readAccountingSettings, which runs again each time
    // the accounting tab is chosen.
    QString m_userName, m_password, m_tokenLink, m_voucherLink;
};

} // namespace kv
