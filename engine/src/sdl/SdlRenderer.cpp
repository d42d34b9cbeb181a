#include "sdl/SdlRenderer.h"

#include "engine/Log.h"
#include "engine/Texture.h"
#include "engine/View.h"
#include "sdl/ClearCells.h"
#include "sdl/QuadCover.h"
#include "sdl/RendererRegistry.h"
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
    software_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    vertices_.reserve(4 * 1024);
    indices_.reserve(6 * 1024);
}

SdlRenderer::~SdlRenderer() {
    sdl::unregisterRenderer(serial_);
}

void SdlRenderer::beginFrame() {
    if (view_) {
        design_ = view_->getDesignResolutionSize();
    }
    if (SDL_GetRendererOutputSize(renderer_, &outW_, &outH_) != 0 || outW_ <= 0 || outH_ <= 0) {
        outW_ = outH_ = 1;
    }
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
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::endFrame() {
    flush();
    batchesLast_ = batches_;
    if (presents_) {
        SDL_RenderPresent(renderer_);
    } else {
        SDL_RenderFlush(renderer_);
    }
}

void SdlRenderer::fillRect(const Rect& r, Color4B color) {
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
        upload.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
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

void SdlRenderer::flush() {
    if (vertices_.empty()) {
        return;
    }
    const SDL_BlendMode mode = batch_.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD
                               : batch_.opaque                     ? SDL_BLENDMODE_NONE
                                                                   : SDL_BLENDMODE_BLEND;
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
