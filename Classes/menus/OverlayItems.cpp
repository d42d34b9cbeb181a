/*
 * Builds and repairs menu items whose touch area may differ from their pictures' size. Creation
 * and picture swapping both end in centreImages, which works from the item's current content size,
 * so the area has to be settled before it runs.
 */
#include "menus/OverlayItems.h"

#include "engine/Sprite.h"

using namespace engine;

namespace overlay {

MenuItemSprite* centredItem(const std::string& normalFrame, const std::string& selectedFrame,
                            MenuItem::Callback callback, float width, float height) {
    auto* item = MenuItemSprite::create(Sprite::createWithSpriteFrameName(normalFrame),
                                        Sprite::createWithSpriteFrameName(selectedFrame), std::move(callback));
    if (!item) {
        return nullptr;
    }
    // Both sides must be positive: 70 x 0 counts as no size given.
    if (width > 0 && height > 0) {
        item->setContentSize(Size(width, height));
    }
    centreImages(item);
    return item;
}

void swapNormalImage(MenuItemSprite* item, const std::string& frame) {
    if (!item) {
        return;
    }
    const Size area = item->getContentSize();
    item->setNormalImage(Sprite::createWithSpriteFrameName(frame));
    item->setContentSize(area);
    centreImages(item);
}

void centreImages(MenuItemSprite* item) {
    const Size area = item->getContentSize();
    for (Node* image : {item->getNormalImage(), item->getSelectedImage(), item->getDisabledImage()}) {
        // centredItem sets no disabled picture, so that entry can be null. In a 70 x 70 area the
        // middle is (35, 35).
        if (image) {
            image->setAnchorPoint(Vec2(0.5f, 0.5f));
            image->setPosition(Vec2(area.width / 2, area.height / 2));
        }
    }
}

} // namespace overlay
