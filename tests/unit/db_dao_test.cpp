// Data-access objects on a real file: statements, kinds of operation, IN lists
// and the protected User columns.

#include "db_fixture.h"

#include <sqlite3.h>
#include <QFile>

#include <functional>
#include <map>
#include <set>

namespace zeltra::testing {
namespace {

// The tables that no part of the client writes get their rows in tests
// through the generic writer.
template <class R>
struct Writer : Dao<R> {
    using Dao<R>::Dao;
    using Dao<R>::insert;
};

using DaoTest = DbTest;

// A product that differs from its siblings in Id and Name, enough for the lookups by id; the other
// columns stay as createEmpty leaves them.
Product product(std::int64_t id) {
    Product p = Product::createEmpty();
    p.Id = id;
    p.Name = QStringLiteral("product %1").arg(id);
    return p;
}

// The tables the DAOs work on. The till's shifts and Z reports have no DAO
// and refuse by themselves most of the rows and deletes made here (their
// own test: db_shifts_test).
std::vector<QString> tableNames(Connection& connection) {
    std::vector<QString> tables;
    // The names come from the database's own catalogue, so a table added to the schema is seeded,
    // counted and cleared by the tests below without a change here. A table that refuses such rows
    // has to be added to the exclusions.
    Statement list(connection.handle(),
                   "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                   "'sqlite_%' AND name <> 'android_metadata' AND name NOT IN ('Shift', "
                   "'ShiftFloat', 'ShiftSale', 'ZCounter', 'ZReport') "
                   // The products' search index and its own tables follow
                   // Product through triggers: they are no table of records.
                   "AND name NOT LIKE 'ProductText%'");
    while (list.step()) {
        QString name;
        list.read(0, name);
        tables.push_back(name);
    }
    return tables;
}

// One row in every table whose every column holds `number` (a whole one in
// whole columns) or `text`.
void seedRows(Connection& connection, int number, const QString& text) {
    const auto read = [](const Statement& s, int column) {
        QString v;
        s.read(column, v);
        return v;
    };
    for (const QString& table : tableNames(connection)) {
        QStringList columns, values;
        // In the rows of table_info, column 1 is the column's name and column 2 its declared type.
        Statement info(connection.handle(), QStringLiteral("PRAGMA table_info(`%1`)").arg(table));
        while (info.step()) {
            // SQLite keeps a type as the schema spells it, while the checks below are
            // case-sensitive, hence the upper case.
            const QString type = read(info, 2).toUpper();
            columns << QStringLiteral("`%1`").arg(read(info, 1));
            // The first match decides, and a type that matches none gets the text. With 1 and
            // "one", an INTEGER column holds 1, a REAL column 1.5 and a TEXT column 'one'. The
            // text is put between quotes without escaping, so callers must pass one without an
            // apostrophe.
            if (type.contains("INT") || type.contains("BOOL"))
                values << QString::number(number);
            else if (type.contains("REAL") || type.contains("FLOA") || type.contains("DOUB") ||
                     type.contains("NUM") || type.contains("DEC"))
                values << QString::number(number + 0.5);
            else
                values << QStringLiteral("'%1'").arg(text);
        }
        // The backticks are needed for names that are SQL keywords, such as Order. Calling
        // seedRows twice on the same tables works only with a different number and text, because
        // equal keys would conflict.
        connection.exec(QStringLiteral("INSERT INTO `%1` (%2) VALUES (%3)")
                            .arg(table, columns.join(','), values.join(',')));
    }
}

// One row in every table whose every column holds a value no query below asks
// for: 9, 9.5 or "z". A query whose WHERE lost a condition returns it.
void seedDecoyRows(Connection& connection) {
    seedRows(connection, 9, QStringLiteral("z"));
}

// Rows per table, by name (std::string keys read well in a failure).
std::map<std::string, std::int64_t> rowCounts(Connection& connection) {
    // Comparing two of these maps checks all listed tables at once, so a statement that reached
    // into the wrong table shows up under that table's name.
    std::map<std::string, std::int64_t> counts;
    for (const QString& table : tableNames(connection))
        counts[table.toStdString()] =
            connection.queryInt(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(table));
    return counts;
}

// The two overloads turn a single-row result and a list into the same kind of count, so that both
// sorts of query fit into one table of functions.
template <class T>
std::size_t rows(const std::optional<T>& found) {
    return found ? 1 : 0;
}
template <class T>
std::size_t rows(const std::vector<T>& found) {
    return found.size();
}

// Only the decoy row is in each table, and the arguments used here (1, 2, 0, false, "g" and the
// like) match none of its values. A filtered query must therefore return nothing. The run also
// shows that each statement compiles and that its parameters bind.
TEST_F(DaoTest, EveryQueryFindsOnlyTheRowsItAsksFor) {
    seedDecoyRows(db->connection());
    // The lambdas below capture these lists by reference, so they have to live until the loop has
    // run.
    const std::vector<std::int64_t> ids{1, 2};
    const std::vector<QString> guids{"a", "b"};
    const std::vector<std::pair<const char*, std::function<std::size_t()>>> queries = {
        {"findAllAccountingClasses",
         [&] { return rows(db->accountingClassDao().findAllAccountingClasses(1)); }},
        {"findAllLocalizedPropertiesByLocaleKeyGroup",
         [&] {
             return rows(
                 db->localizedPropertyDao().findAllLocalizedPropertiesByLocaleKeyGroup("Product"));
         }},
        {"findAllLocalizedPropertiesByLocaleKeyGroupAndLang",
         [&] {
             return rows(
                 db->localizedPropertyDao().findAllLocalizedPropertiesByLocaleKeyGroupAndLang(
                     "Product", 2));
         }},
        {"findAllCurrencies",
         [&] { return rows(db->storeCurrencyMappingDao().findAllCurrencies(1)); }},
        {"findAllUsers", [&] { return rows(db->userDao().findAllUsers()); }},
        {"findUserById", [&] { return rows(db->userDao().findUserById(1)); }},
        {"findAllInventoryTransactions",
         [&] { return rows(db->inventoryTransactionDao().findAllInventoryTransactions("g")); }},
        {"findBaseObjectByGuid",
         [&] { return rows(db->baseObjectDao().findBaseObjectByGuid("g")); }},
        {"findBaseObjectById", [&] { return rows(db->baseObjectDao().findBaseObjectById(1)); }},
        {"findBaseObjectsByObjectGuids",
         [&] { return rows(db->baseObjectDao().findBaseObjectsByObjectGuids(guids)); }},
        {"findBaseObjectsByTransferStatus",
         [&] { return rows(db->baseObjectDao().findBaseObjectsByTransferStatus(0)); }},
        {"findStoreCustomerById",
         [&] { return rows(db->storeCustomerDao().findStoreCustomerById(1)); }},
        {"findStoreCustomerByGuid",
         [&] { return rows(db->storeCustomerDao().findStoreCustomerByGuid("g")); }},
        {"findAllStoreCustomersByStoreId",
         [&] { return rows(db->storeCustomerDao().findAllStoreCustomersByStoreId(1)); }},
        {"findStoreEmployeeByObjectGuid",
         [&] { return rows(db->storeEmployeeDao().findStoreEmployeeByObjectGuid("g")); }},
        {"findByStoreIdAndBaseObjectId",
         [&] { return rows(db->storeEmployeeDao().findByStoreIdAndBaseObjectId(1, 1)); }},
        {"findAllStoreEmployeesByStoreId",
         [&] { return rows(db->storeEmployeeDao().findAllStoreEmployeesByStoreId(1)); }},
        {"findStoreVendorByObjectGuid",
         [&] { return rows(db->storeVendorDao().findStoreVendorByObjectGuid("g")); }},
        {"findAllStoreVendorsByStoreId",
         [&] { return rows(db->storeVendorDao().findAllStoreVendorsByStoreId(1)); }},
        {"findStoreByObjectGuid", [&] { return rows(db->storeDao().findStoreByObjectGuid("g")); }},
        {"findAllStores", [&] { return rows(db->storeDao().findAllStores()); }},
        {"findWarehouseByGuid", [&] { return rows(db->warehouseDao().findWarehouseByGuid("g")); }},
        {"findAllWarehousesByStoreId",
         [&] { return rows(db->warehouseDao().findAllWarehousesByStoreId(1)); }},
        {"findAllPointOfSaleByGuid",
         [&] { return rows(db->pointOfSaleDao().findAllPointOfSaleByGuid("g")); }},
        {"findAllPointOfSalesByStoreId",
         [&] { return rows(db->pointOfSaleDao().findAllPointOfSalesByStoreId(1)); }},
        {"findAllPointOfSales", [&] { return rows(db->pointOfSaleDao().findAllPointOfSales()); }},
        {"findAllPointOfSaleInvoicesByTransferred",
         [&] {
             return rows(
                 db->pointOfSaleInvoiceDao().findAllPointOfSaleInvoicesByTransferred(false));
         }},
        {"findAllCategories", [&] { return rows(db->categoryDao().findAllCategories()); }},
        {"findAllProductCategoriesByProductsIds",
         [&] { return rows(db->productCategoryDao().findAllProductCategoriesByProductsIds(ids)); }},
        {"findProductsByIds", [&] { return rows(db->productDao().findProductsByIds(ids)); }},
        {"findProductByGuid", [&] { return rows(db->productDao().findProductByGuid("g")); }},
        {"findAllProductsByTransferStatusId",
         [&] { return rows(db->productDao().findAllProductsByTransferStatusId(0)); }},
        {"findAllStoreProductMappingsByStoreId",
         [&] {
             return rows(db->storeProductMappingDao().findAllStoreProductMappingsByStoreId(1));
         }},
        {"findAllStoreProductMappingsByGuids",
         [&] {
             return rows(db->storeProductMappingDao().findAllStoreProductMappingsByGuids(guids));
         }},
        {"findStoreProductMappingByGuid",
         [&] { return rows(db->storeProductMappingDao().findStoreProductMappingByGuid("g")); }},
        {"findAllCountries", [&] { return rows(db->countryDao().findAllCountries()); }},
        {"findByParentId", [&] { return rows(db->countryDao().findByParentId(1)); }},
        {"findCustomerRoleById",
         [&] { return rows(db->customerRoleDao().findCustomerRoleById(1)); }},
        {"findPermissionRecordsByRoleId",
         [&] { return rows(db->permissionRecordDao().findPermissionRecordsByRoleId(1)); }},
        {"findPermissionRecordsBySystemName",
         [&] { return rows(db->permissionRecordDao().findPermissionRecordsBySystemName("x")); }},
        {"findAllStoreCategories",
         [&] { return rows(db->storeCategoryDao().findAllStoreCategories()); }},
    };
    // The queries without a WHERE read the decoy row itself.
    const std::set<std::string> unfiltered{"findAllUsers",        "findAllStores",
                                           "findAllPointOfSales", "findAllCategories",
                                           "findAllCountries",    "findAllStoreCategories"};
    // A new query without a WHERE has to be named in the set above, since it returns the decoy and
    // would otherwise fail with 1 instead of 0.
    for (const auto& [name, run] : queries) {
        // A query that throws is recorded as a failure under its name, and the loop goes on, so
        // one broken statement does not hide the others.
        try {
            EXPECT_EQ(run(), unfiltered.count(name) ? 1u : 0u) << name;
        } catch (const std::exception& e) {
            ADD_FAILURE() << name << ": " << e.what();
        }
    }
    EXPECT_EQ(&db->productDao(), &db->productDao());  // made once, then kept
}

// Every delete statement, the quoted `Order` table among them: each takes the
// rows it names from its own table and nothing else. Every table holds a row
// of 1s and "one" (what a delete by key names) and a decoy of 9s and "z".
TEST_F(DaoTest, EveryDeleteTakesItsRowsAndLeavesTheOthers) {
    // One delete to try: the table it should change, the column it matches, and the call itself.
    // The key column is used only to check which row was left, not to build the delete.
    struct Case {
        const char* table;
        const char* key;  // the column a delete by key matches; null: every row goes
        std::function<void()> run;
    };
    // The arguments of the deletes by key, 1 and "one", are the values that seedRows gives to
    // whole-number and text columns in the first of the two rows. A delete on a REAL key would
    // need 1.5.
    const std::vector<Case> cases = {
        {"Account", nullptr, [&] { db->accountDao().deleteAll(); }},
        {"AccountingClass", "Id", [&] { db->accountingClassDao().deleteById(1); }},
        {"AccountingClass", nullptr, [&] { db->accountingClassDao().deleteAll(); }},
        {"LocalizedProperty", nullptr, [&] { db->localizedPropertyDao().deleteAll(); }},
        {"StoreCurrencyMapping", nullptr, [&] { db->storeCurrencyMappingDao().deleteAll(); }},
        {"User", "Id", [&] { db->userDao().deleteById(1); }},
        {"InventoryTransaction", nullptr, [&] { db->inventoryTransactionDao().deleteAll(); }},
        {"InventoryTransaction", "ClientId",
         [&] { db->inventoryTransactionDao().deleteInventoryTransaction(QStringLiteral("one")); }},
        {"JournalVoucher", nullptr, [&] { db->journalVoucherDao().deleteAll(); }},
        {"JournalVoucherEntry", nullptr, [&] { db->journalVoucherEntryDao().deleteAll(); }},
        {"JournalVoucherEntryDetail", nullptr,
         [&] { db->journalVoucherEntryDetailDao().deleteAll(); }},
        {"BaseObject", "Id", [&] { db->baseObjectDao().deleteById(1); }},
        {"BaseObject", nullptr, [&] { db->baseObjectDao().deleteAll(); }},
        {"StoreCustomer", nullptr, [&] { db->storeCustomerDao().deleteAll(); }},
        {"StoreEmployee", nullptr, [&] { db->storeEmployeeDao().deleteAll(); }},
        {"StoreVendor", nullptr, [&] { db->storeVendorDao().deleteAll(); }},
        {"Store", nullptr, [&] { db->storeDao().deleteAll(); }},
        {"Warehouse", "Id", [&] { db->warehouseDao().deleteById(1); }},
        {"Warehouse", nullptr, [&] { db->warehouseDao().deleteAll(); }},
        {"PointOfSale", "Id", [&] { db->pointOfSaleDao().deleteById(1); }},
        {"PointOfSale", nullptr, [&] { db->pointOfSaleDao().deleteAll(); }},
        {"PointOfSaleInvoice", nullptr, [&] { db->pointOfSaleInvoiceDao().deleteAll(); }},
        {"PointOfSaleInvoice", "ClientSideGuid",
         [&] { db->pointOfSaleInvoiceDao().deletePointOfSaleInvoice(QStringLiteral("one")); }},
        {"Category", nullptr, [&] { db->categoryDao().deleteAll(); }},
        {"ProductCategory", nullptr, [&] { db->productCategoryDao().deleteAll(); }},
        {"Product", nullptr, [&] { db->productDao().deleteAll(); }},
        {"StoreProductMapping", nullptr, [&] { db->storeProductMappingDao().deleteAll(); }},
        {"Order", nullptr, [&] { db->orderDao().deleteAll(); }},
        {"PermissionRecord", nullptr, [&] { db->permissionRecordDao().deleteAll(); }},
        {"StoreCategory", nullptr, [&] { db->storeCategoryDao().deleteAll(); }},
    };
    auto& connection = db->connection();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + (c.key ? " by " + std::string(c.key) : " all"));
        // Clears what the case before left behind. Without this the decoys still present would
        // clash with the new ones on their keys.
        for (const QString& table : tableNames(connection))
            connection.exec(QStringLiteral("DELETE FROM `%1`").arg(table));
        seedRows(connection, 1, QStringLiteral("one"));
        seedDecoyRows(connection);
        // Taken after both rows are in, so the case has to change only the entry of its own table
        // below.
        auto expected = rowCounts(connection);
        // Two rows prove that both the row to delete and the decoy are there; otherwise a delete
        // could seem to work on an empty table. at() throws for a table name that tableNames does
        // not return, instead of adding a zero.
        ASSERT_EQ(expected.at(c.table), 2);
        try {
            c.run();
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
            // After an exception the row counts say nothing useful, so the checks are left out and
            // the next case starts from cleared tables.
            continue;
        }
        // A delete by key must leave the decoy, one row; a delete of everything leaves none. The
        // entries of the other tables stay as counted, which is how a delete in the wrong table is
        // caught.
        expected[c.table] = c.key ? 1 : 0;
        EXPECT_EQ(rowCounts(connection), expected);
        if (c.key) {  // the row left is the decoy
            // A count of one does not tell which of the two rows survived. The decoy's key is 9 in
            // a whole-number column and 'z' in a text column, so this one condition covers both
            // kinds.
            const QString decoy =
                QStringLiteral("SELECT COUNT(*) FROM `%1` WHERE `%2` IN (9, 'z')")
                    .arg(QString::fromLatin1(c.table), QString::fromLatin1(c.key));
            EXPECT_EQ(connection.queryInt(decoy), 1);
        }
    }
}

// Comparing the whole record catches a column that is bound or read in the wrong place. The
// changed fields cover an absent text, a whole number, a fraction and a flag.
TEST_F(DaoTest, RowsReadBackAsWritten) {
    StoreEmployee e = StoreEmployee::createEmpty();
    e.ObjectGuid = "e1";
    e.Notes = std::nullopt;
    e.ShiftId = 4;
    e.Salary = 99.5;
    e.NotifyLowBalance = false;
    db->storeEmployeeDao().insertStoreEmployee(e);
    EXPECT_EQ(db->storeEmployeeDao().findStoreEmployeeByObjectGuid("e1"), e);
    // Asked in SQL, because the comparison above only shows that writing and reading agree with
    // each other, not that the absent text is stored as NULL.
    EXPECT_EQ(db->connection().queryInt("SELECT count(*) FROM StoreEmployee WHERE Notes IS NULL"),
              1);

    // A flag reads true for any stored value but 0.
    db->connection().exec("UPDATE StoreEmployee SET NotifyLowBalance = 2, IsActive = 0");
    const auto read = db->storeEmployeeDao().findStoreEmployeeByObjectGuid("e1");
    EXPECT_TRUE(read->NotifyLowBalance);
    EXPECT_FALSE(read->IsActive);

    // Account.Id and the mapping's DeliveryDateId are REAL.
    Account a;
    // A fraction would not survive a path that treats the id as a whole number, so finding 12.5 in
    // the file shows that it is written as a real one.
    a.Id = 12.5;
    db->accountDao().insertAccount(a);
    EXPECT_EQ(db->connection().queryInt("SELECT count(*) FROM Account WHERE Id = 12.5"), 1);
}

// A query for a single row must not pick one of several silently. It throws an AppError whose
// message holds the SQL, which tells the reader of a log which query met unexpected data.
TEST_F(DaoTest, SingleQueryFailsOnTwoRowsNamingTheStatement) {
    StoreEmployee a = StoreEmployee::createEmpty();
    a.ObjectGuid = "a";
    a.StoreId = 3;
    a.BaseObjectId = 8;
    // Only the ObjectGuid differs, so the insert is accepted while both rows answer to store 3 and
    // base object 8.
    StoreEmployee b = a;
    b.ObjectGuid = "b";
    db->storeEmployeeDao().insertStoreEmployee(a);
    EXPECT_EQ(db->storeEmployeeDao().findByStoreIdAndBaseObjectId(3, 8), a);
    db->storeEmployeeDao().insertStoreEmployee(b);
    // Written out instead of EXPECT_THROW because the message has to be examined as well.
    try {
        db->storeEmployeeDao().findByStoreIdAndBaseObjectId(3, 8);
        ADD_FAILURE() << "two rows accepted";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains(
            "SELECT * FROM StoreEmployee WHERE StoreId = ?1 and BaseObjectId = ?2"))
            << e.what();
    }
    // The statement is usable again afterwards.
    EXPECT_EQ(db->storeEmployeeDao().findByStoreIdAndBaseObjectId(3, 9), std::nullopt);
}

