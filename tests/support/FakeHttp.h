#pragma once

// A scripted HTTP/1.1 server on 127.0.0.1 (an ephemeral port), plain or over
// TLS: every request is kept as it came over the wire (its head and body) and
// answered by a handler with the raw bytes of the answer.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

#include <zlib.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zeltra::test {

struct FakeRequest {
    QByteArray method;
    QByteArray target;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int connection = 0;  // which accepted connection carried it, from 1

    // Every value of a header (name without regard to case), in order.
    QList<QByteArray> all(const QByteArray& name) const {
        QList<QByteArray> out;
        for (const auto& [n, v] : headers)
            if (n.compare(name, Qt::CaseInsensitive) == 0) out.append(v);
        return out;
    }
    QByteArray header(const QByteArray& name) const { return all(name).value(0); }
};

// An answer: its bytes, and whether the connection closes after it.
struct FakeAnswer {
    QByteArray bytes;
    bool close = false;
};

inline FakeAnswer answerWith(int status, const QByteArray& body,
                             const QByteArray& moreHeaders = {},
                             const QByteArray& reason = "OK") {
    return {"HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
            "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" + moreHeaders +
            "\r\n" + body};
}

// `zeros` bytes of zeros, gzip-compressed (a few thousandths of their size):
// the body of a decompression bomb.
inline QByteArray gzippedZeros(qint64 zeros) {
    z_stream z{};
    deflateInit2(&z, 1, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    const QByteArray block(1024 * 1024, '\0');
    QByteArray out;
    char buffer[64 * 1024];
    for (qint64 left = zeros; left > 0 || z.avail_in > 0;) {
        if (z.avail_in == 0) {
            const qint64 n = std::min<qint64>(left, block.size());
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.constData()));
            z.avail_in = uInt(n);
            left -= n;
        }
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        deflate(&z, Z_NO_FLUSH);
        out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
    }
    for (int rc = Z_OK; rc != Z_STREAM_END;) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        rc = deflate(&z, Z_FINISH);
        out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
    }
    deflateEnd(&z);
    return out;
}

class FakeHttp {
public:
    using Handler = std::function<FakeAnswer(const FakeRequest&)>;

    // Plain http; with a TLS configuration (a certificate and its key), https.
    explicit FakeHttp(Handler handler, std::optional<QSslConfiguration> tls = std::nullopt)
        : handler_(std::move(handler)), tls_(tls.has_value()) {
        if (tls_) {
            auto* server = new QSslServer;
            server->setSslConfiguration(*tls);
            // A client that refuses the certificate ends the handshake; nothing to answer.
            server_.reset(server);
        } else {
            server_ = std::make_unique<QTcpServer>();
        }
        server_->listen(QHostAddress::LocalHost, 0);
        QObject::connect(server_.get(), &QTcpServer::pendingConnectionAvailable, server_.get(),
                         [this] {
                             while (QTcpSocket* s = server_->nextPendingConnection()) serve(s);
                         });
    }

    QString base() const {
        return QStringLiteral("%1://127.0.0.1:%2")
            .arg(tls_ ? QStringLiteral("https") : QStringLiteral("http"))
            .arg(server_->serverPort());
    }

    std::vector<FakeRequest> requests;
    int connections = 0;

private:
    void serve(QTcpSocket* s) {
        const int connection = ++connections;
        s->setParent(server_.get());
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer, connection] {
            if (s->state() != QAbstractSocket::ConnectedState) return;
            buffer->append(s->readAll());
            for (;;) {
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0) return;
                FakeRequest r;
                r.connection = connection;
                const QList<QByteArray> lines = buffer->left(end).split('\n');
                const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
                r.method = first.value(0);
                r.target = first.value(1);
                qsizetype length = 0;
                for (qsizetype i = 1; i < lines.size(); ++i) {
                    const qsizetype colon = lines[i].indexOf(':');
                    if (colon <= 0) continue;
                    r.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
                }
                length = r.header("Content-Length").toLongLong();
                if (buffer->size() < end + 4 + length) return;
                r.body = buffer->mid(end + 4, length);
                buffer->remove(0, end + 4 + length);
                requests.push_back(r);
                const FakeAnswer a = handler_(r);
                s->write(a.bytes);
                if (a.close) {
                    s->disconnectFromHost();
                    return;
                }
            }
        });
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    }

    Handler handler_;
    bool tls_;
    std::unique_ptr<QTcpServer> server_;
};

}  // namespace zeltra::test
