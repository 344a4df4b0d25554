// The payment flow's screens: the total and first tab of the payment page,
// the change due or what is missing in cash, the page giving its place to the
// invoice once the sale is taken, the invoice's lines, sums, change, receipt
// actions and pending mark, and the inputs a payment method asks for.

#include "UiHarness.h"
#include "db/SaleJournal.h"
#include "pos/PaymentBlocs.h"

#include <QQmlContext>
#include <QQmlProperty>

#include <gtest/gtest.h>

using namespace zeltra;
using namespace zeltra::app;
using namespace zeltra::uitest;

namespace {

// The sale shared by both invoice tests. Its lines add up to the total: 2 x 10.00 + 1 x 4.00 =
// 24.00, so a change to a quantity or price must also be made in TotalAmount and in the sums the
// tests expect. CustomerId 0 is a sale without a customer. The guid is what the pending test later
// uses to name this sale as accepted.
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

    // Session, user and permissions are set before the Window is built, so they are in place when
    // it starts. The start is checked with EXPECT because ASSERT cannot be used in a function that
    // returns a value; the window is handed back even when that check fails.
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
    // The depth before the payment page is the yardstick for the rest of the test: below + 1 with
    // the payment page or its invoice on top, and below again after going back.
    const int below = w->depth();
    ASSERT_TRUE(w->push(QStringLiteral("posProcess"),
                        QVariantMap{{"posrequest", QVariant::fromValue(twoLines())},
                                    {"unregister", true}}));
    ASSERT_EQ(w->currentPageType(), QStringLiteral("PosProcessPage"));
    EXPECT_EQ(w->currentPage()->property("title").toString(), QStringLiteral("Payment"));
    // No currency record here: the amount alone, and no sign of another currency.
    EXPECT_TRUE(waitUntil([&] { return textOf(*w, "totalBill") == QStringLiteral("\u206824.00\u2069"); }))
        << textOf(*w, "totalBill").toStdString();
    // No customer: the payment tab first, cash in it.
    EXPECT_EQ(w->find(QStringLiteral("processTabs"))->property("currentIndex").toInt(), 1);
    EXPECT_EQ(w->find(QStringLiteral("paymentTabs"))->property("currentIndex").toInt(), 0);
    // The count is of lines, not of units: two lines here, though their quantities come to 3. Just
    // the start of the text is compared.
    EXPECT_TRUE(textOf(*w, "payButton").startsWith(QStringLiteral("Items: 2")))
        << textOf(*w, "payButton").toStdString();
    // No balance: no debit choice.
    EXPECT_FALSE(w->find(QStringLiteral("debitSwitch"))->isVisible());

    // The amount received starts at the total: nothing to give back. A
    // larger note shows the change large; too little shows what is missing.
    auto* flow = qvariant_cast<QObject*>(w->currentPage()->property("flow"));
    ASSERT_NE(flow, nullptr);
    auto* change = w->find(QStringLiteral("changeDue"));
    ASSERT_NE(change, nullptr);
    EXPECT_FALSE(change->isVisible());
    // Both amounts are shown without a sign, and the label tells the direction: 50 - 24 = 26.00 to
    // give back, 24 - 20 = 4.00 still to be paid.
    const struct {
        double received;
        const char* label;
        const char* amount;
    } cash[] = {{50.0, "Change due", "26.00"}, {20.0, "Still missing", "4.00"}};
    for (const auto& c : cash) {
        // Called by name at run time, so the string must match the method's spelling exactly. The
        // call's result is not looked at; a failed call would show up as the wait below running
        // out.
        QMetaObject::invokeMethod(flow, "changeRecepitAmount", Q_ARG(double, c.received));
        // The shown amount is wrapped in two invisible Unicode characters, an isolate start and
        // its end, which keep its direction apart from the text around it. The comparison fails
        // without them.
        const QString amount = QStringLiteral("\u2068%1\u2069").arg(QLatin1String(c.amount));
        // Visibility alone would not do for the second case, since the item is already visible
        // from the first; the wait has to be for the new amount as well.
        EXPECT_TRUE(waitUntil([&] { return change->isVisible() && textOf(*w, "changeDue") == amount; }))
            << textOf(*w, "changeDue").toStdString();
        EXPECT_EQ(textOf(*w, "changeDueLabel"), QString::fromUtf8(c.label));
    }

