/*
 * Checks what the gameplay scene builds, the timing of a turn and the layout of the letter row.
 * Most tests start a layer with a word order and a letter speed, advance a simulated clock to just
 * before and just after an expected event, and compare the layer's nodes and the recorded sound
 * calls with it. A turn starts 1.0 s after the scene, fades in and speaks the components in order,
 * then shows the picture, and at last speaks the word as the buttons slide up. Times inside a turn
 * are counted from its next-word effect. Two tests leave the clock aside and follow the chain of
 * background loads for the end screen.
 */
#include "GameplayTestSupport.h"

#include "gameplay/LetterRow.h"
#include "rules/Speech.h"

#include "engine/Actions.h"
#include "engine/TextureCache.h"
#include "engine/UserSettings.h"

#include <cstdio>
#include <functional>

namespace {

using Op = engine::RecordingAudioEngine::Op;
// Every step lands on its own frame; the tolerance only absorbs rounding of times to whole frames.
constexpr double kTol = 0.5 / 60;

class GamePlayLayerTest : public GamePlayFixture {
protected:
    // The scene's background loads run as a chain, each one asked for when the one before completes: let the
    // workers finish what is asked, then a frame completes it and asks for the next.
    void decodeChainUntil(const std::function<bool()>& done) {
        // Fifty frames are a bound, so that a broken chain ends in a failure and not in an endless
        // loop. One load may take several rounds, as its completion and the next request happen in
        // frames.
        for (int frame = 0; frame < 50 && !done(); ++frame) {
            // A failed ASSERT leaves just this helper, and the calling test goes on. The callers'
            // own expectations after the call still have to hold.
            ASSERT_TRUE(engine::TextureCache::getInstance()->waitForDecodes(30.0)) << "the decoders did not finish";
            director->mainLoop(0);
        }
        ASSERT_TRUE(done()) << "the background chain stopped short";
    }
};

// One row of the timeline test. The word is spoken 4.0 s + n intervals + 2.0 s after the turn
// starts, so wordSpokenAt depends on the number of components n and has to change with the word.
struct TurnCase {
    int speed;
    int word;            // index in level 0
    double interval;     // letter interval of that speed
    double wordSpokenAt; // after the turn starts
};

// The turn's timeline, from the next-word effect to the buttons in place.
TEST_F(GamePlayLayerTest, TurnTimelineFollowsTheLetterSpeed) {
    // Words 0, 2 and 3 have 3, 2 and 4 components. Word 2 at speed 2 gives 4 + 2 * 1.5 + 2 = 9.0
    // s, and word 3 at speed 0 gives 4 + 4 * 4.5 + 2 = 24.0 s.
    const TurnCase cases[] = {
        {2, 2, 1.5, 9.0}, {0, 3, 4.5, 24.0}, {1, 0, 3.0, 15.0}, {2, 3, 1.5, 12.0}, {0, 2, 4.5, 15.0}, {1, 3, 3.0, 18.0},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed) + ", word " + std::to_string(c.word));
        // The record is cleared for each case. Otherwise effectTime could find a clip of an
        // earlier case, and the count of effects at the end would be too high.
        audio->clear();
        GamePlayLayer* layer = start(0, {c.word, (c.word + 1) % 5}, c.speed);
        ASSERT_NE(layer, nullptr);
        const double t0 = now();
        const KIVWord& word = *GameManger::plevels[0]->words[c.word];
        const int n = static_cast<int>(word.components.size());

        // Stopping one frame early and then stepping that frame pins the start to a single frame.
        // An effect that has not been played has the time -1.
        h.advance(1.0 - kFrame);
        EXPECT_EQ(effectTime("effects/next word effect.mp3"), -1) << "nothing before the 1.0 s start";
        h.advance(kFrame);
        const double turn = effectTime("effects/next word effect.mp3");
        ASSERT_NEAR(turn - t0, 1.0, kTol);
        EXPECT_EQ(layer->currentWord, &word);
        EXPECT_FALSE(layer->answerMenu->isEnabled());

