#include "intro/IntroLayer.h"

#include "host/ActivityController.h"
#include "host/JNIBridge.h"
#include "intro/IntroScene.h"
#include "menus/GrownUpGate.h"
#include "menus/MainMenuScene.h"
#include "rules/SearchPaths.h"
#include "startup/GameApp.h"
#include "startup/GameManger.h"

#include "engine/Actions.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Events.h"
#include "engine/FileUtils.h"
#include "engine/InputCodes.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/Transition.h"

#include <string>
#include <vector>

using namespace engine;

// A global outlives the layer, so init resets it; otherwise a second intro would start with the
// result of the first. addK reads it to choose the height of the first letter.
bool adjustForLogoAndKIV = false;

namespace {

// The profile `readyAhead` readied the pictures for, until the intro layer starts.
std::string& profileReadiedAhead() {
    static std::string profile;
    return profile;
}

// The picture files prefetched since the last readying ahead, so that those of a profile not shown can go again.
std::vector<std::string>& picturesReadiedAhead() {
    static std::vector<std::string> pictures;
    return pictures;
}

void prefetchAhead(const std::string& fullPath) {
    if (!fullPath.empty()) {
        picturesReadiedAhead().push_back(fullPath);
        engine::TextureCache::getInstance()->prefetch(fullPath);
    }
}

} // namespace

std::string IntroLayer::splashFileName(const std::string& profile) {
    return "splash-" + profile + ".png";
}

void IntroLayer::readyAhead(const std::string& profile) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    profileReadiedAhead() = profile;
    picturesReadiedAhead().clear();
    // In the order the intro draws them: the splash in its first frame, the logo's sheet from its loading on.
    for (const std::string& picture : {splashFileName(profile), std::string("Intro1.png")}) {
        prefetchAhead(files->fullPathForFilename(picture));
    }
    if (GameApp::isExpansionLoaded.load()) {
        readySheetsAhead(profile);
    }
}

IntroLayer* IntroLayer::create() {
    return engine::createAutoreleased<IntroLayer>();
}

bool IntroLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();

    engine::EventListenerKeyboard* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](int keyCode, engine::Event* event) { onKeyReleased(keyCode, event); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    profile_ = GameManger::getProfileName();
    if (!profileReadiedAhead().empty() && profileReadiedAhead() != profile_) {
        // The window came out another shape than it was asked for: what was readied for it would never be drawn.
        for (const std::string& picture : picturesReadiedAhead()) {
            engine::TextureCache::getInstance()->unload(picture);
        }
    }
    profileReadiedAhead().clear();
    picturesReadiedAhead().clear();
    splash = engine::Sprite::create(splashFileName(profile_));
    if (splash) {
        splash->setPosition(visible.width / 2, visible.height / 2);
        addChild(splash, -2);
    }

    adjustForLogoAndKIV = false;
    // The logo's beat is the first sound: the device opens beside the splash, not in the frame the beat starts.
    engine::AudioEngine::getInstance()->openInBackground();
    wiatForExapnsionFile();
    return true;
}

void IntroLayer::wiatForExapnsionFile() {
    if (GameApp::isExpansionLoaded.load()) {
        readySheetsAhead(profile_);
        scheduleOnce([this](float elapsed) { loadSheets(elapsed); }, 0.25f, "loadSheets");
        return;
    }
    engine::log("Expansion loaded is false.");
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.5f), engine::CallFunc::create([this] { wiatForExapnsionFile(); })}));
}

void IntroLayer::readySheetsAhead(const std::string& profile) {
    // The folders the loading step's search paths will add, from the rules it adds them by; the loads there
    // then take these pictures over, in their own order.
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string& root = files->getDefaultResourceRootPath();
    std::vector<std::string> folders = rules::archiveFolders(JNIBridge::getMountedObbPath(), profile, root);
    for (const std::string& folder : rules::editionFolders(
             GameManger::editionTitle(ActivityController::getSharedInstance()->getBuildConstant()), profile, root)) {
        folders.push_back(folder);
    }
    std::vector<std::string> pictures;
    if (!files->fullPathWithFolders("Intro2.plist", folders).empty()) {
        pictures.push_back("Intro2.png");
    }
    for (const std::string& sheet : MainMenuScene::menuSheetNames()) {
        pictures.push_back(sheet + ".png");
    }
    for (const std::string& picture : pictures) {
        prefetchAhead(files->fullPathWithFolders(picture, folders));
    }
}