    // The server took the sale: the invoice replaces the payment page.
    const QVariantMap args{{"data", QVariant::fromValue(twoLines())},
                           {"products", QVariantList{QVariantMap{{"Id", 11}, {"Name", "Tea"}},
                                                     QVariantMap{{"Id", 12}, {"Name", "Sugar"}}}},
                           {"businessName", "Zeltra Market"},
                           {"customerName", "Amal"},
                           {"invoiceId", qint64(57)},
                           {"tax", 0.0},
                           {"discount", 0.0},
                           {"cash", true},
                           {"received", 50.0},
                           {"change", 26.0}};
    // Raised directly on the page's flow, with the finished invoice in the map, so this step
    // depends on no server answer. The flow and change pointers belong to the payment page and are
    // not used after this.
    QMetaObject::invokeMethod(flow, "invoiceReady", Q_ARG(QVariantMap, args));
    ASSERT_TRUE(waitUntil([&] { return w->currentPageType() == QStringLiteral("PosInvoicePage"); }));
    w->settled();
    // A replacement keeps the depth at below + 1; an invoice stacked on top of the payment page
    // would give below + 2.
    EXPECT_EQ(w->depth(), below + 1);
    EXPECT_EQ(w->currentPage()->property("title").toString(), QStringLiteral("Invoice 57"));
    EXPECT_EQ(textOf(*w, "businessName"), QStringLiteral("Zeltra Market"));
    EXPECT_EQ(textOf(*w, "invoiceNumber"), QStringLiteral("# 57"));
    EXPECT_EQ(textOf(*w, "customerLine"), QStringLiteral("Customer: Amal"));
    EXPECT_EQ(textOf(*w, "subtotalLine"), QStringLiteral("Subtotal: 24.00"));
    EXPECT_EQ(textOf(*w, "taxLine"), QStringLiteral("Tax: 0.00"));
    EXPECT_EQ(textOf(*w, "discountLine"), QStringLiteral("Discount: 0.00"));
    EXPECT_EQ(textOf(*w, "totalLine"), QStringLiteral("Total: 24.00"));
    EXPECT_EQ(textOf(*w, "receivedLine"), QStringLiteral("Received: 50.00"));
    EXPECT_EQ(textOf(*w, "changeLine"), QStringLiteral("Change: 26.00"));
    auto* lines = w->find(QStringLiteral("invoiceLines"));
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->property("count").toInt(), 2);
    // The receipt's two actions; no pending mark on a sale the server took.
    EXPECT_EQ(textOf(*w, "printButton"), QStringLiteral("Print"));
    EXPECT_EQ(textOf(*w, "savePdfButton"), QStringLiteral("Save as PDF"));
    // A hidden item is still found by name, so presence and visibility are checked separately, and
    // the pointer is known to be good before it is used.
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
    // The invoice is opened directly, without a payment page before it. No cash, received or
    // change entry is passed, which is why the change line stays hidden below. The currency turns
    // the total into "24 YER" without decimals, where the first test shows 24.00.
    ASSERT_TRUE(w->push(QStringLiteral("posInvoice"),
                        QVariantMap{{"data", QVariant::fromValue(twoLines())},
                                    {"products", QVariantList{}},
                                    {"businessName", "Zeltra Market"},
                                    {"customerName", ""},
                                    {"invoiceId", qint64(0)},
                                    {"tax", 0.0},
                                    {"discount", 0.0},
                                    {"pending", true},
                                    {"currency", CurrencyFormat{1, "YER", {}, 0}.toVariant()}}));
    ASSERT_EQ(w->currentPageType(), QStringLiteral("PosInvoicePage"));
    auto* mark = w->find(QStringLiteral("pendingMark"));
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->isVisible());
    // In the sale's currency; not a cash sale whose change is known.
    EXPECT_EQ(textOf(*w, "totalLine"), QStringLiteral("Total: 24\u00a0YER"));
    EXPECT_FALSE(w->find(QStringLiteral("changeLine"))->isVisible());

    // An upload has another sale taken, then this one: the open invoice
    // follows, with the server's number and when.
    Q_EMIT SaleJournalEvents::instance().accepted(QStringLiteral("another-sale"), 1003);
    // Posted events are delivered before the mark is checked. Otherwise it could still be visible
    // merely because the other sale's event had not been handled yet.
    drainPosted();
    EXPECT_TRUE(mark->isVisible());
    // This guid is the one twoLines() sets, so the event matches the open invoice, and 1004 takes
    // the place of the 0 it was opened with.
    Q_EMIT SaleJournalEvents::instance().accepted(QStringLiteral("sale-ui"), 1004);
    EXPECT_TRUE(waitUntil([&] { return !mark->isVisible(); }));
    EXPECT_EQ(w->currentPage()->property("title").toString(), QStringLiteral("Invoice 1004"));
    EXPECT_EQ(textOf(*w, "invoiceNumber"), QStringLiteral("# 1004"));
    // The time that follows differs from run to run, so just the fixed beginning is compared.
    EXPECT_TRUE(textOf(*w, "acceptedLine").startsWith(QStringLiteral("Accepted by the server at ")))
        << textOf(*w, "acceptedLine").toStdString();
}

