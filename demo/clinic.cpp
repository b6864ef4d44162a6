/*
 * DemoClinic answers numbered server operations locally from an SQLite file. Every record lives as
 * JSON text in one table keyed by kind and id, and a parent column links rows to their header,
 * deposit, person or user. On first creation the table is filled from JSON answer files in the
 * seed folder. Those files also give each answer's column layout and the names shown beside codes.
 * DemoClinic::answer takes the mutex, opens a connection on the calling thread for one answer, and
 * hands the values split from Sp_params to Impl::answer's switch. Money is kept as whole amounts
 * in text: a row owes its cost minus the seeded paid_before and its settlements, and each
 * settlement links one deposit to one row.
 */
#include "demo/clinic.h"

#include <QCalendar>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>
#include <QVariant>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <stdexcept>

namespace kv::demo {

using loopback::Reply;
using loopback::Request;
using loopback::Row;
using Record = nlohmann::ordered_json;

// Values come as single-quoted texts separated by commas. Blank input gives an empty list, not
// nullopt. For example, 'a', 'it''s' ,'b' gives a, it's and b. A trailing comma after the last
// value is accepted.
std::optional<QStringList> splitSpParam(const QString& spParam) {
    QStringList values;
    const QString text = spParam.trimmed();
    if (text.isEmpty())
        return values;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        // Every value must begin at a quote; any bare text between values makes the whole
        // parameter unreadable.
        if (text.at(i) != QLatin1Char('\''))
            return std::nullopt;
        ++i;
        QString value;
        bool closed = false;
        while (i < n) {
            const QChar c = text.at(i++);
            if (c != QLatin1Char('\'')) {
                value += c;
                continue;
            }
            if (i < n && text.at(i) == QLatin1Char('\'')) { // a doubled quote inside the value
                value += c;
                ++i;
                continue;
            }
            closed = true;
            break;
        }
        // A value whose closing quote is missing rejects the whole parameter.
        if (!closed)
            return std::nullopt;
        values << value;
        // Spaces are allowed on both sides of a comma but not inside the quotes' surroundings
        // otherwise.
        while (i < n && text.at(i).isSpace())
            ++i;
        if (i == n)
            break;
        if (text.at(i) != QLatin1Char(','))
            return std::nullopt;
        ++i;
        while (i < n && text.at(i).isSpace())
            ++i;
    }
    return values;
}

int weekCode(const QDate& day) {
    // Qt numbers Monday 1 through Sunday 7, so this maps Saturday to 0, Sunday to 1, Monday to 2
    // and Friday to 6.
    return (day.dayOfWeek() + 1) % 7;
}

namespace {

// The session prefix of the newer operations: token, user, shift, branch,
// computer, "Machine#IP" and the machine id.
constexpr int prefixLength = 7;

// The values the windows send, in their order ("" for a place the record does not keep).
const QStringList personTypedFields{"np",    "nid",   "unid",   "rnid",  "fnid",  "eid",
                                    "fname", "lname", "father", "mobil", "tel",   "fax",
                                    "email", "web",   "addr1",  "pocd1", "addr2", "pocd2"};
// Operation 2470 reads these from the value at index 21 onward. Operation 2471 reads them right
// after the typed fields, starting at index 1.
const QStringList personRecordFields{"ccountry", "cprovince",    "ccity",      "sdate",    "edate",
                                     "bdate",    "mdate",        "c_sex",      "c_edu",    "c_mar",
                                     "c_job",    "c_rel",        "c_ser_loc",  "c_rff",    "c_bnk",
                                     "c_intro",  "foreigners",   "legal",      "cg",       "cgs",
                                     "c_insura", "c_insura_sub", "insura_num", "bank_acc", "descr"};
// These are the fields the quick-registration operations (3301, 3304, 3308, 3309) send after the
// session prefix.
const QStringList personFastFields{"fname",
                                   "lname",
                                   "father",
                                   "nid",
                                   "mobil",
                                   "tel",
                                   "num",
                                   "num2",
                                   "sdate",
                                   "bdate",
                                   "unid",
                                   "rnid",
                                   "addr1",
                                   "descr",
                                   "alarm_text",
                                   "c_sex",
                                   "c_rel",
                                   "c_status",
                                   "c_intro",
                                   "c_insura",
                                   "c_insura_sub",
                                   "insura_fday",
                                   "insura_tday",
                                   "insura_ceiling_amount",
                                   "use_percentage",
                                   "insura_p_person",
                                   "insura_num",
                                   "date_2",
                                   "insura_ceiling",
                                   "c_ceiling",
                                   "insura_family"};
// A "" here makes take skip that value, because put ignores an empty name. Operation 3622 sends
// c_shift and c_branch after these values.
const QStringList receptionHeaderFields{
    "ref_row", "ent_num", "pnum",   "sdate",  "cp",     "cp_expert", "cp_exp_2", "cp_technician", "",     "",
    "cc",      "ccs",     "date_1", "date_2", "date_3", "date_4",    "date_5",   "date_6",        "descr"};
// A reception row's values start right after the header id. The empty name skips one value.
const QStringList receptionRowFields{"c_insura",
                                     "c_insura_sub",
                                     "cs",
                                     "inum",
                                     "onum",
                                     "LNUM",
                                     "UR",
                                     "UL",
                                     "LL",
                                     "LR",
                                     "a_cost",
                                     "a_insura",
                                     "a_person",
                                     "a_insura1",
                                     "a_insura2",
                                     "a_discount",
                                     "a_discount1",
                                     "a_discount2",
                                     "a_differ",
                                     "a_tax",
                                     "a_expert",
                                     "a_lab",
                                     "a_help",
                                     "a_round",
                                     "cost",
                                     "payment",
                                     "c_pay",
                                     "c_bnk",
                                     "insura_p_person",
                                     "expert_perc",
                                     "expert_ser_perc",
                                     "technician_perc",
                                     "technician_ser_perc",
                                     "descr",
                                     "num_insura_ceiling",
                                     "finished",
                                     "insura_settle",
                                     "insura_send",
                                     "insura_deductions",
                                     "expert_settle",
                                     "cc",
                                     "ccs",
                                     "c_kind",
                                     "",
                                     "cp_den_lab"};
// The stock header's values are sent with no session prefix; a stored document's id comes first.
const QStringList stockHeaderFields{"num", "cp", "c_wh", "c_kind", "sdate", "descr", "c_shift", "c_branch"};
const QStringList stockItemFields{"c_wh",   "c_kind", "sdate", "cs",    "inum",    "onum",
                                  "c_unit", "a_cost", "cost",  "descr", "exp_date"};

// A missing key, or a value that is not a JSON string, reads as empty. A number stored in a seed
// file therefore reads as "".
QString text(const Record& r, const char* name) {
    const auto it = r.find(name);
    if (it == r.end() || !it->is_string())
        return {};
    return QString::fromStdString(it->get<std::string>());
}

// Ignoring an empty name is what lets "" stand as a skipped place in the field lists.
void put(Record& r, const QString& name, const QString& value) {
    if (!name.isEmpty())
        r[name.toStdString()] = value.toStdString();
}

// Takes the values at `from` on into the named places of the record.
void take(Record& r, const QStringList& names, const QStringList& values, int from) {
    // Stops at whichever runs out first, the names or the values. For example, 5 names, 7 values
    // and from 4 set just 3 fields. Fields past the sent values keep what they held.
    for (int i = 0; i < names.size() && from + i < values.size(); ++i)
        put(r, names.at(i), values.at(from + i));
}

bool containsText(const QString& haystack, const QString& needle) {
    return haystack.contains(needle, Qt::CaseInsensitive);
}

// Every status answer goes through here; the result text is what the windows read, with OK as the
// default message.
Reply status(const QString& result, const QString& message = QStringLiteral("OK")) {
    return Reply::json(loopback::statusJson(result, message));
}

Reply refusal(const QString& message) {
    // A result of "0" is the refusal; the message says why.
    return status(QStringLiteral("0"), message);
}

// An amount as the windows send or the answer files hold it: plain or with
// thousands separators, possibly with decimals; whole rials are kept.
qint64 amountOf(const QString& text) {
    // For example, "1,250.5" becomes 1251 and "-3.5" becomes -4, because halves round away from
    // zero. Empty or non-numeric text gives 0.
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const double value = t.toDouble(&ok);
    return ok ? qint64(value >= 0 ? value + 0.5 : value - 0.5) : 0;
}

// An amount as the answers show it: with thousands separators.
QString money(qint64 amount) {
    const bool negative = amount < 0;
    QString digits = QString::number(negative ? -amount : amount);
    // Commas go in from the right every three digits and stop before the first digit. For example,
    // 1234567 gives 1,234,567 and 100 gets no comma.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return negative ? QLatin1Char('-') + digits : digits;
}

bool isTrue(const QString& flag) {
    const QString f = flag.trimmed();
    // True when the first character is T, t, Y, y or 1, or when the text is exactly -1. "False",
    // "0" and blank are false.
    return !f.isEmpty() && (QStringLiteral("TtYy1").contains(f.at(0)) || f == QLatin1String("-1"));
}

QString flagOf(bool on) {
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

QString today() {
    // The date is in the Jalali calendar, fixed width as yyyy/MM/dd, so comparing the texts orders
    // the dates, which dailyReceptions and personRows rely on.
    return QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"), QCalendar(QCalendar::System::Jalali));
}

QString nowTime() {
    return QTime::currentTime().toString(QStringLiteral("HH:mm"));
}

// The weekday code of a day written as the windows write it; empty for another text.
QString weekCodeOf(const QString& day) {
    const QDate date =
        QDate::fromString(day.trimmed(), QStringLiteral("yyyy/MM/dd"), QCalendar(QCalendar::System::Jalali));
    // A text that does not parse as yyyy/MM/dd in the Jalali calendar gives an empty week code,
    // not a guess.
    return date.isValid() ? QString::number(weekCode(date)) : QString();
}

// A time's flags: nameSlot always writes these as True or False, and layOutDay clears them on days
// other than the seed day.
const QStringList slotFlagFields{"alarm",    "done",   "wait",   "cansel", "deelay",
                                 "not_come", "reserv", "eempty", "lock"};
// 2336 after the session prefix, and 3742: the values of a booked time in the book's order.
const QStringList slotUpdateFields{
    "id_timeing", "cp",     "cs",       "c_unit", "descr",  "cr",    "stime",    "etime", "cp_expert",
    "",           "",       "",         "time_c", "time_o", "sdate", "alarm",    "done",  "wait",
    "cansel",     "deelay", "not_come", "reserv", "eempty", "lock",  "c_cansel", "c_kind"};

} // namespace

struct DemoClinic::Impl {
    QString path;
    QString seedFolder;
    // Taken around the constructor's setup and around every answer, so there is one connection at
    // a time. The seeds and templates caches rely on the same lock.
    std::mutex mutex; // one answer at a time
    QString connectionName;
    // std::map keeps references to its values valid across later inserts, so seedRows can hand out
    // references into it.
    std::map<QString, QList<Record>> seeds; // the rows of an answer file, by its name
    std::map<int, QStringList> templates;   // the columns of an operation's answer file

    // ---- the database. Qt SQL ties a connection to the thread that opened it, and the
    // server answers on a pool of threads: each answer opens the connection on its own
    // thread and closes it there before it returns, so none is left for another thread
    // to close.
    class Connection {
    public:
        // The QSqlDatabase handle lives in an inner scope so it is gone before removeDatabase runs
        // on failure, as Qt requires. The connection name comes from the owning clinic.
        explicit Connection(const Impl& clinic) : m_name(clinic.connectionName) {
            QString error;
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
                db.setDatabaseName(clinic.path);
                if (!db.open())
                    error = db.lastError().text();
            }
            if (!error.isEmpty()) {
                QSqlDatabase::removeDatabase(m_name);
                // The exception reaches DemoClinic::answer, which turns it into a refusal, or the
                // constructor, which lets it pass.
                throw std::runtime_error("The demo database cannot be opened: " + error.toStdString());
            }
        }
        ~Connection() {
            // database(name, false) does not try to open, so closing never reopens a connection
            // that failed.
            QSqlDatabase::database(m_name, false).close();
            QSqlDatabase::removeDatabase(m_name);
        }
        Connection(const Connection&) = delete;
        Connection& operator=(const Connection&) = delete;

    private:
        QString m_name;
    };

    // This does not open a connection; a Connection must be alive in the caller's scope for
    // queries to work.
    QSqlDatabase database() const { return QSqlDatabase::database(connectionName, false); }

    // Any failed statement throws, which ends the whole answer as a refusal. A partly done answer
    // keeps the statements that already ran.
    void exec(QSqlQuery& q) {
        if (!q.exec())
            throw std::runtime_error("The demo database refused a statement: " +
                                     q.lastError().text().toStdString());
    }

    // Rows come back in ascending id order, which the "newest first" lists (via prepend) and
    // "oldest first" settling both rely on. Parsing does not throw: a corrupt data text gives a
    // discarded JSON value.
    std::vector<std::pair<qint64, Record>> select(const QString& kind,
                                                  std::optional<qint64> id = std::nullopt,
                                                  std::optional<qint64> parent = std::nullopt) {
        QSqlQuery q(database());
        QString sql = QStringLiteral("SELECT id, data FROM records WHERE kind = ?");
        if (id)
            sql += QStringLiteral(" AND id = ?");
        if (parent)
            sql += QStringLiteral(" AND parent = ?");
        q.prepare(sql + QStringLiteral(" ORDER BY id"));
        q.addBindValue(kind);
        if (id)
            q.addBindValue(*id);
        if (parent)
            q.addBindValue(*parent);
        exec(q);
        std::vector<std::pair<qint64, Record>> out;
        while (q.next())
            out.emplace_back(q.value(0).toLongLong(),
                             Record::parse(q.value(1).toString().toStdString(), nullptr, false));
        return out;
    }

    std::optional<Record> one(const QString& kind, qint64 id) {
        auto rows = select(kind, id);
        if (rows.empty())
            return std::nullopt;
        return rows.front().second;
    }

