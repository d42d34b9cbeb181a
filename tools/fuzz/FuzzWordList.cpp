// A teacher's word list through the pack tools' reader: checked, completed for the game and made into an
// edition. Every message must be safe to print (no control character, bounded length), and a list that passes
// must give what the game needs.
#include "WordList.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> kSounds = {"a",  "b",  "c",  "d",  "e",  "f",  "g",  "h",  "i",  "j",  "k",
                                          "l",  "m",  "n",  "o",  "p",  "qu", "r",  "s",  "t",  "u",  "v",
                                          "w",  "x",  "y",  "z",  "sh", "ch", "th", "ng", "ck", "ll", "ss",
                                          "gg", "ee", "oo", "ai", "oa", "ar", "or", "ir", "oi", "ow"};

std::string sampleEdition;

void requireSafe(const std::string& message) {
    // A quoted outside text is cut at 60 characters of at most 4 escapes of 4 bytes; a message holds a few.
    if (message.size() > 2000) {
        std::abort();
    }
    for (char c : message) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::ifstream in(std::string(LUMO_CONTENT_SOURCE) + "/editions/1A.json", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    sampleEdition = text.str();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Pictures named ".png" count as present unless their name holds "gone"; the font lacks one pictograph.
    const pack::PictureCheck pictures = [](const std::string& path) {
        return path.find("gone") == std::string::npos ? std::string() : std::string("no such file");
    };
    const pack::GlyphCheck font = [](std::uint32_t cp) { return cp != 0x1FAE8; };
    pack::WordList list;
    std::vector<std::string> errors;
    bool ok = pack::parseWordList(text, "list.txt", "/pics", kSounds, pictures, list, errors, font);
    ok = ok && pack::completeForGame(list, "list.txt", errors);
    for (const std::string& e : errors) {
        requireSafe(e);
    }
    if (!ok) {
        if (errors.empty()) {
            std::abort(); // a refusal always says why
        }
        return 0;
    }
    for (const std::string& n : list.notes) {
        requireSafe(n);
    }
    if (list.levels.size() != 4) {
        std::abort();
    }
    for (const pack::ListedLevel& level : list.levels) {
        if (level.words.size() < 5) {
            std::abort();
        }
        for (std::size_t i = 0; i < level.words.size(); ++i) {
            for (std::size_t j = i + 1; j < level.words.size(); ++j) {
                if (level.words[i].word == level.words[j].word) {
                    std::abort(); // the answer buttons would offer a word twice
                }
            }
        }
    }
    std::string json, error;
    if (!pack::editionWithList(sampleEdition, list, json, error)) {
        std::abort();
    }
    requireSafe(pack::lineOfProblem("x: levels[3].words[4] (w): the components do not spell the word", list, "l"));
    return 0;
}
