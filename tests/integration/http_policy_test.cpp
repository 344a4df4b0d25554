// What the HTTP client keeps to whatever a server or what stands in front of
// it answers: redirects stay within their origin, every answer has a size
// limit, the servers' cookies go beside the client's own, plain http reaches
// only this machine unless allowed, no header carries a line break, every
// request says who sends it, a refused certificate and a proxy's error page
// are told in words a shop can act on, a private certificate authority is
// trusted when named, and HTTP/1.1 is spoken where HTTP/2 is offered.

#include "Certificates.h"
#include "FakeHttp.h"
#include "Outcome.h"
#include "api/HttpClient.h"
#include "foundation/Profile.h"

#include <QFile>
#include <QSslKey>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace zeltra;
using namespace zeltra::test;

namespace {

// Sends requests with HttpClient to FakeHttp servers that run inside the test process, then checks
// both the error text and the requests the server recorded. A server's handler often reads local
// variables of its test by reference, so a test changes the next answer by assigning to them
// before it sends. Sessions come from erpSession(), with a token and cookies, or from
// HttpSession::plain(), and limits or permissions are set on the session before the client is made
// from it. Settings go into a temporary profile that lasts for one test.
const QString kAuthorization = QStringLiteral("Bearer secret-token");
const QString kCookies = QStringLiteral(".Zeltra.MyEntity=7;.Zeltra.MyStore=100;");

// The time-out suits answers from this machine. Tests pass their own where an answer is large
// (30000 ms) or none is expected (300 ms).
HttpSession erpSession(int timeoutMs = 3000) {
    HttpSession s;
    s.timeoutMs = timeoutMs;
    s.headers = {{QStringLiteral("Authorization"), kAuthorization},
                 {QStringLiteral("Cookie"), kCookies}};
    return s;
}

// The process's peak resident memory (kB) since the last resetPeak().
qint64 peakKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    // A line such as "VmHWM:   51200 kB" loses its six-character label and its blanks, and the
    // part before the next blank, 51200, is the result. Without the file or the line the result is
    // -1.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}
void resetPeak() {
    // Writing 5 here makes Linux set the peak back to the memory resident now, so that growth can
    // be measured from this moment.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// A TLS server configuration with a certificate for 127.0.0.1 from an
// authority made for the test; `authority` receives that authority's PEM.
QSslConfiguration serverTls(QByteArray* authority, const QList<QByteArray>& protocols = {}) {
    const tls::Generated made = tls::generate({QStringLiteral("127.0.0.1"), QStringLiteral("localhost")});
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.setLocalCertificateChain(QSslCertificate::fromData(made.certificatePem));
    c.setPrivateKey(QSslKey(made.keyPem, QSsl::Ec));
    // The server asks the client for no certificate; the client's check of the server is not
    // touched by this.
    c.setPeerVerifyMode(QSslSocket::VerifyNone);
    // These are the protocols offered during the TLS handshake (ALPN). With an empty list nothing
    // is offered.
    if (!protocols.isEmpty()) c.setAllowedNextProtocols(protocols);
    *authority = made.authorityPem;
    return c;
}

// Gives each test an empty settings folder, so that an authority named by one test is not trusted
// in the next, and leaves that folder again at the end.
class HttpPolicy : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(profile.isValid());
        Profile::init(profile.path());
    }
    void TearDown() override { Profile::init(); }
    QTemporaryDir profile;
};

}  // namespace

