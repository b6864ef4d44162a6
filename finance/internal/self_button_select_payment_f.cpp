/*
 * Runs a kiosk dialog where each person who owes gets a large button. Choosing one switches to a
 * second page with that person's items and amount, and the pay button sends the amount to the card
 * terminal client chosen by Code_Pc_Pos. Settings are read from an ini file under the program's
 * Temp folder at construction and written back in closing(). A timer, and any return to the first
 * page, reload the buttons; personClick stops the timer until the list is shown again. A paid
 * result is recorded and, when the settings ask for it, a receipt is printed, while the test mode
 * fakes a paid answer and records nothing.
 */
#include "finance/internal/self_button_select_payment_f.h"

#include "core/base/errors.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/data/dataset.h"
#include "core/session/session.h"
#include "core/ui/application.h"
#include "core/ui/datagrid.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/reportprint.h"
#include "core/ui/windowparts.h"
#include "finance/internal/financekit.h"
#include "finance/internal/pcposclients.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace kv {

namespace {

const QString formName = QStringLiteral("self_button_select_payment_f");
const QString section = QStringLiteral("Form");
// Shown on the status label, and used as the outcome message, when the test mode fakes a paid
// answer.
const QString testMessage = QStringLiteral(" پرداخت تستی غیر واقعی ");

// Folder that holds this dialog's settings, e.g. <program
// folder>Temp/self_button_select_payment_f; writeSettings creates it before saving.
QString folder() {
    return programFolder() + QStringLiteral("Temp/") + formName;
}

// Booleans go to the ini as "-1" for true and "0" for false, the form writeSettings uses for every
// flag.
QString flag(bool on) {
    return on ? QStringLiteral("-1") : QStringLiteral("0");
}

} // namespace

// The settings file sits in its own folder and is named after the form, ending in ".ini".
QString Tself_button_select_payment_f::settingsPath() {
    return folder() + QLatin1Char('/') + formName + QStringLiteral(".ini");
}

