/*
 * Turns keyboard, controller button and left stick input into six navigation operations, and shows
 * which menu item is current. The listeners set up in init feed the handlers; keys pass through
 * the keyboard functions first, while buttons and the stick call the menu functions directly. The
 * highlight is found from selectedMode and selectedItem at the moment of the call. So a derived
 * layer should unhighlight before it changes either tag and highlight afterwards, or the old item
 * stays selected.
 */
#include "input/KIVControllerLayer.h"

#include "input/FocusRing.h"

#include "engine/EventDispatcher.h"
#include "engine/InputCodes.h"
#include "engine/Log.h"
#include "engine/Menu.h"

#include <vector>

// Shared by all layers, so a layer made later knows about a controller that an earlier one
// noticed.
bool KIVControllerLayer::controllerConnected = false;

namespace {
// A push must pass 0.5 to count and fall back under 0.25 before the next one can. A stick
// trembling between 0.4 and 0.6 therefore gives one step, not a stream of them.
constexpr float kFireThreshold = 0.5f;
constexpr float kReleaseThreshold = 0.25f;
} // namespace

bool KIVControllerLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    heldDirection = kNone;

    engine::EventDispatcher* dispatcher = getEventDispatcher();
    auto* controllerListener = engine::EventListenerController::create();
    controllerListener->onConnected = [this](engine::Controller* c, engine::Event* e) { onConnectController(c, e); };
    controllerListener->onDisconnected = [this](engine::Controller* c, engine::Event* e) {
        onDisconnectedController(c, e);
    };
    controllerListener->onKeyDown = [this](engine::Controller* c, int code, engine::Event* e) {
        onControllerKeyDown(c, code, e);
    };
    controllerListener->onKeyUp = [this](engine::Controller* c, int code, engine::Event* e) {
        onControllerKeyUp(c, code, e);
    };
    controllerListener->onAxisEvent = [this](engine::Controller* c, int code, engine::Event* e) {
        onControllerAxisEvent(c, code, e);
    };
    dispatcher->addEventListenerWithSceneGraphPriority(controllerListener, this);
    // Discovery starts after the listener is registered, so that a controller reported by it finds
    // this layer listening.
    dispatcher->startControllerDiscovery();

    auto* keyListener = engine::EventListenerKeyboard::create();
    // The lambdas call virtual handlers through this, so an override in a derived layer is reached
    // without registering again.
    keyListener->onKeyPressed = [this](int code, engine::Event* e) { onKeyPressed(code, e); };
    keyListener->onKeyReleased = [this](int code, engine::Event* e) { onKeyReleased(code, e); };
    keyListener->setEnabled(true);
    dispatcher->addEventListenerWithSceneGraphPriority(keyListener, this);
    return true;
}

void KIVControllerLayer::onKeyPressed(int keyCode, engine::Event* event) {
    engine::log("Key with keycode %d pressed", keyCode);
    event->stopPropagation();
}

void KIVControllerLayer::onKeyReleased(int keyCode, engine::Event* event) {
    switch (keyCode) {
    case engine::KEY_ESCAPE:
        engine::log("keyboard esc");
        keyboardEscape();
        break;
    case engine::KEY_UP_ARROW:
    case engine::KEY_DPAD_UP:
        engine::log("keyboard up");
        keyboardUp();
        break;
    case engine::KEY_DOWN_ARROW:
    case engine::KEY_DPAD_DOWN:
        engine::log("keyboard down");
        keyboardDown();
        break;
    case engine::KEY_LEFT_ARROW:
    case engine::KEY_DPAD_LEFT:
        engine::log("keyboard left");
        keyboardLeft();
        break;
    case engine::KEY_RIGHT_ARROW:
    case engine::KEY_DPAD_RIGHT:
        engine::log("keyboard right");
        keyboardRight();
        break;
    case engine::KEY_ENTER:
        engine::log("keyboard enter");
        keyboardEnter();
        break;
    default:
        engine::log("Key with keycode %d released", keyCode);
        break;
    }
    engine::log("K-Key with keycode %d released", keyCode);
    // Keys without a mapping are consumed as well, so they don't reach listeners further back.
    event->stopPropagation();
}

// Overriding menuUp changes what keys, buttons and stick do; overriding keyboardUp changes the
// keys alone. The same holds for the functions below.
void KIVControllerLayer::keyboardUp() {
    menuUp();
}
void KIVControllerLayer::keyboardDown() {
    menuDown();
}
void KIVControllerLayer::keyboardLeft() {
    menuLeft();
}
void KIVControllerLayer::keyboardRight() {
    menuRight();
}
void KIVControllerLayer::keyboardEnter() {
    menuSelect();
}
void KIVControllerLayer::keyboardEscape() {
    menuCancel();
}

void KIVControllerLayer::onControllerKeyDown(engine::Controller*, int keyCode, engine::Event* event) {
    // A controller that was connected before this layer existed may send no connect event here, so
    // its input counts as proof too.
    controllerConnected = true;
    engine::log("Controller Key with keycode %d pressed", keyCode);
    event->stopPropagation();
}

