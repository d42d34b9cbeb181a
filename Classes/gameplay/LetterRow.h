#pragma once

#include "engine/Geometry.h"

#include <string>
#include <vector>

namespace engine {
class Label;
}

/// The black-and-grey row of a word's components, shared by the letter row of a turn and the answer buttons:
/// components side by side, touching, centred on a vertical line.
namespace LetterRow {

/// Black and the engine's grey, alternating from the first component.
extern const engine::Color3B kBlack;
extern const engine::Color3B kGrey;

/// What a label shows of a component: the component when it has at most 2 bytes, else its first 2 bytes.
std::string shownText(const std::string& component);

/// Whether a word of `count` components gets its last one moved right (edition 1D only): the last shown text
/// is exactly "t", "f" or "th" and there are 3 or 4 components.
bool shiftsLast(int editionCode, int count, const std::string& lastShownText);

/// Centre x of each of `widths.size()` boxes laid side by side, the row centred on `centreX`. With `shiftLast`
/// the last box stands a further 15% of its own width to the right.
std::vector<float> centres(const std::vector<float>& widths, float centreX, bool shiftLast);

/// Sets labels 0 .. count-1 to the shown texts of `components`.
void setTexts(engine::Label* const* labels, const std::vector<std::string>& components);

/// Places the centres of labels 0 .. count-1 (texts already set) on the row at height `y` and colours them
/// black, grey, black, grey.
void place(engine::Label* const* labels, const std::vector<std::string>& components, float centreX, float y,
           int editionCode);

} // namespace LetterRow
