#include "sdl/SdlRenderer.h"

#include "engine/Log.h"
#include "engine/Texture.h"
#include "engine/View.h"
#include "sdl/ClearCells.h"
#include "sdl/QuadCover.h"
#include "sdl/RendererRegistry.h"
#include "sdl/SoftwareBlit.h"
#include "sdl/SoftwareQuads.h"
#include "sdl/TextureAccess.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace engine {

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer), serial_(sdl::registerRenderer()) {
    SDL_RendererInfo info;
    // Only a renderer that reports the software flag has its quads checked and split in append; a
    // failed query counts as not software.
    software_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    vertices_.reserve(4 * 1024);
    indices_.reserve(6 * 1024);
}

SdlRenderer::~SdlRenderer() {
    // From here on textures see the serial as dead and leave their SDL textures alone, because SDL
    // destroys those along with their renderer.
    sdl::unregisterRenderer(serial_);
}

void SdlRenderer::beginFrame() {
    if (view_) {
        design_ = view_->getDesignResolutionSize();
    }
    if (SDL_GetRendererOutputSize(renderer_, &outW_, &outH_) != 0 || outW_ <= 0 || outH_ <= 0) {
        outW_ = outH_ = 1;
    }
    // The design area lands on the viewport (all of the output, or a letterbox in it); the clear below covers
    // the whole output, bars included, and drawing is clipped to the viewport.
    const Rect viewport = View::viewportFor(Size(static_cast<float>(outW_), static_cast<float>(outH_)), design_,
                                            view_ && view_->keepsAspect());
    const SDL_Rect port{static_cast<int>(viewport.origin.x), static_cast<int>(viewport.origin.y),
                        static_cast<int>(viewport.size.width), static_cast<int>(viewport.size.height)};
    outW_ = port.w;
    outH_ = port.h;
    portX_ = port.x;
    portY_ = port.y;
    sx_ = design_.width > 0.f ? static_cast<float>(outW_) / design_.width : 1.f;
    sy_ = design_.height > 0.f ? static_cast<float>(outH_) / design_.height : 1.f;
    batches_ = 0;
    quads_ = 0;
    opaqueQuads_ = 0;
    skippedQuads_ = 0;
    trimmedQuads_ = 0;
    vertices_.clear();
    indices_.clear();
    batch_ = Look();
    if (keepsFrame_) {
        // Taken down now, drawn at the end where it differs from the kept frame (in the viewport's coordinates).
        SDL_RenderSetViewport(renderer_, &port);
        recording_ = true;
        previous_.swap(commands_);
        commands_.clear();
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderClear(renderer_);
    SDL_RenderSetViewport(renderer_, &port);
}

void SdlRenderer::setKeepsFrame(bool keeps, SDL_Window* window) {
    keepsFrame_ = keeps;
    window_ = keeps ? window : nullptr;
    keptValid_ = false;
    commands_.clear();
    previous_.clear();
}

bool SdlRenderer::Command::sameAs(const Command& o) const {
    if (fill != o.fill || blend != o.blend || texture.get() != o.texture.get()) {
        return false;
    }
    if (fill) {
        return fillRect == o.fillRect && fillColour == o.fillColour;
    }
    for (int i = 0; i < 4; ++i) {
        const QuadVertex &a = corners[i], &b = o.corners[i];
        if (a.position != b.position || a.texCoord != b.texCoord || !(a.color == b.color)) {
            return false;
        }
    }
    return true;
}

bool SdlRenderer::boundsOf(const Command& c, PixelBox& box) const {
    float x0, y0, x1, y1;
    if (c.fill) {
        x0 = c.fillRect.getMinX(), x1 = c.fillRect.getMaxX(), y0 = c.fillRect.getMinY(), y1 = c.fillRect.getMaxY();
    } else {
        x0 = x1 = c.corners[0].position.x;
        y0 = y1 = c.corners[0].position.y;
        for (int i = 1; i < 4; ++i) {
            x0 = std::min(x0, c.corners[i].position.x), x1 = std::max(x1, c.corners[i].position.x);
            y0 = std::min(y0, c.corners[i].position.y), y1 = std::max(y1, c.corners[i].position.y);
        }
    }
    const float h = static_cast<float>(outH_);
    const float px0 = x0 * sx_, px1 = x1 * sx_, py0 = h - y1 * sy_, py1 = h - y0 * sy_;
    if (!(std::isfinite(px0) && std::isfinite(px1) && std::isfinite(py0) && std::isfinite(py1))) {
        box = PixelBox{0, 0, outW_, outH_};
        return true;
    }
    // A pixel beyond every edge: what a quad's edge touches is decided at pixel centres, and rounding may reach.
    box.x0 = std::max(0, static_cast<int>(std::floor(std::max(px0, -1.f))) - 1);
    box.y0 = std::max(0, static_cast<int>(std::floor(std::max(py0, -1.f))) - 1);
    box.x1 = std::min(outW_, static_cast<int>(std::ceil(std::min(px1, static_cast<float>(outW_) + 1))) + 1);
    box.y1 = std::min(outH_, static_cast<int>(std::ceil(std::min(py1, static_cast<float>(outH_) + 1))) + 1);
    return box.x1 > box.x0 && box.y1 > box.y0;
}

bool SdlRenderer::hidesBelow(const Command& c, const PixelBox& d) const {
    // A pixel inside every edge (however an edge is rounded, it covers those), or the output's own edge.
    const float h = static_cast<float>(outH_);
    const auto covers = [&](float px0, float py0, float px1, float py1) {
        return (px0 <= 0 || px0 + 1 <= static_cast<float>(d.x0)) &&
               (px1 >= static_cast<float>(outW_) || static_cast<float>(d.x1) <= px1 - 1) &&
               (py0 <= 0 || py0 + 1 <= static_cast<float>(d.y0)) &&
               (py1 >= static_cast<float>(outH_) || static_cast<float>(d.y1) <= py1 - 1);
    };
    if (c.fill) {
        const Rect& r = c.fillRect;
        return c.fillColour.a == 255 &&
               covers(r.getMinX() * sx_, h - r.getMaxY() * sy_, r.getMaxX() * sx_, h - r.getMinY() * sy_);
    }
    Texture* texture = c.texture.get();
    if (!texture || c.blend != BlendMode::Alpha) {
        return false;
    }
    // The corners in pixels (top-left origin), with their texel coordinates.
    struct Corner {
        float x, y, u, v;
    };
    Corner p[4];
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int i = 0; i < 4; ++i) {
        const QuadVertex& v = c.corners[i];
        if (v.color.a != 255) {
            return false;
        }
        p[i] = Corner{v.position.x * sx_, h - v.position.y * sy_, v.texCoord.x, v.texCoord.y};
        x0 = i == 0 ? p[i].x : std::min(x0, p[i].x), x1 = i == 0 ? p[i].x : std::max(x1, p[i].x);
        y0 = i == 0 ? p[i].y : std::min(y0, p[i].y), y1 = i == 0 ? p[i].y : std::max(y1, p[i].y);
    }
    if (!(x1 > x0 && y1 > y0) || !covers(x0, y0, x1, y1)) {
        return false;
    }
    // Upright: every corner on a corner of its bounds; the top-left, top-right and bottom-left ones give the map.
    const Corner *topLeft = nullptr, *topRight = nullptr, *bottomLeft = nullptr;
    for (const Corner& k : p) {
        if ((k.x != x0 && k.x != x1) || (k.y != y0 && k.y != y1)) {
            return false;
        }
        topLeft = k.x == x0 && k.y == y0 ? &k : topLeft;
        topRight = k.x == x1 && k.y == y0 ? &k : topRight;
        bottomLeft = k.x == x0 && k.y == y1 ? &k : bottomLeft;
    }
    if (!topLeft || !topRight || !bottomLeft) {
        return false;
    }
    // Only the texels that reach the rectangle (and a pixel around it) need be opaque, a texel's rounding aside.
    const float rx0 = std::max(x0, static_cast<float>(d.x0 - 1)), rx1 = std::min(x1, static_cast<float>(d.x1 + 1));
    const float ry0 = std::max(y0, static_cast<float>(d.y0 - 1)), ry1 = std::min(y1, static_cast<float>(d.y1 + 1));
    const float tw = static_cast<float>(texture->getPixelsWide()), th = static_cast<float>(texture->getPixelsHigh());
    float u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    for (int i = 0; i < 4; ++i) {
        const float fx = ((i & 1 ? rx1 : rx0) - x0) / (x1 - x0), fy = ((i & 2 ? ry1 : ry0) - y0) / (y1 - y0);
        const float u = topLeft->u + (topRight->u - topLeft->u) * fx + (bottomLeft->u - topLeft->u) * fy;
        const float v = topLeft->v + (topRight->v - topLeft->v) * fx + (bottomLeft->v - topLeft->v) * fy;
        u0 = i == 0 ? u : std::min(u0, u), u1 = i == 0 ? u : std::max(u1, u);
        v0 = i == 0 ? v : std::min(v0, v), v1 = i == 0 ? v : std::max(v1, v);
    }
    const float tx0 = std::floor(u0 * tw) - 1, tx1 = std::ceil(u1 * tw) + 1;
    const float ty0 = std::floor(v0 * th) - 1, ty1 = std::ceil(v1 * th) + 1;
    if (!(std::isfinite(tx0) && std::isfinite(tx1) && std::isfinite(ty0) && std::isfinite(ty1))) {
        return false;
    }
    // Within the picture (the map's rounding may reach a texel beyond its side, which is then its own).
    return texture->isRegionOpaque(static_cast<int>(std::max(tx0, 0.f)), static_cast<int>(std::max(ty0, 0.f)),
                                   static_cast<int>(std::min(tx1, tw)), static_cast<int>(std::min(ty1, th)));
}

