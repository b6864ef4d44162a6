/*
 * Numbered server operations are posted as name=value form lines through HttpClient while
 * RequestWait shows a wait indicator, and the answer is loaded into a DataSet by TJsonToTable. The
 * result routines then read a status row of s_result, s_message and s_param, show a refusal
 * through interaction(), and call restartProgram when s_result equals the configured restart code.
 * Once programState().restartAsked is set, postInto and postDirect return without sending
 * anything. The direct posts skip the table and decode a plain-text answer instead. When
 * programState().logOn is set, requests are written to the program log with the token masked.
 */
#include "core/net/gateway.h"

#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/net/httpclient.h"
#include "core/net/jsontotable.h"
#include "core/net/requestwait.h"
#include "core/net/wirecoding.h"

#include <QRegularExpression>

namespace kv {

namespace {

// The line break pair that separates the parts of a status message shown to the user.
const QString LfCr = QStringLiteral("\n\r");

// HttpClient::formBody splits each line at its first '=' and percent-encodes both halves, so a
// value may itself contain '='.
QString line(const char* name, const QString& value) {
    return QLatin1String(name) + QLatin1Char('=') + value;
}

// The id line comes first on purpose, because operationName reads the operation number from the
// first line.
QStringList sessionLines(const OpNumber& id, const QString& sp_param, const QString& token,
                         const QString& user) {
    return {line("id", id.text), line("sp_param", sp_param), line("Login_User_Token", token),
            line("Login_User_cp", user)};
}

// Read on every call, so each request goes to Port_01 as it stands at the moment it is sent.
QString serverUrl() {
    return clientConfig().port(QStringLiteral("Port_01"));
}

// Once the server has asked for a restart this copy is on its way out: a
// further request could only ask again and start yet another copy.
bool restarting() {
    return programState().restartAsked;
}

// Declared ahead because the lambda in operationName uses it, while its definition comes further
// down in this namespace.
bool findCatalogueRow(const OpNumber& id, QString& name, QString& descr);

// How the wait indicator names a request: its operation number and, when the
// permission catalogue knows it, its name.
std::function<QString()> operationName(const QStringList& lines) {
    // Takes the text after the first '=' of the first line, so "id=2461" gives "2461". A line
    // without '=' is kept whole, because indexOf returns -1 and mid(0) is the full text.
    QString id = lines.isEmpty() ? QString() : lines.first();
    id = id.mid(id.indexOf(QLatin1Char('=')) + 1);
    // The id is captured by value. The catalogue lookup waits until the wait indicator calls the
    // returned function.
    return [id] {
        QString name, descr;
        if (!id.isEmpty() && findCatalogueRow(OpNumber(id), name, descr) && !name.isEmpty())
            return id + QLatin1String("  ") + name;
        return id;
    };
}

// Posts the lines and loads the answer into the table ("error" loads nothing).
// The post and the load run on the request thread; the answer is loaded into
// a table of its own, which no window shows, with the columns and sort order
// of `table`, and handed to `table` at once. Only an open table, whose rows the
// answer's join, is loaded on this thread.
void postInto(DataSet& table, const QStringList& lines, const ServerAddress& server = {}) {
    // Sends nothing and leaves the table as the caller left it, so the callers see an inactive or
    // empty table.
    if (restarting())
        return;
    const QString url = server.url();
    const QStringList form = TJsonToTable::codedForm(lines);
    // Read before the request starts, so the load on the request thread uses the coding mode as it
    // stood when the call was made.
    const int codingMode = clientConfig().codingMode;
    // The open routines close the table with resetTable beforehand, which sends them down the
    // hand-over path.
    const bool handOver = !table.isActive();
    DataSet loaded;
    if (handOver)
        loaded.takeShapeOf(table);
    // Stays false on an "error" answer, and then the table is left untouched.
    bool answered = false;
    QByteArray answer;
    // The lambda writes these locals by reference, and they are read only after run returns.
    RequestWait::run(operationName(lines), [&] {
        answer = HttpClient::postForm(url, form);
        answered = !isErrorAnswer(answer);
        if (handOver && answered) {
            TJsonToTable::MyJsonToTable(answer, &loaded, codingMode);
            answer = QByteArray(); // a large answer is freed here, not on the main thread
        }
    });
    if (!answered)
        return;
    if (handOver)
        table.takeLoaded(loaded);
    else
        TJsonToTable::MyJsonToTable(answer, &table, codingMode);
}

// Leaves the table closed and without fields, which is the inactive state that postInto loads into
// through a separate table.
void resetTable(DataSet& table) {
    table.close();
    table.clearFields();
}

// Keys the server hands out run past 2,147,483,647: the status is read whole.
qint64 statusResult(DataSet& table) {
    // Reads the first column of the current record. For example, " 3000000000 " trims to
    // 3000000000, which does not fit in an int, while "abc" throws ConversionError with the text
    // quoted.
    const QString text = table.value(0);
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

// An empty restart code turns the check off. Otherwise the s_result text must equal the code
// exactly, untrimmed.
void restartWhenAsked(const QString& resultText) {
    const QString& code = clientConfig().restartCode;
    if (!code.isEmpty() && resultText == code)
        restartProgram();
}

// The request as one URL line for the log; the token never reaches it.
QString urlLogLine(const ServerAddress& server, const OpNumber& id, const QString& sp_param,
                   const QString& token, const QString& user) {
    // The values are joined as they stand, without percent-encoding. An empty token stays empty,
    // and any other token is written as "***".
    return server.url() + QLatin1String("?id=") + id.text + QLatin1String("&sp_param=") + sp_param +
           QLatin1String("&Login_User_Token=") + (token.isEmpty() ? QString() : QStringLiteral("***")) +
           QLatin1String("&Login_User_cp=") + user;
}

// The catalogue row that names an operation (its c_permission begins with the number).
bool findCatalogueRow(const OpNumber& id, QString& name, QString& descr) {
    // Returns false when no catalogue is loaded, when it is closed, or when it has no rows.
    DataSet* catalogue = programState().permissionCatalogue;
    if (!catalogue || !catalogue->isActive() || catalogue->isEmpty())
        return false;
    // A missing n_permission or descr column only leaves that output empty, but without a
    // c_permission column nothing can match.
    const int code = catalogue->fieldIndex(u"c_permission");
    const int n = catalogue->fieldIndex(u"n_permission");
    const int d = catalogue->fieldIndex(u"descr");
    if (code < 0)
        return false;
    for (int row = 0, count = catalogue->recordCount(); row < count; ++row) {
        // Rows are scanned in order, and the first row whose c_permission starts with the number
        // is taken.
        if (catalogue->valueAt(row, code).startsWith(id.text)) {
            name = n >= 0 ? catalogue->valueAt(row, n) : QString();
            descr = d >= 0 ? catalogue->valueAt(row, d) : QString();
            return true;
        }
    }
    return false;
}

// The direct posts: code, post, and decode a plain-text answer; empty optional on "error".
bool postDirect(const QStringList& lines, QString& answer) {
    // Returns false without posting while a restart is in progress. In that case answer is left as
    // the caller passed it.
    if (restarting())
        return false;
    const QString url = serverUrl();
    const QStringList form = TJsonToTable::codedForm(lines);
    QByteArray raw;
    RequestWait::run(operationName(lines), [&] { raw = HttpClient::postForm(url, form); });
    if (isErrorAnswer(raw))
        return false;
    // The raw bytes are read as UTF-8 and trimmed, then decoded from the wire coding.
    answer = Decode_Wire_Text(trimmedText(QString::fromUtf8(raw)));
    return true;
}

// The answer of a person write as its number. Anything else is not shown, not even in part: it may be
// a whole web page of a proxy or a server fault, with whatever that holds.
int answeredNumber(const QString& id, const QString& text) {
    // For example, "17" gives 17. A 300-character proxy page throws AnswerError saying only that
    // 300 characters were answered.
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        throw AnswerError(QStringLiteral("Operation %1 answered %2 characters that are not a number.")
                              .arg(id)
                              .arg(text.size()));
    return value;
}

// The time of day a server answers, as it wrote it (hours, minutes, seconds and a fraction as its clock
// gives them): the shifts compare it as text. Any other answer gives no time, as "error" does.
QString timeOfDay(const QString& answer) {
    // Compiled once and anchored, so the whole answer must be a time: "9:05" and "23:59:59.1234"
    // pass, while "24:00" fails. postDirect has already trimmed the answer.
    static const QRegularExpression time(QRegularExpression::anchoredPattern(
        QStringLiteral("([01]?[0-9]|2[0-3]):[0-5][0-9](:[0-5][0-9](\\.[0-9]{1,9})?)?")));
    // The matching text is returned exactly as the server wrote it, not reformatted.
    return time.match(answer).hasMatch() ? answer : QString();
}

} // namespace

// A named address is used even when it is empty; only the default address falls back to Port_01.
QString ServerAddress::url() const {
    return m_named ? m_url : serverUrl();
}

// The server reads these fields in this order, so a new field must go where the server expects it.
QStringList ReportFilter::lines() const {
    return {line("c_permission", c_permission),
            line("n_permission", n_permission),
            line("fdate", fdate),
            line("tdate", tdate),
            line("ftime", ftime),
            line("ttime", ttime),
            line("cp", cp),
            line("cp_expert", cp_expert),
            line("cs", cs),
            line("c_pay", c_pay),
            line("c_bnk", c_bnk),
            line("c_insura", c_insura),
            line("c_insura_sub", c_insura_sub),
            line("ins_cp", ins_cp),
            line("edi_cp", edi_cp),
            line("del_cp", del_cp),
            line("descr", descr)};
}

// Sixteen lines in the posted order, which both person writes place right after their leading id
// (and cp) lines.
QStringList PersonDirectValues::lines() const {
    return {line("np", np),       line("nid", nid),     line("unid", unid),     line("eid", eid),
            line("fname", fname), line("lname", lname), line("father", father), line("mobil", mobil),
            line("tel", tel),     line("fax", fax),     line("email", email),   line("web", web),
            line("addr1", addr1), line("pocd1", pocd1), line("addr2", addr2),   line("pocd2", pocd2)};
}

bool isStatusRow(DataSet& table, bool exactWidth) {
    // Exactly one record: a result set with several rows is never read as a status.
    if (!table.isActive() || table.recordCount() != 1)
        return false;
    // For example, four columns pass when exactWidth is false and fail when it is true; two
    // columns always fail, before fieldDef(2) is ever read.
    if (exactWidth ? table.fieldCount() != 3 : table.fieldCount() <= 2)
        return false;
    return table.fieldDef(0).name == QLatin1String("s_result") &&
           table.fieldDef(1).name == QLatin1String("s_message") &&
           table.fieldDef(2).name == QLatin1String("s_param");
}

namespace {
qint64 openDataSet(DataSet& table, const OpNumber& id, const QString& sp_param, const QString& token,
                   const QString& userCode, const ServerAddress& server, bool showRefusal) {
    // Logged before the post, with the catalogue name and description when the operation is in the
    // catalogue.
    if (programState().logOn) {
        QString name, descr;
        if (findCatalogueRow(id, name, descr)) {
            Write_Prog_Log(QStringLiteral("-"));
            Write_Prog_Log(id.text + QLatin1String("   ") + sp_param + QLatin1String("  ") + name +
                           QLatin1String("       ") + descr);
            Write_Prog_Log(QStringLiteral("-"));
        }
        Write_Prog_Log(urlLogLine(server, id, sp_param, token, userCode));
    }
    // Drops any filter the table carried before the reload.
    table.setFiltered(false);
    resetTable(table);
    postInto(table, sessionLines(id, sp_param, token, userCode), server);
    // Inactive after the post means a restart in progress, an "error" answer or nothing loaded;
    // each of these gives 0.
    if (!table.isActive())
        return 0;
    // value() reads the current record, so the cursor is put on a row. A status row is the table's
    // only record.
    table.last();
    if (!isStatusRow(table, false))
        return 0;
    const qint64 result = statusResult(table);
    // A result of 0 or below is a refusal; its s_message is shown only when the caller did not ask
    // to show it itself.
    if (result < 1 && showRefusal)
        interaction().showMessage(table.value(1));
    // Checked after the message is shown, so the user sees the refusal before a restart.
    restartWhenAsked(table.value(0));
    return result;
}
} // namespace

qint64 Server_Open_DataSet(DataSet& table, const OpNumber& id, const QString& sp_param, const QString& token,
                           const QString& userCode, const ServerAddress& server) {
    return openDataSet(table, id, sp_param, token, userCode, server, true);
}

qint64 Server_Open_DataSet_Unshown(DataSet& table, const OpNumber& id, const QString& sp_param,
                                   const QString& token, const QString& userCode) {
    return openDataSet(table, id, sp_param, token, userCode, {}, false);
}

qint64 Server_Exec_Operation(const OpNumber& id, const QString& sp_param, const QString& token,
                             const QString& userCode, const ServerAddress& server) {
    // A table of its own that the caller never sees; only the status is returned.
    DataSet table;
    postInto(table, sessionLines(id, sp_param, token, userCode), server);
    if (programState().logOn) {
        QString name, descr;
        if (findCatalogueRow(id, name, descr))
            Write_Prog_Log(id.text + QLatin1String("       ") + name + QLatin1String("       ") + descr);
        Write_Prog_Log(urlLogLine(server, id, sp_param, token, userCode));
    }
    // Requires exactly three columns, so a status answer with extra columns returns 0 here.
    if (!isStatusRow(table, true))
        return 0;
    table.first();
    const qint64 result = statusResult(table);
    if (result < 1) {
        // The confirm switch chooses the confirm dialog over a plain message for a refusal.
        if (programState().confirmSwitch)
            interaction().showConfirmMessage(table.value(1));
        else
            interaction().showMessage(table.value(1));
    }
    restartWhenAsked(table.value(0));
    return result;
}

int Delete_Permission_Direct(const QString& cp, const QString& c_permission, const QString& token,
                             const QString& userCode) {
    DataSet table;
    // The operation number is fixed; the values are posted as named fields with the session lines
    // last.
    postInto(table, {line("id", QStringLiteral("2461")), line("cp", cp), line("c_permission", c_permission),
                     line("Login_User_Token", token), line("Login_User_cp", userCode)});
    if (!isStatusRow(table, false))
        return 0;
    table.first();
    // Compared as text with "1"; the same untrimmed text is what the restart check sees.
    const QString result = table.value(0);
    if (result != QLatin1String("1"))
        interaction().showMessage(QLatin1String("s_resul=") + result + LfCr + QLatin1String("s_message=") +
                                  table.value(1) + LfCr + QLatin1String("s_param=") + table.value(2));
    restartWhenAsked(result);
    return result.trimmed().toInt(); // not a number: nothing was revoked
}

void Server_Open_DataSet_Id_Only(DataSet& table, const OpNumber& id) {
    // Only the id is posted, with no session lines, and no status is read from the answer.
    resetTable(table);
    postInto(table, {line("id", id.text)});
}

qint64 Server_Open_Report_DataSet(DataSet& table, const OpNumber& id, const ReportFilter& filter,
                                  const QString& token, const QString& userCode) {
    resetTable(table);
    QStringList lines{line("id", id.text)};
    lines += filter.lines();
    lines << line("Login_User_Token", token) << line("Login_User_cp", userCode);
    postInto(table, lines);
    if (!table.isActive())
        return 0;
    // A status row means the server answered with a verdict instead of report rows. Any other
    // answer returns its row count, so 25 rows give 25.
    if (isStatusRow(table, true)) {
        table.first();
        const qint64 result = statusResult(table);
        if (result <= 0) {
            // Each label and value in the message is separated by two line-break pairs.
            const QString twice = LfCr + LfCr;
            interaction().showMessage(QLatin1String("s_resul=") + table.value(0) + twice +
                                      QLatin1String("s_message=") + twice + table.value(1) + twice +
                                      QLatin1String("s_param=") + twice + table.value(2));
        }
        restartWhenAsked(table.value(0));
        return result;
    }
    return table.recordCount();
}

namespace {
// Shared by the file insert and update routines: a fresh table, a status row of three or more
// columns, and the message shown for a result of 0 or below.
qint64 fileOperation(const QStringList& lines) {
    DataSet table;
    postInto(table, lines);
    if (!isStatusRow(table, false))
        return 0;
    table.first();
    const qint64 result = statusResult(table);
    if (result <= 0)
        interaction().showMessage(QLatin1String("s_resul=") + table.value(0) + LfCr +
                                  QLatin1String("s_message=") + table.value(1) + LfCr +
                                  QLatin1String("s_param=") + table.value(2));
    restartWhenAsked(table.value(0));
    return result;
}
} // namespace

qint64 Server_Insert_File(const OpNumber& id, const QString& cp, const QString& cfile, const QString& nfile,
                          const QString& pfile, const QString& token, const QString& userCode) {
    return fileOperation({line("id", id.text), line("cp", cp), line("cfile", cfile), line("nfile", nfile),
                          line("pfile", pfile), line("Login_User_Token", token),
                          line("Login_User_cp", userCode)});
}

qint64 Server_Update_File(const OpNumber& id, const QString& id_file, const QString& cfile,
                          const QString& nfile, const QString& pfile, const QString& token,
                          const QString& userCode) {
    return fileOperation({line("id", id.text), line("id_file", id_file), line("cfile", cfile),
                          line("nfile", nfile), line("pfile", pfile), line("Login_User_Token", token),
                          line("Login_User_cp", userCode)});
}

QString Server_Date() {
    QString answer;
    // The decoded answer is returned unchecked; it is empty on "error" or during a restart.
    return postDirect({line("id", QStringLiteral("1010"))}, answer) ? answer : QString();
}

QString Server_Time() {
    QString answer;
    // An answer that is not a time of day becomes empty, just as "error" does.
    return postDirect({line("id", QStringLiteral("1011"))}, answer) ? timeOfDay(answer) : QString();
}

QString Server_Get_File_Data(const OpNumber& id, const QString& id_file, const QString& token,
                             const QString& userCode) {
    QString answer;
    if (!postDirect({line("id", id.text), line("id_file", id_file), line("Login_User_Token", token),
                     line("Login_User_cp", userCode)},
                    answer))
        return QStringLiteral("0");
    return answer;
}

int Person_Insert_Direct(const PersonDirectValues& person, const QString& token, const QString& userCode) {
    QStringList lines{line("id", QStringLiteral("2223"))};
    lines += person.lines();
    // The user code is posted twice, under login_user_cp and Login_User_cp, as the person write
    // fields expect.
    lines << line("login_user_cp", userCode) << line("Login_User_Token", token)
          << line("Login_User_cp", userCode);
    QString answer;
    // On "error" or during a restart the result is 0 and no number is parsed.
    return postDirect(lines, answer) ? answeredNumber(QStringLiteral("2223"), answer) : 0;
}

int Person_Update_Direct(const QString& cp, const PersonDirectValues& person, const QString& token,
                         const QString& userCode) {
    QStringList lines{line("id", QStringLiteral("2224")), line("cp", cp)};
    lines += person.lines();
    lines << line("login_user_cp", userCode) << line("Login_User_Token", token)
          << line("Login_User_cp", userCode);
    QString answer;
    return postDirect(lines, answer) ? answeredNumber(QStringLiteral("2224"), answer) : 0;
}

} // namespace kv
