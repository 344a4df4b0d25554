// Decoding of the server answers and encoding of the request bodies, without a server.

#include "api/ErpDtos.h"
#include "api/IdentityApi.h"
#include "foundation/Error.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <limits>

using namespace zeltra;

namespace {

// Throws std::runtime_error, not AppError, on malformed JSON. failure() catches only AppError, so
// a typo in a test literal ends the test with an exception instead of passing for a refused
// answer.
JsonValue parse(const char* text) {
    QString error;
    auto v = JsonValue::parse(QByteArray(text), &error);
    if (!v) throw std::runtime_error(("bad test JSON: " + error).toStdString());
    return *v;
}

// The error text of decoding, or nullopt when it decoded.
std::optional<QString> failure(const std::function<void()>& decode) {
    // Only AppError counts as a refusal. Any other exception passes through to gtest and fails the
    // test, so a crash in a decoder or a bad literal is not taken for the expected error. The
    // returned optional is engaged even if the message is empty.
    try {
        decode();
    } catch (const AppError& e) {
        return e.message();
    }
    return std::nullopt;
}

// Wraps a record whose fromJson takes the JsonValue itself, so the decoder also decides what
// happens when the answer is not an object; the "[]" row of the refusal table relies on that. The
// decoded record is dropped, as only the error matters there.
template <class Rec>
std::function<void(const JsonValue&)> whole() {
    return [](const JsonValue& v) { Rec::fromJson(v); };
}
// For records that are read as an element of a list, whose fromJson takes an object. The
// conversion by toObject() runs inside the returned function, hence inside failure() when the
// table is worked through.
template <class Rec>
std::function<void(const JsonValue&)> element() {
    return [](const JsonValue& v) { Rec::fromJson(v.toObject()); };
}

// The %1 is filled with the text of a number, not with a number, because the tests depend on how
// the quantity is spelled: 3 and 3.0 must reach the parser as different literals.
const char* kQuantity =
    R"({"Id":1,"ProductId":7,"WarehouseId":201,"StoreId":100,"Quantity":%1,"ReservedQuantity":0.0,"CostPrice":1.5})";

// Returns an owning QByteArray. It converts to const char* in calls such as
// parse(quantity("3.0")), where the temporary lives until the whole expression ends and parse()
// has made its own copy.
QByteArray quantity(const char* literal) {
    return QString::fromLatin1(kQuantity).arg(QLatin1String(literal)).toUtf8();
}

// Fee and FeeAmount are left out on purpose: OptionalKeysTakeTheirDefaults reads this text to
// check their defaults. Adding either key would make that check pointless.
const char* kMethod =
    R"({"PaymentMethodSystemName":"Payments.Cash","Name":"Cash","Description":"At the till",
    "Selected":false,"LogoUrl":"/logo.png","Fields":[]})";

// Carries both ExpiresOn and ExpiresDate. The second is there to show that the decoded answer
// keeps its whole object, not just the keys that have a member.
const char* kLogin =
    R"({"Id":1,"Token":"t","ExpiresOn":"1.1.2030","Message":"ok","IsAuthenticated":true,
    "Email":"a@b.c","Name":"A","UserSecret":"us-1","ExpiresDate":"1.1.2030"})";

}  // namespace

