#include "Sheet.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace gen {

namespace {

constexpr int kPad = 2;

std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char ch : s) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += ch;
        }
    }
    return out;
}

} // namespace

void packFrames(std::vector<PackedFrame>& frames, int& width, int& height) {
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
    height = std::max(1, y + shelf);
}

std::string plistText(const std::vector<PackedFrame>& frames, const std::string& textureFile, int width, int height) {
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      << "<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
    for (const auto& f : frames) {
        int w = f.picture->width(), h = f.picture->height();
        o << "<key>" << xmlEscape(f.name) << "</key>\n<dict>\n"
          << "<key>frame</key><string>{{" << f.x << "," << f.y << "},{" << w << "," << h << "}}</string>\n"
          << "<key>offset</key><string>{0,0}</string>\n"
          << "<key>rotated</key><false/>\n"
          << "<key>sourceColorRect</key><string>{{0,0},{" << w << "," << h << "}}</string>\n"
          << "<key>sourceSize</key><string>{" << w << "," << h << "}</string>\n"
          << "</dict>\n";
    }
    o << "</dict>\n<key>metadata</key>\n<dict>\n"
      << "<key>format</key><integer>2</integer>\n"
      << "<key>textureFileName</key><string>" << xmlEscape(textureFile) << "</string>\n"
      << "<key>size</key><string>{" << width << "," << height << "}</string>\n"
      << "</dict>\n</dict>\n</plist>\n";
    return o.str();
}

bool savePicture(const Canvas& c, const std::string& path, std::string& error) {
    SDL_Surface* s = c.toSurface();
    if (!s) {
        error = std::string("cannot make a surface: ") + SDL_GetError();
        return false;
    }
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
