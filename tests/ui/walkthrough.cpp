// The walk a person takes through the program against zeltra-sandbox: sign in
// as the owner, watch the download, choose a store, edit it, add a customer
// and upload both, open the drawer, switch
// store, switch to Arabic and dark, sign out; then the cashier, who sees
// only the areas its permissions open and makes a sale.

#include "Walkthrough.h"
#include "Sandbox.h"

#include "ToastQueue.h"
#include "db/OpenDatabase.h"

#include <QJsonDocument>
#include <QRegularExpression>

using namespace zeltra;
using namespace zeltra::uitest;

namespace {

const std::set<QString> kEveryEntry{"storeList",     "productList",  "pointofSalseList",
                                    "customersList", "employeeList", "vendorList",
                                    "warehouseList", "syncPage",     "usersetting"};
const std::set<QString> kCashierEntries{"storeList", "productList", "pointofSalseList", "syncPage",
                                        "usersetting"};

// The owner edits the current store: the responsible and the category, a
// switch of the bill tab, the state of the address tab and a tap on its map;
// saves and goes back to the store home.
// (From the store home; ends there.)
void editStore(Window& w, Walk& walk, QString& storeGuid) {
    ASSERT_TRUE(waitUntil([&] { return !w.app()->toasts()->showing(); }, 10000));
    ASSERT_FALSE(walk.openDrawer().empty());
    ASSERT_TRUE(walk.openEntry("storeList", "StoreListPage")) << walk.failure.toStdString();
    ASSERT_TRUE(walk.quiet()) << walk.failure.toStdString();
    ASSERT_TRUE(walk.editFirstRow("StoreEditPage")) << walk.failure.toStdString();
    auto* editor = qvariant_cast<QObject*>(w.currentPage()->property("editor"));
    ASSERT_NE(editor, nullptr);

    // The info tab: the responsible and the category, each another choice.
    for (const char* name : {"responsibleSelect", "categorySelect"}) {
        SCOPED_TRACE(name);
        auto* select = w.find(QString::fromLatin1(name));
        ASSERT_NE(select, nullptr);
        auto* combo = qvariant_cast<QQuickItem*>(select->property("comboBox"));
        ASSERT_TRUE(waitUntil([&] { return combo && combo->property("count").toInt() > 1; }))
            << "fewer than two choices";
        const int at = combo->property("currentIndex").toInt();
        ASSERT_TRUE(walk.choose(combo, at == 1 ? 0 : 1));
    }
    ASSERT_TRUE(waitUntil([&] {
        return editor->property("responsibleBaseEntityObjectId").toLongLong() > 0 &&
               editor->property("categoryId").toLongLong() > 0;
    }));

    ASSERT_TRUE(walk.click("billTab")) << walk.failure.toStdString();
    auto* shipping = w.find(QStringLiteral("allowShippingSwitch"));
    ASSERT_NE(shipping, nullptr);
    const bool wasOn = editor->property("allowShipping").toBool();
    ASSERT_TRUE(walk.click(qvariant_cast<QQuickItem*>(shipping->property("toggle")),
                           QStringLiteral("shipping switch")));
    ASSERT_TRUE(waitUntil([&] { return editor->property("allowShipping").toBool() != wasOn; }));

    ASSERT_TRUE(walk.click("addressTab")) << walk.failure.toStdString();
    auto* address = qvariant_cast<QObject*>(editor->property("address"));
    auto* state = w.find(QStringLiteral("stateSelect"));
    ASSERT_TRUE(address && state);
    auto* combo = qvariant_cast<QQuickItem*>(state->property("comboBox"));
    ASSERT_TRUE(waitUntil([&] { return combo && combo->property("count").toInt() > 1; }))
        << "the store's country offers one state or none";
    const auto chosen = address->property("statesId").toLongLong();
    ASSERT_TRUE(walk.choose(combo, combo->property("currentIndex").toInt() == 0 ? 1 : 0));
    ASSERT_TRUE(waitUntil([&] { return address->property("statesId").toLongLong() != chosen; }));

    // A tap on the map sets the store's position to the point tapped.
    const double latitude = address->property("latitude").toDouble();
    const double longitude = address->property("longitude").toDouble();
    auto* map = w.find(QStringLiteral("storeMap"));
    ASSERT_TRUE(walk.scrollTo(map) && walk.click(map, QStringLiteral("map")))
        << walk.failure.toStdString();
    ASSERT_TRUE(waitUntil([&] {
        return address->property("latitude").toDouble() != latitude ||
               address->property("longitude").toDouble() != longitude;
    })) << "the tap did not move the store's position";

    const QString guid = storeGuid = editor->property("guid").toString();
    const auto stateId = address->property("statesId").toLongLong();
    const auto responsible = editor->property("responsibleBaseEntityObjectId").toLongLong();
    const auto category = editor->property("categoryId").toLongLong();
    const double tappedLatitude = address->property("latitude").toDouble();
    // A save is answered with "Saved" and the list again.
    ASSERT_TRUE(walk.click("saveButton")) << walk.failure.toStdString();
    ASSERT_TRUE(walk.on("StoreListPage")) << walk.failure.toStdString();
    ASSERT_TRUE(waitUntil([&] {
        const auto row = OpenDatabase::get().storeDao().findStoreByObjectGuid(guid);
        return row && row->AllowShipping != wasOn && row->StateProvinceId == stateId &&
               row->ResponsibleBaseEntityObjectId == responsible && row->CategoryId == category &&
               row->Latitude == tappedLatitude;
    }));
    ASSERT_TRUE(walk.selectStore(0)) << walk.failure.toStdString();
}

// The owner adds a product as a new user would: the product list's add
// button, the name, then the price and barcode on the price tab (the currency
// takes the store's first), save, and the list again.
// (From the store home; ends on the product list.)
void addProduct(Window& w, Walk& walk) {
    ASSERT_TRUE(waitUntil([&] { return !w.app()->toasts()->showing(); }, 10000));
    ASSERT_FALSE(walk.openDrawer().empty());
    ASSERT_TRUE(walk.openEntry("productList", "ProductListPage")) << walk.failure.toStdString();
    ASSERT_TRUE(walk.quiet()) << walk.failure.toStdString();
    ASSERT_TRUE(waitUntil([&] { return walk.listRows() > 0; }));
    const int before = walk.listRows();
    ASSERT_TRUE(walk.click("addButton") && walk.on("ProductEditPage")) << walk.failure.toStdString();
    auto* editor = qvariant_cast<QObject*>(w.currentPage()->property("editor"));
    ASSERT_TRUE(editor && waitUntil([&] { return editor->property("loaded").toBool(); }));
    ASSERT_TRUE(walk.type("nameInput", QStringLiteral("Walk Product"))) << walk.failure.toStdString();
    ASSERT_TRUE(walk.click("priceTab")) << walk.failure.toStdString();
    ASSERT_TRUE(walk.type("priceInput", QStringLiteral("250"))) << walk.failure.toStdString();
    ASSERT_TRUE(walk.type("barcodeInput", QStringLiteral("6290000000017")))
        << walk.failure.toStdString();
    ASSERT_TRUE(walk.click("saveButton")) << walk.failure.toStdString();
    // Saved: back on the list, which shows the new row with its price.
    ASSERT_TRUE(walk.on("ProductListPage")) << walk.failure.toStdString();
    EXPECT_TRUE(waitUntil([&] { return walk.listRows() == before + 1; }));
    bool listed = false;
    for (const auto& e : OpenDatabase::get().productDao().findListEntriesOfStore(w.app()->storeId()))
        if (e.name == QLatin1String("Walk Product"))
            listed = e.price == 250 && e.barcode == QLatin1String("6290000000017");
    EXPECT_TRUE(listed);
}

// The owner adds a customer as a new user would: the customers list, the
// add-or-link screen's add button, the form (its save icon waits for the
// loaded values), the list again, then Settings -> Upload sends it with its
// store row, and the store edited before.
// (From the store home; ends on the settings page.)
void addCustomerAndUpload(test::Sandbox& sandbox, Window& w, Walk& walk, const QString& storeGuid) {
    // The store's "selected" toast covers the title bar's end for a while.
    ASSERT_TRUE(waitUntil([&] { return !w.app()->toasts()->showing(); }, 10000));
    ASSERT_FALSE(walk.openDrawer().empty());
    ASSERT_TRUE(walk.openEntry("customersList", "CustomerListPage")) << walk.failure.toStdString();
    ASSERT_TRUE(walk.quiet()) << walk.failure.toStdString();  // the drawer has closed
    const int before = walk.listRows();
    ASSERT_GT(before, 0);

    ASSERT_TRUE(walk.click("addOrLinkButton") && walk.on("AddOrLinkPage"))
        << walk.failure.toStdString() << " " << w.currentPageType().toStdString();
    ASSERT_TRUE(walk.click("addButton") && walk.on("CustomerEditPage"))
        << walk.failure.toStdString();
    auto* save = w.find(QStringLiteral("saveButton"));
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(waitUntil([&] { return save->property("active").toBool(); }));
    ASSERT_TRUE(walk.type("nameInput", QStringLiteral("Walk Customer")))
        << walk.failure.toStdString();
    ASSERT_TRUE(walk.click(save, QStringLiteral("save")));
    // Saved: the list again (past the add-or-link screen), showing the row.
    ASSERT_TRUE(walk.on("CustomerListPage")) << walk.failure.toStdString();
    int saved = 0;
    for (const auto& b : OpenDatabase::get().baseObjectDao().findBaseObjectsByTransferStatus(0))
        if (b.Name == QLatin1String("Walk Customer")) ++saved;
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(waitUntil([&] { return walk.listRows() == before + 1; }));

    ASSERT_FALSE(walk.openDrawer().empty());
    ASSERT_TRUE(walk.openEntry("usersetting", "UserSettingsPage")) << walk.failure.toStdString();
    // The button sits below the window's fold on a small window: pressed as
    // its click would.
    auto* upload = w.find(QStringLiteral("uploadButton"));
    ASSERT_NE(upload, nullptr);
    QMetaObject::invokeMethod(upload, "clicked");
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const auto& entry : sandbox.received(QStringLiteral("uploads.customer")))
                if (QJsonDocument(entry.toObject()).toJson().contains("Walk Customer")) return true;
            return false;
        },
        30000))
        << QJsonDocument(sandbox.adminGet(QStringLiteral("received")).toObject())
               .toJson()
               .left(3000)
               .toStdString();
    const QJsonArray uploads = sandbox.received(QStringLiteral("uploads.customer"));
    int named = 0;
    for (const auto& entry : uploads) {
        const QByteArray text = QJsonDocument(entry.toObject()).toJson();
        if (!text.contains("Walk Customer")) continue;
        ++named;
        EXPECT_EQ(entry.toObject().value(QStringLiteral("httpStatus")).toInt(), 200);
        EXPECT_TRUE(text.contains("MaxCreditLimit")) << text.toStdString();  // the store row
    }
    EXPECT_EQ(named, 1);
    // The store edited before went up in the same pass, with its new values.
    const auto edited = OpenDatabase::get().storeDao().findStoreByObjectGuid(storeGuid);
    ASSERT_TRUE(edited);
    const QJsonArray stores = sandbox.received(QStringLiteral("uploads.store"));
    ASSERT_FALSE(stores.isEmpty());
    const QJsonObject sent = stores.last()["body"]["Data"]["store"].toObject();
    EXPECT_EQ(sent["ObjectGuid"].toString(), storeGuid);
    EXPECT_EQ(sent["StateProvinceId"].toInteger(), edited->StateProvinceId);
    EXPECT_EQ(sent["AllowShipping"].toBool(), edited->AllowShipping);
    EXPECT_EQ(sent["ResponsibleBaseEntityObjectId"].toInteger(),
              edited->ResponsibleBaseEntityObjectId);
    EXPECT_EQ(sent["CategoryId"].toInteger(), edited->CategoryId);
    EXPECT_EQ(sent["Latitude"].toDouble(), edited->Latitude);
    EXPECT_EQ(sent["Longitude"].toDouble(), edited->Longitude);
    // The product added before went up too and carries the server's id in
    // both of its rows.
    ASSERT_TRUE(waitUntil([&] {
        for (const auto& p : OpenDatabase::get().productDao().findAllProductsByTransferStatusId(
                 kTransferDone))
            if (p.Name == QLatin1String("Walk Product") && p.Id > 0) return true;
        return false;
    }));
    for (const auto& p :
         OpenDatabase::get().productDao().findAllProductsByTransferStatusId(kTransferDone)) {
        if (p.Name != QLatin1String("Walk Product")) continue;
        const auto mapping =
            OpenDatabase::get().storeProductMappingDao().findStoreProductMappingByGuid(p.ObjectGuid);
        ASSERT_TRUE(mapping);
        EXPECT_EQ(mapping->ProductId, p.Id);
        EXPECT_EQ(p.Barcode, QStringLiteral("6290000000017"));
    }

    // The upload's dialog, closed once the upload has ended.
    auto* dialog = w.window()->findChild<QObject*>(QStringLiteral("processDialog"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto state = dialog->property("state").value<BlocState>();
            return state.isSuccess() || state.isFailure();
        },
        30000));
    QMetaObject::invokeMethod(dialog, "close");
    ASSERT_TRUE(waitUntil([&] { return !dialog->property("visible").toBool(); }));
}