    // The next id is the highest stored id plus one, and never below from. For example, the first
    // reception gets 501, and after 530 the next is 531. Nothing is reserved; the lock keeps two
    // answers from taking the same id.
    qint64 nextId(const QString& kind, qint64 from) {
        QSqlQuery q(database());
        q.prepare(QStringLiteral("SELECT MAX(id) FROM records WHERE kind = ?"));
        q.addBindValue(kind);
        exec(q);
        const qint64 highest = q.next() && !q.value(0).isNull() ? q.value(0).toLongLong() : 0;
        return std::max(highest + 1, from);
    }

    // (kind, id) is the primary key, so storing an existing id replaces the data and the parent
    // together.
    void store(const QString& kind, qint64 id, qint64 parent, const Record& r) {
        QSqlQuery q(database());
        q.prepare(
            QStringLiteral("INSERT OR REPLACE INTO records (kind, id, parent, data) VALUES (?, ?, ?, ?)"));
        q.addBindValue(kind);
        q.addBindValue(id);
        q.addBindValue(parent);
        q.addBindValue(QString::fromStdString(r.dump()));
        exec(q);
    }

    // ---- seed rows and answer layouts: the demo's answer files
    // The rows of an operation's answer file, read once: the files do not change while
    // the server runs, and lookups (insurer, expert, permission names) ask them per row.
    const QList<Record>& seedRows(int operation) { return seedRows(QString::number(operation)); }
    // Caches by name, including an empty list for a missing or unreadable file, so each file is
    // read once while the clinic lives. Only objects inside a top-level Data array become rows.
    const QList<Record>& seedRows(const QString& name) {
        auto it = seeds.find(name);
        if (it != seeds.end())
            return it->second;
        QList<Record> rows;
        QFile file(QDir(seedFolder).filePath(name + QStringLiteral(".json")));
        if (file.open(QIODevice::ReadOnly)) {
            const Record doc = Record::parse(file.readAll().toStdString(), nullptr, false);
            if (doc.is_object() && doc.contains("Data") && doc["Data"].is_array())
                for (const Record& row : doc["Data"])
                    if (row.is_object())
                        rows << row;
        }
        return seeds.emplace(name, std::move(rows)).first->second;
    }

    // Column names follow the key order of the file's first row, which ordered_json keeps. A file
    // with no rows gives no columns, and every answer in that layout then has empty rows.
    const QStringList& columns(int operation) {
        auto it = templates.find(operation);
        if (it == templates.end()) {
            QStringList names;
            const QList<Record>& rows = seedRows(operation);
            if (!rows.isEmpty())
                for (const auto& item : rows.first().items())
                    names << QString::fromStdString(item.key());
            it = templates.emplace(operation, names).first;
        }
        return it->second;
    }

    // The record in the columns of the operation's answer file.
    Row rowOf(int operation, const Record& r) {
        // Fields the layout lacks are dropped, and columns the record lacks come back empty.
        Row row;
        for (const QString& column : columns(operation))
            row << loopback::NameValue{column, text(r, column.toUtf8().constData())};
        return row;
    }

    Reply rows(int operation, const QList<Record>& records) {
        QList<Row> out;
        for (const Record& r : records)
            out << rowOf(operation, r);
        return Reply::json(loopback::rowsJson(out));
    }

    // The whole seeding runs in one transaction. CREATE TABLE fails on an existing table, so this
    // runs only when the table is missing.
    void seed() {
        QSqlDatabase db = database();
        db.transaction();
        QSqlQuery create(db);
        create.prepare(
            QStringLiteral("CREATE TABLE records (kind TEXT NOT NULL, id INTEGER NOT NULL, parent INTEGER "
                           "NOT NULL DEFAULT 0, data TEXT NOT NULL, PRIMARY KEY (kind, id))"));
        exec(create);
        // Persons: the list's rows with the full records of those the demo files hold.
        std::map<qint64, Record> persons;
        // A person found in several files is merged: each later file fills only keys that are
        // missing or empty. For example, an empty mobil from 2468 is taken from 2474. Rows without
        // a positive cp are skipped.
        for (int operation : {2468, 2474, 2226})
            for (const Record& r : seedRows(operation)) {
                const qint64 cp = text(r, "cp").toLongLong();
                if (cp <= 0)
                    continue;
                Record& p = persons[cp];
                for (const auto& item : r.items())
                    if (!p.contains(item.key()) || p[item.key()] == "")
                        p[item.key()] = item.value();
            }
        for (const auto& [cp, r] : persons)
            store(QStringLiteral("person"), cp, 0, r);
        // Services and their tariffs per insurer, as the service window lists them.
        for (const Record& r : seedRows(2744))
            store(QStringLiteral("service"), text(r, "cs").toLongLong(), 0, r);
        // Tariffs get ids 1, 2, … in file order. Their parent is the service code, which tariff
        // uses to find them.
        qint64 tariff = 0;
        for (const Record& r : seedRows(2750))
            store(QStringLiteral("tariff"), ++tariff, text(r, "cs").toLongLong(), r);
        // A reception with its rows, and a stock document with its items.
        for (const Record& r : seedRows(2542))
            store(QStringLiteral("reception"), text(r, "id_hdr").toLongLong(), 0, r);
        // What the seed rows say was paid on them stands for payments made before the demo's own.
        for (Record r : seedRows(2543)) {
            put(r, QStringLiteral("paid_before"), QString::number(amountOf(text(r, "payment"))));
            store(QStringLiteral("reception_row"), text(r, "id_reception").toLongLong(),
                  text(r, "id_hdr").toLongLong(), r);
        }
        // The day the clinic was made: the appointment book's template bookings stand on it.
        Record meta;
        put(meta, QStringLiteral("seed_day"), today());
        store(QStringLiteral("meta"), 1, 0, meta);
        for (const Record& r : seedRows(3226))
            store(QStringLiteral("stock"), text(r, "wh_hdr").toLongLong(), 0, r);
        for (const Record& r : seedRows(3236))
            store(QStringLiteral("stock_item"), text(r, "wh_itm").toLongLong(),
                  text(r, "wh_hdr").toLongLong(), r);
        // Every user starts with the permissions the users window's file lists.
        qint64 grant = 0;
        // Every user gets every permission listed in file 2445, with grant ids counting up from 1
        // and the user's cp as the parent.
        for (const Record& user : seedRows(2444))
            for (const Record& p : seedRows(2445)) {
                Record r;
                put(r, QStringLiteral("c_permission"), text(p, "c_permission"));
                store(QStringLiteral("permission"), ++grant, text(user, "cp").toLongLong(), r);
            }
        db.commit();
    }

    // ---- persons
    void namePerson(Record& p) {
        // A display name is built from the first and last names only when np is blank. The
        // insurer's name is always looked up again.
        if (text(p, "np").trimmed().isEmpty())
            put(p, QStringLiteral("np"),
                text(p, "fname").trimmed() + QLatin1Char(' ') + text(p, "lname").trimmed());
        put(p, QStringLiteral("n_insura"), insurerName(text(p, "c_insura")));
    }

    QString insurerName(const QString& code) {
        if (code.trimmed().isEmpty())
            return {};
        // The name is looked up in seed file 1507; an unknown code gives an empty name.
        for (const Record& r : seedRows(1507))
            if (text(r, "c_insura") == code)
                return text(r, "n_insura");
        return {};
    }

    std::optional<qint64> personWithNid(const QString& nid, qint64 except) {
        // A blank national id never clashes. except skips the person being updated, so a person
        // does not clash with itself.
        if (nid.trimmed().isEmpty())
            return std::nullopt;
        for (const auto& [cp, r] : select(QStringLiteral("person")))
            if (cp != except && text(r, "nid").trimmed() == nid.trimmed())
                return cp;
        return std::nullopt;
    }

    Reply searchPersons(int operation, const std::function<bool(const Record&)>& passes, int limit) {
        // A limit of 0 means no limit. The operation only decides the answer's columns.
        QList<Record> found;
        for (const auto& [cp, r] : select(QStringLiteral("person"))) {
            if (!passes(r))
                continue;
            found << r;
            if (limit > 0 && found.size() >= limit)
                break;
        }
        return rows(operation, found);
    }

    static bool matchesFreeText(const Record& r, const QString& typed) {
        // Each field is matched case-insensitively as a substring. An empty search matches every
        // person.
        const QString t = typed.trimmed();
        if (t.isEmpty())
            return true;
        for (const char* f : {"cp", "np", "fname", "lname", "father", "nid", "mobil", "num", "insura_num"})
            if (containsText(text(r, f), t))
                return true;
        return false;
    }

    Reply insertPerson(Record p, const QString& duplicateMessage,
                       const std::function<Reply(qint64)>& answer) {
        // The refusal carries the other person's cp after the message.
        if (const auto other = personWithNid(text(p, "nid"), 0))
            return refusal(duplicateMessage + QString::number(*other));
        namePerson(p);
        // Person codes start at 1001. A person without a positive file number gets the next free
        // one.
        const qint64 cp = nextId(QStringLiteral("person"), 1001);
        put(p, QStringLiteral("cp"), QString::number(cp));
        if (text(p, "num").trimmed().toLongLong() <= 0)
            put(p, QStringLiteral("num"), QString::number(nextFileNumber()));
        store(QStringLiteral("person"), cp, 0, p);
        return answer(cp);
    }

    Reply updatePerson(qint64 cp, const QStringList& names, const QStringList& values, int from) {
        std::optional<Record> p = one(QStringLiteral("person"), cp);
        // An unknown cp is refused before anything changes.
        if (!p)
            return refusal(QStringLiteral("شخص با این کد پیدا نشد: ") + QString::number(cp));
        // Changes go into a copy, so a duplicate national id refuses without storing anything. For
        // example, 3304 sends no np, so np becomes "fname lname" here.
        Record changed = *p;
        take(changed, names, values, from);
        if (const auto other = personWithNid(text(changed, "nid"), cp))
            return refusal(QStringLiteral("این کد ملی برای شخص دیگری ثبت شده است: ") +
                           QString::number(*other));
        // The quick registration sends no display name: it follows the names typed.
        if (!names.contains(QStringLiteral("np")))
            put(changed, QStringLiteral("np"),
                text(changed, "fname").trimmed() + QLatin1Char(' ') + text(changed, "lname").trimmed());
        namePerson(changed);
        store(QStringLiteral("person"), cp, 0, changed);
        return status(QString::number(cp));
    }

    // ---- tariffs
    // A row without insurer: no code, or the insurer the lists name "آزاد".
    bool isUninsured(const QString& code) {
        // Blank, zero or negative codes count as having no insurer, and so does the code whose
        // name in file 1507 equals the literal below.
        const QString c = code.trimmed();
        if (c.isEmpty() || c.toLongLong() <= 0)
            return true;
        return insurerName(c).trimmed() == QStringLiteral("آزاد");
    }

    Reply tariff(const QStringList& v) {
        // sdate, cp, cs, c_insura, c_insura_sub, cp_expert, cp_technician, cp_den_lab, c_kind, user, …
        const qint64 cs = v.value(2).toLongLong();
        // The sub-insurer is compared as trimmed text; an empty one matches only tariffs whose
        // c_insura_sub is empty.
        const QString insurer = v.value(3).trimmed();
        const QString subInsurer = v.value(4).trimmed();
        std::optional<Record> chosen;
        // An insured row takes its own insurer's tariff (its sub-insurer's when there is one);
        // another insurer's tariff is never borrowed.
        if (!isUninsured(insurer))
            for (const auto& [id, r] : select(QStringLiteral("tariff"), std::nullopt, cs)) {
                if (text(r, "c_insura") != insurer)
                    continue;
                // The first tariff of the insurer is taken, then replaced by any with the same
                // sub-insurer. For example, with subs 1 and 2 under insurer 5, sub "2" gets its
                // own row and sub "9" gets the first row.
                if (!chosen || text(r, "c_insura_sub") == subInsurer)
                    chosen = r;
            }
        if (!chosen) {
            // Without insurer, or without a tariff of that insurer: the service's full price,
            // all of it the patient's.
            const std::optional<Record> service = one(QStringLiteral("service"), cs);
            // An unknown service answers with no rows rather than a refusal.
            if (!service)
                return Reply::json(loopback::rowsJson({}));
            const QString price = QString::number(amountOf(text(*service, "cost")));
            // The patient pays the whole price: a_person and cost equal a_cost, and person_perc is
            // 100.
            Record free;
            put(free, QStringLiteral("a_cost"), price);
            put(free, QStringLiteral("a_insura"), QStringLiteral("0"));
            put(free, QStringLiteral("a_person"), price);
            put(free, QStringLiteral("cost"), price);
            put(free, QStringLiteral("person_perc"), QStringLiteral("100"));
            for (const char* f : {"a_insura1", "a_insura2", "a_discount", "a_differ", "a_expert", "a_lab",
                                  "a_help", "a_round"})
                put(free, QString::fromLatin1(f), QStringLiteral("0"));
            chosen = free;
        }
        Record r = *chosen;
        // The percentages and discounts the row editor reads are filled with 0 when missing, so
        // the answer never has blanks there.
        put(r, QStringLiteral("insura_p_person"), text(r, "person_perc"));
        for (const char* f : {"expert_perc", "expert_ser_perc", "technician_perc", "technician_ser_perc",
                              "a_discount1", "a_tax"})
            if (text(r, f).isEmpty())
                put(r, QString::fromLatin1(f), QStringLiteral("0"));
        return rows(1530, {r});
    }

    // ---- receptions
    QString expertName(const QString& cp) {
        for (const Record& r : seedRows(1514))
            if (text(r, "cp") == cp)
                return text(r, "name_expert");
        return {};
    }

    QString serviceName(const QString& cs) {
        if (const std::optional<Record> s = one(QStringLiteral("service"), cs.toLongLong()))
            return text(*s, "ns");
        return {};
    }

