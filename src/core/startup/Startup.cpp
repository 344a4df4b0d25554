/*
 * Builds the application's service registry from six startup modules and ties the session to the
 * server hub. startApplicationCore stores the options, hands the modules to the engine and runs
 * their setup, during which they add their services, handlers and hooks. Later modules take what
 * earlier ones registered: the sync module reads the user context, and the hub module needs both
 * the hub handler and the notification service. Work tied to a session is left as hooks in
 * UtilHelper.
 */
#include "Startup.h"

#include "api/ApiRestClient.h"
#include "db/CurrentSession.h"
#include "foundation/Contexts.h"
#include "foundation/Navigator.h"
#include "hub/HubMethods.h"
#include "hub/SignalRHandler.h"
#include "map/TileSource.h"
#include "notify/DesktopNotificationService.h"
#include "session/SessionEvents.h"
#include "session/UtilHelper.h"
#include "sync/ConnectivityService.h"
#include "sync/SyncProcessEvent.h"

namespace zeltra {

void IdentityStartup::registerServices(Registry& r) {
    r.registerLazySingleton<IUserContext>([] { return std::make_shared<UserContext>(); });
}

void CommonStartup::registerServices(Registry& r) {
    auto connectivity = std::make_shared<ConnectivityService>();
    // The answer at start is for the hub and the upload on reconnect.
    connectivity->setCheckAtStart(startupOptions().hub || startupOptions().uploadOnReconnect);
    r.registerSingleton<IConnectivityService>(connectivity);
    // The check flag has to be set before this call, which reads it. A second call throws, so
    // whoever starts monitoring later must set monitorAtStart to false.
    if (startupOptions().monitorAtStart) connectivity->startMonitoring();
    r.registerSingleton<CookieManager>(std::make_shared<CookieManager>());
    // The map views share one tile source: one memory cache, one set of requests.
    r.registerLazySingleton<map::TileSource>([] { return map::TileSource::fromSettings(); });
}

void RootStartup::registerServices(Registry& r) {
    r.registerLazySingleton<IStoreContext>([] { return std::make_shared<StoreContext>(); });
    auto navigator = std::make_shared<NavigatorKey>();
    r.registerSingleton<NavigatorKey>(navigator);
    r.registerSingleton<INavigatorKey>(navigator);
    r.registerLazySingleton<EPostLogin>([] { return std::make_shared<PostLoginEvent>(); });
    r.registerLazySingleton<EPostLogout>([] { return std::make_shared<SyncDeviceLogout>(); });
    r.registerLazySingleton<EPostLogout>([] { return std::make_shared<PendingUploadLogout>(); });
    r.registerLazySingleton<EPostLogout>([] { return std::make_shared<PostLogoutEvent>(); });
    r.registerLazySingleton<ISyncProcessEvent>([] { return std::make_shared<SyncProcessEvent>(); });
    r.registerLazySingleton<ERegenerateHttpClient>(
        [] { return std::make_shared<ERPRegenerateHttpClient>(); });
    r.registerLazySingleton<ISignalRHandler>([] {
        return SignalRHandler::fromRegistry([] {
            // Read when the hub handler asks and not at registration, so a sign-in after start is
            // reflected in the device data.
            return HubDevice{currentUser().DeviceToken, currentUser().DeviceId};
        });
    });
}

void SyncStartup::registerServices(Registry& r) {
    // The "sync_update" handler joins the upload on reconnect once a session
    // exists, and leaves with it at sign-out.
    const auto syncUpdate = syncUpdateHandler();
    // Both hooks hold the same handler, so that off can name the one that on added. The hub
    // handler itself is looked up only when a hook runs.
    UtilHelper::sessionHooks().push_back(
        {[syncUpdate] {
             Engine::get<ISignalRHandler>()->on(QStringLiteral("sync_update"), syncUpdate);
         },
         [syncUpdate] {
             Engine::get<ISignalRHandler>()->off(QStringLiteral("sync_update"), syncUpdate);
         }});
    if (!r.get<IUserContext>()->token().isEmpty()) UtilHelper::installSessionHandlers();
}

void NotificationStartup::registerServices(Registry& r) {
    auto notifications = DesktopNotificationService::create();
    r.registerSingleton<INotificationService>(notifications);
    if (startupOptions().welcomeToast) notifications->showWithSmallImage();
}

void SignalRStartup::registerServices(Registry& r) {
    auto hub = r.get<ISignalRHandler>();
    installNotificationHandlers(*hub, r.get<INotificationService>());
    if (startupOptions().hub)
        UtilHelper::regenerateHooks().push_back([]() -> QCoro::Task<void> {
            // Nothing is awaited here: the hook is done as soon as regenerate returns.
            Engine::get<ISignalRHandler>()->regenerate();
            co_return;
        });
}

StartupOptions& startupOptions() {
    static StartupOptions options;
    return options;
}

void startApplicationCore(StartupOptions options) {
    // Stored before setup, because the modules read the options while they register.
    startupOptions() = options;
    UtilHelper::setUploadOnReconnect(options.uploadOnReconnect);
    Engine::init();
    // The sequence here does not decide the setup: order() does, so CommonStartup (0) runs before
    // IdentityStartup (1), then the two at 100, SyncStartup (15000) and SignalRStartup (16000).
    Engine::registerStartup(std::make_shared<IdentityStartup>());
    Engine::registerStartup(std::make_shared<CommonStartup>());
    Engine::registerStartup(std::make_shared<RootStartup>());
    Engine::registerStartup(std::make_shared<SyncStartup>());
    Engine::registerStartup(std::make_shared<NotificationStartup>());
    Engine::registerStartup(std::make_shared<SignalRStartup>());
    Engine::setup();
}

}  // namespace zeltra
