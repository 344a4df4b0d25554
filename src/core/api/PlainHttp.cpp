/*
 * A small HTTP/1.1 GET client written directly on QTcpSocket, for plain http addresses. usable()
 * tells whether a URL can go this way; get() then writes the request on an idle connection from
 * the Pool or on a new one and waits for an Exchange to finish. The Exchange parses bytes as they
 * arrive, moving from the head through one kind of body to Done, and inflates the body at the end.
 * Afterwards get() returns the socket to the Pool if it can carry another request, and otherwise
 * deletes it. The Pool is shared by the process and has no lock, which is why usable() insists on
 * the application's thread.
 */
#include "PlainHttp.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QLocale>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <zlib.h>

#include <map>
#include <optional>

namespace zeltra::plainhttp {

namespace {

// An answer's status line and headers longer than this are refused.
constexpr qsizetype kMaxHead = 64 * 1024;
// A chunk's size line longer than this is refused.
constexpr qsizetype kMaxChunkLine = 1024;
// Idle connections kept for one host and port; one given back beyond these is deleted.
constexpr std::size_t kMaxIdlePerServer = 6;

// What Qt's stack sends as Accept-Language when a request has none.
QByteArray acceptLanguage() {
    // "de_DE" becomes "de-DE,en,*", "en_US" becomes "en-US,*", and the "C" locale becomes "en,*".
    const QString locale = QLocale::system().name().replace(QLatin1Char('_'), QLatin1Char('-'));
    if (locale == QLatin1String("C")) return "en,*";
    if (locale.startsWith(QLatin1String("en-"))) return locale.toLatin1() + ",*";
    return locale.toLatin1() + ",en,*";
}

// Port 80 is filled in, so an address with and without ":80" shares the same connections.
QString serverKey(const QUrl& url) {
    return url.host() + QLatin1Char(':') + QString::number(url.port(80));
}

// Idle kept-alive connections, by server.
class Pool {
public:
    Pool() = default;
    // The pool owns the sockets in idle_: take() hands ownership to the caller and give() takes it
    // back. A copy would delete the same sockets twice.
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    ~Pool() { clear(); }

    // An idle connection that still looks usable, else nullptr. One the
    // server closed meanwhile may still look open: its request then sees the
    // close before any answer and is sent again on a new connection.
    QTcpSocket* take(const QString& key) {
        auto it = idle_.find(key);
        if (it == idle_.end()) return nullptr;
        while (!it->second.empty()) {
            // The connection returned last is tried first, as it has been idle for the shortest
            // time.
            QTcpSocket* s = it->second.back();
            it->second.pop_back();
            // Bytes waiting on an idle connection belong to no request and would be read as the
            // start of the next answer, so such a socket is deleted like a closed one.
            if (s->state() == QAbstractSocket::ConnectedState && s->bytesAvailable() == 0) return s;
            delete s;
        }
        return nullptr;
    }
    void give(const QString& key, QTcpSocket* s) {
        auto& list = idle_[key];
        if (list.size() >= kMaxIdlePerServer) {
            delete s;
            return;
        }
        list.push_back(s);
    }
    void clear() {
        for (auto& [key, list] : idle_)
            for (QTcpSocket* s : list) delete s;
        idle_.clear();
    }

private:
    std::map<QString, std::vector<QTcpSocket*>> idle_;
};

// Null until pool() is first called and again after dropPool().
Pool* processPool = nullptr;

// Like the network manager, the connections go while the application exists.
void dropPool() {
    delete processPool;
    processPool = nullptr;
}

Pool& pool() {
    if (!processPool) {
        processPool = new Pool;
        qAddPostRoutine(dropPool);
    }
    return *processPool;
}

bool sameText(QByteArrayView a, const char* b) {
    return a.compare(QByteArrayView(b), Qt::CaseInsensitive) == 0;
}

// Inflates a gzip or zlib body (HTTP's "deflate" is zlib's format; a few
// servers send it raw, which is tried second). Nothing on failure.
std::optional<QByteArray> inflated(const QByteArray& in) {
    // 15 + 32 lets zlib recognise a gzip or zlib header by itself; -15 reads raw deflate data
    // without a header. Each try starts over from the first input byte with a fresh stream.
    for (const int windowBits : {15 + 32, -15}) {
        z_stream z{};
        if (inflateInit2(&z, windowBits) != Z_OK) return std::nullopt;
        QByteArray out;
        // A first guess of four times the input, at least 4096 bytes: 500 bytes in start with
        // 4096, 10000 start with 40000.
        out.resize(std::max<qsizetype>(in.size() * 4, 4096));
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
        z.avail_in = static_cast<uInt>(in.size());
        int rc = Z_OK;
        while (rc == Z_OK) {
            // Doubles the buffer once it is full. Resizing may move the data, so the output
            // pointer is worked out anew from total_out on each turn.
            if (z.total_out == static_cast<uLong>(out.size())) out.resize(out.size() * 2);
            z.next_out = reinterpret_cast<Bytef*>(out.data() + z.total_out);
            z.avail_out = static_cast<uInt>(out.size() - static_cast<qsizetype>(z.total_out));
            rc = inflate(&z, Z_NO_FLUSH);
            // Z_BUF_ERROR with input left and no room left only means the output is full, so the
            // loop goes on with a larger buffer. With a cut-off body the input is used up instead;
            // the loop then stops and this try fails.
            if (rc == Z_BUF_ERROR && z.avail_in > 0 && z.avail_out == 0) rc = Z_OK;
        }
        const uLong total = z.total_out;
        inflateEnd(&z);
        if (rc == Z_STREAM_END) {
            out.truncate(static_cast<qsizetype>(total));
            return out;
        }
    }
    return std::nullopt;
}

}  // namespace

// One request and its answer on one connection.
class Exchange : public QObject {
    Q_OBJECT
public:
    // The socket may be a pooled one that is already connected, which emits no connected signal;
    // connected_ is therefore taken from its state here.
    Exchange(QTcpSocket* socket, int timeoutMs)
        : socket_(socket),
          timeoutMs_(timeoutMs),
          connected_(socket->state() == QAbstractSocket::ConnectedState) {
        connect(socket_, &QIODevice::readyRead, this, &Exchange::read);
        connect(socket_, &QIODevice::bytesWritten, this, &Exchange::alive);
        connect(socket_, &QAbstractSocket::connected, this, [this] {
            connected_ = true;
            // Sends small writes at once rather than gathering them. A pooled socket had this set
            // when it first connected.
            socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            alive();
        });
        connect(socket_, &QAbstractSocket::errorOccurred, this, &Exchange::failed);
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, &Exchange::timedOut);
    }

