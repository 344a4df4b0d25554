/*
 * Sends an HTTP request through the shared network manager and turns the outcome into an
 * HttpAnswer or an exception with text for the user. The work is in send(): it checks address and
 * policy, assembles the headers, collects the body in pieces under a size limit, and then judges
 * the result in a fixed order, from refused redirect and oversize through transport failure and
 * status to JSON parsing. Signal handlers write to a shared Flow, which is copied into Received
 * once the reply has ended. getJson and postJson wrap send() and hand back only the parsed value.
 */
#include "HttpClient.h"

#include "foundation/Elsewhere.h"
#include "foundation/Error.h"
#include "foundation/Profile.h"
#include "i18n/Messages.h"

#include <QByteArrayList>
#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTimer>
#include <QLoggingCategory>
#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace zeltra {

Q_LOGGING_CATEGORY(lcHttp, "zeltra.http")

namespace {

// 1 MiB, or 1048576 bytes, the most that one read takes. It is a qint64 so that std::min can
// compare it with bytesAvailable().
constexpr qint64 kPieceBytes = 1024 * 1024;

// A single piece is returned as it is, sharing its data instead of copying. Otherwise the total is
// reserved first so that appending never regrows the buffer: pieces of 1048576, 1048576 and 300000
// bytes reserve 2397152.
QByteArray joined(const QByteArrayList& pieces) {
    if (pieces.size() == 1) return pieces.front();
    qsizetype size = 0;
    for (const QByteArray& piece : pieces) size += piece.size();
    QByteArray out;
    out.reserve(size);
    for (const QByteArray& piece : pieces) out.append(piece);
    return out;
}

// What came back for a request.
struct Received {
    // 0 means that no HTTP status arrived at all.
    int status = 0;
    QString reason;
    QByteArrayList pieces;
    // Set for any reply error. Qt also reports statuses such as 404 as errors, so this alone does
    // not mean the connection broke; send() looks at the status too.
    bool failed = false;
    bool timedOut = false;
    bool tooLarge = false;
    std::optional<QUrl> refusedRedirect;
    QList<QSslError> sslErrors;
    bool sslFailed = false;
    QByteArray contentType;
    QString errorString;
};

// An error page of HTML: what a proxy or web server in front of the ERP
// answers, never the ERP's API itself.
bool isHtml(const QByteArray& contentType, const QByteArray& body) {
    if (contentType.toLower().contains("html")) return true;
    // Without a telling content type the first 512 bytes decide; blanks before the markup are
    // ignored.
    const QByteArray start = body.left(512).trimmed().toLower();
    return start.startsWith("<!doctype html") || start.startsWith("<html");
}

// The page's <title>, on one line.
QString htmlTitle(const QByteArray& body) {
    // Lowering the case of ASCII letters keeps the length, so positions found in this copy are
    // valid in body as well.
    const QByteArray lower = body.left(64 * 1024).toLower();
    const qsizetype open = lower.indexOf("<title>");
    const qsizetype close = lower.indexOf("</title>", open);
    if (open < 0 || close < 0) return {};
    // 7 is the length of "<title>". For "<title>Bad Gateway</title>" open is 0 and close 18, so 11
    // bytes are taken from position 7.
    return QString::fromUtf8(body.mid(open + 7, close - open - 7)).simplified().left(120);
}

}  // namespace

QString serverMessage(const QByteArray& body) {
    if (auto v = JsonValue::parse(body); v && v->isObject()) {
        // The order of the keys decides, not their order in the body: {"error":"x","title":"y"}
        // gives "y". A member that is not text is passed over, but an empty text ends the search.
        // If none fits, the raw body below is used.
        for (const char* key : {"Message", "message", "title", "error"})
            if (const JsonValue* m = v->toObject().find(QString::fromLatin1(key));
                m && m->isString())
                return m->toString();
    }
    QString text = QString::fromUtf8(body).simplified();
    if (text.size() > 200) text = text.left(200) + QStringLiteral("…");
    return text;
}

