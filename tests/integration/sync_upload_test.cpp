// The upload pass against zeltra-sandbox: its state sequence for each kind of
// pending row, accepted versus refused versus failed requests, and a second
// pass while one runs.

#include "sync_fixture.h"

#include "foundation/Profile.h"
#include "i18n/Messages.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <functional>

using namespace zeltra;
using namespace zeltra::test;

// Runs upload passes against the sandbox and checks them from three sides: the states the pass
// pushed, the requests the sandbox recorded, and the local rows afterwards. A test starts with
// freshSession(), which empties what earlier tests left on both sides, so pending rows and faults
// have to be made after it. The small builders below insert those rows straight through the DAOs,
// and upload() then runs a pass on a new UploadBloc. State sequences are compared as letters from
// kinds(), where the place of an extra P tells which stage of the pass had something to report.
ZELTRA_SYNC_WORLD();

namespace {

// The store the owner's session is in after sign-in; rows made here carry it so that they belong
// to that session's store.
constexpr std::int64_t kStore = 100;
constexpr std::int64_t kWarehouse = 200;  // the store's first warehouse

MyAppDatabase& db() {
    return OpenDatabase::get();
}

// The pending status is what makes the upload pass pick the row up. The ObjectGuid of the returned
// copy is the key by which customer, employee and store rows are attached, and those rows decide
// what the object is sent as.
BaseObject pendingBaseObject(std::int64_t kind, const QString& name) {
    BaseObject b = BaseObject::createEmpty(kind);
    b.StoreId = kStore;
    b.Name = name;
    b.TransferStatusId = kTransferPending;
    db().baseObjectDao().insertBaseObject(b);
    return b;
}

// Makes two rows under one ObjectGuid: the pending base object with the name, and the customer
// details. The status lives on the base object alone. An empty name still inserts here; it is the
// server that refuses it.
QString newCustomer(const QString& name) {
    const BaseObject b = pendingBaseObject(kCustomerOrEmployeeKind, name);
    StoreCustomer c = StoreCustomer::createEmpty();
    c.ObjectGuid = b.ObjectGuid;
    c.StoreId = kStore;
    c.CurrencyId = 1;
    db().storeCustomerDao().insertStoreCustomer(c);
    return b.ObjectGuid;
}

// Attaches an employee row to a base object that is already there, so the guid must come from
// pendingBaseObject() or newCustomer(). After newCustomer() the same object has both a customer
// and an employee row.
void addEmployee(const QString& guid) {
    StoreEmployee e = StoreEmployee::createEmpty();
    e.ObjectGuid = guid;
    e.StoreId = kStore;
    e.CurrencyId = 1;
    e.HireDate = QStringLiteral("2024-03-01T00:00:00");
    db().storeEmployeeDao().insertStoreEmployee(e);
}

// The price goes into the store mapping, not into the product, so without a mapping the price
// argument has no effect. A price of -1 gives a product that the server refuses; a missing mapping
// gives one that is not sent at all.
QString newProduct(double price, bool withMapping = true) {
    Product p = Product::createEmpty();
    p.Name = QStringLiteral("Local Dates 1 kg");
    p.TransferStatusId = kTransferPending;
    db().productDao().insertProduct(p);
    if (withMapping) {
        StoreProductMapping m = StoreProductMapping::createEmpty();
        m.ObjectGuid = p.ObjectGuid;
        m.StoreId = kStore;
        m.Price = price;
        db().storeProductMappingDao().insertStoreProductMapping(m);
    }
    return p.ObjectGuid;
}

// A point of sale carries its own transfer status and has no base object row here, so its state is
// read from its own table and not with baseObjectStatus().
QString newPointOfSale() {
    PointOfSale p = PointOfSale::createEmpty();
    p.StoreId = kStore;
    p.Name = QStringLiteral("Till 9");
    p.WarehouseId = kWarehouse;
    p.WarehouseBaseObjectId = kWarehouse;
    p.TransferStatusId = kTransferPending;
    db().pointOfSaleDao().insertPointOfSale(p);
    return p.ObjectGuid;
}

// The row must exist, because the result of the search is dereferenced directly.
std::int64_t baseObjectStatus(const QString& guid) {
    return db().baseObjectDao().findBaseObjectByGuid(guid)->TransferStatusId;
}

// Keeps the messages in the order they were pushed, empty ones included, so the list has one entry
// for every P in kinds().
QStringList partialTexts(const std::vector<BlocState>& states) {
    QStringList out;
    for (const auto& s : states)
        if (s.isPartialSuccess()) out << s.message().toString();
    return out;
}

// Counts what the sandbox recorded for this kind whether it accepted it or not: a refused product
// still counts as 1.
std::size_t uploads(SyncWorld& w, const char* kind) {
    return static_cast<std::size_t>(w.sandbox.received(QStringLiteral("uploads.") + kind).size());
}

// The id the server gave in its first answer to an upload of this kind.
std::int64_t answerId(SyncWorld& w, const char* kind) {
    const QJsonArray sent = w.sandbox.received(QStringLiteral("uploads.") + kind);
    // -1 means nothing of this kind was recorded, which differs from an answer without a usable
    // Id, where toInteger() gives 0.
    if (sent.isEmpty()) return -1;
    return sent.first().toObject().value("answer").toObject().value("Id").toInteger();
}

}  // namespace

