/*
 * Tests the list of search paths built from what the Java host reports: the mounted archive's path
 * and the identifier that selects the edition. Each test prepares the two answers, lets GameManger
 * add its paths, then checks the list itself or which copy of a file it finds. Order decides
 * everything, as an earlier path hides the same file in a later one.
 */
#include "JavaVmEnvironment.h"
#include "StartupFixture.h"

#include "host/JNIBridge.h"

namespace {

// The search paths as the running host describes the archive and the edition.
class SearchPathHostTest : public StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        JNIBridge::setJavaPackage("");
        writeProfiles({{1024, 768}, {1280, 720}});
        // 1280 x 720 matches the second profile written above, index 1, which is why "p1/" appears
        // in the expected paths.
        useSurface(1280, 720);
        archive = (root / "mnt" / "obb").string();
    }
    void TearDown() override {
        // The answers live in the Java VM, which outlasts the fixture, so they are emptied for the
        // tests that follow.
        answer("", "");
        StartupFixture::TearDown();
    }
    void answer(const std::string& identifier, const std::string& obb) {
        JavaVmEnvironment::callVoid(JavaVmEnvironment::hostClass("AppActivity").c_str(), "setAnswers",
                                    "(Ljava/lang/String;Ljava/lang/String;)V", identifier, obb);
    }
    std::string archive;
};

TEST_F(SearchPathHostTest, TheArchiveComesBeforeTheEditionEachWithItsProfileFirst) {
    const std::string base = root.string() + "/";
    const std::string a = archive + "/";
    const std::string t = base + "Lumo Sprint 1C/";
    const struct {
        const char* what;
        bool withArchive;
        const char* identifier;
        // Repeated entries are kept and compared too. Without an archive the root stands in its
        // place, and without a known edition the root is added once more at the end.
        std::vector<std::string> expected;
        const char* title;
    } cases[] = {
        {"archive and edition 1C",
         true,
         "org.kiv.lumosprint.edition1c",
         {base, a, a + "p1/", a + "audio/", a + "shared/", base + "fonts/", t, t + "p1/", t + "audio/", t + "fonts/",
          t + "shared/"},
         "Lumo Sprint 1C"},
        {"archive, identifier not recognised",
         true,
         "com.example.other",
         {base, a, a + "p1/", a + "audio/", a + "shared/", base + "fonts/", base},
         ""},
        {"edition without archive",
         false,
         "org.kiv.lumosprint.edition1c.tv",
         {base, base, base + "fonts/", t, t + "p1/", t + "audio/", t + "fonts/", t + "shared/"},
         "Lumo Sprint 1C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Paths are appended to the existing list, so each case has to start from a fresh one.
        engine::FileUtils::getInstance()->resetSearchPaths();
        logLines.clear();
        answer(c.identifier, c.withArchive ? archive : "");
        GameManger::addSearchPathsAndroid();
        EXPECT_EQ(engine::FileUtils::getInstance()->getSearchPaths(), c.expected);
        // Both messages counted as two appear twice in each case, even when the archive or the
        // edition is absent.
        EXPECT_EQ(countLines("Adding search paths android ..."), 2u);
        EXPECT_EQ(countLines(std::string("Targe is: ") + c.title), 1u);
        EXPECT_EQ(countLines("using proifle: p1"), 2u);
    }
    EXPECT_TRUE(exits.empty());
}

TEST_F(SearchPathHostTest, AFileInTheArchiveShadowsTheEditionsCopyAndTheRootShadowsBoth) {
    // The picture exists in archive and edition, the word only in the edition, and the sheet in
    // the root and the archive's shared folder; so the three reads give "archive", "edition" and
    // "root".
    write("mnt/obb/p1/picture.png", "archive");
    write("Lumo Sprint 1A/p1/picture.png", "edition");
    write("Lumo Sprint 1A/audio/word.mp3", "edition");
    write("mnt/obb/shared/sheet.plist", "archive");
    write("sheet.plist", "root");
    answer("org.kiv.lumosprint.edition1a", archive);
    GameManger::addSearchPathsAndroid();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    EXPECT_EQ(files->getStringFromFile("picture.png"), "archive");
    EXPECT_EQ(files->getStringFromFile("word.mp3"), "edition");
    EXPECT_EQ(files->getStringFromFile("sheet.plist"), "root");
}

TEST_F(SearchPathHostTest, TheProfileFileInTheArchiveIsSeenByTheProfileLookupThatFollowsIt) {
    // The archive is appended before the profile is looked up, so the archive's copy is found.
    std::filesystem::remove(root / "gamedata1.json");
    writeProfiles({{1024, 768}, {1280, 720}}, "mnt/obb/gamedata1.json");
    answer("org.kiv.lumosprint.edition1b", archive);
    GameManger::addSearchPathsAndroid();
    EXPECT_TRUE(exits.empty()) << ::testing::PrintToString(logLines);
    EXPECT_EQ(GameManger::index, 1);
    const auto paths = engine::FileUtils::getInstance()->getSearchPaths();
    ASSERT_GE(paths.size(), 3u);
    // The root and the archive take places 0 and 1, so the archive's profile folder comes third.
    EXPECT_EQ(paths[2], archive + "/p1/");
}

} // namespace
