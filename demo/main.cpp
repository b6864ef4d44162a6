// The demo application server: the loopback server with the answers of a small
// clinic, so that the client can be started and used without the real server.

#include "demo/clinic.h"
#include "demo/server/devicestandins.h"
#include "demo/server/loopbackserver.h"

#include <QCalendar>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <csignal>
#include <cstdio>
#include <map>
#include <mutex>
#include <pthread.h>

using kv::loopback::LoopbackServer;
using kv::loopback::Reply;
using kv::loopback::Request;

namespace {

// The demo account; the answer for it is answers/1112.json.
const QString demoUserName = QStringLiteral("demo");
const QString demoPassword = QStringLiteral("demo");

// Builds one log line per request: the time to the millisecond, then each field as two spaces and
// name=value. The password is masked, and any value over 200 characters is cut to its first 200
// followed by an ellipsis.
void logRequest(const Request& request) {
    QString line = QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    for (const auto& [name, value] : request.fields) {
        QString shown = value;
        if (name == QLatin1String("password"))
            shown = QStringLiteral("*****");
        else if (shown.size() > 200) // stored files travel as long hexadecimal texts
            shown = shown.left(200) + QStringLiteral("…");
        line += QStringLiteral("  ") + name + QLatin1Char('=') + shown;
    }
    // One mutex is shared by every call, so two requests logged at once never mix their lines on
    // stdout.
    static std::mutex outputMutex;
    std::lock_guard lock(outputMutex);
    // The flush makes each line appear at once, even when stdout is a pipe and the C library would
    // otherwise buffer it.
    std::fputs(line.toUtf8().append('\n').constData(), stdout);
    std::fflush(stdout);
}

// The appointment book's days: two weeks back and eight ahead of today, Fridays off.
QList<kv::loopback::Row> bookableDays() {
    // Dates go out in the Jalali calendar as yyyy/MM/dd. The weekday code comes from weekCode,
    // where 6 is Friday, and only that day is marked off.
    const QCalendar jalali(QCalendar::System::Jalali);
    const QDate today = QDate::currentDate();
    QList<kv::loopback::Row> days;
    // Offsets -14 to 56 give 71 days, today included: two weeks back and eight weeks (56 days)
    // ahead.
    for (int offset = -14; offset <= 56; ++offset) {
        const QDate day = today.addDays(offset);
        const int week = kv::demo::weekCode(day);
        days.append({{QStringLiteral("daysy"), day.toString(QStringLiteral("yyyy/MM/dd"), jalali)},
                     {QStringLiteral("c_week"), QString::number(week)},
                     {QStringLiteral("_off"), week == 6 ? QStringLiteral("True") : QStringLiteral("False")}});
    }
    return days;
}

// Answers the few operations that depend on the clock or on the login check. Nothing returned
// means the request goes on to the next answerer in the handler.
std::optional<Reply> demoReply(const Request& request) {
    const QString id = request.id();
    // The right demo credentials return nothing, so the login falls through to the clinic and then
    // to answers/1112.json. Any other pair gets a one-row refusal with user_login_cp "0", an empty
    // token and a message.
    if (id == QLatin1String("1112")) {
        if (request.field(QStringLiteral("username")) == demoUserName &&
            request.field(QStringLiteral("password")) == demoPassword)
            return std::nullopt;
        return Reply::json(kv::loopback::rowsJson({{
            {QStringLiteral("user_login_cp"), QStringLiteral("0")},
            {QStringLiteral("user_login_token"), QString()},
            {QStringLiteral("user_login_np"), QString()},
            {QStringLiteral("user_login_message"), QStringLiteral("نام کاربری یا رمز عبور اشتباه است")},
        }}));
    }
    // Operation 1010 is today's date in the Jalali calendar, and 1011 is the time as HH:mm:ss.
    // Both are plain text, not JSON.
    if (id == QLatin1String("1010"))
        return Reply::text(QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"),
                                                         QCalendar(QCalendar::System::Jalali)));
    if (id == QLatin1String("1011"))
        return Reply::text(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    if (id == QLatin1String("1509"))
        return Reply::json(kv::loopback::rowsJson(bookableDays()));
    return std::nullopt;
}

} // namespace

