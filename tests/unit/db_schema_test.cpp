// The database file: exact schema, version, reopening, and the files it refuses.

#include "db_fixture.h"
#include "Outcome.h"

#include "foundation/Profile.h"

#include <sqlite3.h>
#include <fcntl.h>
#include <unistd.h>
#include <QFile>
#include <QStringList>

namespace zeltra::testing {
namespace {

// The tables in creation order; columns as "Name TYPE", then K<n> for the n-th
// key column or N for NOT NULL (nothing: accepts null).
const std::vector<std::pair<const char*, const char*>> kExpected = {
    {"Account",
     "Id REAL K1, Name TEXT N, Code TEXT N, ParentId INTEGER, AccountLevelId INTEGER N,"
     " CategoryId INTEGER N, AllowedSubAccountsTypes TEXT N,"
     " FinancialClassificationId INTEGER N"},
    {"AccountingClass", "Id INTEGER K1, Name TEXT N, StoreId INTEGER N"},
    {"StoreCurrencyMapping",
     "StoreId INTEGER K1, CurrencyId INTEGER K2, CurrencyCode TEXT N, Rate REAL N"},
    {"LocalizedProperty",
     "Id INTEGER K1, EntityId INTEGER N, LanguageId INTEGER N, LocaleKeyGroup TEXT N,"
     " LocaleKey TEXT N, LocaleValue TEXT N"},
    {"User",
     "Id INTEGER K1, EntityId INTEGER N, BaseobjectId INTEGER N, StoreId INTEGER N,"
     " UserId INTEGER N, Name TEXT N, Email TEXT N, Password TEXT N, LangId INTEGER N,"
     " Token TEXT N, TokenExpiryDate TEXT N, synced INTEGER N,"
     " StoresDownloaded INTEGER N, CustomersDownloaded INTEGER N,"
     " VendorsDownloaded INTEGER N, AccountsDownloaded INTEGER N,"
     " AccountingClassesDownloaded INTEGER N, StoreCurrenciesDownloaded INTEGER N,"
     " WarehousesDownloaded INTEGER N, PointOfSalesDownloaded INTEGER N,"
     " ProductsDownloaded INTEGER N, LastProductsPage INTEGER N,"
     " LastProductsStoreId INTEGER N, LastSyncId INTEGER N, DeviceToken TEXT N,"
     " DeviceId INTEGER N"},
    {"InventoryTransaction",
     "Id INTEGER N, JournalVoucherId INTEGER N, JournalVoucherEntryId INTEGER N,"
     " ProductId INTEGER N, WarehouseId INTEGER N, ExpiryDateUtc TEXT N,"
     " ProductionDateUtc TEXT N, QuantityIn INTEGER N, QuantityOut INTEGER N,"
     " UnitPrice REAL N, InventoryBalance INTEGER N, TotalCostPrice REAL N,"
     " ClientSideGuid TEXT N, ClientId TEXT K1"},
    {"JournalVoucher",
     "StoreId INTEGER N, Id INTEGER N, Reference TEXT N, VoucherDateUtc TEXT N,"
     " Code TEXT, PointOfSaleId INTEGER, JournalVoucherTypeId INTEGER N,"
     " InvoiceId INTEGER, InvoiceStatusId INTEGER N, InvoiceMatched INTEGER N,"
     " OrderId INTEGER N, ClientSideGuid TEXT K1, TransferStatusId INTEGER N"},
    {"JournalVoucherEntry",
     "Id REAL N, HasEntries INTEGER N, HasTransactions INTEGER N,"
     " JournalVoucherId REAL N, PaymentMethodId INTEGER N, PaymentTypeId INTEGER N,"
     " DiscountAmount REAL N, SupplierId REAL, AccountId REAL, LocalAccountId REAL,"
     " WarehouseId REAL, WarehouseIdTo REAL, AccountingClassId REAL, CurrencyId REAL N,"
     " ExchangeRate REAL N, TotalAmount REAL N, ToAccountId REAL,"
     " ToLocalAccountId REAL, ToCurrencyId REAL, ToExchangeRate REAL,"
     " ToTotalAmount REAL, EntryDateUtc TEXT N, Narration TEXT, ChequeTransferNo TEXT,"
     " DateOfReconciliation TEXT N, ClientSideGuid TEXT N, ClientId TEXT K1"},
    {"JournalVoucherEntryDetail",
     "Id REAL N, Flag INTEGER N, JournalVoucherId REAL N, JournalVoucherEntryId REAL N,"
     " AccountId REAL N, LocaleAccountId REAL, CurrencyId REAL N, ExchangeRate REAL N,"
     " DebitAmount REAL N, CreditAmount REAL N, Narration TEXT, ClientSideGuid TEXT N,"
     " ClientId TEXT K1"},
    {"BaseObject",
     "ObjectGuid TEXT K1, Id INTEGER N, StoreId INTEGER, Name TEXT N,"
     " AddressId INTEGER, Active INTEGER N, BillingAddressId INTEGER,"
     " ShippingAddressId INTEGER, BaseObjectTypeId INTEGER N,"
     " TransferStatusId INTEGER N"},
    {"StoreCustomer",
     "ObjectGuid TEXT K1, Deleted INTEGER N, StoreId INTEGER N, CustomerId INTEGER N,"
     " CurrencyId INTEGER N, MaxCreditLimit REAL N, IsActive INTEGER N, Notes TEXT N"},
    {"StoreEmployee",
     "ObjectGuid TEXT K1, MobileInvoicePrefix INTEGER N, NotifyLowBalance INTEGER N,"
     " LowBalance REAL N, CashBalance REAL N, AdvanceBalance REAL N, Deleted INTEGER N,"
     " StoreId INTEGER N, BaseObjectId INTEGER N, Salary REAL N, CurrencyId INTEGER N,"
     " Position TEXT N, HireDate TEXT N, IsActive INTEGER N, Notes TEXT,"
     " AccountingClassId INTEGER, EmploymentTypeId INTEGER N, HoursTypeId INTEGER N,"
     " HoursCount REAL N, CustomizeAccessList INTEGER N, ShiftId INTEGER,"
     " PreventEmployeeOutShift INTEGER N"},
    {"StoreVendor",
     "ObjectGuid TEXT K1, Deleted INTEGER N, StoreId INTEGER N, VendorId INTEGER N,"
     " CurrencyId INTEGER N, MaxDebitLimit REAL N, IsActive INTEGER N, Notes TEXT N"},
    {"Store",
     "ObjectGuid TEXT K1, Id INTEGER N, CategoryId INTEGER N, CurrencyId INTEGER N,"
     " ReportsCurrencyId INTEGER N, AcceptingOrders INTEGER N,"
     " RequiredApprovalForMovingWarehouseItems INTEGER N,"
     " AllowAddingCategories INTEGER N, MaxCategoriesAllowed INTEGER N,"
     " MaxSellPointsAllowed INTEGER N, MaxCustomProductAllowed INTEGER N,"
     " AllowPromotions INTEGER N, AllowShowCustomers INTEGER N,"
     " ResponsibleBaseEntityObjectId INTEGER N, DisplayedNameOnBill INTEGER N,"
     " AvailableInCountryRegionIds TEXT, AvailableInStateProvinceIds TEXT,"
     " CountryId INTEGER N, StateProvinceId INTEGER N, DistrictId INTEGER N,"
     " Latitude REAL N, Longitude REAL N,"
     " DefaultPointOfSaleIdForOnlineOrdersId INTEGER N, StoreSellingTypeId INTEGER N,"
     " AllowSalesInDebit INTEGER N, InvoiceType INTEGER N, ShowSaller INTEGER N,"
     " ShowTax INTEGER N, ShowProductIndex INTEGER N, ShowQRCode INTEGER N,"
     " ShowOrderId INTEGER N, ShowPrice INTEGER N, ShowFirstName INTEGER N,"
     " ShowLastName INTEGER N, ShowCustomerEmail INTEGER N, ShowFaxNumber INTEGER N,"
     " AllowEditExchangeRate INTEGER N, AllowShipping INTEGER N"},
    {"Warehouse",
     "ObjectGuid TEXT K1, Id INTEGER N, BaseObjectId INTEGER N, StoreId INTEGER N,"
     " ResponsibleBaseObjectId INTEGER"},
    {"PointOfSale",
     "ObjectGuid TEXT K1, Id INTEGER N, Name TEXT N, StoreId INTEGER N,"
     " WarehouseId INTEGER N, WarehouseBaseObjectId INTEGER N,"
     " AccountingClassId INTEGER, CanSellFromOtherWarehouses INTEGER N,"
     " CurrentCustomerId INTEGER, Deleted INTEGER N, Active INTEGER N,"
     " TransferStatusId INTEGER N"},
    {"PointOfSaleInvoice",
     "Transferred INTEGER N, ClientSideGuid TEXT K1, Id INTEGER N, StoreId INTEGER N,"
     " PointOfSaleId INTEGER N, PaymentMethodId INTEGER N, Reference TEXT N,"
     " PickupFormStore INTEGER N, CurrencyId INTEGER N, ExchangeRate REAL N,"
     " TotalAmount REAL N, DiscountAmount REAL N, CustomerId INTEGER,"
     " PaymentAccountId REAL, PaymentPrice REAL, PaymentRefrence TEXT, Comment TEXT"},
    {"Category", "Id INTEGER K1, Name TEXT N"},
    {"Product",
     "ObjectGuid TEXT K1, Id INTEGER N, Name TEXT N, ShortDescription TEXT N,"
     " BaseProductId INTEGER, BaseQuantity REAL N, PicturePath TEXT N,"
     " TransferStatusId INTEGER N, UseExpiryDate INTEGER N, Weight REAL N,"
     " Length REAL N, Width REAL N, Height REAL N, ShippingCalculationTypeId INTEGER N,"
     " ShipSeparately INTEGER N, Barcode TEXT N"},
    {"ProductCategory", "Id INTEGER K1, CategoryId INTEGER K2"},
    {"StoreProductMapping",
     "ObjectGuid TEXT K1, ProductId INTEGER N, StoreId INTEGER N,"
     " RentalPricePeriodId INTEGER N, IsShipEnabled INTEGER N,"
     " IsFreeShipping INTEGER N, AdditionalShippingCharge REAL N,"
     " DeliveryDateId REAL N, IsTaxExempt INTEGER N, TaxCategoryId INTEGER N,"
     " MinStockQuantity REAL N, LowStockActivityId INTEGER N,"
     " NotifyAdminForQuantityBelow REAL N, BackorderModeId INTEGER N,"
     " OrderMinimumQuantity REAL N, OrderMaximumQuantity REAL N,"
     " NotReturnable INTEGER N, DisableBuyButton INTEGER N,"
     " PreOrderAvailabilityStartDateTimeUtc TEXT, CallForPrice INTEGER N, Price REAL N,"
     " HasTierPrices INTEGER N, HasDiscountsApplied INTEGER N,"
     " AvailableStartDateTimeUtc TEXT, AvailableEndDateTimeUtc TEXT,"
     " CurrencyId INTEGER N"},
    {"Order",
     "OrderGuid TEXT K1, Id INTEGER N, StoreId INTEGER N, WarehouseId INTEGER N,"
     " PointOfSaleId INTEGER N, ProcessedByCustomerId INTEGER, CustomerId INTEGER N,"
     " BillingAddressId INTEGER N, ShippingAddressId INTEGER, PickupAddressId INTEGER,"
     " PickupInStore INTEGER N, OrderStatusId INTEGER N, ShippingStatusId INTEGER N,"
     " DeliveryStatusId INTEGER N, PaymentStatusId INTEGER N,"
     " PaymentMethodSystemName TEXT N, PaymentReference TEXT N,"
     " CustomerCurrencyCode TEXT N, CurrencyRate REAL N,"
     " CustomerTaxDisplayTypeId INTEGER N, VatNumber TEXT N,"
     " OrderSubtotalInclTax REAL N, OrderSubtotalExclTax REAL N,"
     " OrderSubTotalDiscountInclTax REAL N, OrderSubTotalDiscountExclTax REAL N,"
     " OrderShippingInclTax REAL N, OrderShippingExclTax REAL N,"
     " PaymentMethodAdditionalFeeInclTax REAL N,"
     " PaymentMethodAdditionalFeeExclTax REAL N, TaxRates TEXT N, OrderTax REAL N,"
     " OrderDiscount REAL N, OrderTotal REAL N, RefundedAmount REAL N,"
     " RewardPointsHistoryEntryId INTEGER, CheckoutAttributeDescription TEXT N,"
     " CheckoutAttributesXml TEXT N, CustomerLanguageId INTEGER N,"
     " AffiliateId INTEGER N, CustomerIp TEXT N,"
     " AllowStoringCreditCardNumber INTEGER N, CardType TEXT N, CardName TEXT N,"
     " CardNumber TEXT N, MaskedCreditCardNumber TEXT N, CardCvv2 TEXT N,"
     " CardExpirationMonth TEXT N, CardExpirationYear TEXT N,"
     " AuthorizationTransactionId TEXT N, AuthorizationTransactionCode TEXT N,"
     " AuthorizationTransactionResult TEXT N, CaptureTransactionId TEXT N,"
     " CaptureTransactionResult TEXT N, SubscriptionTransactionId TEXT N,"
     " PaidDateUtc TEXT, ShippingMethod TEXT N,"
     " ShippingRateComputationMethodSystemName TEXT N, CustomValuesXml TEXT N,"
     " Deleted INTEGER N, CustomOrderNumber TEXT N, DeliveryMethod TEXT N,"
     " DeliveryRateComputationMethodSystemName TEXT N, CurrencyId INTEGER N,"
     " PickupAddress TEXT N, PickupPointId INTEGER, ShippingFee REAL N,"
     " DeliveryFee REAL N, PaymentMethodId INTEGER N, ShipperId INTEGER,"
     " DeliveryId INTEGER, PaymentStoreId INTEGER, ProcessedById INTEGER,"
     " ProcessedByName TEXT, ProcessedDateUtc TEXT, DeliveryProcessingById INTEGER,"
     " DeliveryProcessingByName TEXT, DeliveryProcessingDateUtc TEXT,"
     " ShippingReadyById INTEGER, ShippingReadyByName TEXT, ShippingReadyDateUtc TEXT,"
     " ShippingProcessingById INTEGER, ShippingProcessingByName TEXT,"
     " ShippingProcessingDateUtc TEXT"},
    {"Country", "Id INTEGER K1, Name TEXT N, ParentId INTEGER"},
    {"StateProvince", "Id INTEGER K1, Name TEXT N, ParentId INTEGER"},
    {"District", "Id INTEGER K1, Name TEXT N, ParentId INTEGER"},
    {"CustomerRole", "Id INTEGER K1, Name TEXT N, SystemName TEXT N"},
    {"PermissionRecord",
     "Id INTEGER K1, RoleId INTEGER K2, Name TEXT N, SystemName TEXT N,"
     " Category TEXT N"},
    {"StoreCategory", "id INTEGER K1, name TEXT N, displayOrder INTEGER"},
};

// The schema of a table as the file reports it, in the notation above.
QString describe(sqlite3* db, const QString& table) {
    QStringList cols;
    sqlite3_stmt* s = nullptr;
    const QByteArray sql = ("PRAGMA table_info(`" + table + "`)").toUtf8();
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr), SQLITE_OK);
    while (sqlite3_step(s) == SQLITE_ROW) {
        // The text pointers are valid until the next step or the finalize, so they are copied into
        // a QString at once.
        QString c = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1))) +
                    " " +
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)));
        // SQLite gives 0 for a column outside the key and otherwise its place in the key, counted
        // from 1. ProductCategory therefore reads K1 for Id and K2 for CategoryId.
        const int pk = sqlite3_column_int(s, 5);
        // A key column is written as K<n> even when it is also NOT NULL, so this notation does not
        // show whether a key accepts null. The comparisons of the full create statements cover
        // that for Category and ProductCategory.
        if (pk > 0)
            c += QStringLiteral(" K%1").arg(pk);
        else if (sqlite3_column_int(s, 3))
            c += " N";
        cols << c;
    }
    sqlite3_finalize(s);
    return cols.join(", ");
}

