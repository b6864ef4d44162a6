#pragma once

#include <QString>
#include <exception>
#include <string>

namespace kv {

// Base of every error the client raises on purpose. The text is what the
// user sees in the error box, so it is kept as a QString.
class Error : public std::exception {
public:
    explicit Error(QString message) : m_message(std::move(message)), m_utf8(m_message.toStdString()) {}
    const char* what() const noexcept override { return m_utf8.c_str(); }
    const QString& message() const { return m_message; }

private:
    QString m_message;
    std::string m_utf8;
};

// The HTTP exchange failed: no connection, refused, dropped, or an HTTP error status.
class HttpError : public Error {
public:
    HttpError(QString message, int status = 0) : Error(std::move(message)), m_status(status) {}
    int status() const { return m_status; }

private:
    int m_status;
};

// An answer arrived but cannot be read (not JSON, no "Data" array, bad Base64).
class AnswerError : public Error {
public:
    using Error::Error;
};

// Misuse of a data set: unknown field, wrong state, required value missing.
// A missing column or a closed table mostly means a server answer of the
// wrong shape: such an error also carries the user's wording (which list,
// what is missing) and a key that stays the same for every repeat of that
// fault on that list, so the user is told once.
class DataSetError : public Error {
public:
    using Error::Error;
    DataSetError(QString message, QString userMessage, QString onceKey)
        : Error(std::move(message)), m_userMessage(std::move(userMessage)), m_onceKey(std::move(onceKey)) {}
    const QString& userMessage() const { return m_userMessage; }
    const QString& onceKey() const { return m_onceKey; }

private:
    QString m_userMessage;
    QString m_onceKey;
};

// A text that should convert to a number, date or boolean does not.
class ConversionError : public Error {
public:
    using Error::Error;
};

} // namespace kv
