/*
 * Writes small files into the harness's temporary folder and checks which of them FileUtils finds
 * and reads. A name goes through the search paths in order, starting with the default location,
 * and the first folder that holds the file wins. The tests share the one FileUtils object, so
 * SetUp points it at this test's own assets folder. Absolute names, missing files, names that
 * climb out with "..", and lookups in folders not yet added are covered too.
 */
#include "Harness.h"

#include "engine/FileUtils.h"

using namespace engine;
using engine::test::EngineTest;

namespace {

class FileUtilsTest : public EngineTest {
protected:
    void SetUp() override {
        root = h.tempDir() + "assets/";
        // Given without the trailing slash on purpose of the check below: root has one, and the
        // stored path is expected to equal root.
        files->setDefaultResourceRootPath(h.tempDir() + "assets");
    }
    FileUtils* files = FileUtils::getInstance();
    std::string root;
};

} // namespace

TEST_F(FileUtilsTest, SearchPathsAreTakenFromTheDefaultLocationWithATrailingSlash) {
    files->addSearchPath("Lumo Sprint 1A");
    files->addSearchPath("Lumo Sprint 1A/audio/");
    files->addSearchPath("/mnt/obb");
    files->addSearchPath("");
    files->addSearchPath("/");
    // Entries keep the order they were added in and repeats are not dropped: the empty path stands
    // for the default location, so root appears a second time. A path that starts with a slash is
    // not put under root, and "/" does not get a second slash.
    EXPECT_EQ(files->getSearchPaths(),
              (std::vector<std::string>{root, root + "Lumo Sprint 1A/", root + "Lumo Sprint 1A/audio/", "/mnt/obb/",
                                        root, "/"}));
    EXPECT_EQ(files->getDefaultResourceRootPath(), root);
    files->resetSearchPaths();
    EXPECT_EQ(files->getSearchPaths(), (std::vector<std::string>{root}));
}

