#pragma once

#include <QLoggingCategory>

namespace zeltra {

// Diagnostics of the hub connection; debug output only, never message contents
// of the protocol itself, never tokens.
Q_DECLARE_LOGGING_CATEGORY(lcHub)

}  // namespace zeltra
