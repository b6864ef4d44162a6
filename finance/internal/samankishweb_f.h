#pragma once

#include "core/net/httpclient.h"
#include "core/ui/application.h"

#include <QDialog>
#include <QThread>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace kv {

// One step of the acquirer's web API on a thread of its own. It only talks HTTP: the window
// reads the answer on the main thread, and a window closed meanwhile never hears of it.
class TWebStepThread : public QThread {
    Q_OBJECT
public:
    // Steps still running in the program (tests wait for them).
    static int running();
    void launch();

signals:
    // The answer's body and HTTP status, or the failure's message when there was none.
    void answered(const QByteArray& body, int status, const QString& failure);

protected:
    void run() override;
    virtual void Execute() = 0;
    void post(const HttpClient::Call& call);
};

class TGetTokenThread : public TWebStepThread {
    Q_OBJECT
public:
    QString T_Username, T_Password, url, authorization;

protected:
    void Execute() override;
};

class TReciveIdentifierThread : public TWebStepThread {
    Q_OBJECT
public:
    QString T_Token, url;

protected:
    void Execute() override;
};

class TStartPaymentThread : public TWebStepThread {
    Q_OBJECT
public:
    QString T_Token, T_Identifier, T_TerminalID, T_Amount, url, body;

protected:
    void Execute() override;
};

// The acquirer's web API by hand: token, payment identifier, payment on the card terminal.
class TSaman_Kish_Send_To_Web_MyKV_F : public QDialog {
    Q_OBJECT
public:
    explicit TSaman_Kish_Send_To_Web_MyKV_F(QWidget* parent = nullptr);
    ~TSaman_Kish_Send_To_Web_MyKV_F() override;
    void done(int result) override;

    static QString settingsPath();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Btn_TokenClick();
    void Btn_ReciveIdentifierClick();
    void Btn_StartPaymentClick();
    // The common answer handling: an error page as its text, otherwise the formatted answer.
    // False when no value may be read from it.
    bool showAnswer(QPlainTextEdit* memo, const QByteArray& body, const QString& failure, bool payment);
    void start(TWebStepThread* step);

    FirstShowLoad m_firstShow;
    QString m_tokenUrl, m_identifierUrl, m_paymentUrl, m_credential;
    QLineEdit* m_token = nullptr;
    QLineEdit* m_identifier = nullptr;
    QTabWidget* m_pages = nullptr;
    QPlainTextEdit* m_tokenMemo = nullptr;
    QPlainTextEdit* m_identifierMemo = nullptr;
    QPlainTextEdit* m_payMemo = nullptr;
    QPlainTextEdit* m_param = nullptr;
    QLineEdit* m_username = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_terminalId = nullptr;
    QLineEdit* m_amount = nullptr;
};

} // namespace kv