TEST_F(HttpPolicy, ARedirectToAnotherOriginIsRefusedNamingBothAddresses) {
    // Stands for the foreign server. It would answer with success, so a redirect wrongly followed
    // shows both as a result and in its list of requests.
    FakeHttp other([](const FakeRequest&) { return answerWith(200, "[1]"); });
    QString target;  // where the origin sends every request
    int status = 301;
    FakeHttp origin([&](const FakeRequest& r) {
        // Paths under /same are answered and all others are redirected, so a redirect to /same/y
        // ends there and does not go round in a loop.
        if (r.target.startsWith("/same")) return answerWith(200, "[1]");
        return answerWith(status, "", "Location: " + target.toUtf8() + "\r\n", "Moved");
    });
    // With the origin's own port, the localhost case differs from the origin in the host name
    // alone and the https case in the scheme alone. Either difference makes another origin.
    const QString port = QString::number(QUrl(origin.base()).port());
    struct Case {
        const char* what;
        int status;
        QString target;
        QByteArray method;
    };
    const std::vector<Case> cases = {
        {"a 301 to another port", 301, other.base() + "/api/x", "GET"},
        {"a 302 to another host name", 302, "http://localhost:" + port + "/api/x", "GET"},
        {"a 307 of the sign-in to another server", 307, other.base() + "/api/Outh/Login", "POST"},
        {"a 308 to https", 308, "https://127.0.0.1:" + port + "/api/x", "GET"},
    };
    // The base ends in "/api", so a send to "/x" asks for "/api/x", the address the error has to
    // name.
    const HttpClient http(erpSession(), origin.base() + "/api");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        status = c.status;
        target = c.target;
        // Emptied for each case, so that the count below is of this case's requests only.
        origin.requests.clear();
        // Only the sign-in has a body. A 307 keeps the method and the body, so following it would
        // hand the password to the other server.
        const auto out = finish(http.send(
            c.method, "/x", {}, {},
            c.method == "POST" ? std::optional<JsonValue>(JsonObject{{"Password", "owner123"}})
                               : std::nullopt));
        ASSERT_FALSE(out);
        EXPECT_TRUE(out.error.contains(QString::fromLatin1(c.method) + " " + origin.base() + "/api/x"))
            << out.error;
        EXPECT_TRUE(out.error.contains(c.target)) << out.error;
        // One request means that the client stopped at the redirect and did not try again.
        EXPECT_EQ(origin.requests.size(), 1u);
    }
    EXPECT_TRUE(other.requests.empty());

    // Within the origin the redirect is followed, with the token and the cookies.
    status = 302;
    // A path that starts with "/" replaces the whole path of the request, so the followed address
    // is /same/y and not /api/same/y.
    target = "/same/y";
    origin.requests.clear();
    const auto out = finish(http.send("GET", "/x"));
    ASSERT_TRUE(out) << out.error;
    // Under load Qt 6.4 at times sends the first request twice on the same
    // connection before it follows the redirect; what counts is where the
    // followed request went and what it carried.
    ASSERT_GE(origin.requests.size(), 2u);
    std::vector<QByteArray> targets;
    for (const FakeRequest& r : origin.requests) targets.push_back(r.method + " " + r.target);
    EXPECT_EQ(targets.front(), "GET /api/x");
    EXPECT_EQ(targets.back(), "GET /same/y");
    EXPECT_EQ(std::count(targets.begin(), targets.end(), "GET /same/y"), 1) << targets.size();
    // The last request is the followed one, and it must carry the same token as the first.
    EXPECT_EQ(origin.requests.back().header("Authorization"), kAuthorization.toUtf8());
    EXPECT_TRUE(origin.requests.back().header("Cookie").contains(".Zeltra.MyStore=100"));
}

TEST_F(HttpPolicy, AnAnswerOverTheLimitIsRefusedNamingTheAddressAndTheLimit) {
    // Compressed, this body is far smaller than the 1 MiB limit, so its Content-Length gives no
    // warning: the limit has to count the bytes after unpacking.
    const QByteArray bomb = gzippedZeros(qint64(64) * 1024 * 1024);
    const QByteArray large(2 * 1024 * 1024, 'x');
    QByteArray next;
    FakeHttp server([&](const FakeRequest& r) {
        if (r.target == "/small") return answerWith(200, "[1]");
        // A chunk starts with its size in hexadecimal: the 2 MiB body, 2097152 bytes, is announced
        // as 200000. No total length is given, so the client can only count what arrives.
        if (r.target == "/chunked")
            return FakeAnswer{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" +
                              QByteArray::number(next.size(), 16) + "\r\n" + next + "\r\n0\r\n\r\n"};
        return answerWith(200, next, r.target == "/gzip" ? "Content-Encoding: gzip\r\n" : "");
    });
    HttpSession session = erpSession();
    // Set to 1024 * 1024 bytes, which the error has to give as "1 MiB".
    session.policy.maxAnswerBytes = 1024 * 1024;
    const HttpClient http(session, server.base());
    struct Case {
        const char* what;
        // Selects the form of the answer in the handler above.
        const char* path;
        QByteArray body;
    };
    const std::vector<Case> cases = {
        {"a length over the limit", "/plain", large},
        {"64 MiB of zeros compressed to 64 KiB", "/gzip", bomb},
        {"chunks without a length", "/chunked", large},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The handler reads `next` by reference, so it is set before the request goes out.
        next = c.body;
        const auto out = finish(http.send("GET", QString::fromLatin1(c.path), {}, {}, std::nullopt,
                                          AnswerKind::Text));
        ASSERT_FALSE(out);
        EXPECT_TRUE(out.error.contains("GET " + server.base() + c.path)) << out.error;
        EXPECT_TRUE(out.error.contains("1 MiB")) << out.error;
        EXPECT_TRUE(out.error.contains("servers/maxAnswerMiB")) << out.error;
        // The client goes on.
        const auto after = finish(http.send("GET", QStringLiteral("/small")));
        EXPECT_TRUE(after) << after.error;
    }
}

