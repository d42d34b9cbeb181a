#pragma once

#include <cstddef>
#include <string>

/// Outside text (a level name, a word, a file name) as it may be shown in a message: every control character
/// and DEL written as \xNN (so a NUL no longer ends the text and no terminal sequence reaches a console), and
/// text longer than `limit` bytes cut at a whole character with the full size said.
namespace rules {

/// The longest piece of outside text quoted whole in a message, in bytes.
constexpr std::size_t kMessageTextLimit = 80;

std::string messageText(const std::string& text, std::size_t limit = kMessageTextLimit);

} // namespace rules
