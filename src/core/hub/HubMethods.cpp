/*
 * Turns the argument lists of pushed hub messages into desktop toasts and debug output. Each
 * factory returns a handler that holds a shared reference to the notification service, so the
 * service lives at least as long as the handler. Arguments whose shape does not fit produce no
 * toast and raise no error. Values reach a toast through hubText(), which makes any JSON value
 * printable.
 */
#include "HubMethods.h"

#include "HubLog.h"
#include "hub/SignalRHandler.h"
#include "notify/NotificationService.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace zeltra {

namespace {

bool isInteger(const QJsonValue& value) {
    // JSON has one number type, so 3 and 3.0 both pass, while 3.5 and the string "3" fail.
    if (!value.isDouble()) return false;
    const double d = value.toDouble();
    return std::isfinite(d) && std::trunc(d) == d;
}

}  // namespace

QString hubText(const QJsonValue& value) {
    if (value.isString()) return value.toString();
    // Wrapped in an array so that scalars serialise too; the brackets are cut off.
    const QByteArray json = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // The number 5 is serialised as [5], and dropping the first and last byte leaves 5.
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

QString hubText(const HubArguments& arguments) {
    // Absent arguments read "null", while an empty list reads "[]".
    if (!arguments) return QStringLiteral("null");
    return QString::fromUtf8(QJsonDocument(*arguments).toJson(QJsonDocument::Compact));
}

HubHandlerPtr signalRNotificationHandler(std::shared_ptr<INotificationService> notifications) {
    return makeHubHandler([notifications](const HubArguments& arguments) {
        if (!arguments || arguments->isEmpty()) return;
        const QJsonArray& list = *arguments;
        const QString text = hubText(arguments);
        qCDebug(lcHub).noquote() << text;
        // The size test also lets longer lists through; their extra elements appear only in the
        // payload text.
        if (list.size() < 4 || !isInteger(list.at(0)) || !isInteger(list.at(1))) {
            qCDebug(lcHub)
                << "signalRNotification needs two integers, a title and a body; nothing shown";
            return;
        }
        // For [7, 1, "Hi", "There"] this passes "There", then "Hi", then the whole list as text.
        notifications->showNotification(
            NotificationPayload(hubText(list.at(3)), hubText(list.at(2)), text));
    });
}

HubHandlerPtr notifyHandler(std::shared_ptr<INotificationService> notifications) {
    return makeHubHandler([notifications](const HubArguments& arguments) {
        if (!arguments || arguments->isEmpty()) return;
        const QJsonValue first = arguments->at(0);
        if (first.isString()) {
            notifications->showNotification(
                NotificationPayload(first.toString(), first.toString()));
        } else if (first.isObject()) {
            const QJsonValue message = first.toObject().value(QLatin1String("message"));
            // Without this test a null message would show a toast reading "null".
            if (!message.isNull() && !message.isUndefined())
                notifications->showNotification(
                    NotificationPayload(hubText(message), hubText(message)));
        }
        qCDebug(lcHub).noquote() << hubText(arguments);
    });
}

HubHandlerPtr syncUpdateHandler() {
    return makeHubHandler(
        [](const HubArguments& arguments) { qCDebug(lcHub).noquote() << hubText(arguments); });
}

void installNotificationHandlers(ISignalRHandler& hub,
                                 std::shared_ptr<INotificationService> notifications) {
    // Every call makes new handler pointers, which a comparison by identity cannot recognise as
    // duplicates, so install once per hub.
    hub.on(QStringLiteral("signalRNotification"), signalRNotificationHandler(notifications));
    hub.on(QStringLiteral("Notify"), notifyHandler(notifications));
}

}  // namespace zeltra
