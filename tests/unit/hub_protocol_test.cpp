// The reading side of the hub protocol, without a socket: records cut at the
// separator, the handshake answer, messages and the negotiation answer.

#include "foundation/Error.h"
#include "hub/HubProtocol.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace zeltra;
using namespace zeltra::hub;

namespace {

// The separator as a one-byte array (count, then character), so that it can be joined to the text
// pieces.
const QByteArray kSep(1, kRecordSeparator);

// Feeds the pieces in one by one and takes out every finished record after each, as a reader on a
// socket would. If asked, left receives the number of bytes still waiting for their separator.
QStringList records(const QList<QByteArray>& pieces, qsizetype* left = nullptr) {
    RecordBuffer buffer;
    QStringList out;
    for (const QByteArray& piece : pieces) {
        buffer.append(piece);
        while (const auto r = buffer.next()) out << QString::fromUtf8(*r);
    }
    if (left) *left = buffer.size();
    return out;
}

}  // namespace

TEST(HubProtocol, RecordsAreCutAtTheSeparatorWhateverThePieces) {
    // Starts at -1 so that the 0 expected below proves the helper has written it.
    qsizetype left = -1;
    EXPECT_EQ(records({"{}" + kSep + R"({"type":6})" + kSep}, &left), QStringList({"{}", R"({"type":6})"}));
    EXPECT_EQ(left, 0);
    // A record split over three pieces, an empty record, and an unfinished tail that waits.
    EXPECT_EQ(records({R"({"ty)", R"(pe":)", "6}" + kSep + kSep + R"({"type")"}, &left),
              QStringList({R"({"type":6})", ""}));
    // The tail {"type" is seven bytes long and stays in the buffer because no separator has
    // followed it. The empty record between two separators is still returned, not skipped.
    EXPECT_EQ(left, 7);
}

TEST(HubProtocol, HandshakeAnswer) {
    // No value means that the handshake was accepted; otherwise the result is the text of the
    // error.
    EXPECT_EQ(readHandshake("{}"), std::nullopt);
    EXPECT_EQ(readHandshake(R"({"error":"bad protocol"})"),
              QStringLiteral("The server refused the handshake: bad protocol"));
    // Valid JSON isn't enough: a list, a string that contains {} and an object with more text
    // behind it are all unreadable as an answer.
    for (const char* unreadable : {"", "{nope", "[]", "\"{}\"", "{\"a\":1}{}"})
        EXPECT_EQ(readHandshake(unreadable),
                  QStringLiteral("The handshake answer could not be read."))
            << unreadable;
}

TEST(HubProtocol, MessagesAndWhatIsIgnored) {
    using Kind = HubMessage::Kind;
    struct Case {
        const char* record;
        Kind kind;
        const char* detail;  // target, close error, or the start of the reason it is ignored
    };
    // Missing or null arguments still make an invocation, but an object in their place doesn't.
    // Type 1.5 must not be cut down to 1 and pass as an invocation, and 1e300 lies far outside any
    // integer type, so the number has to be checked before it is converted.
    const Case cases[] = {
        {R"({"type":1,"target":"Notify","arguments":["low stock"]})", Kind::Invocation, "Notify"},
        {R"({"type":1,"target":"Notify","arguments":null})", Kind::Invocation, "Notify"},
        {R"({"type":1,"target":"Notify"})", Kind::Invocation, "Notify"},
        {R"({"type":1,"target":"Notify","arguments":{"a":1}})", Kind::Ignored,
         "ignored an invocation of Notify whose arguments are not a list"},
        {R"({"type":1,"target":"","arguments":[]})", Kind::Ignored, "ignored an invocation without a target"},
        {R"({"type":1,"target":5,"arguments":[]})", Kind::Ignored, "ignored an invocation without a target"},
        {R"({"type":6})", Kind::Ping, ""},
        {R"({"type":7})", Kind::Close, ""},
        {R"({"type":7,"error":"Server restarting"})", Kind::Close, "Server restarting"},
        {R"({"type":3,"invocationId":"1"})", Kind::Ignored, "ignored a result"},
        {R"({"type":4})", Kind::Ignored, "ignored a streaming message"},
        {R"({"type":1.5,"target":"Notify"})", Kind::Ignored, "ignored a message of unknown type 1.5"},
        {R"({"type":1e300})", Kind::Ignored, "ignored a message of unknown type"},
        {R"({"type":"1"})", Kind::Ignored, "ignored a message without a numeric type"},
        {R"([1])", Kind::Ignored, "ignored a message that is not a JSON object, 3 bytes"},
        {"", Kind::Ignored, "ignored a message that is not a JSON object, 0 bytes"},
    };
    for (const Case& c : cases) {
        const HubMessage m = readMessage(c.record);
        EXPECT_EQ(m.kind, c.kind) << c.record;
        const QString detail = QString::fromUtf8(c.detail);
        switch (c.kind) {
            case Kind::Invocation:
                EXPECT_EQ(m.target, detail) << c.record;
                break;
            case Kind::Close:
                EXPECT_EQ(m.error.value_or(QString()), detail) << c.record;
                // A close without an error must leave the field unset, not set to an empty text;
                // the line above can't tell these apart.
                EXPECT_EQ(m.error.has_value(), !detail.isEmpty()) << c.record;
                break;
            case Kind::Ignored:
                // Only the start is compared, since the table may leave out the end of a reason,
                // as it does for 1e300.
                EXPECT_TRUE(m.ignoredBecause.startsWith(detail))
                    << c.record << ": " << m.ignoredBecause.toStdString();
                break;
            case Kind::Ping:
                break;
        }
    }
}

