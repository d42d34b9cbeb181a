#include "Harness.h"

#include "engine/Log.h"
#include "engine/Platform.h"

#include <set>
#include <thread>

using namespace engine;
using engine::test::EngineTest;
using engine::test::Harness;

namespace {
class HarnessTest : public EngineTest {};
} // namespace

TEST_F(HarnessTest, RandomSourceHandsOutTheQueueThenTheFallback) {
    h.queueRandom({7, 3, 4000000000u});
    h.setRandomFallback(11);
    std::vector<std::uint32_t> drawn;
    for (int i = 0; i < 5; ++i) {
        drawn.push_back(platform::random32());
    }
    EXPECT_EQ(drawn, (std::vector<std::uint32_t>{7, 3, 4000000000u, 11, 11}));
    EXPECT_EQ(h.randomDraws(), 5u);
}

TEST_F(HarnessTest, WallClockMovesWithEngineTimeInWholeSeconds) {
    h.setWallClock(1000);
    EXPECT_EQ(platform::wallClockSeconds(), 1000);
    h.advance(0.5);
    EXPECT_EQ(platform::wallClockSeconds(), 1000);
    // Two half seconds make the first whole one, so the fraction must survive between calls.
    h.advance(0.5);
    EXPECT_EQ(platform::wallClockSeconds(), 1001);
    h.advance(61.0);
    EXPECT_EQ(platform::wallClockSeconds(), 1062);
}

TEST_F(HarnessTest, ExitIsRecordedAndReturns) {
    platform::exitProcess(0);
    // Reached because the first call returned; both statuses are kept in call order.
    platform::exitProcess(3);
    EXPECT_EQ(h.exitStatuses(), (std::vector<int>{0, 3}));
    EXPECT_TRUE(h.exited());
}

TEST_F(HarnessTest, LogIsCapturedLineByLineFromAnyThread) {
    log("using proifle: %s", "ipad");
    std::thread other([] { log("from %s %d", "worker", 2); });
    // Join before reading, or the worker's line might not be there yet.
    other.join();
    EXPECT_TRUE(h.logContains("using proifle: ipad"));
    EXPECT_TRUE(h.logContains("from worker 2"));
    EXPECT_EQ(h.logLines().size(), 2u);
    h.clearLog();
    EXPECT_TRUE(h.logLines().empty());
}

TEST_F(HarnessTest, AdvanceStepsWholeFrames) {
    // Frames are seconds times 60: 10.75 gives 645, and a single sixtieth must not round down to
    // 0.
    const struct {
        double seconds;
        long long frames;
    } cases[] = {{1.5, 90}, {1.0, 60}, {0.25, 15}, {1.0 / 60, 1}, {10.75, 645}};
    for (const auto& c : cases) {
        const long long before = h.frame();
        h.advance(c.seconds);
        EXPECT_EQ(h.frame() - before, c.frames) << c.seconds;
    }
}

TEST(PlatformTest, RealServicesAreBackAfterTheHarness) {
    { Harness h; }
    const long long now = platform::wallClockSeconds();
    EXPECT_GT(now, 1600000000); // a real clock, not the harness's script
    std::set<std::uint32_t> values;
    for (int i = 0; i < 64; ++i) {
        values.insert(platform::random32());
    }
    // Allows up to three repeats among the 64 draws.
    EXPECT_GT(values.size(), 60u) << "a real random source rarely repeats";
}
