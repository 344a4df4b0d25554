// Records: empty values, JSON reading rules and failures, JSON writing.

#include "db_fixture.h"

#include "db/CurrentSession.h"

#include <QRegularExpression>

namespace zeltra::testing {
namespace {

using RecordsTest = DbTest;

// Leaves out TransferStatusId and AddressId, and holds StoreId as null, so the default tests can
// tell a missing key from a null one. The extra Unknown key with an array value must be ignored by
// the reader, because this text has to decode without an error.
const char* kBaseObject = R"({"ObjectGuid":"g1","Id":4,"StoreId":null,"Name":"Ali","Active":true,
    "BaseObjectTypeId":100,"Unknown":[1,2]})";
// LowBalance, CashBalance, AdvanceBalance and Position are absent on purpose, since their
// fallbacks are checked below. Salary is written as 1200 without a fraction and must still be
// accepted for a real field.
const char* kEmployee = R"({"ObjectGuid":"e","MobileInvoicePrefix":1,"NotifyLowBalance":false,
    "Deleted":false,"StoreId":7,"BaseObjectId":9,"Salary":1200,"CurrencyId":1,"HireDate":"1.2.2024",
    "IsActive":true,"Notes":null,"EmploymentTypeId":2,"HoursTypeId":1,"HoursCount":8,
    "CustomizeAccessList":false,"PreventEmployeeOutShift":true})";
const char* kCustomer = R"({"ObjectGuid":"c","Deleted":false,"StoreId":7,"CustomerId":3,
    "CurrencyId":1,"MaxCreditLimit":500,"IsActive":true,"Notes":null})";
// Unlike the base object text, this one must carry TransferStatusId: a product has no fallback for
// it, and decoding fails when the key is removed.
const char* kProduct = R"({"ObjectGuid":"p","Id":1,"Name":"Tea","BaseQuantity":1,
    "PicturePath":"","TransferStatusId":2,"UseExpiryDate":false,"Weight":0,"Length":0,"Width":0,
    "Height":0,"ShippingCalculationTypeId":1,"ShipSeparately":false})";
const char* kInvoice = R"({"StoreId":7,"PointOfSaleId":2,"PaymentMethodId":1,
    "PickupFormStore":false,"CurrencyId":1,"TotalAmount":7.5,"PaymentAccountId":12})";

// Replaces or removes (value nullptr) one key of a JSON object.
JsonObject with(const char* text, const QString& key, std::optional<JsonValue> value) {
    // An empty optional, passed as {}, drops the key, while nullptr becomes a JSON null stored
    // under the key. The failure cases use both, so missing and null stay separate inputs. The
    // object is rebuilt pair by pair, which keeps the order of the remaining keys.
    JsonObject o = parseObject(text);
    JsonObject out;
    bool seen = false;
    for (const auto& [k, v] : o) {
        if (k == key) {
            seen = true;
            if (value) out.append(k, *value);
        } else {
            out.append(k, v);
        }
    }
    // A key the text lacks is appended at the end. This is how TransferStatusId gets into the base
    // object text, which has no such key.
    if (!seen && value) out.append(key, *value);
    return out;
}

