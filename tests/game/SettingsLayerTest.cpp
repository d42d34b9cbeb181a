/*
 * Drives the settings panel by touch, keys, controller buttons and direct callbacks, and checks
 * the pictures shown, the stored ACCENT, SPEED and MUSIC values, the events sent to the host and
 * the music played. The panel takes its first look from the stored values, so a test stores them
 * before opening it. A choice then goes from the item's callback to the store, the host and the
 * pictures, while picking the value already in force does nothing. Closing tells the delegate
 * before the overlay leaves the scene.
 */
#include "OverlayFixture.h"

#include "menus/SettingsLayer.h"

#include "engine/AudioEngine.h"

using engine::MenuItem;
using engine::RecordingAudioEngine;

namespace {

class SettingsLayerTest : public OverlayFixture {
protected:
    SettingsLayer* openSettings() { return showAlone(SettingsLayer::create()); }

    // Names the picture each flag shows now, in row order, for comparison with lists such as kAus.
    // The plain name is the full picture of the chosen flag and the Hover name the faded one.
    static std::vector<std::string> flagShown(SettingsLayer* s) {
        std::vector<std::string> shown;
        for (MenuItem* flag : s->getFlagItems()) {
            shown.push_back(normalFrameOf(flag, {"ausFlag.png", "ausFlagHover.png", "ukFlag.png", "ukFlagHover.png",
                                                 "usaFlag.png", "usaFlagHover.png"}));
        }
        return shown;
    }

    static std::vector<std::string> speedShown(SettingsLayer* s) {
        std::vector<std::string> shown;
        for (MenuItem* icon : s->getSpeedItems()) {
            shown.push_back(normalFrameOf(icon, {"slowIcon.png", "slowIconHover.png", "medIcon.png", "medIconHover.png",
                                                 "fastIcon.png", "fastIconHover.png"}));
        }
        return shown;
    }

