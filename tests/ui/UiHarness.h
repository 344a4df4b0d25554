#pragma once

// A window of the application under the offscreen platform, with the
// services it needs replaced by in-memory ones the test controls.

#include "AppHooks.h"
#include "CoreServices.h"
#include "MyApp.h"
#include "Navigator.h"
#include "Permissions.h"
#include "foundation/Contexts.h"
#include "foundation/Engine.h"
#include "foundation/Navigator.h"
#include "i18n/Messages.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zeltra::uitest {

// Processes events until pred holds or the time is up; answers pred().
inline bool waitUntil(const std::function<bool()>& pred, int timeoutMs = 5000) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeoutMs) return pred();
        QTest::qWait(10);
    }
    return true;
}

// Runs every event posted so far, stream deliveries among them, and those
// they post in turn: the sign that a value handed to a stream has arrived
// wherever it was going to.
inline bool drainPosted(int rounds = 2) {
    for (int i = 0; i < rounds; ++i) {
        auto reached = std::make_shared<bool>(false);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [reached] { *reached = true; }, Qt::QueuedConnection);
        if (!waitUntil([&] { return *reached; })) return false;
    }
    return true;
}

class FakeSessionRestore : public app::ISessionRestore {
public:
    app::RestoredSession result;
    bool fail = false;
    // While true, a restore waits (a slow file).
    bool hold = false;
    QCoro::Task<app::RestoredSession> initialize() override {
        while (hold) co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        if (fail) throw std::runtime_error("database unreadable");
        co_return result;
    }
};

class FakeSignOut : public app::ISignOutHook {
public:
    bool allow = true;
    int checks = 0;
    int processed = 0;
    std::int64_t pending = 0;  // changes waiting; a discard lets the sign-out through
    bool lastDiscard = false;
    QCoro::Task<bool> check(bool discardPending) override {
        ++checks;
        lastDiscard = discardPending;
        co_return allow && (pending == 0 || discardPending);
    }
    std::int64_t pendingUploads() override { return pending; }
    QCoro::Task<void> process() override {
        ++processed;
        co_return;
    }
};

// Grants from memory and counts the answers it gave: a test that expects a
// refusal waits for the answer before it looks at what did not happen.
class CountingPermissionAuthorizer : public app::InMemoryPermissionAuthorizer {
public:
    int answered = 0;
    QCoro::Task<bool> authorize(QString systemName) override {
        const bool granted = co_await InMemoryPermissionAuthorizer::authorize(systemName);
        ++answered;
        co_return granted;
    }
};

// The registry of a test: fresh session objects and in-memory services.
struct Services {
    std::shared_ptr<UserContext> user = std::make_shared<UserContext>();
    std::shared_ptr<StoreContext> store = std::make_shared<StoreContext>();
    std::shared_ptr<CountingPermissionAuthorizer> permissions =
        std::make_shared<CountingPermissionAuthorizer>();
    std::shared_ptr<app::InMemoryStoreListSource> stores =
        std::make_shared<app::InMemoryStoreListSource>();
    std::shared_ptr<FakeSessionRestore> restore = std::make_shared<FakeSessionRestore>();
    std::shared_ptr<FakeSignOut> signOut = std::make_shared<FakeSignOut>();
    std::shared_ptr<NavigatorKey> navigatorKey = std::make_shared<NavigatorKey>();

    Services() {
        Engine::reset();
        auto& r = Engine::registry();
        r.registerSingleton<IUserContext>(user);
        r.registerSingleton<IStoreContext>(store);
        r.registerSingleton<app::IPermissionAuthorizer>(permissions);
        r.registerSingleton<app::IStoreListSource>(stores);
        r.registerSingleton<app::ISessionRestore>(restore);
        r.registerSingleton<app::ISignOutHook>(signOut);
        // The window is the target of code that navigates without a screen.
        r.registerSingleton<NavigatorKey>(navigatorKey);
        r.registerSingleton<INavigatorKey>(navigatorKey);
        app::registerCoreQmlTypes();
    }
    ~Services() { Engine::reset(); }
};

