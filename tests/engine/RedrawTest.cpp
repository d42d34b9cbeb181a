// A frame is drawn only when something visible changed; what is on screen after every frame is still exactly
// what drawing the whole scene would show. The frame statistics and their display.

#include "Harness.h"
#include "MediaFixtures.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/FrameStatistics.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "engine/Transition.h"
#include "engine/VisibleChange.h"
#include "sdl/OffscreenView.h"
#include "sdl/SdlRenderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

namespace engine {
namespace test {
namespace {

const Color4B kRed(255, 0, 0, 255), kBlue(0, 0, 255, 255), kWhite(255, 255, 255, 255);

class RedrawTest : public OffscreenTest {
protected:
    void SetUp() override {
        OffscreenTest::SetUp();
        writeSolidPng(h.tempDir() + "assets/red16.png", 16, 16, kRed);
        writeSolidPng(h.tempDir() + "assets/blue16.png", 16, 16, kBlue);
        writeSolidPng(h.tempDir() + "assets/dot.png", 4, 4, kWhite);
        scene = h.runEmptyScene();
        reference = RefPtr<OffscreenView>(OffscreenView::create(target->getFrameSize()));
    }

    // Whether the frame on screen is what a full draw of the running scene gives now.
    ::testing::AssertionResult screenMatchesAFullDraw() {
        reference->drawNode(h.director()->getRunningScene());
        SDL_Surface* shown = target->getSurface();
        SDL_Surface* full = reference->getSurface();
        for (int y = 0; y < shown->h; ++y) {
            const auto* a = static_cast<const std::uint8_t*>(shown->pixels) + y * shown->pitch;
            const auto* b = static_cast<const std::uint8_t*>(full->pixels) + y * full->pitch;
            if (std::memcmp(a, b, static_cast<std::size_t>(shown->w) * 4) != 0) {
                return ::testing::AssertionFailure() << "row " << y << " differs";
            }
        }
        return ::testing::AssertionSuccess();
    }

    void playEveryKindOfChange(const std::function<void(int frame)>& drawnFrame);