    // The names tell whether the radio is filled, not whether music is on: with music off, the off
    // radio shows onButton.png.
    static std::string radioShown(MenuItem* radio) { return normalFrameOf(radio, {"onButton.png", "offButton.png"}); }
};

// A delegate that notes each call and whether the overlay was still on screen at that moment.
struct RecordingDelegate : SettingsDelegate {
    // Set by the test before closing. While it is null, onScreenAtCall stays false.
    engine::Node* overlay = nullptr;
    int calls = 0;
    bool onScreenAtCall = false;
    void settingsDidDismiss() override {
        ++calls;
        onScreenAtCall = overlay && overlay->getParent() != nullptr;
    }
};

// ---- what the panel shows for what is stored ----

struct StoredCase {
    const char* name;
    // -100 marks absence because -1 and -2 are used below as real stored values that are out of
    // range.
    int accent; // -100: absent
    int speed;  // -100: absent
    int music;  // -1: absent, 0 off, 1 on
    std::vector<std::string> flags;
    std::vector<std::string> speeds;
    // The picture expected on each radio. In every case one of the two is filled and the other
    // empty.
    const char* onRadio;
    const char* offRadio;
};

// GoogleTest calls this to print a parameter, so a failure shows the case name instead of raw
// bytes.
void PrintTo(const StoredCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsStoredValueTest : public SettingsLayerTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(SettingsStoredValueTest, ThePanelShowsTheValuesInForceAndStoresNothingWhenOpened) {
    const StoredCase c = GetParam();
    // Absent values are not written at all, so the panel has to fall back on its own defaults:
    // first flag, slow speed, music off.
    if (c.accent != -100) {
        settings()->setIntegerForKey("ACCENT", c.accent);
    }
    if (c.speed != -100) {
        settings()->setIntegerForKey("SPEED", c.speed);
    }
    if (c.music != -1) {
        settings()->setBoolForKey("MUSIC", c.music == 1);
    }
    SettingsLayer* s = openSettings();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(flagShown(s), c.flags);
    EXPECT_EQ(speedShown(s), c.speeds);
    EXPECT_EQ(radioShown(s->getMusicOnButton()), c.onRadio);
    EXPECT_EQ(radioShown(s->getMusicOffButton()), c.offRadio);

    // A default shown on the panel must not be written to the store. hasKey is needed because
    // reading with a default cannot tell an absent key from a stored 0.
    EXPECT_EQ(settings()->hasKey("ACCENT"), c.accent != -100);
    EXPECT_EQ(settings()->hasKey("SPEED"), c.speed != -100);
    EXPECT_EQ(settings()->hasKey("MUSIC"), c.music != -1);
    // A value out of range stays as it was too: opening over accent 3 leaves 3 in the store.
    if (c.accent != -100) {
        EXPECT_EQ(settings()->getIntegerForKey("ACCENT", 0), c.accent);
    }
    if (c.speed != -100) {
        EXPECT_EQ(settings()->getIntegerForKey("SPEED", 0), c.speed);
    }
    EXPECT_TRUE(host->calls.empty());
}

const std::vector<std::string> kAus = {"ausFlag.png", "ukFlagHover.png", "usaFlagHover.png"};
const std::vector<std::string> kUk = {"ausFlagHover.png", "ukFlag.png", "usaFlagHover.png"};
const std::vector<std::string> kUsa = {"ausFlagHover.png", "ukFlagHover.png", "usaFlag.png"};
// Expected when the stored accent names no entry. The speeds need no such list, since an
// out-of-range speed is shown as slow.
const std::vector<std::string> kNoFlag = {"ausFlagHover.png", "ukFlagHover.png", "usaFlagHover.png"};
const std::vector<std::string> kSlow = {"slowIcon.png", "medIconHover.png", "fastIconHover.png"};
const std::vector<std::string> kMed = {"slowIconHover.png", "medIcon.png", "fastIconHover.png"};
const std::vector<std::string> kFast = {"slowIconHover.png", "medIconHover.png", "fastIcon.png"};

INSTANTIATE_TEST_SUITE_P(
    Stored, SettingsStoredValueTest,
    ::testing::Values(StoredCase{"FirstRun", -100, -100, -1, kAus, kSlow, "offButton.png", "onButton.png"},
                      StoredCase{"BritishMediumOn", 1, 1, 1, kUk, kMed, "onButton.png", "offButton.png"},
                      StoredCase{"AmericanFastOff", 2, 2, 0, kUsa, kFast, "offButton.png", "onButton.png"},
                      // Out of range: the speech has no folders for the accent (no flag in force); play paces at slow.
                      StoredCase{"AccentAndSpeedTooLarge", 3, 7, -1, kNoFlag, kSlow, "offButton.png", "onButton.png"},
                      StoredCase{"AccentAndSpeedNegative", -1, -2, 1, kNoFlag, kSlow, "onButton.png", "offButton.png"}),
    [](const ::testing::TestParamInfo<StoredCase>& info) { return std::string(info.param.name); });

// ---- choosing ----

TEST_F(SettingsLayerTest, ChoosingAnAccentStoresItReportsItOnceAndSwapsTheFlags) {
    SettingsLayer* s = openSettings();
    ASSERT_NE(s, nullptr);
    // Items stand in accent order, so index 1 stores 1 and is reported as "1".
    tap(s->getFlagItems()[1]);
    EXPECT_EQ(settings()->getIntegerForKey("ACCENT", 0), 1);
    EXPECT_EQ(flagShown(s), kUk);
    tap(s->getFlagItems()[1]); // the accent in force: nothing
    s->flagMenuCallBack(2);
    EXPECT_EQ(flagShown(s), kUsa);
    s->flagMenuCallBack(0);
    EXPECT_EQ(flagShown(s), kAus);
    EXPECT_EQ(settings()->getIntegerForKey("ACCENT", 0), 0);

    const auto events = host->callsOf("accentSelected");
    // Four picks give three events, because the second tap on the same flag changes nothing.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].args, std::vector<std::string>{"1"});
    EXPECT_EQ(events[1].args, std::vector<std::string>{"2"});
    EXPECT_EQ(events[2].args, std::vector<std::string>{"0"});
}

// The panel already shows slow for a stored speed of 9, yet picking slow must still store 0 and
// report it. A pick therefore has to be compared with the stored value, not with the picture. The
// default of -5 in the reads tells a missing key from a stored 0.
TEST_F(SettingsLayerTest, OverADamagedValueThePickedChoiceIsStoredAndReported) {
    settings()->setIntegerForKey("ACCENT", 9);
    settings()->setIntegerForKey("SPEED", 9);
    SettingsLayer* s = openSettings();
    ASSERT_NE(s, nullptr);
    s->flagMenuCallBack(0);
    s->speedMenuCallBack(0);
    EXPECT_EQ(settings()->getIntegerForKey("ACCENT", -5), 0);
    EXPECT_EQ(settings()->getIntegerForKey("SPEED", -5), 0);
    EXPECT_EQ(flagShown(s), kAus);
    EXPECT_EQ(speedShown(s), kSlow);
    ASSERT_EQ(host->callsOf("accentSelected").size(), 1u);
    ASSERT_EQ(host->callsOf("skillLevelSelected").size(), 1u);
    EXPECT_EQ(host->callsOf("skillLevelSelected")[0].args, std::vector<std::string>{"1"});
}

TEST_F(SettingsLayerTest, SwitchingMusicOnStartsTheMenuLoopAndTheCaptionDoesTheSame) {
    SettingsLayer* s = openSettings();
    ASSERT_NE(s, nullptr);
    // In the music row, index 0 is the off radio and 1 the on radio, while 2 and 3 are the on and
    // off captions.
    tap(s->getMusicItems()[2]); // the on caption
    // The default is the opposite of what is expected, here and in the read after switching off,
    // so a key that was never stored fails the check.
    EXPECT_TRUE(settings()->getBoolForKey("MUSIC", false));
    EXPECT_EQ(audio->namesOf(RecordingAudioEngine::Op::PlayMusic),
              std::vector<std::string>{"music/main menu loop.mp3"});
    EXPECT_EQ(radioShown(s->getMusicOnButton()), "onButton.png");
    EXPECT_EQ(radioShown(s->getMusicOffButton()), "offButton.png");
    tap(s->getMusicOnButton()); // on again: nothing
    // A second start would play the loop again from a tap that changes nothing. The event count at
    // the end confirms that this tap is not reported either.
    EXPECT_EQ(audio->count(RecordingAudioEngine::Op::PlayMusic), 1u);

    tap(s->getMusicOffButton());
    EXPECT_FALSE(settings()->getBoolForKey("MUSIC", true));
    EXPECT_FALSE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    EXPECT_EQ(radioShown(s->getMusicOnButton()), "offButton.png");
    EXPECT_EQ(radioShown(s->getMusicOffButton()), "onButton.png");

    const auto events = host->callsOf("soundSwitched");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].args, std::vector<std::string>{"1"});
    EXPECT_EQ(events[1].args, std::vector<std::string>{"0"});
}

