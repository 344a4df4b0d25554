// Download benchmark against zeltra-sandbox: one store of 100,000 products and
// 5,000 customers, product pages of 20 and of 500.
//
//   sync_bench                    both page sizes, each in a child process
//   sync_bench --page-size N      one run (what each child does)
//
// Each run measures, in this order:
//   1. the client's download (SyncProcessEvent, as the sync screen runs it):
//      wall time, rows written, rows per second, the process's peak memory;
//   2. the same requests alone: fetch and decode with the same ERP client, no
//      database (the decoded records are kept for step 3);
//   3. a bare SQLite insert of the same rows into an empty file, one prepared
//      INSERT per table, all in one transaction.
// Target: 1 <= 1.5 x (2 + 3).

#include "api/ApiRestClient.h"
#include "db/CurrentSession.h"
#include "db/MyAppDatabase.h"
#include "db/OpenDatabase.h"
#include "foundation/Diagnostics.h"
#include "foundation/Engine.h"
#include "foundation/Profile.h"
#include "session/LoginBloc.h"
#include "session/UtilHelper.h"
#include "startup/Startup.h"
#include "sync/SyncProcessEvent.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <sys/resource.h>

#include <cstdio>
#include <ctime>

using namespace zeltra;

namespace {

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}
long peakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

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
    std::int64_t requests = 0;
};

