/*
 * Draws anti-aliased shapes, scaled pictures and text into a float RGBA pixel buffer, and converts
 * the result to an SDL surface. The buffer holds premultiplied colour while Color values are
 * straight, so writers multiply by alpha on the way in and toSurface divides it out at the end.
 * Most shapes reduce to a coverage function that fill samples at pixel centres and passes to plot
 * for blending. Text and emoji rely on fonts shared by all canvases: initFonts has to succeed
 * before they are used, and closeFonts comes after the last use.
 */
#include "Canvas.h"

#include "TextCheck.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

namespace gen {

namespace {

constexpr float kPi = 3.14159265358979f;

// Held while the shared fonts are looked up, measured or rendered, because text() briefly changes
// the outline setting of a cached font.
std::mutex fontLock;
// Kept from initFonts so that textFontAt can open further sizes of the same font on demand.
std::string textFontPath;
TTF_Font* emojiFont = nullptr;
// One open font per whole pixel size. A size that failed to open stays here as null, so it is not
// tried again and readers must check the pointer.
std::map<int, TTF_Font*> textFonts;

// Callers hold fontLock, since a miss inserts into the shared map. The font stays owned by the
// cache until closeFonts and must not be closed by the caller.
TTF_Font* textFontAt(int size) {
    auto it = textFonts.find(size);
    if (it != textFonts.end()) {
        return it->second;
    }
    TTF_Font* f = TTF_OpenFont(textFontPath.c_str(), size);
    textFonts[size] = f;
    return f;
}

float clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// Projects the point onto the line through a and b, then clamps t to 0..1 so that points beyond an
// end measure to that end. This gives strokes their round caps. When both ends coincide, t is 0
// and the result is the distance to that single point.
float segmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    float dx = bx - ax, dy = by - ay;
    float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    float qx = ax + t * dx - px, qy = ay + t * dy - py;
    return std::sqrt(qx * qx + qy * qy);
}

} // namespace

// Reads RRGGBB with or without a leading '#'. "#FF8000" gives 255, 128 and 0, so r = 1, g = about
// 0.5 and b = 0. Text of any other length leaves v at 0 and yields black with the given alpha.
Color Color::hex(const std::string& text, float alpha) {
    unsigned v = 0;
    std::string h = text.size() && text[0] == '#' ? text.substr(1) : text;
    if (h.size() == 6) {
        v = static_cast<unsigned>(std::stoul(h, nullptr, 16));
    }
    return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, alpha};
}

// Interpolates all four channels of straight, not premultiplied, colour. t = 0 gives this colour
// and t = 1 gives o; t is not clamped.
Color Color::mix(const Color& o, float t) const {
    return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
}

Canvas::Canvas(int width, int height) : w_(width), h_(height), px_(static_cast<size_t>(width) * height * 4, 0.0f) {}

// Overwrites the pixels instead of blending, so a transparent colour really empties the canvas.
void Canvas::clear(const Color& c) {
    for (size_t i = 0; i < px_.size(); i += 4) {
        px_[i] = c.r * c.a;
        px_[i + 1] = c.g * c.a;
        px_[i + 2] = c.b * c.a;
        px_[i + 3] = c.a;
    }
}

// Replaces the whole canvas, as clear does. The division by h_ - 1 makes the last row exactly the
// bottom colour: with 5 rows, row 2 gets t = 0.5. A one-row canvas takes the top colour, which
// avoids dividing by zero.
void Canvas::verticalGradient(const Color& top, const Color& bottom) {
    for (int y = 0; y < h_; ++y) {
        Color c = top.mix(bottom, h_ > 1 ? static_cast<float>(y) / (h_ - 1) : 0);
        for (int x = 0; x < w_; ++x) {
            float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
            p[0] = c.r * c.a;
            p[1] = c.g * c.a;
            p[2] = c.b * c.a;
            p[3] = c.a;
        }
    }
}

