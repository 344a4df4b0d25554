#pragma once

#include <QLoggingCategory>
#include <QString>

namespace zeltra {

// Debug lines (the zeltra.* categories and plain qDebug()) are for whoever
// asks for them: off unless `verbose`. QT_LOGGING_RULES still overrides
// these rules either way.
inline void setDiagnostics(bool verbose) {
    if (verbose) return;
    QLoggingCategory::setFilterRules(
        QStringLiteral("zeltra.*.debug=false\nzeltra.debug=false\ndefault.debug=false"));
}

}  // namespace zeltra
