/*
 * Shows two pictures stacked on one layer and slides that layer by a screen height to change
 * pages. Buttons and navigation keys both end in guideMenuCallback, which either flips through
 * scrollTo or closes the guide. The buttons sit in a menu beside the sliding layer, so they stay
 * in place while the pages move. The page flag changes when a slide starts, not when it ends, so a
 * key pressed during a slide turns it back.
 */
#include "menus/GuideLayer.h"

#include "menus/OverlayItems.h"
#include "rules/OverlayLayout.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"

using namespace engine;

GuideLayer* GuideLayer::create() {
    return createAutoreleased<GuideLayer>();
}

GuideLayer::~GuideLayer() {
    delegate = nullptr;
}

void GuideLayer::setDelegate(GuideDelegate* d) {
    delegate = d;
}

bool GuideLayer::init() {
    if (!KIVControllerLayer::init()) {
        return false;
    }
    pages = Layer::create();
    pages->setPosition(0, 0);
    addChild(pages, -1);
    winSize = Director::getInstance()->getVisibleSize();
    const float W = winSize.width;
    const float H = winSize.height;

    auto* first = Sprite::createWithSpriteFrameName("guideScreen-1.jpg");
    first->setPosition(W / 2, H / 2);
    pages->addChild(first, 1);
    auto* second = Sprite::createWithSpriteFrameName("guideScreen-2.jpg");
    // One screen below the first. With H = 768 the pictures stand at 384 and -384; moving the
    // layer up by 768 puts them at 1152 and 384.
    second->setPosition(W / 2, -H / 2);
    pages->addChild(second, 1);

    closeButton_ = overlay::centredItem(
        rules::kGuideClose.normal, rules::kGuideClose.selected, [this](Ref*) { guideMenuCallback(kClose); },
        rules::kCloseButtonSide, rules::kCloseButtonSide);
    const rules::Spot close = rules::pageCloseButton(W, H);
    closeButton_->setPosition(close.x, close.y);

    arrowItem = MenuItemSprite::create(Sprite::createWithSpriteFrameName(rules::kGuideArrow.normal),
                                       Sprite::createWithSpriteFrameName(rules::kGuideArrow.selected),
                                       [this](Ref*) { guideMenuCallback(kFlip); });
    const rules::Spot arrow = rules::guideArrow(W, H);
    arrowItem->setPosition(arrow.x, arrow.y);

    guideMenu = Menu::create({closeButton_, arrowItem});
    guideMenu->setPosition(0, 0);
    addChild(guideMenu, 2);
    onFirstPage = true;
    return true;
}

void GuideLayer::scrollTo(float y, float arrowDegrees) {
    // The targets are absolute, so a slide stopped halfway can be replaced by one that still ends
    // exactly on a page.
    pages->stopAllActions();
    arrowItem->stopAllActions();
    guideMenu->setEnabled(false);
    Menu* menu = guideMenu;
    // Only the move started last gives the touches back; a stopped one never finishes.
    pages->runAction(Sequence::create(
        {EaseIn::create(MoveTo::create(rules::kGuideScrollSeconds, Vec2(0, y)), rules::kGuideScrollRate),
         CallFunc::create([menu] { menu->setEnabled(true); })}));
    arrowItem->runAction(
        EaseIn::create(RotateTo::create(rules::kGuideScrollSeconds, arrowDegrees), rules::kGuideArrowRate));
}

void GuideLayer::guideMenuCallback(int which) {
    if (closed_) {
        return;
    }
    if (which == kClose) {
        closed_ = true;
        // Leaving the parent may drop the last outside reference; this one keeps the guide alive
        // until the method returns.
        RefPtr<GuideLayer> keep(this);
        if (delegate) {
            // Told while the guide is still a child: the main menu drops its pointers to it here,
            // before it goes.
            delegate->guideDidDismiss();
        }
        removeFromParent(true);
    } else if (which == kFlip) {
        if (onFirstPage) {
            scrollTo(winSize.height, 180.f);
            onFirstPage = false;
        } else {
            scrollTo(0.f, 0.f);
            onFirstPage = true;
        }
    }
}

void GuideLayer::menuUp() {
    KIVControllerLayer::menuUp();
    guideMenuCallback(kFlip);
}

void GuideLayer::menuDown() {
    KIVControllerLayer::menuDown();
    guideMenuCallback(kFlip);
}

void GuideLayer::menuLeft() {
    KIVControllerLayer::menuLeft();
    // Left and right have a direction, so at the end of the guide they do nothing, whereas up and
    // down always flip.
    if (!onFirstPage) {
        guideMenuCallback(kFlip);
    }
}

void GuideLayer::menuRight() {
    KIVControllerLayer::menuRight();
    if (onFirstPage) {
        guideMenuCallback(kFlip);
    }
}

void GuideLayer::menuCancel() {
    log("guide cancel");
    KIVControllerLayer::menuCancel();
    guideMenuCallback(kClose);
}