// Answers that must not decode: the text names the record and the key at fault.
TEST(ApiDecode, RefusedAnswersNameTheRecordAndTheKey) {
    // One refused answer. json owns its bytes because some rows are built at run time. record and
    // key are pieces of text looked for in the error message; they need not be the decoded type or
    // a real key, as in the array row, which expects the word "object".
    struct Case {
        const char* what;
        std::function<void(const JsonValue&)> decode;
        QByteArray json;
        QString record, key;
    };
    // The record named is the one at fault, which may sit deeper than the one decoded: a role
    // without SystemName is decoded through RolesDto but reported as CustomerRole, and a select
    // item without Text as SelectListItem. Most rows break one thing, so the message can only come
    // from that. The Id rows probe the range of a signed 64-bit integer: 9223372036854775808 is
    // one more than its maximum, 9223372036854775807.
    const Case cases[] = {
        {"integer Quantity", element<ProductQuantity>(), quantity("3"), "ProductWarehouseInventory",
         "Quantity"},
        {"roles without permission records", whole<RolesDto>(), R"({"Roles":[]})", "RolesDto",
         "PermissionRecords"},
        {"role without SystemName", whole<RolesDto>(),
         R"({"Roles":[{"Id":1,"Name":"A"}],"PermissionRecords":[]})", "CustomerRole", "SystemName"},
        {"numeric Email at sign-in", whole<LoginResponse>(),
         R"({"Id":1,"Message":"m","IsAuthenticated":true,"Email":5})", "LoginResponse", "Email"},
        {"numeric UserSecret", whole<LoginResponse>(),
         R"({"Id":1,"Message":"m","IsAuthenticated":true,"UserSecret":false})", "LoginResponse",
         "UserSecret"},
        {"sign-in without Id", whole<LoginResponse>(), R"({"Message":"m","IsAuthenticated":true})",
         "LoginResponse", "Id"},
        {"sign-in with null Message", whole<LoginResponse>(),
         R"({"Id":1,"Message":null,"IsAuthenticated":true})", "LoginResponse", "Message"},
        {"sign-in with text IsAuthenticated", whole<LoginResponse>(),
         R"({"Id":1,"Message":"m","IsAuthenticated":"true"})", "LoginResponse", "IsAuthenticated"},
        {"sign-in answer that is an array", whole<LoginResponse>(), "[]", "LoginResponse",
         "object"},
        {"user without LangId", whole<UserDto>(),
         R"({"Id":1,"EntityId":7,"BaseobjectId":10,"StoreId":100,"UserId":501,"Name":"O","Email":"o@x"})",
         "UserDto", "LangId"},
        {"user with real Id", whole<UserDto>(),
         R"({"Id":1.0,"EntityId":7,"BaseobjectId":10,"StoreId":100,"UserId":501,"Name":"O","Email":"o@x","LangId":1})",
         "UserDto", "Id"},
        {"products page without locales", whole<ProductMappingDto>(),
         R"({"products":[],"productsMappings":[],"categories":[],"productsCategories":[]})",
         "ProductMappingDto", "locales"},
        {"customers under a capital key", whole<CustomersDto>(),
         R"({"BaseObjects":[],"Customers":[]})", "CustomersDto", "baseObjects"},
        {"state without Name", whole<StateProvinceDto>(), R"({"states":[{"Id":101}],"locales":[]})",
         "StateProvince", "Name"},
        {"locale with integer text", whole<CountryDto>(),
         R"({"countries":[],"locales":[{"Id":1,"EntityId":1,"LanguageId":2,"LocaleKeyGroup":"Country","LocaleKey":"Name","LocaleValue":3}]})",
         "LocalizedProperty", "LocaleValue"},
        {"notification without Data", element<DataNotification>(),
         R"({"Id":1,"RowId":2,"TableName":"Product"})", "DataNotification", "Data"},
        {"notification with text Data", element<DataNotification>(),
         R"({"Id":1,"RowId":2,"TableName":"Product","Data":"{}"})", "DataNotification", "Data"},
        {"upload answer without Message", whole<UploadResponseDto>(), R"({"Id":5,"Status":200})",
         "UploadResponseDto", "Message"},
        {"upload answer with text Status", whole<UploadResponseDto>(),
         R"({"Id":5,"Status":"200","Message":""})", "UploadResponseDto", "Status"},
        // Ids that no 64-bit id can hold (found by fuzzing: the truncation was undefined).
        {"upload answer with a huge Id", whole<UploadResponseDto>(),
         R"({"Id":1e300,"Status":200,"Message":""})", "UploadResponseDto", "Id"},
        {"upload answer with Id 2^63", whole<UploadResponseDto>(),
         R"({"Id":9223372036854775808,"Status":200,"Message":""})", "UploadResponseDto", "Id"},
        {"upload answer with a hugely negative Id", whole<UploadResponseDto>(),
         R"({"Id":-1e19,"Status":200,"Message":""})", "UploadResponseDto", "Id"},
        {"search hit with numeric Email", element<BaseObjectSearchModelDto>(),
         R"({"Id":3,"Email":42})", "BaseObjectSearchModelDto", "Email"},
        {"search hit with numeric City", element<BaseObjectSearchModelDto>(),
         R"({"Id":3,"City":1})", "BaseObjectSearchModelDto", "City"},
        {"vendor registration with null vendorModel", whole<StoreVendorDto>(),
         "{\"baseObjectModel\":" + JsonValue(BaseObject{}.toJson()).serialize() +
             ",\"vendorModel\":null}",
         "StoreVendorDto", "vendorModel"},
        {"device answer without DeviceFingerprint", whole<RegisterSyncDeviceResponse>(),
         R"({"Id":1,"PushToken":"p"})", "RegisterSyncDeviceResponse", "DeviceFingerprint"},
        {"payment preparation without Status", whole<PreparePaymentMethodsDto>(),
         R"({"data":null})", "PreparePaymentMethodsDto", "Status"},
        {"payment model with real reward points", whole<PreparePaymentMethodsDto>(),
         R"({"Status":200,"data":{"AllowCredit":true,"Credit":false,"AllowCashOnDelivery":false,"CashOnDelivery":false,
             "PaymentMethods":[],"DisplayRewardPoints":false,"RewardPointsBalance":1.5,"RewardPointsToUse":0,
             "RewardPointsEnoughToPayForOrder":false,"UseRewardPoints":false}})",
         "CheckoutPaymentMethodModel", "RewardPointsBalance"},
        {"payment method without Fields", element<PaymentMethodModel>(),
         R"({"PaymentMethodSystemName":"P","Name":"N","Description":"D","Selected":true,"LogoUrl":"l"})",
         "PaymentMethodModel", "Fields"},
        {"payment method with text FeeAmount", element<PaymentMethodModel>(),
         R"({"PaymentMethodSystemName":"P","Name":"N","Description":"D","FeeAmount":"1","Selected":true,"LogoUrl":"l","Fields":[]})",
         "PaymentMethodModel", "FeeAmount"},
        {"select item without Text", element<PaymentMethodField>(),
         R"({"Name":"Bank","Type":"select","Label":"Bank","Items":[{"Value":"1"}]})",
         "SelectListItem", "Text"},
    };
    for (const Case& c : cases) {
        // Parsed outside failure(), so the lambda below holds nothing but the decoding under test.
        const JsonValue v = parse(c.json.constData());
        const auto error = failure([&] { c.decode(v); });
        // ASSERT, not EXPECT: the next two lines dereference the optional, which must not happen
        // when it is empty. The price is that the first answer that decodes ends the test and
        // later rows are not tried.
        ASSERT_TRUE(error) << c.what << " decoded";
        // A case-sensitive substring search, so the wording of the message may change as long as
        // the record name stays in it. Case matters for the customers row, which must report
        // baseObjects although the answer holds BaseObjects.
        EXPECT_TRUE(error->contains(c.record)) << c.what << ": " << error->toStdString();
        EXPECT_TRUE(error->contains(c.key)) << c.what << ": " << error->toStdString();
    }
}

