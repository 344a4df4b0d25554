#include "ConnectivityService.h"

#include "foundation/Profile.h"

#include <QCoro/QCoroNetworkReply>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <QTimer>

#include <stdexcept>

namespace zeltra {

Q_LOGGING_CATEGORY(lcConnectivity, "zeltra.connectivity")

ConnectivityService::ConnectivityService(QString serverUrl, int timeoutMs)
    : configuredUrl_(std::move(serverUrl)),
      serverUrl_(configuredUrl_),
      timeoutMs_(timeoutMs),
      nam_(new QNetworkAccessManager(this)) {}

ConnectivityService::~ConnectivityService() = default;

void ConnectivityService::startMonitoring() {
    if (monitoring_) throw std::logic_error("connectivity monitoring started twice");
    monitoring_ = true;
    serverUrl_ = configuredUrl_.isEmpty() ? AppSettings::load().erpBaseUrl + QStringLiteral("/ERP")
                                          : configuredUrl_;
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
    QTimer::singleShot(0, this, [this] { checkAndNotify(); });
}

void ConnectivityService::platformChanged(int reachability) {
    if (lastPlatformReport_ == reachability) return;
    lastPlatformReport_ = reachability;
    checkAndNotify();
}

void ConnectivityService::onChange(int key, Handler handler) {
    while (methods_.count(key)) ++key;
    methods_.emplace(key, std::move(handler));
}

std::vector<int> ConnectivityService::keys() const {
    std::vector<int> out;
    for (const auto& [k, h] : methods_) out.push_back(k);
    return out;
}

QCoro::Task<bool> ConnectivityService::checkReachability() {
    QNetworkRequest request{QUrl(serverUrl_)};
    request.setTransferTimeout(timeoutMs_);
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
    const bool result = co_await checkReachability();
    reachable_ = result;
    qCDebug(lcConnectivity) << "server reachable:" << result;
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
        }(handler, result);
    }
    co_return result;
}

}  // namespace zeltra
