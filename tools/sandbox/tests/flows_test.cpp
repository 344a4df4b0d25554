// Behaviour behind the answers: product paging, uploads accepted and refused and
// recorded, registration of found persons, the change queue with its batches and
// acknowledgements, the sale's effect on stock, and fresh data on reset.
#include "SandboxClient.h"
#include "TestRecords.h"

#include <functional>

#include <gtest/gtest.h>

#include <set>

namespace {

// A sandbox with 45 products per store, signed in as the owner.
class Flows : public ::testing::Test {
protected:
    // Runs once for the whole suite, so every test shares one process, one login and one pair of
    // ids. Tests still get clean data because SetUp resets it, which means the token and the ids
    // read here have to stay good across resets.
    static void SetUpTestSuite() {
        s_sandbox = new SandboxProcess({"--products", "45", "--customers", "6"});
        s_auth = new Headers(bearer(signIn(*s_sandbox, "owner@zeltra.test", "owner123")));
        // This call needs the login header, so it has to come after the sign-in. The user and
        // store ids it returns feed nearly every request below.
        const QJsonObject info =
            http("POST", s_sandbox->api("DownloadData/info"), {}, *s_auth).object();
        s_userId = info.value("UserId").toInteger();
        s_storeId = info.value("StoreId").toInteger();
    }
    // The suite owns both objects through plain pointers, and nothing else frees them.
    static void TearDownTestSuite() {
        delete s_auth;
        delete s_sandbox;
    }
    // Every test starts from the data the sandbox started with, whatever the
    // tests before it uploaded.
    void SetUp() override {
        // The sizes repeat those on the command line, because the tests count on exactly 45
        // products per store. A failed ASSERT here also keeps the test body from running on
        // leftover data.
        ASSERT_EQ(
            post(s_sandbox->admin("reset"), QJsonObject{{"products", 45}, {"customers", 6}}).status,
            200);
    }

    // The path carries its own query string, so callers build the whole of it. The owner's login
    // goes with each request.
    static Reply apiGet(const QString& path) { return get(s_sandbox->api(path), *s_auth); }
    // Wraps a record in the envelope the upload operations take. The default user id is read at
    // each call, so it is the value SetUpTestSuite stored and not the initial 0. Passing another
    // id changes only the envelope: the login stays the owner's, which is how a test can claim to
    // be someone else.
    static Reply upload(const QString& op, const QJsonValue& data, qint64 userId = s_userId) {
        return post(s_sandbox->api(op), QJsonObject{{"UserId", userId}, {"Data", data}}, *s_auth);
    }
    // An empty list yields an empty object here instead of a crash, so a missing point of sale
    // shows up later as a failed check.
    static QJsonObject firstPointOfSale() {
        return apiGet(QString("DownloadData/GetPointOfSales?storeId=%1").arg(s_storeId))
            .array()
            .first()
            .toObject();
    }
    // Page numbers start at 0, so with 45 products in pages of 20 the last filled page is number
    // 2.
    static QJsonObject productsPage(qint64 storeId, int page) {
        return apiGet(QString("DownloadData/GetProducts?storeId=%1&pageIndex=%2")
                          .arg(storeId)
                          .arg(page))
            .object();
    }