bool SdlRenderer::opaqueBoxOf(const Command& c, PixelBox& box) const {
    constexpr int kSmallest = 32;
    PixelBox bounds;
    if (!boundsOf(c, bounds) || bounds.x1 - bounds.x0 < kSmallest || bounds.y1 - bounds.y0 < kSmallest ||
        (!c.fill && (!c.texture || c.blend != BlendMode::Alpha))) {
        return false;
    }
    // The whole of it, or within a margin that leaves out rounded corners; the first that is opaque.
    const int w = bounds.x1 - bounds.x0, h = bounds.y1 - bounds.y0;
    for (const int share : {0, 64, 32, 16}) {
        const int dx = share ? w / share + 2 : 2, dy = share ? h / share + 2 : 2;
        const PixelBox inner{bounds.x0 + dx, bounds.y0 + dy, bounds.x1 - dx, bounds.y1 - dy};
        if (inner.x1 - inner.x0 >= kSmallest && inner.y1 - inner.y0 >= kSmallest && hidesBelow(c, inner)) {
            box = inner;
            return true;
        }
    }
    return false;
}

void SdlRenderer::replay(const Command& c) {
    if (c.fill) {
        SDL_FRect px;
        px.x = c.fillRect.origin.x * sx_;
        px.y = static_cast<float>(outH_) - (c.fillRect.origin.y + c.fillRect.size.height) * sy_;
        px.w = c.fillRect.size.width * sx_;
        px.h = c.fillRect.size.height * sy_;
        flush();
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, c.fillColour.r, c.fillColour.g, c.fillColour.b, c.fillColour.a);
        SDL_RenderFillRectF(renderer_, &px);
        ++batches_;
        ++quads_;
        return;
    }
    append(c.texture.get(), c.corners, 1, c.blend);
}

