/*
 * Puts the CredentialStore interface on the desktop keychain through QtKeychain, running each
 * asynchronous job to completion inside a local event loop. A test can install a replacement
 * through one global pointer, which credentialStore() checks before falling back to the keychain.
 * Keys are prefixed with the program folder. configPassword uses whichever store is in force to
 * move a password out of an INI key.
 */
#include "core/session/credentialstore.h"

#include "core/base/clientconfig.h"
#include "core/base/inifile.h"

#include <QDir>

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace kv {

namespace {

// Every key this program writes is grouped under this one keychain service name.
const QString serviceName = QStringLiteral("Kv_Client");

// The system's credential store through QtKeychain, used synchronously.
class KeychainStore final : public CredentialStore {
public:
    bool write(const QString& key, const QString& secret) override {
        QKeychain::WritePasswordJob job(serviceName);
        job.setAutoDelete(false);
        // With the insecure fallback off, a missing keychain backend makes the job fail instead of
        // storing the secret elsewhere, so write returns false.
        job.setInsecureFallback(false);
        job.setKey(key);
        job.setTextData(secret);
        return run(job);
    }

    std::optional<QString> read(const QString& key) override {
        QKeychain::ReadPasswordJob job(serviceName);
        job.setAutoDelete(false);
        job.setInsecureFallback(false);
        job.setKey(key);
        if (!run(job))
            return std::nullopt;
        return job.textData();
    }

    void remove(const QString& key) override {
        QKeychain::DeletePasswordJob job(serviceName);
        job.setAutoDelete(false);
        job.setInsecureFallback(false);
        job.setKey(key);
        run(job);
    }

private:
    // Connecting finished before start ensures the signal that quits the loop cannot be missed.
    // User input is held back while waiting, but other events still run. Any job error, including
    // a key that does not exist on read, becomes false.
    static bool run(QKeychain::Job& job) {
        QEventLoop loop;
        QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
        job.start();
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        return job.error() == QKeychain::NoError;
    }
};

KeychainStore& systemStore() {
    static KeychainStore store;
    return store;
}

// Null until setCredentialStore installs a store; the pointer is not owned here.
CredentialStore* g_store = nullptr;

} // namespace

CredentialStore& credentialStore() {
    return g_store ? *g_store : systemStore();
}

// Returns the store it replaces so the caller can restore it; passing nullptr returns to the
// system keychain.
CredentialStore* setCredentialStore(CredentialStore* replacement) {
    CredentialStore* previous = g_store;
    g_store = replacement;
    return previous;
}

QString credentialKey(const QString& purpose) {
    return clientConfig().programFolder + QLatin1Char('#') + purpose;
}

QString configPassword(IniFile& ini, const QString& section, const QString& key, const QString& purpose) {
    // Example: with an empty purpose, file <programFolder>/Config/a.ini, section db and key pwd,
    // the store key becomes <programFolder>#Config/a.ini/db/pwd.
    const QString storeKey = credentialKey(
        !purpose.isEmpty()
            ? purpose
            : QStringLiteral("%1/%2/%3")
                  .arg(QDir(clientConfig().programFolder).relativeFilePath(ini.fileName()), section, key));
    const QString plain = ini.readString(section, key);
    if (plain.isEmpty())
        return credentialStore().read(storeKey).value_or(QString());
    // When the write fails, the password stays in the file and is still returned.
    if (credentialStore().write(storeKey, plain))
        ini.writeString(section, key, QString());
    return plain;
}

} // namespace kv
