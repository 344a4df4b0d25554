// Event-loop stalls against zeltra-sandbox (one store of 100,000 products and
// 5,000 customers), and the program's start-up against a minimal window.
//
//   stall_bench [--runs N] [--startup-runs N] [--page-size N] [--products N]
//               [--customers N] [--records N] [--any-build]
//
// Each run makes a profile of its own and goes through it in this order, each
// scenario in a fresh child process (the child mode `--child NAME ...`):
//   download  sign in as the owner, then the sync screen's download
//             (SyncBloc, which runs every ISyncProcessEvent);
//   restart   the program's start on the signed-in profile, without a window:
//             the start-up modules and the window's services as main() makes
//             them, the session restore (ISessionRestore), the store list's
//             rows (StoreListBloc, the drawer's store source), and the work the
//             start sets off (the upload on reconnect, the hub);
//   start-up  the program zeltra-stores itself on the profile, from process
//             start to the first frame of its restored screen, alternated with
//             the reference window startup_reference (median of each, ratio);
//   upload    N records (half customers, half products) changed as an editor
//             does, then Settings -> Upload (UploadBloc);
//   sign-out  the window's sign-out (its ISignOutHook: checks, then the steps)
//             with nothing pending.
// A stall probe (a 1 ms precise timer on the main thread) records the longest
// gap between its ticks, less the interval, while a scenario runs.
// Targets: every longest stall at most 50 ms; start-up at most 1.5 times the
// reference. The restart case counts only when the upload on reconnect was
// set off and the start's work ended (else NOT MEASURED). The program exits 3
// when a target is missed or not measured.

#include "BenchSupport.h"

#include "AppHooks.h"
#include "CoreServices.h"
#include "db/CurrentSession.h"
#include "db/OpenDatabase.h"
#include "foundation/Connectivity.h"
#include "foundation/Diagnostics.h"
#include "foundation/Engine.h"
#include "foundation/LargePages.h"
#include "foundation/SecretProtector.h"
#include "foundation/SessionWork.h"
#include "i18n/Messages.h"
#include "business/stores/StoreListBloc.h"
#include "startup/Startup.h"
#include "sync/SyncBloc.h"
#include "sync/UploadBloc.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoro/QCoroTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace zeltra;
using namespace zeltra::bench;
using namespace std::chrono_literals;

namespace {

constexpr double kStallTargetMs = 50;
constexpr double kStartupTarget = 1.5;

// ---- the stall probe ----

// A 1 ms precise timer on the main thread. Each tick measures the time since
// the previous one; what exceeds the interval is the time the event loop
// could not run it: a stall. The scenario names its step as it goes, so the
// longest stall can say which step(s) it fell in.
class StallProbe : public QObject {
public:
    static constexpr qint64 kIntervalNs = 1'000'000;

    StallProbe() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        connect(&timer_, &QTimer::timeout, this, &StallProbe::tick);
    }

    // Counts from now: a step that holds the loop before the first tick counts.
    void start(const QString& step) {
        clock_.start();
        step_ = step;
        steps_ = {{step, 0}};
        timer_.start();
    }
    // The time since the last tick counts as one more gap.
    void stop() {
        tick();
        timer_.stop();
        wallNs_ = clock_.nsecsElapsed();
        std::stable_sort(gaps_.begin(), gaps_.end(),
                         [](const Gap& a, const Gap& b) { return a.stallNs > b.stallNs; });
    }
    // The steps named since the last tick are what a gap ending now fell in.
    void setStep(const QString& step) {
        if (step == step_) return;
        step_ = step;
        steps_.push_back({step, clock_.nsecsElapsed()});
    }
    QString step() const { return step_; }
    qint64 elapsedMs() const { return clock_.elapsed(); }