void SdlRenderer::drawKeptFrame() {
    recording_ = false;
    std::vector<PixelBox> dirty;
    const bool whole = !keptValid_ || keptW_ != outW_ || keptH_ != outH_ || keptX_ != portX_ || keptY_ != portY_;
    if (whole) {
        // The letterbox's bars too, which lie outside the viewport.
        SDL_RenderSetViewport(renderer_, nullptr);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
        SDL_RenderClear(renderer_);
        const SDL_Rect port{portX_, portY_, outW_, outH_};
        SDL_RenderSetViewport(renderer_, &port);
        dirty.push_back(PixelBox{0, 0, outW_, outH_});
    } else {
        // What is the same at the start and at the end of both lists stays.
        std::size_t first = 0;
        const std::size_t n = previous_.size(), m = commands_.size();
        while (first < n && first < m && previous_[first].sameAs(commands_[first])) {
            ++first;
        }
        std::size_t tail = 0;
        while (tail < n - first && tail < m - first && previous_[n - 1 - tail].sameAs(commands_[m - 1 - tail])) {
            ++tail;
        }
        const auto area = [](const PixelBox& r) { return static_cast<long long>(r.x1 - r.x0) * (r.y1 - r.y0); };
        const auto around = [](const PixelBox& a, const PixelBox& b) {
            return PixelBox{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
        };
        // What of `p` lies outside `o` (which it overlaps), in up to four rectangles: above, below, left, right.
        const auto cutAround = [](const PixelBox& p, const PixelBox& o, std::vector<PixelBox>& into) {
            const int y0 = std::max(p.y0, o.y0), y1 = std::min(p.y1, o.y1);
            if (p.y0 < o.y0) {
                into.push_back(PixelBox{p.x0, p.y0, p.x1, o.y0});
            }
            if (o.y1 < p.y1) {
                into.push_back(PixelBox{p.x0, o.y1, p.x1, p.y1});
            }
            if (p.x0 < o.x0) {
                into.push_back(PixelBox{p.x0, y0, o.x0, y1});
            }
            if (o.x1 < p.x1) {
                into.push_back(PixelBox{o.x1, y0, p.x1, y1});
            }
        };
        std::vector<PixelBox> pending;
        auto add = [&](const PixelBox& first) {
            // Nothing is drawn twice over itself: a rectangle that overlaps another becomes one with it where that
            // draws little more than the two (a fifth), and is cut to what lies outside it where it would not.
            pending.assign(1, first);
            while (!pending.empty()) {
                const PixelBox b = pending.back();
                pending.pop_back();
                std::size_t i = 0;
                while (i < dirty.size() &&
                       !(dirty[i].x0 < b.x1 && b.x0 < dirty[i].x1 && dirty[i].y0 < b.y1 && b.y0 < dirty[i].y1)) {
                    ++i;
                }
                if (i == dirty.size()) {
                    dirty.push_back(b);
                    continue;
                }
                const PixelBox d = dirty[i];
                const PixelBox both{std::max(b.x0, d.x0), std::max(b.y0, d.y0), std::min(b.x1, d.x1),
                                    std::min(b.y1, d.y1)};
                if (5 * area(around(b, d)) <= 6 * (area(b) + area(d) - area(both))) {
                    dirty.erase(dirty.begin() + static_cast<std::ptrdiff_t>(i));
                    pending.push_back(around(b, d));
                    continue;
                }
                cutAround(b, d, pending);
            }
        };
        // The two lists are walked side by side, pairing equal quads in order; a quad left unpaired (changed, come or
        // gone) changes its place. A pixel outside those places is touched by the same quads in the same order in
        // both frames, so it shows what it showed. A few quads come or go at a time (a particle, a label's glyphs):
        // a short look ahead finds where the lists meet again.
        constexpr std::size_t kLookAhead = 8;
        // What changed (in the last frame's list or in this one's, at which place), and what stayed (at its places
        // in both).
        struct Place {
            bool now;
            std::size_t at;
        };
        std::vector<Place> changed;
        std::vector<std::pair<std::size_t, std::size_t>> stayed;
        for (std::size_t k = 0; k < first; ++k) {
            stayed.emplace_back(k, k);
        }
        std::size_t i = first, j = first;
        const std::size_t endI = n - tail, endJ = m - tail;
        while (i < endI && j < endJ) {
            if (previous_[i].sameAs(commands_[j])) {
                stayed.emplace_back(i++, j++);
                continue;
            }
            std::size_t came = 0, went = 0;
            for (std::size_t d = 1; d <= kLookAhead && came == 0 && went == 0; ++d) {
                if (j + d < endJ && previous_[i].sameAs(commands_[j + d])) {
                    came = d;
                } else if (i + d < endI && previous_[i + d].sameAs(commands_[j])) {
                    went = d;
                }
            }
            if (came > 0) {
                for (; came > 0; --came) {
                    changed.push_back(Place{true, j++});
                }
            } else if (went > 0) {
                for (; went > 0; --went) {
                    changed.push_back(Place{false, i++});
                }
            } else {
                changed.push_back(Place{false, i++});
                changed.push_back(Place{true, j++});
            }
        }
        for (; i < endI; ++i) {
            changed.push_back(Place{false, i});
        }
        for (; j < endJ; ++j) {
            changed.push_back(Place{true, j});
        }
        for (std::size_t t = 0; t < tail; ++t) {
            stayed.emplace_back(n - tail + t, m - tail + t);
        }
        // A picture that stayed and is opaque over a rectangle hides, in both frames, whatever drawn before it changed
        // there: that part of a change's place shows what it showed (what is drawn after the picture and changed has
        // places of its own). Only big ones are worth the cuts.
        struct Cover {
            std::size_t then, now;
            PixelBox box;
        };
        std::vector<Cover> covers;
        // The places of the changes first: only a picture over one of them, drawn after it, is looked at.
        std::vector<std::pair<Place, PixelBox>> places;
        for (const Place& place : changed) {
            PixelBox b;
            if (boundsOf(place.now ? commands_[place.at] : previous_[place.at], b)) {
                places.emplace_back(place, b);
            }
        }
        for (const auto& pair : stayed) {
            PixelBox bounds;
            if (!boundsOf(commands_[pair.second], bounds)) {
                continue;
            }
            bool over = false;
            for (const auto& entry : places) {
                const PixelBox& b = entry.second;
                over = over || ((entry.first.now ? pair.second : pair.first) > entry.first.at && bounds.x0 < b.x1 &&
                                b.x0 < bounds.x1 && bounds.y0 < b.y1 && b.y0 < bounds.y1);
            }
            PixelBox box;
            if (over && opaqueBoxOf(commands_[pair.second], box)) {
                covers.push_back(Cover{pair.first, pair.second, box});
            }
        }
        std::vector<PixelBox> parts, cut;
        for (const auto& entry : places) {
            const Place& place = entry.first;
            parts.assign(1, entry.second);
            for (const Cover& cover : covers) {
                if ((place.now ? cover.now : cover.then) <= place.at) {
                    continue;
                }
                const PixelBox& o = cover.box;
                cut.clear();
                for (const PixelBox& p : parts) {
                    if (!(o.x0 < p.x1 && p.x0 < o.x1 && o.y0 < p.y1 && p.y0 < o.y1)) {
                        cut.push_back(p);
                        continue;
                    }
                    cutAround(p, o, cut);
                }
                parts.swap(cut);
            }
            for (const PixelBox& p : parts) {
                add(p);
            }
        }
        // Too many rectangles cost more in calls than they save: the two that together waste least become one
        // (what the one covers of the others then stays drawn twice, which shows the same).
        constexpr std::size_t kMostRectangles = 24;
        while (dirty.size() > kMostRectangles) {
            std::size_t bestA = 0, bestB = 1;
            long long least = -1;
            for (std::size_t a = 0; a < dirty.size(); ++a) {
                for (std::size_t b = a + 1; b < dirty.size(); ++b) {
                    const long long waste = area(around(dirty[a], dirty[b])) - area(dirty[a]) - area(dirty[b]);
                    if (least < 0 || waste < least) {
                        least = waste, bestA = a, bestB = b;
                    }
                }
            }
            dirty[bestA] = around(dirty[bestA], dirty[bestB]);
            dirty.erase(dirty.begin() + static_cast<std::ptrdiff_t>(bestB));
        }
    }
    redrawn_.clear();
    std::vector<SDL_Rect> rects;
    for (const PixelBox& d : dirty) {
        const SDL_Rect clip{d.x0, d.y0, d.x1 - d.x0, d.y1 - d.y0};
        // The clip is the viewport's; the window surface is updated in its own pixels.
        rects.push_back(SDL_Rect{clip.x + portX_, clip.y + portY_, clip.w, clip.h});
        redrawn_.push_back(Rect(static_cast<float>(clip.x), static_cast<float>(clip.y), static_cast<float>(clip.w),
                                static_cast<float>(clip.h)));
        SDL_RenderSetClipRect(renderer_, &clip);
        // What lies wholly under an opaque picture (or fill) over all of the rectangle is not drawn, nor cleared.
        std::size_t bottom = commands_.size();
        while (bottom > 0 && !hidesBelow(commands_[bottom - 1], d)) {
            --bottom;
        }
        if (bottom == 0) {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
            SDL_RenderFillRect(renderer_, &clip);
        }
        for (std::size_t k = bottom == 0 ? 0 : bottom - 1; k < commands_.size(); ++k) {
            const Command& c = commands_[k];
            PixelBox b;
            if (boundsOf(c, b) && b.x0 < d.x1 && d.x0 < b.x1 && b.y0 < d.y1 && d.y0 < b.y1) {
                replay(c);
            }
        }
        flush();
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    keptValid_ = true;
    keptW_ = outW_;
    keptH_ = outH_;
    keptX_ = portX_;
    keptY_ = portY_;
    batchesLast_ = batches_;
    if (!presents_) {
        SDL_RenderFlush(renderer_);
    } else if (window_ && !whole) {
        SDL_RenderFlush(renderer_);
        if (!rects.empty()) {
            SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
        }
    } else {
        SDL_RenderPresent(renderer_);
    }
}

void SdlRenderer::endFrame() {
    if (recording_) {
        drawKeptFrame();
        return;
    }
    flush();
    batchesLast_ = batches_;
    if (presents_) {
        SDL_RenderPresent(renderer_);
    } else {
        SDL_RenderFlush(renderer_);
    }
}

void SdlRenderer::fillRect(const Rect& r, Color4B color) {
    if (recording_) {
        Command c;
        c.fill = true;
        c.fillRect = r;
        c.fillColour = color;
        commands_.push_back(std::move(c));
        return;
    }
    flush();
    SDL_FRect px;
    px.x = r.origin.x * sx_;
    px.y = static_cast<float>(outH_) - (r.origin.y + r.size.height) * sy_;
    px.w = r.size.width * sx_;
    px.h = r.size.height * sy_;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRectF(renderer_, &px);
    ++batches_;
    ++quads_;
}

void SdlRenderer::drawQuad(Texture* texture, const QuadVertex corners[4]) {
    drawQuads(texture, corners, 1, BlendMode::Alpha);
}

void SdlRenderer::drawQuads(Texture* texture, const QuadVertex* corners, std::size_t quadCount, BlendMode blend) {
    if (quadCount == 0) {
        return;
    }
    if (recording_) {
        for (std::size_t q = 0; q < quadCount; ++q) {
            Command c;
            c.texture = texture;
            std::copy(corners + 4 * q, corners + 4 * q + 4, c.corners);
            c.blend = blend;
            commands_.push_back(std::move(c));
        }
        return;
    }
    append(texture, corners, quadCount, blend);
}

bool SdlRenderer::prepareTexture(Texture* texture, std::size_t& budgetBytes) {
    if (!texture) {
        return true;
    }
    uploadPart(texture, budgetBytes);
    // Finished, or not uploadable here (which its draws say): either way nothing more to do ahead.
    const sdl::Upload* upload = sdl::TextureAccess::findUpload(*texture);
    return !(upload && upload->texture && upload->serial == serial_ && upload->rows < texture->getPixelsHigh());
}

SDL_Texture* SdlRenderer::uploadOf(Texture* texture) {
    std::size_t unlimited = static_cast<std::size_t>(-1);
    return uploadPart(texture, unlimited) ? sdl::TextureAccess::upload(*texture).texture : nullptr;
}

bool SdlRenderer::uploadPart(Texture* texture, std::size_t& budgetBytes) {
    sdl::Upload& upload = sdl::TextureAccess::upload(*texture);
    const int width = texture->getPixelsWide();
    const int height = texture->getPixelsHigh();
    const std::string& key = texture->getPath();
    if (upload.texture && upload.serial == serial_ && upload.rows == height) {
        return true;
    }
    if (!upload.texture && upload.failedSerial == serial_) {
        return false; // tried and said why; not again for every frame
    }
    if (!sdl::TextureAccess::settle(*texture)) {
        return false;
    }
    if (!upload.texture || upload.serial != serial_) {
        if (upload.texture && sdl::isRendererAlive(upload.serial)) {
            SDL_DestroyTexture(upload.texture);
        }
        upload.texture = nullptr;
        upload.rows = 0;
        upload.serial = serial_;
        if (!renderer_) {
            return false;
        }
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, texture->isAntiAliased() ? "linear" : "nearest");
        // In software a streaming texture is the same surface, and its pixels can be read for the copies drawn here.
        upload.texture =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                              software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, width, height);
        if (!upload.texture) {
            log("Texture: upload of %s failed: %s", key.c_str(), SDL_GetError());
            upload.failedSerial = serial_;
            return false;
        }
        SDL_SetTextureBlendMode(upload.texture, SDL_BLENDMODE_BLEND);
    }
    SDL_Surface* surface = sdl::TextureAccess::pixelsForUpload(*texture);
    if (!surface) {
        SDL_DestroyTexture(upload.texture);
        upload.texture = nullptr;
        upload.failedSerial = serial_;
        return false;
    }
    // Whole rows, at least one, as many as the budget allows.
    const std::size_t pitch = static_cast<std::size_t>(surface->pitch);
    const int left = height - upload.rows;
    const int rows = static_cast<int>(
        std::min<std::size_t>(static_cast<std::size_t>(left), std::max<std::size_t>(1, budgetBytes / pitch)));
    const SDL_Rect strip{0, upload.rows, width, rows};
    const auto* from =
        static_cast<const std::uint8_t*>(surface->pixels) + pitch * static_cast<std::size_t>(upload.rows);
    if (SDL_UpdateTexture(upload.texture, &strip, from, surface->pitch) != 0) {
        log("Texture: upload of %s failed: %s", key.c_str(), SDL_GetError());
        SDL_DestroyTexture(upload.texture);
        upload.texture = nullptr;
        upload.failedSerial = serial_;
        return false;
    }
    upload.rows += rows;
    budgetBytes -= std::min(budgetBytes, pitch * static_cast<std::size_t>(rows));
    if (upload.rows < height) {
        return false;
    }
    // The renderer holds the picture now; the file is the other copy.
    sdl::TextureAccess::uploaded(*texture);
    return true;
}