    Reply writeReceptionHeader(const QStringList& v, bool stored) {
        // A new header's values start after the session prefix. A stored header carries its id at
        // the prefix and its values one place later.
        const int from = prefixLength + (stored ? 1 : 0);
        // New reception ids start at 501.
        qint64 id = stored ? v.value(prefixLength).toLongLong() : nextId(QStringLiteral("reception"), 501);
        Record r;
        if (stored) {
            const std::optional<Record> old = one(QStringLiteral("reception"), id);
            if (!old)
                return refusal(QStringLiteral("پذیرش پیدا نشد: ") + QString::number(id));
            r = *old;
        }
        // A stored header keeps the fields not sent and takes the sent ones over them.
        take(r, receptionHeaderFields, v, from);
        if (stored)
            take(r, {QStringLiteral("c_shift"), QStringLiteral("c_branch")}, v,
                 from + int(receptionHeaderFields.size()));
        put(r, QStringLiteral("id_hdr"), QString::number(id));
        // np and name_expert are copied into the header so lists can show them without another
        // lookup.
        if (const std::optional<Record> p = one(QStringLiteral("person"), text(r, "cp").toLongLong()))
            put(r, QStringLiteral("np"), text(*p, "np"));
        put(r, QStringLiteral("name_expert"), expertName(text(r, "cp_expert")));
        store(QStringLiteral("reception"), id, 0, r);
        return status(QString::number(id));
    }

    Reply writeReceptionRow(const QStringList& v, bool stored) {
        // The header id sits at from and the row's values start one place after it. A stored row's
        // own id sits at the prefix.
        const int from = prefixLength + (stored ? 1 : 0);
        const qint64 header = v.value(from).toLongLong();
        // The header must exist and the service must exist; either refusal leaves nothing stored.
        if (!one(QStringLiteral("reception"), header))
            return refusal(QStringLiteral("سرفصل پذیرش پیدا نشد: ") + QString::number(header));
        qint64 id =
            stored ? v.value(prefixLength).toLongLong() : nextId(QStringLiteral("reception_row"), 9001);
        Record r;
        if (stored) {
            const std::optional<Record> old = one(QStringLiteral("reception_row"), id);
            if (!old)
                return refusal(QStringLiteral("ردیف پذیرش پیدا نشد: ") + QString::number(id));
            r = *old;
        }
        take(r, receptionRowFields, v, from + 1);
        if (!one(QStringLiteral("service"), text(r, "cs").toLongLong()))
            return refusal(QStringLiteral("خدمت پیدا نشد: ") + text(r, "cs"));
        put(r, QStringLiteral("id_reception"), QString::number(id));
        put(r, QStringLiteral("id_hdr"), QString::number(header));
        put(r, QStringLiteral("ns"), serviceName(text(r, "cs")));
        // Payments on a row are the cash box's settlements, never the row's own text.
        if (!stored)
            put(r, QStringLiteral("paid_before"), QStringLiteral("0"));
        if (text(r, "canceled").isEmpty())
            put(r, QStringLiteral("canceled"), QStringLiteral("False"));
        store(QStringLiteral("reception_row"), id, header, r);
        return status(QString::number(id));
    }

    // ---- stock documents
    Reply writeStockHeader(const QStringList& v, bool stored) {
        // Stock writes carry no session prefix. A stored document sends its id first, and new ids
        // start at 40.
        const int from = stored ? 1 : 0;
        const qint64 id = stored ? v.value(0).toLongLong() : nextId(QStringLiteral("stock"), 40);
        Record r;
        if (stored) {
            const std::optional<Record> old = one(QStringLiteral("stock"), id);
            if (!old)
                return refusal(QStringLiteral("سند انبار پیدا نشد: ") + QString::number(id));
            r = *old;
        }
        take(r, stockHeaderFields, v, from);
        put(r, QStringLiteral("wh_hdr"), QString::number(id));
        store(QStringLiteral("stock"), id, 0, r);
        return status(QString::number(id));
    }

    Reply writeStockItem(const QStringList& v, bool stored) {
        const int from = stored ? 1 : 0;
        const qint64 header = v.value(from).toLongLong();
        if (!one(QStringLiteral("stock"), header))
            return refusal(QStringLiteral("سند انبار پیدا نشد: ") + QString::number(header));
        Record r;
        // A stored item is rewritten from the sent values alone, not merged with its old record.
        take(r, stockItemFields, v, from + 1);
        if (!one(QStringLiteral("service"), text(r, "cs").toLongLong()))
            return refusal(QStringLiteral("کالا پیدا نشد: ") + text(r, "cs"));
        // New stock item ids start at 901; the item must name an existing service.
        const qint64 id = stored ? v.value(0).toLongLong() : nextId(QStringLiteral("stock_item"), 901);
        put(r, QStringLiteral("wh_itm"), QString::number(id));
        put(r, QStringLiteral("wh_hdr"), QString::number(header));
        store(QStringLiteral("stock_item"), id, header, r);
        return status(QString::number(id));
    }

    // ---- users' permissions
    QString permissionName(const QString& code) {
        // The permission name is looked up in seed file 2446.
        for (const Record& r : seedRows(2446))
            if (text(r, "c_permission") == code)
                return text(r, "n_permission");
        return {};
    }

    std::optional<qint64> grantOf(qint64 user, const QString& code) {
        for (const auto& [id, r] : select(QStringLiteral("permission"), std::nullopt, user))
            if (text(r, "c_permission") == code)
                return id;
        return std::nullopt;
    }

    Reply permissionsOf(qint64 user) {
        QList<Record> out;
        // The user's grants are answered in file 2445's columns, each with its permission name
        // added.
        for (const auto& [id, r] : select(QStringLiteral("permission"), std::nullopt, user)) {
            Record shown = r;
            put(shown, QStringLiteral("n_permission"), permissionName(text(r, "c_permission")));
            out << shown;
        }
        return rows(2445, out);
    }

    Reply grantPermission(qint64 user, const QString& code, bool grant) {
        const std::optional<qint64> existing = grantOf(user, code);
        // Granting a permission the user already has, or taking back one they lack, changes
        // nothing and still answers "1".
        if (grant && !existing) {
            Record r;
            put(r, QStringLiteral("c_permission"), code);
            store(QStringLiteral("permission"), nextId(QStringLiteral("permission"), 1), user, r);
        } else if (!grant && existing) {
            QSqlQuery q(database());
            q.prepare(QStringLiteral("DELETE FROM records WHERE kind = 'permission' AND id = ?"));
            q.addBindValue(*existing);
            exec(q);
        }
        return status(QStringLiteral("1"));
    }

    // ---- the desk's view of a person's receptions
    QList<Record> personReceptionRows(qint64 cp, bool withoutCancelledAndReturned) {
        // A person's rows across all their reception headers. Each row borrows blank fields from
        // its header, such as date, expert and insurer.
        QList<Record> out;
        for (const auto& [id, header] : select(QStringLiteral("reception"))) {
            if (text(header, "cp").toLongLong() != cp)
                continue;
            for (Record r : children(QStringLiteral("reception_row"), id)) {
                for (const char* f :
                     {"sdate", "cp_expert", "name_expert", "ref_row", "c_insura", "c_insura_sub"})
                    if (text(r, f).isEmpty())
                        put(r, QString::fromLatin1(f), text(header, f));
                const QString canceled = text(r, "canceled");
                // The cancelled test takes only T, t, Y or y as the first character.
                const bool cancelled = !canceled.isEmpty() && QStringLiteral("TtYy").contains(canceled.at(0));
                // The filter is used by operation 2539; 2533 lists every row.
                if (withoutCancelledAndReturned &&
                    (cancelled || text(r, "id_reception_return").toLongLong() > 0))
                    continue;
                out << r;
            }
        }
        return out;
    }

    Reply setRowField(qint64 id, const QString& field, const QString& value) {
        std::optional<Record> r = one(QStringLiteral("reception_row"), id);
        if (!r)
            return refusal(QStringLiteral("ردیف پذیرش پیدا نشد: ") + QString::number(id));
        // The row keeps its parent as the header named in the row's id_hdr.
        put(*r, field, value);
        store(QStringLiteral("reception_row"), id, text(*r, "id_hdr").toLongLong(), *r);
        return status(QStringLiteral("1"));
    }

    Reply deleteRow(qint64 id) {
        // Only the row itself is removed.
        if (!one(QStringLiteral("reception_row"), id))
            return refusal(QStringLiteral("ردیف پذیرش پیدا نشد: ") + QString::number(id));
        QSqlQuery q(database());
        q.prepare(QStringLiteral("DELETE FROM records WHERE kind = 'reception_row' AND id = ?"));
        q.addBindValue(id);
        exec(q);
        return status(QStringLiteral("1"));
    }

    QList<Record> children(const QString& kind, qint64 parent) {
        QList<Record> out;
        for (const auto& [id, r] : select(kind, std::nullopt, parent))
            out << r;
        return out;
    }

    // ---- the registration form's lookup lists: fixed rows, the dependent ones by their parent's code
    Reply lookupList(int operation, const loopback::Request& request) {
        using Pairs = QList<std::pair<QString, QString>>;
        // These lists are fixed or come from seed files. The dependent ones filter on the parent
        // code read from the request's fields, not from Sp_params. No database is touched, so
        // DemoClinic::answer opens no connection for them.
        auto plain = [](const char* code, const char* name, const Pairs& items) {
            QList<Row> out;
            for (const auto& [c, n] : items)
                out << Row{{QString::fromLatin1(code), c}, {QString::fromLatin1(name), n}};
            return Reply::json(loopback::rowsJson(out));
        };
        // (parent, code, name)
        using Children = QList<std::tuple<QString, QString, QString>>;
        auto children = [&](const char* code, const char* name, const QString& parent,
                            const Children& items) {
            QList<Row> out;
            for (const auto& [p, c, n] : items)
                if (p == parent.trimmed())
                    out << Row{{QString::fromLatin1(code), c}, {QString::fromLatin1(name), n}};
            return Reply::json(loopback::rowsJson(out));
        };
        auto fromFile = [&](int file, const char* code, const char* name, const char* parentField = nullptr,
                            const QString& parent = {}) {
            QList<Row> out;
            for (const Record& r : seedRows(file))
                if (!parentField || text(r, parentField) == parent.trimmed())
                    out << Row{{QString::fromLatin1(code), text(r, code)},
                               {QString::fromLatin1(name), text(r, name)}};
            return Reply::json(loopback::rowsJson(out));
        };
        auto combo = [&](const Pairs& items) { return plain("c_combo", "n_combo", items); };
        switch (operation) {
        case 2371:
            return plain("ccountry", "ncountry", {{"1", "ایران"}, {"2", "افغانستان"}, {"3", "عراق"}});
        case 2372:
            // Provinces are filtered by the sent country. For example, ccountry 1 gives provinces
            // 11 to 14.
            return children("cprovince", "nprovince", request.field(QStringLiteral("ccountry")),
                            {{"1", "11", "تهران"},
                             {"1", "12", "اصفهان"},
                             {"1", "13", "خراسان رضوی"},
                             {"1", "14", "فارس"},
                             {"2", "21", "کابل"},
                             {"3", "31", "بغداد"}});
        case 2373:
            // For example, cprovince 12 gives cities 121 and 122.
            return children("ccity", "ncity", request.field(QStringLiteral("cprovince")),
                            {{"11", "111", "تهران"},
                             {"11", "112", "شهریار"},
                             {"11", "113", "اسلامشهر"},
                             {"12", "121", "اصفهان"},
                             {"12", "122", "کاشان"},
                             {"13", "131", "مشهد"},
                             {"13", "132", "نیشابور"},
                             {"14", "141", "شیراز"},
                             {"21", "211", "کابل"},
                             {"31", "311", "بغداد"}});
        case 2374:
            return combo({{"1", "مرد"}, {"2", "زن"}});
        case 2375:
            return combo({{"1", "زیر دیپلم"},
                          {"2", "دیپلم"},
                          {"3", "کارشناسی"},
                          {"4", "کارشناسی ارشد"},
                          {"5", "دکتری"}});
        case 2376:
            return combo({{"1", "مجرد"}, {"2", "متاهل"}});
        case 2377:
            return combo(
                {{"1", "کارمند"}, {"2", "شغل آزاد"}, {"3", "محصل"}, {"4", "خانه دار"}, {"5", "بازنشسته"}});
        case 2378:
            return combo({{"1", "سرپرست"}, {"2", "همسر"}, {"3", "فرزند"}, {"4", "پدر یا مادر"}});
        case 2379:
            return combo({{"1", "درمانگاه مرکزی"}, {"2", "شعبه دوم"}});
        case 2380:
            return combo({{"1", "مراجعه مستقیم"}, {"2", "معرفی پزشک"}, {"3", "اینترنت"}});
        case 2381:
            return fromFile(1604, "c_combo", "n_combo");
        case 2382:
            return plain("cg", "ng", {{"1", "عمومی"}, {"2", "ویژه"}});
        case 2383:
            return children("cgs", "ngs", request.field(QStringLiteral("cg")),
                            {{"1", "11", "عادی"}, {"1", "12", "کارکنان"}, {"2", "21", "همکاران درمانی"}});
        case 2384:
            return fromFile(1507, "c_insura", "n_insura");
        case 2385:
            // Sub-insurers come from seed file 1508, filtered on their c_insura against the sent
            // insurer.
            return fromFile(1508, "c_insura_sub", "n_insura_sub", "c_insura",
                            request.field(QStringLiteral("c_insura")));
        case 2386:
            return combo({{"1", "دوستان و آشنایان"}, {"2", "تبلیغات"}, {"3", "پزشک معالج"}});
        default:
            return Reply::json(loopback::rowsJson({}));
        }
    }

    // ---- file numbers
    qint64 nextFileNumber() {
        // Takes the highest file number held by any person, plus 1. Blank or non-numeric numbers
        // count as 0, so the first number is 1.
        qint64 highest = 0;
        for (const auto& [cp, r] : select(QStringLiteral("person")))
            highest = std::max(highest, text(r, "num").trimmed().toLongLong());
        return highest + 1;
    }