    void start(const QByteArray& request) {
        // Tells end() that the caller is not waiting for finished() yet.
        starting_ = true;
        alive();
        // On a socket still connecting, Qt buffers this and sends it once the connection stands.
        socket_->write(request);
        starting_ = false;
    }

    Result result;
    // The connection was open but closed (or failed) before any byte of the
    // answer came: a kept-alive connection the server had just closed.
    bool closedUnanswered() const {
        // A refused connection does not count, since connected_ stays false, and neither does a
        // timeout. get() sends the request once more only in this case.
        return connected_ && !answered_ && !result.timedOut && !result.error.isEmpty();
    }
    // The connection can carry the next request.
    bool reusable() const {
        // Unused bytes left in in_ would be lost to the next exchange on this socket, so the
        // answer must have used up exactly what was received.
        return result.error.isEmpty() && !result.timedOut && keepAlive_ &&
               stage_ == Stage::Done && at_ == in_.size() &&
               socket_->state() == QAbstractSocket::ConnectedState;
    }

signals:
    // Emitted once per exchange, when result is final; over_ keeps any later event from emitting
    // it again.
    void finished();

private:
    // An answer starts in Head and goes through at most one of the three body stages. UntilClose
    // has no end of its own: failed() moves it to Done when the server closes.
    enum class Stage { Head, Length, Chunks, UntilClose, Done };

    // Restarted by connecting, by bytes written and by bytes read, so the timeout limits silence
    // and not the length of the whole exchange. Zero or less means no timeout.
    void alive() {
        if (timeoutMs_ > 0 && !over_) timer_.start(timeoutMs_);
    }

    void read() {
        if (over_) return;
        const QByteArray more = socket_->readAll();
        if (more.isEmpty()) return;
        answered_ = true;
        alive();
        // When all earlier bytes are used, the new piece simply replaces the buffer. Otherwise the
        // used part is cut off first, so in_ does not grow by what is already parsed.
        if (at_ == in_.size()) {
            in_ = more;
            at_ = 0;
        } else {
            if (at_ > 0) {
                in_.remove(0, at_);
                at_ = 0;
            }
            in_.append(more);
        }
        if (parse()) end();
    }

    void failed(QAbstractSocket::SocketError error) {
        if (over_) return;
        // Bytes that arrived together with the close are read first. They may complete the answer,
        // in which case over_ is set and the error no longer matters.
        read();
        if (over_) return;
        // The close is a proper end only for a body without a length. In the Length or Chunks
        // stage it stays an error, so a truncated answer is not taken for a whole one.
        if (error == QAbstractSocket::RemoteHostClosedError && stage_ == Stage::UntilClose) {
            stage_ = Stage::Done;
            keepAlive_ = false;
            end();
            return;
        }
        result.error = socket_->errorString();
        end();
    }

