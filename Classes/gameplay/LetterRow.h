#pragma once

#include "rules/LetterRowLayout.h"

#include "engine/Geometry.h"

#include <string>
#include <vector>

namespace engine {
class Label;
}

/// The black-and-grey row of a word's components, shared by the letter row of a turn and the answer buttons:
/// components side by side, touching, centred on a vertical line. The layout itself is the rules library's.
namespace LetterRow {

using rules::shiftsLast;
using rules::shownText;

/// Centre x of each box of the row (see rules::letterCentres).
inline std::vector<float> centres(const std::vector<float>& widths, float centreX, bool shiftLast) {
    return rules::letterCentres(widths, centreX, shiftLast);
}

/// Sets labels 0 .. count-1 to the shown texts of `components`.
void setTexts(engine::Label* const* labels, const std::vector<std::string>& components);

/// Places the centres of labels 0 .. count-1 (texts already set) on the row at height `y` and colours them with
/// the row's inks in turn (rules::letterInk).
void place(engine::Label* const* labels, const std::vector<std::string>& components, float centreX, float y,
           int editionCode);

} // namespace LetterRow
