#include "SecretProtector.h"

#include "Error.h"
#include "Profile.h"

#include <qt6keychain/keychain.h>
#include <sodium.h>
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
const QString kPrefix = QStringLiteral("zs1:");
const QString kService = QStringLiteral("zeltra-stores");

QString keyringEntry() {
    const auto& p = Profile::current();
    return p.isFolder() ? QStringLiteral("master-key:") + p.folder() : QStringLiteral("master-key");
}

void ensureSodium() {
    if (sodium_init() < 0)
        throw AppError(QStringLiteral("The cryptography library failed to start."));
}

// Runs a keychain job to its end, waiting at most five seconds.
bool runJob(QKeychain::Job& job) {
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    job.setAutoDelete(false);
    job.start();
    if (!finished) loop.exec();
    return finished;
}
}  // namespace

SecretProtector& SecretProtector::instance() {
    static SecretProtector p;
    return p;
}

void SecretProtector::setKey(const QByteArray& key) {
    if (key.size() != crypto_secretbox_KEYBYTES)
        throw AppError(QStringLiteral("The master key has the wrong length."));
    key_ = key;
}

QByteArray SecretProtector::readKeyring(bool& keyringWorks) const {
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(keyringEntry());
    keyringWorks = false;
    if (!runJob(job)) return {};
    if (job.error() == QKeychain::EntryNotFound) {
        keyringWorks = true;
        return {};
    }
    if (job.error() != QKeychain::NoError) {
        qCDebug(lcSecrets) << "keyring not available:" << job.errorString();
        return {};
    }
    keyringWorks = true;
    return job.binaryData();
}

bool SecretProtector::writeKeyring(const QByteArray& key) const {
    QKeychain::WritePasswordJob job(kService);
    job.setKey(keyringEntry());
    job.setBinaryData(key);
    return runJob(job) && job.error() == QKeychain::NoError;
}

void SecretProtector::loadKey() {
    ensureSodium();
    const QString keyFile = Profile::current().keyFile();
    QFile file(keyFile);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("The key file %1 cannot be read.").arg(keyFile));
        setKey(QByteArray::fromBase64(file.readAll().trimmed()));
        return;
    }

    if (AppSettings::load().useKeyring) {
        bool keyringWorks = false;
        QByteArray key = readKeyring(keyringWorks);
        if (key.size() == crypto_secretbox_KEYBYTES) {
            key_ = key;
            return;
        }
        if (keyringWorks) {
            key.resize(crypto_secretbox_KEYBYTES);
            crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(key.data()));
            if (writeKeyring(key)) {
                key_ = key;
                return;
            }
        }
    }

    // No keyring: a new key in a file only its owner may read.
    QByteArray key(crypto_secretbox_KEYBYTES, '\0');
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(key.data()));
    QDir().mkpath(QFileInfo(keyFile).absolutePath());
    QSaveFile out(keyFile);
    if (!out.open(QIODevice::WriteOnly))
        throw AppError(QStringLiteral("The key file %1 cannot be written.").arg(keyFile));
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(key.toBase64());
    if (!out.commit())
        throw AppError(QStringLiteral("The key file %1 cannot be written.").arg(keyFile));
    QFile::setPermissions(keyFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    key_ = key;
}

bool SecretProtector::isProtected(const QString& stored) {
    return stored.startsWith(kPrefix);
}

QString SecretProtector::protect(const QString& clear) {
    if (clear.isEmpty()) return clear;
    if (!hasKey()) loadKey();
    ensureSodium();
    const QByteArray plain = clear.toUtf8();
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()), nonce,
                          reinterpret_cast<const unsigned char*>(key_.constData()));
    return kPrefix + QString::fromLatin1(out.toBase64());
}

QString SecretProtector::unprotect(const QString& stored) {
    if (!isProtected(stored)) return stored;
    if (!hasKey()) loadKey();
    ensureSodium();
    const QByteArray raw = QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    const auto minSize =
        static_cast<qsizetype>(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
    if (raw.size() < minSize)
        throw AppError(QStringLiteral("A protected value is damaged and cannot be read."));
    const auto* nonce = reinterpret_cast<const unsigned char*>(raw.constData());
    const auto cipherSize = raw.size() - crypto_secretbox_NONCEBYTES;
    QByteArray plain(cipherSize - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(cipherSize), nonce,
                                   reinterpret_cast<const unsigned char*>(key_.constData())) != 0)
        throw AppError(QStringLiteral(
            "A protected value cannot be read: it is damaged or was protected with another key."));
    return QString::fromUtf8(plain);
}

}  // namespace zeltra
