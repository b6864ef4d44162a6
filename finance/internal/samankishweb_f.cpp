/*
 * A three-step client for the acquirer's web service: a token request, an identifier request made
 * with that token, and a StartPayment request made with both. Each request runs on its own worker
 * thread, so the window stays responsive. Each button copies the window's fields into a new step,
 * connects the step's answered signal back to the window and launches it. The answer appears in
 * that tab's text box and, when it can be read, fills the field the next step reads (Token, then
 * Identifier); nothing enforces that order. Addresses, credential and defaults come from the
 * workstation's acquirer file when the window is built, and a payment the service approves is
 * recorded like any card payment.
 */
#include "finance/internal/samankishweb_f.h"

#include "core/base/errors.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/session/credentialstore.h"
#include "core/session/session.h"
#include "core/ui/formoptions.h"
#include "core/ui/openers.h"
#include "core/ui/windowparts.h"
#include "finance/internal/financekit.h"
#include "finance/internal/pcposclients.h"

#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <atomic>

namespace kv {

namespace {

// Steps launched and not yet finished, shared by every step of every window; running() reports it
// so other code can wait for outstanding steps.
std::atomic_int runningSteps{0};

const QString formName = QStringLiteral("Saman_Kish_Send_To_Web_MyKV_F");

// Gives an empty object when the body is not JSON or its top level is not an object, so the
// lookups below just find nothing.
QJsonObject answerObject(const QByteArray& body) {
    return QJsonDocument::fromJson(body).object();
}

} // namespace

int TWebStepThread::running() {
    return runningSteps.load();
}

void TWebStepThread::launch() {
    ++runningSteps; // counted from the press, so a wait cannot miss a step not yet begun
    start();
}

// Runs on the worker thread; the count drops only after Execute returns, so running() stays above
// zero until the answered signal has been emitted.
void TWebStepThread::run() {
    Execute();
    --runningSteps;
}

// Ends in one answered signal: either the body and HTTP status with an empty failure text, or,
// when send throws an Error or std::exception, an empty body, status 0 and the error's message. It
// is emitted from the worker thread, so handlers connected with the window as context run queued
// on the window's thread.
void TWebStepThread::post(const HttpClient::Call& call) {
    try {
        const HttpClient::Reply reply = HttpClient::send(call);
        emit answered(reply.body, reply.status, {});
    } catch (const Error& e) {
        emit answered({}, 0, e.message());
    } catch (const std::exception& e) {
        emit answered({}, 0, QString::fromUtf8(e.what()));
    }
}

// The account is form-coded in the body, and the credential read from the acquirer file goes
// unchanged as the Authorization header.
void TGetTokenThread::Execute() {
    HttpClient::Call call;
    call.url = url;
    call.body = webTokenBody(T_Username, T_Password);
    call.contentType = "application/x-www-form-urlencoded";
    call.headerLines = {"Cache-Control: no-cache", "Authorization: " + authorization.toUtf8()};
    post(call);
}

// Sends only the bearer token with no body; the window's handler reads the identifier from the
// answer's Data object.
void TReciveIdentifierThread::Execute() {
    HttpClient::Call call;
    call.url = url;
    call.headerLines = {"Cache-Control: no-cache", "Authorization: bearer " + T_Token.toUtf8()};
    post(call);
}

// The body was built and shown on the window's thread before launch, and this thread only sends
// it; since HTTP errors are not raised, the real status reaches the handler, which records a
// payment only below 400.
void TStartPaymentThread::Execute() {
    HttpClient::Call call;
    call.url = url;
    call.body = body.toUtf8();
    call.contentType = "application/json";
    call.headerLines = {"Cache-Control: no-cache", "Authorization: bearer " + T_Token.toUtf8()};
    call.raiseHttpStatus = false; // a refused payment answers 500 with its reasons
    post(call);
}

// Example: the file is <program
// folder>Temp/Saman_Kish_Send_To_Web_MyKV_F/Saman_Kish_Send_To_Web_MyKV_F_option.ini.
QString TSaman_Kish_Send_To_Web_MyKV_F::settingsPath() {
    return programFolder() + QStringLiteral("Temp/") + formName + QLatin1Char('/') + formName + QStringLiteral("_option.ini");
}

TSaman_Kish_Send_To_Web_MyKV_F::TSaman_Kish_Send_To_Web_MyKV_F(QWidget* parent) : QDialog(parent) {
    setObjectName(formName);
    setWindowTitle(QStringLiteral("Saman kish WebService"));

    m_token = makeBox(this, "E_Token", QStringLiteral("Token"));
    m_identifier = makeBox(this, "E_Identifier", QStringLiteral("Identifier"));
    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("Token"), m_token);
    top->addRow(QStringLiteral("Identifier"), m_identifier);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    auto memo = [](QWidget* page, const char* name) {
        auto* m = new QPlainTextEdit(page);
        m->setObjectName(QLatin1String(name));
        return m;
    };
    auto* tokenPage = new QWidget;
    tokenPage->setObjectName(QStringLiteral("Tab_Sheet_0"));
    auto* tokenButton = formButton(tokenPage, "Btn_Token", QStringLiteral("Get Token"));
    m_tokenMemo = memo(tokenPage, "Mem_Respons_Token");
    m_username = makeBox(tokenPage, "E_Username");
    m_password = makeBox(tokenPage, "E_Password");
    m_password->setEchoMode(QLineEdit::Password);
    auto* tokenFields = new QFormLayout;
    tokenFields->addRow(QStringLiteral("Name"), m_username);
    tokenFields->addRow(QStringLiteral("Password"), m_password);
    auto* tokenLayout = new QVBoxLayout(tokenPage);
    tokenLayout->addLayout(tokenFields);
    tokenLayout->addWidget(tokenButton);
    tokenLayout->addWidget(m_tokenMemo, 1);

