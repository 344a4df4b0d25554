// The payment flow against zeltra-sandbox: a cash sale of the exact amount, a
// sale on debit, a non-cash method with a fee and fields, a sale the server
// refuses, a request that reaches no server, and leaving the screen while the
// flow's requests run. The invoice the sandbox took is read back.

#include "sync_fixture.h"

#include "i18n/Messages.h"
#include "db/SaleJournal.h"
#include "db/Shifts.h"
#include "pos/PaymentBlocs.h"
#include "pos/WaitingSales.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <set>

using namespace zeltra;
using namespace zeltra::test;

ZELTRA_SYNC_WORLD();

namespace {

constexpr std::int64_t kUnknownProduct = 987654;

// The signed-in owner's store after a download: a point of sale, two products
// with their prices, and its customers.
struct Shop {
    std::int64_t store = 0;
    PointOfSale pointOfSale;
    std::vector<StoreProductMapping> products;
    std::vector<StoreCustomer> customers;
    QString storeName;
};

class PosPayment : public ::testing::Test {
protected:
    SyncWorld& w = SyncWorld::get();
    Shop shop;

    void SetUp() override {
        Messages::load(QStringLiteral("en"));
        w.freshSession();
        ASSERT_TRUE(w.download().succeeded());
        auto& db = w.db();
        shop.store = Engine::get<IStoreContext>()->storeId();
        const auto tills = db.pointOfSaleDao().findAllPointOfSalesByStoreId(shop.store);
        ASSERT_FALSE(tills.empty());
        shop.pointOfSale = tills.front();
        for (const auto& m : db.storeProductMappingDao().findAllStoreProductMappingsByStoreId(shop.store))
            if (m.ProductId > 0 && m.Price > 0 && shop.products.size() < 2) shop.products.push_back(m);
        ASSERT_EQ(shop.products.size(), 2u);
        shop.customers = db.storeCustomerDao().findAllStoreCustomersByStoreId(shop.store);
        ASSERT_FALSE(shop.customers.empty());
        for (const auto& s : db.storeDao().findAllStores())
            if (s.Id == shop.store) shop.storeName = db.baseObjectDao().findBaseObjectByGuid(s.ObjectGuid)->Name;
        ASSERT_FALSE(shop.storeName.isEmpty());
        // A sale is made only inside an open shift (kept over sign-outs).
        if (!Shifts(db).openShift(shop.pointOfSale.Id))
            Shifts(db).open(shop.pointOfSale.Id, shop.store, 1, "cashier", {}, "2026-12-18T06:00:00Z");
        w.toasts.clear();
    }

    // A shift of the test's own (the one open is closed first).
    ShiftInfo freshShift() {
        Shifts shifts(w.db());
        if (const auto open = shifts.openShift(shop.pointOfSale.Id)) {
            std::map<std::int64_t, DrawerCount> counted;
            for (const auto& c : shifts.report(open->id).currencies)
                counted[c.currencyId] = {c.expectedCashMinor, {}};
            shifts.close(open->id, counted, 1, "cashier", "2026-12-18T05:00:00Z");
        }
        return shifts.open(shop.pointOfSale.Id, shop.store, 1, "cashier", {}, "2026-12-18T06:00:00Z");
    }

    // Two of the first product and one of the second, as the cart builds it.
    PointOfSaleInvoiceRequest sale(std::int64_t customer) const {
        PointOfSaleInvoiceRequest r;
        r.StoreId = shop.store;
        r.PointOfSaleId = shop.pointOfSale.Id;
        r.CustomerId = customer;
        r.CurrencyId = shop.products[0].CurrencyId;
        double total = 0;
        std::int64_t quantity = 2;
        for (const auto& m : shop.products) {
            r.Items.push_back(InventoryTransaction::object(
                m.ProductId, quantity, shop.pointOfSale.WarehouseId,
                static_cast<double>(quantity) * m.Price, m.Price));
            total += static_cast<double>(quantity) * m.Price;
            quantity = 1;
        }
        r.TotalAmount = total;
        r.saleGuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        return r;
    }

