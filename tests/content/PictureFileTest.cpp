// A teacher's picture file as the pack tools read it: its size comes from its header, and a picture the game
// would refuse is refused before anything is decoded.

#include "Pack.h"
#include "WordArt.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Puts the highest of the wanted bytes first, the order PNG and JPEG use: bigEndian(9000, 2) gives
// 0x23 0x28. Bits above the wanted bytes are dropped, so a two-byte field holds at most 65535.
std::string bigEndian(std::uint32_t v, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) {
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    return out;
}

// The signature and the header chunk alone: enough to state a size, nothing to decode.
std::string pngHeader(std::uint32_t w, std::uint32_t h) {
    // The explicit lengths matter because a string built from a plain literal ends at its first
    // zero byte. The chunk length 13 counts two four-byte sides and five format bytes; the
    // checksum is written as zero, not calculated, so the size must be read without checking it.
    return std::string("\x89PNG\r\n\x1a\n", 8) + bigEndian(13, 4) + "IHDR" + bigEndian(w, 4) + bigEndian(h, 4) +
           std::string("\x08\x06\x00\x00\x00", 5) + bigEndian(0, 4);
}

std::string jpegHeader(std::uint32_t w, std::uint32_t h) {
    // The segment lengths count their own two bytes: 16 is 2 + 14, and 11 is 2 + 1 + 2 + 2 + 4.
    // Height comes before width in a JPEG frame header, the reverse of PNG.
    return std::string("\xFF\xD8\xFF\xE0", 4) + bigEndian(16, 2) + std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14) +
           std::string("\xFF\xC0", 2) + bigEndian(11, 2) + std::string("\x08", 1) + bigEndian(h, 2) + bigEndian(w, 2) +
           std::string("\x01\x01\x11\x00", 4);
}

TEST(PictureFileTest, APictureTooBigOrEmptyIsRefusedFromItsHeaderNamingItsSize) {
    const fs::path dir = fs::temp_directory_path() / ("lumo-picture-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    struct Case {
        std::string name;
        std::string bytes;
        std::string error;
    };
    // 8193 is one past the limit, and a single bad side is enough to refuse a picture. Zero sides
    // get the same message as oversized ones, while text, which states no size, gets the decoding
    // message.
    const std::vector<Case> cases = {
        {"huge.png", pngHeader(20000, 20000), "is refused: its header claims 20000x20000 pixels (at most 8192 a side)"},
        {"wide.png", pngHeader(8193, 16), "is refused: its header claims 8193x16 pixels (at most 8192 a side)"},
        {"empty.png", pngHeader(0, 100), "is refused: its header claims 0x100 pixels (at most 8192 a side)"},
        {"huge.jpg", jpegHeader(9000, 10), "is refused: its header claims 9000x10 pixels (at most 8192 a side)"},
        {"flat.jpg", jpegHeader(10, 0), "is refused: its header claims 10x0 pixels (at most 8192 a side)"},
        {"text.png", "not a picture at all", "cannot be decoded (not a PNG or JPEG picture)"},
    };
    for (const Case& c : cases) {
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before the loader opens it.
        std::ofstream(dir / c.name, std::ios::binary) << c.bytes;
        std::string error;
        SDL_Surface* s = gen::loadPictureFile((dir / c.name).string(), error);
        EXPECT_EQ(s, nullptr) << c.name;
        // Freeing null does nothing; this matters only when the expectation above has failed and a
        // surface did come back.
        SDL_FreeSurface(s);
        EXPECT_EQ(error, c.error) << c.name;
    }
    std::string error;
    EXPECT_EQ(gen::loadPictureFile((dir / "missing.png").string(), error), nullptr);
    EXPECT_EQ(error, "cannot be read");
    // The generator draws a word's picture from the file the same way, and says which file and why.
    gen::Canvas canvas(64, 64);
    // The error string still holds the text from the missing file, so wordPicture has to replace
    // it, not add to it.
    EXPECT_FALSE(gen::wordPicture(canvas, "file:" + (dir / "huge.png").string(), error));
    EXPECT_EQ(error, "the picture " + (dir / "huge.png").string() +
                         " is refused: its header claims 20000x20000 pixels (at most 8192 a side)");
    fs::remove_all(dir);
}

TEST(PictureFileTest, APictureWithinTheLimitIsDecodedWhole) {
    const fs::path dir = fs::temp_directory_path() / ("lumo-picture-ok-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The sides differ, so a loader that swapped width and height would fail the checks below.
    SDL_Surface* made = SDL_CreateRGBSurfaceWithFormat(0, 40, 24, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(IMG_SavePNG(made, (dir / "small.png").string().c_str()), 0);
    SDL_FreeSurface(made);
    std::string error;
    SDL_Surface* s = gen::loadPictureFile((dir / "small.png").string(), error);
    ASSERT_NE(s, nullptr) << error;
    EXPECT_EQ(s->w, 40);
    EXPECT_EQ(s->h, 24);
    SDL_FreeSurface(s);
    fs::remove_all(dir);
}

} // namespace