// Insert and update are strict opposites here: an insert on an existing key throws and leaves the
// old row, and an update of an unknown key does nothing. Code that wants either one has to use
// addOrUpdate or saveAll where the DAO offers them.
TEST_F(DaoTest, InsertAbortsOnKeyConflictAndUpdateNeedsTheKey) {
    auto& dao = db->categoryDao();
    dao.insertCategory(Category{1, "Old"});
    EXPECT_THROW(dao.insertCategory(Category{1, "New"}), AppError);
    EXPECT_EQ(dao.findAllCategories(), (std::vector{Category{1, "Old"}}));
    dao.updateCategory(Category{2, "Nobody"});  // no row: nothing changes, no error
    EXPECT_EQ(dao.findAllCategories(), (std::vector{Category{1, "Old"}}));
    dao.updateCategory(Category{1, "Renamed"});
    EXPECT_EQ(dao.findAllCategories(), (std::vector{Category{1, "Renamed"}}));

    // Composite key: one product in two categories, the same pair twice is a conflict.
    db->productCategoryDao().insertProductCategory(ProductCategory{5, 1});
    db->productCategoryDao().insertProductCategory(ProductCategory{5, 2});
    EXPECT_THROW(db->productCategoryDao().insertProductCategory(ProductCategory{5, 2}), AppError);
    EXPECT_EQ(db->productCategoryDao().findAllProductCategoriesByProductsIds({5}).size(), 2u);

    // Currencies are updated by store and currency together.
    db->storeCurrencyMappingDao().insertCurrency(StoreCurrencyMapping{1, 2, "USD", 1.0});
    db->storeCurrencyMappingDao().insertCurrency(StoreCurrencyMapping{2, 2, "USD", 1.0});
    // Both rows share currency 2. An update matching the currency alone would also change store 2,
    // whose rate must stay at 1.0.
    db->storeCurrencyMappingDao().updateCurrency(StoreCurrencyMapping{1, 2, "USD", 3.5});
    EXPECT_EQ(db->storeCurrencyMappingDao().findAllCurrencies(1)[0].Rate, 3.5);
    EXPECT_EQ(db->storeCurrencyMappingDao().findAllCurrencies(2)[0].Rate, 1.0);
}