void IntroLayer::loadSheets(float) {
    // Has to come first: the sheet lookups that follow depend on the search paths set up here.
    GameManger::readyContent();
    IntroScene::addIntroSheets(); // now through every search path; lists already loaded are skipped

    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("intro background.png");
    if (background) {
        background->setPosition(visible.width / 2, visible.height / 2);
        // Placed behind the splash, so it stays covered until beginIntro fades the splash out.
        addChild(background, -3);
    }

    engine::log("Starting LOADING...");
    // Loaded now, behind the splash, so that the menus open without waiting. Readied since the content was
    // there, the pictures are decoded (or decoding) off this thread and uploaded ahead of their first draw.
    MainMenuScene::addMenuSheets();
    // Last, so that the timeline's delays start counting after the loads and not during them.
    beginIntro();
}

namespace {

// The intro's three sounds.
const char* const kBeat = "effects/background beats.mp3";
const char* const kVocals = "effects/complete audio.mp3";
const char* const kYeah = "effects/yeah and laugh.mp3";

// Tags of the pieces that have no member, on their parent.
constexpr int kLeftHead = 10;
constexpr int kLeftArm = 11;
constexpr int kMiddleHead = 12;
constexpr int kMiddleArm = 13;
constexpr int kMiddleArmMirrored = 14;
constexpr int kRightHead = 15;

// A piece of the logo. A frame that the sheets do not hold leaves an empty sprite (the engine logs the name),
// so that the pieces built on it still have a place and the timeline goes on.
Sprite* piece(const std::string& frame, const Vec2& anchor = Vec2(0.5f, 0.5f)) {
    Sprite* sprite = Sprite::createWithSpriteFrameName(frame);
    sprite->setAnchorPoint(anchor);
    return sprite;
}

// Mirrored is a horizontal scale of -1: the picture folds over its anchor.
void mirror(Node* node) {
    // The fold is over the anchor, so a picture anchored at its left edge ends up to the left of
    // its position. Callers that place mirrored legs allow for that extra width.
    node->setScaleX(-1.f);
    node->setScaleY(1.f);
}

// Null counts as an empty size, which lets letterMargin add up pieces without testing each one.
Size sizeOf(const Node* node) {
    return node ? node->getContentSize() : Size();
}

// An endless back and forth: `first` then `second`.
RepeatForever* forever(FiniteTimeAction* first, FiniteTimeAction* second) {
    // Callers pass relative actions that cancel out. Any remainder would add up with each repeat
    // and the node would slowly drift away.
    return RepeatForever::create(Sequence::create({first, second}));
}

// For example, swing(10, 0.37, 0.53) turns by 10 degrees in 0.37 s and back in 0.53 s, a cycle of
// 0.90 s. It changes rotation only, so it can run together with a move on the same node.
RepeatForever* swing(float degrees, float there, float back) {
    return forever(RotateBy::create(there, degrees), RotateBy::create(back, -degrees));
}

RepeatForever* bob(float dy, float up, float down) {
    return forever(MoveBy::create(up, Vec2(0.f, dy)), MoveBy::create(down, Vec2(0.f, -dy)));
}

// The letter grows from a tenth of its size.
void grow(Node* letter, float duration) {
    // Scaling works around the anchor point, so the caller sets anchor and position first: the
    // first letter grows from its centre, the other two from the middle of their top edge.
    letter->setScale(0.1f);
    letter->runAction(ScaleTo::create(duration, 1.0f));
    letter->setVisible(true);
}

// The head `tag` of `body` shows "<name> <first>.png" to "<name> <last>.png" once and keeps the last one.
void showFaces(Node* body, int tag, const std::string& name, int first, int last, float perFrame) {
    // A missing body or head skips the animation without an error, so the other children still
    // change their faces.
    Node* head = body ? body->getChildByTag(tag) : nullptr;
    if (!head) {
        return;
    }
    std::vector<SpriteFrame*> frames;
    for (int n = first; n <= last; ++n) {
        frames.push_back(
            SpriteFrameCache::getInstance()->getSpriteFrameByName(name + " " + std::to_string(n) + ".png"));
    }
    // The total time is the number of frames times perFrame: faces 2 to 3 at 0.1 s and faces 4 to
    // 7 at 0.05 s both take 0.2 s.
    if (Animation* animation = Animation::create(frames, perFrame)) {
        head->runAction(Animate::create(animation));
    }
}

// A star behind the panel, fading in over a second.
void addStar(Node* layer, const std::string& frame, int z) {
    const Size visible = Director::getInstance()->getVisibleSize();
    Sprite* star = piece(frame);
    star->setPosition(visible.width / 2, visible.height / 2);
    star->setOpacity(0);
    layer->addChild(star, z);
    star->runAction(FadeIn::create(1.0f));
}

// Accepts null, because goToMainMenu passes in pieces that may not have been built.
void stopActions(Node* node) {
    if (node) {
        node->stopAllActions();
    }
}

Node* childOf(Node* parent, int tag) {
    return parent ? parent->getChildByTag(tag) : nullptr;
}

} // namespace

