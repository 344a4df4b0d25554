/*
 * Holds the field tables of the records and checks a JSON value against one of them. A table row
 * gives a key, a kind letter ('I' integer, 'R' number, 'B' boolean, 'S' text) and whether null is
 * accepted. checkRecord() walks the table and not the incoming value, and builds a new object from
 * what it finds, so the table decides which keys come out, in which order, and which numbers are
 * written with a fraction. The tables are constants and the check keeps no state, so calls need no
 * particular order.
 */
#include "Records.h"

namespace sandbox {

namespace records {

// The flag true allows null but does not make the key optional: a body without StoreId fails just
// as one without Id does. Moving a row changes the key order of the object that checkRecord()
// returns.
const RecordShape BaseObject{"BaseObject",
                             {{"ObjectGuid", 'S', false},
                              {"Id", 'I', false},
                              {"StoreId", 'I', true},
                              {"Name", 'S', false},
                              {"AddressId", 'I', true},
                              {"Active", 'B', false},
                              {"BillingAddressId", 'I', true},
                              {"ShippingAddressId", 'I', true},
                              {"BaseObjectTypeId", 'I', false},
                              {"TransferStatusId", 'I', false}}};

// The only rows that accept null are the two AvailableIn lists. Their kind is 'S', so a list has
// to arrive as one text; a JSON array such as [1,2] is refused. Latitude and Longitude are 'R', so
// 52 is accepted and comes out as 52.0.
const RecordShape Store{"Store",
                        {{"ObjectGuid", 'S', false},
                         {"Id", 'I', false},
                         {"CategoryId", 'I', false},
                         {"CurrencyId", 'I', false},
                         {"ReportsCurrencyId", 'I', false},
                         {"AcceptingOrders", 'B', false},
                         {"RequiredApprovalForMovingWarehouseItems", 'B', false},
                         {"AllowAddingCategories", 'B', false},
                         {"MaxCategoriesAllowed", 'I', false},
                         {"MaxSellPointsAllowed", 'I', false},
                         {"MaxCustomProductAllowed", 'I', false},
                         {"AllowPromotions", 'B', false},
                         {"AllowShowCustomers", 'B', false},
                         {"ResponsibleBaseEntityObjectId", 'I', false},
                         {"DisplayedNameOnBill", 'B', false},
                         {"AvailableInCountryRegionIds", 'S', true},
                         {"AvailableInStateProvinceIds", 'S', true},
                         {"CountryId", 'I', false},
                         {"StateProvinceId", 'I', false},
                         {"DistrictId", 'I', false},
                         {"Latitude", 'R', false},
                         {"Longitude", 'R', false},
                         {"DefaultPointOfSaleIdForOnlineOrdersId", 'I', false},
                         {"StoreSellingTypeId", 'I', false},
                         {"AllowSalesInDebit", 'B', false},
                         {"InvoiceType", 'I', false},
                         {"ShowSaller", 'B', false},
                         {"ShowTax", 'B', false},
                         {"ShowProductIndex", 'B', false},
                         {"ShowQRCode", 'B', false},
                         {"ShowOrderId", 'B', false},
                         {"ShowPrice", 'B', false},
                         {"ShowFirstName", 'B', false},
                         {"ShowLastName", 'B', false},
                         {"ShowCustomerEmail", 'B', false},
                         {"ShowFaxNumber", 'B', false},
                         {"AllowEditExchangeRate", 'B', false},
                         {"AllowShipping", 'B', false}}};

// There is no Id row, so an Id in the body does not fail the check but is missing from the result.
// Notes may be an empty text, but not null.
const RecordShape StoreCustomer{"StoreCustomer",
                                {{"ObjectGuid", 'S', false},
                                 {"Deleted", 'B', false},
                                 {"StoreId", 'I', false},
                                 {"CustomerId", 'I', false},
                                 {"CurrencyId", 'I', false},
                                 {"MaxCreditLimit", 'R', false},
                                 {"IsActive", 'B', false},
                                 {"Notes", 'S', false}}};

// Runs row for row like StoreCustomer, with VendorId and MaxDebitLimit in the places of CustomerId
// and MaxCreditLimit. A body of the one kind fails as the other at the first of these keys, with a
// "missing" message.
const RecordShape StoreVendor{"StoreVendor",
                              {{"ObjectGuid", 'S', false},
                               {"Deleted", 'B', false},
                               {"StoreId", 'I', false},
                               {"VendorId", 'I', false},
                               {"CurrencyId", 'I', false},
                               {"MaxDebitLimit", 'R', false},
                               {"IsActive", 'B', false},
                               {"Notes", 'S', false}}};

// Here Notes accepts null, unlike in StoreCustomer and StoreVendor, and so do AccountingClassId
// and ShiftId. HireDate is tested only for being a text; its content is not read as a date. The
// balances, Salary and HoursCount are 'R', so 40 hours come out as 40.0.
const RecordShape StoreEmployee{"StoreEmployee",
                                {{"ObjectGuid", 'S', false},
                                 {"MobileInvoicePrefix", 'I', false},
                                 {"NotifyLowBalance", 'B', false},
                                 {"LowBalance", 'R', false},
                                 {"CashBalance", 'R', false},
                                 {"AdvanceBalance", 'R', false},
                                 {"Deleted", 'B', false},
                                 {"StoreId", 'I', false},
                                 {"BaseObjectId", 'I', false},
                                 {"Salary", 'R', false},
                                 {"CurrencyId", 'I', false},
                                 {"Position", 'S', false},
                                 {"HireDate", 'S', false},
                                 {"IsActive", 'B', false},
                                 {"Notes", 'S', true},
                                 {"AccountingClassId", 'I', true},
                                 {"EmploymentTypeId", 'I', false},
                                 {"HoursTypeId", 'I', false},
                                 {"HoursCount", 'R', false},
                                 {"CustomizeAccessList", 'B', false},
                                 {"ShiftId", 'I', true},
                                 {"PreventEmployeeOutShift", 'B', false}}};

// ResponsibleBaseObjectId alone may be null. There is no row for a name, so a Name sent along is
// dropped without an error.
const RecordShape Warehouse{"Warehouse",
                            {{"ObjectGuid", 'S', false},
                             {"Id", 'I', false},
                             {"BaseObjectId", 'I', false},
                             {"StoreId", 'I', false},
                             {"ResponsibleBaseObjectId", 'I', true}}};

// The ids are tested for being integers and nothing more: whether WarehouseId and
// WarehouseBaseObjectId belong together, or exist at all, is not looked at here. AccountingClassId
// and CurrentCustomerId may be null.
const RecordShape PointOfSale{"PointOfSale",
                              {{"ObjectGuid", 'S', false},
                               {"Id", 'I', false},
                               {"Name", 'S', false},
                               {"StoreId", 'I', false},
                               {"WarehouseId", 'I', false},
                               {"WarehouseBaseObjectId", 'I', false},
                               {"AccountingClassId", 'I', true},
                               {"CanSellFromOtherWarehouses", 'B', false},
                               {"CurrentCustomerId", 'I', true},
                               {"Deleted", 'B', false},
                               {"Active", 'B', false},
                               {"TransferStatusId", 'I', false}}};

// BaseProductId may be null, yet BaseQuantity must still be a number in that case, since rows are
// checked one by one and no row depends on another. PicturePath and Barcode may be empty texts but
// not null.
const RecordShape Product{"Product",
                          {{"ObjectGuid", 'S', false},
                           {"Id", 'I', false},
                           {"Name", 'S', false},
                           {"ShortDescription", 'S', false},
                           {"BaseProductId", 'I', true},
                           {"BaseQuantity", 'R', false},
                           {"PicturePath", 'S', false},
                           {"TransferStatusId", 'I', false},
                           {"UseExpiryDate", 'B', false},
                           {"Weight", 'R', false},
                           {"Length", 'R', false},
                           {"Width", 'R', false},
                           {"Height", 'R', false},
                           {"ShippingCalculationTypeId", 'I', false},
                           {"ShipSeparately", 'B', false},
                           {"Barcode", 'S', false}}};

// DeliveryDateId is 'R' although the other ids here are 'I', so a 5 is written back as 5.0.
// Changing the letter would change both what is accepted and how it is spelled. Null is accepted
// for the three DateTimeUtc rows only.
const RecordShape StoreProductMapping{"StoreProductMapping",
                                      {{"ObjectGuid", 'S', false},
                                       {"ProductId", 'I', false},
                                       {"StoreId", 'I', false},
                                       {"RentalPricePeriodId", 'I', false},
                                       {"IsShipEnabled", 'B', false},
                                       {"IsFreeShipping", 'B', false},
                                       {"AdditionalShippingCharge", 'R', false},
                                       {"DeliveryDateId", 'R', false},
                                       {"IsTaxExempt", 'B', false},
                                       {"TaxCategoryId", 'I', false},
                                       {"MinStockQuantity", 'R', false},
                                       {"LowStockActivityId", 'I', false},
                                       {"NotifyAdminForQuantityBelow", 'R', false},
                                       {"BackorderModeId", 'I', false},
                                       {"OrderMinimumQuantity", 'R', false},
                                       {"OrderMaximumQuantity", 'R', false},
                                       {"NotReturnable", 'B', false},
                                       {"DisableBuyButton", 'B', false},
                                       {"PreOrderAvailabilityStartDateTimeUtc", 'S', true},
                                       {"CallForPrice", 'B', false},
                                       {"Price", 'R', false},
                                       {"HasTierPrices", 'B', false},
                                       {"HasDiscountsApplied", 'B', false},
                                       {"AvailableStartDateTimeUtc", 'S', true},
                                       {"AvailableEndDateTimeUtc", 'S', true},
                                       {"CurrencyId", 'I', false}}};

// Keys are compared letter for letter, so PickupFormStore and PaymentRefrence have to be spelled
// in the body exactly as they are here. PaymentAccountId is 'R': 7 comes out as 7.0, while null
// stays null. TotalAmount is not compared with the other amounts.
const RecordShape PointOfSaleInvoice{"PointOfSaleInvoice",
                                     {{"Transferred", 'B', false},
                                      {"ClientSideGuid", 'S', false},
                                      {"Id", 'I', false},
                                      {"StoreId", 'I', false},
                                      {"PointOfSaleId", 'I', false},
                                      {"PaymentMethodId", 'I', false},
                                      {"Reference", 'S', false},
                                      {"PickupFormStore", 'B', false},
                                      {"CurrencyId", 'I', false},
                                      {"ExchangeRate", 'R', false},
                                      {"TotalAmount", 'R', false},
                                      {"DiscountAmount", 'R', false},
                                      {"CustomerId", 'I', true},
                                      {"PaymentAccountId", 'R', true},
                                      {"PaymentPrice", 'R', true},
                                      {"PaymentRefrence", 'S', true},
                                      {"Comment", 'S', true}}};

// No row accepts null, so both dates must be present as texts. QuantityIn, QuantityOut and
// InventoryBalance are 'I', which goes by spelling: 2 passes and 2.0 is refused, whereas UnitPrice
// takes either and writes 2.0.
const RecordShape InventoryTransaction{"InventoryTransaction",
                                       {{"Id", 'I', false},
                                        {"JournalVoucherId", 'I', false},
                                        {"JournalVoucherEntryId", 'I', false},
                                        {"ProductId", 'I', false},
                                        {"WarehouseId", 'I', false},
                                        {"ExpiryDateUtc", 'S', false},
                                        {"ProductionDateUtc", 'S', false},
                                        {"QuantityIn", 'I', false},
                                        {"QuantityOut", 'I', false},
                                        {"UnitPrice", 'R', false},
                                        {"InventoryBalance", 'I', false},
                                        {"TotalCostPrice", 'R', false},
                                        {"ClientSideGuid", 'S', false},
                                        {"ClientId", 'S', false}}};

// The name in the table differs from that of the constant; messages about a value that is no
// object say "expected a ProductCategory object".
const RecordShape ProductCategoryLink{"ProductCategory",
                                      {{"Id", 'I', false}, {"CategoryId", 'I', false}}};

// All rows are required and none may be null. The two ids must be integers, so "12" in quotes is
// refused; the other rows must be texts, so an AppVersion sent as the bare number 2 is refused as
// well.
const RecordShape RegisterSyncDevice{"RegisterSyncDevice",
                                     {{"UserId", 'I', false},
                                      {"StoreId", 'I', false},
                                      {"DeviceName", 'S', false},
                                      {"DeviceId", 'S', false},
                                      {"DeviceType", 'S', false},
                                      {"AppVersion", 'S', false},
                                      {"DeviceFingerprint", 'S', false}}};

// Tests presence and kind alone; an empty Email or Password passes.
const RecordShape LoginRequest{"LoginRequest",
                               {{"Email", 'S', false},
                                {"Password", 'S', false},
                                {"DeviceName", 'S', false},
                                {"DeviceId", 'S', false}}};

// Unlike LoginRequest it identifies the account by an integer Id instead of Email. OldPassword and
// Password are not compared with each other.
const RecordShape ChangePasswordRequest{"ChangePasswordRequest",
                                        {{"Id", 'I', false},
                                         {"OldPassword", 'S', false},
                                         {"Password", 'S', false},
                                         {"DeviceName", 'S', false},
                                         {"DeviceId", 'S', false}}};

}  // namespace records

namespace {

// Supplies the wording for the "expected ..." message. It has to know the same letters as
// hasKind(); one missing here would be reported only as "a value".
const char* kindName(char kind) {
    switch (kind) {
        case 'I':
            return "an integer";
        case 'R':
            return "a number";
        case 'B':
            return "a boolean";
        case 'S':
            return "a text";
        case 'O':
            return "an object";
        case 'A':
            return "an array";
    }
    return "a value";
}

bool hasKind(const Json& v, char kind) {
    switch (kind) {
        case 'I':
            return v.isInteger();
        case 'R':
            return v.isNumber();
        case 'B':
            return v.isBool();
        case 'S':
            return v.isString();
        case 'O':
            return v.isObject();
        case 'A':
            return v.isArray();
    }
    return false;
}

}  // namespace

// Returns a null Json on failure and an object otherwise, so isNull() on the result tells the two
// apart. It stops at the first fault in table order, which need not be the first in the body. The
// error pointer is written without a null test and must be valid; on success the text is left as
// it was. The where argument only prefixes messages: with "body" a missing key reads
// "body.StoreId: missing".
Json checkRecord(const Json& value, const RecordShape& shape, const QString& where,
                 QString* error) {
    if (!value.isObject()) {
        *error =
            QStringLiteral("%1: expected a %2 object").arg(where, QString::fromLatin1(shape.name));
        return Json();
    }
    Json out = Json::object();
    // Only keys in the table are ever looked up, so surplus keys in the value are silently left
    // out of the result.
    for (const FieldShape& f : shape.fields) {
        const QString key = QString::fromLatin1(f.key);
        // The look-up is case-sensitive and returns the first of several equal keys, so later
        // duplicates have no effect.
        const Json* v = value.find(key);
        if (!v) {
            *error = QStringLiteral("%1.%2: missing").arg(where, key);
            return Json();
        }
        // Null has to be handled before the kind test, because hasKind() accepts it for no letter.
        // Leaving the round here also keeps a null in an 'R' row from being rewritten as a number.
        if (v->isNull()) {
            if (!f.nullable) {
                *error = QStringLiteral("%1.%2: null is not allowed").arg(where, key);
                return Json();
            }
            // Appends directly instead of calling set(), which would search the members each time.
            // This relies on a table not listing a key twice.
            out.members().emplace_back(key, Json());
            continue;
        }
        // The message quotes at most 40 bytes of the value, so a large nested one does not flood
        // it. All four parts go into a single arg() call, which fills them in together; with
        // chained calls a "%2" inside the quoted value would be taken for a placeholder.
        if (!hasKind(*v, f.kind)) {
            *error = QStringLiteral("%1.%2: expected %3, got %4")
                         .arg(where, key, QString::fromLatin1(kindName(f.kind)),
                              QString::fromUtf8(v->dump().left(40)));
            return Json();
        }
        // 'R' values are rewritten through Json::real(), so 3 becomes 3.0 and 1.50 becomes 1.5.
        // Values of the other kinds are copied with their literal text unchanged.
        out.members().emplace_back(key, f.kind == 'R' ? Json::real(v->toDouble()) : *v);
    }
    return out;
}

}  // namespace sandbox
