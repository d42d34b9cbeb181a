/*
 * Renders a text in white into a texture and draws it as one tinted quad. Changes of text, font,
 * box or multi-line alignment rebuild the texture through render(); colour, opacity and the
 * placing of the text within its box are applied in draw() and cost no new rendering. Open fonts
 * sit in one map shared by the labels, and a label fetches its font anew for each rendering
 * instead of keeping it.
 */
#include "engine/Label.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"
#include "engine/VisibleChange.h"
#include "sdl/TextureAccess.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <utility>

namespace engine {
namespace {

std::map<std::pair<std::string, int>, TTF_Font*>& openFonts() {
    static std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    return fonts;
}

// Fonts are closed before TTF_Quit, since they must not outlive the library that made them.
void closeFonts() {
    for (auto& entry : openFonts()) {
        TTF_CloseFont(entry.second);
    }
    openFonts().clear();
    TTF_Quit();
}

/// Open fonts by (full path, point size), for the life of the process: labels share them.
TTF_Font* fontFor(const std::string& fullPath, int pointSize) {
    // This must come before the atexit call below. Exit handlers and destructors of statics run in
    // reverse order of registration, so with the map built first, closeFonts still finds it alive.
    auto& fonts = openFonts();
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            log("Label: SDL2_ttf could not start: %s", TTF_GetError());
            return nullptr;
        }
        // Closed at exit, after every label is gone (labels keep rendered textures, never fonts).
        std::atexit(closeFonts);
    }
    const auto key = std::make_pair(fullPath, pointSize);
    auto it = fonts.find(key);
    if (it != fonts.end()) {
        return it->second;
    }
    // A font that fails to open is not stored, so the next request for the same key tries the file
    // again.
    TTF_Font* font = TTF_OpenFont(fullPath.c_str(), pointSize);
    if (!font) {
        log("Label: cannot open font %s: %s", fullPath.c_str(), TTF_GetError());
        return nullptr;
    }
    fonts.emplace(key, font);
    return font;
}

// Rounds to the nearest whole size and keeps it within 1 to 1000: 23.5 becomes 24, 0 becomes 1. As
// this is part of the map's key, close sizes share one font.
int pointSizeFor(float size) {
    const long rounded = std::lround(size);
    return rounded < 1 ? 1 : (rounded > 1000 ? 1000 : static_cast<int>(rounded));
}

} // namespace

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    return createAutoreleased<Label>(text, TTFConfig(fontFile, fontSize), dimensions, hAlign, vAlign);
}

// A line width of 0 or less means no limit: the text then breaks only at its own newlines.
Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment hAlign, int maxLineWidth) {
    return createAutoreleased<Label>(text, config, Size(static_cast<float>(maxLineWidth > 0 ? maxLineWidth : 0), 0),
                                     hAlign, TextVAlignment::TOP);
}

bool Label::init(const std::string& text, const TTFConfig& config, const Size& dimensions, TextHAlignment hAlign,
                 TextVAlignment vAlign) {
    return initWithTTF(text, config, dimensions, hAlign, vAlign);
}

bool Label::initWithTTF(const std::string& text, const TTFConfig& config, const Size& dimensions, TextHAlignment hAlign,
                        TextVAlignment vAlign) {
    if (!Node::init()) {
        return false;
    }
    anchor_ = Vec2(0.5f, 0.5f);
    text_ = text;
    config_ = config;
    // Zero on an axis means that the text decides the size there; negative values are turned into
    // it.
    dimensions_ = Size(dimensions.width > 0 ? dimensions.width : 0, dimensions.height > 0 ? dimensions.height : 0);
    hAlign_ = hAlign;
    vAlign_ = vAlign;
    // A missing font does not fail the creation: the label then exists without a texture, and
    // fontOk_ is false.
    render();
    return true;
}

Label::~Label() {
    // Gives back the reference that render() took.
    if (texture_) {
        texture_->release();
    }
}

// The glyphs are white in the texture, so a new colour needs a redraw but no new rendering.
void Label::setTextColor(const Color4B& color) {
    if (!(color == textColor_)) {
        textColor_ = color;
        markVisibleChange();
    }
}

void Label::setString(const std::string& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    render();
}

bool Label::setTTFConfig(const TTFConfig& config) {
    // Compares the rounded sizes: going from 24.2 to 24.4 stays at 24 points and keeps the
    // texture, though the new config is still stored.
    if (config.fontFilePath != config_.fontFilePath ||
        pointSizeFor(config.fontSize) != pointSizeFor(config_.fontSize)) {
        config_ = config;
        render();
    } else {
        config_ = config;
    }
    // Without a new rendering this is the outcome of the last one.
    return fontOk_;
}

void Label::setFontSize(float size) {
    TTFConfig config = config_;
    config.fontSize = size;
    setTTFConfig(config);
}

void Label::setDimensions(float width, float height) {
    const Size d(width > 0 ? width : 0, height > 0 ? height : 0);
    if (d == dimensions_) {
        return;
    }
    dimensions_ = d;
    render();
}

void Label::setAlignment(TextHAlignment hAlign) {
    setAlignment(hAlign, vAlign_);
}

