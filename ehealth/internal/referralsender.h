#pragma once

// The hand-off of a referral case to the outside sender program. The case is written to
// XML/ReferralCaseMessage.xml under the sender's folder; the sender is started with one argument, the
// name of a local socket, delivers the case, writes XML/Result.txt and then connects to that socket.
// The window keeps working meanwhile; without a connection within the limit the answer is "TimeOut".

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;
class QTimer;

namespace kv {

// The configured sender: key `Program` of section `ReferralSender` of Config/Client_Config.ini, an
// absolute path. Its folder is where the two files are exchanged.
QString referralSenderProgram();

// How long the sender is given (one minute; tests shorten it).
int referralSenderTimeoutMs();
void setReferralSenderTimeoutMs(int ms);

// Reads the answer file as the sender wrote it: UTF-8 or UTF-16 by its byte-order mark, otherwise the
// system's encoding; every line ended by CR LF.
QString readSenderAnswer(const QByteArray& bytes);

class ReferralHandOff : public QObject {
    Q_OBJECT
public:
    // `answer` is the text of Result.txt; `error` is empty when the sender signalled, "TimeOut" when it
    // did not in time, otherwise why the hand-off failed.
    using Done = std::function<void(const QString& answer, const QString& error)>;

    explicit ReferralHandOff(QObject* parent = nullptr);
    ~ReferralHandOff() override;

    // Writes the document and starts the sender; `done` is called once, from the event loop. Raises
    // kv::Error (nothing started) when the folder or the file cannot be written.
    void start(const QString& program, const QString& document, Done done);
    bool running() const { return m_processId != 0 || m_server != nullptr; }
    // Ends our sender, if it still runs, without calling `done`.
    void cancel();

    QString folder() const { return m_folder; }
    QString serverName() const;

private:
    void signalled();
    void finish(const QString& answer, const QString& error);

    QString m_folder;
    qint64 m_processId = 0;
    QLocalServer* m_server = nullptr;
    QTimer* m_timer = nullptr;
    Done m_done;
};

} // namespace kv
