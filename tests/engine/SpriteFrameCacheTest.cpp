/*
 * Drives the sprite frame cache through real files: each test writes property lists, and sometimes
 * pictures, below an assets folder, adds a list by name and then looks frames up. What loads is
 * checked on the frames themselves, what does not through null lookups and the log. The cache is
 * one shared instance, so frames stay until they are removed, and tests that use a frame name
 * again clear it in between. Files have to be written before the list that needs them is added.
 */
#include "Harness.h"
#include "MediaFixtures.h"

#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace test {
namespace {

// The two pictures differ in width, 128 against 32, so a test can tell from a frame's texture
// which one was picked.
class SpriteFrameCacheTest : public EngineTest {
protected:
    void SetUp() override {
        writeSolidPng(h.tempDir() + "assets/sheet.png", 128, 64, Color4B(10, 20, 30, 255));
        writeSolidPng(h.tempDir() + "assets/other.png", 32, 32, Color4B(1, 2, 3, 255));
    }
    SpriteFrameCache* cache() { return SpriteFrameCache::getInstance(); }
};

// Both arguments are the raw inside of a dictionary, keys and values in turn. Nothing is escaped,
// so callers must pass well-formed XML unless damage is wanted.
std::string plist(const std::string& frames, const std::string& metadata) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
           "</dict><key>metadata</key><dict>" + metadata + "</dict></dict></plist>";
}

struct FormatCase {
    const char* name;
    std::string frames;
    std::string metadata;
    Rect rect;
    bool rotated;
    Vec2 offset;
    Size original;
};

TEST_F(SpriteFrameCacheTest, ReadsEachCommonFormatWithTrimAndRotation) {
    // The same frame written in four ways: format 0 has a number for each side, 1 and 2 pack them
    // into strings, and 3 uses other key names. A rotated frame's rect is still expected as 20 x
    // 10, just as the list gives it.
    const FormatCase cases[] = {
        {"format 0",
         "<key>a.png</key><dict><key>x</key><real>4</real><key>y</key><real>6</real><key>width</key><real>20</real>"
         "<key>height</key><real>10</real><key>offsetX</key><real>1</real><key>offsetY</key><real>-2</real>"
         "<key>originalWidth</key><integer>30</integer><key>originalHeight</key><integer>16</integer></dict>",
         "<key>format</key><integer>0</integer><key>textureFileName</key><string>sheet.png</string>",
         Rect(4, 6, 20, 10), false, Vec2(1, -2), Size(30, 16)},
        {"format 1",
         "<key>a.png</key><dict><key>frame</key><string>{{4,6},{20,10}}</string><key>offset</key>"
         "<string>{1,-2}</string><key>sourceSize</key><string>{30,16}</string></dict>",
         "<key>format</key><integer>1</integer><key>textureFileName</key><string>sheet.png</string>",
         Rect(4, 6, 20, 10), false, Vec2(1, -2), Size(30, 16)},
        {"format 2 rotated",
         "<key>a.png</key><dict><key>frame</key><string>{{4,6},{20,10}}</string><key>offset</key>"
         "<string>{1.5,-2}</string><key>rotated</key><true/><key>sourceColorRect</key><string>{{6,5},{20,10}}"
         "</string><key>sourceSize</key><string>{30,16}</string></dict>",
         "<key>format</key><integer>2</integer><key>textureFileName</key><string>sheet.png</string>",
         Rect(4, 6, 20, 10), true, Vec2(1.5f, -2), Size(30, 16)},
        {"format 3 rotated",
         "<key>a.png</key><dict><key>aliases</key><array/><key>spriteOffset</key><string>{1,-2}</string>"
         "<key>spriteSize</key><string>{20,10}</string><key>spriteSourceSize</key><string>{30,16}</string>"
         "<key>textureRect</key><string>{{4,6},{20,10}}</string><key>textureRotated</key><true/></dict>",
         "<key>format</key><integer>3</integer><key>realTextureFileName</key><string>sheet.png</string>"
         "<key>textureFileName</key><string>wrong.png</string>",
         Rect(4, 6, 20, 10), true, Vec2(1, -2), Size(30, 16)},
    };
    int n = 0;
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a list name of its own, because a name that is already loaded would not
        // be read again.
        const std::string name = "list" + std::to_string(n++) + ".plist";
        h.writeFile("assets/" + name, plist(c.frames, c.metadata));
        // All cases call their frame a.png, so one left from the case before could answer the
        // lookup and hide a failed load.
        cache()->removeSpriteFrames();
        cache()->addSpriteFramesWithFile(name);
        ASSERT_TRUE(cache()->isSpriteFramesWithFileLoaded(name));
        SpriteFrame* f = cache()->getSpriteFrameByName("a.png");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->getRect(), c.rect);
        EXPECT_EQ(f->isRotated(), c.rotated);
        EXPECT_EQ(f->getOffset(), c.offset);
        EXPECT_EQ(f->getOriginalSize(), c.original);
        ASSERT_NE(f->getTexture(), nullptr);
        EXPECT_EQ(f->getTexture()->getPixelsWide(), 128);
    }
    // Only the format 3 case names wrong.png, which was not written. A try to load it should leave
    // its name in the log, as a missing picture does.
    EXPECT_FALSE(h.logContains("wrong.png")) << "the real texture name wins over the plain one";
}

