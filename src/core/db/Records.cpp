/*
 * Turns the column lists of the header into the records' definitions, lists the tables that make
 * up the schema, and makes blank records for new entries. The column lists are the single source:
 * the table descriptions, the JSON form and User::toMap() follow from them. The createEmpty()
 * functions start from the column defaults and set only what depends on the session, such as the
 * current store, the signed-in user or a new identifier. They store nothing, so the caller fills
 * in the rest and saves through a data-access object.
 */
#include "db/Records.h"

#include "db/CurrentSession.h"
#include "db/Sqlite.h"
#include "foundation/Contexts.h"
#include "foundation/Engine.h"
#include "foundation/Ids.h"

namespace zeltra {

// The second argument is the table name; it differs from the struct's name only for Sector, kept
// in StoreCategory. User has no JSON line, matching its declaration. A new record needs its lines
// here and, if it is stored, an entry in schemaTables().
ZELTRA_DEFINE_RECORD(Account, "Account")
ZELTRA_DEFINE_RECORD_JSON(Account)
ZELTRA_DEFINE_RECORD(AccountingClass, "AccountingClass")
ZELTRA_DEFINE_RECORD_JSON(AccountingClass)
ZELTRA_DEFINE_RECORD(StoreCurrencyMapping, "StoreCurrencyMapping")
ZELTRA_DEFINE_RECORD_JSON(StoreCurrencyMapping)
ZELTRA_DEFINE_RECORD(LocalizedProperty, "LocalizedProperty")
ZELTRA_DEFINE_RECORD_JSON(LocalizedProperty)
ZELTRA_DEFINE_RECORD(User, "User")
ZELTRA_DEFINE_RECORD(InventoryTransaction, "InventoryTransaction")
ZELTRA_DEFINE_RECORD_JSON(InventoryTransaction)
ZELTRA_DEFINE_RECORD(JournalVoucher, "JournalVoucher")
ZELTRA_DEFINE_RECORD_JSON(JournalVoucher)
ZELTRA_DEFINE_RECORD(JournalVoucherEntry, "JournalVoucherEntry")
ZELTRA_DEFINE_RECORD_JSON(JournalVoucherEntry)
ZELTRA_DEFINE_RECORD(JournalVoucherEntryDetail, "JournalVoucherEntryDetail")
ZELTRA_DEFINE_RECORD_JSON(JournalVoucherEntryDetail)
ZELTRA_DEFINE_RECORD(BaseObject, "BaseObject")
ZELTRA_DEFINE_RECORD_JSON(BaseObject)
ZELTRA_DEFINE_RECORD(StoreCustomer, "StoreCustomer")
ZELTRA_DEFINE_RECORD_JSON(StoreCustomer)
ZELTRA_DEFINE_RECORD(StoreEmployee, "StoreEmployee")
ZELTRA_DEFINE_RECORD_JSON(StoreEmployee)
ZELTRA_DEFINE_RECORD(StoreVendor, "StoreVendor")
ZELTRA_DEFINE_RECORD_JSON(StoreVendor)
ZELTRA_DEFINE_RECORD(Store, "Store")
ZELTRA_DEFINE_RECORD_JSON(Store)
ZELTRA_DEFINE_RECORD(Warehouse, "Warehouse")
ZELTRA_DEFINE_RECORD_JSON(Warehouse)
ZELTRA_DEFINE_RECORD(PointOfSale, "PointOfSale")
ZELTRA_DEFINE_RECORD_JSON(PointOfSale)
ZELTRA_DEFINE_RECORD(PointOfSaleInvoice, "PointOfSaleInvoice")
ZELTRA_DEFINE_RECORD_JSON(PointOfSaleInvoice)
ZELTRA_DEFINE_RECORD(Category, "Category")
ZELTRA_DEFINE_RECORD_JSON(Category)
ZELTRA_DEFINE_RECORD(Product, "Product")
ZELTRA_DEFINE_RECORD_JSON(Product)
ZELTRA_DEFINE_RECORD(ProductCategory, "ProductCategory")
ZELTRA_DEFINE_RECORD_JSON(ProductCategory)
ZELTRA_DEFINE_RECORD(StoreProductMapping, "StoreProductMapping")
ZELTRA_DEFINE_RECORD_JSON(StoreProductMapping)
ZELTRA_DEFINE_RECORD(Order, "Order")
ZELTRA_DEFINE_RECORD_JSON(Order)
ZELTRA_DEFINE_RECORD(Country, "Country")
ZELTRA_DEFINE_RECORD_JSON(Country)
ZELTRA_DEFINE_RECORD(StateProvince, "StateProvince")
ZELTRA_DEFINE_RECORD_JSON(StateProvince)
ZELTRA_DEFINE_RECORD(District, "District")
ZELTRA_DEFINE_RECORD_JSON(District)
ZELTRA_DEFINE_RECORD(CustomerRole, "CustomerRole")
ZELTRA_DEFINE_RECORD_JSON(CustomerRole)
ZELTRA_DEFINE_RECORD(PermissionRecord, "PermissionRecord")
ZELTRA_DEFINE_RECORD_JSON(PermissionRecord)
ZELTRA_DEFINE_RECORD(Sector, "StoreCategory")
ZELTRA_DEFINE_RECORD_JSON(Sector)
ZELTRA_DEFINE_RECORD(ProductWarehouseInventory, "ProductWarehouseInventory")
ZELTRA_DEFINE_RECORD_JSON(ProductWarehouseInventory)

const std::vector<const TableInfo*>& schemaTables() {
    // Built on the first call, so it does not depend on the order in which static objects of other
    // files are initialized. ProductWarehouseInventory is left out because it is never stored; the
    // 28 entries are the schema's tables.
    static const std::vector<const TableInfo*> tables{&Account::table(),
                                                      &AccountingClass::table(),
                                                      &StoreCurrencyMapping::table(),
                                                      &LocalizedProperty::table(),
                                                      &User::table(),
                                                      &InventoryTransaction::table(),
                                                      &JournalVoucher::table(),
                                                      &JournalVoucherEntry::table(),
                                                      &JournalVoucherEntryDetail::table(),
                                                      &BaseObject::table(),
                                                      &StoreCustomer::table(),
                                                      &StoreEmployee::table(),
                                                      &StoreVendor::table(),
                                                      &Store::table(),
                                                      &Warehouse::table(),
                                                      &PointOfSale::table(),
                                                      &PointOfSaleInvoice::table(),
                                                      &Category::table(),
                                                      &Product::table(),
                                                      &ProductCategory::table(),
                                                      &StoreProductMapping::table(),
                                                      &Order::table(),
                                                      &Country::table(),
                                                      &StateProvince::table(),
                                                      &District::table(),
                                                      &CustomerRole::table(),
                                                      &PermissionRecord::table(),
                                                      &Sector::table()};
    return tables;
}

namespace {
// The three overloads cover the kinds of column User has: integers, flags and texts. The cast
// names one QVariant constructor, since std::int64_t is long on some platforms and would be
// ambiguous there. A real or nullable column in User would need an overload of its own.
QVariant variant(std::int64_t v) {
    return QVariant(static_cast<qlonglong>(v));
}
// An exact match for bool, so flags stay booleans in the map instead of turning into integers.
QVariant variant(bool v) {
    return QVariant(v);
}
QVariant variant(const QString& v) {
    return QVariant(v);
}

// The store selected in IStoreContext; 0 when no store context is registered.
std::int64_t currentStoreId() {
    return Engine::has<IStoreContext>() ? Engine::get<IStoreContext>()->storeId() : 0;
}
}  // namespace

// Active and the transfer status come from the column defaults. The status starts at 0
// (kTransferPending), while a record read from JSON without that key gets 2 (kTransferDone): made
// here means still to be sent, received means already known to the server.
BaseObject BaseObject::createEmpty(std::int64_t baseObjectTypeId) {
    BaseObject r;
    r.ObjectGuid = getNewId();
    r.StoreId = currentStoreId();
    r.BaseObjectTypeId = baseObjectTypeId;
    return r;
}

// ObjectGuid is the table's key and stays empty here. The caller has to set it before saving, or
// two such stores would share the empty key.
Store Store::createEmpty() {
    Store r;
    r.ResponsibleBaseEntityObjectId = currentUser().UserId;
    return r;
}

// No identifier is made here because the record shares the ObjectGuid of its BaseObject; a fresh
// one would break that link. CustomerId and CurrencyId stay 0 for the caller to fill.
StoreCustomer StoreCustomer::createEmpty() {
    StoreCustomer r;
    r.StoreId = currentStoreId();
    return r;
}

// Like StoreCustomer, it takes its ObjectGuid from the matching BaseObject.
StoreVendor StoreVendor::createEmpty() {
    StoreVendor r;
    r.StoreId = currentStoreId();
    return r;
}

// Unlike its neighbours it does not read the current store: StoreId stays 0 until the caller sets
// it, and BaseObjectId keeps its default of 1.
StoreEmployee StoreEmployee::createEmpty() {
    return StoreEmployee{};
}

// ObjectGuid is again that of the BaseObject. ResponsibleBaseObjectId has no value and is stored
// as NULL unless the caller sets one.
Warehouse Warehouse::createEmpty() {
    Warehouse r;
    r.StoreId = currentStoreId();
    return r;
}

// A till has no BaseObject to share an identifier with, so it gets its own. Its transfer status
// starts at 0, pending, as for a new BaseObject.
PointOfSale PointOfSale::createEmpty() {
    PointOfSale r;
    r.ObjectGuid = getNewId();
    r.StoreId = currentStoreId();
    return r;
}

// No store is set because a product has no StoreId; its terms in a store are in
// StoreProductMapping, which is paired with it by this identifier.
Product Product::createEmpty() {
    Product r;
    r.ObjectGuid = getNewId();
    return r;
}

// Copy the product's ObjectGuid into the result before saving, since the pair is found by it. The
// selling terms start from the column defaults, such as an order quantity from 1 to 1000.
StoreProductMapping StoreProductMapping::createEmpty() {
    StoreProductMapping r;
    r.StoreId = currentStoreId();
    return r;
}

// Nothing is calculated: the total cost is stored as given, not derived from price and quantity.
// Quantities are whole numbers here. ClientId, the table's key, stays empty, so it has to be set
// before the line is saved.
InventoryTransaction InventoryTransaction::object(std::int64_t productId, std::int64_t quantityOut,
                                                  std::int64_t warehouseId, double totalCostPrice,
                                                  double unitPrice) {
    InventoryTransaction r;
    r.ProductId = productId;
    r.QuantityOut = quantityOut;
    r.WarehouseId = warehouseId;
    r.TotalCostPrice = totalCostPrice;
    r.UnitPrice = unitPrice;
    return r;
}

// Goes through toJson(), so keys and value kinds match what the JSON form holds. A QVariantMap
// sorts by key, so the field order is lost.
QVariantMap InventoryTransaction::toMap() const {
    return JsonValue(toJson()).toVariant().toMap();
}

// Password, Token and DeviceToken go into the map as they stand in the record, in clear.
QVariantMap User::toMap() const {
    QVariantMap m;
// Only the column name N is used: as text for the key and as the member for the value. UserId
// becomes m.insert("UserId", variant(UserId)).
#define ZELTRA_USER_TO_MAP(T, N, K, J, E) m.insert(QStringLiteral(#N), variant(N));
    // Expands to one insert per column, so a column added to the list reaches the map without a
    // change here.
    ZELTRA_COLUMNS_User(ZELTRA_USER_TO_MAP)
#undef ZELTRA_USER_TO_MAP
        return m;
}

}  // namespace zeltra
