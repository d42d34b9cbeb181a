#pragma once
// Outside text as the pack tools show and judge it: quoted safely in messages, decoded as UTF-8, and told
// whether it is an emoji the generator can draw.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pack {

/// `text` in double quotes as it may stand in a message on a terminal: control characters, a NUL and bytes that
/// are not UTF-8 written as \xNN (a tab as \t), and a text longer than `limit` characters cut, its length said
/// after the quotes.
std::string quotedText(const std::string& text, std::size_t limit = 60);

/// The code point as it is written in messages: "U+" and at least four hex digits ("U+00E9", "U+1F408").
std::string codePointName(std::uint32_t codePoint);

/// The code points of `text`; false when it is not valid UTF-8 (overlong forms and surrogates included).
bool decodeUtf8(const std::string& text, std::vector<std::uint32_t>& codePoints);

/// Says whether the emoji font has a picture for a code point.
using GlyphCheck = std::function<bool(std::uint32_t codePoint)>;

/// Whether `text` (one picture part, no spaces) is an emoji: empty when it is, else why not, worded to follow
/// "is not an emoji: ". An emoji is a pictograph with its joiners, variation selectors, skin tones and tags,
/// a pair of regional indicators (a flag) or a keycap ("1️⃣": a digit, # or *, U+FE0F, U+20E3). With `fontHas`,
/// every code point that is drawn must be in the font.
std::string emojiProblem(const std::string& text, const GlyphCheck& fontHas = nullptr);

/// The code points of an emoji that the font must draw (its joiners, selectors and keycap sign left out).
std::vector<std::uint32_t> drawnCodePoints(const std::vector<std::uint32_t>& codePoints);

} // namespace pack
