/*
 * Fetches the server's queued changes batch by batch and writes them to the local database.
 * processNotifications runs the loop and acknowledges a batch once it is applied, while apply
 * picks the tables to touch from a notification's table name and operation, with one transaction
 * per notification. The helpers separate two kinds of failure: a record that can be skipped is
 * logged and passed over, while a missing required part throws and ends the pass. The static
 * running flag keeps passes from overlapping.
 */
#include "SyncClass.h"

#include "foundation/SessionWork.h"

#include "api/ApiRestClient.h"
#include "db/CurrentSession.h"
#include "db/OpenDatabase.h"
#include "foundation/JsonRead.h"
#include "i18n/Messages.h"

#include <QLoggingCategory>

namespace zeltra {

Q_LOGGING_CATEGORY(lcChanges, "zeltra.sync.notifications")

namespace {

constexpr std::size_t kFullBatch = 20;

// Saves a record by "insert, else update"; a failure skips it.
template <class Rec, class Dao>
void save(Dao& dao, const Rec& record) {
    const auto result = dao.saveAll(std::span<const Rec>(&record, 1), SaveRule::InsertElseUpdate);
    for (const auto& e : result.errors)
        qCDebug(lcChanges) << Rec::kRecordName << "skipped:" << e.message;
}

// Reads and saves one record; a malformed record is skipped like a failed save.
template <class Rec, class Dao>
void saveRecord(Dao& dao, const JsonValue& v) {
    try {
        // Parsing inside the try is what makes a malformed record skippable; callers that parse
        // first and then call save let the error out and stop the pass.
        save(dao, Rec::fromJson(json::asObject(v, Rec::kRecordName)));
    } catch (const AppError& e) {
        qCDebug(lcChanges) << Rec::kRecordName << "skipped:" << e.message();
    }
}

// The first element of a required array, or nullptr when it is empty.
const JsonValue* first(const JsonObject& data, const char* key, const QString& table) {
    const auto& list = json::requireArray(data, QString::fromLatin1(key), table);
    return list.empty() ? nullptr : &list.front();
}

void addOrUpdateBaseObjects(MyAppDatabase& db, const JsonObject& data, const QString& table,
                            bool onlyFirst) {
    const auto& list = json::requireArray(data, QStringLiteral("baseObjects"), table);
    for (const auto& item : list) {
        // A malformed base object stops the pass; a failed save only skips it.
        const auto baseObject =
            BaseObject::fromJson(json::asObject(item, QStringLiteral("BaseObject")));
        try {
            db.baseObjectDao().addOrUpdate(baseObject);
        } catch (const AppError& e) {
            qCDebug(lcChanges) << "base object skipped:" << e.message();
        }
        // With onlyFirst the objects after the first are not even parsed, so a malformed second
        // one does not stop the pass.
        if (onlyFirst) break;
    }
}

void saveLocales(MyAppDatabase& db, const JsonObject& data, const QString& table) {
    const auto& list = json::requireArray(data, QStringLiteral("locales"), table);
    // All locales are parsed before the first is saved: a malformed one throws with none of them
    // written.
    std::vector<LocalizedProperty> locales;
    for (const auto& item : list)
        locales.push_back(
            LocalizedProperty::fromJson(json::asObject(item, QStringLiteral("LocalizedProperty"))));
    for (const auto& e : db.localizedPropertyDao().saveAll(locales).errors)
        qCDebug(lcChanges) << "locale skipped:" << e.message;
}

void applyProduct(MyAppDatabase& db, const JsonObject& data, const QString& table) {
    if (const auto* product = first(data, "products", table))
        save(db.productDao(),
             Product::fromJson(json::asObject(*product, QStringLiteral("Product"))));
    save(db.storeProductMappingDao(), StoreProductMapping::fromJson(json::requireObject(
                                          data, QStringLiteral("productsMappings"), table)));
    saveLocales(db, data, table);
    if (const auto* categories = json::optionalArray(data, QStringLiteral("categories"), table)) {
        // The first failure ends this loop only.
        try {
            for (const auto& item : *categories) {
                const auto category =
                    Category::fromJson(json::asObject(item, QStringLiteral("Category")));
                const auto saved =
                    db.categoryDao().saveAll(std::span<const Category>(&category, 1));
                // saveAll reports a refused row in its result, so it is thrown here to end the
                // loop as a malformed one does. With three categories and the second refused, the
                // first stays saved and the third is not tried.
                if (!saved.errors.empty()) throw AppError(saved.errors.front().message);
            }
        } catch (const AppError& e) {
            qCDebug(lcChanges) << "categories stopped:" << e.message();
        }
    }
    const auto& links = json::requireArray(data, QStringLiteral("productsCategories"), table);
    for (const auto& item : links) {
        // The try is inside the loop, unlike the one for categories, so a malformed link costs
        // only itself.
        try {
            const auto link =
                ProductCategory::fromJson(json::asObject(item, QStringLiteral("ProductCategory")));
            db.productCategoryDao().saveAll(std::span<const ProductCategory>(&link, 1),
                                            SaveRule::InsertOnly);
        } catch (const AppError& e) {
            qCDebug(lcChanges) << "product category skipped:" << e.message();
        }
    }
}

}  // namespace

void SyncClass::apply(MyAppDatabase& db, const DataNotification& n) {
    // Only "d" counts as a deletion; a missing operation is handled as an add or update.
    const bool deletion = n.op && *n.op == QLatin1String("d");
    const QString& table = n.tableName;
    const JsonObject& data = n.data;
    Transaction tx(db.connection());

    if (table == QLatin1String("Store")) {
        if (!deletion) {
            addOrUpdateBaseObjects(db, data, table, true);
            if (const auto* s = first(data, "stores", table)) saveRecord<Store>(db.storeDao(), *s);
        }
    } else if (table == QLatin1String("StoreEmployee")) {
        addOrUpdateBaseObjects(db, data, table, true);
        if (const auto* e = first(data, "employees", table))
            saveRecord<StoreEmployee>(db.storeEmployeeDao(), *e);
    } else if (table == QLatin1String("StoreCustomer")) {
        addOrUpdateBaseObjects(db, data, table, true);
        if (const auto* c = first(data, "customers", table))
            saveRecord<StoreCustomer>(db.storeCustomerDao(), *c);
    } else if (table == QLatin1String("AccountingClass")) {
        if (deletion) {
            db.accountingClassDao().deleteById(n.rowId);
        } else {
            if (const auto* c = json::optional(data, QStringLiteral("accountingClass")))
                saveRecord<AccountingClass>(db.accountingClassDao(), *c);
            saveLocales(db, data, table);
        }
    } else if (table == QLatin1String("PointOfSale")) {
        if (deletion) {
            db.pointOfSaleDao().deleteById(n.rowId);
        } else if (const auto* p = first(data, "points", table)) {
            saveRecord<PointOfSale>(db.pointOfSaleDao(), *p);
        }
    } else if (table == QLatin1String("StoreVendor")) {
        addOrUpdateBaseObjects(db, data, table, false);
        for (const auto& v : json::requireArray(data, QStringLiteral("vendor"), table))
            saveRecord<StoreVendor>(db.storeVendorDao(), v);
    } else if (table == QLatin1String("Warehouse")) {
        if (deletion) {
            // Both rows share the notification's row id. The warehouse goes first and its base
            // object second, the reverse of how they are saved.
            db.warehouseDao().deleteById(n.rowId);
            db.baseObjectDao().deleteById(n.rowId);
        } else {
            addOrUpdateBaseObjects(db, data, table, false);
            for (const auto& w : json::requireArray(data, QStringLiteral("warehouses"), table))
                saveRecord<Warehouse>(db.warehouseDao(), w);
        }
    } else if (table == QLatin1String("StoreCurrencyMapping")) {
        save(db.storeCurrencyMappingDao(), StoreCurrencyMapping::fromJson(json::requireObject(
                                               data, QStringLiteral("currency"), table)));
    } else if (table == QLatin1String("Product")) {
        applyProduct(db, data, table);
    } else {
        // An unknown table is no error: the notification still counts as applied and is
        // acknowledged with its batch, so it does not hold up the queue.
        qCDebug(lcChanges) << "notification for table" << table << "ignored";
    }
    tx.commit();
}

QCoro::Task<SyncClass::Result> SyncClass::processNotifications() {
    if (running_)
        throw AppError(Messages::text("updatesAlreadyRunning"));
    // No wait lies between the test and this line, so a second pass on the same thread cannot slip
    // in between.
    running_ = true;
    Result result;
    try {
        // A sign-out stops the pass before it writes a batch into emptied tables.
        const auto ticket = SessionWork::instance().begin();
        const auto api = Constants::apiClient();
        auto& db = OpenDatabase::get();
        while (true) {
            const auto batch = co_await api->getNotifications(currentUser().DeviceToken);
            // A sign-out during the request shows here, before anything of the answer is written.
            ticket.check();
            ++result.batches;
            for (const auto& n : batch) {
                // If the fifth of 20 throws, the first four stay committed but the whole batch
                // remains unacknowledged.
                apply(db, n);
                ++result.notifications;
            }
            // One call with the last id stands for the whole batch, so it must come after every
            // notification in it is applied.
            if (!batch.empty())
                co_await api->notificationReceived(currentUser().UserId, batch.back().id);
            // Batches of 20, 20 and 5 end the loop after the third; 20, 20 and 0 do too, with the
            // empty one counted in batches but not acknowledged.
            if (batch.size() != kFullBatch) break;
        }
    } catch (...) {
        // Without this reset a failed pass would leave the flag set and each later call would be
        // refused.
        running_ = false;
        throw;
    }
    running_ = false;
    co_return result;
}

}  // namespace zeltra
