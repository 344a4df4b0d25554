#pragma once

#include "foundation/Json.h"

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

    // A session without default headers (the identity server's).
    static HttpSession plain();
};

// How an answer body is read.
enum class AnswerKind { Json, Text };

struct HttpAnswer {
    int status = 0;
    QByteArray body;
    JsonValue json;  // set for AnswerKind::Json
};

// The text of a refusal's body for the user: the first text member of
// "Message", "message", "title" or "error" of a JSON object, else the body
// itself on one line, cut after 200 characters.
QString serverMessage(const QByteArray& body);

// One HTTP request at a time through the process's shared network manager
// (keep-alive connections, TLS verification always on). Failures raise
// AppError with a text for the user: the status and the server's message,
// the transport error, the time-out, or an answer that is not JSON.
class HttpClient {
public:
    HttpClient(HttpSession session, QString baseUrl);

    const HttpSession& session() const { return session_; }
    const QString& baseUrl() const { return baseUrl_; }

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
