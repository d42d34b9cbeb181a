// The host's four natives called from several threads at once, before, during and after a running game:
// every answer reaches the observers on the engine thread or is dropped, and nothing else happens anywhere.

#include "GameplayTestSupport.h"

#include "host/ActivityController.h"
#include "host/NativeCallbacks.h"
#include "menus/MainMenuScene.h"
#include "startup/GameApp.h"

#include "engine/EngineThread.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <thread>

namespace {

class HostThreadsTest : public GamePlayFixture {};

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
    std::atomic<int> calls{0};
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
            ++calls;
            std::this_thread::yield();
        }
    };
    std::vector<std::thread> hosts;
    for (int t = 0; t < kThreads; ++t) {
        hosts.emplace_back(hostThread, static_cast<unsigned>(t + 1));
    }
    while (calls.load() < 100) {
        std::this_thread::yield();
    }
    // Play on through the answers: leaving, the fade, the main menu, answers that nobody observes there.
    // The bound is wall time, not frames: on a loaded machine the host threads may get little of a core
    // while frames are cheap, so past the first 600 frames each frame also yields to them.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    for (int frame = 0; frame < 600 || calls.load() < 4000; ++frame) {
        h.step();
        if (frame >= 600) {
            std::this_thread::yield();
        }
        ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "the host threads made no progress";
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
    while (answers.load() < answersBefore + 200) {
        std::this_thread::yield();
    }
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