// The spelling of the number decides, not its value: 3.0 is a whole number and passes, while 3 is
// refused. An exponent form with a fraction passes too, 2.5e1 being read as 25.
TEST(ApiDecode, QuantityAcceptsOnlyAFractionalLiteral) {
    EXPECT_EQ(ProductQuantity::fromJson(parse(quantity("3.0")).toObject()).quantity, 3.0);
    const ProductQuantity q = ProductQuantity::fromJson(parse(quantity("2.5e1")).toObject());
    EXPECT_EQ(q.quantity, 25.0);
    EXPECT_EQ(q.productId, 7);
    EXPECT_EQ(q.warehouseId, 201);
    EXPECT_TRUE(failure([] { ProductQuantity::fromJson(parse(quantity("3")).toObject()); }));
}

// A rejected sign-in is still a valid answer: Id 0 and IsAuthenticated false decode without an
// error, and the reason is found in message. Token is null here and ExpiresOn is absent, so both
// ways of having no value are covered.
TEST(ApiDecode, SignInAnswerDefaultsAndKeepsTheWholeObject) {
    // Without Token and ExpiresOn both read as "", null Email/Name/UserSecret are accepted.
    const LoginResponse bare = LoginResponse::fromJson(parse(
        R"({"Id":0,"Message":"Invalid email or password","IsAuthenticated":false,"Token":null,"Email":null,"Name":null,"UserSecret":null})"));
    EXPECT_EQ(bare.token, "");
    EXPECT_EQ(bare.expiresOn, "");
    EXPECT_FALSE(bare.isAuthenticated);
    EXPECT_EQ(bare.message, "Invalid email or password");

    // The opposite case, with each key filled, so that a default cannot hide a member that was
    // never read.
    const LoginResponse full = LoginResponse::fromJson(parse(kLogin));
    EXPECT_EQ(full.id, 1);
    EXPECT_EQ(full.token, "t");
    EXPECT_EQ(full.expiresOn, "1.1.2030");
    EXPECT_TRUE(full.isAuthenticated);
    // data is wrapped in a JsonValue again because the comparison is made with a freshly parsed
    // value, not with text.
    EXPECT_EQ(JsonValue(full.data), parse(kLogin));  // every key, in order, ExpiresDate included
}

