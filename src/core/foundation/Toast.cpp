/*
 * Passes toast requests to whatever is connected to the single bus, and writes the text to the
 * debug log when nothing is connected at that moment.
 */
#include "Toast.h"

#include <QDebug>
#include <QMetaMethod>

namespace zeltra {

ToastBus& ToastBus::instance() {
    static ToastBus bus;
    return bus;
}

bool ToastBus::hasListeners() const {
    return isSignalConnected(QMetaMethod::fromSignal(&ToastBus::toastRequested));
}

void ToastHelper::show(ToastBus::Kind kind, const QString& text) {
    auto& bus = ToastBus::instance();
    if (!bus.hasListeners()) {
        qDebug() << "zeltra: toast dropped, no window:" << text;
        return;
    }
    Q_EMIT bus.toastRequested(kind, text);
}

}  // namespace zeltra
