#pragma once

#include "rules/StoredSettings.h"

#include <array>

/// Where the main menu's overlays place their pictures, from the window size and the pictures' own sizes:
/// what the overlays build and what the content audit checks the pack against. Points are centres in design
/// units, origin bottom-left, y up.
namespace rules {

struct Extent {
    float width = 0;
    float height = 0;
};

struct Spot {
    float x = 0;
    float y = 0;
};

/// A button's picture as drawn and as selected.
struct ButtonFrames {
    const char* normal;
    const char* selected;
};

constexpr const char* kSettingsBackgroundFrame = "settingsBackground.png";
constexpr ButtonFrames kSettingsClose{"setteingClose.png", "setteingCloseHighlited.png"};
constexpr ButtonFrames kGuideClose{"guideClose.png", "guideCloseHighlited.png"};
constexpr ButtonFrames kCreditsClose{"creditClose.png", "creditCloseHighlited.png"};
constexpr ButtonFrames kMakerClose{"closeKIV.png", "closeKIVHighlited.png"};
/// The guide's page arrow.
constexpr ButtonFrames kGuideArrow{"downArrow.png", "downArrowHighlited.png"};

/// Close buttons take touches on a square of this side, their picture centred in it.
constexpr float kCloseButtonSide = 70.f;
/// The music radios take touches on a square of this side, their picture centred in it.
constexpr float kRadioSide = 50.f;

/// The pictures of the settings panel, by size.
struct SettingsSizes {
    Extent background;
    std::array<Extent, kAccentCount> flags;        ///< aus, uk, usa
    std::array<Extent, kAccentCount> flagCaptions; ///< under each flag
    Extent onCaption;
    Extent offCaption;
    std::array<Extent, kSpeedChoices> speedIcons;    ///< slow, medium, fast
    std::array<Extent, kSpeedChoices> speedCaptions; ///< under each icon
};

struct SettingsLayout {
    Spot background;
    Spot close;
    std::array<Spot, kAccentCount> flags;
    /// A flag's caption in the flag's own space (origin at its bottom-left corner), and the same in the panel's.
    std::array<Spot, kAccentCount> flagCaptionsInFlag;
    std::array<Spot, kAccentCount> flagCaptions;
    Spot musicOn;
    Spot musicOff;
    Spot onCaption;
    Spot offCaption;
    std::array<Spot, kSpeedChoices> speedIcons;
    std::array<Spot, kSpeedChoices> speedCaptions;
};

/// The settings panel on a window of `width` x `height`: the background centred; the close button in its
/// top-left corner; the accents' flags in the upper left with their captions under them; the music radios in the
/// right column with their captions two caption widths to their right; the speed icons along the bottom,
/// each above its caption and right-aligned with it.
SettingsLayout settingsLayout(float width, float height, const SettingsSizes& sizes);

/// The settings panel's highlight: a flag (by accent), a music radio (0 off, 1 on) or a speed icon (by speed).
enum class SettingsRow { Flags, Music, Speeds };
struct SettingsFocus {
    SettingsRow row = SettingsRow::Flags;
    int item = 0;
    bool operator==(const SettingsFocus& o) const { return row == o.row && item == o.item; }
};
enum class SettingsMove { Up, Down, Left, Right };
/// Where the highlight goes from `from`, on a panel of `flags` flags and `speeds` speed icons. Left and Right
/// walk the flags and then the music radios (entered at "on"), and wrap round the speed icons; Up and Down go
/// between the flags and the speeds, through the music radios from on to off and then to the last speed.
SettingsFocus settingsMove(SettingsFocus from, SettingsMove move, int flags = kAccentCount, int speeds = kSpeedChoices);

/// The close button of a full-screen page (guide, credits, maker information): the screen's top-left corner.
Spot pageCloseButton(float width, float height);
/// The guide's page arrow, near the bottom-right corner.
Spot guideArrow(float width, float height);

/// The guide's pages move by one screen height in kGuideScrollSeconds, eased in at kGuideScrollRate; the arrow
/// turns half a turn in the same time, eased in at kGuideArrowRate.
constexpr float kGuideScrollSeconds = 1.f;
constexpr float kGuideScrollRate = 0.5f;
constexpr float kGuideArrowRate = 0.2f;
/// The guide, credits and maker pages fade in over this many seconds; settings appears at once.
constexpr float kOverlayFadeSeconds = 1.f;

} // namespace rules