// Blends over what is already there and leaves pixels at or beyond the radius untouched. For a
// glow without a visible rim, the outer colour needs alpha 0.
void Canvas::radialGradient(float cx, float cy, float radius, const Color& inner, const Color& outer) {
    for (int y = std::max(0, static_cast<int>(cy - radius)); y < std::min(h_, static_cast<int>(cy + radius) + 1); ++y) {
        for (int x = std::max(0, static_cast<int>(cx - radius)); x < std::min(w_, static_cast<int>(cx + radius) + 1);
             ++x) {
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / radius;
            if (d >= 1) {
                continue;
            }
            Color c = inner.mix(outer, d);
            plot(x, y, c, 1.0f);
        }
    }
}

// Source-over blending of one pixel, where coverage scales the colour's alpha. Pixels outside the
// canvas are ignored, so callers may pass positions that run over the edge. Half-opaque white over
// opaque black gives 0.5 in each colour channel and alpha 1.
void Canvas::plot(int x, int y, const Color& c, float coverage) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || coverage <= 0) {
        return;
    }
    float a = clamp01(c.a * coverage);
    float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    p[0] = c.r * a + p[0] * (1 - a);
    p[1] = c.g * a + p[1] * (1 - a);
    p[2] = c.b * a + p[2] * (1 - a);
    p[3] = a + p[3] * (1 - a);
}

// Calls cov at each pixel centre in the given box and plots the pixels whose coverage is above
// zero. The box only limits the work: it must enclose the shape, or the shape is cut off.
template <typename Coverage> void Canvas::fill(float x0, float y0, float x1, float y1, const Color& c, Coverage cov) {
    // The extra pixel on each side leaves room for the soft edge, which reaches half a pixel
    // beyond the outline. Clamping to the canvas keeps the loops short for shapes that are mostly
    // outside.
    int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    int ix1 = std::min(w_ - 1, static_cast<int>(std::ceil(x1)) + 1);
    int iy1 = std::min(h_ - 1, static_cast<int>(std::ceil(y1)) + 1);
    for (int y = iy0; y <= iy1; ++y) {
        for (int x = ix0; x <= ix1; ++x) {
            float k = cov(x + 0.5f, y + 0.5f);
            if (k > 0) {
                plot(x, y, c, k);
            }
        }
    }
}

void Canvas::ellipse(float cx, float cy, float rx, float ry, const Color& c, float angleDeg) {
    if (rx <= 0 || ry <= 0) {
        return;
    }
    float a = angleDeg * kPi / 180.0f;
    float ca = std::cos(a), sa = std::sin(a);
    float rmax = std::max(rx, ry);
    float rmin = std::min(rx, ry);
    fill(cx - rmax, cy - rmax, cx + rmax, cy + rmax, c, [&](float x, float y) {
        float dx = x - cx, dy = y - cy;
        // Turns the offset back into the ellipse's own axes. As y grows downwards, a positive
        // angle appears clockwise on the picture.
        float u = dx * ca + dy * sa, v = -dx * sa + dy * ca;
        // n is 1 on the outline, below 1 inside and above 1 outside. Scaling 1 - n by the smaller
        // radius turns it into an approximate pixel distance: for a circle of radius 10, a pixel
        // 10 from the centre gets 0.5, and one 9.5 away gets 1.
        float n = std::sqrt((u * u) / (rx * rx) + (v * v) / (ry * ry));
        return clamp01((1 - n) * rmin + 0.5f);
    });
}

// The line is centred on the outline, half outside and half inside. It is a full ellipse with the
// fill painted over it, so a translucent fill lets the line colour show through. If half the width
// reaches a radius, the inner ellipse is skipped and only line colour remains.
void Canvas::ellipseOutlined(float cx, float cy, float rx, float ry, const Color& fillC, const Color& lineC,
                             float width, float angleDeg) {
    ellipse(cx, cy, rx + width / 2, ry + width / 2, lineC, angleDeg);
    ellipse(cx, cy, rx - width / 2, ry - width / 2, fillC, angleDeg);
}

void Canvas::ring(float cx, float cy, float r, float width, const Color& c) {
    fill(cx - r - width, cy - r - width, cx + r + width, cy + r + width, c, [&](float x, float y) {
        // Distance from the centre line of the ring, less half its width: negative inside the
        // band, positive outside.
        float d = std::fabs(std::hypot(x - cx, y - cy) - r) - width / 2;
        return clamp01(0.5f - d);
    });
}

