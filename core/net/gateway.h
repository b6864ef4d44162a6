#pragma once

#include <QString>
#include <QStringList>

namespace kv {

class DataSet;

// An operation number: the decimal text that names one server operation.
struct OpNumber {
    QString text;
    OpNumber(int number) : text(QString::number(number)) {}
    OpNumber(const QString& number) : text(number) {}
    OpNumber(const char* number) : text(QString::fromLatin1(number)) {}
};

// The filter values of a server report, posted as named fields in this order.
struct ReportFilter {
    QString c_permission, n_permission, fdate, tdate, ftime, ttime, cp, cp_expert, cs, c_pay, c_bnk, c_insura,
        c_insura_sub, ins_cp, edi_cp, del_cp, descr;
    QStringList lines() const; // name=value, in the posted order
};

// The sixteen person values of the legacy person writes, in the posted order.
struct PersonDirectValues {
    QString np, nid, unid, eid, fname, lname, father, mobil, tel, fax, email, web, addr1, pocd1, addr2, pocd2;
    QStringList lines() const;
};

// Where a request goes. By default the application server: Port_01 as it
// stands when the request is sent. A window that works with another server of
// the same interface (the ticket server, the relay server, the second image
// server) names that server's address for its own requests only, so every
// other request of the program keeps going to Port_01 meanwhile.
class ServerAddress {
public:
    ServerAddress() = default; // Port_01
    static ServerAddress named(const QString& url) { return ServerAddress(url); }

    bool isNamed() const { return m_named; }
    // The address posted to: the named one (even when empty), else Port_01.
    QString url() const;

private:
    explicit ServerAddress(const QString& url) : m_url(url), m_named(true) {}
    QString m_url;
    bool m_named = false;
};

// The status-row test: one row whose first three columns are exactly
// s_result, s_message, s_param; `exactWidth` asks for exactly three columns.
bool isStatusRow(DataSet& table, bool exactWidth);

// Every numbered operation runs through these routines. They post to Port_01
// (or to the address the call names) with the configured wire coding, load the
// answer, read the server's verdict from the status row, show its message and
// restart the program when asked to. A failure of the exchange raises
// HttpError; an unreadable answer AnswerError, a status that is no whole
// number ConversionError. The status is a 64-bit number: it carries the keys
// the server hands out.
qint64 Server_Open_DataSet(DataSet& table, const OpNumber& id, const QString& sp_param, const QString& token,
                           const QString& userCode, const ServerAddress& server = {});
// The same post, leaving a refusal's message (s_message of the table) to the
// caller, which shows it in its own words.
qint64 Server_Open_DataSet_Unshown(DataSet& table, const OpNumber& id, const QString& sp_param,
                                   const QString& token, const QString& userCode);
qint64 Server_Exec_Operation(const OpNumber& id, const QString& sp_param, const QString& token,
                             const QString& userCode, const ServerAddress& server = {});
void Server_Open_DataSet_Id_Only(DataSet& table, const OpNumber& id);
qint64 Server_Open_Report_DataSet(DataSet& table, const OpNumber& id, const ReportFilter& filter,
                                  const QString& token, const QString& userCode);
qint64 Server_Insert_File(const OpNumber& id, const QString& cp, const QString& cfile, const QString& nfile,
                          const QString& pfile, const QString& token, const QString& userCode);
qint64 Server_Update_File(const OpNumber& id, const QString& id_file, const QString& cfile, const QString& nfile,
                          const QString& pfile, const QString& token, const QString& userCode);

// Revokes one permission of a user (2461) with its values posted as named
// fields. A status row whose s_result is not "1" is shown with its three
// values (a restart code restarts the program); the result is s_result as a
// number, and 0 for any other answer.
int Delete_Permission_Direct(const QString& cp, const QString& c_permission, const QString& token,
                             const QString& userCode);

// Direct posts: plain-text answers, no status row, no message.
QString Server_Date();
// The server's time of day as it wrote it; empty on "error" and on an answer that is no time.
QString Server_Time();
QString Server_Get_File_Data(const OpNumber& id, const QString& id_file, const QString& token,
                             const QString& userCode);
// The legacy person writes (2223 insert, 2224 update): the person's values as
// named fields, login_user_cp, then the session's token and user code like
// every other request. The answer is the person's code (insert) or a result; an
// answer that is no number raises AnswerError, which does not quote it.
int Person_Insert_Direct(const PersonDirectValues& person, const QString& token, const QString& userCode);
int Person_Update_Direct(const QString& cp, const PersonDirectValues& person, const QString& token,
                         const QString& userCode);

} // namespace kv
