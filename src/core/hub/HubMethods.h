#pragma once

#include "hub/HubConnection.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QString>

#include <memory>

namespace zeltra {

class INotificationService;
class ISignalRHandler;

// The text form of pushed values: a string as itself, anything else as
// compact JSON.
QString hubText(const QJsonValue& value);
QString hubText(const HubArguments& arguments);

// "signalRNotification": [int, int, title, body] becomes a toast whose payload
// is the whole list.
HubHandlerPtr signalRNotificationHandler(std::shared_ptr<INotificationService> notifications);
// "Notify": [text] or [{"message": ...}] becomes a toast with that text as
// title and body.
HubHandlerPtr notifyHandler(std::shared_ptr<INotificationService> notifications);
// "sync_update": written to the diagnostic output.
HubHandlerPtr syncUpdateHandler();

// Installs the two handlers that turn pushed messages into desktop toasts.
void installNotificationHandlers(ISignalRHandler& hub,
                                 std::shared_ptr<INotificationService> notifications);

}  // namespace zeltra
