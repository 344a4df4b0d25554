#include "SyncProcessEvent.h"

#include "api/ApiRestClient.h"
#include "db/CurrentSession.h"
#include "db/OpenDatabase.h"
#include "foundation/Elsewhere.h"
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

// Writes one answer in one transaction on the database thread, so that a
// large answer (thousands of customers) never holds up the window. `write`
// runs there: it gets the database and the answer, and returns what the
// caller needs back (the rows written, messages to show). A pass stopped
// while the answer came writes nothing; one stopped during the write ends
// right after it.
template <class Answer, class Write>
auto inOneTransaction(const SessionWork::Ticket& ticket, Answer answer, Write write)
    -> QCoro::Task<std::invoke_result_t<Write&, MyAppDatabase&, const Answer&>> {
    using Result = std::invoke_result_t<Write&, MyAppDatabase&, const Answer&>;
    ticket.check();
    auto shared = std::make_shared<const Answer>(std::move(answer));
    // The job and its task are named: GCC 12 destroys a lambda temporary of a
    // co_await expression twice.
    auto job = [shared, write](MyAppDatabase& db) mutable {
        Transaction tx(db.connection());
        Result r = write(db, *shared);
        tx.commit();
        return r;
    };
    auto task = OpenDatabase::worker().run(std::move(job));
    Result result = co_await task;
    ticket.check();
    co_return result;
}

// Skips the JSON text from the opening quote at `p` past its closing one;
// nullptr when the text ends first.
const char* pastString(const char* p, const char* end) {
    for (++p; p < end; ++p) {
        if (*p == '\\')
            ++p;
        else if (*p == '"')
            return p + 1;
    }
    return nullptr;
}

// The count of elements of the answer's top-level "productsMappings" list,
// read from the text without parsing it; nullopt when the text does not
// plainly hold one. It only lets the next page be asked for before this one
// is parsed: the parsed answer decides whether the page was the last.
std::optional<std::size_t> mappingsInText(QByteArrayView text) {
    static constexpr QByteArrayView kKey = "\"productsMappings\"";
    const char* p = text.data();
    const char* const end = p + text.size();
    auto blank = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
    int depth = 0;
    while (p < end) {
        const char c = *p;
        if (c == '"') {
            const char* key = p;
            p = pastString(p, end);
            if (!p) return std::nullopt;
            if (depth != 1 || QByteArrayView(key, p - key) != kKey) continue;
            const char* q = p;
            while (q < end && blank(*q)) ++q;
            if (q == end || *q != ':') continue;  // a value that reads like the key
            for (++q; q < end && blank(*q);) ++q;
            if (q == end || *q != '[') return std::nullopt;
            // Count the list's elements: its commas outside nested values.
            std::size_t commas = 0;
            bool any = false;
            int level = 0;
            for (; q < end; ++q) {
                const char d = *q;
                if (d == '"') {
                    any = true;
                    q = pastString(q, end);
                    if (!q) return std::nullopt;
                    --q;
                } else if (d == '[' || d == '{') {
                    if (level == 1) any = true;
                    ++level;
                } else if (d == ']' || d == '}') {
                    if (--level == 0) return any ? commas + 1 : 0;
                } else if (d == ',' && level == 1) {
                    ++commas;
                } else if (level == 1 && !blank(d)) {
                    any = true;
                }
            }
            return std::nullopt;
        }
        if (c == '{' || c == '[')
            ++depth;
        else if (c == '}' || c == ']')
            --depth;
        ++p;
    }
    return std::nullopt;
}

// Pages of products written together, with the place a later pass resumes at.
struct ProductBatch {
    std::vector<ProductMappingDto> pages;
    std::int64_t userRowId = 0;
    std::int64_t resumeStore = 0;
    std::int64_t resumePage = 0;
};

