#pragma once

#include "input/KIVControllerLayer.h"
#include "menus/GuideDelegate.h"

#include "engine/Geometry.h"

namespace engine {
class Layer;
class Menu;
class MenuItemSprite;
} // namespace engine

/// The two-page guide over the main menu. Page 1 fills the screen and page 2 waits one screen below; the
/// arrow (or up and down) slides the pages by a screen height while the arrow turns to point the other way;
/// right turns on to page 2 and left back to page 1, as a reader turns pages.
/// The close button or cancel tells the delegate and takes the guide off the screen.
class GuideLayer : public KIVControllerLayer {
public:
    static constexpr int kClose = 0;
    static constexpr int kFlip = 1;

    /// A new guide on page 1 (autoreleased), or null when the navigation base fails.
    static GuideLayer* create();
    bool init() override;
    ~GuideLayer() override;

    void setDelegate(GuideDelegate* delegate);
    /// kClose: tells the delegate and leaves (once); kFlip: scrolls to the other page; anything else: nothing.
    void guideMenuCallback(int which);

    void menuUp() override;     ///< Flips the page.
    void menuDown() override;   ///< Flips the page.
    void menuLeft() override;   ///< Back to page 1, from page 2 only.
    void menuRight() override;  ///< On to page 2, from page 1 only.
    void menuCancel() override; ///< Closes the guide.

    engine::Layer* getPages() const { return pages; }
    engine::MenuItemSprite* getArrowItem() const { return arrowItem; }
    engine::MenuItemSprite* getCloseButton() const { return closeButton_; }
    engine::Menu* getGuideMenu() const { return guideMenu; }
    bool isOnFirstPage() const { return onFirstPage; }

private:
    void scrollTo(float y, float arrowDegrees);

    GuideDelegate* delegate = nullptr;
    engine::Layer* pages = nullptr;
    engine::MenuItemSprite* arrowItem = nullptr;
    engine::Size winSize;
    engine::Menu* guideMenu = nullptr;
    bool onFirstPage = true;

    engine::MenuItemSprite* closeButton_ = nullptr;
    bool closed_ = false;
};

// Ownership: the pages layer, its two pictures, the menu and its buttons are children; the members only name
// them. `delegate` is not owned and is cleared on destruction.
