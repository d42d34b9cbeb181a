#pragma once

#include "menus/CreditsDelegate.h"
#include "menus/PageOverlayLayer.h"

/// The credits page over the main menu: one picture and a close button; cancel closes it too.
class CreditsLayer : public PageOverlayLayer {
public:
    /// A new page (autoreleased), or null when the navigation base fails.
    static CreditsLayer* create();
    bool init() override;
    ~CreditsLayer() override;

    void setDelegate(CreditsDelegate* delegate);
    /// Tells the delegate, then leaves the screen.
    void closeCallback();
    void menuCancel() override;

private:
    void tellDelegate() override;

    CreditsDelegate* delegate = nullptr;
};

// Ownership: `delegate` is not owned and is cleared on destruction.
