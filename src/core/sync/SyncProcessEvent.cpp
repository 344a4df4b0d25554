#include "SyncProcessEvent.h"

#include "api/ApiRestClient.h"
#include "db/CurrentSession.h"
#include "db/OpenDatabase.h"
#include "foundation/Error.h"
#include "foundation/SessionWork.h"
#include "i18n/Messages.h"
#include "foundation/Toast.h"

#include <QLoggingCategory>

#include <algorithm>
#include <unordered_map>

namespace zeltra {

Q_LOGGING_CATEGORY(lcDownload, "zeltra.sync.download")

namespace {

const QString kEmployees = QStringLiteral("erp.employeesDownloaded");
const QString kStores = QStringLiteral("erp.storesDownloaded");
const QString kCustomers = QStringLiteral("erp.customersDownloaded");
const QString kVendors = QStringLiteral("erp.vendorsDownloaded");
const QString kAccounts = QStringLiteral("erp.accountsDownloaded");
const QString kAccountingClasses = QStringLiteral("erp.accountingClassesDownloaded");
const QString kCurrencies = QStringLiteral("erp.currenciesDownloaded");
const QString kWarehouses = QStringLiteral("erp.warehousesDownloaded");
const QString kPointOfSales = QStringLiteral("erp.pointOfSalesDownloaded");
const QString kProducts = QStringLiteral("erp.productsDownloaded");
const QString kCountries = QStringLiteral("erp.countriesDownloading");
const QString kStates = QStringLiteral("erp.stateProvinceDownloading");
const QString kDistricts = QStringLiteral("erp.districtsDownloading");

// The number of rows a batch wrote; skipped rows are only logged.
std::int64_t logged(const BatchResult& result, const char* what) {
    for (const auto& e : result.errors)
        qCDebug(lcDownload) << what << "row" << e.index << "skipped:" << e.message;
    return static_cast<std::int64_t>(result.saved());
}

// Base objects are added or updated one by one; the first failure stops the pass.
std::int64_t addOrUpdateAll(MyAppDatabase& db, const std::vector<BaseObject>& objects) {
    auto& dao = db.baseObjectDao();
    for (const auto& o : objects) dao.addOrUpdate(o);
    return static_cast<std::int64_t>(objects.size());
}

}  // namespace

QCoro::Task<bool> SyncProcessEvent::process(StateSink sink, std::shared_ptr<ProgressMap> progress) {
    if (running_) {
        sink(BlocFailure(Messages::text("downloadRunning")));
        co_return true;
    }
    running_ = true;
    rows_ = 0;
    ticket_ = SessionWork::instance().begin();
    pages_ = 0;
    try {
        co_await run(sink, *progress);
        sink(BlocSuccess());
    } catch (const std::exception& e) {
        qCDebug(lcDownload) << "download stopped:" << e.what();
        sink(BlocFailure(errorText(e)));
    }
    ticket_ = {};
    running_ = false;
    co_return true;
}

QCoro::Task<void> SyncProcessEvent::run(const StateSink& sink, ProgressMap& progress) {
    auto report = [&] { sink(progressState(progress)); };
    auto advance = [&](const QString& done, const QString& next) {
        progress.setDone(done);
        progress.setRunning(next);
        report();
    };
    report();
    const auto api = Constants::apiClient();
    auto& db = OpenDatabase::get();

    // Store categories, replaced as a whole; the first failure ends this loop only.
    {
        const auto categories = co_await api->getStoreCategories();
        ticket_.check();
        Transaction tx(db.connection());
        auto& dao = db.storeCategoryDao();
        dao.deleteAll();
        try {
            for (const auto& c : categories) {
                dao.insertStoreCategory(c);
                ++rows_;
            }
        } catch (const std::exception& e) {
            qCDebug(lcDownload) << "store categories stopped:" << e.what();
        }
        tx.commit();
    }
    // Roles and permission records; the records are replaced as a whole.
    {
        const auto roles = co_await api->getRoles();
        ticket_.check();
        Transaction tx(db.connection());
        db.permissionRecordDao().deleteAll();
        rows_ += logged(db.customerRoleDao().saveAll(roles.roles), "role");
        rows_ +=
            logged(db.permissionRecordDao().saveAll(roles.permissionRecords, SaveRule::InsertOnly),
                   "permission record");
        tx.commit();
    }

    // Stores with their base objects and employees.
    std::vector<Store> stores;
    {
        auto answer = co_await api->getStores(currentUser().UserId);
        ticket_.check();
        Transaction tx(db.connection());
        rows_ += addOrUpdateAll(db, answer.baseObjects);
        const auto saved = db.storeDao().saveAll(answer.stores);
        for (const auto& e : saved.errors) ToastHelper::danger(e.message);
        rows_ += static_cast<std::int64_t>(saved.saved());
        rows_ += logged(db.storeEmployeeDao().saveAll(answer.employees), "employee");
        tx.commit();
        stores = std::move(answer.stores);
    }
    progress.setDone(kEmployees);
    advance(kStores, kCustomers);

    for (const auto& store : stores) {
        const auto answer = co_await api->getCustomers(store.Id);
        ticket_.check();
        Transaction tx(db.connection());
        rows_ += addOrUpdateAll(db, answer.baseObjects);
        rows_ += logged(db.storeCustomerDao().saveAll(answer.customers), "customer");
        tx.commit();
    }
    advance(kCustomers, kVendors);

    for (const auto& store : stores) {
        const auto answer = co_await api->getSuppliers(store.Id);
        ticket_.check();
        Transaction tx(db.connection());
        rows_ += addOrUpdateAll(db, answer.baseObjects);
        rows_ += logged(db.storeVendorDao().saveAll(answer.vendors), "vendor");
        tx.commit();
    }
    advance(kVendors, kAccounts);

    {
        const auto answer = co_await api->getAccounts();
        ticket_.check();
        Transaction tx(db.connection());
        rows_ += logged(db.accountDao().saveAll(answer.accounts), "account");
        rows_ += logged(db.localizedPropertyDao().saveAll(answer.locales), "locale");
        tx.commit();
    }
    advance(kAccounts, kAccountingClasses);

    for (const auto& store : stores) {
        const auto answer = co_await api->getAccountingClasses(store.Id);
        ticket_.check();
        Transaction tx(db.connection());
        rows_ +=
            logged(db.accountingClassDao().saveAll(answer.accountingClasses), "accounting class");
        rows_ += logged(db.localizedPropertyDao().saveAll(answer.locales), "locale");
        tx.commit();
    }
    advance(kAccountingClasses, kCurrencies);

    for (const auto& store : stores) {
        const auto currencies = co_await api->getStoreCurrencies(store.Id);
        ticket_.check();
        if (currencies.empty()) continue;
        rows_ += logged(db.storeCurrencyMappingDao().saveAll(currencies), "currency");
    }
    advance(kCurrencies, kWarehouses);

    for (const auto& store : stores) {
        const auto answer = co_await api->getWarehouses(store.Id);
        ticket_.check();
        Transaction tx(db.connection());
        rows_ += addOrUpdateAll(db, answer.baseObjects);
        rows_ += logged(db.warehouseDao().saveAll(answer.warehouses), "warehouse");
        tx.commit();
    }
    advance(kWarehouses, kPointOfSales);

    for (const auto& store : stores) {
        const auto points = co_await api->getPointOfSales(store.Id);
        ticket_.check();
        rows_ += logged(db.pointOfSaleDao().saveAll(points), "point of sale");
    }
    advance(kPointOfSales, kProducts);

    {
        std::vector<std::int64_t> storeIds;
        storeIds.reserve(stores.size());
        for (const auto& store : stores) storeIds.push_back(store.Id);
        co_await downloadProducts(*api, db, storeIds);
    }
    advance(kProducts, kCountries);

    {
        const auto answer = co_await api->getCountries();
        ticket_.check();
        Transaction tx(db.connection());
        rows_ += logged(db.countryDao().saveAll(answer.countries), "country");
        rows_ += logged(db.localizedPropertyDao().saveAll(answer.locales), "locale");
        tx.commit();
    }
    progress.setDone(kCountries);
    report();
    progress.setRunning(kStates);
    report();
    {
        const auto answer = co_await api->getStates();
        ticket_.check();
        rows_ += logged(db.localizedPropertyDao().saveAll(answer.locales), "locale");
    }
    progress.setDone(kStates);
    report();
    progress.setRunning(kDistricts);
    report();
    {
        const auto answer = co_await api->getDistricts();
        ticket_.check();
        rows_ += logged(db.localizedPropertyDao().saveAll(answer.locales), "locale");
    }
    progress.setDone(kDistricts);
    report();
}

QCoro::Task<void> SyncProcessEvent::downloadProducts(const ApiRestClient& api, MyAppDatabase& db,
                                                     const std::vector<std::int64_t>& storeIds) {
    // A page with fewer than 20 mappings is the last one; the count of
    // mappings decides, not the count of products.
    constexpr std::size_t kFullPage = 20;

    // Where an interrupted pass stopped. A store no longer in the list (or a
    // negative page) starts the step from the beginning.
    std::size_t first = 0;
    std::int64_t firstPage = 0;
    {
        const std::int64_t savedStore = currentUser().LastProductsStoreId;
        const auto it = std::find(storeIds.begin(), storeIds.end(), savedStore);
        if (savedStore != 0 && it != storeIds.end() && currentUser().LastProductsPage >= 0) {
            first = static_cast<std::size_t>(it - storeIds.begin());
            firstPage = currentUser().LastProductsPage;
            qCDebug(lcDownload) << "products resume at store" << savedStore << "page" << firstPage;
        }
    }

    for (std::size_t s = first; s < storeIds.size(); ++s) {
        const std::int64_t storeId = storeIds[s];
        for (std::int64_t pageIndex = s == first ? firstPage : 0;; ++pageIndex) {
            auto page = co_await api.getProducts(storeId, pageIndex);
            ticket_.check();

            // Each mapping shares the ObjectGuid of its product of the same page.
            std::unordered_map<std::int64_t, QString> guidById;
            guidById.reserve(page.products.size());
            for (const auto& p : page.products) guidById.emplace(p.Id, p.ObjectGuid);

            const bool lastPage = page.productsMappings.size() < kFullPage;
            // Where the next pass goes on once this page is saved: the next
            // page, the next store, or (after the last page) nowhere.
            std::int64_t resumeStore = storeId;
            std::int64_t resumePage = pageIndex + 1;
            if (lastPage) {
                resumeStore = s + 1 < storeIds.size() ? storeIds[s + 1] : 0;
                resumePage = 0;
            }

            Transaction tx(db.connection());
            rows_ += logged(db.productDao().saveAll(page.products), "product");
            for (auto& mapping : page.productsMappings) {
                const auto it = guidById.find(mapping.ProductId);
                if (it == guidById.end())
                    throw AppError(
                        QStringLiteral(
                            "The product %1 of a store product mapping is not in the same page.")
                            .arg(mapping.ProductId));
                mapping.ObjectGuid = it->second;
            }
            rows_ += logged(db.storeProductMappingDao().saveAll(page.productsMappings),
                            "product mapping");
            rows_ += logged(db.localizedPropertyDao().saveAll(page.locales), "locale");
            if (!page.categories.empty())
                rows_ += logged(db.categoryDao().saveAll(page.categories), "category");
            rows_ += logged(
                db.productCategoryDao().saveAll(page.productsCategories, SaveRule::InsertOnly),
                "product category");
            db.userDao().saveProductsResume(currentUser().Id, resumeStore, resumePage);
            tx.commit();
            ++pages_;
            currentUser().LastProductsStoreId = resumeStore;
            currentUser().LastProductsPage = resumePage;

            if (lastPage) break;
        }
    }
    // No store at all: a saved place of an earlier store list is dropped.
    if (currentUser().LastProductsStoreId != 0 || currentUser().LastProductsPage != 0) {
        db.userDao().saveProductsResume(currentUser().Id, 0, 0);
        currentUser().LastProductsStoreId = 0;
        currentUser().LastProductsPage = 0;
    }
}

}  // namespace zeltra