// The application window, loaded as the program loads it.
class Window {
public:
    // `beforeLoad` sees the application object before the window starts it.
    explicit Window(const QString& language = QStringLiteral("ar"),
                    const std::function<void(app::MyApp*)>& beforeLoad = {}) {
        Messages::load(language);
        engine_.addImportPath(QStringLiteral("qrc:/qt/qml"));
        app_ = app::MyApp::of(&engine_);
        if (beforeLoad) beforeLoad(app_);
        engine_.load(QUrl(QStringLiteral("qrc:/qt/qml/Zeltra/qml/shell/Main.qml")));
        if (engine_.rootObjects().isEmpty()) {
            ADD_FAILURE() << "the window did not load";
            return;
        }
        window_ = qobject_cast<QQuickWindow*>(engine_.rootObjects().first());
        stack_ = window_->findChild<QQuickItem*>(QStringLiteral("stack"));
    }

    // Waits for the start (first route and session restore) to finish.
    bool started(int timeoutMs = 20000) {
        return waitUntil([&] { return app_->hasStarted(); }, timeoutMs) && settled();
    }

    app::MyApp* app() { return app_; }
    app::Navigator* navigator() { return app_->navigator(); }
    QQuickWindow* window() { return window_; }
    QQmlEngine* engine() { return &engine_; }

    int depth() const { return stack_ ? stack_->property("depth").toInt() : -1; }
    QQuickItem* currentPage() const {
        return stack_ ? qvariant_cast<QQuickItem*>(stack_->property("currentItem")) : nullptr;
    }
    QString currentRoute() const {
        auto* page = currentPage();
        return page ? page->property("routeName").toString() : QString();
    }
    // The QML file of the page on top, e.g. "StoreHomePage".
    QString currentPageType() const {
        auto* page = currentPage();
        if (!page) return {};
        QString name = QString::fromLatin1(page->metaObject()->className());
        return name.left(name.indexOf(QLatin1String("_QML")));
    }
    // Waits for the stack's transitions to end.
    bool settled(int timeoutMs = 3000) {
        return waitUntil([&] { return stack_ && !stack_->property("busy").toBool(); }, timeoutMs);
    }

    // Waits for a frame drawn after this call: by then every pending layout
    // (polish) has been done.
    bool rendered(int timeoutMs = 5000) {
        if (!window_) return false;
        int frames = 0;
        auto c = QObject::connect(window_, &QQuickWindow::frameSwapped, [&] { ++frames; });
        window_->update();
        const bool drawn = waitUntil([&] { return frames > 0; }, timeoutMs);
        QObject::disconnect(c);
        return drawn;
    }

    // Runs a navigation to its end.
    bool push(const QString& name, const QVariant& argument = {}) {
        const bool pushed = QCoro::waitFor(navigator()->push(name, argument));
        settled();
        return pushed;
    }

    // An item of the current page (its own objects, then what views such as
    // Repeater created in it), else of the window.
    QQuickItem* find(const QString& objectName) {
        if (auto* page = currentPage()) {
            if (auto* found = page->findChild<QQuickItem*>(objectName)) return found;
            if (auto* found = findVisual(page, objectName)) return found;
        }
        if (auto* found = window_->findChild<QQuickItem*>(objectName)) return found;
        // A delegate of a dialog (the popups' overlay) has no object parent.
        return findVisual(window_->contentItem(), objectName);
    }

    static QQuickItem* findVisual(QQuickItem* root, const QString& objectName) {
        for (auto* child : root->childItems()) {
            if (child->objectName() == objectName) return child;
            if (auto* found = findVisual(child, objectName)) return found;
        }
        return nullptr;
    }

private:
    QQmlApplicationEngine engine_;
    app::MyApp* app_ = nullptr;
    QQuickWindow* window_ = nullptr;
    QQuickItem* stack_ = nullptr;
};

// Centre of an item in window coordinates.
inline QPoint centreOf(QQuickItem* item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// A keyboard-wedge scanner reading `code` into the window: the code's keys
// and Enter, 8 ms apart by their timestamps, far faster than a person types
// (the test's own pace is not the scanner's), wherever the focus is.
inline void scanCode(QQuickWindow* window, const QString& code) {
    static ulong at = 1000;
    for (const QChar c : code + QLatin1Char('\r')) {
        const int key = c == u'\r' ? int(Qt::Key_Return) : int(c.toUpper().unicode());
        for (const auto type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent e(type, key, Qt::NoModifier, QString(c));
            e.setTimestamp(at + (type == QEvent::KeyRelease ? 4 : 0));
            QCoreApplication::sendEvent(window, &e);
        }
        at += 8;
    }
    at += 1000;  // the next scan is a burst of its own
}

}  // namespace zeltra::uitest
