#pragma once

// The program as a person uses it, against a zeltra-sandbox: the real core
// (profile, database, server clients, sign-in, download, sign-out) behind the
// real window, driven by mouse clicks and key presses on the screens. Used by
// the walk-through test and by the screenshot tool, which saves a picture at
// each step.

#include "UiHarness.h"
#include "ToastQueue.h"

#include "foundation/Diagnostics.h"
#include "foundation/Profile.h"
#include "foundation/SecretProtector.h"
#include "hub/SignalRHandler.h"
#include "startup/Startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLoggingCategory>
#include <QPointer>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QXmlStreamReader>

#include <cstdio>
#include <functional>
#include <map>
#include <set>

namespace zeltra::uitest {

// The core as main() sets it up, in a fresh profile (or the folder
// `profile`, as the program finds it again after a restart) whose zeltra.ini
// points both servers and the map's tiles at `serverUrl`. One per process.
// With `firstRun` the servers are left for the sign-in screen's entry, as on
// a fresh installation; `authority` is a PEM file trusted beside the system's.
class RealCore {
public:
    explicit RealCore(const QString& serverUrl, const QString& authority = {},
                      bool firstRun = false, const QString& profile = {}) {
        Profile::init(profile.isEmpty() ? profile_.path() : profile);
        if (!firstRun) {
            AppSettings::setValue(QStringLiteral("servers/erp"), serverUrl);
            AppSettings::setValue(QStringLiteral("servers/identity"), serverUrl);
        }
        if (!authority.isEmpty())
            AppSettings::setValue(QStringLiteral("servers/caCertificates"), authority);
        // The sandbox's tiles: a test never asks a tile server on the internet.
        AppSettings::setValue(QStringLiteral("map/tileTemplate"),
                              serverUrl + QStringLiteral("/tiles/{z}/{x}/{y}.png"));
        AppSettings::setValue(QStringLiteral("secrets/useKeyring"), false);
        setDiagnostics(!qEnvironmentVariableIsEmpty("ZELTRA_TEST_VERBOSE"));
        SecretProtector::instance().loadKey();
        startApplicationCore({.welcomeToast = false, .hub = true});
        app::registerCoreServices();
        app::registerAppDefaults();
    }
    // A hub connection still starting or open when the process ends is never
    // freed: its running start keeps it alive. Stop it as leaving the store
    // does, and let the stop finish.
    ~RealCore() {
        auto handler = std::dynamic_pointer_cast<SignalRHandler>(Engine::get<ISignalRHandler>());
        if (!handler || !handler->connection()) return;
        const std::shared_ptr<HubConnection> open = handler->connection();
        QCoro::waitFor(Engine::get<IStoreContext>()->setStoreId(0, false));
        handler->regenerate();
        waitUntil([&] { return open->state() == HubConnection::State::Disconnected; });
        drainPosted();
    }

private:
    QTemporaryDir profile_;
};

// The texts a person can read in the window now: every visible text item
// (labels, fields, placeholders, drop-downs, dialogs and drawers included)
// that is not transparent and lies at least partly inside the window.
inline QStringList visibleTexts(QQuickWindow* window) {
    QStringList texts;
    const QRectF view(QPointF(0, 0), QSizeF(window->size()));
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (!item->isVisible() || item->opacity() < 0.01) return;
        if (item->inherits("QQuickText") || item->inherits("QQuickTextInput") ||
            item->inherits("QQuickTextEdit")) {
            const QString text = item->property("text").toString().trimmed();
            const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            if (!text.isEmpty() && area.intersects(view)) texts << text;
        }
        for (auto* child : item->childItems()) walk(child);
    };
    walk(window->contentItem());
    return texts;
}

// The message catalogue as the translators keep it (i18n/zeltra_<language>.ts):
// key -> text.
inline std::map<QString, QString> catalogueTexts(const QString& language) {
    std::map<QString, QString> texts;
    // The source folder as CMake knows it: __FILE__ may be relative to the
    // build folder, and a test runs in a folder of its own.
    QFile file(QStringLiteral(ZELTRA_SOURCE_DIR "/i18n/zeltra_%1.ts").arg(language));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
        return texts;
    }
    QXmlStreamReader xml(&file);
    QString key;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"message")
            key = xml.attributes().value(QLatin1String("id")).toString();
        else if (xml.name() == u"translation")
            texts[key] = xml.readElementText();
    }
    return texts;
}