    // These are static because gtest builds a new fixture object for each test, while the process
    // and login have to outlive them all.
    static SandboxProcess* s_sandbox;
    static Headers* s_auth;
    static qint64 s_userId;
    static qint64 s_storeId;
};
SandboxProcess* Flows::s_sandbox = nullptr;
Headers* Flows::s_auth = nullptr;
qint64 Flows::s_userId = 0;
qint64 Flows::s_storeId = 0;

// Collects one integer field from a list of objects for membership checks. Duplicates collapse, so
// the result can't be used to count rows, and a missing field enters the set as 0.
std::set<qint64> ids(const QJsonArray& list, const char* key) {
    std::set<qint64> out;
    for (const QJsonValue& v : list) out.insert(v.toObject().value(key).toInteger());
    return out;
}

// Walks every store page by page and checks that each page stands on its own: whatever its rows
// refer to has to be on the same page, so a client can store a page without waiting for the next.
TEST_F(Flows, ProductPagesHoldEachMappingWithItsProductAndStopShort) {
    const QJsonArray stores = apiGet(QString("DownloadData/GetStores?userId=%1").arg(s_userId))
                                  .object()
                                  .value("Stores")
                                  .toArray();
    // Neither the command line nor the reset names a number of stores, so three is what the
    // sandbox makes when not told otherwise.
    ASSERT_EQ(stores.size(), 3);
    std::set<qint64> seenEverywhere;
    for (const QJsonValue& s : stores) {
        const qint64 storeId = s.toObject().value("Id").toInteger();
        SCOPED_TRACE(storeId);
        std::vector<qsizetype> sizes;
        std::set<qint64> seen;
        // Three pages hold data. The fourth asks past the end and has to come back without
        // mappings, which is how a client learns to stop.
        for (int page = 0; page < 4; ++page) {
            const QJsonObject p = productsPage(storeId, page);
            // The products of this page are the reference set for the mapping, locale and category
            // checks that follow.
            const std::set<qint64> products = ids(p.value("products").toArray(), "Id");
            const QJsonArray mappings = p.value("productsMappings").toArray();
            sizes.push_back(mappings.size());
            for (const QJsonValue& m : mappings) {
                EXPECT_TRUE(products.count(m.toObject().value("ProductId").toInteger()));
                EXPECT_EQ(m.toObject().value("StoreId").toInteger(), storeId);
            }
            // The insert reports false when the id came on an earlier page, so overlapping pages
            // fail here with the id in the message.
            for (qint64 id : products)
                EXPECT_TRUE(seen.insert(id).second) << "on two pages: " << id;
            // The check goes one way: a locale needs its product on the page, but a product
            // without a locale passes.
            for (qint64 id : ids(p.value("locales").toArray(), "EntityId"))
                EXPECT_TRUE(products.count(id));
            // In these link rows Id holds the product's id and CategoryId the category's, so each
            // side is checked against its own list.
            for (qint64 id : ids(p.value("productsCategories").toArray(), "Id"))
                EXPECT_TRUE(products.count(id));
            const std::set<qint64> categories = ids(p.value("categories").toArray(), "Id");
            for (qint64 id : ids(p.value("productsCategories").toArray(), "CategoryId"))
                EXPECT_TRUE(categories.count(id));
            for (const QJsonValue& l : p.value("locales").toArray()) {
                EXPECT_EQ(l.toObject().value("LocaleKeyGroup").toString(), "Product");
                EXPECT_NE(l.toObject().value("LanguageId").toInteger(), 1);
            }
        }
        // The sizes count mappings while the set below counts distinct products. Together they
        // show 20 + 20 + 5 mappings for 45 different products.
        EXPECT_EQ(sizes, (std::vector<qsizetype>{20, 20, 5, 0}));
        EXPECT_EQ(seen.size(), 45u);
        // A mapping pairs with its product by ObjectGuid, so products are never shared by stores.
        for (qint64 id : seen) EXPECT_TRUE(seenEverywhere.insert(id).second) << id;
    }
    // A missing page index is an error and isn't taken as page 0; a negative one is refused in the
    // same way.
    EXPECT_EQ(apiGet("DownloadData/GetProducts?storeId=100").status, 400);
    EXPECT_EQ(apiGet("DownloadData/GetProducts?storeId=100&pageIndex=-1").status, 400);
}

// Sends a table of good and bad uploads, then looks for their traces in two places: the downloads,
// which should show the accepted records, and the log of received requests, which should show the
// refused and rejected ones as well.
TEST_F(Flows, UploadsAreAcceptedRefusedOrRejectedAndRecorded) {
    // The log is emptied first because the counts at the end are exact and may cover only the
    // uploads of this test.
    ASSERT_EQ(http("DELETE", s_sandbox->admin("received")).status, 200);
    const QJsonObject pos = firstPointOfSale();
    const QJsonObject page = productsPage(s_storeId, 0);
    const QJsonObject product = page.value("products").toArray().first().toObject();
    const QJsonObject mapping = page.value("productsMappings").toArray().first().toObject();

    // QJsonObject hands out copies of nested objects, so the inner model is taken out, changed and
    // put back. Changing the copy alone would leave the upload as it was.
    QJsonObject flagAsNumber = records::newCustomer(s_storeId, "Numeric Flag");
    QJsonObject model = flagAsNumber.value("customerModel").toObject();
    model.insert("IsActive", 1);
    flagAsNumber.insert("customerModel", model);
    QJsonObject posWithoutWarehouse = records::newPointOfSale(pos, "Nowhere Till");
    posWithoutWarehouse.insert("WarehouseId", 0);
    // Everything but the item list is kept from a good invoice, so the empty list is the reason
    // for the refusal.
    QJsonObject emptyInvoice = records::invoice(pos, product.value("Id").toInteger(), 1);
    emptyInvoice.insert("items", QJsonArray());
    // One unit sent, one and a half billed (a quantity cut to a whole unit).
    QJsonObject cutQuantity = records::invoice(pos, product.value("Id").toInteger(), 1);
    QJsonArray cutLines = cutQuantity.value("items").toArray();
    QJsonObject cutLine = cutLines.first().toObject();
    // With a unit price of 10 the line still says quantity 1 but bills 15.
    const double billed = 1.5 * cutLine.value("UnitPrice").toDouble();
    cutLine.insert("TotalCostPrice", billed);
    cutLines.replace(0, cutLine);
    cutQuantity.insert("items", cutLines);
    // The head total gets the same amount as the line. With 15 in both places the totals agree
    // with each other, and what remains wrong is the quantity.
    QJsonObject cutHead = cutQuantity.value("invoice").toObject();
    cutHead.insert("TotalAmount", billed);
    cutQuantity.insert("invoice", cutHead);

    // Accepted and Refused both arrive as HTTP 200 and differ only in the Status inside the body.
    // Rejected means the request couldn't be read as a record at all, and that shows in the HTTP
    // status itself.
    enum Outcome { Accepted, Refused, Rejected };  // status 200 / other status / HTTP 400
    // The name serves as the failure trace and as the key under which an accepted id is kept, so
    // the lookups further down depend on its spelling. Adding a row also changes the counts
    // expected from the log.
    const struct {
        const char* name;
        QString op;
        QJsonValue data;
        Outcome outcome;
        qint64 userId;
    } cases[] = {
        {"customer", "UploadData/uploadCustomer",
         records::newCustomer(s_storeId, "Hassan Al-Jifri"), Accepted, s_userId},
        {"customer without name", "UploadData/uploadCustomer",
         records::newCustomer(s_storeId, "  "), Refused, s_userId},
        {"customer of another user", "UploadData/uploadCustomer",
         records::newCustomer(s_storeId, "X"), Refused, 1},
        {"customer of an unknown store", "UploadData/uploadCustomer",
         records::newCustomer(99999, "X"), Refused, s_userId},
        {"flag written as 1", "UploadData/uploadCustomer", flagAsNumber, Rejected, s_userId},
        {"customer without its record", "UploadData/uploadCustomer",
         QJsonObject{{"baseObjectModel", QJsonObject{}}}, Rejected, s_userId},
        {"vendor", "UploadData/uploadVendor", records::newVendor(s_storeId, "Tihama Traders"),
         Accepted, s_userId},
        {"warehouse", "UploadData/uploadWarehouse", records::newWarehouse(s_storeId, "Cold Room"),
         Accepted, s_userId},
        {"warehouse without name", "UploadData/uploadWarehouse",
         records::newWarehouse(s_storeId, ""), Refused, s_userId},
        {"product", "UploadData/uploadProduct",
         records::newProduct(product, mapping, "Sabaa Sesame Oil 1 L"), Accepted, s_userId},
        {"product without name", "UploadData/uploadProduct",
         records::newProduct(product, mapping, ""), Refused, s_userId},
        {"point of sale", "UploadData/uploadPointOfSale",
         records::newPointOfSale(pos, "Express Till"), Accepted, s_userId},
        {"point of sale without warehouse", "UploadData/uploadPointOfSale", posWithoutWarehouse,
         Refused, s_userId},
        {"invoice", "Sales/UploadSalesInvoice",
         records::invoice(pos, product.value("Id").toInteger(), 1), Accepted, s_userId},
        {"invoice without items", "Sales/UploadSalesInvoice", emptyInvoice, Refused, s_userId},
        {"invoice line billing more than its quantity", "Sales/UploadSalesInvoice", cutQuantity,
         Refused, s_userId},
    };
    QJsonObject acceptedIds;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Reply r = upload(c.op, c.data, c.userId);
        // A rejected request has a message but no Status or Id to look at, so the loop moves on.
        if (c.outcome == Rejected) {
            EXPECT_EQ(r.status, 400) << r.body.toStdString();
            EXPECT_FALSE(r.object().value("Message").toString().isEmpty());
            continue;
        }
        // This is an ASSERT because the checks after the loop need the accepted ids; without them
        // they would only report follow-up failures.
        ASSERT_EQ(r.status, 200) << r.body.toStdString();
        const QJsonObject answer = r.object();
        if (c.outcome == Accepted) {
            EXPECT_EQ(answer.value("Status").toInt(), 200);
            EXPECT_GT(answer.value("Id").toInteger(), 0);
            acceptedIds.insert(c.name, answer.value("Id"));
        } else {
            EXPECT_NE(answer.value("Status").toInt(), 200);
            EXPECT_FALSE(answer.value("Message").toString().isEmpty());
        }
    }
    // Sent with the plain http call, since the upload helper can only produce valid JSON.
    EXPECT_EQ(http("POST", s_sandbox->api("UploadData/uploadCustomer"), "not json", *s_auth).status,
              400);

