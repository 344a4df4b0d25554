#pragma once

namespace zeltra::app {

// Backs the window's services with the core: session restore, sign-out,
// the store list and the permission check read the local database; the
// state objects of the sign-in, sync and settings screens become QML types.
void registerCoreServices();
// Only the QML types (module Zeltra.Core); tests that bring their own services.
void registerCoreQmlTypes();

}  // namespace zeltra::app
