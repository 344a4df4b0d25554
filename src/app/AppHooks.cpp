/*
 * Fills the registry slots that are still empty with services that do nothing or keep their data
 * in memory. Each slot is tested with has() before it is written, so a service the program
 * registered earlier stays in place, and a second call changes nothing.
 */
#include "AppHooks.h"

#include "Permissions.h"
#include "foundation/Contexts.h"
#include "foundation/Engine.h"

namespace zeltra::app {

namespace {

class NoSessionRestore : public ISessionRestore {
public:
    // The default userId of 0 tells the window that nobody is signed in.
    QCoro::Task<RestoredSession> initialize() override { co_return RestoredSession{}; }
};

class NoSignOutSteps : public ISignOutHook {
public:
    // No step can refuse here, so discardPending makes no difference and the dialog may close.
    QCoro::Task<bool> check(bool) override { co_return true; }
    QCoro::Task<void> process() override { co_return; }
};

}  // namespace

void registerAppDefaults() {
    auto& r = Engine::registry();
    if (!r.has<IUserContext>()) r.registerSingleton<IUserContext>(std::make_shared<UserContext>());
    if (!r.has<IStoreContext>())
        r.registerSingleton<IStoreContext>(std::make_shared<StoreContext>());
    if (!r.has<IPermissionAuthorizer>())
        r.registerSingleton<IPermissionAuthorizer>(
            std::make_shared<InMemoryPermissionAuthorizer>());
    if (!r.has<IStoreListSource>())
        r.registerSingleton<IStoreListSource>(std::make_shared<InMemoryStoreListSource>());
    if (!r.has<ISessionRestore>())
        r.registerSingleton<ISessionRestore>(std::make_shared<NoSessionRestore>());
    if (!r.has<ISignOutHook>())
        r.registerSingleton<ISignOutHook>(std::make_shared<NoSignOutSteps>());
    if (!r.has<IPreferences>())
        r.registerSingleton<IPreferences>(std::make_shared<InMemoryPreferences>());
}

}  // namespace zeltra::app
