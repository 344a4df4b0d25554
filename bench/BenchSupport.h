#pragma once

// What the benchmarks that work against zeltra-sandbox share: figures as
// "name: value unit" lines and their range over runs, the refusal to measure
// a debug or sanitizer build, the sandbox of this build, child processes whose
// lines the parent repeats, and a profile folder pointed at the sandbox; and
// for those that work on a database of their own, its opening and store.

#include "db/OpenDatabase.h"
#include "foundation/Contexts.h"
#include "foundation/Engine.h"
#include "foundation/Profile.h"
#include "foundation/SecretProtector.h"
#include "session/LoginBloc.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariant>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

namespace zeltra::bench {

// The store context of the benchmarks that work on a database of their own:
// store 1, entity 14.
class BenchStoreContext : public IStoreContext {
public:
    std::int64_t storeId() const override { return 1; }
    std::int64_t entityId() const override { return 14; }
    std::int64_t baseObjectId() const override { return 0; }
    void setBaseObjectId(std::int64_t) override {}
    QCoro::Task<void> setStoreId(std::int64_t, bool) override { co_return; }
    QCoro::Task<void> settEntity(std::int64_t, bool) override { co_return; }
    QCoro::Task<void> regenerateClient() override { co_return; }
};

// A database of the benchmark's own in `dir`, made the process's open
// database, with a fixed secrets key and the benchmarks' store context.
inline std::shared_ptr<MyAppDatabase> openBenchDatabase(const QTemporaryDir& dir) {
    SecretProtector::instance().setKey(QByteArray(32, 'k'));
    Engine::registry().registerSingleton<IStoreContext>(std::make_shared<BenchStoreContext>());
    std::shared_ptr<MyAppDatabase> db =
        MyAppDatabase::openFile(dir.filePath(QStringLiteral("b.db")));
    OpenDatabase::set(db);
    return db;
}

inline double ms(const QElapsedTimer& t) {
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// The longest gap between the turns of a 1 ms timer while it runs (the
// interval included). close() ends it with a last tick of its own, so that a
// stall just before the end of what is measured (after the timer's last
// turn) is counted too.
class LoopProbe {
public:
    LoopProbe() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        since_.start();
        cpuSince_ = threadCpuMs();
        timer_.start();
    }
    // The closing tick: stops the timer, counts the gap since its last turn
    // and answers worst(). Call it as soon as the measured work has ended.
    double close() {
        if (timer_.isActive()) {
            timer_.stop();
            tick();
        }
        return worst_;
    }
    double worst() const { return worst_; }
    // The most CPU time the loop's own thread spent between two turns: what
    // it was busy with, whether or not the machine let it run (a busy
    // machine stretches the wall-clock gap, not this).
    double worstCpu() const { return worstCpu_; }

private:
    static double threadCpuMs() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    }
    void tick() {
        worst_ = std::max(worst_, ms(since_));
        since_.restart();
        const double cpu = threadCpuMs();
        worstCpu_ = std::max(worstCpu_, cpu - cpuSince_);
        cpuSince_ = cpu;
    }

    QTimer timer_;
    QElapsedTimer since_;
    double worst_ = 0;
    double cpuSince_ = 0;
    double worstCpu_ = 0;
};

inline double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

inline long peakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The 1- and 5-minute load averages of the machine.
inline std::pair<double, double> loadAverage() {
    double one = -1, five = -1;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf %lf", &one, &five) != 2) one = five = -1;
        std::fclose(f);
    }
    return {one, five};
}

// User + system CPU time of another process (the sandbox), from /proc.
inline double processCpuSeconds(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray stat = f.readAll();
    // Fields after the command name (which may hold blanks): state is field 3,
    // utime field 14, stime field 15.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return 0;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) /
           double(sysconf(_SC_CLK_TCK));
}

inline void line(const char* name, double value, const char* unit, int decimals = 2) {
    std::printf("%s: %.*f%s%s\n", name, decimals, value, *unit ? " " : "", unit);
}

template <class T>
T wait(QCoro::Task<T> task) {
    return QCoro::waitFor(std::move(task));
}

// Set by checkBuild for this process and the runs it starts: "1" when the
// figures may be held against their targets.
inline constexpr char kJudgedVariable[] = "ZELTRA_BENCH_JUDGED";

