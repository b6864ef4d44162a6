/*
 * Declares the kiosk payment dialog: its settings fields, the chosen person's code, name and
 * amount, and the widgets and data sets the matching .cpp builds and links.
 */
#pragma once

#include "finance/internal/kioskdialog.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTimer;

namespace kv {

class DataGrid;
class DataSet;

// A full-screen payment kiosk: one large button per person who owes, the card terminal for the
// chosen person, every paid result recorded.
class Tself_button_select_payment_f : public KioskDialog {
    Q_OBJECT
public:
    explicit Tself_button_select_payment_f(QWidget* parent = nullptr);
    ~Tself_button_select_payment_f() override;

    static QString settingsPath();
    // With rows of four, 24 buttons make six rows; people with a row_num above 24 get no button.
    static constexpr int buttonCount = 24;

    void loadPersonButtons();
    void BB_paymentClick();
    int timerSeconds() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closing() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void personClick(int n);
    void BB_ReturnClick();
    void backToChoosing();
    void showPage(int index);
    void writeSettings();
    void printReceipt(int mode);

    bool m_testMode = false;
    // Seconds between reloads of the buttons; any value below 6 leaves the reload timer off.
    int m_timerTime = 15;
    bool m_print = false;
    // Selects the card terminal client; only codes in the supported range reach a terminal.
    int m_code = 53;
    int m_fontSize = 12;
    QString m_font = QStringLiteral("Tahoma");
    bool m_showPages = false;
    bool m_showTab0 = false;
    bool m_showTab1 = false;
    QString m_caption0 = QStringLiteral("انتخاب");
    QString m_caption1 = QStringLiteral("تایید");
    // True when the first page's tab header is shown; the constructor sets it from the settings.
    bool m_tab0Header = true;

    // An m_cp above 0 marks a chosen, payable person; backToChoosing resets it to 0 and the amount
    // to "0".
    int m_cp = 0;
    QString m_np;
    QString m_amountText = QStringLiteral("0");

    DataSet* m_persons = nullptr; // CDS_1730
    DataSet* m_items = nullptr;   // CDS_1731
    DataSet* m_receipt = nullptr; // CDS_1733
    DataSet* m_receipt2 = nullptr; // CDS_1735
    QTabWidget* m_pages = nullptr;
    QScrollArea* m_scroll = nullptr;
    QList<QPushButton*> m_buttons;
    QLabel* m_status = nullptr;
    QLabel* m_amount = nullptr;
    QLabel* m_link = nullptr;
    DataGrid* m_grid = nullptr;
    QPushButton* m_pay = nullptr;
    QPlainTextEdit* m_response = nullptr;
    QTimer* m_timer = nullptr;
};

} // namespace kv
