/*
 * Checks where sprites end up, how they are tinted and when they are drawn, against numbers worked
 * out by hand. The fixture writes small pictures and puts a recording renderer in the director's
 * place for one. A test then either asks a sprite for its geometry directly, or adds it to a
 * running empty scene, steps a frame and reads the recorded quads. Quads are found by index, so
 * draw order matters: a parent comes before its children unless their z is negative. The corners
 * of a quad run bottom-left, bottom-right, top-right, top-left.
 */
#include "Harness.h"
#include "MediaFixtures.h"

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace test {
namespace {

// The three pictures differ in size, so a wrong picture shows up in the measurements as well as in
// the texture pointer.
class SpriteTest : public EngineTest {
protected:
    void SetUp() override {
        writeSolidPng(h.tempDir() + "assets/box40x20.png", 40, 20, Color4B(255, 0, 0, 255));
        writeSolidPng(h.tempDir() + "assets/box10.png", 10, 10, Color4B(0, 255, 0, 255));
        writeSolidPng(h.tempDir() + "assets/sheet.png", 100, 100, Color4B(0, 0, 255, 255));
        h.director()->setRenderer(&recorder);
    }
    // The recorder is a member of this class and is destroyed before the base class part, so the
    // director has to let go of its pointer here.
    void TearDown() override { h.director()->setRenderer(nullptr); }

    // Tests that draw twice count on the recorder holding the latest frame only: the opacity test
    // expects an empty list after a second step.
    void drawFrame() { h.step(); }

    RecordingRenderer recorder;
};

// The tolerance absorbs float rounding from the rotations. A failure is reported at the lines in
// this helper, so `what` has to say which point was meant.
void expectPoint(const Vec2& actual, const Vec2& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

// Takes no label of its own; callers that loop over cases name the case with SCOPED_TRACE.
void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-3);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-3);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3);
}

struct BoxCase {
    const char* name;
    float scaleX, scaleY, rotation;
    bool flipX;
    Rect expected; // a 40 x 20 picture placed at (100, 100)
};

TEST_F(SpriteTest, BoundingBoxFollowsScaleAndRotationButNotMirroring) {
    // The anchor is the centre, so each box stays centred on (100, 100). A quarter turn makes 40 x
    // 20 into 20 x 40, starting at (100 - 10, 100 - 20) = (90, 80). The last case doubles to 80 x
    // 40 and turns to 40 x 80, starting at (80, 60).
    const BoxCase cases[] = {
        {"plain", 1, 1, 0, false, Rect(80, 90, 40, 20)},
        {"scaled unevenly", 2, 0.5f, 0, false, Rect(60, 95, 80, 10)},
        {"quarter turn", 1, 1, 90, false, Rect(90, 80, 20, 40)},
        {"half turn", 1, 1, 180, false, Rect(80, 90, 40, 20)},
        {"mirrored", 1, 1, 0, true, Rect(80, 90, 40, 20)},
        {"turned and scaled", 2, 2, -90, false, Rect(80, 60, 40, 80)},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new sprite for each case keeps the scale, rotation and mirroring of one case out of
        // the next.
        Sprite* s = Sprite::create("box40x20.png");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getContentSize(), Size(40, 20));
        EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
        s->setPosition(100, 100);
        s->setScaleX(c.scaleX);
        s->setScaleY(c.scaleY);
        s->setRotation(c.rotation);
        s->setFlippedX(c.flipX);
        expectRect(s->getBoundingBox(), c.expected);
    }
}

TEST_F(SpriteTest, ChildIsDrawnWithItsParentsPositionRotationAndScale) {
    Scene* scene = h.runEmptyScene();
    Sprite* parent = Sprite::create("box40x20.png");
    parent->setPosition(200, 100);
    parent->setScale(2);
    parent->setRotation(90);
    Sprite* child = Sprite::create("box10.png");
    child->setPosition(0, 0); // the parent's bottom-left corner
    parent->addChild(child);
    scene->addChild(parent);

    // Parent space (0, 0) is 20, 10 from the parent's anchor: doubled to (-40, -20), turned clockwise to
    // (-20, 40), then moved to the parent's position.
    expectPoint(child->convertToWorldSpace(Vec2(5, 5)), Vec2(180, 140), "child anchor in the world");

    drawFrame();
    ASSERT_EQ(recorder.quads.size(), 2u);
    // Index 1 is the child, since the parent is drawn first. Its corners lie 5 from its anchor,
    // which lands at (180, 140). Bottom-left (-5, -5) doubles to (-10, -10), turns clockwise to
    // (-10, 10) and ends at (170, 150).
    const RecordingRenderer::Quad& q = recorder.quads[1];
    EXPECT_EQ(q.texture, child->getTexture());
    expectPoint(q.corners[0].position, Vec2(170, 150), "bottom-left");
    expectPoint(q.corners[1].position, Vec2(170, 130), "bottom-right");
    expectPoint(q.corners[2].position, Vec2(190, 130), "top-right");
    expectPoint(q.corners[3].position, Vec2(190, 150), "top-left");
}

