#pragma once

#include <QString>
#include <optional>

namespace kv {

class IniFile;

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

// The password of an outside service that sites put in an INI key. A password
// found in the key moves to the store under credentialKey(purpose) and the key
// is blanked only once the store has taken it (blanking it otherwise would lose
// the password); the key's password is returned either way. An empty key gives
// the stored password, or "". An empty `purpose` stands for the file's path
// under the program folder, the section and the key. Nothing is logged; a file
// that cannot be blanked raises kv::Error as IniFile's writes do.
QString configPassword(IniFile& ini, const QString& section, const QString& key, const QString& purpose = {});

} // namespace kv
