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
    virtual bool isMonitoring() const = 0;
    // Subscribes under key, or the next free key above it, and returns the
    // key used; handlers are called in ascending key order, each started
    // without waiting for the previous.
    virtual int onChange(int key, Handler handler) = 0;
    // Ends the subscription under key (nothing when there is none).
    virtual void removeHandler(int key) = 0;
    // Result of the last reachability check (false until one finished).
    virtual bool isReachable() const = 0;
    // Checks reachability now, stores the result and tells the subscribers.
    // While the server is unreachable it is checked again every few seconds
    // (with a back-off), and the subscribers are told when it answers again.
    virtual QCoro::Task<bool> checkAndNotify() = 0;
    // Something suggests the server went away (a connection dropped): check
    // again now, and tell the subscribers only when the answer changed.
    virtual void checkAgain() = 0;
};

}  // namespace zeltra