RenderCounts SdlRenderer::countFrameSoFar() {
    if (recording_) {
        // Drawn at the end: what was taken down so far, in the last kept frame's calls.
        RenderCounts counts;
        counts.drawCalls = batchesLast_;
        counts.quads = static_cast<unsigned>(commands_.size());
        return counts;
    }
    flush();
    RenderCounts counts;
    counts.drawCalls = batches_;
    counts.quads = quads_;
    counts.opaqueQuads = opaqueQuads_;
    counts.skippedQuads = skippedQuads_;
    counts.trimmedQuads = trimmedQuads_;
    return counts;
}

namespace {

bool sameColour(const sdl::PixelCorner& a, const sdl::PixelCorner& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

SDL_BlendMode sdlBlendOf(BlendMode blend, bool opaque) {
    return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
}

// A quad in one colour, drawn by the presenter itself.
sdl::CopyLook copyLookOf(const sdl::PixelCorner& corner, SDL_BlendMode blend) {
    sdl::CopyLook copy;
    copy.r = corner.r, copy.g = corner.g, copy.b = corner.b, copy.a = corner.a;
    copy.blend = blend;
    return copy;
}

} // namespace

void SdlRenderer::append(Texture* texture, const QuadVertex* corners, std::size_t quadCount, BlendMode blend) {
    const float h = static_cast<float>(outH_);
    const int textureWide = texture ? texture->getPixelsWide() : 0;
    const int textureHigh = texture ? texture->getPixelsHigh() : 0;
    if (texture && texture != batch_.texture) {
        // Made now rather than when the batch goes out: the upload settles what is known of its pixels.
        uploadOf(texture);
    }
    const sdl::ClearCells* clearCells = texture ? texture->getClearCells() : nullptr;
    for (std::size_t q = 0; q < quadCount; ++q) {
        sdl::PixelCorner quad[4];
        bool clear = true;
        for (int i = 0; i < 4; ++i) {
            const QuadVertex& c = corners[4 * q + static_cast<std::size_t>(i)];
            quad[i] = sdl::PixelCorner{
                c.position.x * sx_, h - c.position.y * sy_, c.texCoord.x, c.texCoord.y, c.color.r, c.color.g, c.color.b,
                c.color.a};
            clear = clear && c.color.a == 0;
        }
        const sdl::QuadCover cover = sdl::coverOfQuad(quad, textureWide, textureHigh, outW_, outH_);
        // Both blend modes leave what is below untouched where the colour is fully transparent.
        if (!cover.reachesOutput || clear) {
            ++skippedQuads_;
            continue;
        }
        const bool oneColour =
            sameColour(quad[0], quad[1]) && sameColour(quad[0], quad[2]) && sameColour(quad[0], quad[3]);
        // Texels one to one on pixels, sampled at the nearest texel: the pieces without the clear cells show the same
        // pixels. (SDL's software rasteriser steps texels from each triangle's corners, so a piece of a picture may
        // land a texel beside where the whole would have put it.)
        if (clearCells && cover.texelExact && oneColour && !software_) {
            const sdl::TexelRect region{cover.x0, cover.y0, cover.x1, cover.y1};
            clearCells->visibleParts(region, parts_);
            if (parts_.empty()) {
                ++skippedQuads_;
                continue;
            }
            if (parts_.size() > 1 || !(parts_[0] == region)) {
                ++trimmedQuads_;
                for (const sdl::TexelRect& part : parts_) {
                    sdl::PixelCorner piece[4];
                    sdl::cutQuad(quad, part, textureWide, textureHigh, piece);
                    const sdl::QuadCover pieceCover = sdl::coverOfQuad(piece, textureWide, textureHigh, outW_, outH_);
                    if (pieceCover.reachesOutput) {
                        appendQuad(texture, piece, pieceCover, blend);
                    }
                }
                continue;
            }
        }
        appendQuad(texture, quad, cover, blend);
    }
}

void SdlRenderer::appendQuad(Texture* texture, const sdl::PixelCorner quad[4], const sdl::QuadCover& cover,
                             BlendMode blend) {
    const bool fullColour = quad[0].a == 255 && quad[1].a == 255 && quad[2].a == 255 && quad[3].a == 255;
    Look look;
    look.texture = texture;
    look.blend = blend;
    look.opaque = blend == BlendMode::Alpha && fullColour &&
                  (!texture || texture->isRegionOpaque(cover.x0, cover.y0, cover.x1, cover.y1));
    // SDL's software rasteriser samples the nearest texel whatever the texture says.
    look.nearest = !software_ && texture && cover.texelExact;
    if (plainCopies_ && software_ && texture && cover.texelExact && blitPlainQuad(texture, quad, look)) {
        return;
    }
    if (plainCopies_ && software_ && texture && sameColour(quad[0], quad[1]) && sameColour(quad[0], quad[2]) &&
        sameColour(quad[0], quad[3]) && drawAffineQuad(texture, quad, look)) {
        return;
    }
    if (!vertices_.empty() && !(look == batch_)) {
        flush();
    }
    batch_ = look;
    ++quads_;
    if (look.opaque) {
        ++opaqueQuads_;
    }
    if (software_) {
        const int textureWide = texture ? texture->getPixelsWide() : 0;
        const int textureHigh = texture ? texture->getPixelsHigh() : 0;
        const sdl::QuadFit fit =
            sdl::fitQuadForSoftwareRaster(quad, textureWide, textureHigh, outW_, outH_, vertices_, indices_);
        if (fit == sdl::QuadFit::Split) {
            return;
        }
        if (fit == sdl::QuadFit::Unusable) {
            static bool reported = false;
            if (!reported) {
                reported = true;
                log("SdlRenderer: skipped a quad that cannot be drawn (corners (%g, %g) (%g, %g) (%g, %g))", quad[0].x,
                    quad[0].y, quad[1].x, quad[1].y, quad[2].x, quad[2].y);
            }
            return;
        }
    }
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), quad, quad + 4);
    const int indices[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    indices_.insert(indices_.end(), indices, indices + 6);
}

