/*
 * Tests the guide, credits and maker pages on their own, without the main menu, each placed in an
 * empty scene by showAlone. The guide's tests follow its two pages as they slide, by touch and by
 * key, and compare position, arrow rotation and menu state at chosen times. The parameterised
 * tests then run the same closing checks on all three pages through a PageCase, which hides their
 * different types and close methods. A Recorder stands in as delegate and notes how often it was
 * told and whether the page was still in the scene then.
 */
#include "OverlayFixture.h"

#include "menus/CreditsLayer.h"
#include "menus/GuideLayer.h"
#include "menus/KIVInfoLayer.h"

#include "engine/Sprite.h"

#include <functional>

namespace {

// One delegate for all three pages: each dismiss method ends in note(), so the shared tests can
// read the same fields whichever page they run on.
struct Recorder : GuideDelegate, CreditsDelegate, KIVInfoDelegate {
    engine::Node* overlay = nullptr;
    int calls = 0;
    // Tells the order of closing: true when the page still had a parent at the latest call, so the
    // delegate was told before the removal. It stays false while overlay is null.
    bool onScreenAtCall = false;
    void note() {
        ++calls;
        onScreenAtCall = overlay && overlay->getParent() != nullptr;
    }
    void guideDidDismiss() override { note(); }
    void creditsDidDismiss() override { note(); }
    void KIVInfoDidDismiss() override { note(); }
};

class PageOverlayTest : public OverlayFixture {
protected:
    GuideLayer* openGuide(Recorder* delegate = nullptr) {
        GuideLayer* guide = showAlone(GuideLayer::create());
        if (guide && delegate) {
            // The recorder needs the page's pointer before the page can close, or onScreenAtCall
            // would remain false.
            delegate->overlay = guide;
            guide->setDelegate(delegate);
        }
        return guide;
    }

