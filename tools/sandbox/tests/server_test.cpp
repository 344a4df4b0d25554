// The HTTP server itself: faults fire as asked and stop after their count,
// persistent and pipelined connections, the request log, tiles, pictures and the
// ERP server's reachability address.
#include "SandboxClient.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QtEndian>

namespace {

// Runs its tests against one sandbox process that is started before the first and ended after the
// last. Whatever a test changes in the server therefore outlasts it: faults are cleared before
// each test, and the request log is emptied by the test that reads it. Faults are posted to the
// admin address and then provoked by ordinary requests, either through the HTTP client or, where
// the exact bytes or the closing of the connection matter, through a raw socket. The sign-in is
// shared as well, by auth().
class Server : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_sandbox = new SandboxProcess(); }
    static void TearDownTestSuite() { delete s_sandbox; }
    // Clearing before the test and not after it also covers one that stopped at an ASSERT with
    // faults still set. Spent faults go too, which the test that counts the listed ones relies on.
    void SetUp() override { http("DELETE", s_sandbox->admin("faults")); }

    static Reply categories() {
        return get(s_sandbox->api("DownloadData/GetStoreCategories"), *auth());
    }
    // Signs in on the first call and keeps the headers for later ones. That first call sends a
    // request of its own, which matters to a test that looks at the log.
    static const Headers* auth() {
        static const Headers headers = bearer(signIn(*s_sandbox, "owner@zeltra.test", "owner123"));
        return &headers;
    }
    // Writes the request by hand so that the test sees the answer as sent, including a body
    // shorter than announced or no answer at all. It does not ask for the connection to be closed,
    // so closed tells what the server did on its own.
    static QByteArray rawGet(const QString& pathAndQuery, bool* closed, int timeoutMs = 3000) {
        QByteArray request = "GET " + pathAndQuery.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        for (const auto& h : *auth()) request += h.first + ": " + h.second + "\r\n";
        request += "\r\n";
        return rawExchange(s_sandbox->port(), request, timeoutMs, closed);
    }

    static SandboxProcess* s_sandbox;
};
SandboxProcess* Server::s_sandbox = nullptr;

// Header names may come in any case, so the search runs on a lowered copy, whose positions also
// fit the original. 15 is the length of "content-length:". For "Content-Length: 42" at position 0
// the line ends at 18, so 3 characters are cut out and trimmed to 42. Without the header the
// result is -1.
int contentLength(const QByteArray& response) {
    const qsizetype at = response.toLower().indexOf("content-length:");
    return at < 0 ? -1
                  : response.mid(at + 15, response.indexOf('\r', at) - at - 15).trimmed().toInt();
}

// The 4 steps over the blank line that ends the headers. The response must contain one; where
// several responses follow each other, the later ones are part of the result.
QByteArray bodyOf(const QByteArray& response) {
    return response.mid(response.indexOf("\r\n\r\n") + 4);
}

