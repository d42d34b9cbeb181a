#include "menus/CreditsLayer.h"

#include "engine/Ref.h"

CreditsLayer* CreditsLayer::create() {
    return engine::createAutoreleased<CreditsLayer>();
}

bool CreditsLayer::init() {
    return initPage("creditScreen.jpg", "creditClose.png", "creditCloseHighlited.png");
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
