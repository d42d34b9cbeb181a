#pragma once

#include "engine/Scene.h"

#include <functional>
#include <initializer_list>
#include <vector>

namespace engine {

class EventListenerTouchOneByOne;
class Touch;

/// Something a menu can select and activate. Anchor (0.5, 0.5).
class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;
    static MenuItem* create(Callback callback = nullptr);
    using Node::init;
    bool init(Callback callback) { return initWithCallback(std::move(callback)); }
    bool initWithCallback(Callback callback);

    /// Runs the callback when enabled. The item is kept alive while the callback runs.
    virtual void activate();
    virtual void selected() { selected_ = true; } ///< The finger is on it (or it is highlighted).
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    void setCallback(Callback callback) { callback_ = std::move(callback); }

    /// Whether `worldPoint` lies in the item's bounding box, taken in world space.
    bool containsWorldPoint(const Vec2& worldPoint) const;

protected:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

/// A menu item shown by pictures: the normal image, the selected image while selected, the disabled image
/// while disabled (when given; else the normal one). The images are children at (0, 0) with anchor (0, 0)
/// (callers may move them); the item's content size is the normal image's.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normalImage, Node* selectedImage, Callback callback);
    static MenuItemSprite* create(Node* normalImage, Node* selectedImage, Node* disabledImage, Callback callback);
    using MenuItem::init;
    bool init(Node* normalImage, Node* selectedImage, Node* disabledImage, Callback callback);
    bool initWithImages(Node* normalImage, Node* selectedImage, Node* disabledImage, Callback callback);

    /// Replaces the normal image (the old one is removed); the content size follows it.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    void updateImages();
    void replaceImage(Node*& slot, Node* image, int z);

    Node* normal_ = nullptr; // children of the item
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

/// A layer of menu items that handles touches: a press selects the enabled, visible item under the finger
/// (the front-most one, tested in the item's own space, so rotation and scale count), moving off unselects it
/// and moving back selects it again, a release over the same item unselects and activates it. Only the item
/// pressed can be activated by that touch. A disabled menu or item ignores touches; a press on no item is
/// not claimed (it goes on to the listeners behind). Position (0, 0) and the window's size, like a layer.
class Menu : public Layer {
public:
    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item);
    using Layer::init;
    bool init(const std::vector<MenuItem*>& items);
    bool initWithArray(const std::vector<MenuItem*>& items);
    ~Menu() override;

    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    /// The item a touch is on, or null.
    MenuItem* getSelectedItem() const { return selectedItem_; }

    /// Lines the items up centred on the menu's origin.
    void alignItemsHorizontallyWithPadding(float padding);
    void alignItemsVerticallyWithPadding(float padding);

    void removeChild(Node* child, bool cleanup = true) override;
    /// Registers the touch listener (again, after a clean-up) when the menu comes on stage.
    void onEnter() override;
    void onExit() override;

    // The touch handling (public so that tests and the platform layer can drive it directly).
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled(Touch* touch);

private:
    MenuItem* itemForTouch(const Vec2& worldPoint) const;

    void endTouch();

    bool enabled_ = true;
    MenuItem* pressedItem_ = nullptr;                // the item the current touch began on (a child; weak)
    MenuItem* selectedItem_ = nullptr;               // the pressed item while the finger is on it
    EventListenerTouchOneByOne* listener_ = nullptr; // retained
};

// Ownership: the menu owns its items (children); items own their images (children).

} // namespace engine