// On a new file the rowid order of sqlite_master is the order of creation, which lets the caller
// compare order as well as names. The filter on type leaves out indexes and triggers, but a
// virtual table and the tables it keeps count as tables.
QStringList tableNames(sqlite3* db) {
    QStringList names;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid", -1,
                       &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    return names;
}

// Returns the statement as SQLite stored it, or an empty string when nothing has that name.
QString createSqlOf(sqlite3* db, const char* table) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE name = ?1", -1, &s, nullptr);
    // SQLITE_STATIC means SQLite keeps the pointer and makes no copy; that holds here because the
    // statement is finalized before the function returns and the caller's text is still alive.
    sqlite3_bind_text(s, 1, table, -1, SQLITE_STATIC);
    QString sql;
    if (sqlite3_step(s) == SQLITE_ROW)
        sql = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    return sql;
}

// After the schema's tables, the program's own: the sale journal, the customer
// of each sale waiting to be sent, the quantities kept for a till opened
// without the server, the till's shifts with their Z reports, and the text
// index of the products' names (a virtual table and the tables it keeps).
const QStringList kProgramTables = {"SaleJournal", "SaleCustomerWait", "KeptQuantities",
                                    "KeptQuantityTaken", "Shift",
                                    "ShiftFloat", "ShiftSale", "ZCounter", "ZReport",
                                    "ProductText", "ProductText_data", "ProductText_idx",
                                    "ProductText_docsize", "ProductText_config"};

