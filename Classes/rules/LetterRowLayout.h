#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

/// The black-and-grey row of a word's components, as the letter row of a turn and the answer buttons lay it
/// out: components side by side, touching, centred on a vertical line.
namespace rules {

/// What a label shows of a component: the component when it has at most 2 bytes, else its first 2 bytes.
std::string shownText(const std::string& component);

/// Whether a word of `count` components gets its last one moved right: where the edition's row shifts the last
/// letter (1D) and wordShiftsLast holds.
bool shiftsLast(int editionCode, int count, const std::string& lastShownText);
/// Whether a word's last component moves in an edition that shifts it: the last shown text is exactly "t", "f"
/// or "th" and there are 3 or 4 components.
bool wordShiftsLast(int count, const std::string& lastShownText);

/// Centre x of each of `widths.size()` boxes laid side by side, the row centred on `centreX`. With `shiftLast`
/// the last box stands a further 15% of its own width to the right.
std::vector<float> letterCentres(const std::vector<float>& widths, float centreX, bool shiftLast);

/// Height of the turn's letter row: its labels' centres stand at 0.6 of a label's height.
float letterRowY(float labelHeight);

/// The font of the row's labels, in the turn's letter row and on the answer buttons.
constexpr const char* kLetterFont = "Century-Gothic.ttf";

/// A colour of the row's labels.
struct LetterInk {
    const char* name;
    std::uint8_t r, g, b;
};

/// The row's inks: the labels alternate between them from the first component, black then grey. The grey is
/// darker than the engine's (166), which no ground can give 3:1 while black stays readable on it; this one reads
/// at 3:1 on the pale answer buttons and still stands 4.2:1 apart from black.
inline constexpr std::array<LetterInk, 2> kLetterInks{{{"black", 0, 0, 0}, {"grey", 112, 112, 112}}};

/// The ink of the label of component `index` (0 for the first).
constexpr const LetterInk& letterInk(std::size_t index) {
    return kLetterInks[index % kLetterInks.size()];
}

/// Height of an answer button's row as a share of the button's height, from the edition's row: 0.6 in edition
/// 1A, else 0.55.
float buttonRowShare(int editionCode);

} // namespace rules
