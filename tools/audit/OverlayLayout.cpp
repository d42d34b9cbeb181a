/*
 * Rebuilds the main menu's overlays as plain boxes and reports what is wrong with them. Each
 * builder first asks for the sizes of the frames it needs, gets the centres from the placement
 * functions in rules, and joins the two into named pieces. A missing frame makes the builder
 * return false, and its layout is then dropped instead of being judged on partial sizes. The
 * checks work on one finished layout at a time and need nothing but that layout and the screen
 * height. No state is kept between calls.
 */
#include "OverlayLayout.h"

#include "rules/OverlayLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace audit {

namespace {

// Turns a centre and a size into edges, with y counting up: a 40 by 20 picture centred on (100,
// 50) runs from 80 to 120 across and from 40 to 60 upwards.
pack::Area box(const rules::Spot& centre, double w, double h) {
    return {centre.x - w / 2, centre.y - h / 2, centre.x + w / 2, centre.y + h / 2};
}

// Edges are inclusive, so a piece that exactly touches the frame's border still counts as inside.
bool inside(const pack::Area& a, const pack::Area& frame) {
    return a.left >= frame.left && a.right <= frame.right && a.bottom >= frame.bottom && a.top <= frame.top;
}

// The larger of several frames' sizes; false when any is missing.
bool largest(const FrameSizeLookup& frameSize, const std::vector<std::string>& frames, double& w, double& h) {
    // Starting from zero lets callers reuse the same two variables for one lookup after another.
    w = h = 0;
    for (const auto& f : frames) {
        double fw = 0, fh = 0;
        // The sizes gathered so far stay in w and h, so a caller must not use them after false.
        if (!frameSize(f, fw, fh)) {
            return false;
        }
        // Width and height are maximised separately, so the result can be larger than each single
        // frame: 40 by 30 and 36 by 34 give 40 by 34, which holds both.
        w = std::max(w, fw);
        h = std::max(h, fh);
    }
    return true;
}

// Collects every size before asking for positions, since rules::settingsLayout takes the whole set
// at once. The output is written only after the last lookup has succeeded, so false leaves it
// untouched.
bool settingsLayoutOf(int width, int height, const FrameSizeLookup& frameSize, OverlayLayout& out) {
    rules::SettingsSizes s;
    double w = 0, h = 0;
    auto extent = [](double ew, double eh) { return rules::Extent{static_cast<float>(ew), static_cast<float>(eh)}; };
    if (!largest(frameSize, {rules::kSettingsBackgroundFrame}, w, h)) {
        return false;
    }
    s.background = extent(w, h);
    for (int i = 0; i < rules::kAccentCount; ++i) {
        if (!largest(frameSize, {rules::flagFrame(i, true), rules::flagFrame(i, false)}, w, h)) {
            return false;
        }
        s.flags[static_cast<std::size_t>(i)] = extent(w, h);
        if (!largest(frameSize, {rules::flagCaptionFrame(i)}, w, h)) {
            return false;
        }
        s.flagCaptions[static_cast<std::size_t>(i)] = extent(w, h);
    }
    for (int i = 0; i < rules::kSpeedChoices; ++i) {
        if (!largest(frameSize, {rules::speedIconFrame(i, true), rules::speedIconFrame(i, false)}, w, h)) {
            return false;
        }
        s.speedIcons[static_cast<std::size_t>(i)] = extent(w, h);
        if (!largest(frameSize, {rules::speedCaptionFrame(i)}, w, h)) {
            return false;
        }
        s.speedCaptions[static_cast<std::size_t>(i)] = extent(w, h);
    }
    if (!largest(frameSize, {rules::kOnCaptionFrame}, w, h)) {
        return false;
    }
    s.onCaption = extent(w, h);
    if (!largest(frameSize, {rules::kOffCaptionFrame}, w, h)) {
        return false;
    }
    s.offCaption = extent(w, h);
    double radioW = 0, radioH = 0, closeW = 0, closeH = 0;
    if (!largest(frameSize, {rules::kRadioOnFrame, rules::kRadioOffFrame}, radioW, radioH) ||
        !largest(frameSize, {rules::kSettingsClose.normal, rules::kSettingsClose.selected}, closeW, closeH)) {
        return false;
    }
    // The minimum sides enlarge only the boxes checked below. They are not part of the sizes
    // handed to rules::settingsLayout, so they do not shift the positions.
    radioW = std::max<double>(radioW, rules::kRadioSide);
    radioH = std::max<double>(radioH, rules::kRadioSide);
    closeW = std::max<double>(closeW, rules::kCloseButtonSide);
    closeH = std::max<double>(closeH, rules::kCloseButtonSide);

    const rules::SettingsLayout at = rules::settingsLayout(static_cast<float>(width), static_cast<float>(height), s);
    out.name = "settings";
    out.frame = box(at.background, s.background.width, s.background.height);
    out.pieces.push_back({"the close button", box(at.close, closeW, closeH), {}});
    // Each flag followed by the speed icon of the same index, as far as each row goes.
    const std::size_t columns = static_cast<std::size_t>(std::max(rules::kAccentCount, rules::kSpeedChoices));
    for (std::size_t i = 0; i < columns; ++i) {
        const std::string accent = rules::accentPrefix(static_cast<int>(i));
        const std::string speed = rules::speedPrefix(static_cast<int>(i));
        // The loop runs to the longer row, so this test and the one below keep the shorter row's
        // arrays from being read past their end. With two flags and three speeds, the last pass
        // would add a speed icon alone.
        if (i < static_cast<std::size_t>(rules::kAccentCount)) {
            out.pieces.push_back(
                {"the " + accent + " flag", box(at.flags[i], s.flags[i].width, s.flags[i].height), {}});
            out.captions.push_back({"the " + accent + " caption",
                                    box(at.flagCaptions[i], s.flagCaptions[i].width, s.flagCaptions[i].height),
                                    {}});
            // Frames are appended in the same order as the captions, here and for the radios
            // below, so entry n of one list belongs to entry n of the other. A new caption needs
            // both.
            out.captionFrames.push_back(rules::flagCaptionFrame(static_cast<int>(i)));
        }
        if (i >= static_cast<std::size_t>(rules::kSpeedChoices)) {
            continue;
        }
        out.pieces.push_back(
            {"the " + speed + " icon", box(at.speedIcons[i], s.speedIcons[i].width, s.speedIcons[i].height), {}});
        out.captions.push_back({"the " + speed + " caption",
                                box(at.speedCaptions[i], s.speedCaptions[i].width, s.speedCaptions[i].height),
                                {}});
        out.captionFrames.push_back(rules::speedCaptionFrame(static_cast<int>(i)));
    }
    out.pieces.push_back({"the on radio", box(at.musicOn, radioW, radioH), {}});
    out.pieces.push_back({"the off radio", box(at.musicOff, radioW, radioH), {}});
    out.captions.push_back({"the on caption", box(at.onCaption, s.onCaption.width, s.onCaption.height), {}});
    out.captions.push_back({"the off caption", box(at.offCaption, s.offCaption.width, s.offCaption.height), {}});
    out.captionFrames.push_back(rules::kOnCaptionFrame);
    out.captionFrames.push_back(rules::kOffCaptionFrame);
    return true;
}

// Fills in a full-screen page, which has no captions and so is checked only for overlaps and for
// leaving the screen. The output may already hold the close button when the arrow's frames turn
// out to be missing, so a caller must discard it on false.
bool pageLayoutOf(const std::string& name, const rules::ButtonFrames& close, int width, int height,
                  const FrameSizeLookup& frameSize, OverlayLayout& out) {
    double w = 0, h = 0;
    if (!largest(frameSize, {close.normal, close.selected}, w, h)) {
        return false;
    }
    const float W = static_cast<float>(width), H = static_cast<float>(height);
    out.name = name;
    out.frame = {0, 0, W, H};
    out.pieces.push_back({"the close button",
                          box(rules::pageCloseButton(W, H), std::max<double>(w, rules::kCloseButtonSide),
                              std::max<double>(h, rules::kCloseButtonSide)),
                          {}});
    if (name == "guide") {
        if (!largest(frameSize, {rules::kGuideArrow.normal, rules::kGuideArrow.selected}, w, h)) {
            return false;
        }
        // The arrow turns half a turn: a square of its diagonal holds it at every angle.
        const double reach = std::sqrt(w * w + h * h);
        // A 60 by 80 arrow has a diagonal of 100 and gets a 100 by 100 box, so clearance from the
        // close button is judged for the whole turn and not just for the resting picture.
        out.pieces.push_back({"the page arrow", box(rules::guideArrow(W, H), reach, reach), {}});
    }
    return true;
}

} // namespace