    // The person's file number: the one it has, or the next free one, kept.
    Reply fileNumber(qint64 cp) {
        // The number is assigned and stored only once; asking again returns the same one.
        std::optional<Record> p = one(QStringLiteral("person"), cp);
        if (!p)
            return refusal(QStringLiteral("شخص با این کد پیدا نشد: ") + QString::number(cp));
        qint64 number = text(*p, "num").trimmed().toLongLong();
        if (number <= 0) {
            number = nextFileNumber();
            put(*p, QStringLiteral("num"), QString::number(number));
            store(QStringLiteral("person"), cp, 0, *p);
        }
        return status(QString::number(number));
    }

    // ---- the appointment book
    // The free times of a day: the book's template (the rows of its answer file) for
    // the expert, laid out the first time the day is asked for.
    void layOutDay(const QString& day, const QString& expert) {
        // A bookday marker per day and expert makes the layout happen only once. Later edits to a
        // day's times are never overwritten by the template.
        for (const auto& [id, r] : select(QStringLiteral("bookday")))
            if (text(r, "sdate") == day && text(r, "cp_expert") == expert)
                return;
        Record marker;
        put(marker, QStringLiteral("sdate"), day);
        put(marker, QStringLiteral("cp_expert"), expert);
        store(QStringLiteral("bookday"), nextId(QStringLiteral("bookday"), 1), 0, marker);
        // The template is the rows of seed file 2331 for this expert, and each row becomes one
        // stored time.
        for (const Record& t : seedRows(2331)) {
            if (text(t, "cp_expert") != expert)
                continue;
            Record r = t;
            // Only the day the clinic was made keeps the template's bookings.
            if (!seedDay.isEmpty() && day != seedDay) {
                for (const char* f : {"cp", "cs", "c_kind", "c_unit", "cr"})
                    put(r, QString::fromLatin1(f), QStringLiteral("0"));
                for (const char* f :
                     {"np", "nid", "ns", "n_kind", "time_c", "time_o", "descr", "nr", "n_cansel"})
                    put(r, QString::fromLatin1(f), QString());
                for (const QString& f : slotFlagFields)
                    put(r, f, flagOf(false));
            }
            // Time ids start at 7001.
            const qint64 id = nextId(QStringLiteral("slot"), 7001);
            put(r, QStringLiteral("id_timeing"), QString::number(id));
            put(r, QStringLiteral("sdate"), day);
            store(QStringLiteral("slot"), id, 0, r);
        }
    }
    // Read in the constructor from the meta record written at seeding.
    QString seedDay;

    QString kindName(const QString& code) {
        // The kind's name comes from seed file 1539_22.
        for (const Record& r : seedRows(QStringLiteral("1539_22")))
            if (text(r, "c_combo") == code.trimmed())
                return text(r, "n_combo");
        return {};
    }

    // The names a booked time shows beside its codes.
    void nameSlot(Record& r) {
        const qint64 cp = text(r, "cp").toLongLong();
        // A positive cp whose person is missing leaves np and nid as they were; no cp clears them.
        if (const std::optional<Record> p = cp > 0 ? one(QStringLiteral("person"), cp) : std::nullopt) {
            put(r, QStringLiteral("np"), text(*p, "np"));
            put(r, QStringLiteral("nid"), text(*p, "nid"));
        } else if (cp <= 0) {
            put(r, QStringLiteral("np"), QString());
            put(r, QStringLiteral("nid"), QString());
        }
        put(r, QStringLiteral("ns"), serviceName(text(r, "cs")));
        put(r, QStringLiteral("expert"), expertName(text(r, "cp_expert")));
        const QTime from = QTime::fromString(text(r, "stime"), QStringLiteral("HH:mm"));
        const QTime to = QTime::fromString(text(r, "etime"), QStringLiteral("HH:mm"));
        // The length is in minutes. For example, 09:00 to 09:45 gives 45. The field is left alone
        // if either time does not parse.
        if (from.isValid() && to.isValid())
            put(r, QStringLiteral("amount"), QString::number(from.secsTo(to) / 60));
        for (const QString& f : slotFlagFields)
            put(r, f, flagOf(isTrue(text(r, f.toUtf8().constData()))));
    }

    Reply daySlots(const QString& day, const QString& expert, const QString& kind) {
        // The day is laid out before reading, so the first look at a day shows the template's
        // times.
        layOutDay(day, expert);
        QList<Record> out;
        // c_week goes only into the answer, never into the stored time.
        const QString week = weekCodeOf(day);
        // A kind that is blank or 0 shows every kind.
        for (auto [id, r] : select(QStringLiteral("slot")))
            if (text(r, "sdate") == day && text(r, "cp_expert") == expert &&
                (kind.trimmed().isEmpty() || kind.trimmed() == QLatin1String("0") ||
                 text(r, "c_kind") == kind.trimmed())) {
                put(r, QStringLiteral("c_week"), week);
                out << r;
            }
        // HH:mm is fixed width, so comparing the texts orders the times. The stable sort keeps id
        // order for equal times.
        std::stable_sort(out.begin(), out.end(), [](const Record& a, const Record& b) {
            return text(a, "stime") < text(b, "stime");
        });
        return rows(2331, out);
    }

    Reply bookSlot(const QStringList& v) {
        // day, expert, person, cs, stime, etime, c_kind, c_unit, descr, user
        if (v.value(0).trimmed().size() != 10 || v.value(1).trimmed().isEmpty())
            return refusal(QStringLiteral("روز یا متخصص نوبت مشخص نیست"));
        // The day must be 10 characters (yyyy/MM/dd) and the expert must be named. A person of 0
        // books an empty time with reserv False.
        const qint64 person = v.value(2).toLongLong();
        if (person > 0 && !one(QStringLiteral("person"), person))
            return refusal(QStringLiteral("شخص با این کد پیدا نشد: ") + QString::number(person));
        Record r;
        take(r, {"sdate", "cp_expert", "cp", "cs", "stime", "etime", "c_kind", "c_unit", "descr"}, v, 0);
        put(r, QStringLiteral("n_kind"), kindName(text(r, "c_kind")));
        put(r, QStringLiteral("reserv"), flagOf(person > 0));
        const qint64 id = nextId(QStringLiteral("slot"), 7001);
        put(r, QStringLiteral("id_timeing"), QString::number(id));
        nameSlot(r);
        store(QStringLiteral("slot"), id, 0, r);
        return status(QString::number(id));
    }

    // 2336 (after the prefix) and 3742: the 26 values; empty expert and day keep the time's own.
    Reply updateSlot(const QStringList& v, int from) {
        // The time's id is the first of the 26 values. Fewer values leave the remaining fields as
        // stored.
        const qint64 id = v.value(from).toLongLong();
        std::optional<Record> r = one(QStringLiteral("slot"), id);
        if (!r)
            return refusal(QStringLiteral("نوبت پیدا نشد: ") + QString::number(id));
        const QString day = text(*r, "sdate");
        const QString expert = text(*r, "cp_expert");
        take(*r, slotUpdateFields, v, from);
        if (text(*r, "sdate").trimmed().isEmpty())
            put(*r, QStringLiteral("sdate"), day);
        if (text(*r, "cp_expert").trimmed().isEmpty() || text(*r, "cp_expert") == QLatin1String("0"))
            put(*r, QStringLiteral("cp_expert"), expert);
        put(*r, QStringLiteral("id_timeing"), QString::number(id));
        put(*r, QStringLiteral("n_kind"), kindName(text(*r, "c_kind")));
        // reserv is only ever set here, when a person is named; it is never cleared.
        if (text(*r, "cp").toLongLong() > 0)
            put(*r, QStringLiteral("reserv"), flagOf(true));
        nameSlot(*r);
        store(QStringLiteral("slot"), id, 0, *r);
        return status(QString::number(id));
    }

    Reply markSlot(qint64 id, const std::function<void(Record&)>& change) {
        // An unknown time id is refused before change runs.
        std::optional<Record> r = one(QStringLiteral("slot"), id);
        if (!r)
            return refusal(QStringLiteral("نوبت پیدا نشد: ") + QString::number(id));
        change(*r);
        store(QStringLiteral("slot"), id, 0, *r);
        return status(QString::number(id));
    }

    // ---- money: deposits (cash box records, card records, returns) and their settlements
    // A row counts toward what is owed unless it was cancelled or returned.
    static bool rowCounts(const Record& r) {
        // isTrue is used, so a canceled value of 1 also excludes the row, as does a positive
        // return id.
        return !isTrue(text(r, "canceled")) && text(r, "id_reception_return").toLongLong() <= 0;
    }

    qint64 settledOnRow(qint64 idReception) {
        qint64 sum = 0;
        // All settlements are scanned. Return settlements carry id_reception 0, so they never add
        // to a row.
        for (const auto& [id, s] : select(QStringLiteral("settlement")))
            if (text(s, "id_reception").toLongLong() == idReception)
                sum += amountOf(text(s, "payment"));
        return sum;
    }

    // What the patient pays on a row, and what has been paid on it.
    static qint64 rowDue(const Record& r) { return amountOf(text(r, "cost")); }
    qint64 rowPaid(const Record& r) {
        // For example, cost 500,000, seeded paid_before 200,000 and settlements of 100,000 leave
        // 200,000 owed.
        return amountOf(text(r, "paid_before")) + settledOnRow(text(r, "id_reception").toLongLong());
    }

    qint64 depositRemain(qint64 idDeposit) {
        const std::optional<Record> d = one(QStringLiteral("deposit"), idDeposit);
        // A missing deposit, or one that records money given back, has nothing left to settle.
        if (!d || isTrue(text(*d, "is_return")))
            return 0;
        qint64 remain = amountOf(text(*d, "payment"));
        // The deposit's settlements, including those a return drew from it, are subtracted. For
        // example, 1,000,000 less 300,000 on a row and 200,000 given back leaves 500,000.
        for (const auto& [id, s] : select(QStringLiteral("settlement"), std::nullopt, idDeposit))
            remain -= amountOf(text(s, "payment"));
        return remain;
    }

    QString comboName(int file, const QString& code) {
        // Names come from a seed file's c_combo and n_combo columns; file 1605 gives payment modes
        // and 1604 gives banks.
        for (const Record& r : seedRows(file))
            if (text(r, "c_combo") == code.trimmed())
                return text(r, "n_combo");
        return {};
    }

    // The rows of a person's receptions in the order they were made (headers by date, then rows).
    QList<Record> personRows(qint64 cp) {
        // Rows are sorted by their date text. The stable sort keeps header id order, then row id
        // order, within the same day.
        QList<Record> out = personReceptionRows(cp, false);
        std::stable_sort(out.begin(), out.end(), [](const Record& a, const Record& b) {
            return text(a, "sdate") < text(b, "sdate");
        });
        return out;
    }

    struct Totals {
        // remain can only be read as cost minus paid of the rows that count.
        qint64 aCost = 0, aInsura = 0, aPerson = 0, cost = 0, paid = 0;
        qint64 remain() const { return cost - paid; }
    };

    Totals totalsOf(const QList<Record>& rowsOf) {
        Totals t;
        for (const Record& r : rowsOf) {
            // Cancelled and returned rows add to none of the totals.
            if (!rowCounts(r))
                continue;
            t.aCost += amountOf(text(r, "a_cost"));
            t.aInsura += amountOf(text(r, "a_insura"));
            t.aPerson += amountOf(text(r, "a_person"));
            t.cost += rowDue(r);
            t.paid += rowPaid(r);
        }
        return t;
    }

    // What the person has paid in and not yet settled against a row.
    qint64 creditOf(qint64 cp) {
        // Sums what is left on each of the person's deposits, which are stored with the person as
        // parent.
        qint64 credit = 0;
        for (const auto& [id, d] : select(QStringLiteral("deposit"), std::nullopt, cp))
            credit += depositRemain(id);
        return credit;
    }

    // A row as the desk and the cash box show it: the amounts with separators, what is paid on it.
    Record shownRow(Record r) {
        // payment is replaced by what has actually been paid; the row's own payment text is not
        // shown.
        put(r, QStringLiteral("payment"), money(rowPaid(r)));
        for (const char* f : {"a_cost", "a_insura", "a_person", "cost"})
            put(r, QString::fromLatin1(f), money(amountOf(text(r, f))));
        put(r, QStringLiteral("n_insura"), insurerName(text(r, "c_insura")));
        put(r, QStringLiteral("canceled"), flagOf(isTrue(text(r, "canceled"))));
        put(r, QStringLiteral("finished"), flagOf(isTrue(text(r, "finished"))));
        // selected and id_reception_return are filled with 0 when missing, so the grid always gets
        // a value there.
        if (text(r, "selected").isEmpty())
            put(r, QStringLiteral("selected"), QStringLiteral("0"));
        if (text(r, "id_reception_return").isEmpty())
            put(r, QStringLiteral("id_reception_return"), QStringLiteral("0"));
        return r;
    }

    Reply personCard(qint64 cp) {
        const std::optional<Record> p = one(QStringLiteral("person"), cp);
        // An unknown person answers with no rows, not a refusal.
        if (!p)
            return rows(2532, {});
        Record r = *p;
        put(r, QStringLiteral("n_insura"), insurerName(text(r, "c_insura")));
        put(r, QStringLiteral("remain"), money(totalsOf(personRows(cp)).remain()));
        return rows(2532, {r});
    }

    Reply personSums(qint64 cp) {
        if (!one(QStringLiteral("person"), cp))
            return rows(2534, {});
        const Totals t = totalsOf(personRows(cp));
        Record r;
        put(r, QStringLiteral("a_cost"), money(t.aCost));
        put(r, QStringLiteral("a_insura"), money(t.aInsura));
        put(r, QStringLiteral("a_person"), money(t.aPerson));
        put(r, QStringLiteral("cost"), money(t.cost));
        put(r, QStringLiteral("payment"), money(t.paid));
        put(r, QStringLiteral("remain"), money(t.remain()));
        return rows(2534, {r});
    }

    Reply headerSums(qint64 idHdr) {
        if (!one(QStringLiteral("reception"), idHdr))
            return rows(2536, {});
        const Totals t = totalsOf(children(QStringLiteral("reception_row"), idHdr));
        Record r;
        put(r, QStringLiteral("id_hdr"), QString::number(idHdr));
        put(r, QStringLiteral("cost"), money(t.cost));
        put(r, QStringLiteral("payment"), money(t.paid));
        put(r, QStringLiteral("remain"), money(t.remain()));
        return rows(2536, {r});
    }