    // Accepted records come back in the downloads under their new ids.
    const QJsonObject customers =
        apiGet(QString("DownloadData/GetCustomers?storeId=%1").arg(s_storeId)).object();
    // One id has to lead to both rows: the customer row holds it as CustomerId, the base object
    // row as Id.
    EXPECT_TRUE(ids(customers.value("customers").toArray(), "CustomerId")
                    .count(acceptedIds.value("customer").toInteger()));
    EXPECT_TRUE(ids(customers.value("baseObjects").toArray(), "Id")
                    .count(acceptedIds.value("customer").toInteger()));
    const QJsonObject warehouses =
        apiGet(QString("DownloadData/GetWarehouses?storeId=%1").arg(s_storeId)).object();
    // A new warehouse shares its id with its base object, so the number from the upload answer is
    // expected in both fields.
    for (const QJsonValue& w : warehouses.value("warehouses").toArray()) {
        if (w.toObject().value("Id") != acceptedIds.value("warehouse")) continue;
        EXPECT_EQ(w.toObject().value("BaseObjectId"), acceptedIds.value("warehouse"));
    }
    EXPECT_TRUE(ids(warehouses.value("baseObjects").toArray(), "Id")
                    .count(acceptedIds.value("warehouse").toInteger()));
    // The store had 45 products, so the accepted one is the 46th. It belongs on page 2, which
    // grows from 5 entries to 6, and the first two pages stay as they were.
    const QJsonObject lastPage = productsPage(s_storeId, 2);
    EXPECT_TRUE(ids(lastPage.value("products").toArray(), "Id")
                    .count(acceptedIds.value("product").toInteger()));
    EXPECT_TRUE(ids(lastPage.value("productsMappings").toArray(), "ProductId")
                    .count(acceptedIds.value("product").toInteger()));

