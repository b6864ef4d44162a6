/*
 * Charges an amount on a card terminal from a small dialog. The amount is typed or handed in
 * through the opener arguments, checked by pcPosAmountIsValid, and sent to the terminal chosen by
 * the integer code from the option file; a paid outcome is recorded with recordCardPayment. The
 * terminal grid over CDS_bank_pos offers other routes, picked by its c_pos column: a direct send
 * to its l_pos address, a hand-off to another window, or the acquirer sequence. Window bounds and
 * options are read from an ini file under the program's Temp folder when the dialog is built, and
 * written back when it finishes. The handed amount in the opener arguments is cleared before each
 * attempt.
 */
#include "finance/internal/send_pos_f.h"

#include "core/base/errors.h"
#include "core/base/helpers.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/data/dataset.h"
#include "core/session/maintables.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/formoptions.h"
#include "core/ui/openers.h"
#include "core/ui/windowparts.h"
#include "finance/internal/financekit.h"
#include "finance/internal/pcposclients.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace kv {

namespace {

const QString formName = QStringLiteral("send_pos_f");
const QString section = QStringLiteral("Form");

// The option folder holds only the ini file; writeOptions creates it with mkpath because it need
// not exist yet.
QString folder() {
    return programFolder() + QStringLiteral("Temp/send_pos_f");
}

} // namespace

QString Tsend_pos_f::optionPath() {
    return folder() + QStringLiteral("/send_pos_f_option.ini");
}

// Both the amount edit and the grid get this dialog as event filter, so their Escape and Enter
// keys are handled in eventFilter and never reach the default dialog keys.
Tsend_pos_f::Tsend_pos_f(QWidget* parent) : QDialog(parent) {
    setObjectName(formName);
    setWindowTitle(QStringLiteral(" ارسال مبلغ به پوز "));
    setLayoutDirection(Qt::RightToLeft);

    m_amount = makeBox(this, "E_amount_sent_pos", QStringLiteral("مبلغ"));
    m_amount->installEventFilter(this);
    QFont big = m_amount->font();
    big.setPointSize(big.pointSize() + 4);
    m_amount->setFont(big);
    m_amountLabel = new QLabel(this);
    m_amountLabel->setObjectName(QStringLiteral("L_amount_sent_pos"));
    m_amountLabel->setFont(big);
    m_pay = formButton(this, "BB_payment", QStringLiteral("پرداخت"));
    m_sendToWeb = new QLabel(QStringLiteral("---"), this);
    m_sendToWeb->setObjectName(QStringLiteral("L_send_to_web"));

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("TabSheet_0"));
    m_grid = new DataGrid(&mainTables().CDS_bank_pos, list);
    m_grid->setObjectName(QStringLiteral("DBG_bank_pos"));
    m_grid->installEventFilter(this);
    m_event = new QPlainTextEdit(list);
    m_event->setObjectName(QStringLiteral("Memo_Event"));
    m_event->setMaximumHeight(70);
    auto* listLayout = new QVBoxLayout(list);
    listLayout->addWidget(m_grid, 1);
    listLayout->addWidget(m_event);
    auto* answers = new QWidget;
    answers->setObjectName(QStringLiteral("TabSheet_1"));
    m_response = new QPlainTextEdit(answers);
    m_response->setObjectName(QStringLiteral("Memo_Response"));
    m_request = new QPlainTextEdit(answers);
    m_request->setObjectName(QStringLiteral("Memo_Request"));
    auto* answerLayout = new QVBoxLayout(answers);
    answerLayout->addWidget(m_response);
    answerLayout->addWidget(m_request);
    m_pages->addTab(list, QStringLiteral("[ List ]"));
    m_pages->addTab(answers, QStringLiteral("[ Respons ]"));

    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PM_Send_Pos"));
    QAction* config = menu->addAction(QStringLiteral("Config File"));
    config->setObjectName(QStringLiteral("MN_ConfigFile"));
    // The Config File action opens the ini file of this form from the right-click menu.
    connect(config, &QAction::triggered, this, [this] { openConfigFile(this, folder(), optionPath()); });
    popUpMenuOn(menu, {this});

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("مبلغ"), this));
    top->addWidget(m_amount, 2);
    top->addWidget(m_amountLabel, 2);
    top->addWidget(m_pay, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_sendToWeb);
    layout->addWidget(m_pages, 1);

    connect(m_amount, &QLineEdit::textChanged, this, &Tsend_pos_f::amountChanged);
    connect(m_pay, &QPushButton::clicked, this, &Tsend_pos_f::BB_paymentClick);
    connect(m_grid, &DataGrid::activated, this, [this] { listActivated(false); });

    Write_Prog_Log(QStringLiteral("config ") + optionPath());
    // Without an ini file these bounds apply, both payment flags stay false and m_code stays 0.
    FormBounds bounds{100, 100, 420, 620};
    if (QFileInfo::exists(optionPath())) {
        const IniFile ini(optionPath());
        bounds = readFormBounds(ini, bounds);
        m_closeAfterPayment = optionBoolean(ini, section, QStringLiteral("Close_Form_After_ok_payment"), false);
        m_printAfterPayment = optionBoolean(ini, section, QStringLiteral("Print_after_ok_payment"), false);
        m_code = optionInteger(ini, section, QStringLiteral("Code_Pc_Pos"), 0);
    }
    placeWindow(this, bounds);
}