// Coverage comes from the signed distance to the rounded outline. The radius is limited to half
// the shorter side, so a 20 by 10 box asked for radius 8 gets 5 and becomes a pill.
void Canvas::roundRect(float x, float y, float w, float h, float radius, const Color& c) {
    radius = std::min({radius, w / 2, h / 2});
    float cx = x + w / 2, cy = y + h / 2;
    float hx = w / 2 - radius, hy = h / 2 - radius;
    fill(x, y, x + w, y + h, c, [&](float px, float py) {
        float qx = std::fabs(px - cx) - hx, qy = std::fabs(py - cy) - hy;
        float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
        // The first term measures outside the inner box of half-size hx, hy; the min term is
        // negative inside it. Subtracting the radius moves the zero line out to the rounded edge.
        float d = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
        return clamp01(0.5f - d);
    });
}

// Unlike ellipseOutlined, the line lies wholly inside the given box. The inner radius shrinks by
// the line width so that both corner curves share a centre and the line keeps its thickness around
// them.
void Canvas::roundRectOutlined(float x, float y, float w, float h, float radius, const Color& fillC, const Color& lineC,
                               float width) {
    roundRect(x, y, w, h, radius, lineC);
    roundRect(x + width, y + width, w - 2 * width, h - 2 * width, std::max(0.0f, radius - width), fillC);
}

void Canvas::line(float x0, float y0, float x1, float y1, float width, const Color& c) {
    float r = width / 2;
    fill(std::min(x0, x1) - r, std::min(y0, y1) - r, std::max(x0, x1) + r, std::max(y0, y1) + r, c,
         [&](float x, float y) { return clamp01(r - segmentDistance(x, y, x0, y0, x1, y1) + 0.5f); });
}

// Takes the nearest distance over all segments and paints each pixel once. Separate line() calls
// would blend twice where segments meet, which shows with a translucent colour. Fewer than two
// points draw nothing.
void Canvas::polyline(const std::vector<Pt>& pts, float width, const Color& c) {
    if (pts.size() < 2) {
        return;
    }
    float r = width / 2;
    float x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
    for (const auto& p : pts) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    fill(x0 - r, y0 - r, x1 + r, y1 + r, c, [&](float x, float y) {
        float d = 1e9f;
        for (size_t i = 1; i < pts.size(); ++i) {
            d = std::min(d, segmentDistance(x, y, pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y));
        }
        return clamp01(r - d + 0.5f);
    });
}

// Closes the outline from the last point back to the first. Inside is decided by the even-odd
// rule, so an area that the outline winds around twice is left empty.
void Canvas::polygon(const std::vector<Pt>& pts, const Color& c) {
    if (pts.size() < 3) {
        return;
    }
    float x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
    for (const auto& p : pts) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    size_t n = pts.size();
    fill(x0, y0, x1, y1, c, [&](float x, float y) {
        bool inside = false;
        float d = 1e9f;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const Pt& a = pts[i];
            const Pt& b = pts[j];
            // Counts edges crossed by a ray going right from the sample. The first test holds only
            // when the edge's ends lie on different sides of y, so a horizontal edge never reaches
            // the division by b.y - a.y.
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) {
                inside = !inside;
            }
            d = std::min(d, segmentDistance(x, y, a.x, a.y, b.x, b.y));
        }
        // Distance to the nearest edge softens the outline: 0.5 on the edge itself, rising to 1
        // half a pixel inside and falling to 0 half a pixel outside.
        return clamp01(inside ? 0.5f + d : 0.5f - d);
    });
}

