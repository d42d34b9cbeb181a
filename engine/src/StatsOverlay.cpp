/*
 * Formats three lines of figures and draws them as solid squares over a dark translucent box. Text
 * is turned into quads through a small bit-pattern font, all gathered in one vector and sent in a
 * single call without a texture. Positions are multiples of one unit derived from the design
 * height, so the display scales with it.
 */
#include "StatsOverlay.h"

#include "engine/FrameStatistics.h"
#include "engine/Renderer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace engine {
namespace {

// A 3x5 block font: five rows of three bits each, top row first, for the characters the display uses.
struct Glyph {
    char c;
    unsigned char rows[5];
};

// In each row the value 4 is the left block, 2 the middle and 1 the right. The rows 2, 6, 2, 2, 7
// of '1' read 010, 110, 010, 010, 111.
constexpr Glyph kGlyphs[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 7, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 1, 1}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'.', {0, 0, 0, 0, 2}}, {'A', {2, 5, 7, 5, 5}},
    {'D', {6, 5, 5, 5, 6}}, {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}}, {'M', {5, 7, 7, 5, 5}},
    {'Q', {2, 5, 5, 6, 3}}, {'R', {6, 5, 6, 5, 5}}, {'S', {3, 4, 2, 1, 6}}, {'U', {5, 5, 5, 5, 7}},
    {'W', {5, 5, 7, 7, 5}},
};

// Characters without a glyph, such as the space, give null. A new label needs its letters added to
// the table, or they show as gaps.
const Glyph* glyphFor(char c) {
    for (const Glyph& g : kGlyphs) {
        if (g.c == c) {
            return &g;
        }
    }
    return nullptr;
}

void addBox(std::vector<QuadVertex>& quads, float x, float y, float w, float h, Color4B color) {
    const QuadVertex corners[4] = {{Vec2(x, y), color, Vec2(0, 1)},
                                   {Vec2(x + w, y), color, Vec2(1, 1)},
                                   {Vec2(x + w, y + h), color, Vec2(1, 0)},
                                   {Vec2(x, y + h), color, Vec2(0, 0)}};
    quads.insert(quads.end(), corners, corners + 4);
}

} // namespace

void drawStatisticsOverlay(Renderer& renderer, const Size& design, double frameMs, const FrameStatistics& statistics) {
    char lines[3][32];
    std::snprintf(lines[0], sizeof lines[0], "FRAME %.2f MS", frameMs);
    std::snprintf(lines[1], sizeof lines[1], "DRAWS %u", statistics.lastDrawCalls());
    std::snprintf(lines[2], sizeof lines[2], "QUADS %u", statistics.lastQuads());

    // One block of the font is a 160th of the design height: readable on every screen profile.
    const float unit = design.height > 0.f ? design.height / 160.f : 4.f;
    const float margin = unit;
    const float lineHeight = 7.f * unit;
    std::size_t longest = 0;
    for (const auto& line : lines) {
        longest = std::max(longest, std::strlen(line));
    }
    std::vector<QuadVertex> quads;
    quads.reserve(4 * 200);
    // The background goes in first so that the letters are drawn over it. Each character takes 4
    // units, three for the glyph and one as a gap. At a design height of 320 the unit is 2, so a
    // longest line of 14 characters gives a box 4 + 14 * 8 = 116 wide and 4 + 3 * 14 = 46 high.
    addBox(quads, 0.f, 0.f, 2.f * margin + static_cast<float>(longest) * 4.f * unit, 2.f * margin + 3.f * lineHeight,
           Color4B(0, 0, 0, 160));
    const Color4B ink(255, 255, 255, 255);
    for (int row = 0; row < 3; ++row) {
        // The y axis points up, so the first line gets the largest offset. The extra unit centres
        // the 5-unit glyph in its 7-unit line.
        const float baseline = margin + static_cast<float>(2 - row) * lineHeight + unit;
        float x = margin;
        for (const char* c = lines[row]; *c; ++c, x += 4.f * unit) {
            const Glyph* g = glyphFor(*c);
            if (!g) {
                // The loop step still advances x, so an unknown character leaves a blank of normal
                // width.
                continue;
            }
            for (int r = 0; r < 5; ++r) {
                for (int bit = 0; bit < 3; ++bit) {
                    if (g->rows[r] & (4 >> bit)) {
                        addBox(quads, x + static_cast<float>(bit) * unit, baseline + static_cast<float>(4 - r) * unit,
                               unit, unit, ink);
                    }
                }
            }
        }
    }
    // The vector counts vertices, four to a quad, hence the division.
    renderer.drawQuads(nullptr, quads.data(), quads.size() / 4, BlendMode::Alpha);
}

} // namespace engine
