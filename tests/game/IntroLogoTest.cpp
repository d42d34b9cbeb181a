// The logo animation that the intro plays after loading: its timeline, the logo's fit on the panel, the
// children's pieces and motions, its sounds, and leaving for the main menu at any point.

#include "GameTestFixture.h"

#include "intro/IntroLayer.h"
#include "intro/IntroScene.h"
#include "menus/MainMenuScene.h"
#include "sound/SoundController.h"
#include "startup/GameApp.h"
#include "startup/GameManger.h"

#include "RecordingAudioEngine.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UserSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using engine::Node;
using engine::RecordingAudioEngine;
using engine::Size;
using engine::Sprite;
using engine::Vec2;
using Op = RecordingAudioEngine::Op;

/// The sizes of the logo's pieces that decide its fit on the panel.
struct LogoSizes {
    // The back panel, the line of text and the three letters, each as width x height in points.
    Size panel, text, k, i, v;
};

// The sample pack's proportions: a wide, low panel whose text would reach into the letters' row.
const LogoSizes kPackLogo{{560, 340}, {480, 84}, {110, 140}, {110, 140}, {110, 140}};

// Edition 1A with the expansion content ready from the start.
class IntroLogoTest : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        writeStartupFiles();
    }

    /// The flag set and the start-up files of one 1024 x 768 profile, for the world as it is now.
    void writeStartupFiles(const char* profile = "ipad") {
        // restartWorld() clears this flag and starts a new harness, so a test that restarts its
        // world has to call this function again.
        GameApp::isExpansionLoaded.store(true);
        // With the default profile the file reads {"screens": [{"width": 1024, "height": 768,
        // "profile": "ipad"}]}. The splash test names its picture after that profile.
        h.writeFile("assets/gamedata1.json",
                    std::string(R"({"screens": [{"width": 1024, "height": 768, "profile": ")") + profile + "\"}]}");
        h.writeFile("assets/gamedata.json", readFixture("startup/gamedata.json"));
    }

    /// A frame of `size` with no picture behind it.
    static void addFrame(const std::string& name, const Size& size) {
        // The texture is null: layout, anchors and motions depend on the frame's size alone, so
        // the tests need no image files.
        engine::SpriteFrame* frame =
            engine::SpriteFrame::create(nullptr, engine::Rect(0, 0, size.width, size.height), false, Vec2(), size);
        // The end of a world empties this cache, so the frames have to be added again after
        // restartWorld().
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
    }

    /// Every frame the logo asks for: the logo's own sizes, and fixed sizes for the children and the stars.
    static void addPieces(const LogoSizes& logo) {
        addFrame("intro back panel.png", logo.panel);
        addFrame("intro logo text.png", logo.text);
        addFrame("intro k.png", logo.k);
        addFrame("intro i.png", logo.i);
        addFrame("intro v.png", logo.v);
        addFrame("intro left child body.png", {90, 120});
        addFrame("intro left child arm.png", {30, 80});
        addFrame("intro left child leg.png", {28, 80});
        addFrame("intro middle child body.png", {90, 110});
        addFrame("intro middle child left arm.png", {30, 80});
        addFrame("intro middle child leg.png", {28, 80});
        addFrame("intro right child body.png", {84, 110});
        addFrame("intro right child arm.png", {30, 80});
        addFrame("intro right child skirt.png", {90, 60});
        addFrame("intro right child leg.png", {28, 70});
        // Seven faces for each of three children, 21 frames in all, named like "intro left child
        // head 1.png".
        for (const char* child : {"left", "middle", "right"}) {
            for (int n = 1; n <= 7; ++n) {
                addFrame(std::string("intro ") + child + " child head " + std::to_string(n) + ".png", {96, 96});
            }
        }
        addFrame("intro background.png", {1024, 768});
        addFrame("intro star 1.png", {520, 520});
        addFrame("intro star 2.png", {520, 520});
    }

    /// Runs the intro until its loading step has started the logo animation.
    IntroLayer* startLogo(const LogoSizes& logo = kPackLogo) {
        // The frames must be cached before the scene runs, as the animation looks its pieces up by
        // name and leaves out those it cannot find.
        addPieces(logo);
        h.director()->runWithScene(IntroScene::create());
        // The log line marks the frame in which loading starts the animation. At most 120 frames,
        // two seconds, are given to it, so an intro that never loads fails the check below instead
        // of hanging.
        for (int frame = 0; frame < 120 && !h.logContains("Starting LOADING..."); ++frame) {
            h.step();
        }
        EXPECT_TRUE(h.logContains("Starting LOADING..."));
        // The zero point of the times in these tests: 2.27 means 2.27 s after this moment, not
        // after the scene started.
        begin = h.director()->getTotalTime();
        // Null when the scene's first child is not an IntroLayer, which is why callers check the
        // result before using it.
        return dynamic_cast<IntroLayer*>(h.director()->getRunningScene()->getChildren().front());
    }

    /// Seconds since the logo animation began.
    double sinceBegin() const { return h.director()->getTotalTime() - begin; }

    /// Steps until `seconds` after the logo began (to the nearest frame).
    void until(double seconds) {
        // Half a frame of slack absorbs rounding in the summed frame times: until(0.25) stops at
        // the 15th frame, where a plain comparison could take a 16th. Time only goes forward, so a
        // moment already past returns at once and calls must come in rising order.
        while (sinceBegin() < seconds - 0.5 * engine::test::Harness::kFrame) {
            h.step();
        }
    }

    /// Steps frame by frame until `holds` is true and returns that moment (seconds since the logo began), or
    /// -1 when it does not hold within `limit` seconds.
    double whenFirst(const std::function<bool()>& holds, double limit = 12.0) {
        // The condition is tested before the first step, so something that already holds returns
        // the current moment, not the moment it became true. The limit is counted from the logo's
        // beginning, not from this call.
        while (!holds()) {
            if (sinceBegin() > limit) {
                return -1;
            }
            h.step();
        }
        return sinceBegin();
    }

    static Sprite* spriteOf(Node* node) { return dynamic_cast<Sprite*>(node); }
    static bool shows(Node* node, const std::string& frame) {
        Sprite* sprite = spriteOf(node);
        // Frames are compared by identity with the cached one. A sprite without a frame does not
        // count, even should the lookup give null as well.
        return sprite && sprite->getSpriteFrame() &&
               sprite->getSpriteFrame() == engine::SpriteFrameCache::getInstance()->findSpriteFrame(frame);
    }
    /// Children of `layer` that show `frame`.
    static Sprite* childShowing(Node* parent, const std::string& frame) {
        // Only direct children are searched, so heads, arms and letters, which hang from a body or
        // the panel, are not found through the layer. The first match wins.
        for (Node* child : parent->getChildren()) {
            if (shows(child, frame)) {
                return spriteOf(child);
            }
        }
        return nullptr;
    }

    double begin = 0;
};

