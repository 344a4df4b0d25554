// The client behind a real reverse proxy, as shops run their ERP: nginx
// (started here on free loopback ports with a configuration of its own) in
// front of the sandbox, over http and over https with HTTP/2 offered, gzip,
// kept-alive connections ended every 3 requests and a sticky-session cookie.
// The rows come through as directly; a redirect to another origin, a dead
// upstream's 502 page and a decompression bomb end in texts a shop can act on.
// Skipped where nginx is not installed (scripts/setup installs nginx-light).

#include "Certificates.h"
#include "FakeHttp.h"
#include "Outcome.h"
#include "Sandbox.h"
#include "api/ApiRestClient.h"
#include "foundation/Profile.h"
#include "hub/HubConnection.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/prctl.h>

#include <csignal>

using namespace zeltra;
using namespace zeltra::test;


namespace {

// Puts a real nginx process between the clients and the sandbox and compares what comes through
// with a direct connection. The suite first starts a second web server and the sandbox, signs in
// and writes a compressed file, because the nginx configuration needs their ports and path. Before
// each test a temporary profile is given the generated certificate authority, and the tests then
// run the same calls over the http and the https port. Without nginx the suite setup creates
// nothing and SetUp skips the tests before they touch the null pointers.
const QString kNginx = QStringLiteral("/usr/sbin/nginx");

// Listening on port 0 makes the system choose a free number. The probe closes on return, which is
// what lets nginx bind that number afterwards.
quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// True only when the file opened and took every byte. An existing file is replaced, and it is
// closed on return, so a process started next can read it.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// nginx in the foreground, one process, everything under one folder.
class Nginx {
public:
    // Asks nginx to end and waits up to 5 seconds before killing it. The second wait collects a
    // killed process and returns at once if the first already saw it end. A process that never
    // started takes the early return.
    ~Nginx() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(5000)) process_.kill();
        process_.waitForFinished(2000);
    }

    // Picks the ports, writes certificates and configuration, starts nginx and waits until it
    // takes connections; false means one of these steps failed. The members http, https and
    // authority are meaningful only after it has returned true.
    bool start(const QString& folder, quint16 sandboxPort, quint16 otherPort,
               const QByteArray& bombFile) {
        http = freePort();
        https = freePort();
        const quint16 dead = freePort();  // nothing listens there
        const tls::Generated made =
            tls::generate({QStringLiteral("127.0.0.1"), QStringLiteral("localhost")});
        authority = folder + QStringLiteral("/ca.pem");
        if (!writeFile(authority, made.authorityPem) ||
            !writeFile(folder + "/cert.pem", made.certificatePem) ||
            !writeFile(folder + "/key.pem", made.keyPem))
            return false;
        // Each arg() fills the lowest number still open, so the chain below must keep the order of
        // the placeholders: folder, sandbox port, http, https, redirect target, dead port,
        // compressed file. The bomb location turns gzip off and adds the Content-Encoding header
        // itself, because its file is compressed already. The map clears the Connection header for
        // ordinary requests, so connections to the upstream can be kept, and passes "upgrade" on
        // for web sockets.
        const QString conf = QStringLiteral(R"(
worker_processes 1;
pid %1/nginx.pid;
error_log %1/error.log warn;
events { worker_connections 256; }
http {
    access_log %1/access.log;
    client_body_temp_path %1/body;
    proxy_temp_path %1/proxy;
    fastcgi_temp_path %1/fastcgi;
    uwsgi_temp_path %1/uwsgi;
    scgi_temp_path %1/scgi;
    gzip on;
    gzip_types application/json text/plain;
    gzip_min_length 256;
    gzip_proxied any;
    keepalive_requests 3;
    upstream erp { server 127.0.0.1:%2; keepalive 4; }
    map $http_upgrade $connection_upgrade { default upgrade; '' ''; }
    server {
        listen 127.0.0.1:%3;
        listen 127.0.0.1:%4 ssl http2;
        ssl_certificate %1/cert.pem;
        ssl_certificate_key %1/key.pem;
        add_header Set-Cookie "lbnode=node1; Path=/" always;
        location /moved/ { return 301 http://127.0.0.1:%5/api/; }
        location /down/ { proxy_pass http://127.0.0.1:%6; }
        location = /bomb/api/DownloadData/GetStores {
            default_type application/json;
            gzip off;
            add_header Content-Encoding gzip;
            alias %7;
        }
        location / {
            proxy_pass http://erp;
            proxy_http_version 1.1;
            proxy_set_header Host $host:$server_port;
            proxy_set_header Upgrade $http_upgrade;
            proxy_set_header Connection $connection_upgrade;
            proxy_read_timeout 60s;
        }
    }
}
)")
                                 .arg(folder)
                                 .arg(sandboxPort)
                                 .arg(http)
                                 .arg(https)
                                 .arg(otherPort)
                                 .arg(dead)
                                 .arg(QString::fromLocal8Bit(bombFile));
        if (!writeFile(folder + "/nginx.conf", conf.toUtf8())) return false;
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
        // Runs in the child before nginx is executed. The kernel then sends it SIGTERM when its
        // parent dies, so a crashed test run leaves no server behind.
        process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        // Without a daemon or a master process, the process held by QProcess is the one that
        // serves, so terminate() in the destructor reaches it.
        process_.start(kNginx, {"-p", folder, "-c", folder + "/nginx.conf", "-e",
                                folder + "/error.log", "-g", "daemon off; master_process off;"});
        if (!process_.waitForStarted(10000)) return false;
        // Listening once a connection is taken.
        return spinUntil(
            [&] {
                QTcpSocket probe;
                probe.connectToHost(QHostAddress::LocalHost, https);
                return probe.waitForConnected(200);
            },
            10000);
    }

    quint16 http = 0, https = 0;
    QString authority;

private:
    QProcess process_;
};

// Counts, not contents: two downloads are equal when all four numbers agree.
struct Rows {
    std::size_t stores = 0, customers = 0, products = 0, mappings = 0;
    bool operator==(const Rows&) const = default;
};

// The client is held by reference across every co_await. Callers may pass a temporary because
// finish() runs the task to its end within the same expression.
QCoro::Task<Rows> download(const ApiRestClient& api) {
    Rows rows;
    rows.stores = (co_await api.getStores(501)).stores.size();
    rows.customers = (co_await api.getCustomers(100)).customers.size();
    // Every page, more requests than nginx lets one connection carry.
    for (std::int64_t page = 0;; ++page) {
        const ProductMappingDto dto = co_await api.getProducts(100, page);
        rows.products += dto.products.size();
        rows.mappings += dto.productsMappings.size();
        // The first page without mappings ends the loop. With the suite's 60 products at 5 a page,
        // twelve full pages are followed by an empty one.
        if (dto.productsMappings.empty()) break;
    }
    co_return rows;
}

}  // namespace

