#pragma once

#include <QCoro/QCoroTask>

#include <functional>

namespace zeltra {

// Watches the network and whether the ERP server answers.
class IConnectivityService {
public:
    using Handler = std::function<QCoro::Task<void>(bool reachable)>;
    virtual ~IConnectivityService() = default;
    // Starts watching the operating system's connectivity and checks the
    // server once. May be called once.
    virtual void startMonitoring() = 0;
    // Subscribes under key, or the next free key above it; handlers are called
    // in ascending key order, each started without waiting for the previous.
    virtual void onChange(int key, Handler handler) = 0;
    // Result of the last reachability check (false until one finished).
    virtual bool isReachable() const = 0;
    // Checks reachability now, stores the result and tells the subscribers.
    virtual QCoro::Task<bool> checkAndNotify() = 0;
};

}  // namespace zeltra
