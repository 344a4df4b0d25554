// What the benchmarks say about their targets: "met" only for a figure that
// was measured, on a build whose figures count, and an event-loop probe that
// counts a stall right at the end of what it measures.

#include "BenchSupport.h"

#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using namespace zeltra::bench;

// The verdict's answer for every build, sample and figure; each case sets the
// variable checkBuild leaves for the process and its runs.
TEST(BenchVerdict, MetOnlyForAMeasuredFigureOnAJudgedBuild) {
    const struct {
        const char* judged;  // nullptr: checkBuild never ran
        bool measured, within;
        Verdict expected;
        int exitCode;
    } cases[] = {
        {"1", true, true, Verdict::Met, 0},          {"1", true, false, Verdict::Missed, 3},
        {"1", false, true, Verdict::NotMeasured, 3},  // no samples: a figure of 0
        {"0", true, true, Verdict::NotJudged, 0},     // debug, sanitizers or --any-build
        {"0", false, true, Verdict::NotMeasured, 3}, {nullptr, true, true, Verdict::NotJudged, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.judged ? c.judged : "unset") << " measured "
                                        << c.measured << " within " << c.within);
        if (c.judged)
            qputenv(kJudgedVariable, c.judged);
        else
            qunsetenv(kJudgedVariable);
        EXPECT_EQ(verdict(c.measured, c.within), c.expected);
        EXPECT_EQ(reportTarget("a figure", c.measured, c.within), c.exitCode);
        EXPECT_EQ(QByteArray(verdictText(verdict(c.measured, c.within))) == "met",
                  c.expected == Verdict::Met);
    }
    qunsetenv(kJudgedVariable);
}

// --any-build measures any build but never leaves its figures to be judged,
// even on a Release build; a debug build is refused without it.
TEST(BenchVerdict, AnyBuildIsNeverJudged) {
    for (const char* type : {"Debug", "Release"}) {
        SCOPED_TRACE(type);
        qputenv(kJudgedVariable, "1");
        EXPECT_TRUE(checkBuild("bench_support_test", type, true, {}));
        EXPECT_FALSE(judgedBuild());
        EXPECT_EQ(verdict(true, true), Verdict::NotJudged);
    }
    qputenv(kJudgedVariable, "1");
    EXPECT_FALSE(checkBuild("bench_support_test", "Debug", false, {}));
    EXPECT_FALSE(judgedBuild());
    qunsetenv(kJudgedVariable);
}

// A stall after the probe's last turn, just before the measured work ends,
// is counted by the closing tick.
TEST(BenchLoopProbe, TheClosingTickCountsAStallAtTheEnd) {
    LoopProbe probe;
    QTest::qWait(20);      // the probe turns
    QThread::msleep(150);  // the end of the work holds the loop
    EXPECT_GE(probe.close(), 150.0);
    const double closed = probe.worst();
    QTest::qWait(20);
    EXPECT_EQ(probe.worst(), closed);  // closed: no more turns
}

}  // namespace
