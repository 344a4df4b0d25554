// The payment flow's screens: the total and first tab of the payment page, the
// page giving its place to the invoice once the sale is taken, and the
// invoice's lines and sums.

#include "UiHarness.h"
#include "pos/PaymentBlocs.h"

#include <QQmlProperty>

#include <gtest/gtest.h>

using namespace zeltra;
using namespace zeltra::app;
using namespace zeltra::uitest;

namespace {

PointOfSaleInvoiceRequest twoLines() {
    PointOfSaleInvoiceRequest r;
    r.StoreId = 7;
    r.PointOfSaleId = 3;
    r.CustomerId = 0;
    r.TotalAmount = 24.0;
    r.Items = {InventoryTransaction::object(11, 2, 5, 0.0, 10.0),
               InventoryTransaction::object(12, 1, 5, 0.0, 4.0)};
    r.saleGuid = QStringLiteral("sale-ui");
    return r;
}

class PosPaymentUi : public ::testing::Test {
protected:
    Services services;

    std::unique_ptr<Window> window() {
        services.user->setUserId(1);
        services.restore->result = RestoredSession{1, 0};
        services.permissions->grantAll();
        auto w = std::make_unique<Window>(QStringLiteral("en"));
        EXPECT_TRUE(w->started());
        return w;
    }
    static QString textOf(Window& w, const char* name) {
        auto* item = w.find(QString::fromLatin1(name));
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }
};

TEST_F(PosPaymentUi, PaymentPageShowsTheTotalAndGivesItsPlaceToTheInvoice) {
    auto w = window();
    const int below = w->depth();
    ASSERT_TRUE(w->push(QStringLiteral("posProcess"),
                        QVariantMap{{"posrequest", QVariant::fromValue(twoLines())},
                                    {"unregister", true}}));
    ASSERT_EQ(w->currentPageType(), QStringLiteral("PosProcessPage"));
    EXPECT_EQ(w->currentPage()->property("title").toString(), QStringLiteral("Point of Sales Proccess"));
    EXPECT_TRUE(waitUntil([&] { return textOf(*w, "totalBill") == QStringLiteral("\u2066$24.0\u2069"); }))
        << textOf(*w, "totalBill").toStdString();
    // No customer: the payment tab first, cash in it.
    EXPECT_EQ(w->find(QStringLiteral("processTabs"))->property("currentIndex").toInt(), 1);
    EXPECT_EQ(w->find(QStringLiteral("paymentTabs"))->property("currentIndex").toInt(), 0);
    EXPECT_TRUE(textOf(*w, "payButton").startsWith(QStringLiteral("2 items")))
        << textOf(*w, "payButton").toStdString();
    // No balance: no debit choice.
    EXPECT_FALSE(w->find(QStringLiteral("debitSwitch"))->isVisible());

    // The server took the sale: the invoice replaces the payment page.
    auto* flow = qvariant_cast<QObject*>(w->currentPage()->property("flow"));
    ASSERT_NE(flow, nullptr);
    const QVariantMap args{{"data", QVariant::fromValue(twoLines())},
                           {"products", QVariantList{QVariantMap{{"Id", 11}, {"Name", "Tea"}},
                                                     QVariantMap{{"Id", 12}, {"Name", "Sugar"}}}},
                           {"businessName", "Zeltra Market"},
                           {"customerName", "Amal"},
                           {"invoiceId", qint64(57)},
                           {"tax", 0.0},
                           {"discount", 0.0}};
    QMetaObject::invokeMethod(flow, "invoiceReady", Q_ARG(QVariantMap, args));
    ASSERT_TRUE(waitUntil([&] { return w->currentPageType() == QStringLiteral("PosInvoicePage"); }));
    w->settled();
    EXPECT_EQ(w->depth(), below + 1);
    EXPECT_EQ(w->currentPage()->property("title").toString(), QStringLiteral("Invoice 57"));
    EXPECT_EQ(textOf(*w, "businessName"), QStringLiteral("Zeltra Market"));
    EXPECT_EQ(textOf(*w, "invoiceNumber"), QStringLiteral("# 57"));
    EXPECT_EQ(textOf(*w, "customerLine"), QStringLiteral("Customer: Amal"));
    EXPECT_EQ(textOf(*w, "subtotalLine"), QStringLiteral("Subtotal: $24.00"));
    EXPECT_EQ(textOf(*w, "taxLine"), QStringLiteral("Tax: $0.00"));
    EXPECT_EQ(textOf(*w, "discountLine"), QStringLiteral("Discount: -$0.00"));
    EXPECT_EQ(textOf(*w, "totalLine"), QStringLiteral("Total: $24.00"));
    auto* lines = w->find(QStringLiteral("invoiceLines"));
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->property("count").toInt(), 2);

    // Back leads below the payment flow, not to a sale already paid.
    ASSERT_TRUE(w->navigator()->pop());
    w->settled();
    EXPECT_EQ(w->depth(), below);
    EXPECT_NE(w->currentPageType(), QStringLiteral("PosProcessPage"));
}

}  // namespace