    double longestMs() const { return double(longest_.stallNs) / 1e6; }
    double longestAtMs() const { return double(longest_.atNs) / 1e6; }
    QString longestDuring() const { return longest_.during; }
    int over(double ms) const {
        return int(std::count_if(gaps_.begin(), gaps_.end(),
                                 [ms](const Gap& g) { return double(g.stallNs) / 1e6 > ms; }));
    }
    // "X ms at Y s in step, ..." for the `n` longest stalls.
    QString longest(std::size_t n) const {
        QStringList out;
        for (std::size_t i = 0; i < std::min(n, gaps_.size()); ++i)
            out << QStringLiteral("%1 ms at %2 s in %3")
                       .arg(double(gaps_[i].stallNs) / 1e6, 0, 'f', 1)
                       .arg(double(gaps_[i].atNs) / 1e9, 0, 'f', 2)
                       .arg(gaps_[i].during);
        return out.join(QStringLiteral("; "));
    }
    qint64 ticks() const { return ticks_; }
    double wallSeconds() const { return double(wallNs_) / 1e9; }

private:
    void tick() {
        const qint64 now = clock_.nsecsElapsed();
        const qint64 stall = std::max<qint64>(0, now - last_ - kIntervalNs);
        if (stall > longest_.stallNs) longest_ = {stall, last_, during(now)};
        // Only what a person could notice is kept (a frame at 60 Hz and more).
        if (stall > 16'000'000) gaps_.push_back({stall, last_, during(now)});
        last_ = now;
        steps_ = {{step_, now}};
        ++ticks_;
    }

    // "step (time in it) -> next step (time) ...", for the gap ending at `end`.
    QString during(qint64 end) const {
        QStringList out;
        for (std::size_t i = 0; i < steps_.size(); ++i) {
            const qint64 to = i + 1 < steps_.size() ? steps_[i + 1].second : end;
            out << QStringLiteral("%1 (%2 ms)")
                       .arg(steps_[i].first)
                       .arg(double(to - steps_[i].second) / 1e6, 0, 'f', 1);
        }
        return out.join(QStringLiteral(" -> "));
    }

    struct Gap {
        qint64 stallNs = 0, atNs = 0;
        QString during;
    };
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0, wallNs_ = 0, ticks_ = 0;
    Gap longest_;
    std::vector<Gap> gaps_;  // over 16 ms; longest first once stopped
    // The steps named since the last tick, each with the time it was named.
    QString step_;
    std::vector<std::pair<QString, qint64>> steps_;
};

// The probe's figures, prefixed with the scenario's name, and the verdict on
// its target; `measured` is false when the scenario did not do the work it
// names. Answers the exit status (BenchSupport.h's reportTarget).
int reportStalls(const char* scenario, const StallProbe& probe, double cpu, bool measured = true) {
    const QByteArray s(scenario);
    line((s + " longest stall").constData(), probe.longestMs(), "ms", 1);
    std::printf("%s longest stall during: %s\n", scenario, qPrintable(probe.longestDuring()));
    line((s + " longest stall at").constData(), probe.longestAtMs() / 1000, "s");
    line((s + " stalls over 50 ms").constData(), probe.over(50), "", 0);
    line((s + " stalls over 16 ms").constData(), probe.over(16), "", 0);
    std::printf("%s five longest stalls: %s\n", scenario, qPrintable(probe.longest(5)));
    line((s + " wall").constData(), probe.wallSeconds(), "s");
    line((s + " cpu").constData(), cpu, "s");
    return reportTarget(QByteArray(scenario) + " longest stall at most " +
                            QByteArray::number(kStallTargetMs, 'f', 0) + " ms",
                        measured && probe.ticks() > 0, probe.longestMs() <= kStallTargetMs);
}

// Waits without holding the loop (the probe keeps ticking) until `done`, or
// until timeoutMs passed; answers done().
QCoro::Task<bool> until(std::function<bool()> done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) co_return false;
        co_await QCoro::sleepFor(2ms);
    }
    co_return true;
}

// Counts rows through the main connection; -1 when it cannot.
std::int64_t count(const char* table) {
    try {
        return OpenDatabase::get().connection().queryInt(
            QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(QLatin1String(table)));
    } catch (const std::exception&) {
        return -1;
    }
}