TEST_F(SettingsLayerTest, ChoosingTheFastIconStoresTwoAndReportsSkillLevelThree) {
    SettingsLayer* s = openSettings();
    ASSERT_NE(s, nullptr);
    tap(s->getSpeedItems()[2]);
    // The store keeps the index from zero and the host gets one more: fast is stored as 2 and
    // reported as "3". The repeated tap adds no second event.
    EXPECT_EQ(settings()->getIntegerForKey("SPEED", 0), 2);
    EXPECT_EQ(speedShown(s), kFast);
    tap(s->getSpeedItems()[2]);
    ASSERT_EQ(host->callsOf("skillLevelSelected").size(), 1u);
    EXPECT_EQ(host->callsOf("skillLevelSelected")[0].args, std::vector<std::string>{"3"});
}

// The engine's picture swap puts the new picture at the item's corner and takes its size.
TEST_F(SettingsLayerTest, APictureSwapKeepsTheItemsSizePlaceAndCentring) {
    SettingsLayer* s = openSettings();
    ASSERT_NE(s, nullptr);
    // These six change picture when the first-run state (first flag, slow, music off) turns into
    // the last flag, medium and music on. The second flag and the fast icon keep theirs, so they
    // would prove nothing.
    std::vector<MenuItem*> swapped = {s->getFlagItems()[0],  s->getFlagItems()[2],  s->getSpeedItems()[0],
                                      s->getSpeedItems()[1], s->getMusicOnButton(), s->getMusicOffButton()};
    std::vector<engine::Size> sizes;
    std::vector<engine::Vec2> places;
    // Sizes and places are noted before the callbacks run, since they are the reference for the
    // state after the swap.
    for (MenuItem* item : swapped) {
        sizes.push_back(item->getContentSize());
        places.push_back(item->getPosition());
    }
    EXPECT_EQ(s->getMusicOnButton()->getContentSize(), engine::Size(50, 50));
    s->flagMenuCallBack(2);
    s->speedMenuCallBack(1);
    s->musicMenuCallBack(1);
    for (std::size_t i = 0; i < swapped.size(); ++i) {
        auto* item = static_cast<engine::MenuItemSprite*>(swapped[i]);
        EXPECT_EQ(item->getContentSize(), sizes[i]) << i;
        EXPECT_EQ(item->getPosition(), places[i]) << i;
        // Both images must be centred in the item's unchanged area: in a 50x50 radio that is (25,
        // 25), whatever the size of the new picture.
        for (engine::Node* image : {item->getNormalImage(), item->getSelectedImage()}) {
            EXPECT_EQ(image->getAnchorPoint(), engine::Vec2(0.5f, 0.5f)) << i;
            EXPECT_EQ(image->getPosition(), engine::Vec2(sizes[i].width / 2, sizes[i].height / 2)) << i;
        }
    }
    // Confirms that the flags did swap. Without a swap, the unchanged sizes and places would mean
    // nothing.
    EXPECT_EQ(flagShown(s), kUsa);
}