    // A customer whose balance on the server is (not) above 0.
    std::optional<std::pair<std::int64_t, double>> customerWithBalance(bool positive) {
        for (const auto& c : shop.customers) {
            if (c.CustomerId == 2 || c.CustomerId == 3) continue;
            const double balance = must(Constants::apiClient()->getCustomerBalance(c.CustomerId));
            if ((balance > 0) == positive) return std::make_pair(c.CustomerId, balance);
        }
        return std::nullopt;
    }

    static bool started(PointOfSaleInvoiceViewModelDataBloc& bloc) {
        return QTest::qWaitFor([&] { return bloc.customerBalance.hasValue(); }, 10000);
    }

    QJsonArray invoices() { return w.sandbox.received(QStringLiteral("invoices")); }
    // Whether the server has received a request for this path (its answer may
    // still be held back by a delay).
    bool onTheWire(const char* path) {
        return spinUntil(
            [&] {
                for (const auto& r : w.sandbox.requestLog())
                    if (r.toObject().value("path").toString() == QLatin1String(path)) return true;
                return false;
            },
            10000);
    }
    // Rows of kept sales: invoices, their lines, journal rows.
    std::int64_t keptRows() {
        return w.count("PointOfSaleInvoice") + w.count("InventoryTransaction") +
               w.count("SaleJournal");
    }
    // What the server has on hand of a product in the point of sale's warehouse.
    double onHand(std::int64_t productId) {
        double sum = 0;
        for (const auto& q : must(Constants::apiClient()->getQuantities(shop.store)))
            if (q.productId == productId && q.warehouseId == shop.pointOfSale.WarehouseId)
                sum += q.quantity;
        return sum;
    }
    static QJsonObject invoiceOf(const QJsonValue& entry) {
        return entry.toObject()["body"].toObject()["Data"].toObject()["invoice"].toObject();
    }
    static QJsonArray itemsOf(const QJsonValue& entry) {
        return entry.toObject()["body"].toObject()["Data"].toObject()["items"].toArray();
    }
};

TEST_F(PosPayment, CashSaleOfTheExactAmountIsSentOnceAndOpensItsInvoice) {
    // A customer with an account: the balance does not matter while debit is off.
    const auto customer = customerWithBalance(true);
    ASSERT_TRUE(customer);
    const auto request = sale(customer->first);
    PointOfSaleInvoiceViewModelDataBloc bloc(request);
    QSignalSpy accepted(&SaleEvents::instance(), &SaleEvents::saleAccepted);
    QSignalSpy ready(&bloc, &PointOfSaleInvoiceViewModelDataBloc::invoiceReady);
    ASSERT_TRUE(started(bloc));

    // What the cashier typed, a hair under the total: the same amount to the cent.
    bloc.changeRecepitAmount(request.TotalAmount - 0.000001);
    auto first = bloc.submitAsync();
    // A second press while the first runs does nothing.
    EXPECT_FALSE(must(bloc.submitAsync()));
    EXPECT_TRUE(must(std::move(first)));

    ASSERT_EQ(invoices().size(), 1);
    const QJsonObject invoice = invoiceOf(invoices()[0]);
    EXPECT_EQ(invoice["PaymentMethodId"].toInt(), 1);
    EXPECT_EQ(invoice["StoreId"].toInteger(), shop.store);
    EXPECT_EQ(invoice["PointOfSaleId"].toInteger(), shop.pointOfSale.Id);
    EXPECT_EQ(invoice["CustomerId"].toInteger(), customer->first);
    EXPECT_TRUE(sameAmount(invoice["TotalAmount"].toDouble(), request.TotalAmount));
    const QJsonArray items = itemsOf(invoices()[0]);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].toObject()["ProductId"].toInteger(), shop.products[0].ProductId);
    EXPECT_EQ(items[0].toObject()["QuantityOut"].toInt(), 2);
    EXPECT_EQ(items[1].toObject()["QuantityOut"].toInt(), 1);

    // Finished: the cart heard it once, the invoice has what it shows.
    EXPECT_TRUE(bloc.done());
    ASSERT_EQ(accepted.size(), 1);
    EXPECT_EQ(accepted[0][0].toString(), request.saleGuid);
    ASSERT_EQ(ready.size(), 1);
    const QVariantMap args = ready[0][0].toMap();
    EXPECT_EQ(args["businessName"].toString(), shop.storeName);
    const auto customerRow = w.db().baseObjectDao().findBaseObjectById(customer->first);
    ASSERT_TRUE(customerRow);
    EXPECT_EQ(args["customerName"].toString(), customerRow->Name);
    EXPECT_GT(args["invoiceId"].toLongLong(), 0);
    EXPECT_EQ(args["products"].toList().size(), 2);
    EXPECT_EQ(args["data"].value<PointOfSaleInvoiceRequest>().saleGuid, request.saleGuid);
    EXPECT_EQ(w.toasts, std::vector<QString>{"success: " + Messages::text("pay_invoice_sent")});

    // A finished sale is never paid again.
    EXPECT_FALSE(must(bloc.submitAsync()));
    EXPECT_EQ(invoices().size(), 1);
    EXPECT_EQ(accepted.size(), 1);
}