// Whether this run's figures are held against their targets: a Release build
// without sanitizers that checkBuild passed without --any-build. A process
// that checkBuild did not pass (nor a parent of it) is not judged.
inline bool judgedBuild() {
    return qgetenv(kJudgedVariable) == "1";
}

// The verdict on one target, the only place a benchmark says "met": a figure
// that was measured (`measured`: the run had samples, or did the work it
// names) and is within its target (`within`), on a judged build. A run that
// measured nothing is never "met", whatever its figure reads; a build that is
// not judged (a debug or sanitizer build, or --any-build) gives its figure
// without a verdict.
enum class Verdict { Met, Missed, NotMeasured, NotJudged };

inline Verdict verdict(bool measured, bool within) {
    if (!measured) return Verdict::NotMeasured;
    if (!judgedBuild()) return Verdict::NotJudged;
    return within ? Verdict::Met : Verdict::Missed;
}

inline const char* verdictText(Verdict v) {
    switch (v) {
        case Verdict::Met:
            return "met";
        case Verdict::Missed:
            return "MISSED";
        case Verdict::NotMeasured:
            return "NOT MEASURED";
        case Verdict::NotJudged:
            return "not judged (not a Release build, or --any-build)";
    }
    return "?";
}

// Prints "target: WHAT: VERDICT" and answers the exit status it asks for: 0
// when met or not judged, 3 when missed or not measured.
inline int reportTarget(const QByteArray& what, bool measured, bool within) {
    const Verdict v = verdict(measured, within);
    std::printf("target: %s: %s\n", what.constData(), verdictText(v));
    std::fflush(stdout);
    return v == Verdict::Met || v == Verdict::NotJudged ? 0 : 3;
}

// Benchmarks of a debug or sanitizer build measure the instrumentation.
// `buildType` is this program's CMAKE_BUILD_TYPE; `binaries` are the programs
// of the same build that the benchmark starts (the sandbox, ...).
inline bool checkBuild(const char* program, const char* buildType, bool anyBuild,
                       std::initializer_list<const char*> binaries) {
    QStringList problems;
    if (QLatin1String(buildType) != QLatin1String("Release"))
        problems << QStringLiteral("this build's type is \"%1\", not Release")
                        .arg(QLatin1String(buildType));
#if defined(__SANITIZE_ADDRESS__)
    problems << QStringLiteral("%1 is built with AddressSanitizer").arg(QLatin1String(program));
#endif
    for (const char* binary : binaries) {
        QFile file(QString::fromLocal8Bit(binary));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "no program at %s: build the benchmark's target again\n", binary);
            return false;
        }
        const QByteArray image = file.readAll();
        if (image.contains("__asan_init") || image.contains("__ubsan_handle_"))
            problems << QStringLiteral("%1 is a sanitizer build").arg(file.fileName());
    }
    // Children started from here (one run each) inherit the answer.
    qputenv(kJudgedVariable, problems.isEmpty() && !anyBuild ? "1" : "0");
    if (problems.isEmpty()) return true;
    for (const QString& p : problems)
        std::fprintf(stderr, "%s: %s\n", anyBuild ? "WARNING" : "refused", qPrintable(p));
    if (!anyBuild) {
        std::fprintf(stderr,
                     "Build %s in a Release directory without sanitizers (see "
                     "bench/README.md), or pass --any-build to measure anyway.\n",
                     program);
        return false;
    }
    std::fprintf(stderr, "WARNING: THESE FIGURES DO NOT MEASURE A RELEASE BUILD\n");
    return true;
}

// The numbers of "name: value unit" lines, in order of first appearance; a
// line whose value is not a number and a unit (a step's name) is left out.
struct Figures {
    std::vector<QByteArray> names;
    std::map<QByteArray, std::pair<std::vector<double>, QByteArray>> values;

    void add(const QByteArray& text) {
        const qsizetype colon = text.indexOf(": ");
        if (colon <= 0) return;
        const QList<QByteArray> rest = text.mid(colon + 2).trimmed().split(' ');
        if (rest.size() > 2) return;  // a text, not "value unit"
        bool ok = false;
        const double v = rest.front().toDouble(&ok);
        if (!ok) return;
        const QByteArray name = text.left(colon);
        auto& [list, unit] = values[name];
        if (list.empty()) names.push_back(name);
        list.push_back(v);
        unit = rest.size() > 1 ? rest.back() : QByteArray();
    }

