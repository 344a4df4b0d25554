/*
 * Builds the JSON bodies that tests send to register a device, upload records and prepare a
 * payment. Records made from nothing get a fresh GUID and the Id 0, and where a body holds two
 * records of one thing, both carry the same GUID. Products and points of sale start from a
 * downloaded record and replace only the fields that make it a new one. Sales take store, point of
 * sale and warehouse from a downloaded point of sale, and their totals agree with their lines.
 */
#pragma once

// Records as the client writes them for uploads: every key, flags as booleans.
#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>

namespace records {

inline QString newGuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The fingerprint is derived from deviceId, so two devices with different ids differ in both:
// "device-1" gives "fp-device-1".
inline QJsonObject device(qint64 userId, qint64 storeId, const QString& deviceId = "device-1") {
    return {{"UserId", userId},
            {"StoreId", storeId},
            {"DeviceName", "TEST-PC"},
            {"DeviceId", deviceId},
            {"DeviceType", "windows"},
            {"AppVersion", "1.0.1"},
            {"DeviceFingerprint", "fp-" + deviceId}};
}

// The GUID comes from the caller because the paired record needs the same one. QJsonValue() is a
// JSON null, so the address keys are present without a value. The callers here pass kind 100 for a
// customer, 1 for a vendor and 10 for a warehouse.
inline QJsonObject baseObject(const QString& guid, qint64 storeId, const QString& name, int kind) {
    return {{"ObjectGuid", guid},
            {"Id", 0},
            {"StoreId", storeId},
            {"Name", name},
            {"AddressId", QJsonValue()},
            {"Active", true},
            {"BillingAddressId", QJsonValue()},
            {"ShippingAddressId", QJsonValue()},
            {"BaseObjectTypeId", kind},
            {"TransferStatusId", 0}};
}

inline QJsonObject newCustomer(qint64 storeId, const QString& name, double limit = 500) {
    // Drawn once and used in both halves. A second newGuid() call would leave the two records
    // without a common key, as their numeric ids are still 0.
    const QString guid = newGuid();
    return {{"baseObjectModel", baseObject(guid, storeId, name, 100)},
            {"customerModel", QJsonObject{{"ObjectGuid", guid},
                                          {"Deleted", false},
                                          {"StoreId", storeId},
                                          {"CustomerId", 0},
                                          {"CurrencyId", 1},
                                          {"MaxCreditLimit", limit},
                                          {"IsActive", true},
                                          {"Notes", ""}}}};
}

inline QJsonObject newVendor(qint64 storeId, const QString& name) {
    const QString guid = newGuid();
    // The same pairing as for a customer, with a limit of 1000.5 that is not a whole number.
    return {{"baseObjectModel", baseObject(guid, storeId, name, 1)},
            {"vendorModel", QJsonObject{{"ObjectGuid", guid},
                                        {"Deleted", false},
                                        {"StoreId", storeId},
                                        {"VendorId", 0},
                                        {"CurrencyId", 1},
                                        {"MaxDebitLimit", 1000.5},
                                        {"IsActive", true},
                                        {"Notes", ""}}}};
}

// The halves are named baseObject and warehouse here, without the Model ending used for customers
// and vendors.
inline QJsonObject newWarehouse(qint64 storeId, const QString& name) {
    const QString guid = newGuid();
    return {{"baseObject", baseObject(guid, storeId, name, 10)},
            {"warehouse", QJsonObject{{"ObjectGuid", guid},
                                      {"Id", 0},
                                      {"BaseObjectId", 0},
                                      {"StoreId", storeId},
                                      {"ResponsibleBaseObjectId", QJsonValue()}}}};
}

// A new product made from a downloaded product and mapping.
inline QJsonObject newProduct(QJsonObject product, QJsonObject mapping, const QString& name) {
    // Both arguments are copies, so the caller's downloaded records stay as they were. insert()
    // overwrites an existing key, and fields not named here keep their downloaded values.
    const QString guid = newGuid();
    product.insert("ObjectGuid", guid);
    product.insert("Id", 0);
    product.insert("Name", name);
    product.insert("TransferStatusId", 0);
    // The mapping refers to its product by GUID, as ProductId is reset to 0 just like the
    // product's Id.
    mapping.insert("ObjectGuid", guid);
    mapping.insert("ProductId", 0);
    mapping.insert("Price", 1250.0);
    return {{"productModel", product},
            {"mappingModel", mapping},
            {"categories", QJsonArray{QJsonObject{{"Id", 0}, {"CategoryId", 3}}}}};
}

// StoreId, WarehouseId and the remaining fields are kept, so the new point of sale works on the
// same store and warehouse as the one it was copied from.
inline QJsonObject newPointOfSale(QJsonObject pos, const QString& name) {
    pos.insert("ObjectGuid", newGuid());
    pos.insert("Id", 0);
    pos.insert("Name", name);
    pos.insert("TransferStatusId", 0);
    return pos;
}

// One item leaving the warehouse: the quantity goes to QuantityOut while QuantityIn stays 0. The
// total is computed from the arguments, so 2 pieces at 10.5 give 21.
inline QJsonObject line(qint64 productId, qint64 warehouseId, int quantity, double price) {
    return {{"Id", 0},
            {"JournalVoucherId", 0},
            {"JournalVoucherEntryId", 0},
            {"ProductId", productId},
            {"WarehouseId", warehouseId},
            {"ExpiryDateUtc", ""},
            {"ProductionDateUtc", ""},
            {"QuantityIn", 0},
            {"QuantityOut", quantity},
            {"UnitPrice", price},
            {"InventoryBalance", 0},
            {"TotalCostPrice", quantity * price},
            {"ClientSideGuid", ""},
            {"ClientId", ""}};
}

// pos must be a downloaded record with StoreId, Id and WarehouseId. The one price feeds both the
// total and the line, which keeps them equal: a quantity of 2 gives 21.0 in both places.
inline QJsonObject invoice(const QJsonObject& pos, qint64 productId, int quantity) {
    const double price = 10.5;
    return {{"invoice", QJsonObject{{"Transferred", false},
                                    {"ClientSideGuid", ""},
                                    {"Id", 0},
                                    {"StoreId", pos.value("StoreId")},
                                    {"PointOfSaleId", pos.value("Id")},
                                    {"PaymentMethodId", 1},
                                    {"Reference", ""},
                                    {"PickupFormStore", true},
                                    {"CurrencyId", 1},
                                    {"ExchangeRate", 1.0},
                                    {"TotalAmount", quantity * price},
                                    {"DiscountAmount", 0.0},
                                    {"CustomerId", 2},
                                    {"PaymentAccountId", QJsonValue()},
                                    {"PaymentPrice", QJsonValue()},
                                    {"PaymentRefrence", QJsonValue()},
                                    {"Comment", QJsonValue()}}},
            {"items",
             QJsonArray{line(productId, pos.value("WarehouseId").toInteger(), quantity, price)}}};
}

// The map form of a sale being paid, the body of the payment preparation.
inline QJsonObject invoiceRequest(const QJsonObject& pos, qint64 productId, int currencyId = 1) {
    // The total of 21.0 is written out and belongs to the single line below, 2 pieces at 10.5.
    // Change them together.
    return {{"TransactionCode", ""},
            {"paymentMethodSystemName", ""},
            {"DeliveryOption", QJsonValue()},
            {"ShippingOption", QJsonValue()},
            {"PickupAddress", QJsonValue()},
            {"AddressId", QJsonValue()},
            {"CountryId", QJsonValue()},
            {"StateProvinceId", QJsonValue()},
            {"DistrictId", QJsonValue()},
            {"StoreId", pos.value("StoreId")},
            {"PointOfSaleId", pos.value("Id")},
            {"PaymentMethodId", 1},
            {"CustomerId", 2},
            {"Reference", QJsonValue()},
            {"PickupFormStore", true},
            {"CurrencyId", currencyId},
            {"TotalAmount", 21.0},
            {"ReceiptAmount", 0},
            {"DiscountAmount", 0},
            {"Items", QJsonArray{line(productId, pos.value("WarehouseId").toInteger(), 2, 10.5)}},
            {"paymentinfo", QJsonValue()}};
}

}  // namespace records
