// Captures the shell's main screens in Arabic and English, light and dark,
// with demo stores and every permission granted:
//
//   zeltra-ui-screenshots OUTPUT_DIR
//
// Run it under a display (xvfb-run) for shadows; the offscreen platform works
// too, with the software renderer.

#include "ToastQueue.h"
#include "UiHarness.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QCoro/QCoroQml>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQuickStyle>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(ZeltraPlugin)

using namespace zeltra;
using namespace zeltra::uitest;

namespace {

bool save(Window& w, const QString& dir, const QString& name) {
    QTest::qWait(400);  // let animations and ripples end
    QImage image = w.window()->grabWindow();
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    if (!image.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

bool capture(const QString& dir, const QString& language, bool dark) {
    Services services;
    const QString suffix = language + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
    services.stores->setStores({{1, QStringLiteral("Palm Market")},
                                {2, QStringLiteral("Downtown Store")},
                                {3, QStringLiteral("North Branch")}});
    services.permissions->grantAll();

    Window w(language);
    if (!w.window() || !w.started()) {
        std::fprintf(stderr, "%s: the window did not start\n", qPrintable(suffix));
        return false;
    }
    w.app()->chnageThemeMode(dark);
    w.settled();
    bool ok = save(w, dir, QStringLiteral("signin-home-") + suffix);

    // Signed in, before a store is chosen: the store home warns.
    services.user->setUserId(1);
    w.push(QStringLiteral("storeHomePage"));
    waitUntil([&] { return w.app()->toasts()->showing(); });
    ok = save(w, dir, QStringLiteral("store-home-") + suffix) && ok;

    // The drawer, with a store selected.
    QCoro::waitFor(services.store->setStoreId(1, false));
    QMetaObject::invokeMethod(w.find(QStringLiteral("menuButton")), "clicked");
    waitUntil([&] {
        auto* entry = w.find(QStringLiteral("entry_warehouseList"));
        return entry && entry->isVisible();
    });
    ok = save(w, dir, QStringLiteral("store-home-drawer-") + suffix) && ok;
    auto* drawer = qvariant_cast<QObject*>(w.currentPage()->property("drawer"));
    QMetaObject::invokeMethod(drawer, "close");
    waitUntil([&] { return !drawer->property("visible").toBool(); });

    // The settings page and the sign-out confirmation.
    w.push(QStringLiteral("usersetting"));
    w.app()->logout();
    ok = save(w, dir, QStringLiteral("settings-logout-") + suffix) && ok;
    w.app()->cancelLogout();
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QCoro::Qml::registerTypes();
    const QStringList args = app.arguments();
    const QString dir = args.size() > 1 ? args.at(1) : QStringLiteral(".");
    QDir().mkpath(dir);

    bool ok = true;
    for (const QString& language : {QStringLiteral("ar"), QStringLiteral("en")})
        for (bool dark : {false, true}) ok = capture(dir, language, dark) && ok;
    return ok ? 0 : 1;
}
