#include "engine/EngineThread.h"

#include "engine/Director.h"
#include "engine/Scheduler.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace engine {
namespace engine_thread {
namespace {

// Held while work is queued and while the loop is claimed or given up: the director cannot be destroyed
// between the check that a loop runs and the queueing.
std::mutex& gate() {
    static std::mutex m;
    return m;
}

std::atomic<bool> running{false};
std::atomic<std::thread::id> owner{std::thread::id()};

} // namespace

void begin() {
    std::lock_guard<std::mutex> lock(gate());
    owner.store(std::this_thread::get_id());
    running.store(true);
}

void end() {
    std::lock_guard<std::mutex> lock(gate());
    running.store(false);
    owner.store(std::thread::id());
}

bool isCurrent() {
    return running.load() && owner.load() == std::this_thread::get_id();
}

bool isRunning() {
    return running.load();
}

bool post(std::function<void()> work) {
    if (!work) {
        return false;
    }
    std::lock_guard<std::mutex> lock(gate());
    if (!running.load()) {
        return false;
    }
    Director* director = Director::peekInstance();
    Scheduler* scheduler = director ? director->getScheduler() : nullptr;
    if (!scheduler) {
        return false;
    }
    scheduler->performInEngineThread(std::move(work));
    return true;
}

} // namespace engine_thread
} // namespace engine
