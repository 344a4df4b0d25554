// GETs to a plain http server on kept-alive connections. A scripted server
// answers in the shapes servers use (a length, chunks, compressed, until it
// closes, a 100 Continue first, a head trickling in byte by byte) and
// misbehaves (closes a kept connection, cuts a body, redirects); the client
// reads each whole or fails saying what failed.

#include "Outcome.h"
#include "api/HttpClient.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>

using namespace zeltra;
using namespace zeltra::test;

namespace {

// One scripted answer: what is written (each piece in its own turn of the
// event loop, `trickle` byte by byte), then whether the connection closes.
struct Script {
    std::vector<QByteArray> pieces;
    bool close = false;
    bool trickle = false;
    // Set: answers only a request for this path (Qt's stack at times sends
    // a redirected request's first GET twice; the second finds no answer).
    QByteArray path{};
};

// Answers each request (a head ending in an empty line) with the next script.
class ScriptedServer {
public:
    ScriptedServer() {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                ++connections;
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                    // What comes after a scripted close is not read.
                    if (s->state() != QAbstractSocket::ConnectedState) return;
                    buffer->append(s->readAll());
                    for (qsizetype end; (end = buffer->indexOf("\r\n\r\n")) >= 0;) {
                        requests.push_back(buffer->left(end));
                        buffer->remove(0, end + 4);
                        answer(s, requests.back().split(' ').value(1));
                    }
                });
            }
        });
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

    std::deque<Script> scripts;
    std::vector<QByteArray> requests;
    int connections = 0;

private:
    void answer(QTcpSocket* s, const QByteArray& path) {
        const auto it = std::find_if(scripts.begin(), scripts.end(), [&](const Script& c) {
            return c.path.isEmpty() || c.path == path;
        });
        if (it == scripts.end()) return;
        Script script = *it;
        scripts.erase(it);
        QByteArrayList writes;
        for (const QByteArray& piece : script.pieces) {
            if (!script.trickle) {
                writes.append(piece);
                continue;
            }
            for (char c : piece) writes.append(QByteArray(1, c));
        }
        auto step = std::make_shared<std::function<void(qsizetype)>>();
        // The close follows the last piece at once.
        *step = [s, writes, close = script.close, step](qsizetype i) {
            if (i < writes.size()) {
                s->write(writes[i]);
                s->flush();
            }
            if (i + 1 < writes.size()) {
                QTimer::singleShot(1, s, [step, i] { (*step)(i + 1); });
                return;
            }
            if (close) s->disconnectFromHost();
            *step = nullptr;  // the loop of shared pointers ends
        };
        (*step)(0);
    }

    QTcpServer server_;
};

QByteArray deflated(const QByteArray& plain) {
    return qCompress(plain).mid(4);  // zlib's format without Qt's length
}

}  // namespace