// Runs the demo server until SIGINT or SIGTERM. It exits with 2 for bad arguments, 1 when the
// clinic or server throws, and 0 after a stop signal.
int main(int argc, char** argv) {
    // Blocked before any thread starts, so that every thread inherits the mask
    // and only the wait at the end receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kv_demo_server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Demo application server on 127.0.0.1."));
    parser.addHelpOption();
    // The default port is 18080, the same port the shipped answer files name. The address rewrite
    // below then changes nothing unless another port is chosen.
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port to listen on (0: any free port)."),
                                        QStringLiteral("N"), QStringLiteral("18080"));
    const QCommandLineOption modeOption(QStringLiteral("mode"),
                                        QStringLiteral("Wire coding mode: 0, 1 or 2."), QStringLiteral("M"),
                                        QStringLiteral("0"));
    // By default the answers folder and the database are found relative to the executable's own
    // folder, not the working directory.
    const QCommandLineOption answersOption(
        QStringLiteral("answers"), QStringLiteral("Folder of the answer files <operation>.json."),
        QStringLiteral("DIR"),
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../demo-answers")));
    const QCommandLineOption dataOption(
        QStringLiteral("data"),
        QStringLiteral("The clinic's database, made from the answers folder when missing."),
        QStringLiteral("FILE"),
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("DemoData/clinic.sqlite")));
    const QCommandLineOption freshOption(QStringLiteral("fresh"),
                                         QStringLiteral("Start the clinic from its seed rows again."));
    parser.addOptions({portOption, modeOption, answersOption, dataOption, freshOption});
    parser.process(app);

    bool portOk = false;
    bool modeOk = false;
    const int port = parser.value(portOption).toInt(&portOk);
    const int mode = parser.value(modeOption).toInt(&modeOk);
    // Each value must parse as an integer and fall in range. Text such as "abc", a port of 70000
    // or a mode of 3 all end here with exit code 2.
    if (!portOk || port < 0 || port > 65535 || !modeOk || mode < 0 || mode > 2) {
        std::fputs("kv_demo_server: --port takes 0 to 65535 and --mode 0, 1 or 2.\n", stderr);
        return 2;
    }
    // Made absolute once, so the clinic, the server and the startup message all use the same full
    // path.
    const QString answers = QDir(parser.value(answersOption)).absolutePath();
    if (!QDir(answers).exists()) {
        std::fprintf(stderr, "kv_demo_server: the answers folder %s does not exist.\n", qPrintable(answers));
        return 2;
    }

    // The clinic's constructor throws std::runtime_error when the database cannot be opened; that
    // is reported below with exit code 1.
    try {
        kv::demo::DemoClinic clinic(QFileInfo(parser.value(dataOption)).absoluteFilePath(), answers,
                                    parser.isSet(freshOption));
        // The clinic is declared first, so it outlives the server whose handler refers to it.
        LoopbackServer server(port);
        server.setCodingMode(mode);
        server.setAnswerFolder(answers);
        // Everything without an answer file is taken for a write, and writes succeed.
        server.setDefaultAnswer(Reply::json(kv::loopback::statusJson(QStringLiteral("1"))));
        // The card terminal and the acquirer's web API stand on the same server: every payment is paid.
        server.answerRoute(
            QStringLiteral("POST"), QStringLiteral("/pos"),
            Reply::raw(R"({"ReturnCode":"100","ReasonCode":"0","TraceNumber":"104512",)"
                       R"("TerminalNo":"61002001","PAN":"603799******4521","TotalAmount":"0"})"));
        server.answerRoute(
            QStringLiteral("POST"), QStringLiteral("/sk/connect/token"),
            Reply::raw(R"({"access_token":"demo-token","token_type":"Bearer","expires_in":3600})"));
        server.answerRoute(QStringLiteral("POST"), QStringLiteral("/sk/v1/PcPosTransaction/ReciveIdentifier"),
                           Reply::raw(R"({"IsSuccess":true,"Data":{"Identifier":"demo-identifier"}})"));
        server.answerRoute(
            QStringLiteral("POST"), QStringLiteral("/sk/v1/PcPosTransaction/StartPayment"),
            Reply::raw(R"({"IsSuccess":true,"Data":{"ResponseCode":"00","ResponseDescription":)"
                       R"("\u062a\u0631\u0627\u06a9\u0646\u0634 \u0645\u0648\u0641\u0642",)"
                       R"("RRN":"731200458812","CardHashNumber":"A1F3"}})"));
        // Answers that name the demo's own addresses (the card terminals) name the port it listens on.
        std::map<QString, QString> ported;
        const QString shippedAddress = QStringLiteral("127.0.0.1:18080");
        for (const QFileInfo& file : QDir(answers).entryInfoList({QStringLiteral("*.json")}, QDir::Files)) {
            QFile f(file.absoluteFilePath());
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString content = QString::fromUtf8(f.readAll());
            if (content.contains(shippedAddress))
                ported[file.completeBaseName()] = QString(content).replace(
                    shippedAddress, QStringLiteral("127.0.0.1:%1").arg(server.port()));
        }
        server.setHandler([&clinic, &ported](const Request& request) -> std::optional<Reply> {
            logRequest(request);
            if (const auto it = ported.find(request.id());
                it != ported.end() && request.method == QLatin1String("POST"))
                return Reply::json(it->second);
            if (std::optional<Reply> reply = kv::loopback::deviceStandIn(request))
                return reply;
            if (std::optional<Reply> reply = demoReply(request))
                return reply;
            return clinic.answer(request);
        });

        // The printed URL and paths are the ones actually in use. The flush lets a process reading
        // stdout see that the server is listening.
        std::printf("kv_demo_server listening on %s (coding mode %d, answers %s, clinic %s)\n",
                    qPrintable(server.url()), mode, qPrintable(answers),
                    qPrintable(QFileInfo(parser.value(dataOption)).absoluteFilePath()));
        std::fflush(stdout);

        // The signals blocked at the start are received only here. main sleeps until one arrives,
        // then leaves the try block, which destroys the server before the clinic, and returns 0.
        int received = 0;
        sigwait(&stopSignals, &received);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kv_demo_server: %s\n", e.what());
        return 1;
    }
    return 0;
}
