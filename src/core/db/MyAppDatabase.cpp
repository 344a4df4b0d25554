#include "db/MyAppDatabase.h"

#include "db/CartCatalogue.h"
#include "db/QuantityCache.h"
#include "db/SaleJournal.h"
#include "db/Shifts.h"

#include "foundation/PrivateFiles.h"
#include "foundation/Profile.h"

#include <sqlite3.h>
#include <QDir>
#include <QFileInfo>

namespace zeltra {

namespace {
QString databaseFolderPath(const QString& name) {
    const QString folder = Profile::current().databasesFolder();
    if (!makePrivateFolder(folder))
        throw AppError(QStringLiteral("The folder %1 cannot be created.").arg(folder));
    return QDir(folder).filePath(name);
}
}  // namespace

std::unique_ptr<MyAppDatabase> MyAppDatabase::open() {
    return openFile(databaseFolderPath(QString::fromLatin1(kFileName)));
}

std::unique_ptr<MyAppDatabase> MyAppDatabase::openFile(const QString& path) {
    return std::unique_ptr<MyAppDatabase>(new MyAppDatabase(path));
}

std::shared_ptr<MyAppDatabase> MyAppDatabaseBuilder::build() const {
    return MyAppDatabase::openFile(databaseFolderPath(name_));
}

namespace {
// The database and its log are the user's alone: SQLite gives the log the
// mode of the database file, which is made 0600 before SQLite opens it.
const QString& privateDatabase(const QString& path) {
    if (path != QLatin1String(":memory:") && !path.isEmpty()) {
        makePrivateFile(path);
        for (const char* suffix : {"-wal", "-shm", "-journal"}) keepPrivate(path + QLatin1String(suffix));
    }
    return path;
}
}  // namespace

MyAppDatabase::MyAppDatabase(const QString& path)
    : connection_(std::make_unique<Connection>(privateDatabase(path))) {
    Connection& c = *connection_;
    c.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    sqlite3_busy_timeout(c.handle(), 5000);

    std::int64_t version = 0;
    try {
        version = c.queryInt(QStringLiteral("PRAGMA user_version"));
    } catch (const DatabaseError& e) {
        if (e.code() == SQLITE_NOTADB)
            throw AppError(QStringLiteral("The file %1 is not a database.").arg(path));
        throw;
    }
    if (version > kSchemaVersion)
        throw AppError(QStringLiteral("The database %1 was written by a newer version of the "
                                      "application (schema %2) and cannot be opened.")
                           .arg(path)
                           .arg(version));
    if (version < 0)
        throw AppError(QStringLiteral("The database %1 has schema version %2, which cannot be "
                                      "brought to version %3.")
                           .arg(path)
                           .arg(version)
                           .arg(kSchemaVersion));

    c.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    c.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    // Deleted content (an old clear-text secret, a signed-out user's rows) is
    // overwritten where that costs no extra I/O.
    c.exec(QStringLiteral("PRAGMA secure_delete = FAST"));
    // A catalogue of 100,000 products is tens of megabytes; a page cache of
    // up to 64 MiB keeps it in memory while it is written or listed.
    c.exec(QStringLiteral("PRAGMA cache_size = -65536"));
    // The download commits many small transactions whose rows land on random
    // pages (random keys): copying the log back every 10,000 pages instead of
    // every 1,000 writes each page once for many commits.
    c.exec(QStringLiteral("PRAGMA wal_autocheckpoint = 10000"));
    // Reads map the file instead of copying each page into the cache: the
    // first listing of a large catalogue after start-up then costs about what
    // the later ones do.
    c.exec(QStringLiteral("PRAGMA mmap_size = 268435456"));

    if (version == 0) {
        // A new file: every table, then the version, as one step.
        Transaction tx(c);
        for (const TableInfo* t : schemaTables()) c.exec(t->createSql());
        c.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
        tx.commit();
    }
    // What waits for upload is asked at every start, every upload and every
    // sign-out; without an index each question reads the whole table (the
    // catalogue: 100,000 rows). Indexes change no table, so files of this
    // version with or without them are the same schema to every reader.
    // The sale journal, the kept quantities and the shifts (SaleJournal.h,
    // QuantityCache.h, Shifts.h) are the program's own tables beside the
    // schema's: made here on every file, old or new.
    c.exec(SaleJournal::createSql());
    c.exec(SaleJournal::createCustomerWaitSql());
    c.exec(QuantityCache::createSql());
    for (const QString& sql : Shifts::createSql()) c.exec(sql);
    for (const char* table : {"BaseObject", "Product", "PointOfSale"})
        c.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS `%1_TransferStatusId` ON `%1` "
                              "(`TransferStatusId`)")
                   .arg(QLatin1String(table)));
    // The till reads the catalogue where it lies: its look-ups and its text
    // search go through indexes.
    CartCatalogue::create(c);
}