bool SdlRenderer::blitPlainQuad(Texture* texture, const sdl::PixelCorner q[4], const Look& look) {
    // Upright and unmirrored (screen y runs down: corner 3 is the top-left), in one colour.
    const bool upright = q[0].y == q[1].y && q[3].y == q[2].y && q[0].x == q[3].x && q[1].x == q[2].x &&
                         q[0].x < q[1].x && q[3].y < q[0].y && q[0].v == q[1].v && q[3].v == q[2].v &&
                         q[0].u == q[3].u && q[1].u == q[2].u && q[0].u < q[1].u && q[3].v < q[0].v;
    if (!upright || !sameColour(q[0], q[1]) || !sameColour(q[0], q[2]) || !sameColour(q[0], q[3])) {
        return false;
    }
    SDL_Texture* sdlTexture = uploadOf(texture);
    if (!sdlTexture) {
        return false;
    }
    flush();
    const float tw = static_cast<float>(texture->getPixelsWide());
    const float th = static_cast<float>(texture->getPixelsHigh());
    const SDL_Rect from{static_cast<int>(std::lround(q[3].u * tw)), static_cast<int>(std::lround(q[3].v * th)),
                        static_cast<int>(std::lround((q[1].u - q[0].u) * tw)),
                        static_cast<int>(std::lround((q[0].v - q[3].v) * th))};
    const SDL_Rect to{static_cast<int>(std::lround(q[3].x)), static_cast<int>(std::lround(q[3].y)), from.w, from.h};
    const SDL_BlendMode mode = sdlBlendOf(look.blend, look.opaque);
    if (!blendCopy(sdlTexture, texture, from, to, copyLookOf(q[0], mode))) {
        // The copy takes the texture's modulation as it is queued; the triangles carry their colour themselves.
        SDL_SetTextureBlendMode(sdlTexture, mode);
        SDL_SetTextureColorMod(sdlTexture, q[0].r, q[0].g, q[0].b);
        SDL_SetTextureAlphaMod(sdlTexture, q[0].a);
        SDL_RenderCopy(renderer_, sdlTexture, &from, &to);
        SDL_SetTextureColorMod(sdlTexture, 255, 255, 255);
        SDL_SetTextureAlphaMod(sdlTexture, 255);
    }
    countSingleQuad(look.opaque);
    return true;
}