TEST(HubProtocol, InvocationKeepsArgumentsAndId) {
    const HubMessage m = readMessage(
        R"({"type":1,"invocationId":"7","target":"signalRNotification","arguments":[1,2,"T","B"]})");
    ASSERT_EQ(m.kind, HubMessage::Kind::Invocation);
    EXPECT_EQ(m.invocationId, "7");
    // Stops the test here if there are no arguments, because the next lines dereference them.
    ASSERT_TRUE(m.arguments);
    EXPECT_EQ(m.arguments->size(), 4);
    EXPECT_EQ(m.arguments->at(3).toString(), "B");
    // Null arguments are read as absent, although the message itself is accepted.
    EXPECT_FALSE(readMessage(R"({"type":1,"target":"x","arguments":null})").arguments);
}

TEST(HubProtocol, NegotiationAnswer) {
    // From version 1 on, the token is what identifies the connection, so "t" ends up in
    // connectionId and "c" is passed over. The version 0 answer below has no token and falls back
    // to "c".
    const Negotiation v1 = readNegotiation(
        R"({"negotiateVersion":1,"connectionId":"c","connectionToken":"t",
            "availableTransports":[{"transport":"WebSockets","transferFormats":["Text","Binary"]}]})");
    EXPECT_EQ(v1.connectionId, "t");
    EXPECT_FALSE(v1.redirectUrl);
    const Negotiation v0 = readNegotiation(
        R"({"connectionId":"c","availableTransports":[{"transport":"WebSockets","transferFormats":["Text"]}]})");
    EXPECT_EQ(v0.connectionId, "c");
    // A redirect is complete without a connection id or transports; its access token is passed on
    // for the next address.
    const Negotiation moved =
        readNegotiation(R"({"url":"https://hub.example/hub","accessToken":"a"})");
    ASSERT_TRUE(moved.redirectUrl);
    EXPECT_EQ(moved.redirectUrl->toString(), "https://hub.example/hub");
    EXPECT_EQ(moved.redirectToken, "a");

    // Each body comes with a part of the message it must cause. The fourth has a connectionId but
    // declares version 1 without a token, so it counts as having no id; the last offers
    // WebSockets, but only with binary frames.
    const std::pair<const char*, const char*> refused[] = {
        {"<html>", "not a JSON object"},
        {R"({"error":"Negotiation refused"})", "Negotiation refused"},
        {R"({"url":"/relative"})", "invalid address"},
        {R"({"negotiateVersion":1,"connectionId":"c","availableTransports":[]})", "no connection id"},
        {R"({"negotiateVersion":1,"connectionToken":"t",
             "availableTransports":[{"transport":"WebSockets","transferFormats":["Binary"]}]})",
         "WebSockets with text frames"},
    };
    for (const auto& [body, text] : refused) {
        try {
            readNegotiation(body);
            // Reached only if nothing was thrown. An exception of another type isn't caught below
            // and fails the test as well.
            ADD_FAILURE() << body << " was accepted";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(text)))
                << body << ": " << e.message().toStdString();
        }
    }
}