// Counterpart of the refusal table: these keys may be missing or null, and the record then holds a
// fixed default or no value. Making one of them required would refuse answers that are accepted
// here.
TEST(ApiDecode, OptionalKeysTakeTheirDefaults) {
    // A store category without DisplayOrder has display order 0.
    const Sector sector = Sector::fromJson(parse(R"({"Id":4,"Name":"Pharmacy"})").toObject());
    EXPECT_EQ(sector.id, 4);
    EXPECT_EQ(sector.displayOrder, 0);

    // A payment method without Fee and FeeAmount; an integer FeeAmount reads as a double.
    const PaymentMethodModel cash = PaymentMethodModel::fromJson(parse(kMethod).toObject());
    EXPECT_EQ(cash.fee, "");
    EXPECT_EQ(cash.feeAmount, 0.0);
    EXPECT_TRUE(cash.fields.empty());
    // 500 without a fraction is fine for FeeAmount, unlike Quantity, where an integer literal is
    // refused. The two number rules must not be merged.
    EXPECT_EQ(
        PaymentMethodModel::fromJson(
            parse(R"({"PaymentMethodSystemName":"P","Name":"N","Description":"D","Fee":"500 YER",
                            "FeeAmount":500,"Selected":true,"LogoUrl":"l","Fields":[]})")
                .toObject())
            .feeAmount,
        500.0);

    // A field without Items and Value; null Items read the same.
    for (const char* json :
         {R"({"Name":"Code","Type":"text","Label":"Code"})",
          R"({"Name":"Code","Type":"text","Label":"Code","Value":null,"Items":null})"}) {
        // Runs once with the keys absent and once with them null, and the json text is streamed so
        // a failure tells which of the two it was.
        const PaymentMethodField f = PaymentMethodField::fromJson(parse(json).toObject());
        EXPECT_EQ(f.value, "") << json;
        EXPECT_TRUE(f.items.empty()) << json;
    }

    // data null or absent: no payment-method model.
    for (const char* json :
         {R"({"Status":400,"name":null,"html":null,"data":null,"Message":"The cart is empty"})",
          R"({"Status":400})"}) {
        // Status 400 is data, not a decoding error: the caller gets a record with the status set
        // and no model. Only a missing Status is refused, as the table above shows.
        const PreparePaymentMethodsDto d = PreparePaymentMethodsDto::fromJson(parse(json));
        EXPECT_EQ(d.status, 400) << json;
        EXPECT_FALSE(d.data) << json;
    }

    // Notifications: CreationDateUtc as a text or absent, Op null.
    for (
        const char* json :
        {R"({"Id":9,"RowId":3,"TableName":"Product","Op":null,"Data":{"Price":5.0},"CreationDateUtc":"2024-05-01T10:00:00Z"})",
         R"({"Id":9,"RowId":3,"TableName":"Product","Data":{"Price":5.0}})"}) {
        // Data is required and must be an object, whereas Op and CreationDateUtc may be left out.
        // The first text has Op null and the second has no Op at all; both must give an empty op.
        const DataNotification n = DataNotification::fromJson(parse(json).toObject());
        EXPECT_EQ(n.id, 9) << json;
        EXPECT_EQ(n.rowId, 3) << json;
        EXPECT_FALSE(n.op) << json;
        EXPECT_EQ(JsonValue(n.data), parse(R"({"Price":5.0})")) << json;
    }

    // Search hits keep id, e-mail and name; null and absent read as no value.
    const BaseObjectSearchModelDto hit = BaseObjectSearchModelDto::fromJson(
        parse(R"({"Id":3,"Email":null,"Description":"Customer","City":"Aden","Address2":null})")
            .toObject());
    // The answer also holds Description, City and Address2. They are tolerated, but the table
    // shows that a City of the wrong type is still refused.
    EXPECT_EQ(hit.id, 3);
    EXPECT_FALSE(hit.email);
    EXPECT_FALSE(hit.name);
}

