#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace zeltra {

// Protects secrets at rest (passwords, tokens) with an authenticated cipher
// (libsodium secretbox). The master key lives in the user's keyring; where no
// keyring service exists it lives in a 0600 key file of the profile.
//
// A protected value reads "zs1:" followed by base64(nonce | ciphertext), so a
// clear value written by an earlier version is recognised and read as itself.
// The empty text stays empty.
//
// A master key is never replaced: a new one is made only when the key store
// answered that it holds none (or no keyring is used and there is no key
// file). A keyring that does not answer in time (or refuses) leaves the key
// unset for the process: protected values then cannot be read (the session
// reads as signed out) and new ones cannot be written, with keyProblem()
// saying why, instead of a new key that would make every saved value
// unreadable for good.
class SecretProtector {
public:
    static SecretProtector& instance();

    // What the keyring answered to a read of the master key.
    enum class KeyringAnswer {
        Found,      // the key is in `key`
        NotFound,   // the keyring works and holds no key
        NoService,  // no keyring service on this machine
        NoAnswer,   // no answer in time, or an error (locked, refused)
    };
    struct Keyring {
        std::function<KeyringAnswer(QByteArray& key)> read;
        std::function<bool(const QByteArray& key)> write;
    };
    // The user's keyring through QtKeychain (default); tests put their own.
    void setKeyring(Keyring keyring);
    static Keyring systemKeyring();

    // Loads the master key of the current profile: the key file, else the
    // keyring. Makes none: protect() makes one when it needs one and none
    // exists anywhere. Called once at start; protect/unprotect call it when
    // nobody did. Throws only when the key file cannot be read.
    void loadKey();
    // Uses this key from now on (32 bytes); for tests and tools.
    void setKey(const QByteArray& key);
    // Forgets the key (tests: a new profile).
    void clearKey();
    bool hasKey() const { return !key_.isEmpty(); }
    // Why no key is loaded; empty when one is or none was looked for.
    const QString& keyProblem() const { return problem_; }

    // Throws AppError when no key can be had (keyProblem()).
    QString protect(const QString& clear);
    // Throws AppError for a damaged value, one protected with another key, or
    // when no key can be had.
    QString unprotect(const QString& stored);
    static bool isProtected(const QString& stored);

private:
    void requireKey(bool forWrite);
    void createKey();
    // Where a new key may be made: only where the key store said it has none.
    enum class CreateIn { Nowhere, Keyring, KeyFile };
    Keyring keyring_;
    QByteArray key_;
    QString problem_;
    bool tried_ = false;
    CreateIn createIn_ = CreateIn::Nowhere;
};

}  // namespace zeltra