    Record shownDeposit(qint64 id, Record d) {
        put(d, QStringLiteral("id_deposit"), QString::number(id));
        put(d, QStringLiteral("remain_settlement"), money(depositRemain(id)));
        put(d, QStringLiteral("payment"), money(amountOf(text(d, "payment"))));
        return d;
    }

    // 3501: the person's cash box records, the newest first.
    Reply personDeposits(int operation, qint64 cp) {
        QList<Record> out;
        // Ids come in ascending order, so prepending puts the newest deposit first.
        for (const auto& [id, d] : select(QStringLiteral("deposit"), std::nullopt, cp))
            out.prepend(shownDeposit(id, d));
        return rows(operation, out);
    }

    // 2624: the cash box records of one number or one day (every one when both are empty).
    Reply depositsOf(const QString& number, const QString& day) {
        QList<Record> out;
        for (const auto& [id, d] : select(QStringLiteral("deposit"))) {
            // A number that is 0 or not numeric does not filter; a blank day does not filter
            // either.
            if (number.toLongLong() > 0 && id != number.toLongLong())
                continue;
            if (!day.trimmed().isEmpty() && text(d, "sdate") != day.trimmed())
                continue;
            Record shown = shownDeposit(id, d);
            // This list shows the amount as a plain number, overriding the separated form
            // shownDeposit gives.
            put(shown, QStringLiteral("payment"), QString::number(amountOf(text(d, "payment"))));
            out.prepend(shown);
        }
        return rows(2624, out);
    }

    Reply personDepositList(qint64 cp) {
        QList<Record> out;
        for (const auto& [id, d] : select(QStringLiteral("deposit"), std::nullopt, cp)) {
            Record shown = shownDeposit(id, d);
            put(shown, QStringLiteral("payment"), QString::number(amountOf(text(d, "payment"))));
            out.prepend(shown);
        }
        return rows(2625, out);
    }

    // 3502: the person's visits with what each owes.
    Reply personVisits(qint64 cp) {
        QList<Record> out;
        // Each header of the person becomes one visit, newest first, with totals from its counting
        // rows.
        for (const auto& [id, header] : select(QStringLiteral("reception"))) {
            if (text(header, "cp").toLongLong() != cp)
                continue;
            const Totals t = totalsOf(children(QStringLiteral("reception_row"), id));
            Record r;
            put(r, QStringLiteral("selected"), QStringLiteral("0"));
            put(r, QStringLiteral("id_hdr"), QString::number(id));
            put(r, QStringLiteral("sdate"), text(header, "sdate"));
            put(r, QStringLiteral("cost"), money(t.cost));
            put(r, QStringLiteral("payment"), money(t.paid));
            put(r, QStringLiteral("remain"), money(t.remain()));
            out.prepend(r);
        }
        return rows(3502, out);
    }

    // 3503: the rows of one visit.
    Reply visitRows(qint64 idHdr) {
        QList<Record> out;
        for (const Record& r : children(QStringLiteral("reception_row"), idHdr))
            out << shownRow(r);
        return rows(3503, out);
    }

    Reply cashTotals(qint64 cp) {
        const Totals t = totalsOf(personRows(cp));
        Record r;
        put(r, QStringLiteral("cost"), money(t.cost));
        put(r, QStringLiteral("payment"), money(t.paid));
        put(r, QStringLiteral("remain"), money(t.remain()));
        put(r, QStringLiteral("creditor"), money(creditOf(cp)));
        return rows(3504, {r});
    }

    // 3505: the settlements of a cash box record, a visit or a row (the slot the key stands in).
    Reply links(const QStringList& v) {
        // Deposit, visit and row are read from the first three values. A positive one filters, and
        // the filters combine; with none positive the answer is empty.
        const qint64 deposit = v.value(0).toLongLong();
        const qint64 header = v.value(1).toLongLong();
        const qint64 row = v.value(2).toLongLong();
        QList<Record> out;
        if (deposit <= 0 && header <= 0 && row <= 0)
            return rows(3505, out);
        for (const auto& [id, s] : select(QStringLiteral("settlement"))) {
            if ((deposit > 0 && text(s, "id_deposit").toLongLong() != deposit) ||
                (header > 0 && text(s, "id_hdr").toLongLong() != header) ||
                (row > 0 && text(s, "id_reception").toLongLong() != row))
                continue;
            Record shown = s;
            put(shown, QStringLiteral("payment"), money(amountOf(text(s, "payment"))));
            out << shown;
        }
        return rows(3505, out);
    }

    Reply insertDeposit(qint64 cp, qint64 amount, const QString& sdate, const QString& stime,
                        const QString& cPay, const QString& cBnk, const QString& descr,
                        const QStringList& session, const QString& source) {
        // The person must exist and the amount must be positive; otherwise nothing is stored.
        const std::optional<Record> p = one(QStringLiteral("person"), cp);
        if (!p)
            return refusal(QStringLiteral("شخص با این کد پیدا نشد: ") + QString::number(cp));
        if (amount <= 0)
            return refusal(QStringLiteral("مبلغ واریز باید بیشتر از صفر باشد"));
        Record d;
        const qint64 id = nextId(QStringLiteral("deposit"), 601);
        put(d, QStringLiteral("id_deposit"), QString::number(id));
        put(d, QStringLiteral("cp"), QString::number(cp));
        put(d, QStringLiteral("np"), text(*p, "np"));
        put(d, QStringLiteral("payment"), QString::number(amount));
        // A blank date or time takes the current Jalali date and time.
        put(d, QStringLiteral("sdate"), sdate.trimmed().isEmpty() ? today() : sdate.trimmed());
        put(d, QStringLiteral("stime"), stime.trimmed().isEmpty() ? nowTime() : stime.trimmed());
        put(d, QStringLiteral("c_pay"), cPay.trimmed());
        put(d, QStringLiteral("c_bnk"), cBnk.trimmed());
        put(d, QStringLiteral("n_pay"), comboName(1605, cPay));
        put(d, QStringLiteral("n_bnk"), comboName(1604, cBnk));
        put(d, QStringLiteral("descr"), descr);
        put(d, QStringLiteral("source"), source);
        // Shift and branch come from the session values at index 2 and 3, after the token and the
        // user.
        put(d, QStringLiteral("c_shift"), session.value(2));
        put(d, QStringLiteral("c_branch"), session.value(3));
        put(d, QStringLiteral("confir"), QStringLiteral("True"));
        // The deposit's parent is the person, which is how creditOf and the person lists find it.
        store(QStringLiteral("deposit"), id, cp, d);
        return status(QString::number(id));
    }

    // Settles up to `most` of the deposit against one row; what was settled comes back.
    qint64 settle(qint64 idDeposit, const Record& row, qint64 most, const QString& date) {
        // Cancelled or returned rows take nothing.
        if (!rowCounts(row))
            return 0;
        // Takes the smallest of what the deposit has left, what the row still owes, and most. For
        // example, with 300 left and 500 owed, 300 is settled. Nothing is stored when that is 0 or
        // less.
        const qint64 amount = std::min({depositRemain(idDeposit), rowDue(row) - rowPaid(row), most});
        if (amount <= 0)
            return 0;
        Record s;
        put(s, QStringLiteral("id_deposit"), QString::number(idDeposit));
        put(s, QStringLiteral("id_hdr"), text(row, "id_hdr"));
        put(s, QStringLiteral("id_reception"), text(row, "id_reception"));
        put(s, QStringLiteral("payment"), QString::number(amount));
        put(s, QStringLiteral("sdate"), date.trimmed().isEmpty() ? today() : date.trimmed());
        // The settlement's parent is the deposit, which depositRemain subtracts from.
        store(QStringLiteral("settlement"), nextId(QStringLiteral("settlement"), 1), idDeposit, s);
        return amount;
    }

    std::optional<Reply> checkDeposit(qint64 cp, qint64 idDeposit) {
        const std::optional<Record> d = one(QStringLiteral("deposit"), idDeposit);
        // The deposit must belong to the person and still have something left.
        if (!d || text(*d, "cp").toLongLong() != cp)
            return refusal(QStringLiteral("رکورد صندوق این شخص پیدا نشد: ") + QString::number(idDeposit));
        if (depositRemain(idDeposit) <= 0)
            return refusal(QStringLiteral("مانده قابل تسویه رکورد صندوق صفر است"));
        return std::nullopt;
    }

    std::optional<Record> personRow(qint64 cp, qint64 idReception) {
        // The row counts as the person's only when its header names the person.
        const std::optional<Record> r = one(QStringLiteral("reception_row"), idReception);
        if (!r)
            return std::nullopt;
        const std::optional<Record> header =
            one(QStringLiteral("reception"), text(*r, "id_hdr").toLongLong());
        if (!header || text(*header, "cp").toLongLong() != cp)
            return std::nullopt;
        return r;
    }

    // 2650 and 2657: a visit's rows, in order, from one deposit.
    Reply settleVisit(qint64 cp, qint64 idHdr, qint64 idDeposit, const QString& date) {
        if (const auto refused = checkDeposit(cp, idDeposit))
            return *refused;
        const std::optional<Record> header = one(QStringLiteral("reception"), idHdr);
        if (!header || text(*header, "cp").toLongLong() != cp)
            return refusal(QStringLiteral("مراجعه این شخص پیدا نشد: ") + QString::number(idHdr));
        qint64 settled = 0;
        // Rows are settled in id order until the deposit runs out; later rows then take 0.
        for (const Record& r : children(QStringLiteral("reception_row"), idHdr))
            settled += settle(idDeposit, r, std::numeric_limits<qint64>::max(), date);
        // A refusal here means nothing was stored, since every settle call took 0.
        if (settled <= 0)
            return refusal(QStringLiteral("این مراجعه بدهی تسویه نشده ندارد: ") + QString::number(idHdr));
        return status(QStringLiteral("1"));
    }

    // 2655 (the whole row or nothing), 2658 (what the deposit covers) and 2656 (a typed amount).
    Reply settleRow(qint64 cp, qint64 idReception, qint64 idDeposit, const QString& date, bool whole,
                    std::optional<qint64> amount = std::nullopt) {
        if (const auto refused = checkDeposit(cp, idDeposit))
            return *refused;
        const std::optional<Record> row = personRow(cp, idReception);
        if (!row)
            return refusal(QStringLiteral("ردیف پذیرش این شخص پیدا نشد: ") + QString::number(idReception));
        const qint64 owed = rowDue(*row) - rowPaid(*row);
        if (owed <= 0)
            return refusal(QStringLiteral("این ردیف تسویه شده است: ") + QString::number(idReception));
        // whole needs the deposit to cover the full debt. A typed amount must be between 1 and
        // both the debt and the deposit's remainder. Otherwise the debt is settled as far as the
        // deposit allows.
        if ((whole && depositRemain(idDeposit) < owed) ||
            (amount && (*amount <= 0 || *amount > owed || *amount > depositRemain(idDeposit))))
            return refusal(QStringLiteral("مبلغ تسویه بزرگتر از مانده قابل تسویه است"));
        settle(idDeposit, *row, amount.value_or(owed), date);
        return status(QStringLiteral("1"));
    }

    // Every deposit's remainder against every unpaid row, the oldest first.
    qint64 settleAll(qint64 cp, const QString& date) {
        qint64 settled = 0;
        // Rows come oldest first as personRows orders them, and deposits oldest first by id.
        const QList<Record> owed = personRows(cp);
        for (const auto& [id, d] : select(QStringLiteral("deposit"), std::nullopt, cp))
            for (const Record& r : owed) {
                // When a deposit is used up, the loop moves on to the next deposit.
                if (depositRemain(id) <= 0)
                    break;
                settled += settle(id, r, std::numeric_limits<qint64>::max(), date);
            }
        return settled;
    }

    Reply deleteDeposit(qint64 idDeposit) {
        if (!one(QStringLiteral("deposit"), idDeposit))
            return refusal(QStringLiteral("رکورد صندوق پیدا نشد: ") + QString::number(idDeposit));
        QSqlQuery q(database());
        // The deposit and every settlement drawn from it go in one statement.
        q.prepare(QStringLiteral("DELETE FROM records WHERE (kind = 'deposit' AND id = ?) OR "
                                 "(kind = 'settlement' AND parent = ?)"));
        q.addBindValue(idDeposit);
        q.addBindValue(idDeposit);
        exec(q);
        return status(QStringLiteral("1"));
    }

    // 3511: the settlements of one deposit on a row (or on a visit when no row is named).
    Reply deleteSettlements(qint64 idDeposit, qint64 idHdr, qint64 idReception) {
        int removed = 0;
        for (const auto& [id, s] : select(QStringLiteral("settlement"), std::nullopt, idDeposit)) {
            // With a row named, that row's settlements are matched; otherwise those of the visit
            // id_hdr.
            if (idReception > 0 ? text(s, "id_reception").toLongLong() != idReception
                                : text(s, "id_hdr").toLongLong() != idHdr)
                continue;
            QSqlQuery q(database());
            q.prepare(QStringLiteral("DELETE FROM records WHERE kind = 'settlement' AND id = ?"));
            q.addBindValue(id);
            exec(q);
            ++removed;
        }
        // Finding nothing to delete is a refusal.
        if (removed == 0)
            return refusal(QStringLiteral("تسویه ای برای حذف پیدا نشد"));
        return status(QStringLiteral("1"));
    }