    void timedOut() {
        if (over_) return;
        // result.error stays empty on a timeout, so whoever judges the result has to look at
        // timedOut too.
        result.timedOut = true;
        socket_->abort();
        end();
    }

    // Ends the exchange from inside the parser. The stage is not Done then, so end() does not
    // inflate, and its second call from read() does nothing because over_ is set.
    void fail(const QString& why) {
        result.error = why;
        end();
    }

    // Moves through the received bytes; true once the answer is whole (or
    // has failed).
    bool parse() {
        // One read can hold the head and the whole body, so stages are worked through until bytes
        // run out.
        for (;;) {
            switch (stage_) {
            case Stage::Head:
                // head() and chunk() return false both for missing bytes and after fail(); over_
                // tells the two apart.
                if (!head()) return over_;
                break;
            case Stage::Length: {
                // With 1000 bytes due and 600 received, all 600 are taken, left_ becomes 400 and
                // the next read goes on from there.
                const qsizetype n = std::min<qsizetype>(in_.size() - at_, left_);
                if (n > 0) take(n);
                left_ -= n;
                if (left_ > 0) return false;
                stage_ = Stage::Done;
                break;
            }
            case Stage::Chunks:
                if (!chunk()) return over_;
                break;
            case Stage::UntilClose:
                if (in_.size() > at_) take(in_.size() - at_);
                return false;
            case Stage::Done:
                return true;
            }
        }
    }

    void take(qsizetype n) {
        // When the whole buffer is body it is moved, not copied. in_ is then empty, so the line
        // after the branches brings at_ back to 0.
        if (at_ == 0 && n == in_.size())
            result.body.append(std::exchange(in_, {}));
        else
            result.body.append(in_.mid(at_, n));
        at_ = std::min(at_ + n, in_.size());
        if (in_.isEmpty()) at_ = 0;
    }

