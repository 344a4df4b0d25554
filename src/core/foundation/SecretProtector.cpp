/*
 * Encrypts texts for storage under one master key and decrypts them again. Both directions go
 * through requireKey, which has loadKey look for the key when it is first needed: in the key file,
 * then in the keyring if the settings allow it. loadKey makes no key itself; it notes in createIn_
 * where one may be made, and createKey makes it only when a value is to be protected. problem_
 * carries the reason for a missing key into the error thrown. The profile must be chosen before
 * the first use, because it names both the key file and the keyring entry.
 */
#include "SecretProtector.h"

#include "Error.h"
#include "PrivateFiles.h"
#include "Profile.h"

#include <qt6keychain/keychain.h>
#include <sodium.h>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QTimer>

namespace zeltra {

Q_LOGGING_CATEGORY(lcSecrets, "zeltra.secrets")

namespace {
// Marks a stored value as encrypted. With another prefix, values saved earlier would no longer be
// recognised, and unprotect would hand back their encoded text as it is.
const QString kPrefix = QStringLiteral("zs1:");
const QString kService = QStringLiteral("zeltra-stores");

// Profiles do not share a key: the folder /srv/a has the entry "master-key:/srv/a". A folder that
// is moved or renamed therefore looks for a different entry.
QString keyringEntry() {
    const auto& p = Profile::current();
    return p.isFolder() ? QStringLiteral("master-key:") + p.folder() : QStringLiteral("master-key");
}

void ensureSodium() {
    // sodium_init returns 1 when the library is already running, so only a negative result is a
    // failure and repeated calls do no harm.
    if (sodium_init() < 0)
        throw AppError(QStringLiteral("The cryptography library failed to start."));
}

// Runs a keychain job to its end, waiting at most five seconds.
bool runJob(QKeychain::Job& job) {
    QEventLoop loop;
    // True says only that the job ended, so callers still have to check its error. The flag also
    // covers a job that ends inside start(): quitting a loop that is not yet running has no
    // effect, and exec() would then wait for the timer.
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    // The callers keep the job on their stack, so it must not delete itself when it finishes.
    job.setAutoDelete(false);
    job.start();
    if (!finished) loop.exec();
    return finished;
}

// Whether this session has a keyring service at all (running, or started on
// demand): without one the key file is the designed place of the key, and a
// failing keyring job says nothing about a key that might exist.
bool keyringServiceExists() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    const QStringList services = {QStringLiteral("org.freedesktop.secrets"),
                                  QStringLiteral("org.kde.kwalletd6"),
                                  QStringLiteral("org.kde.kwalletd5"),
                                  QStringLiteral("org.kde.kwalletd")};
    for (const auto& name : services)
        if (bus.interface()->isServiceRegistered(name)) return true;
    // The check above sees running services only; a keyring that the bus would start on demand
    // appears just in this list.
    const QDBusMessage reply = bus.call(
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                       QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"),
                                       QStringLiteral("ListActivatableNames")),
        QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    const QStringList activatable = reply.arguments().constFirst().toStringList();
    for (const auto& name : services)
        if (activatable.contains(name)) return true;
    return false;
}
}  // namespace

SecretProtector& SecretProtector::instance() {
    static SecretProtector p;
    return p;
}

// A key of the wrong length throws before anything changes, so the key held until then stays in
// use.
void SecretProtector::setKey(const QByteArray& key) {
    if (key.size() != crypto_secretbox_KEYBYTES)
        throw AppError(QStringLiteral("The master key has the wrong length."));
    key_ = key;
    problem_.clear();
    createIn_ = CreateIn::Nowhere;
}

void SecretProtector::clearKey() {
    key_.clear();
    problem_.clear();
    // Lets the next read or write search for the key again; the key file and the keyring entry are
    // not touched.
    tried_ = false;
    createIn_ = CreateIn::Nowhere;
}

void SecretProtector::setKeyring(Keyring keyring) {
    keyring_ = std::move(keyring);
}