// A larger note than the total: taken, the change is on the invoice screen's
// arguments, the amounts there are in the store's currency, and the server
// gets the same invoice as for the exact amount (the total, not the note).
TEST_F(PosPayment, CashWithALargerNoteIsTakenWithItsChangeAndTheTotalIsSent) {
    const auto request = sale(shop.customers.front().CustomerId);
    PointOfSaleInvoiceViewModelDataBloc bloc(request);
    QSignalSpy ready(&bloc, &PointOfSaleInvoiceViewModelDataBloc::invoiceReady);
    ASSERT_TRUE(started(bloc));
    const double note = request.TotalAmount + 7450.0;
    bloc.changeRecepitAmount(note);
    EXPECT_TRUE(sameAmount(bloc.changeDue(), 7450.0));
    ASSERT_TRUE(must(bloc.submitAsync()));

    ASSERT_EQ(invoices().size(), 1);
    const QJsonObject invoice = invoiceOf(invoices()[0]);
    EXPECT_TRUE(sameAmount(invoice["TotalAmount"].toDouble(), request.TotalAmount));
    for (const auto& key : invoice.keys()) {
        if (invoice[key].isDouble()) {
            EXPECT_FALSE(sameAmount(invoice[key].toDouble(), note)) << key.toStdString();
        }
    }

    ASSERT_EQ(ready.size(), 1);
    const QVariantMap args = ready[0][0].toMap();
    EXPECT_TRUE(args["cash"].toBool());
    EXPECT_TRUE(sameAmount(args["received"].toDouble(), note));
    EXPECT_TRUE(sameAmount(args["change"].toDouble(), 7450.0));
    QString code;
    for (const auto& c : w.db().storeCurrencyMappingDao().findAllCurrencies(shop.store))
        if (c.CurrencyId == request.CurrencyId) code = c.CurrencyCode;
    ASSERT_FALSE(code.isEmpty());
    EXPECT_EQ(CurrencyFormat::fromVariant(args["currency"]).code, code);
    EXPECT_TRUE(bloc.totalText().endsWith(code)) << bloc.totalText().toStdString();
}