    // The status line and headers; false while they are incomplete.
    bool head() {
        // Blank lines a server left after the previous answer are passed over.
        while (at_ < in_.size() && (in_[at_] == '\r' || in_[at_] == '\n')) ++at_;
        const qsizetype end = in_.indexOf("\r\n\r\n", at_);
        if (end < 0) {
            // Only an unfinished head is measured; until the blank line arrives, this bounds what
            // is buffered while waiting.
            if (in_.size() - at_ > kMaxHead)
                fail(QStringLiteral("The answer's head is longer than 64 KiB."));
            return false;
        }
        // The views below point into in_, which must not change until the head is done. What is
        // needed later is copied out.
        const QByteArrayView text(in_.constData() + at_, end - at_);
        at_ = end + 4;
        const QList<QByteArrayView> lines = [&] {
            QList<QByteArrayView> out;
            // The last line has no line break after it, so a failed search ends the loop. The list
            // holds at least one entry, which makes lines.front() valid.
            for (qsizetype from = 0;;) {
                const qsizetype nl = text.indexOf("\r\n", from);
                out.append(text.sliced(from, (nl < 0 ? text.size() : nl) - from));
                if (nl < 0) return out;
                from = nl + 2;
            }
        }();
        // "HTTP/1.1 200 OK"
        const QByteArrayView status = lines.front();
        // "HTTP/1.1 200" is 12 characters long: the minor version is at index 7, the space at 8
        // and the status at 9 to 11. The reason text is optional.
        if (status.size() < 12 || !status.startsWith("HTTP/1.") || status[8] != ' ') {
            fail(QStringLiteral("The answer is not HTTP."));
            return false;
        }
        bool ok = false;
        const int code = status.sliced(9, 3).toInt(&ok);
        if (!ok || code < 100) {
            fail(QStringLiteral("The answer's status is not a number."));
            return false;
        }
        const bool http10 = status[7] == '0';
        bool close = false, keepAliveHeader = false, chunked = false;
        std::optional<qint64> length;
        QByteArray encoding, location;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArrayView line = lines[i];
            const qsizetype colon = line.indexOf(':');
            // Lines without a colon, or with nothing before it, are skipped and do not fail the
            // answer.
            if (colon <= 0) continue;
            const QByteArrayView name = line.first(colon).trimmed();
            const QByteArrayView value = line.sliced(colon + 1).trimmed();
            if (sameText(name, "content-length")) {
                const qint64 n = value.toLongLong(&ok);
                if (!ok || n < 0) {
                    fail(QStringLiteral("The answer's Content-Length is not a number."));
                    return false;
                }
                length = n;
            } else if (sameText(name, "transfer-encoding")) {
                chunked = value.toByteArray().toLower().contains("chunked");
            } else if (sameText(name, "connection")) {
                const QByteArray v = value.toByteArray().toLower();
                close = close || v.contains("close");
                keepAliveHeader = keepAliveHeader || v.contains("keep-alive");
            } else if (sameText(name, "content-encoding")) {
                encoding = value.toByteArray().toLower();
            } else if (sameText(name, "location")) {
                location = value.toByteArray();
            }
        }
        if (code < 200) return true;  // 100 Continue and the like: the answer follows
        result.status = code;
        // The reason starts at index 13, after the space that follows the status; a 12-character
        // line gives an empty one.
        result.reason = QString::fromUtf8(status.sliced(std::min<qsizetype>(13, status.size())));
        result.location = location;
        encoding_ = encoding;
        // HTTP/1.0 closes unless the server says keep-alive, HTTP/1.1 stays open unless it says
        // close.
        keepAlive_ = http10 ? keepAliveHeader && !close : !close;
        // The order matters: 204 and 304 have no body whatever their headers say, and chunked wins
        // over a Content-Length. With neither, only the close marks the end, so the connection
        // cannot be used again.
        if (code == 204 || code == 304) {
            stage_ = Stage::Done;
        } else if (chunked) {
            stage_ = Stage::Chunks;
            left_ = 0;
            chunkStage_ = ChunkStage::Size;
        } else if (length) {
            stage_ = *length == 0 ? Stage::Done : Stage::Length;
            left_ = *length;
        } else {
            stage_ = Stage::UntilClose;
            keepAlive_ = false;
        }
        return true;
    }

    // Size, Data and DataEnd repeat for each chunk; a chunk of size 0 leads to Trailer and ends
    // the body.
    enum class ChunkStage { Size, Data, DataEnd, Trailer };

    // One step through a chunked body; false while more bytes are needed.
    bool chunk() {
        const qsizetype have = in_.size() - at_;
        switch (chunkStage_) {
        case ChunkStage::Size: {
            const qsizetype nl = in_.indexOf("\r\n", at_);
            if (nl < 0) {
                if (have > kMaxChunkLine) fail(QStringLiteral("A chunk's size line is too long."));
                return false;
            }
            QByteArrayView line(in_.constData() + at_, nl - at_);
            // Anything after a semicolon is an extension and is ignored; sizes are hexadecimal, so
            // "1a;x=y" means 26 bytes.
            if (const qsizetype semi = line.indexOf(';'); semi >= 0) line = line.first(semi);
            bool ok = false;
            const qint64 size = line.trimmed().toLongLong(&ok, 16);
            if (!ok || size < 0) {
                fail(QStringLiteral("A chunk's size is not a number."));
                return false;
            }
            at_ = nl + 2;
            left_ = size;
            chunkStage_ = size == 0 ? ChunkStage::Trailer : ChunkStage::Data;
            return true;
        }
        case ChunkStage::Data: {
            // A chunk need not be complete: what is there is taken now and left_ keeps the rest.
            const qsizetype n = std::min<qsizetype>(have, left_);
            if (n == 0) return false;
            take(n);
            left_ -= n;
            if (left_ == 0) chunkStage_ = ChunkStage::DataEnd;
            return true;
        }
        case ChunkStage::DataEnd:
            if (have < 2) return false;
            // The line break after the data is not counted in the size. Anything else here means
            // the size and the data disagree, and the following sizes could not be found.
            if (in_[at_] != '\r' || in_[at_ + 1] != '\n') {
                fail(QStringLiteral("A chunk does not end where its size says."));
                return false;
            }
            at_ += 2;
            chunkStage_ = ChunkStage::Size;
            return true;
        case ChunkStage::Trailer: {
            // Without trailer lines a single line break ends the body. Otherwise everything up to
            // the blank line is skipped unread.
            if (have >= 2 && in_[at_] == '\r' && in_[at_ + 1] == '\n') {
                at_ += 2;
            } else {
                const qsizetype end = in_.indexOf("\r\n\r\n", at_);
                if (end < 0) return false;
                at_ = end + 4;
            }
            stage_ = Stage::Done;
            return true;
        }
        }
        return false;
    }

    void end() {
        if (over_) return;
        over_ = true;
        timer_.stop();
        // Only a complete answer is inflated, and the pieces are joined first because inflated()
        // needs one buffer. Any other encoding is handed on as received.
        if (stage_ == Stage::Done && result.error.isEmpty() &&
            (encoding_ == "gzip" || encoding_ == "x-gzip" || encoding_ == "deflate")) {
            QByteArray whole;
            for (const QByteArray& piece : std::as_const(result.body)) whole.append(piece);
            if (auto plain = inflated(whole)) {
                result.body = {std::move(*plain)};
            } else {
                result.error = QStringLiteral("The answer's compressed body could not be read.");
                keepAlive_ = false;
            }
        }
        // The waiting request goes on at once (the next page is asked for
        // without another turn of the event loop); an end met while the
        // request is being written, before anyone waits, is told on the next
        // turn.
        if (starting_)
            QTimer::singleShot(0, this, [this] { emit finished(); });
        else
            emit finished();
    }

    // Borrowed: get() decides afterwards whether the socket is pooled or deleted.
    QTcpSocket* socket_;
    int timeoutMs_;
    QTimer timer_;
    QByteArray in_;
    qsizetype at_ = 0;  // bytes of in_ already used
    Stage stage_ = Stage::Head;
    ChunkStage chunkStage_ = ChunkStage::Size;
    qint64 left_ = 0;  // bytes of the body (or chunk) still to come
    QByteArray encoding_;
    // Stays false until a head has been read, so an exchange that ends earlier is not reusable.
    bool keepAlive_ = false;
    bool connected_;
    bool answered_ = false;
    bool over_ = false;
    bool starting_ = false;
};