        for (int k = 0; k < n; ++k) {
            // Component k begins its fade 3.5 s + k intervals into the turn. For the second one at
            // speed 2 that is 5.0 s.
            const double fadeStart = turn + 3.5 + k * c.interval;
            // Stops three frames, 0.05 s, before the fade, then goes half a second into it. The
            // shortest interval is 1.5 s, so the next stop is still 0.95 s ahead and the clock is
            // never asked to go back.
            h.advance(fadeStart - now() - 3 * kFrame);
            EXPECT_EQ(layer->letterLabels[k]->getOpacity(), 0) << "component " << k << " before its fade";
            h.advance(3 * kFrame + 0.5);
            // The fade takes one second, so half-way the opacity is about 127. The margin of 10
            // covers the few hundredths by which a frame may miss the middle.
            EXPECT_NEAR(layer->letterLabels[k]->getOpacity(), 127, 10) << "component " << k << " half-way";
            EXPECT_EQ(layer->letterLabels[k]->getString(), LetterRow::shownText(word.components[k]));
        }
        // One second after the word the buttons have finished their staggered slide, which takes
        // 0.9 s in all, so the menu must be live by now.
        h.advance(turn + c.wordSpokenAt + 1.0 - now());

        EXPECT_NEAR(effectTime("instructions/read the word.mp3") - turn, 1.5, kTol);
        for (int k = 0; k < n; ++k) {
            // A component is spoken 4.5 s + k intervals into the turn, one second after its fade
            // begins and so just as it is fully visible.
            EXPECT_NEAR(effectTime("letters/" + word.components[k] + ".mp3") - turn, 4.5 + k * c.interval, kTol)
                << "component " << k;
        }
        EXPECT_NEAR(effectTime("words/" + word.sound) - turn, c.wordSpokenAt, kTol);
        // The exact count catches a clip played twice or one too many, which the checks by name
        // would miss.
        EXPECT_EQ(audio->count(Op::PlayEffect), 3u + n) << "next word, instruction, letters, word: nothing else";
        EXPECT_TRUE(layer->optionsShown);
        EXPECT_TRUE(layer->answerMenu->isEnabled());
        EXPECT_EQ(layer->letterIndex, n);
    }
}

// What a turn may speak is loaded before it is spoken, one clip a frame from the frame after the word is chosen,
// in the stored accent; each clip is spoken later than it was loaded.
TEST_F(GamePlayLayerTest, TheTurnsSpeechIsLoadedOneClipAFrameBeforeItIsSpoken) {
    // The accent has to be stored before the scene starts. With 1 the clips come from the folders
    // ending in "-uk".
    engine::UserSettings::getInstance()->setIntegerForKey("ACCENT", 1);
    GamePlayLayer* layer = start(0, {2, 0}, 2); // "at"
    ASSERT_NE(layer, nullptr);
    h.advance(1.0);
    const KIVWord& word = *layer->currentWord;
    // At one clip a frame, 0.4 s leaves room for 24 clips. The list has two components and four
    // other clips besides the praises, so a much longer list of praises would need a longer wait.
    h.advance(0.4);
    // The order is that of possible use: instruction, components, word, the two retry clips, then
    // the praises. The names are compared as a whole list, so a changed order fails too.
    std::vector<std::string> expected = {"instructions-uk/read the word.mp3"};
    for (const std::string& component : word.components) {
        expected.push_back("letters-uk/" + component + ".mp3");
    }
    expected.push_back("words-uk/" + rules::wordSoundName(word.sound, 1, 0, nullptr));
    expected.push_back("instructions-uk/try again.mp3");
    expected.push_back("instructions-uk/give it another go.mp3");
    for (const std::string& praise : GameManger::praises) {
        expected.push_back("praises-uk/" + praise);
    }
    const auto loads = audio->callsOf(Op::PreloadEffect);
    std::vector<std::string> names;
    for (const auto& call : loads) {
        names.push_back(call.name);
    }
    ASSERT_EQ(names, expected);
    for (std::size_t i = 1; i < loads.size(); ++i) {
        EXPECT_NEAR(loads[i].time - loads[i - 1].time, kFrame, 1e-6) << "one a frame: " << loads[i].name;
    }
    // Runs past the spoken word, which comes 9.0 s into this turn.
    h.advance(12.0);
    for (const auto& load : loads) {
        const double spoken = effectTime(load.name);
        // The retry clips and the praises are loaded but not spoken here, as no answer is given.
        // They have no time to compare.
        if (spoken >= 0) {
            EXPECT_GT(spoken, load.time) << load.name;
        }
    }
    // The loop above would also pass if nothing had been spoken at all, and this line rules that
    // out.
    EXPECT_GT(effectTime("words-uk/" + rules::wordSoundName(word.sound, 1, 0, nullptr)), 0) << "the word was spoken";
}