void SdlRenderer::countSingleQuad(bool opaque) {
    ++batches_;
    ++quads_;
    if (opaque) {
        ++opaqueQuads_;
    }
}

SDL_Surface* SdlRenderer::softwareTarget() const {
    if (!software_ || SDL_GetRenderTarget(renderer_)) {
        return nullptr;
    }
    if (SDL_Window* window = SDL_RenderGetWindow(renderer_)) {
        return SDL_GetWindowSurface(window);
    }
    return targetSurface_;
}

bool SdlRenderer::drawOnSoftwareTarget(SDL_Texture* sdlTexture, Texture* texture,
                                       const std::function<bool(const sdl::PicturePixels& picture, int originX,
                                                                int originY, const SDL_Rect& clip)>& draw) {
    int originX = 0, originY = 0;
    SDL_Rect clip;
    // What SDL has queued lies below; its clip and viewport are the ones set now.
    SDL_RenderFlush(renderer_);
    if (!sdl::softwareDrawArea(renderer_, originX, originY, clip)) {
        return false;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(sdlTexture, nullptr, &pixels, &pitch) != 0) {
        return false;
    }
    const sdl::PicturePixels picture{static_cast<const std::uint8_t*>(pixels), pitch, texture->getPixelsWide(),
                                     texture->getPixelsHigh()};
    const bool drawn = draw(picture, originX, originY, clip);
    SDL_UnlockTexture(sdlTexture);
    return drawn;
}