// Runs RenderField alone in a bare window, without the application's Window. Locals are destroyed
// in reverse order: the view goes first, while the fields, window and engine it uses still exist.
// Keep the declarations in this order.
TEST(PaymentFieldsUi, EachFieldShowsItsKindAndTypingKeepsTheInput) {
    Services services;
    Messages::load(QStringLiteral("en"));
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQuickWindow window;
    window.resize(500, 600);
    window.show();
    window.requestActivate();
    // Key presses and active focus, both needed further down, depend on the window being active
    // and not merely shown.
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
    // One field of each kind. The select's value is the key of an item, not its text: "2" stands
    // for "Aden Bank".
    DynmicFieldDataBloc fields({field("Instructions", "label", "Pay to 1002"),
                                field("Bank", "select", "2",
                                      {{QStringLiteral("1"), QStringLiteral("Zeltra Bank")},
                                       {QStringLiteral("2"), QStringLiteral("Aden Bank")}}),
                                field("TransactionCode", "text", "")});

    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Zeltra\nRenderField { width: 480; height: 560 }", QUrl());
    auto* context = new QQmlContext(&engine, &engine);
    // Creation is split in two so that bloc is already set when completeCreate() finishes the
    // bindings and runs the completion handlers.
    QObject* created = component.beginCreate(context);
    ASSERT_NE(created, nullptr) << component.errorString().toStdString();
    created->setProperty("bloc", QVariant::fromValue<QObject*>(&fields));
    component.completeCreate();
    std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem*>(created));
    // This sets the visual parent and does not pass ownership; the unique_ptr still deletes the
    // item.
    view->setParentItem(window.contentItem());
    ASSERT_TRUE(drainPosted());

    auto find = [&](const char* name) { return Window::findVisual(view.get(), QString::fromLatin1(name)); };
    ASSERT_TRUE(waitUntil([&] { return find("input_TransactionCode") != nullptr; }));
    auto* bank = find("field_Bank");
    ASSERT_NE(bank, nullptr);
    QStringList shown;
    // Walks the whole item tree under the field and gathers the display text of visible items,
    // picking them by property instead of by type. It is a std::function because the lambda has to
    // call itself.
    std::function<void(QQuickItem*)> collect = [&](QQuickItem* i) {
        if (i->isVisible() && i->property("displayText").isValid())
            shown << i->property("displayText").toString();
        for (auto* c : i->childItems()) collect(c);
    };
    collect(bank);
    // Comparing the whole list also shows that no other text is visible, such as "Zeltra Bank" or
    // the bare key "2".
    EXPECT_EQ(shown, QStringList{QStringLiteral("Aden Bank")});

    auto* input = find("input_TransactionCode");
    auto* editor = qvariant_cast<QQuickItem*>(input->property("editor"));
    ASSERT_NE(editor, nullptr);
    editor->forceActiveFocus();
    // Events are drained after each key, so whatever one character sets off in the bloc and the
    // view has happened before the next is typed. An input rebuilt on a change would lose focus
    // and miss the following keys.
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
