/*
 * Turns outside text into printable text, one character at a time. escapedText walks the bytes and
 * asks utf8SequenceAt what starts at each position; the length and code point it gets back decide
 * whether the bytes are copied or written as escapes. messageText runs that walk and adds the size
 * when it stopped early.
 */
#include "rules/MessageText.h"

#include <cstdio>

namespace rules {

namespace {

std::string hexByte(unsigned char b) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02X", b);
    return buf;
}

} // namespace

std::size_t utf8SequenceAt(const std::string& s, std::size_t at, std::uint32_t& cp) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b = byte(at);
    std::size_t length = 0;
    // The smallest code point that needs this many bytes. C0 80 decodes to 0, which is below 0x80,
    // so it is refused as overlong.
    std::uint32_t least = 0;
    if (b < 0x80) {
        cp = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        length = 2, cp = b & 0x1F, least = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        length = 3, cp = b & 0x0F, least = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        length = 4, cp = b & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    // Must come before the loop, which would otherwise read past the end when the text stops
    // inside a sequence.
    if (at + length > s.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            return 0;
        }
        // Each following byte adds six bits: C3 A9 gives 0x03, then 0x03 << 6 | 0x29 = 0xE9.
        cp = (cp << 6) | (byte(at + i) & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return length;
}

std::string escapedText(const std::string& text, std::size_t limit, bool* cut) {
    std::string out;
    std::size_t shown = 0;
    std::size_t at = 0;
    if (cut) {
        *cut = false;
    }
    while (at < text.size()) {
        // Tested only while bytes remain, so a text of exactly `limit` characters is not marked as
        // cut.
        if (shown == limit) {
            if (cut) {
                *cut = true;
            }
            return out;
        }
        std::uint32_t cp = 0;
        const std::size_t length = utf8SequenceAt(text, at, cp);
        if (length == 0) {
            // Steps over one byte only, so a valid character right after a broken sequence is
            // still decoded.
            out += hexByte(static_cast<unsigned char>(text[at]));
            ++at;
        } else if (cp == '\t') {
            out += "\\t";
            at += length;
        } else if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F)) {
            // Control characters (escape sequences among them) would act on the terminal that shows the message.
            for (std::size_t i = 0; i < length; ++i) {
                out += hexByte(static_cast<unsigned char>(text[at + i]));
            }
            at += length;
        } else {
            out.append(text, at, length);
            at += length;
        }
        // An escape counts as one character however many it prints, so the result can be longer
        // than `limit`.
        ++shown;
    }
    return out;
}

std::string messageText(const std::string& text, std::size_t limit) {
    bool cut = false;
    std::string shown = escapedText(text, limit, &cut);
    if (cut) {
        // The count is the size of the whole text in bytes, while the limit counts characters.
        shown += "... (" + std::to_string(text.size()) + " bytes)";
    }
    return shown;
}

} // namespace rules
