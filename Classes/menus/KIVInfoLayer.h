#pragma once

#include "menus/KIVInfoDelegate.h"
#include "menus/PageOverlayLayer.h"

/// The maker-information page over the main menu: one picture and a close button; cancel closes it too.
class KIVInfoLayer : public PageOverlayLayer {
public:
    /// A new page (autoreleased), or null when the navigation base fails.
    static KIVInfoLayer* create();
    bool init() override;
    ~KIVInfoLayer() override;

    void setDelegate(KIVInfoDelegate* delegate);
    /// Tells the delegate, then leaves the screen.
    void crossCallback();
    void menuCancel() override;

private:
    void tellDelegate() override;

    KIVInfoDelegate* delegate = nullptr;
};

// Ownership: `delegate` is not owned and is cleared on destruction.
