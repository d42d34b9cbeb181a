/*
 * Finds the wholly transparent cells of a picture, then cuts a requested region into rectangles
 * that leave them out. The pixels are scanned once into one flag per cell; later queries read only
 * those flags and the size, so they do not need the surface.
 */
#include "sdl/ClearCells.h"

#include <SDL.h>

#include <algorithm>

namespace engine::sdl {

std::shared_ptr<const ClearCells> ClearCells::measure(const SDL_Surface* surface) {
    if (!surface || !surface->format || surface->format->format != SDL_PIXELFORMAT_RGBA32 || surface->w <= 0 ||
        surface->h <= 0) {
        return nullptr;
    }
    auto cells = std::make_shared<ClearCells>();
    cells->width_ = surface->w;
    cells->height_ = surface->h;
    // Rounded up so that a partial cell at the edge counts: width 70 gives (70 + 31) / 32 = 3
    // cells, the last 6 texels wide.
    cells->across_ = (surface->w + kCell - 1) / kCell;
    cells->down_ = (surface->h + kCell - 1) / kCell;
    // Cells start as clear; a single pixel with non-zero alpha is enough to unset one.
    cells->clear_.assign(static_cast<std::size_t>(cells->across_) * static_cast<std::size_t>(cells->down_), 1);
    bool anyClear = false;
    for (int y = 0; y < surface->h; ++y) {
        // Rows advance by pitch, not 4 * w, because a surface may pad its rows.
        const auto* alpha = static_cast<const std::uint8_t*>(surface->pixels) +
                            static_cast<std::ptrdiff_t>(y) * surface->pitch + 3; // RGBA32: alpha is the 4th byte
        std::uint8_t* row = cells->clear_.data() + static_cast<std::size_t>(y / kCell) * cells->across_;
        for (int x = 0; x < surface->w; ++x) {
            if (alpha[4 * x] != 0) {
                row[x / kCell] = 0;
            }
        }
    }
    for (std::uint8_t c : cells->clear_) {
        anyClear = anyClear || c != 0;
    }
    if (!anyClear) {
        return nullptr;
    }
    return cells;
}

void ClearCells::visibleParts(const TexelRect& region, std::vector<TexelRect>& parts) const {
    parts.clear();
    const TexelRect r{std::max(region.x0, 0), std::max(region.y0, 0), std::min(region.x1, width_),
                      std::min(region.y1, height_)};
    if (r.x0 >= r.x1 || r.y0 >= r.y1) {
        return;
    }
    // The ends are exclusive: x1 = 64 gives 63 / 32 + 1 = 2 and x1 = 65 gives 3, so a cell the
    // region only touches is not read.
    const int cx0 = r.x0 / kCell, cx1 = (r.x1 - 1) / kCell + 1, cy0 = r.y0 / kCell, cy1 = (r.y1 - 1) / kCell + 1;
    // The runs of the previous cell row, still open for joining with the same runs below.
    std::vector<std::size_t> open, still;
    for (int cy = cy0; cy < cy1; ++cy) {
        const std::uint8_t* row = clear_.data() + static_cast<std::size_t>(cy) * across_;
        const int y0 = std::max(r.y0, cy * kCell), y1 = std::min(r.y1, (cy + 1) * kCell);
        still.clear();
        int cx = cx0;
        while (cx < cx1) {
            while (cx < cx1 && row[cx]) {
                ++cx;
            }
            if (cx == cx1) {
                break;
            }
            const int from = cx;
            while (cx < cx1 && !row[cx]) {
                ++cx;
            }
            // Cell edges are cut back to the region, which need not start or end on a cell
            // boundary.
            const int x0 = std::max(r.x0, from * kCell), x1 = std::min(r.x1, cx * kCell);
            // Runs are remembered as indices because push_back may move the storage of `parts`.
            // Both edges must match, or the joined shape would not be a rectangle.
            auto same = std::find_if(open.begin(), open.end(),
                                     [&](std::size_t i) { return parts[i].x0 == x0 && parts[i].x1 == x1; });
            if (same != open.end()) {
                // An opaque 70x70 picture has one run of 0 to 70 in each cell row, so y1 grows 32,
                // 64, 70 and one part comes out.
                parts[*same].y1 = y1;
                still.push_back(*same);
            } else {
                parts.push_back(TexelRect{x0, y0, x1, y1});
                still.push_back(parts.size() - 1);
            }
        }
        // A run not met again in this row drops out here, so a part never grows across a gap.
        open.swap(still);
    }
}

} // namespace engine::sdl