TEST_F(HttpPolicy, AGzipBombUnderTheDefaultLimitCostsNoMoreThanTheLimit) {
    // 1 GiB of zeros in a few MiB: the default limit (64 MiB) ends it long before.
    const QByteArray bomb = gzippedZeros(qint64(1024) * 1024 * 1024);
    FakeHttp server([&](const FakeRequest&) {
        return answerWith(200, bomb, "Content-Encoding: gzip\r\nContent-Type: application/json\r\n");
    });
    // The time-out is long so that the size limit, and not the clock, ends the answer.
    const HttpClient http(erpSession(30000), server.base());
    // The peak is reset after the bomb is built, so building it does not count. The server runs in
    // this process, so its own buffers do count.
    resetPeak();
    const qint64 before = peakKb();
    const auto out = finish(http.send("GET", QStringLiteral("/api/products")));
    ASSERT_FALSE(out);
    EXPECT_TRUE(out.error.contains("64 MiB")) << out.error;
    const qint64 grown = peakKb() - before;
    // Both figures are in kB, so the bound is 512 MiB: room for buffers above the 64 MiB limit,
    // yet half of what the whole body would take unpacked.
    EXPECT_LT(grown, 512 * 1024) << "the peak grew by " << grown << " kB";
    std::printf("gzip bomb of 1 GiB: the peak grew by %lld MiB\n", (long long)(grown / 1024));
}

TEST_F(HttpPolicy, CookiesServersSetGoBesideTheClientsOwn) {
    FakeHttp server([](const FakeRequest& r) {
        if (r.target == "/first")
            return answerWith(200, "[1]", "Set-Cookie: lbnode=node1; Path=/\r\n");
        return answerWith(200, "[1]");
    });
    // One client makes all three requests, so the cookie set by the first can go out with the
    // other two.
    const HttpClient http(erpSession(), server.base());
    ASSERT_TRUE(finish(http.send("GET", QStringLiteral("/first"))));
    ASSERT_TRUE(finish(http.send("GET", QStringLiteral("/list"))));
    ASSERT_TRUE(finish(http.send("POST", QStringLiteral("/upload"), {}, {}, JsonObject{{"Id", 1}})));
    ASSERT_EQ(server.requests.size(), 3u);
    // Starts at 1 because request 0 went out before the server had set its cookie.
    for (std::size_t i = 1; i < 3; ++i) {
        SCOPED_TRACE(server.requests[i].target.toStdString());
        const QList<QByteArray> cookies = server.requests[i].all("Cookie");
        // There must be a single Cookie header: the server's cookie is joined to the client's own,
        // which come first, and not sent in a second header.
        ASSERT_EQ(cookies.size(), 1);
        EXPECT_TRUE(cookies[0].startsWith(".Zeltra.MyEntity=7;.Zeltra.MyStore=100")) << cookies[0];
        EXPECT_TRUE(cookies[0].contains("lbnode=node1")) << cookies[0];
    }
}