std::int64_t writeProductBatch(MyAppDatabase& db, const ProductBatch& batch) {
    std::int64_t rows = 0;
    Transaction tx(db.connection());
    // Every page carries the categories again: each is written once, as the
    // last page of the batch has it (what writing them page by page leaves).
    std::vector<Category> categories;
    {
        std::unordered_map<std::int64_t, std::size_t> at;
        for (const auto& page : batch.pages)
            for (const auto& c : page.categories) {
                const auto [it, added] = at.emplace(c.Id, categories.size());
                if (added)
                    categories.push_back(c);
                else
                    categories[it->second] = c;
            }
    }
    if (!categories.empty()) rows += logged(db.categoryDao().saveAll(categories), "category");
    for (const auto& page : batch.pages) {
        rows += logged(db.productDao().saveAll(page.products), "product");
        rows += logged(db.storeProductMappingDao().saveAll(page.productsMappings),
                       "product mapping");
        rows += logged(db.localizedPropertyDao().saveAll(page.locales), "locale");
        rows += logged(
            db.productCategoryDao().saveAll(page.productsCategories, SaveRule::InsertOnly),
            "product category");
    }
    db.userDao().saveProductsResume(batch.userRowId, batch.resumeStore, batch.resumePage);
    tx.commit();
    return rows;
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
    // The database must be open before the first request.
    OpenDatabase::worker();

    // Store categories, replaced as a whole; the first failure ends this loop only.
    rows_ += co_await inOneTransaction(ticket_,
        co_await api->getStoreCategories(), [](MyAppDatabase& db, const auto& categories) {
            auto& dao = db.storeCategoryDao();
            dao.deleteAll();
            std::int64_t rows = 0;
            try {
                for (const auto& c : categories) {
                    dao.insertStoreCategory(c);
                    ++rows;
                }
            } catch (const std::exception& e) {
                qCDebug(lcDownload) << "store categories stopped:" << e.what();
            }
            return rows;
        });
    // Roles and permission records; the records are replaced as a whole.
    rows_ += co_await inOneTransaction(ticket_,
        co_await api->getRoles(), [](MyAppDatabase& db, const RolesDto& roles) {
            db.permissionRecordDao().deleteAll();
            return logged(db.customerRoleDao().saveAll(roles.roles), "role") +
                   logged(db.permissionRecordDao().saveAll(roles.permissionRecords,
                                                           SaveRule::InsertOnly),
                          "permission record");
        });

    // Stores with their base objects and employees; a store refused is shown.
    std::vector<Store> stores;
    {
        auto answer = co_await api->getStores(currentUser().UserId);
        ticket_.check();
        stores = answer.stores;
        const auto [rows, refused] = co_await inOneTransaction(ticket_,
            std::move(answer), [](MyAppDatabase& db, const StoresDto& a) {
                std::int64_t n = addOrUpdateAll(db, a.baseObjects);
                const auto saved = db.storeDao().saveAll(a.stores);
                QStringList messages;
                for (const auto& e : saved.errors) messages.push_back(e.message);
                n += static_cast<std::int64_t>(saved.saved());
                n += logged(db.storeEmployeeDao().saveAll(a.employees), "employee");
                return std::make_pair(n, messages);
            });
        for (const auto& message : refused) ToastHelper::danger(message);
        rows_ += rows;
    }
    progress.setDone(kEmployees);
    advance(kStores, kCustomers);

    for (const auto& store : stores) {
        rows_ += co_await inOneTransaction(ticket_,
            co_await api->getCustomers(store.Id), [](MyAppDatabase& db, const CustomersDto& a) {
                return addOrUpdateAll(db, a.baseObjects) +
                       logged(db.storeCustomerDao().saveAll(a.customers), "customer");
            });
    }
    advance(kCustomers, kVendors);

    for (const auto& store : stores) {
        rows_ += co_await inOneTransaction(ticket_,
            co_await api->getSuppliers(store.Id), [](MyAppDatabase& db, const VendorsDto& a) {
                return addOrUpdateAll(db, a.baseObjects) +
                       logged(db.storeVendorDao().saveAll(a.vendors), "vendor");
            });
    }
    advance(kVendors, kAccounts);

    rows_ += co_await inOneTransaction(ticket_,
        co_await api->getAccounts(), [](MyAppDatabase& db, const AccountsDto& a) {
            return logged(db.accountDao().saveAll(a.accounts), "account") +
                   logged(db.localizedPropertyDao().saveAll(a.locales), "locale");
        });
    advance(kAccounts, kAccountingClasses);

    for (const auto& store : stores) {
        rows_ += co_await inOneTransaction(ticket_,
            co_await api->getAccountingClasses(store.Id),
            [](MyAppDatabase& db, const AccountingClassDto& a) {
                return logged(db.accountingClassDao().saveAll(a.accountingClasses),
                              "accounting class") +
                       logged(db.localizedPropertyDao().saveAll(a.locales), "locale");
            });
    }
    advance(kAccountingClasses, kCurrencies);

    for (const auto& store : stores) {
        auto currencies = co_await api->getStoreCurrencies(store.Id);
        ticket_.check();
        if (currencies.empty()) continue;
        rows_ += co_await inOneTransaction(ticket_,
            std::move(currencies),
            [](MyAppDatabase& db, const std::vector<StoreCurrencyMapping>& a) {
                return logged(db.storeCurrencyMappingDao().saveAll(a), "currency");
            });
    }
    advance(kCurrencies, kWarehouses);

    for (const auto& store : stores) {
        rows_ += co_await inOneTransaction(ticket_,
            co_await api->getWarehouses(store.Id), [](MyAppDatabase& db, const WarehousesDto& a) {
                return addOrUpdateAll(db, a.baseObjects) +
                       logged(db.warehouseDao().saveAll(a.warehouses), "warehouse");
            });
    }
    advance(kWarehouses, kPointOfSales);

    for (const auto& store : stores) {
        rows_ += co_await inOneTransaction(ticket_,
            co_await api->getPointOfSales(store.Id),
            [](MyAppDatabase& db, const std::vector<PointOfSale>& a) {
                return logged(db.pointOfSaleDao().saveAll(a), "point of sale");
            });
    }
    advance(kPointOfSales, kProducts);

    {
        std::vector<std::int64_t> storeIds;
        storeIds.reserve(stores.size());
        for (const auto& store : stores) storeIds.push_back(store.Id);
        co_await downloadProducts(*api, storeIds);
    }
    advance(kProducts, kCountries);

    rows_ += co_await inOneTransaction(ticket_,
        co_await api->getCountries(), [](MyAppDatabase& db, const CountryDto& a) {
            return logged(db.countryDao().saveAll(a.countries), "country") +
                   logged(db.localizedPropertyDao().saveAll(a.locales), "locale");
        });
    progress.setDone(kCountries);
    report();
    progress.setRunning(kStates);
    report();
    rows_ += co_await inOneTransaction(ticket_,
        co_await api->getStates(), [](MyAppDatabase& db, const StateProvinceDto& a) {
            return logged(db.localizedPropertyDao().saveAll(a.locales), "locale");
        });
    progress.setDone(kStates);
    report();
    progress.setRunning(kDistricts);
    report();
    rows_ += co_await inOneTransaction(ticket_,
        co_await api->getDistricts(), [](MyAppDatabase& db, const DistrictDto& a) {
            return logged(db.localizedPropertyDao().saveAll(a.locales), "locale");
        });
    progress.setDone(kDistricts);
    report();
}