// Comparing pointers shows that an alias leads to the very same frame object, not to an equal
// copy.
TEST_F(SpriteFrameCacheTest, Format3AliasesNameTheSameFrame) {
    h.writeFile("assets/alias.plist",
                plist("<key>a.png</key><dict><key>aliases</key><array><string>b.png</string><string>c.png</string>"
                      "</array><key>spriteOffset</key><string>{0,0}</string><key>spriteSize</key><string>{8,8}"
                      "</string><key>spriteSourceSize</key><string>{8,8}</string><key>textureRect</key>"
                      "<string>{{0,0},{8,8}}</string><key>textureRotated</key><false/></dict>",
                      "<key>format</key><integer>3</integer><key>textureFileName</key><string>sheet.png</string>"));
    cache()->addSpriteFramesWithFile("alias.plist");
    SpriteFrame* a = cache()->getSpriteFrameByName("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("b.png"), a);
    EXPECT_EQ(cache()->getSpriteFrameByName("c.png"), a);
    // Removing the list must take the aliases with it, not only the frame's main name.
    cache()->removeSpriteFramesFromFile("alias.plist");
    EXPECT_EQ(cache()->findSpriteFrame("b.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, ListAlreadyLoadedIsNotLoadedAgainUntilRemoved) {
    h.writeFile("assets/s.plist", plistFormat2({{"f.png", Rect(0, 0, 10, 10), false, Vec2(), Size()}}, "sheet.png"));
    cache()->addSpriteFramesWithFile("s.plist");
    SpriteFrame* first = cache()->getSpriteFrameByName("f.png");
    ASSERT_NE(first, nullptr);

    // The file changes on disk: a second add of the same list keeps what was loaded, whatever texture is named.
    h.writeFile("assets/s.plist", plistFormat2({{"f.png", Rect(0, 0, 20, 20), false, Vec2(), Size()}}, "sheet.png"));
    cache()->addSpriteFramesWithFile("s.plist", "other.png");
    // The calls that name a texture, by file or by pointer, must respect the loaded mark too.
    // Otherwise they would bring in the 20 x 20 frame or swap the picture.
    cache()->addSpriteFramesWithFile("s.plist", TextureCache::getInstance()->load("other.png"));
    EXPECT_EQ(cache()->getSpriteFrameByName("f.png"), first);
    EXPECT_EQ(first->getRect().size, Size(10, 10));

    // Removal also clears the loaded mark, which lets the next add read the changed file. The old
    // pointer is not used after this, since the cache may have let go of its frame.
    cache()->removeSpriteFramesFromFile("s.plist");
    EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded("s.plist"));
    EXPECT_EQ(cache()->findSpriteFrame("f.png"), nullptr);
    cache()->addSpriteFramesWithFile("s.plist");
    ASSERT_NE(cache()->findSpriteFrame("f.png"), nullptr);
    EXPECT_EQ(cache()->findSpriteFrame("f.png")->getRect().size, Size(20, 20));
}

TEST_F(SpriteFrameCacheTest, TextureComesFromTheCallerOrTheMetadataOrTheListsName) {
    // The metadata names sheet.png in the first three lists, so getting other.png in two of them
    // proves that the caller's choice comes first.
    const std::string frames = plistFormat2({{"g.png", Rect(0, 0, 4, 4), false, Vec2(), Size()}}, "sheet.png");
    Texture* other = TextureCache::getInstance()->load("other.png");

    h.writeFile("assets/a.plist", frames);
    cache()->addSpriteFramesWithFile("a.plist", other);
    EXPECT_EQ(cache()->getSpriteFrameByName("g.png")->getTexture(), other);
    // Every list here defines g.png, so the frames are cleared before the next source is tried.
    cache()->removeSpriteFrames();

    h.writeFile("assets/b.plist", frames);
    cache()->addSpriteFramesWithFile("b.plist", "other.png");
    // The same pointer as before shows that the name is looked up through the texture cache, not
    // loaded into a second texture.
    EXPECT_EQ(cache()->getSpriteFrameByName("g.png")->getTexture(), other);
    cache()->removeSpriteFrames();

    h.writeFile("assets/c.plist", frames);
    cache()->addSpriteFramesWithFile("c.plist");
    EXPECT_EQ(cache()->getSpriteFrameByName("g.png")->getTexture()->getPixelsWide(), 128);
    cache()->removeSpriteFrames();

    // No texture name at all: the list's own name with ".png", beside it in a sub-folder.
    h.writeFile("assets/sub/other.plist",
                plist("<key>g.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>",
                      "<key>format</key><integer>2</integer>"));
    // This picture is 8 wide, while the one of the same name directly in assets is 32, so the
    // width proves that the list's own folder was used.
    writeSolidPng(h.tempDir() + "assets/sub/other.png", 8, 8, Color4B(0, 0, 0, 255));
    cache()->addSpriteFramesWithFile("sub/other.plist");
    EXPECT_EQ(cache()->getSpriteFrameByName("g.png")->getTexture()->getPixelsWide(), 8);
}

TEST_F(SpriteFrameCacheTest, MissingPictureStillGivesSizedFramesAndOneLogLine) {
    h.writeFile("assets/lost.plist", plistFormat2({{"x.png", Rect(0, 0, 6, 7), false, Vec2(), Size()}}, "lost.png"));
    cache()->addSpriteFramesWithFile("lost.plist");
    SpriteFrame* f = cache()->getSpriteFrameByName("x.png");
    ASSERT_NE(f, nullptr);
    // No original size was passed in, yet the frame reports its rect's 6 x 7, so layout still
    // works without a picture.
    EXPECT_EQ(f->getOriginalSize(), Size(6, 7));
    EXPECT_EQ(f->getTexture(), nullptr);
    EXPECT_EQ(h.logCount("lost.png"), 1u);
}

struct DamagedCase {
    const char* name;
    std::string content;
    const char* logged;
};

TEST_F(SpriteFrameCacheTest, DamagedListsAreReportedAndLoadNothing) {
    // The first four fail at different depths: the text, the outer dictionary's frames, the type
    // of the top element and the format number. Each expects a part of its own log line.
    const DamagedCase cases[] = {
        {"not xml", "this is { not a plist", "not a property list"},
        {"no frames", "<plist><dict><key>metadata</key><dict/></dict></plist>", "has no frames"},
        {"no top dictionary", "<plist><array/></plist>", "not a property list"},
        {"unknown format", plist("<key>a.png</key><dict/>", "<key>format</key><integer>9</integer>"), "unknown format"},
        {"empty file", "", "not a property list"},
    };
    int n = 0;
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "bad" + std::to_string(n++) + ".plist";
        h.writeFile("assets/" + name, c.content);
        // Several cases expect the same words, so a line from an earlier case must not satisfy a
        // later one.
        h.clearLog();
        cache()->addSpriteFramesWithFile(name);
        EXPECT_EQ(cache()->findSpriteFrame("a.png"), nullptr);
        EXPECT_TRUE(h.logContains(c.logged)) << "log: " << (h.logLines().empty() ? "" : h.logLines().back());
    }
    h.clearLog();
    cache()->addSpriteFramesWithFile("absent.plist");
    EXPECT_TRUE(h.logContains("missing frame list: absent.plist"));
    EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded("absent.plist"));
}

