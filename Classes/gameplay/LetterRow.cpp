#include "gameplay/LetterRow.h"

#include "engine/Label.h"

namespace LetterRow {

const engine::Color3B kBlack(0, 0, 0);
const engine::Color3B kGrey(166, 166, 166);

namespace {
constexpr int kEdition1D = 3;
}

std::string shownText(const std::string& component) {
    return component.size() <= 2 ? component : component.substr(0, 2);
}

bool shiftsLast(int editionCode, int count, const std::string& lastShownText) {
    if (editionCode != kEdition1D || (count != 3 && count != 4)) {
        return false;
    }
    return lastShownText == "t" || lastShownText == "f" || lastShownText == "th";
}

std::vector<float> centres(const std::vector<float>& widths, float centreX, bool shiftLast) {
    std::vector<float> x(widths.size());
    if (widths.empty()) {
        return x;
    }
    float total = 0.f;
    for (float w : widths) {
        total += w;
    }
    x[0] = centreX - total / 2 + widths[0] / 2;
    for (std::size_t i = 1; i < widths.size(); ++i) {
        x[i] = x[i - 1] + widths[i - 1] / 2 + widths[i] / 2;
    }
    const std::size_t n = widths.size();
    if (shiftLast && n >= 2) {
        // The whole sum in double, rounded once: summing the first terms in float would round twice.
        const double shifted = static_cast<double>(x[n - 2]) + static_cast<double>(widths[n - 2]) / 2 +
                               static_cast<double>(widths[n - 1]) / 2 + 0.15 * static_cast<double>(widths[n - 1]);
        x[n - 1] = static_cast<float>(shifted);
    }
    return x;
}

void setTexts(engine::Label* const* labels, const std::vector<std::string>& components) {
    for (std::size_t i = 0; i < components.size(); ++i) {
        labels[i]->setString(shownText(components[i]));
    }
}

void place(engine::Label* const* labels, const std::vector<std::string>& components, float centreX, float y,
           int editionCode) {
    const int n = static_cast<int>(components.size());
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
        labels[i]->setColor(i % 2 == 0 ? kBlack : kGrey);
    }
}

} // namespace LetterRow