Tself_button_select_payment_f::Tself_button_select_payment_f(QWidget* parent) : KioskDialog(parent) {
    setObjectName(formName);
    setWindowTitle(QStringLiteral("self_button_select_payment_f"));
    setLayoutDirection(Qt::RightToLeft);

    // Without a settings file every option keeps its member default from the header, and the first
    // page's tab header is shown (see m_tab0Header below).
    const bool exists = QFileInfo::exists(settingsPath());
    if (exists) {
        const IniFile ini(settingsPath());
        m_testMode = optionBoolean(ini, section, QStringLiteral("Test_Mode"), false);
        m_timerTime = optionInteger(ini, section, QStringLiteral("Timer_Time"), 15);
        m_print = optionBoolean(ini, section, QStringLiteral("Print_after_ok_payment"), false);
        m_code = optionInteger(ini, section, QStringLiteral("Code_Pc_Pos"), 53);
        m_fontSize = optionInteger(ini, section, QStringLiteral("Form_Font_Size"), 12);
        m_font = optionText(ini, section, QStringLiteral("Form_Font"), QStringLiteral("Tahoma"));
        m_showPages = optionBoolean(ini, section, QStringLiteral("Show_PageControl_0"), false);
        m_showTab0 = optionBoolean(ini, section, QStringLiteral("Show_PageControl_0_TabSheet_P0_0"), false);
        m_showTab1 = optionBoolean(ini, section, QStringLiteral("Show_PageControl_0_TabSheet_P0_1"), false);
        m_caption0 = optionText(ini, section, QStringLiteral("TabSheet_P0_0_Caption"), m_caption0);
        m_caption1 = optionText(ini, section, QStringLiteral("TabSheet_P0_1_Caption"), m_caption1);
    }
    // The font built from the settings is applied to the whole dialog; loadPersonButtons applies
    // it again on each reload.
    QFont font(m_font, m_fontSize);
    setFont(font);

    // The four data sets belong to the dialog and are filled later by openTable.
    m_persons = new DataSet(QStringLiteral("CDS_1730"), this);
    m_items = new DataSet(QStringLiteral("CDS_1731"), this);
    m_receipt = new DataSet(QStringLiteral("CDS_1733"), this);
    m_receipt2 = new DataSet(QStringLiteral("CDS_1735"), this);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl_0"));
    auto* choose = new QWidget;
    choose->setObjectName(QStringLiteral("TabSheet_P0_0"));
    m_scroll = new QScrollArea(choose);
    m_scroll->setObjectName(QStringLiteral("ScrollBox_0"));
    m_scroll->setWidgetResizable(true);
    auto* box = new QWidget;
    // Presses on the box itself, outside any button, are caught in eventFilter and offer to leave
    // the form.
    box->installEventFilter(this);
    auto* grid = new QGridLayout(box);
    // Buttons BB_01 to BB_24 are laid out four per row: button 5 goes to row 1, column 0, and
    // button 24 to row 5, column 3. All start hidden, and the lambda captures n, so a click passes
    // the button's 1-based number to personClick.
    for (int n = 1; n <= buttonCount; ++n) {
        auto* b =
            formButton(box, qPrintable(QStringLiteral("BB_%1").arg(n, 2, 10, QLatin1Char('0'))), QString());
        b->setMinimumHeight(60);
        b->hide();
        connect(b, &QPushButton::clicked, this, [this, n] { personClick(n); });
        grid->addWidget(b, (n - 1) / 4, (n - 1) % 4);
        m_buttons << b;
    }
    // The stretch on row 6, just below the last row of buttons, keeps the buttons packed at the
    // top when fewer rows are in use.
    grid->setRowStretch(buttonCount / 4, 1);
    m_scroll->setWidget(box);
    (new QVBoxLayout(choose))->addWidget(m_scroll);

    auto* paying = new QWidget;
    paying->setObjectName(QStringLiteral("TabSheet_P0_1"));
    m_status = new QLabel(paying);
    m_status->setObjectName(QStringLiteral("Label_PC_POS_Status"));
    m_amount = new QLabel(paying);
    m_amount->setObjectName(QStringLiteral("Label_transact_payment"));
    // Amount and status use twice the settings font size, e.g. 24 points for the default 12.
    QFont big = font;
    big.setPointSize(m_fontSize * 2);
    m_amount->setFont(big);
    m_status->setFont(big);
    m_amount->setAlignment(Qt::AlignCenter);
    m_status->setAlignment(Qt::AlignCenter);
    m_link = new QLabel(paying);
    m_link->setObjectName(QStringLiteral("Label_linke_web_service_pos"));
    m_link->setText(QStringLiteral("Code_Pc_Pos=") + QString::number(m_code));
    auto* help = new QLabel(QStringLiteral("لطفا پس از انتخاب دکمه پرداخت کارت بکشید"), paying);
    help->setObjectName(QStringLiteral("Label_Help"));
    auto* help2 = new QLabel(QStringLiteral("یا کارت بکشید سپس دکمه پرداخت را انتخاب کنید"), paying);
    help2->setObjectName(QStringLiteral("Label1"));
    m_grid = new DataGrid(m_items, paying);
    m_grid->setObjectName(QStringLiteral("DBG_1731"));
    // Double-clicks on the grid toggle the hidden response memo and the terminal code label, see
    // eventFilter.
    m_grid->viewport()->installEventFilter(this);
    auto* back = formButton(paying, "BB_Return", QStringLiteral("بازگشت"));
    m_pay = formButton(paying, "BB_payment", QStringLiteral("پرداخت"));
    m_pay->setMinimumHeight(60);
    back->setMinimumHeight(60);
    m_response = new QPlainTextEdit(paying);
    m_response->setObjectName(QStringLiteral("Memo_Response"));
    m_response->setMaximumHeight(80);
    m_response->hide();
    m_link->hide();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pay, 2);
    buttons->addWidget(back, 1);
    auto* payLayout = new QVBoxLayout(paying);
    payLayout->addWidget(m_amount);
    payLayout->addWidget(m_status);
    payLayout->addWidget(help);
    payLayout->addWidget(help2);
    payLayout->addWidget(m_grid, 1);
    payLayout->addLayout(buttons);
    payLayout->addWidget(m_link);
    payLayout->addWidget(m_response);

    m_pages->addTab(choose, m_caption0);
    m_pages->addTab(paying, m_caption1);
    // The first page's header shows when there is no settings file or
    // Show_PageControl_0_TabSheet_P0_0 is on; the second page's header always shows (see
    // showPage).
    m_tab0Header = !exists || m_showTab0;
    showPage(0);
    (new QVBoxLayout(this))->addWidget(m_pages);

    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PM_self_button_select_payment_f"));
    QAction* refresh = menu->addAction(QStringLiteral("Refresh"));
    refresh->setObjectName(QStringLiteral("Refresh1"));
    connect(refresh, &QAction::triggered, this, &Tself_button_select_payment_f::loadPersonButtons);
    QMenu* print = menu->addMenu(QStringLiteral("Print"));
    // Each print entry passes its mode to printReceipt; mode 2, the "Desgin" entry, first needs
    // the kiosk password.
    for (const auto& [name, caption, mode] : {std::tuple{"MN_Print", "Print", 3}, std::tuple{"MN_Show", "Show", 1},
                                              std::tuple{"MN_Desgin", "Desgin", 2}, std::tuple{"MN_Target", "Target", 4}}) {
        QAction* a = print->addAction(QLatin1String(caption));
        a->setObjectName(QLatin1String(name));
        const int m = mode;
        connect(a, &QAction::triggered, this, [this, m] {
            if (m == 2 && !kioskPasswordGiven())
                return;
            printReceipt(m);
        });
    }
    QAction* exit = menu->addAction(QStringLiteral("Exit"));
    exit->setObjectName(QStringLiteral("MN_Exit"));
    connect(exit, &QAction::triggered, this, [this] { leave(); });
    QAction* config = menu->addAction(QStringLiteral("Config File"));
    config->setObjectName(QStringLiteral("ConfigFile1"));
    connect(config, &QAction::triggered, this, [this] { openConfig(folder(), settingsPath()); });
    popUpMenuOn(menu, {this});

    // The timer reloads the buttons every Timer_Time seconds while the first page is in use;
    // loadPersonButtons itself starts or stops it.
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer_self_payment"));
    connect(m_timer, &QTimer::timeout, this, &Tself_button_select_payment_f::loadPersonButtons);
    connect(back, &QPushButton::clicked, this, &Tself_button_select_payment_f::BB_ReturnClick);
    connect(m_pay, &QPushButton::clicked, this, &Tself_button_select_payment_f::BB_paymentClick);
    // showPage(0) lands here, so the list and the timer are refreshed after every return to the
    // first page.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 0)
            loadPersonButtons();
    });
}

