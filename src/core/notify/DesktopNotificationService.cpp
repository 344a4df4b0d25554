/*
 * Sends toasts to the desktop's notification service over D-Bus and opens a launch address when
 * the user activates one. A payload becomes a DesktopToast; showToast then asks for the service's
 * capabilities, calls Notify and records the id from the reply. The ActionInvoked and
 * NotificationClosed signals come back with that id, and idsByTag_ and launchById_ tie them to the
 * toast. The coroutines hold a shared pointer to the service, so it has to be owned by a
 * shared_ptr before the first toast.
 */
#include "DesktopNotificationService.h"

#include "foundation/Profile.h"

#include <QCoreApplication>
#include <QCoro/QCoroDBusPendingCall>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLoggingCategory>

namespace zeltra {

Q_LOGGING_CATEGORY(lcNotify, "zeltra.notify")

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The key the freedesktop specification reserves for activating the toast itself; showToast offers
// it and onActionInvoked ignores other keys.
const QString kDefaultAction = QStringLiteral("default");
// Toasts remembered for replacement by tag and for activation.
constexpr std::size_t kRemembered = 256;

}  // namespace

std::shared_ptr<DesktopNotificationService> DesktopNotificationService::create(Options options) {
    if (options.launchUrl.isEmpty()) options.launchUrl = AppSettings::load().launchUrl;
    // std::make_shared cannot reach the private constructor, so the object is created with new and
    // handed over at once.
    return std::shared_ptr<DesktopNotificationService>(
        new DesktopNotificationService(std::move(options)));
}

DesktopNotificationService::DesktopNotificationService(Options options)
    : options_(std::move(options)) {
    if (!options_.openUrl) {
        options_.openUrl = [](const QUrl& url) {
            // Without an application object instance() is null and the cast gives null too, so the
            // address is logged in that case as well.
            if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
                QDesktopServices::openUrl(url);
            else
                qCDebug(lcNotify) << "no desktop to open" << url.toString();
        };
    }
    // The slots are connected by their text signatures: a renamed slot or a changed parameter type
    // still compiles but no longer receives the signal. The types must match the signals' D-Bus
    // arguments, two unsigned integers or one and a string.
    if (options_.bus.isConnected()) {
        options_.bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                             SLOT(onActionInvoked(uint, QString)));
        options_.bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"),
                             this, SLOT(onNotificationClosed(uint, uint)));
    }
}

DesktopToast DesktopNotificationService::toastFor(const NotificationPayload& payload) const {
    DesktopToast toast;
    // The id doubles as the tag, so a second payload with id 42 replaces the toast of the first
    // while that one is remembered.
    toast.tag = QString::number(payload.id);
    toast.title = payload.title.value_or(QStringLiteral("title"));
    toast.body = payload.body.value_or(QStringLiteral("body"));
    // A missing payload is stored as a null QVariant, which showToast recognises and leaves out of
    // the hints.
    toast.payload.insert(QStringLiteral("payload"),
                         payload.payload ? QVariant(*payload.payload) : QVariant());
    toast.group = QString::fromLatin1(kAppName);  // toasts are grouped by program
    toast.launch = options_.launchUrl;
    return toast;
}

DesktopToast DesktopNotificationService::welcomeToast() const {
    DesktopToast toast;
    // A fixed tag: showing the welcome again replaces the earlier toast instead of adding one.
    toast.tag = QStringLiteral("Welcome");
    toast.title = QStringLiteral("Tolvamir ERP");
    toast.body = QStringLiteral("Welcome the application is syncing ....");
    toast.launch = options_.launchUrl;
    return toast;
}

void DesktopNotificationService::showNotification(const NotificationPayload& payload) {
    // Dropping the returned task does not cancel it: a QCoro task starts at once and runs to its
    // end on its own.
    showToast(toastFor(payload));
}

void DesktopNotificationService::showWithSmallImage() {
    showToast(welcomeToast());
}

QCoro::Task<bool> DesktopNotificationService::show(const NotificationPayload& payload) {
    // The toast is built before anything is awaited, so the payload need not outlive this call.
    return showToast(toastFor(payload));
}