// ---- the scenarios (child processes) ----

struct Child {
    QString name, base, profile;
    int records = 1000;
    StallProbe probe;
    int code = 1;
    // restart: the session was restored; the start's check of the server
    // has told its subscribers; it did so after the restore (so the upload
    // on reconnect, subscribed by the restore, ran).
    bool restored = false, checked = false, checkedAfterRestore = false;
    QString stepBeforeCheck;
};

// The core as the program's main() registers it, on the profile.
void registerCore(const Child& c, StartupOptions options) {
    useProfile(c.profile, c.base);
    SecretProtector::instance().loadKey();
    startApplicationCore(options);
    app::registerCoreServices();
    app::registerAppDefaults();
    Messages::load(QStringLiteral("ar"));
}

// The window's session restore, waited for before the measured part.
bool restoreSession() {
    const auto session = wait(Engine::get<app::ISessionRestore>()->initialize());
    if (session.userId != 0) return true;
    std::fprintf(stderr, "the profile holds no signed-in user\n");
    return false;
}

// A check of the server before the measured part (the sign-out and the
// upload need it; without the upload on reconnect and the hub the start
// makes none).
bool waitForServer() {
    if (wait(Engine::get<IConnectivityService>()->checkAndNotify())) return true;
    std::fprintf(stderr, "the sandbox did not answer the reachability check\n");
    return false;
}

QCoro::Task<int> download(Child& c) {
    SyncBloc bloc;
    QObject::connect(&bloc, &SyncBloc::stateChanged, &bloc, [&] {
        const QString step = bloc.progress().current();
        if (!step.isEmpty()) c.probe.setStep(step);
    });
    const double cpu0 = cpuSeconds();
    c.probe.start(QStringLiteral("start"));
    co_await bloc.download();
    c.probe.stop();
    const double cpu = cpuSeconds() - cpu0;
    const bool ok = bloc.state().isSuccess();
    bloc.dispose();
    if (!ok) {
        std::fprintf(stderr, "download failed: %s\n", qPrintable(bloc.state().failureText()));
        co_return 1;
    }
    line("download products", double(count("Product")), "", 0);
    line("download customers", double(count("StoreCustomer")), "", 0);
    line("download probe ticks", double(c.probe.ticks()), "", 0);
    co_return reportStalls("download", c.probe, cpu);
}

// From the first turn of the event loop to the store list's rows and the end
// of the work the start sets off.
QCoro::Task<int> restart(Child& c) {
    const double cpu0 = cpuSeconds();
    c.probe.start(QStringLiteral("session restore"));
    app::RestoredSession session;
    try {
        session = co_await Engine::get<app::ISessionRestore>()->initialize();
    } catch (const std::exception& e) {
        c.probe.stop();
        std::fprintf(stderr, "session not restored: %s\n", e.what());
        co_return 1;
    }
    const qint64 restoredMs = c.probe.elapsedMs();
    c.restored = true;
    if (session.langId == 1) Messages::load(QStringLiteral("en"));

    c.probe.setStep(QStringLiteral("store list"));
    StoreListBloc stores;
    co_await stores.load();
    co_await until([&] { return stores.state().isSuccess() || stores.state().isFailure(); },
                   60000);
    const BlocState listed = stores.state();
    const qint64 listedMs = c.probe.elapsedMs();
    const int listedRows = stores.model.rowCount();
    c.probe.setStep(QStringLiteral("drawer's store source"));
    std::size_t sourceStores = 0;
    try {
        sourceStores = (co_await Engine::get<app::IStoreListSource>()->stores()).size();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "note: the store source failed: %s\n", e.what());
    }

    // The start's check of the server sets off the upload on reconnect (a
    // pass over the pending rows); the hub connects meanwhile. Over when the
    // check has answered and no pass runs, then a short quiet spell.
    c.probe.setStep(QStringLiteral("start-up work (upload on reconnect, hub)"));
    const bool quiet = co_await until(
        [&] {
            return c.checked && SessionWork::instance().running() == 0 && !UploadBloc::isRunning();
        },
        60000);
    c.probe.setStep(QStringLiteral("quiet"));
    co_await QCoro::sleepFor(250ms);
    c.probe.stop();
    const double cpu = cpuSeconds() - cpu0;
    stores.dispose();

    if (!listed.isSuccess()) {
        std::fprintf(stderr, "the store list failed: %s\n", qPrintable(listed.failureText()));
        co_return 1;
    }
    if (!quiet) std::fprintf(stderr, "note: the start-up work did not end within 60 s\n");
    line("restart session restored after", double(restoredMs), "ms", 0);
    line("restart store list loaded after", double(listedMs), "ms", 0);
    line("restart stores listed", double(listedRows), "", 0);
    line("restart stores in the drawer's source", double(sourceStores), "", 0);
    line("restart products in the database", double(count("Product")), "", 0);
    line("restart check of the server answered after the restore (upload on reconnect ran)",
         c.checkedAfterRestore ? 1 : 0, "", 0);
    // The case measures the start's work only when the upload on reconnect
    // was set off (the check answered after the restore that subscribes it)
    // and that work ended.
    co_return reportStalls("restart", c.probe, cpu, c.checkedAfterRestore && quiet);
}

