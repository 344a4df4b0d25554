/*
 * Reads what a hub server sends, without touching the network. A negotiation body is read whole by
 * readNegotiation(), which throws when it cannot be used. Socket bytes collect in RecordBuffer and
 * come out as records: readHandshake() judges the handshake answer and readMessage() sorts those
 * that follow into kinds. A record that makes no sense becomes an Ignored message with a reason,
 * so one bad message need not end the connection.
 */
#include "HubProtocol.h"

#include "foundation/Error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace zeltra::hub {

namespace {

// Both conditions must hold within one entry: WebSockets with only Binary next to another
// transport with Text does not count. A missing or mistyped field reads as an empty array or
// string and so fails the test.
bool offersWebSocketsText(const QJsonObject& answer) {
    const QJsonArray transports = answer.value(QLatin1String("availableTransports")).toArray();
    return std::any_of(transports.begin(), transports.end(), [](const QJsonValue& t) {
        const QJsonObject o = t.toObject();
        return o.value(QLatin1String("transport")).toString() == QLatin1String("WebSockets") &&
               o.value(QLatin1String("transferFormats")).toArray().contains(QStringLiteral("Text"));
    });
}

// The kind is left at its default, Ignored; only the reason is set.
HubMessage ignored(QString why) {
    HubMessage m;
    m.ignoredBecause = std::move(why);
    return m;
}

HubMessage readInvocation(const QJsonObject& message) {
    HubMessage m;
    m.target = message.value(QLatin1String("target")).toString();
    if (m.target.isEmpty()) return ignored(QStringLiteral("ignored an invocation without a target"));
    const QJsonValue rawArguments = message.value(QLatin1String("arguments"));
    // A missing or null list leaves arguments unset, which handlers can tell apart from an empty
    // list.
    if (rawArguments.isArray()) {
        m.arguments = rawArguments.toArray();
    } else if (!rawArguments.isNull() && !rawArguments.isUndefined()) {
        return ignored(QStringLiteral("ignored an invocation of %1 whose arguments are not a list")
                           .arg(m.target));
    }
    m.invocationId = message.value(QLatin1String("invocationId")).toString();
    m.kind = HubMessage::Kind::Invocation;
    return m;
}

}  // namespace

std::optional<QByteArray> RecordBuffer::next() {
    // With "ab", a separator and "cd" buffered, this returns "ab" and keeps "cd" until its own
    // separator arrives. One append can complete several records, so call until nullopt. Two
    // separators in a row yield an empty record, not nullopt.
    const qsizetype end = buffer_.indexOf(kRecordSeparator);
    if (end < 0) return std::nullopt;
    QByteArray record = buffer_.left(end);
    buffer_.remove(0, end + 1);
    return record;
}

std::optional<QString> readHandshake(const QByteArray& record) {
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(record, &parseError);
    // A parse failure leaves a null document, so this one test covers broken JSON as well as
    // arrays.
    if (!doc.isObject()) return QStringLiteral("The handshake answer could not be read.");
    const QJsonObject answer = doc.object();
    // The mere presence of the key means refusal, even if its value is null. Any other object, {}
    // included, is acceptance.
    if (answer.contains(QLatin1String("error")))
        return QStringLiteral("The server refused the handshake: ") +
               answer.value(QLatin1String("error")).toVariant().toString();
    return std::nullopt;
}

HubMessage readMessage(const QByteArray& record) {
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(record, &parseError);
    if (!doc.isObject())
        return ignored(QStringLiteral("ignored a message that is not a JSON object, %1 bytes")
                           .arg(record.size()));
    const QJsonObject message = doc.object();
    const QJsonValue type = message.value(QLatin1String("type"));
    if (!type.isDouble()) return ignored(QStringLiteral("ignored a message without a numeric type"));
    // A fractional type such as 1.5 has no int form and becomes -1, which lands in the default
    // branch; the text there still prints 1.5.
    switch (type.toInt(-1)) {
        case Invocation:
            return readInvocation(message);
        case Ping: {
            HubMessage m;
            m.kind = HubMessage::Kind::Ping;
            return m;
        }
        case Close: {
            HubMessage m;
            m.kind = HubMessage::Kind::Close;
            const QString error = message.value(QLatin1String("error")).toString();
            // An empty error text counts as no error, so m.error stays unset.
            if (!error.isEmpty()) m.error = error;
            return m;
        }
        case StreamItem:
        case Completion:
            return ignored(
                QStringLiteral("ignored a result for an invocation this client never made"));
        case StreamInvocation:
        case CancelInvocation:
            return ignored(QStringLiteral("ignored a streaming message; this client has no streams"));
        default:
            return ignored(
                QStringLiteral("ignored a message of unknown type %1").arg(type.toDouble()));
    }
}

Negotiation readNegotiation(const QByteArray& body) {
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject())
        throw AppError(QStringLiteral("The negotiation answer is not a JSON object."));
    const QJsonObject answer = doc.object();
    // Checked before the redirect and the id, so an answer carrying an error is never used for
    // anything else.
    if (answer.contains(QLatin1String("error")))
        throw AppError(answer.value(QLatin1String("error")).toVariant().toString());
    Negotiation n;
    if (answer.contains(QLatin1String("url"))) {
        QUrl url(answer.value(QLatin1String("url")).toString());
        // A relative address such as "/hub" is refused because it has no scheme.
        if (!url.isValid() || url.isRelative())
            throw AppError(QStringLiteral("The negotiation redirected to an invalid address."));
        n.redirectUrl = std::move(url);
        n.redirectToken = answer.value(QLatin1String("accessToken")).toString();
        // A redirect returns before the id and transport checks, so connectionId is empty here;
        // the address it names has to be negotiated with in turn.
        return n;
    }
    const int version = answer.value(QLatin1String("negotiateVersion")).toInt(0);
    // From version 1 on the id is taken from connectionToken. A missing version counts as 0 and
    // selects connectionId. There is no fallback from one field to the other.
    n.connectionId =
        answer.value(QLatin1String(version >= 1 ? "connectionToken" : "connectionId")).toString();
    if (n.connectionId.isEmpty())
        throw AppError(QStringLiteral("The negotiation answer has no connection id."));
    if (!offersWebSocketsText(answer))
        throw AppError(QStringLiteral("The server does not offer WebSockets with text frames."));
    return n;
}

}  // namespace zeltra::hub
