#pragma once

#include "core/session/credentialstore.h"

#include <QMap>

namespace kv::test {

// A credential store in memory, installed for the lifetime of the object.
class MemoryCredentialStore : public CredentialStore {
public:
    MemoryCredentialStore() : m_previous(setCredentialStore(this)) {}
    ~MemoryCredentialStore() override { setCredentialStore(m_previous); }

    bool write(const QString& key, const QString& secret) override {
        if (!acceptsWrites)
            return false;
        secrets[key] = secret;
        return true;
    }
    std::optional<QString> read(const QString& key) override {
        if (!secrets.contains(key))
            return std::nullopt;
        return secrets.value(key);
    }
    void remove(const QString& key) override { secrets.remove(key); }

    QMap<QString, QString> secrets;
    // Off: the store refuses every write, as when no desktop store is available.
    bool acceptsWrites = true;

private:
    CredentialStore* m_previous;
};

} // namespace kv::test
