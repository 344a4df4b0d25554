/*
 * Gives typed shapes to the JSON exchanged with the ERP server. An answer enters through a static
 * fromJson or one of the free reader functions and leaves as plain records. An upload goes the
 * other way: a payload function builds the JSON, UserUploadDto wraps it and UploadResponseDto
 * holds the reply. Readers that take a JsonValue have to check the form of the whole answer, while
 * those that take a JsonObject serve parts already known to be objects, such as list entries or
 * nested members.
 */
#pragma once

#include "db/Records.h"
#include "foundation/Json.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace zeltra {

// ---- answers of the download operations ----

struct StoresDto {
    // Base objects are a list of their own beside the stores and employees; nothing in the type
    // pairs entries by position, so the lists may differ in length.
    std::vector<BaseObject> baseObjects;
    std::vector<Store> stores;
    std::vector<StoreEmployee> employees;
    static StoresDto fromJson(const JsonValue& v);
};

struct CustomersDto {
    std::vector<BaseObject> baseObjects;
    std::vector<StoreCustomer> customers;
    static CustomersDto fromJson(const JsonValue& v);
};

struct VendorsDto {
    std::vector<BaseObject> baseObjects;
    std::vector<StoreVendor> vendors;
    static VendorsDto fromJson(const JsonValue& v);
};

struct WarehousesDto {
    std::vector<BaseObject> baseObjects;
    std::vector<Warehouse> warehouses;
    static WarehousesDto fromJson(const JsonValue& v);
};

struct AccountsDto {
    std::vector<Account> accounts;
    // Localized texts are one flat list beside the accounts, not nested in them, so passing on the
    // accounts alone leaves the translations behind.
    std::vector<LocalizedProperty> locales;
    static AccountsDto fromJson(const JsonValue& v);
};

struct AccountingClassDto {
    std::vector<AccountingClass> accountingClasses;
    std::vector<LocalizedProperty> locales;
    static AccountingClassDto fromJson(const JsonValue& v);
};

struct CountryDto {
    std::vector<Country> countries;
    std::vector<LocalizedProperty> locales;
    static CountryDto fromJson(const JsonValue& v);
};

// States and districts are checked and not kept; their locales are.
struct StateProvinceDto {
    std::vector<LocalizedProperty> locales;
    static StateProvinceDto fromJson(const JsonValue& v);
};

struct DistrictDto {
    std::vector<LocalizedProperty> locales;
    static DistrictDto fromJson(const JsonValue& v);
};

struct RolesDto {
    std::vector<CustomerRole> roles;
    std::vector<PermissionRecord> permissionRecords;
    static RolesDto fromJson(const JsonValue& v);
};

struct ProductMappingDto {
    std::vector<Product> products;
    std::vector<StoreProductMapping> productsMappings;
    std::vector<Category> categories;
    std::vector<ProductCategory> productsCategories;
    std::vector<LocalizedProperty> locales;
    static ProductMappingDto fromJson(const JsonValue& v);
};

struct UserDto {
    std::int64_t Id = 0;
    std::int64_t EntityId = 0;
    std::int64_t BaseobjectId = 0;
    std::int64_t StoreId = 0;
    // Not the same member as Id above: uploads carry this number (see UserUploadDto).
    std::int64_t UserId = 0;
    QString Name;
    QString Email;
    static UserDto fromJson(const JsonValue& v);
};

// One product's quantity in one warehouse (the other keys are checked, not kept).
struct ProductQuantity {
    std::int64_t productId = 0;
    std::int64_t warehouseId = 0;
    // A double, so a part quantity such as 2.5 is kept.
    double quantity = 0;
    static ProductQuantity fromJson(const JsonObject& o);
};

struct DataNotification {
    std::int64_t id = 0;
    std::int64_t rowId = 0;
    QString tableName;
    // nullopt differs from an empty text, so test for presence before reading it.
    std::optional<QString> op;
    // Kept as a JSON object, not a typed record, so that one struct can carry a row of whichever
    // table tableName names.
    JsonObject data;
    static DataNotification fromJson(const JsonObject& o);
};

// Answers that are a bare list or a bare value. Each throws AppError naming
// the answer when it does not have that form.
std::vector<StoreCurrencyMapping> storeCurrenciesFromJson(const JsonValue& v);
std::vector<PointOfSale> pointOfSalesFromJson(const JsonValue& v);
std::vector<Sector> storeCategoriesFromJson(const JsonValue& v);
// Read from the answer's text record by record (a store answers some
// 150,000); nullopt with `error` set when the text is not a JSON array.
std::optional<std::vector<ProductQuantity>> quantitiesFromText(QByteArrayView text,
                                                               QString* error);
std::vector<DataNotification> notificationsFromJson(const JsonValue& v);
// "NotificationReceived": an integer.
std::int64_t notificationReceivedFromJson(const JsonValue& v);

// ---- uploads, registrations, sales ----

// Body of every upload: the signed-in user's UserId and the payload.
struct UserUploadDto {
    std::int64_t userId = 0;
    JsonValue data;
    JsonValue toJson() const;
};