TEST_F(SpriteTest, MirroringSwapsThePictureNotTheChildren) {
    Scene* scene = h.runEmptyScene();
    Sprite* s = Sprite::create("box40x20.png");
    s->setPosition(100, 100);
    Sprite* child = Sprite::create("box10.png");
    // The child covers 0..10 in the parent, whose lower-left is at (80, 90) in the world. If
    // mirroring reached the children, it would show up at x 110..120 instead of 80..90.
    child->setPosition(5, 5);
    s->addChild(child);
    scene->addChild(s);
    s->setFlippedX(true);
    drawFrame();
    ASSERT_EQ(recorder.quads.size(), 2u);
    // Mirroring moves the corner positions and leaves the texture coordinates alone: corner 0
    // still reads texture x 0 but sits at x 120, and corner 1 reads 1 at x 80.
    const auto& mirrored = recorder.quads[0];
    // The left-hand corners now show the picture's right edge.
    EXPECT_NEAR(mirrored.corners[0].position.x, 120, 1e-3);
    EXPECT_NEAR(mirrored.corners[0].texCoord.x, 0, 1e-6);
    EXPECT_NEAR(mirrored.corners[1].position.x, 80, 1e-3);
    EXPECT_NEAR(mirrored.corners[1].texCoord.x, 1, 1e-6);
    // The child keeps its place at the parent's lower-left.
    expectPoint(recorder.quads[1].corners[0].position, Vec2(80, 90), "child bottom-left");
}

struct TrimCase {
    const char* name;
    bool flipX, flipY;
    Rect expectedLocal; // the trimmed picture inside the 100 x 80 untrimmed box
};

TEST_F(SpriteTest, TrimmedFrameKeepsItsUntrimmedSizeAndSitsAtItsOffset) {
    Texture* sheet = TextureCache::getInstance()->load("sheet.png");
    ASSERT_NE(sheet, nullptr);
    // 40 x 30 kept of a 100 x 80 picture; its centre 5 right of and 10 below the untrimmed centre.
    SpriteFrame* frame = SpriteFrame::create(sheet, Rect(10, 20, 40, 30), false, Vec2(5, -10), Size(100, 80));
    // The untrimmed centre is (50, 40), so the offset puts the trimmed centre at (55, 30), and
    // taking off half of 40 x 30 gives (35, 15). Mirroring negates the offset on its own axis:
    // centre (45, 30) gives (25, 15), and centre (55, 50) gives (35, 35).
    const TrimCase cases[] = {
        {"upright", false, false, Rect(35, 15, 40, 30)},
        {"mirrored", true, false, Rect(25, 15, 40, 30)},
        {"upside down", false, true, Rect(35, 35, 40, 30)},
    };
    for (const TrimCase& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* s = Sprite::createWithSpriteFrame(frame);
        EXPECT_EQ(s->getContentSize(), Size(100, 80));
        s->setFlippedX(c.flipX);
        s->setFlippedY(c.flipY);
        QuadVertex q[4];
        ASSERT_TRUE(s->getLocalQuad(q));
        // Mirroring changes which corner lies left or lowest, so the extent is gathered from all
        // four corners instead of being read from corners 0 and 2.
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (const QuadVertex& v : q) {
            minX = std::fmin(minX, v.position.x);
            maxX = std::fmax(maxX, v.position.x);
            minY = std::fmin(minY, v.position.y);
            maxY = std::fmax(maxY, v.position.y);
        }
        expectRect(Rect(minX, minY, maxX - minX, maxY - minY), c.expectedLocal);
    }
}

