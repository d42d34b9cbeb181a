// What keyboard and remote players see beside the highlight: the settings overlay's focus ring, which tells the
// focused button apart from the choice in force, and the main menu's key-help strip.

#include "OverlayFixture.h"

#include "input/FocusRing.h"
#include "menus/KeyHelpStrip.h"
#include "menus/SettingsLayer.h"

#include "engine/Label.h"

#include <string>
#include <vector>

namespace {

class FocusAndKeyHelpTest : public OverlayFixture {
protected:
    void SetUp() override {
        OverlayFixture::SetUp();
        fillGameState(4, {1.0, 1.0, 1.0, 1.0}, 0, "rocket.png", 1.0);
    }

    template <class T> static T* childOf(engine::Node* parent) {
        for (engine::Node* child : parent->getChildren()) {
            if (auto* found = dynamic_cast<T*>(child)) {
                return found;
            }
        }
        return nullptr;
    }

    // The box of `item` in the overlay's coordinates (its menu stands at the origin).
    static engine::Rect boxOf(const engine::MenuItem* item) { return item->getBoundingBox(); }

    // The caption of flag `i` (a child of the flag) in the panel's coordinates.
    static engine::Rect flagCaption(SettingsLayer* s, int i) {
        engine::MenuItem* flag = s->getFlagItems()[i];
        const engine::Rect b = s->getFlagCaptions()[i]->getBoundingBox();
        const engine::Vec2 low = s->convertToNodeSpace(flag->convertToWorldSpace(b.origin));
        const engine::Vec2 high =
            s->convertToNodeSpace(flag->convertToWorldSpace(engine::Vec2(b.getMaxX(), b.getMaxY())));
        return engine::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
    }

    // A flag lights with its caption under it.
    static engine::Rect flagAndCaption(SettingsLayer* s, int i) {
        return unite(boxOf(s->getFlagItems()[i]), flagCaption(s, i));
    }

    static engine::Rect unite(const engine::Rect& a, const engine::Rect& b) {
        const float left = std::min(a.getMinX(), b.getMinX()), bottom = std::min(a.getMinY(), b.getMinY());
        return engine::Rect(left, bottom, std::max(a.getMaxX(), b.getMaxX()) - left,
                            std::max(a.getMaxY(), b.getMaxY()) - bottom);
    }

    static bool encloses(const engine::Rect& outer, const engine::Rect& inner) {
        return outer.getMinX() <= inner.getMinX() && outer.getMinY() <= inner.getMinY() &&
               outer.getMaxX() >= inner.getMaxX() && outer.getMaxY() >= inner.getMaxY();
    }

    void pressAndRelease(char key) {
        release(key == 'u'   ? engine::KEY_UP_ARROW
                : key == 'd' ? engine::KEY_DOWN_ARROW
                : key == 'l' ? engine::KEY_LEFT_ARROW
                : key == 'r' ? engine::KEY_RIGHT_ARROW
                             : engine::KEY_ENTER);
    }

    void pressKeys(const char* keys) {
        for (const char* k = keys; *k; ++k) {
            pressAndRelease(*k);
        }
    }