void KIVControllerLayer::onControllerKeyUp(engine::Controller*, int keyCode, engine::Event* event) {
    controllerConnected = true;
    engine::log("Controller Key with keycode %d released", keyCode);
    switch (keyCode) {
    case engine::CONTROLLER_BUTTON_A:
        menuSelect();
        break;
    case engine::CONTROLLER_BUTTON_B:
        menuCancel();
        break;
    case engine::CONTROLLER_DPAD_UP:
        menuUp();
        break;
    case engine::CONTROLLER_DPAD_DOWN:
        menuDown();
        break;
    case engine::CONTROLLER_DPAD_LEFT:
        menuLeft();
        break;
    case engine::CONTROLLER_DPAD_RIGHT:
        menuRight();
        break;
    default:
        break;
    }
    event->stopPropagation();
}

void KIVControllerLayer::onControllerAxisEvent(engine::Controller* controller, int axisCode, engine::Event* event) {
    controllerConnected = true;
    // Without a controller the value is 0, which can't fire a step but does release a direction
    // held on the reported axis.
    const float v = controller ? controller->getAxisValue(axisCode) : 0.f;
    // One latch serves both axes: while a direction of one axis is held, the other axis is ignored.
    if (axisCode == engine::CONTROLLER_AXIS_LEFT_X) {
        if (heldDirection == kNone) {
            // For example, -0.6 latches kLeft and calls menuLeft once, -0.3 changes nothing, and
            // -0.2 releases. The latch is set before the call, so it already holds while an
            // override runs.
            if (v < -kFireThreshold) {
                heldDirection = kLeft;
                menuLeft();
            } else if (v > kFireThreshold) {
                heldDirection = kRight;
                menuRight();
            }
        } else if (heldDirection == kLeft) {
            // A jump from far left to far right, say to 0.9, only releases here. The step to the
            // right comes with the next event that is still beyond 0.5.
            if (v > -kReleaseThreshold) {
                heldDirection = kNone;
            }
        } else if (heldDirection == kRight) {
            if (v < kReleaseThreshold) {
                heldDirection = kNone;
            }
        }
    } else if (axisCode == engine::CONTROLLER_AXIS_LEFT_Y) {
        if (heldDirection == kNone) {
            // On this axis positive values mean down.
            if (v > kFireThreshold) {
                heldDirection = kDown;
                menuDown();
            } else if (v < -kFireThreshold) {
                heldDirection = kUp;
                menuUp();
            }
        } else if (heldDirection == kUp) {
            if (v > -kReleaseThreshold) {
                heldDirection = kNone;
            }
        } else if (heldDirection == kDown) {
            if (v < kReleaseThreshold) {
                heldDirection = kNone;
            }
        }
    }
    event->stopPropagation();
}

void KIVControllerLayer::onConnectController(engine::Controller*, engine::Event* event) {
    engine::log("Game controller connected");
    controllerConnected = true;
    event->stopPropagation();
}

void KIVControllerLayer::onDisconnectedController(engine::Controller*, engine::Event* event) {
    engine::log("Game controller disconnected");
    controllerConnected = false;
    event->stopPropagation();
}

void KIVControllerLayer::menuUp() {
    engine::log("up");
}
void KIVControllerLayer::menuDown() {
    engine::log("down");
}
void KIVControllerLayer::menuLeft() {
    engine::log("left");
}
void KIVControllerLayer::menuRight() {
    engine::log("right");
}
void KIVControllerLayer::menuSelect() {
    engine::log("select");
}
void KIVControllerLayer::menuCancel() {
    engine::log("cancel");
}

void KIVControllerLayer::highlightOption() {
    setItemsSelected(true);
}
void KIVControllerLayer::unhighlightOption() {
    setItemsSelected(false);
}

// Only stores the pointer; the ring is first placed or hidden by the next highlight or
// unhighlight.
void KIVControllerLayer::setFocusRing(FocusRing* ring) {
    focusRing_ = ring;
}

void KIVControllerLayer::setItemsSelected(bool selected) {
    // If the menu isn't found, neither the items nor the ring change.
    engine::Node* menu = getChildByTag(selectedMode);
    if (!menu) {
        engine::log("KIVControllerLayer: no menu with tag %d to highlight", selectedMode);
        return;
    }
    std::vector<engine::Rect> boxes;
    for (engine::Node* child : menu->getChildren()) {
        auto* item = dynamic_cast<engine::MenuItem*>(child);
        // There is no break after a match: several items may share the tag, and all of them change
        // state and count towards the ring.
        if (!item || item->getTag() != selectedItem) {
            continue;
        }
        if (selected) {
            item->selected();
        } else {
            item->unselected();
        }
        // Read after the state change, so the box is that of the item as now shown.
        const engine::Rect box = item->getBoundingBox();
        // The box is in the menu's space, but the ring is a child of this layer, so both corners
        // go through world space. In an unscaled menu whose origin lies at (100, 50) in the layer,
        // a 40 by 20 box at (10, 10) becomes one at (110, 60). Converting two corners instead of
        // one also carries over the menu's scale.
        const engine::Vec2 low = convertToNodeSpace(menu->convertToWorldSpace(box.origin));
        const engine::Vec2 high =
            convertToNodeSpace(menu->convertToWorldSpace(engine::Vec2(box.getMaxX(), box.getMaxY())));
        boxes.emplace_back(low.x, low.y, high.x - low.x, high.y - low.y);
    }
    if (focusRing_) {
        // An empty list hides the ring. That happens on unhighlighting, and also on highlighting
        // when no item has the tag.
        focusRing_->surround(selected ? boxes : std::vector<engine::Rect>());
    }
}
