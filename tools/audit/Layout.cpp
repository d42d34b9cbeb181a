#include "Layout.h"

#include <algorithm>
#include <cmath>

namespace audit {

pack::Area sweptBox(double x, double y, double w, double h, double maxDegrees) {
    // A rectangle turned by up to maxDegrees (under 90) is widest at the full turn.
    const double a = std::abs(maxDegrees) * 3.14159265358979323846 / 180;
    const double halfW = (w * std::cos(a) + h * std::sin(a)) / 2;
    const double halfH = (h * std::cos(a) + w * std::sin(a)) / 2;
    return {x - halfW, y - halfH, x + halfW, y + halfH};
}

bool overlap(const pack::Area& a, const pack::Area& b) {
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

std::vector<std::string> overlaps(const std::vector<Piece>& pieces) {
    std::vector<std::string> found;
    for (size_t i = 0; i < pieces.size(); ++i) {
        for (size_t j = i + 1; j < pieces.size(); ++j) {
            const Piece& a = pieces[i];
            const Piece& b = pieces[j];
            if (a.mayOverlap == b.name || b.mayOverlap == a.name) {
                continue;
            }
            if (overlap(a.area, b.area)) {
                found.push_back(a.name + " overlaps " + b.name);
            }
        }
    }
    return found;
}

double relativeLuminance(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    auto linear = [](std::uint8_t v) {
        const double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

double contrastRatio(double a, double b) {
    const double hi = std::max(a, b), lo = std::min(a, b);
    return (hi + 0.05) / (lo + 0.05);
}

const std::vector<InkRule>& letterRowInks() {
    static const std::vector<InkRule> inks = {{"black", 0, 0, 0, 7.0}, {"grey", 166, 166, 166, 2.0}};
    return inks;
}

BandContrast measureBand(const std::vector<double>& luminances, const InkRule& ink) {
    BandContrast m;
    if (luminances.empty()) {
        return m;
    }
    const double inkL = relativeLuminance(ink.r, ink.g, ink.b);
    std::vector<double> ratios;
    ratios.reserve(luminances.size());
    size_t below = 0;
    for (double l : luminances) {
        const double c = contrastRatio(inkL, l);
        below += c < ink.minimum;
        ratios.push_back(c);
    }
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2), ratios.end());
    m.typical = ratios[ratios.size() / 2];
    m.worst = *std::min_element(ratios.begin(), ratios.end());
    m.shareBelow = static_cast<double>(below) / static_cast<double>(luminances.size());
    return m;
}

std::vector<pack::Area> letterRowBoxes(const std::vector<std::string>& components, double screenWidth,
                                       double labelHeight, bool edition1D,
                                       const std::function<double(const std::string&)>& width) {
    std::vector<std::string> shown;
    std::vector<double> widths;
    double total = 0;
    for (const auto& c : components) {
        shown.push_back(c.size() <= 2 ? c : c.substr(0, 2));
        widths.push_back(width(shown.back()));
        total += widths.back();
    }
    std::vector<pack::Area> boxes;
    const double y = 0.6 * labelHeight;
    double x = screenWidth / 2 - total / 2;
    for (size_t i = 0; i < shown.size(); ++i) {
        double centre = x + widths[i] / 2;
        const bool last = i + 1 == shown.size();
        if (edition1D && last && (shown.size() == 3 || shown.size() == 4) &&
            (shown[i] == "t" || shown[i] == "f" || shown[i] == "th")) {
            centre += 0.15 * widths[i];
        }
        boxes.push_back({centre - widths[i] / 2, y - labelHeight / 2, centre + widths[i] / 2, y + labelHeight / 2});
        x += widths[i];
    }
    return boxes;
}

} // namespace audit