TEST_F(SpriteFrameCacheTest, DamagedEntriesAreSkippedAndTheRestLoad) {
    // Three entries are bad in different ways: a size with one number, a negative width, and a
    // string in place of a dictionary. They are counted together in one log line.
    h.writeFile("assets/mixed.plist",
                plist("<key>good.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>"
                      "<key>short.png</key><dict><key>frame</key><string>{{0,0},{4}}</string></dict>"
                      "<key>negative.png</key><dict><key>frame</key><string>{{0,0},{-4,4}}</string></dict>"
                      "<key>notadict.png</key><string>hello</string>",
                      "<key>format</key><integer>2</integer><key>textureFileName</key><string>sheet.png</string>"));
    cache()->addSpriteFramesWithFile("mixed.plist");
    EXPECT_NE(cache()->findSpriteFrame("good.png"), nullptr);
    EXPECT_EQ(cache()->findSpriteFrame("short.png"), nullptr);
    EXPECT_EQ(cache()->findSpriteFrame("negative.png"), nullptr);
    EXPECT_EQ(cache()->findSpriteFrame("notadict.png"), nullptr);
    EXPECT_TRUE(h.logContains("3 damaged frame entries skipped"));
}

TEST_F(SpriteFrameCacheTest, FramesWithNonFiniteNumbersAreSkipped) {
    const auto frame2 = [](const char* name, const char* rect, const char* offset) {
        return std::string("<key>") + name + "</key><dict><key>frame</key><string>" + rect +
               "</string><key>offset</key><string>" + offset + "</string></dict>";
    };
    h.writeFile("assets/nonfinite.plist",
                plist(frame2("good.png", "{{0,0},{4,4}}", "{0,0}") + frame2("nanx.png", "{{+nan,0},{4,4}}", "{0,0}") +
                          frame2("infy.png", "{{0,inf},{4,4}}", "{0,0}") +
                          frame2("overflow.png", "{{0,0},{1e39,4}}", "{0,0}") +
                          frame2("offset.png", "{{0,0},{4,4}}", "{-inf,0}"),
                      "<key>format</key><integer>2</integer><key>textureFileName</key><string>sheet.png</string>"));
    h.writeFile("assets/nonfinite0.plist",
                plist("<key>good0.png</key><dict><key>x</key><real>0</real><key>y</key><real>0</real>"
                      "<key>width</key><real>4</real><key>height</key><real>4</real></dict>"
                      "<key>nan0.png</key><dict><key>x</key><real>nan</real><key>y</key><real>0</real>"
                      "<key>width</key><real>4</real><key>height</key><real>4</real></dict>",
                      "<key>format</key><integer>0</integer><key>textureFileName</key><string>sheet.png</string>"));
    // 1e39 is an ordinary number in the text but exceeds the largest float, about 3.4e38, so it
    // becomes infinite when narrowed and must be refused like a written inf. A bad offset spoils
    // an entry as much as a bad rect.
    cache()->addSpriteFramesWithFile("nonfinite.plist");
    cache()->addSpriteFramesWithFile("nonfinite0.plist");
    EXPECT_NE(cache()->findSpriteFrame("good.png"), nullptr);
    EXPECT_NE(cache()->findSpriteFrame("good0.png"), nullptr);
    for (const char* name : {"nanx.png", "infy.png", "overflow.png", "offset.png", "nan0.png"}) {
        EXPECT_EQ(cache()->findSpriteFrame(name), nullptr) << name;
    }
    // The counts are kept per list: four entries in the first, one in the second.
    EXPECT_TRUE(h.logContains("4 damaged frame entries skipped"));
    EXPECT_TRUE(h.logContains("1 damaged frame entries skipped"));
}

