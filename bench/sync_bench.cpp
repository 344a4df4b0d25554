// Download benchmark against zeltra-sandbox: one store of 100,000 products and
// 5,000 customers, product pages of 20 and of 500.
//
//   sync_bench [--runs N] [--page-size N]... [--products N] [--customers N] [--any-build]
//              [--tls]
//
// For each page size (default 20 and 500) the program starts one zeltra-sandbox
// of this build and makes N runs (default 3), each in a fresh child process
// (the child mode `--run`), which signs in as the owner and measures, in this
// order:
//   1. client download: SyncProcessEvent::process as the sync screen runs it;
//   2. requests only: the requests of step 1, read back from the sandbox's
//      request log, sent again in the same order with the same headers on one
//      keep-alive connection of a plain socket; every body is read and
//      dropped, nothing is decoded;
//   3. bare insert: the rows of the download (decoded once beforehand, not
//      timed) into an empty file, one prepared INSERT per table, all in one
//      transaction.
// The reference is 2 + 3, the transfer of the same answers and the writing of
// the same rows one after the other. The client overlaps them, so the floor
// it cannot go below is the larger of 2 and 3. Target: 1 <= 1.3 x max(2, 3).
// With --tls the sandbox serves https (a certificate from an authority it
// makes at start, trusted through servers/caCertificates) and the replay of
// step 2 goes over one kept-alive TLS connection: the way shops connect.
//
// Every figure is a line "name: value unit"; the parent repeats the lines of
// its children and ends with the range of each figure over the runs.

#include "BenchSupport.h"

#include "api/ApiRestClient.h"
#include "db/CurrentSession.h"
#include "db/MyAppDatabase.h"
#include "db/OpenDatabase.h"
#include "foundation/Diagnostics.h"
#include "foundation/Engine.h"
#include "foundation/LargePages.h"
#include "session/UtilHelper.h"
#include "startup/Startup.h"
#include "sync/SyncProcessEvent.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string_view>

using namespace zeltra;
using namespace zeltra::bench;