void Label::setAlignment(TextHAlignment hAlign, TextVAlignment vAlign) {
    // Multi-line text is laid out by SDL2_ttf per alignment; single lines are placed at draw time.
    const bool relayout = hAlign != hAlign_ && (dimensions_.width > 0 || text_.find('\n') != std::string::npos);
    if (hAlign != hAlign_ || vAlign != vAlign_) {
        markVisibleChange();
    }
    // Stored only after the comparisons above, which need the old values, and before render(),
    // which reads hAlign_.
    hAlign_ = hAlign;
    vAlign_ = vAlign;
    if (relayout) {
        render();
    }
}

void Label::render() {
    markVisibleChange();
    // The old result is dropped first, so a failure further down leaves the label empty and not
    // showing the former text.
    if (texture_) {
        texture_->release();
        texture_ = nullptr;
    }
    textSize_ = Size();
    fontOk_ = false;
    const std::string full = FileUtils::getInstance()->fullPathForFilename(config_.fontFilePath);
    TTF_Font* font = nullptr;
    if (full.empty()) {
        log("Label: missing font: %s", config_.fontFilePath.c_str());
    } else {
        font = fontFor(full, pointSizeFor(config_.fontSize));
    }
    fontOk_ = font != nullptr;
    // The font is looked up even for an empty text, so fontOk_ is right in that case too; there is
    // just nothing to render.
    if (font && !text_.empty()) {
        const SDL_Color white{255, 255, 255, 255};
        // A newline needs the wrapping call even without a box width; a width of 0 makes SDL2_ttf
        // break at newlines only.
        const bool wrapped = dimensions_.width > 0 || text_.find('\n') != std::string::npos;
        SDL_Surface* surface = nullptr;
        if (wrapped) {
            // The alignment is a state of the font, which other labels share, so it is set before
            // each wrapped rendering.
            TTF_SetFontWrappedAlign(font, hAlign_ == TextHAlignment::CENTER  ? TTF_WRAPPED_ALIGN_CENTER
                                          : hAlign_ == TextHAlignment::RIGHT ? TTF_WRAPPED_ALIGN_RIGHT
                                                                             : TTF_WRAPPED_ALIGN_LEFT);
            surface = TTF_RenderUTF8_Blended_Wrapped(font, text_.c_str(), white,
                                                     static_cast<Uint32>(std::lround(dimensions_.width)));
        } else {
            surface = TTF_RenderUTF8_Blended(font, text_.c_str(), white);
        }
        // Counts attempts, including those that yield no surface.
        ++renders_;
        if (!surface) {
            log("Label: cannot render \"%s\": %s", text_.c_str(), TTF_GetError());
        } else if (Texture* texture = sdl::textureFromSurface(surface)) {
            // This reference keeps the texture alive until the next render() or the destructor
            // releases it.
            texture->retain();
            texture_ = texture;
            textSize_ = texture->getContentSize();
        }
    }
    // Each axis is settled on its own: dimensions 200x0 with a text of 150x40 give a content size
    // of 200x40.
    setContentSize(Size(dimensions_.width > 0 ? dimensions_.width : textSize_.width,
                        dimensions_.height > 0 ? dimensions_.height : textSize_.height));
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!texture_ || displayedOpacity_ == 0) {
        return;
    }
    const Size& box = contentSize_;
    float x = 0, y = 0;
    // LEFT and BOTTOM keep the offset 0. A text 150 wide in a box of 200 starts at 25 when centred
    // and at 50 when right-aligned; one wider than the box gets a negative offset and hangs over.
    if (hAlign_ == TextHAlignment::CENTER) {
        x = (box.width - textSize_.width) / 2;
    } else if (hAlign_ == TextHAlignment::RIGHT) {
        x = box.width - textSize_.width;
    }
    if (vAlign_ == TextVAlignment::TOP) {
        y = box.height - textSize_.height;
    } else if (vAlign_ == TextVAlignment::CENTER) {
        y = (box.height - textSize_.height) / 2;
    }
    // Multiplies two 0 to 255 values as fractions, rounded to nearest: 255 with 128 gives (32640 +
    // 127) / 255 = 128, so full white leaves the other factor unchanged.
    const auto mul = [](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>((a * b + 127) / 255); };
    const Color4B color(mul(textColor_.r, displayedColor_.r), mul(textColor_.g, displayedColor_.g),
                        mul(textColor_.b, displayedColor_.b), mul(textColor_.a, displayedOpacity_));
    QuadVertex q[4];
    // Corners run from the bottom left around the quad. Node y points up while the texture's v
    // points down, so the lower corners take v = 1.
    q[0] = {nodeToWorld.apply(Vec2(x, y)), color, Vec2(0, 1)};
    q[1] = {nodeToWorld.apply(Vec2(x + textSize_.width, y)), color, Vec2(1, 1)};
    q[2] = {nodeToWorld.apply(Vec2(x + textSize_.width, y + textSize_.height)), color, Vec2(1, 0)};
    q[3] = {nodeToWorld.apply(Vec2(x, y + textSize_.height)), color, Vec2(0, 0)};
    renderer.drawQuads(texture_, q, 1, BlendMode::Alpha);
}

} // namespace engine
