/*
 * Shows the settings overlay, with rows for accent, music and letter speed, and stores each new
 * pick the moment it is made. While building, every row measures its pictures into sizes_, asks
 * layout() for places and then positions its items. Touches reach the row callbacks through the
 * menu items, and keys reach the same callbacks through selectedMode and selectedItem, so both
 * follow one path. A callback swaps pictures, writes the setting and reports the choice. Closing
 * sets closed_, which turns later callbacks and moves into no-ops, and then drops the children and
 * the pointers to them.
 */
#include "menus/SettingsLayer.h"

#include "host/ActivityController.h"
#include "input/FocusRing.h"
#include "menus/OverlayItems.h"
#include "sound/SoundController.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/UserSettings.h"

using namespace engine;

namespace {

rules::Extent extentOf(const Node* node) {
    const Rect box = node->getBoundingBox();
    return {box.size.width, box.size.height};
}

// Returns the raw value, 0 when nothing is stored. It may lie outside the accents on offer, so
// code that shows it passes it through accentInForce first.
int storedAccent() {
    return UserSettings::getInstance()->getIntegerForKey(rules::kAccentKey, 0);
}

bool storedMusic() {
    return UserSettings::getInstance()->getBoolForKey(rules::kMusicKey, false);
}

int storedSpeed() {
    return UserSettings::getInstance()->getIntegerForKey(rules::kSpeedKey, 0);
}

} // namespace

SettingsLayer* SettingsLayer::create() {
    return createAutoreleased<SettingsLayer>();
}

SettingsLayer::~SettingsLayer() {
    delegate = nullptr;
}

void SettingsLayer::setDelegate(SettingsDelegate* d) {
    delegate = d;
}

// Computed afresh on each call, because sizes_ fills up row by row during init. A caller must
// record the extents of its own pictures first and read only the places that depend on what has
// been measured so far.
rules::SettingsLayout SettingsLayer::layout() const {
    return rules::settingsLayout(winSize.width, winSize.height, sizes_);
}

bool SettingsLayer::init() {
    if (!KIVControllerLayer::init()) {
        return false;
    }
    winSize = Director::getInstance()->getVisibleSize();

    auto* bg = Sprite::createWithSpriteFrameName(rules::kSettingsBackgroundFrame);
    // Measured before the first layout() call, which needs the background's size to place it.
    sizes_.background = extentOf(bg);
    const rules::SettingsLayout at = layout();
    bg->setPosition(at.background.x, at.background.y);
    addChild(bg, 1, kBackgroundTag);

    closeButton_ = overlay::centredItem(
        rules::kSettingsClose.normal, rules::kSettingsClose.selected, [this](Ref*) { crossClicked(); },
        rules::kCloseButtonSide, rules::kCloseButtonSide);
    closeButton_->setPosition(at.close.x, at.close.y);
    auto* closeMenu = Menu::createWithItem(closeButton_);
    closeMenu->setPosition(0, 0);
    addChild(closeMenu, 1);

    addFlagMenu();
    addMusicMenu();
    addSpeedMenu();
    // The highlight shows a button's full picture, as a choice in force does: the ring tells focus apart.
    focusRing_ = FocusRing::create();
    // Drawn above the rows and the background, which sit at z-order 1.
    addChild(focusRing_, 2);
    setFocusRing(focusRing_);

    // Key focus starts on the first flag. selectedMode holds the tag of the focused row's menu,
    // and selectedItem an index into that row's item list. The highlight is drawn at once only
    // when a controller is connected; otherwise it waits for the first directional key.
    selectedMode = kFlagMenuTag;
    selectedItem = 0;
    if (KIVControllerLayer::controllerConnected) {
        highlightOption();
    }
    return true;
}

// Works in two passes: the first creates and measures every flag and caption, the second places
// them, since the layout takes the extents of the whole row at once.
void SettingsLayer::addFlagMenu() {
    // An accent the speech has no folders for shows no flag in force until the player picks one.
    const int inForce = rules::accentInForce(storedAccent());
    std::vector<Sprite*> captions;
    for (int i = 0; i < rules::kAccentCount; ++i) {
        auto* flag = overlay::centredItem(rules::flagFrame(i, i == inForce), rules::flagFrame(i, true),
                                          [this, i](Ref*) { flagMenuCallBack(i); });
        flag->setTag(i);
        auto* caption = Sprite::createWithSpriteFrameName(rules::flagCaptionFrame(i));
        // The caption is a child of its flag, so it is placed in the flag's own coordinates
        // (flagCaptionsInFlag) and not in the layer's.
        flag->addChild(caption, 1);
        sizes_.flags[i] = extentOf(flag);
        sizes_.flagCaptions[i] = extentOf(caption);
        flagItems.push_back(flag);
        captions.push_back(caption);
        flagCaptions_.push_back(caption);
    }
    const rules::SettingsLayout at = layout();
    for (int i = 0; i < rules::kAccentCount; ++i) {
        flagItems[i]->setPosition(at.flags[i].x, at.flags[i].y);
        captions[i]->setPosition(at.flagCaptionsInFlag[i].x, at.flagCaptionsInFlag[i].y);
    }
    flagMenu = Menu::createWithArray(flagItems);
    flagMenu->setPosition(0, 0);
    addChild(flagMenu, 1, kFlagMenuTag);
}

