/*
 * Hands the page base its picture and close button frames. The cross callback and cancel both end
 * in closePage, and tellDelegate forwards the dismissal only when a delegate has been set.
 */
#include "menus/KIVInfoLayer.h"

#include "engine/Ref.h"
#include "rules/OverlayLayout.h"

KIVInfoLayer* KIVInfoLayer::create() {
    return engine::createAutoreleased<KIVInfoLayer>();
}

bool KIVInfoLayer::init() {
    return initPage("kivscreen.jpg", rules::kMakerClose.normal, rules::kMakerClose.selected);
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