void IntroLayer::beginIntro() {
    ActivityController::getSharedInstance()->initializeTracker();
    if (splash) {
        splash->runAction(FadeOut::create(0.5f));
    }
    // The beat belongs to the logo: it plays once whatever the music setting, and it is not the menu's loop.
    AudioEngine* audio = AudioEngine::getInstance();
    // The beat is played once, without looping. Both effects are preloaded here so that their
    // steps on the timeline need not wait for a file.
    audio->preloadBackgroundMusic(kBeat);
    audio->playBackgroundMusic(kBeat, false);
    audio->preloadEffect(kVocals);
    audio->preloadEffect(kYeah);

    // Times are seconds from this call, not gaps between steps. Each entry gets its own delayed
    // action and all of them start together, so changing one time does not shift the others.
    const struct {
        float at;
        void (IntroLayer::*step)();
    } timeline[] = {
        {0.65f, &IntroLayer::addBackPanel}, {1.35f, &IntroLayer::addLogoText},   {2.27f, &IntroLayer::addK},
        {2.30f, &IntroLayer::playVocals},   {2.95f, &IntroLayer::addI},          {3.82f, &IntroLayer::addV},
        {6.18f, &IntroLayer::playYeah},     {10.75f, &IntroLayer::goToMainMenu},
    };
    for (const auto& entry : timeline) {
        // Copied out of the entry because the table is a local array that no longer exists when
        // the callback fires.
        const auto step = entry.step;
        runAction(Sequence::create({DelayTime::create(entry.at), CallFunc::create([this, step] { (this->*step)(); })}));
    }
}

void IntroLayer::addBackPanel() {
    const Size visible = Director::getInstance()->getVisibleSize();
    backPanel = piece("intro back panel.png");
    backPanel->setPosition(visible.width / 2, visible.height / 2);
    // Depth 16 draws the panel over the children, who are added to the layer at depth 0 and so can
    // come out from behind it.
    addChild(backPanel, 16);

    logoLetter1 = piece("intro k.png");
    logoLetter2 = piece("intro i.png");
    logoLetter3 = piece("intro v.png");
    // The letters get depths 20, 19 and 18, so where neighbours overlap the earlier letter lies on
    // top; the logo text at 17 stays beneath them. They are created hidden this early because
    // addLogoText and letterMargin need their sizes before they appear.
    int z = 20;
    for (Sprite* letter : {logoLetter1, logoLetter2, logoLetter3}) {
        letter->setVisible(false);
        backPanel->addChild(letter, z--);
    }
}

float IntroLayer::letterMargin() const {
    // For a panel 600 wide and letters 160, 120 and 180 wide, the margin is (600 - 460) / 2 = 70.
    // It turns negative when the letters are wider than the panel.
    return (sizeOf(backPanel).width -
            (sizeOf(logoLetter1).width + sizeOf(logoLetter2).width + sizeOf(logoLetter3).width)) /
           2;
}