// N rows changed as an editor saves them: a new name and the transfer status
// "to be uploaded"; half customers (their base objects), half products.
int markChanged(int records) {
    auto& db = OpenDatabase::get();
    const auto stores = db.storeDao().findAllStores();
    if (stores.empty()) return 0;
    const std::int64_t storeId = stores.front().Id;
    int marked = 0;
    Transaction tx(db.connection());
    for (const auto& customer : db.storeCustomerDao().findAllStoreCustomersByStoreId(storeId)) {
        if (marked >= records / 2) break;
        auto b = db.baseObjectDao().findBaseObjectByGuid(customer.ObjectGuid);
        if (!b) continue;
        b->Name += QStringLiteral(" (changed)");
        b->TransferStatusId = kTransferPending;
        db.baseObjectDao().updateBaseObject(*b);
        ++marked;
    }
    for (const auto& m :
         db.storeProductMappingDao().findAllStoreProductMappingsByStoreId(storeId)) {
        if (marked >= records) break;
        auto p = db.productDao().findProductByGuid(m.ObjectGuid);
        if (!p) continue;
        p->Name += QStringLiteral(" (changed)");
        p->TransferStatusId = kTransferPending;
        db.productDao().updateProduct(*p);
        ++marked;
    }
    tx.commit();
    return marked;
}

QCoro::Task<int> upload(Child& c, int marked) {
    UploadBloc bloc;
    int states = 0;
    auto sub = bloc.stateStream().listen([&](const BlocState& s) {
        static const char* kinds[] = {"none", "loading", "success", "partial success", "failure"};
        ++states;
        c.probe.setStep(QStringLiteral("after state %1 (%2)")
                            .arg(states)
                            .arg(QLatin1String(kinds[s.kind()])));
    });
    const double cpu0 = cpuSeconds();
    c.probe.start(QStringLiteral("start"));
    co_await bloc.uploadData();
    // The last state reaches listeners after the step that pushed it.
    co_await until([&] { return bloc.state().isSuccess() || bloc.state().isFailure(); }, 10000);
    c.probe.stop();
    const double cpu = cpuSeconds() - cpu0;
    const BlocState last = bloc.state();
    const UploadTally tally = bloc.tally();
    sub.cancel();
    bloc.dispose();
    line("upload records", double(marked), "", 0);
    line("upload accepted", double(tally.accepted), "", 0);
    line("upload refused", double(tally.refused), "", 0);
    if (!last.isSuccess()) {
        std::fprintf(stderr, "upload failed: %s\n", qPrintable(last.failureText()));
        co_return 1;
    }
    co_return reportStalls("upload", c.probe, cpu);
}