Tself_button_select_payment_f::~Tself_button_select_payment_f() {
    disconnectForDeletion(this);
}

// Seconds between reloads, 0 while the timer is stopped; an interval of 15000 ms gives 15.
int Tself_button_select_payment_f::timerSeconds() const {
    return m_timer->isActive() ? m_timer->interval() / 1000 : 0;
}

// The window state is read before KioskDialog handles the show, and the buttons are loaded only if
// the window was not full screen at that moment.
void Tself_button_select_payment_f::showEvent(QShowEvent* event) {
    const bool first = !(windowState() & Qt::WindowFullScreen);
    KioskDialog::showEvent(event);
    if (first)
        loadPersonButtons();
}

void Tself_button_select_payment_f::loadPersonButtons() {
    QFont font(m_font, m_fontSize);
    setFont(font);
    for (QPushButton* b : m_buttons) {
        b->hide();
        b->setFont(font);
    }
    // Each reload re-queries the people and rebuilds the buttons from scratch; all buttons are
    // hidden first, so people no longer listed lose their button.
    openTable(*m_persons, 1730, Login_Session().withPrefix({}));
    if (hasRows(*m_persons)) {
        const int count = m_persons->recordCount();
        // Button n shows the row whose row_num is n, not the nth row. With 30 rows only row_num 1
        // to 24 get buttons, and a row_num that is missing leaves its button hidden.
        for (int n = 1; n <= count && n <= buttonCount; ++n) {
            if (!m_persons->locate(QStringLiteral("row_num"), QString::number(n)))
                continue;
            m_buttons[n - 1]->setText(m_persons->value(u"np"));
            m_buttons[n - 1]->show();
        }
    }
    // A Timer_Time below 6 turns periodic reloads off: 5 stops the timer, while 15 reloads every
    // 15000 ms.
    if (m_timerTime < 6)
        m_timer->stop();
    else
        m_timer->start(m_timerTime * 1000);
}

