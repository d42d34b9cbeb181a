/*
 * Gives the page base its picture and close button frames, and sends both the close callback and
 * cancel through closePage. tellDelegate passes the news on and does nothing when no delegate is
 * set.
 */
#include "menus/CreditsLayer.h"

#include "engine/Ref.h"
#include "rules/OverlayLayout.h"

CreditsLayer* CreditsLayer::create() {
    return engine::createAutoreleased<CreditsLayer>();
}

bool CreditsLayer::init() {
    return initPage("creditScreen.jpg", rules::kCreditsClose.normal, rules::kCreditsClose.selected);
}

CreditsLayer::~CreditsLayer() {
    delegate = nullptr;
}

void CreditsLayer::setDelegate(CreditsDelegate* d) {
    delegate = d;
}

void CreditsLayer::closeCallback() {
    closePage();
}

void CreditsLayer::menuCancel() {
    KIVControllerLayer::menuCancel();
    closeCallback();
}

void CreditsLayer::tellDelegate() {
    if (delegate) {
        delegate->creditsDidDismiss();
    }
}
