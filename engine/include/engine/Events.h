#pragma once

#include "engine/Geometry.h"
#include "engine/Ref.h"

#include <functional>
#include <string>

namespace engine {

class Node;

/// An input event on its way through the listeners; a listener stops it to consume it.
class Event {
public:
    enum class Type { Keyboard, Controller, Touch };
    explicit Event(Type type) : type_(type) {}
    Type getType() const { return type_; }
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* node) { currentTarget_ = node; }

private:
    Type type_;
    bool stopped_ = false;
    Node* currentTarget_ = nullptr;
};

/// A game controller as the listeners see it.
class Controller {
public:
    int getDeviceId() const { return deviceId_; }
    const std::string& getDeviceName() const { return name_; }
    /// Current value of an axis code (1000..), -1..1.
    float getAxisValue(int axisCode) const;
    /// Stores the latest value of an axis code; codes outside the controller range are ignored.
    void setAxisValue(int axisCode, float value);
    int deviceId_ = 0;
    std::string name_;
    float axes_[18] = {};
};

/// A touch (or mouse press) in design coordinates.
class Touch {
public:
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getStartLocation() const { return start_; }
    int id_ = 0;
    Vec2 location_;
    Vec2 start_;
};

/// Base of listeners. A listener bound to a node (scene-graph priority) hears events only while its node is
/// on the running scene, front-most node first. Pausing a node holds its timers and actions, not its
/// listeners: a layer paused while it waits for an answer must still hear the key that resumes it.
class EventListener : public Ref {
public:
    enum class Type { Keyboard, Controller, TouchOneByOne };
    Type getListenerType() const { return type_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    Node* getAssociatedNode() const { return node_; }
    void setAssociatedNode(Node* node) { node_ = node; }
    bool isRegistered() const { return registered_; }
    void setRegistered(bool registered) { registered_ = registered; }

protected:
    explicit EventListener(Type type) : type_(type) {}
    Type type_;
    bool enabled_ = true;
    bool registered_ = false;
    Node* node_ = nullptr;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    bool init() { return true; }
    std::function<void(int keyCode, Event*)> onKeyPressed;
    std::function<void(int keyCode, Event*)> onKeyReleased;
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
};

class EventListenerController : public EventListener {
public:
    static EventListenerController* create();
    bool init() { return true; }
    std::function<void(Controller*, Event*)> onConnected;
    std::function<void(Controller*, Event*)> onDisconnected;
    std::function<void(Controller*, int keyCode, Event*)> onKeyDown;
    std::function<void(Controller*, int keyCode, Event*)> onKeyUp;
    std::function<void(Controller*, int axisCode, Event*)> onAxisEvent;
    EventListenerController() : EventListener(Type::Controller) {}
};

/// One touch at a time. `onTouchBegan` returns true to claim the touch: only the claiming listener then
/// gets its moves and end, and no listener behind it gets the touch.
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    bool init() { return true; }
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}

private:
    bool swallow_ = true;
};

} // namespace engine
