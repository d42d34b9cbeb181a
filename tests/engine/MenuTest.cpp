/*
 * Sends touches to a menu through the director's event dispatcher and checks which item is
 * selected, which of its images shows and which callbacks run. The fixture writes the item
 * pictures and runs an empty scene first, since the items load those pictures by name. Items from
 * makeItem append their tag to one shared list when activated, so the list shows both how often
 * and in what order callbacks ran. Touches act as soon as they are dispatched, and the steps of
 * one touch carry the same id. Tests that loop over cases clear the list and remove the menu each
 * time.
 */
#include "Harness.h"
#include "MediaFixtures.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace test {
namespace {

class MenuTest : public EngineTest {
protected:
    void SetUp() override {
        // All three pictures are 40 x 20, so an item keeps its size whichever one it shows.
        writeSolidPng(h.tempDir() + "assets/normal.png", 40, 20, Color4B(255, 255, 255, 255));
        writeSolidPng(h.tempDir() + "assets/pressed.png", 40, 20, Color4B(128, 128, 128, 255));
        writeSolidPng(h.tempDir() + "assets/off.png", 40, 20, Color4B(0, 0, 0, 255));
        scene = h.runEmptyScene();
    }

    // Builds an item centred on the position. Without withDisabled it has no picture for the
    // disabled state. The callback holds the tag by value and the fixture by pointer, so items
    // must not be activated after the test ends.
    MenuItemSprite* makeItem(int tag, const Vec2& position, bool withDisabled = false) {
        MenuItemSprite* item = MenuItemSprite::create(Sprite::create("normal.png"), Sprite::create("pressed.png"),
                                                      withDisabled ? Sprite::create("off.png") : nullptr,
                                                      [this, tag](Ref*) { activations.push_back(tag); });
        item->setTag(tag);
        item->setPosition(position);
        return item;
    }

    EventDispatcher* events() { return h.director()->getEventDispatcher(); }

