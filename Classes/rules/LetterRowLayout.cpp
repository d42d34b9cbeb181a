/*
 * Lays out a word's components as a row of touching boxes and decides when the last one moves
 * right. Callers measure the shown texts and pass the widths to letterCentres.
 */
#include "rules/LetterRowLayout.h"

#include "rules/Editions.h"

#include <cstddef>

namespace rules {

// Counts bytes, so "tion" shows as "ti".
std::string shownText(const std::string& component) {
    return component.size() <= 2 ? component : component.substr(0, 2);
}

bool shiftsLast(int editionCode, int count, const std::string& lastShownText) {
    return editionRow(editionCode).shiftsLastLetter && wordShiftsLast(count, lastShownText);
}

bool wordShiftsLast(int count, const std::string& lastShownText) {
    if (count != 3 && count != 4) {
        return false;
    }
    return lastShownText == "t" || lastShownText == "f" || lastShownText == "th";
}

std::vector<float> letterCentres(const std::vector<float>& widths, float centreX, bool shiftLast) {
    std::vector<float> x(widths.size());
    if (widths.empty()) {
        // The lines below read the first width, so an empty row has to leave here.
        return x;
    }
    float total = 0.f;
    for (float w : widths) {
        total += w;
    }
    // Widths 10, 20, 10 around 100 total 40, so the centres are 85, 100 and 115; with the shift
    // the last becomes 116.5.
    x[0] = centreX - total / 2 + widths[0] / 2;
    for (std::size_t i = 1; i < widths.size(); ++i) {
        x[i] = x[i - 1] + widths[i - 1] / 2 + widths[i] / 2;
    }
    const std::size_t n = widths.size();
    // Only the last box moves; the others stay centred as if unshifted.
    if (shiftLast && n >= 2) {
        // The whole sum in double, rounded once: summing the first terms in float would round twice.
        const double shifted = static_cast<double>(x[n - 2]) + static_cast<double>(widths[n - 2]) / 2 +
                               static_cast<double>(widths[n - 1]) / 2 + 0.15 * static_cast<double>(widths[n - 1]);
        x[n - 1] = static_cast<float>(shifted);
    }
    return x;
}

float letterRowY(float labelHeight) {
    return static_cast<float>(0.6 * labelHeight);
}

float buttonRowShare(int editionCode) {
    return editionRow(editionCode).buttonRowShare;
}

} // namespace rules