TEST_F(PosPayment, SaleOnDebitGoesAsPaymentMethodTwo) {
    const auto customer = customerWithBalance(true);
    ASSERT_TRUE(customer) << "no customer with a balance in the demo data";
    PointOfSaleInvoiceViewModelDataBloc bloc(sale(customer->first));
    ASSERT_TRUE(started(bloc));
    EXPECT_DOUBLE_EQ(bloc.customerBalance.value(), customer->second);

    const auto& request = bloc.object;
    const ShiftInfo shift = freshShift();
    bloc.changeDebitProcess(true);
    EXPECT_TRUE(bloc.isDebit.value());
    EXPECT_DOUBLE_EQ(bloc.receiptAmount.value(), bloc.lessDebitAmount());
    ASSERT_TRUE(must(bloc.submitAsync()));
    ASSERT_EQ(invoices().size(), 1);
    EXPECT_EQ(invoiceOf(invoices()[0])["PaymentMethodId"].toInt(), 2);
    // The shift counts it as debit, with what was paid at the till in the drawer.
    const auto currency = CurrencyFormat::find(
        w.db().storeCurrencyMappingDao().findAllCurrencies(shop.store), request.CurrencyId);
    const auto x = Shifts(w.db()).report(shift.id);
    ASSERT_EQ(x.currencies.size(), 1u);
    EXPECT_EQ(x.currencies[0].debitCount, 1);
    EXPECT_EQ(x.currencies[0].debitMinor, toMinor(request.TotalAmount, currency));
    EXPECT_EQ(x.currencies[0].debitCashInMinor, toMinor(bloc.lessDebitAmount(), currency));
    EXPECT_EQ(x.currencies[0].expectedCashMinor, toMinor(bloc.lessDebitAmount(), currency));
    Shifts(w.db()).close(shift.id, {{request.CurrencyId, {x.currencies[0].expectedCashMinor, {}}}},
                         1, "cashier", "2026-12-18T18:00:00Z");
}

TEST_F(PosPayment, NonCashMethodAddsItsFeeAndTakesItsFieldValues) {
    const auto request = sale(shop.customers.front().CustomerId);
    PointOfSaleInvoiceViewModelDataBloc bloc(request);
    ASSERT_TRUE(started(bloc));
    complete(bloc.getPaymentAsync());
    ASSERT_TRUE(bloc.paymentMethods.value().isSuccess()) << bloc.paymentMethods.value().failureText();
    ASSERT_TRUE(bloc.prepared() && bloc.prepared()->data);
    EXPECT_EQ(bloc.methodsModel()->rowCount(), 2);
    // The methods are asked for once per flow.
    complete(bloc.getPaymentAsync());
    EXPECT_EQ(w.sandbox.received(QStringLiteral("paymentPreparations")).size(), 1);

    const PaymentMethodModel* wallet = nullptr;
    for (const auto& m : bloc.prepared()->data->paymentMethods)
        if (m.feeAmount > 0 && m.fields.size() >= 2) wallet = &m;
    ASSERT_NE(wallet, nullptr);
    bloc.changepaymentMethodId(2);
    bloc.changepaymentPrice(wallet->feeAmount);
    bloc.changepaymentMethodSystemName(wallet->paymentMethodSystemName);
    const double total = request.TotalAmount + wallet->feeAmount;
    EXPECT_TRUE(sameAmount(bloc.totalAmount.value(), total));
    auto* fields = qobject_cast<DynmicFieldDataBloc*>(bloc.paymentFields());
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ(bloc.chosenMethodName(), wallet->name);
    for (const auto& f : wallet->fields)
        fields->changeField(f.name, f.name == QLatin1String("TransactionCode") ? QStringLiteral("TX-77")
                                                                              : QStringLiteral("777"));

    const auto filled = bloc.getObject();
    EXPECT_EQ(filled.paymentMethodSystemName, wallet->paymentMethodSystemName);
    EXPECT_EQ(filled.TransactionCode, QStringLiteral("TX-77"));
    ASSERT_TRUE(filled.paymentinfo);
    ASSERT_EQ(filled.paymentinfo->size(), wallet->fields.size());
    for (const auto& [name, value] : *filled.paymentinfo)
        EXPECT_EQ(value, name == QLatin1String("TransactionCode") ? "TX-77" : "777") << name;
    // The method pays the whole total.
    EXPECT_TRUE(sameAmount(bloc.receiptAmount.value(), total));

    const ShiftInfo shift = freshShift();
    ASSERT_TRUE(must(bloc.submitAsync()));
    ASSERT_EQ(invoices().size(), 1);
    EXPECT_TRUE(sameAmount(invoiceOf(invoices()[0])["TotalAmount"].toDouble(), total));
    // The shift counts the method apart, its fee apart, and nothing in the drawer.
    const auto currency = CurrencyFormat::find(
        w.db().storeCurrencyMappingDao().findAllCurrencies(shop.store), request.CurrencyId);
    const auto x = Shifts(w.db()).report(shift.id);
    ASSERT_EQ(x.currencies.size(), 1u);
    ASSERT_EQ(x.currencies[0].methods.size(), 1u);
    const MethodFigures& m = x.currencies[0].methods[0];
    EXPECT_EQ(m.method, wallet->paymentMethodSystemName);
    EXPECT_EQ(m.name, wallet->name);
    EXPECT_EQ(m.count, 1);
    EXPECT_EQ(m.feesMinor, toMinor(wallet->feeAmount, currency));
    EXPECT_EQ(m.amountMinor + m.feesMinor, toMinor(total, currency));
    EXPECT_EQ(x.currencies[0].expectedCashMinor, 0);
    Shifts(w.db()).close(shift.id, {}, 1, "cashier", "2026-12-18T18:00:00Z");
}

