/*
 * Sets up a one-picture page and closes it exactly once. The close button's callback and any
 * derived class go through closePage, where closed_ guards the sequence of telling the delegate
 * and leaving the parent.
 */
#include "menus/PageOverlayLayer.h"

#include "menus/OverlayItems.h"
#include "rules/OverlayLayout.h"

#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"

using namespace engine;

bool PageOverlayLayer::initPage(const std::string& pictureFrame, const std::string& closeFrame,
                                const std::string& closeSelectedFrame) {
    if (!KIVControllerLayer::init()) {
        return false;
    }
    const Size win = Director::getInstance()->getVisibleSize();
    auto* picture = Sprite::createWithSpriteFrameName(pictureFrame);
    picture->setPosition(win.width / 2, win.height / 2);
    addChild(picture, -1);

    closeButton_ = overlay::centredItem(
        closeFrame, closeSelectedFrame, [this](Ref*) { closePage(); }, rules::kCloseButtonSide,
        rules::kCloseButtonSide);
    const rules::Spot at = rules::pageCloseButton(win.width, win.height);
    closeButton_->setPosition(at.x, at.y);
    auto* menu = Menu::createWithItem(closeButton_);
    menu->setPosition(0, 0);
    addChild(menu, 1);
    return true;
}

void PageOverlayLayer::closePage() {
    if (closed_) {
        return;
    }
    // Set before the delegate is told, so a call back into closePage from there returns at once.
    closed_ = true;
    // Holds a reference until the method returns, since leaving the parent can release the last
    // other one.
    RefPtr<PageOverlayLayer> keep(this);
    tellDelegate();
    closeButton_ = nullptr;
    removeFromParent(true);
}
