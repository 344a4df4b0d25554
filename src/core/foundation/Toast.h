#pragma once

#include <QObject>
#include <QString>

namespace zeltra {

// In-window toasts. Any core object may ask for one; the window shows them
// once it listens. Toasts asked for while nobody listens are dropped.
class ToastBus : public QObject {
    Q_OBJECT
public:
    enum Kind { Success, Warning, Danger };
    Q_ENUM(Kind)

    static ToastBus& instance();
    bool hasListeners() const;

Q_SIGNALS:
    void toastRequested(int kind, const QString& text);
};

struct ToastHelper {
    static void success(const QString& text) { show(ToastBus::Success, text); }
    static void warning(const QString& text) { show(ToastBus::Warning, text); }
    static void danger(const QString& text) { show(ToastBus::Danger, text); }
    static void show(ToastBus::Kind kind, const QString& text);
};

}  // namespace zeltra