TEST_F(PosPayment, ARefusedSaleSaysWhyLeavesNoRowAndMayBePaidAgain) {
    auto request = sale(shop.customers.front().CustomerId);
    request.Items.push_back(
        InventoryTransaction::object(kUnknownProduct, 1, shop.pointOfSale.WarehouseId, 1.0, 1.0));
    request.TotalAmount += 1.0;
    PointOfSaleInvoiceViewModelDataBloc bloc(request);
    QSignalSpy accepted(&SaleEvents::instance(), &SaleEvents::saleAccepted);
    QSignalSpy ready(&bloc, &PointOfSaleInvoiceViewModelDataBloc::invoiceReady);
    ASSERT_TRUE(started(bloc));

    EXPECT_FALSE(must(bloc.submitAsync()));
    ASSERT_EQ(w.toasts.size(), 1u);
    EXPECT_EQ(w.toasts[0], QStringLiteral("danger: Unknown product %1").arg(kUnknownProduct));
    EXPECT_EQ(keptRows(), 0);
    EXPECT_FALSE(bloc.done());
    EXPECT_FALSE(bloc.submitting());
    EXPECT_EQ(accepted.size(), 0);
    EXPECT_EQ(ready.size(), 0);
    // Paid again, refused again: still nothing kept.
    EXPECT_FALSE(must(bloc.submitAsync()));
    EXPECT_EQ(invoices().size(), 2);
    EXPECT_EQ(keptRows(), 0);
}

