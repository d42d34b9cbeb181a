// The frame-list reader on its own: what the sprite-frame cache and the asset audit both take from a sheet's
// ".plist" text, before any picture is loaded.

#include "SheetWriter.h"

#include "engine/FrameList.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

// Both arguments are pasted in as raw XML, so callers pass complete key and value pairs and escape
// the text themselves.
std::string plist(const std::string& frames, const std::string& metadata) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
           "</dict><key>metadata</key><dict>" + metadata + "</dict></dict></plist>";
}

TEST(FrameListTest, AListFromThePackWriterReadsBackFrameByFrame) {
    pack::SheetFrame upright;
    upright.name = "upright.png";
    // No offset or source size is set for this frame: it must read back with a zero offset and its
    // own 20 x 10 as the original size.
    upright.x = 2, upright.y = 3, upright.width = 20, upright.height = 10;
    pack::SheetFrame turned;
    // The ampersand here and the angle brackets in the sheet's name are special in XML, so they
    // survive only if the writer escapes them and the reader turns them back.
    turned.name = "turned & trimmed.png";
    turned.x = 30, turned.y = 0, turned.width = 8, turned.height = 16;
    turned.rotated = true;
    turned.offsetX = 1.5, turned.offsetY = -2;
    turned.sourceWidth = 12, turned.sourceHeight = 24;

    FrameList list;
    // A successful read must clear what an earlier failure left here.
    std::string detail = "stale";
    ASSERT_EQ(parseFrameList(pack::frameListText({upright, turned}, "Sheet <1>.png", 64, 32), list, detail),
              FrameListStatus::Read);
    EXPECT_EQ(detail, "");
    EXPECT_EQ(list.format, 2);
    EXPECT_EQ(list.textureFile, "Sheet <1>.png");
    EXPECT_EQ(list.textureSize, Size(64, 32));
    EXPECT_EQ(list.skipped, 0);
    ASSERT_EQ(list.frames.size(), 2u);

    EXPECT_EQ(list.frames[0].name, "upright.png");
    EXPECT_EQ(list.frames[0].rect, Rect(2, 3, 20, 10));
    EXPECT_FALSE(list.frames[0].rotated);
    EXPECT_EQ(list.frames[0].offset, Vec2());
    EXPECT_EQ(list.frames[0].original, Size(20, 10));

    EXPECT_EQ(list.frames[1].name, "turned & trimmed.png");
    // Width and height come back as they were given, 8 x 16; the turn is told by the flag alone
    // and the sides are not swapped.
    EXPECT_EQ(list.frames[1].rect, Rect(30, 0, 8, 16));
    EXPECT_TRUE(list.frames[1].rotated);
    EXPECT_EQ(list.frames[1].offset, Vec2(1.5f, -2));
    EXPECT_EQ(list.frames[1].original, Size(12, 24));
}

TEST(FrameListTest, AListThatCannotBeReadSaysWhy) {
    struct Case {
        const char* what;
        std::string text;
        FrameListStatus status;
        std::string problem; // completes "frame list NAME ..."
    };
    // The words in brackets come from the detail string, so these rows depend on the exact
    // messages. The number 1e999 is too large for a double and is reported as format -1 instead of
    // being converted to some arbitrary integer.
    const Case cases[] = {
        {"empty text", "", FrameListStatus::NotPropertyList, "is not a property list (No document element found)"},
        {"not XML", "<plist><dict>", FrameListStatus::NotPropertyList,
         "is not a property list (Start-end tags mismatch)"},
        {"no top dictionary", "<plist><array/></plist>", FrameListStatus::NotPropertyList,
         "is not a property list (no top dictionary)"},
        {"frames not a dictionary", "<plist><dict><key>frames</key><array/></dict></plist>", FrameListStatus::NoFrames,
         "has no frames"},
        {"unknown format", plist("<key>a.png</key><dict/>", "<key>format</key><integer>9</integer>"),
         FrameListStatus::UnknownFormat, "has unknown format 9"},
        {"format beyond any number", plist("<key>a.png</key><dict/>", "<key>format</key><real>1e999</real>"),
         FrameListStatus::UnknownFormat, "has unknown format -1"},
    };
    for (const Case& c : cases) {
        FrameList list;
        std::string detail;
        const FrameListStatus status = parseFrameList(c.text, list, detail);
        EXPECT_EQ(status, c.status) << c.what;
        EXPECT_EQ(frameListProblem(status, list, detail), c.problem) << c.what;
        // A refused text must not leave half-read frames in the list.
        EXPECT_TRUE(list.frames.empty()) << c.what;
    }
}