TEST_F(RecordsTest, OptionalKeysTakeTheirDefaults) {
    const auto base = BaseObject::fromJson(parseObject(kBaseObject));
    EXPECT_EQ(base.TransferStatusId, 2);  // absent
    EXPECT_EQ(base.StoreId, std::nullopt);
    EXPECT_EQ(base.AddressId, std::nullopt);
    // An explicit 0 must survive reading; only a missing or null status turns into 2.
    EXPECT_EQ(BaseObject::fromJson(with(kBaseObject, "TransferStatusId", 0)).TransferStatusId, 0);

    PointOfSale pos = PointOfSale::createEmpty();
    JsonObject posJson = pos.toJson();
    posJson.insert("TransferStatusId", nullptr);
    EXPECT_EQ(PointOfSale::fromJson(posJson).TransferStatusId, 2);

    const auto customer = StoreCustomer::fromJson(parseObject(kCustomer));
    EXPECT_EQ(customer.Notes, "");  // NOT NULL column: empty text
    EXPECT_EQ(customer.MaxCreditLimit, 500.0);

    const auto employee = StoreEmployee::fromJson(parseObject(kEmployee));
    EXPECT_EQ(employee.Notes, std::nullopt);  // nullable column: no value
    EXPECT_EQ(employee.LowBalance, 0.0);
    EXPECT_EQ(employee.CashBalance, 0.0);
    EXPECT_EQ(employee.AdvanceBalance, 0.0);
    EXPECT_EQ(employee.Position, "");
    EXPECT_EQ(employee.Salary, 1200.0);

    const auto product = Product::fromJson(parseObject(kProduct));
    EXPECT_EQ(product.ShortDescription, "");
    EXPECT_EQ(product.Barcode, "");
    EXPECT_EQ(product.BaseProductId, std::nullopt);

    // A null ObjectGuid reads as empty text and no new identifier is generated during decoding.
    StoreProductMapping mapping = StoreProductMapping::createEmpty();
    JsonObject mappingJson = mapping.toJson();
    mappingJson.insert("ObjectGuid", nullptr);
    EXPECT_EQ(StoreProductMapping::fromJson(mappingJson).ObjectGuid, "");

    // Most missing invoice values fall back to zero, false or empty text, but ExchangeRate falls
    // back to 1 and PaymentPrice stays without a value.
    const auto invoice = PointOfSaleInvoice::fromJson(parseObject(kInvoice));
    EXPECT_FALSE(invoice.Transferred);
    EXPECT_EQ(invoice.Id, 0);
    EXPECT_EQ(invoice.ClientSideGuid, "");
    EXPECT_EQ(invoice.Reference, "");
    EXPECT_EQ(invoice.ExchangeRate, 1.0);
    EXPECT_EQ(invoice.DiscountAmount, 0.0);
    EXPECT_EQ(invoice.PaymentAccountId, 12.0);
    EXPECT_EQ(invoice.PaymentPrice, std::nullopt);

    // The field is optional, and an empty optional never equals 0, so this proves that a missing
    // DisplayOrder is stored as a real 0.
    EXPECT_EQ(Sector::fromJson(parseObject(R"({"Id":1,"Name":"Food"})")).displayOrder, 0);
    EXPECT_EQ(
        Sector::fromJson(parseObject(R"({"Id":1,"Name":"Food","DisplayOrder":4})")).displayOrder,
        4);
    EXPECT_EQ(Account::fromJson(parseObject(R"({"Id":5,"Name":"Cash","Code":"1",
        "AccountLevelId":1,"CategoryId":1,"AllowedSubAccountsTypes":"","FinancialClassificationId":1})"))
                  .Id,
              5.0);
}

// Every failure names the record and the key.
TEST_F(RecordsTest, DecodingFailuresNameRecordAndKey) {
    // The decoding is wrapped in a function so that it throws inside the loop's try block and not
    // while the table is being built. The last two fields are what the error message must name.
    struct Case {
        const char* what;
        std::function<void()> decode;
        const char* record;
        const char* key;
    };
    // Number kinds are checked in one direction only: a real field takes 1200, but an integer
    // field refuses 4.0 even though its value is whole. A key with a default is still checked for
    // its kind, so the fallback covers missing or null values and not wrong ones. Key names are
    // case sensitive, hence "id" does not satisfy "Id".
    const std::vector<Case> cases = {
        {"required key missing", [] { StoreEmployee::fromJson(with(kEmployee, "Salary", {})); },
         "StoreEmployee", "Salary"},
        {"required key null", [] { Product::fromJson(with(kProduct, "Name", nullptr)); }, "Product",
         "Name"},
        {"status required for products",
         [] { Product::fromJson(with(kProduct, "TransferStatusId", {})); }, "Product",
         "TransferStatusId"},
        {"integer given a fraction", [] { BaseObject::fromJson(with(kBaseObject, "Id", 4.0)); },
         "BaseObject", "Id"},
        {"integer given text", [] { BaseObject::fromJson(with(kBaseObject, "Id", "4")); },
         "BaseObject", "Id"},
        {"flag given a number", [] { BaseObject::fromJson(with(kBaseObject, "Active", 1)); },
         "BaseObject", "Active"},
        {"text given a number", [] { BaseObject::fromJson(with(kBaseObject, "Name", 3)); },
         "BaseObject", "Name"},
        {"real given text", [] { StoreCustomer::fromJson(with(kCustomer, "MaxCreditLimit", "5")); },
         "StoreCustomer", "MaxCreditLimit"},
        {"optional key of the wrong kind",
         [] { BaseObject::fromJson(with(kBaseObject, "AddressId", "x")); }, "BaseObject",
         "AddressId"},
        {"defaulted key of the wrong kind",
         [] { BaseObject::fromJson(with(kBaseObject, "TransferStatusId", true)); }, "BaseObject",
         "TransferStatusId"},
        {"lower camel table, upper camel key",
         [] { Sector::fromJson(parseObject(R"({"id":1,"name":"x"})")); }, "Sector", "Id"},
    };
    for (const auto& c : cases) {
        try {
            c.decode();
            // Records the failure without leaving the loop, so the remaining cases still run. An
            // exception other than AppError is not caught here and ends the test.
            ADD_FAILURE() << c.what << ": decoded";
        } catch (const AppError& e) {
            // The colon belongs to the match, so a longer record name that merely begins with the
            // expected one does not pass.
            EXPECT_TRUE(e.message().startsWith(QLatin1String(c.record) + ":"))
                << c.what << ": " << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("\"%1\"").arg(c.key)))
                << c.what << ": " << e.what();
        }
    }
}