class ApiNginx : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!QFile::exists(kNginx)) return;
        folder = new QTemporaryDir;
        other = new FakeHttp([](const FakeRequest&) { return answerWith(200, "[]"); });
        sandbox = new Sandbox;
        ASSERT_TRUE(sandbox->start({"--stores", "1", "--products", "60", "--page-size", "5"}));
        token = sandbox->signIn();
        const QString bomb = folder->path() + QStringLiteral("/bomb.gz");
        // The cast keeps the product in 64 bits: 2 * 1024 * 1024 * 1024 is 2,147,483,648, one more
        // than a 32-bit int can hold.
        ASSERT_TRUE(writeFile(bomb, gzippedZeros(qint64(2) * 1024 * 1024 * 1024)));
        nginx = new Nginx;
        ASSERT_TRUE(nginx->start(folder->path(), sandbox->port(),
                                 quint16(QUrl(other->base()).port()), bomb.toLocal8Bit()));
    }
    // nginx goes first, while the servers behind it still run, and the folder with its files goes
    // last. After a skipped suite these are null pointers, which delete ignores.
    static void TearDownTestSuite() {
        delete nginx;
        delete sandbox;
        delete other;
        delete folder;
    }
    void SetUp() override {
        if (!QFile::exists(kNginx)) GTEST_SKIP() << "nginx is not installed";
        ASSERT_TRUE(profile.isValid());
        Profile::init(profile.path());
        AppSettings::setValue(QStringLiteral("servers/caCertificates"), nginx->authority);
    }
    // Leaves the temporary profile before its folder is removed together with the fixture object.
    void TearDown() override { Profile::init(); }

    static ApiRestClient erp(const QString& base) {
        HttpSession session = HttpSession::plain();
        session.timeoutMs = 20000;
        session.headers = {
            {QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token},
            {QStringLiteral("Cookie"), QStringLiteral(".Zeltra.MyEntity=7;.Zeltra.MyStore=100;")}};
        return ApiRestClient(session, base + QStringLiteral("/api"));
    }
    static QString plainBase() { return QStringLiteral("http://127.0.0.1:%1").arg(nginx->http); }
    static QString tlsBase() { return QStringLiteral("https://127.0.0.1:%1").arg(nginx->https); }

    static inline QTemporaryDir* folder = nullptr;
    static inline FakeHttp* other = nullptr;
    static inline Sandbox* sandbox = nullptr;
    static inline Nginx* nginx = nullptr;
    static inline QString token;
    QTemporaryDir profile;
};

