#pragma once

#include "input/KIVControllerLayer.h"

#include <string>

namespace engine {
class MenuItemSprite;
}

/// What the credits and the maker-information pages share: one full-screen picture and a close button in
/// the top-left corner. Closing tells the page's delegate first and then takes the page off the screen; a
/// second close (a touch and a key in the same frame) does nothing.
class PageOverlayLayer : public KIVControllerLayer {
public:
    engine::MenuItemSprite* getCloseButton() const { return closeButton_; }
    bool isClosed() const { return closed_; }

protected:
    /// The base set-up, then the picture at the centre (z-order -1) and the close button in a menu (z-order 1).
    bool initPage(const std::string& pictureFrame, const std::string& closeFrame,
                  const std::string& closeSelectedFrame);
    /// Tells the delegate (tellDelegate) and leaves the parent, once.
    void closePage();
    virtual void tellDelegate() = 0;

private:
    engine::MenuItemSprite* closeButton_ = nullptr;
    bool closed_ = false;
};

// Ownership: the picture, the menu and the close button are children; the pointer only names the button.
