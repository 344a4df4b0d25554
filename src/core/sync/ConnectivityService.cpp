#include "ConnectivityService.h"

#include "api/NetworkPolicy.h"
#include "foundation/Profile.h"

#include <QCoro/QCoroNetworkReply>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <QTimer>

#include <algorithm>
#include <stdexcept>

namespace zeltra {

Q_LOGGING_CATEGORY(lcConnectivity, "zeltra.connectivity")

ConnectivityService::ConnectivityService(QString serverUrl, int timeoutMs, int retryMs,
                                         int maxRetryMs)
    : configuredUrl_(std::move(serverUrl)),
      serverUrl_(configuredUrl_),
      timeoutMs_(timeoutMs),
      retryMs_(retryMs),
      maxRetryMs_(maxRetryMs),
      currentRetryMs_(retryMs),
      nam_(new QNetworkAccessManager(this)) {
    retryTimer_.setSingleShot(true);
    connect(&retryTimer_, &QTimer::timeout, this, [this] { recheck(); });
}

QCoro::Task<void> ConnectivityService::recheck() {
    const auto generation = ++checks_;
    const bool before = reachable_;
    const bool now = co_await checkReachability();
    if (generation != checks_) co_return;  // a newer check decides
    reachable_ = now;
    qCDebug(lcConnectivity) << "server reachable (recheck):" << now;
    // Only a change is told: the server came back.
    if (now != before) notify(now);
    scheduleRecheck(now);
}

ConnectivityService::~ConnectivityService() = default;

QString ConnectivityService::currentUrl() const {
    return configuredUrl_.isEmpty() ? AppSettings::load().erpBaseUrl + QStringLiteral("/ERP")
                                    : configuredUrl_;
}

void ConnectivityService::startMonitoring() {
    if (monitoring_) throw std::logic_error("connectivity monitoring started twice");
    monitoring_ = true;
    serverUrl_ = currentUrl();
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        auto* info = QNetworkInformation::instance();
        connect(
            info, &QNetworkInformation::reachabilityChanged, this,
            [this](QNetworkInformation::Reachability r) { platformChanged(static_cast<int>(r)); });
        lastPlatformReport_ = static_cast<int>(info->reachability());
    } else {
        qCDebug(lcConnectivity) << "no network information backend; checking once at start only";
    }
    // A machine whose network never changes still learns whether the server answers.
    if (checkAtStart_) QTimer::singleShot(0, this, [this] { checkAndNotify(); });
}

void ConnectivityService::platformChanged(int reachability) {
    if (lastPlatformReport_ == reachability) return;
    lastPlatformReport_ = reachability;
    checkAndNotify();
}

int ConnectivityService::onChange(int key, Handler handler) {
    while (methods_.count(key)) ++key;
    methods_.emplace(key, std::move(handler));
    return key;
}

std::vector<int> ConnectivityService::keys() const {
    std::vector<int> out;
    for (const auto& [k, h] : methods_) out.push_back(k);
    return out;
}

QCoro::Task<bool> ConnectivityService::checkReachability() {
    // The server of the settings now: the sign-in screen's entry may have
    // changed it since monitoring started.
    serverUrl_ = currentUrl();
    QNetworkRequest request{QUrl(serverUrl_)};
    request.setTransferTimeout(timeoutMs_);
    // Asked as every request is (User-Agent, the trusted authorities), and
    // any answer but 200 counts as unreachable: no redirect is followed.
    try {
        applyPolicy(request, NetworkPolicy::fromSettings());
    } catch (const std::exception& e) {
        qCDebug(lcConnectivity) << "not checked:" << e.what();
        co_return false;
    }
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = nam_->get(request);
    co_await reply;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool ok = reply->error() == QNetworkReply::NoError && status == 200;
    reply->deleteLater();
    co_return ok;
}

QCoro::Task<bool> ConnectivityService::checkAndNotify() {
    const auto generation = ++checks_;
    const bool result = co_await checkReachability();
    // Two checks at once: the flag ends with the one that finishes last, and
    // only the newest schedules the rechecks.
    reachable_ = result;
    if (generation == checks_) scheduleRecheck(result);
    qCDebug(lcConnectivity) << "server reachable:" << result;
    notify(result);
    co_return result;
}

void ConnectivityService::notify(bool reachable) {
    // Copy: a handler may subscribe another while we iterate.
    const auto handlers = methods_;
    for (const auto& [key, handler] : handlers) {
        // Each subscriber starts in turn; none is waited for and a failure stays its own.
        [](Handler h, bool r) -> QCoro::Task<void> {
            try {
                co_await h(r);
            } catch (const std::exception& e) {
                qCDebug(lcConnectivity) << "connectivity subscriber failed:" << e.what();
            }
        }(handler, reachable);
    }
}

void ConnectivityService::scheduleRecheck(bool reachable) {
    if (reachable) {
        retryTimer_.stop();
        currentRetryMs_ = retryMs_;
        return;
    }
    retryTimer_.start(currentRetryMs_);
    currentRetryMs_ = std::min(currentRetryMs_ * 2, maxRetryMs_);
}

}  // namespace zeltra