void SettingsLayer::addMusicMenu() {
    const bool on = storedMusic();
    musicOnButton = overlay::centredItem(
        on ? rules::kRadioOnFrame : rules::kRadioOffFrame, rules::kRadioOnFrame, [this](Ref*) { musicMenuCallBack(1); },
        rules::kRadioSide, rules::kRadioSide);
    musicOffButton = overlay::centredItem(
        on ? rules::kRadioOffFrame : rules::kRadioOnFrame, rules::kRadioOnFrame, [this](Ref*) { musicMenuCallBack(0); },
        rules::kRadioSide, rules::kRadioSide);
    musicOnButton->setTag(1);
    musicOffButton->setTag(0);
    // The words are menu items too, so touching "on" or "off" does the same as touching its radio.
    // They use one picture for both states and thus look the same while pressed.
    auto* onCaption =
        overlay::centredItem(rules::kOnCaptionFrame, rules::kOnCaptionFrame, [this](Ref*) { musicMenuCallBack(1); });
    auto* offCaption =
        overlay::centredItem(rules::kOffCaptionFrame, rules::kOffCaptionFrame, [this](Ref*) { musicMenuCallBack(0); });
    onCaption->setTag(1);
    offCaption->setTag(0);
    sizes_.onCaption = extentOf(onCaption);
    sizes_.offCaption = extentOf(offCaption);

    const rules::SettingsLayout at = layout();
    musicOnButton->setPosition(at.musicOn.x, at.musicOn.y);
    musicOffButton->setPosition(at.musicOff.x, at.musicOff.y);
    onCaption->setPosition(at.onCaption.x, at.onCaption.y);
    offCaption->setPosition(at.offCaption.x, at.offCaption.y);

    // The order matters: index 0 is the off radio and index 1 the on radio, so menuSelect can hand
    // selectedItem straight to musicMenuCallBack as the new state. The captions follow at 2 and 3,
    // outside the 0 and 1 that the callback accepts.
    musicItems = {musicOffButton, musicOnButton, onCaption, offCaption};
    musicMenu = Menu::createWithArray(musicItems);
    musicMenu->setPosition(0, 0);
    addChild(musicMenu, 1, kMusicMenuTag);
}

// Follows the same two passes as the flags, but the captions are children of the layer, beside
// their icons. Their positions and bounding boxes are therefore in layer coordinates, which
// highlightOption relies on.
void SettingsLayer::addSpeedMenu() {
    const int inForce = rules::letterSpeedInForce(storedSpeed());
    std::vector<Sprite*> captions;
    for (int i = 0; i < rules::kSpeedChoices; ++i) {
        auto* caption = Sprite::createWithSpriteFrameName(rules::speedCaptionFrame(i));
        addChild(caption, 1);
        captions.push_back(caption);
        speedCaptions_.push_back(caption);
        sizes_.speedCaptions[i] = extentOf(caption);
        auto* icon = overlay::centredItem(rules::speedIconFrame(i, i == inForce), rules::speedIconFrame(i, true),
                                          [this, i](Ref*) { speedMenuCallBack(i); });
        icon->setTag(i);
        sizes_.speedIcons[i] = extentOf(icon);
        speedItems.push_back(icon);
    }
    const rules::SettingsLayout at = layout();
    for (int i = 0; i < rules::kSpeedChoices; ++i) {
        captions[i]->setPosition(at.speedCaptions[i].x, at.speedCaptions[i].y);
        speedItems[i]->setPosition(at.speedIcons[i].x, at.speedIcons[i].y);
    }
    speedMenu = Menu::createWithArray(speedItems);
    speedMenu->setPosition(0, 0);
    addChild(speedMenu, 1, kSpeedMenuTag);
}