TEST_F(RecordsTest, JsonWritesEveryKeyInFieldOrder) {
    const Warehouse empty = Warehouse::createEmpty();
    const JsonObject o = empty.toJson();
    // Must stop the test on a mismatch, because the loop below uses the same index for the object
    // and the column table.
    ASSERT_EQ(o.size(), Warehouse::table().columns.size());
    for (std::size_t i = 0; i < o.size(); ++i)
        EXPECT_EQ(o.at(i).first, QString::fromLatin1(Warehouse::table().columns[i].name));
    EXPECT_TRUE(o.find("ResponsibleBaseObjectId")->isNull());

    const JsonObject base = BaseObject::createEmpty(100).toJson();
    EXPECT_EQ(*base.find("Active"), JsonValue(true));
    // A new object is written with status 0, not 2. The key has to be written out, since leaving
    // it out would turn 0 into 2 on the next read.
    EXPECT_EQ(*base.find("TransferStatusId"), JsonValue(0));

    Account account;
    account.Id = 5;
    // Id is a real and keeps its fraction as 5.0, while AccountLevelId is an integer and prints as
    // 0. The empty ParentId is written as null instead of being skipped.
    EXPECT_EQ(JsonValue(account.toJson()).serialize(),
              R"({"Id":5.0,"Name":"","Code":"","ParentId":null,"AccountLevelId":0,"CategoryId":0,)"
              R"("AllowedSubAccountsTypes":"","FinancialClassificationId":0})");
    const QByteArray sector = JsonValue(Sector{1, "Food", std::nullopt}.toJson()).serialize();
    EXPECT_EQ(sector, R"({"Id":1,"Name":"Food","DisplayOrder":null})");
}

TEST_F(RecordsTest, JsonRoundTripKeepsEveryField) {
    // The comparisons up to the last block pass the JSON object straight back to the reader,
    // without going through text.
    Product p = Product::createEmpty();
    p.Name = "Tea \"green\"\n";
    p.BaseProductId = 9;
    p.Weight = 0.25;
    p.UseExpiryDate = true;
    EXPECT_EQ(Product::fromJson(p.toJson()), p);

    StoreEmployee e = StoreEmployee::createEmpty();
    e.Notes = "night shift";
    e.ShiftId = 3;
    EXPECT_EQ(StoreEmployee::fromJson(e.toJson()), e);

    Store s = Store::createEmpty();
    // Replaces the empty text set by createEmpty, to show that no value and empty text stay
    // distinct.
    s.AvailableInCountryRegionIds = std::nullopt;
    s.Latitude = 33.5;
    EXPECT_EQ(Store::fromJson(s.toJson()), s);

    PointOfSaleInvoice inv = PointOfSaleInvoice::fromJson(parseObject(kInvoice));
    inv.PaymentRefrence = "r";
    EXPECT_EQ(PointOfSaleInvoice::fromJson(inv.toJson()), inv);

    // Through text as well: reals stay reals, integers stay integers.
    StoreProductMapping m = StoreProductMapping::createEmpty();
    // Integer fields such as StoreId must come back from text without a fraction, because the
    // reader rejects 4.0 for an integer.
    m.Price = 3;
    const auto parsed = JsonValue::parse(JsonValue(m.toJson()).serialize());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(StoreProductMapping::fromJson(parsed->toObject()), m);
}