SecretProtector::Keyring SecretProtector::systemKeyring() {
    Keyring k;
    k.read = [](QByteArray& key) {
        if (!keyringServiceExists()) return KeyringAnswer::NoService;
        QKeychain::ReadPasswordJob job(kService);
        job.setKey(keyringEntry());
        if (!runJob(job)) return KeyringAnswer::NoAnswer;
        switch (job.error()) {
            case QKeychain::NoError:
                key = job.binaryData();
                return KeyringAnswer::Found;
            case QKeychain::EntryNotFound:
                return KeyringAnswer::NotFound;
            case QKeychain::NoBackendAvailable:
            case QKeychain::NotImplemented:
                qCDebug(lcSecrets) << "no keyring service:" << job.errorString();
                return KeyringAnswer::NoService;
            // Other errors, such as a refused access, do not prove that the entry is missing.
            // Reporting NotFound here would let createKey replace a key that still protects saved
            // values.
            default:
                qCWarning(lcSecrets) << "the keyring refused:" << job.errorString();
                return KeyringAnswer::NoAnswer;
        }
    };
    k.write = [](const QByteArray& key) {
        QKeychain::WritePasswordJob job(kService);
        job.setKey(keyringEntry());
        job.setBinaryData(key);
        return runJob(job) && job.error() == QKeychain::NoError;
    };
    return k;
}

namespace {
QByteArray newKey() {
    QByteArray key(crypto_secretbox_KEYBYTES, '\0');
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(key.data()));
    return key;
}

// A new key in a file only its owner may read.
void writeKeyFile(const QString& keyFile, const QByteArray& key) {
    makePrivateFolder(QFileInfo(keyFile).absolutePath());
    QSaveFile out(keyFile);
    if (!out.open(QIODevice::WriteOnly))
        throw AppError(QStringLiteral("The key file %1 cannot be written.").arg(keyFile));
    // Set before the key is written, so that the temporary file is closed to others by the time it
    // holds the key.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(key.toBase64());
    // commit also fails when the write before it failed, and it renames the finished file into
    // place, so a half-written key file does not appear.
    if (!out.commit())
        throw AppError(QStringLiteral("The key file %1 cannot be written.").arg(keyFile));
    QFile::setPermissions(keyFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
}  // namespace

void SecretProtector::loadKey() {
    ensureSodium();
    tried_ = true;
    createIn_ = CreateIn::Nowhere;
    const QString keyFile = Profile::current().keyFile();
    QFile file(keyFile);
    // The key file wins over the keyring. One that exists but cannot be read, or decodes to the
    // wrong length, throws here instead of falling through, and createIn_ stays Nowhere, so no new
    // key is written over it.
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("The key file %1 cannot be read.").arg(keyFile));
        setKey(QByteArray::fromBase64(file.readAll().trimmed()));
        return;
    }
    key_.clear();

    if (AppSettings::load().useKeyring) {
        if (!keyring_.read) keyring_ = systemKeyring();
        QByteArray key;
        switch (keyring_.read(key)) {
            case KeyringAnswer::Found:
                if (key.size() == crypto_secretbox_KEYBYTES) {
                    setKey(key);
                    return;
                }
                // A damaged entry is kept as it is: replacing it would lose
                // whatever it protected.
                problem_ = QStringLiteral("the master key in the keyring is damaged");
                qCWarning(lcSecrets).noquote() << problem_;
                return;
            case KeyringAnswer::NoAnswer:
                // Never a new key here: the keyring may well hold the key of
                // the saved values and answer next time.
                problem_ = QStringLiteral(
                               "the keyring did not answer in time or refused; unlock it and "
                               "try again (or set secrets/useKeyring=false in %1)")
                               .arg(Profile::current().settingsFile());
                qCWarning(lcSecrets).noquote() << problem_;
                return;
            case KeyringAnswer::NotFound:
                // The keyring works and holds no key: a value protected
                // before cannot be read anyway.
                createIn_ = CreateIn::Keyring;
                // Reported only when a value is read; a write goes on to createKey, and setKey
                // clears this text.
                problem_ = QStringLiteral("the keyring holds no master key");
                return;
            case KeyringAnswer::NoService:
                break;
        }
    }
    // Reached when the keyring is switched off or there is no service for it.
    createIn_ = CreateIn::KeyFile;
    problem_ = QStringLiteral("there is no key file %1").arg(keyFile);
}