TEST_F(FileUtilsTest, FirstFolderHoldingTheFileWinsAndTheDefaultLocationComesFirst) {
    h.writeFile("assets/shared/a.png", "shared a");
    h.writeFile("assets/profile/a.png", "profile a");
    h.writeFile("assets/profile/b.png", "profile b");
    h.writeFile("assets/c.png", "root c");
    h.writeFile("assets/shared/c.png", "shared c");
    h.writeFile("outside/d.png", "outside d");
    files->addSearchPath("profile");
    files->addSearchPath("shared");
    files->addSearchPath(h.tempDir() + "outside");
    struct Case {
        const char* name;
        std::string expected;
    };
    // The order is root, profile, shared, outside. So "a.png" comes from profile, which was added
    // before shared, while "c.png" comes from root although shared has one too. A name with a
    // folder in it, "shared/c.png", is looked up under root.
    const Case cases[] = {
        {"a.png", root + "profile/a.png"},        {"b.png", root + "profile/b.png"},       {"c.png", root + "c.png"},
        {"d.png", h.tempDir() + "outside/d.png"}, {"shared/c.png", root + "shared/c.png"}, {"missing.png", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(files->fullPathForFilename(c.name), c.expected) << c.name;
        EXPECT_EQ(files->isFileExist(c.name), !c.expected.empty()) << c.name;
    }
    EXPECT_EQ(files->getStringFromFile("a.png"), "profile a");
    EXPECT_EQ(files->getStringFromFile("c.png"), "root c");
}

TEST_F(FileUtilsTest, AbsoluteNamesAreUsedAsTheyAre) {
    const std::string path = h.writeFile("elsewhere/x.json", "{}");
    // Dropping the leading slash puts the decoy at root plus the whole absolute path, where it
    // would be found if absolute names were joined to a search path.
    h.writeFile("assets/" + path.substr(1), "a decoy under the default location");
    EXPECT_EQ(files->fullPathForFilename(path), path);
    EXPECT_EQ(files->getStringFromFile(path), "{}");
    EXPECT_EQ(files->fullPathForFilename(h.tempDir() + "elsewhere/none.json"), "");
}

TEST_F(FileUtilsTest, MissingNamesGoToTheObserverAndReadsFailCleanly) {
    std::vector<std::string> missing;
    files->setMissingFileObserver([&](const std::string& name) { missing.push_back(name); });
    h.writeFile("assets/here.txt", "x");
    files->isFileExist("here.txt");
    files->isFileExist("gone.png");
    // Starts filled to show that a failed read empties the output and does not leave old data
    // behind.
    std::string data = "stale";
    EXPECT_FALSE(files->getDataFromFile("gone.mp3", data));
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(files->getStringFromFile("gone.json"), "");
    // Existence checks and both kinds of read report a miss, once per call and in call order; the
    // file that exists is not reported.
    EXPECT_EQ(missing, (std::vector<std::string>{"gone.png", "gone.mp3", "gone.json"}));
}

TEST_F(FileUtilsTest, FoldersAreNotFiles) {
    h.writeFile("assets/fonts/font.ttf", "ttf");
    EXPECT_FALSE(files->isFileExist("fonts"));
    EXPECT_TRUE(files->isFileExist("fonts/font.ttf"));
}

TEST_F(FileUtilsTest, BinaryDataIsReadWhole) {
    std::string bytes;
    for (int i = 0; i < 200000; ++i) {
        // Since 7 and 256 share no factor, the low byte runs through all 256 values, zero and line
        // ends included. Reading as text, or stopping at a zero byte, would change the result.
        bytes.push_back(static_cast<char>(i * 7));
    }
    h.writeFile("assets/blob.bin", bytes);
    std::string out;
    ASSERT_TRUE(files->getDataFromFile("blob.bin", out));
    EXPECT_EQ(out, bytes);
}

// Work ahead of a change of the search paths finds a file where the lookup will find it once the folders are
// appended: the same path, the same order, folders taken as addSearchPath takes them; nothing is appended and
// the missing-file observer hears nothing.
TEST_F(FileUtilsTest, AFileIsFoundWhereFoldersStillToBeAppendedWillFindIt) {
    h.writeFile("assets/shared/a.png", "shared a");
    h.writeFile("assets/profile/a.png", "profile a");
    h.writeFile("assets/profile/b.png", "profile b");
    h.writeFile("elsewhere/b.png", "elsewhere b");
    h.writeFile("elsewhere/d.png", "elsewhere d");
    files->addSearchPath("shared");
    int missing = 0;
    files->setMissingFileObserver([&missing](const std::string&) { ++missing; });
    // "b.png" lies in both folders, so the answer also shows that the first of them wins.
    const std::vector<std::string> more{"profile/", h.tempDir() + "elsewhere"};
    const struct {
        const char* name;
        std::string expected;
    } cases[] = {
        {"a.png", root + "shared/a.png"}, // a folder registered already comes first
        {"b.png", root + "profile/b.png"},
        {"d.png", h.tempDir() + "elsewhere/d.png"}, // an absolute folder, given without its trailing slash
        {"c.png", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files->fullPathWithFolders(c.name, more), c.expected);
    }
    EXPECT_EQ(files->fullPathWithFolders(h.tempDir() + "elsewhere/b.png", {}), h.tempDir() + "elsewhere/b.png");
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(files->getSearchPaths(), (std::vector<std::string>{root, root + "shared/"}));
    // Added in the same order as they were passed above; another order could change which "b.png"
    // is found.
    for (const std::string& folder : more) {
        files->addSearchPath(folder);
    }
    for (const auto& c : cases) {
        EXPECT_EQ(files->fullPathForFilename(c.name), c.expected) << "the lookup agrees once they are appended";
    }
    // The observer refers to a local counter, and FileUtils outlives this test, so it is taken off
    // first.
    files->setMissingFileObserver(nullptr);
}

TEST_F(FileUtilsTest, NamesAndSearchPathsNeverReachOutOfTheAssetLocation) {
    h.writeFile("secret.txt", "outside");
    h.writeFile("assets/a/secret.txt", "inside");
    h.writeFile("assets/a..b/c.txt", "a dotted folder name is a name");
    files->addSearchPath("a");
    // An empty text marks a name that must be refused. "a/.." is refused too, although it only
    // leads back to root, while "a..b" passes because the dots are just part of a longer folder
    // name.
    const std::pair<const char*, const char*> names[] = {
        {"../secret.txt", ""}, {"a/../../secret.txt", ""}, {"..", ""},
        {"a/..", ""},          {"secret.txt", "inside"},   {"a..b/c.txt", "a dotted folder name is a name"},
    };
    for (const auto& [name, text] : names) {
        SCOPED_TRACE(name);
        // Without this, a message logged for an earlier name would count for the next one.
        h.clearLog();
        EXPECT_EQ(files->getStringFromFile(name), text);
        EXPECT_EQ(h.logContains("reaches out of the asset folders"), std::string(text).empty());
        EXPECT_EQ(files->fullPathWithFolders(name, {"a"}).empty(), std::string(text).empty());
    }
    h.clearLog();
    files->addSearchPath("../..");
    // Starts inside the location but climbs one level above it, so it is refused like the plain
    // "../..".
    files->addSearchPath("a/../..");
    EXPECT_EQ(files->getSearchPaths(), (std::vector<std::string>{root, root + "a/"}));
    EXPECT_EQ(h.logCount("reaches out of the asset location; not added"), 2u);
}