QCoro::Task<int> signOut(Child& c) {
    auto hook = Engine::get<app::ISignOutHook>();
    const double cpu0 = cpuSeconds();
    c.probe.start(QStringLiteral("sign-out checks"));
    bool allowed = false;
    try {
        allowed = co_await hook->check(false);
        if (allowed) {
            c.probe.setStep(QStringLiteral("sign-out steps"));
            co_await hook->process();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sign-out failed: %s\n", e.what());
    }
    c.probe.stop();
    const double cpu = cpuSeconds() - cpu0;
    if (!allowed) {
        std::fprintf(stderr, "the sign-out was refused\n");
        co_return 1;
    }
    line("sign-out products left", double(count("Product")), "", 0);
    co_return reportStalls("sign-out", c.probe, cpu);
}

QCoro::Task<void> drive(Child& c, int marked) {
    try {
        if (c.name == QLatin1String("download"))
            c.code = co_await download(c);
        else if (c.name == QLatin1String("restart"))
            c.code = co_await restart(c);
        else if (c.name == QLatin1String("upload"))
            c.code = co_await upload(c, marked);
        else if (c.name == QLatin1String("sign-out"))
            c.code = co_await signOut(c);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(c.name), e.what());
        c.code = 1;
    }
    QCoreApplication::exit(c.code);
}

// --child NAME BASE PROFILE RECORDS
int childMain(QCoreApplication& app, const QStringList& args) {
    Child c;
    c.name = args[1];
    c.base = args[2];
    c.profile = args[3];
    c.records = args[4].toInt();
    setDiagnostics(false);
    int marked = 0;
    if (c.name == QLatin1String("download")) {
        registerCore(c, {.welcomeToast = false, .hub = false});
        wait(Engine::get<app::ISessionRestore>()->initialize());
        if (!signInAsOwner()) return 1;
    } else if (c.name == QLatin1String("restart")) {
        // As the program starts: every start-up option as main() leaves it.
        registerCore(c, {});
        // The subscribers of the start's check run in the order of their keys,
        // each up to its first wait: these two come first and last, so a stall
        // in between is named after the check's subscribers.
        auto connectivity = Engine::get<IConnectivityService>();
        (void)connectivity->onChange(0, [&c](bool) -> QCoro::Task<void> {
            c.stepBeforeCheck = c.probe.step();
            c.probe.setStep(QStringLiteral("the check's subscribers (upload on reconnect, hub)"));
            c.checkedAfterRestore = c.restored;
            co_return;
        });
        (void)connectivity->onChange(100000, [&c](bool) -> QCoro::Task<void> {
            c.checked = true;
            c.probe.setStep(c.stepBeforeCheck);
            co_return;
        });
    } else if (c.name == QLatin1String("upload") || c.name == QLatin1String("sign-out")) {
        // No upload on reconnect: the rows are for the measured pass.
        registerCore(c, {.welcomeToast = false, .hub = false, .uploadOnReconnect = false});
        if (!restoreSession() || !waitForServer()) return 1;
        if (c.name == QLatin1String("upload")) {
            marked = markChanged(c.records);
            if (marked == 0) {
                std::fprintf(stderr, "no rows to change\n");
                return 1;
            }
        } else if (const auto pending = Engine::get<app::ISignOutHook>()->pendingUploads();
                   pending != 0) {
            std::fprintf(stderr, "note: %lld changes wait for upload before the sign-out\n",
                         static_cast<long long>(pending));
        }
    } else {
        std::fprintf(stderr, "unknown scenario %s\n", qPrintable(c.name));
        return 2;
    }
    QTimer::singleShot(0, &app, [&c, marked] { drive(c, marked); });
    app.exec();
    OpenDatabase::close();
    std::fflush(stdout);
    // The hub connection and the other services of the registry outlive the
    // application object; nothing of them is measured, so they are not torn down.
    std::_Exit(c.code);
}

// ---- the start-up ratio (parent) ----

