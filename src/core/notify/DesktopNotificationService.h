#pragma once

#include "notify/NotificationService.h"

#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace zeltra {

// One toast as handed to the desktop.
struct DesktopToast {
    QString tag;  // a toast with the tag of one still shown replaces it
    QString title;
    QString body;  // plain text
    QVariantMap payload;
    QString group;
    QString launch;  // opened when the user activates the toast
};

struct DesktopNotificationOptions {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Address opened from a toast; empty: the launch address of the settings.
    QString launchUrl;
    std::chrono::milliseconds callTimeout{1000};
    // Opens a launch address; by default the desktop's handler (GUI only).
    std::function<void(const QUrl&)> openUrl;
};

// Desktop toasts through the freedesktop notification service on the session
// bus (org.freedesktop.Notifications). Calls are asynchronous with a short
// time-out; where no notification service runs a toast is dropped with a
// debug line.
//
// Create it with create(): asynchronous deliveries keep it alive.
class DesktopNotificationService : public QObject,
                                   public INotificationService,
                                   public std::enable_shared_from_this<DesktopNotificationService> {
    Q_OBJECT
public:
    static constexpr auto kAppName = "Zeltra Stores";

    using Options = DesktopNotificationOptions;

    static std::shared_ptr<DesktopNotificationService> create(Options options = {});

    // Fire and forget.
    void showNotification(const NotificationPayload& payload) override;
    // The welcome toast shown while the application starts.
    void showWithSmallImage();

    // The same as awaitable steps: true when the desktop took the toast.
    // They never throw.
    QCoro::Task<bool> show(const NotificationPayload& payload);
    QCoro::Task<bool> showToast(DesktopToast toast);

    DesktopToast toastFor(const NotificationPayload& payload) const;
    DesktopToast welcomeToast() const;

private Q_SLOTS:
    void onActionInvoked(uint id, const QString& actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    explicit DesktopNotificationService(Options options);
    QCoro::Task<std::optional<QStringList>> capabilities();
    void remember(const QString& tag, uint id, const QString& launch);

    Options options_;
    std::optional<QStringList> capabilities_;
    std::map<QString, uint> idsByTag_;
    std::map<uint, QString> launchById_;
};

}  // namespace zeltra
