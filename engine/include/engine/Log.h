#pragma once

#include <functional>
#include <string>

namespace engine {

/// Writes one line to the debug log, printf-style. By default every line goes to standard error at once
/// (unbuffered).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Replaces where lines go (null: back to standard error). Tests capture the log with it.
void setLogSink(std::function<void(const std::string& line)> sink);

} // namespace engine
