#pragma once

#include "rules/AnchorKeys.h"

#include <string>
#include <vector>

/// How the main menu places and moves its pictures, per edition: what the menu builds and what the audit
/// checks the pack's layout against.
namespace rules {

/// A chosen level button swings this far either way (degrees); the main object swings by kMainObjectWiggle.
constexpr float kLevelWiggle = 3.f;
constexpr float kMainObjectWiggle = 5.f;
/// A star flashes to this many times its size while it turns half a turn.
constexpr float kStarFlashScale = 3.f;
/// The picture of each flashing star.
constexpr const char* kStarFrame = "star.png";

/// How far a level button stands below its anchor: 5% of its glow's height, in whole design units (0 without
/// a glow).
int levelButtonDrop(float glowHeight);

/// Edition 1D rocks its first kRockingButtons level buttons: the first swing of button `button` in degrees
/// (-5 for even buttons, +5 for odd ones); 0 where a button does not rock.
constexpr int kRockingButtons = 4;
float levelButtonRocking(int editionCode, int button);

/// One of edition 1C's dinosaurs beside the first two level buttons.
struct MenuDinosaur {
    const char* frame;
    int button;      ///< The level button it stands beside and chooses.
    float fx, fy;    ///< Offset from that button in the dinosaur's own widths and heights.
    bool front;      ///< In the menu in front of the buttons, else behind them.
    float rockFirst; ///< The first swing of its rocking (degrees).
};
/// The dinosaurs of an edition, in drawing order: four in 1C, none elsewhere.
const std::vector<MenuDinosaur>& menuDinosaurs(int editionCode);
/// How many level buttons the dinosaurs need.
constexpr int kDinosaurButtons = 2;

/// Where the second menu's icons stand.
constexpr AnchorKeys kSettingsAnchor{"settingsx", "settingsy"};
constexpr AnchorKeys kGuideAnchor{"guidex", "guidey"};
constexpr AnchorKeys kCreditsAnchor{"creditsx", "creditsy"};
constexpr AnchorKeys kMakerAnchor{"kivx", "kivy"};

/// The overlay an icon of the second menu opens.
enum class Overlay { Settings, Guide, Credits, Maker };

/// One icon of the second menu, placed at `anchor`, and what choosing it opens.
struct SecondMenuIcon {
    const char* name;
    const char* normal;
    const char* selected;
    AnchorKeys anchor;
    float scale;
    Overlay overlay;
    const char* overlayName; ///< The overlay as the menu's log lines name it.
    bool fadesIn;            ///< Fades in over kOverlayFadeSeconds (the pages); else it is shown at once (settings).
};
/// Settings, guide, credits and maker information, in menu order: the icons' tags and indexes, and the order
/// the navigation walks. The main object, where the game data has one, comes after them.
const std::vector<SecondMenuIcon>& secondMenuIcons();

/// The selected frame of a main-menu button: the normal name with "-pressed.png" in place of ".png".
std::string pressedFrameName(const std::string& imageName);

} // namespace rules
