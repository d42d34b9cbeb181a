#pragma once

#include "engine/Events.h"
#include "engine/Scene.h"

#include <cstdint>

class FocusRing;

/// The base of every layer that can be driven without touch. Key releases, controller button releases and
/// analogue-stick pushes become six navigation operations (`menuUp` ... `menuCancel`) that derived layers
/// override; the base versions only log. It also draws the highlight: the items tagged `selectedItem` of the
/// direct child menu tagged `selectedMode` show their selected image.
///
/// Every handler consumes its event, so of several navigable layers on screen only the front-most reacts.
class KIVControllerLayer : public engine::Layer {
public:
    /// Latched stick directions (`heldDirection`).
    enum Direction : std::int32_t { kNone = 0, kUp = 39, kDown = 40, kLeft = 41, kRight = 42 };

    /// Sets up the layer and registers its keyboard and controller listeners; false when the layer fails.
    bool init() override;

    virtual void onKeyPressed(int keyCode, engine::Event* event);  ///< Logs only; navigation waits for release.
    virtual void onKeyReleased(int keyCode, engine::Event* event); ///< The key mapping.

    virtual void keyboardUp();     ///< menuUp
    virtual void keyboardDown();   ///< menuDown
    virtual void keyboardLeft();   ///< menuLeft
    virtual void keyboardRight();  ///< menuRight
    virtual void keyboardEnter();  ///< menuSelect
    virtual void keyboardEscape(); ///< menuCancel
    /// The stick latch: one navigation step per push, with a 0.5 / 0.25 hysteresis band.
    virtual void onControllerAxisEvent(engine::Controller* controller, int axisCode, engine::Event* event);

    virtual void menuUp();     ///< Logs "up".
    virtual void menuDown();   ///< Logs "down".
    virtual void menuLeft();   ///< Logs "left".
    virtual void menuRight();  ///< Logs "right".
    virtual void menuSelect(); ///< Logs "select".
    virtual void menuCancel(); ///< Logs "cancel".

    /// Puts the items tagged `selectedItem` of the child menu tagged `selectedMode` into their selected state.
    virtual void highlightOption();
    /// Puts the same items back into their normal state.
    virtual void unhighlightOption();

    void onConnectController(engine::Controller* controller, engine::Event* event);
    void onDisconnectedController(engine::Controller* controller, engine::Event* event);
    void onControllerKeyDown(engine::Controller* controller, int keyCode, engine::Event* event);
    void onControllerKeyUp(engine::Controller* controller, int keyCode, engine::Event* event);

    std::int32_t heldDirection = kNone; ///< The latched stick direction.
    std::int32_t selectedMode = 0;      ///< Tag of the direct child menu that navigation highlights.
    std::int32_t selectedItem = 0;      ///< Tag of the highlighted item(s) in that menu.

    /// True once a game controller has connected or sent a button or stick event; false on disconnect.
    static bool controllerConnected;

    /// Draws `ring` (a child of this layer) around the highlighted items from now on, hidden while nothing is
    /// highlighted; null for none, as at set-up.
    void setFocusRing(FocusRing* ring);

private:
    void setItemsSelected(bool selected);
    FocusRing* focusRing_ = nullptr;
};

// Ownership: the two listeners are retained by the event dispatcher and bound to this layer; they go when the
// layer is cleaned up or destroyed. The highlight keeps no pointers: it looks the menu up by tag every time. The
// focus ring is a child of the layer; the layer only names it.