namespace {

constexpr double kTarget = 1.3;

// Wall time, CPU time of this process and of the sandbox over one step.
struct StepClock {
    qint64 sandboxPid;
    QElapsedTimer wall;
    double cpu0 = 0, sandbox0 = 0;
    explicit StepClock(qint64 pid) : sandboxPid(pid) {
        sandbox0 = processCpuSeconds(pid);
        cpu0 = cpuSeconds();
        wall.start();
    }
    double wallSeconds = 0, cpu = 0, sandboxCpu = 0;
    void stop() {
        wallSeconds = double(wall.nsecsElapsed()) / 1e9;
        cpu = cpuSeconds() - cpu0;
        sandboxCpu = processCpuSeconds(sandboxPid) - sandbox0;
    }
    void print(const char* step) const {
        const QByteArray s(step);
        line((s + " wall").constData(), wallSeconds, "s");
        line((s + " cpu").constData(), cpu, "s");
        line((s + " sandbox cpu").constData(), sandboxCpu, "s");
    }
};

// ---- requests only: a plain HTTP/1.1 client on one connection ----

// The certificate authority of a sandbox started with --tls; empty for plain http.
QString& authorityFile() {
    static QString file;
    return file;
}

class RawConnection {
public:
    explicit RawConnection(const QUrl& base) : buffer_(1 << 20) {
        if (base.scheme() == QLatin1String("https")) {
            // One blocking TLS connection, trusting the sandbox's authority.
            tls_ = std::make_unique<QSslSocket>();
            QSslConfiguration config = QSslConfiguration::defaultConfiguration();
            config.addCaCertificates(authorityFile());
            tls_->setSslConfiguration(config);
            tls_->connectToHostEncrypted(base.host(), quint16(base.port()));
            if (!tls_->waitForEncrypted(20000))
                throw std::runtime_error("no TLS connection to the sandbox: " +
                                         tls_->errorString().toStdString());
            tls_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            return;
        }
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<quint16>(base.port()));
        if (fd_ < 0 || inet_pton(AF_INET, base.host().toLatin1().constData(), &a.sin_addr) != 1 ||
            ::connect(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0)
            throw std::runtime_error("cannot connect to the sandbox");
        const int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~RawConnection() {
        if (fd_ >= 0) ::close(fd_);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    // Sends one request and reads its whole answer (the server always sends
    // Content-Length and keeps the connection). Returns the status; the body
    // is counted, and kept only when `keep` is given.
    int exchange(const QByteArray& request, qint64& bodyBytes, QByteArray* keep = nullptr) {
        if (tls_) {
            tls_->write(request);
            while (tls_->bytesToWrite() > 0)
                if (!tls_->waitForBytesWritten(30000))
                    throw std::runtime_error("the sandbox closed the connection");
        }
        for (qsizetype sent = tls_ ? request.size() : 0; sent < request.size();) {
            const ssize_t n = ::send(fd_, request.constData() + sent,
                                     std::size_t(request.size() - sent), MSG_NOSIGNAL);
            if (n <= 0) throw std::runtime_error("the sandbox closed the connection");
            sent += n;
        }
        std::size_t have = 0, headEnd = 0;
        while (headEnd == 0) {
            if (have == buffer_.size()) throw std::runtime_error("answer head too long");
            have += receive(buffer_.data() + have, buffer_.size() - have);
            const std::string_view text(buffer_.data(), have);
            if (const auto at = text.find("\r\n\r\n"); at != std::string_view::npos)
                headEnd = at + 4;
        }
        const QByteArray head = QByteArray(buffer_.data(), qsizetype(headEnd)).toLower();
        if (!head.startsWith("http/1.1 ")) throw std::runtime_error("not an HTTP/1.1 answer");
        const int status = head.mid(9, 3).toInt();
        const qsizetype at = head.indexOf("\r\ncontent-length:");
        if (at < 0) throw std::runtime_error("answer without Content-Length");
        const qint64 length = head.mid(at + 17, head.indexOf('\r', at + 2) - at - 17).trimmed().toLongLong();
        if (head.contains("\r\nconnection: close"))
            throw std::runtime_error("the sandbox closes the connection");
        std::size_t inBuffer = have - headEnd;
        if (keep) keep->append(buffer_.data() + headEnd, qsizetype(inBuffer));
        qint64 left = length - qint64(inBuffer);
        while (left > 0) {
            const std::size_t n =
                receive(buffer_.data(), std::min<std::size_t>(buffer_.size(), std::size_t(left)));
            if (keep) keep->append(buffer_.data(), qsizetype(n));
            left -= qint64(n);
        }
        bodyBytes += length;
        return status;
    }

private:
    std::size_t receive(char* to, std::size_t size) {
        if (tls_) {
            if (tls_->bytesAvailable() == 0 && !tls_->waitForReadyRead(30000))
                throw std::runtime_error("the sandbox closed the connection");
            return std::size_t(tls_->read(to, qint64(size)));
        }
        ssize_t n;
        do n = ::recv(fd_, to, size, 0);
        while (n < 0 && errno == EINTR);
        if (n <= 0) throw std::runtime_error("the sandbox closed the connection");
        return std::size_t(n);
    }
    int fd_ = -1;
    std::unique_ptr<QSslSocket> tls_;
    std::vector<char> buffer_;
};

struct LoggedRequest {
    QByteArray method, target;
    int status = 0;
    bool operator==(const LoggedRequest&) const = default;
};

// The requests the sandbox logged (`--log`: "GET /api/... -> 200") after byte
// `from` of its log file; `from` moves to the end.
std::vector<LoggedRequest> loggedSince(const QString& logFile, qint64& from) {
    QFile f(logFile);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read the sandbox's log");
    f.seek(from);
    const QByteArray text = f.readAll();
    from += text.size();
    std::vector<LoggedRequest> out;
    for (const QByteArray& l : text.split('\n')) {
        const qsizetype space = l.indexOf(' '), arrow = l.lastIndexOf(" -> ");
        if (space <= 0 || arrow <= space) continue;
        out.push_back({l.left(space), l.mid(space + 1, arrow - space - 1), l.mid(arrow + 4).toInt()});
    }
    return out;
}

// The request as Qt's stack writes a GET of HttpClient: the request line,
// Host, the session's headers (Authorization, Cookie), Accept, then what every
// request carries.
QByteArray requestText(const LoggedRequest& r, const QUrl& base, const HttpSession& session) {
    if (r.method != "GET") throw std::runtime_error("the download sent a request other than GET");
    QByteArray out = "GET " + r.target + " HTTP/1.1\r\nHost: " + base.authority().toLatin1() + "\r\n";
    for (const auto& [name, value] : session.headers)
        out += name.toUtf8() + ": " + value.toUtf8() + "\r\n";
    out += "Accept: application/json\r\n"
           "Connection: Keep-Alive\r\n"
           "Accept-Encoding: gzip, deflate\r\n"
           "Accept-Language: en,*\r\n"
           "User-Agent: " + userAgent() + "\r\n\r\n";
    return out;
}

// The last request in the sandbox's request log, with what it saw of the
// headers (user of the token, cookies, user agent).
JsonValue lastLoggedRequest(const QUrl& base) {
    RawConnection admin(base);
    QByteArray body;
    qint64 bytes = 0;
    admin.exchange("GET /__admin/requests HTTP/1.1\r\nHost: " + base.authority().toLatin1() +
                       "\r\n\r\n",
                   bytes, &body);
    const auto list = JsonValue::parse(body);
    if (!list || !list->isArray() || list->toArray().empty())
        throw std::runtime_error("the sandbox's request log is empty");
    return list->toArray().back();
}

// ---- bare insert: the rows of the download ----

// Every record the download's requests decode to.
struct Fetched {
    std::vector<Sector> storeCategories;
    std::vector<CustomerRole> roles;
    std::vector<PermissionRecord> permissions;
    std::vector<BaseObject> baseObjects;
    std::vector<Store> stores;
    std::vector<StoreEmployee> employees;
    std::vector<StoreCustomer> customers;
    std::vector<StoreVendor> vendors;
    std::vector<Account> accounts;
    std::vector<AccountingClass> accountingClasses;
    std::vector<StoreCurrencyMapping> currencies;
    std::vector<Warehouse> warehouses;
    std::vector<PointOfSale> points;
    std::vector<Product> products;
    std::vector<StoreProductMapping> mappings;
    std::vector<Category> categories;
    std::vector<ProductCategory> productCategories;
    std::vector<LocalizedProperty> locales;
    std::vector<Country> countries;
};

template <class T>
void append(std::vector<T>& to, std::vector<T>&& from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

// The download's answers decoded with the client's decoders and kept (not timed).
QCoro::Task<void> fetchAll(const ApiRestClient& api, std::int64_t userId, Fetched& f) {
    f.storeCategories = co_await api.getStoreCategories();
    auto roles = co_await api.getRoles();
    f.roles = std::move(roles.roles);
    f.permissions = std::move(roles.permissionRecords);
    auto stores = co_await api.getStores(userId);
    append(f.baseObjects, std::move(stores.baseObjects));
    f.employees = std::move(stores.employees);
    f.stores = std::move(stores.stores);
    for (const auto& s : f.stores) {
        auto c = co_await api.getCustomers(s.Id);
        append(f.baseObjects, std::move(c.baseObjects));
        append(f.customers, std::move(c.customers));
    }
    for (const auto& s : f.stores) {
        auto v = co_await api.getSuppliers(s.Id);
        append(f.baseObjects, std::move(v.baseObjects));
        append(f.vendors, std::move(v.vendors));
    }
    auto accounts = co_await api.getAccounts();
    f.accounts = std::move(accounts.accounts);
    append(f.locales, std::move(accounts.locales));
    for (const auto& s : f.stores) {
        auto a = co_await api.getAccountingClasses(s.Id);
        append(f.accountingClasses, std::move(a.accountingClasses));
        append(f.locales, std::move(a.locales));
    }
    for (const auto& s : f.stores) append(f.currencies, co_await api.getStoreCurrencies(s.Id));
    for (const auto& s : f.stores) {
        auto w = co_await api.getWarehouses(s.Id);
        append(f.baseObjects, std::move(w.baseObjects));
        append(f.warehouses, std::move(w.warehouses));
    }
    for (const auto& s : f.stores) append(f.points, co_await api.getPointOfSales(s.Id));
    for (const auto& s : f.stores) {
        for (std::int64_t page = 0;; ++page) {
            auto p = co_await api.getProducts(s.Id, page);
            const bool last = p.productsMappings.size() < 20;
            append(f.products, std::move(p.products));
            append(f.mappings, std::move(p.productsMappings));
            append(f.categories, std::move(p.categories));
            append(f.productCategories, std::move(p.productsCategories));
            append(f.locales, std::move(p.locales));
            if (last) break;
        }
    }
    auto countries = co_await api.getCountries();
    f.countries = std::move(countries.countries);
    append(f.locales, std::move(countries.locales));
    append(f.locales, std::move((co_await api.getStates()).locales));
    append(f.locales, std::move((co_await api.getDistricts()).locales));
}

struct InsertCount {
    std::int64_t inserted = 0;
    std::int64_t refused = 0;  // key conflicts (a category sent with several pages, ...)
};

template <class R>
void insertAll(Connection& c, const std::vector<R>& rows, InsertCount& n) {
    Statement s(c.handle(), R::table().insertSql());
    QString error;
    for (const auto& r : rows) {
        r.bindTo(s);
        if (s.tryExecute(error))
            ++n.inserted;
        else
            ++n.refused;
    }
}

InsertCount insertEverything(Connection& c, const Fetched& f) {
    InsertCount n;
    c.exec(QStringLiteral("BEGIN IMMEDIATE"));
    insertAll(c, f.storeCategories, n);
    insertAll(c, f.roles, n);
    insertAll(c, f.permissions, n);
    insertAll(c, f.baseObjects, n);
    insertAll(c, f.stores, n);
    insertAll(c, f.employees, n);
    insertAll(c, f.customers, n);
    insertAll(c, f.vendors, n);
    insertAll(c, f.accounts, n);
    insertAll(c, f.accountingClasses, n);
    insertAll(c, f.currencies, n);
    insertAll(c, f.warehouses, n);
    insertAll(c, f.points, n);
    insertAll(c, f.products, n);
    insertAll(c, f.mappings, n);
    insertAll(c, f.categories, n);
    insertAll(c, f.productCategories, n);
    insertAll(c, f.locales, n);
    insertAll(c, f.countries, n);
    c.exec(QStringLiteral("COMMIT"));
    return n;
}

// ---- one run (child process) ----

int runOnce(const QUrl& base, const QString& logFile, qint64 sandboxPid) {
    QLoggingCategory::setFilterRules(QStringLiteral("zeltra.*.debug=false\nzeltra.debug=false"));
    const auto [load1, load5] = loadAverage();
    line("load average at start", load1, "");
    line("load average 5 min at start", load5, "");

    QTemporaryDir dir;
    useProfile(dir.path() + QStringLiteral("/profile"), base.toString());
    if (!authorityFile().isEmpty())
        AppSettings::setValue(QStringLiteral("servers/caCertificates"), authorityFile());
    startApplicationCore({.welcomeToast = false, .hub = false});
    wait([]() -> QCoro::Task<bool> {
        co_await UtilHelper::initialize();
        co_return true;
    }());
    if (!signInAsOwner()) return 1;
    qint64 logAt = 0;
    loggedSince(logFile, logAt);  // skip what came before (sign-in, earlier runs)

    // 1. The client's download.
    auto downloader = std::make_shared<SyncProcessEvent>();
    auto progress = std::make_shared<ProgressMap>();
    BlocState last;
    const long rssBefore = peakRssKb();
    StepClock client(sandboxPid);
    wait(downloader->process([&](const BlocState& s) { last = s; }, progress));
    client.stop();
    const long rss = peakRssKb();
    if (!last.isSuccess()) {
        std::fprintf(stderr, "download failed: %s\n", qPrintable(last.failureText()));
        return 1;
    }
    const std::vector<LoggedRequest> plan = loggedSince(logFile, logAt);
    for (const auto& r : plan)
        if (!r.target.startsWith("/api/DownloadData/"))
            std::fprintf(stderr, "note: the download window holds %s %s\n", r.method.constData(),
                         r.target.constData());
    const auto rows = downloader->rowsWritten();
    client.print("client download");
    line("client download requests", double(plan.size()), "", 0);
    line("client download rows", double(rows), "", 0);
    line("client download rows per second", double(rows) / client.wallSeconds, "rows/s", 0);
    line("client download peak rss", double(rss) / 1024, "MB", 0);
    line("peak rss before download", double(rssBefore) / 1024, "MB", 0);
    const JsonValue clientLast = lastLoggedRequest(base);

    // 2. The same requests, bodies dropped.
    const HttpSession session = Constants::apiClient()->http().session();
    std::vector<QByteArray> requests;
    requests.reserve(plan.size());
    for (const auto& r : plan) requests.push_back(requestText(r, base, session));
    qint64 bytes = 0;
    int failed = 0;
    StepClock http(sandboxPid);
    {
        RawConnection connection(base);
        for (const QByteArray& r : requests)
            if (connection.exchange(r, bytes) != 200) ++failed;
    }
    http.stop();
    const std::vector<LoggedRequest> replayed = loggedSince(logFile, logAt);
    const JsonValue replayedLast = lastLoggedRequest(base);
    if (failed != 0 || replayed != plan || replayedLast != clientLast) {
        std::fprintf(stderr,
                     "requests only: not the client's requests (%d failed, %zu of %zu sent; last "
                     "request %s, the client's %s)\n",
                     failed, replayed.size(), plan.size(), replayedLast.serialize().constData(),
                     clientLast.serialize().constData());
        return 1;
    }
    http.print("requests only");
    line("requests only requests", double(requests.size()), "", 0);
    line("requests only received", double(bytes) / 1e6, "MB", 1);

    // 3. A bare insert of the same rows.
    Fetched fetched;
    QElapsedTimer decode;
    decode.start();
    wait([&]() -> QCoro::Task<bool> {
        co_await fetchAll(*Constants::apiClient(), currentUser().UserId, fetched);
        co_return true;
    }());
    line("rows decoded for the insert (not counted)", double(decode.nsecsElapsed()) / 1e9, "s");
    auto bare = MyAppDatabase::openFile(dir.path() + QStringLiteral("/bare.db"));
    StepClock sql(sandboxPid);
    const InsertCount inserted = insertEverything(bare->connection(), fetched);
    sql.stop();
    line("bare insert wall", sql.wallSeconds, "s");
    line("bare insert cpu", sql.cpu, "s");
    line("bare insert rows", double(inserted.inserted), "", 0);
    line("bare insert key conflicts", double(inserted.refused), "", 0);

    // The reference: the two one after the other. The client overlaps them
    // (a page is written while the next is on the wire), so it can go below
    // their sum; its floor is the larger of the two.
    const double reference = http.wallSeconds + sql.wallSeconds;
    const double floorWall = std::max(http.wallSeconds, sql.wallSeconds);
    line("reference wall (requests only + bare insert)", reference, "s");
    line("reference cpu (requests only + bare insert)", http.cpu + sql.cpu, "s");
    line("ratio client/(requests+insert) wall", client.wallSeconds / reference, "");
    line("ratio client/(requests+insert) cpu", client.cpu / (http.cpu + sql.cpu), "");
    line("floor wall (the larger of requests only and bare insert)", floorWall, "s");
    line("ratio client/floor wall", client.wallSeconds / floorWall, "");
    line("load average at end", loadAverage().first, "");
    const int code =
        reportTarget("client within " + QByteArray::number(kTarget, 'f', 1) + " x floor",
                     rows > 0 && inserted.inserted > 0 && floorWall > 0,
                     client.wallSeconds <= kTarget * floorWall);
    OpenDatabase::close();
    return code;
}

// ---- the parent: sandbox, runs, summary ----

int runPageSize(const QString& self, int pageSize, int runs, int products, int customers,
                bool tls) {
    QTemporaryDir dir;
    const QString logFile = dir.filePath(QStringLiteral("sandbox.log"));
    const QString authority = tls ? dir.filePath(QStringLiteral("ca.pem")) : QString();
    QStringList flags{"--stores", "1", "--products", QString::number(products), "--customers",
                      QString::number(customers), "--page-size", QString::number(pageSize),
                      "--log"};
    if (tls) flags += QStringList{"--tls", "--tls-ca-out", authority};
    SandboxProcess sandbox;
    if (!sandbox.start(QStringLiteral(ZELTRA_SANDBOX_BIN), flags, logFile)) return 1;
    std::printf("transport: %s\n", tls ? "https" : "plain http");
    std::printf("page size: %d products\n", pageSize);
    std::printf("data: 1 store, %d products, %d customers\n", products, customers);
    std::fflush(stdout);

    Figures figures;
    int code = 0;
    for (int run = 1; run <= runs; ++run) {
        std::printf("run: %d of %d\n", run, runs);
        std::fflush(stdout);
        code = std::max(code, runChild(self,
                                       {"--run", sandbox.base(), logFile,
                                        QString::number(sandbox.pid()), authority},
                                       figures));
        if (code == 1) break;
    }
    sandbox.stop();
    if (code == 1) return 1;

    figures.printRanges(
        QStringLiteral("summary, page size %1, %2 runs").arg(pageSize).arg(runs).toUtf8().constData());
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    // As the programs run: the allocator's heap on large pages.
    restartWithLargePages(argv);
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    const QString self = args.takeFirst();
    int code = 0;
    if (args.size() == 5 && args[0] == QLatin1String("--run")) {
        authorityFile() = args[4];
        QTimer::singleShot(0, &app, [&] {
            try {
                code = runOnce(QUrl(args[1]), args[2], args[3].toLongLong());
            } catch (const std::exception& e) {
                std::fprintf(stderr, "run failed: %s\n", e.what());
                code = 1;
            }
            QCoreApplication::exit(code);
        });
        app.exec();
        return code;
    }

    int products = 100000, customers = 5000, runs = 3;
    std::vector<int> pageSizes;
    bool anyBuild = false, tls = false;
    for (int i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == QLatin1String("--any-build"))
            anyBuild = true;
        else if (args[i] == QLatin1String("--tls"))
            tls = true;
        else if (args[i] == QLatin1String("--page-size") && hasValue)
            pageSizes.push_back(args[++i].toInt());
        else if (args[i] == QLatin1String("--products") && hasValue)
            products = args[++i].toInt();
        else if (args[i] == QLatin1String("--customers") && hasValue)
            customers = args[++i].toInt();
        else if (args[i] == QLatin1String("--runs") && hasValue)
            runs = args[++i].toInt();
        else {
            std::fprintf(stderr,
                         "usage: sync_bench [--runs N] [--page-size N]... [--products N] "
                         "[--customers N] [--any-build] [--tls]\n");
            return 2;
        }
    }
    if (pageSizes.empty()) pageSizes = {20, 500};
    if (!checkBuild("sync_bench", ZELTRA_BENCH_BUILD_TYPE, anyBuild, {ZELTRA_SANDBOX_BIN}))
        return 2;
    QTimer::singleShot(0, &app, [&] {
        for (const int size : pageSizes) {
            code = std::max(code,
                            runPageSize(self, size, std::max(1, runs), products, customers, tls));
            if (code == 1) break;
        }
        QCoreApplication::exit(code);
    });
    app.exec();
    return code;
}