using DbFileTest = DbTest;

// Checks a new file from three sides: the columns of each expected table, the full list of table
// names in order, and the literal text of two create statements. A change to the schema has to be
// made in kExpected or kProgramTables as well, or this test fails.
TEST_F(DbFileTest, NewFileHoldsExactlyTheTablesAtVersionOne) {
    sqlite3* h = db->connection().handle();
    QStringList expectedNames;
    for (const auto& [name, cols] : kExpected) {
        expectedNames << name;
        EXPECT_EQ(describe(h, name), QString::fromLatin1(cols)) << name;
        // A new file holds no rows in these tables. The backticks are again for the table Order.
        EXPECT_EQ(db->connection().queryInt(QStringLiteral("SELECT count(*) FROM `%1`").arg(name)),
                  0)
            << name;
    }
    expectedNames << kProgramTables;
    // Comparing whole lists catches a missing table, an extra one and a changed order, none of
    // which the loop above would notice on its own for tables outside kExpected.
    EXPECT_EQ(tableNames(h), expectedNames);
    EXPECT_EQ(db->connection().queryInt("PRAGMA user_version"), 1);
    // SQLite keeps this setting per connection and not in the file, so it has to be switched on at
    // every open.
    EXPECT_EQ(db->connection().queryInt("PRAGMA foreign_keys"), 1);
    // The stored text has no IF NOT EXISTS, because SQLite drops those words when it records a
    // statement. That is why this text and the one from createSql() below differ in that single
    // place.
    EXPECT_EQ(createSqlOf(h, "Category"),
              "CREATE TABLE `Category` (`Id` INTEGER NOT NULL, `Name` TEXT NOT NULL, PRIMARY KEY "
              "(`Id`))");
    EXPECT_EQ(Category::table().createSql(),
              "CREATE TABLE IF NOT EXISTS `Category` (`Id` INTEGER NOT NULL, `Name` TEXT NOT NULL, "
              "PRIMARY KEY (`Id`))");
    // With two key columns the key is written as a table constraint, in key order: Id first, then
    // CategoryId.
    EXPECT_EQ(
        createSqlOf(h, "ProductCategory"),
        "CREATE TABLE `ProductCategory` (`Id` INTEGER NOT NULL, `CategoryId` INTEGER NOT NULL, "
        "PRIMARY KEY (`Id`, `CategoryId`))");
}

