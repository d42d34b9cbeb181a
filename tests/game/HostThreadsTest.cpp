// The host's four natives called from several threads at once, before, during and after a running game:
// every answer reaches the observers on the engine thread or is dropped, and nothing else happens anywhere.

#include "GameplayTestSupport.h"

#include "host/ActivityController.h"
#include "host/NativeCallbacks.h"
#include "menus/MainMenuScene.h"
#include "startup/GameApp.h"

#include "engine/EngineThread.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>

namespace {

class HostThreadsTest : public GamePlayFixture {};

/// The host threads' calls, counted for the engine thread to wait on: it sleeps until they have made enough,
/// however little of a core they get on a loaded machine.
class CallCount {
public:
    void add() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++calls_;
        }
        grown_.notify_all();
    }
    /// Blocks until `holds(calls so far)` is true; it is asked again after every call.
    template <class F> void waitUntil(F holds) {
        std::unique_lock<std::mutex> lock(mutex_);
        grown_.wait(lock, [&] { return holds(calls_); });
    }
    int now() {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }

private:
    std::mutex mutex_;
    std::condition_variable grown_;
    int calls_ = 0;
};

TEST_F(HostThreadsTest, NativesFromSeveralThreadsAgainstARunningGame) {
    const std::thread::id engineThread = std::this_thread::get_id();
    std::atomic<int> delivered{0};
    std::atomic<int> offThread{0};
    int watcher = 0;
    for (const char* name : {"DID_EXIT", "DID_CANCEL"}) {
        engine::NotificationCenter::getInstance()->addObserver(&watcher, name, [&](engine::Ref*) {
            ++delivered;
            if (std::this_thread::get_id() != engineThread) {
                ++offThread;
            }
        });
    }
    GameApp::isExpansionLoaded.store(false);
    GamePlayLayer* layer = start(0, {0, 1, 2, 3, 4});
    ASSERT_NE(layer, nullptr);

    constexpr int kThreads = 4;
    std::atomic<bool> stop{false};
    std::atomic<int> answers{0};
    CallCount calls;
    const auto hostThread = [&](unsigned seed) {
        std::mt19937 random(seed);
        while (!stop.load()) {
            switch (random() % 5) {
            case 0:
                NativeCallbacks::exitGame(nullptr, nullptr);
                ++answers;
                break;
            case 1:
                NativeCallbacks::resumeGame(nullptr, nullptr);
                ++answers;
                break;
            case 2:
                NativeCallbacks::expansionFileLoaded(nullptr, nullptr);
                break;
            case 3:
                NativeCallbacks::fatApkGoAhead(nullptr, nullptr);
                break;
            default:
                EXPECT_FALSE(ActivityController::getSharedInstance()->isEngineThread());
                break;
            }
            calls.add();
            std::this_thread::yield();
        }
    };
    std::vector<std::thread> hosts;
    for (int t = 0; t < kThreads; ++t) {
        hosts.emplace_back(hostThread, static_cast<unsigned>(t + 1));
    }
    calls.waitUntil([](int n) { return n >= 100; });
    // Play on through the answers: leaving, the fade, the main menu, answers that nobody observes there. After
    // every frame the host threads make a few more calls before the next, so that calls fall between and
    // during all 600 frames.
    constexpr int kFrames = 600;
    constexpr int kCallsPerFrame = 7;
    const int before = calls.now();
    for (int frame = 1; frame <= kFrames; ++frame) {
        h.step();
        calls.waitUntil([&](int n) { return n >= before + frame * kCallsPerFrame; });
    }
    stop.store(true);
    for (std::thread& host : hosts) {
        host.join();
    }
    h.advance(2.0); // what was queued last, and the way out it may have asked for
    EXPECT_NE(dynamic_cast<MainMenuScene*>(director->getRunningScene()), nullptr) << "the host's exit was carried out";
    EXPECT_EQ(offThread.load(), 0) << "an answer was posted off the engine thread";
    EXPECT_EQ(delivered.load(), answers.load()) << "every answer made while the game ran arrived once";
    EXPECT_TRUE(GameApp::isExpansionLoaded.load());

    // The game has ended; the host goes on calling from several threads.
    engine::Director::destroyInstance();
    h.clearLog();
    const int deliveredBefore = delivered.load();
    const int answersBefore = answers.load();
    stop.store(false);
    hosts.clear();
    for (int t = 0; t < kThreads; ++t) {
        hosts.emplace_back(hostThread, static_cast<unsigned>(t + 11));
    }
    calls.waitUntil([&](int) { return answers.load() >= answersBefore + 200; });
    stop.store(true);
    for (std::thread& host : hosts) {
        host.join();
    }
    EXPECT_EQ(engine::Director::peekInstance(), nullptr) << "no director made by a late answer";
    EXPECT_EQ(delivered.load(), deliveredBefore);
    EXPECT_EQ(h.logCount("came while the game is not running; ignored"),
              static_cast<std::size_t>(answers.load() - answersBefore));
    engine::NotificationCenter::getInstance()->removeObserver(&watcher, "DID_EXIT");
    engine::NotificationCenter::getInstance()->removeObserver(&watcher, "DID_CANCEL");
}

} // namespace