TEST_F(SpriteFrameCacheTest, FramesReachingPastTheirPictureAreNamedInTheLog) {
    // sheet.png is 128x64; a rotated frame takes its height along the picture's width.
    h.writeFile("assets/edges.plist",
                plist("<key>inside.png</key><dict><key>frame</key><string>{{96,0},{32,64}}</string></dict>"
                      "<key>below.png</key><dict><key>frame</key><string>{{0,40},{16,32}}</string></dict>"
                      "<key>turned.png</key><dict><key>frame</key><string>{{100,0},{8,40}}</string>"
                      "<key>rotated</key><true/></dict>",
                      "<key>format</key><integer>2</integer><key>textureFileName</key><string>sheet.png</string>"));
    // inside.png ends exactly at 96 + 32 = 128 and 64, which is allowed. below.png reaches 40 + 32
    // = 72, past 64. turned.png is 8 x 40 but lies on its side, so it reaches 100 + 40 = 140, past
    // 128; unturned it would end at 108 and fit.
    cache()->addSpriteFramesWithFile("edges.plist");
    EXPECT_NE(cache()->findSpriteFrame("below.png"), nullptr) << "still loaded";
    EXPECT_TRUE(h.logContains("frame below.png of"));
    EXPECT_TRUE(h.logContains("frame turned.png of"));
    EXPECT_FALSE(h.logContains("frame inside.png of"));
}

TEST_F(SpriteFrameCacheTest, MissingFrameIsLoggedAndObserved) {
    std::vector<std::string> seen;
    cache()->setMissingFrameObserver([&](const std::string& name) { seen.push_back(name); });
    // Both lookups return null, but only getSpriteFrameByName tells the observer. findSpriteFrame
    // suits code that merely asks, so ghost2.png must not be in the list.
    EXPECT_EQ(cache()->getSpriteFrameByName("ghost.png"), nullptr);
    EXPECT_EQ(cache()->findSpriteFrame("ghost2.png"), nullptr);
    EXPECT_EQ(seen, std::vector<std::string>{"ghost.png"});
    EXPECT_EQ(h.logCount("missing sprite frame: ghost.png"), 1u);
    // The observer holds a reference to the local vector, while the cache outlives this test. It
    // has to be dropped before the vector goes. Only EXPECT checks come before, so a failed one
    // does not skip this line.
    cache()->setMissingFrameObserver(nullptr);
}

} // namespace
} // namespace test
} // namespace engine
