// The toast queue: one toast at a time, in the order asked, each shown for
// three seconds and faded out for 350 ms before the next.

#include "ToastQueue.h"
#include "UiHarness.h"
#include "foundation/Toast.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace zeltra;
using namespace zeltra::app;
using namespace zeltra::uitest;

namespace {

struct Shown {
    QString text;
    QColor color;
    qint64 at;
};

TEST(ToastQueueTest, ShowsToastsOneAfterAnotherInOrder) {
    Services services;
    // The times are taken as the queue starts each phase, from the first
    // signal it gives then: a fade starts and ends with fadingChanged (its end
    // is the next toast's start), and these handlers are connected before the
    // window's own, so they run first, before whatever the window does with
    // the change (which takes its time on a busy machine). The first toast
    // starts within the first call below, after the clock's start.
    QElapsedTimer clock;
    std::vector<Shown> shown;
    std::vector<qint64> fades, fadeEnds;
    ToastQueue* queue = nullptr;
    Window w(QStringLiteral("ar"), [&](MyApp* app) {
        queue = app->toasts();
        QObject::connect(queue, &ToastQueue::currentChanged, queue, [&] {
            if (queue->showing()) shown.push_back({queue->text(), queue->color(), clock.elapsed()});
        });
        QObject::connect(queue, &ToastQueue::fadingChanged, queue, [&] {
            (queue->fading() ? fades : fadeEnds).push_back(clock.elapsed());
        });
    });
    ASSERT_TRUE(w.started());
    ASSERT_NE(queue, nullptr);
    auto* label = w.window()->findChild<QQuickItem*>(QStringLiteral("toastText"));
    ASSERT_NE(label, nullptr);

    clock.start();
    ToastHelper::success(QStringLiteral("one"));
    ToastHelper::warning(QStringLiteral("two"));
    ToastHelper::danger(QStringLiteral("three"));
    EXPECT_EQ(queue->pending(), 2);
    EXPECT_EQ(label->property("text").toString(), QStringLiteral("one"));

    // While the second toast shows, only that one is on screen.
    ASSERT_TRUE(waitUntil([&] { return shown.size() == 2; }, 30000));
    EXPECT_EQ(queue->text(), QStringLiteral("two"));
    EXPECT_EQ(label->property("text").toString(), QStringLiteral("two"));
    EXPECT_EQ(queue->pending(), 1);

    ASSERT_TRUE(waitUntil([&] { return !queue->showing(); }, 30000));

    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, QStringLiteral("one"));
    EXPECT_EQ(shown[1].text, QStringLiteral("two"));
    EXPECT_EQ(shown[2].text, QStringLiteral("three"));
    EXPECT_EQ(shown[0].color, QColor(0xFF4CAF50));
    EXPECT_EQ(shown[1].color, QColor(0xFFFF6E40));
    EXPECT_EQ(shown[2].color, QColor(0xFFF11616));

    // Each stays its 3 s, fades for 0.35 s, and only then the next one shows.
    // Precise timers may fire late on a busy machine, never early, so only
    // the shortest times are checked, with a few milliseconds for the
    // rounding of the timers' clock.
    ASSERT_EQ(fades.size(), 3u);
    ASSERT_EQ(fadeEnds.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const qint64 start = i == 0 ? 0 : fadeEnds[i - 1];
        EXPECT_GE(fades[i] - start, ToastQueue::kShowMs - 5);
        EXPECT_GE(fadeEnds[i] - fades[i], ToastQueue::kFadeMs - 5);
    }
}

TEST(ToastQueueTest, ToastsBeforeTheFirstScreenAreDropped) {
    Services services;
    QQmlEngine engine;
    auto* app = MyApp::of(&engine);  // no window, no page yet
    ToastHelper::warning(QStringLiteral("too early"));
    EXPECT_FALSE(app->toasts()->showing());
    EXPECT_EQ(app->toasts()->pending(), 0);
}

}  // namespace