TEST_F(RecordsTest, EmptyRecords) {
    // Matches a random (version 4) UUID in lower case without braces: the third group starts with
    // 4 and the fourth with 8, 9, a or b.
    const QRegularExpression uuid(
        "^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    const auto a = BaseObject::createEmpty(10);
    const auto b = BaseObject::createEmpty(10);
    EXPECT_NE(a.ObjectGuid, b.ObjectGuid);
    EXPECT_TRUE(uuid.match(a.ObjectGuid).hasMatch()) << a.ObjectGuid.toStdString();
    EXPECT_EQ(a.StoreId, 7);  // the current store
    EXPECT_EQ(a.AddressId, 0);
    EXPECT_EQ(a.BaseObjectTypeId, 10);
    EXPECT_TRUE(a.Active);
    EXPECT_EQ(a.TransferStatusId, 0);

    // Only some records draw a new identifier or the current store: a customer gets store 7 but an
    // empty ObjectGuid, and an employee gets store 0.
    EXPECT_EQ(StoreCustomer::createEmpty().ObjectGuid, "");
    EXPECT_EQ(StoreCustomer::createEmpty().StoreId, 7);
    EXPECT_EQ(StoreEmployee::createEmpty().StoreId, 0);
    EXPECT_EQ(StoreEmployee::createEmpty().BaseObjectId, 1);
    EXPECT_EQ(StoreEmployee::createEmpty().AccountingClassId, std::nullopt);
    EXPECT_TRUE(uuid.match(PointOfSale::createEmpty().ObjectGuid).hasMatch());
    EXPECT_EQ(Warehouse::createEmpty().ResponsibleBaseObjectId, std::nullopt);

    // The new store takes its responsible object from the session user, so 42 here must reappear
    // below.
    currentUser().UserId = 42;
    const Store s = Store::createEmpty();
    EXPECT_EQ(s.ResponsibleBaseEntityObjectId, 42);
    EXPECT_EQ(s.StoreSellingTypeId, 1);
    EXPECT_EQ(s.InvoiceType, 1);
    EXPECT_EQ(s.AvailableInCountryRegionIds, "");
    // The session user is shared state that the fixture does not reset itself. The checks above do
    // not stop the test on failure, so this line is still reached.
    currentUser() = User{};

    const auto m = StoreProductMapping::createEmpty();
    EXPECT_EQ(m.OrderMaximumQuantity, 1000.0);
    EXPECT_EQ(m.DeliveryDateId, 1.0);
    EXPECT_EQ(m.StoreId, 7);
    EXPECT_EQ(Product::createEmpty().BaseQuantity, 1.0);

    // The arguments are product, outgoing quantity, warehouse, total cost and unit price. Here 3
    // units at 2.5 give the total of 7.5, and the incoming quantity stays 0.
    const auto t = InventoryTransaction::object(11, 3, 5, 7.5, 2.5);
    EXPECT_EQ(t.ProductId, 11);
    EXPECT_EQ(t.QuantityIn, 0);
    EXPECT_EQ(t.QuantityOut, 3);
    EXPECT_EQ(t.WarehouseId, 5);
    EXPECT_EQ(t.UnitPrice, 2.5);
    EXPECT_EQ(t.TotalCostPrice, 7.5);
    EXPECT_EQ(t.ClientSideGuid, "");
    EXPECT_EQ(t.ClientId, "");
    EXPECT_EQ(t.toMap().size(), 14);

    const User blank;
    EXPECT_EQ(blank.Id, 1);
    EXPECT_EQ(blank.LangId, 1);
    const QVariantMap map = blank.toMap();
    EXPECT_EQ(map.size(), 26);
    // Checks the stored type, since a number would also convert to a bool when read.
    EXPECT_EQ(map.value("synced").typeId(), QMetaType::Bool);
    // A missing key would convert to 0, so the expected 1 also proves this exact spelling of the
    // key.
    EXPECT_EQ(map.value("BaseobjectId").toLongLong(), 1);
}

}  // namespace
}  // namespace zeltra::testing
