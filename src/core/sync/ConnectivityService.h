#pragma once

#include "foundation/Connectivity.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <map>
#include <optional>

class QNetworkAccessManager;

namespace zeltra {

class ConnectivityService : public QObject, public IConnectivityService {
    Q_OBJECT
public:
    // serverUrl empty: the ERP base address of the settings followed by "/ERP".
    // retryMs: the first delay of the rechecks while unreachable; it doubles
    // up to maxRetryMs.
    explicit ConnectivityService(QString serverUrl = {}, int timeoutMs = 5000, int retryMs = 3000,
                                 int maxRetryMs = 60000);
    ~ConnectivityService() override;

    void startMonitoring() override;
    bool isMonitoring() const override { return monitoring_; }
    // Whether startMonitoring checks the server at once (default). A process
    // in which nobody listens for the answer (the command-line client) skips
    // it, so that no request is left in flight when a short command ends.
    void setCheckAtStart(bool check) { checkAtStart_ = check; }
    int onChange(int key, Handler handler) override;
    void removeHandler(int key) override { methods_.erase(key); }
    bool isReachable() const override { return reachable_; }
    QCoro::Task<bool> checkAndNotify() override;
    void checkAgain() override { recheck(); }

    // One GET of the reachability address: true only for status 200 within the time-out.
    QCoro::Task<bool> checkReachability();
    QString serverUrl() const { return serverUrl_; }
    std::vector<int> keys() const;

    // The delay before the next recheck; 0 while none is scheduled.
    int nextRetryMs() const { return retryTimer_.isActive() ? retryTimer_.interval() : 0; }

private:
    // The address asked: the one given, else the ERP of the settings now.
    QString currentUrl() const;
    void platformChanged(int reachability);
    QCoro::Task<void> recheck();
    void notify(bool reachable);
    void scheduleRecheck(bool reachable);

    QString configuredUrl_;
    QString serverUrl_;
    int timeoutMs_;
    int retryMs_;
    int maxRetryMs_;
    int currentRetryMs_;
    QTimer retryTimer_;
    std::uint64_t checks_ = 0;
    bool monitoring_ = false;
    bool checkAtStart_ = true;
    bool reachable_ = false;
    std::optional<int> lastPlatformReport_;
    std::map<int, Handler> methods_;
    QNetworkAccessManager* nam_;
};

}  // namespace zeltra