// No answer: the server stopped, or the server took the sale and its answer
// was lost on the way back (twice: the network layer sends a POST once more
// when its connection closes unanswered). Either way the sale is kept, the
// flow is finished, the invoice opens pending, and the next upload makes
// exactly one invoice of it; the invoice still open then shows the server's
// number and when it was taken.
TEST_F(PosPayment, ASaleWithoutAnAnswerIsKeptAndTheNextUploadMakesOneInvoice) {
    for (const bool serverStopped : {true, false}) {
        SCOPED_TRACE(serverStopped ? "server stopped" : "answer lost");
        if (!serverStopped) SetUp();
        const auto request = sale(shop.customers.front().CustomerId);
        const auto product = shop.products[0];
        const double before = onHand(product.ProductId);
        PointOfSaleInvoiceViewModelDataBloc bloc(request);
        QSignalSpy accepted(&SaleEvents::instance(), &SaleEvents::saleAccepted);
        QSignalSpy ready(&bloc, &PointOfSaleInvoiceViewModelDataBloc::invoiceReady);
        ASSERT_TRUE(started(bloc));
        if (serverStopped)
            w.sandbox.stop();
        else
            ASSERT_TRUE(w.fault({{"path", "/api/Sales/UploadSalesInvoice"},
                                 {"dropAnswer", true},
                                 {"count", 2}}));

        EXPECT_FALSE(must(bloc.submitAsync()));
        EXPECT_TRUE(bloc.done());
        EXPECT_EQ(accepted.size(), 1);
        ASSERT_EQ(ready.size(), 1);
        EXPECT_TRUE(ready[0][0].toMap()["pending"].toBool());
        PosInvoiceViewModel shown;
        shown.setArgs(ready[0][0].toMap());
        EXPECT_TRUE(shown.pending());
        EXPECT_EQ(w.toasts.back(), "warning: " + Messages::text("pay_sale_kept"));
        const auto waiting = SaleJournal(w.db()).waiting();
        ASSERT_EQ(waiting.size(), 1u);
        EXPECT_EQ(waiting[0].clientSideGuid, request.saleGuid);
        EXPECT_FALSE(waiting[0].refused);
        EXPECT_FALSE(waiting[0].savedAtUtc.isEmpty());
        EXPECT_TRUE(sameAmount(waiting[0].total, request.TotalAmount));
        EXPECT_EQ(w.count("InventoryTransaction",
                          QStringLiteral("ClientSideGuid = '%1'").arg(request.saleGuid)),
                  2);
        // A finished sale is never paid again.
        EXPECT_FALSE(must(bloc.submitAsync()));

        if (serverStopped) {
            ASSERT_TRUE(w.sandbox.restart());
            ASSERT_TRUE(w.sandbox.reset(SyncWorld::demoData()));
        }
        w.clearFaults();
        ASSERT_TRUE(w.upload().back().isSuccess());
        ASSERT_TRUE(w.upload().back().isSuccess());  // nothing more to send

        // One invoice on the server, whatever it was sent how often; the
        // stock left once; one accepted row here.
        std::set<qint64> made;
        for (const auto& entry : invoices()) {
            EXPECT_EQ(invoiceOf(entry)["ClientSideGuid"].toString(), request.saleGuid);
            made.insert(entry.toObject()["answer"].toObject()["Id"].toInteger());
        }
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(invoices().size(), serverStopped ? 1 : 3);
        EXPECT_DOUBLE_EQ(onHand(product.ProductId), before - 2);
        const auto row =
            w.db().pointOfSaleInvoiceDao().findPointOfSaleInvoiceByClientSideGuid(request.saleGuid);
        ASSERT_TRUE(row);
        EXPECT_TRUE(row->Transferred);
        EXPECT_EQ(row->Id, *made.begin());
        EXPECT_TRUE(SaleJournal(w.db()).waiting().empty());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.pending(); }, 5000));
        EXPECT_EQ(shown.invoiceId(), *made.begin());
        EXPECT_FALSE(shown.acceptedAt().isEmpty());
    }
}

// A customer made at the till (as add-or-link makes it) is sold to before it
// is uploaded: the sale waits in the journal, with the server up or down,
// and the server never sees it before the customer. The next upload sends
// the customer first, then the sale with the customer's new id.
TEST_F(PosPayment, ASaleToACustomerMadeHereWaitsForItAndGoesWithItsServerId) {
    BaseObject b = BaseObject::createEmpty(kCustomerOrEmployeeKind);
    b.StoreId = shop.store;
    b.Name = QStringLiteral("Fatima Newcomer");
    b.TransferStatusId = kTransferPending;
    w.db().baseObjectDao().insertBaseObject(b);
    StoreCustomer c = StoreCustomer::createEmpty();
    c.ObjectGuid = b.ObjectGuid;
    c.StoreId = shop.store;
    c.CurrencyId = shop.products[0].CurrencyId;
    w.db().storeCustomerDao().insertStoreCustomer(c);

    std::vector<QString> sales;
    for (const bool serverDown : {true, false}) {
        SCOPED_TRACE(serverDown ? "server down" : "server up");
        auto request = sale(0);
        request.customerGuid = b.ObjectGuid;  // as the cart builds it
        sales.push_back(request.saleGuid);
        PointOfSaleInvoiceViewModelDataBloc bloc(request);
        QSignalSpy ready(&bloc, &PointOfSaleInvoiceViewModelDataBloc::invoiceReady);
        ASSERT_TRUE(started(bloc));
        if (serverDown) w.sandbox.stop();
        EXPECT_FALSE(must(bloc.submitAsync()));
        EXPECT_TRUE(bloc.done());
        ASSERT_EQ(ready.size(), 1);
        EXPECT_TRUE(ready[0][0].toMap()["pending"].toBool());
        EXPECT_EQ(ready[0][0].toMap()["customerName"].toString(), b.Name);
        EXPECT_EQ(w.toasts.back(), "warning: " + Messages::text("pay_sale_waits_customer"));
        if (serverDown) {
            ASSERT_TRUE(w.sandbox.restart());
            ASSERT_TRUE(w.sandbox.reset(SyncWorld::demoData()));
        }
        EXPECT_TRUE(invoices().isEmpty());  // not before the customer
    }
    const auto waiting = SaleJournal(w.db()).waiting();
    ASSERT_EQ(waiting.size(), 2u);
    EXPECT_EQ(waiting[0].customerGuid, b.ObjectGuid);

    ASSERT_TRUE(w.upload().back().isSuccess());
    const auto uploaded = w.db().baseObjectDao().findBaseObjectByGuid(b.ObjectGuid);
    ASSERT_TRUE(uploaded);
    ASSERT_GT(uploaded->Id, 0);
    EXPECT_EQ(w.db().storeCustomerDao().findStoreCustomerByGuid(b.ObjectGuid)->CustomerId,
              uploaded->Id);
    ASSERT_EQ(invoices().size(), 2);
    for (const auto& entry : invoices()) {
        EXPECT_EQ(invoiceOf(entry)["CustomerId"].toInteger(), uploaded->Id);
        EXPECT_GT(entry.toObject()["answer"].toObject()["Id"].toInteger(), 0);
    }
    EXPECT_TRUE(SaleJournal(w.db()).waiting().empty());
}

