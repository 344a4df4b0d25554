#pragma once

#include <QByteArray>
#include <QList>
#include <QSslConfiguration>
#include <QSslError>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;
class QNetworkRequest;

namespace zeltra {

// The largest answer (or hub message) read when the settings name none: well
// above the largest page the ERP server sends, far below what hurts a till.
inline constexpr qint64 kDefaultMaxAnswerBytes = qint64(64) * 1024 * 1024;

// What every connection of the program to its servers keeps to, from the
// settings (servers/maxAnswerMiB, servers/allowPlainHttp,
// servers/caCertificates).
struct NetworkPolicy {
    // Answers (compressed as sent, and inflated) larger than this are refused.
    qint64 maxAnswerBytes = kDefaultMaxAnswerBytes;
    // http:// to a host other than this machine is refused unless set.
    bool allowPlainHttp = false;
    // A PEM file of certificate authorities trusted besides the system's.
    QString caCertificates;

    static NetworkPolicy fromSettings();
};

// "ZeltraStores/<version>": the User-Agent of every request.
QByteArray userAgent();

// Same scheme, host and port (the default port of the scheme when none is given).
bool sameOrigin(const QUrl& a, const QUrl& b);

// The host is this machine (localhost, 127.0.0.0/8, ::1).
bool isLoopback(const QUrl& url);

// Why `url` may not be asked under `policy` (plain http to another machine),
// nullopt when it may.
std::optional<QString> plainHttpProblem(const QUrl& url, const NetworkPolicy& policy);

// Why a header may not be sent: a line break (or NUL) in its name or value
// would end it early and let the rest pass for headers of its own. nullopt
// when it may; `where` names the request.
std::optional<QString> headerProblem(QByteArrayView name, QByteArrayView value,
                                     const QString& where);

// The TLS settings of a request under `policy`: the system's trust, plus the
// certificate authorities of servers/caCertificates. Throws AppError when that
// file cannot be read or holds no certificate.
QSslConfiguration sslConfiguration(const NetworkPolicy& policy);

// Prepares a request of Qt's stack to the policy: the User-Agent, the TLS
// settings, HTTP/1.1, redirects left to the caller to verify, cookies loaded
// by the caller (cookieHeader), inflation checked against the answer limit.
void applyPolicy(QNetworkRequest& request, const NetworkPolicy& policy);

// The process's one network manager: kept-alive connections are reused and
// the cookies servers set are kept in its jar.
QNetworkAccessManager& sharedNetworkManager();

// The "Cookie" value of a request to `url`: the client's own cookies
// (`own`, "a=1;b=2;") and, after them, the ones servers have set for that
// address and the client does not set itself.
QByteArray cookieHeader(const QUrl& url, const QByteArray& own);

// A picture address the server gave (a payment method's logo) as it may be
// loaded: https, or http on this machine; empty for any other (file:, data:,
// plain http to another machine, a relative or broken address).
QString loadablePicture(const QString& address);

// Failure texts a user can act on.
// A redirect from the request `where` to `target` that was not followed.
QString redirectRefusedText(const QString& where, const QUrl& target);
// An answer to `where` over the limit.
QString answerTooLargeText(const QString& where, qint64 limitBytes);
// A refused certificate of `host`, with the reasons TLS gave.
QString certificateRefusedText(const QString& host, const QList<QSslError>& errors);
// An address without the query and user name, as failures show it.
QString shownAddress(const QUrl& url);
// `text` followed by ": reason", or by "." alone when the reason is empty.
QString withReason(const QString& text, const QString& reason);

}  // namespace zeltra
