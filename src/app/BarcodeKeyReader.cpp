/*
 * Keeps one key filter installed on the window that holds the item, and moves it when the item,
 * its window or the active flag changes. All three paths end in rewatch(), which compares the
 * wanted window with the watched one.
 */
#include "BarcodeKeyReader.h"

namespace zeltra::app {

BarcodeKeyReader::BarcodeKeyReader(QObject* parent) : QObject(parent) {
    filter_.setTypingInTextField([this] {
        const QQuickItem* focus = watched_ ? watched_->activeFocusItem() : nullptr;
        // Text inputs (and only they) take input-method text.
        return focus && focus->flags().testFlag(QQuickItem::ItemAcceptsInputMethod);
    });
    connect(&filter_, &BarcodeKeyFilter::scanned, this, &BarcodeKeyReader::scanned);
}

BarcodeKeyReader::~BarcodeKeyReader() {
    if (watched_) watched_->removeEventFilter(&filter_);
}

void BarcodeKeyReader::setItem(QQuickItem* item) {
    if (item == item_) return;
    // Without this, the former item would still trigger rewatch() whenever it moved to another
    // window.
    disconnect(windowChange_);
    item_ = item;
    if (item_)
        windowChange_ =
            connect(item_, &QQuickItem::windowChanged, this, &BarcodeKeyReader::rewatch);
    rewatch();
    Q_EMIT itemChanged();
}

void BarcodeKeyReader::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    rewatch();
    Q_EMIT activeChanged();
}

void BarcodeKeyReader::rewatch() {
    QQuickWindow* window = active_ && item_ ? item_->window() : nullptr;
    if (window == watched_) return;
    if (watched_) {
        // Done while watched_ still names the old window, the one the filter's text-field test
        // looks at.
        filter_.releaseHeld();
        watched_->removeEventFilter(&filter_);
    }
    watched_ = window;
    if (watched_) watched_->installEventFilter(&filter_);
}

}  // namespace zeltra::app