TEST(PlainHttp, AnswersInEveryShapeAreReadWhole) {
    const QByteArray json = R"({"Id":7,"Name":"Tea"})";
    struct Case {
        const char* what;
        Script script;
        QByteArray body;
    };
    const std::vector<Case> cases = {
        {"a length",
         {{"HTTP/1.1 200 OK\r\nContent-Length: 21\r\n\r\n" + json}},
         json},
        {"chunks with an extension and a trailer",
         {{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", "8;x=1\r\n{\"Id\":7,",
           "\r\nd\r\n\"Name\":\"Tea\"}\r\n", "0\r\nX-Trailer: 1\r\n\r\n"}},
         json},
        {"deflated", {{"HTTP/1.1 200 OK\r\nContent-Encoding: deflate\r\nContent-Length: " +
                       QByteArray::number(deflated(json).size()) + "\r\n\r\n" + deflated(json)}},
         json},
        {"until the server closes", {{"HTTP/1.0 200 OK\r\n\r\n", json}, true}, json},
        {"after a 100 Continue",
         {{"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 21\r\n\r\n" + json}},
         json},
        {"byte by byte",
         {{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n15\r\n" + json + "\r\n0\r\n\r\n"},
          false,
          true},
         json},
        {"no content", {{"HTTP/1.1 204 No Content\r\n\r\n"}}, ""},
        {"after a stray blank line",
         {{"\r\nHTTP/1.1 200 OK\r\nContent-Length: 21\r\n\r\n" + json}},
         json},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedServer server;
        server.scripts.push_back(c.script);
        const HttpClient http(HttpSession::plain(), server.base());
        const auto out = finish(http.send("GET", "/a", {}, {}, std::nullopt, AnswerKind::Text));
        ASSERT_TRUE(out) << out.error.toStdString();
        EXPECT_EQ(out.value->body, c.body);
        ASSERT_EQ(server.requests.size(), 1u);
        EXPECT_TRUE(server.requests[0].startsWith("GET /a HTTP/1.1\r\nHost: 127.0.0.1:"));
    }
}

TEST(PlainHttp, KeptConnectionsAreReusedAndAClosedOneIsReplaced) {
    ScriptedServer server;
    const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n[]";
    const HttpClient http(HttpSession::plain(), server.base());
    // Three answers on one connection, the third closing it after its answer.
    server.scripts = {{{ok}}, {{ok}}, {{ok}, true}, {{ok}}};
    for (int i = 0; i < 4; ++i) {
        const auto out = finish(http.send("GET", "/list"));
        ASSERT_TRUE(out) << i << ": " << out.error.toStdString();
    }
    EXPECT_EQ(server.requests.size(), 4u);
    EXPECT_EQ(server.connections, 2);
}

TEST(PlainHttp, FailuresAndRedirects) {
    // An answer that comes may take its time on a busy machine: only the
    // cases without one have a short time-out.
    constexpr int kShortMs = 300;
    struct Case {
        const char* what;
        std::vector<Script> scripts;
        QString says;  // empty: answered with "[1]"
        int timeoutMs = 30000;
    };
    const QByteArray one = "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\n[1]";
    const std::vector<Case> cases = {
        {"a body cut short", {{{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n[1"}, true}},
         "The connection to the server failed (GET "},
        {"closed twice before any answer", {{{}, true}, {{}, true}},
         "The server could not be reached (GET "},
        {"closed once before any answer: sent again", {{{}, true}, {{one}}}, ""},
        {"no answer", {{{"HTTP/1.1 200 OK\r\n"}}}, "did not answer GET ", kShortMs},
        {"a refusal", {{{"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"}}},
         "refused GET "},
        // Qt's stack waits for an HTTP answer that never comes.
        {"not HTTP", {{{"SSH-2.0-OpenSSH\r\n\r\n"}}}, "did not answer GET ", kShortMs},
        {"a redirect",
         {{{"HTTP/1.1 302 Found\r\nLocation: /b\r\nContent-Length: 0\r\n\r\n"}, false, false, "/a"},
          {{one}, false, false, "/b"}},
         ""},
        // The time-out holds for the request a redirect leads to as well.
        {"a redirect to no answer",
         {{{"HTTP/1.1 302 Found\r\nLocation: /b\r\nContent-Length: 0\r\n\r\n"}, false, false, "/a"}},
         "did not answer GET ", kShortMs},
        // Qt's stack hands a compressed body too short to be read on as
        // empty: the answer is refused as it is, naming the request.
        {"a broken compressed body",
         {{{"HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 4\r\n\r\nabcd"}}},
         "is not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedServer server;
        server.scripts.assign(c.scripts.begin(), c.scripts.end());
        HttpSession session = HttpSession::plain();
        session.timeoutMs = c.timeoutMs;
        const HttpClient http(session, server.base());
        const auto out = finish(http.send("GET", "/a"));
        if (c.says.isEmpty()) {
            ASSERT_TRUE(out) << out.error.toStdString();
            EXPECT_EQ(out.value->body, "[1]");
        } else {
            ASSERT_FALSE(out);
            EXPECT_TRUE(out.error.contains(c.says)) << out.error.toStdString();
        }
    }
}