Tsend_pos_f::~Tsend_pos_f() {
    disconnectForDeletion(this);
}

void Tsend_pos_f::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_firstShow([this] {
        decorateList(m_grid, 120, nullptr, {}, {{1, 170}, {2, 230}});
        const Money amount = openerArguments().sendPosAmount;
        // A zero handed amount leaves the edit empty and puts focus on it; any other amount shows
        // as text, and focus goes to the pay button.
        m_amount->setText(amount.units() == 0 ? QString() : amount.toText());
        if (m_amount->text().isEmpty())
            m_amount->setFocus();
        else
            m_pay->setFocus();
        Write_Prog_Log(QStringLiteral("if Length(pchar(Trim(E_amount_sent_pos.Text))) > 1 then  BB_paymentClick(nil)"));
        Write_Prog_Log(QStringLiteral(" send 1 character to trace "));
        // A handed amount is charged at once, once the window stands on the screen.
        if (m_amount->text().trimmed().size() > 1)
            QTimer::singleShot(0, this, [this] { BB_paymentClick(); });
    });
}

// Text that is not a whole number (empty, grouped with separators, or beyond int range) only
// clears the label. A valid number also becomes the handed amount, so a typed sum is passed on
// like a given one. For example, "1500000" sets the amount and shows the digits grouped by
// Add_Thousands_Separators.
void Tsend_pos_f::amountChanged(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok) {
        m_amountLabel->clear();
        return;
    }
    openerArguments().sendPosAmount = Money::fromWhole(value);
    m_amountLabel->setText(Add_Thousands_Separators(QString::number(value)));
}

// Escape closes from either widget. Enter in the amount edit pays only when it holds text and the
// button is enabled, and Enter on the grid sends with byEnter true. Enter is swallowed in both
// cases, even when nothing is done.
bool Tsend_pos_f::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_amount && !m_amount->text().isEmpty() && m_pay->isEnabled())
                BB_paymentClick();
            else if (watched == m_grid)
                listActivated(true);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The button is disabled for the length of a charge, so a second call coming from Enter or the
// queued call in showEvent returns at once instead of charging twice.
void Tsend_pos_f::BB_paymentClick() {
    if (!m_pay->isEnabled())
        return;
    const QString amount = m_amount->text().trimmed();
    Write_Prog_Log(QString());
    Write_Prog_Log(QStringLiteral("BB_paymentClick()"));
    Write_Prog_Log(QStringLiteral("Code_Pc_Pos=") + QString::number(m_code));
    Write_Prog_Log(QStringLiteral("PC_POS_Payment_Amount=") + amount);
    openerArguments().sendPosAmount = Money();
    // No terminal is asked to charge an amount it could not read.
    if (!pcPosAmountIsValid(amount)) {
        interaction().showMessage(pcPosAmountMessage);
        m_amount->setFocus();
        return;
    }
    m_pay->setEnabled(false);
    PcPosOutcome outcome;
    // A code outside this range gets only a message, and the default outcome then takes the path
    // below.
    if (m_code >= BehpardakhtMellat && m_code <= Parsian)
        outcome = PcPosClients(programFolder(), Login_Session().computerName).pay(m_code, amount);
    else
        interaction().showMessage(pcPosUnknownCode);
    // After recordCardPayment or a message box the dialog may already be gone; alive is then null,
    // and no member is touched.
    QPointer<Tsend_pos_f> alive(this);
    if (outcome.paid()) {
        recordCardPayment(amount, outcome.message);
        if (!alive)
            return;
        m_amountLabel->clear();
        m_amount->clear();
        m_amount->setFocus();
        m_pay->setEnabled(true);
        // Closing after success depends on the Close_Form_After_ok_payment option; otherwise the
        // form is reset for the next amount.
        if (m_closeAfterPayment)
            close();
        return;
    }
    interaction().showMessage(outcome.unanswered ? pcPosUnknownOutcome : pcPosPaymentFailed);
    if (!alive)
        return;
    m_amount->setFocus();
    m_pay->setEnabled(true);
}