TEST_F(DbFileTest, SecondOpenRunsNoCreateAndKeepsRows) {
    const Category tools{3, "Tools"};
    // This row shows after the reopening that the same file was opened again and its contents were
    // kept.
    db->categoryDao().insertCategory(tools);
    // Remove one table behind the database's back: a create statement on the
    // second open would bring it back.
    db->connection().exec("DROP TABLE `District`");
    // Opens the same file a second time. Its version is already 1, so the missing table must stay
    // missing.
    reopen();
    EXPECT_EQ(db->categoryDao().findAllCategories(), std::vector<Category>{tools});
    // District would be back if the second open had run the create statements, since IF NOT EXISTS
    // creates whatever is absent.
    EXPECT_FALSE(tableNames(db->connection().handle()).contains("District"));
    EXPECT_EQ(db->connection().queryInt("PRAGMA user_version"), 1);
}

TEST_F(DbFileTest, OpensTolvamirDbInTheProfileDatabasesFolder) {
    // Points the profile at the test's own folder, so that the builder, which is given no path,
    // creates its file there and not in the user's real profile.
    Profile::init(dir.filePath("profile"));
    // The builder takes the location from the profile, so Profile::init has to come before it.
    auto profileDb = MyAppDatabaseBuilder().build();
    EXPECT_EQ(profileDb->path(), dir.filePath("profile/databases/tolvamir.db"));
    EXPECT_TRUE(QFile::exists(profileDb->path()));
    EXPECT_EQ(profileDb->connection().queryInt("PRAGMA user_version"), 1);
    // The sum is 28 schema tables and 14 of the program's own, 42 in all. Tables are counted here
    // without their names, which the first test compares. The cast keeps signed and unsigned
    // numbers from being compared.
    EXPECT_EQ(
        profileDb->connection().queryInt("SELECT count(*) FROM sqlite_master WHERE type = 'table'"),
        int(kExpected.size() + kProgramTables.size()));
    // The profile folder is a setting of the whole process; calling init without a folder ends the
    // use of the test's one before later tests run.
    Profile::init();
}

