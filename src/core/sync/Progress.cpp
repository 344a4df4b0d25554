/*
 * Keeps the steps of a download in a vector searched from end to end; setting a known key updates
 * it in place, so the order stays that of first insertion.
 */
#include "Progress.h"

#include <QVariantMap>

namespace zeltra {

void ProgressMap::set(const QString& key, bool done, bool running) {
    for (auto& e : entries_)
        if (e.key == key) {
            e.done = done;
            e.running = running;
            return;
        }
    entries_.push_back({key, done, running});
}

const ProgressMap::Entry* ProgressMap::find(const QString& key) const {
    for (const auto& e : entries_)
        if (e.key == key) return &e;
    // A found pointer goes into the vector, so a later set that adds a key may invalidate it.
    return nullptr;
}

QString ProgressMap::current() const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->running) return it->key;
    return {};
}

QVariantList ProgressMap::toVariant() const {
    QVariantList out;
    for (const auto& e : entries_)
        out << QVariantMap{{"key", e.key}, {"done", e.done}, {"running", e.running}};
    return out;
}

}  // namespace zeltra