    // What was received, by kind, with the body as the client wrote it.
    const Reply received = get(s_sandbox->admin("received"));
    // The dots belong to the key names: "uploads.customer" is a single key and not a path into
    // nested objects.
    const QJsonObject r = received.object();
    // Six customer rows in the table plus the body that was not JSON make seven, so even an
    // unreadable upload is recorded.
    EXPECT_EQ(r.value("uploads.customer").toArray().size(), 7);
    EXPECT_EQ(r.value("uploads.vendor").toArray().size(), 1);
    EXPECT_EQ(r.value("uploads.product").toArray().size(), 2);
    EXPECT_EQ(r.value("invoices").toArray().size(), 3);
    // The raw bytes are searched because parsing would make 500 and 500.0 equal. The comma right
    // after the number rules out a rewritten 500.0.
    EXPECT_TRUE(received.body.contains("\"MaxCreditLimit\":500,"))
        << "the body is kept with its literals";
    // Entries are expected in order of arrival, so the first one is the accepted customer that
    // opens the table. Each entry keeps the request body next to the answer given.
    const QJsonObject firstCustomer = r.value("uploads.customer").toArray().first().toObject();
    EXPECT_EQ(firstCustomer.value("body")
                  .toObject()
                  .value("Data")
                  .toObject()
                  .value("baseObjectModel")
                  .toObject()
                  .value("Name"),
              "Hassan Al-Jifri");
    EXPECT_EQ(firstCustomer.value("answer").toObject().value("Status"), 200);
}