bool usable(const QUrl& url) {
    if (url.scheme() != QLatin1String("http") || url.host().isEmpty()) return false;
    const QCoreApplication* app = QCoreApplication::instance();
    // The pool and its sockets belong to the application's thread, and a QTcpSocket must not be
    // used from another one.
    if (!app || QThread::currentThread() != app->thread()) return false;
    // get() connects directly, so an address the system would reach through a proxy is turned
    // down. Only the first, preferred entry counts.
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url));
    return proxies.isEmpty() || proxies.front().type() == QNetworkProxy::NoProxy;
}

QByteArray requestText(const QUrl& url, const Headers& headers) {
    QByteArray out = "GET " + url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    // Four characters are just "GET " with no path or query, which must be asked for as "/".
    if (out.size() == 4) out += '/';
    out += " HTTP/1.1\r\nHost: " + url.host(QUrl::FullyEncoded).toLatin1();
    // The port appears in Host only when the URL names one.
    if (url.port() != -1) out += ':' + QByteArray::number(url.port());
    out += "\r\n";
    for (const auto& [name, value] : headers) out += name + ": " + value + "\r\n";
    // gzip and deflate are the encodings end() can inflate; offering another would bring back a
    // body it leaves compressed.
    out += "Content-Length: 0\r\n"
           "Connection: Keep-Alive\r\n"
           "Accept-Encoding: gzip, deflate\r\n"
           "Accept-Language: " +
           acceptLanguage() +
           "\r\n"
           "User-Agent: Mozilla/5.0\r\n\r\n";
    return out;
}

// The arguments are taken by value because the coroutine still uses them after it has been
// suspended and the caller's own may be gone.
QCoro::Task<Result> get(QUrl url, Headers headers, int timeoutMs) {
    const QString key = serverKey(url);
    const QByteArray request = requestText(url, headers);
    // Runs at most twice, since again can only be true on attempt 0. Sending twice is acceptable
    // because a GET asks for data and changes nothing.
    for (int attempt = 0;; ++attempt) {
        QTcpSocket* socket = pool().take(key);
        if (!socket) {
            socket = new QTcpSocket;
            socket->setProxy(QNetworkProxy::NoProxy);
            socket->connectToHost(url.host(), static_cast<quint16>(url.port(80)));
        }
        auto* exchange = new Exchange(socket, timeoutMs);
        exchange->start(request);
        co_await qCoro(exchange, &Exchange::finished);
        // Both answers depend on result.error, so they are read before the result is moved out.
        const bool again = attempt == 0 && exchange->closedUnanswered();
        const bool reusable = exchange->reusable();
        Result result = std::move(exchange->result);
        // The old exchange remains connected to the socket until it is deleted, but over_ makes it
        // ignore further reads and errors. A socket not kept is deleted later, as its own signal
        // may still be running.
        if (reusable)
            pool().give(key, socket);
        else
            socket->deleteLater();
        // Not deleted here: this runs inside its signal.
        exchange->deleteLater();
        if (!again) co_return result;
    }
}

void dropIdle() {
    // Closes idle connections only; one carrying a request is outside the pool at that moment. The
    // check avoids creating a pool just to empty it.
    if (processPool) processPool->clear();
}

}  // namespace zeltra::plainhttp

#include "PlainHttp.moc"
