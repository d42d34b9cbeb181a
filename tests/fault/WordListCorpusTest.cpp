// Every damaged and hostile variant of a teacher's word list through the pack tools' reader: the list is
// refused with messages that name it and are safe to print (no control character, no flood), or it is read
// whole and completed into what the game needs. Nothing crashes or hangs.

#include "DamagedCorpus.h"
#include "Pack.h"
#include "WordList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

void expectSafe(const std::string& message) {
    EXPECT_EQ(message.compare(0, 9, "class.txt"), 0) << message.substr(0, 200);
    EXPECT_LE(message.size(), 2000u) << message.substr(0, 200);
    EXPECT_TRUE(std::none_of(message.begin(), message.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    })) << message.substr(0, 200);
}

TEST(WordListCorpusTest, EveryDamagedListIsRefusedClearlyOrReadWhole) {
    std::string good, phonics;
    ASSERT_TRUE(pack::readFile(std::string(LUMO_FIXTURES_DIR) + "/wordlists/class.txt", good));
    ASSERT_TRUE(pack::readFile(std::string(LUMO_CONTENT_SOURCE) + "/phonics.txt", phonics));
    const std::vector<std::string> sounds = pack::phonicsComponents(phonics);
    const fs::path dir = fs::temp_directory_path() / ("lumo-wordlist-corpus-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "class.txt").string();
    const auto variants = corpus::damagedVariants(corpus::Kind::WordList, good);
    EXPECT_GE(variants.size(), 50u);
    std::size_t refused = 0, read = 0;
    for (const corpus::Variant& v : variants) {
        SCOPED_TRACE(v.name);
        std::string error;
        ASSERT_TRUE(corpus::install(v, path, error)) << error;
        ::alarm(60); // a read that hangs fails here instead of holding the suite
        std::string text, why;
        if (!pack::readWordList(path, text, why)) {
            ::alarm(0);
            EXPECT_NE(v.special, corpus::Special::None) << "a regular file is read: " << why;
            EXPECT_FALSE(why.empty());
            ++refused;
            continue;
        }
        pack::WordList list;
        std::vector<std::string> errors;
        // Pictures count as present: the list's own text is what is judged here.
        bool ok = pack::parseWordList(
            text, "class.txt", dir.string(), sounds, [](const std::string&) { return std::string(); }, list, errors);
        ok = ok && pack::completeForGame(list, "class.txt", errors);
        ::alarm(0);
        const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
        EXPECT_LE(errors.size(), 4 * lines + 1) << "a few messages a line at most";
        for (const std::string& e : errors) {
            expectSafe(e);
        }
        for (const std::string& n : list.notes) {
            expectSafe(n);
        }
        if (ok) {
            EXPECT_TRUE(errors.empty());
            ASSERT_EQ(list.levels.size(), 4u);
            for (const auto& level : list.levels) {
                EXPECT_GE(level.words.size(), 5u) << level.name;
            }
            ++read;
        } else {
            EXPECT_FALSE(errors.empty()) << "a refusal says why";
            ++refused;
        }
    }
    std::printf("word list: %zu variants, %zu read whole, %zu refused\n", variants.size(), read, refused);
    EXPECT_GT(read, 0u);
    EXPECT_GT(refused, 0u);
    fs::remove_all(dir);
}

} // namespace