// One frame, the tolerance for events that can only be seen at frame boundaries.
constexpr double kFrameTime = 1.0 / 60.0;

// ---- the timeline ----

TEST_F(IntroLogoTest, EachStepOfTheTimelineComesAtItsTime) {
    IntroLayer* layer = startLogo();
    ASSERT_NE(layer, nullptr);
    const auto played = [this](const char* effect) {
        // The recorded effects are searched from the start, so the condition stays true once the
        // sound has been played.
        return [this, effect] {
            const auto names = audio->namesOf(Op::PlayEffect);
            return std::find(names.begin(), names.end(), effect) != names.end();
        };
    };
    // The steps must stand in rising order of time, since whenFirst() cannot look back: a step
    // that came before the one above it would be reported at that later moment. The conditions
    // check for null because the pieces do not exist yet when the logo begins. The letters are
    // created hidden, so their step is known by their becoming visible.
    const struct {
        const char* step;
        double at;
        std::function<bool()> done;
    } steps[] = {
        {"addBackPanel", 0.65, [layer] { return layer->backPanel != nullptr; }},
        {"addLogoText", 1.35, [layer] { return layer->logoText != nullptr; }},
        {"addK", 2.27, [layer] { return layer->logoLetter1 && layer->logoLetter1->isVisible(); }},
        {"playVocals", 2.30, played("effects/complete audio.mp3")},
        {"animateLegs", 2.57,
         [layer] { return layer->rightChildLeg1 && layer->rightChildLeg1->getNumberOfRunningActions() > 0; }},
        {"addI", 2.95, [layer] { return layer->logoLetter2 && layer->logoLetter2->isVisible(); }},
        {"addV", 3.82, [layer] { return layer->logoLetter3 && layer->logoLetter3->isVisible(); }},
        {"playYeah", 6.18, played("effects/yeah and laugh.mp3")},
        {"laughKeyframe", 8.43, [layer] { return childShowing(layer, "intro star 2.png") != nullptr; }},
        {"goToMainMenu", 10.75, [this] { return h.logContains("Going to Main Menu"); }},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        // A step that never comes gives -1 and fails here under its own name.
        EXPECT_NEAR(whenFirst(s.done), s.at, kFrameTime);
    }
    EXPECT_EQ(h.logCount("Going to Main Menu"), 1u);
    // The last step only starts the change of scene; 0.6 s covers its 0.5 s fade.
    h.advance(0.6);
    EXPECT_TRUE(dynamic_cast<MainMenuScene*>(h.director()->getRunningScene())) << "after the 0.5 s fade";
}

TEST_F(IntroLogoTest, TheSplashFadesInHalfASecondAsTheLogoBegins) {
    // Written before the intro runs, and named after the profile "ipad" in the start-up file.
    h.writeFile("assets/splash-ipad.png", readFixture("startup/sheet.png"));
    IntroLayer* layer = startLogo();
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->splash, nullptr);
    // The fade may already have begun: over 30 frames each one takes about 8.5 off 255.
    EXPECT_GT(layer->splash->getOpacity(), 200);
    until(0.25);
    // Half of the fade leaves 255 x 0.5 = 127.5; the tolerance is about one frame's change.
    EXPECT_NEAR(layer->splash->getOpacity(), 128, 8);
    until(0.5);
    EXPECT_EQ(layer->splash->getOpacity(), 0);
    EXPECT_NE(childShowing(layer, "intro background.png"), nullptr);
    EXPECT_EQ(layer->backPanel, nullptr) << "the background alone until 0.65 s";
}

TEST_F(IntroLogoTest, TheTrackerIsStartedAtStartUpAndAgainWhenTheLogoBegins) {
    // This test goes through the application's own launch instead of startLogo(), because the
    // first tracker call belongs to the launch.
    GameApp app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    // Still in time: no frame has run yet, and loading comes about 0.25 s in.
    addPieces(kPackLogo);
    h.step();
    EXPECT_EQ(host->callsOf("initializeTrackerWithID").size(), 1u);
    h.advance(0.5);
    const auto calls = host->callsOf("initializeTrackerWithID");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].time, 0.0);
    EXPECT_NEAR(calls[1].time, 0.25, kFrameTime) << "with the loading step";
    // Loading at 0.25 s, 10.75 s of animation and a 0.5 s fade end at 11.5 s; the steps here add
    // up to just over that.
    h.advance(11.0);
    EXPECT_EQ(host->callsOf("initializeTrackerWithID").size(), 2u);
    EXPECT_TRUE(dynamic_cast<MainMenuScene*>(h.director()->getRunningScene()));
}