    Scene* scene = nullptr;
    // Tags of the activated items, in the order their callbacks ran.
    std::vector<int> activations;
};

enum class Phase { Began, Moved, Ended };
// One event of a touch, with the selection expected straight after it.
struct TouchStep {
    Phase phase;
    Vec2 at;
    bool selectedAfter;
};
// A whole touch and the number of callbacks it must cause in total.
struct TouchCase {
    const char* name;
    std::vector<TouchStep> steps;
    std::size_t activations;
};

// The item covers x 80..120, y 90..110.
const Vec2 kOn(100, 100), kEdge(119, 109), kOff(200, 100), kNear(121, 100);

TEST_F(MenuTest, PressSelectsMovingOffUnselectsAndReleaseOverTheSameItemActivates) {
    // The item under the first press is the only candidate for the whole touch. Sliding off
    // unselects it and sliding back selects it again, but a touch that began elsewhere never picks
    // it up. kEdge is one unit inside the item and kNear one unit outside. In the last case no
    // move comes before the release, so the release position itself has to be tested.
    const TouchCase cases[] = {
        {"tap", {{Phase::Began, kOn, true}, {Phase::Ended, kOn, false}}, 1},
        {"tap at the edge", {{Phase::Began, kEdge, true}, {Phase::Ended, kEdge, false}}, 1},
        {"slide off and let go",
         {{Phase::Began, kOn, true}, {Phase::Moved, kNear, false}, {Phase::Ended, kOff, false}},
         0},
        {"slide off and back",
         {{Phase::Began, kOn, true},
          {Phase::Moved, kOff, false},
          {Phase::Moved, kEdge, true},
          {Phase::Ended, kEdge, false}},
         1},
        {"press elsewhere and slide on",
         {{Phase::Began, kOff, false}, {Phase::Moved, kOn, false}, {Phase::Ended, kOn, false}},
         0},
        {"released off without moving", {{Phase::Began, kOn, true}, {Phase::Ended, kOff, false}}, 0},
    };
    for (const TouchCase& c : cases) {
        SCOPED_TRACE(c.name);
        activations.clear();
        // Each case gets a new item and menu, so a selection left by one case cannot affect the
        // next.
        MenuItemSprite* item = makeItem(7, Vec2(100, 100));
        Menu* menu = Menu::createWithItem(item);
        scene->addChild(menu);
        int i = 0;
        for (const TouchStep& s : c.steps) {
            SCOPED_TRACE(i++);
            if (s.phase == Phase::Began) {
                events()->dispatchTouchBegan(1, s.at);
            } else if (s.phase == Phase::Moved) {
                events()->dispatchTouchMoved(1, s.at);
            } else {
                events()->dispatchTouchEnded(1, s.at);
            }
            // Exactly one of the two images is visible at a time, and it has to change together
            // with the selection.
            EXPECT_EQ(item->isSelected(), s.selectedAfter);
            EXPECT_EQ(item->getSelectedImage()->isVisible(), s.selectedAfter);
            EXPECT_EQ(item->getNormalImage()->isVisible(), !s.selectedAfter);
        }
        EXPECT_EQ(activations.size(), c.activations);
        menu->removeFromParent();
    }
}

TEST_F(MenuTest, DisabledMenuOrItemIgnoresTouches) {
    struct Case {
        const char* name;
        bool menuEnabled, itemEnabled;
    };
    // Either switch alone is enough to block a touch, so each case turns off just one of them.
    for (const Case& c : {Case{"menu disabled", false, true}, Case{"item disabled", true, false}}) {
        SCOPED_TRACE(c.name);
        activations.clear();
        MenuItemSprite* item = makeItem(1, Vec2(100, 100), true);
        Menu* menu = Menu::createWithItem(item);
        scene->addChild(menu);
        menu->setEnabled(c.menuEnabled);
        item->setEnabled(c.itemEnabled);
        events()->dispatchTouchBegan(1, kOn);
        EXPECT_FALSE(item->isSelected());
        events()->dispatchTouchEnded(1, kOn);
        EXPECT_TRUE(activations.empty());
        // The disabled picture follows the item's own state; disabling the whole menu does not
        // bring it up.
        EXPECT_EQ(item->getDisabledImage()->isVisible(), !c.itemEnabled);
        menu->removeFromParent();
    }
}

TEST_F(MenuTest, DisablingDuringATouchCancelsIt) {
    MenuItemSprite* item = makeItem(1, Vec2(100, 100));
    Menu* menu = Menu::createWithItem(item);
    scene->addChild(menu);
    events()->dispatchTouchBegan(1, kOn);
    EXPECT_TRUE(item->isSelected());
    // Disabling the menu unselects the pressed item at once, and the release that follows finds no
    // touch to complete.
    menu->setEnabled(false);
    EXPECT_FALSE(item->isSelected());
    events()->dispatchTouchEnded(1, kOn);
    EXPECT_TRUE(activations.empty());

    menu->setEnabled(true);
    events()->dispatchTouchBegan(2, kOn);
    // Here the item is disabled during the press and not the menu, and the release must still not
    // activate it.
    item->setEnabled(false);
    events()->dispatchTouchEnded(2, kOn);
    EXPECT_TRUE(activations.empty());
}

TEST_F(MenuTest, FrontMostItemGetsTheTouchAndItemsKeepTheirTags) {
    // The first item covers x 80 to 120 and the second 90 to 130, so x 105 lies in both and x 85
    // only in the first.
    MenuItemSprite* below = makeItem(1, Vec2(100, 100));
    MenuItemSprite* above = makeItem(2, Vec2(110, 100));
    Menu* menu = Menu::create({below, above});
    scene->addChild(menu);
    EXPECT_EQ(menu->getChildByTag(1), below);
    EXPECT_EQ(menu->getChildByTag(2), above);
    events()->dispatchTouchBegan(1, Vec2(105, 100)); // both cover it; the one added later is on top
    events()->dispatchTouchEnded(1, Vec2(105, 100));
    events()->dispatchTouchBegan(1, Vec2(85, 100)); // only the first
    events()->dispatchTouchEnded(1, Vec2(85, 100));
    EXPECT_EQ(activations, (std::vector<int>{2, 1}));
}

TEST_F(MenuTest, TouchOnATurnedItemIsTestedInItsOwnSpace) {
    MenuItemSprite* item = makeItem(3, Vec2(100, 100));
    item->setRotation(90); // now 20 wide and 40 high
    Menu* menu = Menu::createWithItem(item);
    scene->addChild(menu);
    // Turned about its centre the item covers x 90 to 110 and y 80 to 120. The point (100, 117) is
    // inside only because of the turn, while (115, 100) would hit only the unturned item. One
    // activation therefore shows that the turn is taken into account.
    events()->dispatchTouchBegan(1, Vec2(100, 117));
    events()->dispatchTouchEnded(1, Vec2(100, 117));
    events()->dispatchTouchBegan(1, Vec2(115, 100));
    events()->dispatchTouchEnded(1, Vec2(115, 100));
    EXPECT_EQ(activations, (std::vector<int>{3}));
}

TEST_F(MenuTest, OpacityAndColourPassToTheItemsLabelsAndImages) {
    MenuItemSprite* item = makeItem(1, Vec2(100, 100));
    Label* label = Label::createWithTTF("ab", testFontPath(), 20);
    item->addChild(label, 1);
    Menu* menu = Menu::createWithItem(item);
    scene->addChild(menu);
    // The label and the image keep their own full opacity and white colour, so their displayed
    // values equal the item's. For the same reason setting the item back to 255 restores the label
    // completely.
    item->setOpacity(128);
    item->setColor(Color3B(200, 100, 50));
    EXPECT_EQ(label->getDisplayedOpacity(), 128);
    EXPECT_EQ(item->getNormalImage()->getDisplayedOpacity(), 128);
    EXPECT_EQ(label->getDisplayedColor(), Color3B(200, 100, 50));
    item->setOpacity(255);
    EXPECT_EQ(label->getDisplayedOpacity(), 255);
}

TEST_F(MenuTest, ItemSizeFollowsTheNormalImageAndImagesCanBeReplaced) {
    MenuItemSprite* item = makeItem(1, Vec2(100, 100));
    EXPECT_EQ(item->getContentSize(), Size(40, 20));
    writeSolidPng(h.tempDir() + "assets/wide.png", 60, 30, Color4B(1, 1, 1, 255));
    Node* old = item->getNormalImage();
    // Keeps the old image alive after the item lets go of it, so that its parent can still be
    // checked.
    RefPtr<Node> keep(old);
    item->setNormalImage(Sprite::create("wide.png"));
    EXPECT_EQ(item->getContentSize(), Size(60, 30));
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_EQ(item->getNormalImage()->getParent(), item);
    // The item puts the anchor of a new image at its bottom left corner, so the image fills the
    // item from its origin.
    EXPECT_EQ(item->getNormalImage()->getAnchorPoint(), Vec2(0, 0));
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    EXPECT_FALSE(item->getSelectedImage()->isVisible());
}

TEST_F(MenuTest, CallbackMayRemoveTheMenuOrReplaceTheScene) {
    // The callback takes this variable by reference, because the menu can only be created after
    // the item that goes into it.
    Menu* menu = nullptr;
    MenuItemSprite* item =
        MenuItemSprite::create(Sprite::create("normal.png"), Sprite::create("pressed.png"), [&](Ref* sender) {
            // Records 1 if the sender is the item itself. The comparison comes first because the
            // next lines remove the menu and replace the scene while the item's callback is still
            // running.
            activations.push_back(sender == menu->getChildByTag(5));
            menu->removeFromParent();
            h.director()->replaceScene(Scene::create());
        });
    item->setTag(5);
    item->setPosition(100, 100);
    menu = Menu::createWithItem(item);
    scene->addChild(menu);
    events()->dispatchTouchBegan(1, kOn);
    events()->dispatchTouchEnded(1, kOn);
    // Gives the director frames in which to switch to the new scene.
    h.steps(2);
    EXPECT_EQ(activations, std::vector<int>{1});
    // Only the addresses are compared. The new scene was created while the old one was still
    // running, so the two cannot share an address.
    EXPECT_NE(h.director()->getRunningScene(), scene);
}

TEST_F(MenuTest, ItemActivatesDirectlyOnlyWhenEnabled) {
    MenuItemSprite* item = makeItem(4, Vec2());
    // Needs no touch, menu or scene. The second call, made while the item is disabled, must add
    // nothing to the list.
    item->activate();
    item->setEnabled(false);
    item->activate();
    EXPECT_EQ(activations, std::vector<int>{4});
}

} // namespace
} // namespace test
} // namespace engine