// Alternates outer and inner vertices: 5 points give 10 vertices, 36 degrees apart. Angle 0 puts
// the first tip on the right; -90 puts it at the top.
void Canvas::star(float cx, float cy, float outer, float inner, int points, const Color& c, float angleDeg) {
    std::vector<Pt> pts;
    for (int i = 0; i < points * 2; ++i) {
        float r = i % 2 == 0 ? outer : inner;
        float a = (angleDeg + i * 180.0f / points) * kPi / 180.0f;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    polygon(pts, c);
}

void Canvas::arc(float cx, float cy, float r, float fromDeg, float toDeg, float width, const Color& c) {
    std::vector<Pt> pts;
    // About one segment per 6 degrees, but at least 8: a 90 degree arc uses 15 segments, while a
    // 30 degree arc would get 5 and is raised to 8.
    int steps = std::max(8, static_cast<int>(std::fabs(toDeg - fromDeg) / 6));
    for (int i = 0; i <= steps; ++i) {
        float a = (fromDeg + (toDeg - fromDeg) * i / steps) * kPi / 180.0f;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    polyline(pts, width, c);
}

// Copies the surface into a temporary canvas, premultiplying on the way, then scales it with the
// canvas version of blit. Only the converted copy is freed; src still belongs to the caller. A
// null surface or an empty target box draws nothing.
void Canvas::blit(SDL_Surface* src, float x, float y, float w, float h, float opacity) {
    if (!src || w <= 0 || h <= 0) {
        return;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    if (!s) {
        return;
    }
    Canvas tmp(s->w, s->h);
    SDL_LockSurface(s);
    for (int yy = 0; yy < s->h; ++yy) {
        // Rows are addressed by pitch because SDL may pad them beyond width times 4 bytes.
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + yy * s->pitch;
        for (int xx = 0; xx < s->w; ++xx) {
            float a = row[xx * 4 + 3] / 255.0f;
            float* p = &tmp.px_[(static_cast<size_t>(yy) * s->w + xx) * 4];
            p[0] = row[xx * 4] / 255.0f * a;
            p[1] = row[xx * 4 + 1] / 255.0f * a;
            p[2] = row[xx * 4 + 2] / 255.0f * a;
            p[3] = a;
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    blit(tmp, x, y, w, h, opacity);
}

namespace {

// Catmull-Rom weights of the four source pixels around a sample at fraction t past the second.
void cubicWeights(float t, float out[4]) {
    const float t2 = t * t, t3 = t2 * t;
    out[0] = 0.5f * (-t3 + 2 * t2 - t);
    out[1] = 0.5f * (3 * t3 - 5 * t2 + 2);
    out[2] = 0.5f * (-3 * t3 + 4 * t2 + t);
    out[3] = 0.5f * (t3 - t2);
}

} // namespace

void Canvas::blitEnlarged(const Canvas& src, float x, float y, float w, float h, float opacity) {
    // Cubic interpolation between source pixel centres: an enlarged picture keeps smooth edges instead of
    // showing each source pixel as a block.
    const float sx = src.w_ / w, sy = src.h_ / h;
    const int dx0 = std::max(0, static_cast<int>(std::floor(x))), dy0 = std::max(0, static_cast<int>(std::floor(y)));
    const int dx1 = std::min(w_, static_cast<int>(std::ceil(x + w)));
    const int dy1 = std::min(h_, static_cast<int>(std::ceil(y + h)));
    // Repeats the border pixels for positions outside the source, since the four-wide window
    // reaches past the picture near its edges.
    auto at = [&](int xs, int ys) {
        xs = std::max(0, std::min(src.w_ - 1, xs));
        ys = std::max(0, std::min(src.h_ - 1, ys));
        return &src.px_[(static_cast<size_t>(ys) * src.w_ + xs) * 4];
    };
    for (int dy = dy0; dy < dy1; ++dy) {
        // Coverage of the destination pixel by the box keeps the picture's outer edge soft.
        const float cy = std::min(dy + 1.0f, y + h) - std::max(static_cast<float>(dy), y);
        const float fy = (dy + 0.5f - y) * sy - 0.5f;
        // floor, not a plain cast, because the position can be negative. Enlarging 2 pixels to 4,
        // the first destination pixel maps to -0.25: floor gives -1 and t = 0.75, whereas
        // truncation would give 0 and a negative t.
        const int iy = static_cast<int>(std::floor(fy));
        float wy[4];
        cubicWeights(fy - iy, wy);
        for (int dx = dx0; dx < dx1; ++dx) {
            const float cx = std::min(dx + 1.0f, x + w) - std::max(static_cast<float>(dx), x);
            const float fx = (dx + 0.5f - x) * sx - 0.5f;
            const int ix = static_cast<int>(std::floor(fx));
            float wx[4];
            cubicWeights(fx - ix, wx);
            float acc[4] = {0, 0, 0, 0};
            for (int j = 0; j < 4; ++j) {
                for (int i = 0; i < 4; ++i) {
                    const float* p = at(ix - 1 + i, iy - 1 + j);
                    const float wgt = wx[i] * wy[j];
                    for (int k = 0; k < 4; ++k) {
                        acc[k] += p[k] * wgt;
                    }
                }
            }
            // The cubic overshoots at hard edges: keep premultiplied colour within its alpha.
            const float cover = clamp01(cx) * clamp01(cy);
            const float a = clamp01(acc[3]) * opacity * cover;
            if (a <= 0) {
                continue;
            }
            float* d = &px_[(static_cast<size_t>(dy) * w_ + dx) * 4];
            for (int k = 0; k < 3; ++k) {
                const float v = std::max(0.0f, std::min(acc[k], clamp01(acc[3])));
                d[k] = v * opacity * cover + d[k] * (1 - a);
            }
            d[3] = a + d[3] * (1 - a);
        }
    }
}

// Needs w and h above zero. Cubic enlargement is used only when both sides grow; a picture
// stretched in one direction alone still goes through the averaging below.
void Canvas::blit(const Canvas& src, float x, float y, float w, float h, float opacity) {
    if (w > src.w_ && h > src.h_) {
        blitEnlarged(src, x, y, w, h, opacity);
        return;
    }
    // Area-averaged sampling: each destination pixel averages the source pixels it covers.
    float sx = src.w_ / w, sy = src.h_ / h;
    int dx0 = std::max(0, static_cast<int>(std::floor(x))), dy0 = std::max(0, static_cast<int>(std::floor(y)));
    int dx1 = std::min(w_, static_cast<int>(std::ceil(x + w))), dy1 = std::min(h_, static_cast<int>(std::ceil(y + h)));
    for (int dy = dy0; dy < dy1; ++dy) {
        float fy0 = (dy - y) * sy, fy1 = (dy + 1 - y) * sy;
        for (int dx = dx0; dx < dx1; ++dx) {
            float fx0 = (dx - x) * sx, fx1 = (dx + 1 - x) * sx;
            float acc[4] = {0, 0, 0, 0};
            float wsum = 0;
            int ys0 = std::max(0, static_cast<int>(std::floor(fy0))),
                ys1 = std::min(src.h_, static_cast<int>(std::ceil(fy1)));
            int xs0 = std::max(0, static_cast<int>(std::floor(fx0))),
                xs1 = std::min(src.w_, static_cast<int>(std::ceil(fx1)));
            for (int ys = ys0; ys < ys1; ++ys) {
                float wy = std::min(fy1, ys + 1.0f) - std::max(fy0, static_cast<float>(ys));
                for (int xs = xs0; xs < xs1; ++xs) {
                    float wx = std::min(fx1, xs + 1.0f) - std::max(fx0, static_cast<float>(xs));
                    float wgt = wx * wy;
                    if (wgt <= 0) {
                        continue;
                    }
                    const float* p = &src.px_[(static_cast<size_t>(ys) * src.w_ + xs) * 4];
                    for (int k = 0; k < 4; ++k) {
                        acc[k] += p[k] * wgt;
                    }
                    wsum += wgt;
                }
            }
            // Dividing by the whole footprint, not by wsum, fades pixels that the picture covers
            // only in part. With 4 source pixels drawn 2 wide at x = 0.5, destination pixel 0
            // spans -1 to 1 in the source, half of it inside, so it gets half the alpha.
            float area = (fx1 - fx0) * (fy1 - fy0);
            if (wsum <= 0 || area <= 0) {
                continue;
            }
            float a = acc[3] / area * opacity;
            if (a <= 0) {
                continue;
            }
            float* d = &px_[(static_cast<size_t>(dy) * w_ + dx) * 4];
            for (int k = 0; k < 3; ++k) {
                // No further multiplication by alpha: the averaged source is already
                // premultiplied, which also stops fully transparent pixels from tinting the edge.
                d[k] = acc[k] / area * opacity + d[k] * (1 - a);
            }
            d[3] = a + d[3] * (1 - a);
        }
    }
}

// Flips left to right in place. Stopping at half the width avoids swapping pairs back, and with an
// odd width the middle column stays put.
void Canvas::mirror() {
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_ / 2; ++x) {
            float* a = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
            float* b = &px_[(static_cast<size_t>(y) * w_ + (w_ - 1 - x)) * 4];
            for (int k = 0; k < 4; ++k) {
                std::swap(a[k], b[k]);
            }
        }
    }
}

// Centres the rendered text on (cx, cy), with the size rounded to whole pixels. The text is
// rendered in white and only its alpha is used; plot supplies the real colour. If the font cannot
// be opened, nothing is drawn.
void Canvas::text(const std::string& utf8, float cx, float cy, float pixelSize, const Color& c, const Color* outline,
                  float outlineWidth) {
    SDL_Surface* s = nullptr;
    SDL_Surface* o = nullptr;
    {
        std::lock_guard<std::mutex> lock(fontLock);
        TTF_Font* f = textFontAt(static_cast<int>(std::lround(pixelSize)));
        if (!f) {
            return;
        }
        SDL_Color white = {255, 255, 255, 255};
        s = TTF_RenderUTF8_Blended(f, utf8.c_str(), white);
        if (outline && outlineWidth > 0) {
            TTF_SetFontOutline(f, static_cast<int>(std::lround(outlineWidth)));
            o = TTF_RenderUTF8_Blended(f, utf8.c_str(), white);
            // The font is shared through the cache, so the outline has to be reset before the lock
            // is released, or later text of this size would be rendered and measured with it.
            TTF_SetFontOutline(f, 0);
        }
    }
    // Takes ownership of surf and frees it on each path after the null check, so neither s nor o
    // may be used after its call.
    auto tint = [&](SDL_Surface* surf, const Color& col, float ox, float oy) {
        if (!surf) {
            return;
        }
        SDL_Surface* conv = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surf);
        if (!conv) {
            return;
        }
        SDL_LockSurface(conv);
        for (int yy = 0; yy < conv->h; ++yy) {
            const Uint8* row = static_cast<const Uint8*>(conv->pixels) + yy * conv->pitch;
            for (int xx = 0; xx < conv->w; ++xx) {
                float a = row[xx * 4 + 3] / 255.0f;
                if (a > 0) {
                    plot(static_cast<int>(std::lround(ox)) + xx, static_cast<int>(std::lround(oy)) + yy, col, a);
                }
            }
        }
        float w = static_cast<float>(conv->w), h = static_cast<float>(conv->h);
        SDL_UnlockSurface(conv);
        SDL_FreeSurface(conv);
        (void)w;
        (void)h;
    };
    // The outline goes first so that the letters cover its inner part. Each surface is centred by
    // its own size, which lets the larger outline stick out evenly on all sides.
    if (o) {
        tint(o, *outline, cx - o->w / 2.0f, cy - o->h / 2.0f);
    }
    if (s) {
        tint(s, c, cx - s->w / 2.0f, cy - s->h / 2.0f);
    }
}

// Returns a new surface that the caller must free, or null if SDL cannot create it.
SDL_Surface* Canvas::toSurface() const {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        return nullptr;
    }
    SDL_LockSurface(s);
    for (int y = 0; y < h_; ++y) {
        Uint8* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w_; ++x) {
            const float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
            float a = p[3];
            // Divides the alpha back out, since the surface holds straight colour: a stored 0.25
            // with alpha 0.5 becomes 0.5, written as 128. Fully transparent pixels become black
            // instead of dividing by zero.
            auto ch = [&](float v) { return static_cast<Uint8>(std::lround(clamp01(a > 0 ? v / a : 0) * 255)); };
            row[x * 4] = ch(p[0]);
            row[x * 4 + 1] = ch(p[1]);
            row[x * 4 + 2] = ch(p[2]);
            row[x * 4 + 3] = static_cast<Uint8>(std::lround(clamp01(a) * 255));
        }
    }
    SDL_UnlockSurface(s);
    return s;
}

