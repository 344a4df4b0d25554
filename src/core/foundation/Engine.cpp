/*
 * Keeps the process's one registry in a function-local static, created on first use.
 */
#include "Engine.h"

namespace zeltra {

Registry& Engine::registry() {
    static Registry instance;
    return instance;
}

void Engine::init() {
    registry();
}

void Engine::registerStartup(std::shared_ptr<IStartup> module) {
    registry().registerSingleton<IStartup>(std::move(module));
}

// Works on a copied list: a module registered during the run is not called.
void Engine::setup() {
    for (const auto& module : sortedByOrder(registry().all<IStartup>()))
        module->registerServices(registry());
}

void Engine::reset() {
    registry().clear();
}

}  // namespace zeltra