    Scene* scene = nullptr;
    RefPtr<OffscreenView> reference;
};

// Every kind of change, one at a time with still stretches between them: after each frame the screen shows
// what a full draw shows, and the still stretches draw nothing. `redrawn` (when given) hears each drawn frame.
void RedrawTest::playEveryKindOfChange(const std::function<void(int frame)>& drawnFrame) {
    Sprite* a = Sprite::create("red16.png");
    a->setPosition(20, 20);
    scene->addChild(a);
    Node* group = Node::create();
    scene->addChild(group);
    Sprite* b = Sprite::create("blue16.png");
    b->setPosition(28, 28);
    group->addChild(b);
    Sprite* added = nullptr;
    ParticleSystem* sparks = nullptr;
    Scene* next = nullptr;

    // Frame number -> change made by a timer-like hook at the start of that frame.
    const std::map<int, std::function<void()>> changes = {
        {10, [&] { a->setPosition(30, 22); }},
        {20, [&] { b->setVisible(false); }},
        {30, [&] { b->setVisible(true); }},
        {40, [&] { group->setOpacity(100); }},
        {50, [&] { group->setColor(Color3B(0, 255, 0)); }},
        {60, [&] { a->setLocalZOrder(5); }},
        {70,
         [&] {
             a->setSpriteFrame(SpriteFrame::create(TextureCache::getInstance()->load("blue16.png"), Rect(0, 0, 8, 16),
                                                   false, Vec2(), Size(8, 16)));
         }},
        {80, [&] { a->setFlippedX(true); }},
        {85, [&] { a->setScale(1.5f); }},
        {90, [&] { a->setRotation(30); }},
        {95, [&] { a->setAnchorPoint(Vec2(0, 0)); }},
        {100, [&] { a->setBlendMode(BlendMode::Additive); }},
        {105,
         [&] {
             added = Sprite::create("red16.png");
             added->setPosition(50, 50);
             scene->addChild(added);
         }},
        {110, [&] { added->removeFromParent(); }},
        {115, [&] { a->runAction(MoveBy::create(0.25f, Vec2(-10, 5))); }},
        {140,
         [&] {
             sparks = ParticleSystem::createWithTotalParticles(20);
             sparks->setTexture(TextureCache::getInstance()->load("dot.png"));
             sparks->setDuration(0.2f);
             sparks->setEmissionRate(60);
             sparks->setLife(0.3f);
             sparks->setSpeed(40);
             sparks->setAngleVar(180);
             sparks->setStartSize(4);
             sparks->setEndSize(4);
             sparks->setStartColor(Color4F(1, 1, 1, 1));
             sparks->setEndColor(Color4F(1, 1, 1, 0));
             sparks->setPosition(32, 32);
             scene->addChild(sparks);
         }},
        {200,
         [&] {
             next = Scene::create();
             Sprite* c = Sprite::create("red16.png");
             c->setPosition(32, 32);
             next->addChild(c);
             h.director()->replaceScene(TransitionFade::create(0.5f, next));
         }},
    };
    int drawn = 0;
    int drawnInStillStretches = 0;
    for (int frame = 1; frame <= 280; ++frame) {
        auto change = changes.find(frame);
        if (change != changes.end()) {
            change->second();
        }
        h.step();
        ASSERT_TRUE(screenMatchesAFullDraw()) << "after frame " << frame;
        if (h.director()->wasLastFrameDrawn()) {
            ++drawn;
            if (drawnFrame) {
                drawnFrame(frame);
            }
            // Still: between the set changes, outside the move (115-130), the sparks (140-175) and the fade.
            const bool moving = (frame > 115 && frame <= 131) || (frame > 140 && frame <= 176) || frame > 200;
            if (change == changes.end() && frame > 1 && !moving) {
                ++drawnInStillStretches;
            }
        }
    }
    EXPECT_EQ(drawnInStillStretches, 0);
    EXPECT_LT(drawn, 140) << "of 280 frames";
    EXPECT_EQ(h.director()->getRunningScene(), next);
}

TEST_F(RedrawTest, EveryFrameShowsWhatAFullDrawShowsAndStillFramesDrawNothing) {
    playEveryKindOfChange(nullptr);
}

// Kept frame: only the rectangles that changed are drawn again, and every frame still matches a full draw.
TEST_F(RedrawTest, AKeptFrameRedrawsOnlyWhatChangedAndStillShowsWhatAFullDrawShows) {
    SdlRenderer* renderer = target->getRenderer();
    renderer->setKeepsFrame(true);
    const float whole = target->getFrameSize().width * target->getFrameSize().height;
    int partial = 0;
    playEveryKindOfChange([&](int frame) {
        float area = 0;
        for (const Rect& r : renderer->getRedrawnLastFrame()) {
            area += r.size.width * r.size.height;
        }
        EXPECT_GT(area, 0.f) << "frame " << frame << " was drawn and redrew nothing";
        if (area < whole / 2) {
            ++partial;
        }
    });
    EXPECT_GT(partial, 20) << "most changes here touch a small part of the screen";
}

// Two things that move, drawn first and last, with a still one drawn between them, and then a picture that comes
// and goes before the still one: only the places of what moved, came or went are drawn again, not the still
// one's, and every frame still matches a full draw.
TEST_F(RedrawTest, AKeptFrameLeavesAStillPictureDrawnBetweenTwoMoversAlone) {
    h.view()->setDesignResolutionSize(32, 32, ResolutionPolicy::ExactFit);
    reference->setDesignResolutionSize(32, 32, ResolutionPolicy::ExactFit);
    SdlRenderer* renderer = target->getRenderer();
    renderer->setKeepsFrame(true);
    Sprite* first = Sprite::create("red16.png");
    Sprite* still = Sprite::create("red16.png");
    Sprite* last = Sprite::create("red16.png");
    for (Sprite* s : {first, still, last}) {
        s->setScale(0.25f);
    }
    first->setPosition(4, 4);
    still->setPosition(16, 16);
    last->setPosition(28, 28);
    scene->addChild(first, 0);
    scene->addChild(still, 1);
    scene->addChild(last, 2);
    h.step();
    const float sx = target->getFrameSize().width / 32.f, sy = target->getFrameSize().height / 32.f;
    const Rect stillPixels((16 - 2) * sx, (32 - 16 - 2) * sy, 4 * sx, 4 * sy);
    const RefPtr<Sprite> come(Sprite::create("blue16.png")); // held while it is off the scene
    come->setScale(0.25f);
    come->setPosition(6, 26);
    for (int frame = 0; frame < 8; ++frame) {
        first->setPositionX(first->getPositionX() + 1);
        last->setPositionY(last->getPositionY() - 1);
        if (frame == 4) {
            scene->addChild(come.get(), 0); // drawn after the first mover, before the still picture
        } else if (frame == 6) {
            come->removeFromParent();
        }
        h.step();
        ASSERT_TRUE(h.director()->wasLastFrameDrawn());
        EXPECT_TRUE(screenMatchesAFullDraw()) << "frame " << frame;
        ASSERT_FALSE(renderer->getRedrawnLastFrame().empty());
        for (const Rect& r : renderer->getRedrawnLastFrame()) {
            EXPECT_FALSE(r.intersectsRect(stillPixels))
                << "frame " << frame << " redrew " << r.origin.x << ", " << r.origin.y << " " << r.size.width << " x "
                << r.size.height << " over the still picture";
        }
    }
}

// Something that moves under a still opaque picture, peeking out at its edge and then wholly under it: only what
// shows around the picture is drawn again, and every frame still matches a full draw.
TEST_F(RedrawTest, AKeptFrameDrawsNothingOfAChangeUnderAStillOpaquePicture) {
    h.view()->setDesignResolutionSize(32, 32, ResolutionPolicy::ExactFit);
    reference->setDesignResolutionSize(32, 32, ResolutionPolicy::ExactFit);
    SdlRenderer* renderer = target->getRenderer();
    renderer->setKeepsFrame(true);
    Sprite* under = Sprite::create("red16.png");
    under->setScale(0.25f);
    under->setPosition(5, 16);
    Sprite* cover = Sprite::create("blue16.png");
    cover->setScale(1.5f); // design 4..28 both ways
    cover->setPosition(16, 16);
    scene->addChild(under, 0);
    scene->addChild(cover, 1);
    h.step();
    const float sx = target->getFrameSize().width / 32.f, sy = target->getFrameSize().height / 32.f;
    // The cover's pixels, a design unit in from each edge.
    const Rect inside(5 * sx, 5 * sy, 22 * sx, 22 * sy);
    for (int frame = 0; frame < 10; ++frame) {
        under->setPositionX(under->getPositionX() + 1); // from peeking out at the left edge to wholly under
        h.step();
        ASSERT_TRUE(h.director()->wasLastFrameDrawn());
        EXPECT_TRUE(screenMatchesAFullDraw()) << "frame " << frame;
        for (const Rect& r : renderer->getRedrawnLastFrame()) {
            EXPECT_FALSE(r.intersectsRect(inside))
                << "frame " << frame << " redrew " << r.origin.x << ", " << r.origin.y << " " << r.size.width << " x "
                << r.size.height << " under the cover";
        }
        if (frame >= 4) {
            EXPECT_TRUE(renderer->getRedrawnLastFrame().empty()) << "frame " << frame << ": wholly under the cover";
        }
    }
}

// A kept frame in a letterbox (a window of another shape than the design area): what moves is redrawn where the
// design area lies, and the bars stay clear.
TEST_F(RedrawTest, AKeptFrameInALetterboxRedrawsWhereTheDesignAreaLies) {
    h.view()->setDesignResolutionSize(32, 32, ResolutionPolicy::ExactFit);
    useTarget(Size(128, 64)); // the design area becomes 64 x 64 pixels at x 32..96
    target->setKeepsAspect(true);
    target->getRenderer()->setKeepsFrame(true);
    reference = RefPtr<OffscreenView>(OffscreenView::create(Size(128, 64)));
    reference->setDesignResolutionSize(32, 32, ResolutionPolicy::ExactFit);
    reference->setKeepsAspect(true);
    Sprite* s = Sprite::create("red16.png");
    s->setScale(0.25f); // 4 x 4 design units
    s->setPosition(4, 4);
    scene->addChild(s);
    h.step();
    EXPECT_TRUE(screenMatchesAFullDraw());
    for (const Vec2& to : {Vec2(28, 28), Vec2(16, 4), Vec2(2, 30)}) {
        s->setPosition(to);
        h.step();
        EXPECT_TRUE(screenMatchesAFullDraw()) << "after the move to " << to.x << ", " << to.y;
        // Two pixels a design unit, from x 32 and from the top: the sprite's centre pixel is red.
        EXPECT_EQ(target->readPixel(32 + static_cast<int>(to.x) * 2, 64 - static_cast<int>(to.y) * 2), kRed)
            << "the sprite at " << to.x << ", " << to.y;
    }
    for (const int x : {0, 31, 96, 127}) {
        EXPECT_EQ(target->readPixel(x, 32), Color4B(0, 0, 0, 255)) << "bar pixel " << x;
    }
}

TEST_F(RedrawTest, ASettingThatKeepsItsValueAndAnActionThatChangesNothingDrawNothing) {
    Sprite* a = Sprite::create("red16.png");
    a->setPosition(20, 20);
    scene->addChild(a);
    h.step();
    a->runAction(Sequence::create({DelayTime::create(1.0f), CallFunc::create([a] { a->setVisible(true); })}));
    a->setPosition(20, 20);
    a->setOpacity(255);
    h.steps(90);
    EXPECT_FALSE(h.director()->wasLastFrameDrawn());
    EXPECT_EQ(h.director()->getFrameStatistics().drawnFrames(), 1u);

    // A label that gets the text it already has is still; a new text is drawn once.
    Label* label = Label::createWithTTF("7", testFontPath(), 12);
    ASSERT_NE(label, nullptr);
    scene->addChild(label);
    h.step();
    EXPECT_TRUE(h.director()->wasLastFrameDrawn());
    label->setString("7");
    h.step();
    EXPECT_FALSE(h.director()->wasLastFrameDrawn());
    label->setString("8");
    h.step();
    EXPECT_TRUE(h.director()->wasLastFrameDrawn());
    EXPECT_TRUE(screenMatchesAFullDraw());
}

// Scripted runs look at a few frames only: with a filter a change waits for the next frame it allows.
TEST_F(RedrawTest, ADrawFilterHoldsAChangeUntilAnAllowedFrame) {
    Sprite* a = Sprite::create("red16.png");
    scene->addChild(a);
    h.director()->setDrawFilter([](unsigned long long frame) { return frame % 10 == 0; });
    std::vector<unsigned long long> drawnFrames;
    for (int frame = 1; frame <= 40; ++frame) {
        if (frame == 3 || frame == 11 || frame == 12) {
            a->setPositionX(static_cast<float>(frame));
        }
        h.step();
        if (h.director()->wasLastFrameDrawn()) {
            drawnFrames.push_back(h.director()->getTotalFrames());
        }
    }
    EXPECT_EQ(drawnFrames, (std::vector<unsigned long long>{10, 20}));
    EXPECT_TRUE(screenMatchesAFullDraw());
}

TEST_F(RedrawTest, TheStatisticsDisplayShowsInTheCornerAndItsSummaryIsLoggedAtTheEnd) {
    Sprite* a = Sprite::create("red16.png");
    a->setPosition(32, 32);
    scene->addChild(a);
    h.step();
    const Color4B corner = target->readPixel(2, 62);
    h.director()->setDisplayStats(true);
    h.step();
    EXPECT_TRUE(h.director()->wasLastFrameDrawn());
    EXPECT_FALSE(near(target->readPixel(2, 62), corner, 0)) << "the display's backing darkens the corner";
    EXPECT_EQ(h.director()->getFrameStatistics().lastDrawCalls(), 1u) << "the scene's own draw calls";
    EXPECT_EQ(h.director()->getFrameStatistics().lastQuads(), 1u);
    // Refreshed twice a second on a still screen, not every frame.
    int drawn = 0;
    for (int i = 0; i < 60; ++i) {
        h.step();
        drawn += h.director()->wasLastFrameDrawn() ? 1 : 0;
    }
    EXPECT_EQ(drawn, 2);
    h.director()->end();
    EXPECT_EQ(h.logCount("frame statistics: "), 1u);
}

TEST(FrameStatisticsTest, PercentilesWorstAndFramesOverABudget) {
    FrameStatistics s;
    // 100 frames: 1 ms each but for a 20 ms and a 40 ms one; 50 of them drawn with 3 calls and 10 quads.
    for (int i = 0; i < 100; ++i) {
        const double ms = i == 10 ? 20.0 : i == 20 ? 40.0 : 1.0;
        s.addFrame(ms / 1000.0, i % 2 == 0, 3, 10);
    }
    EXPECT_EQ(s.frames(), 100u);
    EXPECT_EQ(s.drawnFrames(), 50u);
    EXPECT_NEAR(s.percentileMs(0.5), 1.0, 0.011);
    EXPECT_NEAR(s.percentileMs(0.99), 20.0, 0.011);
    EXPECT_DOUBLE_EQ(s.worstMs(), 40.0);
    EXPECT_EQ(s.framesOver(16.7), 2u);
    EXPECT_DOUBLE_EQ(s.meanDrawCalls(), 3.0);
    EXPECT_DOUBLE_EQ(s.meanQuads(), 10.0);
    EXPECT_NE(s.summary().find("100 frames, 50 drawn"), std::string::npos) << s.summary();
    s.reset();
    EXPECT_EQ(s.frames(), 0u);
    EXPECT_EQ(s.percentileMs(0.5), 0.0);
}

} // namespace
} // namespace test
} // namespace engine