// Finds texts that are not the catalogue's words for the language shown: a
// message key on the screen (a text not looked up), or, in Arabic, an
// English text of the catalogue (a text not translated, or not looked up).
// Data (store names, e-mail addresses, numbers, codes) matches neither.
class CatalogueTextCheck {
public:
    CatalogueTextCheck() {
        english_ = catalogueTexts(QStringLiteral("en"));
        for (const auto& [key, text] : english_) keys_.insert(key);
        // The same in both languages on purpose: the product's name and the
        // empty choice of a drop-down.
        for (const char* same : {"appTitle", "undefinad_select_item"})
            english_.erase(QString::fromLatin1(same));
        // A key the Arabic catalogue leaves out shows its English text there
        // by design (showProductIndex).
        const auto arabic = catalogueTexts(QStringLiteral("ar"));
        std::erase_if(english_, [&](const auto& entry) { return !arabic.count(entry.first); });
        for (const auto& [key, text] : english_) englishTexts_[text] = key;
    }

    // Records the faults of what the window shows now, under `screen`.
    void check(QQuickWindow* window, const QString& language, const QString& screen) {
        ++screensChecked;
        for (const QString& text : visibleTexts(window)) {
            if (keys_.count(text))
                faults
                    << QStringLiteral("%1 [%2]: shows the key \"%3\"").arg(screen, language, text);
            else if (language == QLatin1String("ar") && englishTexts_.count(text))
                faults << QStringLiteral("%1 [%2]: shows the English text \"%3\" of %4")
                              .arg(screen, language, text, englishTexts_.at(text));
        }
    }

    QStringList faults;
    int screensChecked = 0;

private:
    std::set<QString> keys_;
    std::map<QString, QString> english_;
    std::map<QString, QString> englishTexts_;  // English text -> its key
};

// Steps on the screens. Each answers whether it reached what it waits for;
// `failure` says which step stopped and why.
class Walk {
public:
    // Pictures go to shotsDir as NAME-SUFFIX.png; none when shotsDir is empty.
    Walk(Window& w, QString shotsDir = {}, QString suffix = {})
        : w_(w), shotsDir_(std::move(shotsDir)), suffix_(std::move(suffix)) {}

    QString failure;
    // When set, every screen the walk stops at (each shot) is checked for texts
    // that are not the catalogue's.
    CatalogueTextCheck* textCheck = nullptr;

    // The main screens, from the sign-in home to the sign-out: sign in as
    // the owner, the download, the store list, the store home with and without
    // the drawer, the filter panel, the settings and the password change, the
    // sign-out confirmation; the store form on the way. Ends signed out, on the
    // sign-in home.
    bool tour(const QString& email, const QString& password) {
        return on("HomePage") && shot("signin-home") && signIn(email, password) &&
               syncToStoreList() && shot("stores") && openFilterPanel() && shot("stores-filter") &&
               closeFilterPanel() && storeForm() && selectStore(0) && shot("store-home") &&
               businessTour() &&
               !openDrawer().empty() && shot("store-home-drawer") &&
               openEntry("usersetting", "UserSettingsPage") && shot("settings") &&
               click("changePasswordLink") && on("ChangePasswordPage") && shot("change-password") &&
               back("UserSettingsPage") && signOut();
    }

    // The first store's form, each of its three tabs, from the store list and back.
    bool storeForm() {
        return editFirstRow("StoreEditPage") && shot("store-form") && click("addressTab") &&
               shot("store-form-address") && wheelOverMap() && shot("store-form-map-wheel") &&
               click("billTab") && shot("store-form-bill") && back("StoreListPage");
    }

    // Each list of the store with its form, from the store home and back:
    // customers (with the filter panel and the add-or-link screen), vendors,
    // employees (both tabs), warehouses, points of sale, products (each tab).
    bool businessTour() {
        return openPage("customersList", "CustomerListPage") && shot("customers") &&
               openFilterPanel() && shot("customers-filter") && closeFilterPanel() &&
               editFirstRow("CustomerEditPage") && shot("customer-form") &&
               back("CustomerListPage") && click("addOrLinkButton") && on("AddOrLinkPage") &&
               shot("add-or-link") && search(QStringLiteral("mail.test")) &&
               shot("add-or-link-results") && back("CustomerListPage") && back("StoreHomePage") &&
               openPage("vendorList", "VendorListPage") && shot("vendors") &&
               editFirstRow("VendorEditPage") && shot("vendor-form") && back("VendorListPage") &&
               back("StoreHomePage") && openPage("employeeList", "EmployeeListPage") &&
               shot("employees") && editFirstRow("EmployeeEditPage") && shot("employee-form") &&
               click("accessTab") && shot("employee-form-access") && back("EmployeeListPage") &&
               back("StoreHomePage") && openPage("warehouseList", "WarehouseListPage") &&
               shot("warehouses") && editFirstRow("WarehouseEditPage") && shot("warehouse-form") &&
               back("WarehouseListPage") && back("StoreHomePage") &&
               openPage("pointofSalseList", "PointOfSaleListPage") && shot("points-of-sale") &&
               editFirstRow("PointOfSaleEditPage") && shot("point-of-sale-form") &&
               back("PointOfSaleListPage") && sellingScreen() && back("PointOfSaleListPage") &&
               back("StoreHomePage") &&
               openPage("productList", "ProductListPage") && shot("products") &&
               editFirstRow("ProductEditPage") && shot("product-form") && click("priceTab") &&
               shot("product-form-price") && type("priceInput", QStringLiteral("twelve")) &&
               shot("product-form-wrong-price") && click("saveButton") &&
               shot("product-form-refused") && click("shippingTab") &&
               shot("product-form-shipping") &&
               sectionFollowsSwitch("isShipEnabledSwitch", "weightInput") &&
               back("ProductListPage") && back("StoreHomePage");
    }