TEST_F(GamePlayLayerTest, PictureFadesInAndButtonsSlideUpInTurn) {
    GamePlayLayer* layer = start(0, {2, 0}, 2); // "at": 2 components, fast
    const KIVGameAnchor& anchors = *GameManger::gameAnchors;
    // An absolute time, valid because this test starts a single layer at time 0. The picture is
    // then due at 1 + 4 + 2 * 1.5 = 8.0 s and the word at 10.0 s.
    const double turn = 1.0;
    const double quiz = turn + 4.0 + 2 * 1.5;
    const double spoken = turn + 9.0;
    h.advance(quiz - now() - 3 * kFrame);
    EXPECT_EQ(layer->wordPicture->getOpacity(), 0);
    EXPECT_EQ(layer->characterShadow->getOpacity(), 0);
    h.advance(3 * kFrame + 0.5);
    EXPECT_NEAR(layer->wordPicture->getOpacity(), 127, 10);
    EXPECT_NEAR(layer->characterShadow->getOpacity(), 127, 10);
    EXPECT_LT(layer->letterLabels[0]->getOpacity(), 255) << "the row fades out meanwhile";
    EXPECT_TRUE(showsFrame(layer->wordPicture, "at.png"));

    // Positions are centres, so half a button's height below zero puts a button just under the
    // lower edge of the screen.
    const float below = -GameplayContent::kButtonHeight / 2;
    h.advance(spoken - now() - 3 * kFrame);
    for (GameButton* b : layer->answerButtons) {
        EXPECT_FLOAT_EQ(b->getPositionY(), below) << "the first turn has nothing to slide down";
    }
    EXPECT_FALSE(layer->optionsShown);
    const double shown = advanceUntil([layer] { return layer->optionsShown; }, 0.2);
    EXPECT_NEAR(shown, spoken, kTol);
    // Far tighter than a frame: the word and the buttons have to start in the same step, not
    // merely close together.
    EXPECT_NEAR(effectTime("words/at.mp3"), shown, 1e-9) << "the buttons come with the word";
    h.advance(0.05);
    EXPECT_GT(layer->answerButtons[0]->getPositionY(), below) << "button 0 starts at once";
    EXPECT_FLOAT_EQ(layer->answerButtons[1]->getPositionY(), below) << "button 1 waits 0.1 s";
    EXPECT_FLOAT_EQ(layer->answerButtons[2]->getPositionY(), below) << "button 2 waits 0.2 s";
    // A slide takes 0.7 s. Button 0 has just arrived, while button 2, which began 0.2 s later,
    // needs until 0.9 s. The extra half frame keeps rounding from stopping the clock one frame
    // short.
    h.advance(shown + 0.7 - now() + kFrame / 2);
    EXPECT_EQ(layer->answerButtons[0]->getPosition(), anchors.gameButton1);
    EXPECT_NE(layer->answerButtons[2]->getPosition(), anchors.gameButton3);
    h.advance(0.2);
    EXPECT_EQ(layer->answerButtons[1]->getPosition(), anchors.gameButton2);
    EXPECT_EQ(layer->answerButtons[2]->getPosition(), anchors.gameButton3);
}

// From the second turn on the buttons leave downwards, staggered, while the comet crosses and the picture goes.
TEST_F(GamePlayLayerTest, NextTurnSendsTheButtonsDownAndTheCometAcross) {
    GamePlayLayer* layer = start(0, {2, 0, 1}, 2);
    playToOptions(layer);
    // The last button is in place 0.9 s after the options appear, so a full second is enough for
    // the slide and for the picture to be fully shown.
    h.advance(1.0); // buttons in place, picture shown
    const KIVGameAnchor& anchors = *GameManger::gameAnchors;
    const engine::Vec2 placed[] = {anchors.gameButton1, anchors.gameButton2, anchors.gameButton3};
    for (int k = 0; k < 3; ++k) {
        ASSERT_EQ(layer->answerButtons[k]->getPosition(), placed[k]);
    }
    ASSERT_EQ(layer->characterShadow->getOpacity(), 255);
    layer->mainCallback(layer->correctOption);
    // Counted after the answer and before time moves on, so the wait below ends at the second turn
    // and not at the first. Its limit is a little over the 3.0 s pause.
    const long turns = countLogged("GamePlayLayer presentWordSequence");
    ASSERT_GE(advanceUntil([&] { return countLogged("GamePlayLayer presentWordSequence") > turns; }, 3.1), 0);
    const double turn = now();
    const float below = -GameplayContent::kButtonHeight / 2;
    const float cometWidth = GameplayContent::kCometWidth;
    EXPECT_FALSE(layer->optionsShown);
    EXPECT_FALSE(layer->answerMenu->isEnabled());
    // The comet starts with its centre half its width beyond the right edge of the 1024-wide
    // screen, at mid-height, and so enters from just out of sight.
    EXPECT_EQ(layer->comet->getPosition(), engine::Vec2(1024 + cometWidth / 2, 384));

    h.advance(0.05);
    EXPECT_LT(layer->answerButtons[0]->getPositionY(), placed[0].y) << "button 0 leaves at once";
    EXPECT_EQ(layer->answerButtons[1]->getPosition(), placed[1]) << "button 1 waits 0.1 s";
    EXPECT_EQ(layer->answerButtons[2]->getPosition(), placed[2]) << "button 2 waits 0.2 s";
    EXPECT_LT(layer->comet->getPositionX(), 1024 + cometWidth / 2);
    EXPECT_FLOAT_EQ(layer->comet->getPositionY(), 384);
    EXPECT_LT(layer->characterShadow->getOpacity(), 255);
    EXPECT_LT(layer->wordPicture->getOpacity(), 255);

    // By 0.8 s button 0 and the comet have reached their ends. Button 2 left 0.2 s later and is
    // still on its way until 1.0 s. Two frames are added for rounding.
    h.advance(turn + 0.8 + 2 * kFrame - now());
    EXPECT_EQ(layer->answerButtons[0]->getPosition(), engine::Vec2(placed[0].x, below));
    EXPECT_GT(layer->answerButtons[2]->getPositionY(), below);
    EXPECT_FLOAT_EQ(layer->comet->getPositionX(), -cometWidth / 2) << "ends just outside the left edge";

    h.advance(turn + 1.0 + 2 * kFrame - now());
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(layer->answerButtons[k]->getPosition(), engine::Vec2(placed[k].x, below)) << "button " << k;
    }
    EXPECT_EQ(layer->characterShadow->getOpacity(), 0);
    EXPECT_EQ(layer->wordPicture->getOpacity(), 0);
}

