#pragma once

#include "engine/Events.h"

#include <functional>
#include <vector>

namespace engine {

/// Delivers input to listeners bound to nodes, front-most node first (the node drawn last gets the event
/// first). A stopped event goes no further. Listeners may be added or removed while an event is delivered: a
/// removed one is not called any more, an added one hears from the next event. While a fade transition runs no
/// scene is on stage, so nothing hears input.
class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();

    /// Binds `listener` (retained) to `node`; it lives until removed or the node is cleaned up/destroyed.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    void removeAllEventListeners();

    // Input entry points (the SDL platform layer and tests call these).
    void dispatchKeyPressed(int keyCode);
    void dispatchKeyReleased(int keyCode);
    void dispatchControllerConnected(Controller* controller);
    void dispatchControllerDisconnected(Controller* controller);
    void dispatchControllerButtonDown(Controller* controller, int buttonCode);
    void dispatchControllerButtonUp(Controller* controller, int buttonCode);
    void dispatchControllerAxis(Controller* controller, int axisCode, float value);
    /// Touch positions in design coordinates.
    void dispatchTouchBegan(int id, const Vec2& location);
    void dispatchTouchMoved(int id, const Vec2& location);
    void dispatchTouchEnded(int id, const Vec2& location);

    /// Asks the platform to start finding controllers (a no-op when it has none).
    void startControllerDiscovery();
    /// Replaces what startControllerDiscovery does (null: the SDL game-controller discovery).
    static void setControllerDiscoveryHandler(std::function<void()> handler);

private:
    struct Impl;
    Impl* impl_;
};

} // namespace engine