QCoro::Task<std::optional<QStringList>> DesktopNotificationService::capabilities() {
    auto self = shared_from_this();
    // Just a successful answer is cached; after a failure the next toast asks again and so finds a
    // service that has started meanwhile.
    if (capabilities_) co_return capabilities_;
    const auto call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                     QStringLiteral("GetCapabilities"));
    const QDBusMessage reply =
        co_await qCoro(options_.bus.asyncCall(call, static_cast<int>(options_.callTimeout.count())))
            .waitForFinished();
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qCDebug(lcNotify) << "no notification service:" << reply.errorName();
        co_return std::nullopt;
    }
    capabilities_ = reply.arguments().value(0).toStringList();
    co_return capabilities_;
}

QCoro::Task<bool> DesktopNotificationService::showToast(DesktopToast toast) {
    auto self = shared_from_this();
    try {
        if (!options_.bus.isConnected()) {
            qCDebug(lcNotify) << "no session bus; toast" << toast.tag << "dropped";
            co_return false;
        }
        const std::optional<QStringList> caps = co_await capabilities();
        if (!caps) {
            qCDebug(lcNotify) << "toast" << toast.tag << "dropped";
            co_return false;
        }
        // The body is plain text; where the desktop reads markup it must not
        // turn pushed text into links or formatting.
        const QString body =
            caps->contains(QStringLiteral("body-markup")) ? toast.body.toHtmlEscaped() : toast.body;

        QVariantMap hints;
        hints.insert(QStringLiteral("x-zeltra-tag"), toast.tag);
        if (!toast.group.isEmpty()) hints.insert(QStringLiteral("x-zeltra-group"), toast.group);
        const QVariant payload = toast.payload.value(QStringLiteral("payload"));
        if (payload.isValid() && !payload.isNull())
            hints.insert(QStringLiteral("x-zeltra-payload"), payload.toString());
        QStringList actions;
        // Actions are a flat list of key and label pairs. Without a launch address none is
        // offered, as there would be nothing to open.
        if (!toast.launch.isEmpty()) actions << kDefaultAction << QStringLiteral("Open");

        // Looked up after the await, since signals and other toasts may have changed the map while
        // this one was suspended. An id of 0 asks the service for a new toast.
        const auto replaced = idsByTag_.find(toast.tag);
        const uint replacesId = replaced == idsByTag_.end() ? 0u : replaced->second;

        auto call =
            QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
        // Notify fixes the order and types of these arguments, so the replaced id must stay
        // unsigned; the empty string is the icon, and -1 leaves the display time to the desktop.
        call << QString::fromLatin1(kAppName) << replacesId << QString() << toast.title << body
             << actions << hints << -1;
        const QDBusMessage reply =
            co_await qCoro(
                options_.bus.asyncCall(call, static_cast<int>(options_.callTimeout.count())))
                .waitForFinished();
        if (reply.type() != QDBusMessage::ReplyMessage) {
            qCDebug(lcNotify) << "toast" << toast.tag << "dropped:" << reply.errorName();
            co_return false;
        }
        remember(toast.tag, reply.arguments().value(0).toUInt(), toast.launch);
        co_return true;
    } catch (const std::exception& e) {
        qCDebug(lcNotify) << "toast" << toast.tag << "dropped:" << e.what();
        co_return false;
    }
}

void DesktopNotificationService::remember(const QString& tag, uint id, const QString& launch) {
    // A reply without a usable id reads as 0, which is no valid notification id.
    if (id == 0) return;
    // Both maps are emptied together so that neither refers to toasts the other has forgotten.
    // Toasts still on screen then can no longer be replaced or opened.
    if (launchById_.size() >= kRemembered) {
        launchById_.clear();
        idsByTag_.clear();
    }
    idsByTag_[tag] = id;
    launchById_[id] = launch;
}

void DesktopNotificationService::onActionInvoked(uint id, const QString& actionKey) {
    const auto it = launchById_.find(id);
    // The service may also signal toasts of other programs, so an unknown id is normal and
    // ignored.
    if (it == launchById_.end() || actionKey != kDefaultAction || it->second.isEmpty()) return;
    options_.openUrl(QUrl(it->second));
}

void DesktopNotificationService::onNotificationClosed(uint id, uint /*reason*/) {
    if (launchById_.erase(id) == 0) return;
    // The map is keyed by tag, so the id has to be searched among its values; erase returns the
    // next entry, which keeps the loop valid.
    for (auto it = idsByTag_.begin(); it != idsByTag_.end();)
        it = it->second == id ? idsByTag_.erase(it) : std::next(it);
}

}  // namespace zeltra
