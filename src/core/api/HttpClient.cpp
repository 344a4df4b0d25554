#include "HttpClient.h"

#include "foundation/Elsewhere.h"
#include "foundation/Error.h"
#include "foundation/Profile.h"
#include "PlainHttp.h"

#include <QByteArrayList>
#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTimer>
#include <QLoggingCategory>
#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace zeltra {

Q_LOGGING_CATEGORY(lcHttp, "zeltra.http")

namespace {

constexpr qint64 kPieceBytes = 1024 * 1024;

QByteArray joined(const QByteArrayList& pieces) {
    if (pieces.size() == 1) return pieces.front();
    qsizetype size = 0;
    for (const QByteArray& piece : pieces) size += piece.size();
    QByteArray out;
    out.reserve(size);
    for (const QByteArray& piece : pieces) out.append(piece);
    return out;
}

// What came back for a request, whichever way it went.
struct Received {
    int status = 0;
    QString reason;
    QByteArrayList pieces;
    bool failed = false;
    bool timedOut = false;
    QString errorString;
};

QNetworkAccessManager* processManager = nullptr;

// The manager goes while the application object still exists: its network
// thread, left running past the application, could still take a socket's
// event (a server closing a kept-alive connection) and find no application.
void dropNetworkManager() {
    delete processManager;
    processManager = nullptr;
}

QNetworkAccessManager& networkManager() {
    // One manager for the process so that connections are kept alive and reused.
    if (!processManager) {
        processManager = new QNetworkAccessManager();
        qAddPostRoutine(dropNetworkManager);
    }
    return *processManager;
}

}  // namespace

QString serverMessage(const QByteArray& body) {
    if (auto v = JsonValue::parse(body); v && v->isObject()) {
        for (const char* key : {"Message", "message", "title", "error"})
            if (const JsonValue* m = v->toObject().find(QString::fromLatin1(key));
                m && m->isString())
                return m->toString();
    }
    QString text = QString::fromUtf8(body).simplified();
    if (text.size() > 200) text = text.left(200) + QStringLiteral("…");
    return text;
}

QString invalidJsonText(const QString& where, const QString& reason) {
    return QStringLiteral("The server's answer to %1 is not valid JSON (%2).").arg(where, reason);
}

HttpSession HttpSession::plain() {
    HttpSession s;
    s.timeoutMs = AppSettings::load().requestTimeoutMs;
    return s;
}