// Applies an accent picked by touch or key. The comparison uses the raw stored value, so an
// out-of-range one matches no flag and any pick replaces it. With nothing stored the value reads
// as 0, so picking flag 0 returns early and neither writes nor reports.
void SettingsLayer::flagMenuCallBack(int accent) {
    if (closed_) {
        return;
    }
    if (accent < 0 || accent >= rules::kAccentCount) {
        log("SettingsLayer flagMenuCallBack: no accent %d", accent);
        return;
    }
    if (accent == storedAccent()) {
        return;
    }
    // Every flag is set, not only the one in force before: a stored value out of range names no flag.
    for (int i = 0; i < rules::kAccentCount; ++i) {
        // The cast holds because flagItems contains only what overlay::centredItem returned, which
        // is a MenuItemSprite.
        overlay::swapNormalImage(static_cast<MenuItemSprite*>(flagItems[i]), rules::flagFrame(i, i == accent));
    }
    UserSettings::getInstance()->setIntegerForKey(rules::kAccentKey, accent);
    ActivityController::getSharedInstance()->accentSelected(accent);
}

void SettingsLayer::musicMenuCallBack(int on) {
    if (closed_) {
        return;
    }
    if (on != 0 && on != 1) {
        log("SettingsLayer musicMenuCallBack: %d is neither on nor off", on);
        return;
    }
    // Leaves when the request matches the stored state: on = 0 with music off gives false == false
    // and returns, while on = 1 gives true == false and goes on.
    if ((on == 1) == storedMusic()) {
        return;
    }
    if (on == 1) {
        // Both radios are swapped together, so exactly one of them shows the "on" picture.
        overlay::swapNormalImage(musicOffButton, rules::kRadioOffFrame);
        overlay::swapNormalImage(musicOnButton, rules::kRadioOnFrame);
        UserSettings::getInstance()->setBoolForKey(rules::kMusicKey, true);
        SoundController::startMusic();
        ActivityController::getSharedInstance()->soundSwitched(1);
    } else {
        overlay::swapNormalImage(musicOnButton, rules::kRadioOffFrame);
        overlay::swapNormalImage(musicOffButton, rules::kRadioOnFrame);
        UserSettings::getInstance()->setBoolForKey(rules::kMusicKey, false);
        SoundController::stopMusic();
        ActivityController::getSharedInstance()->soundSwitched(0);
    }
}

// Applies a letter speed picked by touch or key. The setting keeps the speed's index, while the
// report carries the skill level that skillLevelForSpeed derives from it.
void SettingsLayer::speedMenuCallBack(int speed) {
    if (closed_) {
        return;
    }
    if (speed < 0 || speed >= rules::kSpeedChoices) {
        log("SettingsLayer speedMenuCallBack: no speed %d", speed);
        return;
    }
    // Compared with the stored value itself, so that picking slow over a damaged value stores it.
    if (speed == storedSpeed()) {
        return;
    }
    for (int i = 0; i < rules::kSpeedChoices; ++i) {
        overlay::swapNormalImage(static_cast<MenuItemSprite*>(speedItems[i]), rules::speedIconFrame(i, i == speed));
    }
    UserSettings::getInstance()->setIntegerForKey(rules::kSpeedKey, speed);
    ActivityController::getSharedInstance()->skillLevelSelected(rules::skillLevelForSpeed(speed));
}

// Closes the overlay; the cross and the cancel key both end here. The delegate is told while the
// layer still has its parent and children, and only then is the layer taken apart.
void SettingsLayer::crossClicked() {
    // A touch and a key in the same frame both close: only the first counts.
    if (closed_) {
        return;
    }
    closed_ = true;
    // The parent may hold the last reference, so this one keeps the layer alive until the function
    // returns, even if the delegate already removes it.
    RefPtr<SettingsLayer> keep(this);
    if (delegate) {
        delegate->settingsDidDismiss();
    }
    // The lists and pointers below do not own the children, so they are emptied together with
    // them. A key arriving later then finds a null focusRing_ and empty lists instead of stale
    // nodes.
    removeAllChildren();
    flagItems.clear();
    musicItems.clear();
    speedItems.clear();
    flagCaptions_.clear();
    speedCaptions_.clear();
    focusRing_ = nullptr;
    musicOnButton = musicOffButton = closeButton_ = nullptr;
    flagMenu = musicMenu = speedMenu = nullptr;
    removeFromParent(true);
}