// Both texts go in through one arg() call, so a "%2" inside the address or the reason is not taken
// for a placeholder.
QString invalidJsonText(const QString& where, const QString& reason) {
    return Messages::text("netInvalidJson").arg(where, reason);
}

// The values are copied into the session here, so later changes of the settings do not reach it.
// addressSetting stays empty, and a bad address is then reported without naming a setting.
HttpSession HttpSession::plain() {
    HttpSession s;
    s.timeoutMs = AppSettings::load().requestTimeoutMs;
    s.policy = NetworkPolicy::fromSettings();
    return s;
}

std::optional<QString> HttpClient::addressProblem(const QString& baseUrl, const QString& setting) {
    const QUrl url(baseUrl, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
        !url.host().isEmpty())
        return std::nullopt;
    const QString shown = baseUrl.isEmpty() ? Messages::text("netAddressEmpty") : baseUrl;
    if (setting.isEmpty()) return Messages::text("netAddressInvalid").arg(shown);
    return Messages::text("netAddressInvalidSetting")
        .arg(shown, setting, Profile::current().settingsFile());
}

QString HttpClient::describe(const QByteArray& method, const QString& path) const {
    // The full address, so that a wrong server setting shows; never the query
    // (a push token may be in it) nor a user name and password.
    return QString::fromLatin1(method) + QLatin1Char(' ') +
           QUrl(baseUrl_ + path).toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
}

HttpClient::HttpClient(HttpSession session, QString baseUrl)
    : session_(std::move(session)), baseUrl_(std::move(baseUrl)) {
    while (baseUrl_.endsWith(QLatin1Char('/'))) baseUrl_.chop(1);
}