TEST_F(DbFileTest, JournalIsWriteAheadWithNormalSync) {
    // journal_mode answers with a word and not a number, so it is read through a statement of its
    // own instead of queryInt.
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db->connection().handle(), "PRAGMA journal_mode", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    // The text belongs to the statement, so it has to be compared before the finalize.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal");
    sqlite3_finalize(s);
    // Unlike the write-ahead mode, which is recorded in the file, this setting belongs to the
    // connection and has to be made again on each open.
    EXPECT_EQ(db->connection().queryInt("PRAGMA synchronous"), 1);  // NORMAL
}

// In write-ahead mode each connection holds a lock on the file while it is
// open; without it, another process closing its own connection believes it
// is the last, checkpoints the log and deletes it under this one (the
// download's batches written by the database thread were lost that way while
// a second process read the file).
TEST_F(DbFileTest, OpeningAnotherConnectionKeepsTheLocksOfTheOpenOnes) {
    // Writing through the connection makes sure that it has really opened the file and taken its
    // lock before the lock is asked about.
    db->categoryDao().insertCategory(Category{3, "Tools"});
    // Whether any lock on the file is held, asked through a descriptor of its
    // own that stays open (closing it would drop the locks it asks about).
    const int probe = ::open(QFile::encodeName(path()).constData(), O_RDONLY | O_CLOEXEC);
    // A failed open gives a negative number, and every later question about locks would then fail
    // for the wrong reason.
    ASSERT_GE(probe, 0);
    // Asks whether a write lock on the whole file could be had; the kernel changes l_type to
    // F_UNLCK if nothing stands in the way. The query is of the F_OFD kind because a plain F_GETLK
    // overlooks locks held by the same process, and the locks in question are this process's own.
    const auto locked = [probe] {
        // The braces zero the other fields. A start and length of 0 cover the file from its
        // beginning to its end, and the F_OFD commands require l_pid to be 0.
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        EXPECT_EQ(::fcntl(probe, F_OFD_GETLK, &lock), 0);
        return lock.l_type != F_UNLCK;
    };
    // The starting point of the test: without a lock here, the later checks could not tell a lost
    // lock from one that was never taken.
    ASSERT_TRUE(locked());
    {
        // A second connection, as the database thread opens beside the window's.
        auto second = MyAppDatabase::openFile(path());
        // The row written through the first connection is visible to the second, so both work on
        // the same file.
        EXPECT_EQ(second->connection().queryInt("SELECT count(*) FROM Category"), 1);
        EXPECT_TRUE(locked());
    }
    // The second connection has just been closed by the end of the block. POSIX locks belong to
    // the process and go when any of its descriptors for the file is closed, so a close that is
    // not coordinated with the first connection would show up here.
    EXPECT_TRUE(locked());
    // A write after the second connection has gone: the first one must still be usable and the log
    // still in place. SQLite removes the log when the last connection closes, so a missing file
    // would mean the first was no longer counted.
    db->categoryDao().insertCategory(Category{4, "Toys"});
    EXPECT_TRUE(QFile::exists(path() + "-wal"));
    ::close(probe);
}