// Id may be written as a real here, 57.0 giving 57, while UserDto refuses 1.0 for its Id. Status
// is equally lenient, 200.0 being accepted.
TEST(ApiDecode, UploadAnswerIdIsTruncatedAndARefusalIsNoError) {
    const UploadResponseDto accepted =
        UploadResponseDto::fromJson(parse(R"({"Id":57.0,"Status":200,"Message":""})"));
    EXPECT_EQ(accepted.serverId(), 57);
    EXPECT_TRUE(accepted.accepted());
    EXPECT_EQ(UploadResponseDto::fromJson(parse(R"({"Id":1000001,"Status":200.0,"Message":""})"))
                  .serverId(),
              1000001);
    // The lowest 64-bit value, -2^63, is still a valid id, while the refusal table rejects +2^63.
    // The accepted range therefore includes its lower end and stops short of 2^63, and a range
    // check must not treat the two ends alike.
    EXPECT_EQ(UploadResponseDto::fromJson(
                  parse(R"({"Id":-9223372036854775808,"Status":200,"Message":""})"))
                  .serverId(),
              std::numeric_limits<std::int64_t>::min());
    // Decoding succeeds for a refused upload. Callers have to ask accepted() and can show Message,
    // since no exception tells them.
    const UploadResponseDto refused = UploadResponseDto::fromJson(
        parse(R"({"Id":0,"Status":403,"Message":"Store 9 is not yours"})"));
    EXPECT_FALSE(refused.accepted());
    EXPECT_EQ(refused.Message, "Store 9 is not yours");
}

// An empty list is valid but a missing one is not: the same page without locales, or roles without
// PermissionRecords, is refused in the table above.
TEST(ApiDecode, EmptyListsDecodeToEmptyLists) {
    const ProductMappingDto page = ProductMappingDto::fromJson(parse(
        R"({"products":[],"productsMappings":[],"categories":[],"productsCategories":[],"locales":[]})"));
    EXPECT_TRUE(page.products.empty());
    EXPECT_TRUE(page.productsMappings.empty());
    EXPECT_TRUE(page.categories.empty());
    EXPECT_TRUE(page.productsCategories.empty());
    EXPECT_TRUE(page.locales.empty());
    const RolesDto roles = RolesDto::fromJson(parse(R"({"Roles":[],"PermissionRecords":[]})"));
    EXPECT_TRUE(roles.roles.empty());
    EXPECT_TRUE(roles.permissionRecords.empty());
}

// The ids arrive as 2, 1, 101, so sorting by id would be noticed. ParentId is absent, null and 1
// in turn, and the first two are both accepted.
TEST(ApiDecode, ListsKeepTheServersOrder) {
    const CountryDto places = CountryDto::fromJson(parse(
        R"({"countries":[{"Id":2,"Name":"B"},{"Id":1,"Name":"A","ParentId":null},{"Id":101,"Name":"C","ParentId":1}],"locales":[]})"));
    // Must stop the test on a wrong size, because the lines below index into the list.
    ASSERT_EQ(places.countries.size(), 3u);
    EXPECT_EQ(places.countries[0].Id, 2);
    EXPECT_EQ(places.countries[1].Id, 1);
    EXPECT_FALSE(places.countries[1].ParentId);
    // Comparing the optional with 1 also proves that it holds a value, as an empty optional is
    // never equal to a number.
    EXPECT_EQ(places.countries[2].ParentId, 1);
}

// A round trip: the answer is decoded, written again and compared with the parsed original. It
// includes the null RewardPointsToUseAmount and the empty html and Fee, so toJson has to write
// such keys too instead of dropping them.
TEST(ApiDecode, PaymentRecordsReadWhatTheyWrite) {
    const JsonValue answer = parse(R"({"Status":200,"name":"Checkout","html":"","data":{
        "AllowCredit":true,"Credit":false,"AllowCashOnDelivery":false,"CashOnDelivery":false,
        "PaymentMethods":[{"PaymentMethodSystemName":"Payments.BankTransfer","Name":"Bank transfer",
          "Description":"D","Fee":"","FeeAmount":0.0,"Selected":true,"LogoUrl":"/l.png",
          "Fields":[{"Name":"Bank","Type":"select","Label":"Bank","Value":"1",
                     "Items":[{"Value":"1","Text":"Zeltra Bank"},{"Value":"2","Text":"Aden Bank"}]}]}],
        "DisplayRewardPoints":false,"RewardPointsBalance":0,"RewardPointsToUse":0,"RewardPointsToUseAmount":null,
        "RewardPointsEnoughToPayForOrder":false,"UseRewardPoints":false},"Message":""})");
    const PreparePaymentMethodsDto d = PreparePaymentMethodsDto::fromJson(answer);
    // Both assertions guard the dereference and the index that follow.
    ASSERT_TRUE(d.data);
    ASSERT_EQ(d.data->paymentMethods.size(), 1u);
    // A reference into d, which stays valid because d is const and lives to the end of the test.
    const PaymentMethodField& bank = d.data->paymentMethods[0].fields.at(0);
    ASSERT_EQ(bank.items.size(), 2u);
    EXPECT_EQ(bank.items[1].Text, "Aden Bank");
    EXPECT_EQ(d.toJson(), answer);
}

