#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/// Outside text (a level name, a word, a file name, a line of a word list) as it may be shown in a message on a
/// terminal or in a dialog: what a terminal would act on (control characters, escape sequences among them, a NUL
/// that would end the text, bytes that are not UTF-8) written out, and a long text cut at a whole character.
namespace rules {

/// The longest piece of outside text quoted whole in a message of the game's own checks, in characters.
constexpr std::size_t kMessageTextLimit = 80;

/// The length of the UTF-8 sequence at `at` in `s` and its code point; 0 when the bytes there are not valid UTF-8
/// (overlong forms and surrogates included).
std::size_t utf8SequenceAt(const std::string& s, std::size_t at, std::uint32_t& codePoint);

/// `text` with control characters (C0, DEL and C1), a NUL and bytes that are not UTF-8 written as \xNN (a tab as
/// \t), cut after `limit` characters; `cut`, when given, says whether it was.
std::string escapedText(const std::string& text, std::size_t limit, bool* cut = nullptr);

/// escapedText, with "... (N bytes)" after a cut text.
std::string messageText(const std::string& text, std::size_t limit = kMessageTextLimit);

} // namespace rules