TEST_F(ApiNginx, TheSameRowsAsDirectlyWithTheClientsCookiesAndTheProxys) {
    const auto direct = finish(download(erp(sandbox->base())));
    ASSERT_TRUE(direct) << direct.error;
    // Guards the comparison below, which two empty downloads would also pass.
    ASSERT_GT(direct.value->products, 50u);
    for (const QString& base : {plainBase(), tlsBase()}) {
        SCOPED_TRACE(base.toStdString());
        const auto proxied = finish(download(erp(base)));
        ASSERT_TRUE(proxied) << proxied.error;
        EXPECT_TRUE(*proxied.value == *direct.value);
        // The ERP was told whose data is asked, beside the proxy's own cookie.
        const QJsonObject last = sandbox->requestLog().last().toObject();
        const QString cookie = last.value("cookie").toString();
        EXPECT_TRUE(cookie.contains(".Zeltra.MyStore=100")) << cookie;
        EXPECT_TRUE(cookie.contains("lbnode=node1")) << cookie;
    }
}

TEST_F(ApiNginx, TheHubConnectsOverWsAndWss) {
    for (const QString& base : {plainBase(), tlsBase()}) {
        SCOPED_TRACE(base.toStdString());
        HubConnectionOptions options;
        options.policy = NetworkPolicy::fromSettings();
        // A copy: QCoro moves from what co_return names.
        options.accessToken = []() -> QCoro::Task<QString> { co_return QString(token); };
        auto hub = HubConnection::create(QUrl(base + QStringLiteral("/notificationHub")), options);
        const auto started = finish(hub->start());
        ASSERT_TRUE(started) << started.error;
        EXPECT_EQ(hub->state(), HubConnection::State::Connected);
        finish(hub->stop());
    }
}

TEST_F(ApiNginx, WhatGoesWrongInFrontOfTheErpIsToldPlainly) {
    for (const QString& base : {plainBase(), tlsBase()}) {
        SCOPED_TRACE(base.toStdString());
        // A redirect to another origin: refused, naming both addresses.
        QString error = errorOf(erp(base + "/moved").getStores(501));
        EXPECT_TRUE(error.contains("GET " + base + "/moved/api/DownloadData/GetStores")) << error;
        EXPECT_TRUE(error.contains(other->base() + "/api/")) << error;
        // A dead upstream: the proxy's page summarised.
        error = errorOf(erp(base + "/down").getStores(501));
        EXPECT_TRUE(error.contains("502 Bad Gateway from the proxy in front of 127.0.0.1")) << error;
        EXPECT_FALSE(error.contains("<")) << error;
        // 2 GiB of zeros in 2 MiB: refused at the limit, the program goes on.
        error = errorOf(erp(base + "/bomb").getStores(501));
        EXPECT_TRUE(error.contains("64 MiB")) << error;
        const auto after = finish(erp(base).getStores(501));
        EXPECT_TRUE(after) << after.error;
    }
    // The redirect target has seen no request in either round, so the token in the session's
    // headers was not carried to another origin.
    EXPECT_TRUE(other->requests.empty());
}
