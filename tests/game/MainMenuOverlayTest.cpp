#include "OverlayFixture.h"

#include "gameplay/GamePlayScene.h"
#include "menus/SettingsLayer.h"

#include "engine/Notifications.h"

#include <algorithm>

namespace {

class MainMenuOverlayTest : public OverlayFixture {
protected:
    void SetUp() override {
        OverlayFixture::SetUp();
        fillGameState(4, {1.0, 1.0, 1.0, 1.0}, 0, "rocket.png", 1.0);
    }

    std::size_t effectCount(const std::string& name) const {
        const auto played = effectsPlayed();
        return static_cast<std::size_t>(std::count(played.begin(), played.end(), name));
    }

    static bool menusEnabled(MainMenuLayer* layer) {
        return layer->getLevelMenu()->isEnabled() && layer->getSecondMenu()->isEnabled();
    }
    static bool menusDisabled(MainMenuLayer* layer) {
        return !layer->getLevelMenu()->isEnabled() && !layer->getSecondMenu()->isEnabled();
    }
};

TEST_F(MainMenuOverlayTest, SettingsOpensAtOnceAboveTheMenuWhichIgnoresInputUntilItCloses) {
    MainMenuLayer* layer = openMenu();
    ASSERT_NE(layer, nullptr);
    tap(layer->getSecondItems()[0]);
    auto* settings = dynamic_cast<SettingsLayer*>(layer->getOpenOverlay());
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->getParent(), layer);
    EXPECT_EQ(settings->getLocalZOrder(), MainMenuLayer::kOverlayZOrder);
    EXPECT_EQ(settings->getOpacity(), 255);
    EXPECT_TRUE(menusDisabled(layer));
    EXPECT_EQ(host->callsOf("settingViewed").size(), 1u);
    EXPECT_TRUE(effectsPlayed().empty()) << "opening an overlay plays no sound";

    // Keys go to the panel, not to the menu behind it.
    release(engine::KEY_DOWN_ARROW);
    EXPECT_EQ(layer->getSelectedItem(), 0);
    EXPECT_EQ(settings->getSelectedMode(), SettingsLayer::kSpeedMenuTag);
    tap(layer->getLevelItems()[2]);
    EXPECT_TRUE(effectsPlayed().empty());

    release(engine::KEY_ESCAPE);
    EXPECT_FALSE(h.exited());
    EXPECT_EQ(layer->getOpenOverlay(), nullptr);
    EXPECT_FALSE(layer->isOverlayOpen());
    EXPECT_TRUE(menusEnabled(layer));

    tap(layer->getSecondItems()[0]);
    EXPECT_EQ(host->callsOf("settingViewed").size(), 2u);
}

TEST_F(MainMenuOverlayTest, TheControllerOpensAndClosesSettingsAndTheHighlightStaysOnItsIcon) {
    KIVControllerLayer::controllerConnected = true;
    MainMenuLayer* layer = openMenu();
    ASSERT_NE(layer, nullptr);
    releaseButton(engine::CONTROLLER_BUTTON_A);
    auto* settings = dynamic_cast<SettingsLayer*>(layer->getOpenOverlay());
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(highlighted(settings->getFlagItems()), std::set<int>{0});
    releaseButton(engine::CONTROLLER_BUTTON_B);
    EXPECT_EQ(layer->getOpenOverlay(), nullptr);
    EXPECT_EQ(highlighted(layer->getSecondItems()), std::set<int>{0});
    releaseButton(engine::CONTROLLER_DPAD_DOWN);
    EXPECT_EQ(layer->getSelectedItem(), 1);
}

TEST_F(MainMenuOverlayTest, BackClosesTheOpenOverlayWithoutItsDelegateAndASecondBackEndsTheGame) {
    MainMenuLayer* layer = openMenu();
    ASSERT_NE(layer, nullptr);
    layer->secondMenuCallback(0);
    ASSERT_NE(layer->getOpenOverlay(), nullptr);
    engine::NotificationCenter::getInstance()->postNotification("BACK");
    h.step();
    EXPECT_EQ(layer->getOpenOverlay(), nullptr);
    for (engine::Node* child : layer->getChildren()) {
        EXPECT_EQ(dynamic_cast<SettingsLayer*>(child), nullptr);
    }
    EXPECT_TRUE(menusEnabled(layer));
    EXPECT_FALSE(h.exited());
    engine::NotificationCenter::getInstance()->postNotification("BACK");
    EXPECT_TRUE(h.exited());
}

TEST_F(MainMenuOverlayTest, ATouchOnCloseAndEscapeInOneFrameCloseTheOverlayOnce) {
    MainMenuLayer* layer = openMenu();
    ASSERT_NE(layer, nullptr);
    layer->secondMenuCallback(0);
    auto* settings = dynamic_cast<SettingsLayer*>(layer->getOpenOverlay());
    ASSERT_NE(settings, nullptr);
    tapWithoutStep(settings->getCloseButton());
    h.director()->getEventDispatcher()->dispatchKeyPressed(engine::KEY_ESCAPE);
    h.director()->getEventDispatcher()->dispatchKeyReleased(engine::KEY_ESCAPE);
    h.step();
    EXPECT_EQ(layer->getOpenOverlay(), nullptr);
    EXPECT_TRUE(menusEnabled(layer));
    EXPECT_FALSE(h.exited()) << "the Escape that followed the close reached the menu in the same frame";
}

// ---- a level chosen never starts twice ----

TEST_F(MainMenuOverlayTest, ALevelChosenWhileTheMainObjectWigglesKeepsTheIconsShut) {
    MainMenuLayer* layer = openMenu();
    ASSERT_NE(layer, nullptr);
    queueWordOrder();
    layer->secondMenuCallback(4); // 1.0 s of wiggle
    h.advance(0.5);
    tap(layer->getLevelItems()[1]); // 1.0 s of wiggle too, ends after the main object's
    h.advance(0.6);                 // the main object has stopped
    EXPECT_TRUE(menusDisabled(layer));
    tap(layer->getSecondItems()[0]);
    layer->secondMenuCallback(0);
    EXPECT_EQ(layer->getOpenOverlay(), nullptr);
    layer->mainMenuCallback(2);
    h.advance(0.6);
    EXPECT_NE(fadingTo<GamePlayScene>(), nullptr);
    EXPECT_EQ(GameManger::currentLevel, 1);
    EXPECT_EQ(effectCount("effects/characterSound1.mp3"), 1u);
    EXPECT_EQ(effectCount("effects/characterSound2.mp3"), 0u);
    EXPECT_EQ(host->callsOf("levelSelected").size(), 1u);
}

TEST_F(MainMenuOverlayTest, AnOverlayClosedWhileALevelIsStartingLeavesTheMenuShut) {
    MainMenuLayer* layer = openMenu();
    ASSERT_NE(layer, nullptr);
    queueWordOrder();
    layer->secondMenuCallback(0);
    auto* settings = dynamic_cast<SettingsLayer*>(layer->getOpenOverlay());
    ASSERT_NE(settings, nullptr);
    layer->mainMenuCallback(3); // a choice that slipped past the disabled menus
    settings->crossClicked();
    EXPECT_TRUE(menusDisabled(layer));
    tap(layer->getLevelItems()[0]);
    release(engine::KEY_ENTER);
    h.advance(1.2);
    EXPECT_EQ(GameManger::currentLevel, 3);
    EXPECT_EQ(host->callsOf("levelSelected").size(), 1u);
    EXPECT_EQ(effectCount("effects/characterSound0.mp3"), 0u);
}

} // namespace
