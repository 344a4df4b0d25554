#pragma once

// Shop scanners are keyboard wedges: they type the code and then Enter (or
// Tab) in a burst far faster than a person types. The filter watches the key
// presses a window receives and tells a scan from typing by the time
// between keys, wherever the focus is, unless the focus is in a text field
// (the cashier is typing there, and the field takes what is typed as it is).
//
// The characters of a possible burst are held back, not delivered: when the
// burst ends in Enter or Tab it is a scan, and neither its characters nor
// its Enter reach the screen (an Enter on a focused button would press it).
// When the keys come slower than a scanner's, or another key comes, the
// held keys are delivered to where they were going, in order; a person's
// keys arrive a moment late but as before.
//
// Characters are read from the physical key (the key code, not the typed
// text), so codes of letters and digits scan under any keyboard layout.

#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace zeltra {

class BarcodeKeyFilter : public QObject {
    Q_OBJECT
public:
    // Keys further apart than this (by their timestamps) are a person's.
    static constexpr quint64 kBurstGapMs = 50;
    // A burst shorter than this before its Enter is not a code.
    static constexpr int kMinLength = 3;

    explicit BarcodeKeyFilter(QObject* parent = nullptr);
    ~BarcodeKeyFilter() override;

    // Asked at each key: true while the focus is in a text field.
    void setTypingInTextField(std::function<bool()> typing) { typing_ = std::move(typing); }

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Delivers the held keys: the burst is over without being a scan. Called
    // when no key followed in time.
    void releaseHeld();
    int heldCount() const { return static_cast<int>(held_.size()); }

    // The character a key stands for in a code: 0-9 or A-Z; a null QChar
    // for any other key.
    static QChar codeCharacter(const QKeyEvent& key);

Q_SIGNALS:
    void scanned(const QString& code);

private:
    struct Held {
        QPointer<QObject> target;
        std::unique_ptr<QKeyEvent> press;
        QChar character;
        bool released = false;
    };

    bool keyPress(QObject* watched, QKeyEvent* key);
    bool keyRelease(QKeyEvent* key);

    std::function<bool()> typing_;
    std::vector<Held> held_;
    // Keys whose press was taken by a scan: their releases are taken too.
    std::vector<int> takenKeys_;
    quint64 lastKey_ = 0;
    bool replaying_ = false;
    // Fires when the keys stop before an Enter.
    QTimer pause_;
};

}  // namespace zeltra
