// The download pass against zeltra-sandbox: what it writes, product paging,
// failures that stop it part-way, and a second pass while one runs.

#include "sync_fixture.h"

#include "sync/SyncBloc.h"

#include <QJsonArray>
#include <QUrlQuery>

using namespace zeltra;
using namespace zeltra::test;

ZELTRA_SYNC_WORLD();

namespace {

const QStringList kDownloadKeys = {
    "erp.employeesDownloaded",  "erp.storesDownloaded",     "erp.customersDownloaded",
    "erp.vendorsDownloaded",    "erp.accountsDownloaded",   "erp.accountingClassesDownloaded",
    "erp.currenciesDownloaded", "erp.warehousesDownloaded", "erp.pointOfSalesDownloaded",
    "erp.productsDownloaded",   "erp.countriesDownloading", "erp.stateProvinceDownloading",
    "erp.districtsDownloading"};

// Every table's row count.
std::map<QString, std::int64_t> snapshot(SyncWorld& w) {
    std::map<QString, std::int64_t> out;
    for (const auto* table : schemaTables()) out[table->name] = w.count(table->name);
    return out;
}

// Mappings whose product is missing or does not share their ObjectGuid.
std::int64_t unpairedMappings(SyncWorld& w) {
    return w.count(QStringLiteral("StoreProductMapping"),
                   QStringLiteral("NOT EXISTS (SELECT 1 FROM Product p WHERE p.Id = ProductId AND "
                                  "p.ObjectGuid = StoreProductMapping.ObjectGuid)"));
}

std::vector<int> productPageIndexes(SyncWorld& w, int storeId) {
    std::vector<int> out;
    for (const auto& r : w.requests(QStringLiteral("/api/DownloadData/GetProducts"))) {
        const QUrlQuery q(r.value(QStringLiteral("query")).toString());
        if (q.queryItemValue(QStringLiteral("storeId")).toInt() == storeId)
            out.push_back(q.queryItemValue(QStringLiteral("pageIndex")).toInt());
    }
    return out;
}

}  // namespace

class DownloadTest : public ::testing::Test {
protected:
    SyncWorld& w = SyncWorld::get();
};

TEST_F(DownloadTest, WritesEveryStoreAndASecondRunChangesNothing) {
    w.freshSession();  // 3 stores, 50 products and 10 customers each
    const DownloadRun run = w.download();
    ASSERT_TRUE(run.succeeded()) << run.last().failureText();

    // Progress: the map first, then a report per change; every key done in the table's order.
    EXPECT_TRUE(run.states.front().isPartialSuccess());
    QStringList keys;
    for (const auto& e : run.progress->entries()) {
        keys << e.key;
        EXPECT_TRUE(e.done && !e.running) << e.key.toStdString();
    }
    EXPECT_EQ(keys, kDownloadKeys);
    EXPECT_EQ(run.last(), BlocSuccess());

    EXPECT_EQ(w.count("Store"), 3);
    EXPECT_EQ(w.count("StoreCustomer"), 30);
    EXPECT_EQ(w.count("StoreVendor"), 9);
    EXPECT_EQ(w.count("Warehouse"), 6);
    EXPECT_EQ(w.count("PointOfSale"), 6);
    EXPECT_EQ(w.count("Product"), 150);
    EXPECT_EQ(w.count("StoreProductMapping"), 150);
    EXPECT_EQ(w.count("StoreCategory"), 6);
    EXPECT_EQ(w.count("PermissionRecord"), 13);
    EXPECT_EQ(unpairedMappings(w), 0);
    // Every store-specific row has its base object; nothing is marked for upload.
    EXPECT_EQ(w.count("StoreCustomer", "ObjectGuid NOT IN (SELECT ObjectGuid FROM BaseObject)"), 0);
    EXPECT_EQ(w.count("BaseObject", "TransferStatusId = 0"), 0);
    EXPECT_EQ(w.count("Product", "TransferStatusId = 0"), 0);

    const auto before = snapshot(w);
    ASSERT_TRUE(w.download().succeeded());
    EXPECT_EQ(snapshot(w), before);
}