    auto* identifierPage = new QWidget;
    identifierPage->setObjectName(QStringLiteral("Tab_Sheet_1"));
    auto* identifierButton = formButton(identifierPage, "Btn_ReciveIdentifier", QStringLiteral("ReciveIdentifier"));
    m_identifierMemo = memo(identifierPage, "Mem_Respons_Identifier");
    auto* identifierLayout = new QVBoxLayout(identifierPage);
    identifierLayout->addWidget(identifierButton);
    identifierLayout->addWidget(m_identifierMemo, 1);

    auto* payPage = new QWidget;
    payPage->setObjectName(QStringLiteral("Tab_Sheet_2"));
    auto* payButton = formButton(payPage, "Btn_StartPayment", QStringLiteral("StartPayment"));
    m_payMemo = memo(payPage, "Mem_Respons_Pay");
    m_terminalId = makeBox(payPage, "E_TerminalID");
    m_amount = makeBox(payPage, "E_Amount");
    // A placeholder that the first show replaces with the opener's amount.
    m_amount->setText(QStringLiteral("11000"));
    m_param = memo(payPage, "Mem_Param");
    auto* payFields = new QFormLayout;
    payFields->addRow(QStringLiteral("TerminalID"), m_terminalId);
    payFields->addRow(QStringLiteral("Amount"), m_amount);
    auto* payLayout = new QVBoxLayout(payPage);
    payLayout->addLayout(payFields);
    payLayout->addWidget(payButton);
    auto* memos = new QHBoxLayout;
    memos->addWidget(m_payMemo, 1);
    memos->addWidget(m_param, 1);
    payLayout->addLayout(memos, 1);

