/*
 * Lays out picture frames on one texture, describes the layout as text and saves pictures to disk.
 * packFrames has to run before plistText, because it sets the x and y that plistText copies into
 * the list beside the unpadded picture sizes. savePicture depends on neither of them.
 */
#include "Sheet.h"

#include "SheetWriter.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace gen {

namespace {

// Empty pixels to the right of and below each frame, which keep neighbours apart.
constexpr int kPad = 2;

} // namespace

void packFrames(std::vector<PackedFrame>& frames, int& width, int& height) {
    // Sorting pointers leaves the caller's frames in their own order; only their x and y change.
    std::vector<PackedFrame*> order;
    long area = 0;
    int widest = 1;
    for (auto& f : frames) {
        order.push_back(&f);
        area += static_cast<long>(f.picture->width() + kPad) * (f.picture->height() + kPad);
        widest = std::max(widest, f.picture->width() + kPad);
    }
    std::stable_sort(order.begin(), order.end(), [](const PackedFrame* a, const PackedFrame* b) {
        return a->picture->height() > b->picture->height();
    });
    // Aims at a roughly square sheet, but never narrower than the widest frame. Four 62x62 frames
    // take 64x64 cells: area 16384, root 128, limit 147, so two fit on a shelf and the sheet is
    // 128x128.
    int limit = std::max(widest, static_cast<int>(std::sqrt(static_cast<double>(area)) * 1.15));
    int x = 0, y = 0, shelf = 0;
    width = 1;
    for (PackedFrame* f : order) {
        int w = f->picture->width() + kPad, h = f->picture->height() + kPad;
        if (x + w > limit) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        f->x = x;
        f->y = y;
        x += w;
        shelf = std::max(shelf, h);
        width = std::max(width, x);
    }
    // With no frames the size is 1x1, never zero.
    height = std::max(1, y + shelf);
}

std::string plistText(const std::vector<PackedFrame>& frames, const std::string& textureFile, int width, int height) {
    std::vector<pack::SheetFrame> list;
    for (const auto& f : frames) {
        pack::SheetFrame frame;
        frame.name = f.name;
        frame.x = f.x;
        frame.y = f.y;
        frame.width = f.picture->width();
        frame.height = f.picture->height();
        list.push_back(frame);
    }
    return pack::frameListText(list, textureFile, width, height);
}

bool savePicture(const Canvas& c, const std::string& path, std::string& error) {
    SDL_Surface* s = c.toSurface();
    if (!s) {
        error = std::string("cannot make a surface: ") + SDL_GetError();
        return false;
    }
    // The match is case-sensitive; any other ending gives a PNG.
    bool jpg = path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0;
    int rc = 0;
    if (jpg) {
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
        rc = rgb ? IMG_SaveJPG(rgb, path.c_str(), 90) : -1;
        if (rgb) {
            SDL_FreeSurface(rgb);
        }
    } else {
        rc = IMG_SavePNG(s, path.c_str());
    }
    SDL_FreeSurface(s);
    if (rc != 0) {
        error = "cannot write " + path + ": " + IMG_GetError();
        return false;
    }
    return true;
}

} // namespace gen