TEST_F(SpriteTest, RotatedFrameSamplesTheStoredRectangleTurned) {
    Texture* sheet = TextureCache::getInstance()->load("sheet.png");
    // Upright 40 x 30, stored turned clockwise as 30 x 40 at (10, 20) of a 100 x 100 sheet.
    Sprite* s =
        Sprite::createWithSpriteFrame(SpriteFrame::create(sheet, Rect(10, 20, 40, 30), true, Vec2(), Size(40, 30)));
    // The frame's rectangle is given in upright size even when stored turned. On the sheet the
    // block covers x 10..40 and y 20..60, which gives texture x 0.1..0.4 and y 0.2..0.6.
    EXPECT_EQ(s->getContentSize(), Size(40, 30));
    QuadVertex q[4];
    ASSERT_TRUE(s->getLocalQuad(q));
    // The picture's top-left corner is the stored block's top-right one, and so on round the corners.
    expectPoint(q[3].texCoord, Vec2(0.4f, 0.2f), "top-left");
    // Going along the picture's top edge, texture x stays at 0.4 while y runs from 0.2 to 0.6: the
    // upright width of 40 is read down the sheet.
    expectPoint(q[2].texCoord, Vec2(0.4f, 0.6f), "top-right");
    expectPoint(q[1].texCoord, Vec2(0.1f, 0.6f), "bottom-right");
    expectPoint(q[0].texCoord, Vec2(0.1f, 0.2f), "bottom-left");
}

TEST_F(SpriteTest, OpacityAndColourOfAncestorsTintTheQuad) {
    Scene* scene = h.runEmptyScene();
    Node* group = Node::create();
    group->setOpacity(128);
    group->setColor(Color3B(255, 0, 0));
    Sprite* s = Sprite::create("box10.png");
    s->setOpacity(128);
    group->addChild(s);
    scene->addChild(group);
    drawFrame();
    ASSERT_EQ(recorder.quads.size(), 1u);
    const Color4B c = recorder.quads[0].corners[0].color;
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 0);
    // Opacities multiply: 128 * 128 / 255 is about 64.25, and the tolerance of 1 leaves the
    // rounding open.
    EXPECT_NEAR(c.a, 64, 1);

    // The sprite's own opacity is still 128; the ancestor's zero alone makes the product zero.
    group->setOpacity(0);
    drawFrame();
    EXPECT_TRUE(recorder.quads.empty()) << "a fully transparent sprite is not sent at all";
}

TEST_F(SpriteTest, DrawOrderIsZThenOrderOfAddition) {
    Scene* scene = h.runEmptyScene();
    Texture* a = TextureCache::getInstance()->load("box10.png");
    Texture* b = TextureCache::getInstance()->load("box40x20.png");
    Texture* c = TextureCache::getInstance()->load("sheet.png");
    Sprite* parent = Sprite::createWithTexture(a);
    Sprite* front = Sprite::createWithTexture(b);
    Sprite* back = Sprite::createWithTexture(c);
    // Created before `sameZFirst` but added after it, so an order that followed creation would
    // fail.
    Sprite* sameZSecond = Sprite::createWithTexture(c);
    Sprite* sameZFirst = Sprite::createWithTexture(b);
    parent->addChild(front, 2);
    parent->addChild(back, -1);
    parent->addChild(sameZFirst, 1);
    parent->addChild(sameZSecond, 1);
    scene->addChild(parent);
    drawFrame();
    ASSERT_EQ(recorder.quads.size(), 5u);
    // The two siblings at z 1 carry different textures, so swapping them would give c, a, c, b, b
    // and be noticed.
    const Texture* expected[] = {c, a, b, c, b}; // back, parent, the two z = 1 in order, front
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(recorder.quads[i].texture, expected[i]) << "quad " << i;
    }
}

