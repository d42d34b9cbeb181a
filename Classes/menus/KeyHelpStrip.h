#pragma once

#include "engine/Geometry.h"
#include "engine/Node.h"

namespace engine {
class Label;
}

/// A small strip along the bottom of the main menu that tells a keyboard or remote player which keys do what.
/// It stays hidden until a key is pressed, and hides again at a touch, so that touch-only play never sees it.
/// It only listens: keys and touches go on to the menu as before.
class KeyHelpStrip : public engine::Node {
public:
    /// The words on the strip.
    static constexpr const char* kText = "Arrow keys: move      Enter: choose      Escape: leave";

    /// A hidden strip for a screen of `winSize` (autoreleased), or null when its listeners cannot be made.
    static KeyHelpStrip* create(const engine::Size& winSize);
    bool init(const engine::Size& winSize);

    engine::Label* getLabel() const { return label_; }

    /// The panel behind the words.
    void draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) override;

private:
    engine::Label* label_ = nullptr;
};

// Ownership: the label is a child; the two listeners are retained by the event dispatcher and bound to the strip.
