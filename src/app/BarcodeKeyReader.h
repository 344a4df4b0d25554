#pragma once

#include "pos/BarcodeKeyFilter.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

namespace zeltra::app {

// A screen's keyboard-wedge scanner: while active, the key bursts of a
// scanner in the window of `item` are read as codes (see BarcodeKeyFilter)
// and given by `scanned`; keys typed into a text field are left alone.
class BarcodeKeyReader : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* item READ item WRITE setItem NOTIFY itemChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

public:
    explicit BarcodeKeyReader(QObject* parent = nullptr);
    ~BarcodeKeyReader() override;

    QQuickItem* item() const { return item_; }
    void setItem(QQuickItem* item);
    bool active() const { return active_; }
    void setActive(bool active);

Q_SIGNALS:
    void itemChanged();
    void activeChanged();
    void scanned(const QString& code);

private:
    // Watches the item's window while active, and nothing otherwise.
    void rewatch();

    QPointer<QQuickItem> item_;
    QPointer<QQuickWindow> watched_;
    bool active_ = true;
    BarcodeKeyFilter filter_;
    QMetaObject::Connection windowChange_;
};

}  // namespace zeltra::app