TEST(FrameListTest, DamagedEntriesAreCountedAndTheRestKeptWithTheirAliases) {
    // Only the first entry is usable. The others have a coordinate that is not a number, a width
    // of 1e39, which is beyond the float range of about 3.4e38, no rectangle, and a string in
    // place of a dictionary. That makes the 4 skipped entries expected below.
    const std::string frames =
        "<key>good.png</key><dict><key>textureRect</key><string>{{1,2},{8,4}}</string><key>spriteSize</key>"
        "<string>{8,4}</string><key>aliases</key><array><string>other name.png</string></array></dict>"
        "<key>nan.png</key><dict><key>textureRect</key><string>{{nan,0},{4,4}}</string></dict>"
        "<key>huge.png</key><dict><key>textureRect</key><string>{{0,0},{1e39,4}}</string></dict>"
        "<key>norect.png</key><dict><key>spriteSize</key><string>{4,4}</string></dict>"
        "<key>notadict.png</key><string>hello</string>";
    FrameList list;
    std::string detail;
    ASSERT_EQ(parseFrameList(plist(frames, "<key>format</key><integer>3</integer><key>textureFileName</key>"
                                           "<string>plain.png</string><key>realTextureFileName</key>"
                                           "<string>real.png</string>"),
                             list, detail),
              FrameListStatus::Read);
    // Both names are given, and the real texture name wins over the plain one.
    EXPECT_EQ(list.textureFile, "real.png");
    // The metadata has no size, which is not an error: the size just stays zero.
    EXPECT_EQ(list.textureSize, Size());
    EXPECT_EQ(list.skipped, 4);
    ASSERT_EQ(list.frames.size(), 1u);
    EXPECT_EQ(list.frames[0].name, "good.png");
    EXPECT_EQ(list.frames[0].rect, Rect(1, 2, 8, 4));
    EXPECT_EQ(list.frames[0].aliases, std::vector<std::string>{"other name.png"});
}

TEST(FrameListTest, ThePictureIsTheOneTheListNamesElseTheListsOwnName) {
    FrameList named;
    named.textureFile = "sheet-hd.png";
    FrameList unnamed;
    EXPECT_EQ(framePictureName(named, "Game Screen.plist"), "sheet-hd.png");
    // The ".plist" ending is replaced, not added to; the name below has no ending, so ".png" is
    // appended and its folder kept.
    EXPECT_EQ(framePictureName(unnamed, "Game Screen.plist"), "Game Screen.png");
    EXPECT_EQ(framePictureName(unnamed, "sheets/menu"), "sheets/menu.png");
}

TEST(FrameListTest, AFrameLiesInsideItsPictureByTheSizeItIsStoredAt) {
    struct Case {
        Rect rect;
        bool rotated;
        bool inside; // in a 128 x 64 picture
    };
    // A rotated frame takes up its height across and its width down. At x = 100, a rotated 8 x 28
    // frame ends at 100 + 28 = 128, just inside, while 8 x 40 ends at 140. A rotated 64 x 100
    // frame fills 100 x 64 and fits, though upright it would be too high. Touching the edge counts
    // as inside, as 96 + 32 = 128 shows.
    const Case cases[] = {
        {Rect(96, 0, 32, 64), false, true}, {Rect(0, 40, 16, 32), false, false}, {Rect(100, 0, 8, 28), true, true},
        {Rect(100, 0, 8, 40), true, false}, {Rect(0, 0, 64, 100), true, true},   {Rect(0, 0, 129, 1), false, false},
    };
    for (const Case& c : cases) {
        FrameListEntry frame;
        frame.rect = c.rect;
        frame.rotated = c.rotated;
        EXPECT_EQ(frameLiesInside(frame, 128, 64), c.inside)
            << c.rect.origin.x << "," << c.rect.origin.y << " " << c.rect.size.width << "x" << c.rect.size.height
            << (c.rotated ? " rotated" : "");
    }
}

} // namespace
} // namespace engine
