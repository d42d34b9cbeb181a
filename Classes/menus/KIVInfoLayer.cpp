#include "menus/KIVInfoLayer.h"

#include "engine/Ref.h"

KIVInfoLayer* KIVInfoLayer::create() {
    return engine::createAutoreleased<KIVInfoLayer>();
}

bool KIVInfoLayer::init() {
    return initPage("kivscreen.jpg", "closeKIV.png", "closeKIVHighlited.png");
}

KIVInfoLayer::~KIVInfoLayer() {
    delegate = nullptr;
}

void KIVInfoLayer::setDelegate(KIVInfoDelegate* d) {
    delegate = d;
}

void KIVInfoLayer::crossCallback() {
    closePage();
}

void KIVInfoLayer::menuCancel() {
    KIVControllerLayer::menuCancel();
    crossCallback();
}

void KIVInfoLayer::tellDelegate() {
    if (delegate) {
        delegate->KIVInfoDidDismiss();
    }
}
