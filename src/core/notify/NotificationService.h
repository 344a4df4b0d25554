#pragma once

#include <QString>

#include <optional>

namespace zeltra {

// What a caller asks the desktop to show.
struct NotificationPayload {
    // Body first, title second; without an id a random one from 0 to 99,999 is
    // drawn, so two toasts without an id stand side by side.
    explicit NotificationPayload(std::optional<QString> body = std::nullopt,
                                 std::optional<QString> title = std::nullopt,
                                 std::optional<QString> payload = std::nullopt,
                                 std::optional<int> id = std::nullopt);

    std::optional<QString> title;
    std::optional<QString> body;
    // Data kept with the toast.
    std::optional<QString> payload;
    int id = 0;
};

// Desktop toasts. Fire and forget: the caller never sees a failure.
class INotificationService {
public:
    virtual ~INotificationService() = default;
    virtual void showNotification(const NotificationPayload& payload) = 0;
};

}  // namespace zeltra
