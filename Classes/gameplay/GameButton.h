#pragma once

#include "engine/Menu.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Label;
}

/// An answer button: a sprite menu item that spells a word on itself as its components, in the same
/// black-and-grey row as the letter row. Its opacity and colour reach the labels, so they dim with it.
class GameButton : public engine::MenuItemSprite {
public:
    /// A new button with these two images (no disabled image) and the callback; null when set-up fails.
    static GameButton* create(engine::Node* normalImage, engine::Node* selectedImage,
                              const engine::MenuItem::Callback& callback);
    /// Creates the four word labels (once, after creation).
    void initLabels();
    /// Shows a word of 2 to 4 components on the button; other counts leave the previous word in place.
    void setLabel(std::vector<std::string> components);
    /// Runs the callback when the button is enabled, as every menu item does.
    void activate() override;

    engine::Label* wordLabels[4] = {nullptr, nullptr, nullptr, nullptr};
};

// Ownership: the labels are children of the button; `wordLabels` are non-owning handles.