    // Prints the line and keeps its figure.
    void print(const char* name, double value, const char* unit, int decimals = 2) {
        line(name, value, unit, decimals);
        add(QByteArray(name) + ": " + QByteArray::number(value, 'f', decimals) +
            (*unit ? QByteArray(" ") + unit : QByteArray()));
    }

    // The range of every figure: "  name: lowest-highest unit".
    void printRanges(const char* title) const {
        std::printf("%s (lowest-highest):\n", title);
        for (const QByteArray& name : names) {
            const auto& [list, unit] = values.at(name);
            const auto [lo, hi] = std::minmax_element(list.begin(), list.end());
            const bool whole = std::all_of(list.begin(), list.end(),
                                           [](double v) { return v == std::floor(v); });
            const int decimals = whole || *hi >= 1000 ? 0 : 2;
            std::printf("  %s: %.*f", name.constData(), decimals, *lo);
            if (*hi != *lo) std::printf("-%.*f", decimals, *hi);
            std::printf("%s%s\n", unit.isEmpty() ? "" : " ", unit.constData());
        }
        std::fflush(stdout);
    }
};

// The environment without the large pages that this program started itself
// with: another program (the sandbox, the window) then starts as it does on
// its own.
inline QProcessEnvironment withoutLargePages(QProcessEnvironment env) {
    QStringList tunables =
        env.value(QStringLiteral("GLIBC_TUNABLES")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    tunables.removeAll(QStringLiteral("glibc.malloc.hugetlb=1"));
    if (tunables.isEmpty())
        env.remove(QStringLiteral("GLIBC_TUNABLES"));
    else
        env.insert(QStringLiteral("GLIBC_TUNABLES"), tunables.join(QLatin1Char(':')));
    return env;
}

// A zeltra-sandbox of this build on an ephemeral port of 127.0.0.1; stopped
// with the object.
class SandboxProcess {
public:
    SandboxProcess() = default;
    SandboxProcess(const SandboxProcess&) = delete;
    SandboxProcess& operator=(const SandboxProcess&) = delete;
    ~SandboxProcess() { stop(); }

    // `args` come after "--port 0"; its log (stderr) goes to logFile.
    bool start(const QString& program, const QStringList& args, const QString& logFile) {
        process_.setStandardErrorFile(logFile);
        process_.setProcessEnvironment(withoutLargePages(QProcessEnvironment::systemEnvironment()));
        process_.start(program, QStringList{"--port", "0"} + args);
        if (!process_.waitForStarted(10000) || !process_.waitForReadyRead(60000)) {
            std::fprintf(stderr, "zeltra-sandbox did not start\n");
            return false;
        }
        // "listening http://127.0.0.1:PORT"
        base_ = QString::fromUtf8(process_.readLine()).trimmed().mid(10);
        return true;
    }
    void stop() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(5000)) process_.kill();
        process_.waitForFinished(2000);
    }
    QString base() const { return base_; }
    qint64 pid() const { return process_.processId(); }

private:
    QProcess process_;
    QString base_;
};

// Runs `program args` to its end, repeating its lines on stdout as they come
// and keeping their figures. Answers its exit code (1 when it crashed).
inline int runChild(const QString& program, const QStringList& args, Figures& figures) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, args);
    child.waitForStarted(-1);
    while (child.state() != QProcess::NotRunning || child.canReadLine()) {
        if (!child.canReadLine()) child.waitForReadyRead(1000);
        while (child.canReadLine()) {
            const QByteArray l = child.readLine();
            std::fwrite(l.constData(), 1, std::size_t(l.size()), stdout);
            figures.add(l);
        }
        std::fflush(stdout);
    }
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : 1;
}

// The profile folder becomes the current profile, with both servers at
// `base` and the master key in the folder's key file (a benchmark has no
// keyring).
inline void useProfile(const QString& folder, const QString& base) {
    Profile::init(folder);
    AppSettings::setValue(QStringLiteral("servers/erp"), base);
    AppSettings::setValue(QStringLiteral("servers/identity"), base);
    AppSettings::setValue(QStringLiteral("secrets/useKeyring"), false);
}

// The sign-in screen's sign-in as the sandbox's owner; false when refused.
inline bool signInAsOwner() {
    LoginBloc login;
    login.changeUserName(QStringLiteral("owner@zeltra.test"));
    login.changePassword(QStringLiteral("owner123"));
    login.changeRememberMe(true);
    if (wait(login.login())) return true;
    std::fprintf(stderr, "sign-in failed\n");
    return false;
}

}  // namespace zeltra::bench