// Reads the name, person code and remaining amount from the row with row_num n, and opens the
// payment page only when all three are usable.
void Tself_button_select_payment_f::personClick(int n) {
    if (!hasRows(*m_persons) || !m_persons->locate(QStringLiteral("row_num"), QString::number(n)))
        return;
    // The fields are reset before reading, so a row that fails the check below leaves no earlier
    // person's values behind.
    m_cp = 0;
    m_np.clear();
    m_amountText = QStringLiteral("0");
    m_cp = m_persons->value(u"cp").trimmed().toInt();
    m_np = m_persons->value(u"np");
    const QString remain = m_persons->value(u"remain");
    // The amount is sent without thousands separators: "12,500" becomes "12500", while the label
    // keeps the text with its commas.
    m_amountText = QString(remain).remove(QLatin1Char(',')).trimmed();
    // A code of 0 or less, an empty name or nothing owed leaves the first page as it is.
    if (m_cp <= 0 || m_np.isEmpty() || m_amountText == QLatin1String("0") || m_amountText.isEmpty())
        return;
    // Stopping the timer keeps the list from reloading while this person pays; showPage(0) later
    // restarts it through loadPersonButtons.
    m_timer->stop();
    openTable(*m_items, 1731, Login_Session().withPrefix({QString::number(m_cp)}));
    decorateList(m_grid, 400);
    m_amount->setText(remain);
    m_status->clear();
    showPage(1);
    m_pay->setEnabled(true);
}

void Tself_button_select_payment_f::BB_ReturnClick() {
    showPage(0);
}

// Only the page in use can be reached: the other's header is out of reach, and the first page's
// header shows only where the settings ask for it (hidden headers give the kiosk look).
void Tself_button_select_payment_f::showPage(int index) {
    // The target tab is enabled before the switch and the other is disabled only after it, so the
    // disabled tab is never the current one.
    m_pages->setTabEnabled(index, true);
    m_pages->setCurrentIndex(index);
    m_pages->setTabEnabled(1 - index, false);
    m_pages->tabBar()->setVisible(index == 1 || m_tab0Header);
}

// With m_cp back at 0, a further click on the pay button returns at once.
void Tself_button_select_payment_f::backToChoosing() {
    m_cp = 0;
    m_amountText = QStringLiteral("0");
    m_amount->clear();
    m_status->clear();
}

// Pays the chosen person's amount on the card terminal, then records it and optionally prints a
// receipt on success. The pay button is disabled while this runs and is enabled again on both
// outcomes.
void Tself_button_select_payment_f::BB_paymentClick() {
    if (!m_pay->isEnabled() || m_cp <= 0)
        return;
    Write_Prog_Log(QString());
    Write_Prog_Log(QStringLiteral("BB_paymentClick()"));
    Write_Prog_Log(QString());
    Write_Prog_Log(QStringLiteral("Test mode: Test_Mode=-1 in the settings file, with the session in support mode"));
    Write_Prog_Log(QStringLiteral("SELECT  Code_Pc_Pos "));
    Write_Prog_Log(QStringLiteral("Code_Pc_Pos=") + QString::number(m_code));
    Write_Prog_Log(QStringLiteral("PC_POS_Payment_Amount=") + m_amountText);
    m_status->setText(QStringLiteral("   ... لطفا کارت بکشید     "));
    m_pay->setEnabled(false);
    // The simulated answer needs both Test_Mode in the settings and a session in support mode;
    // Test_Mode alone still pays for real.
    const bool test = m_testMode && Login_Session().supportMode;
    // When nothing is called (an invalid amount, or a Code_Pc_Pos outside the supported range),
    // outcome stays default-constructed and its paid() decides the result.
    PcPosOutcome outcome;
    if (test) {
        Write_Prog_Log(QStringLiteral(" Test mode  "));
        outcome = {QStringLiteral("100"), testMessage};
        m_status->setText(testMessage);
    } else if (!pcPosAmountIsValid(m_amountText)) {
        interaction().showMessage(pcPosAmountMessage);
    } else if (m_code >= BehpardakhtMellat && m_code <= MeliSadad) {
        outcome = PcPosClients(programFolder(), Login_Session().computerName).pay(m_code, m_amountText);
    }
    m_response->setPlainText(outcome.message);
    // On failure the status turns red, the user is told whether the outcome is unknown, and the
    // person is cleared before the first page returns.
    if (!outcome.paid()) {
        m_status->setStyleSheet(QStringLiteral("color: red"));
        m_status->setText(QStringLiteral("  خطا در پرداخت "));
        interaction().showMessage(outcome.unanswered ? pcPosUnknownOutcome : QStringLiteral("خطا در پرداخت"));
        backToChoosing();
        BB_ReturnClick();
        m_pay->setEnabled(true);
        return;
    }
    m_status->setStyleSheet(QStringLiteral("color: green"));
    m_status->setText(QStringLiteral(" پرداخت موفق "));
    // A simulated payment took no money: nothing goes on record.
    if (!test) {
        // An id of at least 1 is needed before the receipt is opened; both receipt tables are
        // keyed by the person code and that id.
        const qint64 id = recordPaidResult([&] {
            return execOperation(1732, cardPaymentParam(Login_Session(), m_amountText, outcome.message,
                                                         QString::number(m_cp)));
        });
        if (id >= 1 && m_print) {
            const QString cp = QString::number(m_cp);
            openTable(*m_receipt, 1733, Login_Session().withPrefix({cp, QString::number(id)}));
            openTable(*m_receipt2, 1735, Login_Session().withPrefix({cp, QString::number(id)}));
            // An empty answer leaves the receipt closed: nothing to print, and the patient is told.
            if (hasRows(*m_receipt))
                printReceipt(3);
            else
                interaction().showMessage(QStringLiteral(" پرداخت موفق و عدم موفق چاپ "));
        }
    }
    // After a simulated payment the amount page stays in view, but m_cp is 0, so paying again does
    // nothing until Return is pressed.
    backToChoosing();
    if (!test)
        BB_ReturnClick();
    m_pay->setEnabled(true);
}