// ---- layout ----

void expectAt(const engine::Node* node, float x, float y, const char* what) {
    // The tolerance absorbs rounding in the float sums, which may be added in another order than
    // on the panel.
    EXPECT_NEAR(node->getPositionX(), x, 1e-3) << what;
    EXPECT_NEAR(node->getPositionY(), y, 1e-3) << what;
}

// On a first run the aus flag and the slow icon show their full pictures, the others the smaller faded ones;
// each item's area is the picture it first shows.
TEST_F(SettingsLayerTest, TheRowsStandWhereThePanelPutsThem) {
    SettingsLayer* s = openSettings();
    ASSERT_NE(s, nullptr);
    // 1024 x 768 window, 760 x 540 panel: left 132, bottom 114.
    const float left = 132, bottom = 114;
    // The gaps are 1% of the panel's width (7.6) and 2% of its height (10.8), and 35 more reaches
    // the button's centre, so it stands at (174.6, 608.2).
    expectAt(s->getCloseButton(), left + 7.6f + 35, bottom + 540 - 10.8f - 35, "close");
    const auto& flags = s->getFlagItems();
    // Gives 114 + 351 + 50 = 515, shared by the three flags.
    const float flagY = bottom + 0.65f * 540 + 50;
    // The outer flags are placed by an edge, so half a width is added or taken away: 75 for the
    // full first picture, 70 for the faded last one. The centres come to 233.6 and 533.2, while
    // the middle flag is placed by its centre at 380.9.
    expectAt(flags[0], left + 0.035f * 760 + 75, flagY, "aus");
    expectAt(flags[1], left + 0.3275f * 760, flagY, "uk");
    expectAt(flags[2], left + 0.62f * 760 - 70, flagY, "usa");
    expectAt(s->getMusicOnButton(), left + 0.83f * 760, bottom + 0.73f * 540, "on radio");
    expectAt(s->getMusicOffButton(), left + 0.83f * 760, bottom + 0.63f * 540, "off radio");
    // The captions stand two of their own widths to the right of the radios.
    expectAt(s->getMusicItems()[2], left + 0.83f * 760 + 88, bottom + 0.73f * 540, "on caption");
    expectAt(s->getMusicItems()[3], left + 0.83f * 760 + 88, bottom + 0.63f * 540, "off caption");
    // Speed icons right-aligned with their captions, a fifth of a caption above them.
    const auto& icons = s->getSpeedItems();
    // A tenth of the panel's height above its bottom: 114 + 54 = 168.
    const float captionY = bottom + 54;
    // Half the caption's width (65) less half the icon's (55) lines up the right edges: 132 + 152
    // + 65 - 55 = 294. Upwards, 20 is half the caption's height, 8 a fifth of it and 55 half the
    // icon's height, which gives 251. The fast icon shares that height but is narrower, so it
    // takes off 50.
    expectAt(icons[0], left + 152 + 65 - 55, captionY + 20 + 55 + 8, "slow");
    expectAt(icons[2], left + 608 + 65 - 50, captionY + 20 + 55 + 8, "fast");
    // A flag's caption hangs just below it.
    auto* uk = static_cast<engine::MenuItemSprite*>(flags[1]);
    int captions = 0;
    // The caption has no getter here, so it is found as the child that is neither of the two
    // images. Counting the matches makes the test fail if the loop finds none.
    for (engine::Node* child : uk->getChildren()) {
        if (child != uk->getNormalImage() && child != uk->getSelectedImage()) {
            ++captions;
            expectAt(child, 70, -32, "uk caption");
            EXPECT_LT(uk->convertToWorldSpace(child->getPosition()).y, uk->getBoundingBox().getMinY());
        }
    }
    EXPECT_EQ(captions, 1);
}

// ---- navigation ----

