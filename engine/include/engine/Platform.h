#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

/// Operating-system services that tests replace.
namespace platform {

long long wallClockSeconds(); ///< Current wall-clock time in whole seconds.
std::uint32_t random32();     ///< One uniform random 32-bit number.
/// Ends the process with `status` (flushing standard streams). With an exit handler set (tests, the desktop
/// host) the handler is called instead and exitProcess returns: callers must not rely on it not returning.
void exitProcess(int status);
/// Like exitProcess, for a stop the person at the machine must hear about: `message` is kept (see
/// `exitMessage`) so that the exit handler can show it, then exitProcess(status) runs.
void exitProcessWithMessage(int status, const std::string& message);
/// The message of the last exitProcessWithMessage; empty when none was given. Safe from any thread.
std::string exitMessage();

void setWallClock(std::function<long long()> clock);          ///< Null restores the real clock.
void setRandomSource(std::function<std::uint32_t()> source);  ///< Null restores the real source.
void setExitHandler(std::function<void(int status)> handler); ///< Null restores the real exit.

} // namespace platform
} // namespace engine