// Every print mode uses the report file self_button_select_payment_f_1.fr3; mode 3 is the one used
// after a paid result.
void Tself_button_select_payment_f::printReceipt(int mode) {
    Print_Report(programFolder(), QStringLiteral("FR"), formName, mode, formName + QStringLiteral("_1.fr3"));
}

bool Tself_button_select_payment_f::eventFilter(QObject* watched, QEvent* event) {
    // Only presses on the scroll box's own widget reach this branch, not presses on its buttons.
    // The event is consumed, and a No answer reloads the buttons.
    if (event->type() == QEvent::MouseButtonPress && watched == m_scroll->widget()) {
        if (interaction().askYesNo(QStringLiteral("   خروج از فرم جاری   ؟  ")))
            leave();
        else
            loadPersonButtons();
        return true;
    }
    // The double-click is not consumed, so the grid's own handling still receives it.
    if (event->type() == QEvent::MouseButtonDblClick && watched == m_grid->viewport()) {
        m_response->setVisible(!m_response->isVisible());
        m_link->setVisible(!m_link->isVisible());
    }
    return KioskDialog::eventFilter(watched, event);
}

// Reloads are stopped before the settings are saved.
void Tself_button_select_payment_f::closing() {
    m_timer->stop();
    writeSettings();
}

void Tself_button_select_payment_f::writeSettings() {
    // The folder is made first, so the ini file can be written on the first close.
    QDir().mkpath(folder());
    IniFile ini(settingsPath());
    // The writes are grouped in one update and saved only by the commit at the end.
    IniFile::Update update(ini);
    writeFormBounds(ini, normalBounds(this));
    ini.writeString(section, QStringLiteral("Test_Mode"), flag(m_testMode));
    ini.writeInteger(section, QStringLiteral("Timer_Time"), m_timerTime);
    ini.writeString(section, QStringLiteral("Print_after_ok_payment"), flag(m_print));
    ini.writeInteger(section, QStringLiteral("Code_Pc_Pos"), m_code);
    ini.writeInteger(section, QStringLiteral("Form_Font_Size"), m_fontSize);
    ini.writeString(section, QStringLiteral("Form_Font"), m_font);
    ini.writeString(section, QStringLiteral("Show_PageControl_0"), flag(m_showPages));
    ini.writeString(section, QStringLiteral("Show_PageControl_0_TabSheet_P0_0"), flag(m_showTab0));
    ini.writeString(section, QStringLiteral("Show_PageControl_0_TabSheet_P0_1"), flag(m_showTab1));
    ini.writeString(section, QStringLiteral("TabSheet_P0_0_Caption"), m_caption0);
    ini.writeString(section, QStringLiteral("TabSheet_P0_1_Caption"), m_caption1);
    // The four terminal codes are written as reference entries on every save; only Code_Pc_Pos is
    // read back.
    ini.writeString(section, QStringLiteral("Code_Pc_Pos_Behpardakht_Mellat"), QStringLiteral("51"));
    ini.writeString(section, QStringLiteral("Code_Pc_Pos_IranKish"), QStringLiteral("52"));
    ini.writeString(section, QStringLiteral("Code_Pc_Pos_SamanKish"), QStringLiteral("53"));
    ini.writeString(section, QStringLiteral("Code_Pc_Pos_Meli_Sadad"), QStringLiteral("54"));
    update.commit();
}

} // namespace kv