void IntroLayer::addLogoText() {
    if (!backPanel) {
        return;
    }
    const Size P = backPanel->getContentSize();
    // The letters' row is counted as 1.1 times the height of the first letter, which keeps a gap
    // of a tenth between text and letters.
    const double letterHeight = 1.1 * static_cast<double>(sizeOf(logoLetter1).height);

    logoText = piece("intro logo text.png", Vec2(0.f, 0.f));
    const Size T = logoText->getContentSize();
    const float g = P.width - T.width;
    // Half the spare width serves as both the side and the bottom margin: a text 500 wide on a
    // panel 600 wide sits at (50, 50).
    logoText->setPosition(g / 2, g / 2);

    // The text keeps the same margin as at the sides unless its top would reach into the letters' row.
    const float L = letterMargin();
    const float top = T.height + logoText->getPositionY();
    const float limit = static_cast<float>(static_cast<double>(P.height) - (static_cast<double>(L) + letterHeight));
    // Take a panel 600 by 400, text 500 by 120, letters 200 high and a margin of 70. The text's
    // top is 120 + 50 = 170 and the limit is 400 - (70 + 220) = 110, so the text moves. With
    // letters 100 high the limit is 220 and it stays.
    if (top > limit) {
        adjustForLogoAndKIV = true;
        // The free height is split into five shares: two below the text, one between text and
        // letters, two above the letters. In the example, (400 - 340) / 5 = 12 puts the text at y
        // = 24.
        const float q =
            static_cast<float>((static_cast<double>(P.height) - (static_cast<double>(T.height) + letterHeight)) / 5);
        logoText->setPosition(g / 2, 2 * q);
    }
    backPanel->addChild(logoText, 17);
}