// One turn writes its steps to the log in the order they happen.
TEST_F(GamePlayLayerTest, TurnLogsItsStepsInOrder) {
    GamePlayLayer* layer = start(0, {2, 0}, 2); // "at"
    playToOptions(layer);
    layer->mainCallback(layer->correctOption);
    // The word "at" has two components but three addLetter steps. The third finds no component
    // left and leads on to the picture.
    const std::vector<std::string> steps = {
        "GamePlayLayer presentWordSequence", "GamePlayLayer giveInstruction", "GamePlayLayer presentLetterSequence",
        "GamePlayLayer addLetter",           "GamePlayLayer speakLetter",     "GamePlayLayer addLetter",
        "GamePlayLayer speakLetter",         "GamePlayLayer addLetter",       "GamePlayLayer presentGameQuize",
        "GamePlayLayer speakWord",           "GamePlayLayer presentOptions",  "GamePlayLayer mainCallback",
    };
    std::vector<std::string> seen;
    for (const std::string& line : logLines()) {
        // Whole lines are compared and others are ignored, so further log output does no harm
        // unless it repeats one of these steps exactly.
        if (std::find(steps.begin(), steps.end(), line) != steps.end()) {
            seen.push_back(line);
        }
    }
    EXPECT_EQ(seen, steps);
}

