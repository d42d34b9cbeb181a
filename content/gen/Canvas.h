#pragma once
// A software RGBA canvas with anti-aliased shapes, enough to draw the sample pack's pictures.

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace gen {

struct Color {
    float r = 0, g = 0, b = 0, a = 1; // 0..1, straight alpha

    static Color hex(const std::string& text, float alpha = 1.0f);
    static Color rgb(int r, int g, int b, float a = 1.0f) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }
    Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    Color mix(const Color& o, float t) const;
    Color darker(float f) const { return {r * f, g * f, b * f, a}; }
    Color lighter(float t) const { return mix({1, 1, 1, a}, t); }
};

struct Pt {
    float x = 0, y = 0;
};

// Pixels are stored top row first; drawing coordinates are in pixels with y growing downwards.
class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return w_; }
    int height() const { return h_; }

    void clear(const Color& c);
    void verticalGradient(const Color& top, const Color& bottom);
    void radialGradient(float cx, float cy, float radius, const Color& inner, const Color& outer);

    void ellipse(float cx, float cy, float rx, float ry, const Color& c, float angleDeg = 0);
    void ellipseOutlined(float cx, float cy, float rx, float ry, const Color& fill, const Color& line, float width,
                         float angleDeg = 0);
    void ring(float cx, float cy, float r, float width, const Color& c);
    void roundRect(float x, float y, float w, float h, float radius, const Color& c);
    void roundRectOutlined(float x, float y, float w, float h, float radius, const Color& fill, const Color& line,
                           float width);
    void line(float x0, float y0, float x1, float y1, float width, const Color& c);
    void polyline(const std::vector<Pt>& pts, float width, const Color& c);
    void polygon(const std::vector<Pt>& pts, const Color& c);
    void star(float cx, float cy, float outer, float inner, int points, const Color& c, float angleDeg = -90);
    void arc(float cx, float cy, float r, float fromDeg, float toDeg, float width, const Color& c);

    // Text in a TrueType font, centred on (cx, cy); height is the font's pixel size.
    void text(const std::string& utf8, float cx, float cy, float pixelSize, const Color& c,
              const Color* outline = nullptr, float outlineWidth = 0);
    // Draws an SDL surface scaled into the box (x, y, w, h), keeping nothing but the box. A picture shrunk is
    // area-averaged; one enlarged in both directions is interpolated smoothly.
    void blit(SDL_Surface* src, float x, float y, float w, float h, float opacity = 1.0f);
    void blit(const Canvas& src, float x, float y, float w, float h, float opacity = 1.0f);

    // Flips horizontally in place.
    void mirror();

    SDL_Surface* toSurface() const; // caller frees with SDL_FreeSurface
    const std::vector<float>& pixels() const { return px_; }

private:
    void blitEnlarged(const Canvas& src, float x, float y, float w, float h, float opacity);
    template <typename Coverage> void fill(float x0, float y0, float x1, float y1, const Color& c, Coverage cov);
    void plot(int x, int y, const Color& c, float coverage);

    int w_, h_;
    std::vector<float> px_; // premultiplied RGBA
};

// Fonts: set once before any drawing. Text is rendered under a lock (SDL_ttf shares one FreeType library).
bool initFonts(const std::string& textFont, const std::string& emojiFont, std::string& error);
void closeFonts();
// Renders an emoji at the colour font's fixed size; null when the font lacks the glyph.
SDL_Surface* renderEmoji(const std::string& utf8, std::string& error);
// Width of a text at a pixel size, in pixels.
float textWidth(const std::string& utf8, float pixelSize);
// Height of a line of text at a pixel size (the height of what text() draws without an outline), in pixels.
float textHeight(float pixelSize);

} // namespace gen