void IntroLayer::addK() {
    if (!backPanel) {
        return;
    }
    // Two coordinate systems are in use here. The letters are children of the panel and are placed
    // from its lower left corner; the children's bodies and legs are added to the layer and are
    // placed relative to the panel's centre, Pp.
    const Vec2 Pp = backPanel->getPosition();
    const Size P = backPanel->getContentSize();

    // The first letter: from the margin, or under the panel's top by as much as the moved text sits above its
    // bottom.
    if (logoLetter1) {
        const Size L1 = logoLetter1->getContentSize();
        const float L = letterMargin();
        const float textY = logoText ? logoText->getPositionY() : 0.f;
        // With the moved text at y = 24, a panel 400 high and a letter 200 high, the centre is at
        // 400 - 24 - 100 = 276. The letter's top is then at 376, 24 under the panel's top,
        // matching the gap below the text.
        const float y = adjustForLogoAndKIV ? P.height - textY - L1.height / 2 : P.height - L - 0.55f * L1.height;
        logoLetter1->setPosition(L + 0.7f * L1.width, y);
        // Started at 2.27 s, this ends at 2.95 s, just when addI brings in the second letter.
        grow(logoLetter1, 0.68f);
    }

    // Left child: rises from behind the panel's centre and slides out to the left, waving.
    leftChildBody = piece("intro left child body.png", Vec2(0.5f, 0.f));
    leftChildBody->setPosition(Pp.x, Pp.y - 0.3f * P.height);
    {
        const Size body = leftChildBody->getContentSize();
        Sprite* head = piece("intro left child head 1.png", Vec2(1.05f, 0.28f));
        head->setPosition(body.width / 2, body.height);
        // The anchor at the arm's upper right corner is the shoulder, the point the swing turns
        // around. Depth -1 below puts the arm behind the body it belongs to.
        Sprite* arm = piece("intro left child arm.png", Vec2(1.f, 1.f));
        arm->setPosition(0.25f * arm->getContentSize().width, 0.7f * body.height);
        arm->runAction(swing(10.f, 0.37f, 0.53f));
        leftChildBody->addChild(head, 2, kLeftHead);
        leftChildBody->addChild(arm, -1, kLeftArm);
    }
    addChild(leftChildBody, 0);
    // Slide and rocking are separate actions on one node; they run at the same time because one
    // changes position and the other rotation.
    leftChildBody->runAction(MoveBy::create(0.68f, Vec2(-0.5f * P.width, 0.f)));
    leftChildBody->runAction(swing(5.f, 0.83f, 0.75f));

    leftChildLeg1 = piece("intro left child leg.png", Vec2(0.f, 0.f));
    // The leg's lower edge starts level with the panel's bottom, hidden behind it, and the move
    // then lets four fifths of the leg show below.
    leftChildLeg1->setPosition(Pp.x - 0.45f * P.width, Pp.y - P.height / 2);
    addChild(leftChildLeg1, 0);
    leftChildLeg1->runAction(MoveBy::create(0.3f, Vec2(0.f, -0.8f * leftChildLeg1->getContentSize().height)));

    leftChildLeg2 = piece("intro left child leg.png", Vec2(0.f, 0.f));
    mirror(leftChildLeg2);
    // The mirrored leg extends to the left of its position. With legs 100 wide and the first at x
    // = 0, the second sits at 220 and covers 120 to 220, a gap of 20.
    leftChildLeg2->setPosition(leftChildLeg1->getPositionX() + 2.2f * leftChildLeg2->getContentSize().width,
                               leftChildLeg1->getPositionY());
    addChild(leftChildLeg2, 0);
    // The delay equals the legs' drop, so the stepping begins where the drop ends instead of
    // adding to it. The other children's legs are created further down in this same call, before
    // the callback can fire.
    runAction(Sequence::create({DelayTime::create(0.3f), CallFunc::create([this] { animateLegs(); })}));
    leftChildLeg2->runAction(MoveBy::create(0.3f, Vec2(0.f, -0.75f * leftChildLeg2->getContentSize().height)));

    // Middle child: rises straight up over the panel's top edge, both arms waving.
    middleChildBody = piece("intro middle child body.png");
    {
        const Size body = middleChildBody->getContentSize();
        middleChildBody->setPosition(Pp.x - body.width / 2, Pp.y);
        addChild(middleChildBody, 0);
        // The body ends with its top a fifth of its height above the panel's edge. For a panel 400
        // high and a body 100 high the rise is 170, so the top is 220 above the panel's centre and
        // the edge is at 200.
        middleChildBody->runAction(MoveBy::create(0.68f, Vec2(0.f, P.height / 2 - 0.3f * body.height)));
        middleChildBody->runAction(swing(5.f, 0.83f, 0.75f));

        Sprite* head = piece("intro middle child head 1.png", Vec2(0.5f, 0.f));
        head->setPosition(0.4f * body.width, 0.9f * body.height);
        middleChildBody->addChild(head, 0, kMiddleHead);

        Sprite* arm = piece("intro middle child left arm.png", Vec2(1.f, 0.f));
        arm->setPosition(0.2f * arm->getContentSize().width, 0.55f * body.height);
        middleChildBody->addChild(arm, -1, kMiddleArm);
        arm->runAction(swing(10.f, 0.45f, 0.55f));

        Sprite* other = piece("intro middle child left arm.png", Vec2(1.f, 0.f));
        mirror(other);
        other->setPosition(0.6f * other->getContentSize().width, 0.6f * body.height);
        middleChildBody->addChild(other, -1, kMiddleArmMirrored);
        // Turns the opposite way to the first arm, and its cycle of 0.93 s against 1.00 s keeps
        // the two from moving in step.
        other->runAction(swing(-13.f, 0.5f, 0.43f));
    }

    middleChildLeg1 = piece("intro middle child leg.png", Vec2(0.f, 0.f));
    // Reads the left leg's height before its drop has begun: runAction only queues the move, so
    // the value is still the panel's bottom edge.
    middleChildLeg1->setPosition(Pp.x - middleChildLeg1->getContentSize().width, leftChildLeg2->getPositionY());
    addChild(middleChildLeg1, 0);
    middleChildLeg1->runAction(MoveBy::create(0.3f, Vec2(0.f, -0.6f * middleChildLeg1->getContentSize().height)));

    middleChildLeg2 = piece("intro middle child leg.png", Vec2(0.f, 0.f));
    mirror(middleChildLeg2);
    middleChildLeg2->setPosition(middleChildLeg1->getPositionX() + 2.2f * middleChildLeg2->getContentSize().width,
                                 middleChildLeg1->getPositionY());
    addChild(middleChildLeg2, 0);
    middleChildLeg2->runAction(MoveBy::create(0.3f, Vec2(0.f, -0.55f * middleChildLeg2->getContentSize().height)));

    // Right child: slides out to the right from behind the panel; the skirt and legs drop below it.
    rightChildBody = piece("intro right child body.png", Vec2(1.2f, 0.f));
    rightChildBody->setPosition(Pp.x, Pp.y - 0.2f * P.height);
    const Size body = rightChildBody->getContentSize();
    Sprite* head = piece("intro right child head 1.png", Vec2(0.35f, 0.15f));
    head->setPosition(body.width, 0.9f * body.height);
    rightChildBody->addChild(head, 0, kRightHead);
    rightChildArm = piece("intro right child arm.png", Vec2(0.f, 0.2f));
    rightChildArm->setPosition(0.65f * body.width, 0.3f * body.height);
    rightChildBody->addChild(rightChildArm, -1);
    rightChildArm->runAction(swing(10.f, 0.45f, 0.55f));
    addChild(rightChildBody, 0);

    rightChildSkirt = piece("intro right child skirt.png");
    rightChildSkirt->setPosition(Pp.x + 0.5f * P.width - 0.6f * rightChildSkirt->getContentSize().width, Pp.y);
    addChild(rightChildSkirt, 0);
    // Both legs are children of the skirt and drop along with it, so they have no move of their
    // own.
    rightChildSkirt->runAction(MoveBy::create(0.3f, Vec2(0.f, -0.45f * P.height)));

    rightChildLeg1 = piece("intro right child leg.png", Vec2(0.f, 1.f));
    mirror(rightChildLeg1);
    const Size leg1 = rightChildLeg1->getContentSize();
    rightChildLeg1->setPosition(leg1.width, 0.3f * leg1.height);
    rightChildSkirt->addChild(rightChildLeg1, -1);
    rightChildLeg2 = piece("intro right child leg.png", Vec2(0.f, 1.f));
    rightChildLeg2->setPosition(rightChildLeg1->getPositionX() + rightChildLeg2->getContentSize().width / 2,
                                rightChildLeg1->getPositionY());
    rightChildSkirt->addChild(rightChildLeg2, -1);

    // The anchor lies 0.2 of the width beyond the body's right edge. For a panel 600 wide and a
    // body 100 wide the move is 360, so the body ends 240 to 340 right of the panel's centre and
    // 40 of it shows past the edge at 300.
    const float out = static_cast<float>(static_cast<double>(P.width) / 2 + 0.6 * static_cast<double>(body.width));
    rightChildBody->runAction(MoveBy::create(0.4f, Vec2(out, 0.f)));
    rightChildBody->runAction(swing(3.f, 0.33f, 0.47f));
}