QCoro::Task<void> SyncProcessEvent::downloadProducts(const ApiRestClient& api,
                                                     const std::vector<std::int64_t>& storeIds) {
    // A page with fewer than 20 mappings is the last one; the count of
    // mappings decides, not the count of products.
    constexpr std::size_t kFullPage = 20;
    std::size_t batchMappings = 0;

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

    // The pages received and not yet handed to the database thread, and the
    // batch it is writing (at most one, so memory stays bounded while the next
    // pages are fetched).
    auto batch = std::make_shared<ProductBatch>();
    batch->userRowId = currentUser().Id;
    struct Writing {
        QCoro::Task<std::int64_t> rows;
        std::shared_ptr<const ProductBatch> batch;
    };
    std::optional<Writing> writing;

    // Waits for the batch being written; its resume point is then the saved one.
    // Once a batch failed, no later page may be written: the saved resume
    // point would pass over the pages of the failed batch.
    bool writeFailed = false;
    auto settle = [this, &writeFailed](std::optional<Writing>& w) -> QCoro::Task<void> {
        if (!w) co_return;
        Writing done = std::move(*w);
        w.reset();
        try {
            rows_ += co_await std::move(done.rows);
        } catch (...) {
            writeFailed = true;
            throw;
        }
        pages_ += static_cast<std::int64_t>(done.batch->pages.size());
        currentUser().LastProductsStoreId = done.batch->resumeStore;
        currentUser().LastProductsPage = done.batch->resumePage;
    };
    // Hands the received pages to the database thread (after the batch before).
    auto hand = [&]() -> QCoro::Task<void> {
        co_await settle(writing);
        if (batch->pages.empty()) co_return;
        std::shared_ptr<const ProductBatch> full = std::exchange(batch, std::make_shared<ProductBatch>());
        batch->userRowId = full->userRowId;
        writing.emplace(Writing{OpenDatabase::worker().run([full](MyAppDatabase& db) {
                                    return writeProductBatch(db, *full);
                                }),
                                full});
    };

    // The next page is asked for before this one is read, when there is one
    // (this page is full): the server makes it meanwhile. The page is parsed
    // and decoded on a pool thread.
    std::optional<QCoro::Task<QByteArray>> next;
    const QString where = api.productsWhere();
    std::exception_ptr failure;
    try {
        for (std::size_t s = first; s < storeIds.size(); ++s) {
            const std::int64_t storeId = storeIds[s];
            for (std::int64_t pageIndex = s == first ? firstPage : 0;; ++pageIndex) {
                QByteArray text;
                if (next) {
                    auto fetching = std::move(*next);
                    next.reset();
                    text = co_await std::move(fetching);
                } else {
                    text = co_await api.getProductsText(storeId, pageIndex);
                }
                ticket_.check();

                if (mappingsInText(text).value_or(0) >= kFullPage)
                    next.emplace(api.getProductsText(storeId, pageIndex + 1));
                auto shared = std::make_shared<const QByteArray>(std::move(text));
                auto decoding = offThread(
                    [shared, where] { return ApiRestClient::decodeProducts(*shared, where); });
                ProductMappingDto page = co_await decoding;
                ticket_.check();
                const bool lastPage = page.productsMappings.size() < kFullPage;
                if (!lastPage && !next) {
                    next.emplace(api.getProductsText(storeId, pageIndex + 1));
                } else if (lastPage && next) {
                    // The text looked full and was not: the early request is dropped.
                    auto dropped = std::move(*next);
                    next.reset();
                    try {
                        co_await std::move(dropped);
                    } catch (...) {
                    }
                }

                // Each mapping shares the ObjectGuid of its product of the same page.
                std::unordered_map<std::int64_t, QString> guidById;
                guidById.reserve(page.products.size());
                for (const auto& p : page.products) guidById.emplace(p.Id, p.ObjectGuid);
                for (auto& mapping : page.productsMappings) {
                    const auto it = guidById.find(mapping.ProductId);
                    if (it == guidById.end())
                        throw AppError(QStringLiteral("The product %1 of a store product mapping "
                                                      "is not in the same page.")
                                           .arg(mapping.ProductId));
                    mapping.ObjectGuid = it->second;
                }

                // Where the next pass goes on once this page is saved: the next
                // page, the next store, or (after the last page) nowhere.
                batchMappings += page.productsMappings.size();
                batch->pages.push_back(std::move(page));
                batch->resumeStore = storeId;
                batch->resumePage = pageIndex + 1;
                if (lastPage) {
                    batch->resumeStore = s + 1 < storeIds.size() ? storeIds[s + 1] : 0;
                    batch->resumePage = 0;
                }
                if (batchMappings >= kMappingsPerBatch) {
                    batchMappings = 0;
                    co_await hand();
                }
                if (lastPage) break;
            }
        }
        co_await hand();
        co_await settle(writing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // A request still under way is let finish (its answer dropped), the
        // batch being written is waited for, and unless the pass was stopped
        // the pages received before the failure are written too: the next
        // pass resumes exactly at the page that failed.
        if (next) {
            try {
                co_await std::move(*next);
            } catch (...) {
            }
            next.reset();
        }
        try {
            co_await settle(writing);
            if (!ticket_.cancelled() && !writeFailed) co_await hand();
            co_await settle(writing);
        } catch (const std::exception& e) {
            qCDebug(lcDownload) << "products: the pages before the failure not written:"
                                << e.what();
            writing.reset();
        }
        std::rethrow_exception(failure);
    }

    // No store at all: a saved place of an earlier store list is dropped.
    if (currentUser().LastProductsStoreId != 0 || currentUser().LastProductsPage != 0) {
        const std::int64_t userRowId = currentUser().Id;
        auto task = OpenDatabase::worker().run([userRowId](MyAppDatabase& db) {
            db.userDao().saveProductsResume(userRowId, 0, 0);
        });
        co_await task;
        currentUser().LastProductsStoreId = 0;
        currentUser().LastProductsPage = 0;
    }
}

}  // namespace zeltra