    m_pages->addTab(tokenPage, QStringLiteral("Token"));
    m_pages->addTab(identifierPage, QStringLiteral("ReciveIdentifier"));
    m_pages->addTab(payPage, QStringLiteral("StartPayment"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_pages, 1);
    resize(640, 480);

    connect(tokenButton, &QPushButton::clicked, this, &TSaman_Kish_Send_To_Web_MyKV_F::Btn_TokenClick);
    connect(identifierButton, &QPushButton::clicked, this, &TSaman_Kish_Send_To_Web_MyKV_F::Btn_ReciveIdentifierClick);
    connect(payButton, &QPushButton::clicked, this, &TSaman_Kish_Send_To_Web_MyKV_F::Btn_StartPaymentClick);

    // The addresses and the account are the workstation's acquirer file's, never built in.
    const QString path = PcPosClients(programFolder(), {}).configFile(QStringLiteral("samankish_config.ini"));
    // With no acquirer file the three addresses stay empty, and the first show then tells the user
    // where the file was looked for.
    if (!path.isEmpty()) {
        try {
            IniFile ini(path);
            m_tokenUrl = ini.readString(QStringLiteral("Token"), QStringLiteral("BaseURL"));
            m_identifierUrl = ini.readString(QStringLiteral("Identifier"), QStringLiteral("BaseURL"));
            m_paymentUrl = ini.readString(QStringLiteral("Payment"), QStringLiteral("BaseURL"));
            m_credential = configPassword(ini, QStringLiteral("Token"), QStringLiteral("authorization"));
            m_username->setText(ini.readString(QStringLiteral("Token"), QStringLiteral("username")));
            m_password->setText(configPassword(ini, QStringLiteral("Token"), QStringLiteral("password")));
            m_terminalId->setText(ini.readString(QStringLiteral("Payment"), QStringLiteral("TerminalID")));
        } catch (const Error&) {
            showEscapedException(std::current_exception());
        }
    }
}

TSaman_Kish_Send_To_Web_MyKV_F::~TSaman_Kish_Send_To_Web_MyKV_F() {
    disconnectForDeletion(this);
}

void TSaman_Kish_Send_To_Web_MyKV_F::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The opener's amount replaces the placeholder. An empty token address (no file, or no Token
    // BaseURL in it) brings up the warning with the expected path.
    m_firstShow([this] {
        const Money amount = openerArguments().sendPosAmount;
        m_amount->setText(amount.toText());
        if (m_tokenUrl.isEmpty())
            interaction().showMessage(
                QStringLiteral("  فایل تنظیمات ارتباط وب سرویس با پوز سامان کیش پیدا نشد   \n\r\n\r") + programFolder() +
                QStringLiteral("Config_Pc_Pos/samankish_config.ini"));
    });
}

void TSaman_Kish_Send_To_Web_MyKV_F::start(TWebStepThread* step) {
    // Unparented: a step outlives a closed window, and its answer then goes nowhere.
    connect(step, &QThread::finished, step, &QObject::deleteLater);
    step->launch();
}

// Shows one answer in memo and tells the caller whether to read values from it. Example: a failure
// text or an HTML error page returns false for any step, and a payment body such as {"ok":false}
// is shown indented but returns false. Any other text that is not JSON is shown unchanged and
// returns true.
bool TSaman_Kish_Send_To_Web_MyKV_F::showAnswer(QPlainTextEdit* memo, const QByteArray& body,
                                                const QString& failure, bool payment) {
    if (!failure.isEmpty()) {
        memo->appendPlainText(failure);
        return false;
    }
    const QString text = payment ? QString::fromUtf8(body).trimmed() : QString::fromUtf8(body);
    if (text.contains(QLatin1String("<html>"), Qt::CaseInsensitive)) {
        memo->appendPlainText(Html_Error_Page_To_Text(text));
        return false;
    }
    memo->appendPlainText(Format_Response_Text(QStringLiteral("JSON"), text));
    // The test runs on the raw text, so "false" anywhere in a payment answer, whether in a key, a
    // value or a description, stops it from being read or recorded.
    return !(payment && text.contains(QLatin1String("false")));
}

void TSaman_Kish_Send_To_Web_MyKV_F::Btn_TokenClick() {
    m_tokenMemo->clear();
    auto* step = new TGetTokenThread;
    step->T_Username = m_username->text();
    step->T_Password = m_password->text();
    step->url = m_tokenUrl;
    step->authorization = m_credential;
    connect(step, &TWebStepThread::answered, this, [this](const QByteArray& body, int, const QString& failure) {
        if (!showAnswer(m_tokenMemo, body, failure, false))
            return;
        const QJsonValue token = answerObject(body).value(QStringLiteral("access_token"));
        if (token.isString())
            m_token->setText(token.toString());
    });
    start(step);
    // The tab moves to the identifier step at once, not when the answer arrives. The Token box
    // fills only if access_token is a JSON string.
    m_pages->setCurrentIndex(1);
}

