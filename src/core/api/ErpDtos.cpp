/*
 * Decodes the ERP server's JSON answers into typed records and builds the JSON bodies sent to it.
 * An answer enters as a JsonValue, or as raw text for quantities; its root is checked for the
 * expected form, then each member is read by key with the name of its record passed along, so that
 * an error can say where it arose. Nested records decode themselves through their own fromJson.
 * Some members are read only as a check and then dropped. The functions keep no state between
 * calls, which suits a client that decodes large answers away from the event loop.
 */
#include "ErpDtos.h"

#include "foundation/JsonRead.h"

namespace zeltra {

using namespace json;

namespace {

// Reads the array under `key` into a vector of Rec. Two names are involved: `record` is the
// enclosing answer and goes with a problem in the array itself, while Rec::kRecordName goes with a
// problem in one of its elements.
template <class Rec>
std::vector<Rec> records(const JsonObject& o, const QString& key, const QString& record) {
    return readList(requireArray(o, key, record), Rec::kRecordName,
                    [](const JsonObject& item) { return Rec::fromJson(item); });
}

// Checks an array of records without keeping them.
template <class Rec>
void check(const JsonObject& o, const QString& key, const QString& record) {
    // Each element is fully decoded and the result thrown away; what counts is that a malformed
    // element still ends the whole answer with an error.
    for (const auto& item : requireArray(o, key, record))
        Rec::fromJson(asObject(item, Rec::kRecordName));
}

// A whole answer that is a list of records.
template <class Rec>
std::vector<Rec> recordList(const JsonValue& v, const char* record) {
    // The one name serves both the list and its elements, because a bare list has no enclosing
    // record to name.
    const QString name = QString::fromLatin1(record);
    return readList(asArray(v, name), name, [](const JsonObject& o) { return Rec::fromJson(o); });
}

// Writes the records in the order of the vector; an empty vector gives an empty array, so the key
// that holds it keeps its type.
template <class Rec>
JsonValue rows(const std::vector<Rec>& list) {
    JsonArray out;
    out.reserve(list.size());
    for (const auto& r : list) out.push_back(r.toJson());
    return out;
}

}  // namespace

// The keys start with capitals here, unlike "baseObjects" in the customer, vendor and warehouse
// answers. The braces fill the members by position, so the order of the calls must follow the
// order of the fields in the struct. They also run left to right, so with several bad lists the
// first one decides the error.
StoresDto StoresDto::fromJson(const JsonValue& v) {
    const QString rec = QStringLiteral("StoresDto");
    const auto& o = asObject(v, rec);
    return {records<BaseObject>(o, "BaseObjects", rec), records<Store>(o, "Stores", rec),
            records<StoreEmployee>(o, "Employees", rec)};
}

// The base objects and the customers come as two separate flat lists; nothing here joins them or
// checks that a customer has its base object.
CustomersDto CustomersDto::fromJson(const JsonValue& v) {
    const QString rec = QStringLiteral("CustomersDto");
    const auto& o = asObject(v, rec);
    return {records<BaseObject>(o, "baseObjects", rec),
            records<StoreCustomer>(o, "customers", rec)};
}

VendorsDto VendorsDto::fromJson(const JsonValue& v) {
    const QString rec = QStringLiteral("VendorsDto");
    const auto& o = asObject(v, rec);
    return {records<BaseObject>(o, "baseObjects", rec), records<StoreVendor>(o, "vendors", rec)};
}

WarehousesDto WarehousesDto::fromJson(const JsonValue& v) {
    const QString rec = QStringLiteral("WarehousesDto");
    const auto& o = asObject(v, rec);
    return {records<BaseObject>(o, "baseObjects", rec), records<Warehouse>(o, "warehouses", rec)};
}

// The accounts arrive with their localized texts beside them in "locales", as two lists that are
// not matched up here.
AccountsDto AccountsDto::fromJson(const JsonValue& v) {
    const QString rec = QStringLiteral("AccountsDto");
    const auto& o = asObject(v, rec);
    return {records<Account>(o, "accounts", rec), records<LocalizedProperty>(o, "locales", rec)};
}

AccountingClassDto AccountingClassDto::fromJson(const JsonValue& v) {
    const QString rec = QStringLiteral("AccountingClassDto");
    const auto& o = asObject(v, rec);
    return {records<AccountingClass>(o, "accountingClasses", rec),
            records<LocalizedProperty>(o, "locales", rec)};
}

CountryDto CountryDto::fromJson(const JsonValue& v) {
    const QString rec = QStringLiteral("CountryDto");
    const auto& o = asObject(v, rec);
    return {records<Country>(o, "countries", rec), records<LocalizedProperty>(o, "locales", rec)};
}

// Keeps the localized texts alone. The states must still be present and well formed, but they are
// not passed on.
StateProvinceDto StateProvinceDto::fromJson(const JsonValue& v) {
    const QString rec = QStringLiteral("StateProvinceDto");
    const auto& o = asObject(v, rec);
    check<StateProvince>(o, "states", rec);
    return {records<LocalizedProperty>(o, "locales", rec)};
}

// Works like StateProvinceDto: the districts are decoded for the check and only the locales reach
// the caller.
DistrictDto DistrictDto::fromJson(const JsonValue& v) {
    const QString rec = QStringLiteral("DistrictDto");
    const auto& o = asObject(v, rec);
    check<District>(o, "districts", rec);
    return {records<LocalizedProperty>(o, "locales", rec)};
}

// Both keys are capitalized here, as in StoresDto, and there is no "locales" list.
RolesDto RolesDto::fromJson(const JsonValue& v) {
    const QString rec = QStringLiteral("RolesDto");
    const auto& o = asObject(v, rec);
    return {records<CustomerRole>(o, "Roles", rec),
            records<PermissionRecord>(o, "PermissionRecords", rec)};
}

// One page of the product download. All five arrays are required, so a page with nothing in one of
// them has to carry it as an empty array rather than leave it out.
ProductMappingDto ProductMappingDto::fromJson(const JsonValue& v) {
    const QString rec = QStringLiteral("ProductMappingDto");
    const auto& o = asObject(v, rec);
    return {records<Product>(o, "products", rec),
            records<StoreProductMapping>(o, "productsMappings", rec),
            records<Category>(o, "categories", rec),
            records<ProductCategory>(o, "productsCategories", rec),
            records<LocalizedProperty>(o, "locales", rec)};
}

UserDto UserDto::fromJson(const JsonValue& v) {
    const QString rec = QStringLiteral("UserDto");
    const auto& o = asObject(v, rec);
    UserDto u;
    u.Id = requireInteger(o, "Id", rec);
    u.EntityId = requireInteger(o, "EntityId", rec);
    u.BaseobjectId = requireInteger(o, "BaseobjectId", rec);
    u.StoreId = requireInteger(o, "StoreId", rec);
    u.UserId = requireInteger(o, "UserId", rec);
    u.Name = requireString(o, "Name", rec);
    u.Email = requireString(o, "Email", rec);
    // Checked but not kept: an answer without a proper LangId is refused although UserDto has no
    // use for the value.
    requireInteger(o, "LangId", rec);
    return u;
}

// Keeps three of the nine members it reads. The others are read for the check alone, so a change
// in their form on the server makes the record fail even though no caller sees them. The record
// name differs from the type's name and matches the one used in quantitiesFromText.
ProductQuantity ProductQuantity::fromJson(const JsonObject& o) {
    const QString rec = QStringLiteral("ProductWarehouseInventory");
    ProductQuantity q;
    requireInteger(o, "Id", rec);
    q.productId = requireInteger(o, "ProductId", rec);
    q.warehouseId = requireInteger(o, "WarehouseId", rec);
    requireInteger(o, "StoreId", rec);
    q.quantity = requireFractional(o, "Quantity", rec);
    requireFractional(o, "ReservedQuantity", rec);
    requireFractional(o, "CostPrice", rec);
    optionalString(o, "ExpiryDateUtc", rec);
    optionalString(o, "ProductionDateUtc", rec);
    return q;
}

DataNotification DataNotification::fromJson(const JsonObject& o) {
    const QString rec = QStringLiteral("DataNotification");
    DataNotification n;
    n.id = requireInteger(o, "Id", rec);
    n.rowId = requireInteger(o, "RowId", rec);
    n.tableName = requireString(o, "TableName", rec);
    n.op = optionalString(o, "Op", rec);
    // The changed row stays an undecoded object; tableName and op travel beside it for whoever
    // applies the notification.
    n.data = requireObject(o, "Data", rec);
    optionalString(o, "CreationDateUtc", rec);
    return n;
}

std::vector<StoreCurrencyMapping> storeCurrenciesFromJson(const JsonValue& v) {
    return recordList<StoreCurrencyMapping>(v, "StoreCurrencyMapping");
}

std::vector<PointOfSale> pointOfSalesFromJson(const JsonValue& v) {
    return recordList<PointOfSale>(v, "PointOfSale");
}

std::vector<Sector> storeCategoriesFromJson(const JsonValue& v) {
    return recordList<Sector>(v, "Sector");
}

// Decodes the list element by element straight from the text, so the whole answer never has to
// exist as one JSON tree. There are three outcomes: the records, nullopt with the reason in
// `error` when the text cannot be parsed, or an exception when the JSON is valid but has the wrong
// form.
std::optional<std::vector<ProductQuantity>> quantitiesFromText(QByteArrayView text,
                                                               QString* error) {
    const QString rec = QStringLiteral("ProductWarehouseInventory");
    std::vector<ProductQuantity> out;
    // The callback turns each parsed element into a record at once and lets the element go. An
    // element of the wrong form throws from inside the callback, out through parseElements, and
    // the records collected so far are dropped.
    if (!JsonValue::parseElements(
            text,
            [&](JsonValue&& v) { out.push_back(ProductQuantity::fromJson(asObject(v, rec))); },
            error)) {
        // Valid JSON of another form is refused as the other lists are.
        if (const auto other = JsonValue::parse(text)) asArray(*other, rec);
        // Reached for text that is not valid JSON; the reason is the one parseElements left in
        // `error`. For example, a cut-off `[{"Id":1` ends here, whereas a complete `{"Id":1}`
        // parses the second time and asArray refuses it for not being an array.
        return std::nullopt;
    }
    return out;
}

std::vector<DataNotification> notificationsFromJson(const JsonValue& v) {
    return recordList<DataNotification>(v, "DataNotification");
}

// The answer is a bare integer with no object around it, so the type is tested by hand and the
// message names the operation in place of a record and key.
std::int64_t notificationReceivedFromJson(const JsonValue& v) {
    if (!v.isInteger())
        throw AppError(
            QString::fromLatin1("NotificationReceived: the answer must be an integer, found %1")
                .arg(JsonValue::typeName(v.type())));
    return v.toInteger();
}

// The payload goes under "Data" just as the caller built it, for example by storeDto() or
// productDto(); the envelope adds only the user.
JsonValue UserUploadDto::toJson() const {
    return JsonObject{{"UserId", userId}, {"Data", data}};
}

UploadResponseDto UploadResponseDto::fromJson(const JsonValue& v) {
    const QString rec = QStringLiteral("UploadResponseDto");
    const auto& o = asObject(v, rec);
    UploadResponseDto r{requireNumber(o, "Id", rec), requireNumber(o, "Status", rec),
                        requireString(o, "Message", rec)};
    // serverId() truncates Id to a 64-bit id: a number beyond that range has no id
    // to give (and converting it would be undefined).
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    // The range is half open because -2^63 fits a 64-bit integer and 2^63 does not:
    // 9223372036854774784, the largest double below the limit, passes, and 9223372036854775808 is
    // refused. Writing the test as a negated "in range" also refuses NaN, for which both
    // comparisons are false.
    if (!(r.Id >= -kLimit && r.Id < kLimit))
        fail(rec, QStringLiteral("Id"), QStringLiteral("is out of the range of ids"));
    return r;
}

JsonValue storeDto(const Store& store, const BaseObject& baseObject) {
    return JsonObject{{"store", store.toJson()}, {"baseObject", baseObject.toJson()}};
}

JsonValue warehouseDto(const BaseObject& baseObject, const Warehouse& warehouse) {
    return JsonObject{{"baseObject", baseObject.toJson()}, {"warehouse", warehouse.toJson()}};
}

// Uses the keys "baseObjectModel" and "customerModel", the same ones StoreCustomerDto::fromJson
// reads, and not the plain "baseObject" of the store and warehouse payloads.
JsonValue storeCustomerDto(const BaseObject& baseObject, const StoreCustomer& customer) {
    return JsonObject{{"baseObjectModel", baseObject.toJson()},
                      {"customerModel", customer.toJson()}};
}

// The vendor part may be missing. The "vendorModel" key is then still written, with an empty
// JsonValue, so the payload keeps its shape.
JsonValue storeVendorDto(const BaseObject& baseObject, const std::optional<StoreVendor>& vendor) {
    return JsonObject{{"baseObjectModel", baseObject.toJson()},
                      {"vendorModel", vendor ? JsonValue(vendor->toJson()) : JsonValue()}};
}

JsonValue productDto(const Product& product, const StoreProductMapping& mapping,
                     const std::vector<ProductCategory>& categories) {
    JsonArray links;
    // Only the link's own id and its category are sent; the product is already given by
    // "productModel" in the same payload.
    for (const auto& c : categories)
        links.push_back(JsonObject{{"Id", c.Id}, {"CategoryId", c.CategoryId}});
    return JsonObject{{"productModel", product.toJson()},
                      {"mappingModel", mapping.toJson()},
                      {"categories", links}};
}

// The invoice and its item rows travel in one body, the rows in the order of `items`.
JsonValue invoiceDto(const PointOfSaleInvoice& invoice,
                     const std::vector<InventoryTransaction>& items) {
    return JsonObject{{"invoice", invoice.toJson()}, {"items", rows(items)}};
}

StoreCustomerDto StoreCustomerDto::fromJson(const JsonValue& v) {
    const QString rec = QStringLiteral("StoreCustomerDto");
    const auto& o = asObject(v, rec);
    return {BaseObject::fromJson(requireObject(o, "baseObjectModel", rec)),
            StoreCustomer::fromJson(requireObject(o, "customerModel", rec))};
}

// Both parts are required here, although storeVendorDto() may send a payload without a vendor.
StoreVendorDto StoreVendorDto::fromJson(const JsonValue& v) {
    const QString rec = QStringLiteral("StoreVendorDto");
    const auto& o = asObject(v, rec);
    return {BaseObject::fromJson(requireObject(o, "baseObjectModel", rec)),
            StoreVendor::fromJson(requireObject(o, "vendorModel", rec))};
}

// Reads the same two keys that toJson() writes, so a record can be written out and read back; a
// key changed in one must change in the other.
StoreEmployeeDataDto StoreEmployeeDataDto::fromJson(const JsonValue& v) {
    const QString rec = QStringLiteral("StoreEmployeeDataDto");
    const auto& o = asObject(v, rec);
    return {BaseObject::fromJson(requireObject(o, "baseObject", rec)),
            StoreEmployee::fromJson(requireObject(o, "employee", rec))};
}

JsonValue StoreEmployeeDataDto::toJson() const {
    return JsonObject{{"baseObject", baseObject.toJson()}, {"employee", employee.toJson()}};
}

BaseObjectSearchModelDto BaseObjectSearchModelDto::fromJson(const JsonObject& o) {
    const QString rec = QStringLiteral("BaseObjectSearchModelDto");
    BaseObjectSearchModelDto d;
    d.id = requireInteger(o, "Id", rec);
    d.email = optionalString(o, "Email", rec);
    d.name = optionalString(o, "Name", rec);
    // These descriptive members are read for the check alone; a search result keeps just the id,
    // email and name.
    for (const char* key : {"Description", "City", "Address1", "Address2", "PhoneNumber"})
        optionalString(o, key, rec);
    return d;
}

std::vector<BaseObjectSearchModelDto> searchResultsFromJson(const JsonValue& v) {
    return recordList<BaseObjectSearchModelDto>(v, "BaseObjectSearchModelDto");
}

// The answer is a bare number. It is tested with isNumber rather than isInteger because a balance
// such as 12.5 is as good as a whole one.
double customerBalanceFromJson(const JsonValue& v) {
    if (!v.isNumber())
        throw AppError(
            QString::fromLatin1("CustomerDebitBalance: the answer must be a number, found %1")
                .arg(JsonValue::typeName(v.type())));
    return v.toDouble();
}

// Only a JSON boolean counts: the string "true" or the number 1 is refused, not converted.
bool deviceDeletedFromJson(const JsonValue& v) {
    if (!v.isBool())
        throw AppError(
            QString::fromLatin1("DeleteRegisterDevice: the answer must be a boolean, found %1")
                .arg(JsonValue::typeName(v.type())));
    return v.toBool();
}

SelectListItem SelectListItem::fromJson(const JsonObject& o) {
    const QString rec = QStringLiteral("SelectListItem");
    return {requireString(o, "Value", rec), requireString(o, "Text", rec)};
}

JsonValue SelectListItem::toJson() const {
    return JsonObject{{"Value", Value}, {"Text", Text}};
}

// "Value" and "Items" may be missing. They then become an empty string and an empty list, so later
// code needs no special case, but the difference between missing and empty is lost: toJson()
// writes both keys in either case.
PaymentMethodField PaymentMethodField::fromJson(const JsonObject& o) {
    const QString rec = QStringLiteral("PaymentMethodField");
    PaymentMethodField f;
    f.name = requireString(o, "Name", rec);
    f.type = requireString(o, "Type", rec);
    f.label = requireString(o, "Label", rec);
    f.value = optionalString(o, "Value", rec).value_or(QString());
    if (const auto* items = optionalArray(o, "Items", rec))
        f.items = readList(*items, QStringLiteral("SelectListItem"), SelectListItem::fromJson);
    return f;
}

JsonValue PaymentMethodField::toJson() const {
    JsonArray list;
    for (const auto& i : items) list.push_back(i.toJson());
    return JsonObject{
        {"Name", name}, {"Type", type}, {"Label", label}, {"Value", value}, {"Items", list}};
}

// A method without a fee gets an empty text and the amount 0.0, and toJson() writes them out as
// such. "Fields", in contrast to a field's "Items", must be present even when there is nothing to
// fill in.
PaymentMethodModel PaymentMethodModel::fromJson(const JsonObject& o) {
    const QString rec = QStringLiteral("PaymentMethodModel");
    PaymentMethodModel m;
    m.paymentMethodSystemName = requireString(o, "PaymentMethodSystemName", rec);
    m.name = requireString(o, "Name", rec);
    m.description = requireString(o, "Description", rec);
    m.fee = optionalString(o, "Fee", rec).value_or(QString());
    m.feeAmount = optionalNumber(o, "FeeAmount", rec).value_or(0.0);
    m.selected = requireBool(o, "Selected", rec);
    m.logoUrl = requireString(o, "LogoUrl", rec);
    m.fields = readList(requireArray(o, "Fields", rec), QStringLiteral("PaymentMethodField"),
                        PaymentMethodField::fromJson);
    return m;
}

JsonValue PaymentMethodModel::toJson() const {
    JsonArray list;
    for (const auto& f : fields) list.push_back(f.toJson());
    return JsonObject{{"PaymentMethodSystemName", paymentMethodSystemName},
                      {"Name", name},
                      {"Description", description},
                      {"Fee", fee},
                      {"FeeAmount", feeAmount},
                      {"Selected", selected},
                      {"LogoUrl", logoUrl},
                      {"Fields", list}};
}

// Nearly everything is required; only "RewardPointsToUseAmount" may be missing, and it stays an
// optional so that toJson() can tell a missing text from an empty one.
CheckoutPaymentMethodModel CheckoutPaymentMethodModel::fromJson(const JsonObject& o) {
    const QString rec = QStringLiteral("CheckoutPaymentMethodModel");
    CheckoutPaymentMethodModel m;
    m.allowCredit = requireBool(o, "AllowCredit", rec);
    m.credit = requireBool(o, "Credit", rec);
    m.allowCashOnDelivery = requireBool(o, "AllowCashOnDelivery", rec);
    m.cashOnDelivery = requireBool(o, "CashOnDelivery", rec);
    m.paymentMethods = readList(requireArray(o, "PaymentMethods", rec),
                                QStringLiteral("PaymentMethodModel"), PaymentMethodModel::fromJson);
    m.displayRewardPoints = requireBool(o, "DisplayRewardPoints", rec);
    m.rewardPointsBalance = requireInteger(o, "RewardPointsBalance", rec);
    m.rewardPointsToUse = requireInteger(o, "RewardPointsToUse", rec);
    m.rewardPointsToUseAmount = optionalString(o, "RewardPointsToUseAmount", rec);
    m.rewardPointsEnoughToPayForOrder = requireBool(o, "RewardPointsEnoughToPayForOrder", rec);
    m.useRewardPoints = requireBool(o, "UseRewardPoints", rec);
    return m;
}

// Writes the keys that fromJson() reads, nested methods and their fields included. A member added
// to one side has to be added to the other, or it is lost when the model is written and read back.
JsonValue CheckoutPaymentMethodModel::toJson() const {
    JsonArray list;
    for (const auto& m : paymentMethods) list.push_back(m.toJson());
    return JsonObject{{"AllowCredit", allowCredit},
                      {"Credit", credit},
                      {"AllowCashOnDelivery", allowCashOnDelivery},
                      {"CashOnDelivery", cashOnDelivery},
                      {"PaymentMethods", list},
                      {"DisplayRewardPoints", displayRewardPoints},
                      {"RewardPointsBalance", rewardPointsBalance},
                      {"RewardPointsToUse", rewardPointsToUse},
                      {"RewardPointsToUseAmount",
                       rewardPointsToUseAmount ? JsonValue(*rewardPointsToUseAmount) : JsonValue()},
                      {"RewardPointsEnoughToPayForOrder", rewardPointsEnoughToPayForOrder},
                      {"UseRewardPoints", useRewardPoints}};
}

// The keys mix two spellings, "Status" and "Message" with a capital but "name", "html" and "data"
// without, and toJson() repeats the mix exactly.
PreparePaymentMethodsDto PreparePaymentMethodsDto::fromJson(const JsonValue& v) {
    const QString rec = QStringLiteral("PreparePaymentMethodsDto");
    const auto& o = asObject(v, rec);
    PreparePaymentMethodsDto d;
    d.status = requireInteger(o, "Status", rec);
    d.name = optionalString(o, "name", rec);
    d.html = optionalString(o, "html", rec);
    // Without "data" the payment model stays unset, and the caller has the status and the texts to
    // go by.
    if (const auto* data = optionalObject(o, "data", rec))
        d.data = CheckoutPaymentMethodModel::fromJson(*data);
    d.message = optionalString(o, "Message", rec);
    return d;
}

JsonValue PreparePaymentMethodsDto::toJson() const {
    // Keeps the key of an unset text in the output, with an empty JsonValue in place of the
    // string.
    auto opt = [](const std::optional<QString>& s) { return s ? JsonValue(*s) : JsonValue(); };
    return JsonObject{{"Status", status},
                      {"name", opt(name)},
                      {"html", opt(html)},
                      {"data", data ? data->toJson() : JsonValue()},
                      {"Message", opt(message)}};
}

JsonValue RegisterSyncDevice::toJson() const {
    return JsonObject{{"UserId", UserId},
                      {"StoreId", StoreId},
                      {"DeviceName", DeviceName},
                      {"DeviceId", DeviceId},
                      {"DeviceType", DeviceType},
                      {"AppVersion", AppVersion},
                      {"DeviceFingerprint", DeviceFingerprint}};
}

// The id and push token kept here are the same pair that DeviceRegistration sends when the device
// is to be deleted, so both have to be retained after registering.
RegisterSyncDeviceResponse RegisterSyncDeviceResponse::fromJson(const JsonValue& v) {
    const QString rec = QStringLiteral("RegisterSyncDeviceResponse");
    const auto& o = asObject(v, rec);
    RegisterSyncDeviceResponse r;
    r.id = requireInteger(o, "Id", rec);
    r.pushToken = requireString(o, "PushToken", rec);
    // The fingerprint must be present in the answer, but it is neither kept nor compared with the
    // one sent in RegisterSyncDevice.
    requireString(o, "DeviceFingerprint", rec);
    return r;
}

JsonValue DeviceRegistration::toJson() const {
    return JsonObject{{"Id", id}, {"PushToken", pushToken}};
}

}  // namespace zeltra
