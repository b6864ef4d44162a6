/*
 * Turns a server's JSON answer, whose "Data" member holds an array of row objects, into rows of a
 * DataSet or into comma-joined text lines, and runs the request that fetches it. postLines joins
 * and wire-codes the request lines, splits the coded text back into lines and posts them as a
 * form. The byte-array MyJsonToTable hands valid UTF-8 straight to the parser when codingMode is 0
 * and otherwise goes through the text overload, which decodes the wire text first. walkAnswer
 * streams each row to callbacks, and loadJsonAnswer feeds them to a DataSet::Loader that it
 * abandons on any error. setActive(true) does the posting on a detached thread and returns to the
 * main thread with blocking queued calls to emit OnStartWork, load the table and emit OnEndWork.
 */
#include "core/jsontotable.h"

#include "core/clientconfig.h"
#include "core/dataset.h"
#include "core/errors.h"
#include "core/httpclient.h"
#include "core/interaction.h"
#include "core/wirecoding.h"

#include <QCoreApplication>
#include <QThread>
#include <simdjson.h>
#include <string>
#include <thread>

namespace kv {

namespace sj = simdjson;

namespace {

// Drops leading and trailing bytes up to 32 (space and control characters). The unsigned cast
// keeps UTF-8 bytes of 128 and above, so " 12\n" gives "12", and an all-blank view gives an empty
// one.
std::string_view trimmedBytes(std::string_view v) {
    size_t b = 0, e = v.size();
    while (b < e && static_cast<unsigned char>(v[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(v[e - 1]) <= 32)
        --e;
    return v.substr(b, e - b);
}

// Adds simdjson's own error text only when a code is given, then throws AnswerError. It never
// returns, so each failed check in walkAnswer ends the parse at once.
[[noreturn]] void badAnswer(const char* what, sj::error_code code = sj::SUCCESS) {
    QString text = QStringLiteral("The server's answer cannot be read: %1").arg(QLatin1String(what));
    if (code != sj::SUCCESS)
        text += QStringLiteral(" (%1)").arg(QLatin1String(sj::error_message(code)));
    throw AnswerError(text);
}

// One parser per thread, kept between calls so its buffers are reused; a simdjson parser must not
// be used by two threads at the same time.
sj::ondemand::parser& threadParser() {
    thread_local sj::ondemand::parser parser;
    return parser;
}

// Visits the "Data" array's objects: for each row `begin`, each member
// (key, value text) and `end`. Values: strings unescaped, numbers as written,
// literals as words, nested values empty; all trimmed.
template <typename Begin, typename Member, typename End>
void walkAnswer(const char* data, size_t size, size_t capacity, Begin&& begin, Member&& member, End&& end) {
    auto& parser = threadParser();
    sj::padded_string padded;
    sj::padded_string_view view;
    // simdjson reads up to SIMDJSON_PADDING bytes past the data. If the caller's buffer already
    // has that much spare capacity, the data is parsed in place; otherwise it is copied into a
    // padded_string first. For example, size 1000 parses in place only when capacity is at least
    // 1000 + SIMDJSON_PADDING.
    if (capacity >= size + sj::SIMDJSON_PADDING) {
        view = sj::padded_string_view(data, size, capacity);
    } else {
        padded = sj::padded_string(data, size);
        view = padded;
    }
    sj::ondemand::document doc;
    if (auto err = parser.iterate(view).get(doc))
        badAnswer("not JSON", err);
    sj::ondemand::object root;
    if (auto err = doc.get_object().get(root))
        badAnswer("not a JSON object", err);
    bool found = false;
    // Members before "Data" are stepped over without being built, and so are members whose key is
    // not exactly "Data".
    for (auto fieldResult : root) {
        sj::ondemand::field field;
        if (auto err = std::move(fieldResult).get(field))
            badAnswer("broken JSON", err);
        std::string_view key;
        if (auto err = field.unescaped_key().get(key))
            badAnswer("broken JSON", err);
        if (key != "Data")
            continue;
        sj::ondemand::array rows;
        if (auto err = field.value().get_array().get(rows))
            badAnswer("\"Data\" is not an array", err);
        found = true;
        // Rows are passed to the callbacks as they are read. A non-object element throws only
        // after the earlier rows have gone through begin and end, which is why loadJsonAnswer
        // abandons its loader.
        for (auto rowResult : rows) {
            sj::ondemand::object row;
            if (auto err = std::move(rowResult).get_object().get(row))
                badAnswer("a row of \"Data\" is not an object", err);
            begin();
            for (auto memberResult : row) {
                sj::ondemand::field m;
                if (auto err = std::move(memberResult).get(m))
                    badAnswer("broken JSON", err);
                std::string_view name;
                if (auto err = m.unescaped_key().get(name))
                    badAnswer("broken JSON", err);
                sj::ondemand::value value = m.value();
                sj::ondemand::json_type type;
                if (auto err = value.type().get(type))
                    badAnswer("broken JSON", err);
                std::string_view text;
                switch (type) {
                case sj::ondemand::json_type::string:
                    if (auto err = value.get_string().get(text))
                        badAnswer("broken JSON", err);
                    break;
                case sj::ondemand::json_type::number:
                case sj::ondemand::json_type::boolean:
                case sj::ondemand::json_type::null:
                    // Numbers keep their written form, so 1.50 arrives as "1.50" and true as
                    // "true". The type is taken from the token's first character, so the boolean
                    // and null literals are checked in full below.
                    text = value.raw_json_token();
                    if (type == sj::ondemand::json_type::boolean) {
                        bool b = false;
                        if (auto err = value.get_bool().get(b))
                            badAnswer("broken JSON", err);
                    } else if (type == sj::ondemand::json_type::null) {
                        bool isNull = false;
                        if (auto err = value.is_null().get(isNull); err || !isNull)
                            badAnswer("broken JSON", err);
                    }
                    break;
                case sj::ondemand::json_type::object:
                case sj::ondemand::json_type::array:
                    // An object or array left unread here is skipped by the iterator when it moves
                    // on to the next member.
                    text = {}; // nested values arrive empty; the parser steps over them
                    break;
                }
                member(name, trimmedBytes(text));
            }
            end();
        }
        // Only the first "Data" member is read; anything after it is never parsed.
        break; // the first "Data" member counts
    }
    // An object with no "Data" member throws. An empty array, "Data": [], counts as found and
    // delivers no rows.
    if (!found)
        badAnswer("no \"Data\" array");
}

// Splits at CR LF, CR or LF, as a list of lines does when it takes a text.
QStringList splitLines(const QString& text) {
    // An empty text gives no lines. A trailing break gives a last empty line: "a\r\nb\n" splits
    // into "a", "b" and "".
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

// A null table does nothing. For each row, beginRow runs, each member goes to setCell at the
// column the loader finds for its name, and then endRow runs.
void loadJsonAnswer(const char* data, size_t size, size_t capacity, DataSet* table) {
    if (!table)
        return;
    DataSet::Loader load(*table);
    int row = -1;
    try {
        walkAnswer(
            data, size, capacity, [&] { load.beginRow(); },
            [&](std::string_view name, std::string_view value) { load.setCell(load.column(name), value); },
            [&] {
                load.endRow();
                ++row;
            });
    } catch (...) {
        load.abandon();
        throw;
    }
}

// ---------------------------------------------------------------- TJsonToTable

TJsonToTable::TJsonToTable(QObject* parent) : QObject(parent) {}
TJsonToTable::~TJsonToTable() = default;

QByteArray TJsonToTable::postLines(const QString& url, const QStringList& lines) {
    // The whole list is coded as one LF-joined text, and the form gets whatever lines that coded
    // text splits into.
    const QString coded = Code_Wire_Text(lines.join(QLatin1Char('\n')));
    return HttpClient::postForm(url, splitLines(coded));
}

void TJsonToTable::MyJsonToTable(const QByteArray& answer, DataSet* table) {
    if (!table)
        return;
    // Only mode 0 with valid UTF-8 skips decoding and copying, using the array's own capacity as
    // padding. Anything else becomes text; fromUtf8 replaces invalid sequences before
    // Decode_Wire_Text runs.
    const int mode = clientConfig().codingMode;
    if (mode == 0) {
        // Plain answers go to the parser as received; only invalid UTF-8 takes the slow road.
        if (sj::validate_utf8(answer.constData(), size_t(answer.size()))) {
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
    // Spare capacity of answerPadding bytes is reserved so that walkAnswer can parse in place when
    // that covers simdjson's padding.
    utf8.reserve(utf8.size() + HttpClient::answerPadding);
    loadJsonAnswer(utf8.constData(), size_t(utf8.size()), size_t(utf8.capacity()), table);
}

// Column names are ignored and values are joined by "," without quoting. For example,
// {"Data":[{"a":" x ","b":2}]} gives the line "x,2". lines is assigned only after the whole answer
// parses, so it is left unchanged when parsing throws.
void TJsonToTable::MyJsonToCSV(const QString& answer, QStringList& lines) {
    QByteArray utf8 = Decode_Wire_Text(answer).toUtf8();
    QStringList out;
    QStringList row;
    walkAnswer(
        utf8.constData(), size_t(utf8.size()), size_t(utf8.capacity()), [&] { row.clear(); },
        [&](std::string_view, std::string_view value) {
            row << QString::fromUtf8(value.data(), qsizetype(value.size()));
        },
        [&] { out << row.join(QLatin1Char(',')); });
    lines = out;
}

// An answer that isErrorAnswer accepts ends here without loading; parse errors reach the caller.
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

// Turning it off only records the flag. Each call with true starts a new request thread.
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
    // A failure in coding is swallowed and leaves coded empty, so the form is posted with no
    // lines. Each blocking call makes the worker wait until the main thread has run the lambda.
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
            // Only kv::Error is caught here, and its message is shown on the main thread instead
            // of loading.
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
                // Loading is skipped when the answer is an error answer or the table no longer
                // exists, yet OnEndWork is still emitted. A load that throws shows its message,
                // and OnEndWork is not emitted.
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
