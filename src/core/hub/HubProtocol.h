#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace zeltra {

// The argument list of an invocation; absent when the server sent none (or null).
using HubArguments = std::optional<QJsonArray>;

namespace hub {

// The reading side of the hub protocol (JSON encoding), apart from the socket:
// the stream is cut into records at the record separator, each record is one
// JSON message. Everything here reads what the server sent and never throws on
// malformed records except where noted; HubConnection acts on the results.

inline constexpr char kRecordSeparator = '\x1e';

enum MessageType {
    Invocation = 1,
    StreamItem = 2,
    Completion = 3,
    StreamInvocation = 4,
    CancelInvocation = 5,
    Ping = 6,
    Close = 7,
};

// Bytes received and not yet cut into records.
class RecordBuffer {
public:
    void append(const QByteArray& data) { buffer_.append(data); }
    // The next complete record (without its separator), or nullopt when the
    // buffer holds none.
    std::optional<QByteArray> next();
    qsizetype size() const { return buffer_.size(); }
    void clear() { buffer_.clear(); }

private:
    QByteArray buffer_;
};

// The server's answer to the handshake: nullopt when it accepted, else the
// reason the connection cannot go on.
std::optional<QString> readHandshake(const QByteArray& record);

// One message after the handshake.
struct HubMessage {
    enum class Kind { Ignored, Invocation, Ping, Close };
    Kind kind = Kind::Ignored;
    // Invocation: the client method (never empty), its arguments and the id of
    // the invocation when the server waits for an answer (else empty).
    QString target;
    HubArguments arguments;
    QString invocationId;
    // Close: the server's error, if it gave one.
    std::optional<QString> error;
    // Ignored: why, for the diagnostic output.
    QString ignoredBecause;
};
HubMessage readMessage(const QByteArray& record);

// The answer to a negotiation: either a redirect to another address (with the
// token to use there) or the connection id. Throws AppError when the answer is
// unusable.
struct Negotiation {
    std::optional<QUrl> redirectUrl;
    QString redirectToken;
    QString connectionId;
};
Negotiation readNegotiation(const QByteArray& body);

}  // namespace hub
}  // namespace zeltra
