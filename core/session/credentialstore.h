#pragma once

#include <QString>
#include <optional>

namespace kv {

// Where remembered passwords live: the desktop's credential store, never a
// file. When no store is available a password is simply not remembered.
class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    // Stores a secret under a key; false when no store took it.
    virtual bool write(const QString& key, const QString& secret) = 0;
    // The secret stored under the key, or nothing.
    virtual std::optional<QString> read(const QString& key) = 0;
    virtual void remove(const QString& key) = 0;
};

// The store in force: the system's, unless a test installed another.
CredentialStore& credentialStore();
CredentialStore* setCredentialStore(CredentialStore* replacement);

// The key of one remembered password of this installation (program folder).
QString credentialKey(const QString& purpose);

} // namespace kv
