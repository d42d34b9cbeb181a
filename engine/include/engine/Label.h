#pragma once

#include "engine/Geometry.h"
#include "engine/Node.h"

#include <string>

namespace engine {

class Texture;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

/// A TrueType font file (found through FileUtils) at a size in design units.
struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 12.f;
    TTFConfig() = default;
    TTFConfig(const std::string& file, float size) : fontFilePath(file), fontSize(size) {}
};

/// Text rendered by SDL2_ttf (blended, white glyphs tinted by the text colour and the node colour).
/// Anchor (0.5, 0.5). The content size is the rendered text's size, or `dimensions` when they are given
/// (the text then wraps at that width and is aligned inside). The text is rendered at once when the text,
/// the font, the size or the dimensions change, and at no other time (so the size is right straight after
/// `setString`); setting an equal value renders nothing; colour and opacity only tint. Measuring works without a
/// renderer. A missing or unreadable font gives one log line and an empty (zero-size) label.
class Label : public Node {
public:
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size(), TextHAlignment hAlign = TextHAlignment::LEFT,
                                TextVAlignment vAlign = TextVAlignment::TOP);
    static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                                TextHAlignment hAlign = TextHAlignment::LEFT, int maxLineWidth = 0);
    using Node::init;
    bool init(const std::string& text, const TTFConfig& config, const Size& dimensions, TextHAlignment hAlign,
              TextVAlignment vAlign); ///< The same as initWithTTF.
    bool initWithTTF(const std::string& text, const TTFConfig& config, const Size& dimensions, TextHAlignment hAlign,
                     TextVAlignment vAlign);
    ~Label() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    /// Font file and size; false (and the label left empty) when the font cannot be opened.
    bool setTTFConfig(const TTFConfig& config);
    const TTFConfig& getTTFConfig() const { return config_; }
    void setFontSize(float size);
    float getFontSize() const { return config_.fontSize; }

    void setDimensions(float width, float height);
    Size getDimensions() const { return dimensions_; }
    void setAlignment(TextHAlignment hAlign);
    void setAlignment(TextHAlignment hAlign, TextVAlignment vAlign);
    void setHorizontalAlignment(TextHAlignment hAlign) { setAlignment(hAlign, vAlign_); }
    void setVerticalAlignment(TextVAlignment vAlign) { setAlignment(hAlign_, vAlign); }
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }

    /// Colour of the glyphs (multiplied by the node's displayed colour and opacity when drawn).
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return textColor_; }

    /// The rendered text (null while empty or without a font).
    Texture* getTexture() const { return texture_; }
    /// How many times the text was rendered (the re-render rule is observable with it).
    unsigned getRenderCount() const { return renders_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    void render();

    std::string text_;
    TTFConfig config_;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    Color4B textColor_{255, 255, 255, 255};
    bool fontOk_ = false;
    Texture* texture_ = nullptr; // retained
    Size textSize_;
    unsigned renders_ = 0;
};

// Ownership: owns the texture of its rendered text; fonts are shared in a process-wide cache.

} // namespace engine
