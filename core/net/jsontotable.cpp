#include "core/net/jsontotable.h"

#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/interaction.h"
#include "core/data/dataset.h"
#include "core/data/jsonanswer.h"
#include "core/net/httpclient.h"
#include "core/net/wirecoding.h"

#include <QCoreApplication>
#include <QThread>
#include <thread>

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

} // namespace

// ---------------------------------------------------------------- TJsonToTable

TJsonToTable::TJsonToTable(QObject* parent) : QObject(parent) {}
TJsonToTable::~TJsonToTable() = default;

QByteArray TJsonToTable::postLines(const QString& url, const QStringList& lines) {
    const QString coded = Code_Wire_Text(lines.join(QLatin1Char('\n')));
    return HttpClient::postForm(url, splitLines(coded));
}

void TJsonToTable::MyJsonToTable(const QByteArray& answer, DataSet* table) {
    if (!table)
        return;
    const int mode = clientConfig().codingMode;
    if (mode == 0) {
        // Plain answers go to the parser as received; only invalid UTF-8 takes the slow road.
        if (isValidUtf8(answer.constData(), size_t(answer.size()))) {
            loadJsonAnswer(answer.constData(), size_t(answer.size()), size_t(answer.capacity()), table);
            return;
        }
    }
    MyJsonToTable(QString::fromUtf8(answer), table);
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
    // The thread takes copies of what it needs; the component and the table
    // are reached on the main thread only, and only while they still exist.
    QPointer<TJsonToTable> self(this);
    QPointer<DataSet> table(ClientDataSet);
    const QString url = Url;
    const QStringList lines = Parametrs;
    // The application may be gone by the time the answer arrives (the program ended meanwhile).
    QPointer<QCoreApplication> mainThread(QCoreApplication::instance());
    std::thread([self, table, url, lines, mainThread] {
        QString coded;
        try {
            coded = Code_Wire_Text(lines.join(QLatin1Char('\n')));
        } catch (...) {
        }
        if (!mainThread)
            return;
        QMetaObject::invokeMethod(
            mainThread.data(), [self] {
                if (self)
                    emit self->OnStartWork(self.data());
            },
            Qt::BlockingQueuedConnection);
        QByteArray answer;
        QString failure;
        try {
            answer = HttpClient::postForm(url, splitLines(coded));
        } catch (const Error& e) {
            failure = e.message();
        }
        if (!mainThread)
            return;
        QMetaObject::invokeMethod(
            mainThread.data(),
            [self, table, answer, failure] {
                if (!failure.isEmpty()) {
                    interaction().showError(failure);
                    return;
                }
                if (!isErrorAnswer(answer) && table) {
                    try {
                        MyJsonToTable(answer, table.data());
                    } catch (const Error& e) {
                        interaction().showError(e.message());
                        return;
                    }
                }
                if (self)
                    emit self->OnEndWork(self.data());
            },
            Qt::BlockingQueuedConnection);
    }).detach();
}

} // namespace kv