TEST_F(GamePlayLayerTest, SetUpBuildsTheTreeInItsDrawingOrder) {
    // Stored before the start, since the layer begins its music while it is set up.
    engine::UserSettings::getInstance()->setBoolForKey("MUSIC", true);
    // Level 1 is used here and not 0, so that frame names carrying the level number, such as
    // "gameButton1.png", show that the number comes from the current level.
    GamePlayLayer* layer = start(1, {0, 1, 2, 3, 4}, 0);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(logged("GamePlayLayer init"));
    EXPECT_EQ(audio->currentMusic(), "music/in game loop.mp3");
    ASSERT_EQ(host->callsOf("userPlayedGame").size(), 1u);
    ASSERT_EQ(host->callsOf("gamePlayViewed").size(), 1u);

    const auto& children = layer->getChildren();
    ASSERT_FALSE(children.empty());
    auto* background = dynamic_cast<engine::Sprite*>(children.front());
    ASSERT_NE(background, nullptr);
    // A negative order draws the background before the layer's own content and puts it first among
    // the children.
    EXPECT_EQ(background->getLocalZOrder(), -1);
    EXPECT_TRUE(showsFrame(background, "gameScreenBackground.jpg"));
    EXPECT_EQ(background->getPosition(), engine::Vec2(512, 384));

    // The layer keeps no member for this menu that the test could read, so it is found as the menu
    // among the children that is not answerMenu.
    engine::Menu* backMenu = nullptr;
    for (engine::Node* child : children) {
        auto* menu = dynamic_cast<engine::Menu*>(child);
        if (menu && menu != layer->answerMenu) {
            backMenu = menu;
        }
    }
    ASSERT_NE(backMenu, nullptr);
    EXPECT_EQ(backMenu->getLocalZOrder(), 1);
    EXPECT_EQ(backMenu->getPosition(), engine::Vec2(0, 0));
    ASSERT_EQ(backMenu->getChildrenCount(), 1u);
    auto* backItem = dynamic_cast<engine::MenuItemSprite*>(backMenu->getChildren()[0]);
    ASSERT_NE(backItem, nullptr);
    EXPECT_TRUE(showsFrame(backItem->getNormalImage(), "backButton.png"));
    EXPECT_TRUE(showsFrame(backItem->getSelectedImage(), "backButtonHighlited.png"));
    EXPECT_FLOAT_EQ(backItem->getPositionX(), GameplayContent::kBackWidth * 0.6f);
    EXPECT_FLOAT_EQ(backItem->getPositionY(), 384);

    ASSERT_NE(layer->scoreCard, nullptr);
    EXPECT_EQ(layer->scoreCard->getLocalZOrder(), 2);
    for (engine::Label* label : layer->letterLabels) {
        EXPECT_EQ(label->getParent(), layer);
        EXPECT_EQ(label->getLocalZOrder(), 2);
        EXPECT_EQ(label->getString(), "");
        EXPECT_EQ(label->getTTFConfig().fontFilePath, "Century-Gothic.ttf");
        EXPECT_EQ(label->getFontSize(), 60.f);
    }
    EXPECT_EQ(layer->comet->getLocalZOrder(), 5);
    // Before its first flight the comet is parked a full width and height beyond the lower left
    // corner, where no part of it shows.
    EXPECT_EQ(layer->comet->getPosition(), engine::Vec2(-GameplayContent::kCometWidth, -GameplayContent::kCometHeight));
    EXPECT_EQ(layer->characterShadow->getLocalZOrder(), 2);
    EXPECT_EQ(layer->characterShadow->getPosition(), GameManger::gameAnchors->gameCharacter);
    EXPECT_EQ(layer->characterShadow->getOpacity(), 0);
    // The picture is a child of the shadow, so its position is measured within the shadow, and
    // half the shadow's size puts it in the middle.
    EXPECT_EQ(layer->wordPicture->getParent(), layer->characterShadow);
    EXPECT_EQ(layer->wordPicture->getLocalZOrder(), 1);
    EXPECT_EQ(layer->wordPicture->getPosition(),
              engine::Vec2(GameplayContent::kShadowWidth / 2, GameplayContent::kShadowHeight / 2));
    EXPECT_EQ(layer->wordPicture->getOpacity(), 0);
    // No picture is set until a turn needs one.
    EXPECT_EQ(layer->wordPicture->getSpriteFrame(), nullptr);

    EXPECT_EQ(layer->answerMenu->getTag(), 3);
    EXPECT_EQ(layer->selectedMode, 3);
    EXPECT_EQ(layer->answerMenu->getLocalZOrder(), 5);
    EXPECT_EQ(layer->normalButtonFrame, "gameButton1.png");
    EXPECT_EQ(layer->pressedButtonFrame, "gameButtonPressed1.png");
    ASSERT_EQ(layer->answerItems.size(), 3u);
    const float xs[] = {212, 512, 812};
    for (int k = 0; k < 3; ++k) {
        GameButton* b = layer->answerButtons[k];
        // answerItems and answerButtons must hold the same objects in the same order, as the index
        // and the tag of a button stand for the answer it gives.
        EXPECT_EQ(layer->answerItems[k], b);
        EXPECT_EQ(b->getParent(), layer->answerMenu);
        EXPECT_EQ(b->getTag(), k);
        EXPECT_EQ(b->getPosition(), engine::Vec2(xs[k], -GameplayContent::kButtonHeight / 2));
        EXPECT_TRUE(showsFrame(b->getNormalImage(), "gameButton1.png"));
        EXPECT_TRUE(showsFrame(b->getSelectedImage(), "gameButtonPressed1.png"));
        // The fourth label has to exist too, because a word may have up to four components.
        ASSERT_NE(b->wordLabels[3], nullptr);
        EXPECT_EQ(b->wordLabels[0]->getFontSize(), 36.f);
    }
    EXPECT_FALSE(layer->optionsShown);
    EXPECT_EQ(layer->correctCount, 0);
    EXPECT_FALSE(layer->isPaused);
}

