#pragma once

// The data-access objects, one per table, handed out by MyAppDatabase. Each
// runs the fixed statements of its table with positional arguments:
//   single query  std::optional: nothing, or the one row; two rows throw an
//                 AppError naming the statement
//   list query    every matching row, in SQLite's order
//   insert        aborts on a key conflict (AppError), nothing written
//   update        every column of the row with the record's key; no row, no
//                 change and no error
//   statement     a DELETE
//   saveAll       a batch in one transaction, failing rows skipped and listed
// The "delete(id)" statements are named deleteById. Every call is synchronous.

#include "db/Dao.h"
#include "foundation/PackedTexts.h"

namespace zeltra {

class AccountDao : public Dao<Account> {
public:
    using Dao::Dao;
    void deleteAll();
    void insertAccount(const Account& record) { insert(record); }
    void updateAccount(const Account& record) { update(record); }
    // A batch in one transaction: insert, else update.
    BatchResult saveAll(std::span<const Account> records,
                        SaveRule rule = SaveRule::InsertElseUpdate) {
        return Dao::saveAll(records, rule);
    }
};

class AccountingClassDao : public Dao<AccountingClass> {
public:
    using Dao::Dao;
    std::vector<AccountingClass> findAllAccountingClasses(std::int64_t storeId);
    void deleteById(std::int64_t id);
    void deleteAll();
    void insertAccountingClass(const AccountingClass& record) { insert(record); }
    void updateAccountingClass(const AccountingClass& record) { update(record); }
    // A batch in one transaction: insert, else update.
    BatchResult saveAll(std::span<const AccountingClass> records,
                        SaveRule rule = SaveRule::InsertElseUpdate) {
        return Dao::saveAll(records, rule);
    }
};

class LocalizedPropertyDao : public Dao<LocalizedProperty> {
public:
    using Dao::Dao;
    std::vector<LocalizedProperty> findAllLocalizedPropertiesByLocaleKeyGroup(
        const QString& localeKeyGroup);
    std::vector<LocalizedProperty> findAllLocalizedPropertiesByLocaleKeyGroupAndLang(
        const QString& localeKeyGroup, std::int64_t languageId);
    // EntityId and LocaleValue of the same rows, in the same order: what a
    // list needs to rename its entries, without the rest of each record.
    std::vector<std::pair<std::int64_t, QString>> findLocaleValuesByLocaleKeyGroupAndLang(
        const QString& localeKeyGroup, std::int64_t languageId);
    void deleteAll();
    void insertLocalizedProperty(const LocalizedProperty& record) { insert(record); }
    void updateLocalizedProperty(const LocalizedProperty& record) { update(record); }
    // A batch in one transaction: insert, else update.
    BatchResult saveAll(std::span<const LocalizedProperty> records,
                        SaveRule rule = SaveRule::InsertElseUpdate) {
        return Dao::saveAll(records, rule);
    }
};

class StoreCurrencyMappingDao : public Dao<StoreCurrencyMapping> {
public:
    using Dao::Dao;
    std::vector<StoreCurrencyMapping> findAllCurrencies(std::int64_t storeId);
    void deleteAll();
    void insertCurrency(const StoreCurrencyMapping& record) { insert(record); }
    void updateCurrency(const StoreCurrencyMapping& record) { update(record); }
    // A batch in one transaction: insert, else update.
    BatchResult saveAll(std::span<const StoreCurrencyMapping> records,
                        SaveRule rule = SaveRule::InsertElseUpdate) {
        return Dao::saveAll(records, rule);
    }
};

class UserDao : public Dao<User> {
public:
    using Dao::Dao;
    std::vector<User> findAllUsers();
    std::optional<User> findUserById(std::int64_t id);
    void deleteById(std::int64_t id);
    // Where an interrupted products download goes on: the store and the next
    // page to fetch (0 and 0: from the beginning). Only these two columns.
    void saveProductsResume(std::int64_t id, std::int64_t storeId, std::int64_t page);
    // Why the protected values of a User row read could not be read (that row
    // then reads without its secrets: no session); empty while none failed.
    static const QString& unreadableSecrets();
    static void noteUnreadable(const QString& why);
    void insertUser(const User& record) { insert(record); }
    void updateUser(const User& record) { update(record); }
    // A batch in one transaction: insert, else update.
    BatchResult saveAll(std::span<const User> records, SaveRule rule = SaveRule::InsertElseUpdate) {
        return Dao::saveAll(records, rule);
    }
};

class InventoryTransactionDao : public Dao<InventoryTransaction> {
public:
    using Dao::Dao;
    std::vector<InventoryTransaction> findAllInventoryTransactions(const QString& clientSideGuid);
    void deleteAll();
    void insertInventoryTransaction(const InventoryTransaction& record) { insert(record); }
    // The line with this ClientId.
    void deleteInventoryTransaction(const QString& clientId);
};

class JournalVoucherDao : public Dao<JournalVoucher> {
public:
    using Dao::Dao;
    void deleteAll();
};

class JournalVoucherEntryDao : public Dao<JournalVoucherEntry> {
public:
    using Dao::Dao;
    void deleteAll();
};

class JournalVoucherEntryDetailDao : public Dao<JournalVoucherEntryDetail> {
public:
    using Dao::Dao;
    void deleteAll();
};

class BaseObjectDao : public Dao<BaseObject> {
public:
    using Dao::Dao;
    std::optional<BaseObject> findBaseObjectByGuid(const QString& objectGuid);
    std::optional<BaseObject> findBaseObjectById(std::int64_t id);
    std::vector<BaseObject> findBaseObjectsByObjectGuids(const std::vector<QString>& objectGuids);
    std::vector<BaseObject> findBaseObjectsByTransferStatus(std::int64_t transferStatusId);
    void deleteById(std::int64_t id);
    void deleteAll();
    void insertBaseObject(const BaseObject& record) { insert(record); }
    // Inserts the base object when no row has its ObjectGuid, else updates
    // that row: a look-up and a write, not one atomic step.
    void addOrUpdate(const BaseObject& record);
    void updateBaseObject(const BaseObject& record) { update(record); }
    // A batch in one transaction: insert, else update.
    BatchResult saveAll(std::span<const BaseObject> records,
                        SaveRule rule = SaveRule::InsertElseUpdate) {
        return Dao::saveAll(records, rule);
    }
};

class StoreCustomerDao : public Dao<StoreCustomer> {
public:
    using Dao::Dao;
    std::optional<StoreCustomer> findStoreCustomerById(std::int64_t customerId);
    std::optional<StoreCustomer> findStoreCustomerByGuid(const QString& objectGuid);
    std::vector<StoreCustomer> findAllStoreCustomersByStoreId(std::int64_t storeId);
    void deleteAll();
    void insertStoreCustomer(const StoreCustomer& record) { insert(record); }
    void updateStoreCustomer(const StoreCustomer& record) { update(record); }
    // A batch in one transaction: insert, else update.
    BatchResult saveAll(std::span<const StoreCustomer> records,
                        SaveRule rule = SaveRule::InsertElseUpdate) {
        return Dao::saveAll(records, rule);
    }
};

class StoreEmployeeDao : public Dao<StoreEmployee> {
public:
    using Dao::Dao;
    std::optional<StoreEmployee> findStoreEmployeeByObjectGuid(const QString& objectGuid);
    std::optional<StoreEmployee> findByStoreIdAndBaseObjectId(std::int64_t storeId,
                                                              std::int64_t baseObjectId);
    std::vector<StoreEmployee> findAllStoreEmployeesByStoreId(std::int64_t storeId);
    void deleteAll();
    void insertStoreEmployee(const StoreEmployee& record) { insert(record); }
    void updateStoreEmployee(const StoreEmployee& record) { update(record); }
    // A batch in one transaction: insert, else update.
    BatchResult saveAll(std::span<const StoreEmployee> records,
                        SaveRule rule = SaveRule::InsertElseUpdate) {
        return Dao::saveAll(records, rule);
    }
};

class StoreVendorDao : public Dao<StoreVendor> {
public:
    using Dao::Dao;
    std::optional<StoreVendor> findStoreVendorByObjectGuid(const QString& objectGuid);
    std::vector<StoreVendor> findAllStoreVendorsByStoreId(std::int64_t storeId);
    void deleteAll();
    void insertStoreVendor(const StoreVendor& record) { insert(record); }
    void updateStoreVendor(const StoreVendor& record) { update(record); }
    // A batch in one transaction: insert, else update.
    BatchResult saveAll(std::span<const StoreVendor> records,
                        SaveRule rule = SaveRule::InsertElseUpdate) {
        return Dao::saveAll(records, rule);
    }
};

class StoreDao : public Dao<Store> {
public:
    using Dao::Dao;
    std::optional<Store> findStoreByObjectGuid(const QString& objectGuid);
    std::vector<Store> findAllStores();
    void deleteAll();
    void insertStore(const Store& record) { insert(record); }
    void updateStore(const Store& record) { update(record); }
    // A batch in one transaction: insert, else update.
    BatchResult saveAll(std::span<const Store> records,
                        SaveRule rule = SaveRule::InsertElseUpdate) {
        return Dao::saveAll(records, rule);
    }
};

class WarehouseDao : public Dao<Warehouse> {
public:
    using Dao::Dao;
    std::optional<Warehouse> findWarehouseByGuid(const QString& objectGuid);
    std::vector<Warehouse> findAllWarehousesByStoreId(std::int64_t storeId);
    void deleteById(std::int64_t id);
    void deleteAll();
    void insertWarehouse(const Warehouse& record) { insert(record); }
    void updateWarehouse(const Warehouse& record) { update(record); }
    // A batch in one transaction: insert, else update.
    BatchResult saveAll(std::span<const Warehouse> records,
                        SaveRule rule = SaveRule::InsertElseUpdate) {
        return Dao::saveAll(records, rule);
    }
};

class PointOfSaleDao : public Dao<PointOfSale> {
public:
    using Dao::Dao;
    std::optional<PointOfSale> findAllPointOfSaleByGuid(const QString& objectGuid);
    std::vector<PointOfSale> findAllPointOfSalesByStoreId(std::int64_t storeId);
    std::vector<PointOfSale> findAllPointOfSales();
    void deleteById(std::int64_t id);
    void deleteAll();
    void insertPointOfSale(const PointOfSale& record) { insert(record); }
    void updatePointOfSale(const PointOfSale& record) { update(record); }
    // A batch in one transaction: insert, else update.
    BatchResult saveAll(std::span<const PointOfSale> records,
                        SaveRule rule = SaveRule::InsertElseUpdate) {
        return Dao::saveAll(records, rule);
    }
};

class PointOfSaleInvoiceDao : public Dao<PointOfSaleInvoice> {
public:
    using Dao::Dao;
    std::vector<PointOfSaleInvoice> findAllPointOfSaleInvoicesByTransferred(bool transferred);
    std::optional<PointOfSaleInvoice> findPointOfSaleInvoiceByClientSideGuid(
        const QString& clientSideGuid);
    void deleteAll();
    void insertPointOfSaleInvoice(const PointOfSaleInvoice& record) { insert(record); }
    void updatePointOfSaleInvoice(const PointOfSaleInvoice& record) { update(record); }
    // The invoice with this ClientSideGuid.
    void deletePointOfSaleInvoice(const QString& clientSideGuid);
};

class CategoryDao : public Dao<Category> {
public:
    using Dao::Dao;
    std::vector<Category> findAllCategories();
    void deleteAll();
    void insertCategory(const Category& record) { insert(record); }
    void updateCategory(const Category& record) { update(record); }
    // A batch in one transaction: insert, else update.
    BatchResult saveAll(std::span<const Category> records,
                        SaveRule rule = SaveRule::InsertElseUpdate) {
        return Dao::saveAll(records, rule);
    }
};

class ProductCategoryDao : public Dao<ProductCategory> {
public:
    using Dao::Dao;
    std::vector<ProductCategory> findAllProductCategoriesByProductsIds(
        const std::vector<std::int64_t>& productIds);
    // The links of the products a store sells (mapped in StoreProductMapping):
    // the same rows as the look-up by the store's product ids, without
    // sending a catalogue's worth of ids to SQLite.
    std::vector<ProductCategory> findAllProductCategoriesOfStore(std::int64_t storeId);
    // The category ids linked to one product key (productLinkKey), in
    // ascending order.
    std::vector<std::int64_t> findCategoryIdsOfProduct(std::int64_t productKey);
    // The product's links become exactly these categories.
    void replaceProductCategories(std::int64_t productKey,
                                  const std::vector<std::int64_t>& categoryIds);
    // The links of one key move to another (a product given its server id);
    // a link the new key already has is kept once.
    void moveProductCategories(std::int64_t fromKey, std::int64_t toKey);
    void deleteAll();
    void insertProductCategory(const ProductCategory& record) { insert(record); }
    // A batch in one transaction: insert; a failing record is skipped.
    BatchResult saveAll(std::span<const ProductCategory> records,
                        SaveRule rule = SaveRule::InsertOnly) {
        return Dao::saveAll(records, rule);
    }
};

// The key under which a product's category links are stored (the Id column
// of ProductCategory): its server Id once it has one. Every product made here
// has Id 0 until the upload hands it the server's id, so the links of such a
// product are kept under a negative key drawn from its ObjectGuid instead;
// that keeps two unsent products' links apart, never meets a server id, and
// the upload moves the links to the server id in the transaction that writes
// that id.
std::int64_t productLinkKey(std::int64_t productId, const QString& objectGuid);

// What the product list shows of one product.
struct ProductListEntry {
    QString objectGuid;
    QString name;
    QString shortDescription;
    std::int64_t id = 0;
    std::int64_t transferStatusId = 0;
    QString barcode;
    // The price and currency of the product's first mapping to the store.
    double price = 0;
    std::int64_t currencyId = 0;
};

// What the point of sale's cart shows of a product and its first mapping to
// a store.
struct ProductCartEntry {
    std::int64_t id = 0;
    QString name;
    QString shortDescription;
    QString picturePath;
    double price = 0;
    std::int64_t currencyId = 0;
};

class ProductDao : public Dao<Product> {
public:
    using Dao::Dao;
    // The products of findProductsOfStore, in the same order, each with the
    // price and currency of its first mapping to the store; their barcodes,
    // as stored, go to `barcodes` in the same order.
    std::vector<ProductCartEntry> findCartEntriesOfStore(std::int64_t storeId,
                                                         PackedTexts& barcodes);
    std::vector<Product> findProductsByIds(const std::vector<std::int64_t>& ids);
    // The products a store sells with a server id (mapped by Id in
    // StoreProductMapping), each once. Products made here and not yet
    // uploaded (Id 0) are left out: nothing can pair them by Id.
    std::vector<Product> findProductsOfStore(std::int64_t storeId);
    // The products of a store for its list: those mapped by Id and those
    // made here, still without a server id, mapped by their ObjectGuid.
    std::vector<ProductListEntry> findListEntriesOfStore(std::int64_t storeId);
    // Id and Name of the products of findProductsOfStore, in the same order.
    std::vector<std::pair<std::int64_t, QString>> findIdNamesOfStore(std::int64_t storeId);
    std::optional<Product> findProductByGuid(const QString& objectGuid);
    std::vector<Product> findAllProductsByTransferStatusId(std::int64_t transferStatusId);
    void deleteAll();
    void insertProduct(const Product& record) { insert(record); }
    void updateProduct(const Product& record) { update(record); }
    // A batch in one transaction: insert, else update.
    BatchResult saveAll(std::span<const Product> records,
                        SaveRule rule = SaveRule::InsertElseUpdate) {
        return Dao::saveAll(records, rule);
    }
};

class StoreProductMappingDao : public Dao<StoreProductMapping> {
public:
    using Dao::Dao;
    std::vector<StoreProductMapping> findAllStoreProductMappingsByStoreId(std::int64_t storeId);
    std::vector<StoreProductMapping> findAllStoreProductMappingsByGuids(
        const std::vector<QString>& objectGuids);
    std::optional<StoreProductMapping> findStoreProductMappingByGuid(const QString& objectGuid);
    // A store's mapping of a product with a server id (the first, if several).
    std::optional<StoreProductMapping> findStoreProductMappingOfProduct(std::int64_t storeId,
                                                                        std::int64_t productId);
    void deleteAll();
    void insertStoreProductMapping(const StoreProductMapping& record) { insert(record); }
    void updateStoreProductMapping(const StoreProductMapping& record) { update(record); }
    // A batch in one transaction: insert, else update.
    BatchResult saveAll(std::span<const StoreProductMapping> records,
                        SaveRule rule = SaveRule::InsertElseUpdate) {
        return Dao::saveAll(records, rule);
    }
};

class OrderDao : public Dao<Order> {
public:
    using Dao::Dao;
    void deleteAll();
};

class CountryDao : public Dao<Country> {
public:
    using Dao::Dao;
    std::vector<Country> findAllCountries();
    std::vector<Country> findByParentId(std::int64_t parentId);
    void insertCountry(const Country& record) { insert(record); }
    void updateCountry(const Country& record) { update(record); }
    // A batch in one transaction: insert, else update.
    BatchResult saveAll(std::span<const Country> records,
                        SaveRule rule = SaveRule::InsertElseUpdate) {
        return Dao::saveAll(records, rule);
    }
};

class CustomerRoleDao : public Dao<CustomerRole> {
public:
    using Dao::Dao;
    std::optional<CustomerRole> findCustomerRoleById(std::int64_t id);
    void insertCustomerRole(const CustomerRole& record) { insert(record); }
    void updateCustomerRole(const CustomerRole& record) { update(record); }
    // A batch in one transaction: insert, else update.
    BatchResult saveAll(std::span<const CustomerRole> records,
                        SaveRule rule = SaveRule::InsertElseUpdate) {
        return Dao::saveAll(records, rule);
    }
};

class PermissionRecordDao : public Dao<PermissionRecord> {
public:
    using Dao::Dao;
    std::vector<PermissionRecord> findPermissionRecordsByRoleId(std::int64_t roleId);
    std::optional<PermissionRecord> findPermissionRecordsBySystemName(const QString& systemName);
    void deleteAll();
    void insertPermissionRecord(const PermissionRecord& record) { insert(record); }
    // A batch in one transaction: insert; a failing record is skipped.
    BatchResult saveAll(std::span<const PermissionRecord> records,
                        SaveRule rule = SaveRule::InsertOnly) {
        return Dao::saveAll(records, rule);
    }  // Whether any row (one per role is usual) has this system name.
    bool hasPermissionRecord(const QString& systemName);
};

class StoreCategoryDao : public Dao<Sector> {
public:
    using Dao::Dao;
    std::vector<Sector> findAllStoreCategories();
    void deleteAll();
    void insertStoreCategory(const Sector& record) { insert(record); }
    void updateStoreCategory(const Sector& record) { update(record); }
    // A batch in one transaction: insert, else update.
    BatchResult saveAll(std::span<const Sector> records,
                        SaveRule rule = SaveRule::InsertElseUpdate) {
        return Dao::saveAll(records, rule);
    }
};

}  // namespace zeltra
