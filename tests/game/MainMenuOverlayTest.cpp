/*
 * Exercises the main menu while an overlay lies above it: who receives input, what is reported to
 * the host, and when the menu becomes usable again. A test opens a fresh menu, brings up an
 * overlay by tap, controller or secondMenuCallback, closes it by key, button or "BACK"
 * notification, then reads getOpenOverlay and the enabled state of both item menus. Calling a
 * callback directly skips the menus' own enabled check, which lets a test act where a tap would be
 * ignored. The tap and release helpers step a frame themselves; after a direct callback or a
 * posted notification the test steps when it needs one.
 */
#include "OverlayFixture.h"

#include "gameplay/GamePlayScene.h"
#include "menus/CreditsLayer.h"
#include "menus/GuideLayer.h"
#include "menus/KIVInfoLayer.h"
#include "menus/SettingsLayer.h"
#include "rules/MenuLayout.h"
#include "startup/GameManger.h"

#include "engine/Notifications.h"

#include <algorithm>
#include <functional>

namespace {

class MainMenuOverlayTest : public OverlayFixture {
protected:
    void SetUp() override {
        OverlayFixture::SetUp();
        // The game state must exist before openMenu builds its layer from it. Each level and the
        // main object wiggle for 1.0 s, and the advances in the level tests below are chosen
        // around that length.
        fillGameState(4, {1.0, 1.0, 1.0, 1.0}, 0, "rocket.png", 1.0);
    }

    // Counts exact names over the effects recorded so far, so a count of 1 also shows that no
    // second start followed.
    std::size_t effectCount(const std::string& name) const {
        const auto played = effectsPlayed();
        return static_cast<std::size_t>(std::count(played.begin(), played.end(), name));
    }

    static bool menusEnabled(MainMenuLayer* layer) {
        return layer->getLevelMenu()->isEnabled() && layer->getSecondMenu()->isEnabled();
    }
    // Not the negation of menusEnabled: with one menu on and the other off both helpers return
    // false, so a half-switched menu fails whichever check is made.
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
    // Choosing a level plays a character sound, so an empty effect list shows that the tap did not
    // get through.
    tap(layer->getLevelItems()[2]);
    EXPECT_TRUE(effectsPlayed().empty());

    release(engine::KEY_ESCAPE);
    // One Escape must be used up by the panel; if the menu saw it as well, the game would end
    // along with the overlay.
    EXPECT_FALSE(h.exited());
    EXPECT_EQ(layer->getOpenOverlay(), nullptr);
    EXPECT_FALSE(layer->isOverlayOpen());
    EXPECT_TRUE(menusEnabled(layer));