TEST_F(SettingsLayerTest, NavigationFollowsTheRowsAndHighlightsRadioAndCaptionTogether) {
    struct Case {
        const char* keys; // u d l r, released in turn from the aus flag
        // The row: 100 for flags, 101 for music, 102 for speeds. item is the index within that
        // row.
        int mode;
        int item;
    };
    // In "ldl", Left from the first flag goes to the on radio, Down to the off radio, and Left
    // again to the last flag. In "drrr", Down goes to the slow icon and three Rights come round to
    // it again. Up and Down from the flags both lead to the speeds, and leaving the off radio
    // downwards lands on fast.
    const Case cases[] = {
        {"", 100, 0},   {"r", 100, 1},   {"rr", 100, 2},   {"rrr", 101, 1}, {"l", 101, 1},   {"lu", 102, 2},
        {"ld", 101, 0}, {"ldd", 102, 2}, {"ldu", 101, 1},  {"lr", 100, 0},  {"ldl", 100, 2}, {"u", 102, 0},
        {"d", 102, 0},  {"dl", 102, 2},  {"drrr", 102, 0}, {"du", 100, 0},  {"dd", 100, 0},
    };
    // With a controller seen, the panel opens with the first flag lit, which the case without keys
    // relies on.
    KIVControllerLayer::controllerConnected = true;
    for (const Case& c : cases) {
        // A fresh panel per case puts the highlight back on the first flag, so the cases do not
        // depend on each other.
        SettingsLayer* s = openSettings();
        ASSERT_NE(s, nullptr);
        for (const char* k = c.keys; *k; ++k) {
            release(*k == 'u'   ? engine::KEY_UP_ARROW
                    : *k == 'd' ? engine::KEY_DOWN_ARROW
                    : *k == 'l' ? engine::KEY_LEFT_ARROW
                                : engine::KEY_RIGHT_ARROW);
        }
        EXPECT_EQ(s->getSelectedMode(), c.mode) << c.keys;
        EXPECT_EQ(s->getSelectedItem(), c.item) << c.keys;
        const auto& rowItems = c.mode == 100   ? s->getFlagItems()
                               : c.mode == 101 ? s->getMusicItems()
                                               : s->getSpeedItems();
        EXPECT_EQ(highlighted(rowItems), std::set<int>{c.item}) << c.keys;
        // Counts selected items over the three rows, so an item left lit in a row the highlight
        // has moved out of is caught.
        std::size_t lit = 0;
        for (const auto* row : {&s->getFlagItems(), &s->getMusicItems(), &s->getSpeedItems()}) {
            for (MenuItem* item : *row) {
                lit += item->isSelected() ? 1 : 0;
            }
        }
        EXPECT_EQ(lit, c.mode == 101 ? 2u : 1u) << c.keys; // a radio lights with its caption
    }
}

// Every accent of the accent table has its flag, reached by keys (Right from the first flag, and Left from the
// music radios for the last), and Enter on it stores and reports that accent.
TEST_F(SettingsLayerTest, EveryAccentOfTheTableIsReachedByKeysAndChosenByEnter) {
    KIVControllerLayer::controllerConnected = true;
    SettingsLayer* s = openSettings();
    ASSERT_NE(s, nullptr);
    // Ties the row to the table: an accent added without a flag fails here, before the keys are
    // tried.
    ASSERT_EQ(s->getFlagItems().size(), static_cast<std::size_t>(rules::kAccentCount));
    // Runs from last to first because accent 0 is in force on a first run. Chosen first it would
    // be no change and send no event; chosen last it follows another accent and is reported.
    for (int accent = rules::kAccentCount - 1; accent >= 0; --accent) {
        SCOPED_TRACE(rules::kAccents[accent].name);
        // Passing through the speeds brings the highlight back to index 0 from whichever flag it
        // was on, so the number of Rights needed equals the accent.
        release(engine::KEY_UP_ARROW); // to the speeds
        release(engine::KEY_UP_ARROW); // back to the first flag
        for (int k = 0; k < accent; ++k) {
            release(engine::KEY_RIGHT_ARROW);
        }
        EXPECT_EQ(s->getSelectedMode(), SettingsLayer::kFlagMenuTag);
        EXPECT_EQ(highlighted(s->getFlagItems()), std::set<int>{accent});
        release(engine::KEY_ENTER);
        EXPECT_EQ(settings()->getIntegerForKey("ACCENT", -1), accent);
        // Stops before back() is called on an empty list.
        ASSERT_FALSE(host->callsOf("accentSelected").empty());
        EXPECT_EQ(host->callsOf("accentSelected").back().args, std::vector<std::string>{std::to_string(accent)});
    }
    // The loop ended on accent 0, so the highlight starts from the first flag here.
    release(engine::KEY_LEFT_ARROW); // from the first flag to the on radio
    release(engine::KEY_LEFT_ARROW);
    EXPECT_EQ(highlighted(s->getFlagItems()), std::set<int>{rules::kAccentCount - 1}) << "the last flag";
}

