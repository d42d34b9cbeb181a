/*
 * Formats printf-style lines and passes them to a replaceable sink, or to stderr if none is set.
 */
#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {
namespace {

// A function-local static is built on first use, so logging also works during static
// initialisation elsewhere.
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

std::function<void(const std::string&)>& sink() {
    static std::function<void(const std::string&)> s;
    return s;
}

} // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // The first pass only measures. It uses a copy because vsnprintf consumes the argument list
    // that the second pass needs.
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        line.assign(buffer.data(), static_cast<size_t>(length));
    }
    va_end(args);

    std::function<void(const std::string&)> target;
    {
        std::lock_guard<std::mutex> lock(sinkMutex());
        // Copied under the lock but called outside it, so that a sink may itself call log or
        // setLogSink without deadlock.
        target = sink();
    }
    if (target) {
        target(line);
        return;
    }
    // One write per line so that lines from several threads do not interleave; stderr is unbuffered.
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void setLogSink(std::function<void(const std::string& line)> newSink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    sink() = std::move(newSink);
}

} // namespace engine