TEST_F(GamePlayLayerTest, SceneLoadsItsSheetsAndPreparesTheEndScreen) {
    // The sheets must exist on disk before the scene asks for them. Praises is the last of the two
    // to load, so waiting for its frame covers both.
    GameplayContent::writeSheet(assets, "End Screen", {{"rocket.png", {30, 60}}});
    GameplayContent::writeSheet(assets, "Praises", {{"praise0.png", {40, 20}}});
    // The scene is created directly here and not through start, so the list of words has to be
    // filled by hand.
    GameManger::unAnsweredIndexes = {0, 1, 2, 3, 4};
    scene = GamePlayScene::create();
    auto* frames = engine::SpriteFrameCache::getInstance();
    EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded("Game Screen.plist"));
    EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded("Words.plist"));
    EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded("Words1.plist"));
    EXPECT_EQ(frames->findSpriteFrame("rocket.png"), nullptr) << "loaded in the background, not at once";
    runScene(scene);
    decodeChainUntil([&] { return frames->findSpriteFrame("praise0.png") != nullptr; });
    EXPECT_NE(frames->findSpriteFrame("rocket.png"), nullptr);
    EXPECT_NE(frames->findSpriteFrame("praise0.png"), nullptr);
}

// After the two shared sheets, the pictures the edition's end scene reads whole follow in the background, so
// that the end scene's set-up finds them decoded; nothing of them is drawn or added as frames.
TEST_F(GamePlayLayerTest, TheEndScenesOwnPicturesAreDecodedInTheBackgroundAfterItsSheets) {
    GameplayContent::writeSheet(assets, "End Screen", {{"rocket.png", {30, 60}}});
    GameplayContent::writeSheet(assets, "Praises", {{"praise0.png", {40, 20}}});
    for (const char* picture : {"endScreenBackground-2.jpg", "endScreenCloud-1.png", "endScreenCloud-2.png"}) {
        // Borrows the sheet writer to get a small valid image: it writes tmp.png, which is then
        // renamed to the wanted file. Even the name ending in .jpg thus holds the image written as
        // tmp.png.
        GameplayContent::writeSheet(assets, "tmp", {{"x.png", {8, 8}}});
        std::rename((assets + "/tmp.png").c_str(), (assets + "/" + picture).c_str());
    }
    GameManger::unAnsweredIndexes = {0, 1, 2, 3, 4};
    scene = GamePlayScene::create();
    auto* textures = engine::TextureCache::getInstance();
    EXPECT_EQ(textures->getTextureForKey("endScreenCloud-2.png"), nullptr);
    runScene(scene);
    // The second cloud is the last picture of the chain. Once it is there, the others and both
    // sheets must be there as well.
    decodeChainUntil([&] { return textures->getTextureForKey("endScreenCloud-2.png") != nullptr; });
    for (const char* picture : {"endScreenBackground-2.jpg", "endScreenCloud-1.png", "endScreenCloud-2.png"}) {
        EXPECT_NE(textures->getTextureForKey(picture), nullptr) << picture;
    }
    EXPECT_NE(engine::SpriteFrameCache::getInstance()->findSpriteFrame("praise0.png"), nullptr);
}

// ---- the letter row ----

struct RowCase {
    int edition;
    std::vector<std::string> components;
    std::vector<std::string> shown;
    bool shifted;
};

