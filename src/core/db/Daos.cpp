/*
 * Supplies the SQL of the table DAOs and passes it with its values to the helpers of Dao, which
 * keep the prepared statements and bind ?1, ?2 in argument order. Queries for whole records use
 * SELECT *, because the reader checks the column count and expects table order; narrow queries go
 * through each and read columns by their position in the SELECT. User rows also pass through
 * StoredForm, so their three secrets are protected in the table and clear in memory. A secret that
 * cannot be read does not stop the query: the reason is noted for UserDao::unreadableSecrets.
 */
#include "db/Daos.h"

#include "foundation/Error.h"
#include "foundation/SecretProtector.h"

#include <QCryptographicHash>

namespace zeltra {

// The condition holds for every row, so the table is emptied but stays in place with its columns.
// The other deleteAll methods work the same way.
void AccountDao::deleteAll() {
    run(QStringLiteral("DELETE FROM Account WHERE 1 = 1"));
}

std::vector<AccountingClass> AccountingClassDao::findAllAccountingClasses(std::int64_t storeId) {
    // Without ORDER BY the order of the rows is SQLite's choice; a caller that needs a fixed order
    // has to sort. No match gives an empty vector, not an error.
    return list(QStringLiteral("SELECT * FROM AccountingClass where StoreId = ?1"), storeId);
}

void AccountingClassDao::deleteById(std::int64_t id) {
    // An Id that has no row deletes nothing and raises no error.
    run(QStringLiteral("DELETE FROM AccountingClass WHERE Id = ?1"), id);
}

void AccountingClassDao::deleteAll() {
    run(QStringLiteral("DELETE FROM AccountingClass WHERE 1 = 1"));
}

std::vector<LocalizedProperty> LocalizedPropertyDao::findAllLocalizedPropertiesByLocaleKeyGroup(
    const QString& localeKeyGroup) {
    return list(QStringLiteral("SELECT * FROM LocalizedProperty WHERE LocaleKeyGroup = ?1"),
                localeKeyGroup);
}

std::vector<LocalizedProperty>
LocalizedPropertyDao::findAllLocalizedPropertiesByLocaleKeyGroupAndLang(
    const QString& localeKeyGroup, std::int64_t languageId) {
    return list(
        QStringLiteral(
            "SELECT * FROM LocalizedProperty WHERE LocaleKeyGroup = ?1 and LanguageId = ?2"),
        localeKeyGroup, languageId);
}

std::vector<std::pair<std::int64_t, QString>>
LocalizedPropertyDao::findLocaleValuesByLocaleKeyGroupAndLang(const QString& localeKeyGroup,
                                                              std::int64_t languageId) {
    std::vector<std::pair<std::int64_t, QString>> out;
    // Reads two columns instead of whole LocalizedProperty records, since a group can cover many
    // entities and only the text per entity is wanted here.
    each(
        QStringLiteral("SELECT EntityId, LocaleValue FROM LocalizedProperty WHERE LocaleKeyGroup "
                       "= ?1 and LanguageId = ?2"),
        [&](const Statement& s) {
            // The pair is added first and then filled in place. Both names are references into the
            // vector, so they must not be kept beyond this row: the next emplace_back may move the
            // elements.
            auto& [entity, value] = out.emplace_back();
            s.read(0, entity);
            s.read(1, value);
        },
        localeKeyGroup, languageId);
    return out;
}

void LocalizedPropertyDao::deleteAll() {
    run(QStringLiteral("DELETE FROM LocalizedProperty WHERE 1 = 1"));
}

std::vector<StoreCurrencyMapping> StoreCurrencyMappingDao::findAllCurrencies(std::int64_t storeId) {
    return list(QStringLiteral("SELECT * FROM StoreCurrencyMapping where StoreId = ?1"), storeId);
}

void StoreCurrencyMappingDao::deleteAll() {
    run(QStringLiteral("DELETE FROM StoreCurrencyMapping WHERE 1 = 1"));
}

std::vector<User> UserDao::findAllUsers() {
    return list(QStringLiteral("SELECT * FROM User"));
}

std::optional<User> UserDao::findUserById(std::int64_t id) {
    // A missing row gives nullopt, while a second row with the same Id would throw. The secrets in
    // the result are already clear, or empty when they could not be read.
    return single(QStringLiteral("SELECT * FROM User WHERE Id = ?1"), id);
}

void UserDao::deleteById(std::int64_t id) {
    run(QStringLiteral("DELETE FROM User WHERE Id = ?1"), id);
}

// Writes two columns only, so the protected secrets in the row are neither read nor written again,
// as they would be with an update of the whole record. The values are bound in the order of the
// SQL text, which puts id last although it is the first parameter. Without a row for id nothing
// changes.
void UserDao::saveProductsResume(std::int64_t id, std::int64_t storeId, std::int64_t page) {
    run(QStringLiteral(
            "UPDATE User SET LastProductsStoreId = ?1, LastProductsPage = ?2 WHERE Id = ?3"),
        storeId, page, id);
}

std::vector<InventoryTransaction> InventoryTransactionDao::findAllInventoryTransactions(
    const QString& clientSideGuid) {
    return list(QStringLiteral("SELECT * FROM InventoryTransaction where ClientSideGuid = ?1"),
                clientSideGuid);
}

void InventoryTransactionDao::deleteAll() {
    run(QStringLiteral("DELETE FROM InventoryTransaction WHERE 1 = 1"));
}

// Matches ClientId, a different column from the ClientSideGuid that findAllInventoryTransactions
// searches by; the two values cannot be exchanged.
void InventoryTransactionDao::deleteInventoryTransaction(const QString& clientId) {
    run(QStringLiteral("DELETE FROM InventoryTransaction WHERE ClientId = ?1"), clientId);
}

void JournalVoucherDao::deleteAll() {
    run(QStringLiteral("DELETE FROM JournalVoucher WHERE 1 = 1"));
}

void JournalVoucherEntryDao::deleteAll() {
    run(QStringLiteral("DELETE FROM JournalVoucherEntry WHERE 1 = 1"));
}

void JournalVoucherEntryDetailDao::deleteAll() {
    run(QStringLiteral("DELETE FROM JournalVoucherEntryDetail WHERE 1 = 1"));
}

std::optional<BaseObject> BaseObjectDao::findBaseObjectByGuid(const QString& objectGuid) {
    return single(QStringLiteral("SELECT * FROM BaseObject WHERE ObjectGuid = ?1"), objectGuid);
}

std::optional<BaseObject> BaseObjectDao::findBaseObjectById(std::int64_t id) {
    return single(QStringLiteral("SELECT * FROM BaseObject WHERE Id = ?1"), id);
}

std::vector<BaseObject> BaseObjectDao::findBaseObjectsByObjectGuids(
    const std::vector<QString>& objectGuids) {
    // The prefix must end with the open bracket, because listIn appends the placeholders and the
    // closing one. Five values are run with eight placeholders when the parameter limit allows it:
    // the fifth value fills the last three places, and IN ignores the repeats. An empty list runs
    // no statement and gives an empty result. Values without a row are simply absent, so match
    // results by ObjectGuid, not by position.
    return listIn(QStringLiteral("SELECT * FROM BaseObject WHERE ObjectGuid IN ("), objectGuids);
}

std::vector<BaseObject> BaseObjectDao::findBaseObjectsByTransferStatus(
    std::int64_t transferStatusId) {
    return list(QStringLiteral("SELECT * FROM BaseObject WHERE TransferStatusId = ?1"),
                transferStatusId);
}

void BaseObjectDao::deleteById(std::int64_t id) {
    run(QStringLiteral("DELETE FROM BaseObject WHERE Id = ?1"), id);
}

void BaseObjectDao::deleteAll() {
    run(QStringLiteral("DELETE FROM BaseObject WHERE 1 = 1"));
}

std::optional<StoreCustomer> StoreCustomerDao::findStoreCustomerById(std::int64_t customerId) {
    // Searches by CustomerId without naming a store, so two rows with the same CustomerId throw
    // even when their StoreId differs.
    return single(QStringLiteral("SELECT * FROM StoreCustomer WHERE CustomerId = ?1"), customerId);
}

std::optional<StoreCustomer> StoreCustomerDao::findStoreCustomerByGuid(const QString& objectGuid) {
    return single(QStringLiteral("SELECT * FROM StoreCustomer WHERE ObjectGuid = ?1"), objectGuid);
}

std::vector<StoreCustomer> StoreCustomerDao::findAllStoreCustomersByStoreId(std::int64_t storeId) {
    return list(QStringLiteral("SELECT * FROM StoreCustomer WHERE StoreId = ?1"), storeId);
}

void StoreCustomerDao::deleteAll() {
    run(QStringLiteral("DELETE FROM StoreCustomer WHERE 1 = 1"));
}

std::optional<StoreEmployee> StoreEmployeeDao::findStoreEmployeeByObjectGuid(
    const QString& objectGuid) {
    return single(QStringLiteral("SELECT * FROM StoreEmployee WHERE ObjectGuid = ?1"), objectGuid);
}

std::optional<StoreEmployee> StoreEmployeeDao::findByStoreIdAndBaseObjectId(
    std::int64_t storeId, std::int64_t baseObjectId) {
    // Both columns together pick the employee, so the same BaseObjectId may appear under other
    // stores without disturbing this look-up.
    return single(
        QStringLiteral("SELECT * FROM StoreEmployee WHERE StoreId = ?1 and BaseObjectId = ?2"),
        storeId, baseObjectId);
}

std::vector<StoreEmployee> StoreEmployeeDao::findAllStoreEmployeesByStoreId(std::int64_t storeId) {
    return list(QStringLiteral("SELECT * FROM StoreEmployee WHERE StoreId = ?1"), storeId);
}

void StoreEmployeeDao::deleteAll() {
    run(QStringLiteral("DELETE FROM StoreEmployee WHERE 1 = 1"));
}

std::optional<StoreVendor> StoreVendorDao::findStoreVendorByObjectGuid(const QString& objectGuid) {
    return single(QStringLiteral("SELECT * FROM StoreVendor WHERE ObjectGuid = ?1"), objectGuid);
}

std::vector<StoreVendor> StoreVendorDao::findAllStoreVendorsByStoreId(std::int64_t storeId) {
    return list(QStringLiteral("SELECT * FROM StoreVendor WHERE StoreId = ?1"), storeId);
}

void StoreVendorDao::deleteAll() {
    run(QStringLiteral("DELETE FROM StoreVendor WHERE 1 = 1"));
}

std::optional<Store> StoreDao::findStoreByObjectGuid(const QString& objectGuid) {
    return single(QStringLiteral("SELECT * FROM Store WHERE ObjectGuid = ?1"), objectGuid);
}

std::vector<Store> StoreDao::findAllStores() {
    return list(QStringLiteral("SELECT * FROM Store"));
}

void StoreDao::deleteAll() {
    run(QStringLiteral("DELETE FROM Store WHERE 1 = 1"));
}

std::optional<Warehouse> WarehouseDao::findWarehouseByGuid(const QString& objectGuid) {
    return single(QStringLiteral("SELECT * FROM Warehouse WHERE ObjectGuid = ?1"), objectGuid);
}

std::vector<Warehouse> WarehouseDao::findAllWarehousesByStoreId(std::int64_t storeId) {
    return list(QStringLiteral("SELECT * FROM Warehouse WHERE StoreId = ?1"), storeId);
}

void WarehouseDao::deleteById(std::int64_t id) {
    run(QStringLiteral("DELETE FROM Warehouse WHERE Id = ?1"), id);
}

void WarehouseDao::deleteAll() {
    run(QStringLiteral("DELETE FROM Warehouse WHERE 1 = 1"));
}

// Gives at most one record in spite of the plural sense of its name; a second row with the same
// ObjectGuid is an error.
std::optional<PointOfSale> PointOfSaleDao::findAllPointOfSaleByGuid(const QString& objectGuid) {
    return single(QStringLiteral("SELECT * FROM PointOfSale WHERE ObjectGuid = ?1"), objectGuid);
}

std::vector<PointOfSale> PointOfSaleDao::findAllPointOfSalesByStoreId(std::int64_t storeId) {
    return list(QStringLiteral("SELECT * FROM PointOfSale WHERE StoreId = ?1"), storeId);
}

std::vector<PointOfSale> PointOfSaleDao::findAllPointOfSales() {
    return list(QStringLiteral("SELECT * FROM PointOfSale"));
}

void PointOfSaleDao::deleteById(std::int64_t id) {
    run(QStringLiteral("DELETE FROM PointOfSale WHERE Id = ?1"), id);
}

void PointOfSaleDao::deleteAll() {
    run(QStringLiteral("DELETE FROM PointOfSale WHERE 1 = 1"));
}

std::vector<PointOfSaleInvoice> PointOfSaleInvoiceDao::findAllPointOfSaleInvoicesByTransferred(
    bool transferred) {
    return list(QStringLiteral("SELECT * FROM PointOfSaleInvoice WHERE Transferred = ?1"),
                transferred);
}

std::optional<PointOfSaleInvoice> PointOfSaleInvoiceDao::findPointOfSaleInvoiceByClientSideGuid(
    const QString& clientSideGuid) {
    return single(QStringLiteral("SELECT * FROM PointOfSaleInvoice WHERE ClientSideGuid = ?1"),
                  clientSideGuid);
}

void PointOfSaleInvoiceDao::deleteAll() {
    run(QStringLiteral("DELETE FROM PointOfSaleInvoice WHERE 1 = 1"));
}

void PointOfSaleInvoiceDao::deletePointOfSaleInvoice(const QString& clientSideGuid) {
    // Uses the same column as findPointOfSaleInvoiceByClientSideGuid, so what that look-up finds
    // is what this deletes.
    run(QStringLiteral("DELETE FROM PointOfSaleInvoice WHERE ClientSideGuid = ?1"),
        clientSideGuid);
}

std::vector<Category> CategoryDao::findAllCategories() {
    return list(QStringLiteral("SELECT * FROM Category"));
}

void CategoryDao::deleteAll() {
    run(QStringLiteral("DELETE FROM Category WHERE 1 = 1"));
}

std::vector<ProductCategory> ProductCategoryDao::findAllProductCategoriesByProductsIds(
    const std::vector<std::int64_t>& productIds) {
    // Id in ProductCategory holds the key of the product, not a number of the row's own: a product
    // in three categories has three rows with the same Id. The result can therefore be longer than
    // the list of ids.
    return listIn(QStringLiteral("SELECT * FROM ProductCategory WHERE Id IN ("), productIds);
}

std::vector<ProductCategory> ProductCategoryDao::findAllProductCategoriesOfStore(
    std::int64_t storeId) {
    // IN only tests membership, so a product mapped twice to the store still gives each of its
    // category rows once; a join would repeat them.
    return list(QStringLiteral("SELECT * FROM ProductCategory WHERE Id IN "
                               "(SELECT ProductId FROM StoreProductMapping WHERE StoreId = ?1)"),
                storeId);
}

std::vector<std::int64_t> ProductCategoryDao::findCategoryIdsOfProduct(std::int64_t productKey) {
    std::vector<std::int64_t> out;
    // The fixed order lets two results be compared element by element. productKey is the value
    // kept in Id, which may be a negative key from productLinkKey.
    each(
        QStringLiteral("SELECT CategoryId FROM ProductCategory WHERE Id = ?1 "
                       "ORDER BY CategoryId"),
        [&](const Statement& s) { s.read(0, out.emplace_back()); }, productKey);
    return out;
}

void ProductCategoryDao::replaceProductCategories(std::int64_t productKey,
                                                  const std::vector<std::int64_t>& categoryIds) {
    // The deletion and the inserts belong together: the transaction keeps the old categories from
    // being lost for good when a later insert fails before the commit.
    Transaction tx(connection());
    run(QStringLiteral("DELETE FROM ProductCategory WHERE Id = ?1"), productKey);
    // An empty list leaves the product without categories. OR IGNORE passes over an insert that
    // breaks a uniqueness rule of the table, so a category repeated in the list does not end the
    // loop with an error there.
    for (const std::int64_t category : categoryIds)
        run(QStringLiteral(
                "INSERT OR IGNORE INTO ProductCategory (Id, CategoryId) VALUES (?1, ?2)"),
            productKey, category);
    tx.commit();
}

// Hands the category rows of one key over to another, for example from a negative productLinkKey
// to the product's real Id. Rows already under toKey stay, so the result is the union of both.
// Where the table holds Id and CategoryId unique, moving categories 3 and 7 onto a key that has 7
// leaves 3 and 7: OR REPLACE removes the older row for 7 instead of failing.
void ProductCategoryDao::moveProductCategories(std::int64_t fromKey, std::int64_t toKey) {
    if (fromKey == toKey) return;
    run(QStringLiteral("UPDATE OR REPLACE ProductCategory SET Id = ?2 WHERE Id = ?1"), fromKey,
        toKey);
}

void ProductCategoryDao::deleteAll() {
    run(QStringLiteral("DELETE FROM ProductCategory WHERE 1 = 1"));
}

std::vector<Product> ProductDao::findProductsByIds(const std::vector<std::int64_t>& ids) {
    return listIn(QStringLiteral("SELECT * FROM Product WHERE Id IN ("), ids);
}

std::vector<Product> ProductDao::findProductsOfStore(std::int64_t storeId) {
    // Products with Id 0 have not been uploaded and are left out, as are negative Ids. A product
    // mapped more than once is still listed once, because the mapping is only tested for
    // membership.
    return list(QStringLiteral("SELECT * FROM Product WHERE Id > 0 AND Id IN "
                               "(SELECT ProductId FROM StoreProductMapping WHERE StoreId = ?1)"),
                storeId);
}

// Builds the entries and the barcodes side by side: each row adds one entry and one text, so text
// n belongs to entry n as long as the caller passes barcodes in empty. The join drops products
// without a mapping to the store. With mappings at rowid 12 and 40, the price and the currency
// come from row 12. The order by rowid keeps the result in table order.
std::vector<ProductCartEntry> ProductDao::findCartEntriesOfStore(std::int64_t storeId,
                                                                 PackedTexts& barcodes) {
    std::vector<ProductCartEntry> out;
    // The first mapping of each product: the row with the least rowid of its
    // group (SQLite takes the other columns from the row that gives MIN).
    each(QStringLiteral(
             "SELECT p.Id, p.Name, p.ShortDescription, p.PicturePath, m.Price, m.CurrencyId, "
             "p.Barcode "
             "FROM Product p JOIN (SELECT ProductId, Price, CurrencyId, MIN(rowid) "
             "FROM StoreProductMapping WHERE StoreId = ?1 AND ProductId > 0 GROUP BY ProductId) m "
             "ON m.ProductId = p.Id WHERE p.Id > 0 ORDER BY p.rowid"),
         [&](const Statement& s) {
             // The positions below follow the SELECT list, with Barcode last at 6. A column added
             // or moved there must be moved here too, since nothing checks narrow queries against
             // their reader.
             auto& e = out.emplace_back();
             s.read(0, e.id);
             s.read(1, e.name);
             s.read(2, e.shortDescription);
             s.read(3, e.picturePath);
             s.read(4, e.price);
             s.read(5, e.currencyId);
             barcodes.append(s.readBytes(6));
         },
         storeId);
    return out;
}

// Joins each product to its price in two halves that cannot overlap: the first takes products
// whose Id is not 0, the second those whose Id is 0. UNION ALL can therefore skip the search for
// duplicates. ?1 stands in both halves but is one parameter, bound once. Unlike
// findCartEntriesOfStore, this keeps negative Ids as well as products still waiting for one.
std::vector<ProductListEntry> ProductDao::findListEntriesOfStore(std::int64_t storeId) {
    std::vector<ProductListEntry> out;
    // A product is mapped by its Id once uploaded, by its ObjectGuid before;
    // each shows the price of its first mapping to the store.
    each(
        QStringLiteral(
            "SELECT p.ObjectGuid, p.Name, p.ShortDescription, p.Id, p.TransferStatusId, p.Barcode, "
            "m.Price, m.CurrencyId, p.rowid AS r FROM Product p JOIN "
            "(SELECT ProductId, Price, CurrencyId, MIN(rowid) FROM StoreProductMapping "
            "WHERE StoreId = ?1 AND ProductId <> 0 GROUP BY ProductId) m "
            "ON m.ProductId = p.Id WHERE p.Id <> 0 "
            "UNION ALL "
            "SELECT p.ObjectGuid, p.Name, p.ShortDescription, p.Id, p.TransferStatusId, p.Barcode, "
            "m.Price, m.CurrencyId, p.rowid AS r FROM Product p JOIN "
            "(SELECT ObjectGuid, Price, CurrencyId, MIN(rowid) FROM StoreProductMapping "
            "WHERE StoreId = ?1 AND ProductId = 0 GROUP BY ObjectGuid) m "
            "ON m.ObjectGuid = p.ObjectGuid WHERE p.Id = 0 ORDER BY r"),
        [&](const Statement& s) {
            // Columns 0 to 7 fill the entry. The ninth, r, is there only so that ORDER BY can
            // merge both halves into one table order, and it is not read.
            auto& e = out.emplace_back();
            s.read(0, e.objectGuid);
            s.read(1, e.name);
            s.read(2, e.shortDescription);
            s.read(3, e.id);
            s.read(4, e.transferStatusId);
            s.read(5, e.barcode);
            s.read(6, e.price);
            s.read(7, e.currencyId);
        },
        storeId);
    return out;
}

std::optional<Product> ProductDao::findProductByGuid(const QString& objectGuid) {
    return single(QStringLiteral("SELECT * FROM Product WHERE ObjectGuid = ?1"), objectGuid);
}

std::vector<Product> ProductDao::findAllProductsByTransferStatusId(std::int64_t transferStatusId) {
    return list(QStringLiteral("SELECT * FROM Product WHERE TransferStatusId = ?1"),
                transferStatusId);
}

std::vector<std::pair<std::int64_t, QString>> ProductDao::findIdNamesOfStore(
    std::int64_t storeId) {
    std::vector<std::pair<std::int64_t, QString>> out;
    // Only the number and the name are read, which spares building a whole Product for each row.
    // The filter is that of findProductsOfStore, so both cover the same products.
    each(QStringLiteral("SELECT Id, Name FROM Product WHERE Id > 0 AND Id IN "
                        "(SELECT ProductId FROM StoreProductMapping WHERE StoreId = ?1)"),
         [&](const Statement& s) {
             auto& [id, name] = out.emplace_back();
             s.read(0, id);
             s.read(1, name);
         },
         storeId);
    return out;
}

// Gives a product one number to be linked by, whether or not it has an Id yet. A non-zero Id is
// returned as it is; otherwise the key is computed from the identifier alone, so the same text
// gives the same key in every run. Spaces at the ends and letter case are removed first: " AB1 "
// and "ab1" share a key. Changing the hash or this clean-up would cut off rows stored under the
// old keys. Products with Id 0 and an empty identifier all get the same key.
std::int64_t productLinkKey(std::int64_t productId, const QString& objectGuid) {
    if (productId != 0) return productId;
    // 62 bits of a hash of the identifier, below zero: -1 .. -2^62.
    const QByteArray digest = QCryptographicHash::hash(objectGuid.trimmed().toLower().toUtf8(),
                                                       QCryptographicHash::Sha256);
    quint64 bits = 0;
    // Puts the first eight bytes of the digest together, the first one highest. The cast to quint8
    // matters where char is signed: a byte of 0x80 or more would otherwise be extended with ones
    // and overwrite the bytes already collected.
    for (int i = 0; i < 8; ++i) bits = (bits << 8) | static_cast<quint8>(digest[i]);
    // The mask keeps the lower 62 bits, and subtracting from -1 keeps the result below zero: bits
    // of 0 give -1, bits of 5 give -6. The key can thus never be 0 or meet a positive Id, and the
    // conversion to a signed number cannot overflow.
    return -1 - static_cast<std::int64_t>(bits & ((quint64(1) << 62) - 1));
}

// Empties the table and then the full-text index over it. The index is looked up in sqlite_master
// first, because the insert would fail in a database that has no ProductText table. That insert
// adds no row: a value written to the column named like the table is a command to FTS5, and
// 'delete-all' clears the whole index.
void ProductDao::deleteAll() {
    run(QStringLiteral("DELETE FROM Product WHERE 1 = 1"));
    // The search index keeps what it indexed in its own tables until told:
    // none of the products' texts stays behind.
    if (connection().queryInt(QStringLiteral("SELECT COUNT(*) FROM sqlite_master "
                                             "WHERE type = 'table' AND name = 'ProductText'")) > 0)
        run(QStringLiteral("INSERT INTO ProductText (ProductText) VALUES ('delete-all')"));
}

std::optional<StoreProductMapping> StoreProductMappingDao::findStoreProductMappingOfProduct(
    std::int64_t storeId, std::int64_t productId) {
    // LIMIT 1 keeps single from meeting a second row, so a product mapped several times to the
    // store is no error here. Without ORDER BY, which of the mappings comes back is SQLite's
    // choice.
    return single(QStringLiteral("SELECT * FROM StoreProductMapping WHERE StoreId = ?1 AND "
                                 "ProductId = ?2 LIMIT 1"),
                  storeId, productId);
}

std::vector<StoreProductMapping> StoreProductMappingDao::findAllStoreProductMappingsByStoreId(
    std::int64_t storeId) {
    return list(QStringLiteral("SELECT * FROM StoreProductMapping WHERE StoreId = ?1"), storeId);
}

std::vector<StoreProductMapping> StoreProductMappingDao::findAllStoreProductMappingsByGuids(
    const std::vector<QString>& objectGuids) {
    return listIn(QStringLiteral("SELECT * FROM StoreProductMapping WHERE ObjectGuid IN ("),
                  objectGuids);
}

std::optional<StoreProductMapping> StoreProductMappingDao::findStoreProductMappingByGuid(
    const QString& objectGuid) {
    // Has no LIMIT, unlike findStoreProductMappingOfProduct: two mappings with the same ObjectGuid
    // throw.
    return single(QStringLiteral("SELECT * FROM StoreProductMapping WHERE ObjectGuid = ?1"),
                  objectGuid);
}

void StoreProductMappingDao::deleteAll() {
    run(QStringLiteral("DELETE FROM StoreProductMapping WHERE 1 = 1"));
}

void OrderDao::deleteAll() {
    // Order is a keyword of SQL, so the table name must stay quoted or the statement does not
    // parse.
    run(QStringLiteral("DELETE FROM `Order` WHERE 1 = 1"));
}

std::vector<Country> CountryDao::findAllCountries() {
    return list(QStringLiteral("SELECT * FROM Country"));
}

std::vector<Country> CountryDao::findByParentId(std::int64_t parentId) {
    // Finds direct children only; deeper levels need a further call with each child's Id.
    return list(QStringLiteral("SELECT * FROM Country WHERE ParentId = ?1"), parentId);
}

std::optional<CustomerRole> CustomerRoleDao::findCustomerRoleById(std::int64_t id) {
    return single(QStringLiteral("SELECT * FROM CustomerRole WHERE Id = ?1"), id);
}

std::vector<PermissionRecord> PermissionRecordDao::findPermissionRecordsByRoleId(
    std::int64_t roleId) {
    return list(QStringLiteral("SELECT * FROM PermissionRecord WHERE RoleId = ?1"), roleId);
}

// Expects the name to be in the table at most once. Two rows with it, for instance one for each of
// two roles, throw; hasPermissionRecord gives a plain yes or no however many there are.
std::optional<PermissionRecord> PermissionRecordDao::findPermissionRecordsBySystemName(
    const QString& systemName) {
    return single(QStringLiteral("SELECT * FROM PermissionRecord WHERE SystemName = ?1"),
                  systemName);
}

void PermissionRecordDao::deleteAll() {
    run(QStringLiteral("DELETE FROM PermissionRecord WHERE 1 = 1"));
}

// Asks only whether a row exists, so it reads no column and stops at the first match. The
// statement is prepared for this call and released on return, outside the DAO's kept statements.
bool PermissionRecordDao::hasPermissionRecord(const QString& systemName) {
    Statement query(
        connection().handle(),
        QStringLiteral("SELECT 1 FROM `PermissionRecord` WHERE `SystemName` = ?1 LIMIT 1"));
    query.bind(1, systemName);
    return query.step();
}

std::vector<Sector> StoreCategoryDao::findAllStoreCategories() {
    // The rows of StoreCategory are read as Sector records, so the column count of Sector has to
    // match this table.
    return list(QStringLiteral("SELECT * FROM StoreCategory"));
}

void StoreCategoryDao::deleteAll() {
    run(QStringLiteral("DELETE FROM StoreCategory WHERE 1 = 1"));
}

// The ObjectGuid decides between the two writes, whatever Id the record carries. If two rows
// already share that ObjectGuid, the look-up throws and nothing is written.
void BaseObjectDao::addOrUpdate(const BaseObject& record) {
    if (findBaseObjectByGuid(record.ObjectGuid))
        updateBaseObject(record);
    else
        insertBaseObject(record);
}

// ---- the protected User columns ----

const User& StoredForm<User>::write(const User& r, User& scratch) {
    auto& secrets = SecretProtector::instance();
    // The caller's record stays in the clear; only the copy is changed. The returned reference
    // points to scratch, so it must be bound before scratch is written again, as saveAll does
    // record by record.
    scratch = r;
    scratch.Password = secrets.protect(r.Password);
    scratch.Token = secrets.protect(r.Token);
    scratch.DeviceToken = secrets.protect(r.DeviceToken);
    return scratch;
}

// Runs after the row has been read into r, for single records and lists alike, and turns the
// stored secrets back into clear text in place.
void StoredForm<User>::read(User& r) {
    // A value written by an earlier version in the clear reads as itself. A
    // value that cannot be read (its key is gone, or the keyring did not
    // answer) makes the row a row without a session: its three secrets read
    // as empty, the rest of the row and every other table stay as they are,
    // and the next sign-in replaces the row.
    auto& secrets = SecretProtector::instance();
    try {
        // The work is done on a copy so that r changes only after all three values were read. If
        // Token fails after Password succeeded, no half-converted record is left, and an exception
        // of another type passes on with r as it was.
        User clear = r;
        clear.Password = secrets.unprotect(r.Password);
        clear.Token = secrets.unprotect(r.Token);
        clear.DeviceToken = secrets.unprotect(r.DeviceToken);
        r = std::move(clear);
    } catch (const AppError& e) {
        // The error ends here so that one bad row does not fail the whole query; its message is
        // kept for whoever asks later.
        UserDao::noteUnreadable(e.message());
        r.Password.clear();
        r.Token.clear();
        r.DeviceToken.clear();
    }
}

namespace {
// One text for the whole process, shared by all UserDao objects and created on first use.
QString& unreadableText() {
    static QString text;
    return text;
}
}  // namespace

void UserDao::noteUnreadable(const QString& why) {
    // A newer message replaces the older one. A later successful read does not clear it, so the
    // text tells of the last failure, not of the present state.
    unreadableText() = why;
}

// Empty as long as no failure has been noted. The reference follows the shared text, so a caller
// that wants to keep this message must copy it.
const QString& UserDao::unreadableSecrets() {
    return unreadableText();
}

}  // namespace zeltra