struct StartupRun {
    double spawnToFrameMs = -1;  // this program's clock: from start() to the line
    double processMs = -1;       // the line's own figure: from the process's start
};

// The environment both programs start in: no large pages of this program's
// (the program sets them up itself, as when a person starts it), a display
// or the offscreen platform, and the zeltra.startup line on stderr.
QProcessEnvironment startupEnvironment(QString& platform) {
    auto env = withoutLargePages(QProcessEnvironment::systemEnvironment());
    if (env.contains(QStringLiteral("DISPLAY")) || env.contains(QStringLiteral("WAYLAND_DISPLAY"))) {
        platform = QStringLiteral("the display %1").arg(env.value(QStringLiteral("DISPLAY")));
    } else {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        platform = QStringLiteral("offscreen, software renderer");
    }
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zeltra.startup.debug=true"));
    env.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
    env.remove(QStringLiteral("QT_MESSAGE_PATTERN"));
    return env;
}

// Starts the program and waits for its zeltra.startup line; the program is
// then ended. nullopt when no line came within a minute.
std::optional<StartupRun> startOnce(const QString& program, const QStringList& args,
                                    const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setStandardOutputFile(QProcess::nullDevice());
    // waitForReadyRead() waits for the read channel only: the line comes on stderr.
    p.setReadChannel(QProcess::StandardError);
    QElapsedTimer clock;
    clock.start();
    p.start(program, args);
    std::optional<StartupRun> run;
    QByteArray pending;
    while (!run && clock.elapsed() < 60000 && p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(100);
        pending += p.readAllStandardError();
        for (qsizetype end; !run && (end = pending.indexOf('\n')) >= 0;) {
            const QByteArray l = pending.left(end);
            pending.remove(0, end + 1);
            const qsizetype at = l.indexOf("zeltra.startup: ");
            if (at < 0) continue;
            StartupRun r;
            r.spawnToFrameMs = double(clock.nsecsElapsed()) / 1e6;
            const QByteArray text = l.mid(at);
            const qsizetype ms = text.indexOf(" ms");
            const qsizetype from = text.lastIndexOf(' ', ms - 1);
            if (ms > 0 && from > 0) r.processMs = text.mid(from + 1, ms - from - 1).toDouble();
            run = r;
        }
    }
    if (p.state() != QProcess::NotRunning) {
        p.terminate();
        if (!p.waitForFinished(5000)) p.kill();
        p.waitForFinished(2000);
    }
    if (!run)
        std::fprintf(stderr, "%s: no start-up line (%s)\n", qPrintable(program),
                     pending.right(500).constData());
    return run;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The program on the profile alternated with the reference, one start of each
// first to warm the caches (not counted), then `runs` of each.
int measureStartup(const QString& profile, int runs, Figures& figures) {
    QString platform;
    const auto env = startupEnvironment(platform);
    std::printf("start-up platform: %s\n", qPrintable(platform));
    const QString program = QStringLiteral(ZELTRA_STORES_BIN);
    const QStringList programArgs{QStringLiteral("--profile"), profile};
    const QString reference = QStringLiteral(ZELTRA_STARTUP_REFERENCE_BIN);
    std::vector<double> app, ref;
    for (int i = 0; i <= runs; ++i) {
        const auto a = startOnce(program, programArgs, env);
        const auto r = startOnce(reference, {}, env);
        if (!a || !r) return 1;
        if (i == 0) continue;
        app.push_back(a->spawnToFrameMs);
        ref.push_back(r->spawnToFrameMs);
        figures.print("start-up program first frame", a->spawnToFrameMs, "ms", 0);
        figures.print("start-up program first frame, its own clock", a->processMs, "ms", 0);
        figures.print("start-up reference first frame", r->spawnToFrameMs, "ms", 0);
        figures.print("start-up reference first frame, its own clock", r->processMs, "ms", 0);
        std::fflush(stdout);
    }
    const QByteArray target =
        "start-up at most " + QByteArray::number(kStartupTarget, 'f', 1) + " x the reference";
    if (app.empty() || ref.empty()) return reportTarget(target, false, false);
    const double ratio = median(app) / median(ref);
    figures.print("start-up program median", median(app), "ms", 0);
    figures.print("start-up reference median", median(ref), "ms", 0);
    figures.print("start-up ratio program/reference", ratio, "");
    return reportTarget(target, true, ratio <= kStartupTarget);
}

// ---- the parent ----

struct Options {
    int runs = 3, startupRuns = 5, pageSize = 20, products = 100000, customers = 5000,
        records = 1000;
    bool anyBuild = false;
};

int runAll(const QString& self, const Options& o) {
    QTemporaryDir dir;
    SandboxProcess sandbox;
    if (!sandbox.start(QStringLiteral(ZELTRA_SANDBOX_BIN),
                       {"--stores", "1", "--products", QString::number(o.products), "--customers",
                        QString::number(o.customers), "--page-size", QString::number(o.pageSize)},
                       dir.filePath(QStringLiteral("sandbox.log"))))
        return 1;
    std::printf("data: 1 store, %d products, %d customers, page size %d\n", o.products,
                o.customers, o.pageSize);
    std::fflush(stdout);

    Figures figures;
    int code = 0;
    for (int run = 1; run <= o.runs && code != 1; ++run) {
        std::printf("run: %d of %d\n", run, o.runs);
        figures.print("load average at start", loadAverage().first, "");
        std::fflush(stdout);
        const QString profile = dir.filePath(QStringLiteral("profile%1").arg(run));
        QDir().mkpath(profile);
        const auto child = [&](const char* name) {
            if (code == 1) return;
            code = std::max(code, runChild(self,
                                           {"--child", QLatin1String(name), sandbox.base(), profile,
                                            QString::number(o.records)},
                                           figures));
        };
        child("download");
        child("restart");
        if (code != 1) code = std::max(code, measureStartup(profile, o.startupRuns, figures));
        child("upload");
        child("sign-out");
        figures.print("load average at end", loadAverage().first, "");
    }
    sandbox.stop();
    if (code == 1) return 1;
    figures.printRanges(QStringLiteral("summary, %1 runs").arg(o.runs).toUtf8().constData());
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    // As the programs run: the allocator's heap on large pages.
    restartWithLargePages(argv);
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    const QString self = args.takeFirst();
    if (args.size() == 5 && args[0] == QLatin1String("--child")) return childMain(app, args);

    Options o;
    for (int i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        const auto number = [&](int& to) { to = std::max(1, args[++i].toInt()); };
        if (args[i] == QLatin1String("--any-build"))
            o.anyBuild = true;
        else if (args[i] == QLatin1String("--runs") && hasValue)
            number(o.runs);
        else if (args[i] == QLatin1String("--startup-runs") && hasValue)
            number(o.startupRuns);
        else if (args[i] == QLatin1String("--page-size") && hasValue)
            number(o.pageSize);
        else if (args[i] == QLatin1String("--products") && hasValue)
            number(o.products);
        else if (args[i] == QLatin1String("--customers") && hasValue)
            number(o.customers);
        else if (args[i] == QLatin1String("--records") && hasValue)
            number(o.records);
        else {
            std::fprintf(stderr,
                         "usage: stall_bench [--runs N] [--startup-runs N] [--page-size N] "
                         "[--products N] [--customers N] [--records N] [--any-build]\n");
            return 2;
        }
    }
    if (!checkBuild("stall_bench", ZELTRA_BENCH_BUILD_TYPE, o.anyBuild,
                    {ZELTRA_SANDBOX_BIN, ZELTRA_STORES_BIN, ZELTRA_WINDOW_BIN,
                     ZELTRA_STARTUP_REFERENCE_BIN}))
        return 2;
    int code = 0;
    QTimer::singleShot(0, &app, [&] {
        code = runAll(self, o);
        QCoreApplication::exit(code);
    });
    app.exec();
    return code;
}