class UploadTest : public ::testing::Test {
protected:
    SyncWorld& w = SyncWorld::get();
    // The text a stage pushes when it went through. The first stage pushes it even with nothing to
    // send; the product and point of sale stages push it after an accepted row.
    const QString stores = Messages::text("storesDownloaded");
};

TEST_F(UploadTest, NothingPendingSendsNothing) {
    w.freshSession();
    // Empties the request log after the sign-in, so the loop at the end looks at the requests of
    // this pass.
    w.sandbox.adminDelete(QStringLiteral("requests"));
    const auto states = w.upload();
    // The sequence with nothing to do, against which the others can be read: L, base objects, P,
    // L, products, L, points of sale, L, S. An accepted product adds a P after the second L, an
    // accepted point of sale one after the third.
    EXPECT_EQ(kinds(states), "LPLLLS");
    EXPECT_EQ(partialTexts(states), QStringList{stores});
    EXPECT_EQ(states.back(), BlocSuccess(Messages::text("uploadDone")));
    for (const auto& r : w.sandbox.requestLog())
        EXPECT_FALSE(r.toObject().value("path").toString().startsWith("/api/UploadData"))
            << "a request was sent";
}

// Each kind of pending row: the states pushed, what the server received, and
// what the local row holds afterwards.
TEST_F(UploadTest, EachPendingKindIsSentOrReportedAsItsRuleSays) {
    // The setup is a function and not a ready guid because the rows may be inserted only after the
    // loop has made a fresh session. An empty fault means the sandbox answers by its own rules.
    struct Case {
        const char* name;
        std::function<QString()> setup;  // makes the pending rows; answers the guid to check
        QJsonObject fault;
        QString kinds;
        QStringList
            partials;  // "" entries stand for the server's empty message; S = "Stores downloaded"
        std::function<void(SyncWorld&, const QString&)> check;
    };
    const Case cases[] = {
        {"customer accepted",
         [] { return newCustomer("Ali Saleh"); },
         {},
         "LPLLLS",
         {"S"},
         [](SyncWorld& w, const QString& guid) {
             const auto b = db().baseObjectDao().findBaseObjectByGuid(guid);
             EXPECT_EQ(b->TransferStatusId, kTransferDone);
             const QJsonArray sent = w.sandbox.received("uploads.customer");
             ASSERT_EQ(sent.size(), 1);
             const QJsonObject first = sent.first().toObject();
             EXPECT_EQ(answerId(w, "customer"), b->Id);
             EXPECT_GT(b->Id, 0);
             EXPECT_EQ(first["body"]["Data"]["baseObjectModel"]["Name"].toString(), "Ali Saleh");
             EXPECT_EQ(first["body"]["UserId"].toInt(), 501);
         }},
        {"customer refused",
         [] { return newCustomer(""); },
         {},
         "LPPLLLF",
         {"The customer name is required", "S"},
         [](SyncWorld& w, const QString& guid) {
             // A refusal leaves the row waiting for a later pass. With no employee row under this
             // guid there is nothing else to send it as, so no employee request follows.
             EXPECT_EQ(baseObjectStatus(guid), kTransferPending);
             EXPECT_EQ(uploads(w, "employee"), 0u);
         }},
        {"refused customer with an employee row goes as employee",
         [] {
             // Both detail rows hang on one base object. The fault below puts Status 500 inside a
             // readable answer, which counts as a refusal and not as a failed request, so the pass
             // goes on and tries the employee.
             const QString g = newCustomer("Huda Nasser");
             addEmployee(g);
             return g;
         },
         {{"path", "/api/UploadData/uploadCustomer"},
          {"body", QJsonObject{{"Id", 0}, {"Status", 500}, {"Message", "no"}}}},
         "LPLLLS",
         {"S"},
         [](SyncWorld& w, const QString& guid) {
             // The accepted employee upload settles the object: the customer refusal leaves no P
             // with a reason, and the pass still ends in S.
             EXPECT_EQ(uploads(w, "employee"), 1u);
             EXPECT_EQ(baseObjectStatus(guid), kTransferDone);
         }},
        {"employee without customer row",
         [] {
             // With no customer row the object goes straight to the employee upload, without a
             // customer request first.
             const QString g = pendingBaseObject(kCustomerOrEmployeeKind, "Omar").ObjectGuid;
             addEmployee(g);
             return g;
         },
         {},
         "LPLLLS",
         {"S"},
         [](SyncWorld& w, const QString& guid) {
             EXPECT_EQ(uploads(w, "customer"), 0u);
             EXPECT_EQ(uploads(w, "employee"), 1u);
             EXPECT_EQ(baseObjectStatus(guid), kTransferDone);
         }},
        {"unknown kind",
         [] { return pendingBaseObject(5, "Odd").ObjectGuid; },
         {},
         "LPPLLLF",
         {"", "S"},
         [](SyncWorld& w, const QString& guid) {
             // A kind that fits no upload is reported with an empty message and counted as not
             // accepted, but no request of the four base object kinds goes out for it.
             EXPECT_EQ(baseObjectStatus(guid), kTransferPending);
             EXPECT_EQ(uploads(w, "store") + uploads(w, "vendor") + uploads(w, "customer") +
                           uploads(w, "employee"),
                       0u);
         }},
        {"store refused keeps its local id",
         [] {
             // The Store row under the same guid makes this object go as a store; the vendor case
             // below has the same kind without that row. The empty name brings the refusal, and
             // 555 is a recognisable local id that would show if the refused answer's id were
             // written over it.
             const BaseObject b = pendingBaseObject(kStoreOrVendorKind, "");
             Store s = Store::createEmpty();
             s.ObjectGuid = b.ObjectGuid;
             s.Id = 555;
             s.CurrencyId = 1;
             db().storeDao().insertStore(s);
             return b.ObjectGuid;
         },
         {},
         "LPPLLLF",
         {"The store name is required", "S"},
         [](SyncWorld&, const QString& guid) {
             EXPECT_EQ(db().storeDao().findStoreByObjectGuid(guid)->Id, 555);
             EXPECT_EQ(baseObjectStatus(guid), kTransferPending);
         }},
        {"vendor without store row",
         [] { return pendingBaseObject(kStoreOrVendorKind, "Aden Traders").ObjectGuid; },
         {},
         "LPLLLS",
         {"S"},
         [](SyncWorld& w, const QString& guid) {
             EXPECT_EQ(uploads(w, "vendor"), 1u);
             EXPECT_EQ(baseObjectStatus(guid), kTransferDone);
         }},
        {"product accepted",
         [] { return newProduct(250.0); },
         {},
         "LPLPLLS",
         {"S", "S"},
         [](SyncWorld& w, const QString& guid) {
             const auto p = db().productDao().findProductByGuid(guid);
             EXPECT_EQ(p->TransferStatusId, kTransferDone);
             EXPECT_EQ(p->Id, answerId(w, "product"));
             // The mapping must follow the product to its new server id, or the price row would
             // still point at the old one.
             EXPECT_EQ(db().storeProductMappingDao().findStoreProductMappingByGuid(guid)->ProductId,
                       p->Id);
         }},
        {"product refused is counted",
         [] { return newProduct(-1.0); },
         {},
         "LPLLLF",
         {"S"},
         [](SyncWorld& w, const QString& guid) {
             // The request did reach the server. Unlike a refused base object, a refused product
             // pushes no P with the reason; it shows in the final failure alone, hence LPLLLF.
             EXPECT_EQ(uploads(w, "product"), 1u);
             EXPECT_EQ(db().productDao().findProductByGuid(guid)->TransferStatusId,
                       kTransferPending);
         }},
        {"product without mapping stays and is counted",
         [] { return newProduct(10.0, false); },
         {},
         "LPLLLF",
         {"S"},
         [](SyncWorld& w, const QString& guid) {
             // Nothing is sent for a product without a mapping, yet it counts as not accepted, so
             // the pass does not end as done.
             EXPECT_EQ(uploads(w, "product"), 0u);
             EXPECT_EQ(db().productDao().findProductByGuid(guid)->TransferStatusId,
                       kTransferPending);
         }},
        {"point of sale accepted",
         [] { return newPointOfSale(); },
         {},
         "LPLLPLS",
         {"S", "S"},
         [](SyncWorld& w, const QString& guid) {
             const auto p = db().pointOfSaleDao().findAllPointOfSaleByGuid(guid);
             EXPECT_EQ(p->TransferStatusId, kTransferDone);
             EXPECT_EQ(p->Id, answerId(w, "pointOfSale"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Refused rows of the case before would otherwise be sent again, and the checks on exact
        // upload counts would not start from 0.
        w.freshSession();
        const QString guid = c.setup();
        // Set after freshSession(), which deletes the sandbox's faults.
        if (!c.fault.isEmpty()) {
            ASSERT_TRUE(w.fault(c.fault));
        }
        const auto states = w.upload();
        EXPECT_EQ(kinds(states), c.kinds);
        QStringList expected = c.partials;
        // The anchors make the pattern match a whole entry, so a refusal text is left alone: {"",
        // "S"} becomes an empty entry followed by the stores text.
        expected.replaceInStrings(QRegularExpression("^S$"), stores);
        EXPECT_EQ(partialTexts(states), expected);
        // "Done" only when everything was accepted; else the count and the first reason.
        if (c.kinds.endsWith('S')) {
            EXPECT_EQ(states.back(), BlocSuccess(Messages::text("uploadDone")));
        } else {
            const QString text = states.back().failureText();
            // Every failing case leaves exactly one row not accepted, so the count in the text is
            // 1.
            EXPECT_TRUE(text.contains("1 ")) << text;
            // A reason is looked for only where the first P carried one. It is skipped for the
            // empty message of the unknown kind, and for the product cases, whose first P is the
            // stores text.
            if (!c.partials.isEmpty() && !c.partials.first().isEmpty() &&
                c.partials.first() != "S") {
                EXPECT_TRUE(text.contains(c.partials.first())) << text;
            }
        }
        c.check(w, guid);
    }
}

// A request that fails in the middle ends the pass; what was accepted before
// keeps its server id, the rest stays pending, and the next pass sends only
// the rest.
TEST_F(UploadTest, FailedRequestEndsThePassAndTheNextOneFinishesTheWork) {
    // Four ways for a request to end without a usable answer: two HTTP errors, an answer cut short
    // and one that is not JSON. Each must end the pass, unlike a readable refusal, after which it
    // goes on.
    const QJsonObject faults[] = {
        {{"status", 503}}, {{"status", 400}}, {{"truncate", true}}, {{"body", "not json"}}};
    // Taken by value because the path is added to the copy below.
    for (QJsonObject fault : faults) {
        SCOPED_TRACE(QJsonDocument(fault).toJson(QJsonDocument::Compact).toStdString());
        w.freshSession();
        const QString customer = newCustomer("Samira Ahmed");
        const QString product = newProduct(99.5);
        const QString point = newPointOfSale();
        fault.insert("path", "/api/UploadData/uploadPointOfSale");
        ASSERT_TRUE(w.fault(fault));

        const auto failed = w.upload();
        // Base objects give L P, products L P, then the third L is followed by the failed point of
        // sale request and F. The last L of a full pass does not come.
        EXPECT_EQ(kinds(failed), "LPLPLF");
        EXPECT_FALSE(failed.back().failureText().isEmpty());
        EXPECT_EQ(baseObjectStatus(customer), kTransferDone);
        EXPECT_EQ(db().productDao().findProductByGuid(product)->TransferStatusId, kTransferDone);
        EXPECT_EQ(db().pointOfSaleDao().findAllPointOfSaleByGuid(point)->TransferStatusId,
                  kTransferPending);

        // The fault is not cleared in between: it was used up by the first pass, so the same
        // request now goes through.
        const auto again = w.upload();
        // The product stage has nothing left to send and pushes no P; the one after the third L is
        // the point of sale.
        EXPECT_EQ(kinds(again), "LPLLPLS");
        EXPECT_EQ(db().pointOfSaleDao().findAllPointOfSaleByGuid(point)->TransferStatusId,
                  kTransferDone);
        // Still 1 after two passes: rows accepted before the failure were not sent a second time.
        EXPECT_EQ(uploads(w, "customer"), 1u);
        EXPECT_EQ(uploads(w, "product"), 1u);
    }
}

TEST_F(UploadTest, SecondPassWhileOneRunsIsRefused) {
    w.freshSession();
    newCustomer("Khaled Omar");
    // The delay holds the first pass open on its customer request while the second one is tried.
    ASSERT_TRUE(w.fault({{"path", "/api/UploadData/uploadCustomer"}, {"delayMs", 500}}));
    UploadBloc first;
    std::vector<BlocState> firstStates;
    auto sub = first.stateStream().listen([&](const BlocState& s) { firstStates.push_back(s); });
    auto running = settle(first.uploadData());

    // upload() uses an UploadBloc of its own, so the refusal has to work across objects and not
    // just within one. The lone F shows that the second pass stops before its first loading state.
    const auto second = w.upload();
    ASSERT_EQ(kinds(second), "F");
    EXPECT_FALSE(second.back().failureText().isEmpty());

    ASSERT_TRUE(QCoro::waitFor(std::move(running)));
    // The end of the task does not mean that the listener has had the last state, so this waits
    // for it before the sequence is compared.
    spinUntil([&] { return !firstStates.empty() && firstStates.back().isSuccess(); }, 10000);
    EXPECT_EQ(kinds(firstStates), "LPLLLS");
    EXPECT_EQ(uploads(w, "customer"), 1u);
}

// A record edited while its upload was on the wire keeps its edit and stays
// waiting (with the server's id); the next pass sends the edit to the same
// server record.
TEST_F(UploadTest, EditWhileOnTheWireIsKeptAndSentNext) {
    w.freshSession();
    const QString guid = newCustomer("Ali Saleh");
    ASSERT_TRUE(w.fault({{"path", "/api/UploadData/uploadCustomer"}, {"delayMs", 400}}));
    UploadBloc bloc;
    // The pass has to have read the row before the edit below; otherwise the edit would go out
    // with the first request and there would be no conflict to test.
    auto running = settle(bloc.uploadData());
    // The request is on the wire: the user edits the customer meanwhile.
    auto edited = *db().baseObjectDao().findBaseObjectByGuid(guid);
    // The copy was read while the row was pending and without a server id, so writing it back
    // leaves it pending. The pass must afterwards add the id without putting the sent name back.
    edited.Name = QStringLiteral("Ali Saleh Nasser");
    db().baseObjectDao().updateBaseObject(edited);
    ASSERT_TRUE(QCoro::waitFor(std::move(running)));

    const auto after = db().baseObjectDao().findBaseObjectByGuid(guid);
    EXPECT_EQ(after->Name, "Ali Saleh Nasser");
    EXPECT_EQ(after->TransferStatusId, kTransferPending);
    EXPECT_EQ(after->Id, answerId(w, "customer"));
    // The object was accepted but has changed since it was sent, so it is tallied apart from the
    // refused ones.
    EXPECT_EQ(bloc.tally().changedMeanwhile, 1);

    const auto again = w.upload();
    EXPECT_EQ(again.back(), BlocSuccess(Messages::text("uploadDone")));
    const QJsonArray sent = w.sandbox.received("uploads.customer");
    ASSERT_EQ(sent.size(), 2);
    const QJsonObject second = sent.last().toObject();
    EXPECT_EQ(second["body"]["Data"]["baseObjectModel"]["Name"].toString(), "Ali Saleh Nasser");
    // The same id in the second answer shows that the server changed its record instead of making
    // another.
    EXPECT_EQ(second["answer"]["Id"].toInteger(), after->Id);
    EXPECT_EQ(baseObjectStatus(guid), kTransferDone);
}

// Only the categories of a product change while its upload is on the wire
// (the product and mapping rows stay as sent): the product stays waiting
// with the server's id, the new links follow that id, and the next pass
// sends them.
TEST_F(UploadTest, CategoryEditWhileOnTheWireIsKeptAndSentNext) {
    w.freshSession();
    const QString guid = newProduct(5.0);
    // A new product has Id 0, so its links are stored under a key made from that 0 and its guid
    // until the server's id replaces it.
    db().productCategoryDao().replaceProductCategories(productLinkKey(0, guid), {1});
    UploadBloc bloc;
    // No delay fault is needed here: nothing between this line and the edit runs the event loop,
    // so the answer cannot be handled before the categories change.
    auto running = settle(bloc.uploadData());
    // The request is on the wire: the user changes the categories meanwhile.
    db().productCategoryDao().replaceProductCategories(productLinkKey(0, guid), {1, 2});
    ASSERT_TRUE(QCoro::waitFor(std::move(running)));

    const auto after = db().productDao().findProductByGuid(guid);
    EXPECT_EQ(after->TransferStatusId, kTransferPending);
    EXPECT_EQ(after->Id, answerId(w, "product"));
    // Looked up by the server's id: the links written during the upload, {1, 2} and not the {1}
    // that was sent, must have moved to it from the guid key.
    EXPECT_EQ(db().productCategoryDao().findCategoryIdsOfProduct(after->Id),
              (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(bloc.tally().changedMeanwhile, 1);

    EXPECT_EQ(w.upload().back(), BlocSuccess(Messages::text("uploadDone")));
    const QJsonArray sent = w.sandbox.received("uploads.product");
    ASSERT_EQ(sent.size(), 2);
    const QJsonObject last = sent.last().toObject();
    // Collects the category ids of the second request, which must hold the edited set.
    std::vector<std::int64_t> second;
    for (const auto& link : last["body"]["Data"]["categories"].toArray())
        second.push_back(link.toObject().value("CategoryId").toInteger());
    EXPECT_EQ(second, (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(db().productDao().findProductByGuid(guid)->TransferStatusId, kTransferDone);
}

// The answer is lost after the server made the record (the client gave up
// waiting): sent again, the same ObjectGuid gives the same record, not a second.
TEST_F(UploadTest, LostAnswerThenUploadAgainMakesOneRecord) {
    w.freshSession();
    const QString guid = newCustomer("Mona Said");
    AppSettings::setValue(QStringLiteral("servers/timeoutMs"), 1000);
    // The client is replaced after the setting changes so that the shorter timeout takes effect.
    // The 2500 ms delay below is longer than its 1000 ms, so the client gives up first.
    Constants::setApiClient(Constants::newApiClient());
    ASSERT_TRUE(w.fault({{"path", "/api/UploadData/uploadCustomer"}, {"delayMs", 2500}}));
    const auto lost = w.upload();
    // Setting and client are put back before the next pass, and because later tests share them.
    AppSettings::setValue(QStringLiteral("servers/timeoutMs"), 10000);
    Constants::setApiClient(Constants::newApiClient());
    EXPECT_TRUE(lost.back().isFailure());
    // Without an answer the client cannot tell that the record was made, so the row has to stay
    // pending and be sent again.
    EXPECT_EQ(baseObjectStatus(guid), kTransferPending);
    // The server finishes the first request after the client gave up.
    ASSERT_TRUE(spinUntil([&] { return uploads(w, "customer") == 1; }, 10000));

    const auto again = w.upload();
    EXPECT_EQ(again.back(), BlocSuccess(Messages::text("uploadDone")));
    const QJsonArray sent = w.sandbox.received("uploads.customer");
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0]["answer"]["Id"].toInteger(), sent[1]["answer"]["Id"].toInteger());
    EXPECT_EQ(db().baseObjectDao().findBaseObjectByGuid(guid)->Id,
              sent[1]["answer"]["Id"].toInteger());
}

// Two new products share Id 0 until the server gives them ids; each one's
// category links are sent with it alone and follow its new id.
TEST_F(UploadTest, NewProductsSendAndKeepOnlyTheirOwnCategories) {
    w.freshSession();
    const struct {
        QString guid;
        std::vector<std::int64_t> categories;
    } products[] = {{newProduct(5.0), {1, 2}}, {newProduct(7.0), {3}}};
    // Under a bare Id 0 the links of both products would fall together; the guid in the key keeps
    // {1, 2} and {3} apart.
    for (const auto& p : products)
        db().productCategoryDao().replaceProductCategories(productLinkKey(0, p.guid),
                                                           p.categories);

    EXPECT_EQ(w.upload().back(), BlocSuccess(Messages::text("uploadDone")));

    const QJsonArray sent = w.sandbox.received("uploads.product");
    ASSERT_EQ(sent.size(), 2);
    for (const auto& p : products) {
        SCOPED_TRACE(p.guid.toStdString());
        const auto product = db().productDao().findProductByGuid(p.guid);
        // The id must be a real one before it is used below to look up the links.
        ASSERT_GT(product->Id, 0);
        EXPECT_EQ(db().storeProductMappingDao().findStoreProductMappingByGuid(p.guid)->ProductId,
                  product->Id);
        EXPECT_EQ(db().productCategoryDao().findCategoryIdsOfProduct(product->Id), p.categories);
        // Links left under the old key would be orphans once the product has its server id.
        EXPECT_TRUE(
            db().productCategoryDao().findCategoryIdsOfProduct(productLinkKey(0, p.guid)).empty());
        // What the server received for this product: its own links only.
        std::vector<std::int64_t> sentCategories;
        for (const auto& entry : sent) {
            const QJsonObject data =
                entry.toObject().value("body").toObject().value("Data").toObject();
            // Finds the product's request by its guid, so the test does not depend on the order in
            // which the two were sent.
            if (data.value("productModel").toObject().value("ObjectGuid").toString() != p.guid)
                continue;
            for (const auto& link : data.value("categories").toArray()) {
                EXPECT_EQ(link.toObject().value("Id").toInteger(), 0);
                sentCategories.push_back(link.toObject().value("CategoryId").toInteger());
            }
        }
        // Had the links been mixed, both products would show {1, 2, 3} here.
        EXPECT_EQ(sentCategories, p.categories);
    }
}
