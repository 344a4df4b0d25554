#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <utility>
#include <vector>

namespace zeltra {

// GET requests to plain http:// servers on kept-alive connections of the
// process's own.
//
// Qt's network stack reads the status line and every header of a plain
// (unencrypted, unproxied) HTTP answer one byte per system call: some two
// hundred calls per answer, which on a virtual machine cost more than the
// rest of a small answer together. A download of thousands of pages of
// products spent seconds of CPU there. These connections read what the
// socket holds at once and cut the answer from it.
//
// What the client relies on stays as Qt does it: the connection is kept
// and reused; an answer may come with Content-Length, in chunks, or until
// the server closes; gzip and deflate bodies are inflated; a request whose
// connection closes before any byte of its answer is sent once more on a
// new connection; a request that receives nothing for `timeoutMs` is
// given up. Redirects are not followed here: the caller sends those again
// through Qt.
namespace plainhttp {

struct Result {
    int status = 0;  // 0: no answer
    QString reason;  // the status line's reason phrase
    QByteArrayList body;
    bool timedOut = false;
    QString error;  // the transport's failure; empty when the answer is whole
    QByteArray location;  // the Location header (redirects)
};

using Headers = std::vector<std::pair<QByteArray, QByteArray>>;

// Whether a GET of `url` may go this way: http, no proxy for it, and the
// caller on the application's thread (where the connections live).
bool usable(const QUrl& url);

// Sends `GET url` with `headers` (after Host, before the ones Qt adds to
// every request: Content-Length, Connection, Accept-Encoding,
// Accept-Language, User-Agent).
QCoro::Task<Result> get(QUrl url, Headers headers, int timeoutMs);

// The request text `get` writes, for the benchmark's replay and the tests.
QByteArray requestText(const QUrl& url, const Headers& headers);

// Closes every idle connection (the tests; the application's end).
void dropIdle();

}  // namespace plainhttp
}  // namespace zeltra
