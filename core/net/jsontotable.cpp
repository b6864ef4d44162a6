#include "core/net/jsontotable.h"

#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/interaction.h"
#include "core/data/dataset.h"
#include "core/data/jsonanswer.h"
#include "core/net/httpclient.h"
#include "core/net/wirecoding.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace kv {

namespace {

// Splits at CR LF, CR or LF, as a list of lines does when it takes a text.
QStringList splitLines(const QString& text) {
    QStringList lines;
    if (text.isEmpty())
        return lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    lines << text.mid(start);
    return lines;
}

// The request text of a list of name=value lines, coded for the wire. The
// lines are split again after coding, so a line break inside a value would
// start a field of its own: it travels as [BR], as multi-line text does.
QString codedRequest(const QStringList& lines) {
    QString text;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += QLatin1Char('\n');
        QString line = lines[i];
        if (line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n'))) {
            line.replace(QLatin1String("\r\n"), QLatin1String("[BR]"));
            line.replace(QLatin1Char('\r'), QLatin1String("[BR]"));
            line.replace(QLatin1Char('\n'), QLatin1String("[BR]"));
        }
        text += line;
    }
    return Code_Wire_Text(text);
}

// What the worker of a threaded post hands back.
struct PostResult {
    QByteArray answer;
    QString failure;
};

} // namespace

// ---------------------------------------------------------------- TJsonToTable

TJsonToTable::TJsonToTable(QObject* parent) : QObject(parent) {}
TJsonToTable::~TJsonToTable() = default;

QByteArray TJsonToTable::postLines(const QString& url, const QStringList& lines) {
    return HttpClient::postForm(url, codedForm(lines));
}

QStringList TJsonToTable::codedForm(const QStringList& lines) {
    return splitLines(codedRequest(lines));
}

void TJsonToTable::MyJsonToTable(const QByteArray& answer, DataSet* table) {
    MyJsonToTable(answer, table, clientConfig().codingMode);
}

void TJsonToTable::MyJsonToTable(const QByteArray& answer, DataSet* table, int codingMode) {
    if (!table)
        return;
    if (codingMode == 0) {
        // Plain answers go to the parser as received (it checks the UTF-8 as it
        // indexes the text); only invalid UTF-8 takes the slow road.
        if (loadJsonAnswerIfUtf8(answer.constData(), size_t(answer.size()), size_t(answer.capacity()), table))
            return;
    }
    QByteArray utf8 = Decode_Wire_Text(QString::fromUtf8(answer), codingMode).toUtf8();
    utf8.reserve(utf8.size() + HttpClient::answerPadding);
    loadJsonAnswer(utf8.constData(), size_t(utf8.size()), size_t(utf8.capacity()), table);
}

void TJsonToTable::MyJsonToTable(const QString& answer, DataSet* table) {
    if (!table)
        return;
    QByteArray utf8 = Decode_Wire_Text(answer).toUtf8();
    utf8.reserve(utf8.size() + HttpClient::answerPadding);
    loadJsonAnswer(utf8.constData(), size_t(utf8.size()), size_t(utf8.capacity()), table);
}

void TJsonToTable::MyJsonToCSV(const QString& answer, QStringList& lines) {
    QByteArray utf8 = Decode_Wire_Text(answer).toUtf8();
    lines = jsonAnswerLines(utf8.constData(), size_t(utf8.size()), size_t(utf8.capacity()));
}

void TJsonToTable::OpenNoThread() {
    const QByteArray answer = postLines(Url, Parametrs);
    if (isErrorAnswer(answer))
        return;
    MyJsonToTable(answer, ClientDataSet);
}

void TJsonToTable::OpenNoThread(QStringList& lines) {
    const QByteArray answer = postLines(Url, Parametrs);
    if (isErrorAnswer(answer))
        return;
    MyJsonToCSV(QString::fromUtf8(answer), lines);
}

void TJsonToTable::setActive(bool on) {
    m_active = on;
    if (!on)
        return;
    // The worker gets copies of what it needs and touches nothing else; the
    // component and the table are reached on the main thread only. Both events
    // are queued to this object, so Qt drops them when it is gone.
    const QString url = Url;
    const QStringList lines = Parametrs;
    QPointer<DataSet> table(ClientDataSet);
    QMetaObject::invokeMethod(
        this, [this] { emit OnStartWork(this); }, Qt::QueuedConnection);
    auto* watcher = new QFutureWatcher<PostResult>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, table] {
        const PostResult result = watcher->result();
        watcher->deleteLater();
        QString failure = result.failure;
        if (failure.isEmpty() && !isErrorAnswer(result.answer) && table) {
            try {
                MyJsonToTable(result.answer, table.data());
            } catch (const Error& e) {
                failure = e.message();
            }
        }
        if (!failure.isEmpty())
            interaction().showError(failure);
        // The work has ended either way; whoever waits on it must learn so.
        emit OnEndWork(this);
    });
    watcher->setFuture(QtConcurrent::run([url, lines] {
        PostResult result;
        try {
            result.answer = HttpClient::postForm(url, splitLines(codedRequest(lines)));
        } catch (const Error& e) {
            result.failure = e.message();
        } catch (const std::exception& e) {
            result.failure = QString::fromUtf8(e.what());
        }
        return result;
    }));
}

} // namespace kv