std::optional<QString> HttpClient::addressProblem(const QString& baseUrl, const QString& setting) {
    const QUrl url(baseUrl, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
        !url.host().isEmpty())
        return std::nullopt;
    const QString shown = baseUrl.isEmpty() ? QStringLiteral("(empty)") : baseUrl;
    if (setting.isEmpty())
        return QStringLiteral("The server address %1 is not a web address (http://host:port).")
            .arg(shown);
    return QStringLiteral(
               "The server address %1 is not a web address (http://host:port): correct %2 "
               "in %3.")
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

QCoro::Task<HttpAnswer> HttpClient::send(QByteArray method, QString path, QueryList query,
                                         HeaderList headers, std::optional<JsonValue> body,
                                         AnswerKind kind) const {
    if (auto problem = addressProblem(baseUrl_, session_.addressSetting)) throw AppError(*problem);
    QUrl url(baseUrl_ + path);
    if (!query.empty()) {
        // Every reserved character is percent-encoded ("+" too, which servers read
        // as a blank), so that the server reads back exactly the text given.
        QByteArray text;
        for (const auto& [k, v] : query) {
            if (!text.isEmpty()) text += '&';
            text += QUrl::toPercentEncoding(k) + '=' + QUrl::toPercentEncoding(v);
        }
        url.setQuery(QString::fromLatin1(text), QUrl::StrictMode);
    }
    // The client may be replaced (and destroyed) while the request is under way:
    // nothing of it is used after the request has been sent.
    const int timeoutMs = session_.timeoutMs;
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    // An empty value is still sent; only a null value (QByteArray()) removes a header.
    auto headerValue = [](const QString& v) {
        QByteArray b = v.toUtf8();
        return b.isNull() ? QByteArray("") : b;
    };
    for (const auto& [name, value] : session_.headers)
        request.setRawHeader(name.toUtf8(), headerValue(value));
    for (const auto& [name, value] : headers) {
        if (value)
            request.setRawHeader(name.toUtf8(), headerValue(*value));
        else
            request.setRawHeader(name.toUtf8(), QByteArray());  // null: no such header at all
    }
    request.setRawHeader("Accept", kind == AnswerKind::Text ? "text/plain" : "application/json");
    QByteArray payload;
    if (body) {
        payload = body->serialize();
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/json; charset=utf-8"));
    }

    qCDebug(lcHttp) << method << url.toString(QUrl::RemoveQuery);
    Received got;
    bool sent = false;
    if (method == "GET" && !body && plainhttp::usable(url)) {
        // Plain http goes on the client's own connections (see PlainHttp.h);
        // a redirect is sent again through Qt, which applies the policy.
        plainhttp::Headers plainHeaders;
        for (const QByteArray& name : request.rawHeaderList())
            plainHeaders.emplace_back(name, request.rawHeader(name));
        plainhttp::Result r = co_await plainhttp::get(url, std::move(plainHeaders), timeoutMs);
        const bool redirect = r.error.isEmpty() && !r.timedOut && !r.location.isEmpty() &&
                              (r.status == 301 || r.status == 302 || r.status == 303 ||
                               r.status == 307 || r.status == 308);
        if (!redirect) {
            got.status = r.status;
            got.reason = r.reason;
            got.pieces = std::move(r.body);
            got.timedOut = r.timedOut;
            got.failed = r.timedOut || !r.error.isEmpty();
            got.errorString = r.error;
            sent = true;
        }
    }
    if (!sent) {
        QNetworkReply* reply = networkManager().sendCustomRequest(request, method, payload);
        std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> guard(
            reply, [](QNetworkReply* r) { r->deleteLater(); });
        // The body is taken as it arrives, at most a piece per turn of the event
        // loop: copying tens of megabytes at once, into fresh memory, holds the
        // loop for a hundred milliseconds. A large answer is joined where it is
        // parsed.
        auto received = std::make_shared<QByteArrayList>();
        QObject::connect(reply, &QIODevice::readyRead, reply, [reply, received] {
            received->append(reply->read(std::min(reply->bytesAvailable(), kPieceBytes)));
        });
        co_await reply;
        while (reply->isOpen() && reply->bytesAvailable() > 0) {  // an aborted reply is closed
            received->append(reply->read(std::min(reply->bytesAvailable(), kPieceBytes)));
            if (reply->bytesAvailable() > 0) co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        }
        const auto error = reply->error();
        got.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        got.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        got.pieces = std::move(*received);
        got.failed = error != QNetworkReply::NoError;
        got.timedOut = error == QNetworkReply::OperationCanceledError ||
                       error == QNetworkReply::TimeoutError;
        got.errorString = reply->errorString();
    }
    auto received = std::make_shared<QByteArrayList>(std::move(got.pieces));

    HttpAnswer answer;
    answer.status = got.status;
    qsizetype size = 0;
    for (const QByteArray& piece : *received) size += piece.size();
    const bool large = kind != AnswerKind::Text && !got.failed &&
                       answer.status >= 200 && answer.status <= 299 &&
                       size >= kParseElsewhereBytes;
    if (!large) answer.body = joined(*received);
    const QString where = describe(method, path);

    if (answer.status == 0 || (got.failed && answer.status < 400)) {
        if (got.timedOut)
            throw AppError(QStringLiteral("The server did not answer %1 within %2 seconds.")
                               .arg(where)
                               .arg(timeoutMs / 1000.0));
        throw AppError(answer.status == 0
                           ? QStringLiteral("The server could not be reached (%1): %2")
                                 .arg(where, got.errorString)
                           : QStringLiteral("The connection to the server failed (%1): %2")
                                 .arg(where, got.errorString));
    }
    if (answer.status < 200 || answer.status > 299) {
        const QString message = serverMessage(answer.body);
        const QString& reason = got.reason;
        QString text =
            QStringLiteral("The server refused %1 with status %2").arg(where).arg(answer.status);
        if (!reason.isEmpty()) text += QLatin1Char(' ') + reason;
        if (!message.isEmpty()) text += QStringLiteral(": ") + message;
        throw HttpStatusError(answer.status, text);
    }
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
                received->clear();
                p.json = JsonValue::parse(p.body, &p.error);
                return p;
            });
            parsed = co_await parsing;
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

QCoro::Task<JsonValue> HttpClient::postJson(QString path, std::optional<JsonValue> body,
                                            HeaderList headers, QueryList query) const {
    auto answer = co_await send("POST", std::move(path), std::move(query), std::move(headers),
                                std::move(body));
    co_return std::move(answer.json);
}

}  // namespace zeltra
