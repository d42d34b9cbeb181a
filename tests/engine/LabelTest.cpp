/*
 * Checks how text labels measure, render, place and colour themselves. Some tests only query the
 * label, since its size and texture can be read without drawing a frame. The others attach an
 * offscreen target, run an empty scene, add a label, step one frame and judge the pixels read
 * back. Those pixel rows count from the top while the scene's y axis points up, so the drawing
 * tests flip y before comparing.
 */
#include "Harness.h"
#include "MediaFixtures.h"

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Texture.h"
#include "sdl/OffscreenView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace engine {
namespace test {
namespace {

class LabelTest : public EngineTest {
protected:
    // The default size of 24 is relied on by the render-count cases: setting 24 again has to count
    // as no change.
    Label* make(const std::string& text, float size = 24) { return Label::createWithTTF(text, testFontPath(), size); }
};

TEST_F(LabelTest, ContentSizeIsTheRenderedTextAndTheBoxScalesWithTheNode) {
    Label* one = make("a");
    Label* three = make("aaa");
    Label* big = make("a", 48);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(one->getTexture(), nullptr);
    EXPECT_EQ(one->getContentSize(), one->getTexture()->getContentSize());
    EXPECT_GT(one->getContentSize().width, 0);
    // The factor is 2.5 rather than 3 because padding or rounding may keep three glyphs from
    // measuring exactly three times one.
    EXPECT_GT(three->getContentSize().width, 2.5f * one->getContentSize().width);
    EXPECT_EQ(three->getContentSize().height, one->getContentSize().height);
    EXPECT_GT(big->getContentSize().height, 1.8f * one->getContentSize().height);
    EXPECT_EQ(one->getAnchorPoint(), Vec2(0.5f, 0.5f));

    three->setScale(2);
    EXPECT_FLOAT_EQ(three->getBoundingBox().size.width, 2 * three->getContentSize().width);
    EXPECT_FLOAT_EQ(three->getBoundingBox().size.height, 2 * three->getContentSize().height);

    Label* empty = make("");
    EXPECT_EQ(empty->getContentSize(), Size());
    // No frame is stepped between the change and the size check, so the label has to measure
    // itself inside setString.
    empty->setString("aaa");
    EXPECT_EQ(empty->getContentSize(), three->getContentSize()) << "the size is right straight after setString";
}

struct RenderCase {
    const char* name;
    std::function<void(Label*)> change;
    unsigned renders;
};

TEST_F(LabelTest, RendersAgainOnlyWhenTextFontOrSizeChange) {
    const std::string otherFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    // Each row holds one change and the number of extra renders it may cause. Colour, opacity and
    // transform expect 0, so they must take effect without rendering the text again.
    const RenderCase cases[] = {
        {"same text", [](Label* l) { l->setString("cat"); }, 0},
        {"new text", [](Label* l) { l->setString("dog"); }, 1},
        {"text colour", [](Label* l) { l->setTextColor(Color4B(166, 166, 166, 255)); }, 0},
        {"node colour", [](Label* l) { l->setColor(Color3B(0, 0, 0)); }, 0},
        {"opacity", [](Label* l) { l->setOpacity(128); }, 0},
        {"position and scale",
         [](Label* l) {
             l->setPosition(5, 5);
             l->setScale(3);
         },
         0},
        {"same size", [](Label* l) { l->setFontSize(24); }, 0},
        {"new size", [](Label* l) { l->setFontSize(30); }, 1},
        {"new font", [otherFont](Label* l) { l->setTTFConfig(TTFConfig(otherFont, 24)); }, 1},
        {"dimensions", [](Label* l) { l->setDimensions(200, 50); }, 1},
        {"single-line alignment", [](Label* l) { l->setAlignment(TextHAlignment::CENTER); }, 0},
    };
    for (const RenderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh label for each case keeps one change from affecting the next, and gives the
        // "same text" and "same size" rows the values they repeat.
        Label* label = make("cat");
        const unsigned before = label->getRenderCount();
        // Creation itself renders once, so the count below is taken as a difference from here.
        EXPECT_EQ(before, 1u);
        c.change(label);
        EXPECT_EQ(label->getRenderCount() - before, c.renders);
    }
}

TEST_F(LabelTest, DimensionsFixTheBoxAndAlignmentPlacesTheText) {
    // Judged by where the glyphs' pixels land inside a 300 x 100 box filling the target.
    OffscreenView* target = OffscreenView::create(Size(300, 100));
    target->attachToDirector();
    Scene* scene = h.runEmptyScene();
    struct Case {
        const char* name;
        TextHAlignment h;
        TextVAlignment v;
        float centreX, centreY; // where the lit pixels' centre should be, as fractions of the box (y up)
    };
    const Case cases[] = {{"left top", TextHAlignment::LEFT, TextVAlignment::TOP, 0.f, 1.f},
                          {"centred", TextHAlignment::CENTER, TextVAlignment::CENTER, 0.5f, 0.5f},
                          {"right bottom", TextHAlignment::RIGHT, TextVAlignment::BOTTOM, 1.f, 0.f}};
    // Measured without a box, this is the room the glyphs need; what the box has beyond it is the
    // slack that alignment distributes.
    const Size text = make("hi", 24)->getContentSize();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Label* label = Label::createWithTTF("hi", testFontPath(), 24, Size(300, 100), c.h, c.v);
        EXPECT_EQ(label->getContentSize(), Size(300, 100));
        // With the anchor at the lower-left corner and the position left at its default, the
        // label's box covers the target exactly, so pixel and box coordinates agree.
        label->setAnchorPoint(Vec2(0, 0));
        scene->addChild(label);
        h.step();
        // The limits start inverted, so a frame without lit pixels leaves maxX at -1 and the
        // assertion after the scan catches it.
        int minX = 300, maxX = -1, minY = 100, maxY = -1;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 300; ++x) {
                // Half brightness ignores the faint antialiased rims of the glyphs.
                if (target->readPixel(x, y).r > 128) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    // Flips the row to y up: row 0, the top one, becomes 99.
                    minY = std::min(minY, 99 - y);
                    maxY = std::max(maxY, 99 - y);
                }
            }
        }
        ASSERT_GE(maxX, 0) << "nothing drawn";
        // The lit block stays within the text's own box placed by the alignment.
        const float left = c.centreX * (300 - text.width), bottom = c.centreY * (100 - text.height);
        EXPECT_GE(minX, left - 1);
        EXPECT_LE(maxX, left + text.width + 1);
        EXPECT_GE(minY, bottom - 1);
        EXPECT_LE(maxY, bottom + text.height + 1);
        // Without this the next case's frame would show this label's pixels too.
        label->removeFromParent();
    }
}