TEST_F(SpriteTest, MissingPictureGivesAnEmptySpriteThatCanTakeAFrameLater) {
    Scene* scene = h.runEmptyScene();
    Sprite* byName = Sprite::createWithSpriteFrameName("nope.png");
    Sprite* byFile = Sprite::create("nothere.png");
    // Creation hands back a usable sprite even when the picture is missing; the failure shows only
    // in the log, the zero size and the absence of quads.
    ASSERT_NE(byName, nullptr);
    ASSERT_NE(byFile, nullptr);
    EXPECT_TRUE(h.logContains("missing sprite frame: nope.png"));
    EXPECT_TRUE(h.logContains("nothere.png"));
    EXPECT_EQ(byName->getContentSize(), Size());
    EXPECT_EQ(byFile->getBoundingBox().size, Size());
    scene->addChild(byName);
    scene->addChild(byFile);
    drawFrame();
    EXPECT_TRUE(recorder.quads.empty());

    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::create(TextureCache::getInstance()->load("box10.png"),
                                                                        Rect(0, 0, 10, 10), false, Vec2(),
                                                                        Size(10, 10)),
                                                    "late.png");
    byName->setSpriteFrame("late.png");
    EXPECT_EQ(byName->getContentSize(), Size(10, 10));
    drawFrame();
    // One quad, not two: `byFile` was given no frame and still draws nothing.
    EXPECT_EQ(recorder.quads.size(), 1u);
}

TEST_F(SpriteTest, SettingAMissingFrameByNameKeepsThePictureShown) {
    Sprite* s = Sprite::create("box10.png");
    SpriteFrame* before = s->getSpriteFrame();
    s->setSpriteFrame("absent.png");
    EXPECT_EQ(s->getSpriteFrame(), before);
    EXPECT_EQ(h.logCount("missing sprite frame: absent.png"), 1u);
}

TEST_F(SpriteTest, CoversOpaquelyOnlyWhereEveryTexelItCanReadIsFullyOpaqueAndDrawnSo) {
    // 40 x 20: the left half opaque, the right half clear.
    writePng(h.tempDir() + "assets/half.png", 40, 20,
             [](int x, int) { return x < 20 ? Color4B(9, 9, 9, 255) : Color4B(0, 0, 0, 0); });
    Scene* scene = h.runEmptyScene();
    Node* parent = Node::create();
    scene->addChild(parent);
    // Asked rectangles are in world coordinates. At scale 2 the box is x 60..140, y 80..120 and
    // the opaque half x 60..100, so x 62..95 is covered, though at scale 1 it would start left of
    // the picture.
    struct Case {
        const char* what;
        Rect asked;
        float scale;
        // 254 is a single step below opaque, and that is already enough to refuse.
        std::uint8_t opacity;
        BlendMode blend;
        bool parentShown;
        bool covers;
    };
    // The sprite's box at scale 1 is x 80..120, y 90..110; its opaque half x 80..100.
    const Case cases[] = {
        {"inside the opaque half", Rect(82, 92, 13, 16), 1, 255, BlendMode::Alpha, true, true},
        {"one texel short of the clear half", Rect(80, 90, 19, 20), 1, 255, BlendMode::Alpha, true, true},
        {"up to the clear half: its edge texel is read", Rect(80, 90, 20, 20), 1, 255, BlendMode::Alpha, true, false},
        {"across into the clear half", Rect(90, 95, 20, 5), 1, 255, BlendMode::Alpha, true, false},
        {"past the picture", Rect(70, 95, 20, 5), 1, 255, BlendMode::Alpha, true, false},
        {"grown: the opaque half is wider", Rect(62, 82, 33, 36), 2, 255, BlendMode::Alpha, true, true},
        {"faded", Rect(82, 92, 13, 16), 1, 254, BlendMode::Alpha, true, false},
        {"added, not blended", Rect(82, 92, 13, 16), 1, 255, BlendMode::Additive, true, false},
        {"its parent hidden", Rect(82, 92, 13, 16), 1, 255, BlendMode::Alpha, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sprite* sprite = Sprite::create("half.png");
        ASSERT_NE(sprite, nullptr);
        sprite->setPosition(100, 100);
        sprite->setScale(c.scale);
        sprite->setOpacity(c.opacity);
        sprite->setBlendMode(c.blend);
        // The parent is shared by all cases, so its visibility is set anew each round.
        parent->setVisible(c.parentShown);
        // Has to come before the question, because a sprite outside the scene covers nothing, as
        // the check after its removal shows.
        parent->addChild(sprite);
        EXPECT_EQ(sprite->coversOpaquely(c.asked), c.covers);
        sprite->removeFromParent();
        // Same rectangle as the first case, which was covered a moment earlier, so there only the
        // removal can explain the change.
        EXPECT_FALSE(sprite->coversOpaquely(Rect(82, 92, 13, 16))) << "off the stage nothing is drawn";
    }
}

} // namespace
} // namespace test
} // namespace engine
