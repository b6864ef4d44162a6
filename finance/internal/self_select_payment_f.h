#pragma once

#include "finance/internal/kioskdialog.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;

namespace kv {

class DataGrid;
class DataSet;
struct LoginSession;

// What a code typed at the keypad kiosk stands for.
enum class KioskCode { NationalCode, BirthYear, Other };
// Ten digits: a national code; four characters, a whole number above 1300: a birth year.
KioskCode kioskCodeKind(const QString& code);

// The prefix of the list of persons who owe (1720): the server tells the kiosk's list from a
// workstation's by "Machine_NUM" and "Machine_IP" where the prefix names the computer and "Machine#IP".
QString kioskListPrefix(const LoginSession& s);

// A full-screen kiosk: a patient finds his appointment by code, checks his identity with the civil
// registry, cancels the appointment, or pays what he owes on the card terminal.
class Tself_select_payment_f : public KioskDialog {
    Q_OBJECT
public:
    explicit Tself_select_payment_f(QWidget* parent = nullptr);
    ~Tself_select_payment_f() override;

    static QString settingsPath();

    void BB_OKClick();
    void BB_GetPersonByBirthClick();
    void BB_Cansel_TimeClick();
    void BB_Ok_0Click();
    void BB_PaymentClick();
    void BB_ReturnClick();
    void refreshList();

protected:
    void showEvent(QShowEvent* event) override;
    void closing() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void statusQuery();
    void removal();
    void cancelledLocally(bool clearTrackingId);
    void showAdvertising();
    void showPaymentPanel(bool on);
    void writeSettings();

    // Settings
    bool m_showAdvertising = false;
    bool m_tab00 = true, m_tab01 = false, m_tab10 = true, m_tab11 = false;
    bool m_print = false;
    int m_pictureSeconds = 0;
    int m_cPos = 11;
    bool m_national = false;
    bool m_shown = false;

    void* m_srv = nullptr;
    QString m_terminalUrl;
    int m_selectedCp = 0;
    QString m_amountText;
    QString m_appointmentNid; // the national code of the appointment last looked up
    QString m_reasonCode, m_reasonName, m_statusCode;

    DataSet* m_1720 = nullptr;
    DataSet* m_1724 = nullptr;
    DataSet* m_1726 = nullptr;
    DataSet* m_1727 = nullptr;
    QWidget* m_selectPanel = nullptr;
    QWidget* m_payPanel = nullptr;
    QLineEdit* m_code = nullptr;
    DataGrid* m_grid1724 = nullptr;
    DataGrid* m_grid1720 = nullptr;
    DataGrid* m_grid1726 = nullptr;
    QLineEdit* m_np = nullptr;
    QLineEdit* m_remain = nullptr;
    QLabel* m_link = nullptr;
    QLabel* m_amount = nullptr;
    QLabel* m_status = nullptr;
    QPlainTextEdit* m_response = nullptr;
    QLabel* m_picture = nullptr;
    QTimer* m_timer = nullptr;
};

} // namespace kv