    // The first point of sale's selling screen from the points-of-sale list:
    // the cards in a grid, one line put in the cart, the same as a list.
    // (Ends on the selling screen, in the grid.)
    bool sellingScreen() {
        if (!sellAtFirstPointOfSale()) return false;
        shot("pos-sale-grid");
        if (!addToCart(0) || !shot("pos-sale-active") || !click("viewToggle")) return false;
        if (!waitUntil([&] { return cartCard(0) != nullptr; }))
            return fail(QStringLiteral("the list view shows no card"));
        return shot("pos-sale-list") && click("viewToggle") && payment() && salesHistory() &&
               shiftClose();
    }

    // The selling screen's "Sales": the sales of the point of sale today,
    // the one just made among them; its invoice opens again.
    // (Ends on the selling screen.)
    bool salesHistory() {
        if (!click("salesButton") || !on("PosHistoryPage")) return false;
        QQuickItem* rows = nullptr;
        if (!waitUntil([&] { return (rows = w_.find(QStringLiteral("rows"))) &&
                                    rows->property("count").toInt() > 0; }, 20000))
            return fail(QStringLiteral("the sale made is not in the history"));
        if (!shot("pos-history")) return false;
        QQuickItem* first = nullptr;
        QMetaObject::invokeMethod(rows, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, first), Q_ARG(int, 0));
        return click(first, QStringLiteral("the newest sale")) && on("PosInvoicePage") &&
               shot("pos-history-invoice") && back("PosHistoryPage") && back("PosSalePage");
    }

    // The selling screen's shift: the X report, the drawer counted empty in
    // every currency (a shortfall wherever there was cash, so a note is
    // asked), the Z report the close keeps; back on the selling screen a new
    // shift is opened. `beforeClose` is called just before the close's
    // click. (Ends on the selling screen.)
    bool shiftClose(const std::function<void()>& beforeClose = {}) {
        if (!click("shiftButton") || !on("PosShiftPage")) return false;
        auto* shift = qvariant_cast<QObject*>(w_.currentPage()->property("shift"));
        if (!shift || !waitUntil([&] { return shift->property("hasShift").toBool(); }))
            return fail(QStringLiteral("the shift's page shows no open shift"));
        if (!shot("pos-shift-x") || !scrollTo(w_.find(QStringLiteral("shiftCloseStart"))) ||
            !click("shiftCloseStart"))
            return false;
        auto* currencies = qvariant_cast<QAbstractItemModel*>(shift->property("currencies"));
        const int codeRole = currencies->roleNames().key("code");
        // The counting rows are made as the close starts.
        const auto found = [&](const QByteArray& name) {
            QQuickItem* item = nullptr;
            waitUntil([&] { return (item = w_.find(QString::fromUtf8(name))) && item->isVisible(); });
            return item;
        };
        for (int i = 0; i < currencies->rowCount(); ++i) {
            const QByteArray name =
                "count_" + currencies->data(currencies->index(i, 0), codeRole).toString().toUtf8();
            if (!scrollTo(found(name)) || !type(name.constData(), QStringLiteral("0")))
                return false;
        }
        if (!shot("pos-shift-close-difference")) return false;
        for (int i = 0; i < currencies->rowCount(); ++i) {
            const QByteArray name =
                "note_" + currencies->data(currencies->index(i, 0), codeRole).toString().toUtf8();
            // Asked where the count differs (there was cash in that currency).
            auto* note = found(name);
            if (note && note->isVisible() &&
                (!scrollTo(note) || !type(name.constData(), QStringLiteral("counted at the end of the day"))))
                return false;
        }
        if (!scrollTo(w_.find(QStringLiteral("shiftCloseButton")))) return false;
        const auto lastZ = shift->property("lastZ").toLongLong();
        if (beforeClose) beforeClose();
        if (!click("shiftCloseButton") ||
            !waitUntil([&] { return shift->property("lastZ").toLongLong() > lastZ; }))
            return fail(QStringLiteral("the close kept no Z report"));
        return shot("pos-shift-z") && back("PosSalePage") && inShift();
    }

    // From the selling screen with a line in the cart: the footer opens the
    // payment flow; its payment tab, cash and non-cash; paid in cash with a
    // larger note (the change due shows), the invoice replaces the flow;
    // back on the selling screen the cart is empty.
    // (Ends on the selling screen.)
    bool payment() {
        if (!toPayment() || !click("cashTab") || !type("amountReceipt", QStringLiteral("100000")))
            return false;
        if (!waitUntil([&] {
                auto* change = w_.find(QStringLiteral("changeDue"));
                return change && change->isVisible();
            }))
            return fail(QStringLiteral("no change due shown"));
        if (!shot("pos-payment-cash") || !click("nonCashTab"))
            return false;
        QQuickItem* methods = nullptr;
        if (!waitUntil([&] { return (methods = w_.find(QStringLiteral("methodList"))) &&
                                    methods->isVisible() && methods->property("count").toInt() > 0; }))
            return fail(QStringLiteral("no payment method offered"));
        if (!shot("pos-payment-noncash") || !click("cashTab") || !click("payButton") ||
            !on("PosInvoicePage"))
            return false;
        if (!shot("pos-invoice") || !receiptPdf("pos-receipt") || !back("PosSalePage"))
            return false;
        return waitUntil([&] { return footerText().startsWith(QStringLiteral("0")); }) ||
               fail(QStringLiteral("the cart was not emptied after the sale: %1").arg(footerText()));
    }

    // From the selling screen with a line in the cart: the footer opens the
    // payment flow, on its payment tab.
    bool toPayment() { return click("cartFooter") && on("PosProcessPage") && click("paymentTab"); }

    // The selling screen's footer: the count and sum of the shown lines.
    QString footerText() {
        auto* footer = w_.find(QStringLiteral("footerText"));
        return footer ? footer->property("text").toString() : QString();
    }

    // The sell button of the points-of-sale list's first row; waits for the
    // selling screen's cards.
    bool sellAtFirstPointOfSale(const std::map<QString, QString>& floats = {}) {
        // The list reads its rows again when it shows once more (back from
        // a form): its rows are made anew once that read is in.
        QTest::qWait(500);
        drainPosted();
        if (!waitUntil([&] { return listRows() > 0; }))
            return fail(QStringLiteral("no point of sale"));
        auto* rows = w_.find(QStringLiteral("rows"));
        QQuickItem* card = nullptr;
        QMetaObject::invokeMethod(rows, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, card),
                                  Q_ARG(int, 0));
        if (!card || !click(Window::findVisual(card, QStringLiteral("sellButton")), "sell button") ||
            !on("PosSalePage") || !inShift(floats))
            return false;
        // The cart asks the server and reads the catalogue: on a loaded
        // machine under the sanitizers that takes more than the usual wait.
        return waitUntil([&] { return cartCard(0) != nullptr; }, 30000) ||
               fail(QStringLiteral("the selling screen shows no product"));
    }

    // On the selling screen: a sale is made only inside an open shift. The
    // screen asks for the opening float (the amount given per currency code,
    // 0 for the others), or names another employee's open shift, where the
    // walk continues.
    bool inShift(const std::map<QString, QString>& floats = {}) {
        auto* shift = qvariant_cast<QObject*>(w_.currentPage()->property("shift"));
        // Read anew: coming back from a close, the earlier reading still
        // shows the shift open until then.
        if (!shift || !waitUntil([&] { return shift->property("loaded").toBool() &&
                                              !shift->property("reading").toBool(); }, 30000))
            return fail(QStringLiteral("the shift was not read"));
        const auto shown = [&](const char* name) {
            return waitUntil([&] {
                auto* dialog = w_.find(QString::fromLatin1(name));
                return dialog && dialog->isVisible();
            });
        };
        if (!shift->property("hasShift").toBool()) {
            if (!shown("shiftOpenButton")) return fail(QStringLiteral("no opening float asked"));
            // Typed once the dialog is fully open (it empties its fields as it shows).
            if (!floats.empty() && !quiet()) return false;
            for (const auto& [code, amount] : floats)
                if (!type(("float_" + code).toUtf8().constData(), amount)) return false;
            if (!shot("pos-shift-open") || !click("shiftOpenButton")) return false;
            // The dialog gone before the next click.
            return (waitUntil([&] { return shift->property("hasShift").toBool(); }) ||
                    fail(QStringLiteral("the shift did not open"))) &&
                   quiet();
        }
        if (!shift->property("mine").toBool()) {
            if (!shown("shiftOwner")) return fail(QStringLiteral("another's shift not named"));
            return shot("pos-shift-other") && click("shiftOtherContinue") && quiet();
        }
        return true;
    }

    // The card of a shown line of the selling screen (grid or list).
    QQuickItem* cartCard(int row) {
        QQuickItem* card = nullptr;
        for (const char* name : {"cells", "rows"}) {
            auto* view = w_.find(QString::fromLatin1(name));
            if (!view || !view->isVisible()) continue;
            QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, card),
                                      Q_ARG(int, row));
            if (card) return card;
        }
        return nullptr;
    }

    // The add button of a shown line, once: its quantity grows by one.
    bool addToCart(int row) {
        auto* card = cartCard(row);
        if (!card) return fail(QStringLiteral("no card %1").arg(row));
        // The cards may be made anew (the first line fixes the cart's
        // currency and the shown lines change): each read finds the card.
        const auto quantity = [&] {
            auto* c = cartCard(row);
            auto* text = c ? Window::findVisual(c, QStringLiteral("productQuantity")) : nullptr;
            return text ? text->property("text").toString() : QString();
        };
        const QString before = quantity();
        if (!click(Window::findVisual(card, QStringLiteral("addButton")), "add button"))
            return false;
        return waitUntil([&] { return quantity() != before; }) ||
               fail(QStringLiteral("the line's quantity stayed %1").arg(before));
    }

    // A screen by its route (as a drawer entry or a tile opens it).
    bool openPage(const char* route, const char* pageType) {
        if (!w_.push(QString::fromLatin1(route)))
            return fail(QStringLiteral("%1 refused").arg(QLatin1String(route)));
        return on(pageType);
    }

    // The edit icon of the list's first row; waits until the form has loaded.
    bool editFirstRow(const char* pageType) {
        if (!waitUntil([&] { return listRows() > 0; }))
            return fail(QStringLiteral("the list shows no row"));
        auto* rows = w_.find(QStringLiteral("rows"));
        QQuickItem* card = nullptr;
        QMetaObject::invokeMethod(rows, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, card),
                                  Q_ARG(int, 0));
        if (!card) return fail(QStringLiteral("no first row"));
        if (!click(Window::findVisual(card, QStringLiteral("editButton")), "edit button") ||
            !on(pageType))
            return false;
        auto* page = w_.currentPage();
        auto* editor = page ? qvariant_cast<QObject*>(page->property("editor")) : nullptr;
        return waitUntil([&] { return editor && editor->property("loaded").toBool(); }) ||
               fail(QStringLiteral("the form did not load its record"));
    }

    // The filter bar's panel of the page (the list's filters).
    bool openFilterPanel() {
        if (!click("filterButton")) return false;
        auto* bar = w_.find(QStringLiteral("filterButton"));
        QObject* panel = nullptr;
        for (QObject* o = bar; o && !panel; o = o->parent())
            if (o->property("panel").isValid())
                panel = qvariant_cast<QObject*>(o->property("panel"));
        return waitUntil([&] { return panel && panel->property("position").toDouble() == 1.0; }) ||
               fail(QStringLiteral("the filter panel did not open"));
    }
    bool closeFilterPanel() { return click("closePanel") && quiet(); }

    // Waits until nothing moves: the page stack is not busy, every popup
    // shown (drawer, dialog, panel, menu, toast) is fully open or gone, and a
    // frame has been drawn since. What a fixed pause hoped for, however busy
    // the machine.
    bool quiet(int timeoutMs = 20000) {
        const auto moving = [&] {
            for (QObject* o : w_.window()->findChildren<QObject*>()) {
                if (o->inherits("QQuickPopup") && o->property("visible").toBool() &&
                    !o->property("opened").toBool())
                    return true;
            }
            return false;
        };
        if (!w_.settled(timeoutMs) || !waitUntil([&] { return !moving(); }, timeoutMs) ||
            !w_.rendered())
            return fail(QStringLiteral("the screen did not come to rest"));
        return true;
    }

    // The title bar's back arrow.
    bool back(const char* pageType) { return click("backButton") && on(pageType); }

    bool on(const char* pageType, int timeoutMs = 20000) {
        const QString wanted = QString::fromLatin1(pageType);
        if (waitUntil([&] { return w_.currentPageType() == wanted && w_.settled(50); }, timeoutMs))
            return true;
        return fail(
            QStringLiteral("expected the page %1, found %2").arg(wanted, w_.currentPageType()));
    }

    // A turn of the wheel (without Ctrl) over the store's map.
    bool wheelOverMap() {
        auto* map = w_.find(QStringLiteral("storeMap"));
        if (!map || !scrollTo(map)) return fail(QStringLiteral("no store map"));
        const QPointF at = map->mapToScene(QPointF(map->width() / 2, map->height() / 2));
        QWheelEvent event(at, at, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(w_.window(), &event);
        return true;
    }

    // A left click in the middle of the item, as the mouse would.
    bool click(QQuickItem* item, const QString& what) {
        if (!item) return fail(QStringLiteral("no %1 on the screen").arg(what));
        // A list that reads its rows again makes its rows anew meanwhile.
        QPointer<QQuickItem> guard(item);
        if (!waitUntil([&] { return guard && guard->isVisible() && guard->isEnabled(); }))
            return fail(QStringLiteral("%1 is not visible and enabled").arg(what));
        QTest::mouseClick(w_.window(), Qt::LeftButton, {}, centreOf(item));
        return true;
    }
    // Scrolls the nearest flickable around the item until the item's middle
    // is in the window, as the wheel would.
    bool scrollTo(QQuickItem* item) {
        if (!item) return fail(QStringLiteral("nothing to scroll to"));
        for (QQuickItem* p = item->parentItem(); p; p = p->parentItem()) {
            if (!p->property("contentY").isValid() || !p->property("contentHeight").isValid())
                continue;
            auto* content = qvariant_cast<QQuickItem*>(p->property("contentItem"));
            if (!content) continue;
            // Scrolled again until the item's middle is in the window: a page
            // still being laid out (on a busy machine) grows after a scroll.
            const auto inView = [&] {
                const double middle =
                    item->mapToItem(content, QPointF(0, item->height() / 2)).y();
                const double most =
                    std::max(0.0, p->property("contentHeight").toDouble() - p->height());
                p->setProperty("contentY", std::clamp(middle - p->height() / 2, 0.0, most));
                drainPosted();
                const double y = item->mapToScene(QPointF(0, item->height() / 2)).y();
                return w_.rendered() && y >= 0 && y < w_.window()->height();
            };
            return waitUntil(inView, 10000) ||
                   fail(QStringLiteral("could not scroll to %1").arg(item->objectName()));
        }
        return true;  // not in a flickable: already where it is
    }
    bool click(const char* objectName) {
        const QString name = QString::fromLatin1(objectName);
        QQuickItem* item = nullptr;
        waitUntil([&] { return (item = w_.find(name)) && item->isVisible(); });
        return click(item, name);
    }

    // The section under a switch shows only while the switch is on: turned
    // off, the input leaves; turned on again, it is back.
    bool sectionFollowsSwitch(const char* switchName, const char* inputName) {
        auto* box = w_.find(QString::fromLatin1(switchName));
        auto* toggle = box ? qvariant_cast<QQuickItem*>(box->property("toggle")) : nullptr;
        auto* input = w_.find(QString::fromLatin1(inputName));
        if (!toggle || !input) return fail(QStringLiteral("no %1").arg(QLatin1String(switchName)));
        if (!waitUntil([&] { return input->isVisible(); }))
            return fail(QStringLiteral("%1 hidden while the switch is on").arg(QLatin1String(inputName)));
        if (!click(toggle, QString::fromLatin1(switchName))) return false;
        if (!waitUntil([&] { return !input->isVisible(); }))
            return fail(QStringLiteral("%1 shown while the switch is off").arg(QLatin1String(inputName)));
        if (!click(toggle, QString::fromLatin1(switchName))) return false;
        return waitUntil([&] { return input->isVisible(); }) ||
               fail(QStringLiteral("%1 not back with the switch").arg(QLatin1String(inputName)));
    }

    // Focuses the text field, empties it as a person would and types the text.
    // The add-or-link screen's search, with the search icon's first press.
    bool search(const QString& text) {
        if (!type("searchField", text) || !click("searchButton")) return false;
        return waitUntil([&] { return listRows() > 0; }, 20000) ||
               fail(QStringLiteral("the search found nobody"));
    }

    bool type(const char* objectName, const QString& text) {
        const QString name = QString::fromLatin1(objectName);
        QQuickItem* field = nullptr;
        // A field made as an answer comes (a payment method's) is waited for.
        waitUntil([&] { return (field = w_.find(name)) && field->isVisible(); });
        if (!click(field, name)) return false;
        field->forceActiveFocus();
        QTest::keyClick(w_.window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w_.window(), Qt::Key_Backspace);
        for (const QChar c : text) QTest::keyClick(w_.window(), c.toLatin1());
        return field->property("text").toString() == text ||
               fail(QStringLiteral("%1 holds \"%2\", not \"%3\"")
                        .arg(QLatin1String(objectName), field->property("text").toString(), text));
    }

    // A drop-down choice, as the combo box reports it when the user picks it.
    bool choose(QQuickItem* combo, int index) {
        if (!combo || index < 0) return fail(QStringLiteral("no such choice"));
        QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, index));
        return true;
    }

    // From the sign-in home screen to the sync screen. With `server` the
    // entry stores that address (typed as a person would, without the
    // scheme when it is https); otherwise it is closed again.
    bool signIn(const QString& email, const QString& password, const QString& server = {}) {
        if (!on("HomePage") || !click("loginButton") || !on("SignInPage")) return false;
        if (!serverEntry(server)) return false;
        if (!type("userName", email) || !type("password", password)) return false;
        shot("signin");
        return click("loginButton") && on("SyncPage");
    }

    // The sign-in screen's "Server" entry (open by itself at first run): an
    // address where nothing answers is refused with its reason, nothing
    // stored; then `server` is checked and stored, or the entry is closed.
    bool serverEntry(const QString& server) {
        auto* entry = w_.find(QStringLiteral("serverEntry"));
        if (!entry) return fail(QStringLiteral("no server entry"));
        if (!entry->isVisible() && !click("serverButton")) return false;
        if (!type("serverErpInput", QStringLiteral("http://127.0.0.1:1")) || !click("serverSaveButton"))
            return false;
        auto* error = w_.find(QStringLiteral("serverError"));
        if (!error || !waitUntil([&] { return error->isVisible(); }, 20000))
            return fail(QStringLiteral("the server entry said nothing of an address that does not answer"));
        if (!shot("signin-server")) return false;
        if (server.isEmpty()) return click("serverButton");
        QString typed = server;
        typed.remove(QStringLiteral("https://"));
        if (!type("serverErpInput", typed) || !click("serverSaveButton")) return false;
        if (!waitUntil([&] { return !entry->isVisible(); }, 30000))
            return fail(QStringLiteral("the server entry did not take %1: %2")
                            .arg(server, error->property("text").toString()));
        auto* shown = w_.find(QStringLiteral("serverShown"));
        return (shown && shown->property("text").toString().endsWith(server)) ||
               fail(QStringLiteral("the sign-in screen does not show %1").arg(server));
    }

    // The download's progress, then its summary and "Continue": the store list.
    bool syncToStoreList() {
        auto* list = w_.find(QStringLiteral("progressList"));
        if (waitUntil([&] { return list && list->isVisible(); }, 20000)) shot("sync-progress");
        QQuickItem* done = nullptr;
        if (!waitUntil(
                [&] { return (done = w_.find(QStringLiteral("doneButton"))) && done->isVisible(); },
                120000))
            return fail(QStringLiteral("the download did not finish"));
        // The summary: what is now on this computer and the time it took.
        if (!waitUntil([&] {
                auto* stores = w_.find(QStringLiteral("count_stores"));
                return stores && stores->isVisible() && !stores->property("text").toString().isEmpty();
            }))
            return fail(QStringLiteral("the download's summary shows no stores"));
        shot("sync-done");
        return click(done, QStringLiteral("Done")) && on("StoreListPage") && storeRows() > 0;
    }

    // The rows the current list shows (0 until it has loaded some).
    int listRows() {
        auto* rows = w_.find(QStringLiteral("rows"));
        return rows ? rows->property("count").toInt() : 0;
    }

    int storeRows() {
        auto* rows = w_.find(QStringLiteral("rows"));
        waitUntil([&] { return rows && rows->property("count").toInt() > 0; });
        return rows ? rows->property("count").toInt() : 0;
    }

    // The rows of the store list that show the current store's check.
    std::vector<int> checkedStoreRows() {
        std::vector<int> out;
        for (int row = 0; row < storeRows(); ++row)
            if (auto* card = storeCard(row);
                card && Window::findVisual(card, QStringLiteral("currentMark"))->isVisible())
                out.push_back(row);
        return out;
    }

    QQuickItem* storeCard(int row) {
        auto* rows = w_.find(QStringLiteral("rows"));
        QQuickItem* card = nullptr;
        if (rows)
            QMetaObject::invokeMethod(rows, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, card),
                                      Q_ARG(int, row));
        return card;
    }

    // The select button of the store list's row, then the store home.
    bool selectStore(int row) {
        QQuickItem* card = storeCard(row);
        if (!card) return fail(QStringLiteral("no store row %1").arg(row));
        return click(Window::findVisual(card, QStringLiteral("selectButton")), "select button") &&
               on("StoreHomePage");
    }

    // Opens the drawer; answers the routes of the entries it shows.
    std::set<QString> openDrawer() {
        std::set<QString> shown;
        if (!click("menuButton")) return shown;
        auto* drawer = qvariant_cast<QObject*>(w_.currentPage()->property("drawer"));
        waitUntil([&] { return drawer && drawer->property("position").toDouble() == 1.0; });
        // The entries gated by a permission appear once it is granted: the
        // answers have come by the time the posted events have run.
        drainPosted();
        for (const char* route :
             {"storeList", "productList", "pointofSalseList", "customersList", "employeeList",
              "vendorList", "warehouseList", "syncPage", "usersetting"}) {
            auto* entry = w_.find(QStringLiteral("entry_") + QLatin1String(route));
            if (entry && entry->isVisible()) shown.insert(QString::fromLatin1(route));
        }
        return shown;
    }

    // The drawer's store selector: the store of the given row.
    bool switchStore(int row, std::int64_t expectedStoreId) {
        auto* combo = w_.find(QStringLiteral("storeCombo"));
        if (!waitUntil([&] { return combo && combo->isVisible(); }))
            return fail(QStringLiteral("the store selector did not load"));
        if (!choose(combo, row)) return false;
        return waitUntil([&] { return w_.app()->storeId() == expectedStoreId; }) ||
               fail(QStringLiteral("store %1 not selected").arg(expectedStoreId));
    }

    // A drawer entry (the drawer open).
    bool openEntry(const char* route, const char* pageType) {
        return click((QByteArray("entry_") + route).constData()) && on(pageType);
    }

    // On the settings screen: the language and the theme.
    bool setLanguageAndTheme(const QString& language, bool dark) {
        auto* select = w_.find(QStringLiteral("languageSelect"));
        if (!select) return fail(QStringLiteral("no language selector"));
        const QVariantList items = select->property("items").toList();
        if (!choose(qvariant_cast<QQuickItem*>(select->property("comboBox")),
                    static_cast<int>(items.indexOf(language))))
            return false;
        // The page lays itself out in the new direction before the next click.
        const bool rightToLeft = language == QLatin1String("ar");
        if (!waitUntil([&] { return w_.app()->rightToLeft() == rightToLeft; }) || !w_.rendered())
            return fail(QStringLiteral("the page did not change direction"));
        if (w_.app()->themeMode() != dark) {
            auto* box = w_.find(QStringLiteral("darkModeSwitch"));
            if (!box || !click(qvariant_cast<QQuickItem*>(box->property("toggle")), "dark mode"))
                return false;
        }
        return waitUntil([&] {
                   return w_.app()->getSelectedLangauge() == language &&
                          w_.app()->themeMode() == dark;
               }) ||
               fail(QStringLiteral("language %1 and dark %2 after the change")
                        .arg(w_.app()->getSelectedLangauge())
                        .arg(w_.app()->themeMode()));
    }

    // The settings screen's sign-out and its confirmation: the sign-in home.
    bool signOut() {
        if (!click("logoutButton")) return false;
        if (!waitUntil([&] { return w_.app()->logoutDialogOpen(); }))
            return fail(QStringLiteral("no sign-out confirmation"));
        shot("signout");
        if (!click("logoutContinue") || !on("HomePage")) return false;
        // The dialogs' closing transitions end before the next click.
        auto* window = w_.window();
        return waitUntil([&] {
                   for (const char* name : {"logoutDialog", "loaderDialog"}) {
                       auto* dialog = window->findChild<QObject*>(QString::fromLatin1(name));
                       if (dialog && dialog->property("visible").toBool()) return false;
                   }
                   return !w_.app()->loaderOpen();
               }) ||
               fail(QStringLiteral("a dialog stayed open after the sign-out"));
    }

    // Saves a picture of the window when pictures are wanted, and checks its
    // texts when a check is set.
    // With pictures asked for: the receipt of the invoice shown, as the PDF
    // its save button writes.
    bool receiptPdf(const char* name) {
        if (shotsDir_.isEmpty()) return true;
        auto* printer = qvariant_cast<QObject*>(w_.currentPage()->property("receipt"));
        const QString path =
            QDir(shotsDir_).filePath(QStringLiteral("%1-%2.pdf").arg(QLatin1String(name), suffix_));
        bool saved = false;
        if (printer)
            QMetaObject::invokeMethod(printer, "savePdf", Q_RETURN_ARG(bool, saved),
                                      Q_ARG(QUrl, QUrl::fromLocalFile(path)));
        if (!saved) return fail(QStringLiteral("cannot write %1").arg(path));
        // Its "Receipt saved" toast is not for the next screen's picture.
        auto* toasts = w_.app()->toasts();
        waitUntil([&] { return !toasts->showing(); }, 10000);
        return true;
    }

    bool shot(const char* name) {
        if (textCheck) {
            if (!quiet()) return false;  // transitions end, texts are retranslated
            textCheck->check(w_.window(), w_.app()->getSelectedLangauge(),
                             QString::fromLatin1(name));
        }
        if (shotsDir_.isEmpty()) return true;
        // The pointer out of the way (no hover highlight), then transitions,
        // ripples and toasts settle. A toast already in the previous picture
        // belongs to an earlier screen: it goes first.
        QTest::mouseMove(w_.window(), QPoint(w_.window()->width() - 1, w_.window()->height() - 1));
        auto* toasts = w_.app()->toasts();
        const auto shownToast = [&] { return toasts->showing() ? toasts->text() : QString(); };
        if (!lastShotToast_.isEmpty())
            waitUntil([&] { return shownToast() != lastShotToast_; }, 5000);
        QTest::qWait(500);
        lastShotToast_ = shownToast();
        const QImage image = w_.window()->grabWindow();
        const QString path =
            QDir(shotsDir_).filePath(QStringLiteral("%1-%2.png").arg(QLatin1String(name), suffix_));
        if (!image.save(path)) return fail(QStringLiteral("cannot write %1").arg(path));
        std::printf("%s\n", qPrintable(path));
        return true;
    }

    // Keeps the first reason a step stopped; false, for `return fail(...)`.
    bool fail(const QString& why) {
        if (failure.isEmpty()) failure = why;
        return false;
    }

private:
    QString lastShotToast_;

    Window& w_;
    QString shotsDir_;
    QString suffix_;
};

}  // namespace zeltra::uitest
