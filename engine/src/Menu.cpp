/*
 * Implements menus driven by touch: Menu holds the listener and picks the item under the finger,
 * while a MenuItem shows its state and runs its callback. onTouchBegan sets pressedItem_ for the
 * length of the touch; onTouchMoved switches selectedItem_ between that item and null as the
 * finger leaves and returns; onTouchEnded activates the item if the finger is still over it.
 * Cancelling, leaving the scene, disabling the menu and removing the item all end the touch
 * through endTouch, without activation. MenuItemSprite adds up to three child images, of which
 * updateImages shows the one that fits the state.
 */
#include "engine/Menu.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Events.h"
#include "engine/Log.h"

#include <algorithm>

namespace engine {

// ---- MenuItem ----

MenuItem* MenuItem::create(Callback callback) {
    return createAutoreleased<MenuItem>(std::move(callback));
}

bool MenuItem::initWithCallback(Callback callback) {
    if (!Node::init()) {
        return false;
    }
    anchor_ = Vec2(0.5f, 0.5f);
    callback_ = std::move(callback);
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) {
        return;
    }
    // The callback may remove the item (and its menu or scene) or replace the callback itself.
    RefPtr<MenuItem> keep(this);
    Callback callback = callback_;
    callback(this);
}

bool MenuItem::containsWorldPoint(const Vec2& worldPoint) const {
    // In the item's own space its box starts at 0, 0 whatever its anchor, so the touch area is
    // simply the content size.
    const Vec2 local = convertToNodeSpace(worldPoint);
    return Rect(0, 0, contentSize_.width, contentSize_.height).containsPoint(local);
}

// ---- MenuItemSprite ----

MenuItemSprite* MenuItemSprite::create(Node* normalImage, Node* selectedImage, Callback callback) {
    return createAutoreleased<MenuItemSprite>(normalImage, selectedImage, nullptr, std::move(callback));
}

MenuItemSprite* MenuItemSprite::create(Node* normalImage, Node* selectedImage, Node* disabledImage, Callback callback) {
    return createAutoreleased<MenuItemSprite>(normalImage, selectedImage, disabledImage, std::move(callback));
}

bool MenuItemSprite::init(Node* normalImage, Node* selectedImage, Node* disabledImage, Callback callback) {
    return initWithImages(normalImage, selectedImage, disabledImage, std::move(callback));
}

bool MenuItemSprite::initWithImages(Node* normalImage, Node* selectedImage, Node* disabledImage, Callback callback) {
    if (!initWithCallback(std::move(callback))) {
        return false;
    }
    if (!normalImage) {
        log("MenuItemSprite: no normal image");
    }
    setNormalImage(normalImage);
    setSelectedImage(selectedImage);
    setDisabledImage(disabledImage);
    return true;
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image, int z) {
    // Without this return, setting the same image again would add it and then remove it as the old
    // one.
    if (image == slot) {
        return;
    }
    if (image) {
        if (image->getParent()) {
            log("MenuItemSprite: image already has a parent; moved here");
            // Leaving the old parent may drop the last reference to the image, which is why the
            // setters hold a RefPtr during this call.
            image->removeFromParent(false);
        }
        addChild(image, z);
        // Puts the image's lower left corner on the item's, so that the picture covers the touch
        // area.
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(Vec2(0, 0));
    }
    if (slot) {
        removeChild(slot, true);
    }
    slot = image;
}

void MenuItemSprite::setNormalImage(Node* image) {
    // Keep the incoming image alive across a move from another parent.
    RefPtr<Node> keep(image);
    replaceImage(normal_, image, 0);
    // Only the normal image sets the item's size, and with it the touch area; the other two images
    // do not change it.
    setContentSize(normal_ ? normal_->getContentSize() : Size());
    updateImages();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    RefPtr<Node> keep(image);
    replaceImage(selectedImage_, image, 0);
    updateImages();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    RefPtr<Node> keep(image);
    replaceImage(disabled_, image, 0);
    updateImages();
}

void MenuItemSprite::selected() {
    // The base call comes first because updateImages reads the state; setEnabled and unselected
    // keep the same order.
    MenuItem::selected();
    updateImages();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImages();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImages();
}

void MenuItemSprite::updateImages() {
    Node* shown = normal_;
    // A disabled item ignores selection, and a state without its own image falls back to the
    // normal one.
    if (!enabled_ && disabled_) {
        shown = disabled_;
    } else if (enabled_ && selected_ && selectedImage_) {
        shown = selectedImage_;
    }
    for (Node* image : {normal_, selectedImage_, disabled_}) {
        if (image) {
            image->setVisible(image == shown);
        }
    }
}

// ---- Menu ----

Menu* Menu::create() {
    return createWithArray({});
}

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    return createWithArray(std::vector<MenuItem*>(items));
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    return createAutoreleased<Menu>(items);
}

Menu* Menu::createWithItem(MenuItem* item) {
    return createWithArray(std::vector<MenuItem*>{item});
}