void TSaman_Kish_Send_To_Web_MyKV_F::Btn_ReciveIdentifierClick() {
    m_identifierMemo->clear();
    auto* step = new TReciveIdentifierThread;
    // The token box is read as it stands at the press, so pressing before the token answer arrives
    // sends the old or empty token.
    step->T_Token = m_token->text();
    step->url = m_identifierUrl;
    connect(step, &TWebStepThread::answered, this, [this](const QByteArray& body, int, const QString& failure) {
        if (!showAnswer(m_identifierMemo, body, failure, false))
            return;
        const QJsonObject data = answerObject(body).value(QStringLiteral("Data")).toObject();
        const QJsonValue identifier = data.value(QStringLiteral("Identifier"));
        if (identifier.isString())
            m_identifier->setText(identifier.toString());
    });
    start(step);
    m_pages->setCurrentIndex(2);
}

void TSaman_Kish_Send_To_Web_MyKV_F::Btn_StartPaymentClick() {
    m_payMemo->clear();
    auto* step = new TStartPaymentThread;
    // Token and identifier are trimmed and the terminal and amount go as typed; the amount is
    // trimmed only for the record.
    step->T_Token = m_token->text().trimmed();
    step->T_Identifier = m_identifier->text().trimmed();
    step->T_TerminalID = m_terminalId->text();
    step->T_Amount = m_amount->text();
    step->url = m_paymentUrl;
    step->body = Build_Start_Payment_Body(step->T_TerminalID, step->T_Identifier, step->T_Amount);
    // The exact body sent is shown beside the answer.
    m_param->setPlainText(step->body);
    m_payMemo->appendPlainText(QStringLiteral("منتظر بمانید"));
    const QString amount = step->T_Amount.trimmed();
    connect(step, &TWebStepThread::answered, this,
            [this, amount](const QByteArray& body, int status, const QString& failure) {
                // A transport failure leaves the charge unknown, so that note comes before the
                // failure text that showAnswer then appends.
                if (!failure.isEmpty())
                    m_payMemo->appendPlainText(pcPosUnknownOutcome);
                if (!showAnswer(m_payMemo, body, failure, true))
                    return;
                // Reached only for a payment text without "false". A ResponseDescription that is
                // present, even as null, is shown, with null shown as empty text. The payment is
                // recorded when the status is below 400 and a ResponseCode of "00" is found
                // anywhere in the answer; RRN and CardHashNumber are left empty in the message
                // when absent, and recordCardPayment's result is not used here.
                const QJsonObject data = answerObject(body).value(QStringLiteral("Data")).toObject();
                const QJsonValue description = data.value(QStringLiteral("ResponseDescription"));
                if (!description.isUndefined())
                    interaction().showMessage(description.toVariant().toString());
                // A card charged here is a payment like any other: it is recorded.
                if (status < 400 && findJsonValue(body, QStringLiteral("ResponseCode")) == QLatin1String("00"))
                    recordCardPayment(amount, QStringLiteral("OK Payment Saman Kish  RRN=") +
                                                  findJsonValue(body, QStringLiteral("RRN")) +
                                                  QStringLiteral("  CardHashNumber=") +
                                                  findJsonValue(body, QStringLiteral("CardHashNumber")));
            });
    start(step);
}

// Runs when the dialog closes. The folder is made first so the settings file can be written. The
// bounds are always saved, but the user name and terminal only when both are filled and the
// password is too. A failure is shown, and the window closes anyway.
void TSaman_Kish_Send_To_Web_MyKV_F::done(int result) {
    try {
        QDir().mkpath(QFileInfo(settingsPath()).path());
        IniFile ini(settingsPath());
        IniFile::Update update(ini);
        writeFormBounds(ini, normalBounds(this));
        // The password stays out of the file: it lives in the credential store.
        const QString user = m_username->text().trimmed();
        const QString terminal = m_terminalId->text().trimmed();
        if (!user.isEmpty() && !m_password->text().trimmed().isEmpty() && !terminal.isEmpty()) {
            ini.writeString(QStringLiteral("Form"), QStringLiteral("Username"), user);
            ini.writeString(QStringLiteral("Form"), QStringLiteral("TerminalID"), terminal);
        }
        update.commit();
    } catch (const Error&) {
        showEscapedException(std::current_exception());
    }
    QDialog::done(result);
}

} // namespace kv
