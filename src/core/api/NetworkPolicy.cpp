/*
 * Turns the network settings into a policy and gives the rest of the program the checks, request
 * preparation and failure texts that go with it. The check functions return nullopt when nothing
 * is wrong and otherwise a ready message, while an unusable certificate file is reported by a
 * thrown AppError. applyPolicy() is where most of it meets: it sets the User-Agent, fetches the
 * TLS settings and drops kept connections when the trust changes. Three things outlive a call: the
 * certificate cache, the last trust setting seen and the shared network manager, which is made on
 * first use and deleted with the application.
 */
#include "NetworkPolicy.h"

#include "foundation/Error.h"
#include "foundation/Profile.h"
#include "i18n/Messages.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QDateTime>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkRequest>
#include <QSslCertificate>

#include <set>

namespace zeltra {

// The policy is a plain copy of the values, so one already built keeps them when the settings
// change later.
NetworkPolicy NetworkPolicy::fromSettings() {
    const AppSettings settings = AppSettings::load();
    NetworkPolicy p;
    p.maxAnswerBytes = settings.maxAnswerBytes;
    p.allowPlainHttp = settings.allowPlainHttp;
    p.caCertificates = settings.caCertificates;
    return p;
}

QByteArray userAgent() {
    // ZELTRA_VERSION has to be a string literal macro, since the compiler joins it to the text
    // before it.
    return QByteArrayLiteral("ZeltraStores/" ZELTRA_VERSION);
}

namespace {

// The port a URL really connects to: an explicit one wins, otherwise 443 for https and wss, 80 for
// http and ws. Any other scheme without a port gives -1, so two such URLs still compare equal.
int portOf(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    const int fallback = scheme == QLatin1String("https") || scheme == QLatin1String("wss") ? 443
                         : scheme == QLatin1String("http") || scheme == QLatin1String("ws") ? 80
                                                                                            : -1;
    return url.port(fallback);
}

}  // namespace

bool sameOrigin(const QUrl& a, const QUrl& b) {
    // An https address without a port matches the same host with port 443 written out. http and ws
    // do not match each other although both default to 80, because the schemes are compared as
    // well.
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && portOf(a) == portOf(b);
}

bool isLoopback(const QUrl& url) {
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    // QHostAddress parses literal addresses only and does no name lookup. A host name other than
    // localhost gives a null address and counts as another machine, whatever it resolves to.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QString shownAddress(const QUrl& url) {
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
}

QString withReason(const QString& text, const QString& reason) {
    const QString trimmed = reason.trimmed();
    // A reason that is only a colon counts as empty. "Failed" with " timed out " gives "Failed:
    // timed out", with ":" it gives "Failed."
    if (trimmed.isEmpty() || trimmed == QLatin1String(":")) return text + QLatin1Char('.');
    return text + QStringLiteral(": ") + trimmed;
}

std::optional<QString> plainHttpProblem(const QUrl& url, const NetworkPolicy& policy) {
    const QString scheme = url.scheme().toLower();
    // https and wss leave here too, so only http and ws with the setting off reach the loopback
    // test.
    if (policy.allowPlainHttp || (scheme != QLatin1String("http") && scheme != QLatin1String("ws")))
        return std::nullopt;
    if (isLoopback(url)) return std::nullopt;
    return Messages::text("netPlainHttpRefused")
        .arg(shownAddress(url), Profile::current().settingsFile());
}

std::optional<QString> headerProblem(QByteArrayView name, QByteArrayView value,
                                     const QString& where) {
    auto broken = [](QByteArrayView bytes) {
        return bytes.contains('\r') || bytes.contains('\n') || bytes.contains('\0');
    };
    if (!broken(name) && !broken(value)) return std::nullopt;
    // Line breaks in the name become spaces so that the message stays on one line. The value is
    // not shown at all.
    return Messages::text("netHeaderLineBreak")
        .arg(QString::fromLatin1(name.toByteArray().replace('\r', ' ').replace('\n', ' ')), where);
}

// Starts from Qt's default configuration and returns it unchanged when no file is set. Otherwise
// the parsed certificates come from a cache keyed by path and modification time.
QSslConfiguration sslConfiguration(const NetworkPolicy& policy) {
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    if (policy.caCertificates.isEmpty()) return config;
    // Read once per file and change: every request asks.
    struct Cached {
        QString path;
        QDateTime modified;
        QList<QSslCertificate> certificates;
    };
    static QMutex mutex;
    static Cached cached;
    const QFileInfo info(policy.caCertificates);
    QList<QSslCertificate> certificates;
    {
        QMutexLocker lock(&mutex);
        // An empty list is never taken as a cache hit, so a file that could not be read is tried
        // again on the next call even if its path and time are unchanged.
        if (cached.path != policy.caCertificates || cached.modified != info.lastModified() ||
            cached.certificates.isEmpty()) {
            QFile file(policy.caCertificates);
            // Cleared before the read: if the file does not open, the certificates of the previous
            // file must not stay in use.
            cached = {};
            if (file.open(QIODevice::ReadOnly))
                cached = {policy.caCertificates, info.lastModified(),
                          QSslCertificate::fromData(file.readAll(), QSsl::Pem)};
        }
        // Copied out under the lock, so the check and the throw below work on a list no other
        // thread can change.
        certificates = cached.certificates;
    }
    if (certificates.isEmpty())
        throw AppError(Messages::text("netCaFileUnreadable")
                           .arg(policy.caCertificates, Profile::current().settingsFile()));
    config.addCaCertificates(certificates);
    return config;
}

// The request must already have its URL, since the scheme decides whether TLS settings are
// applied. An AppError from sslConfiguration() passes through and leaves the request only partly
// prepared.
void applyPolicy(QNetworkRequest& request, const NetworkPolicy& policy) {
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    if (request.url().scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0) {
        request.setSslConfiguration(sslConfiguration(policy));
        // Qt keeps a server's connection with the TLS settings it was opened
        // with: when the trusted authorities change (the setting corrected
        // after a refusal), the kept connections go.
        static QString trusted;
        // Path and modification time stand for the trust in force. Without a file this is just
        // "|", which is not null, so going from no file to a file also counts as a change; only
        // the first https request merely records it.
        const QString now = policy.caCertificates + QLatin1Char('|') +
                            QFileInfo(policy.caCertificates).lastModified().toString(Qt::ISODateWithMs);
        if (now != trusted) {
            if (!trusted.isNull()) sharedNetworkManager().clearConnectionCache();
            trusted = now;
        }
    }
    // HTTP/1.1 only: kept-alive connections carry the download as fast, and a
    // server's GOAWAY cannot strand a request (Qt's HTTP/2 client does not
    // send again what the server did not take).
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Qt reports a redirect and waits; it goes on only once the caller has answered with
    // redirectAllowed().
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    // Stops Qt from adding the jar's cookies itself, which would bypass the merge in
    // cookieHeader(). Saving cookies is a separate attribute and stays on, so the jar still fills.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    // The answer's own limit is checked as it arrives; Qt's ratio check would
    // refuse a large, well-compressed page with no reason given.
    request.setDecompressedSafetyCheckThreshold(-1);
}

namespace {

QNetworkAccessManager* processManager = nullptr;

// The manager goes while the application object still exists: its network
// thread, left running past the application, could still take a socket's
// event (a server closing a kept-alive connection) and find no application.
void dropNetworkManager() {
    delete processManager;
    processManager = nullptr;
}

}  // namespace

QNetworkAccessManager& sharedNetworkManager() {
    // One manager for the process: connections are kept alive and reused, and
    // the cookies servers set are kept in its jar.
    if (!processManager) {
        processManager = new QNetworkAccessManager();
        // The post routine runs while QCoreApplication is being destroyed. The manager has no
        // parent, so this is what deletes it.
        qAddPostRoutine(dropNetworkManager);
    }
    return *processManager;
}

// Own cookies come first and win over a server's cookie of the same name. With own "a=1;b=2;" and
// a jar holding a=9 and c=3 the result is "a=1;b=2; c=3".
QByteArray cookieHeader(const QUrl& url, const QByteArray& own) {
    QNetworkCookieJar* jar = sharedNetworkManager().cookieJar();
    const QList<QNetworkCookie> set = jar ? jar->cookiesForUrl(url) : QList<QNetworkCookie>();
    if (set.isEmpty()) return own;
    std::set<QByteArray> ownNames;
    for (const QByteArray& pair : own.split(';')) {
        const QByteArray name = pair.left(pair.indexOf('=')).trimmed();
        // The empty piece after a closing ";" is no cookie name.
        if (!name.isEmpty()) ownNames.insert(name);
    }
    QByteArray out = own.trimmed();
    while (out.endsWith(';')) out.chop(1);
    for (const QNetworkCookie& cookie : set) {
        if (ownNames.count(cookie.name())) continue;
        if (!out.isEmpty()) out += "; ";
        out += cookie.toRawForm(QNetworkCookie::NameAndValueOnly);
    }
    return out;
}

QString loadablePicture(const QString& address) {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    // The host test turns away relative addresses as well as file: and data: ones. The
    // allowPlainHttp setting plays no part here.
    if (!url.isValid() || url.host().isEmpty()) return {};
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopback(url)))
        return url.toString();
    return {};
}

QString redirectRefusedText(const QString& where, const QUrl& target) {
    return Messages::text("netRedirectRefused").arg(where, shownAddress(target));
}

QString answerTooLargeText(const QString& where, qint64 limitBytes) {
    // Shown in MiB with up to six significant digits and no trailing zeros: 67108864 bytes give
    // "64", 1572864 give "1.5".
    const double mib = double(limitBytes) / (1024.0 * 1024.0);
    return Messages::text("netAnswerTooLarge")
        .arg(where, QString::number(mib, 'g', 6), Profile::current().settingsFile());
}

QString certificateRefusedText(const QString& host, const QList<QSslError>& errors) {
    QStringList reasons;
    // Several certificates of one chain can fail for the same reason, so each text is listed once.
    // If no error has a text, a general one takes its place.
    for (const QSslError& e : errors)
        if (!e.errorString().isEmpty() && !reasons.contains(e.errorString()))
            reasons.append(e.errorString());
    QString why = reasons.join(QStringLiteral("; "));
    if (why.isEmpty()) why = Messages::text("netCertificateNoReason");
    return Messages::text("netCertificateRefused")
        .arg(host, why, Profile::current().settingsFile());
}

}  // namespace zeltra