// Activation by the grid signal comes with byEnter false. Enter, or a c_pos of 20 or less, sends
// straight to the row's l_pos address. Otherwise 22 hands off and 23 runs the acquirer sequence.
// For example, c_pos 22 by click hands off, but by Enter it is sent directly. A click on a row
// with c_pos 21 or above 23 only updates the label.
void Tsend_pos_f::listActivated(bool byEnter) {
    DataSet& list = mainTables().CDS_bank_pos;
    if (!list.isActive() || list.isEmpty())
        return;
    const QString amount = m_amount->text().trimmed();
    const int kind = list.value(list.fieldIndex(u"c_pos")).trimmed().toInt();
    const QString address = list.value(list.fieldIndex(u"l_pos")).trimmed();
    const QString pc = Login_Session().computerName;
    // The label shows the address, the amount and the computer name that the send uses.
    m_sendToWeb->setText(address + QStringLiteral("  ") + amount + QStringLiteral("  ") + pc);
    if (byEnter || kind <= 20) {
        if (!pcPosAmountIsValid(amount)) {
            interaction().showMessage(pcPosAmountMessage);
            return;
        }
        openerArguments().sendPosAmount = Money();
        const TerminalServiceAnswer a = PcPosClients(programFolder(), pc).FN_Send_Amount_To_Pc_Pos(address, amount, pc);
        // An unanswered send warns; an answered one is recorded only when its Status is "100", and
        // any other status passes without a message.
        if (a.unanswered)
            interaction().showMessage(pcPosUnknownOutcome);
        else if (a.Status == QLatin1String("100"))
            recordCardPayment(amount, a.RequestAndAnswer);
        return;
    }
    if (kind == 22) {
        // The other window reads the amount from the opener arguments; an invalid amount is handed
        // on as zero.
        openerArguments().sendPosAmount = pcPosAmountIsValid(amount) ? Money::fromWhole(amount.toLongLong()) : Money();
        QPointer<Tsend_pos_f> alive(this);
        Show_Saman_Kish_Send_To_Web_MyKV_F();
        // This dialog closes after the other window returns, if it still exists.
        if (alive)
            close();
        return;
    }
    // The dialog closes only when the sequence returns true.
    if (kind == 23 && runAcquirerSequence())
        close();
}

// The acquirer's token, identifier and payment steps on the amount of the edit, with the
// account of the workstation's acquirer file; a paid result is recorded like any other.
bool Tsend_pos_f::runAcquirerSequence() {
    // The edit text is trimmed at each use and never written back. The result is false for an
    // invalid amount or an unanswered sequence, and true for both a paid and a refused answer, so
    // the caller closes in either answered case.
    const QString amount = m_amount->text();
    if (!pcPosAmountIsValid(amount.trimmed())) {
        interaction().showMessage(pcPosAmountMessage);
        return false;
    }
    openerArguments().sendPosAmount = Money();
    const PcPosOutcome outcome =
        PcPosClients(programFolder(), Login_Session().computerName).FN_Main_Send_To_Saman_Kish_Pc_Pos(amount.trimmed());
    // The response text is shown on the second tab whatever the outcome.
    m_response->setPlainText(outcome.message);
    if (outcome.paid())
        recordCardPayment(amount.trimmed(), outcome.message);
    else if (outcome.unanswered)
        interaction().showMessage(pcPosUnknownOutcome);
    return !outcome.unanswered;
}

// Flags are stored as "-1" for true and "0" for false. The four named code entries are written
// with fixed values each time, whatever m_code holds. All writes go through one update, committed
// last.
void Tsend_pos_f::writeOptions() {
    QDir().mkpath(folder());
    IniFile ini(optionPath());
    IniFile::Update update(ini);
    writeFormBounds(ini, normalBounds(this));
    ini.writeString(section, QStringLiteral("Close_Form_After_ok_payment"),
                    m_closeAfterPayment ? QStringLiteral("-1") : QStringLiteral("0"));
    ini.writeString(section, QStringLiteral("Print_after_ok_payment"),
                    m_printAfterPayment ? QStringLiteral("-1") : QStringLiteral("0"));
    ini.writeInteger(section, QStringLiteral("Code_Pc_Pos"), m_code);
    ini.writeString(section, QStringLiteral("Code_Pc_Pos_Behpardakht_Mellat"), QStringLiteral("51"));
    ini.writeString(section, QStringLiteral("Code_Pc_Pos_IranKish"), QStringLiteral("52"));
    ini.writeString(section, QStringLiteral("Code_Pc_Pos_SamanKish"), QStringLiteral("53"));
    ini.writeString(section, QStringLiteral("Code_Pc_Pos_Meli_Sadad"), QStringLiteral("54"));
    update.commit();
}

// Options are saved however the dialog finishes. An Error while saving is shown and the dialog
// still closes, while other exceptions are not caught here.
void Tsend_pos_f::done(int result) {
    try {
        writeOptions();
    } catch (const Error&) {
        showEscapedException(std::current_exception());
    }
    QDialog::done(result);
}

} // namespace kv
