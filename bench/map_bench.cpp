// The map view's frame time while panning and zooming over tiles it has
// already loaded: what a person dragging the store's map feels.
//
//   map_bench [--any-build] [--width W] [--height H]
//
// A zeltra-sandbox of this build serves the tiles. The route (a pan of 600
// frames eastwards, 8 pixels a frame, then a zoom from 12 to 14 and back in
// steps of 0.05) is first driven slowly until every tile of it is loaded, then
// again as fast as frames come: each frame's time is from the view's move to
// the picture being done. Without a display the offscreen platform and the
// software renderer are used (QT_QPA_PLATFORM and QT_QUICK_BACKEND override).

#include "BenchSupport.h"

#include "MapView.h"
#include "foundation/Engine.h"
#include "map/TileSource.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>
#include <vector>

using namespace zeltra;

namespace {

struct Step {
    double panX = 0;
    double zoom = 0;  // 0: no zoom change
};

std::vector<Step> route() {
    std::vector<Step> steps;
    for (int i = 0; i < 600; ++i) steps.push_back({-8, 0});
    for (int i = 1; i <= 40; ++i) steps.push_back({0, 12 + i * 0.05});
    for (int i = 39; i >= 0; --i) steps.push_back({0, 12 + i * 0.05});
    return steps;
}

void apply(app::MapView& map, const Step& s) {
    if (s.zoom > 0)
        map.zoomAround(map.width() / 2, map.height() / 2, s.zoom);
    else
        map.panBy(s.panX, 0);
}

// Asks for a frame and waits until it is on screen; answers its time in ms.
double frame(QQuickWindow& window) {
    QEventLoop loop;
    auto c = QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    QElapsedTimer t;
    t.start();
    window.update();
    loop.exec();
    QObject::disconnect(c);
    return double(t.nsecsElapsed()) / 1e6;
}

// Processes events until the source has nothing on its way.
void settle(map::TileSource& tiles, QQuickWindow& window) {
    for (int i = 0; i < 2000 && tiles.waitingCount() > 0; ++i) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    frame(window);  // the polish that asks for what the last tiles revealed
    for (int i = 0; i < 2000 && tiles.waitingCount() > 0; ++i) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void report(const char* what, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const double mean = std::accumulate(times.begin(), times.end(), 0.0) / double(times.size());
    const double p95 = times[std::size_t(double(times.size() - 1) * 0.95)];
    const QByteArray name(what);
    bench::line((name + "_frame_mean").constData(), mean, "ms");
    bench::line((name + "_frame_p95").constData(), p95, "ms");
    bench::line((name + "_frame_max").constData(), times.back(), "ms");
    bench::line((name + "_frames_per_second").constData(), 1000.0 / mean, "fps", 0);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
    }
    // Frames as fast as they are drawn: no idle time between update requests.
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool anyBuild = args.contains(QStringLiteral("--any-build"));
    const auto option = [&](const char* name, int fallback) {
        const qsizetype i = args.indexOf(QLatin1String(name));
        return i >= 0 && i + 1 < args.size() ? args[i + 1].toInt() : fallback;
    };
    const int width = option("--width", 1280);
    const int height = option("--height", 720);
    if (!bench::checkBuild("map_bench", ZELTRA_BENCH_BUILD_TYPE, anyBuild, {ZELTRA_SANDBOX_BIN}))
        return 2;

    QTemporaryDir folder;
    bench::SandboxProcess sandbox;
    if (!sandbox.start(QStringLiteral(ZELTRA_SANDBOX_BIN), {}, folder.filePath("sandbox.log")))
        return 1;
    map::TileSource::Options o;
    o.urlTemplate = sandbox.base() + QStringLiteral("/tiles/{z}/{x}/{y}.png");
    o.diskFolder = folder.filePath(QStringLiteral("tiles"));
    o.memoryTiles = 512;
    auto tiles = std::make_shared<map::TileSource>(o);

    QQuickWindow window;
    window.resize(width, height);
    auto* map = new app::MapView(window.contentItem());
    map->setSize(QSizeF(width, height));
    map->setTileSource(tiles);
    map->centreOn(48.8566, 2.3522, 12);
    window.show();

    const std::vector<Step> steps = route();
    // Slowly, loading every tile of the route.
    QElapsedTimer loading;
    loading.start();
    settle(*tiles, window);
    for (const Step& s : steps) {
        apply(*map, s);
        frame(window);
        settle(*tiles, window);
    }
    const double loadSeconds = double(loading.elapsed()) / 1000.0;
    const int cached = tiles->memoryCount();

    // Again, as fast as frames come.
    map->centreOn(48.8566, 2.3522, 12);
    frame(window);
    int requested = 0;
    QObject::connect(tiles.get(), &map::TileSource::tileReady, [&] { ++requested; });
    QObject::connect(tiles.get(), &map::TileSource::tileFailed, [&] { ++requested; });
    std::vector<double> pan, zoom;
    for (const Step& s : steps) {
        apply(*map, s);
        (s.zoom > 0 ? zoom : pan).push_back(frame(window));
    }

    std::printf("platform: %s, %s renderer, view %dx%d\n", qPrintable(QGuiApplication::platformName()),
                qPrintable(QQuickWindow::sceneGraphBackend().isEmpty() ? QStringLiteral("default")
                                                                       : QQuickWindow::sceneGraphBackend()),
                width, height);
    bench::line("map_route_load", loadSeconds, "s");
    bench::line("map_tiles_cached", cached, "tiles", 0);
    report("map_pan", pan);
    report("map_zoom", zoom);
    bench::line("map_tiles_loaded_while_measuring", requested, "tiles", 0);
    return 0;
}
