#include "rules/SearchPaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Folders = std::vector<std::string>;

TEST(SearchPathsTest, ArchiveThenEditionEachWithProfileAudioFontsAndShared) {
    const Folders expected = {"/assets",
                              "/obb",
                              "/obb/phone",
                              "/obb/audio",
                              "/obb/shared",
                              "/assets/fonts",
                              "/assets/Lumo Sprint 1C",
                              "/assets/Lumo Sprint 1C/phone",
                              "/assets/Lumo Sprint 1C/audio",
                              "/assets/Lumo Sprint 1C/fonts",
                              "/assets/Lumo Sprint 1C/shared"};
    EXPECT_EQ(rules::searchOrder("/assets", "/obb", "Lumo Sprint 1C", "phone"), expected);
}

// Without an archive or an edition the group's place holds the default location again, and no folders
// formed from an empty prefix (they would be root-level folders outside the asset tree).
TEST(SearchPathsTest, AMissingArchiveOrEditionLeavesTheDefaultLocationInItsPlace) {
    EXPECT_EQ(rules::archiveFolders("", "phone", "/assets"), Folders{"/assets"});
    EXPECT_EQ(rules::editionFolders("", "phone", "/assets"), (Folders{"fonts", "/assets"}));
    EXPECT_EQ(rules::searchOrder("/assets", "", "", "phone"),
              (Folders{"/assets", "/assets", "/assets/fonts", "/assets"}));
}

// The profile is looked up through the folders registered so far, so the folders before it must not
// depend on it.
TEST(SearchPathsTest, TheFoldersBeforeTheProfileDoNotDependOnIt) {
    for (const std::string& archive : {std::string(), std::string("/obb")}) {
        const Folders a = rules::archiveFolders(archive, "x", "/assets");
        const Folders b = rules::archiveFolders(archive, "y", "/assets");
        ASSERT_GE(a.size(), rules::kArchiveFoldersBeforeProfile);
        EXPECT_TRUE(std::equal(a.begin(), a.begin() + rules::kArchiveFoldersBeforeProfile, b.begin()));
    }
    for (const std::string& title : {std::string(), std::string("Lumo Sprint 1A")}) {
        const Folders a = rules::editionFolders(title, "x", "/assets");
        const Folders b = rules::editionFolders(title, "y", "/assets");
        ASSERT_GE(a.size(), rules::kEditionFoldersBeforeProfile);
        EXPECT_TRUE(std::equal(a.begin(), a.begin() + rules::kEditionFoldersBeforeProfile, b.begin()));
    }
}

} // namespace
