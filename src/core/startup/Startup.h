#pragma once

#include "foundation/Engine.h"

namespace zeltra {

class IdentityStartup : public IStartup {
public:
    std::int64_t order() const override { return 1; }
    void registerServices(Registry& r) override;
};

class CommonStartup : public IStartup {
public:
    std::int64_t order() const override { return 0; }
    void registerServices(Registry& r) override;
};

class RootStartup : public IStartup {
public:
    std::int64_t order() const override { return 100; }
    void registerServices(Registry& r) override;
};

// Installs the upload on reconnect and the "sync_update" handler when a
// session token exists at registration; otherwise once a session exists.
class SyncStartup : public IStartup {
public:
    std::int64_t order() const override { return 15000; }
    void registerServices(Registry& r) override;
};

class NotificationStartup : public IStartup {
public:
    std::int64_t order() const override { return 100; }
    void registerServices(Registry& r) override;
};

class SignalRStartup : public IStartup {
public:
    std::int64_t order() const override { return 16000; }
    void registerServices(Registry& r) override;
};

struct StartupOptions {
    bool welcomeToast = true;       // the desktop toast shown at start
    bool hub = true;                // connect the hub at the end of every session restore
    bool uploadOnReconnect = true;  // a session uploads on its own when the server comes back
    // Watch the network and ask the server from the start. The window starts
    // it after its first frame instead (loading the platform's network
    // information and the first request cost that frame some 15 ms).
    bool monitorAtStart = true;
};
StartupOptions& startupOptions();

// The entry point's registration: the registry, the six modules in their
// sequence, and their setup in ascending order.
void startApplicationCore(StartupOptions options = {});

}  // namespace zeltra