// ---- the logo's fit on the panel ----

struct FitCase {
    const char* name;
    LogoSizes logo;
    // The expected value of adjustForLogoAndKIV, which is true when the text had to be moved away
    // from the letters.
    bool adjusted;
    // Expected positions in the panel's own coordinates, from its lower left corner. Each is the
    // place of the piece's anchor: the lower left corner for the text, the centre for k, and the
    // middle of the top edge for i and v.
    Vec2 text, k, i, v;
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of the
// raw bytes of the structure.
void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name;
}

class IntroLogoFitTest : public IntroLogoTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(IntroLogoFitTest, TheTextAndTheThreeLettersTakeTheirPlacesOnThePanel) {
    const FitCase& c = GetParam();
    IntroLayer* layer = startLogo(c.logo);
    ASSERT_NE(layer, nullptr);
    // Past the panel's step at 0.65 s and before the text's at 1.35 s.
    until(0.7);
    ASSERT_NE(layer->backPanel, nullptr);
    // The centre of the 1024 x 768 view.
    EXPECT_EQ(layer->backPanel->getPosition(), Vec2(512, 384));
    for (Sprite* letter : {layer->logoLetter1, layer->logoLetter2, layer->logoLetter3}) {
        ASSERT_NE(letter, nullptr);
        // As children of the panel the letters move with it, and their positions below are
        // relative to it.
        EXPECT_EQ(letter->getParent(), layer->backPanel);
        EXPECT_FALSE(letter->isVisible()) << "created hidden";
    }

    until(1.4);
    ASSERT_NE(layer->logoText, nullptr);
    // The flag is set only when the text's top is strictly above the limit. It is a global that
    // the fixture clears, so true can only come from this run.
    EXPECT_EQ(adjustForLogoAndKIV, c.adjusted);
    EXPECT_FLOAT_EQ(layer->logoText->getPositionX(), c.text.x);
    // In the adjusted case q is 0.06 x 340 = 20.4, and the text sits 2q = 40.8 above the panel's
    // lower edge instead of at the margin of 40.
    EXPECT_FLOAT_EQ(layer->logoText->getPositionY(), c.text.y);

    // The third letter starts at 3.82 s and grows for 0.68 s, so the letters are at full size from
    // 4.50 s.
    until(4.6);
    const struct {
        Sprite* letter;
        Vec2 at;
    } letters[] = {{layer->logoLetter1, c.k}, {layer->logoLetter2, c.i}, {layer->logoLetter3, c.v}};
    // Across, in the "margin" case: k at 80 + 0.7 x 80 = 136, i at 136 + 40 + 0.45 x 80 = 212, v
    // at 212 + 40 + 0.3 x 80 = 276. Upwards, in the "adjust" case: k's top lies 40.8 under the
    // panel's top edge, at 299.2, so its centre is 70 lower, at 229.2.
    for (const auto& l : letters) {
        EXPECT_FLOAT_EQ(l.letter->getPositionX(), l.at.x);
        EXPECT_FLOAT_EQ(l.letter->getPositionY(), l.at.y);
        EXPECT_FLOAT_EQ(l.letter->getScale(), 1.0f) << "grown to full size";
    }
    // Letter 2 hangs from letter 1's top edge and letter 3 from letter 2's.
    const float top1 = layer->logoLetter1->getPositionY() + layer->logoLetter1->getContentSize().height / 2;
    EXPECT_FLOAT_EQ(layer->logoLetter2->getPositionY(), top1);
    EXPECT_FLOAT_EQ(layer->logoLetter3->getPositionY(), layer->logoLetter2->getPositionY());
}