bool initFonts(const std::string& textFont, const std::string& emojiFontPath, std::string& error) {
    if (TTF_Init() != 0) {
        error = std::string("TTF_Init: ") + TTF_GetError();
        return false;
    }
    textFontPath = textFont;
    // Opening one size up front reports a bad font path here, with a message, whereas text() would
    // later just draw nothing. The opened font goes into the cache as size 24.
    TTF_Font* probe = TTF_OpenFont(textFont.c_str(), 24);
    if (!probe) {
        error = "cannot open the text font " + textFont + ": " + TTF_GetError();
        return false;
    }
    textFonts[24] = probe;
    // The colour emoji font is a bitmap font with one fixed size, 109.
    emojiFont = TTF_OpenFont(emojiFontPath.c_str(), 109);
    if (!emojiFont) {
        error = "cannot open the emoji font " + emojiFontPath + ": " + TTF_GetError();
        return false;
    }
    return true;
}

// Fonts are closed before TTF_Quit, as SDL_ttf requires. The null check skips sizes that
// textFontAt failed to open.
void closeFonts() {
    for (auto& kv : textFonts) {
        if (kv.second) {
            TTF_CloseFont(kv.second);
        }
    }
    textFonts.clear();
    if (emojiFont) {
        TTF_CloseFont(emojiFont);
        emojiFont = nullptr;
    }
    TTF_Quit();
}