bool SdlRenderer::blendCopy(SDL_Texture* sdlTexture, Texture* texture, const SDL_Rect& from, const SDL_Rect& to,
                            const sdl::CopyLook& look) {
    SDL_Surface* target = softwareTarget();
    if (!target || !sdl::canBlendCopy(target->format, look)) {
        return false;
    }
    return drawOnSoftwareTarget(
        sdlTexture, texture, [&](const sdl::PicturePixels& picture, int originX, int originY, const SDL_Rect& clip) {
            return sdl::blendCopy(picture, from, target, originX + to.x, originY + to.y, clip, look);
        });
}

bool SdlRenderer::drawAffineQuad(Texture* texture, const sdl::PixelCorner quad[4], const Look& look) {
    SDL_Surface* target = softwareTarget();
    const sdl::CopyLook copy = copyLookOf(quad[0], sdlBlendOf(look.blend, look.opaque));
    if (!target || !sdl::canBlendInto(target->format, copy.blend)) {
        return false;
    }
    SDL_Texture* sdlTexture = uploadOf(texture);
    if (!sdlTexture) {
        return false;
    }
    flush();
    const bool drawn = drawOnSoftwareTarget(
        sdlTexture, texture, [&](const sdl::PicturePixels& picture, int originX, int originY, const SDL_Rect& clip) {
            return sdl::blendAffineQuad(picture, quad, target, originX, originY, clip, copy);
        });
    if (drawn) {
        countSingleQuad(look.opaque);
    }
    return drawn;
}