    // A second opening is reported again: the host's list is cumulative, hence 2 and not 1.
    tap(layer->getSecondItems()[0]);
    EXPECT_EQ(host->callsOf("settingViewed").size(), 2u);
}

TEST_F(MainMenuOverlayTest, TheControllerOpensAndClosesSettingsAndTheHighlightStaysOnItsIcon) {
    // The flag is static and is set before openMenu, so both the menu and the panel are created
    // with a controller connected.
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
    // Moving from 0 to 1 shows that the controller drives the menu again and that the selection
    // was kept while the panel was open.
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
    // A null getOpenOverlay could also mean a forgotten pointer, so the children are searched to
    // show that the panel really left the layer.
    for (engine::Node* child : layer->getChildren()) {
        EXPECT_EQ(dynamic_cast<SettingsLayer*>(child), nullptr);
    }
    EXPECT_TRUE(menusEnabled(layer));
    EXPECT_FALSE(h.exited());
    // With no overlay left the same notification ends the game, and does so inside the post: no
    // frame is stepped before the check.
    engine::NotificationCenter::getInstance()->postNotification("BACK");
    EXPECT_TRUE(h.exited());
}

TEST_F(MainMenuOverlayTest, ATouchOnCloseAndEscapeInOneFrameCloseTheOverlayOnce) {
    MainMenuLayer* layer = openMenu();
    ASSERT_NE(layer, nullptr);
    layer->secondMenuCallback(0);
    auto* settings = dynamic_cast<SettingsLayer*>(layer->getOpenOverlay());
    ASSERT_NE(settings, nullptr);
    // No frame may pass between the touch and the key, or the two closes would no longer fall in
    // the same frame.
    tapWithoutStep(settings->getCloseButton());
    h.director()->getEventDispatcher()->dispatchKeyPressed(engine::KEY_ESCAPE);
    h.director()->getEventDispatcher()->dispatchKeyReleased(engine::KEY_ESCAPE);
    h.step();
    EXPECT_EQ(layer->getOpenOverlay(), nullptr);
    EXPECT_TRUE(menusEnabled(layer));
    EXPECT_FALSE(h.exited()) << "the Escape that followed the close reached the menu in the same frame";
}

TEST_F(MainMenuOverlayTest, TheThreePagesFadeInOverOneSecondAndEachOpeningIsReportedOnce) {
    struct Case {
        int icon;
        const char* event;
        std::function<bool(engine::Node*)> isPage;
    };
    const Case cases[] = {
        {1, "guideViewed", [](engine::Node* n) { return dynamic_cast<GuideLayer*>(n) != nullptr; }},
        {2, "creditsViewed", [](engine::Node* n) { return dynamic_cast<CreditsLayer*>(n) != nullptr; }},
        {3, "aboutUsViewed", [](engine::Node* n) { return dynamic_cast<KIVInfoLayer*>(n) != nullptr; }},
    };
    for (const Case& c : cases) {
        // Each row replaces the running scene with a new menu, so no selection or overlay carries
        // over from the row before.
        MainMenuLayer* layer = openMenu();
        ASSERT_NE(layer, nullptr);
        tap(layer->getSecondItems()[static_cast<std::size_t>(c.icon)]);
        engine::Node* page = layer->getOpenOverlay();
        ASSERT_TRUE(page && c.isPage(page)) << c.event;
        EXPECT_EQ(page->getLocalZOrder(), MainMenuLayer::kOverlayZOrder);
        // The tap has stepped just one frame, so a page that fades in is still almost invisible.
        EXPECT_LT(page->getOpacity(), 10) << c.event;
        h.advance(0.5);
        EXPECT_NEAR(page->getOpacity(), 128, 8) << c.event;
        // 0.5 s and 0.55 s make 1.05 s, a little past the one-second fade, so the opacity must
        // have reached exactly 255; at the halfway check it was near 255 / 2.
        h.advance(0.55);
        EXPECT_EQ(page->getOpacity(), 255) << c.event;
        EXPECT_TRUE(menusDisabled(layer));
        EXPECT_EQ(host->callsOf(c.event).size(), 1u) << c.event;

        // The close button gives the menu back.
        engine::MenuItem* close = nullptr;
        if (auto* guide = dynamic_cast<GuideLayer*>(page)) {
            close = guide->getCloseButton();
        } else {
            // The row's isPage check has passed, so a page that is no guide is the credits or the
            // maker page, and both are reached through PageOverlayLayer.
            close = static_cast<PageOverlayLayer*>(page)->getCloseButton();
        }
        tap(close);
        EXPECT_EQ(layer->getOpenOverlay(), nullptr) << c.event;
        EXPECT_TRUE(menusEnabled(layer)) << c.event;
        // Still 1 after closing: the report belongs to the opening.
        EXPECT_EQ(host->callsOf(c.event).size(), 1u) << c.event;
    }
}

TEST_F(MainMenuOverlayTest, WithTheControllerIconTwoOpensTheCreditsAndCancelBringsTheHighlightBack) {
    KIVControllerLayer::controllerConnected = true;
    MainMenuLayer* layer = openMenu();
    ASSERT_NE(layer, nullptr);
    releaseButton(engine::CONTROLLER_DPAD_DOWN);
    releaseButton(engine::CONTROLLER_DPAD_DOWN);
    releaseButton(engine::CONTROLLER_BUTTON_A);
    ASSERT_NE(dynamic_cast<CreditsLayer*>(layer->getOpenOverlay()), nullptr);
    releaseButton(engine::CONTROLLER_DPAD_DOWN); // the credits only log it
    // The press went to the credits, so the menu's selection stays at 2, where two presses down
    // from 0 had left it.
    EXPECT_EQ(layer->getSelectedItem(), 2);
    releaseButton(engine::CONTROLLER_BUTTON_B);
    EXPECT_EQ(layer->getOpenOverlay(), nullptr);
    EXPECT_EQ(highlighted(layer->getSecondItems()), std::set<int>{2});
    releaseButton(engine::CONTROLLER_DPAD_DOWN);
    EXPECT_EQ(layer->getSelectedItem(), 3);
    EXPECT_FALSE(h.exited());
}

TEST_F(MainMenuOverlayTest, BackClosesEachPageDirectlyAndTheMenuComesBack) {
    for (int icon : {1, 2, 3}) {
        MainMenuLayer* layer = openMenu();
        ASSERT_NE(layer, nullptr);
        layer->secondMenuCallback(icon);
        ASSERT_NE(layer->getOpenOverlay(), nullptr);
        // Closes at 0.3 s of the one-second fade, so an unfinished fade must not hold back the
        // removal or the menu.
        h.advance(0.3);
        engine::NotificationCenter::getInstance()->postNotification("BACK");
        h.step();
        EXPECT_EQ(layer->getOpenOverlay(), nullptr) << icon;
        EXPECT_TRUE(menusEnabled(layer)) << icon;
        EXPECT_FALSE(h.exited()) << icon;
    }
}

// ---- a level chosen never starts twice ----

TEST_F(MainMenuOverlayTest, ALevelChosenWhileTheMainObjectWigglesKeepsTheIconsShut) {
    MainMenuLayer* layer = openMenu();
    ASSERT_NE(layer, nullptr);
    // Must come before the level is chosen, since that is when the word order is drawn. The
    // default of ten draws matches the ten words per level from fillGameState.
    queueWordOrder();
    // Index 4 is the main object, after icons 0 to 3. It wiggles from 0 to 1.0 s and the level
    // tapped at 0.5 s until 1.5 s, so the check at 1.1 s falls between the two ends.
    layer->secondMenuCallback(4); // 1.0 s of wiggle
    h.advance(0.5);
    tap(layer->getLevelItems()[1]); // 1.0 s of wiggle too, ends after the main object's
    h.advance(0.6);                 // the main object has stopped
    EXPECT_TRUE(menusDisabled(layer));
    // Tries the ways in while the level is starting: a tap on an icon, then the icon and level
    // callbacks called directly. The callbacks must refuse by themselves, as no disabled menu
    // stands before them.
    tap(layer->getSecondItems()[0]);
    layer->secondMenuCallback(0);
    EXPECT_EQ(layer->getOpenOverlay(), nullptr);
    layer->mainMenuCallback(2);
    h.advance(0.6);
    EXPECT_NE(fadingTo<GamePlayScene>(), nullptr);
    // Level 1 was tapped and level 2 was asked for later; the first choice must win, with one
    // sound and one report.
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
    // Closing an overlay normally enables the menus again, but here level 3 is already on its way
    // and they must stay off.
    settings->crossClicked();
    EXPECT_TRUE(menusDisabled(layer));
    tap(layer->getLevelItems()[0]);
    release(engine::KEY_ENTER);
    // Longer than the 1.0 s wiggle, so a second start by the tap or by Enter would have shown in
    // the level, the report count or the sound.
    h.advance(1.2);
    EXPECT_EQ(GameManger::currentLevel, 3);
    EXPECT_EQ(host->callsOf("levelSelected").size(), 1u);
    EXPECT_EQ(effectCount("effects/characterSound0.mp3"), 0u);
}

// Walks the icon table: each icon stands at its own anchor of the game data at its scale, opens an overlay that
// is shown at once or fades in as its row says, and the main object is the item after the table's icons.
TEST_F(MainMenuOverlayTest, EveryIconOfTheTableStandsAtItsAnchorAndOpensItsOverlayAsItsRowSays) {
    MainMenuLayer* layer = openMenu();
    ASSERT_NE(layer, nullptr);
    const auto& icons = rules::secondMenuIcons();
    // An assertion rather than an expectation, because the loop and the last line index the items
    // by the size of the table.
    ASSERT_EQ(layer->getSecondItems().size(), icons.size() + 1) << "the icons and the main object";
    std::vector<engine::Vec2> anchors;
    for (std::size_t i = 0; i < icons.size(); ++i) {
        SCOPED_TRACE(icons[i].name);
        engine::MenuItem* item = layer->getSecondItems()[i];
        EXPECT_EQ(item->getPosition(), GameManger::secondMenuAnchor(icons[i].anchor));
        // The item's own position is added after this check, so it is compared with the earlier
        // icons alone.
        EXPECT_EQ(std::count(anchors.begin(), anchors.end(), item->getPosition()), 0) << "an anchor of its own";
        anchors.push_back(item->getPosition());
        EXPECT_EQ(item->getScale(), icons[i].scale);
        // The tag equals the row index, the same number that secondMenuCallback takes and
        // highlighted() returns.
        EXPECT_EQ(item->getTag(), static_cast<int>(i));

        layer->secondMenuCallback(static_cast<int>(i));
        engine::Node* overlay = layer->getOpenOverlay();
        ASSERT_NE(overlay, nullptr);
        // Read before any frame is stepped: a fading overlay is still near 0, while one shown at
        // once is already opaque.
        EXPECT_EQ(overlay->getOpacity() < 10, icons[i].fadesIn);
        engine::NotificationCenter::getInstance()->postNotification("BACK");
        h.step();
        EXPECT_EQ(layer->getOpenOverlay(), nullptr);
    }
    EXPECT_EQ(layer->getSecondItems()[icons.size()]->getPosition(), engine::Vec2(900, 650)) << "the main object";
}

} // namespace