// The settings come first, then the pages in table order. Skipped overlays leave no gap, so a
// layout has to be recognised by its name and not by its index.
std::vector<OverlayLayout> overlayLayouts(int width, int height, const FrameSizeLookup& frameSize) {
    std::vector<OverlayLayout> layouts;
    OverlayLayout settings;
    if (settingsLayoutOf(width, height, frameSize, settings)) {
        layouts.push_back(settings);
    }
    // The name is more than a label: "guide" is also what makes pageLayoutOf add the arrow.
    const struct {
        const char* name;
        rules::ButtonFrames close;
    } pages[] = {{"guide", rules::kGuideClose}, {"credits", rules::kCreditsClose}, {"maker", rules::kMakerClose}};
    for (const auto& p : pages) {
        // A fresh layout for each page, because the builder appends to its lists.
        OverlayLayout page;
        if (pageLayoutOf(p.name, p.close, width, height, frameSize, page)) {
            layouts.push_back(page);
        }
    }
    return layouts;
}

// An empty result means that nothing was found. A piece can be reported more than once, for
// instance for overlapping a neighbour and for reaching outside.
std::vector<std::string> overlayProblems(const OverlayLayout& layout, int screenHeight) {
    // Captions join the other pieces so that they are also tested against buttons and each other.
    // The builders above give no piece a permitted overlap, so no pair is exempt.
    std::vector<Piece> all = layout.pieces;
    all.insert(all.end(), layout.captions.begin(), layout.captions.end());
    std::vector<std::string> found = overlaps(all);
    for (const Piece& p : all) {
        if (!inside(p.area, layout.frame)) {
            found.push_back(p.name + " reaches outside the " + (layout.name == "settings" ? "panel" : "screen"));
        }
    }
    for (const Piece& c : layout.captions) {
        const double tall = c.area.top - c.area.bottom;
        // On a screen 640 high the limit is 25.6: a caption of 25 is reported and one of 26
        // passes. Both heights must be in the same units.
        if (tall < kMinCaptionShare * screenHeight) {
            char line[160];
            // The height is rounded for printing only, after the exact comparison. snprintf cuts a
            // line that would not fit the buffer and still terminates it.
            std::snprintf(line, sizeof line, "%s is %.0f units tall, under %.0f%% of the screen's %d", c.name.c_str(),
                          tall, kMinCaptionShare * 100, screenHeight);
            found.push_back(line);
        }
    }
    return found;
}

} // namespace audit
