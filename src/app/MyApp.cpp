#include "MyApp.h"
#include "foundation/Navigator.h"

#include "AppHooks.h"
#include "DeviceInfoValue.h"
#include "Navigator.h"
#include "Permissions.h"
#include "ToastQueue.h"
#include "foundation/Contexts.h"
#include "api/NetworkPolicy.h"
#include "foundation/Engine.h"
#include "i18n/Messages.h"
#include "pos/Money.h"
#include "pos/PointOfSaleProcessBloc.h"

#include <QDebug>
#include <QFont>
#include <QGuiApplication>
#include <QLocale>
#include <QPointer>
#include <QTimer>
#include <QNetworkAccessManager>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>

#include <memory>
#include <optional>

namespace zeltra::app {

namespace {

const QString kArabic = QStringLiteral("ar");
const QString kEnglish = QStringLiteral("en");

// Latin texts from Noto Sans, Arabic from Noto Sans Arabic.
const QString kFontFamily = QStringLiteral("Noto Sans");

void applyLayoutDirection(const QString& language) {
    const bool arabic = language == kArabic;
    QLocale::setDefault(QLocale(arabic ? QStringLiteral("ar_AE") : QStringLiteral("en_US")));
    QGuiApplication::setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
}

// The window's own requests (product pictures) trust what the program's
// requests trust: the system's authorities and the shop's own
// (servers/caCertificates), read at each request as the setting stands.
class TrustingNetworkManager : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& original,
                                 QIODevice* data) override {
        QNetworkRequest request(original);
        if (request.url().scheme() == QLatin1String("https")) {
            try {
                request.setSslConfiguration(sslConfiguration(NetworkPolicy::fromSettings()));
            } catch (const std::exception& e) {
                qWarning().noquote() << "picture without the servers' authorities:" << e.what();
            }
        }
        return QNetworkAccessManager::createRequest(op, request, data);
    }
};

class TrustingNetworkManagerFactory : public QQmlNetworkAccessManagerFactory {
public:
    QNetworkAccessManager* create(QObject* parent) override {
        return new TrustingNetworkManager(parent);
    }
};

}  // namespace

MyApp::MyApp(QQmlEngine* engine)
    : QObject(engine),
      engine_(engine),
      navigator_(new Navigator(this)),
      toasts_(new ToastQueue(this)),
      permissions_(new Permissions(this)) {
    setObjectName(QStringLiteral("zeltraMyApp"));
    static TrustingNetworkManagerFactory networkManagers;
    engine->setNetworkAccessManagerFactory(&networkManagers);
    QFont::insertSubstitutions(
        kFontFamily, {QStringLiteral("Noto Sans Arabic"), QStringLiteral("Noto Naskh Arabic")});
    toasts_->setHasScreen(
        [nav = QPointer<Navigator>(navigator_)] { return nav && nav->depth() > 0; });
    // Code without a screen (the sign-in events) navigates through this window.
    // What it opens follows a sign-in, so it stands alone: the signed-out
    // pages below it are not a way back.
    if (Engine::has<NavigatorKey>())
        Engine::get<NavigatorKey>()->setTarget([nav = QPointer<Navigator>(navigator_)](
                                                   const QString& route, const QVariant& argument) {
            if (nav) nav->startOver(route, argument);
        });
    applyLayoutDirection(Messages::language());
    // Whoever loads a catalogue (this object, the session restore, a test),
    // the whole window follows at once.
    connect(&Messages::instance(), &Messages::languageChanged, this, [this](const QString& lang) {
        applyLayoutDirection(lang);
        engine_->retranslate();
        Q_EMIT languageChanged();
    });
}

MyApp::~MyApp() = default;

MyApp* MyApp::of(QQmlEngine* engine) {
    if (auto* existing =
            engine->findChild<MyApp*>(QStringLiteral("zeltraMyApp"), Qt::FindDirectChildrenOnly))
        return existing;
    return new MyApp(engine);
}

MyApp* MyApp::create(QQmlEngine* qml, QJSEngine*) {
    auto* app = of(qml);
    QJSEngine::setObjectOwnership(app, QJSEngine::CppOwnership);
    return app;
}

void MyApp::changeLanguage(const QString& language) {
    const QString before = Messages::language();
    const QString now = Messages::load(language);
    if (Engine::has<IPreferences>() && now == language)
        Engine::get<IPreferences>()->setValue(QStringLiteral("language"), now);
    // The same language again changes nothing, but a window that was built
    // before the catalogue was loaded still needs its direction.
    if (Messages::language() == before) applyLayoutDirection(before);
}

void MyApp::chnageThemeMode(bool dark) {
    if (dark_ == dark) return;
    dark_ = dark;
    Q_EMIT themeModeChanged();
}

QString MyApp::startLanguage(const QVariant& chosen, const QLocale& system) {
    const QString choice = chosen.toString();
    if (choice == kArabic || choice == kEnglish) return choice;
    return system.language() == QLocale::English ? kEnglish : kArabic;
}

QString MyApp::startLanguage() {
    const QVariant chosen = Engine::has<IPreferences>()
                                ? Engine::get<IPreferences>()->value(QStringLiteral("language"))
                                : QVariant();
    return startLanguage(chosen, QLocale::system());
}

QString MyApp::languageName(const QString& language) {
    // Each language is named in itself, whatever the window shows.
    if (language == kArabic) return QStringLiteral("العربية");
    if (language == kEnglish) return QStringLiteral("English");
    return language;
}

QString MyApp::getSelectedLangauge() const {
    return Messages::language();
}

QString MyApp::localeName() const {
    return languageLocale().name();
}

