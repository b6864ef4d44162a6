#include "demo/clinic.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace kv::demo {

using loopback::Reply;
using loopback::Request;
using loopback::Row;
using Record = nlohmann::ordered_json;

std::optional<QStringList> splitSpParam(const QString& spParam) {
    QStringList values;
    const QString text = spParam.trimmed();
    if (text.isEmpty())
        return values;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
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
        if (!closed)
            return std::nullopt;
        values << value;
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

namespace {

// The session prefix of the newer operations: token, user, shift, branch,
// computer, "Machine#IP" and the machine id.
constexpr int prefixLength = 7;

// The values the windows send, in their order ("" for a place the record does not keep).
const QStringList personTypedFields{"np",    "nid",   "unid",   "rnid",  "fnid",  "eid",
                                    "fname", "lname", "father", "mobil", "tel",   "fax",
                                    "email", "web",   "addr1",  "pocd1", "addr2", "pocd2"};
const QStringList personRecordFields{"ccountry", "cprovince",    "ccity",      "sdate",    "edate",
                                     "bdate",    "mdate",        "c_sex",      "c_edu",    "c_mar",
                                     "c_job",    "c_rel",        "c_ser_loc",  "c_rff",    "c_bnk",
                                     "c_intro",  "foreigners",   "legal",      "cg",       "cgs",
                                     "c_insura", "c_insura_sub", "insura_num", "bank_acc", "descr"};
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
const QStringList receptionHeaderFields{
    "ref_row", "ent_num", "pnum",   "sdate",  "cp",     "cp_expert", "cp_exp_2", "cp_technician", "",     "",
    "cc",      "ccs",     "date_1", "date_2", "date_3", "date_4",    "date_5",   "date_6",        "descr"};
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
const QStringList stockHeaderFields{"num", "cp", "c_wh", "c_kind", "sdate", "descr", "c_shift", "c_branch"};
const QStringList stockItemFields{"c_wh",   "c_kind", "sdate", "cs",    "inum",    "onum",
                                  "c_unit", "a_cost", "cost",  "descr", "exp_date"};

QString text(const Record& r, const char* name) {
    const auto it = r.find(name);
    if (it == r.end() || !it->is_string())
        return {};
    return QString::fromStdString(it->get<std::string>());
}

void put(Record& r, const QString& name, const QString& value) {
    if (!name.isEmpty())
        r[name.toStdString()] = value.toStdString();
}

// Takes the values at `from` on into the named places of the record.
void take(Record& r, const QStringList& names, const QStringList& values, int from) {
    for (int i = 0; i < names.size() && from + i < values.size(); ++i)
        put(r, names.at(i), values.at(from + i));
}

bool containsText(const QString& haystack, const QString& needle) {
    return haystack.contains(needle, Qt::CaseInsensitive);
}

Reply status(const QString& result, const QString& message = QStringLiteral("OK")) {
    return Reply::json(loopback::statusJson(result, message));
}

Reply refusal(const QString& message) {
    return status(QStringLiteral("0"), message);
}

} // namespace

struct DemoClinic::Impl {
    QString path;
    QString seedFolder;
    std::mutex mutex;
    std::mutex connectionsMutex;
    QStringList connectionNames;
    std::map<int, QList<Record>> seeds;   // the rows of an operation's answer file
    std::map<int, QStringList> templates; // the columns of an operation's answer file

    // ---- the database: one connection per server thread, as Qt SQL asks
    QSqlDatabase database() {
        std::ostringstream id;
        id << std::this_thread::get_id();
        const QString name = QStringLiteral("demo_clinic_") + QString::fromStdString(id.str());
        if (QSqlDatabase::contains(name))
            return QSqlDatabase::database(name);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            throw std::runtime_error("The demo database cannot be opened: " +
                                     db.lastError().text().toStdString());
        std::lock_guard lock(connectionsMutex);
        connectionNames << name;
        return db;
    }

    void exec(QSqlQuery& q) {
        if (!q.exec())
            throw std::runtime_error("The demo database refused a statement: " +
                                     q.lastError().text().toStdString());
    }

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

    qint64 nextId(const QString& kind, qint64 from) {
        QSqlQuery q(database());
        q.prepare(QStringLiteral("SELECT MAX(id) FROM records WHERE kind = ?"));
        q.addBindValue(kind);
        exec(q);
        const qint64 highest = q.next() && !q.value(0).isNull() ? q.value(0).toLongLong() : 0;
        return std::max(highest + 1, from);
    }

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
    const QList<Record>& seedRows(int operation) {
        auto it = seeds.find(operation);
        if (it != seeds.end())
            return it->second;
        QList<Record> rows;
        QFile file(QDir(seedFolder).filePath(QString::number(operation) + QStringLiteral(".json")));
        if (file.open(QIODevice::ReadOnly)) {
            const Record doc = Record::parse(file.readAll().toStdString(), nullptr, false);
            if (doc.is_object() && doc.contains("Data") && doc["Data"].is_array())
                for (const Record& row : doc["Data"])
                    if (row.is_object())
                        rows << row;
        }
        return seeds.emplace(operation, std::move(rows)).first->second;
    }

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
        qint64 tariff = 0;
        for (const Record& r : seedRows(2750))
            store(QStringLiteral("tariff"), ++tariff, text(r, "cs").toLongLong(), r);
        // A reception with its rows, and a stock document with its items.
        for (const Record& r : seedRows(2542))
            store(QStringLiteral("reception"), text(r, "id_hdr").toLongLong(), 0, r);
        for (const Record& r : seedRows(2543))
            store(QStringLiteral("reception_row"), text(r, "id_reception").toLongLong(),
                  text(r, "id_hdr").toLongLong(), r);
        for (const Record& r : seedRows(3226))
            store(QStringLiteral("stock"), text(r, "wh_hdr").toLongLong(), 0, r);
        for (const Record& r : seedRows(3236))
            store(QStringLiteral("stock_item"), text(r, "wh_itm").toLongLong(),
                  text(r, "wh_hdr").toLongLong(), r);
        // Every user starts with the permissions the users window's file lists.
        qint64 grant = 0;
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
        if (text(p, "np").trimmed().isEmpty())
            put(p, QStringLiteral("np"),
                text(p, "fname").trimmed() + QLatin1Char(' ') + text(p, "lname").trimmed());
        put(p, QStringLiteral("n_insura"), insurerName(text(p, "c_insura")));
    }

    QString insurerName(const QString& code) {
        if (code.trimmed().isEmpty())
            return {};
        for (const Record& r : seedRows(1507))
            if (text(r, "c_insura") == code)
                return text(r, "n_insura");
        return {};
    }

    std::optional<qint64> personWithNid(const QString& nid, qint64 except) {
        if (nid.trimmed().isEmpty())
            return std::nullopt;
        for (const auto& [cp, r] : select(QStringLiteral("person")))
            if (cp != except && text(r, "nid").trimmed() == nid.trimmed())
                return cp;
        return std::nullopt;
    }

    Reply searchPersons(int operation, const std::function<bool(const Record&)>& passes, int limit) {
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
        if (const auto other = personWithNid(text(p, "nid"), 0))
            return refusal(duplicateMessage + QString::number(*other));
        namePerson(p);
        const qint64 cp = nextId(QStringLiteral("person"), 1001);
        put(p, QStringLiteral("cp"), QString::number(cp));
        if (text(p, "num").trimmed().isEmpty())
            put(p, QStringLiteral("num"), QString::number(cp));
        store(QStringLiteral("person"), cp, 0, p);
        return answer(cp);
    }

    Reply updatePerson(qint64 cp, const QStringList& names, const QStringList& values, int from) {
        std::optional<Record> p = one(QStringLiteral("person"), cp);
        if (!p)
            return refusal(QStringLiteral("شخص با این کد پیدا نشد: ") + QString::number(cp));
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
    Reply tariff(const QStringList& v) {
        // sdate, cp, cs, c_insura, c_insura_sub, cp_expert, cp_technician, cp_den_lab, c_kind, user, …
        const qint64 cs = v.value(2).toLongLong();
        const QString insurer = v.value(3).trimmed();
        std::optional<Record> chosen;
        for (const auto& [id, r] : select(QStringLiteral("tariff"), std::nullopt, cs)) {
            if (!chosen)
                chosen = r;
            if (text(r, "c_insura") == insurer) {
                chosen = r;
                break;
            }
        }
        if (!chosen) {
            // A service without an insurer's tariff is sold at its free price.
            const std::optional<Record> service = one(QStringLiteral("service"), cs);
            if (!service)
                return Reply::json(loopback::rowsJson({}));
            Record free;
            put(free, QStringLiteral("a_cost"), text(*service, "cost"));
            put(free, QStringLiteral("a_person"), text(*service, "cost"));
            put(free, QStringLiteral("cost"), text(*service, "cost"));
            put(free, QStringLiteral("person_perc"), QStringLiteral("100"));
            chosen = free;
        }
        Record r = *chosen;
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
        const int from = prefixLength + (stored ? 1 : 0);
        qint64 id = stored ? v.value(prefixLength).toLongLong() : nextId(QStringLiteral("reception"), 501);
        Record r;
        if (stored) {
            const std::optional<Record> old = one(QStringLiteral("reception"), id);
            if (!old)
                return refusal(QStringLiteral("پذیرش پیدا نشد: ") + QString::number(id));
            r = *old;
        }
        take(r, receptionHeaderFields, v, from);
        if (stored)
            take(r, {QStringLiteral("c_shift"), QStringLiteral("c_branch")}, v,
                 from + int(receptionHeaderFields.size()));
        put(r, QStringLiteral("id_hdr"), QString::number(id));
        if (const std::optional<Record> p = one(QStringLiteral("person"), text(r, "cp").toLongLong()))
            put(r, QStringLiteral("np"), text(*p, "np"));
        put(r, QStringLiteral("name_expert"), expertName(text(r, "cp_expert")));
        store(QStringLiteral("reception"), id, 0, r);
        return status(QString::number(id));
    }

    Reply writeReceptionRow(const QStringList& v, bool stored) {
        const int from = prefixLength + (stored ? 1 : 0);
        const qint64 header = v.value(from).toLongLong();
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
        if (text(r, "canceled").isEmpty())
            put(r, QStringLiteral("canceled"), QStringLiteral("False"));
        store(QStringLiteral("reception_row"), id, header, r);
        return status(QString::number(id));
    }

    // ---- stock documents
    Reply writeStockHeader(const QStringList& v, bool stored) {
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
        take(r, stockItemFields, v, from + 1);
        if (!one(QStringLiteral("service"), text(r, "cs").toLongLong()))
            return refusal(QStringLiteral("کالا پیدا نشد: ") + text(r, "cs"));
        const qint64 id = stored ? v.value(0).toLongLong() : nextId(QStringLiteral("stock_item"), 901);
        put(r, QStringLiteral("wh_itm"), QString::number(id));
        put(r, QStringLiteral("wh_hdr"), QString::number(header));
        store(QStringLiteral("stock_item"), id, header, r);
        return status(QString::number(id));
    }

    // ---- users' permissions
    QString permissionName(const QString& code) {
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
        for (const auto& [id, r] : select(QStringLiteral("permission"), std::nullopt, user)) {
            Record shown = r;
            put(shown, QStringLiteral("n_permission"), permissionName(text(r, "c_permission")));
            out << shown;
        }
        return rows(2445, out);
    }

    Reply grantPermission(qint64 user, const QString& code, bool grant) {
        const std::optional<qint64> existing = grantOf(user, code);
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
                const bool cancelled = !canceled.isEmpty() && QStringLiteral("TtYy").contains(canceled.at(0));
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
        put(*r, field, value);
        store(QStringLiteral("reception_row"), id, text(*r, "id_hdr").toLongLong(), *r);
        return status(QStringLiteral("1"));
    }

    Reply deleteRow(qint64 id) {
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

    std::optional<Reply> answer(int operation, const QStringList& v) {
        switch (operation) {
        // Person searches: free text, the field boxes and the quick search.
        case 2468:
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
            take(p, personTypedFields, v, 0);
            put(p, QStringLiteral("nu"), v.value(18));
            take(p, personRecordFields, v, 21);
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
        case 2543:
            return rows(2543, children(QStringLiteral("reception_row"), v.value(0).toLongLong()));
        // The desk: a person's reception rows, and what the desk changes on one row.
        case 2533:
        case 2539:
            return rows(operation, personReceptionRows(v.value(0).toLongLong(), operation == 2539));
        case 3638:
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
            return grantPermission(v.value(0).toLongLong(), v.value(1).trimmed(), operation == 2460);
        default:
            return std::nullopt;
        }
    }
};

DemoClinic::DemoClinic(const QString& databasePath, const QString& seedFolder, bool fresh)
    : d(std::make_unique<Impl>()) {
    d->path = databasePath;
    d->seedFolder = seedFolder;
    QDir().mkpath(QFileInfo(databasePath).absolutePath());
    if (fresh)
        QFile::remove(databasePath);
    const bool made = QFileInfo::exists(databasePath);
    std::lock_guard lock(d->mutex);
    if (!made || !d->database().tables().contains(QStringLiteral("records")))
        d->seed();
}

DemoClinic::~DemoClinic() {
    QStringList names;
    {
        std::lock_guard lock(d->connectionsMutex);
        names = d->connectionNames;
    }
    for (const QString& name : names) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
}

const QList<int>& DemoClinic::keptOperations() {
    static const QList<int> operations{2468, 2467, 3302, 2474, 2226, 2470, 2471, 3308, 3309, 3301, 3304, 1530,
                                       3621, 3622, 3627, 3628, 2542, 2543, 2533, 2539, 3638, 3639, 3641, 3642,
                                       3691, 3629, 3223, 3224, 3233, 3234, 3226, 3236, 2445, 2460, 2461};
    return operations;
}

std::optional<Reply> DemoClinic::answer(const Request& request) {
    bool ok = false;
    const int operation = request.id().toInt(&ok);
    if (!ok || !keptOperations().contains(operation))
        return std::nullopt;
    const std::optional<QStringList> values = splitSpParam(request.spParam());
    if (!values)
        return refusal(QStringLiteral("پارامترهای درخواست خوانده نشد"));
    std::lock_guard lock(d->mutex);
    try {
        return d->answer(operation, *values);
    } catch (const std::exception& e) {
        return refusal(QString::fromUtf8(e.what()));
    }
}

} // namespace kv::demo
