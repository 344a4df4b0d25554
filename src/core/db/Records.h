#pragma once

// The records of the local database and of the ERP server's answers.
//
// Naming: a record is a plain struct whose fields carry the column names
// exactly, in table order (upper camel case: `product.ObjectGuid`,
// `mapping.StoreId`; the exceptions are those of the tables themselves:
// `User::synced`, `User::BaseobjectId` and the lower camel case `Sector`
// fields). A nullable column is a std::optional field.
//
// Every record has:
//   table()            its description (columns, key, CREATE statement)
//   bindTo/readFrom    its column map (flags 1/0, absent optionals as NULL;
//                      a flag reads true for any value but 0)
// and all but User have the JSON form:
//   fromJson(obj)      required keys must hold a value of their kind (integers
//                      only from JSON integers, reals from any number,
//                      flags only from booleans, texts only from strings);
//                      optional keys may be missing or null and then take
//                      their default or no value; unknown keys are ignored; a
//                      failure throws AppError naming the record and the key
//   toJson()           every key in field order (an ordered JsonObject), null
//                      for an absent value, booleans for flags
//
// createEmpty() reads the current store from IStoreContext (registry) and
// gives new identifiers with getNewId().

#include "db/Schema.h"

#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <optional>

namespace zeltra {

// Kinds of base object (BaseObject.BaseObjectTypeId), by their codes.
enum class BaseObjectType : std::int64_t {
    None = 0,
    ServiceProvider = 1,
    Company = 2,
    Branch = 3,
    Warehouse = 10,
    Customer = 100,
    Shipper = 1000,
    DeliveryAgent = 1001,
    Other = 1002,
};
// The codes that the editors write into BaseObjectTypeId.
inline constexpr std::int64_t kStoreOrVendorKind = 1;
inline constexpr std::int64_t kWarehouseKind = 10;
inline constexpr std::int64_t kCustomerOrEmployeeKind = 100;

// Which store record the find-or-add screen creates for a person found.
enum class BaseObjectKind { customer, vendor, employee };

// Transfer status of BaseObject, PointOfSale and Product.
inline constexpr std::int64_t kTransferPending = 0;
inline constexpr std::int64_t kTransferDone = 2;

// An account of the chart of accounts. Its Id is a real number.
#define ZELTRA_COLUMNS_Account(F)                             \
    F(Real, Id, Key, Req, 0.0)                                \
    F(Text, Name, NotNull, Req, QString())                    \
    F(Text, Code, NotNull, Req, QString())                    \
    F(Int, ParentId, Null, Opt, std::nullopt)                 \
    F(Int, AccountLevelId, NotNull, Req, 0)                   \
    F(Int, CategoryId, NotNull, Req, 0)                       \
    F(Text, AllowedSubAccountsTypes, NotNull, Req, QString()) \
    F(Int, FinancialClassificationId, NotNull, Req, 0)

struct Account {
    ZELTRA_RECORD(Account)
    ZELTRA_RECORD_JSON(Account)
};

// An accounting class of a store.
#define ZELTRA_COLUMNS_AccountingClass(F)  \
    F(Int, Id, Key, Req, 0)                \
    F(Text, Name, NotNull, Req, QString()) \
    F(Int, StoreId, NotNull, Req, 0)

struct AccountingClass {
    ZELTRA_RECORD(AccountingClass)
    ZELTRA_RECORD_JSON(AccountingClass)
};

// A currency that a store works with, and its rate.
#define ZELTRA_COLUMNS_StoreCurrencyMapping(F)     \
    F(Int, StoreId, Key, Req, 0)                   \
    F(Int, CurrencyId, Key, Req, 0)                \
    F(Text, CurrencyCode, NotNull, Req, QString()) \
    F(Real, Rate, NotNull, Req, 0.0)

struct StoreCurrencyMapping {
    ZELTRA_RECORD(StoreCurrencyMapping)
    ZELTRA_RECORD_JSON(StoreCurrencyMapping)
};

// The translation of one field of one record (LocaleKeyGroup names the kind of
// record, EntityId its id).
#define ZELTRA_COLUMNS_LocalizedProperty(F)          \
    F(Int, Id, Key, Req, 0)                          \
    F(Int, EntityId, NotNull, Req, 0)                \
    F(Int, LanguageId, NotNull, Req, 0)              \
    F(Text, LocaleKeyGroup, NotNull, Req, QString()) \
    F(Text, LocaleKey, NotNull, Req, QString())      \
    F(Text, LocaleValue, NotNull, Req, QString())

struct LocalizedProperty {
    ZELTRA_RECORD(LocalizedProperty)
    ZELTRA_RECORD_JSON(LocalizedProperty)
};

// The session of the signed-in user (one row). A default-constructed User is the
// blank user (Id 1, EntityId 1, BaseobjectId 1, LangId 1, everything else empty).
// Password, Token and DeviceToken hold clear values; UserDao protects them at rest.
// No JSON form.
#define ZELTRA_COLUMNS_User(F)                                \
    F(Int, Id, Key, Req, 1)                                   \
    F(Int, EntityId, NotNull, Req, 1)                         \
    F(Int, BaseobjectId, NotNull, Req, 1)                     \
    F(Int, StoreId, NotNull, Req, 0)                          \
    F(Int, UserId, NotNull, Req, 0)                           \
    F(Text, Name, NotNull, Req, QString())                    \
    F(Text, Email, NotNull, Req, QString())                   \
    F(Text, Password, NotNull, Req, QString())                \
    F(Int, LangId, NotNull, Req, 1)                           \
    F(Text, Token, NotNull, Req, QString())                   \
    F(Text, TokenExpiryDate, NotNull, Req, QString())         \
    F(Flag, synced, NotNull, Req, false)                      \
    F(Flag, StoresDownloaded, NotNull, Req, false)            \
    F(Flag, CustomersDownloaded, NotNull, Req, false)         \
    F(Flag, VendorsDownloaded, NotNull, Req, false)           \
    F(Flag, AccountsDownloaded, NotNull, Req, false)          \
    F(Flag, AccountingClassesDownloaded, NotNull, Req, false) \
    F(Flag, StoreCurrenciesDownloaded, NotNull, Req, false)   \
    F(Flag, WarehousesDownloaded, NotNull, Req, false)        \
    F(Flag, PointOfSalesDownloaded, NotNull, Req, false)      \
    F(Flag, ProductsDownloaded, NotNull, Req, false)          \
    F(Int, LastProductsPage, NotNull, Req, 0)                 \
    F(Int, LastProductsStoreId, NotNull, Req, 0)              \
    F(Int, LastSyncId, NotNull, Req, 0)                       \
    F(Text, DeviceToken, NotNull, Req, QString())             \
    F(Int, DeviceId, NotNull, Req, 0)

struct User {
    ZELTRA_RECORD(User)
    // The session data handed to IUserContext: every field by its column name,
    // flags as booleans.
    QVariantMap toMap() const;
};

// A stock movement out of a warehouse: one line of a sale.
#define ZELTRA_COLUMNS_InventoryTransaction(F)          \
    F(Int, Id, NotNull, Req, 0)                         \
    F(Int, JournalVoucherId, NotNull, Req, 0)           \
    F(Int, JournalVoucherEntryId, NotNull, Req, 0)      \
    F(Int, ProductId, NotNull, Req, 0)                  \
    F(Int, WarehouseId, NotNull, Req, 0)                \
    F(Text, ExpiryDateUtc, NotNull, Req, QString())     \
    F(Text, ProductionDateUtc, NotNull, Req, QString()) \
    F(Int, QuantityIn, NotNull, Req, 0)                 \
    F(Int, QuantityOut, NotNull, Req, 0)                \
    F(Real, UnitPrice, NotNull, Req, 0.0)               \
    F(Int, InventoryBalance, NotNull, Req, 0)           \
    F(Real, TotalCostPrice, NotNull, Req, 0.0)          \
    F(Text, ClientSideGuid, NotNull, Req, QString())    \
    F(Text, ClientId, Key, Req, QString())

struct InventoryTransaction {
    ZELTRA_RECORD(InventoryTransaction)
    ZELTRA_RECORD_JSON(InventoryTransaction)
    // One cart line: the other fields take 0 or the empty text.
    static InventoryTransaction object(std::int64_t productId, std::int64_t quantityOut,
                                       std::int64_t warehouseId, double totalCostPrice,
                                       double unitPrice);
    // Same as the JSON form.
    QVariantMap toMap() const;
};

// Journal voucher (kept for the schema; the client never makes one).
#define ZELTRA_COLUMNS_JournalVoucher(F)             \
    F(Int, StoreId, NotNull, Req, 0)                 \
    F(Int, Id, NotNull, Req, 0)                      \
    F(Text, Reference, NotNull, Req, QString())      \
    F(Text, VoucherDateUtc, NotNull, Req, QString()) \
    F(Text, Code, Null, Opt, std::nullopt)           \
    F(Int, PointOfSaleId, Null, Opt, std::nullopt)   \
    F(Int, JournalVoucherTypeId, NotNull, Req, 0)    \
    F(Int, InvoiceId, Null, Opt, std::nullopt)       \
    F(Int, InvoiceStatusId, NotNull, Req, 0)         \
    F(Int, InvoiceMatched, NotNull, Req, 0)          \
    F(Int, OrderId, NotNull, Req, 0)                 \
    F(Text, ClientSideGuid, Key, Req, QString())     \
    F(Int, TransferStatusId, NotNull, Req, 0)

struct JournalVoucher {
    ZELTRA_RECORD(JournalVoucher)
    ZELTRA_RECORD_JSON(JournalVoucher)
};

// Entry of a journal voucher; its id columns are REAL.
#define ZELTRA_COLUMNS_JournalVoucherEntry(F)              \
    F(Real, Id, NotNull, Req, 0.0)                         \
    F(Int, HasEntries, NotNull, Req, 0)                    \
    F(Int, HasTransactions, NotNull, Req, 0)               \
    F(Real, JournalVoucherId, NotNull, Req, 0.0)           \
    F(Int, PaymentMethodId, NotNull, Req, 0)               \
    F(Int, PaymentTypeId, NotNull, Req, 0)                 \
    F(Real, DiscountAmount, NotNull, Req, 0.0)             \
    F(Real, SupplierId, Null, Opt, std::nullopt)           \
    F(Real, AccountId, Null, Opt, std::nullopt)            \
    F(Real, LocalAccountId, Null, Opt, std::nullopt)       \
    F(Real, WarehouseId, Null, Opt, std::nullopt)          \
    F(Real, WarehouseIdTo, Null, Opt, std::nullopt)        \
    F(Real, AccountingClassId, Null, Opt, std::nullopt)    \
    F(Real, CurrencyId, NotNull, Req, 0.0)                 \
    F(Real, ExchangeRate, NotNull, Req, 0.0)               \
    F(Real, TotalAmount, NotNull, Req, 0.0)                \
    F(Real, ToAccountId, Null, Opt, std::nullopt)          \
    F(Real, ToLocalAccountId, Null, Opt, std::nullopt)     \
    F(Real, ToCurrencyId, Null, Opt, std::nullopt)         \
    F(Real, ToExchangeRate, Null, Opt, std::nullopt)       \
    F(Real, ToTotalAmount, Null, Opt, std::nullopt)        \
    F(Text, EntryDateUtc, NotNull, Req, QString())         \
    F(Text, Narration, Null, Opt, std::nullopt)            \
    F(Text, ChequeTransferNo, Null, Opt, std::nullopt)     \
    F(Text, DateOfReconciliation, NotNull, Req, QString()) \
    F(Text, ClientSideGuid, NotNull, Req, QString())       \
    F(Text, ClientId, Key, Req, QString())

struct JournalVoucherEntry {
    ZELTRA_RECORD(JournalVoucherEntry)
    ZELTRA_RECORD_JSON(JournalVoucherEntry)
};

// Detail of a journal voucher entry.
#define ZELTRA_COLUMNS_JournalVoucherEntryDetail(F)   \
    F(Real, Id, NotNull, Req, 0.0)                    \
    F(Int, Flag, NotNull, Req, 0)                     \
    F(Real, JournalVoucherId, NotNull, Req, 0.0)      \
    F(Real, JournalVoucherEntryId, NotNull, Req, 0.0) \
    F(Real, AccountId, NotNull, Req, 0.0)             \
    F(Real, LocaleAccountId, Null, Opt, std::nullopt) \
    F(Real, CurrencyId, NotNull, Req, 0.0)            \
    F(Real, ExchangeRate, NotNull, Req, 0.0)          \
    F(Real, DebitAmount, NotNull, Req, 0.0)           \
    F(Real, CreditAmount, NotNull, Req, 0.0)          \
    F(Text, Narration, Null, Opt, std::nullopt)       \
    F(Text, ClientSideGuid, NotNull, Req, QString())  \
    F(Text, ClientId, Key, Req, QString())

struct JournalVoucherEntryDetail {
    ZELTRA_RECORD(JournalVoucherEntryDetail)
    ZELTRA_RECORD_JSON(JournalVoucherEntryDetail)
};

// The common part of a customer, vendor, employee, store or warehouse; the
// store-specific record shares its ObjectGuid.
#define ZELTRA_COLUMNS_BaseObject(F)          \
    F(Text, ObjectGuid, Key, Req, QString())  \
    F(Int, Id, NotNull, Req, 0)               \
    F(Int, StoreId, Null, Opt, 0)             \
    F(Text, Name, NotNull, Req, QString())    \
    F(Int, AddressId, Null, Opt, 0)           \
    F(Flag, Active, NotNull, Req, true)       \
    F(Int, BillingAddressId, Null, Opt, 0)    \
    F(Int, ShippingAddressId, Null, Opt, 0)   \
    F(Int, BaseObjectTypeId, NotNull, Req, 0) \
    F(Int, TransferStatusId, NotNull, Def(2), 0)

struct BaseObject {
    ZELTRA_RECORD(BaseObject)
    ZELTRA_RECORD_JSON(BaseObject)
    // A new identifier, the current store, active, transfer status 0.
    static BaseObject createEmpty(std::int64_t baseObjectTypeId);
};

// A customer's terms in one store.
#define ZELTRA_COLUMNS_StoreCustomer(F)        \
    F(Text, ObjectGuid, Key, Req, QString())   \
    F(Flag, Deleted, NotNull, Req, false)      \
    F(Int, StoreId, NotNull, Req, 0)           \
    F(Int, CustomerId, NotNull, Req, 0)        \
    F(Int, CurrencyId, NotNull, Req, 0)        \
    F(Real, MaxCreditLimit, NotNull, Req, 0.0) \
    F(Flag, IsActive, NotNull, Req, true)      \
    F(Text, Notes, NotNull, Def(QString()), QString())

struct StoreCustomer {
    ZELTRA_RECORD(StoreCustomer)
    ZELTRA_RECORD_JSON(StoreCustomer)
    static StoreCustomer createEmpty();  // current store; ObjectGuid empty
};

// An employee's record in one store.
#define ZELTRA_COLUMNS_StoreEmployee(F)                   \
    F(Text, ObjectGuid, Key, Req, QString())              \
    F(Int, MobileInvoicePrefix, NotNull, Req, 0)          \
    F(Flag, NotifyLowBalance, NotNull, Req, true)         \
    F(Real, LowBalance, NotNull, Def(0.0), 0.0)           \
    F(Real, CashBalance, NotNull, Def(0.0), 0.0)          \
    F(Real, AdvanceBalance, NotNull, Def(0.0), 0.0)       \
    F(Flag, Deleted, NotNull, Req, false)                 \
    F(Int, StoreId, NotNull, Req, 0)                      \
    F(Int, BaseObjectId, NotNull, Req, 1)                 \
    F(Real, Salary, NotNull, Req, 0.0)                    \
    F(Int, CurrencyId, NotNull, Req, 0)                   \
    F(Text, Position, NotNull, Def(QString()), QString()) \
    F(Text, HireDate, NotNull, Req, QString())            \
    F(Flag, IsActive, NotNull, Req, true)                 \
    F(Text, Notes, Null, Opt, QString())                  \
    F(Int, AccountingClassId, Null, Opt, std::nullopt)    \
    F(Int, EmploymentTypeId, NotNull, Req, 1)             \
    F(Int, HoursTypeId, NotNull, Req, 1)                  \
    F(Real, HoursCount, NotNull, Req, 0.0)                \
    F(Flag, CustomizeAccessList, NotNull, Req, false)     \
    F(Int, ShiftId, Null, Opt, std::nullopt)              \
    F(Flag, PreventEmployeeOutShift, NotNull, Req, false)

struct StoreEmployee {
    ZELTRA_RECORD(StoreEmployee)
    ZELTRA_RECORD_JSON(StoreEmployee)
    static StoreEmployee createEmpty();  // store 0, base object 1
};

// A vendor's terms in one store.
#define ZELTRA_COLUMNS_StoreVendor(F)         \
    F(Text, ObjectGuid, Key, Req, QString())  \
    F(Flag, Deleted, NotNull, Req, false)     \
    F(Int, StoreId, NotNull, Req, 0)          \
    F(Int, VendorId, NotNull, Req, 0)         \
    F(Int, CurrencyId, NotNull, Req, 0)       \
    F(Real, MaxDebitLimit, NotNull, Req, 0.0) \
    F(Flag, IsActive, NotNull, Req, true)     \
    F(Text, Notes, NotNull, Def(QString()), QString())

struct StoreVendor {
    ZELTRA_RECORD(StoreVendor)
    ZELTRA_RECORD_JSON(StoreVendor)
    static StoreVendor createEmpty();  // current store; ObjectGuid empty
};

// A store's settings.
#define ZELTRA_COLUMNS_Store(F)                                           \
    F(Text, ObjectGuid, Key, Req, QString())                              \
    F(Int, Id, NotNull, Req, 0)                                           \
    F(Int, CategoryId, NotNull, Req, 0)                                   \
    F(Int, CurrencyId, NotNull, Req, 0)                                   \
    F(Int, ReportsCurrencyId, NotNull, Req, 0)                            \
    F(Flag, AcceptingOrders, NotNull, Req, false)                         \
    F(Flag, RequiredApprovalForMovingWarehouseItems, NotNull, Req, false) \
    F(Flag, AllowAddingCategories, NotNull, Req, false)                   \
    F(Int, MaxCategoriesAllowed, NotNull, Req, 0)                         \
    F(Int, MaxSellPointsAllowed, NotNull, Req, 0)                         \
    F(Int, MaxCustomProductAllowed, NotNull, Req, 0)                      \
    F(Flag, AllowPromotions, NotNull, Req, false)                         \
    F(Flag, AllowShowCustomers, NotNull, Req, true)                       \
    F(Int, ResponsibleBaseEntityObjectId, NotNull, Req, 0)                \
    F(Flag, DisplayedNameOnBill, NotNull, Req, true)                      \
    F(Text, AvailableInCountryRegionIds, Null, Opt, QString())            \
    F(Text, AvailableInStateProvinceIds, Null, Opt, QString())            \
    F(Int, CountryId, NotNull, Req, 0)                                    \
    F(Int, StateProvinceId, NotNull, Req, 0)                              \
    F(Int, DistrictId, NotNull, Req, 0)                                   \
    F(Real, Latitude, NotNull, Req, 0.0)                                  \
    F(Real, Longitude, NotNull, Req, 0.0)                                 \
    F(Int, DefaultPointOfSaleIdForOnlineOrdersId, NotNull, Req, 0)        \
    F(Int, StoreSellingTypeId, NotNull, Req, 1)                           \
    F(Flag, AllowSalesInDebit, NotNull, Req, true)                        \
    F(Int, InvoiceType, NotNull, Req, 1)                                  \
    F(Flag, ShowSaller, NotNull, Req, true)                               \
    F(Flag, ShowTax, NotNull, Req, true)                                  \
    F(Flag, ShowProductIndex, NotNull, Req, false)                        \
    F(Flag, ShowQRCode, NotNull, Req, true)                               \
    F(Flag, ShowOrderId, NotNull, Req, true)                              \
    F(Flag, ShowPrice, NotNull, Req, true)                                \
    F(Flag, ShowFirstName, NotNull, Req, true)                            \
    F(Flag, ShowLastName, NotNull, Req, true)                             \
    F(Flag, ShowCustomerEmail, NotNull, Req, true)                        \
    F(Flag, ShowFaxNumber, NotNull, Req, true)                            \
    F(Flag, AllowEditExchangeRate, NotNull, Req, true)                    \
    F(Flag, AllowShipping, NotNull, Req, false)

struct Store {
    ZELTRA_RECORD(Store)
    ZELTRA_RECORD_JSON(Store)
    // ResponsibleBaseEntityObjectId is the signed-in user's UserId.
    static Store createEmpty();
};

// A warehouse of a store.
#define ZELTRA_COLUMNS_Warehouse(F)          \
    F(Text, ObjectGuid, Key, Req, QString()) \
    F(Int, Id, NotNull, Req, 0)              \
    F(Int, BaseObjectId, NotNull, Req, 0)    \
    F(Int, StoreId, NotNull, Req, 0)         \
    F(Int, ResponsibleBaseObjectId, Null, Opt, std::nullopt)

struct Warehouse {
    ZELTRA_RECORD(Warehouse)
    ZELTRA_RECORD_JSON(Warehouse)
    static Warehouse createEmpty();  // current store; ObjectGuid empty
};

// A point of sale (till) of a store.
#define ZELTRA_COLUMNS_PointOfSale(F)                        \
    F(Text, ObjectGuid, Key, Req, QString())                 \
    F(Int, Id, NotNull, Req, 0)                              \
    F(Text, Name, NotNull, Req, QString())                   \
    F(Int, StoreId, NotNull, Req, 0)                         \
    F(Int, WarehouseId, NotNull, Req, 0)                     \
    F(Int, WarehouseBaseObjectId, NotNull, Req, 0)           \
    F(Int, AccountingClassId, Null, Opt, std::nullopt)       \
    F(Flag, CanSellFromOtherWarehouses, NotNull, Req, false) \
    F(Int, CurrentCustomerId, Null, Opt, std::nullopt)       \
    F(Flag, Deleted, NotNull, Req, false)                    \
    F(Flag, Active, NotNull, Req, true)                      \
    F(Int, TransferStatusId, NotNull, Def(2), 0)

struct PointOfSale {
    ZELTRA_RECORD(PointOfSale)
    ZELTRA_RECORD_JSON(PointOfSale)
    static PointOfSale createEmpty();  // a new identifier, current store
};

// A sale as sent to the ERP server; Transferred is true once the server took it.
#define ZELTRA_COLUMNS_PointOfSaleInvoice(F)                \
    F(Flag, Transferred, NotNull, Def(false), false)        \
    F(Text, ClientSideGuid, Key, Def(QString()), QString()) \
    F(Int, Id, NotNull, Def(0), 0)                          \
    F(Int, StoreId, NotNull, Req, 0)                        \
    F(Int, PointOfSaleId, NotNull, Req, 0)                  \
    F(Int, PaymentMethodId, NotNull, Req, 0)                \
    F(Text, Reference, NotNull, Def(QString()), QString())  \
    F(Flag, PickupFormStore, NotNull, Req, false)           \
    F(Int, CurrencyId, NotNull, Req, 0)                     \
    F(Real, ExchangeRate, NotNull, Def(1.0), 0.0)           \
    F(Real, TotalAmount, NotNull, Req, 0.0)                 \
    F(Real, DiscountAmount, NotNull, Def(0.0), 0.0)         \
    F(Int, CustomerId, Null, Opt, std::nullopt)             \
    F(Real, PaymentAccountId, Null, Opt, std::nullopt)      \
    F(Real, PaymentPrice, Null, Opt, std::nullopt)          \
    F(Text, PaymentRefrence, Null, Opt, std::nullopt)       \
    F(Text, Comment, Null, Opt, std::nullopt)

struct PointOfSaleInvoice {
    ZELTRA_RECORD(PointOfSaleInvoice)
    ZELTRA_RECORD_JSON(PointOfSaleInvoice)
};

// A product category.
#define ZELTRA_COLUMNS_Category(F) \
    F(Int, Id, Key, Req, 0)        \
    F(Text, Name, NotNull, Req, QString())

struct Category {
    ZELTRA_RECORD(Category)
    ZELTRA_RECORD_JSON(Category)
};

// The store-independent part of a product.
#define ZELTRA_COLUMNS_Product(F)                                 \
    F(Text, ObjectGuid, Key, Req, QString())                      \
    F(Int, Id, NotNull, Req, 0)                                   \
    F(Text, Name, NotNull, Req, QString())                        \
    F(Text, ShortDescription, NotNull, Def(QString()), QString()) \
    F(Int, BaseProductId, Null, Opt, std::nullopt)                \
    F(Real, BaseQuantity, NotNull, Req, 1.0)                      \
    F(Text, PicturePath, NotNull, Req, QString())                 \
    F(Int, TransferStatusId, NotNull, Req, 0)                     \
    F(Flag, UseExpiryDate, NotNull, Req, false)                   \
    F(Real, Weight, NotNull, Req, 0.0)                            \
    F(Real, Length, NotNull, Req, 0.0)                            \
    F(Real, Width, NotNull, Req, 0.0)                             \
    F(Real, Height, NotNull, Req, 0.0)                            \
    F(Int, ShippingCalculationTypeId, NotNull, Req, 1)            \
    F(Flag, ShipSeparately, NotNull, Req, false)                  \
    F(Text, Barcode, NotNull, Def(QString()), QString())

struct Product {
    ZELTRA_RECORD(Product)
    ZELTRA_RECORD_JSON(Product)
    static Product createEmpty();  // a new identifier
};

// The link of one product (Id) to one category (CategoryId).
#define ZELTRA_COLUMNS_ProductCategory(F) \
    F(Int, Id, Key, Req, 0)               \
    F(Int, CategoryId, Key, Req, 0)

struct ProductCategory {
    ZELTRA_RECORD(ProductCategory)
    ZELTRA_RECORD_JSON(ProductCategory)
};

// A product's selling terms in one store; pairs with its product by ObjectGuid.
#define ZELTRA_COLUMNS_StoreProductMapping(F)                           \
    F(Text, ObjectGuid, Key, Def(QString()), QString())                 \
    F(Int, ProductId, NotNull, Req, 0)                                  \
    F(Int, StoreId, NotNull, Req, 0)                                    \
    F(Int, RentalPricePeriodId, NotNull, Req, 1)                        \
    F(Flag, IsShipEnabled, NotNull, Req, true)                          \
    F(Flag, IsFreeShipping, NotNull, Req, false)                        \
    F(Real, AdditionalShippingCharge, NotNull, Req, 0.0)                \
    F(Real, DeliveryDateId, NotNull, Req, 1.0)                          \
    F(Flag, IsTaxExempt, NotNull, Req, false)                           \
    F(Int, TaxCategoryId, NotNull, Req, 1)                              \
    F(Real, MinStockQuantity, NotNull, Req, 1.0)                        \
    F(Int, LowStockActivityId, NotNull, Req, 1)                         \
    F(Real, NotifyAdminForQuantityBelow, NotNull, Req, 1.0)             \
    F(Int, BackorderModeId, NotNull, Req, 1)                            \
    F(Real, OrderMinimumQuantity, NotNull, Req, 1.0)                    \
    F(Real, OrderMaximumQuantity, NotNull, Req, 1000.0)                 \
    F(Flag, NotReturnable, NotNull, Req, false)                         \
    F(Flag, DisableBuyButton, NotNull, Req, false)                      \
    F(Text, PreOrderAvailabilityStartDateTimeUtc, Null, Opt, QString()) \
    F(Flag, CallForPrice, NotNull, Req, false)                          \
    F(Real, Price, NotNull, Req, 0.0)                                   \
    F(Flag, HasTierPrices, NotNull, Req, false)                         \
    F(Flag, HasDiscountsApplied, NotNull, Req, false)                   \
    F(Text, AvailableStartDateTimeUtc, Null, Opt, QString())            \
    F(Text, AvailableEndDateTimeUtc, Null, Opt, QString())              \
    F(Int, CurrencyId, NotNull, Req, 0)

struct StoreProductMapping {
    ZELTRA_RECORD(StoreProductMapping)
    ZELTRA_RECORD_JSON(StoreProductMapping)
    static StoreProductMapping createEmpty();  // current store; ObjectGuid empty
};

// An order (kept for the schema; the client never makes one). The table name is an
// SQL keyword and is always quoted.
#define ZELTRA_COLUMNS_Order(F)                                               \
    F(Text, OrderGuid, Key, Req, QString())                                   \
    F(Int, Id, NotNull, Req, 0)                                               \
    F(Int, StoreId, NotNull, Req, 0)                                          \
    F(Int, WarehouseId, NotNull, Req, 0)                                      \
    F(Int, PointOfSaleId, NotNull, Req, 0)                                    \
    F(Int, ProcessedByCustomerId, Null, Opt, std::nullopt)                    \
    F(Int, CustomerId, NotNull, Req, 0)                                       \
    F(Int, BillingAddressId, NotNull, Req, 0)                                 \
    F(Int, ShippingAddressId, Null, Opt, std::nullopt)                        \
    F(Int, PickupAddressId, Null, Opt, std::nullopt)                          \
    F(Int, PickupInStore, NotNull, Req, 0)                                    \
    F(Int, OrderStatusId, NotNull, Req, 0)                                    \
    F(Int, ShippingStatusId, NotNull, Req, 0)                                 \
    F(Int, DeliveryStatusId, NotNull, Req, 0)                                 \
    F(Int, PaymentStatusId, NotNull, Req, 0)                                  \
    F(Text, PaymentMethodSystemName, NotNull, Req, QString())                 \
    F(Text, PaymentReference, NotNull, Req, QString())                        \
    F(Text, CustomerCurrencyCode, NotNull, Req, QString())                    \
    F(Real, CurrencyRate, NotNull, Req, 0.0)                                  \
    F(Int, CustomerTaxDisplayTypeId, NotNull, Req, 0)                         \
    F(Text, VatNumber, NotNull, Req, QString())                               \
    F(Real, OrderSubtotalInclTax, NotNull, Req, 0.0)                          \
    F(Real, OrderSubtotalExclTax, NotNull, Req, 0.0)                          \
    F(Real, OrderSubTotalDiscountInclTax, NotNull, Req, 0.0)                  \
    F(Real, OrderSubTotalDiscountExclTax, NotNull, Req, 0.0)                  \
    F(Real, OrderShippingInclTax, NotNull, Req, 0.0)                          \
    F(Real, OrderShippingExclTax, NotNull, Req, 0.0)                          \
    F(Real, PaymentMethodAdditionalFeeInclTax, NotNull, Req, 0.0)             \
    F(Real, PaymentMethodAdditionalFeeExclTax, NotNull, Req, 0.0)             \
    F(Text, TaxRates, NotNull, Req, QString())                                \
    F(Real, OrderTax, NotNull, Req, 0.0)                                      \
    F(Real, OrderDiscount, NotNull, Req, 0.0)                                 \
    F(Real, OrderTotal, NotNull, Req, 0.0)                                    \
    F(Real, RefundedAmount, NotNull, Req, 0.0)                                \
    F(Int, RewardPointsHistoryEntryId, Null, Opt, std::nullopt)               \
    F(Text, CheckoutAttributeDescription, NotNull, Req, QString())            \
    F(Text, CheckoutAttributesXml, NotNull, Req, QString())                   \
    F(Int, CustomerLanguageId, NotNull, Req, 0)                               \
    F(Int, AffiliateId, NotNull, Req, 0)                                      \
    F(Text, CustomerIp, NotNull, Req, QString())                              \
    F(Int, AllowStoringCreditCardNumber, NotNull, Req, 0)                     \
    F(Text, CardType, NotNull, Req, QString())                                \
    F(Text, CardName, NotNull, Req, QString())                                \
    F(Text, CardNumber, NotNull, Req, QString())                              \
    F(Text, MaskedCreditCardNumber, NotNull, Req, QString())                  \
    F(Text, CardCvv2, NotNull, Req, QString())                                \
    F(Text, CardExpirationMonth, NotNull, Req, QString())                     \
    F(Text, CardExpirationYear, NotNull, Req, QString())                      \
    F(Text, AuthorizationTransactionId, NotNull, Req, QString())              \
    F(Text, AuthorizationTransactionCode, NotNull, Req, QString())            \
    F(Text, AuthorizationTransactionResult, NotNull, Req, QString())          \
    F(Text, CaptureTransactionId, NotNull, Req, QString())                    \
    F(Text, CaptureTransactionResult, NotNull, Req, QString())                \
    F(Text, SubscriptionTransactionId, NotNull, Req, QString())               \
    F(Text, PaidDateUtc, Null, Opt, std::nullopt)                             \
    F(Text, ShippingMethod, NotNull, Req, QString())                          \
    F(Text, ShippingRateComputationMethodSystemName, NotNull, Req, QString()) \
    F(Text, CustomValuesXml, NotNull, Req, QString())                         \
    F(Int, Deleted, NotNull, Req, 0)                                          \
    F(Text, CustomOrderNumber, NotNull, Req, QString())                       \
    F(Text, DeliveryMethod, NotNull, Req, QString())                          \
    F(Text, DeliveryRateComputationMethodSystemName, NotNull, Req, QString()) \
    F(Int, CurrencyId, NotNull, Req, 0)                                       \
    F(Text, PickupAddress, NotNull, Req, QString())                           \
    F(Int, PickupPointId, Null, Opt, std::nullopt)                            \
    F(Real, ShippingFee, NotNull, Req, 0.0)                                   \
    F(Real, DeliveryFee, NotNull, Req, 0.0)                                   \
    F(Int, PaymentMethodId, NotNull, Req, 0)                                  \
    F(Int, ShipperId, Null, Opt, std::nullopt)                                \
    F(Int, DeliveryId, Null, Opt, std::nullopt)                               \
    F(Int, PaymentStoreId, Null, Opt, std::nullopt)                           \
    F(Int, ProcessedById, Null, Opt, std::nullopt)                            \
    F(Text, ProcessedByName, Null, Opt, std::nullopt)                         \
    F(Text, ProcessedDateUtc, Null, Opt, std::nullopt)                        \
    F(Int, DeliveryProcessingById, Null, Opt, std::nullopt)                   \
    F(Text, DeliveryProcessingByName, Null, Opt, std::nullopt)                \
    F(Text, DeliveryProcessingDateUtc, Null, Opt, std::nullopt)               \
    F(Int, ShippingReadyById, Null, Opt, std::nullopt)                        \
    F(Text, ShippingReadyByName, Null, Opt, std::nullopt)                     \
    F(Text, ShippingReadyDateUtc, Null, Opt, std::nullopt)                    \
    F(Int, ShippingProcessingById, Null, Opt, std::nullopt)                   \
    F(Text, ShippingProcessingByName, Null, Opt, std::nullopt)                \
    F(Text, ShippingProcessingDateUtc, Null, Opt, std::nullopt)

struct Order {
    ZELTRA_RECORD(Order)
    ZELTRA_RECORD_JSON(Order)
};

// A country, state or district, linked to the enclosing one by ParentId.
#define ZELTRA_COLUMNS_Country(F)          \
    F(Int, Id, Key, Req, 0)                \
    F(Text, Name, NotNull, Req, QString()) \
    F(Int, ParentId, Null, Opt, std::nullopt)

struct Country {
    ZELTRA_RECORD(Country)
    ZELTRA_RECORD_JSON(Country)
};

// A state as the server sends it (read and checked; states are kept in Country).
#define ZELTRA_COLUMNS_StateProvince(F)    \
    F(Int, Id, Key, Req, 0)                \
    F(Text, Name, NotNull, Req, QString()) \
    F(Int, ParentId, Null, Opt, std::nullopt)

struct StateProvince {
    ZELTRA_RECORD(StateProvince)
    ZELTRA_RECORD_JSON(StateProvince)
};

// A district as the server sends it (read and checked; districts are kept in Country).
#define ZELTRA_COLUMNS_District(F)         \
    F(Int, Id, Key, Req, 0)                \
    F(Text, Name, NotNull, Req, QString()) \
    F(Int, ParentId, Null, Opt, std::nullopt)

struct District {
    ZELTRA_RECORD(District)
    ZELTRA_RECORD_JSON(District)
};

// A user role.
#define ZELTRA_COLUMNS_CustomerRole(F)     \
    F(Int, Id, Key, Req, 0)                \
    F(Text, Name, NotNull, Req, QString()) \
    F(Text, SystemName, NotNull, Req, QString())

struct CustomerRole {
    ZELTRA_RECORD(CustomerRole)
    ZELTRA_RECORD_JSON(CustomerRole)
};

// A permission granted to a role.
#define ZELTRA_COLUMNS_PermissionRecord(F)       \
    F(Int, Id, Key, Req, 0)                      \
    F(Int, RoleId, Key, Req, 0)                  \
    F(Text, Name, NotNull, Req, QString())       \
    F(Text, SystemName, NotNull, Req, QString()) \
    F(Text, Category, NotNull, Req, QString())

struct PermissionRecord {
    ZELTRA_RECORD(PermissionRecord)
    ZELTRA_RECORD_JSON(PermissionRecord)
};

// A store category, kept in table StoreCategory whose columns are lower camel case
// (id, name, displayOrder); the JSON keys are Id, Name, DisplayOrder.
#define ZELTRA_COLUMNS_Sector(F)           \
    F(Int, id, Key, Req, 0)                \
    F(Text, name, NotNull, Req, QString()) \
    F(Int, displayOrder, Null, Def(0), std::nullopt)

struct Sector {
    ZELTRA_RECORD(Sector)
    ZELTRA_RECORD_JSON(Sector)
};

// The quantity of one product in one warehouse as the ERP server reports it;
// never stored.
#define ZELTRA_COLUMNS_ProductWarehouseInventory(F) \
    F(Int, Id, NotNull, Req, 0)                     \
    F(Int, ProductId, NotNull, Req, 0)              \
    F(Int, WarehouseId, NotNull, Req, 0)            \
    F(Int, StoreId, NotNull, Req, 0)                \
    F(Real, Quantity, NotNull, Req, 0.0)            \
    F(Real, ReservedQuantity, NotNull, Req, 0.0)    \
    F(Real, CostPrice, NotNull, Req, 0.0)           \
    F(Text, ExpiryDateUtc, Null, Opt, std::nullopt) \
    F(Text, ProductionDateUtc, Null, Opt, std::nullopt)

struct ProductWarehouseInventory {
    ZELTRA_RECORD(ProductWarehouseInventory)
    ZELTRA_RECORD_JSON(ProductWarehouseInventory)
};

}  // namespace zeltra