TEST_F(Server, StatusAndBodyFaultsFireForTheirCountOnly) {
    const QString path = "/api/DownloadData/GetStoreCategories";
    // A fault with a body but no status keeps 200, so the second case delivers broken JSON under a
    // good status. The third matches by method and a path ending in a wildcard. The loop reads
    // count from the fault itself, so a new case has to name one.
    const struct {
        const char* name;
        QJsonObject fault;
        int status;
        QByteArray body;  // empty: any
    } cases[] = {
        {"status", {{"path", path}, {"status", 503}, {"count", 2}}, 503, {}},
        {"raw body", {{"path", path}, {"body", "{\"Id\":"}, {"count", 1}}, 200, "{\"Id\":"},
        {"status and body",
         {{"method", "GET"},
          {"path", "/api/DownloadData/*"},
          {"status", 500},
          {"body", "oops"},
          {"count", 3}},
         500,
         "oops"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(post(s_sandbox->admin("faults"), c.fault).status, 200);
        const int count = c.fault.value("count").toInt();
        for (int i = 0; i < count; ++i) {
            const Reply r = categories();
            EXPECT_EQ(r.status, c.status);
            if (!c.body.isEmpty()) {
                EXPECT_EQ(r.body, c.body);
            }
        }
        // One request more than the count: it has to get the real answer again.
        const Reply after = categories();
        EXPECT_EQ(after.status, 200);
        EXPECT_TRUE(after.json().isArray()) << after.body.toStdString();
    }
    const QJsonArray listed = get(s_sandbox->admin("faults")).array();
    // A spent fault stays listed until it is deleted, so the three cases leave three entries.
    ASSERT_EQ(listed.size(), 3);
    for (const QJsonValue& f : listed) {
        EXPECT_EQ(f.toObject().value("remaining").toInt(), 0);
        EXPECT_GT(f.toObject().value("fired").toInt(), 0);
    }
}

TEST_F(Server, FaultsMatchMethodPathAndQuery) {
    ASSERT_EQ(
        post(s_sandbox->admin("faults"), QJsonObject{{"method", "GET"},
                                                     {"path", "/api/DownloadData/GetProducts"},
                                                     {"query", "pageIndex=1"},
                                                     {"status", 502},
                                                     {"count", 0}})
            .status,
        200);
    // The two pages differ in pageIndex alone, so a different status can come only from the query
    // part of the fault.
    auto page = [&](int i) {
        return get(s_sandbox->api(
                       QString("DownloadData/GetProducts?storeId=100&pageIndex=%1").arg(i)),
                   *auth())
            .status;
    };
    EXPECT_EQ(page(0), 200);
    EXPECT_EQ(page(1), 502);
    EXPECT_EQ(page(1), 502) << "count 0 lasts until the faults are cleared";
    // Path and query match but the method does not, so the server's ordinary 405 comes back and
    // not the 502.
    EXPECT_EQ(http("POST", s_sandbox->api("DownloadData/GetProducts?storeId=100&pageIndex=1"), {},
                   *auth())
                  .status,
              405);
    EXPECT_EQ(categories().status, 200);
    // The answer counts what was removed. The 1 shows that the fault was still there after firing
    // twice.
    EXPECT_EQ(http("DELETE", s_sandbox->admin("faults")).object().value("cleared").toInt(), 1);
    EXPECT_EQ(page(1), 200);
}

TEST_F(Server, DelayTruncationAndClosedConnections) {
    const QString path = "/api/DownloadData/GetStoreCategories";
    post(s_sandbox->admin("faults"), QJsonObject{{"path", path}, {"delayMs", 600}});
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(categories().status, 200);
    // 50 ms less than the delay asked for, as slack between the two clocks.
    EXPECT_GE(timer.elapsed(), 550);

    bool closed = false;
    post(s_sandbox->admin("faults"), QJsonObject{{"path", path}, {"truncate", 10}});
    QByteArray response = rawGet(path, &closed);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(response.startsWith("HTTP/1.1 200")) << response.toStdString();
    // The headers still announce the full length while 10 bytes follow. That mismatch is what lets
    // a client notice the cut.
    EXPECT_EQ(bodyOf(response).size(), 10);
    EXPECT_GT(contentLength(response), 10);
    // Through a real client a cut answer is an error, not a short JSON text.
    post(s_sandbox->admin("faults"), QJsonObject{{"path", path}, {"truncate", true}});
    const Reply cut = categories();
    // Either sign will do: the client reports an error, or the text it got does not parse.
    EXPECT_TRUE(cut.json().isUndefined() || !cut.error.isEmpty());

    post(s_sandbox->admin("faults"), QJsonObject{{"path", path}, {"close", true}});
    response = rawGet(path, &closed);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(response.isEmpty()) << response.toStdString();

    // An HTTP client may send a GET again once when a reused connection closes, so
    // the fault lasts for a few requests here.
    post(s_sandbox->admin("faults"),
         QJsonObject{{"path", path}, {"close", true}, {"delayMs", 300}, {"count", 3}});
    timer.restart();
    const Reply dropped = categories();
    // Status 0 together with an error text stands for a request that got no HTTP answer.
    EXPECT_EQ(dropped.status, 0);
    EXPECT_FALSE(dropped.error.isEmpty());
    EXPECT_GE(timer.elapsed(), 250);
    // How many of the three firings were used depends on the client's repeats, so the rest is
    // cleared before the last check.
    http("DELETE", s_sandbox->admin("faults"));

    EXPECT_EQ(categories().status, 200);
}

TEST_F(Server, ConnectionsStayOpenForPipelinedRequests) {
    QByteArray request;
    // The requests are joined and sent in one go, without waiting for an answer in between.
    for (int i = 0; i < 3; ++i) {
        request += "GET /api/DownloadData/GetStoreCategories HTTP/1.1\r\nHost: x\r\n";
        for (const auto& h : *auth()) request += h.first + ": " + h.second + "\r\n";
        request += "\r\n";
    }
    // A body on the same connection is read by its length, not by the packet.
    const QByteArray login =
        R"({"Email":"owner@zeltra.test","Password":"owner123","DeviceName":"a","DeviceId":"b"})";
    request +=
        "POST /api/Outh/Login HTTP/1.1\r\nHost: x\r\nContent-Type: "
        "application/json\r\nContent-Length: " +
        QByteArray::number(login.size()) + "\r\n\r\n" + login;
    bool closed = false;
    const QByteArray response = rawExchange(s_sandbox->port(), request, 3000, &closed);
    EXPECT_FALSE(closed);
    // Three lists and one login make four answers on one connection.
    EXPECT_EQ(response.count("HTTP/1.1 200 OK"), 4) << response.toStdString();
    EXPECT_EQ(response.count("Connection: keep-alive"), 4);
    // The login succeeded, so its body was read whole although it came right behind three other
    // requests.
    EXPECT_TRUE(response.contains("\"IsAuthenticated\":true"));

    // "Connection: close" is honoured; a malformed request ends the connection.
    const QByteArray once = rawExchange(
        s_sandbox->port(), "GET /ERP HTTP/1.1\r\nConnection: close\r\n\r\n", 3000, &closed);
    // HTTP/1.1 keeps a connection open by default, so this close follows from the header in the
    // request.
    EXPECT_TRUE(closed);
    EXPECT_TRUE(once.startsWith("HTTP/1.1 200"));
    const QByteArray bad = rawExchange(s_sandbox->port(), "NONSENSE\r\n\r\n", 3000, &closed);
    // Where a request cannot be parsed, the start of the next one cannot be found either. The
    // client still gets a 400 before the end.
    EXPECT_TRUE(closed);
    EXPECT_TRUE(bad.startsWith("HTTP/1.1 400"));
}

TEST_F(Server, TheRequestLogShowsSessionCookiesAndHeaders) {
    // The first use of auth() signs in: before the log is emptied, so that
    // the log holds only the request below whatever ran before.
    Headers headers = *auth();
    http("DELETE", s_sandbox->admin("requests"));
    // Added to a copy: the headers held by auth() are shared with the other tests and must stay as
    // they are.
    headers.append(qMakePair(QByteArray("Cookie"),
                             QByteArray(".Zeltra.MyEntity=7;.Zeltra.MyStore=100;push_token=abc;")));
    headers.append(qMakePair(QByteArray("sync_device_id"), QByteArray("5")));
    get(s_sandbox->api("DownloadData/GetStoreCategories"), headers);
    const QJsonArray log = get(s_sandbox->admin("requests")).array();
    // Neither the DELETE before nor the GET that reads the log appears in it.
    ASSERT_EQ(log.size(), 1);
    const QJsonObject entry = log.first().toObject();
    EXPECT_EQ(entry.value("path").toString(), "/api/DownloadData/GetStoreCategories");
    // The log picks single values out of the Cookie header: .Zeltra.MyEntity=7 gives "7" here and
    // .Zeltra.MyStore=100 gives "100" below.
    EXPECT_EQ(entry.value("entityCookie").toString(), "7");
    EXPECT_EQ(entry.value("storeCookie").toString(), "100");
    EXPECT_EQ(entry.value("sync_device_id").toString(), "5");
    EXPECT_TRUE(entry.value("authorized").toBool());
    EXPECT_EQ(entry.value("user").toString(), "owner@zeltra.test");
    // The token itself is not kept.
    const QByteArray token = auth()->first().second.mid(7);
    EXPECT_FALSE(get(s_sandbox->admin("requests")).body.contains(token));
}

TEST_F(Server, TilesPicturesAndTheErpSite) {
    // In a PNG the 8-byte signature is followed by the first chunk's length and type, 4 bytes
    // each. The width therefore starts at byte 16 and the height at 20, both big-endian. The data
    // must be at least 24 bytes long.
    auto size = [](const QByteArray& png) {
        return std::make_pair(qFromBigEndian<quint32>(png.constData() + 16),
                              qFromBigEndian<quint32>(png.constData() + 20));
    };
    const Reply tile = get(s_sandbox->base() + "/tiles/3/5/2.png");
    ASSERT_EQ(tile.status, 200);
    EXPECT_EQ(tile.contentType, "image/png");
    ASSERT_TRUE(tile.body.startsWith("\x89PNG\r\n\x1a\n"));
    EXPECT_EQ(size(tile.body), std::make_pair(256u, 256u));
    // Zoom 3 has 2^3 = 8 columns, 0 to 7, so column 8 does not exist while 5 above does. The
    // others are a zoom level that is not served, parts that are not numbers, and another file
    // type.
    for (const char* missing :
         {"/tiles/3/8/0.png", "/tiles/20/0/0.png", "/tiles/a/b/c.png", "/tiles/1/0/0.jpg"})
        EXPECT_EQ(get(s_sandbox->base() + missing).status, 404) << missing;

    const QJsonArray products =
        get(s_sandbox->api("DownloadData/GetProducts?storeId=100&pageIndex=0"), *auth())
            .object()
            .value("products")
            .toArray();
    // Both kinds are counted because the loop alone would also pass if no product had a picture.
    int withPicture = 0, without = 0;
    for (const QJsonValue& p : products) {
        const QString path = p.toObject().value("PicturePath").toString();
        if (path.isEmpty()) {
            ++without;
            continue;
        }
        ++withPicture;
        // PicturePath is relative to the ERP address and brings its own leading slash.
        const Reply picture = get(s_sandbox->base() + "/ERP" + path);
        EXPECT_EQ(picture.status, 200) << path.toStdString();
        EXPECT_TRUE(picture.body.startsWith("\x89PNG"));
    }
    EXPECT_GT(withPicture, 0);
    EXPECT_GT(without, 0);
    EXPECT_EQ(get(s_sandbox->base() + "/ERP/images/products/987654.png").status, 404);

    const Reply reachable = get(s_sandbox->base() + "/ERP");
    EXPECT_EQ(reachable.status, 200);
    // The address answers in lower case too.
    const Reply page = get(s_sandbox->base() + "/erp");
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.contentType.startsWith("text/html"));
    EXPECT_EQ(get(s_sandbox->base() + "/nowhere").status, 404);
}

// How fast it starts and pages is measured in bench/.
TEST(Startup, StartsWithLargeDataAndPagesToTheEnd) {
    // A process of its own, since the number of products is set when it starts.
    SandboxProcess large({"--products", "100000"});
    const Headers auth = bearer(signIn(large, "owner@zeltra.test", "owner123"));
    // 100000 products at 20 a page make 5000 pages, numbered 0 to 4999, so the last one is still
    // full.
    const Reply last = get(large.api("DownloadData/GetProducts?storeId=102&pageIndex=4999"), auth);
    EXPECT_EQ(last.object().value("productsMappings").toArray().size(), 20);
    // One page past the end yields no mappings, which is where a client that pages through can
    // stop.
    EXPECT_EQ(get(large.api("DownloadData/GetProducts?storeId=102&pageIndex=5000"), auth)
                  .object()
                  .value("productsMappings")
                  .toArray()
                  .size(),
              0);
}

}  // namespace