    // 3521: money given back from what the person has paid in and not used.
    Reply returnToPerson(const QStringList& v) {
        const qint64 cp = v.value(prefixLength).toLongLong();
        const qint64 amount = amountOf(v.value(prefixLength + 1));
        if (amount <= 0)
            return refusal(QStringLiteral("مبلغ برگشت باید بیشتر از صفر باشد"));
        // The amount cannot exceed the person's credit. A missing person has credit 0, so they are
        // refused here.
        if (amount > creditOf(cp))
            return refusal(QStringLiteral("مبلغ برگشت بیشتر از بستانکاری شخص است: ") + money(creditOf(cp)));
        const Reply made = insertDeposit(cp, amount, v.value(prefixLength + 2), v.value(prefixLength + 3),
                                         v.value(prefixLength + 4), v.value(prefixLength + 5),
                                         v.value(prefixLength + 6), v, QStringLiteral("return"));
        // insertDeposit has just stored the highest deposit id under the lock, so the highest id
        // is the new return.
        const qint64 id = nextId(QStringLiteral("deposit"), 601) - 1;
        std::optional<Record> back = one(QStringLiteral("deposit"), id);
        if (!back)
            return made;
        // The record shows the money going out; the deposits it came from are used up, the oldest first.
        put(*back, QStringLiteral("payment"), QString::number(-amount));
        put(*back, QStringLiteral("is_return"), QStringLiteral("True"));
        store(QStringLiteral("deposit"), id, cp, *back);
        qint64 left = amount;
        // Deposits are drawn oldest first. For example, returning 250,000 from remainders of
        // 100,000 (601) and 300,000 (605) takes 100,000 then 150,000.
        for (const auto& [from, d] : select(QStringLiteral("deposit"), std::nullopt, cp)) {
            const qint64 part = std::min(left, depositRemain(from));
            if (part <= 0)
                continue;
            Record s;
            put(s, QStringLiteral("id_deposit"), QString::number(from));
            // Return settlements name no visit or row, only the return, so they change no row's
            // paid amount.
            put(s, QStringLiteral("id_hdr"), QStringLiteral("0"));
            put(s, QStringLiteral("id_reception"), QStringLiteral("0"));
            put(s, QStringLiteral("id_return"), QString::number(id));
            put(s, QStringLiteral("payment"), QString::number(part));
            put(s, QStringLiteral("sdate"), today());
            store(QStringLiteral("settlement"), nextId(QStringLiteral("settlement"), 1), from, s);
            left -= part;
            if (left <= 0)
                break;
        }
        return status(QString::number(id));
    }

    // 1732 and 1728: a paid card payment. For a known person it is that person's payment and
    // settles their unpaid rows; with no person it is kept as the terminal's record alone.
    Reply cardPayment(const QStringList& v, const QString& source) {
        // The person is at the prefix plus 1, the amount at plus 2 and the terminal's message at
        // plus 3. The message is cut to 2000 characters.
        const qint64 cp = v.value(prefixLength + 1).toLongLong();
        const qint64 amount = amountOf(v.value(prefixLength + 2));
        if (amount <= 0)
            return refusal(QStringLiteral("مبلغ پرداخت باید بیشتر از صفر باشد"));
        Record card;
        put(card, QStringLiteral("cp"), QString::number(cp));
        put(card, QStringLiteral("payment"), QString::number(amount));
        put(card, QStringLiteral("sdate"), today());
        put(card, QStringLiteral("stime"), nowTime());
        put(card, QStringLiteral("message"), v.value(prefixLength + 3).left(2000));
        put(card, QStringLiteral("source"), source);
        const qint64 cardId = nextId(QStringLiteral("card_payment"), 1);
        // A known person gets a deposit with payment mode 2, and then every deposit of theirs is
        // settled against their unpaid rows. An unknown or zero person gets only the card record.
        if (cp > 0 && one(QStringLiteral("person"), cp)) {
            const Reply made = insertDeposit(cp, amount, today(), nowTime(), QStringLiteral("2"), QString(),
                                             QStringLiteral("پرداخت کارتی"), v, source);
            const qint64 id = nextId(QStringLiteral("deposit"), 601) - 1;
            if (!one(QStringLiteral("deposit"), id))
                return made;
            put(card, QStringLiteral("id_deposit"), QString::number(id));
            settleAll(cp, today());
        }
        // Card records get ids from 1. Their parent is the person, or 0 when no person is given.
        store(QStringLiteral("card_payment"), cardId, std::max<qint64>(cp, 0), card);
        return status(QString::number(cardId));
    }

    // 3602: the person's receipt, a row per service with what is paid and what remains.
    Reply receipt(qint64 cp) {
        const std::optional<Record> p = one(QStringLiteral("person"), cp);
        QList<Row> out;
        if (!p)
            return Reply::json(loopback::rowsJson(out));
        for (const Record& r : personRows(cp)) {
            // Only rows that count are listed, each with its due, paid and remaining amounts.
            if (!rowCounts(r))
                continue;
            const qint64 paid = rowPaid(r);
            out << Row{{QStringLiteral("cp"), QString::number(cp)},
                       {QStringLiteral("np"), text(*p, "np")},
                       {QStringLiteral("id_hdr"), text(r, "id_hdr")},
                       {QStringLiteral("id_reception"), text(r, "id_reception")},
                       {QStringLiteral("sdate"), text(r, "sdate")},
                       {QStringLiteral("ns"), text(r, "ns")},
                       {QStringLiteral("a_cost"), money(amountOf(text(r, "a_cost")))},
                       {QStringLiteral("a_insura"), money(amountOf(text(r, "a_insura")))},
                       {QStringLiteral("cost"), money(rowDue(r))},
                       {QStringLiteral("payment"), money(paid)},
                       {QStringLiteral("remain"), money(rowDue(r) - paid)}};
        }
        return Reply::json(loopback::rowsJson(out));
    }

    // 2544: what the person still owes, asked before a receipt is printed.
    Reply debt(qint64 cp) {
        // An unknown person answers with no rows.
        if (!one(QStringLiteral("person"), cp))
            return Reply::json(loopback::rowsJson({}));
        return Reply::json(
            loopback::rowsJson({Row{{QStringLiteral("cp"), QString::number(cp)},
                                    {QStringLiteral("remain"), money(totalsOf(personRows(cp)).remain())}}}));
    }

    // ---- pictures sent to the image servers
    static QByteArray partData(const loopback::Request& request, const QString& name) {
        // The first part with that name wins; no such part gives empty data.
        for (const loopback::FormPart& part : request.parts)
            if (part.name == name)
                return part.data;
        return {};
    }

    // The desk's upload (a multipart post, API 1412): the person and the file name in Sp_params.
    Reply storePicture(const loopback::Request& request) {
        const std::optional<QStringList> v = splitSpParam(request.field(QStringLiteral("Sp_params")));
        // The session prefix, then the person, the upload code and the file name.
        const qint64 cp = v ? v->value(prefixLength).toLongLong() : 0;
        // A blank file name in the parameters falls back to the file name part of the File_Name
        // field.
        QString name = v ? v->value(prefixLength + 2).trimmed() : QString();
        if (name.isEmpty())
            name = QFileInfo(request.field(QStringLiteral("File_Name"))).fileName();
        Record r;
        if (std::optional<Reply> refused =
                keepPicture(cp, name, partData(request, QStringLiteral("File_Data")), r))
            return *refused;
        return Reply::json(
            loopback::rowsJson({Row{{QStringLiteral("id_images"), text(r, "id_images")},
                                    {QStringLiteral("cp"), QString::number(cp)},
                                    {QStringLiteral("guid_images"), text(r, "guid_images")}}}));
    }

    // The person file's upload to the image archive: the file and the person's code, no operation.
    Reply archivePicture(const loopback::Request& request) {
        Record r;
        if (std::optional<Reply> refused =
                keepPicture(request.field(QStringLiteral("CP")).trimmed().toLongLong(),
                            QFileInfo(request.field(QStringLiteral("File_Name"))).fileName(),
                            partData(request, QStringLiteral("File_Name")), r))
            return *refused;
        return status(text(r, "id_images"));
    }