void IntroLayer::animateLegs() {
    // The two legs of a child step in opposite phase.
    const auto step = [](Node* leg, float sign) {
        if (leg) {
            // A leg 80 high moves 12 up or down in 0.3 s and returns in the same time; the sign
            // decides which way it goes first.
            const float dy = sign * 0.15f * leg->getContentSize().height;
            leg->runAction(forever(MoveBy::create(0.3f, Vec2(0.f, dy)), MoveBy::create(0.3f, Vec2(0.f, -dy))));
        }
    };
    step(leftChildLeg1, 1.f);
    step(leftChildLeg2, -1.f);
    step(middleChildLeg1, 1.f);
    step(middleChildLeg2, -1.f);
    // These legs hang from the skirt by their top edge, so they swing around it instead of moving
    // up and down.
    if (rightChildLeg1) {
        rightChildLeg1->runAction(swing(10.f, 0.3f, 0.3f));
    }
    if (rightChildLeg2) {
        rightChildLeg2->runAction(swing(-10.f, 0.3f, 0.3f));
    }
}

void IntroLayer::playVocals() {
    AudioEngine::getInstance()->playEffect(kVocals, false, 1.0f, 0.0f, 1.0f);
}

void IntroLayer::addI() {
    if (!logoLetter1 || !logoLetter2) {
        return;
    }
    // Letter 2 hangs from the first letter's top edge.
    const Size L1 = logoLetter1->getContentSize();
    // Anchoring at the top edge lines up the tops of letters of different heights. The first
    // letter keeps its centre anchor, hence the half height added to its y below.
    logoLetter2->setAnchorPoint(Vec2(0.5f, 1.f));
    // The factor 0.45 instead of 0.5 tucks the letter slightly under the first. With the first
    // centred at 182 and 160 wide, and this one 120 wide, x is 182 + 80 + 54 = 316 and the overlap
    // is 6.
    logoLetter2->setPosition(logoLetter1->getPositionX() + L1.width / 2 + 0.45f * logoLetter2->getContentSize().width,
                             logoLetter1->getPositionY() + L1.height / 2);
    // Ends at 3.82 s, when addV starts.
    grow(logoLetter2, 0.87f);
}