// The base class places the ring round the focused picture first; this widens it to take in the
// caption as well. Only flags and speeds need that, and the music row keeps the base ring. A
// hidden ring, or one gone after closing, is left alone, and a negative item is turned away before
// the cast to size_t would make it huge.
void SettingsLayer::highlightOption() {
    KIVControllerLayer::highlightOption();
    // A caption stands so close to its flag or icon that a ring round the picture alone would cross its words.
    if (!focusRing_ || !focusRing_->isVisible() || selectedItem < 0) {
        return;
    }
    const size_t item = static_cast<size_t>(selectedItem);
    if (selectedMode == kFlagMenuTag && item < flagCaptions_.size() && item < flagItems.size()) {
        const Rect box = flagCaptions_[item]->getBoundingBox();
        // The caption's box is in its flag's coordinates, while the ring works in the layer's, so
        // two opposite corners are converted by way of world space. For an unscaled flag with its
        // lower left corner at (200, 300), a 60 x 15 box at (10, -20) gives low (210, 280) and
        // high (270, 295), again 60 x 15.
        const Vec2 low = convertToNodeSpace(flagItems[item]->convertToWorldSpace(box.origin));
        const Vec2 high = convertToNodeSpace(flagItems[item]->convertToWorldSpace(Vec2(box.getMaxX(), box.getMaxY())));
        focusRing_->surround({focusRing_->getSurrounded(), Rect(low.x, low.y, high.x - low.x, high.y - low.y)});
    } else if (selectedMode == kSpeedMenuTag && item < speedCaptions_.size()) {
        focusRing_->surround({focusRing_->getSurrounded(), speedCaptions_[item]->getBoundingBox()});
    }
}

// Takes the highlight off while the selection still names the old option, then changes the
// selection. The new option is not highlighted here; the caller does that with highlightOption.
void SettingsLayer::moveHighlight(int mode, int item) {
    unhighlightOption();
    selectedMode = mode;
    selectedItem = item;
}

// Translates the focused menu's tag into a row, lets rules::settingsMove decide the target and
// translates the answer back. A tag that is neither flags nor music counts as speeds. If focus is
// on music item 1 and a left move yields music item 0, the mode stays kMusicMenuTag and the off
// radio becomes the selection.
void SettingsLayer::moveFocus(rules::SettingsMove move) {
    const rules::SettingsRow row = selectedMode == kFlagMenuTag    ? rules::SettingsRow::Flags
                                   : selectedMode == kMusicMenuTag ? rules::SettingsRow::Music
                                                                   : rules::SettingsRow::Speeds;
    const rules::SettingsFocus to = rules::settingsMove({row, selectedItem}, move);
    const int mode = to.row == rules::SettingsRow::Flags   ? kFlagMenuTag
                     : to.row == rules::SettingsRow::Music ? kMusicMenuTag
                                                           : kSpeedMenuTag;
    moveHighlight(mode, to.item);
}

// The base class hears of the key even after closing, but focus no longer moves then. The order
// matters: moveFocus clears the old highlight and sets the selection that highlightOption then
// draws. The other three directions work the same way.
void SettingsLayer::menuUp() {
    KIVControllerLayer::menuUp();
    if (closed_) {
        return;
    }
    moveFocus(rules::SettingsMove::Up);
    log("Selected item: %d", selectedItem);
    log("Selected mode: %d", selectedMode);
    highlightOption();
}

void SettingsLayer::menuDown() {
    KIVControllerLayer::menuDown();
    if (closed_) {
        return;
    }
    moveFocus(rules::SettingsMove::Down);
    log("Selected item: %d", selectedItem);
    log("Selected mode: %d", selectedMode);
    highlightOption();
}

void SettingsLayer::menuLeft() {
    KIVControllerLayer::menuLeft();
    if (closed_) {
        return;
    }
    moveFocus(rules::SettingsMove::Left);
    log("Selected item: %d", selectedItem);
    highlightOption();
}

void SettingsLayer::menuRight() {
    KIVControllerLayer::menuRight();
    if (closed_) {
        return;
    }
    moveFocus(rules::SettingsMove::Right);
    log("Selected item: %d", selectedItem);
    highlightOption();
}

// Passes selectedItem on as the value itself, which works because each row's item index equals its
// accent, on/off state or speed. There is no check of closed_ here, since each callback makes its
// own.
void SettingsLayer::menuSelect() {
    KIVControllerLayer::menuSelect();
    if (selectedMode == kMusicMenuTag) {
        musicMenuCallBack(selectedItem);
    } else if (selectedMode == kSpeedMenuTag) {
        speedMenuCallBack(selectedItem);
    } else if (selectedMode == kFlagMenuTag) {
        flagMenuCallBack(selectedItem);
    }
}

// Leaves by the same path as the cross, so a touch and a key together tell the delegate only once.
void SettingsLayer::menuCancel() {
    KIVControllerLayer::menuCancel();
    crossClicked();
}