INSTANTIATE_TEST_SUITE_P(
    Logos, IntroLogoFitTest,
    ::testing::Values(
        // g = 80, L = 115; the text's top (124) passes the limit 340 - (115 + 154) = 71: q = 20.4.
        FitCase{"adjust", kPackLogo, true, {40, 40.8f}, {192, 229.2f}, {296.5f, 299.2f}, {384.5f, 299.2f}},
        // g = 40, L = 80; the top (60) stays under 400 - (80 + 110) = 210.
        FitCase{"margin",
                {{400, 400}, {360, 40}, {80, 100}, {80, 100}, {80, 100}},
                false,
                {20, 20},
                {136, 265},
                {212, 315},
                {276, 315}},
        // The top (71.9) lies exactly on the limit 200 - (61 + 1.1 x 61) worked out in double precision; in
        // single precision the limit would come out just under it and the text would move.
        FitCase{"on the limit",
                {{400, 200}, {400, 71.9f}, {92, 61}, {93, 61}, {93, 61}},
                false,
                {0, 0},
                {61 + 0.7f * 92, 200 - 61 - 0.55f * 61},
                {61 + 0.7f * 92 + 46 + 0.45f * 93, 200 - 61 - 0.55f * 61 + 30.5f},
                {61 + 0.7f * 92 + 46 + 0.45f * 93 + 46.5f + 0.3f * 93, 200 - 61 - 0.55f * 61 + 30.5f}}),
    [](const ::testing::TestParamInfo<FitCase>& info) {
        std::string name = info.param.name;
        // Test names may hold only letters, digits and underscores, so "on the limit" becomes
        // "on_the_limit".
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(IntroLogoTest, TheLettersGrowFromATenthInTheirOwnTimes) {
    IntroLayer* layer = startLogo();
    ASSERT_NE(layer, nullptr);
    const struct {
        // A pointer to the member, not the sprite itself: the letters do not exist yet when this
        // table is built.
        Sprite* IntroLayer::*letter;
        // Each letter starts as the one before it reaches full size: 2.27 + 0.68 = 2.95 and 2.95 +
        // 0.87 = 3.82.
        double from, duration;
    } letters[] = {{&IntroLayer::logoLetter1, 2.27, 0.68},
                   {&IntroLayer::logoLetter2, 2.95, 0.87},
                   {&IntroLayer::logoLetter3, 3.82, 0.68}};
    for (const auto& l : letters) {
        // A frame or so into the growth, where the scale has barely left 0.1; a frame adds about
        // 0.9 / 0.68 / 60 = 0.02.
        until(l.from + 0.02);
        Sprite* letter = layer->*l.letter;
        ASSERT_NE(letter, nullptr);
        EXPECT_TRUE(letter->isVisible());
        EXPECT_NEAR(letter->getScale(), 0.1, 0.05);
        // Half the time gives half the way from 0.1 to 1: 0.1 + 0.45 = 0.55.
        until(l.from + l.duration / 2);
        EXPECT_NEAR(letter->getScale(), 0.55, 0.05);
    }
    until(5.0);
    for (const auto& l : letters) {
        EXPECT_FLOAT_EQ((layer->*l.letter)->getScale(), 1.0f);
    }
}

// ---- the children ----

TEST_F(IntroLogoTest, EveryPieceHasItsPictureParentOrderAndAnchor) {
    IntroLayer* layer = startLogo();
    ASSERT_NE(layer, nullptr);
    // Late enough for everything to be there: the stars come at 8.43 s, and the heads have reached
    // their last picture by 8.62 s.
    until(9.0);
    Node* panel = layer->backPanel;
    Node* left = layer->leftChildBody;
    Node* middle = layer->middleChildBody;
    Node* right = layer->rightChildBody;
    Node* skirt = layer->rightChildSkirt;
    // The table below looks up children through the bodies, so a missing one has to end the test
    // here.
    ASSERT_TRUE(panel && left && middle && right && skirt);
    // The second arms and legs reuse the picture of the first, mirrored. Of the right child's legs
    // it is leg 1 that is mirrored, the other way round from the other two children. The heads
    // show picture 7, the last laughing face.
    const struct {
        const char* what;
        Node* node;
        const char* frame;
        Node* parent;
        int z;
        Vec2 anchor;
        float scaleX;
    } pieces[] = {
        {"backPanel", panel, "intro back panel.png", layer, 16, {0.5f, 0.5f}, 1},
        {"logoText", layer->logoText, "intro logo text.png", panel, 17, {0, 0}, 1},
        {"logoLetter1", layer->logoLetter1, "intro k.png", panel, 20, {0.5f, 0.5f}, 1},
        {"logoLetter2", layer->logoLetter2, "intro i.png", panel, 19, {0.5f, 1}, 1},
        {"logoLetter3", layer->logoLetter3, "intro v.png", panel, 18, {0.5f, 1}, 1},
        {"leftChildBody", left, "intro left child body.png", layer, 0, {0.5f, 0}, 1},
        {"leftChildLeg1", layer->leftChildLeg1, "intro left child leg.png", layer, 0, {0, 0}, 1},
        {"leftChildLeg2", layer->leftChildLeg2, "intro left child leg.png", layer, 0, {0, 0}, -1},
        {"middleChildBody", middle, "intro middle child body.png", layer, 0, {0.5f, 0.5f}, 1},
        {"middleChildLeg1", layer->middleChildLeg1, "intro middle child leg.png", layer, 0, {0, 0}, 1},
        {"middleChildLeg2", layer->middleChildLeg2, "intro middle child leg.png", layer, 0, {0, 0}, -1},
        {"rightChildBody", right, "intro right child body.png", layer, 0, {1.2f, 0}, 1},
        {"rightChildArm", layer->rightChildArm, "intro right child arm.png", right, -1, {0, 0.2f}, 1},
        {"rightChildSkirt", skirt, "intro right child skirt.png", layer, 0, {0.5f, 0.5f}, 1},
        {"rightChildLeg2", layer->rightChildLeg2, "intro right child leg.png", skirt, -1, {0, 1}, 1},
        {"rightChildLeg1", layer->rightChildLeg1, "intro right child leg.png", skirt, -1, {0, 1}, -1},
        {"tag 10", left->getChildByTag(10), "intro left child head 7.png", left, 2, {1.05f, 0.28f}, 1},
        {"tag 11", left->getChildByTag(11), "intro left child arm.png", left, -1, {1, 1}, 1},
        {"tag 12", middle->getChildByTag(12), "intro middle child head 7.png", middle, 0, {0.5f, 0}, 1},
        {"tag 13", middle->getChildByTag(13), "intro middle child left arm.png", middle, -1, {1, 0}, 1},
        {"tag 14", middle->getChildByTag(14), "intro middle child left arm.png", middle, -1, {1, 0}, -1},
        {"tag 15", right->getChildByTag(15), "intro right child head 7.png", right, 0, {0.35f, 0.15f}, 1},
        {"star 1", childShowing(layer, "intro star 1.png"), "intro star 1.png", layer, -2, {0.5f, 0.5f}, 1},
        {"star 2", childShowing(layer, "intro star 2.png"), "intro star 2.png", layer, -1, {0.5f, 0.5f}, 1},
    };
    for (const auto& p : pieces) {
        SCOPED_TRACE(p.what);
        ASSERT_NE(p.node, nullptr);
        EXPECT_TRUE(shows(p.node, p.frame));
        EXPECT_EQ(p.node->getParent(), p.parent);
        EXPECT_EQ(p.node->getLocalZOrder(), p.z);
        EXPECT_EQ(p.node->getAnchorPoint(), p.anchor);
        EXPECT_EQ(p.node->getScaleX(), p.scaleX) << "mirrored is a horizontal scale of -1";
        EXPECT_EQ(p.node->getScaleY(), 1.f);
    }
    // Drawn behind the panel, and the stars behind everything but the background.
    EXPECT_LT(left->getLocalZOrder(), panel->getLocalZOrder());
    // Below the stars at -2 and -1, so the background covers nothing.
    EXPECT_EQ(childShowing(layer, "intro background.png")->getLocalZOrder(), -3);
}

TEST_F(IntroLogoTest, TheChildrenComeOutFromBehindThePanelToTheirPlaces) {
    IntroLayer* layer = startLogo();
    ASSERT_NE(layer, nullptr);
    // The panel (560 x 340) sits at (512, 384).
    until(2.3);
    // The children come out at 2.27 s; the table below reads the bodies' children and needs them
    // to exist.
    ASSERT_NE(layer->leftChildBody, nullptr);
    until(3.0); // every first move has ended; the rocking turns the bodies but does not move them
    // Px, Py is the panel's centre and Pw, Ph its size. The left body ends at 512 - 280 = 232 and
    // 384 - 102 = 282, the middle one at 384 + 170 - 33 = 521 upwards. Heads and arms are given in
    // their body's coordinates: the left head sits at half the width and the full height of a 90 x
    // 120 body, (45, 120).
    const struct {
        const char* what;
        Node* node;
        Vec2 at;
    } places[] = {
        {"left body: (Px, Py - 0.3 Ph) moved by (-Pw/2, 0)", layer->leftChildBody, {232, 282}},
        {"middle body: (Px - 45, Py) moved up by Ph/2 - 0.3 x 110", layer->middleChildBody, {467, 521}},
        {"right body: (Px, Py - 0.2 Ph) moved by Pw/2 + 0.6 x 84", layer->rightChildBody, {842.4f, 316}},
        {"skirt: (Px + Pw/2 - 0.6 x 90, Py) moved down by 0.45 Ph", layer->rightChildSkirt, {738, 231}},
        {"left head", layer->leftChildBody->getChildByTag(10), {45, 120}},
        {"left arm", layer->leftChildBody->getChildByTag(11), {7.5f, 84}},
        {"middle head", layer->middleChildBody->getChildByTag(12), {36, 99}},
        {"middle arm 13", layer->middleChildBody->getChildByTag(13), {6, 60.5f}},
        {"middle arm 14", layer->middleChildBody->getChildByTag(14), {18, 66}},
        {"right head", layer->rightChildBody->getChildByTag(15), {84, 99}},
        {"right arm", layer->rightChildArm, {54.6f, 33}},
        {"right leg 1 in the skirt", layer->rightChildLeg1, {28, 21}},
        {"right leg 2 in the skirt", layer->rightChildLeg2, {42, 21}},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.what);
        ASSERT_NE(p.node, nullptr);
        // The positions are sums of single-precision products, so they are compared with a small
        // tolerance.
        EXPECT_NEAR(p.node->getPositionX(), p.at.x, 1e-3);
        EXPECT_NEAR(p.node->getPositionY(), p.at.y, 1e-3);
    }
}

TEST_F(IntroLogoTest, TheLegsDropAndThenStepInOppositePhase) {
    IntroLayer* layer = startLogo();
    ASSERT_NE(layer, nullptr);
    // Only about two frames after the legs appear at 2.27 s, so that the drop is caught while it
    // is still under way.
    until(2.3);
    ASSERT_NE(layer->leftChildLeg1, nullptr);
    // Each leg starts at its place and drops by its share of its height (80 for the left and middle legs).
    const struct {
        const char* what;
        Sprite* leg;
        // The legs start level with the panel's lower edge, 384 - 170 = 214. Leg 2 stands 2.2 x 28
        // = 61.6 to the right of leg 1: 260 + 61.6 = 321.6.
        Vec2 start;
        // Shares of 0.8, 0.75, 0.6 and 0.55 of the height of 80 give 64, 60, 48 and 44.
        float drop;
    } legs[] = {
        {"left 1", layer->leftChildLeg1, {260, 214}, 64},
        {"left 2 (2.2 leg widths right of leg 1)", layer->leftChildLeg2, {321.6f, 214}, 60},
        {"middle 1", layer->middleChildLeg1, {484, 214}, 48},
        {"middle 2", layer->middleChildLeg2, {545.6f, 214}, 44},
    };
    for (const auto& l : legs) {
        SCOPED_TRACE(l.what);
        EXPECT_NEAR(l.leg->getPositionX(), l.start.x, 1e-3);
        // Strictly above the end of the drop: the leg has not landed yet.
        EXPECT_GT(l.leg->getPositionY(), l.start.y - l.drop);
        EXPECT_LE(l.leg->getPositionY(), l.start.y);
    }
    // From 2.57 s the two legs of a child step against each other, 0.15 of a leg's height each way.
    float highest = 0;
    for (double t = 2.6; t < 4.0; t += 0.05) {
        until(t);
        SCOPED_TRACE(t);
        // Each leg is measured from where its own drop ended, 214 - 64 = 150 for this one, so legs
        // with different resting heights can be compared.
        const float left1 = layer->leftChildLeg1->getPositionY() - (214 - 64);
        const float left2 = layer->leftChildLeg2->getPositionY() - (214 - 60);
        const float middle1 = layer->middleChildLeg1->getPositionY() - (214 - 48);
        const float middle2 = layer->middleChildLeg2->getPositionY() - (214 - 44);
        EXPECT_NEAR(left1, -left2, 1e-3);
        EXPECT_NEAR(middle1, -middle2, 1e-3);
        // The left and middle children keep step with each other.
        EXPECT_NEAR(left1, middle1, 1e-3);
        // 0.15 x 80 = 12, with a little room for rounding.
        EXPECT_LE(std::fabs(left1), 12.001f);
        // The right child's legs swing about their upper ends instead of moving up and down, by up
        // to 10 degrees each way.
        EXPECT_NEAR(layer->rightChildLeg1->getRotation(), -layer->rightChildLeg2->getRotation(), 1e-3);
        EXPECT_LE(std::fabs(layer->rightChildLeg1->getRotation()), 10.001f);
        // Needed because legs that stood still would meet all the checks above: zero is its own
        // opposite and within every bound.
        highest = std::max(highest, left1);
    }
    EXPECT_GT(highest, 11.f) << "the first step lifts leg 1 by 0.15 x 80";
}

TEST_F(IntroLogoTest, ArmsAndBodiesRockAndAfterTheLaughTheBodiesAlsoBounce) {
    IntroLayer* layer = startLogo();
    ASSERT_NE(layer, nullptr);
    until(2.3);
    ASSERT_NE(layer->leftChildBody, nullptr);
    // The first swing of each arm and body: its turn peaks once its first half is over.
    const struct {
        const char* what;
        Node* node;
        // Seconds from 2.27 s, when the children appear, to the first peak of the turn.
        double after;
        // Signed: the mirrored middle arm turns the other way first.
        float degrees;
    } swings[] = {
        {"left arm", layer->leftChildBody->getChildByTag(11), 0.37, 10},
        {"middle arm 13", layer->middleChildBody->getChildByTag(13), 0.45, 10},
        {"middle arm 14", layer->middleChildBody->getChildByTag(14), 0.5, -13},
        {"right arm", layer->rightChildArm, 0.45, 10},
        {"left body", layer->leftChildBody, 0.83, 5},
        {"middle body", layer->middleChildBody, 0.83, 5},
        {"right body", layer->rightChildBody, 0.33, 3},
    };
    std::vector<float> peak(std::size(swings), 0.f);
    std::vector<double> peakAt(std::size(swings), 0.0);
    // The slowest first swing peaks at 2.27 + 0.83 = 3.10 s, inside this window.
    while (sinceBegin() < 3.2) {
        h.step();
        for (std::size_t n = 0; n < std::size(swings); ++n) {
            // The sign is flipped for a negative swing, so that a first turn of -13 counts as a
            // peak of 13.
            const float turn = swings[n].node->getRotation() * (swings[n].degrees < 0 ? -1.f : 1.f);
            // A strict comparison keeps the earliest of equal peaks, so a later swing of the same
            // size does not move the recorded time.
            if (turn > peak[n]) {
                peak[n] = turn;
                peakAt[n] = sinceBegin();
            }
        }
    }
    for (std::size_t n = 0; n < std::size(swings); ++n) {
        SCOPED_TRACE(swings[n].what);
        // How far the node turns in one frame, 10 / 0.37 / 60 = 0.45 degrees for the left arm. The
        // true peak can fall between two frames, so the highest turn seen may miss it by that
        // much.
        const double perFrame = std::fabs(swings[n].degrees) / swings[n].after * kFrameTime;
        EXPECT_NEAR(peak[n], std::fabs(swings[n].degrees), perFrame + 1e-3);
        EXPECT_NEAR(peakAt[n], 2.27 + swings[n].after, 1.5 * kFrameTime);
    }

    // After 8.43 s each body bounces by its own height above its place.
    const struct {
        const char* what;
        Node* body;
        // The base is the resting height that the test of the children's places expects, 282, 521
        // and 316; height is how far the bounce rises above it.
        float base, height;
    } bounces[] = {{"left", layer->leftChildBody, 282, 10},
                   {"middle", layer->middleChildBody, 521, 15},
                   {"right", layer->rightChildBody, 316, 13}};
    // Just before the laugh at 8.43 s.
    until(8.4);
    for (const auto& b : bounces) {
        EXPECT_NEAR(b.body->getPositionY(), b.base, 1e-3) << b.what << ": no bounce before the laugh";
    }
    std::vector<float> highest(3, 0.f);
    float rotations = 0;
    // Looked at about once a frame, and ended before 10.75 s, when leaving stops the motions.
    for (double t = 8.45; t < 10.7; t += 1 / 60.0) {
        until(t);
        for (std::size_t n = 0; n < 3; ++n) {
            const float lift = bounces[n].body->getPositionY() - bounces[n].base;
            EXPECT_GE(lift, -1e-3f) << bounces[n].what;
            EXPECT_LE(lift, bounces[n].height + 1e-3f) << bounces[n].what;
            highest[n] = std::max(highest[n], lift);
        }
        rotations += std::fabs(layer->leftChildBody->getRotation());
    }
    for (std::size_t n = 0; n < 3; ++n) {
        // Nine tenths of the height is enough, since the top of a bounce can fall between two
        // frames.
        EXPECT_GT(highest[n], bounces[n].height * 0.9f) << bounces[n].what;
    }
    EXPECT_GT(rotations, 0.f) << "the rocking goes on beside the bounce";
}

TEST_F(IntroLogoTest, TheFacesSmileAtTheCheerLaughAfterItAndKeepTheLastLaughingFace) {
    IntroLayer* layer = startLogo();
    ASSERT_NE(layer, nullptr);
    until(2.3);
    ASSERT_NE(layer->leftChildBody, nullptr);
    const struct {
        const char* child;
        // The head sprites are taken once and kept: a change of face gives the same sprite another
        // frame.
        Node* head;
    } heads[] = {{"left", layer->leftChildBody->getChildByTag(10)},
                 {"middle", layer->middleChildBody->getChildByTag(12)},
                 {"right", layer->rightChildBody->getChildByTag(15)}};
    const auto face = [](const char* child, int n) {
        return std::string("intro ") + child + " child head " + std::to_string(n) + ".png";
    };
    // Sampling times between the changes, in rising order. Face 1 lasts until the cheer at 6.18 s,
    // 2 and 3 follow it, 3 is held until the laugh at 8.43 s, and 4 to 7 run through in about 0.2
    // s, after which 7 stays.
    const struct {
        double at;
        int picture;
    } faces[] = {{6.1, 1}, {6.25, 2}, {6.33, 3}, {8.2, 3}, {8.46, 4}, {8.52, 5}, {8.57, 6}, {8.62, 7}, {10.7, 7}};
    for (const auto& f : faces) {
        until(f.at);
        for (const auto& head : heads) {
            EXPECT_TRUE(shows(head.head, face(head.child, f.picture))) << head.child << " at " << f.at;
        }
    }
    // The stars are fully shown by the time the intro leaves.
    for (const char* star : {"intro star 1.png", "intro star 2.png"}) {
        // Looked up only now, because the stars are not created before the laugh.
        Sprite* sprite = childShowing(layer, star);
        ASSERT_NE(sprite, nullptr) << star;
        EXPECT_EQ(sprite->getOpacity(), 255) << star;
    }
}

// ---- sound ----

TEST_F(IntroLogoTest, TheBeatPlaysOnceWhateverTheMusicSwitchAndLeavesTheMenuMusicFlag) {
    // Both settings of the switch with both values of the flag, each in a world of its own so that
    // the counts of calls start at zero.
    for (bool musicOn : {false, true}) {
        for (bool mainMusic : {false, true}) {
            SCOPED_TRACE(std::string(musicOn ? "music on" : "music off") + (mainMusic ? ", flag set" : ""));
            restartWorld();
            writeStartupFiles();
            h.writeFile("assets/effects/background beats.mp3", "beat");
            engine::UserSettings::getInstance()->setBoolForKey("MUSIC", musicOn);
            // Set after restartWorld(), which clears the flag, and before the scene, which must
            // leave it as it is.
            SoundController::isMainMusic = mainMusic;
            // No frames are added: the sounds do not depend on the pictures.
            h.director()->runWithScene(IntroScene::create());
            // Just past the loading step, which comes at about 0.25 s.
            h.advance(0.3);
            ASSERT_TRUE(h.logContains("Starting LOADING..."));

            EXPECT_EQ(audio->namesOf(Op::PreloadMusic), std::vector<std::string>{"effects/background beats.mp3"});
            ASSERT_EQ(audio->count(Op::PlayMusic), 1u);
            const RecordingAudioEngine::Call play = audio->callsOf(Op::PlayMusic)[0];
            EXPECT_EQ(play.name, "effects/background beats.mp3");
            EXPECT_FALSE(play.loop) << "once";
            EXPECT_EQ(audio->namesOf(Op::PreloadEffect),
                      (std::vector<std::string>{"effects/complete audio.mp3", "effects/yeah and laugh.mp3"}));
            EXPECT_EQ(SoundController::isMainMusic, mainMusic);

            // Now 10.6 s in, about 10.35 s after the logo began and still short of leaving at
            // 10.75 s, so the counts cover the animation and nothing of the main menu.
            h.advance(10.3);
            EXPECT_FALSE(h.logContains("Going to Main Menu"));
            EXPECT_EQ(audio->count(Op::PlayMusic), 1u) << "not restarted during the animation";
            EXPECT_EQ(audio->count(Op::StopMusic), 0u);
            EXPECT_EQ(SoundController::isMainMusic, mainMusic);
        }
    }
}

TEST_F(IntroLogoTest, TheVoiceAndTheCheerPlayOnceEachAsPlainEffects) {
    startLogo();
    until(11.0);
    const auto effects = audio->callsOf(Op::PlayEffect);
    std::vector<std::string> names;
    for (const auto& call : effects) {
        // rfind with position 0 matches only at the start of the name. The time limit keeps out
        // whatever is played once the intro has begun to leave.
        if (call.name.rfind("effects/", 0) == 0 && call.time < begin + 10.75) {
            names.push_back(call.name);
            EXPECT_FALSE(call.loop) << call.name;
            EXPECT_EQ(call.pitch, 1.0f) << call.name;
            EXPECT_EQ(call.pan, 0.0f) << call.name;
            EXPECT_EQ(call.gain, 1.0f) << call.name;
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"effects/complete audio.mp3", "effects/yeah and laugh.mp3"}));
    // The two lines below index the list, so it has to hold two calls.
    ASSERT_GE(effects.size(), 2u);
    EXPECT_NEAR(effects[0].time - begin, 2.30, kFrameTime);
    EXPECT_NEAR(effects[1].time - begin, 6.18, kFrameTime);
}

