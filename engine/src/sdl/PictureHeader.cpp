/*
 * Finds a picture's width and height in its file's bytes, so that unknown or oversized pictures
 * are turned away before any pixels are decoded. checkPictureHeader() picks the format by its
 * signature, lets that format's reader find the size, then checks both sides against the limit.
 * The readers must check lengths themselves, because byteAt() and bigEndian() do not.
 */
#include "sdl/PictureHeader.h"

#include <cstdint>
#include <cstring>

namespace engine {
namespace sdl {
namespace {

unsigned byteAt(const std::string& b, std::size_t i) {
    // Without the cast, bytes from 0x80 up would turn negative where char is signed.
    return static_cast<unsigned char>(b[i]);
}

// The bytes 0x01 0x02 give 258. At most four bytes fit the result.
std::uint32_t bigEndian(const std::string& b, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        value = (value << 8) | byteAt(b, at + static_cast<std::size_t>(i));
    }
    return value;
}

bool pngSize(const std::string& b, std::uint32_t& w, std::uint32_t& h) {
    // Signature, then the first chunk, which must be the 13-byte header.
    if (b.size() < 24 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) {
        return false;
    }
    // Signature (8), chunk length (4) and chunk type (4) put the width at 16 and the height at 20,
    // so 24 bytes are enough.
    w = bigEndian(b, 16, 4);
    h = bigEndian(b, 20, 4);
    return true;
}

bool isStartOfFrame(unsigned marker) {
    // SOF0..SOF15 less DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool jpegSize(const std::string& b, std::uint32_t& w, std::uint32_t& h) {
    // Skips the two-byte start-of-image marker the caller matched.
    std::size_t at = 2;
    while (at + 4 <= b.size()) {
        if (byteAt(b, at) != 0xFF) {
            return false;
        }
        const unsigned marker = byteAt(b, at + 1);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) { // markers without a length
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) { // end of image or start of scan before any frame header
            return false;
        }
        const std::size_t length = bigEndian(b, at + 2, 2);
        if (length < 2) {
            return false;
        }
        if (isStartOfFrame(marker)) {
            // Marker (2), length (2), sample precision (1), height (2) and width (2) make 9 bytes;
            // the length counts all but the marker, hence 7.
            if (length < 7 || at + 9 > b.size()) {
                return false;
            }
            h = bigEndian(b, at + 5, 2);
            w = bigEndian(b, at + 7, 2);
            return true;
        }
        // The length includes its own two bytes but not the marker's: a segment at 2 with length
        // 16 ends at 20.
        at += 2 + length;
    }
    return false;
}

} // namespace

std::string checkPictureHeader(const std::string& bytes, int* width, int* height) {
    static const unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::uint32_t w = 0;
    std::uint32_t h = 0;
    bool found = false;
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), pngSignature, 8) == 0) {
        found = pngSize(bytes, w, h);
    } else if (bytes.size() >= 3 && byteAt(bytes, 0) == 0xFF && byteAt(bytes, 1) == 0xD8 && byteAt(bytes, 2) == 0xFF) {
        found = jpegSize(bytes, w, h);
    } else {
        return "cannot be decoded (not a PNG or JPEG picture)";
    }
    if (!found) {
        return "cannot be decoded (no size in its header)";
    }
    // Compared unsigned, before the casts to int, so a huge claimed side cannot pass as a negative
    // number.
    const auto limit = static_cast<std::uint32_t>(kMaxPictureSide);
    if (w == 0 || h == 0 || w > limit || h > limit) {
        return "is refused: its header claims " + std::to_string(w) + "x" + std::to_string(h) + " pixels (at most " +
               std::to_string(kMaxPictureSide) + " a side)";
    }
    if (width) {
        *width = static_cast<int>(w);
    }
    if (height) {
        *height = static_cast<int>(h);
    }
    return std::string();
}

} // namespace sdl
} // namespace engine
