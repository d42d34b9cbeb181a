#pragma once

#include "input/KIVControllerLayer.h"
#include "menus/SettingsDelegate.h"
#include "rules/OverlayLayout.h"

#include "engine/Geometry.h"

#include <vector>

namespace engine {
class Menu;
class MenuItem;
class MenuItemSprite;
class Sprite;
} // namespace engine

/// The settings panel over the main menu: three accent flags, the music on/off radios and three letter
/// speeds. A choice is stored at once ("ACCENT", "MUSIC", "SPEED"), takes effect at once and is reported to
/// analytics; the close button or cancel closes the panel and tells the delegate first.
class SettingsLayer : public KIVControllerLayer {
public:
    static constexpr int kFlagMenuTag = 100;
    static constexpr int kMusicMenuTag = 101;
    static constexpr int kSpeedMenuTag = 102;
    static constexpr int kBackgroundTag = 1;

    /// A new panel (autoreleased) showing the stored settings, or null when the navigation base fails.
    static SettingsLayer* create();
    bool init() override;
    ~SettingsLayer() override;

    void setDelegate(SettingsDelegate* delegate);

    void addFlagMenu();  ///< The accent flags with their captions.
    void addMusicMenu(); ///< The music radios with their captions.
    void addSpeedMenu(); ///< The speed icons with their captions.

    void flagMenuCallBack(int accent); ///< Chooses an accent (0 aus, 1 uk, 2 usa).
    void musicMenuCallBack(int on);    ///< Switches the music on (1) or off (0).
    void speedMenuCallBack(int speed); ///< Chooses a letter speed (0 slow, 1 medium, 2 fast).
    /// Tells the delegate, then takes the panel off the screen. A second call does nothing.
    void crossClicked();

    void menuUp() override;
    void menuDown() override;
    void menuLeft() override;
    void menuRight() override;
    void menuSelect() override;
    void menuCancel() override;

    const std::vector<engine::MenuItem*>& getFlagItems() const { return flagItems; }
    const std::vector<engine::MenuItem*>& getMusicItems() const { return musicItems; }
    const std::vector<engine::MenuItem*>& getSpeedItems() const { return speedItems; }
    const std::vector<engine::Sprite*>& getFlagCaptions() const { return flagCaptions_; }
    const std::vector<engine::Sprite*>& getSpeedCaptions() const { return speedCaptions_; }
    engine::MenuItemSprite* getMusicOnButton() const { return musicOnButton; }
    engine::MenuItemSprite* getMusicOffButton() const { return musicOffButton; }
    engine::MenuItemSprite* getCloseButton() const { return closeButton_; }
    int getSelectedMode() const { return selectedMode; }
    int getSelectedItem() const { return selectedItem; }

    /// The highlight of the base; the ring round a focused flag or speed takes in its caption too, as a radio's
    /// does.
    void highlightOption() override;

private:
    void moveHighlight(int mode, int item);
    void moveFocus(rules::SettingsMove move); // the panel's navigation rule, over the accent table's flags
    rules::SettingsLayout layout() const;

    engine::Size winSize;
    engine::Menu* flagMenu = nullptr;
    engine::Menu* musicMenu = nullptr;
    engine::Menu* speedMenu = nullptr;
    std::vector<engine::MenuItem*> flagItems;
    std::vector<engine::MenuItem*> musicItems;
    std::vector<engine::MenuItem*> speedItems;
    std::vector<engine::Sprite*> flagCaptions_;
    std::vector<engine::Sprite*> speedCaptions_;
    FocusRing* focusRing_ = nullptr;
    SettingsDelegate* delegate = nullptr;
    engine::MenuItemSprite* musicOnButton = nullptr;
    engine::MenuItemSprite* musicOffButton = nullptr;

    engine::MenuItemSprite* closeButton_ = nullptr;
    rules::SettingsSizes sizes_;
    bool closed_ = false;
};

// Ownership: the background, the menus, their items and the captions are children (the scene graph owns
// them); the member pointers and lists only name them. `delegate` is not owned and is cleared on destruction.
