#pragma once

#include <QByteArray>
#include <QString>

namespace zeltra {

// Protects secrets at rest (passwords, tokens) with an authenticated cipher
// (libsodium secretbox). The master key lives in the user's keyring; where no
// keyring service answers it lives in a 0600 key file of the profile.
//
// A protected value reads "zs1:" followed by base64(nonce | ciphertext), so a
// clear value written by an earlier version is recognised and read as itself.
// The empty text stays empty.
class SecretProtector {
public:
    static SecretProtector& instance();

    // Loads (or creates) the master key of the current profile. Called once at
    // start; protect/unprotect call it when nobody did.
    void loadKey();
    // Uses this key from now on (32 bytes); for tests and tools.
    void setKey(const QByteArray& key);
    bool hasKey() const { return !key_.isEmpty(); }

    QString protect(const QString& clear);
    // Throws AppError for a damaged value or one protected with another key.
    QString unprotect(const QString& stored);
    static bool isProtected(const QString& stored);

private:
    QByteArray readKeyring(bool& keyringWorks) const;
    bool writeKeyring(const QByteArray& key) const;
    QByteArray key_;
};

}  // namespace zeltra