TEST_F(HttpPolicy, PlainHttpGoesOnlyToThisMachineUnlessAllowed) {
    FakeHttp server([](const FakeRequest&) { return answerWith(200, "[1]"); });
    const QString port = QString::number(QUrl(server.base()).port());
    // The same server is reached by its number and by name, and both count as this machine.
    for (const QString& base : {server.base(), "http://localhost:" + port}) {
        const auto out = finish(HttpClient(erpSession(), base).send("GET", QStringLiteral("/a")));
        EXPECT_TRUE(out) << base << ": " << out.error;
    }
    // Nothing is sent to another machine: a documentation address that
    // nothing answers fails at once, naming the setting.
    const QString remote = QStringLiteral("http://192.0.2.7:5080");
    auto out = finish(HttpClient(erpSession(), remote).send("GET", QStringLiteral("/api/x")));
    ASSERT_FALSE(out);
    EXPECT_TRUE(out.error.contains("http://192.0.2.7:5080/api/x")) << out.error;
    EXPECT_TRUE(out.error.contains("servers/allowPlainHttp=true")) << out.error;

    // With plain http allowed the request is tried and fails for want of an answer, so the
    // time-out is short and the text no longer names the setting.
    HttpSession allowed = erpSession(300);
    allowed.policy.allowPlainHttp = true;
    out = finish(HttpClient(allowed, remote).send("GET", QStringLiteral("/api/x")));
    ASSERT_FALSE(out);
    EXPECT_FALSE(out.error.contains("allowPlainHttp")) << out.error;
}

TEST_F(HttpPolicy, HeadersWithLineBreaksAreNeverSentAndEveryRequestSaysWhoSendsIt) {
    FakeHttp server([](const FakeRequest&) { return answerWith(200, "[1]"); });
    const HttpClient http(erpSession(), server.base());
    // The three values hold CR LF, LF alone and CR alone. Sent as it stands, the first would end
    // the push_token header and begin another named X-Injected.
    for (const QString& value : {QStringLiteral("x\r\nX-Injected: 1"), QStringLiteral("x\ny"),
                                 QStringLiteral("x\rDELETE / HTTP/1.1")}) {
        HeaderList headers{{QStringLiteral("push_token"), value}};
        const auto out = finish(http.send("GET", QStringLiteral("/a"), {}, headers));
        ASSERT_FALSE(out);
        EXPECT_TRUE(out.error.contains("push_token")) << out.error;
        EXPECT_TRUE(out.error.contains("line break")) << out.error;
    }
    // Checked before the good requests below, while a single recorded request would still mean
    // that a refused header went out.
    EXPECT_TRUE(server.requests.empty());

    ASSERT_TRUE(finish(http.send("GET", QStringLiteral("/a"))));
    ASSERT_TRUE(finish(http.send("POST", QStringLiteral("/b"), {}, {}, JsonObject{})));
    ASSERT_EQ(server.requests.size(), 2u);
    // all() gives a list, so comparing it with a list of one also rules out a second User-Agent
    // header.
    for (const FakeRequest& r : server.requests)
        EXPECT_EQ(r.all("User-Agent"), QList<QByteArray>{"ZeltraStores/" ZELTRA_VERSION});
}

TEST_F(HttpPolicy, ARefusedCertificateSaysWhyAndANamedAuthorityIsTrusted) {
    QByteArray authority;
    // serverTls() fills `authority` while the server is being made, so the PEM is ready to be
    // written to a file further down.
    FakeHttp server([](const FakeRequest&) { return answerWith(200, "[1]"); }, serverTls(&authority));
    const QString ini = profile.path() + QStringLiteral("/zeltra.ini");

    auto out = finish(HttpClient(HttpSession::plain(), server.base()).send("GET", QStringLiteral("/a")));
    ASSERT_FALSE(out);
    EXPECT_TRUE(out.error.contains("certificate of 127.0.0.1 was refused: ")) << out.error;
    EXPECT_FALSE(out.error.contains("refused: .")) << out.error;  // a reason is given
    EXPECT_TRUE(out.error.contains("servers/caCertificates in " + ini)) << out.error;

    const QString pem = profile.path() + QStringLiteral("/shop-ca.pem");
    {
        // The file is closed at the end of the block, before a client has to read it.
        QFile f(pem);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(authority);
    }
    AppSettings::setValue(QStringLiteral("servers/caCertificates"), pem);
    // Session and client are made anew after each change of the setting, so that the new value is
    // the one used.
    out = finish(HttpClient(HttpSession::plain(), server.base()).send("GET", QStringLiteral("/a")));
    EXPECT_TRUE(out) << out.error;

    // A file that is named but not there must be reported as such, with its path, and not passed
    // over in silence.
    AppSettings::setValue(QStringLiteral("servers/caCertificates"), pem + ".missing");
    out = finish(HttpClient(HttpSession::plain(), server.base()).send("GET", QStringLiteral("/a")));
    ASSERT_FALSE(out);
    EXPECT_TRUE(out.error.contains(pem + ".missing")) << out.error;
    EXPECT_TRUE(out.error.contains("servers/caCertificates")) << out.error;
}

