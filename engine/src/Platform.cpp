/*
 * Supplies time, random numbers and process exit, each through a replaceable hook that falls back
 * to the standard library when unset. Setting an empty function brings the fallback back.
 */
#include "engine/Platform.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <random>

namespace engine {
namespace platform {
namespace {

struct Hooks {
    std::function<long long()> clock;
    std::function<std::uint32_t()> random;
    std::function<void(int)> exit;
};

Hooks& hooks() {
    static Hooks h;
    return h;
}

std::mutex& messageMutex() {
    static std::mutex m;
    return m;
}

std::string& lastMessage() {
    static std::string message;
    return message;
}

// Seeded once, on first use.
std::mt19937& generator() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

} // namespace

long long wallClockSeconds() {
    if (hooks().clock) {
        return hooks().clock();
    }
    return static_cast<long long>(std::time(nullptr));
}

std::uint32_t random32() {
    if (hooks().random) {
        return hooks().random();
    }
    return static_cast<std::uint32_t>(generator()());
}

void exitProcess(int status) {
    // A handler that returns makes this function return too, so callers cannot count on the
    // process having ended.
    if (hooks().exit) {
        hooks().exit(status);
        return;
    }
    std::fflush(nullptr);
    std::exit(status);
}

void exitProcessWithMessage(int status, const std::string& message) {
    {
        std::lock_guard<std::mutex> lock(messageMutex());
        lastMessage() = message;
    }
    exitProcess(status);
}

std::string exitMessage() {
    std::lock_guard<std::mutex> lock(messageMutex());
    return lastMessage();
}

void setWallClock(std::function<long long()> clock) {
    hooks().clock = std::move(clock);
}

void setRandomSource(std::function<std::uint32_t()> source) {
    hooks().random = std::move(source);
}

void setExitHandler(std::function<void(int status)> handler) {
    hooks().exit = std::move(handler);
}

} // namespace platform
} // namespace engine
