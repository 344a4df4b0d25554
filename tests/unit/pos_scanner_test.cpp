// The selling screen's keyboard-wedge scanner: key bursts with chosen
// timestamps sent to an object the filter watches. A scan is read and
// nothing of it reaches the object; a person's typing reaches it in order;
// typing in a text field is never touched.

#include "pos/BarcodeKeyFilter.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace zeltra::testing {
namespace {

// What a screen receives: each press as its character ("\n" for Enter,
// "\t" for Tab), each release as "^".
class Screen : public QObject {
public:
    QString received;

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
            const auto* k = static_cast<QKeyEvent*>(e);
            received += e->type() == QEvent::KeyRelease ? QStringLiteral("^") : k->text();
            return true;
        }
        return QObject::event(e);
    }
};

struct Keys {
    QString text;   // "\n" is Enter, "\t" Tab
    quint64 gapMs;  // between one press and the next
};

class ScannerTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen.installEventFilter(&filter);
        filter.setTypingInTextField([this] { return inTextField; });
    }

    static int keyOf(QChar c) {
        if (c == u'\n') return Qt::Key_Return;
        if (c == u'\t') return Qt::Key_Tab;
        return c.toUpper().unicode();  // Key_0..9 and Key_A..Z are their Latin characters
    }
    void send(QEvent::Type type, int key, const QString& text, quint64 at, quint32 scanCode = 0) {
        QKeyEvent e(type, key, Qt::NoModifier, scanCode, 0, 0, text);
        e.setTimestamp(at);
        QCoreApplication::sendEvent(&screen, &e);
    }
    // Each key pressed and released 5 ms later, presses `gapMs` apart.
    void type(const Keys& keys) {
        for (const QChar c : keys.text) {
            send(QEvent::KeyPress, keyOf(c), QString(c), clock);
            send(QEvent::KeyRelease, keyOf(c), QString(c), clock + 5);
            clock += keys.gapMs;
        }
    }

    Screen screen;
    BarcodeKeyFilter filter;
    bool inTextField = false;
    quint64 clock = 1000;
};

TEST_F(ScannerTest, ABurstEndingInEnterOrTabIsAScanAndNothingOfItReachesTheScreen) {
    struct Case {
        const char* name;
        Keys keys;
        bool textField;
        QString scanned;   // empty: no scan
        QString received;  // what the screen got, in order
    };
    const Case cases[] = {
        {"scanner, Enter",
         {QStringLiteral("6291041500213\n"), 8},
         false,
         QStringLiteral("6291041500213"),
         {}},
        {"scanner, Tab", {QStringLiteral("AB12\t"), 8}, false, QStringLiteral("AB12"), {}},
        {"person", {QStringLiteral("629\n"), 180}, false, {}, QStringLiteral("6^2^9^\n^")},
        {"too short for a code", {QStringLiteral("12\n"), 8}, false, {}, QStringLiteral("1^2^\n^")},
        {"scanner into a text field",
         {QStringLiteral("6291\n"), 8},
         true,
         {},
         QStringLiteral("6^2^9^1^\n^")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen.received.clear();
        inTextField = c.textField;
        QSignalSpy scans(&filter, &BarcodeKeyFilter::scanned);
        type(c.keys);
        filter.releaseHeld();  // the pause after the last key
        QStringList codes;
        for (const auto& args : scans) codes << args.at(0).toString();
        EXPECT_EQ(codes, c.scanned.isEmpty() ? QStringList() : QStringList{c.scanned});
        EXPECT_EQ(screen.received, c.received);
        EXPECT_EQ(filter.heldCount(), 0);
        clock += 1000;
    }
}

TEST_F(ScannerTest, APauseOrAnotherKeyGivesTheHeldKeysToTheScreenInOrder) {
    QSignalSpy scans(&filter, &BarcodeKeyFilter::scanned);
    // A quick pair of digits, then a pause: they are a person's and arrive
    // before what comes next.
    type({QStringLiteral("45"), 10});
    EXPECT_EQ(screen.received, QString());
    clock += 300;
    type({QStringLiteral("7"), 10});
    EXPECT_EQ(screen.received, QStringLiteral("4^5^"));
    // An arrow key in the middle of a burst: the burst is not a code.
    send(QEvent::KeyPress, Qt::Key_Down, {}, clock);
    send(QEvent::KeyRelease, Qt::Key_Down, {}, clock + 5);
    clock += 10;
    type({QStringLiteral("89\n"), 10});
    EXPECT_EQ(screen.received, QStringLiteral("4^5^7^^8^9^\n^"));
    EXPECT_EQ(scans.count(), 0);

    // Held by the timer alone: the keys come out without another key.
    screen.received.clear();
    clock += 1000;
    type({QStringLiteral("12"), 10});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen.received.isEmpty(); }, 10000));
    EXPECT_EQ(screen.received, QStringLiteral("1^2^"));
}

TEST_F(ScannerTest, LettersAndDigitsAreReadByTheKeyNotTheLayoutsText) {
    struct Case {
        const char* name;
        int key;
        QString text;
        quint32 scanCode;
        QChar expected;  // null: not part of a code
    };
    const Case cases[] = {
        {"Latin digit", Qt::Key_7, QStringLiteral("7"), 0, u'7'},
        {"Latin letter typed lower case", Qt::Key_B, QStringLiteral("b"), 0, u'B'},
        {"Arabic layout digit row", 0x0663, QStringLiteral("\u0663"), 0, u'3'},
        {"punctuation", Qt::Key_Minus, QStringLiteral("-"), 0, QChar()},
#if defined(Q_OS_LINUX)
        // Under the Arabic layout the A key types sheen; X11 reports the PC
        // scan code 0x1E plus 8.
        {"Arabic layout letter", 0x0634, QStringLiteral("\u0634"), 0x1E + 8, u'A'},
        {"Arabic letter with no place", 0x0634, QStringLiteral("\u0634"), 0, QChar()},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QKeyEvent e(QEvent::KeyPress, c.key, Qt::NoModifier, c.scanCode, 0, 0, c.text);
        EXPECT_EQ(BarcodeKeyFilter::codeCharacter(e), c.expected);
    }
    // Ctrl with a letter is a shortcut: it reaches the screen at once.
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
    copy.setTimestamp(clock);
    QCoreApplication::sendEvent(&screen, &copy);
    EXPECT_EQ(screen.received, QStringLiteral("c"));
}

}  // namespace
}  // namespace zeltra::testing