void IntroLayer::addV() {
    if (!logoLetter2 || !logoLetter3) {
        return;
    }
    logoLetter3->setAnchorPoint(Vec2(0.5f, 1.f));
    // The factor 0.3 gives a deeper overlap, a fifth of this letter's width. Both letters are
    // anchored at the top, so the y value is taken over unchanged.
    logoLetter3->setPosition(logoLetter2->getPositionX() + logoLetter2->getContentSize().width / 2 +
                                 0.3f * logoLetter3->getContentSize().width,
                             logoLetter2->getPositionY());
    grow(logoLetter3, 0.68f);
}

void IntroLayer::playYeah() {
    addStar(this, "intro star 1.png", -2);
    AudioEngine::getInstance()->playEffect(kYeah, false, 1.0f, 0.0f, 1.0f);
    // Counted from this step: 6.18 + 2.25 = 8.43 s into the timeline.
    runAction(Sequence::create({DelayTime::create(2.25f), CallFunc::create([this] { laughKeyframe(); })}));
    showFaces(leftChildBody, kLeftHead, "intro left child head", 2, 3, 0.1f);
    showFaces(middleChildBody, kMiddleHead, "intro middle child head", 2, 3, 0.1f);
    showFaces(rightChildBody, kRightHead, "intro right child head", 2, 3, 0.1f);
}

void IntroLayer::laughKeyframe() {
    addStar(this, "intro star 2.png", -1);
    // The bounces add to the bodies' rocking, which goes on.
    if (leftChildBody) {
        // Rise and fall differ for each child, but each cycle lasts 0.35 s, so the three bounce to
        // a common beat.
        leftChildBody->runAction(bob(10.f, 0.2f, 0.15f));
    }
    if (middleChildBody) {
        middleChildBody->runAction(bob(15.f, 0.25f, 0.1f));
    }
    if (rightChildBody) {
        rightChildBody->runAction(bob(13.f, 0.15f, 0.2f));
    }
    showFaces(leftChildBody, kLeftHead, "intro left child head", 4, 7, 0.05f);
    showFaces(middleChildBody, kMiddleHead, "intro middle child head", 4, 7, 0.05f);
    showFaces(rightChildBody, kRightHead, "intro right child head", 4, 7, 0.05f);
}

void IntroLayer::goToMainMenu() {
    engine::log("Going to Main Menu");
    // The bodies, arms and legs stop where they are; heads, stars and the logo stay as they are.
    for (Node* node :
         {static_cast<Node*>(leftChildBody), childOf(leftChildBody, kLeftArm), static_cast<Node*>(leftChildLeg1),
          static_cast<Node*>(leftChildLeg2), static_cast<Node*>(middleChildBody),
          childOf(middleChildBody, kMiddleArmMirrored), childOf(middleChildBody, kMiddleArm),
          static_cast<Node*>(middleChildLeg1), static_cast<Node*>(middleChildLeg2), static_cast<Node*>(rightChildBody),
          static_cast<Node*>(rightChildArm), static_cast<Node*>(rightChildLeg1), static_cast<Node*>(rightChildLeg2)}) {
        // Frozen rather than removed, because the intro is still visible during the fade. The
        // casts in the list give sprites and looked-up nodes one common type.
        stopActions(node);
    }
    AudioEngine* audio = AudioEngine::getInstance();
    audio->stopBackgroundMusic(true);
    // The scene is replaced only when the menu could be created; otherwise the intro's last
    // picture stays on screen.
    if (MainMenuScene* menu = MainMenuScene::create()) {
        Director::getInstance()->replaceScene(TransitionFade::create(0.5f, menu));
    }
    audio->unloadEffect(kVocals);
    audio->unloadEffect(kYeah);
}

void IntroLayer::onKeyReleased(int keyCode, engine::Event*) {
    if (keyCode == engine::KEY_ESCAPE) {
        const auto endTheGame = [] {
            engine::Director::getInstance()->end();
            engine::platform::exitProcess(0);
        };
        if (!GrownUpGate::askFirst(endTheGame)) {
            endTheGame();
        }
    }
}