TEST_F(LabelTest, MissingFontLogsAndGivesAnEmptyLabel) {
    Label* label = Label::createWithTTF("hello", "Nowhere-Font.ttf", 24);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(h.logContains("missing font: Nowhere-Font.ttf"));
    EXPECT_EQ(label->getContentSize(), Size());
    EXPECT_EQ(label->getTexture(), nullptr);
    label->setString("still nothing");
    EXPECT_EQ(label->getContentSize(), Size());
    // The string is kept although nothing could be rendered from it, which is what the last check
    // of this test depends on.
    EXPECT_EQ(label->getString(), "still nothing");
    EXPECT_FALSE(label->setTTFConfig(TTFConfig("Nowhere-Font.ttf", 30)));
    // A usable font brings the stored string to life: the width becomes positive with no further
    // setString.
    EXPECT_TRUE(label->setTTFConfig(TTFConfig(testFontPath(), 30)));
    EXPECT_GT(label->getContentSize().width, 0);
}

TEST_F(LabelTest, GlyphsAreDrawnInTheTextColourInsideTheBoxOnly) {
    OffscreenView* target = OffscreenView::create(Size(200, 80));
    target->attachToDirector();
    Scene* scene = h.runEmptyScene();
    Label* label = make("Ham", 40);
    label->setTextColor(Color4B(255, 0, 0, 255));
    label->setPosition(100, 40);
    scene->addChild(label);
    h.step();
    const Rect box = label->getBoundingBox();
    int inside = 0, outside = 0, wrongColour = 0;
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 200; ++x) {
            const Color4B p = target->readPixel(x, y);
            // Pure black is the untouched background; whatever else is found must have come from
            // the label.
            if (p.r == 0 && p.g == 0 && p.b == 0) {
                continue;
            }
            // Takes the pixel's centre and flips y, so pixel (0, 0) becomes (0.5, 79.5).
            const Vec2 design(x + 0.5f, 80 - y - 0.5f);
            (box.containsPoint(design) ? inside : outside)++;
            // Red blended over black only gets darker, so green or blue above a small tolerance
            // means a wrong tint.
            if (p.g > 10 || p.b > 10) {
                ++wrongColour;
            }
        }
    }
    // Guards the two zero checks below, which an empty frame would pass as well.
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(wrongColour, 0);
}

} // namespace
} // namespace test
} // namespace engine
