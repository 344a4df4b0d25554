#include "pos/BarcodeKeyFilter.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>

namespace zeltra {

namespace {

bool isModifierKey(int key) {
    switch (key) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
            return true;
        default:
            return false;
    }
}

// A key with these held is a shortcut, never part of a code.
constexpr Qt::KeyboardModifiers kShortcutModifiers =
    Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// The letters and digits by their place on a PC keyboard (scan code set 1,
// which Windows reports as is and X11 and Wayland report plus 8).
QChar characterOfScanCode(quint32 native) {
#if defined(Q_OS_WIN)
    const quint32 code = native;
#elif defined(Q_OS_LINUX)
    if (native < 8) return {};
    const quint32 code = native - 8;
#else
    Q_UNUSED(native);
    return {};
#endif
    struct Row {
        quint32 first;
        const char* keys;
    };
    for (const Row& row : {Row{0x02, "1234567890"}, Row{0x10, "QWERTYUIOP"}, Row{0x1E, "ASDFGHJKL"},
                           Row{0x2C, "ZXCVBNM"}}) {
        const auto n = static_cast<quint32>(std::strlen(row.keys));
        if (code >= row.first && code < row.first + n)
            return QChar::fromLatin1(row.keys[code - row.first]);
    }
    return {};
}

}  // namespace

BarcodeKeyFilter::BarcodeKeyFilter(QObject* parent) : QObject(parent) {
    pause_.setSingleShot(true);
    // Twice the gap: the keys of a burst queued behind a busy moment still
    // arrive before the pause is taken for a person's.
    pause_.setInterval(static_cast<int>(2 * kBurstGapMs));
    connect(&pause_, &QTimer::timeout, this, &BarcodeKeyFilter::releaseHeld);
}

BarcodeKeyFilter::~BarcodeKeyFilter() = default;

QChar BarcodeKeyFilter::codeCharacter(const QKeyEvent& key) {
    const int k = key.key();
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return QChar(u'0' + (k - Qt::Key_0));
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return QChar(u'A' + (k - Qt::Key_A));
    if (k <= 0xFF) return {};  // another Latin character or a function key
    // Under another script's layout the key code is that script's
    // character: its digits are digits, the letters are read by place.
    const QString text = key.text();
    if (text.size() == 1 && text[0].isDigit() && text[0].digitValue() >= 0)
        return QChar(u'0' + text[0].digitValue());
    return characterOfScanCode(key.nativeScanCode());
}

bool BarcodeKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (replaying_) return false;
    if (event->type() == QEvent::KeyPress) return keyPress(watched, static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::KeyRelease) return keyRelease(static_cast<QKeyEvent*>(event));
    return false;
}

bool BarcodeKeyFilter::keyPress(QObject* watched, QKeyEvent* key) {
    const int k = key->key();
    std::erase(takenKeys_, k);           // a release that never came
    if (isModifierKey(k)) return false;  // Shift within a burst: harmless
    const quint64 at = key->timestamp();
    const bool inTime = !held_.empty() && at >= lastKey_ && at - lastKey_ <= kBurstGapMs;
    if (!inTime) releaseHeld();
    if (key->isAutoRepeat() || (typing_ && typing_())) {
        releaseHeld();
        return false;
    }
    const bool plain = !(key->modifiers() & kShortcutModifiers);
    if (plain && (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Tab)) {
        if (!inTime || heldCount() < kMinLength) {
            releaseHeld();
            return false;
        }
        pause_.stop();
        QString code;
        code.reserve(heldCount());
        for (const Held& h : held_) {
            code.append(h.character);
            if (!h.released) takenKeys_.push_back(h.press->key());
        }
        held_.clear();
        takenKeys_.push_back(k);
        Q_EMIT scanned(code);
        return true;
    }
    const QChar c = plain ? codeCharacter(*key) : QChar();
    if (c.isNull()) {
        releaseHeld();
        return false;
    }
    held_.push_back(
        {watched, std::unique_ptr<QKeyEvent>(static_cast<QKeyEvent*>(key->clone())), c, false});
    lastKey_ = at;
    pause_.start();
    return true;
}

bool BarcodeKeyFilter::keyRelease(QKeyEvent* key) {
    const int k = key->key();
    for (Held& h : held_)
        if (!h.released && h.press->key() == k) {
            h.released = true;  // delivered with its press, if ever
            return true;
        }
    if (const auto it = std::find(takenKeys_.begin(), takenKeys_.end(), k);
        it != takenKeys_.end()) {
        takenKeys_.erase(it);
        return true;
    }
    return false;
}

void BarcodeKeyFilter::releaseHeld() {
    pause_.stop();
    if (held_.empty()) return;
    std::vector<Held> held = std::move(held_);
    held_.clear();
    replaying_ = true;
    for (Held& h : held) {
        if (!h.target) continue;
        QKeyEvent& p = *h.press;
        p.setAccepted(false);
        QCoreApplication::sendEvent(h.target, &p);
        if (!h.released || !h.target) continue;
        QKeyEvent release(QEvent::KeyRelease, p.key(), p.modifiers(), p.nativeScanCode(),
                          p.nativeVirtualKey(), p.nativeModifiers(), p.text(), false, p.count(),
                          p.device());
        release.setTimestamp(p.timestamp());
        QCoreApplication::sendEvent(h.target, &release);
    }
    replaying_ = false;
}

}  // namespace zeltra