// A new record sent again with the same ObjectGuid (its first answer was lost)
// is the record the first upload made, never a second one; a different
// ObjectGuid is a new record.
TEST_F(Flows, ANewRecordSentTwiceIsOneRecord) {
    const QJsonObject pos = firstPointOfSale();
    const QJsonObject page = productsPage(s_storeId, 0);
    const QJsonObject product = page.value("products").toArray().first().toObject();
    const QJsonObject mapping = page.value("productsMappings").toArray().first().toObject();
    // The records are made by functions because the test needs two separate ones of each kind. The
    // lambdas that capture by reference use locals of this test, which live until the loop is
    // done.
    const struct {
        const char* name;
        QString op;
        std::function<QJsonObject()> make;
    } cases[] = {
        {"customer", "UploadData/uploadCustomer",
         [] { return records::newCustomer(s_storeId, "Twice Sent"); }},
        {"vendor", "UploadData/uploadVendor",
         [] { return records::newVendor(s_storeId, "Twice Traders"); }},
        {"warehouse", "UploadData/uploadWarehouse",
         [] { return records::newWarehouse(s_storeId, "Twice Room"); }},
        {"product", "UploadData/uploadProduct",
         [&] { return records::newProduct(product, mapping, "Twice Rice"); }},
        {"point of sale", "UploadData/uploadPointOfSale",
         [&] { return records::newPointOfSale(pos, "Twice Till"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built once and sent twice, so both uploads carry the same ObjectGuid. The third upload
        // calls make() again and has the same name but another ObjectGuid, which shows that the
        // name plays no part in the match.
        const QJsonObject record = c.make();
        const qint64 first = upload(c.op, record).object().value("Id").toInteger();
        const qint64 again = upload(c.op, record).object().value("Id").toInteger();
        const qint64 other = upload(c.op, c.make()).object().value("Id").toInteger();
        // Without this check two failed uploads would both read as id 0 and pass as the same
        // record.
        EXPECT_GT(first, 0);
        EXPECT_EQ(again, first);
        EXPECT_NE(other, first);
    }
}

TEST_F(Flows, ASaleTakesItsQuantityFromTheWarehouse) {
    const QJsonObject pos = firstPointOfSale();
    const qint64 warehouseId = pos.value("WarehouseId").toInteger();
    // Downloads the quantities anew at each call, so the same helper gives the stock before and
    // after the sale. A product without a row in this warehouse gives -1, which is also too little
    // for the search below to pick.
    auto quantityOf = [&](qint64 productId) {
        for (const QJsonValue& q :
             apiGet(QString("DownloadData/GetQuantities?storeId=%1").arg(s_storeId)).array()) {
            const QJsonObject o = q.toObject();
            if (o.value("ProductId").toInteger() == productId &&
                o.value("WarehouseId").toInteger() == warehouseId)
                return o.value("Quantity").toDouble();
        }
        return -1.0;
    };
    qint64 productId = 0;
    double before = 0;
    // Looks for the first product with at least 3 units, so the sale can be met from stock. On the
    // break, the variable before still holds that product's quantity; if none has enough,
    // productId stays 0 and the test stops at the ASSERT.
    for (const QJsonValue& p : productsPage(s_storeId, 0).value("products").toArray()) {
        before = quantityOf(p.toObject().value("Id").toInteger());
        if (before >= 3) {
            productId = p.toObject().value("Id").toInteger();
            break;
        }
    }
    ASSERT_GT(productId, 0);
    const Reply r = upload("Sales/UploadSalesInvoice", records::invoice(pos, productId, 3));
    ASSERT_EQ(r.object().value("Status").toInt(), 200) << r.body.toStdString();
    // A stock of 12, for example, has to read 9 after the sale.
    EXPECT_DOUBLE_EQ(quantityOf(productId), before - 3);
}

TEST_F(Flows, FoundPersonsRegisterOnceAsCustomerVendorOrEmployee) {
    // The search text has no @ sign, so it is only a piece of an address and the match can't
    // depend on the full one.
    const QJsonArray found =
        apiGet("Utils/SearchBaseObjects?emailOrPhone=MAIL.TEST&type=100").array();
    ASSERT_FALSE(found.isEmpty());
    // An empty text is contained in every address, so a plain substring search would return
    // everybody; the answer has to be nobody.
    EXPECT_TRUE(apiGet("Utils/SearchBaseObjects?emailOrPhone=&type=100").array().isEmpty());
    EXPECT_TRUE(
        apiGet("Utils/SearchBaseObjects?emailOrPhone=nobody-at-all&type=100").array().isEmpty());
    const QJsonObject person = found.last().toObject();
    const qint64 personId = person.value("Id").toInteger();
    // The phone number finds the same person.
    EXPECT_TRUE(ids(apiGet("Utils/SearchBaseObjects?emailOrPhone=" +
                           person.value("PhoneNumber").toString() + "&type=100")
                        .array(),
                    "Id")
                    .count(personId));

    // Customer and employee registration use this same query, so one person ends up in both roles.
    const QString query =
        QString("?userId=%1&storeId=%2&baseObjectId=%3").arg(s_userId).arg(s_storeId).arg(personId);
    // The second call has to return the whole first answer again, ids and ObjectGuid included, and
    // not an error or a new record.
    const QJsonObject first = apiGet("UploadData/RegisterCustomer" + query).object();
    const QJsonObject again = apiGet("UploadData/RegisterCustomer" + query).object();
    EXPECT_EQ(first, again);
    EXPECT_EQ(first.value("baseObjectModel").toObject().value("Id").toInteger(), personId);
    EXPECT_EQ(first.value("customerModel").toObject().value("ObjectGuid"),
              first.value("baseObjectModel").toObject().value("ObjectGuid"));
    EXPECT_EQ(first.value("customerModel").toObject().value("StoreId").toInteger(), s_storeId);
    const QJsonArray customers =
        apiGet(QString("DownloadData/GetCustomers?storeId=%1").arg(s_storeId))
            .object()
            .value("customers")
            .toArray();
    // Each match adds 1. The rows are counted by hand because a set of ids would hide a second
    // copy.
    qsizetype copies = 0;
    for (const QJsonValue& c : customers)
        copies += c.toObject().value("CustomerId").toInteger() == personId;
    EXPECT_EQ(copies, 1);

    const QJsonObject employee = apiGet("UploadData/RegisterEmployee" + query).object();
    EXPECT_EQ(employee.value("employee").toObject().value("BaseObjectId").toInteger(), personId);
    EXPECT_EQ(apiGet(QString("UploadData/RegisterVendor?userId=%1&storeId=%2&baseObjectId=987654")
                         .arg(s_userId)
                         .arg(s_storeId))
                  .status,
              404);
    // The login is the owner's but the query names user 1. Here that is an HTTP 403, while the
    // uploads report the same mismatch inside an HTTP 200 answer.
    EXPECT_EQ(apiGet(QString("UploadData/RegisterVendor?userId=1&storeId=%1&baseObjectId=%2")
                         .arg(s_storeId)
                         .arg(personId))
                  .status,
              403);
}

TEST_F(Flows, PaymentPreparationOffersMethodsWithTheirFields) {
    const QJsonObject pos = firstPointOfSale();
    const qint64 productId = productsPage(s_storeId, 0)
                                 .value("products")
                                 .toArray()
                                 .first()
                                 .toObject()
                                 .value("Id")
                                 .toInteger();
    const QJsonObject answer = post(s_sandbox->api("Sales/PreparePaymentMethods"),
                                    records::invoiceRequest(pos, productId), *s_auth)
                                   .object();
    EXPECT_EQ(answer.value("Status").toInt(), 200);
    const QJsonArray methods = answer.value("data").toObject().value("PaymentMethods").toArray();
    ASSERT_GE(methods.size(), 2);
    // These flags are gathered over all methods: it is enough that one of them has a fee and one
    // asks for a transaction code.
    bool withFee = false;
    QSet<QString> fieldTypes;
    bool transactionCode = false;
    for (const QJsonValue& m : methods) {
        withFee = withFee || m.toObject().value("FeeAmount").toDouble() > 0;
        // The logo is served by the sandbox itself.
        const Reply logo = get(m.toObject().value("LogoUrl").toString());
        EXPECT_EQ(logo.status, 200);
        // Checks the opening bytes of a PNG file. The hex escape ends before the P, which isn't a
        // hex digit.
        EXPECT_TRUE(logo.body.startsWith("\x89PNG"));
        for (const QJsonValue& f : m.toObject().value("Fields").toArray()) {
            fieldTypes.insert(f.toObject().value("Type").toString());
            transactionCode =
                transactionCode || f.toObject().value("Name").toString() == "TransactionCode";
            // A select field without choices could never be filled in by the client.
            if (f.toObject().value("Type") == "select") {
                EXPECT_FALSE(f.toObject().value("Items").toArray().isEmpty());
            }
        }
    }
    EXPECT_TRUE(withFee);
    EXPECT_TRUE(transactionCode);
    EXPECT_TRUE(fieldTypes.contains("label") && fieldTypes.contains("select") &&
                fieldTypes.contains("text"));

    QJsonObject emptyCart = records::invoiceRequest(pos, productId);
    emptyCart.insert("Items", QJsonArray());
    const QJsonObject refused =
        post(s_sandbox->api("Sales/PreparePaymentMethods"), emptyCart, *s_auth).object();
    EXPECT_NE(refused.value("Status").toInt(), 200);
    // The key has to be present with a null value; a missing key would read as undefined and fail
    // this check.
    EXPECT_TRUE(refused.value("data").isNull());

    // The cash customers have no balance; an unknown customer is not found.
    EXPECT_EQ(apiGet("Sales/CustomerDebitBalance?customerId=2").body, "0.0");
    EXPECT_EQ(apiGet("Sales/CustomerDebitBalance?customerId=987654").status, 404);
}

// Follows one device from registration to removal. The steps build on each other: each part knows
// exactly what the parts before it left in the queue, so an added fetch or acknowledgement changes
// later results.
TEST_F(Flows, TheChangeQueueServesBatchesOfTwentyUntilAcknowledged) {
    const Reply registered = post(s_sandbox->api("Sync/RegisterSyncDevice"),
                                  records::device(s_userId, s_storeId, "queue-device"), *s_auth);
    ASSERT_EQ(registered.status, 200);
    const QString token = registered.object().value("PushToken").toString();
    const qint64 deviceId = registered.object().value("Id").toInteger();
    // Registering the same device again keeps its registration and its queue.
    EXPECT_EQ(post(s_sandbox->api("Sync/RegisterSyncDevice"),
                   records::device(s_userId, s_storeId, "queue-device"), *s_auth)
                  .object()
                  .value("PushToken")
                  .toString(),
              token);
    const Reply queued =
        post(s_sandbox->admin("changes"), QJsonObject{{"tableName", "Product"}, {"count", 45}});
    ASSERT_EQ(queued.object().value("queued").toInt(), 45) << queued.body.toStdString();

    auto fetch = [&] { return apiGet("DownloadData/GetNotifications?pushToken=" + token).array(); };
    // Acknowledges by the highest id the client has seen, not one change at a time.
    auto ack = [&](qint64 maxId) {
        return apiGet(QString("DownloadData/NotificationReceived?userId=%1&maxNotificationId=%2")
                          .arg(s_userId)
                          .arg(maxId));
    };
    std::vector<qsizetype> batches;
    std::set<qint64> rows;
    for (int round = 0; round < 4; ++round) {
        const QJsonArray batch = fetch();
        batches.push_back(batch.size());
        // The empty batch is recorded before leaving, which gives the final 0 in the expected
        // sizes. It has no last entry to acknowledge.
        if (batch.isEmpty()) break;
        // Without an acknowledgement the same batch comes again.
        EXPECT_EQ(fetch(), batch);
        for (const QJsonValue& n : batch) rows.insert(n.toObject().value("RowId").toInteger());
        // Changes come in rising id order, so the last id covers the whole batch. The answer is
        // the number of changes dropped: 20, 20, then 5.
        const Reply r = ack(batch.last().toObject().value("Id").toInteger());
        EXPECT_EQ(r.body, QByteArray::number(batch.size()));
    }
    EXPECT_EQ(batches, (std::vector<qsizetype>{20, 20, 5, 0}));
    EXPECT_EQ(rows.size(), 45u) << "each change is about another product";

    // A change shows in the next download too.
    const Reply one =
        post(s_sandbox->admin("changes"), QJsonObject{{"tableName", "StoreCustomer"}, {"op", "d"}});
    // The queue was drained by the loop above, so the first entry is the change just made.
    const QJsonObject note = fetch().first().toObject();
    EXPECT_EQ(note.value("Op"), "d");
    // A change carries its record in the same lists the full download uses, here under
    // "customers", so a client can read both alike.
    const QJsonObject changed =
        note.value("Data").toObject().value("customers").toArray().first().toObject();
    EXPECT_TRUE(changed.value("Deleted").toBool());
    for (const QJsonValue& c :
         apiGet(QString("DownloadData/GetCustomers?storeId=%1").arg(s_storeId))
             .object()
             .value("customers")
             .toArray())
        if (c.toObject().value("ObjectGuid") == changed.value("ObjectGuid")) {
            EXPECT_TRUE(c.toObject().value("Deleted").toBool());
        }

    // Only what was delivered is dropped.
    post(s_sandbox->admin("changes"), QJsonObject{{"tableName", "Store"}});
    // Two changes are waiting: the customer one, already fetched, and the store one, queued since.
    // The id given lies above both, yet only the fetched one may go, or a change arriving between
    // fetch and acknowledgement would be lost. Fetching before this line would turn the answer
    // into 2.
    EXPECT_EQ(ack(1000000).body, "1");
    EXPECT_EQ(fetch().size(), 1);

    // A change with data written by hand is queued as written.
    const QJsonObject handWritten{
        {"tableName", "Warehouse"}, {"op", "d"}, {"rowId", 777}, {"data", QJsonObject{}}};
    ASSERT_EQ(post(s_sandbox->admin("changes"), handWritten).status, 200);
    const QJsonArray last = fetch();
    // The store change was fetched but not acknowledged, so it comes again ahead of this one;
    // hence the last entry and not the first.
    EXPECT_EQ(last.last().toObject().value("RowId").toInteger(), 777);
    EXPECT_EQ(last.last().toObject().value("Data").toObject(), QJsonObject{});

    EXPECT_EQ(apiGet("DownloadData/GetNotifications?pushToken=unknown").status, 404);
    EXPECT_EQ(post(s_sandbox->admin("changes"), QJsonObject{{"tableName", "Nothing"}}).status, 400);
    // Without data of its own a change has to find its row in the store, so an unknown row id is
    // an error. The handwritten change above named row 777 and needed no such row.
    EXPECT_EQ(
        post(s_sandbox->admin("changes"), QJsonObject{{"tableName", "Product"}, {"rowId", 987654}})
            .status,
        400);

    const QJsonObject registration{{"Id", deviceId}, {"PushToken", token}};
    EXPECT_EQ(post(s_sandbox->api("Sync/DeleteRegisterDevice"), registration, *s_auth).body,
              "true");
    // Removing a device twice is not an error: the second answer just says there was nothing to
    // remove. After that its token is as unknown as one never issued.
    EXPECT_EQ(post(s_sandbox->api("Sync/DeleteRegisterDevice"), registration, *s_auth).body,
              "false");
    EXPECT_EQ(apiGet("DownloadData/GetNotifications?pushToken=" + token).status, 404);
}

// Uses a process of its own, started with default sizes, so the odd sizes asked for here never
// reach the shared sandbox. The login is made before the reset and has to survive it.
TEST(Reset, GivesFreshDataOfTheAskedSize) {
    SandboxProcess sb;
    const Headers auth = bearer(signIn(sb, "owner@zeltra.test", "owner123"));
    const QJsonObject summary =
        post(sb.admin("reset"),
             QJsonObject{{"stores", 1}, {"products", 7}, {"pageSize", 5}, {"seed", 42}})
            .object();
    EXPECT_EQ(summary.value("storeList").toArray().size(), 1);
    const QJsonObject stores = get(sb.api("DownloadData/GetStores?userId=501"), auth).object();
    ASSERT_EQ(stores.value("Stores").toArray().size(), 1);
    const qint64 storeId =
        stores.value("Stores").toArray().first().toObject().value("Id").toInteger();
    // Returns the number of mappings on a page. Seven products in pages of five give 5 and then 2.
    auto page = [&](int i) {
        return get(sb.api(QString("DownloadData/GetProducts?storeId=%1&pageIndex=%2")
                              .arg(storeId)
                              .arg(i)),
                   auth)
            .object()
            .value("productsMappings")
            .toArray()
            .size();
    };
    EXPECT_EQ(page(0), 5);
    EXPECT_EQ(page(1), 2);
    // The same seed gives the same data.
    const QByteArray before =
        get(sb.api(QString("DownloadData/GetProducts?storeId=%1&pageIndex=0").arg(storeId)), auth)
            .body;
    post(sb.admin("reset"),
         QJsonObject{{"stores", 1}, {"products", 7}, {"pageSize", 5}, {"seed", 42}});
    EXPECT_EQ(
        get(sb.api(QString("DownloadData/GetProducts?storeId=%1&pageIndex=0").arg(storeId)), auth)
            .body,
        before);
    // Only the seed differs from the reset before, so a changed body shows that the seed really
    // drives the data.
    post(sb.admin("reset"),
         QJsonObject{{"stores", 1}, {"products", 7}, {"pageSize", 5}, {"seed", 43}});
    EXPECT_NE(
        get(sb.api(QString("DownloadData/GetProducts?storeId=%1&pageIndex=0").arg(storeId)), auth)
            .body,
        before);
}

}  // namespace