void SdlRenderer::flush() {
    if (vertices_.empty()) {
        return;
    }
    const SDL_BlendMode mode = sdlBlendOf(batch_.blend, batch_.opaque);
    SDL_Texture* sdlTexture = nullptr;
    if (batch_.texture) {
        sdlTexture = uploadOf(batch_.texture);
        if (!sdlTexture) {
            // Not drawable here: skip rather than draw solid boxes where pictures belong.
            vertices_.clear();
            indices_.clear();
            batch_ = Look();
            return;
        }
        SDL_SetTextureBlendMode(sdlTexture, mode);
        if (!software_) {
            const SDL_ScaleMode wanted =
                batch_.nearest || !batch_.texture->isAntiAliased() ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
            SDL_ScaleMode current = SDL_ScaleModeLinear;
            if (SDL_GetTextureScaleMode(sdlTexture, &current) == 0 && current != wanted) {
                // SDL applies a texture's sampling at once, not in its queue, and binds the texture as it does: what
                // is queued goes out first, and the next thing drawn must be this texture.
                SDL_RenderFlush(renderer_);
                SDL_SetTextureScaleMode(sdlTexture, wanted);
            }
        }
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    }
    const sdl::PixelCorner* v = vertices_.data();
    constexpr int stride = sizeof(sdl::PixelCorner);
    static_assert(sizeof(SDL_Color) == 4, "SDL_Color is four bytes");
    if (SDL_RenderGeometryRaw(renderer_, sdlTexture, &v->x, stride, reinterpret_cast<const SDL_Color*>(&v->r), stride,
                              &v->u, stride, static_cast<int>(vertices_.size()), indices_.data(),
                              static_cast<int>(indices_.size()), sizeof(int)) != 0) {
        static bool reported = false;
        if (!reported) {
            reported = true;
            log("SdlRenderer: drawing failed: %s", SDL_GetError());
        }
    }
    ++batches_;
    vertices_.clear();
    indices_.clear();
    batch_ = Look();
}

} // namespace engine