    // Page 1 rests at y 0 with the arrow at 0 degrees, page 2 at y 768, one screen height up, with
    // the arrow at 180.
    void expectPage(GuideLayer* guide, bool first, float y, float degrees, const char* when) {
        EXPECT_EQ(guide->isOnFirstPage(), first) << when;
        EXPECT_NEAR(guide->getPages()->getPositionY(), y, 0.5f) << when;
        EXPECT_NEAR(guide->getArrowItem()->getRotation(), degrees, 0.5f) << when;
    }
};

// ---- the guide ----

TEST_F(PageOverlayTest, TheArrowSlidesToPageTwoInOneSecondAndBackAgain) {
    GuideLayer* guide = openGuide();
    ASSERT_NE(guide, nullptr);
    expectPage(guide, true, 0, 0, "opened");
    // 35 is half of the 70-point button, so its edges keep margins of 1% of the width and 2% of
    // the height: the centre is at (45.24, 717.64).
    EXPECT_EQ(guide->getCloseButton()->getPosition(), engine::Vec2(0.01f * 1024 + 35, 768 - 0.02f * 768 - 35));
    EXPECT_EQ(guide->getArrowItem()->getPosition(), engine::Vec2(0.95f * 1024, 0.1f * 768));

    tap(guide->getArrowItem());
    EXPECT_FALSE(guide->getGuideMenu()->isEnabled());
    // The ease is a power of 0.5, and the square root of 0.25 is 0.5, so y should be near 384. The
    // tolerance of about 23 points leaves room for the frame the tap has stepped.
    h.advance(0.25);
    // Eased in at 0.5: a quarter of the time covers half the way.
    EXPECT_NEAR(guide->getPages()->getPositionY(), 768 * 0.5f, 768 * 0.03f);
    tap(guide->getArrowItem()); // ignored while the pages move
    // 0.25 s and 0.8 s exceed the one-second slide. Had the second tap counted, the guide would be
    // heading back to page 1 instead of resting on page 2.
    h.advance(0.8);
    expectPage(guide, false, 768, 180, "on page 2");
    EXPECT_TRUE(guide->getGuideMenu()->isEnabled());

    tap(guide->getArrowItem());
    h.advance(1.05);
    expectPage(guide, true, 0, 0, "back on page 1");
    EXPECT_TRUE(guide->getGuideMenu()->isEnabled());
}

TEST_F(PageOverlayTest, UpAndDownBothFlipAndASecondFlipTurnsTheMoveAroundFromWhereThePagesAre) {
    GuideLayer* guide = openGuide();
    ASSERT_NE(guide, nullptr);
    // Keys are taken while the pages move, unlike touches, which the disabled menu holds off. That
    // is how a second flip can meet a move under way.
    release(engine::KEY_UP_ARROW);
    h.advance(0.3);
    const float midway = guide->getPages()->getPositionY();
    EXPECT_GT(midway, 0.f);
    release(engine::KEY_DOWN_ARROW);
    // The flag names the page being moved to, not the one in view: it is already true while the
    // pages are still far from y 0.
    EXPECT_TRUE(guide->isOnFirstPage());
    h.advance(0.5);
    EXPECT_LT(guide->getPages()->getPositionY(), midway);
    EXPECT_FALSE(guide->getGuideMenu()->isEnabled()) << "the first move's end gave the touches back";
    // Counted from the second key, 0.5 s and 0.55 s make 1.05 s: the reversed move takes its own
    // full second, however short the way back.
    h.advance(0.55);
    expectPage(guide, true, 0, 0, "after the second move");
    EXPECT_TRUE(guide->getGuideMenu()->isEnabled());
}

// Up and down toggle the page, while left and right name one. So right pressed twice stays on page
// 2, and left on page 1 changes nothing.
TEST_F(PageOverlayTest, SelectOnlyLogsAndLeftAndRightTurnTowardsTheirPage) {
    // Keys released in turn from page 1, each followed by the whole one-second turn.
    struct Case {
        const char* what;
        std::vector<int> keys;
        bool first; // on page 1 afterwards
    };
    const Case cases[] = {
        {"select", {engine::KEY_ENTER}, true},
        {"left on page 1", {engine::KEY_LEFT_ARROW}, true},
        {"right", {engine::KEY_RIGHT_ARROW}, false},
        {"right twice", {engine::KEY_RIGHT_ARROW, engine::KEY_RIGHT_ARROW}, false},
        {"right then left", {engine::KEY_RIGHT_ARROW, engine::KEY_LEFT_ARROW}, true},
        {"down then left", {engine::KEY_DOWN_ARROW, engine::KEY_LEFT_ARROW}, true},
        {"remote right", {engine::KEY_DPAD_RIGHT}, false},
        {"select on page 2", {engine::KEY_RIGHT_ARROW, engine::KEY_ENTER}, false},
    };
    for (const Case& c : cases) {
        GuideLayer* guide = openGuide();
        ASSERT_NE(guide, nullptr);
        for (int key : c.keys) {
            release(key);
            // Lets a turn finish before the next key, so that each key meets a resting page.
            h.advance(1.05);
        }
        expectPage(guide, c.first, c.first ? 0.f : 768.f, c.first ? 0.f : 180.f, c.what);
        EXPECT_TRUE(guide->getGuideMenu()->isEnabled()) << c.what;
        guide->removeFromParent();
    }
    // The log gathers over all rows, so these checks show that each word was written at least
    // once, not which row wrote it.
    EXPECT_TRUE(h.logContains("select"));
    EXPECT_TRUE(h.logContains("left"));
    EXPECT_TRUE(h.logContains("right"));
}

TEST_F(PageOverlayTest, GuideCancelLogsTellsTheDelegateFirstAndLeaves) {
    Recorder delegate;
    GuideLayer* guide = openGuide(&delegate);
    ASSERT_NE(guide, nullptr);
    engine::Scene* scene = h.director()->getRunningScene();
    release(engine::KEY_ESCAPE);
    EXPECT_EQ(delegate.calls, 1);
    EXPECT_TRUE(delegate.onScreenAtCall);
    // The page was the scene's sole child, so an empty list means it has left.
    EXPECT_TRUE(scene->getChildren().empty());
    const auto lines = h.logLines();
    const auto guideCancel = std::find(lines.begin(), lines.end(), "guide cancel");
    ASSERT_NE(guideCancel, lines.end());
    // The search starts at the "guide cancel" line and compares whole lines, so it needs a
    // separate "cancel" line written after it.
    EXPECT_NE(std::find(guideCancel, lines.end(), "cancel"), lines.end());
}

// ---- every page: close once, whatever closes it ----

struct PageCase {
    const char* name;
    std::function<KIVControllerLayer*(Recorder*)> open; // shows the page, with `delegate` when not null
    // Takes the base type and casts to the row's page type, so it may be given only a layer opened
    // by the same row; the same holds for close.
    std::function<engine::MenuItem*(KIVControllerLayer*)> closeButton;
    std::function<void(KIVControllerLayer*)> close; // the page's own close operation
};

// The parameter is just a name; the row is built inside the running test because its open function
// captures the fixture and must not outlive it.
class EveryPageTest : public PageOverlayTest, public ::testing::WithParamInterface<const char*> {
protected:
    // A name other than "guide" or "credits" yields the maker row, so a further page needs a
    // branch here as well as an entry in the list of values.
    PageCase page() {
        const std::string which = GetParam();
        if (which == "guide") {
            return {"guide", [this](Recorder* d) -> KIVControllerLayer* { return openGuide(d); },
                    [](KIVControllerLayer* l) -> engine::MenuItem* {
                        return static_cast<GuideLayer*>(l)->getCloseButton();
                    },
                    [](KIVControllerLayer* l) { static_cast<GuideLayer*>(l)->guideMenuCallback(GuideLayer::kClose); }};
        }
        if (which == "credits") {
            return {"credits",
                    [this](Recorder* d) -> KIVControllerLayer* {
                        CreditsLayer* l = showAlone(CreditsLayer::create());
                        if (l && d) {
                            d->overlay = l;
                            l->setDelegate(d);
                        }
                        return l;
                    },
                    [](KIVControllerLayer* l) -> engine::MenuItem* {
                        return static_cast<CreditsLayer*>(l)->getCloseButton();
                    },
                    [](KIVControllerLayer* l) { static_cast<CreditsLayer*>(l)->closeCallback(); }};
        }
        return {
            "maker",
            [this](Recorder* d) -> KIVControllerLayer* {
                KIVInfoLayer* l = showAlone(KIVInfoLayer::create());
                if (l && d) {
                    d->overlay = l;
                    l->setDelegate(d);
                }
                return l;
            },
            [](KIVControllerLayer* l) -> engine::MenuItem* { return static_cast<KIVInfoLayer*>(l)->getCloseButton(); },
            [](KIVControllerLayer* l) { static_cast<KIVInfoLayer*>(l)->crossCallback(); }};
    }
};

TEST_P(EveryPageTest, TheCloseButtonTellsTheDelegateOnceAndThePageLeaves) {
    const PageCase c = page();
    Recorder delegate;
    KIVControllerLayer* layer = c.open(&delegate);
    ASSERT_NE(layer, nullptr);
    engine::MenuItem* close = c.closeButton(layer);
    // The frames behind the button are 60 and 64 points wide, so 70 shows that the page sets the
    // size itself and does not take it from the picture.
    EXPECT_EQ(close->getContentSize(), engine::Size(70, 70));
    EXPECT_EQ(close->getPosition(), engine::Vec2(0.01f * 1024 + 35, 768 - 0.02f * 768 - 35));
    engine::Scene* scene = h.director()->getRunningScene();
    tap(close);
    EXPECT_EQ(delegate.calls, 1);
    EXPECT_TRUE(delegate.onScreenAtCall);
    EXPECT_TRUE(scene->getChildren().empty());
}

TEST_P(EveryPageTest, CancelClosesLikeTheButtonAndNavigationOnlyLogs) {
    const PageCase c = page();
    Recorder delegate;
    KIVControllerLayer* layer = c.open(&delegate);
    ASSERT_NE(layer, nullptr);
    // The guide is left out because these keys turn its pages; its own tests above cover them.
    if (std::string(c.name) != "guide") {
        for (int key : {engine::KEY_UP_ARROW, engine::KEY_DOWN_ARROW, engine::KEY_LEFT_ARROW, engine::KEY_RIGHT_ARROW,
                        engine::KEY_ENTER}) {
            release(key);
        }
        // Still 0 after five keys: none of them closed the page.
        EXPECT_EQ(delegate.calls, 0);
        for (const char* word : {"up", "down", "left", "right", "select"}) {
            EXPECT_TRUE(h.logContains(word)) << word;
        }
    }
    // Drops the lines of the navigation keys, so "cancel" must come from the controller press that
    // follows.
    h.clearLog();
    releaseButton(engine::CONTROLLER_BUTTON_B);
    EXPECT_TRUE(h.logContains("cancel"));
    EXPECT_EQ(delegate.calls, 1);
    EXPECT_TRUE(h.director()->getRunningScene()->getChildren().empty());
}

TEST_P(EveryPageTest, ATouchAndAKeyInOneFrameOrTwoCloseCallsCloseOnce) {
    const PageCase c = page();
    Recorder delegate;
    {
        // The reference keeps the page alive after it leaves the scene, so that it can still be
        // called and asked for its parent. The recorder is declared outside the block and so
        // outlives this reference.
        engine::RefPtr<KIVControllerLayer> layer(c.open(&delegate));
        ASSERT_TRUE(layer);
        tapWithoutStep(c.closeButton(layer.get()));
        h.director()->getEventDispatcher()->dispatchKeyPressed(engine::KEY_ESCAPE);
        h.director()->getEventDispatcher()->dispatchKeyReleased(engine::KEY_ESCAPE);
        // The third and fourth closes, after the touch and Escape and still before a frame is
        // stepped. Only the first of the four may reach the delegate.
        c.close(layer.get());
        layer->menuCancel();
        h.step();
        EXPECT_EQ(delegate.calls, 1);
        EXPECT_EQ(layer->getParent(), nullptr);
    }
    // With no delegate the page still leaves.
    KIVControllerLayer* alone = c.open(nullptr);
    ASSERT_NE(alone, nullptr);
    tap(c.closeButton(alone));
    EXPECT_TRUE(h.director()->getRunningScene()->getChildren().empty());
    h.step();
}

// The last argument turns each value into the suffix of the test name, as in
// Pages/EveryPageTest.<test>/guide. GoogleTest wants these suffixes unique and made of letters,
// digits or underscores, so a new value must keep to that.
INSTANTIATE_TEST_SUITE_P(Pages, EveryPageTest, ::testing::Values("guide", "credits", "maker"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