    // Keeps a picture of a person in the clinic's own folder and among the person's pictures
    // (into `r`); the refusal when the person or the file name is not acceptable.
    std::optional<Reply> keepPicture(qint64 cp, const QString& name, const QByteArray& data, Record& r) {
        // The person must exist before any file is written.
        if (cp <= 0 || !one(QStringLiteral("person"), cp))
            return refusal(QStringLiteral("شخص تصویر پیدا نشد"));
        // Only a plain file name is kept.
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
            name.contains(QLatin1String("..")))
            return refusal(QStringLiteral("نام فایل تصویر پذیرفته نیست"));
        // Picture ids start at 9201. The file is saved as <id>_<name> in an images folder beside
        // the database file.
        const qint64 id = nextId(QStringLiteral("image"), 9201);
        QDir folder(QFileInfo(path).absolutePath());
        folder.mkpath(QStringLiteral("images"));
        QFile file(folder.filePath(QStringLiteral("images/%1_%2").arg(id).arg(name)));
        if (file.open(QIODevice::WriteOnly))
            file.write(data);
        // The record's parent is the person, which personalRows uses to add it to the picture
        // lists.
        put(r, QStringLiteral("id_images"), QString::number(id));
        put(r, QStringLiteral("cp"), QString::number(cp));
        put(r, QStringLiteral("nfile"), name);
        put(r, QStringLiteral("sdate"), today());
        put(r, QStringLiteral("ins_t"), nowTime());
        put(r, QStringLiteral("ref_row"), QStringLiteral("0"));
        put(r, QStringLiteral("selected"), QStringLiteral("0"));
        put(r, QStringLiteral("select_print"), QStringLiteral("0"));
        put(r, QStringLiteral("guid_images"), QStringLiteral("demo-%1").arg(id));
        store(QStringLiteral("image"), id, cp, r);
        return std::nullopt;
    }

    // ---- answers about one person
    // Where the person stands among the values each per-person list sends.
    static std::optional<int> personPlace(int operation) {
        // The result is the index of the person code among the sent values: 0 for lists sent
        // without the prefix, 1 for 2784, and the prefix length for the rest. Operations not
        // listed here are not answered by the default case.
        switch (operation) {
        case 2477:
        case 2537:
        case 2614:
        case 2635:
        case 2705:
        case 2710:
        case 2711:
        case 2774:
        case 2814:
        case 2824:
        case 2834:
        case 2835:
        case 2838:
        case 2844:
        case 3005:
        case 3012:
        case 4351:
        case 4352:
        case 4353:
        case 4354:
        case 4355:
        case 4356:
            return 0;
        case 2784:
            return 1;
        case 2600:
        case 2605:
        case 2854:
        case 5312:
        case 5318:
        case 5351:
        case 5352:
        case 5353:
        case 5354:
        case 5355:
        case 5356:
        case 5357:
        case 5358:
        case 5359:
            return prefixLength;
        default:
            return std::nullopt;
        }
    }

    // A fixed list of one person's rows (pictures, plans, cheques, …): the rows of that person
    // only. A file without a person column holds the rows of the seed's first person.
    Reply personalRows(int operation, qint64 cp) {
        // When the file's first row has a cp column, rows are matched by cp. Otherwise all the
        // file's rows belong to seedPerson and other persons get none.
        const QList<Record>& seedsOf = seedRows(operation);
        const bool byColumn = !seedsOf.isEmpty() && seedsOf.first().contains("cp");
        QList<Record> out;
        for (const Record& r : seedsOf)
            if (byColumn ? text(r, "cp").toLongLong() == cp : cp == seedPerson)
                out << r;
        // The pictures sent for the person join the picture lists.
        if (operation == 2537 || operation == 2834 || operation == 2838)
            for (const auto& [id, r] : select(QStringLiteral("image"), std::nullopt, cp))
                out << r;
        return rows(operation, out);
    }
    // The person code the seeded lists stand for when their file has no person column.
    static constexpr qint64 seedPerson = 1001;

    // The person's record in the columns of a card the windows read.
    Reply personAs(int operation, qint64 cp) {
        std::optional<Record> p = one(QStringLiteral("person"), cp);
        if (!p)
            return rows(operation, {});
        // Names are added from the seed files; nothing is stored.
        Record r = *p;
        put(r, QStringLiteral("n_insura"), insurerName(text(r, "c_insura")));
        put(r, QStringLiteral("n_insura_sub"), subInsurerName(text(r, "c_insura_sub")));
        // For 2540, a missing share becomes 100 for a person without insurer and 30 otherwise.
        // This is decided before such a person is shown under insurer 1 below.
        if (operation == 2540 && text(r, "insura_p_person").isEmpty())
            put(r, QStringLiteral("insura_p_person"),
                isUninsured(text(r, "c_insura")) ? QStringLiteral("100") : QStringLiteral("30"));
        if (operation == 2902)
            put(r, QStringLiteral("remain"), money(totalsOf(personRows(cp)).remain()));
        if (operation == 2540 && isUninsured(text(r, "c_insura"))) {
            put(r, QStringLiteral("c_insura"), QStringLiteral("1"));
            put(r, QStringLiteral("n_insura"), insurerName(QStringLiteral("1")));
        }
        // Every operation except 2541 gets the record itself in its own columns.
        if (operation != 2541)
            return rows(operation, {r});
        // The editor's card: title and value pairs.
        QList<Record> pairs;
        for (const auto& [title, value] :
             QList<std::pair<QString, QString>>{{QStringLiteral("نام"), text(r, "np")},
                                                {QStringLiteral("کد ملی"), text(r, "nid")},
                                                {QStringLiteral("بیمه"), text(r, "n_insura")}}) {
            Record pair;
            put(pair, QStringLiteral("cp"), QString::number(cp));
            put(pair, QStringLiteral("np"), text(r, "np"));
            put(pair, QStringLiteral("ftitle"), title);
            put(pair, QStringLiteral("fvalue"), value);
            pairs << pair;
        }
        return rows(2541, pairs);
    }

    QString subInsurerName(const QString& code) {
        // The name is looked up in seed file 1508 by the trimmed code.
        for (const Record& r : seedRows(1508))
            if (text(r, "c_insura_sub") == code.trimmed())
                return text(r, "n_insura_sub");
        return {};
    }

    // The person searches of the book, the treatment plan, the examination, the finance window and
    // the other lists that look a person up by a typed text: the stored persons in the list's columns.
    Reply personSearchAs(int operation, const QString& typed, int limit) {
        QList<Record> found;
        for (const auto& [cp, r] : select(QStringLiteral("person"))) {
            if (!matchesFreeText(r, typed))
                continue;
            Record shown = r;
            put(shown, QStringLiteral("n_insura"), insurerName(text(r, "c_insura")));
            put(shown, QStringLiteral("remain"), money(totalsOf(personRows(cp)).remain()));
            found << shown;
            // Callers pass a limit of at least 1. The remainder is worked out for each person
            // found.
            if (found.size() >= limit)
                break;
        }
        return rows(operation, found);
    }

    // 2531 and 2900: the persons of today (booked or received today), with what they owe.
    Reply personsOfToday(int operation) {
        const QString day = today();
        std::map<qint64, Record> persons;
        for (const auto& [id, s] : select(QStringLiteral("slot"))) {
            // Only today's times with a person and no cancellation count. The expert of a time
            // wins over the reception's expert.
            const qint64 cp = text(s, "cp").toLongLong();
            if (cp <= 0 || text(s, "sdate") != day || isTrue(text(s, "cansel")))
                continue;
            Record& r = persons[cp];
            // The list's time is the booked one, before and after the arrival.
            put(r, QStringLiteral("time_c"), text(s, "stime"));
            put(r, QStringLiteral("n_expert"), expertName(text(s, "cp_expert")));
        }
        for (const auto& [id, header] : select(QStringLiteral("reception"))) {
            const qint64 cp = text(header, "cp").toLongLong();
            if (cp <= 0 || text(header, "sdate") != day)
                continue;
            Record& r = persons[cp];
            if (text(r, "n_expert").isEmpty())
                put(r, QStringLiteral("n_expert"), text(header, "name_expert"));
        }
        QList<Record> out;
        // The map keys by cp, so the list is ordered by person code. Codes whose person record is
        // missing are skipped.
        for (auto& [cp, r] : persons) {
            const std::optional<Record> p = one(QStringLiteral("person"), cp);
            if (!p)
                continue;
            qint64 paidToday = 0;
            // Today's deposits are summed, returns included as negative amounts. For example,
            // 500,000 in and 100,000 back gives 400,000.
            for (const auto& [id, d] : select(QStringLiteral("deposit"), std::nullopt, cp))
                if (text(d, "sdate") == day)
                    paidToday += amountOf(text(d, "payment"));
            put(r, QStringLiteral("cp"), QString::number(cp));
            put(r, QStringLiteral("np"), text(*p, "np"));
            put(r, QStringLiteral("num"), text(*p, "num"));
            put(r, QStringLiteral("remain"), money(totalsOf(personRows(cp)).remain()));
            put(r, QStringLiteral("today_deposit"), money(paidToday));
            put(r, QStringLiteral("today_payment"), money(paidToday));
            out << r;
        }
        return rows(operation, out);
    }

    // The person file's pages: receptions with their sums, and appointments.
    Reply personFileReceptions(qint64 cp) {
        QList<Record> out;
        // Only rows that count are listed; price is the row's due and pay is what has been paid.
        for (const Record& r : personRows(cp)) {
            if (!rowCounts(r))
                continue;
            Record shown;
            put(shown, QStringLiteral("id_reception"), text(r, "id_reception"));
            put(shown, QStringLiteral("sdate"), text(r, "sdate"));
            put(shown, QStringLiteral("n_ser"), text(r, "ns"));
            put(shown, QStringLiteral("n_expert"), text(r, "name_expert"));
            put(shown, QStringLiteral("price"), money(rowDue(r)));
            put(shown, QStringLiteral("pay"), money(rowPaid(r)));
            out << shown;
        }
        return rows(2903, out);
    }

    Reply personFileSums(qint64 cp) {
        const QList<Record> all = personRows(cp);
        const Totals t = totalsOf(all);
        const auto counted =
            std::count_if(all.begin(), all.end(), [](const Record& r) { return rowCounts(r); });
        // A person with no counting rows gets no row at all, not a row of zeros.
        if (counted == 0)
            return rows(2904, {});
        Record r;
        put(r, QStringLiteral("count_reception"), QString::number(counted));
        put(r, QStringLiteral("sum_price"), money(t.cost));
        put(r, QStringLiteral("sum_pay"), money(t.paid));
        put(r, QStringLiteral("remain"), money(t.remain()));
        return rows(2904, {r});
    }

    Reply personFileAppointments(qint64 cp) {
        QList<Record> out;
        for (const auto& [id, s] : select(QStringLiteral("slot"))) {
            // Every time booked for the person is listed, cancelled ones included.
            if (text(s, "cp").toLongLong() != cp || cp <= 0)
                continue;
            Record shown;
            put(shown, QStringLiteral("id"), QString::number(id));
            put(shown, QStringLiteral("sdate"), text(s, "sdate"));
            put(shown, QStringLiteral("time_c"), text(s, "stime"));
            put(shown, QStringLiteral("n_expert"), expertName(text(s, "cp_expert")));
            put(shown, QStringLiteral("descr"), text(s, "descr"));
            out << shown;
        }
        return rows(2905, out);
    }

    // 3001 as the reports window runs it: the rows of the receptions of the filter's days (today
    // when it names none), of its person and its expert when it names them, a row per service.
    Reply dailyReceptions(const QStringList& v) {
        // After the session prefix: fdate, tdate, ftime, ttime, cp, cp_expert, …
        QString from = v.value(prefixLength).trimmed();
        // Both dates blank means today. Only one date given uses it for both.
        QString to = v.value(prefixLength + 1).trimmed();
        if (from.isEmpty())
            from = to.isEmpty() ? today() : to;
        if (to.isEmpty())
            to = from;
        const qint64 person = v.value(prefixLength + 4).toLongLong();
        const qint64 expert = v.value(prefixLength + 5).toLongLong();
        QList<Record> out;
        for (const auto& [id, header] : select(QStringLiteral("reception"))) {
            const QString day = text(header, "sdate");
            const qint64 cp = text(header, "cp").toLongLong();
            // The dates compare as fixed-width Jalali texts. A person or expert of 0 does not
            // filter.
            if (day < from || day > to || (person > 0 && cp != person) ||
                (expert > 0 && text(header, "cp_expert").toLongLong() != expert))
                continue;
            const std::optional<Record> p = one(QStringLiteral("person"), cp);
            // Each counting row gets the header's day, the person's name (or the header's copy),
            // the expert and its paid amount.
            for (Record r : children(QStringLiteral("reception_row"), id)) {
                if (!rowCounts(r))
                    continue;
                put(r, QStringLiteral("sdate"), day);
                put(r, QStringLiteral("np"), p ? text(*p, "np") : text(header, "np"));
                put(r, QStringLiteral("name_expert"), text(header, "name_expert"));
                put(r, QStringLiteral("payment"), money(rowPaid(r)));
                for (const char* f : {"a_cost", "a_insura", "cost"})
                    put(r, QString::fromLatin1(f), money(amountOf(text(r, f))));
                out << r;
            }
        }
        return rows(3001, out);
    }
    // The number of values the reports window sends with every run.
    static constexpr int reportRunValues = 43;

    std::optional<Reply> answer(int operation, const QStringList& v) {
        // Answers each kept operation from the stored records. nullopt means the operation is not
        // answered here.
        switch (operation) {
        // Person searches: free text, the field boxes and the quick search.
        case 2468:
            // The free-text search has no limit, and 2467 and 3302 answer in the same columns.
            return searchPersons(
                2468, [&](const Record& r) { return matchesFreeText(r, v.value(0)); }, 0);
        case 2467:
            return searchPersons(
                2468, [&](const Record& r) { return matchesFreeText(r, v.value(0)); },
                std::max(1, v.value(1).toInt()));
        case 3302:
            return searchPersons(
                2468,
                [&](const Record& r) {
                    // The six boxes are matched against these fields in order. A blank box matches
                    // anything, and the insurer at index 6 must match exactly.
                    const char* fields[] = {"num", "nid", "insura_num", "fname", "lname", "father"};
                    for (int i = 0; i < 6; ++i)
                        if (!v.value(i).trimmed().isEmpty() &&
                            !containsText(text(r, fields[i]), v.value(i).trimmed()))
                            return false;
                    return v.value(6).trimmed().isEmpty() || text(r, "c_insura") == v.value(6).trimmed();
                },
                0);
        // Person reads.
        case 2474:
        case 2226: {
            const std::optional<Record> p = one(QStringLiteral("person"), v.value(0).toLongLong());
            return rows(operation, p ? QList<Record>{*p} : QList<Record>{});
        }
        // The registration form: insert and update by the typed values.
        case 2470: {
            Record p;
            // The 18 typed values come first and nu is at index 18. The record's fields start at
            // 21, so the values at 19 and 20 are not read.
            take(p, personTypedFields, v, 0);
            put(p, QStringLiteral("nu"), v.value(18));
            take(p, personRecordFields, v, 21);
            // A duplicate national id answers with a row carrying cp 0 and the message, not with a
            // status refusal.
            if (const auto other = personWithNid(text(p, "nid"), 0)) {
                Row refused{
                    {QStringLiteral("cp"), QStringLiteral("0")},
                    {QStringLiteral("id_user"), QStringLiteral("0")},
                    {QStringLiteral("s_message_insert"),
                     QStringLiteral("این کد ملی برای شخص دیگری ثبت شده است: ") + QString::number(*other)}};
                return Reply::json(loopback::rowsJson({refused}));
            }
            return insertPerson(p, {}, [](qint64 cp) {
                return Reply::json(loopback::rowsJson(
                    {Row{{QStringLiteral("cp"), QString::number(cp)},
                         {QStringLiteral("id_user"), QStringLiteral("0")},
                         {QStringLiteral("s_message_insert"), QStringLiteral("شخص ثبت شد")}}}));
            });
        }
        case 2471:
            return updatePerson(v.value(0).toLongLong(), personTypedFields + personRecordFields, v, 1);
        // Quick registration: check, then insert or update.
        case 3308:
        case 3309: {
            // These only check the national id and store nothing; "1" means it is free. 3309 skips
            // the person itself.
            const bool update = operation == 3309;
            const qint64 cp = update ? v.value(prefixLength).toLongLong() : 0;
            Record p;
            take(p, personFastFields, v, prefixLength + (update ? 1 : 0));
            if (const auto other = personWithNid(text(p, "nid"), cp))
                return refusal(QStringLiteral("این کد ملی برای شخص دیگری ثبت شده است: ") +
                               QString::number(*other));
            return status(QStringLiteral("1"));
        }
        case 3301: {
            Record p;
            take(p, personFastFields, v, prefixLength);
            return insertPerson(p, QStringLiteral("این کد ملی برای شخص دیگری ثبت شده است: "),
                                [](qint64 cp) { return status(QString::number(cp)); });
        }
        case 3304:
            return updatePerson(v.value(prefixLength).toLongLong(), personFastFields, v, prefixLength + 1);
        // The tariff of one service for the row being priced.
        case 1530:
            return tariff(v);
        // Receptions: header and rows written, then read back.
        case 3621:
        case 3622:
            return writeReceptionHeader(v, operation == 3622);
        case 3627:
        case 3628:
            return writeReceptionRow(v, operation == 3628);
        case 2542: {
            const std::optional<Record> r = one(QStringLiteral("reception"), v.value(0).toLongLong());
            return rows(2542, r ? QList<Record>{*r} : QList<Record>{});
        }
        case 2543: {
            QList<Record> out;
            for (Record r : children(QStringLiteral("reception_row"), v.value(0).toLongLong())) {
                // payment is replaced with what has been paid, as a plain number.
                put(r, QStringLiteral("payment"), QString::number(rowPaid(r)));
                out << r;
            }
            return rows(2543, out);
        }
        // The desk: a person's reception rows, and what the desk changes on one row.
        case 2533:
        case 2539: {
            QList<Record> out;
            for (const Record& r : personReceptionRows(v.value(0).toLongLong(), operation == 2539))
                out << shownRow(r);
            return rows(operation, out);
        }
        // The desk's person card and sums, computed from the stored rows and payments.
        case 2532:
            return personCard(v.value(0).toLongLong());
        case 2534:
            return personSums(v.value(0).toLongLong());
        case 2536:
            return headerSums(v.value(0).toLongLong());
        case 3651:
            // Always answers success and changes nothing.
            return Reply::json(loopback::statusJson(QStringLiteral("1")));
        // The cash box: its lists, and the money it takes, settles and gives back.
        case 3501:
            return personDeposits(3501, v.value(0).toLongLong());
        case 3502:
            return personVisits(v.value(0).toLongLong());
        case 3503:
            return visitRows(v.value(0).toLongLong());
        case 3504:
            return cashTotals(v.value(0).toLongLong());
        case 3505:
            return links(v);
        case 2621: {
            // The values after the prefix are the person, amount, date, time, payment mode, bank
            // and description.
            const int at = prefixLength;
            return insertDeposit(v.value(at).toLongLong(), amountOf(v.value(at + 1)), v.value(at + 2),
                                 v.value(at + 3), v.value(at + 4), v.value(at + 5), v.value(at + 6), v,
                                 QStringLiteral("cash box"));
        }
        case 2622:
            return deleteDeposit(v.value(prefixLength).toLongLong());
        case 2650:
        case 2657:
            return settleVisit(v.value(prefixLength).toLongLong(), v.value(prefixLength + 1).toLongLong(),
                               v.value(prefixLength + 2).toLongLong(), v.value(prefixLength + 3));
        case 2655:
            // 2655 is read without the session prefix. 2658 and 2656 carry the prefix and skip the
            // value just after the person.
            return settleRow(v.value(0).toLongLong(), v.value(2).toLongLong(), v.value(3).toLongLong(),
                             v.value(4), true);
        case 2658:
            return settleRow(v.value(prefixLength).toLongLong(), v.value(prefixLength + 2).toLongLong(),
                             v.value(prefixLength + 3).toLongLong(), v.value(prefixLength + 4), false);
        case 2656:
            return settleRow(v.value(prefixLength).toLongLong(), v.value(prefixLength + 2).toLongLong(),
                             v.value(prefixLength + 3).toLongLong(), v.value(prefixLength + 5), false,
                             amountOf(v.value(prefixLength + 4)));
        case 2653:
            // A refusal means nothing was settled, because every deposit was empty or nothing was
            // owed.
            if (settleAll(v.value(prefixLength).toLongLong(), v.value(prefixLength + 1)) <= 0)
                return refusal(QStringLiteral("بدهی یا مانده ای برای تسویه نیست"));
            return status(QStringLiteral("1"));
        case 3510: {
            // Every settlement of one deposit taken back.
            const qint64 idDeposit = v.value(prefixLength).toLongLong();
            if (!one(QStringLiteral("deposit"), idDeposit))
                return refusal(QStringLiteral("رکورد صندوق پیدا نشد: ") + QString::number(idDeposit));
            QSqlQuery q(database());
            // The LIKE test keeps settlements whose JSON text holds an id_return key, so money
            // given back stays drawn from the deposit.
            q.prepare(QStringLiteral("DELETE FROM records WHERE kind = 'settlement' AND parent = ? AND "
                                     "data NOT LIKE '%\"id_return\"%'"));
            q.addBindValue(idDeposit);
            exec(q);
            return status(QStringLiteral("1"));
        }
        case 5202: {
            // A payment taken with a payment mode: the deposit, settled against the marked visits
            // (every unpaid row of the person when none is marked).
            const int at = prefixLength + 1;
            const qint64 cp = v.value(at).toLongLong();
            // The id is taken before the insert. If the deposit is refused, that id is not stored
            // and the refusal is returned.
            const qint64 id = nextId(QStringLiteral("deposit"), 601);
            const Reply made = insertDeposit(cp, amountOf(v.value(at + 1)), v.value(at + 2), v.value(at + 3),
                                             v.value(at + 4), v.value(at + 5), v.value(at + 6), v,
                                             QStringLiteral("payment mode ") + v.value(at + 11));
            if (!one(QStringLiteral("deposit"), id))
                return made;
            // The marked visits are a comma-separated list at the prefix plus 10; each of their
            // rows is settled from this deposit in turn.
            const QStringList visits = v.value(at + 9).split(QLatin1Char(','), Qt::SkipEmptyParts);
            if (visits.isEmpty())
                settleAll(cp, v.value(at + 2));
            for (const QString& visit : visits)
                for (const Record& r :
                     children(QStringLiteral("reception_row"), visit.trimmed().toLongLong()))
                    settle(id, r, std::numeric_limits<qint64>::max(), v.value(at + 2));
            return made;
        }
        case 3511:
            return deleteSettlements(v.value(prefixLength).toLongLong(),
                                     v.value(prefixLength + 1).toLongLong(),
                                     v.value(prefixLength + 2).toLongLong());
        case 3528:
        case 3526: {
            // The unsettled part stays the person's credit; the deposit notes it as prepayment.
            const qint64 cp = v.value(prefixLength).toLongLong();
            // 3526 adds a prepayment deposit. 3528 records a prepayment amount on an existing
            // deposit of the person, read from the value at the prefix plus 3.
            if (operation == 3526)
                return insertDeposit(cp, amountOf(v.value(prefixLength + 1)), v.value(prefixLength + 2),
                                     v.value(prefixLength + 3), v.value(prefixLength + 4),
                                     v.value(prefixLength + 5), QStringLiteral("پیش پرداخت"), v,
                                     QStringLiteral("prepayment"));
            std::optional<Record> d = one(QStringLiteral("deposit"), v.value(prefixLength + 1).toLongLong());
            if (!d || text(*d, "cp").toLongLong() != cp)
                return refusal(QStringLiteral("رکورد صندوق این شخص پیدا نشد: ") + v.value(prefixLength + 1));
            put(*d, QStringLiteral("prepayment"), QString::number(amountOf(v.value(prefixLength + 3))));
            store(QStringLiteral("deposit"), v.value(prefixLength + 1).toLongLong(), cp, *d);
            return status(QStringLiteral("1"));
        }
        case 3521:
            return returnToPerson(v);
        case 1732:
            return cardPayment(v, QStringLiteral("card terminal"));
        case 1728:
            return cardPayment(v, QStringLiteral("self payment"));
        // The receipts (deposit) window's lists.
        case 2624:
            return depositsOf(v.value(0), v.value(1));
        case 2625:
            return personDepositList(v.value(0).toLongLong());
        // The daily reception report; the accounting window's line of the same number is a write.
        case 3001:
            // Only a run with exactly reportRunValues values is the report; any other count
            // answers "1".
            if (v.size() == reportRunValues)
                return dailyReceptions(v);
            return status(QStringLiteral("1"));
        // File numbers.
        case 3602:
            return receipt(v.value(prefixLength).toLongLong());
        case 2544:
            return debt(v.value(0).toLongLong());
        case 2490:
            return fileNumber(v.value(0).toLongLong());
        // A person's card in the columns each window reads.
        case 3716:
        case 4312:
        case 2800:
        case 3010:
            // The limit is the second value, at least 1. 5311 and 5110 send the text after the
            // prefix and are capped at 20.
            return personSearchAs(operation, v.value(0), std::max(1, v.value(1).toInt()));
        case 5311:
        case 5110:
            return personSearchAs(operation, v.value(prefixLength), 20);
        case 2531:
        case 2900:
            return personsOfToday(operation);
        case 2902:
        case 3303:
        case 2541:
        case 2540:
        case 1416:
        case 4316:
        case 1729:
        case 2775:
            // 1416 and 1729 send the person after the session prefix; the rest send it first.
            return personAs(operation,
                            v.value(operation == 1416 || operation == 1729 ? prefixLength : 0).toLongLong());
        case 2903:
            return personFileReceptions(v.value(0).toLongLong());
        case 2904:
            return personFileSums(v.value(0).toLongLong());
        case 2905:
            return personFileAppointments(v.value(0).toLongLong());
        // The appointment book.
        case 2331:
            // The day is at the prefix, the expert at plus 1 and the kind at plus 3; the value at
            // plus 2 is not read.
            return daySlots(v.value(prefixLength), v.value(prefixLength + 1), v.value(prefixLength + 3));
        case 3721:
        case 3741:
            return bookSlot(v);
        case 2336:
            return updateSlot(v, prefixLength);
        case 3742:
            return updateSlot(v, 0);
        case 2346:
            // Arrival sets the arrival time and the waiting flag; 2347 records leaving, clears
            // waiting and marks the time done.
            return markSlot(v.value(0).toLongLong(), [](Record& r) {
                put(r, QStringLiteral("time_c"), nowTime());
                put(r, QStringLiteral("wait"), flagOf(true));
            });
        case 2347:
            return markSlot(v.value(0).toLongLong(), [](Record& r) {
                put(r, QStringLiteral("time_o"), nowTime());
                put(r, QStringLiteral("wait"), flagOf(false));
                put(r, QStringLiteral("done"), flagOf(true));
            });
        case 3722:
            // The cancel reason code is stored beside the cancel flag.
            return markSlot(v.value(prefixLength).toLongLong(), [&](Record& r) {
                put(r, QStringLiteral("cansel"), flagOf(true));
                put(r, QStringLiteral("c_cansel"), v.value(prefixLength + 1));
            });
        case 3638:
            // 3638 names the row after the prefix; 3639, 3641 and 3642 name it first.
            return setRowField(v.value(prefixLength).toLongLong(), QStringLiteral("canceled"),
                               QStringLiteral("True"));
        case 3639:
            return setRowField(v.value(0).toLongLong(), QStringLiteral("canceled"), QStringLiteral("False"));
        case 3641:
        case 3642:
            return setRowField(v.value(0).toLongLong(), QStringLiteral("finished"),
                               operation == 3641 ? QStringLiteral("True") : QStringLiteral("False"));
        case 3691:
            return setRowField(v.value(prefixLength).toLongLong(), QStringLiteral("LNUM"),
                               v.value(prefixLength + 2));
        case 3629:
            // The row id is one place after the prefix.
            return deleteRow(v.value(prefixLength + 1).toLongLong());
        // Stock documents.
        case 3223:
        case 3224:
            return writeStockHeader(v, operation == 3224);
        case 3233:
        case 3234:
            return writeStockItem(v, operation == 3234);
        case 3226: {
            const std::optional<Record> r = one(QStringLiteral("stock"), v.value(0).toLongLong());
            return rows(3226, r ? QList<Record>{*r} : QList<Record>{});
        }
        case 3236:
            return rows(3236, children(QStringLiteral("stock_item"), v.value(0).toLongLong()));
        // A user's permissions: listed, granted and taken back.
        case 2445:
            return permissionsOf(v.value(0).toLongLong());
        case 2460:
        case 2461:
            // 2460 grants and 2461 takes back; the permission code is the second value.
            return grantPermission(v.value(0).toLongLong(), v.value(1).trimmed(), operation == 2460);
        default:
            if (std::optional<int> place = personPlace(operation)) {
                // The single-line reception asks for these with and without the session prefix.
                if ((operation == 2600 || operation == 2605) && v.size() <= 2)
                    place = 0;
                return personalRows(operation, v.value(*place).toLongLong());
            }
            // An operation outside every case and outside personPlace gets no reply.
            return std::nullopt;
        }
    }
};