// The cashier sells as a new cashier would: Points of sale -> sell, the
// customer first (the cart takes the customer's currency), two of the first
// product, the footer, the payment tab, cash of the exact amount (the amount
// received starts at the total), pay; the invoice shows in the store's
// currency, and the sandbox holds the sale with its line. Back on the selling
// screen nobody is chosen: a product goes in, the drawer is visited and the
// selling screen opened anew shows the same cart; paid with a larger note, the
// change shows and the second sale is the no-customer sale.
// (The drawer open on the store home; ends on the selling screen.)
void cashierSale(test::Sandbox& sandbox, Window& w, Walk& walk) {
    ASSERT_TRUE(walk.openEntry("pointofSalseList", "PointOfSaleListPage"))
        << walk.failure.toStdString();
    ASSERT_TRUE(walk.quiet()) << walk.failure.toStdString();
    ASSERT_TRUE(walk.sellAtFirstPointOfSale()) << walk.failure.toStdString();

    ASSERT_TRUE(walk.click("customerButton")) << walk.failure.toStdString();
    auto* select = w.find(QStringLiteral("customerSelect"));
    ASSERT_NE(select, nullptr);
    auto* combo = qvariant_cast<QQuickItem*>(select->property("comboBox"));
    ASSERT_TRUE(waitUntil([&] { return combo && combo->property("count").toInt() > 1; }));
    ASSERT_TRUE(walk.choose(combo, 1));
    const auto customer = combo->property("currentValue").toLongLong();
    QTest::keyClick(w.window(), Qt::Key_Escape);  // the dialog closes
    ASSERT_TRUE(walk.quiet()) << walk.failure.toStdString();
    ASSERT_TRUE(walk.addToCart(0) && walk.addToCart(0)) << walk.failure.toStdString();
    // The cart's currency hides the others' products, and says so.
    auto* lock = w.find(QStringLiteral("currencyLockText"));
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(waitUntil([&] { return lock->isVisible(); }));
    EXPECT_TRUE(lock->property("text").toString().contains(
        QRegularExpression(QStringLiteral("\\b[A-Z]{3}\\b"))))  // the currency's code
        << lock->property("text").toString().toStdString();

    ASSERT_TRUE(walk.click("cartFooter") && walk.on("PosProcessPage"))
        << walk.failure.toStdString();
    ASSERT_TRUE(walk.click("paymentTab") && walk.click("payButton") && walk.on("PosInvoicePage"))
        << walk.failure.toStdString();
    const QJsonArray invoices = sandbox.received(QStringLiteral("invoices"));
    ASSERT_EQ(invoices.size(), 1);
    const QJsonObject data = invoices[0]["body"]["Data"].toObject();
    EXPECT_EQ(data["invoice"]["PaymentMethodId"].toInt(), 1);
    if (customer > 0) {
        EXPECT_EQ(data["invoice"]["CustomerId"].toInteger(), customer);
    }
    const QJsonArray items = data["items"].toArray();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0]["QuantityOut"].toInt(), 2);
    // The store's currency as its record names it; never a sign of its own.
    const QString subtotal = w.find(QStringLiteral("subtotalLine"))->property("text").toString();
    EXPECT_FALSE(subtotal.contains(QStringLiteral("$"))) << subtotal.toStdString();
    bool named = false;
    for (const auto& c : OpenDatabase::get().storeCurrencyMappingDao().findAllCurrencies(
             w.app()->storeId()))
        if (c.CurrencyId == data["invoice"]["CurrencyId"].toInteger())
            named = subtotal.contains(c.CurrencyCode);
    EXPECT_TRUE(named) << subtotal.toStdString();

    // Back from the invoice: the selling screen, its cart empty, nobody chosen.
    ASSERT_TRUE(walk.back("PosSalePage")) << walk.failure.toStdString();
    auto* footer = w.find(QStringLiteral("footerText"));
    EXPECT_TRUE(waitUntil([&] {
        return footer && footer->property("text").toString().startsWith(QStringLiteral("0 "));
    }));
    auto* clear = w.find(QStringLiteral("clearCustomer"));
    ASSERT_NE(clear, nullptr);
    EXPECT_TRUE(waitUntil([&] { return !clear->isVisible(); }));

    // Mid-sale, another screen through the drawer: the cart is kept.
    ASSERT_TRUE(walk.addToCart(0)) << walk.failure.toStdString();
    ASSERT_FALSE(walk.openDrawer().empty());
    ASSERT_TRUE(walk.openEntry("pointofSalseList", "PointOfSaleListPage"))
        << walk.failure.toStdString();
    ASSERT_TRUE(walk.sellAtFirstPointOfSale()) << walk.failure.toStdString();
    footer = w.find(QStringLiteral("footerText"));
    EXPECT_TRUE(waitUntil([&] {
        return footer && footer->property("text").toString().startsWith(QStringLiteral("1 "));
    })) << (footer ? footer->property("text").toString().toStdString() : "no footer");

    // A larger note: the change is shown, then printed on the invoice.
    ASSERT_TRUE(walk.click("cartFooter") && walk.on("PosProcessPage") && walk.click("paymentTab") &&
                walk.type("amountReceipt", QStringLiteral("100000")))
        << walk.failure.toStdString();
    auto* change = w.find(QStringLiteral("changeDue"));
    EXPECT_TRUE(waitUntil([&] { return change && change->isVisible(); }));
    ASSERT_TRUE(walk.click("payButton") && walk.on("PosInvoicePage")) << walk.failure.toStdString();
    EXPECT_TRUE(w.find(QStringLiteral("changeLine"))->isVisible());
    const QJsonArray both = sandbox.received(QStringLiteral("invoices"));
    ASSERT_EQ(both.size(), 2);
    const QJsonObject second = both[1]["body"]["Data"]["invoice"].toObject();
    EXPECT_NE(second["CustomerId"].toInteger(), customer);
    EXPECT_LT(second["TotalAmount"].toDouble(), 100000.0);  // the total, not the note
    ASSERT_TRUE(walk.back("PosSalePage")) << walk.failure.toStdString();

    // A sale with the keyboard alone: "/" opens the search, the product's name
    // and Enter put the one product found in the cart, "-" and "+" change its
    // line, F12 the payment, Enter pays the total, Escape goes back to the cart.
    auto* card = walk.cartCard(0);
    ASSERT_NE(card, nullptr);
    const QString name =
        Window::findVisual(card, QStringLiteral("productName"))->property("text").toString();
    ASSERT_FALSE(name.isEmpty());
    QTest::keyClick(w.window(), Qt::Key_Slash);
    auto* search = w.find(QStringLiteral("productSearch"));
    ASSERT_TRUE(waitUntil([&] { return search && search->isVisible(); }));
    auto* editor = qvariant_cast<QQuickItem*>(search->property("editor"));
    ASSERT_TRUE(waitUntil([&] { return editor && editor->hasActiveFocus(); }));
    for (const QChar c : name)
        QTest::sendKeyEvent(QTest::Click, w.window(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    QTest::keyClick(w.window(), Qt::Key_Return);
    EXPECT_FALSE(search->isVisible());
    // The next key as a quick cashier presses it, while a fading dialog
    // would still hold the keys.
    QTest::qWait(30);
    footer = w.find(QStringLiteral("footerText"));
    EXPECT_TRUE(footer->property("text").toString().startsWith(QStringLiteral("1 ")))
        << footer->property("text").toString().toStdString();
    // "-" at once takes the line back out (the footer counts none): a closing
    // dialog must not swallow the cashier's next key. "+" puts it in again.
    QTest::keyClick(w.window(), Qt::Key_Minus);
    EXPECT_TRUE(waitUntil([&] {
        return footer->property("text").toString().startsWith(QStringLiteral("0 "));
    })) << footer->property("text").toString().toStdString();
    QTest::keyClick(w.window(), Qt::Key_Plus);
    EXPECT_TRUE(waitUntil([&] {
        return footer->property("text").toString().startsWith(QStringLiteral("1 "));
    })) << footer->property("text").toString().toStdString();
    QTest::keyClick(w.window(), Qt::Key_F12);
    ASSERT_TRUE(walk.on("PosProcessPage")) << walk.failure.toStdString();
    auto* flow = qvariant_cast<QObject*>(w.currentPage()->property("flow"));
    ASSERT_TRUE(waitUntil([&] { return flow->property("itemsCount").toInt() == 1; }));
    QTest::keyClick(w.window(), Qt::Key_Return);
    ASSERT_TRUE(walk.on("PosInvoicePage")) << walk.failure.toStdString();
    const QJsonArray three = sandbox.received(QStringLiteral("invoices"));
    ASSERT_EQ(three.size(), 3);
    const QJsonArray keyed = three[2]["body"]["Data"]["items"].toArray();
    ASSERT_EQ(keyed.size(), 1);
    EXPECT_EQ(keyed[0].toObject()["QuantityOut"].toInt(), 1);
    QTest::keyClick(w.window(), Qt::Key_Escape);
    ASSERT_TRUE(walk.on("PosSalePage")) << walk.failure.toStdString();
}

// As a fresh installation starts against a shop's server: https (the
// shop's own authority trusted), the server typed into the sign-in screen's
// entry, the hub over wss.
TEST(Walkthrough, OwnerThenCashier) {
    QTemporaryDir keys;
    const QString authority = keys.path() + QStringLiteral("/ca.pem");
    test::Sandbox sandbox;
    ASSERT_TRUE(sandbox.start({QStringLiteral("--tls"), QStringLiteral("--tls-ca-out"), authority}))
        << "zeltra-sandbox did not start";
    ASSERT_TRUE(sandbox.base().startsWith(QStringLiteral("https://")));
    RealCore core(sandbox.base(), authority, /*firstRun=*/true);
    Window w(QStringLiteral("ar"));
    ASSERT_TRUE(w.started());
    Walk walk(w);

    // A fresh profile starts in Arabic, and the account's language does not
    // change that.
    EXPECT_TRUE(w.app()->rightToLeft());
    ASSERT_TRUE(walk.signIn(QStringLiteral("owner@zeltra.test"), QStringLiteral("owner123"),
                            sandbox.base()))
        << walk.failure.toStdString();
    ASSERT_TRUE(walk.syncToStoreList()) << walk.failure.toStdString();
    EXPECT_EQ(walk.storeRows(), 3);
    // The sign-in made the user's store the current one: its row has the check.
    EXPECT_EQ(walk.checkedStoreRows(), std::vector<int>{0});
    ASSERT_TRUE(walk.selectStore(0)) << walk.failure.toStdString();
    EXPECT_EQ(w.app()->storeId(), 100);
    QString storeGuid;
    editStore(w, walk, storeGuid);
    if (HasFatalFailure()) return;
    addProduct(w, walk);
    if (HasFatalFailure()) return;
    addCustomerAndUpload(sandbox, w, walk, storeGuid);
    if (HasFatalFailure()) return;

    EXPECT_EQ(walk.openDrawer(), kEveryEntry);
    ASSERT_TRUE(walk.switchStore(1, 101)) << walk.failure.toStdString();
    ASSERT_TRUE(walk.openEntry("usersetting", "UserSettingsPage")) << walk.failure.toStdString();
    ASSERT_TRUE(walk.setLanguageAndTheme(QStringLiteral("en"), false)) << walk.failure.toStdString();
    EXPECT_EQ(w.find(QStringLiteral("pageTitle"))->property("text").toString(), "Settings");
    // Arabic and dark: the whole window at once, right to left.
    ASSERT_TRUE(walk.setLanguageAndTheme(QStringLiteral("ar"), true)) << walk.failure.toStdString();
    EXPECT_TRUE(w.app()->rightToLeft());
    EXPECT_EQ(w.find(QStringLiteral("pageTitle"))->property("text").toString(),
              QString::fromUtf8("الإعدادات"));
    ASSERT_TRUE(walk.signOut()) << walk.failure.toStdString();
    EXPECT_EQ(Engine::get<IUserContext>()->userId(), 0);

    // The cashier: points of sale and products, nothing else gated.
    ASSERT_TRUE(walk.signIn(QStringLiteral("cashier@zeltra.test"), QStringLiteral("cashier123")))
        << walk.failure.toStdString();
    ASSERT_TRUE(walk.syncToStoreList()) << walk.failure.toStdString();
    ASSERT_TRUE(walk.selectStore(0)) << walk.failure.toStdString();
    EXPECT_EQ(walk.openDrawer(), kCashierEntries);
    // A gated page opened anyway (an old link) is refused: the page stays.
    EXPECT_FALSE(w.push(QStringLiteral("customersList")));
    EXPECT_EQ(w.currentPageType(), "StoreHomePage");
    cashierSale(sandbox, w, walk);
}

}  // namespace