TEST_F(GamePlayLayerTest, LetterRowIsCentredTouchingAndShiftedOnlyWhereItShould) {
    // In these rows the shift appears for edition 3 and a last component of "t", "f", "th" or
    // "thr". It does not appear for "p", "tt" or "ff", for the two-component "at", or for the
    // other editions.
    const RowCase cases[] = {
        {0, {"c", "a", "t"}, {"c", "a", "t"}, false},
        {3, {"c", "a", "t"}, {"c", "a", "t"}, true},
        {3, {"s", "o", "f", "t"}, {"s", "o", "f", "t"}, true},
        {3, {"b", "a", "th"}, {"b", "a", "th"}, true},
        {3, {"m", "a", "thr"}, {"m", "a", "th"}, true},
        {3, {"g", "i", "f"}, {"g", "i", "f"}, true},
        {3, {"a", "t"}, {"a", "t"}, false},
        {3, {"t", "a", "p"}, {"t", "a", "p"}, false},
        {3, {"n", "e", "tt"}, {"n", "e", "tt"}, false},
        {3, {"c", "l", "i", "ff"}, {"c", "l", "i", "ff"}, false},
        {2, {"b", "a", "th"}, {"b", "a", "th"}, false},
        {1, {"l", "igh", "t"}, {"l", "ig", "t"}, false},
        {3, {"l", "igh", "t"}, {"l", "ig", "t"}, true},
    };
    GamePlayLayer* layer = start(0, {0, 1, 2, 3, 4});
    for (const RowCase& c : cases) {
        SCOPED_TRACE("edition " + std::to_string(c.edition) + ": " + c.components.back());
        // The edition is changed while one layer stays in use, so it has to be read when the row
        // is laid out and not once at set-up.
        host->setEdition(c.edition);
        // A copy, so that changing the components does not alter the level's word for other tests.
        KIVWord word = *GameManger::plevels[0]->words[0];
        word.components = c.components;
        layer->currentWord = &word;
        layer->presentLetterSequence();
        const int n = static_cast<int>(c.components.size());
        std::vector<float> w;
        float total = 0;
        for (int i = 0; i < n; ++i) {
            engine::Label* label = layer->letterLabels[i];
            EXPECT_EQ(label->getString(), c.shown[i]);
            EXPECT_EQ(label->getOpacity(), 0);
            EXPECT_EQ(label->getColor(), i % 2 == 0 ? engine::Color3B(0, 0, 0) : engine::Color3B(112, 112, 112));
            w.push_back(label->getBoundingBox().size.width);
            total += w.back();
        }
        const float y = static_cast<float>(0.6 * layer->letterLabels[0]->getBoundingBox().size.height);
        EXPECT_GT(y, 0.f) << "the font measures the text";
        // The row is centred on 512. With widths 20, 30 and 40 the total is 90, the left edge lies
        // at 467 and the centres at 477, 502 and 537. A shift moves the last one by 0.15 * 40 = 6,
        // to 543.
        EXPECT_FLOAT_EQ(layer->letterLabels[0]->getPositionX(), 512 - total / 2 + w[0] / 2);
        for (int i = 0; i < n; ++i) {
            EXPECT_FLOAT_EQ(layer->letterLabels[i]->getPositionY(), y);
        }
        // The last component is left out because its gap depends on the shift and is checked on
        // its own below. For two components this loop does nothing.
        for (int i = 1; i < n - 1; ++i) {
            const engine::Rect left = layer->letterLabels[i - 1]->getBoundingBox();
            EXPECT_NEAR(layer->letterLabels[i]->getBoundingBox().getMinX(), left.getMaxX(), 1e-3) << "touching";
        }
        const float gap = layer->letterLabels[n - 1]->getBoundingBox().getMinX() -
                          layer->letterLabels[n - 2]->getBoundingBox().getMaxX();
        EXPECT_NEAR(gap, c.shifted ? 0.15f * w[n - 1] : 0.f, 1e-3);
        // Drops the callbacks of the sequence just started. The word they would use is a local of
        // this pass and is gone in the next one.
        layer->unscheduleAllCallbacks();
    }
}

// The shifted last centre is one sum in double precision, rounded to float once. These widths are ones where
// adding the first terms in float first lands on a neighbouring float.
TEST(LetterRowCentres, ShiftedLastCentreIsSummedInDoublePrecision) {
    // The last row is the second one with another component in front, so the sum must also start
    // from the right neighbour when there are four.
    const std::vector<float> rows[] = {
        {18.9695168f, 34.0933075f, 30.9170551f},
        {39.2903595f, 46.9017372f, 37.3023949f},
        {15.5290203f, 75.4345856f, 19.8576126f},
        {12.25f, 39.2903595f, 46.9017372f, 37.3023949f},
    };
    for (const std::vector<float>& w : rows) {
        SCOPED_TRACE("last width " + std::to_string(w.back()));
        const std::size_t n = w.size();
        const std::vector<float> plain = LetterRow::centres(w, 512.f, false);
        const std::vector<float> shifted = LetterRow::centres(w, 512.f, true);
        ASSERT_EQ(shifted.size(), n);
        for (std::size_t i = 0; i + 1 < n; ++i) {
            EXPECT_EQ(shifted[i], plain[i]) << "only the last component moves";
        }
        const double expected = static_cast<double>(plain[n - 2]) + static_cast<double>(w[n - 2]) / 2 +
                                static_cast<double>(w[n - 1]) / 2 + 0.15 * static_cast<double>(w[n - 1]);
        // Compared exactly on purpose: the error this test looks for is one step between
        // neighbouring floats, which a tolerance would hide.
        EXPECT_EQ(shifted[n - 1], static_cast<float>(expected));
    }
}