struct UploadResponseDto {
    double Id = 0;
    double Status = 0;
    QString Message;
    // Looks at the Status member of the body, not at the HTTP status, which HttpClient::send
    // judges by itself. Exactly 200 passes; 201, or the default 0, counts as refused.
    bool accepted() const { return Status == 200; }
    // The cast cuts a fraction toward zero: 1234.0 gives 1234 and 7.9 gives 7. A double holds
    // whole numbers exactly up to 2^53, which bounds the ids that come through unchanged.
    std::int64_t serverId() const { return static_cast<std::int64_t>(Id); }
    static UploadResponseDto fromJson(const JsonValue& v);
};

// Upload payloads.
JsonValue storeDto(const Store& store, const BaseObject& baseObject);
JsonValue warehouseDto(const BaseObject& baseObject, const Warehouse& warehouse);
JsonValue storeCustomerDto(const BaseObject& baseObject, const StoreCustomer& customer);
// The vendor may be nullopt, so a payload can be built from a base object that has no vendor
// record.
JsonValue storeVendorDto(const BaseObject& baseObject, const std::optional<StoreVendor>& vendor);
JsonValue productDto(const Product& product, const StoreProductMapping& mapping,
                     const std::vector<ProductCategory>& categories);
JsonValue invoiceDto(const PointOfSaleInvoice& invoice,
                     const std::vector<InventoryTransaction>& items);

// One customer with its base object, where CustomersDto carries whole lists; storeCustomerDto
// builds an upload from the same two record types.
struct StoreCustomerDto {
    BaseObject baseObjectModel;
    StoreCustomer customerModel;
    static StoreCustomerDto fromJson(const JsonValue& v);
};

struct StoreVendorDto {
    BaseObject baseObjectModel;
    StoreVendor vendorModel;
    static StoreVendorDto fromJson(const JsonValue& v);
};

// Unlike the customer and vendor pairs, this one is written as well as read, so fromJson and
// toJson must agree on the keys.
struct StoreEmployeeDataDto {
    BaseObject baseObject;
    StoreEmployee employee;
    static StoreEmployeeDataDto fromJson(const JsonValue& v);
    JsonValue toJson() const;
};

struct BaseObjectSearchModelDto {
    std::int64_t id = 0;
    std::optional<QString> email;
    std::optional<QString> name;
    static BaseObjectSearchModelDto fromJson(const JsonObject& o);
};

// "SearchBaseObjects": a list of hits.
std::vector<BaseObjectSearchModelDto> searchResultsFromJson(const JsonValue& v);
// "CustomerDebitBalance": any number.
double customerBalanceFromJson(const JsonValue& v);
// "DeleteRegisterDevice": a boolean.
bool deviceDeletedFromJson(const JsonValue& v);

struct SelectListItem {
    QString Value;
    QString Text;
    static SelectListItem fromJson(const JsonObject& o);
    JsonValue toJson() const;
};

struct PaymentMethodField {
    QString name;
    QString type;
    QString label;
    QString value;
    std::vector<SelectListItem> items;
    static PaymentMethodField fromJson(const JsonObject& o);
    JsonValue toJson() const;
};

// Read and written back: a member added here needs handling in both directions, or it is lost when
// the model becomes JSON again.
struct PaymentMethodModel {
    QString paymentMethodSystemName;
    QString name;
    QString description;
    QString fee;
    double feeAmount = 0;
    bool selected = false;
    QString logoUrl;
    std::vector<PaymentMethodField> fields;
    static PaymentMethodModel fromJson(const JsonObject& o);
    JsonValue toJson() const;
};

struct CheckoutPaymentMethodModel {
    bool allowCredit = false;
    bool credit = false;
    bool allowCashOnDelivery = false;
    bool cashOnDelivery = false;
    std::vector<PaymentMethodModel> paymentMethods;
    bool displayRewardPoints = false;
    std::int64_t rewardPointsBalance = 0;
    std::int64_t rewardPointsToUse = 0;
    std::optional<QString> rewardPointsToUseAmount;
    bool rewardPointsEnoughToPayForOrder = false;
    bool useRewardPoints = false;
    static CheckoutPaymentMethodModel fromJson(const JsonObject& o);
    JsonValue toJson() const;
};

struct PreparePaymentMethodsDto {
    std::int64_t status = 0;
    std::optional<QString> name;
    std::optional<QString> html;
    // The nesting below this runs from checkout model to payment methods, their fields and the
    // select items of a field. It is optional, so check it before use.
    std::optional<CheckoutPaymentMethodModel> data;
    std::optional<QString> message;
    static PreparePaymentMethodsDto fromJson(const JsonValue& v);
    JsonValue toJson() const;
};

struct RegisterSyncDevice {
    std::int64_t UserId = 0;
    std::int64_t StoreId = 0;
    QString DeviceName;
    QString DeviceId;
    QString DeviceType;
    QString AppVersion;
    QString DeviceFingerprint;
    JsonValue toJson() const;
};

// Both values are needed again later: DeviceRegistration sends an id and a pushToken to remove the
// device.
struct RegisterSyncDeviceResponse {
    std::int64_t id = 0;
    QString pushToken;
    static RegisterSyncDeviceResponse fromJson(const JsonValue& v);
};

// The registration record sent to remove a device.
struct DeviceRegistration {
    std::int64_t id = 0;
    QString pushToken;
    JsonValue toJson() const;
};

}  // namespace zeltra