// Returns the picture at the font's own size, to be scaled when drawn. The caller frees it; null
// means that error holds the reason. initFonts must have opened the emoji font first.
SDL_Surface* renderEmoji(const std::string& utf8, std::string& error) {
    std::lock_guard<std::mutex> lock(fontLock);
    // The font shapes a sequence (a keycap, a flag, joined pictographs) into one picture when it has each part.
    std::vector<std::uint32_t> codePoints;
    if (!pack::decodeUtf8(utf8, codePoints)) {
        error = "the emoji " + pack::quotedText(utf8) + " is not UTF-8 text";
        return nullptr;
    }
    // Checked before rendering because SDL_ttf draws a placeholder glyph for a missing character
    // and does not report a failure.
    for (std::uint32_t cp : pack::drawnCodePoints(codePoints)) {
        if (!TTF_GlyphIsProvided32(emojiFont, cp)) {
            error =
                "the emoji font has no picture for " + pack::codePointName(cp) + " (in " + pack::quotedText(utf8) + ")";
            return nullptr;
        }
    }
    SDL_Color white = {255, 255, 255, 255};
    SDL_Surface* surf = TTF_RenderUTF8_Blended(emojiFont, utf8.c_str(), white);
    if (!surf) {
        error = std::string("emoji rendering failed: ") + TTF_GetError();
    }
    return surf;
}

// Rounds the size as text() does, so the width matches what is drawn, without any outline. Gives 0
// if the font cannot be opened.
float textWidth(const std::string& utf8, float pixelSize) {
    std::lock_guard<std::mutex> lock(fontLock);
    TTF_Font* f = textFontAt(static_cast<int>(std::lround(pixelSize)));
    int w = 0, h = 0;
    if (f) {
        TTF_SizeUTF8(f, utf8.c_str(), &w, &h);
    }
    return static_cast<float>(w);
}

// The font's overall height at this size, the same for any string, so lines laid out with it do
// not shift with their letters.
float textHeight(float pixelSize) {
    std::lock_guard<std::mutex> lock(fontLock);
    TTF_Font* f = textFontAt(static_cast<int>(std::lround(pixelSize)));
    return f ? static_cast<float>(TTF_FontHeight(f)) : 0.0f;
}

} // namespace gen