bool Menu::init(const std::vector<MenuItem*>& items) {
    return initWithArray(items);
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) {
        return false;
    }
    int z = 0;
    for (MenuItem* item : items) {
        if (item) {
            // Rising z puts later items above earlier ones; null entries are left out and use up
            // no number.
            addChild(item, z++);
        }
    }
    listener_ = EventListenerTouchOneByOne::create();
    // Held until the destructor's release, so the listener exists whether or not it is registered.
    listener_->retain();
    // The handlers capture a plain this and do not keep the menu alive, so the destructor has to
    // clear them.
    listener_->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch); };
    listener_->onTouchMoved = [this](Touch* touch, Event*) { onTouchMoved(touch); };
    listener_->onTouchEnded = [this](Touch* touch, Event*) { onTouchEnded(touch); };
    listener_->onTouchCancelled = [this](Touch* touch, Event*) { onTouchCancelled(touch); };
    return true;
}

Menu::~Menu() {
    if (listener_) {
        if (listener_->isRegistered()) {
            if (Director* director = Director::peekInstance()) {
                if (EventDispatcher* events = director->getEventDispatcher()) {
                    events->removeEventListener(listener_);
                }
            }
        }
        // The dispatcher may hold the listener a moment longer; it must not call back into a gone menu.
        listener_->onTouchBegan = nullptr;
        listener_->onTouchMoved = nullptr;
        listener_->onTouchEnded = nullptr;
        listener_->onTouchCancelled = nullptr;
        listener_->release();
    }
}

void Menu::onEnter() {
    Layer::onEnter();
    // A menu can enter more than once, and the listener must not be registered twice.
    if (listener_ && !listener_->isRegistered()) {
        if (EventDispatcher* events = getEventDispatcher()) {
            events->addEventListenerWithSceneGraphPriority(listener_, this);
        }
    }
}

void Menu::onExit() {
    // A menu that leaves in the middle of a touch would otherwise keep its item highlighted and
    // refuse the next touch, as pressedItem_ stays set.
    endTouch();
    Layer::onExit();
}

void Menu::setEnabled(bool enabled) {
    if (!enabled) {
        endTouch();
    }
    enabled_ = enabled;
}

// Drops the highlight and forgets the touch. It does nothing harmful without one, so callers need
// not check.
void Menu::endTouch() {
    if (selectedItem_) {
        selectedItem_->unselected();
    }
    selectedItem_ = nullptr;
    pressedItem_ = nullptr;
}

void Menu::removeChild(Node* child, bool cleanup) {
    // The item may be destroyed by the removal, so the touch must let go of it first.
    if (child && (child == pressedItem_ || child == selectedItem_)) {
        endTouch();
    }
    Layer::removeChild(child, cleanup);
}

MenuItem* Menu::itemForTouch(const Vec2& worldPoint) const {
    const std::vector<Node*>& children = getChildren();
    // Walks from the last child back, so where items overlap the later one gets the touch.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(worldPoint)) {
            return item;
        }
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // A second finger is refused while one item is pressed; false leaves the touch unclaimed.
    if (!touch || !enabled_ || pressedItem_) {
        return false;
    }
    // The item test looks only at the item itself, so a hidden menu or ancestor has to be ruled
    // out here.
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    MenuItem* item = itemForTouch(touch->getLocation());
    if (!item) {
        return false;
    }
    pressedItem_ = item;
    selectedItem_ = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!touch || !pressedItem_) {
        return;
    }
    // Also false if the item is disabled or hidden during the touch, which then loses its
    // highlight but stays pressed and can regain it.
    const bool over = enabled_ && pressedItem_->isEnabled() && pressedItem_->isVisible() &&
                      pressedItem_->containsWorldPoint(touch->getLocation());
    if (over && !selectedItem_) {
        selectedItem_ = pressedItem_;
        selectedItem_->selected();
    } else if (!over && selectedItem_) {
        selectedItem_->unselected();
        selectedItem_ = nullptr;
    }
}

void Menu::onTouchEnded(Touch* touch) {
    if (!pressedItem_) {
        return;
    }
    RefPtr<Menu> keepMenu(this);
    // The references keep menu and item alive through the callback. Both this and the hit test
    // come before endTouch, which clears pressedItem_, and activation comes last so the callback
    // finds the menu ready for a new touch.
    RefPtr<MenuItem> item(pressedItem_);
    const bool over =
        touch && enabled_ && item->isEnabled() && item->isVisible() && item->containsWorldPoint(touch->getLocation());
    endTouch();
    if (over) {
        item->activate();
    }
}

void Menu::onTouchCancelled(Touch*) {
    endTouch();
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    // Starting at minus one padding cancels the extra one added after the last child. Widths 40
    // and 60 with padding 10 total 110, so x starts at -55 and the centres land at -35 and 25.
    float total = -padding;
    for (Node* child : getChildren()) {
        total += child->getBoundingBox().size.width + padding;
    }
    float x = -total / 2;
    for (Node* child : getChildren()) {
        const float w = child->getBoundingBox().size.width;
        // Positions are centres, matching the anchor of 0.5 that initWithCallback sets.
        child->setPosition(Vec2(x + w / 2, 0));
        x += w + padding;
    }
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    float total = -padding;
    for (Node* child : getChildren()) {
        total += child->getBoundingBox().size.height + padding;
    }
    // Starts at the top and goes down, so the first child is highest: heights 20 and 30 with
    // padding 10 total 60 and put the centres at 20 and -15.
    float y = total / 2;
    for (Node* child : getChildren()) {
        const float h = child->getBoundingBox().size.height;
        child->setPosition(Vec2(0, y - h / 2));
        y -= h + padding;
    }
}

} // namespace engine