TEST_F(DaoTest, AddOrUpdateKeepsOneRowPerObjectGuid) {
    auto& dao = db->baseObjectDao();
    BaseObject b = BaseObject::createEmpty(100);
    b.Name = "First";
    dao.addOrUpdate(b);
    // The same object is passed again, so its ObjectGuid is unchanged and the second call has to
    // take the update path.
    b.Name = "Second";
    dao.addOrUpdate(b);
    EXPECT_EQ(db->connection().queryInt("SELECT count(*) FROM BaseObject"), 1);
    EXPECT_EQ(dao.findBaseObjectByGuid(b.ObjectGuid)->Name, "Second");

    // No key ties a store record to its base object.
    StoreCustomer c = StoreCustomer::createEmpty();
    c.ObjectGuid = b.ObjectGuid;
    db->storeCustomerDao().insertStoreCustomer(c);
    dao.deleteAll();
    EXPECT_EQ(db->storeCustomerDao().findStoreCustomerByGuid(b.ObjectGuid), c);
}

TEST_F(DaoTest, InvoicesByTransferredFlag) {
    Writer<PointOfSaleInvoice> invoices(db->connection());
    // Numbers 1 and 3 are marked as transferred, 0 and 2 are not. Marking one of the pending ones
    // later moves the counts from two and two to one pending and three transferred.
    for (int i = 0; i < 4; ++i) {
        PointOfSaleInvoice inv;
        inv.ClientSideGuid = QString::number(i);
        inv.Transferred = i % 2 == 1;
        invoices.insert(inv);
    }
    const auto pending = db->pointOfSaleInvoiceDao().findAllPointOfSaleInvoicesByTransferred(false);
    ASSERT_EQ(pending.size(), 2u);
    for (const auto& inv : pending) EXPECT_FALSE(inv.Transferred);
    PointOfSaleInvoice done = pending[0];
    done.Transferred = true;
    // The invoices were told apart by ClientSideGuid and not by Id, so the update must find its
    // row by the guid and can store a new Id at the same time.
    done.Id = 77;
    db->pointOfSaleInvoiceDao().updatePointOfSaleInvoice(done);
    EXPECT_EQ(db->pointOfSaleInvoiceDao().findAllPointOfSaleInvoicesByTransferred(false).size(),
              1u);
    EXPECT_EQ(db->pointOfSaleInvoiceDao().findAllPointOfSaleInvoicesByTransferred(true).size(), 3u);
}

