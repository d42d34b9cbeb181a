/*
 * Judges whether a text is made of emoji that can be drawn, and formats texts and code points for
 * messages. emojiProblem is the centre: it decodes the UTF-8, walks through the code points to see
 * that they form emoji, and then asks the caller's font check about those that need a picture of
 * their own. An empty result means no problem; otherwise it is a phrase to follow the name of the
 * text.
 */
#include "TextCheck.h"

#include "rules/MessageText.h"

#include <cstdio>

namespace pack {
namespace {

bool isKeycapBase(std::uint32_t cp) {
    return (cp >= '0' && cp <= '9') || cp == '#' || cp == '*';
}

bool isRegionalIndicator(std::uint32_t cp) {
    return cp >= 0x1F1E6 && cp <= 0x1F1FF;
}

// What follows a pictograph inside one emoji: variation selectors, the joiner, skin tones, tags.
bool isEmojiComponent(std::uint32_t cp) {
    return cp == 0xFE0E || cp == 0xFE0F || cp == 0x200D || (cp >= 0x1F3FB && cp <= 0x1F3FF) ||
           (cp >= 0xE0020 && cp <= 0xE007F);
}

bool isPictograph(std::uint32_t cp) {
    struct Range {
        std::uint32_t first, last;
    };
    static const Range ranges[] = {
        {0x00A9, 0x00A9}, {0x00AE, 0x00AE}, {0x203C, 0x203C}, {0x2049, 0x2049}, {0x2122, 0x2122},   {0x2139, 0x2139},
        {0x2194, 0x2199}, {0x21A9, 0x21AA}, {0x231A, 0x231B}, {0x2328, 0x2328}, {0x23CF, 0x23CF},   {0x23E9, 0x23F3},
        {0x23F8, 0x23FA}, {0x24C2, 0x24C2}, {0x25AA, 0x25AB}, {0x25B6, 0x25B6}, {0x25C0, 0x25C0},   {0x25FB, 0x25FE},
        {0x2600, 0x27BF}, {0x2934, 0x2935}, {0x2B05, 0x2B07}, {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50},   {0x2B55, 0x2B55},
        {0x3030, 0x3030}, {0x303D, 0x303D}, {0x3297, 0x3297}, {0x3299, 0x3299}, {0x1F000, 0x1FAFF},
    };
    for (const Range& r : ranges) {
        if (cp >= r.first && cp <= r.last) {
            // The last range spans flag letters and skin tones as well, so they are taken out
            // here. Without that, emojiProblem would accept a skin tone at the start of a text.
            return !isRegionalIndicator(cp) && !(cp >= 0x1F3FB && cp <= 0x1F3FF);
        }
    }
    return false;
}

} // namespace

std::string quotedText(const std::string& text, std::size_t limit) {
    bool cut = false;
    const std::string shown = rules::escapedText(text, limit, &cut);
    return cut ? "\"" + shown + "...\" (cut; " + std::to_string(text.size()) + " bytes in all)" : "\"" + shown + "\"";
}

std::string codePointName(std::uint32_t codePoint) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(codePoint));
    return buf;
}

bool decodeUtf8(const std::string& text, std::vector<std::uint32_t>& codePoints) {
    codePoints.clear();
    for (std::size_t at = 0; at < text.size();) {
        std::uint32_t cp = 0;
        const std::size_t length = rules::utf8SequenceAt(text, at, cp);
        // A length of 0 marks bytes that are not UTF-8, and going on would never move forward. The
        // code points before them stay in the list.
        if (length == 0) {
            return false;
        }
        codePoints.push_back(cp);
        at += length;
    }
    return true;
}

std::vector<std::uint32_t> drawnCodePoints(const std::vector<std::uint32_t>& codePoints) {
    std::vector<std::uint32_t> drawn;
    for (std::uint32_t cp : codePoints) {
        // Skin tones and flag letters stay in, so the font is asked for them too.
        if (cp != 0xFE0E && cp != 0xFE0F && cp != 0x200D && cp != 0x20E3 && !(cp >= 0xE0020 && cp <= 0xE007F)) {
            drawn.push_back(cp);
        }
    }
    return drawn;
}

std::string emojiProblem(const std::string& text, const GlyphCheck& fontHas) {
    std::vector<std::uint32_t> cps;
    if (!decodeUtf8(text, cps)) {
        return "is not UTF-8 text (save the list as UTF-8)";
    }
    if (cps.empty()) {
        return "is empty";
    }
    for (std::size_t i = 0; i < cps.size(); ++i) {
        const std::uint32_t cp = cps[i];
        if (isKeycapBase(cp)) {
            // A keycap: the sign, an optional U+FE0F, then U+20E3.
            std::size_t next = i + 1;
            if (next < cps.size() && cps[next] == 0xFE0F) {
                ++next;
            }
            if (next < cps.size() && cps[next] == 0x20E3) {
                // Jumps to the U+20E3, so the loop goes on after the whole keycap: for 1, U+FE0F,
                // U+20E3, i goes from 0 to 2.
                i = next;
                continue;
            }
            return "is not an emoji (\"" + std::string(1, static_cast<char>(cp)) +
                   "\" is a plain sign; its keycap is written with U+FE0F and U+20E3 after it)";
        }
        if (isPictograph(cp) || isRegionalIndicator(cp)) {
            continue;
        }
        // A joiner, selector or skin tone changes what stands before it, so none may come first.
        if (isEmojiComponent(cp) && i > 0) {
            continue;
        }
        return "is not an emoji (" + codePointName(cp) + " is a letter or sign, not a picture)";
    }
    // The font check is optional; without one only the form of the text is judged.
    if (fontHas) {
        for (std::uint32_t cp : drawnCodePoints(cps)) {
            if (!fontHas(cp)) {
                return "cannot be drawn: the emoji font has no picture for " + codePointName(cp);
            }
        }
    }
    return std::string();
}

} // namespace pack
