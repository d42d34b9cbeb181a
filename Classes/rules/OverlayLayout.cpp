/*
 * Computes where the settings panel's pictures stand, where its highlight goes next, and two spots
 * on the full-screen pages. settingsLayout measures from the panel's bottom-left corner and builds
 * later spots on earlier ones, so the order of its steps matters. settingsMove keeps no state: the
 * caller passes the current focus and gets the next one back.
 */
#include "rules/OverlayLayout.h"

namespace rules {

SettingsLayout settingsLayout(float W, float H, const SettingsSizes& s) {
    SettingsLayout out;
    const float bgW = s.background.width;
    const float bgH = s.background.height;
    // The panel's left edge in the window; the fractions below are shares of the panel, not of the
    // window. A panel 800 wide in a window of 1000 has left = 100, which puts the close button's
    // centre at 100 + 8 + 35 = 143.
    const float left = W / 2 - bgW / 2;
    const float bottom = H / 2 - bgH / 2;
    const float half = kCloseButtonSide / 2;
    out.background = {W / 2, H / 2};
    out.close = {left + 0.01f * bgW + half, bottom + bgH - 0.02f * bgH - half};

    // The first flag's lower edge lies at 0.65 of the panel. The other flags share its centre
    // line, whatever their own heights.
    const float flagY = bottom + 0.65f * bgH + s.flags[0].height / 2;
    // The first flag's left edge at 0.035 of the panel, the last one's right edge at 0.62, the others' centres
    // evenly between (with three: the middle one at 0.3275).
    constexpr int last = kAccentCount - 1;
    out.flags[0] = {left + 0.035f * bgW + s.flags[0].width / 2, flagY};
    for (int i = 1; i < last; ++i) {
        // The product is already a double when it is divided, so the step is not lost to integer
        // division.
        out.flags[i] = {left + static_cast<float>(0.035 + (0.62 - 0.035) * i / last) * bgW, flagY};
    }
    out.flags[last] = {left + 0.62f * bgW - s.flags[last].width / 2, flagY};
    for (int i = 0; i < kAccentCount; ++i) {
        const Extent& flag = s.flags[i];
        // A caption 20 high has its centre 16 below the flag's bottom edge, which leaves a gap of
        // 6 above it.
        out.flagCaptionsInFlag[i] = {flag.width / 2, -0.8f * s.flagCaptions[i].height};
        // Half the flag's size is taken off because the caption's spot counts from the flag's
        // corner, while the flag's own spot is its centre.
        out.flagCaptions[i] = {out.flags[i].x - flag.width / 2 + out.flagCaptionsInFlag[i].x,
                               out.flags[i].y - flag.height / 2 + out.flagCaptionsInFlag[i].y};
    }

    out.musicOn = {left + 0.83f * bgW, bottom + 0.73f * bgH};
    out.musicOff = {out.musicOn.x, bottom + 0.63f * bgH};
    // "Two times its own width": the on caption's own width, so that the gap grows with the caption's art.
    out.onCaption = {out.musicOn.x + 2 * s.onCaption.width, out.musicOn.y};
    out.offCaption = {out.onCaption.x, out.musicOff.y};

    const Extent& slow = s.speedCaptions[0];
    const float captionY = bottom + 0.1f * bgH;
    const float captionX[kSpeedChoices] = {left + 0.2f * bgW, left + 0.5f * bgW, left + 0.8f * bgW};
    out.speedCaptions[0] = {captionX[0], captionY};
    for (int i = 1; i < kSpeedChoices; ++i) {
        // Lines up the top edges with the slow caption's: if that is 30 high and this one 20, its
        // centre stands 15 - 10 = 5 higher.
        out.speedCaptions[i] = {captionX[i], captionY + slow.height / 2 - s.speedCaptions[i].height / 2};
    }
    const float iconY = captionY + slow.height / 2 + s.speedIcons[0].height / 2 + 0.2f * slow.height;
    for (int i = 0; i < kSpeedChoices; ++i) {
        // Lines up the right edges, so the captions must be placed first. A caption 80 wide at x =
        // 200 and an icon 60 wide give 200 + 40 - 30 = 210; both end at 240.
        out.speedIcons[i] = {out.speedCaptions[i].x + s.speedCaptions[i].width / 2 - s.speedIcons[i].width / 2, iconY};
    }
    return out;
}

// `flags` and `speeds` must be at least 1: the last items are derived from them, and the wrap
// divides by `speeds`.
SettingsFocus settingsMove(SettingsFocus from, SettingsMove move, int flags, int speeds) {
    const int lastFlag = flags - 1;
    const int lastSpeed = speeds - 1;
    const int i = from.item;
    switch (move) {
    case SettingsMove::Up:
        if (from.row == SettingsRow::Flags) {
            // Up and Down both lead from any flag to the first speed, and from any speed to the
            // first flag; the column is not kept.
            return {SettingsRow::Speeds, 0};
        }
        if (from.row == SettingsRow::Music) {
            // Item 1 is the "on" radio, which stands above "off", so Up from "off" goes to "on"
            // first.
            return i == 1 ? SettingsFocus{SettingsRow::Speeds, lastSpeed} : SettingsFocus{SettingsRow::Music, 1};
        }
        return {SettingsRow::Flags, 0};
    case SettingsMove::Down:
        if (from.row == SettingsRow::Flags) {
            return {SettingsRow::Speeds, 0};
        }
        if (from.row == SettingsRow::Music) {
            return i == 1 ? SettingsFocus{SettingsRow::Music, 0} : SettingsFocus{SettingsRow::Speeds, lastSpeed};
        }
        return {SettingsRow::Flags, 0};
    case SettingsMove::Left:
        if (from.row == SettingsRow::Flags) {
            return i <= 0 ? SettingsFocus{SettingsRow::Music, 1} : SettingsFocus{SettingsRow::Flags, i - 1};
        }
        if (from.row == SettingsRow::Music) {
            return {SettingsRow::Flags, lastFlag};
        }
        // `speeds` is added before the remainder is taken so that it cannot be negative: from 0 of
        // 3, (0 + 3 - 1) % 3 = 2.
        return {SettingsRow::Speeds, (i + speeds - 1) % speeds};
    case SettingsMove::Right:
        break;
    }
    if (from.row == SettingsRow::Flags) {
        // Left and Right enter the radios at "on"; "off" is reached only by Down from "on".
        return i >= lastFlag ? SettingsFocus{SettingsRow::Music, 1} : SettingsFocus{SettingsRow::Flags, i + 1};
    }
    if (from.row == SettingsRow::Music) {
        return {SettingsRow::Flags, 0};
    }
    return {SettingsRow::Speeds, (i + 1) % speeds};
}

Spot pageCloseButton(float W, float H) {
    const float half = kCloseButtonSide / 2;
    // The margins are shares of the window here: 1000 x 600 gives x = 10 + 35 = 45 and y = 600 -
    // 12 - 35 = 553.
    return {0.01f * W + half, H - 0.02f * H - half};
}

Spot guideArrow(float W, float H) {
    return {0.95f * W, 0.1f * H};
}

} // namespace rules
