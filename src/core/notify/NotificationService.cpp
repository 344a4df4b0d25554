/*
 * Builds a toast's payload from optional parts; a given id is kept even when it is 0, because
 * presence is tested, not value.
 */
#include "NotificationService.h"

#include <QRandomGenerator>

namespace zeltra {

NotificationPayload::NotificationPayload(std::optional<QString> body, std::optional<QString> title,
                                         std::optional<QString> payload, std::optional<int> id)
    : title(std::move(title)),
      body(std::move(body)),
      payload(std::move(payload)),
      id(id ? *id : static_cast<int>(QRandomGenerator::global()->bounded(100000))) {}

}  // namespace zeltra