TEST_F(GamePlayLayerTest, ShorterSecondWordLeavesTheSurplusLabelsHidden) {
    GamePlayLayer* layer = start(0, {3, 2, 0}, 2); // "frog" (4), then "at" (2)
    playToOptions(layer);
    EXPECT_EQ(layer->letterLabels[3]->getString(), "g");
    layer->mainCallback(layer->correctOption);
    // 3.0 s of pause after the right answer and 2.5 s into the new turn, when the labels get the
    // new word.
    h.advance(3.0 + 2.5 + kFrame);
    EXPECT_EQ(layer->currentWord, GameManger::plevels[0]->words[2].get());
    EXPECT_EQ(layer->letterLabels[0]->getString(), "a");
    EXPECT_EQ(layer->letterLabels[1]->getString(), "t");
    // This is 6.2 s into the turn. The second component finished its fade at 3.5 + 1.5 + 1.0 = 6.0
    // s, and the picture, with which the row fades out, is due at 7.0 s.
    h.advance(3.7); // both components shown, the picture not yet
    EXPECT_EQ(layer->letterLabels[0]->getOpacity(), 255);
    EXPECT_EQ(layer->letterLabels[1]->getOpacity(), 255);
    EXPECT_EQ(layer->letterLabels[2]->getOpacity(), 0);
    EXPECT_EQ(layer->letterLabels[3]->getOpacity(), 0);
    EXPECT_EQ(layer->letterLabels[3]->getString(), "g") << "left from the earlier turn, invisible";
}

TEST_F(GamePlayLayerTest, SpeedAbsentIsSlow) {
    // Sets the game up without start, whose calls elsewhere pass a speed, because this test is
    // about no speed being stored.
    GameManger::currentLevel = 0;
    GameManger::unAnsweredIndexes = {2, 0};
    scene = GamePlayScene::create();
    runScene(scene);
    h.advance(1.0 + 4.5 + 4.5 + kFrame);
    // Had neither letter been spoken, both times would be -1 and the difference 0, so this check
    // fails in that case as well.
    EXPECT_NEAR(effectTime("letters/t.mp3") - effectTime("letters/a.mp3"), 4.5, kTol);
}

// A stored speed the settings never write is taken as slow, not as an interval of 0 s or less.
TEST_F(GamePlayLayerTest, StoredSpeedOutsideTheThreeIsSlow) {
    // The valid speeds go down in steps of 1.5 s: 4.5, 3.0 and 1.5. Carried on, 3 would give 0 s
    // and 4 would give -1.5 s, so the cases begin right at that edge; -1 covers the other side.
    for (int speed : {3, 4, 7, -1}) {
        SCOPED_TRACE("speed " + std::to_string(speed));
        audio->clear();
        GamePlayLayer* layer = start(0, {2, 0}, speed); // "at"
        const double turn = now() + 1.0;
        // Ends 12.5 s into the turn, after both letters (4.5 s and 9.0 s) and before the picture
        // at 4.0 + 2 * 4.5 = 13.0 s.
        h.advance(1.0 + 2.5 + 2 * 4.5 + 1.0 + kFrame);
        // The message carries the speed, so a line logged for an earlier case cannot satisfy this
        // one.
        EXPECT_TRUE(logged("GamePlayLayer presentLetterSequence: letter speed " + std::to_string(speed) +
                           " is not 0, 1 or 2; slow is used"));
        EXPECT_NEAR(effectTime("letters/a.mp3") - turn, 4.5, kTol);
        EXPECT_NEAR(effectTime("letters/t.mp3") - turn, 4.5 + 4.5, kTol);
        EXPECT_FALSE(layer->optionsShown) << "the picture and the word come after the letters";
        // The word and the buttons are due 15.0 s into the turn, the same time as for speed 0 with
        // this word in the timeline test.
        h.advance(turn + 4.0 + 2 * 4.5 + 2.0 - now() + kFrame);
        EXPECT_TRUE(layer->optionsShown);
    }
}

TEST_F(GamePlayLayerTest, WordOutsideTwoToFourComponentsStopsTheTurnQuietly) {
    GamePlayLayer* layer = start(0, {0, 1});
    // By now the word is chosen, but its letters are not laid out until 2.5 s later. The word can
    // therefore be replaced in between.
    h.advance(1.0);
    KIVWord odd = *layer->currentWord;
    odd.components = {"a", "b", "c", "d", "e"};
    layer->currentWord = &odd;
    // Longer than a slow turn of five components would take up to its buttons, 4.0 + 5 * 4.5 + 2.0
    // = 28.5 s, so a turn that carried on would be noticed.
    h.advance(30);
    EXPECT_TRUE(logged("GamePlayLayer presentLetterSequence: a word of 5 components cannot be shown"));
    EXPECT_FALSE(logged("GamePlayLayer addLetter"));
    EXPECT_FALSE(layer->optionsShown);
}

} // namespace
