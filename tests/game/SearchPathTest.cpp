/*
 * Checks the edition titles, then runs each search-path routine on a fresh asset folder and
 * compares the complete resulting list, so order and repeated entries count as much as content.
 * The captured log lines show which routine ran and how often each message was written.
 */
#include "StartupFixture.h"

namespace {

class SearchPathTest : public StartupFixture {};

TEST_F(SearchPathTest, EditionTitles) {
    const std::pair<int, const char*> cases[] = {
        {0, "Lumo Sprint 1A"}, {1, "Lumo Sprint 1B"}, {2, "Lumo Sprint 1C"}, {3, "Lumo Sprint 1D"}, {-1, ""}, {4, ""},
    };
    for (const auto& [code, title] : cases) {
        // Codes outside 0 to 3 give an empty title. Streaming the code names the row that failed.
        EXPECT_EQ(GameManger::editionTitle(code), title) << code;
    }
}

// Without a host (no archive, edition -1) nothing outside the asset tree may be searched.
TEST_F(SearchPathTest, WithoutArchiveAndEditionOnlyTheAssetTreeIsSearched) {
    writeProfiles({{1024, 768}});
    GameManger::addSearchPathsAndroid();
    const std::string base = root.string() + "/";
    EXPECT_EQ(engine::FileUtils::getInstance()->getSearchPaths(),
              (std::vector<std::string>{base, base, base + "fonts/", base}));
    EXPECT_EQ(countLines("Adding search paths android ..."), 2u);
    EXPECT_EQ(countLines("Targe is: "), 1u);
    EXPECT_EQ(countLines("using proifle: p0"), 2u);
    EXPECT_TRUE(exits.empty());

    // Loading still finds what the asset root and its "fonts" folder hold.
    write("fonts/only-here.ttf", "x");
    // The name is asked for without its folder, so it can be found only through the "fonts/" entry
    // of the search list.
    EXPECT_EQ(engine::FileUtils::getInstance()->fullPathForFilename("only-here.ttf"), base + "fonts/only-here.ttf");
}

TEST_F(SearchPathTest, TheVariantWithoutArchiveAddsTheEditionFoldersOnly) {
    writeProfiles({{1024, 768}});
    GameManger::addSearchPathsIOS();
    const std::string base = root.string() + "/";
    EXPECT_EQ(engine::FileUtils::getInstance()->getSearchPaths(),
              (std::vector<std::string>{base, base + "fonts/", base}));
    EXPECT_EQ(countLines("Adding search paths ios ..."), 1u);
    EXPECT_EQ(countLines("Adding search paths android ..."), 0u);
}

} // namespace