template <class T>
void append(std::vector<T>& to, std::vector<T>&& from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

// The download's requests, in its order, decoded and kept; no database.
QCoro::Task<void> fetchAll(const ApiRestClient& api, std::int64_t userId, Fetched& f) {
    f.storeCategories = co_await api.getStoreCategories();
    auto roles = co_await api.getRoles();
    f.roles = std::move(roles.roles);
    f.permissions = std::move(roles.permissionRecords);
    auto stores = co_await api.getStores(userId);
    f.requests += 3;
    append(f.baseObjects, std::move(stores.baseObjects));
    f.employees = std::move(stores.employees);
    f.stores = std::move(stores.stores);
    for (const auto& s : f.stores) {
        auto c = co_await api.getCustomers(s.Id);
        append(f.baseObjects, std::move(c.baseObjects));
        append(f.customers, std::move(c.customers));
        ++f.requests;
    }
    for (const auto& s : f.stores) {
        auto v = co_await api.getSuppliers(s.Id);
        append(f.baseObjects, std::move(v.baseObjects));
        append(f.vendors, std::move(v.vendors));
        ++f.requests;
    }
    auto accounts = co_await api.getAccounts();
    ++f.requests;
    f.accounts = std::move(accounts.accounts);
    append(f.locales, std::move(accounts.locales));
    for (const auto& s : f.stores) {
        auto a = co_await api.getAccountingClasses(s.Id);
        append(f.accountingClasses, std::move(a.accountingClasses));
        append(f.locales, std::move(a.locales));
        ++f.requests;
    }
    for (const auto& s : f.stores) {
        auto currencies = co_await api.getStoreCurrencies(s.Id);
        append(f.currencies, std::move(currencies));
        ++f.requests;
    }
    for (const auto& s : f.stores) {
        auto w = co_await api.getWarehouses(s.Id);
        append(f.baseObjects, std::move(w.baseObjects));
        append(f.warehouses, std::move(w.warehouses));
        ++f.requests;
    }
    for (const auto& s : f.stores) {
        auto points = co_await api.getPointOfSales(s.Id);
        append(f.points, std::move(points));
        ++f.requests;
    }
    for (const auto& s : f.stores) {
        for (std::int64_t page = 0;; ++page) {
            auto p = co_await api.getProducts(s.Id, page);
            ++f.requests;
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
    auto states = co_await api.getStates();
    append(f.locales, std::move(states.locales));
    auto districts = co_await api.getDistricts();
    append(f.locales, std::move(districts.locales));
    f.requests += 3;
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

template <class T>
T wait(QCoro::Task<T> task) {
    return QCoro::waitFor(std::move(task));
}

int runOnce(int pageSize, int products, int customers) {
    setDiagnostics(false);
    QProcess sandbox;
    sandbox.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer startClock;
    startClock.start();
    sandbox.start(
        QStringLiteral(ZELTRA_SANDBOX_BIN),
        {"--port", "0", "--stores", "1", "--products", QString::number(products), "--customers",
         QString::number(customers), "--page-size", QString::number(pageSize)});
    if (!sandbox.waitForStarted(10000) || !sandbox.waitForReadyRead(60000)) {
        std::fprintf(stderr, "zeltra-sandbox did not start\n");
        return 1;
    }
    const QString base = QString::fromUtf8(sandbox.readLine()).trimmed().mid(10);
    const double sandboxStart = startClock.nsecsElapsed() / 1e9;

    QTemporaryDir dir;
    Profile::init(dir.path() + QStringLiteral("/profile"));
    AppSettings::setValue(QStringLiteral("servers/erp"), base);
    AppSettings::setValue(QStringLiteral("servers/identity"), base);
    AppSettings::setValue(QStringLiteral("secrets/useKeyring"), false);
    startApplicationCore({.welcomeToast = false, .hub = false});
    wait([]() -> QCoro::Task<bool> {
        co_await UtilHelper::initialize();
        co_return true;
    }());
    LoginBloc login;
    login.changeUserName(QStringLiteral("owner@zeltra.test"));
    login.changePassword(QStringLiteral("owner123"));
    if (!wait(login.login())) {
        std::fprintf(stderr, "sign-in failed\n");
        return 1;
    }

    std::printf("page size %d: 1 store, %d products, %d customers\n", pageSize, products,
                customers);
    std::printf("  sandbox start         %7.2f s wall, to its listening line\n", sandboxStart);
    // 1. The client's download.
    auto downloader = std::make_shared<SyncProcessEvent>();
    auto progress = std::make_shared<ProgressMap>();
    BlocState last;
    QElapsedTimer clock;
    const long rssBefore = peakRssKb();
    double cpu = cpuSeconds();
    clock.start();
    wait(downloader->process([&](const BlocState& s) { last = s; }, progress));
    const double client = clock.nsecsElapsed() / 1e9;
    const double clientCpu = cpuSeconds() - cpu;
    const long rss = peakRssKb();
    if (!last.isSuccess()) {
        std::fprintf(stderr, "download failed: %s\n", qPrintable(last.failureText()));
        return 1;
    }
    const auto rows = downloader->rowsWritten();
    std::printf(
        "  client download       %7.2f s wall  %6.2f s CPU  %8lld rows  %8.0f rows/s  peak RSS %ld "
        "MB "
        "(%ld MB before)\n",
        client, clientCpu, static_cast<long long>(rows), rows / client, rss / 1024,
        rssBefore / 1024);

    // 2. The same requests alone.
    Fetched fetched;
    cpu = cpuSeconds();
    clock.restart();
    wait([&]() -> QCoro::Task<bool> {
        co_await fetchAll(*Constants::apiClient(), currentUser().UserId, fetched);
        co_return true;
    }());
    const double http = clock.nsecsElapsed() / 1e9;
    std::printf(
        "  requests alone        %7.2f s wall  %6.2f s CPU  %8lld requests, fetched and decoded\n",
        http, cpuSeconds() - cpu, static_cast<long long>(fetched.requests));

    // 3. A bare insert of the same rows.
    auto bare = MyAppDatabase::openFile(dir.path() + QStringLiteral("/bare.db"));
    cpu = cpuSeconds();
    clock.restart();
    const InsertCount inserted = insertEverything(bare->connection(), fetched);
    const double sql = clock.nsecsElapsed() / 1e9;
    std::printf(
        "  bare SQLite insert    %7.2f s wall  %6.2f s CPU  %8lld rows (%lld key conflicts), one "
        "transaction\n",
        sql, cpuSeconds() - cpu, static_cast<long long>(inserted.inserted),
        static_cast<long long>(inserted.refused));

    const double target = 1.5 * (http + sql);
    std::printf("  target 1.5 x (%.2f + %.2f) = %.2f s: %s (ratio %.2f)\n", http, sql, target,
                client <= target ? "met" : "MISSED", client / (http + sql));
    std::fflush(stdout);

    OpenDatabase::close();
    sandbox.terminate();
    sandbox.waitForFinished(5000);
    return client <= target ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    const QString self = args.takeFirst();
    int products = 100000, customers = 5000;
    int pageSize = 0;
    for (int i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--page-size")) pageSize = args[i + 1].toInt();
        if (args[i] == QLatin1String("--products")) products = args[i + 1].toInt();
        if (args[i] == QLatin1String("--customers")) customers = args[i + 1].toInt();
    }
    int code = 0;
    QTimer::singleShot(0, &app, [&] {
        if (pageSize > 0) {
            code = runOnce(pageSize, products, customers);
        } else {
            // Each page size in its own process, so that each peak memory is its own.
            for (const int size : {20, 500}) {
                QProcess child;
                child.setProcessChannelMode(QProcess::ForwardedChannels);
                child.start(self,
                            {"--page-size", QString::number(size), "--products",
                             QString::number(products), "--customers", QString::number(customers)});
                child.waitForFinished(-1);
                code = std::max(code, child.exitCode());
            }
        }
        QCoreApplication::exit(code);
    });
    app.exec();
    return code;
}