// The program stopped after the sale was written here and before the
// answer came, the server having taken it or not: the next start's upload
// sends it once, and there is one invoice.
TEST_F(PosPayment, ASaleKeptWhenTheProgramStoppedIsSentOnceAfterTheRestart) {
    for (const bool serverTookIt : {false, true}) {
        SCOPED_TRACE(serverTookIt ? "the server took it" : "the server never heard of it");
        if (serverTookIt) SetUp();
        auto request = sale(shop.customers.front().CustomerId);
        const auto kept = request.toSale();
        SaleJournal(w.db()).record(kept.first, kept.second, QStringLiteral("2026-12-16T09:00:00Z"));
        if (serverTookIt) {
            const UserUploadDto envelope{currentUser().UserId, invoiceDto(kept.first, kept.second)};
            ASSERT_TRUE(must(Constants::apiClient()->uploadSalesInvoice(envelope)).accepted());
        }
        w.restart();
        ASSERT_TRUE(w.upload().back().isSuccess());

        std::set<qint64> made;
        for (const auto& entry : invoices())
            made.insert(entry.toObject()["answer"].toObject()["Id"].toInteger());
        EXPECT_EQ(made.size(), 1u);
        EXPECT_EQ(invoices().size(), serverTookIt ? 2 : 1);
        EXPECT_EQ(w.count("PointOfSaleInvoice", "Transferred = 1"), 1);
        EXPECT_TRUE(SaleJournal(w.db()).waiting().empty());
        EXPECT_EQ(w.count("InventoryTransaction"), 2);
    }
}