// Bodies are written with the keys in the agreed order.
TEST(ApiEncode, BodiesKeepTheirKeyOrder) {
    // The records stay almost entirely at their defaults, since only the names and order of the
    // outer keys are compared here.
    BaseObject bo;
    bo.Name = "Aden";
    Store store;
    Warehouse warehouse;
    StoreCustomer customer;
    Product product;
    StoreProductMapping mapping;
    PointOfSaleInvoice invoice;
    // Joins the outer keys in the order in which the object yields them; nested objects are not
    // entered. One string per body lets a single comparison catch a missing, extra or misplaced
    // key.
    auto keys = [](const JsonValue& v) {
        QStringList out;
        for (const auto& [k, value] : v.toObject()) out << k;
        return out.join(',');
    };
    const std::pair<JsonValue, const char*> cases[] = {
        {LoginRequest{"a@b.c", "pw", "pc", "dev"}.toJson(), "Email,Password,DeviceName,DeviceId"},
        {ChangePasswordRequest{7, "old", "new", "pc", "dev"}.toJson(),
         "Id,OldPassword,Password,DeviceName,DeviceId"},
        {UserUploadDto{}.toJson(), "UserId,Data"},
        {storeDto(store, bo), "store,baseObject"},
        {warehouseDto(bo, warehouse), "baseObject,warehouse"},
        {storeCustomerDto(bo, customer), "baseObjectModel,customerModel"},
        {storeVendorDto(bo, std::nullopt), "baseObjectModel,vendorModel"},
        {productDto(product, mapping, {{}}), "productModel,mappingModel,categories"},
        {invoiceDto(invoice, {}), "invoice,items"},
        {RegisterSyncDevice{}.toJson(),
         "UserId,StoreId,DeviceName,DeviceId,DeviceType,AppVersion,DeviceFingerprint"},
        {DeviceRegistration{5, "p"}.toJson(), "Id,PushToken"},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(keys(value), expected);
}

// Compares the exact serialized text, so names, order, defaults and the compact form without
// spaces are all fixed. A default-built body still writes each key: an unset Data goes out as null
// and an unset text as "".
TEST(ApiEncode, ValuesOfTheBodies) {
    EXPECT_EQ(UserUploadDto{}.toJson().serialize(), R"({"UserId":0,"Data":null})");
    EXPECT_EQ(
        RegisterSyncDevice{}.toJson().serialize(),
        R"({"UserId":0,"StoreId":0,"DeviceName":"","DeviceId":"","DeviceType":"","AppVersion":"","DeviceFingerprint":""})");
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // comma inside {12, "abc"} would otherwise split the macro argument.
    EXPECT_EQ((DeviceRegistration{12, "abc"}.toJson().serialize()),
              R"({"Id":12,"PushToken":"abc"})");
    // The third value, the new password, is written under Password, and the old one under
    // OldPassword. Swapping the two in the initializer would still compile.
    EXPECT_EQ((ChangePasswordRequest{7, "o", "n", "pc", "d"}.toJson().serialize()),
              R"({"Id":7,"OldPassword":"o","Password":"n","DeviceName":"pc","DeviceId":"d"})");
    BaseObject bo;
    // No vendor is written as an explicit null, not by leaving the key out. The other direction is
    // stricter: StoreVendorDto refuses an answer whose vendorModel is null.
    EXPECT_TRUE(storeVendorDto(bo, std::nullopt).toObject().find("vendorModel")->isNull());
    Product product;
    product.Id = 8;
    StoreProductMapping mapping;
    // Copies the list out of the body within this one statement, because the body itself is a
    // temporary and is gone once the statement ends.
    const JsonValue categories =
        *productDto(product, mapping, {{8, 3}, {8, 11}}).toObject().find("categories");
    // One entry per category, in the order given, with the product id 8 repeated in both.
    EXPECT_EQ(categories.serialize(), R"([{"Id":8,"CategoryId":3},{"Id":8,"CategoryId":11}])");
}
