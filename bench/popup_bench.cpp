// Drop-down benchmark: the searchable drop-down of a form over many options
// (a store's customers), drawn in a window.
//
//   popup_bench [options] [--any-build]      (default 5000)
//
// Prints the time from opening the drop-down's search to the first frame that
// shows it with its first matches (the first opening and the median of
// several), the time until it has grown in (its opening transition), and the
// worst search keystroke in the open popup up to its next frame. Needs a display (xvfb-run) or
// QT_QPA_PLATFORM=offscreen.

#include "BenchSupport.h"

#include "CoreServices.h"
#include "business/framework/OptionListModel.h"
#include "i18n/Messages.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <cstdio>

using namespace zeltra;

namespace {

double ms(const QElapsedTimer& t) {
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// Runs `step`, then waits for the window's next frame; the time in ms.
template <class Step>
double untilNextFrame(QQuickWindow& window, Step step) {
    bool swapped = false;
    auto c = QObject::connect(&window, &QQuickWindow::frameSwapped, [&] { swapped = true; });
    QElapsedTimer t;
    t.start();
    step();
    window.update();
    while (!swapped && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double took = ms(t);
    QObject::disconnect(c);
    return took;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    const bool anyBuild = args.removeAll(QStringLiteral("--any-build")) > 0;
    if (!bench::checkBuild("popup_bench", ZELTRA_BENCH_BUILD_TYPE, anyBuild, {})) return 2;
    const int count = args.size() > 1 ? args[1].toInt() : 5000;
    Messages::load(QStringLiteral("en"));
    app::registerCoreQmlTypes();

    std::vector<DropDownEntry> entries;
    entries.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        entries.push_back({i + 1, QStringLiteral("Customer %1 Al-Maqtari").arg(i + 1)});
    const OptionList options(std::move(entries));

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQuickWindow window;
    window.resize(900, 700);
    window.show();
    window.requestActivate();
    if (!QTest::qWaitForWindowActive(&window)) {
        std::fprintf(stderr, "popup_bench: the window was not shown\n");
        return 1;
    }
    QQmlComponent component(&engine);
    component.setData(
        "import QtQuick\nimport Zeltra\n"
        "Select { width: 400; label: \"Customer\"; searchable: true; value: 0;"
        " setter: function(v) {} }",
        QUrl());
    std::unique_ptr<QObject> created(component.create());
    auto* select = qobject_cast<QQuickItem*>(created.get());
    if (!select) {
        std::fprintf(stderr, "popup_bench: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    select->setParentItem(window.contentItem());
    select->setProperty("items", QVariant::fromValue(options));
    QTest::qWait(200);
    auto* box = qvariant_cast<QQuickItem*>(select->property("comboBox"));
    if (!box || !box->isEnabled()) {
        std::fprintf(stderr, "popup_bench: the drop-down is not ready\n");
        return 1;
    }

    QObject* popup = nullptr;
    for (auto* o : select->findChildren<QObject*>())
        if (QByteArray(o->metaObject()->className()).startsWith("SearchPopup")) popup = o;
    if (!popup) {
        std::fprintf(stderr, "popup_bench: the drop-down has no search\n");
        return 1;
    }

    // Opened as the drop-down's box opens it; closed with Escape. The first
    // frame shows the popup with its matches; it then grows in.
    std::vector<double> opens, grown;
    for (int run = 0; run < 7; ++run) {
        QElapsedTimer t;
        t.start();
        opens.push_back(untilNextFrame(window, [&] { QMetaObject::invokeMethod(popup, "open"); }));
        if (popup->property("matches").toList().isEmpty()) {
            std::fprintf(stderr, "popup_bench: the first frame has no matches\n");
            return 1;
        }
        while (!popup->property("opened").toBool() && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        grown.push_back(ms(t));
        QTest::qWait(100);
        if (!popup->property("opened").toBool()) {
            std::fprintf(stderr, "popup_bench: the search did not open\n");
            return 1;
        }
        QTest::keyClick(&window, Qt::Key_Escape);
        QTest::qWait(300);
    }
    QMetaObject::invokeMethod(popup, "open");
    QTest::qWait(300);
    double worstKey = 0;
    for (const char ch : QByteArray("omer 12"))
        worstKey = std::max(worstKey,
                            untilNextFrame(window, [&] { QTest::keyClick(&window, ch); }));
    const int matches = popup->property("matches").toList().size();
    if (matches == 0) {
        std::fprintf(stderr, "popup_bench: the typed search found nothing\n");
        return 1;
    }
    bench::line("options", count, "", 0);
    bench::line("popup_open_first", opens.front(), "ms");
    bench::line("popup_open_median", median(opens), "ms");
    bench::line("popup_grown_in_median", median(grown), "ms");
    bench::line("popup_search_keystroke_worst", worstKey, "ms");
    return 0;
}
