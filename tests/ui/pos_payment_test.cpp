// The payment flow's screens: the total and first tab of the payment page, the
// page giving its place to the invoice once the sale is taken, the invoice's
// lines, sums, receipt actions and pending mark, and the inputs a payment
// method asks for.

#include "UiHarness.h"
#include "pos/PaymentBlocs.h"

#include <QQmlContext>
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
    // The receipt's two actions; no pending mark on a sale the server took.
    EXPECT_EQ(textOf(*w, "printButton"), QStringLiteral("Print"));
    EXPECT_EQ(textOf(*w, "savePdfButton"), QStringLiteral("Save as PDF"));
    ASSERT_NE(w->find(QStringLiteral("pendingMark")), nullptr);
    EXPECT_FALSE(w->find(QStringLiteral("pendingMark"))->isVisible());

    // Back leads below the payment flow, not to a sale already paid.
    ASSERT_TRUE(w->navigator()->pop());
    w->settled();
    EXPECT_EQ(w->depth(), below);
    EXPECT_NE(w->currentPageType(), QStringLiteral("PosProcessPage"));
}

TEST_F(PosPaymentUi, InvoiceOfASaleTheServerHasNotTakenIsMarkedPending) {
    auto w = window();
    ASSERT_TRUE(w->push(QStringLiteral("posInvoice"),
                        QVariantMap{{"data", QVariant::fromValue(twoLines())},
                                    {"products", QVariantList{}},
                                    {"businessName", "Zeltra Market"},
                                    {"customerName", ""},
                                    {"invoiceId", qint64(0)},
                                    {"tax", 0.0},
                                    {"discount", 0.0},
                                    {"pending", true}}));
    ASSERT_EQ(w->currentPageType(), QStringLiteral("PosInvoicePage"));
    auto* mark = w->find(QStringLiteral("pendingMark"));
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->isVisible());
    EXPECT_EQ(textOf(*w, "totalLine"), QStringLiteral("Total: $24.00"));
}

TEST(PaymentFieldsUi, EachFieldShowsItsKindAndTypingKeepsTheInput) {
    Services services;
    Messages::load(QStringLiteral("en"));
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQuickWindow window;
    window.resize(500, 600);
    window.show();
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    auto field = [](const char* name, const char* type, const char* value,
                    std::vector<SelectListItem> items = {}) {
        PaymentMethodField f;
        f.name = QString::fromLatin1(name);
        f.type = QString::fromLatin1(type);
        f.label = f.name + QStringLiteral(" label");
        f.value = QString::fromLatin1(value);
        f.items = std::move(items);
        return f;
    };
    DynmicFieldDataBloc fields({field("Instructions", "label", "Pay to 1002"),
                                field("Bank", "select", "2",
                                      {{QStringLiteral("1"), QStringLiteral("Zeltra Bank")},
                                       {QStringLiteral("2"), QStringLiteral("Aden Bank")}}),
                                field("TransactionCode", "text", "")});

    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Zeltra\nRenderField { width: 480; height: 560 }", QUrl());
    auto* context = new QQmlContext(&engine, &engine);
    QObject* created = component.beginCreate(context);
    ASSERT_NE(created, nullptr) << component.errorString().toStdString();
    created->setProperty("bloc", QVariant::fromValue<QObject*>(&fields));
    component.completeCreate();
    std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem*>(created));
    view->setParentItem(window.contentItem());
    ASSERT_TRUE(drainPosted());

    auto find = [&](const char* name) { return Window::findVisual(view.get(), QString::fromLatin1(name)); };
    ASSERT_TRUE(waitUntil([&] { return find("input_TransactionCode") != nullptr; }));
    auto* bank = find("field_Bank");
    ASSERT_NE(bank, nullptr);
    QStringList shown;
    std::function<void(QQuickItem*)> collect = [&](QQuickItem* i) {
        if (i->isVisible() && i->property("displayText").isValid())
            shown << i->property("displayText").toString();
        for (auto* c : i->childItems()) collect(c);
    };
    collect(bank);
    EXPECT_EQ(shown, QStringList{QStringLiteral("Aden Bank")});

    auto* input = find("input_TransactionCode");
    auto* editor = qvariant_cast<QQuickItem*>(input->property("editor"));
    ASSERT_NE(editor, nullptr);
    editor->forceActiveFocus();
    for (const char ch : {'T', 'X', '9'}) {
        QTest::keyClick(&window, ch);
        ASSERT_TRUE(drainPosted());
    }
    EXPECT_EQ(fields.getValue(), QStringLiteral("TX9"));
    // The same input all along, still focused, with all that was typed.
    EXPECT_EQ(find("input_TransactionCode"), input);
    EXPECT_TRUE(editor->hasActiveFocus());
    EXPECT_EQ(editor->property("text").toString(), QStringLiteral("TX9"));
}

}  // namespace