MyAppDatabase::~MyAppDatabase() = default;

PendingUploads MyAppDatabase::pendingUploads() {
    auto& c = *connection_;
    PendingUploads p;
    p.baseObjects = c.queryInt(
        QStringLiteral("SELECT COUNT(*) FROM `BaseObject` WHERE `TransferStatusId` = 0"));
    p.products =
        c.queryInt(QStringLiteral("SELECT COUNT(*) FROM `Product` WHERE `TransferStatusId` = 0"));
    p.pointsOfSale = c.queryInt(
        QStringLiteral("SELECT COUNT(*) FROM `PointOfSale` WHERE `TransferStatusId` = 0"));
    p.invoices = c.queryInt(
        QStringLiteral("SELECT COUNT(*) FROM `PointOfSaleInvoice` WHERE `Transferred` = 0"));
    return p;
}

AccountDao& MyAppDatabase::accountDao() {
    return slot(accountDao_);
}
AccountingClassDao& MyAppDatabase::accountingClassDao() {
    return slot(accountingClassDao_);
}
LocalizedPropertyDao& MyAppDatabase::localizedPropertyDao() {
    return slot(localizedPropertyDao_);
}
StoreCurrencyMappingDao& MyAppDatabase::storeCurrencyMappingDao() {
    return slot(storeCurrencyMappingDao_);
}
UserDao& MyAppDatabase::userDao() {
    return slot(userDao_);
}
InventoryTransactionDao& MyAppDatabase::inventoryTransactionDao() {
    return slot(inventoryTransactionDao_);
}
JournalVoucherDao& MyAppDatabase::journalVoucherDao() {
    return slot(journalVoucherDao_);
}
JournalVoucherEntryDao& MyAppDatabase::journalVoucherEntryDao() {
    return slot(journalVoucherEntryDao_);
}
JournalVoucherEntryDetailDao& MyAppDatabase::journalVoucherEntryDetailDao() {
    return slot(journalVoucherEntryDetailDao_);
}
BaseObjectDao& MyAppDatabase::baseObjectDao() {
    return slot(baseObjectDao_);
}
StoreCustomerDao& MyAppDatabase::storeCustomerDao() {
    return slot(storeCustomerDao_);
}
StoreEmployeeDao& MyAppDatabase::storeEmployeeDao() {
    return slot(storeEmployeeDao_);
}
StoreVendorDao& MyAppDatabase::storeVendorDao() {
    return slot(storeVendorDao_);
}
StoreDao& MyAppDatabase::storeDao() {
    return slot(storeDao_);
}
WarehouseDao& MyAppDatabase::warehouseDao() {
    return slot(warehouseDao_);
}
PointOfSaleDao& MyAppDatabase::pointOfSaleDao() {
    return slot(pointOfSaleDao_);
}
PointOfSaleInvoiceDao& MyAppDatabase::pointOfSaleInvoiceDao() {
    return slot(pointOfSaleInvoiceDao_);
}
CategoryDao& MyAppDatabase::categoryDao() {
    return slot(categoryDao_);
}
ProductCategoryDao& MyAppDatabase::productCategoryDao() {
    return slot(productCategoryDao_);
}
ProductDao& MyAppDatabase::productDao() {
    return slot(productDao_);
}
StoreProductMappingDao& MyAppDatabase::storeProductMappingDao() {
    return slot(storeProductMappingDao_);
}
OrderDao& MyAppDatabase::orderDao() {
    return slot(orderDao_);
}
CountryDao& MyAppDatabase::countryDao() {
    return slot(countryDao_);
}
CustomerRoleDao& MyAppDatabase::customerRoleDao() {
    return slot(customerRoleDao_);
}
PermissionRecordDao& MyAppDatabase::permissionRecordDao() {
    return slot(permissionRecordDao_);
}
StoreCategoryDao& MyAppDatabase::storeCategoryDao() {
    return slot(storeCategoryDao_);
}

}  // namespace zeltra