TEST_F(HttpPolicy, AProxysErrorPageIsSummarisedNeverShown) {
    const QByteArray page =
        "<html>\r\n<head><title>502 Bad Gateway</title></head>\r\n<body>\r\n<center><h1>502 Bad "
        "Gateway</h1></center>\r\n<hr><center>nginx/1.22.1</center>\r\n</body>\r\n</html>\r\n";
    // Status and reason are read by the handler at each request, so the second half of the test
    // changes them without a new server.
    int status = 502;
    QByteArray reason = "Bad Gateway";
    FakeHttp server([&](const FakeRequest&) {
        return answerWith(status, page, "Content-Type: text/html\r\n", reason);
    });
    const HttpClient http(erpSession(), server.base() + "/api");
    auto out = finish(http.send("GET", QStringLiteral("/DownloadData/GetStores")));
    ASSERT_FALSE(out);
    EXPECT_TRUE(out.error.contains("GET " + server.base() + "/api/DownloadData/GetStores")) << out.error;
    EXPECT_TRUE(out.error.contains("502 Bad Gateway from the proxy in front of 127.0.0.1")) << out.error;
    // The page is full of tags, so a single "<" in the text would show that its markup got
    // through.
    EXPECT_FALSE(out.error.contains("<")) << out.error;
    // Without a reason phrase the page's title says it.
    status = 504;
    reason = "";
    out = finish(http.send("GET", QStringLiteral("/DownloadData/GetStores")));
    ASSERT_FALSE(out);
    // The 504 is the status of the answer; "502 Bad Gateway" is the title of the page, which is
    // still the same one. The two numbers differ, which shows where each part comes from.
    EXPECT_TRUE(out.error.contains("504 502 Bad Gateway from the proxy")) << out.error;
}

TEST_F(HttpPolicy, HttpOneIsSpokenWhereAServerOffersHttpTwoAndSendsGoaway) {
    QByteArray authority;
    // Spoken to in HTTP/2, the server says it takes no stream (GOAWAY with
    // last stream 0) and closes; in HTTP/1.1 it answers.
    const QByteArray settings("\0\0\0\x04\0\0\0\0\0", 9);
    // The length is given because the bytes start with zeros, where a plain C string would end.
    const QByteArray goaway("\0\0\x08\x07\0\0\0\0\0\0\0\0\0\0\0\0\0", 17);
    FakeHttp server(
        [&](const FakeRequest& r) {
            // An HTTP/2 client opens with a line that begins with "PRI", which the fake server
            // reads as the method of a request.
            if (r.method == "PRI") return FakeAnswer{settings + goaway, true};
            return answerWith(200, "[1]");
        },
        serverTls(&authority, {"h2", "http/1.1"}));
    const QString pem = profile.path() + QStringLiteral("/ca.pem");
    {
        QFile f(pem);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(authority);
    }
    HttpSession session = erpSession(2000);
    // Here the authority is named in the session's policy, not in the settings file.
    session.policy.caCertificates = pem;
    const HttpClient http(session, server.base());
    // Several requests in a row, so that later ones are covered as well as the first.
    for (int i = 0; i < 3; ++i) {
        const auto out = finish(http.send("GET", QStringLiteral("/a")));
        ASSERT_TRUE(out) << out.error;
    }
    // A recorded "PRI" would show that HTTP/2 was tried, even if the client had then recovered and
    // got its answer.
    for (const FakeRequest& r : server.requests) EXPECT_EQ(r.method, "GET");
}