// ---- leaving ----

TEST_F(IntroLogoTest, LeavingStopsTheChildrensMotionsAndLeavesFacesStarsAndLogoAlone) {
    IntroLayer* layer = startLogo();
    ASSERT_NE(layer, nullptr);
    // The last moments before leaving at 10.75 s, with the motions still running.
    until(10.7);
    ASSERT_NE(layer->leftChildBody, nullptr);
    // Kept alive across the scene change, to look at what leaving did to them.
    engine::RefPtr<IntroLayer> keep(layer);
    // Bodies, arms and legs. The heads are left out, since their pictures are expected to stay as
    // they are.
    const std::vector<Node*> stopped = {layer->leftChildBody,
                                        layer->leftChildBody->getChildByTag(11),
                                        layer->leftChildLeg1,
                                        layer->leftChildLeg2,
                                        layer->middleChildBody,
                                        layer->middleChildBody->getChildByTag(14),
                                        layer->middleChildBody->getChildByTag(13),
                                        layer->middleChildLeg1,
                                        layer->middleChildLeg2,
                                        layer->rightChildBody,
                                        layer->rightChildArm,
                                        layer->rightChildLeg1,
                                        layer->rightChildLeg2};
    for (Node* node : stopped) {
        // Without this, nodes that had stopped earlier would let the check after leaving pass for
        // nothing.
        EXPECT_GT(node->getNumberOfRunningActions(), 0u) << "moving until the intro leaves";
    }
    until(10.76);
    ASSERT_TRUE(h.logContains("Going to Main Menu"));
    for (Node* node : stopped) {
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
    const Vec2 where = layer->leftChildBody->getPosition();
    const float turned = layer->leftChildBody->getRotation();
    // Still inside the 0.5 s fade, while the old scene can be seen.
    h.advance(0.2);
    EXPECT_EQ(layer->leftChildBody->getPosition(), where) << "held still through the fade";
    EXPECT_EQ(layer->leftChildBody->getRotation(), turned);
    EXPECT_TRUE(shows(layer->leftChildBody->getChildByTag(10), "intro left child head 7.png"));
    EXPECT_TRUE(layer->logoLetter3->isVisible());
    EXPECT_EQ(childShowing(layer, "intro star 2.png")->getOpacity(), 255);
}

TEST_F(IntroLogoTest, LeavingEarlyWorksWhateverTheAnimationHasBuiltSoFar) {
    const struct {
        const char* state;
        // Each time falls in a different stage, so that leaving meets pieces that are still null
        // as well as pieces in motion.
        double at; // seconds since the logo began; < 0: before loading
    } cases[] = {
        {"before loading", -1}, {"splash fading", 0.2}, {"panel only", 1.0}, {"children out", 2.4}, {"laughing", 9.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        restartWorld();
        // The files, the flag and the frames went with the old world and have to be set up anew
        // for each case.
        writeStartupFiles("a");
        addPieces(kPackLogo);
        // startLogo() is of no use here, as it runs on until loading has started, and the first
        // case must leave before that.
        h.director()->runWithScene(IntroScene::create());
        h.step();
        auto* layer = dynamic_cast<IntroLayer*>(h.director()->getRunningScene()->getChildren().front());
        ASSERT_NE(layer, nullptr);
        if (c.at >= 0) {
            // Loading takes the first 0.25 s; the time in the table is counted from there.
            h.advance(0.25 + c.at);
            ASSERT_TRUE(h.logContains("Starting LOADING..."));
        }
        // Called directly instead of waiting for the timeline's own call at 10.75 s.
        layer->goToMainMenu();
        h.advance(0.6);
        EXPECT_EQ(h.logCount("Going to Main Menu"), 1u);
        EXPECT_TRUE(dynamic_cast<MainMenuScene*>(h.director()->getRunningScene()));
        // Both effects are unloaded once, even in the case that leaves before loading.
        EXPECT_EQ(audio->namesOf(Op::UnloadEffect),
                  (std::vector<std::string>{"effects/complete audio.mp3", "effects/yeah and laugh.mp3"}));
    }
}

TEST_F(IntroLogoTest, MissingPicturesLeaveTheirPiecesOutAndTheAnimationGoesOn) {
    // Without addPieces() each lookup of a frame fails; the animation has to log that and go on
    // without the piece.
    h.director()->runWithScene(IntroScene::create()); // no frames at all
    h.advance(0.8);
    ASSERT_TRUE(h.logContains("Starting LOADING..."));
    h.advance(11.0); // to 0.5 s past the end of the animation and its fade
    EXPECT_TRUE(h.logContains("missing sprite frame: intro back panel.png"));
    EXPECT_TRUE(h.logContains("missing sprite frame: intro left child head 7.png"));
    EXPECT_EQ(h.logCount("Going to Main Menu"), 1u);
    EXPECT_TRUE(dynamic_cast<MainMenuScene*>(h.director()->getRunningScene()));
    // The voice and the cheer are still played. More is allowed, since the main menu is running by
    // now and may play effects of its own.
    EXPECT_GE(audio->count(Op::PlayEffect), 2u);
}

} // namespace