bool MyApp::rightToLeft() const {
    return Messages::language() == kArabic;
}

QString MyApp::fontFamily() const {
    return kFontFamily;
}

void MyApp::start() {
    startAsync();
}

QCoro::Task<void> MyApp::startAsync() {
    QPointer<MyApp> self(this);
    // The restored screen is the first one drawn: a signed-in user never sees
    // the first route slide away. Only a restore slower than kRestoreWaitMs
    // shows the first route meanwhile, so the window is never left empty.
    auto restoring = std::make_shared<bool>(true);
    auto firstShown = std::make_shared<std::optional<QCoro::Task<bool>>>();
    QTimer::singleShot(kRestoreWaitMs, this, [this, restoring, firstShown] {
        if (*restoring) firstShown->emplace(navigator_->push(QString::fromLatin1(kFirstRoute)));
    });

    RestoredSession session;
    bool restored = true;
    try {
        if (Engine::has<ISessionRestore>())
            session = co_await Engine::get<ISessionRestore>()->initialize();
    } catch (const std::exception& e) {
        // The database could not be read: the first route stays.
        qWarning() << "zeltra: session not restored:" << e.what();
        restored = false;
    }
    *restoring = false;
    if (!self) co_return;
    if (*firstShown) {
        co_await std::move(**firstShown);
        if (!self) co_return;
    }

    if (!restored) {
        if (!*firstShown) co_await navigator_->push(QString::fromLatin1(kFirstRoute));
        if (!self) co_return;
        started_ = true;
        Q_EMIT started();
        co_return;
    }

    const QString route =
        session.userId != 0 ? QStringLiteral("storeHomePage") : QStringLiteral("home");
    // On an empty stack this is the first page, shown without a transition.
    co_await navigator_->replace(route);
    if (!self) co_return;
    initialRoute_ = route;
    Q_EMIT initialRouteChanged();
    started_ = true;
    Q_EMIT started();
}

void MyApp::finishSync() {
    finishSyncAsync();
}

// "Done" on the sync screen: the session is reloaded (employee, hub), then
// every earlier page goes and the store list opens alone: its back arrow
// never leads to the signed-out pages below.
QCoro::Task<void> MyApp::finishSyncAsync() {
    QPointer<MyApp> self(this);
    try {
        if (Engine::has<ISessionRestore>()) co_await Engine::get<ISessionRestore>()->initialize();
    } catch (const std::exception& e) {
        qWarning() << "zeltra: session not reloaded:" << e.what();
    }
    if (!self) co_return;
    co_await navigator_->startOver(QStringLiteral("storeList"));
}

void MyApp::setLogoutDialogOpen(bool open) {
    if (logoutDialogOpen_ == open) return;
    logoutDialogOpen_ = open;
    if (!open) logoutPending_ = 0;
    Q_EMIT logoutDialogOpenChanged();
}

void MyApp::logout() {
    logoutWaiting_ = 0;
    if (Engine::has<ISignOutHook>()) {
        try {
            logoutWaiting_ = Engine::get<ISignOutHook>()->pendingUploads();
        } catch (const std::exception& e) {
            qDebug() << "zeltra: waiting changes not counted:" << e.what();
        }
    }
    setLogoutDialogOpen(true);
}

void MyApp::cancelLogout() {
    if (!signingOut_) setLogoutDialogOpen(false);
}

QCoro::QmlTask MyApp::continueLogout(bool discardPending) {
    return signOut(discardPending);
}

QCoro::Task<bool> MyApp::signOut(bool discardPending) {
    if (signingOut_) co_return false;
    signingOut_ = true;
    QPointer<MyApp> self(this);
    auto hook = Engine::has<ISignOutHook>() ? Engine::get<ISignOutHook>() : nullptr;

    bool allowed = true;
    if (hook) {
        try {
            allowed = co_await hook->check(discardPending);
        } catch (const std::exception& e) {
            qDebug() << "zeltra: sign-out check failed:" << e.what();
            allowed = false;
        }
    }
    if (!self) co_return false;
    if (!allowed) {
        signingOut_ = false;
        // Changes still waiting are one reason to refuse: offer to drop them.
        logoutPending_ = hook ? hook->pendingUploads() : 0;
        Q_EMIT logoutDialogOpenChanged();
        co_return false;
    }

    setLogoutDialogOpen(false);
    showLoaderDialog(Messages::text("loggingOff"));
    if (hook) {
        try {
            co_await hook->process();
        } catch (const std::exception& e) {
            qDebug() << "zeltra: sign-out step failed:" << e.what();
        }
    }
    if (!self) co_return false;
    if (Engine::has<IUserContext>()) Engine::get<IUserContext>()->setUserId(0);
    closeLoaderDialog();
    co_await navigator_->popToFirstAndPush(QStringLiteral("home"));
    // The carts left unsold were the signed-out session's.
    PointOfSaleProcessBloc::forgetKeptCarts();
    if (self) signingOut_ = false;
    co_return true;
}

QString MyApp::progressMessageId(const QString& stepKey) const {
    return Messages::progressMessageId(stepKey);
}

void MyApp::showLoaderDialog(const QString& text) {
    loaderText_ = text;
    loaderOpen_ = true;
    Q_EMIT loaderChanged();
}

void MyApp::closeLoaderDialog() {
    if (!loaderOpen_) return;
    loaderOpen_ = false;
    Q_EMIT loaderChanged();
}

QVariant MyApp::deviceInfo() const {
    return QVariant::fromValue(DeviceInfoValue::current());
}

qint64 MyApp::storeId() const {
    return Engine::has<IStoreContext>() ? Engine::get<IStoreContext>()->storeId() : 0;
}

}  // namespace zeltra::app