TEST_F(SettingsLayerTest, WithNoControllerSeenThePanelOpensUnlitAndSelectActsWhereTheHighlightIs) {
    SettingsLayer* s = openSettings();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(highlighted(s->getFlagItems()).empty());
    // Nothing is lit, but the position is still the first flag, so Left leads to the on radio as
    // it does with a controller.
    release(engine::KEY_LEFT_ARROW); // to the on radio
    release(engine::KEY_ENTER);
    EXPECT_TRUE(settings()->getBoolForKey("MUSIC", false));
    release(engine::KEY_DOWN_ARROW); // off
    // The controller's A button must act like Enter, on the same highlighted item.
    releaseButton(engine::CONTROLLER_BUTTON_A);
    EXPECT_FALSE(settings()->getBoolForKey("MUSIC", true));
    EXPECT_EQ(s->getSelectedMode(), 101);
    EXPECT_EQ(s->getSelectedItem(), 0);
    EXPECT_EQ(host->callsOf("soundSwitched").size(), 2u);
}

// ---- closing ----

TEST_F(SettingsLayerTest, CancelTellsTheDelegateFirstAndThenTheOverlayIsGone) {
    RecordingDelegate delegate;
    SettingsLayer* s = openSettings();
    ASSERT_NE(s, nullptr);
    delegate.overlay = s;
    s->setDelegate(&delegate);
    // Fetched while the panel is open, so its children can be counted after the panel has gone.
    engine::Scene* scene = h.director()->getRunningScene();
    release(engine::KEY_ESCAPE);
    EXPECT_EQ(delegate.calls, 1);
    // The delegate is told while the overlay still has its parent; the scene is empty only
    // afterwards. Removing the overlay first would fail this check.
    EXPECT_TRUE(delegate.onScreenAtCall);
    EXPECT_TRUE(scene->getChildren().empty());
    EXPECT_TRUE(h.logContains("cancel"));
}

TEST_F(SettingsLayerTest, ATouchOnCloseAndEscapeInTheSameFrameCloseOnce) {
    RecordingDelegate delegate;
    SettingsLayer* s = openSettings();
    ASSERT_NE(s, nullptr);
    delegate.overlay = s;
    s->setDelegate(&delegate);
    engine::Scene* scene = h.director()->getRunningScene();
    tapWithoutStep(s->getCloseButton()); // removes the overlay from inside its own button's callback
    // Sent straight to the dispatcher, so no frame is stepped between the touch and the Escape.
    // The B button that follows is one more request to close, and the delegate must still hear of
    // it once.
    h.director()->getEventDispatcher()->dispatchKeyPressed(engine::KEY_ESCAPE);
    h.director()->getEventDispatcher()->dispatchKeyReleased(engine::KEY_ESCAPE);
    releaseButton(engine::CONTROLLER_BUTTON_B);
    EXPECT_EQ(delegate.calls, 1);
    EXPECT_TRUE(scene->getChildren().empty());
}

TEST_F(SettingsLayerTest, CloseCalledTwiceAndCloseWithNoDelegateAreSafe) {
    {
        RecordingDelegate delegate;
        // Holds a reference, because closing takes the layer out of its parent and the calls after
        // the first need a live object.
        engine::RefPtr<SettingsLayer> s(openSettings());
        ASSERT_TRUE(s);
        s->setDelegate(&delegate);
        s->crossClicked();
        // Once closed, another close, a cancel, a select and a move must each leave the delegate's
        // count at 1.
        s->crossClicked();
        s->menuCancel();
        s->menuSelect();
        s->menuLeft();
        EXPECT_EQ(delegate.calls, 1);
        EXPECT_EQ(s->getParent(), nullptr);
    }
    // No delegate is set on this panel, so closing has nobody to tell and must still remove it
    // from the scene.
    SettingsLayer* alone = openSettings();
    ASSERT_NE(alone, nullptr);
    engine::Scene* scene = h.director()->getRunningScene();
    tap(alone->getCloseButton());
    EXPECT_TRUE(scene->getChildren().empty());
    // Runs one more frame after the removal, so that work left over from the closed panel would
    // show up inside this test.
    h.step();
}

} // namespace