// A list may be longer than the number of parameters SQLite allows in a statement, in which case
// the lookup has to be split. Callers should not notice: each existing product comes back once,
// whatever the length, the repeats or the limit.
TEST_F(DaoTest, InListsKeepTheirResultWhateverTheirLength) {
    std::vector<Product> products;
    // 40,000 is above the limit of 32,766 used below, so asking for all the products cannot be
    // done with one parameter per id in a single statement.
    for (int id = 1; id <= 40'000; ++id) products.push_back(product(id));
    ASSERT_TRUE(db->productDao().saveAll(products).errors.empty());

    auto idsOf = [](const std::vector<Product>& ps) {
        std::set<std::int64_t> ids;
        for (const auto& p : ps) ids.insert(p.Id);
        return ids;
    };
    struct Case {
        const char* what;
        std::vector<std::int64_t> ids;
        int limit;  // SQLite's parameter limit on the connection
    };
    std::vector<std::int64_t> all, odd;
    for (int id = 1; id <= 40'000; ++id) all.push_back(id);
    // The values 1 and 999 appear here and are appended again below. Within one statement IN
    // returns a row once, but the same id in two statements would return it twice unless repeats
    // are dropped.
    for (int id = 1; id <= 1'001; id += 2) odd.push_back(id);
    odd.push_back(999'999);  // matches nothing
    odd.push_back(1);        // repeated in another chunk
    odd.push_back(999);
    const std::vector<Case> cases = {
        {"empty list", {}, 32766},
        {"three ids", {3, 1, 2}, 32766},
        {"40,000 ids at the default limit", all, 32766},
        {"503 ids in chunks of 100", odd, 100},
        {"limit of one", {7, 8, 9}, 1},
    };
    for (const auto& c : cases) {
        // The limit belongs to the connection and stays until it is set again, so each case sets
        // its own.
        sqlite3_limit(db->connection().handle(), SQLITE_LIMIT_VARIABLE_NUMBER, c.limit);
        const auto found = db->productDao().findProductsByIds(c.ids);
        // Built as a set, it drops the repeats, and the bound leaves out the id that has no
        // product.
        std::set<std::int64_t> expected;
        for (auto id : c.ids)
            if (id <= 40'000) expected.insert(id);
        // The number of records is compared as well as the ids, because idsOf returns a set and
        // would hide a product delivered twice.
        EXPECT_EQ(found.size(), expected.size()) << c.what;
        EXPECT_EQ(idsOf(found), expected) << c.what;
    }

    // Identifier lists bind "?1,?2,?3" in list order; past 999 values the
    // numbers are left out, which binds the same positions.
    EXPECT_EQ(detail::placeholders(3), "?1,?2,?3");
    EXPECT_EQ(detail::placeholders(1000).count('?'), 1000);
    EXPECT_FALSE(detail::placeholders(1000).contains("?1"));
    // Three guids are asked for, but only the third product gets a mapping, so exactly one row is
    // expected. Guids without a row are passed over without an error.
    std::vector<QString> guids{products[2].ObjectGuid, products[0].ObjectGuid, "missing"};
    // The last case left the limit at 1; this puts back the higher value so that the three guids
    // fit into one statement.
    sqlite3_limit(db->connection().handle(), SQLITE_LIMIT_VARIABLE_NUMBER, 32766);
    StoreProductMapping m = StoreProductMapping::createEmpty();
    m.ObjectGuid = products[2].ObjectGuid;
    db->storeProductMappingDao().insertStoreProductMapping(m);
    EXPECT_EQ(db->storeProductMappingDao().findAllStoreProductMappingsByGuids(guids),
              std::vector<StoreProductMapping>{m});
}

// The whole file, WAL included, as bytes.
QByteArray fileBytes(const QString& path) {
    // In WAL mode a committed change can sit in the "-wal" file before it reaches the main one, so
    // looking at the main file alone could miss a secret. A file that does not exist adds nothing,
    // which is normal for the WAL once the database is closed.
    QByteArray all;
    for (const QString& p : {path, path + "-wal"}) {
        QFile f(p);
        if (f.open(QIODevice::ReadOnly)) all += f.readAll();
    }
    return all;
}

// The DAO protects the secrets on writing and gives them back in the clear on reading, so its
// callers see plain values. Each secret has a distinctive text that can be searched for in the raw
// bytes, and the token is changed once to cover the update as well as the insert.
TEST_F(DaoTest, UserSecretsNeverReachTheFileInTheClear) {
    User u;
    u.Id = 5;
    u.Email = "sara@example.com";
    u.Password = "Pa55-word-clear";
    u.Token = "eyJhbGciOi.token-clear";
    u.DeviceToken = "device-token-clear";
    db->userDao().insertUser(u);
    EXPECT_EQ(db->userDao().findUserById(5), u);
    u.Token = "second-token-clear";
    db->userDao().updateUser(u);
    EXPECT_EQ(db->userDao().findAllUsers(), std::vector<User>{u});
    User blankSecrets;
    blankSecrets.Id = 6;
    db->userDao().insertUser(blankSecrets);
    EXPECT_EQ(db->connection().queryInt("SELECT count(*) FROM User WHERE Id = 6 AND Token = ''"),
              1);
    // Two users are stored by now, and only one of them carries the prefix of a protected
    // password.
    EXPECT_EQ(db->connection().queryInt("SELECT count(*) FROM User WHERE Password LIKE 'zs1:%'"),
              1);

    const QByteArray before = fileBytes(path());  // WAL not yet written back
    // Closing the last connection makes SQLite write the WAL back into the main file, so the
    // second reading covers the final state on disk.
    db.reset();
    const QByteArray after = fileBytes(path());
    for (const QByteArray& bytes : {before, after}) {
        EXPECT_TRUE(bytes.contains("sara@example.com"));  // the check can see clear text
        for (const char* secret : {"Pa55-word-clear", "eyJhbGciOi.token-clear",
                                   "second-token-clear", "device-token-clear"})
            EXPECT_FALSE(bytes.contains(secret)) << secret;
    }
}

TEST_F(DaoTest, ClearSecretsOfAnEarlierVersionStillRead) {
    // Plain SQL goes round the DAO, which would protect the values. The statement names no
    // columns, so it needs one value per column in the table's order and must be extended whenever
    // User gets a new column.
    db->connection().exec(
        "INSERT INTO User VALUES (3, 1, 1, 0, 9, 'n', 'e', 'legacy-pass', 1, 'legacy-token', "
        "'1.1.2030', "
        "0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'legacy-device', 4)");
    auto u = db->userDao().findUserById(3);
    // Stops the test here if the row is not found, since u is dereferenced from the next line on.
    ASSERT_TRUE(u);
    EXPECT_EQ(u->Password, "legacy-pass");
    EXPECT_EQ(u->Token, "legacy-token");
    EXPECT_EQ(u->DeviceToken, "legacy-device");

    // The next write protects them; the old clear bytes are overwritten.
    db->userDao().updateUser(*u);
    EXPECT_EQ(db->userDao().findUserById(3), u);
    // The bytes are looked at only after closing. While the database is open, the WAL may still
    // hold the page written by the INSERT above, with the clear values in it.
    db.reset();
    const QByteArray bytes = fileBytes(path());
    for (const char* secret : {"legacy-pass", "legacy-token", "legacy-device"})
        EXPECT_FALSE(bytes.contains(secret)) << secret;
}

}  // namespace
}  // namespace zeltra::testing
