#pragma once

#include "foundation/Error.h"
#include "foundation/Json.h"
#include "NetworkPolicy.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace zeltra {

using HeaderList = std::vector<std::pair<QString, std::optional<QString>>>;
using QueryList = std::vector<std::pair<QString, QString>>;

// The options every request of a session starts from: default headers and
// the transfer time-out.
struct HttpSession {
    std::vector<std::pair<QString, QString>> headers;
    int timeoutMs = 60000;
    // The setting the base address comes from ("servers/erp"), named in the
    // error when that address is not a web address; empty when not a setting.
    QString addressSetting;
    // The answer limit, plain http and the trusted authorities.
    NetworkPolicy policy;

    // A session without default headers (the identity server's), with the
    // time-out and policy of the settings.
    static HttpSession plain();
};

// How an answer body is read: parsed as JSON, kept as text, or asked for
// as JSON but kept as its text for a reader of its own (a large one is still
// put together away from the event loop).
enum class AnswerKind { Json, Text, JsonText };

// Answers at least this large are parsed (and by ApiRestClient decoded) on a
// thread of their own: a list of thousands of records takes tens of
// milliseconds, longer than a frame.
inline constexpr qsizetype kParseElsewhereBytes = 64 * 1024;

struct HttpAnswer {
    int status = 0;
    QByteArray body;
    JsonValue json;  // set for AnswerKind::Json
};

// A request the server answered with a status other than 2xx.
class HttpStatusError : public AppError {
public:
    HttpStatusError(int status, QString message) : AppError(std::move(message)), status_(status) {}
    int status() const { return status_; }

private:
    int status_;
};

// The text of a refusal's body for the user: the first text member of
// "Message", "message", "title" or "error" of a JSON object, else the body
// itself on one line, cut after 200 characters.
QString serverMessage(const QByteArray& body);

// The failure text of an answer to `where` ("GET http://host/path") that is
// not valid JSON, for the reason given by the reader.
QString invalidJsonText(const QString& where, const QString& reason);

// One HTTP request at a time through the process's shared network manager
// (keep-alive connections, TLS verification always on, HTTP/1.1). Failures
// raise AppError with a text for the user that names the full address asked
// (without its query, which may carry a push token): the status and the
// server's message (HttpStatusError; a proxy's error page is summarised),
// the transport error, a refused certificate, the time-out, an answer over
// the session's limit, or an answer that is not JSON. Refused before
// anything is sent: a base address that is not an http(s) address (naming
// the setting to correct), plain http to another machine unless the policy
// allows it, a header with a line break. A redirect is followed only within
// the address's origin (scheme, host, port): the token, the cookies and the
// body never go to another server.
class HttpClient {
public:
    HttpClient(HttpSession session, QString baseUrl);

    const HttpSession& session() const { return session_; }
    const QString& baseUrl() const { return baseUrl_; }

    // Why baseUrl cannot be used for requests, naming `setting` (e.g.
    // "servers/erp") and the settings file; nullopt when it can.
    static std::optional<QString> addressProblem(const QString& baseUrl, const QString& setting);

    // "GET http://host/api/path" as failures name a request.
    QString describe(const QByteArray& method, const QString& path) const;

    QCoro::Task<HttpAnswer> send(QByteArray method, QString path, QueryList query = {},
                                 HeaderList headers = {},
                                 std::optional<JsonValue> body = std::nullopt,
                                 AnswerKind kind = AnswerKind::Json) const;

    QCoro::Task<JsonValue> getJson(QString path, QueryList query = {},
                                   HeaderList headers = {}) const;
    QCoro::Task<JsonValue> postJson(QString path, std::optional<JsonValue> body,
                                    HeaderList headers = {}, QueryList query = {}) const;

private:
    HttpSession session_;
    QString baseUrl_;
};

}  // namespace zeltra