    // The settings alone, opened with the aus flag's accent in force.
    SettingsLayer* settingsOnAus() {
        settings()->setIntegerForKey("ACCENT", 0);
        return showAlone(SettingsLayer::create());
    }
};

TEST_F(FocusAndKeyHelpTest, TheSettingsRingSurroundsTheFocusedButtonsAndNotTheChoiceInForce) {
    // Keys from the aus flag, which is also the accent in force; the ring must then stand elsewhere.
    struct Case {
        const char* keys;
        std::function<engine::Rect(SettingsLayer*)> focused;
        bool awayFromTheChoice; // the aus flag, chosen, has its centre outside the ring
    };
    const Case cases[] = {
        {"", [](SettingsLayer* s) { return flagAndCaption(s, 0); }, false},
        {"r", [](SettingsLayer* s) { return flagAndCaption(s, 1); }, true},
        {"rr", [](SettingsLayer* s) { return flagAndCaption(s, 2); }, true},
        // The on radio lights with its caption: one ring round both.
        {"l", [](SettingsLayer* s) { return unite(boxOf(s->getMusicItems()[1]), boxOf(s->getMusicItems()[2])); }, true},
        {"ld", [](SettingsLayer* s) { return unite(boxOf(s->getMusicItems()[0]), boxOf(s->getMusicItems()[3])); },
         true},
        // A speed icon lights with the caption under it.
        {"dr",
         [](SettingsLayer* s) {
             return unite(boxOf(s->getSpeedItems()[1]), s->getSpeedCaptions()[1]->getBoundingBox());
         },
         true},
        // Choosing the uk flag with Enter: the ring stays on it, now the choice too.
        {"re", [](SettingsLayer* s) { return flagAndCaption(s, 1); }, true},
    };
    KIVControllerLayer::controllerConnected = true;
    for (const Case& c : cases) {
        SettingsLayer* s = settingsOnAus();
        ASSERT_NE(s, nullptr);
        FocusRing* ring = childOf<FocusRing>(s);
        ASSERT_NE(ring, nullptr);
        pressKeys(c.keys);
        const engine::Rect focused = c.focused(s);
        EXPECT_TRUE(ring->isVisible()) << c.keys;
        EXPECT_EQ(ring->getSurrounded(), focused) << c.keys;
        EXPECT_TRUE(encloses(ring->getBoundingBox(), focused)) << c.keys;
        // The ring is drawn in front of the buttons.
        EXPECT_GT(ring->getLocalZOrder(), s->getChildByTag(SettingsLayer::kFlagMenuTag)->getLocalZOrder());
        const engine::Rect aus = boxOf(s->getFlagItems()[0]);
        const engine::Vec2 ausCentre(aus.getMidX(), aus.getMidY());
        EXPECT_EQ(!ring->getBoundingBox().containsPoint(ausCentre), c.awayFromTheChoice) << c.keys;
    }
}

TEST_F(FocusAndKeyHelpTest, TheRingTakesInTheFocusedButtonsCaptionInsteadOfCrossingIt) {
    // The captions stand close under their flags and icons: a ring round the picture alone would cut their tops.
    struct Case {
        const char* keys;
        std::function<engine::Rect(SettingsLayer*)> caption; // in the panel's coordinates
    };
    const Case cases[] = {
        {"", [](SettingsLayer* s) { return flagCaption(s, 0); }},
        {"r", [](SettingsLayer* s) { return flagCaption(s, 1); }},
        {"rr", [](SettingsLayer* s) { return flagCaption(s, 2); }},
        {"l", [](SettingsLayer* s) { return boxOf(s->getMusicItems()[2]); }},
        {"ld", [](SettingsLayer* s) { return boxOf(s->getMusicItems()[3]); }},
        {"d", [](SettingsLayer* s) { return s->getSpeedCaptions()[0]->getBoundingBox(); }},
        {"dr", [](SettingsLayer* s) { return s->getSpeedCaptions()[1]->getBoundingBox(); }},
        {"drr", [](SettingsLayer* s) { return s->getSpeedCaptions()[2]->getBoundingBox(); }},
    };
    KIVControllerLayer::controllerConnected = true;
    for (const Case& c : cases) {
        SettingsLayer* s = settingsOnAus();
        ASSERT_NE(s, nullptr);
        FocusRing* ring = childOf<FocusRing>(s);
        ASSERT_NE(ring, nullptr);
        pressKeys(c.keys);
        ASSERT_TRUE(ring->isVisible()) << c.keys;
        // Inside the ring's band, not under it.
        const engine::Rect outer = ring->getBoundingBox();
        const engine::Rect inner(outer.getMinX() + FocusRing::kWidth, outer.getMinY() + FocusRing::kWidth,
                                 outer.size.width - 2 * FocusRing::kWidth, outer.size.height - 2 * FocusRing::kWidth);
        EXPECT_TRUE(encloses(inner, c.caption(s))) << "keys \"" << c.keys << "\"";
    }
}

TEST_F(FocusAndKeyHelpTest, WithoutAControllerTheRingWaitsForTheFirstKey) {
    KIVControllerLayer::controllerConnected = false;
    SettingsLayer* s = showAlone(SettingsLayer::create());
    ASSERT_NE(s, nullptr);
    FocusRing* ring = childOf<FocusRing>(s);
    ASSERT_NE(ring, nullptr);
    EXPECT_FALSE(ring->isVisible());
    pressAndRelease('d');
    EXPECT_TRUE(ring->isVisible());
    EXPECT_EQ(ring->getSurrounded(), unite(boxOf(s->getSpeedItems()[0]), s->getSpeedCaptions()[0]->getBoundingBox()));
    s->unhighlightOption();
    EXPECT_FALSE(ring->isVisible());
}

TEST_F(FocusAndKeyHelpTest, TheKeyHelpStripShowsAtAKeyHidesAtATouchAndLetsBothThrough) {
    KIVControllerLayer::controllerConnected = false;
    MainMenuLayer* layer = openMenu();
    ASSERT_NE(layer, nullptr);
    KeyHelpStrip* strip = childOf<KeyHelpStrip>(layer);
    ASSERT_NE(strip, nullptr);
    const std::string text = strip->getLabel()->getString();
    for (const char* word : {"Arrow", "Enter", "Escape"}) {
        EXPECT_NE(text.find(word), std::string::npos) << word;
    }
    EXPECT_GT(strip->getLocalZOrder(), layer->getLevelMenu()->getLocalZOrder());
    EXPECT_LT(strip->getLocalZOrder(), MainMenuLayer::kOverlayZOrder);

    // Touch-only play never sees it.
    const engine::Size win = h.director()->getWinSize();
    h.director()->getEventDispatcher()->dispatchTouchBegan(1, engine::Vec2(win.width - 1, 1));
    h.director()->getEventDispatcher()->dispatchTouchEnded(1, engine::Vec2(win.width - 1, 1));
    h.advance(1.0);
    EXPECT_FALSE(strip->isVisible());

    // A key shows it, and still moves the highlight as before.
    const int before = layer->getSelectedItem();
    release(engine::KEY_DOWN_ARROW);
    EXPECT_TRUE(strip->isVisible());
    EXPECT_NE(layer->getSelectedItem(), before);
    h.advance(5.0);
    EXPECT_TRUE(strip->isVisible()) << "it stays while keys are in use";

    // A touch hides it and still reaches the menu: the settings icon opens its overlay.
    tap(layer->getSecondItems()[0]);
    EXPECT_FALSE(strip->isVisible());
    EXPECT_NE(dynamic_cast<SettingsLayer*>(layer->getOpenOverlay()), nullptr);
}

} // namespace