// The arguments are taken by value because the coroutine runs on after the caller's temporaries
// are gone. A failure thrown in here reaches the caller where it awaits the task.
QCoro::Task<HttpAnswer> HttpClient::send(QByteArray method, QString path, QueryList query,
                                         HeaderList headers, std::optional<JsonValue> body,
                                         AnswerKind kind) const {
    if (auto problem = addressProblem(baseUrl_, session_.addressSetting)) throw AppError(*problem);
    QUrl url(baseUrl_ + path);
    if (!query.empty()) {
        // Every reserved character is percent-encoded ("+" too, which servers read
        // as a blank), so that the server reads back exactly the text given.
        QByteArray text;
        // Pairs keep their order and repeated names are all sent. The pair "q" and "a+b c" becomes
        // "q=a%2Bb%20c".
        for (const auto& [k, v] : query) {
            if (!text.isEmpty()) text += '&';
            text += QUrl::toPercentEncoding(k) + '=' + QUrl::toPercentEncoding(v);
        }
        url.setQuery(QString::fromLatin1(text), QUrl::StrictMode);
    }
    // The client may be replaced (and destroyed) while the request is under way:
    // nothing of it is used after the request has been sent.
    const int timeoutMs = session_.timeoutMs;
    const NetworkPolicy policy = session_.policy;
    const QString where = describe(method, path);
    if (auto problem = plainHttpProblem(url, policy)) throw AppError(*problem);
    QNetworkRequest request(url);
    // Zero switches this time-out off, and the watch set up further down is then not started
    // either.
    request.setTransferTimeout(timeoutMs);
    applyPolicy(request, policy);
    // The headers in order, the later of one name replacing the earlier; a
    // null value removes the header. An empty value is still sent.
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> fields;
    // Names are matched without regard to case, and a replaced header keeps its first position. A
    // removed header stays in the list as nullopt, so that the loop below can act on it.
    auto put = [&fields](const QString& name, std::optional<QByteArray> value) {
        const QByteArray key = name.toUtf8();
        for (auto& [n, v] : fields)
            if (n.compare(key, Qt::CaseInsensitive) == 0) {
                v = std::move(value);
                return;
            }
        fields.emplace_back(key, std::move(value));
    };
    // A null byte array would remove the header, so a null text is turned into an empty, non-null
    // one.
    auto headerValue = [](const QString& v) {
        QByteArray b = v.toUtf8();
        return b.isNull() ? QByteArray("") : b;
    };
    for (const auto& [name, value] : session_.headers) put(name, headerValue(value));
    for (const auto& [name, value] : headers)
        put(name, value ? std::optional<QByteArray>(headerValue(*value)) : std::nullopt);
    // Put last, so that the kind of answer asked for overrides an Accept header from the session
    // or the caller.
    put(QStringLiteral("Accept"), QByteArray(kind == AnswerKind::Text ? "text/plain"
                                                                      : "application/json"));
    QByteArray ownCookies;
    bool cookieRemoved = false;
    for (const auto& [name, value] : fields) {
        if (auto problem = headerProblem(name, value.value_or(QByteArray()), where))
            throw AppError(*problem);
        // Cookie is held back from the request here, as it has to be merged with the stored
        // cookies first. Passing nullopt for it suppresses the stored ones as well.
        if (name.compare("Cookie", Qt::CaseInsensitive) == 0) {
            ownCookies = value.value_or(QByteArray());
            cookieRemoved = !value;
            continue;
        }
        request.setRawHeader(name, value ? *value : QByteArray());
    }
    // The client's cookies and, beside them, the ones its servers set.
    if (!cookieRemoved) {
        const QByteArray cookies = cookieHeader(url, ownCookies);
        if (!cookies.isNull()) request.setRawHeader("Cookie", cookies);
    }
    QByteArray payload;
    if (body) {
        payload = body->serialize();
        // Set after the header loop, so a request with a body goes out as JSON whatever
        // Content-Type the caller gave.
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/json; charset=utf-8"));
    }

    qCDebug(lcHttp) << method << url.toString(QUrl::RemoveQuery);
    // Declared outside the block so that the reply is already released when failures are thrown
    // and large answers parsed.
    Received got;
    {
        const qint64 limit = policy.maxAnswerBytes;
        QNetworkReply* reply = sharedNetworkManager().sendCustomRequest(request, method, payload);
        // Releases the reply however the block is left. The deletion is deferred because this code
        // may be running inside one of the reply's own signals.
        std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> guard(
            reply, [](QNetworkReply* r) { r->deleteLater(); });
        // The body is taken as it arrives, at most a piece per turn of the event
        // loop: copying tens of megabytes at once, into fresh memory, holds the
        // loop for a hundred milliseconds. A large answer is joined where it is
        // parsed. An answer over the limit (as announced, or as it inflates)
        // is dropped at once.
        struct Flow {
            QByteArrayList pieces;
            // Bytes already moved into pieces; those still waiting in the reply are added at each
            // limit check.
            qint64 taken = 0;
            bool tooLarge = false;
            std::optional<QUrl> refusedRedirect;
            QList<QSslError> sslErrors;
            bool silent = false;  // nothing came or went for the time-out
        };
        // Shared ownership, since the handlers stay connected until the deferred deletion of the
        // reply, which comes after this block has ended.
        auto flow = std::make_shared<Flow>();
        auto overLimit = [reply, flow, limit] {
            // The flag is set before abort(), which can emit signals at once; the readyRead
            // handler and the code after the wait rely on it.
            flow->tooLarge = true;
            flow->pieces.clear();
            reply->abort();
        };
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, limit, overLimit] {
            // Refuses by the announced length before the body is downloaded. Without that header
            // only the counting in readyRead applies.
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > limit) overLimit();
        });
        QObject::connect(reply, &QIODevice::readyRead, reply, [reply, flow, limit, overLimit] {
            if (flow->tooLarge) return;
            if (flow->taken + reply->bytesAvailable() > limit) return overLimit();
            // What exceeds one piece stays in the reply until the next signal, or until the loop
            // after co_await collects it.
            QByteArray piece = reply->read(std::min(reply->bytesAvailable(), kPieceBytes));
            flow->taken += piece.size();
            flow->pieces.append(std::move(piece));
        });
        const QUrl origin = url;
        QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, flow, origin](const QUrl& to) {
            // Each hop is compared with the address first asked, not with the hop before. Qt waits
            // for redirectAllowed() only under its user-verified redirect policy, so this check
            // depends on the request having that policy.
            if (sameOrigin(origin, to)) {
                emit reply->redirectAllowed();
                return;
            }
            // Recorded before the abort, because the cancelled error that follows would otherwise
            // look like a time-out.
            flow->refusedRedirect = to;
            reply->abort();
        });
        // The errors are only noted for the message; they are not ignored here, so the handshake
        // still fails.
        QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                         [flow](const QList<QSslError>& errors) { flow->sslErrors = errors; });
        // Qt's transfer time-out does not follow a redirect: the request it
        // leads to could wait for ever. This watch does, restarted by
        // anything that comes or goes, and ends the request like Qt's.
        auto* quiet = new QTimer(reply);
        if (timeoutMs > 0) {
            quiet->setSingleShot(true);
            quiet->setInterval(timeoutMs);
            QObject::connect(quiet, &QTimer::timeout, reply, [reply, flow] {
                flow->silent = true;
                reply->abort();
            });
            // start() on a running timer begins the interval anew, so the limit is on silence, not
            // on the whole transfer: with 60000 ms, data arriving after 59 s moves the end to 119
            // s.
            const auto stir = [quiet] { quiet->start(); };
            QObject::connect(reply, &QNetworkReply::metaDataChanged, quiet, stir);
            QObject::connect(reply, &QNetworkReply::redirected, quiet, stir);
            QObject::connect(reply, &QNetworkReply::downloadProgress, quiet, stir);
            QObject::connect(reply, &QNetworkReply::uploadProgress, quiet, stir);
            quiet->start();
        }
        co_await reply;
        // Stopped before the rest is drained, as the pauses in the loop below could otherwise let
        // it fire and mark a complete answer as timed out.
        quiet->stop();
        // Takes what the reply still buffers after it has finished. An aborted reply is closed,
        // hence the isOpen() test.
        while (!flow->tooLarge && reply->isOpen() && reply->bytesAvailable() > 0) {
            if (flow->taken + reply->bytesAvailable() > limit) {
                overLimit();
                break;
            }
            QByteArray piece = reply->read(std::min(reply->bytesAvailable(), kPieceBytes));
            flow->taken += piece.size();
            flow->pieces.append(std::move(piece));
            // A zero wait gives the event loop a turn between two pieces.
            if (reply->bytesAvailable() > 0) co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        }
        const auto error = reply->error();
        got.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        got.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        got.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        got.pieces = std::move(flow->pieces);
        got.tooLarge = flow->tooLarge;
        got.refusedRedirect = flow->refusedRedirect;
        got.sslErrors = flow->sslErrors;
        got.sslFailed = error == QNetworkReply::SslHandshakeFailedError;
        got.failed = error != QNetworkReply::NoError;
        // The aborts made above end in the same cancelled error as Qt's own time-out, so the flags
        // for size and redirect have to rule themselves out first.
        got.timedOut = flow->silent || (!got.tooLarge && !got.refusedRedirect &&
                                        (error == QNetworkReply::OperationCanceledError ||
                                         error == QNetworkReply::TimeoutError));
        got.errorString = reply->errorString();
    }
    // These two come first: the request was aborted on purpose, and the checks below would report
    // it as a failed connection.
    if (got.refusedRedirect) throw AppError(redirectRefusedText(where, *got.refusedRedirect));
    if (got.tooLarge) throw AppError(answerTooLargeText(where, policy.maxAnswerBytes));
    // Held by a shared pointer so that a worker thread can join the pieces without copying the
    // list and without depending on this coroutine's frame.
    auto received = std::make_shared<QByteArrayList>(std::move(got.pieces));

    HttpAnswer answer;
    answer.status = got.status;
    qsizetype size = 0;
    for (const QByteArray& piece : *received) size += piece.size();
    // Refusals are never large, since their body is needed right below for the message. For a good
    // JSON answer 65535 bytes are joined here, while 65536 leave body empty until a worker has
    // joined them.
    const bool large = kind != AnswerKind::Text && !got.failed &&
                       answer.status >= 200 && answer.status <= 299 &&
                       size >= kParseElsewhereBytes;
    if (!large) answer.body = joined(*received);

    // A 404 counts as failed for Qt but is a real answer, so it goes on to the status check. A 200
    // that broke off halfway ends here.
    if (answer.status == 0 || (got.failed && answer.status < 400)) {
        // The time-out is tested before the certificate and the general case, which would give a
        // vaguer text. It is shown in seconds: 1500 ms reads as 1.5.
        if (got.timedOut)
            throw AppError(Messages::text("netTimedOut")
                               .arg(where)
                               .arg(timeoutMs / 1000.0));
        if (got.sslFailed || !got.sslErrors.isEmpty())
            throw AppError(certificateRefusedText(url.host(), got.sslErrors));
        throw AppError(withReason(answer.status == 0
                                      ? Messages::text("netUnreachable").arg(where)
                                      : Messages::text("netConnectionFailed")
                                            .arg(where),
                                  got.errorString));
    }
    if (answer.status < 200 || answer.status > 299) {
        const QString& reason = got.reason;
        if (isHtml(got.contentType, answer.body)) {
            // A page for people from what stands in front of the ERP: its
            // status and title, never its markup.
            QString status = QString::number(answer.status);
            const QString title = htmlTitle(answer.body);
            // The reason phrase is preferred, giving for example "502 Bad Gateway"; the title
            // stands in when the server sent none.
            if (!reason.isEmpty())
                status += QLatin1Char(' ') + reason;
            else if (!title.isEmpty())
                status += QLatin1Char(' ') + title;
            throw HttpStatusError(answer.status,
                                  Messages::text("netProxyRefused").arg(where, status, url.host()));
        }
        const QString message = serverMessage(answer.body);
        QString text =
            Messages::text("netStatusRefused").arg(where).arg(answer.status);
        if (!reason.isEmpty()) text += QLatin1Char(' ') + reason;
        if (!message.isEmpty()) text += QStringLiteral(": ") + message;
        throw HttpStatusError(answer.status, text);
    }
    // A small answer was joined above already. json stays unset for this kind, and the caller
    // parses body itself.
    if (kind == AnswerKind::JsonText && large) {
        auto joining = offThread([received] { return joined(*received); });
        answer.body = co_await joining;
    }
    if (kind == AnswerKind::Json) {
        struct Parsed {
            std::optional<JsonValue> json;
            QString error;
            QByteArray body;
        };
        // A large answer (thousands of records) is joined and parsed away
        // from the event loop.
        Parsed parsed;
        if (!large) {
            parsed.json = JsonValue::parse(answer.body, &parsed.error);
        } else {
            auto parsing = offThread([received] {
                Parsed p;
                p.body = joined(*received);
                // Frees the pieces before parsing, so that the answer is not held twice. The
                // coroutine is suspended meanwhile and does not touch the list.
                received->clear();
                p.json = JsonValue::parse(p.body, &p.error);
                return p;
            });
            parsed = co_await parsing;
            // The worker hands the text back in its result instead of writing to answer from
            // another thread.
            answer.body = std::move(parsed.body);
        }
        if (!parsed.json)
            throw AppError(invalidJsonText(where, parsed.error));
        answer.json = std::move(*parsed.json);
    }
    co_return answer;
}

QCoro::Task<JsonValue> HttpClient::getJson(QString path, QueryList query,
                                           HeaderList headers) const {
    auto answer = co_await send("GET", std::move(path), std::move(query), std::move(headers));
    co_return std::move(answer.json);
}

// Mind the order: headers come before query here, the reverse of send() and getJson(). A nullopt
// body sends an empty payload without setting a Content-Type.
QCoro::Task<JsonValue> HttpClient::postJson(QString path, std::optional<JsonValue> body,
                                            HeaderList headers, QueryList query) const {
    auto answer = co_await send("POST", std::move(path), std::move(query), std::move(headers),
                                std::move(body));
    co_return std::move(answer.json);
}

}  // namespace zeltra
