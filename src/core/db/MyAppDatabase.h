#pragma once

// The local database file "tolvamir.db" and its data-access objects.
//
//   auto db = MyAppDatabase::open();             // the profile's databases folder
//   auto db = MyAppDatabase::openFile(path);     // any path (tests, tools)
//   db->productDao().findProductsByIds(ids);
//   db->productDao().saveAll(products);          // one transaction, see Dao.h
//   Transaction tx(db->connection()); ...; tx.commit();  // several batches as one
//
// Opening switches foreign keys on, uses a write-ahead log with synchronous
// NORMAL (an application database: a crash loses at most the last commits,
// never the file), creates the 28 tables on a new file and records schema
// version 1 in PRAGMA user_version. The program's own tables beside them (the
// sale journal, the kept quantities, the till's shifts) are made on every open when missing. A file of another version (lower, or
// written by a newer program), or one that is not a database, fails to open
// with an AppError saying so. Deleted content is overwritten (secure_delete
// FAST), the page cache holds up to 64 MiB, and another process holding the
// file is waited for up to 5 s.
//
// The connection belongs to the one thread of the program (SQLite's own
// locking is off): never use it from two threads.

#include "db/Daos.h"
#include "db/Sqlite.h"
#include "foundation/Streams.h"

#include <QString>

#include <memory>

namespace zeltra {

// Rows created or changed on this machine that the server has not accepted yet.
struct PendingUploads {
    std::int64_t baseObjects = 0;
    std::int64_t products = 0;
    std::int64_t pointsOfSale = 0;
    std::int64_t invoices = 0;
    std::int64_t total() const { return baseObjects + products + pointsOfSale + invoices; }
};

class MyAppDatabase {
public:
    static constexpr const char* kFileName = "tolvamir.db";
    static constexpr int kSchemaVersion = 1;

    // "tolvamir.db" in Profile::current().databasesFolder() (created on demand).
    static std::unique_ptr<MyAppDatabase> open();
    static std::unique_ptr<MyAppDatabase> openFile(const QString& path);

    ~MyAppDatabase();
    MyAppDatabase(const MyAppDatabase&) = delete;
    MyAppDatabase& operator=(const MyAppDatabase&) = delete;

    Connection& connection() { return *connection_; }
    const QString& path() const { return connection_->path(); }
    // Table names of changes; nothing publishes to it today.
    PublishStream<QString>& changeListener() { return changeListener_; }

    PendingUploads pendingUploads();

    // Each data-access object is made on first use and kept.
    AccountDao& accountDao();
    AccountingClassDao& accountingClassDao();
    LocalizedPropertyDao& localizedPropertyDao();
    StoreCurrencyMappingDao& storeCurrencyMappingDao();
    UserDao& userDao();
    InventoryTransactionDao& inventoryTransactionDao();
    JournalVoucherDao& journalVoucherDao();
    JournalVoucherEntryDao& journalVoucherEntryDao();
    JournalVoucherEntryDetailDao& journalVoucherEntryDetailDao();
    BaseObjectDao& baseObjectDao();
    StoreCustomerDao& storeCustomerDao();
    StoreEmployeeDao& storeEmployeeDao();
    StoreVendorDao& storeVendorDao();
    StoreDao& storeDao();
    WarehouseDao& warehouseDao();
    PointOfSaleDao& pointOfSaleDao();
    PointOfSaleInvoiceDao& pointOfSaleInvoiceDao();
    CategoryDao& categoryDao();
    ProductCategoryDao& productCategoryDao();
    ProductDao& productDao();
    StoreProductMappingDao& storeProductMappingDao();
    OrderDao& orderDao();
    CountryDao& countryDao();
    CustomerRoleDao& customerRoleDao();
    PermissionRecordDao& permissionRecordDao();
    StoreCategoryDao& storeCategoryDao();

private:
    explicit MyAppDatabase(const QString& path);
    template <class D>
    D& slot(std::unique_ptr<D>& p) {
        if (!p) p = std::make_unique<D>(*connection_);
        return *p;
    }

    PublishStream<QString> changeListener_;
    // Declared before the DAOs: they finalize their statements first.
    std::unique_ptr<Connection> connection_;
    std::unique_ptr<AccountDao> accountDao_;
    std::unique_ptr<AccountingClassDao> accountingClassDao_;
    std::unique_ptr<LocalizedPropertyDao> localizedPropertyDao_;
    std::unique_ptr<StoreCurrencyMappingDao> storeCurrencyMappingDao_;
    std::unique_ptr<UserDao> userDao_;
    std::unique_ptr<InventoryTransactionDao> inventoryTransactionDao_;
    std::unique_ptr<JournalVoucherDao> journalVoucherDao_;
    std::unique_ptr<JournalVoucherEntryDao> journalVoucherEntryDao_;
    std::unique_ptr<JournalVoucherEntryDetailDao> journalVoucherEntryDetailDao_;
    std::unique_ptr<BaseObjectDao> baseObjectDao_;
    std::unique_ptr<StoreCustomerDao> storeCustomerDao_;
    std::unique_ptr<StoreEmployeeDao> storeEmployeeDao_;
    std::unique_ptr<StoreVendorDao> storeVendorDao_;
    std::unique_ptr<StoreDao> storeDao_;
    std::unique_ptr<WarehouseDao> warehouseDao_;
    std::unique_ptr<PointOfSaleDao> pointOfSaleDao_;
    std::unique_ptr<PointOfSaleInvoiceDao> pointOfSaleInvoiceDao_;
    std::unique_ptr<CategoryDao> categoryDao_;
    std::unique_ptr<ProductCategoryDao> productCategoryDao_;
    std::unique_ptr<ProductDao> productDao_;
    std::unique_ptr<StoreProductMappingDao> storeProductMappingDao_;
    std::unique_ptr<OrderDao> orderDao_;
    std::unique_ptr<CountryDao> countryDao_;
    std::unique_ptr<CustomerRoleDao> customerRoleDao_;
    std::unique_ptr<PermissionRecordDao> permissionRecordDao_;
    std::unique_ptr<StoreCategoryDao> storeCategoryDao_;
};

// Builds the process-wide database as the application shell does.
class MyAppDatabaseBuilder {
public:
    explicit MyAppDatabaseBuilder(QString name = QString::fromLatin1(MyAppDatabase::kFileName))
        : name_(std::move(name)) {}
    std::shared_ptr<MyAppDatabase> build() const;

private:
    QString name_;
};

}  // namespace zeltra
