// What an opaque overlay hides on the main menu stands still and is not drawn; when the overlay closes the menu
// is exactly where it would have been had it run all along.

#include "MediaFixtures.h"
#include "OverlayFixture.h"

#include "engine/Texture.h"
#include "engine/TextureCache.h"

#include <algorithm>
#include <functional>

namespace {

struct Look {
    float x, y, rotation, scaleX, scaleY;
    int opacity;
    bool visible;
    bool operator==(const Look& o) const {
        return x == o.x && y == o.y && rotation == o.rotation && scaleX == o.scaleX && scaleY == o.scaleY &&
               opacity == o.opacity && visible == o.visible;
    }
};

Look lookOf(const engine::Node* n) {
    return Look{n->getPositionX(), n->getPositionY(), n->getRotation(), n->getScaleX(),
                n->getScaleY(),    n->getOpacity(),   n->isVisible()};
}

// Every node under the menu layer, in drawing order.
std::vector<Look> looksUnder(const engine::Node* layer) {
    std::vector<Look> looks;
    std::function<void(const engine::Node*)> walk = [&](const engine::Node* n) {
        for (const engine::Node* child : n->getChildren()) {
            looks.push_back(lookOf(child));
            walk(child);
        }
    };
    walk(layer);
    return looks;
}

class MainMenuCoverTest : public OverlayFixture {
protected:
    void SetUp() override {
        OverlayFixture::SetUp();
        // One star (flashing from 4 s to 6 s), button 0 with a fading shadow.
        fillGameState(4, {1.0, 1.0, 1.0, 1.0}, 1, "", 1.0, 10, 60.f);
    }

    // The frame `name` as a fully opaque picture of `width` x `height`.
    void paint(const std::string& name, int width, int height) {
        const std::string path =
            engine::test::writeSolidPng(h.tempDir() + "cover-" + name + ".png", width, height, {20, 30, 90, 255});
        engine::Texture* texture = engine::TextureCache::getInstance()->load(path);
        ASSERT_NE(texture, nullptr);
        ASSERT_TRUE(texture->isRegionOpaque(0, 0, width, height));
        const float w = static_cast<float>(width), hgt = static_cast<float>(height);
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(
            engine::SpriteFrame::create(texture, engine::Rect(0, 0, w, hgt), false, engine::Vec2(),
                                        engine::Size(w, hgt)),
            name);
    }
};

TEST_F(MainMenuCoverTest, WhatAnOpaqueOverlayHidesStandsStillUndrawnAndCatchesUpWhenItCloses) {
    struct Case {
        int icon;
        const char* picture;
        int width, height;
        bool starHidden; // the star at the top edge sticks out of a panel that leaves the edge free
    };
    const Case cases[] = {
        {2, "creditScreen.jpg", 1024, 768, true},
        {1, "guideScreen-1.jpg", 1024, 768, true},
        {0, "settingsBackground.png", 1000, 700, false},
    };
    openMenu(); // every run below replaces a menu, so that each starts alike
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        // The menu as it runs when nothing can be hidden: the overlay's picture is not known to be opaque.
        MainMenuLayer* plain = openMenu();
        ASSERT_NE(plain, nullptr);
        h.advance(3.5);
        plain->secondMenuCallback(c.icon);
        h.advance(4.0);
        EXPECT_FALSE(plain->getCoverHold().isHolding());
        plain->backButtonPressed();
        h.advance(0.55);
        const std::vector<Look> expected = looksUnder(plain);

        paint(c.picture, c.width, c.height);
        MainMenuLayer* layer = openMenu();
        ASSERT_NE(layer, nullptr);
        engine::Node* star = nullptr;
        for (engine::Node* child : layer->getChildren()) {
            if (child->getPosition() == engine::Vec2(50, 700)) {
                star = child;
            }
        }
        ASSERT_NE(star, nullptr);
        h.advance(3.5);
        layer->secondMenuCallback(c.icon);
        h.advance(1.5); // the pages are faded in by now
        ASSERT_TRUE(layer->getCoverHold().isHolding());
        const std::vector<engine::Node*> held = layer->getCoverHold().heldNodes();
        const auto isHeld = [&](const engine::Node* n) { return std::find(held.begin(), held.end(), n) != held.end(); };
        EXPECT_EQ(isHeld(star), c.starHidden);
        std::vector<Look> before;
        for (const engine::Node* n : held) {
            before.push_back(lookOf(n));
            EXPECT_FALSE(n->isVisible() && n->getParent() == layer) << "a hidden node is still drawn";
        }
        const Look starBefore = lookOf(star);
        h.advance(2.5); // the star's flash and a shadow's fade pass meanwhile
        std::vector<Look> after;
        for (const engine::Node* n : held) {
            after.push_back(lookOf(n));
        }
        EXPECT_TRUE(before == after) << "something hidden moved";
        EXPECT_EQ(lookOf(star) == starBefore, c.starHidden) << "the star shows: it goes on flashing";

        layer->backButtonPressed();
        EXPECT_FALSE(layer->getCoverHold().isHolding());
        h.advance(0.55);
        EXPECT_TRUE(looksUnder(layer) == expected) << "after the overlay the menu is not where it would have been";

        // The next case's picture is picture-less again.
        addFrame(c.picture, static_cast<float>(c.width), static_cast<float>(c.height));
    }
}

} // namespace
