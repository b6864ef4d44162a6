#pragma once

#include "demo/server/loopbackserver.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>

namespace kv::demo {

// The parameter text of an operation split into its values: each value in
// single quotes with a quote inside doubled, values joined by commas. A text
// that does not follow the rule gives nothing.
std::optional<QStringList> splitSpParam(const QString& spParam);

// The weekday code of a day as the book's day list gives it: Saturday is 0, Friday 6.
int weekCode(const QDate& day);

// The demo clinic's records, kept in one SQLite database so that what a user
// saved is found again, also after the server restarts. The operations of the
// built windows that register, find, read and change persons, price services,
// store receptions and stock documents are answered from it; every other
// operation is left to the answer files.
class DemoClinic {
public:
    // Opens (or makes, from the seed rows of `seedFolder`, the demo's answer
    // files) the database at `databasePath`. `fresh` throws the old one away.
    // Throws std::runtime_error when the database cannot be opened.
    DemoClinic(const QString& databasePath, const QString& seedFolder, bool fresh);
    ~DemoClinic();

    DemoClinic(const DemoClinic&) = delete;
    DemoClinic& operator=(const DemoClinic&) = delete;

    // The answer to an operation the clinic keeps; nothing for the others.
    std::optional<loopback::Reply> answer(const loopback::Request& request);

    // The operations answered from the database.
    static const QList<int>& keptOperations();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace kv::demo