TEST_F(DownloadTest, UserWithoutStoresStillGetsTheSharedData) {
    w.freshSession();
    ASSERT_TRUE(w.signOut());
    ASSERT_TRUE(w.signIn(QStringLiteral("guest@zeltra.test"), QStringLiteral("guest123")));
    w.sandbox.adminDelete(QStringLiteral("requests"));
    ASSERT_TRUE(w.download().succeeded());
    for (const char* path :
         {"GetCustomers", "GetSuppliers", "GetAccountingClasses", "GetStoreCurrencies",
          "GetWarehouses", "GetPointOfSales", "GetProducts"})
        EXPECT_TRUE(w.requests(QStringLiteral("/api/DownloadData/") + path).empty()) << path;
    EXPECT_GT(w.count("Account"), 0);
    EXPECT_GT(w.count("Country"), 0);
    EXPECT_EQ(w.count("Store"), 0);
    ASSERT_TRUE(w.signOut());
    ASSERT_TRUE(w.signIn());
}

// The count of mappings in a page decides whether another page is asked for.
TEST_F(DownloadTest, ProductPagesEndAtTheFirstPageWithFewerThanTwentyMappings) {
    const struct {
        int products;
        std::vector<int> pages;
    } cases[] = {{40, {0, 1, 2}}, {45, {0, 1, 2}}, {19, {0}}, {20, {0, 1}}, {0, {0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.products);
        w.freshSession({{"stores", 1}, {"products", c.products}, {"pageSize", 20}});
        ASSERT_TRUE(w.download().succeeded());
        EXPECT_EQ(productPageIndexes(w, 100), c.pages);
        EXPECT_EQ(w.count("Product"), c.products);
        EXPECT_EQ(unpairedMappings(w), 0);
    }
}

// Large answers (here a store's 3,000 customers, about a megabyte) are parsed
// and decoded on another thread: the rows and the errors are the same.
TEST_F(DownloadTest, LargeAnswersAreReadWholeOrRefusedWhole) {
    w.freshSession({{"stores", 1}, {"customers", 3000}});
    // An answer of 100 KB that ends in the middle of its list.
    ASSERT_TRUE(w.fault({{"path", "/api/DownloadData/GetCustomers"},
                         {"body", "[" + QString("1,").repeated(50000)}}));
    const DownloadRun broken = w.download();
    ASSERT_TRUE(broken.last().isFailure());
    EXPECT_TRUE(broken.last().failureText().contains("not valid JSON"))
        << broken.last().failureText().toStdString();
    EXPECT_EQ(w.count("StoreCustomer"), 0);

    w.clearFaults();
    ASSERT_TRUE(w.download().succeeded());
    EXPECT_EQ(w.count("StoreCustomer"), 3000);
    EXPECT_EQ(w.count("BaseObject", "Name = ''"), 0);
}

TEST_F(DownloadTest, FailingCustomersOfTheSecondStoreStopThePassAndKeepTheFirst) {
    w.freshSession();
    ASSERT_TRUE(w.fault({{"path", "/api/DownloadData/GetCustomers"},
                         {"query", "storeId=101"},
                         {"status", 503},
                         {"count", 0}}));
    const DownloadRun run = w.download();
    ASSERT_TRUE(run.last().isFailure());
    EXPECT_FALSE(run.last().failureText().isEmpty());
    EXPECT_EQ(w.count("StoreCustomer", "StoreId = 100"), 10);
    EXPECT_EQ(w.count("StoreCustomer", "StoreId <> 100"), 0);
    const auto* customers = run.progress->find(QStringLiteral("erp.customersDownloaded"));
    ASSERT_NE(customers, nullptr);
    EXPECT_TRUE(customers->running && !customers->done);
    EXPECT_EQ(run.progress->find(QStringLiteral("erp.vendorsDownloaded")), nullptr);
    EXPECT_TRUE(w.requests(QStringLiteral("/api/DownloadData/GetSuppliers")).empty());

    w.clearFaults();
    ASSERT_TRUE(w.download().succeeded());
    EXPECT_EQ(w.count("StoreCustomer"), 30);
}

// A fault in the middle of the products: the pages before it are kept whole,
// nothing of the failing page is written, and the next pass completes.
TEST_F(DownloadTest, FaultInTheMiddleOfTheProductsLeavesWholePages) {
    const QJsonObject faults[] = {
        {{"status", 503}},
        // A 401 renews the sign-in and asks once more: refused twice, the pass stops.
        {{"status", 401}, {"count", 2}},
        {{"close", true}, {"count", 2}},
        {{"truncate", true}},
    };
    for (QJsonObject fault : faults) {
        SCOPED_TRACE(QJsonDocument(fault).toJson(QJsonDocument::Compact).toStdString());
        w.freshSession({{"stores", 1}, {"products", 70}, {"pageSize", 20}});
        fault.insert("path", "/api/DownloadData/GetProducts");
        fault.insert("query", "pageIndex=2");
        ASSERT_TRUE(w.fault(fault));
        const DownloadRun run = w.download();
        ASSERT_TRUE(run.last().isFailure());
        EXPECT_EQ(w.count("Product"), 40);
        EXPECT_EQ(w.count("StoreProductMapping"), 40);
        EXPECT_EQ(unpairedMappings(w), 0);
        w.clearFaults();
        ASSERT_TRUE(w.download().succeeded());
        EXPECT_EQ(w.count("Product"), 70);
        EXPECT_EQ(unpairedMappings(w), 0);
    }
}

// The User row's products place: (store, next page), read from the file.
std::pair<std::int64_t, std::int64_t> savedProductsPlace(SyncWorld& w) {
    return {w.count("User", "LastProductsStoreId = 101"),
            w.db().connection().queryInt(
                QStringLiteral("SELECT LastProductsPage FROM User WHERE UserId = 501"))};
}

// An interrupted products step goes on where it stopped: the stores whose
// products were complete are skipped and the first page asked is the page
// that failed; the completed step starts from page 0 again next time.
TEST_F(DownloadTest, InterruptedProductsResumeAtTheFailedPage) {
    const struct {
        const char* what;
        const char* query;   // the request that fails
        int firstStore;      // where the second pass asks first
        int firstPage;
        std::int64_t storeRow;  // LastProductsStoreId = 101 after the failure
    } cases[] = {
        {"second store, page 2", "storeId=101&pageIndex=2", 101, 2, 1},
        {"second store, page 0", "storeId=101&pageIndex=0", 101, 0, 1},
        {"first store, page 3", "storeId=100&pageIndex=3", 100, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Two stores of 70 products: pages 0..3 each (20, 20, 20, 10 mappings).
        w.freshSession({{"stores", 2}, {"products", 70}, {"pageSize", 20}});
        ASSERT_TRUE(w.fault({{"path", "/api/DownloadData/GetProducts"},
                             {"query", c.query},
                             {"status", 503}}));
        ASSERT_TRUE(w.download().last().isFailure());
        EXPECT_EQ(savedProductsPlace(w), std::make_pair(c.storeRow, std::int64_t(c.firstPage)));
        const std::int64_t savedBefore = w.count("Product");

        w.sandbox.adminDelete(QStringLiteral("requests"));
        const DownloadRun second = w.download();
        ASSERT_TRUE(second.succeeded()) << second.last().failureText();
        const auto products = w.requests(QStringLiteral("/api/DownloadData/GetProducts"));
        ASSERT_FALSE(products.empty());
        const QUrlQuery first(products.front().value(QStringLiteral("query")).toString());
        EXPECT_EQ(first.queryItemValue("storeId").toInt(), c.firstStore);
        EXPECT_EQ(first.queryItemValue("pageIndex").toInt(), c.firstPage);
        // Only the pages not saved before: 4 per store from the failed one on.
        const std::size_t expected =
            std::size_t(4 - c.firstPage) + (c.firstStore == 100 ? 4u : 0u);
        EXPECT_EQ(products.size(), expected);
        EXPECT_EQ(w.count("Product"), 140);
        EXPECT_GE(w.count("Product"), savedBefore);
        EXPECT_EQ(unpairedMappings(w), 0);
        EXPECT_EQ(savedProductsPlace(w), std::make_pair(std::int64_t(0), std::int64_t(0)));
        EXPECT_EQ(w.count("User", "LastProductsStoreId = 0 AND LastProductsPage = 0"), 1);

        // A whole pass afterwards starts from the first page of the first store.
        w.sandbox.adminDelete(QStringLiteral("requests"));
        ASSERT_TRUE(w.download().succeeded());
        EXPECT_EQ(productPageIndexes(w, 100), (std::vector<int>{0, 1, 2, 3}));
        EXPECT_EQ(productPageIndexes(w, 101), (std::vector<int>{0, 1, 2, 3}));
    }
}

// A page whose mapping names a product of another page stops the pass; the
// products of that page are not written either.
TEST_F(DownloadTest, MappingWithoutItsProductRollsBackItsPage) {
    w.freshSession({{"stores", 1}, {"products", 50}, {"pageSize", 20}});
    const QString token = w.sandbox.signIn();
    const HttpResult page =
        w.sandbox.send("GET", "/api/DownloadData/GetProducts?storeId=100&pageIndex=1", {},
                       {{"Authorization", "Bearer " + token.toUtf8()}});
    ASSERT_EQ(page.status, 200);
    QJsonObject answer = page.json().toObject();
    QJsonArray mappings = answer.value("productsMappings").toArray();
    ASSERT_EQ(mappings.size(), 20);
    QJsonObject stray = mappings[5].toObject();
    stray.insert("ProductId", 1);  // a product of page 0
    mappings[5] = stray;
    answer.insert("productsMappings", mappings);
    ASSERT_TRUE(w.fault(
        {{"path", "/api/DownloadData/GetProducts"}, {"query", "pageIndex=1"}, {"body", answer}}));

    const DownloadRun run = w.download();
    ASSERT_TRUE(run.last().isFailure());
    EXPECT_EQ(w.count("Product"), 20);
    EXPECT_EQ(w.count("StoreProductMapping"), 20);
    EXPECT_TRUE(run.progress->find(QStringLiteral("erp.productsDownloaded"))->running);

    ASSERT_TRUE(w.download().succeeded());
    EXPECT_EQ(w.count("Product"), 50);
    EXPECT_EQ(unpairedMappings(w), 0);
}

TEST_F(DownloadTest, SecondPassWhileOneRunsIsRefused) {
    w.freshSession({{"stores", 1}, {"products", 30}});
    ASSERT_TRUE(w.fault({{"path", "/api/DownloadData/GetStores"}, {"delayMs", 500}}));
    auto event = sortedByOrder(Engine::all<ISyncProcessEvent>()).front();
    DownloadRun first;
    auto running = settle(
        event->process([&](const BlocState& s) { first.states.push_back(s); }, first.progress));
    const DownloadRun second = w.download();
    ASSERT_EQ(second.states.size(), 1u);
    EXPECT_TRUE(second.last().isFailure());
    EXPECT_TRUE(second.progress->entries().empty());

    ASSERT_TRUE(QCoro::waitFor(std::move(running)));
    EXPECT_TRUE(first.succeeded());
    EXPECT_EQ(w.count("Product"), 30);
    EXPECT_EQ(w.requests(QStringLiteral("/api/DownloadData/GetStores")).size(), 1u);
}

// The sync screen's state: "ERP" first, then the download's keys; the screen
// ends on the pass's own success (its "Done" button), with "ERP" done.
TEST_F(DownloadTest, SyncScreenShowsErpFirstAndEndsOnTheSuccess) {
    w.freshSession({{"stores", 1}, {"products", 25}});
    SyncBloc bloc;
    std::vector<BlocState> states;
    auto sub = bloc.states().listen([&](const BlocState& s) { states.push_back(s); });
    complete(bloc.download());
    ASSERT_TRUE(spinUntil([&] { return !states.empty() && states.back().isSuccess(); }, 10000));

    // The first reports: the map with "ERP" waiting, then running.
    ASSERT_GE(states.size(), 3u);
    const auto first = states[0].message().toList();
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0].toMap().value("key").toString(), "ERP");
    EXPECT_FALSE(first[0].toMap().value("running").toBool());
    EXPECT_TRUE(states[1].message().toList()[0].toMap().value("running").toBool());

    const auto& entries = bloc.progress().entries();
    ASSERT_EQ(entries.size(), 1u + kDownloadKeys.size());
    EXPECT_EQ(entries[0].key, "ERP");
    EXPECT_TRUE(entries[0].done && !entries[0].running);
    for (std::size_t i = 1; i < entries.size(); ++i)
        EXPECT_EQ(entries[i].key, kDownloadKeys[int(i) - 1]);
    EXPECT_TRUE(bloc.state().isSuccess());
    bloc.dispose();
}
