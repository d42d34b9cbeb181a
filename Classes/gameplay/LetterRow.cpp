/*
 * Fills and lays out a row of labels from a word's components: setTexts must run first, because
 * place measures the labels' current widths to compute their centres.
 */
#include "gameplay/LetterRow.h"

#include "engine/Label.h"

namespace LetterRow {

void setTexts(engine::Label* const* labels, const std::vector<std::string>& components) {
    for (std::size_t i = 0; i < components.size(); ++i) {
        labels[i]->setString(shownText(components[i]));
    }
}

void place(engine::Label* const* labels, const std::vector<std::string>& components, float centreX, float y,
           int editionCode) {
    const int n = static_cast<int>(components.size());
    // An empty word has no last component, so components[n - 1] below would read out of range.
    if (n == 0) {
        return;
    }
    std::vector<float> widths;
    for (int i = 0; i < n; ++i) {
        widths.push_back(labels[i]->getBoundingBox().size.width);
    }
    const bool shift = shiftsLast(editionCode, n, shownText(components[n - 1]));
    const std::vector<float> x = centres(widths, centreX, shift);
    for (int i = 0; i < n; ++i) {
        labels[i]->setPosition(x[i], y);
        // Inks are chosen by position in the row, not by text.
        const rules::LetterInk& ink = rules::letterInk(static_cast<std::size_t>(i));
        labels[i]->setColor(engine::Color3B(ink.r, ink.g, ink.b));
    }
}

} // namespace LetterRow