DemoClinic::DemoClinic(const QString& databasePath, const QString& seedFolder, bool fresh)
    : d(std::make_unique<Impl>()) {
    d->path = databasePath;
    d->seedFolder = seedFolder;
    // The Impl's address in hex makes the connection name unique to this clinic, so two clinics
    // never share a Qt connection.
    d->connectionName = QStringLiteral("demo_clinic_%1").arg(quintptr(d.get()), 0, 16);
    // The folder is made first because SQLite does not create missing folders.
    QDir().mkpath(QFileInfo(databasePath).absolutePath());
    if (fresh)
        QFile::remove(databasePath);
    // Checked before the connection opens, because opening creates an empty file.
    const bool made = QFileInfo::exists(databasePath);
    std::lock_guard lock(d->mutex);
    const Impl::Connection connection(*d);
    // Seeds when the file was new, or when it exists without the records table.
    if (!made || !d->database().tables().contains(QStringLiteral("records")))
        d->seed();
    // seedDay is read after any seeding, so a fresh clinic gets the day just written.
    if (const std::optional<Record> meta = d->one(QStringLiteral("meta"), 1))
        d->seedDay = text(*meta, "seed_day");
}

DemoClinic::~DemoClinic() = default;

const QList<int>& DemoClinic::keptOperations() {
    // Built once. Any operation id outside this list is left unanswered.
    static const QList<int> operations{
        2468, 2467, 3302, 2474, 2226, 2470, 2471, 3308, 3309, 3301, 3304, 1530, 3621, 3622, 3627, 3628, 2542,
        2543, 2533, 2539, 3638, 3639, 3641, 3642, 3691, 3629, 3223, 3224, 3233, 3234, 3226, 3236, 2445, 2460,
        2461, 3001,
        // the desk's card and sums, the cash box, card records and the receipts list
        2532, 2534, 2536, 3651, 3501, 3502, 3503, 3504, 3505, 2621, 2622, 2650, 2657, 2655, 2658, 2656, 2653,
        3511, 3510, 5202, 3528, 3526, 3521, 1732, 1728, 2624, 2625, 3602, 2544,
        // file numbers and the registration form's lists
        2490, 2371, 2372, 2373, 2374, 2375, 2376, 2377, 2378, 2379, 2380, 2381, 2382, 2383, 2384, 2385, 2386,
        // the appointment book
        2331, 3721, 3741, 2336, 3742, 2346, 2347, 3722,
        // one person's card, person file and lists
        3716, 4312, 2800, 3010, 5311, 5110, 2531, 2900, 2902, 3303, 2541, 2540, 1416, 4316, 1729, 2775, 2903,
        2904, 2905, 2477, 2537, 2614, 2635, 2705, 2710, 2711, 2774, 2814, 2824, 2834, 2835, 2838, 2844, 3005,
        3012, 4351, 4352, 4353, 4354, 4355, 4356, 2784, 2600, 2605, 2854, 5312, 5318, 5351, 5352, 5353, 5354,
        5355, 5356, 5357, 5358, 5359};
    return operations;
}

std::optional<Reply> DemoClinic::answer(const Request& request) {
    // Uploads carry no operation id: the desk's upload is marked by API 1412, and the archive's by
    // its parts with CP and File_Name.
    const bool deskUpload =
        request.id().isEmpty() && request.field(QStringLiteral("API")) == QLatin1String("1412");
    const bool archiveUpload = request.id().isEmpty() && !request.parts.isEmpty() &&
                               request.hasField(QStringLiteral("CP")) &&
                               request.hasField(QStringLiteral("File_Name"));
    if (deskUpload || archiveUpload) {
        std::lock_guard lock(d->mutex);
        try {
            // The connection lives only for the answer, and is closed on this thread before the
            // lock is released.
            const Impl::Connection connection(*d);
            return deskUpload ? d->storePicture(request) : d->archivePicture(request);
        } catch (const std::exception& e) {
            // A database that cannot be opened, or a refused statement, becomes a refusal carrying
            // the error text.
            return refusal(QString::fromUtf8(e.what()));
        }
    }
    bool ok = false;
    const int operation = request.id().toInt(&ok);
    if (!ok || !keptOperations().contains(operation))
        return std::nullopt;
    // The lookup lists read only fixed lists and seed files, so they take the lock but open no
    // connection.
    if (operation >= 2371 && operation <= 2386) {
        std::lock_guard lock(d->mutex);
        return d->lookupList(operation, request);
    }
    std::optional<QStringList> values = splitSpParam(request.spParam());
    // The examination's documents are asked for with the bare person code.
    if (!values && operation == 2705)
        values = QStringList{request.spParam().trimmed()};
    // Parameters that still cannot be read are refused before the database is touched.
    if (!values)
        return refusal(QStringLiteral("پارامترهای درخواست خوانده نشد"));
    std::lock_guard lock(d->mutex);
    try {
        const Impl::Connection connection(*d);
        return d->answer(operation, *values);
    } catch (const std::exception& e) {
        return refusal(QString::fromUtf8(e.what()));
    }
}

} // namespace kv::demo