// Files the database refuses, each with an error saying why.
TEST_F(DbFileTest, RefusesOtherVersionsAndFilesThatAreNoDatabase) {
    // The fixture's own database plays no part in this test; each case below makes its own file in
    // the same folder.
    db.reset();
    // A file to be refused: make writes it at the path it is given, and expectedText is a part of
    // the message that opening it must produce.
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
        const char* expectedText;
    };
    // Returns a function that makes a valid SQLite file with the given version. The number is
    // captured by value because the function runs after withVersion has returned.
    auto withVersion = [](int v) {
        return [v](const QString& p) {
            // The connection is local to the function, so it is closed before the file is opened
            // by the code under test.
            Connection c(p);
            c.exec(QStringLiteral("CREATE TABLE t (x); PRAGMA user_version = %1").arg(v));
        };
    };
    // The two versions lie on either side of the accepted 1. Version 0 is not among them, since
    // that is what SQLite reports for a file in which no version was set.
    const std::vector<Case> cases = {
        {"lower.db", withVersion(-1), "schema version -1"},
        {"newer.db", withVersion(2), "newer version"},
        {"garbage.db",
         [](const QString& p) {
             // The file is closed, and its buffer written out, when f goes out of scope at the end
             // of the function.
             QFile f(p);
             // A fatal assertion returns from the function it stands in, which must return void.
             // Here it leaves just this function, and the loop below goes on to the opening.
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // A database begins with a fixed header text, which these bytes lack. The content
             // matters: an empty file would not do, because SQLite takes one as a new database.
             f.write(QByteArray(8192, 'x'));
         },
         "is not a database"},
    };
    for (const auto& c : cases) {
        const QString p = dir.filePath(c.name);
        c.make(p);
        // Opening must throw. If it returns instead, the next statement records a failure without
        // ending the test, so the remaining cases still run.
        try {
            MyAppDatabase::openFile(p);
            ADD_FAILURE() << c.name << " opened";
        } catch (const AppError& e) {
            // Just a part of the message is compared, so its wording may change around that part.
            // An exception of a type other than AppError is not caught here and fails the test.
            EXPECT_TRUE(e.message().contains(c.expectedText)) << c.name << ": " << e.what();
        }
    }
}

}  // namespace
}  // namespace zeltra::testing