// The key is stored first and taken into use afterwards: if storing it throws, no value has been
// encrypted with a key that would be lost when the program ends.
void SecretProtector::createKey() {
    const QByteArray key = newKey();
    if (createIn_ == CreateIn::Keyring && keyring_.write && keyring_.write(key)) {
        setKey(key);
        return;
    }
    // No keyring (or it would not take the key): a file only its owner may read.
    writeKeyFile(Profile::current().keyFile(), key);
    setKey(key);
}

// Returns only with a key in place. After NoAnswer a read fails at once while a write asks the
// keyring again; after NotFound a read fails too, but a write creates the key without asking
// again.
void SecretProtector::requireKey(bool forWrite) {
    if (hasKey()) return;
    // A keyring that did not answer is asked again only for a write, so that
    // reading a row does not wait for it each time.
    if (!tried_ || (forWrite && createIn_ == CreateIn::Nowhere)) loadKey();
    // A new key only when none exists anywhere, and only to protect a new
    // value: a value read without its key stays unreadable instead.
    if (!hasKey() && forWrite && createIn_ != CreateIn::Nowhere) createKey();
    if (!hasKey())
        throw AppError(
            forWrite ? QStringLiteral("The sign-in cannot be kept safely: %1.").arg(problem_)
                     : QStringLiteral("A protected value cannot be read: %1.").arg(problem_));
}

bool SecretProtector::isProtected(const QString& stored) {
    return stored.startsWith(kPrefix);
}

QString SecretProtector::protect(const QString& clear) {
    // An empty text needs no key and must not cause one to be made; without the prefix, unprotect
    // returns it unchanged.
    if (clear.isEmpty()) return clear;
    requireKey(true);
    ensureSodium();
    const QByteArray plain = clear.toUtf8();
    // Layout: 24 bytes of nonce, 16 of authentication tag, then as many as the text has. Five
    // bytes of text make 45 here, 60 characters in Base64 and 64 with the prefix.
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    // A nonce must not repeat under the same key, so each value gets a fresh random one. The same
    // text therefore gives a different result each time, and stored values cannot be compared for
    // equality.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()), nonce,
                          reinterpret_cast<const unsigned char*>(key_.constData()));
    return kPrefix + QString::fromLatin1(out.toBase64());
}

QString SecretProtector::unprotect(const QString& stored) {
    if (!isProtected(stored)) return stored;
    requireKey(false);
    ensureSodium();
    // Invalid Base64 gives an empty array, which the size check below turns into the error for
    // damaged values.
    const QByteArray raw = QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    const auto minSize =
        static_cast<qsizetype>(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
    // Keeps the length computed for the plain text from going negative; exactly 40 bytes pass and
    // stand for an empty text.
    if (raw.size() < minSize)
        throw AppError(QStringLiteral("A protected value is damaged and cannot be read."));
    const auto* nonce = reinterpret_cast<const unsigned char*>(raw.constData());
    const auto cipherSize = raw.size() - crypto_secretbox_NONCEBYTES;
    QByteArray plain(cipherSize - crypto_secretbox_MACBYTES, '\0');
    // The tag is verified before the text is decrypted, so an altered value gives an error and not
    // garbled text.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(cipherSize), nonce,
                                   reinterpret_cast<const unsigned char*>(key_.constData())) != 0)
        throw AppError(QStringLiteral(
            "A protected value cannot be read: it is damaged or was protected with another key."));
    return QString::fromUtf8(plain);
}

}  // namespace zeltra