// A kept sale the server refuses later stays, marked refused with the
// server's reason; it is counted at every upload and never sent again; only
// the user deletes it.
TEST_F(PosPayment, AKeptSaleRefusedByALaterUploadStaysMarkedAndIsNotSentAgain) {
    auto request = sale(shop.customers.front().CustomerId);
    request.Items.push_back(
        InventoryTransaction::object(kUnknownProduct, 1, shop.pointOfSale.WarehouseId, 1.0, 1.0));
    const auto kept = request.toSale();
    SaleJournal journal(w.db());
    journal.record(kept.first, kept.second, QStringLiteral("2026-12-16T09:00:00Z"));

    for (int pass = 0; pass < 2; ++pass) {
        const BlocState last = w.upload().back();
        ASSERT_TRUE(last.isFailure());
        EXPECT_TRUE(last.failureText().contains(QStringLiteral("Unknown product")))
            << last.failureText();
    }
    EXPECT_EQ(invoices().size(), 1);
    const auto waiting = journal.waiting();
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_TRUE(waiting[0].refused);
    EXPECT_EQ(waiting[0].reason, QStringLiteral("Unknown product %1").arg(kUnknownProduct));
    EXPECT_FALSE(w.signOut());  // it still waits
    w.toasts.clear();

    // Beside it, a sale not sent yet: the list of kept sales refuses to
    // delete that one and deletes the refused one.
    auto unsent = sale(shop.customers.front().CustomerId);
    const auto waitingSale = unsent.toSale();
    journal.record(waitingSale.first, waitingSale.second, QStringLiteral("2026-12-16T09:05:00Z"));
    const QString ofUnsent = QStringLiteral("ClientSideGuid = '%1'").arg(unsent.saleGuid);
    const QString ofRefused = QStringLiteral("ClientSideGuid = '%1'").arg(request.saleGuid);
    WaitingSales list;
    complete(list.removeAsync(unsent.saleGuid));
    EXPECT_EQ(journal.waiting().size(), 2u);
    EXPECT_EQ(w.count("PointOfSaleInvoice", ofUnsent), 1);
    EXPECT_EQ(w.count("InventoryTransaction", ofUnsent), 2);
    EXPECT_EQ(list.waiting(), 1);
    EXPECT_EQ(list.refused(), 1);

    complete(list.removeAsync(request.saleGuid));
    const auto left = journal.waiting();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].clientSideGuid, unsent.saleGuid);
    EXPECT_FALSE(left[0].refused);
    EXPECT_EQ(w.count("PointOfSaleInvoice", ofRefused), 0);
    EXPECT_EQ(w.count("InventoryTransaction", ofRefused), 0);
    EXPECT_EQ(list.waiting(), 1);
    EXPECT_EQ(list.refused(), 0);
    EXPECT_TRUE(w.toasts.empty()) << w.toasts.front().toStdString();

    ASSERT_TRUE(w.upload().back().isSuccess());
    EXPECT_TRUE(journal.waiting().empty());
    EXPECT_EQ(w.count("PointOfSaleInvoice", ofUnsent + QStringLiteral(" AND Transferred = 1")), 1);
}

TEST_F(PosPayment, LeavingTheScreenWhileRequestsRunEndsQuietlyAndTheCartStillHears) {
    const auto customer = customerWithBalance(true);
    ASSERT_TRUE(customer);
    // Gone while the balance is asked: the screen goes once the server has
    // the request, whose answer is held back until well after.
    w.sandbox.adminDelete(QStringLiteral("requests"));
    ASSERT_TRUE(w.fault({{"path", "/api/Sales/CustomerDebitBalance"}, {"delayMs", 1500}}));
    auto early = std::make_unique<PointOfSaleInvoiceViewModelDataBloc>(sale(customer->first));
    ASSERT_TRUE(onTheWire("/api/Sales/CustomerDebitBalance"));
    EXPECT_FALSE(early->customerBalance.hasValue());
    early.reset();
    QTest::qWait(2000);  // the answer comes to nobody
    w.clearFaults();

    // Gone while the sale is sent: the sale is taken and the cart told.
    const auto request = sale(customer->first);
    auto bloc = std::make_unique<PointOfSaleInvoiceViewModelDataBloc>(request);
    ASSERT_TRUE(started(*bloc));
    QSignalSpy accepted(&SaleEvents::instance(), &SaleEvents::saleAccepted);
    w.sandbox.adminDelete(QStringLiteral("requests"));
    ASSERT_TRUE(w.fault({{"path", "/api/Sales/UploadSalesInvoice"}, {"delayMs", 1500}}));
    bloc->submit();
    ASSERT_TRUE(onTheWire("/api/Sales/UploadSalesInvoice"));
    EXPECT_EQ(accepted.size(), 0);
    bloc.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return accepted.size() == 1; }, 5000));
    EXPECT_EQ(accepted[0][0].toString(), request.saleGuid);
    EXPECT_EQ(invoices().size(), 1);
}

}  // namespace
