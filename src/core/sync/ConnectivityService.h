#pragma once

#include "foundation/Connectivity.h"

#include <QObject>
#include <QString>

#include <map>
#include <optional>

class QNetworkAccessManager;

namespace zeltra {

class ConnectivityService : public QObject, public IConnectivityService {
    Q_OBJECT
public:
    // serverUrl empty: the ERP base address of the settings followed by "/ERP".
    explicit ConnectivityService(QString serverUrl = {}, int timeoutMs = 5000);
    ~ConnectivityService() override;

    void startMonitoring() override;
    void onChange(int key, Handler handler) override;
    bool isReachable() const override { return reachable_; }
    QCoro::Task<bool> checkAndNotify() override;

    // One GET of the reachability address: true only for status 200 within the time-out.
    QCoro::Task<bool> checkReachability();
    QString serverUrl() const { return serverUrl_; }
    std::vector<int> keys() const;

private:
    void platformChanged(int reachability);

    QString configuredUrl_;
    QString serverUrl_;
    int timeoutMs_;
    bool monitoring_ = false;
    bool reachable_ = false;
    std::optional<int> lastPlatformReport_;
    std::map<int, Handler> methods_;
    QNetworkAccessManager* nam_;
};

}  // namespace zeltra
