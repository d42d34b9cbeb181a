#include "engine/EventDispatcher.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace engine {
namespace sdl {
void startControllerDiscovery();
}

namespace {

std::function<void()>& discoveryHandler() {
    static std::function<void()> handler;
    return handler;
}

// Front-to-back rank of every node of the running scene: the reverse of the drawing order, in which children
// with z < 0 come before their parent and the rest after it.
void collectDrawOrder(Node* node, std::unordered_map<const Node*, int>& order, int& next) {
    const std::vector<Node*>& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        collectDrawOrder(children[i], order, next);
    }
    order[node] = next++;
    for (; i < children.size(); ++i) {
        collectDrawOrder(children[i], order, next);
    }
}

} // namespace

struct EventDispatcher::Impl {
    // In registration order; each entry holds one reference.
    std::vector<EventListener*> listeners;
    int dispatching = 0;
    // Touches claimed by the listener whose onTouchBegan returned true, by touch id.
    std::unordered_map<int, std::vector<EventListener*>> claims;
    std::unordered_map<int, Vec2> touchStarts;

    void release(EventListener* listener) {
        listener->setRegistered(false);
        listener->setAssociatedNode(nullptr);
        for (auto& claim : claims) {
            auto& owners = claim.second;
            owners.erase(std::remove(owners.begin(), owners.end(), listener), owners.end());
        }
        listener->release();
    }

    // The listeners of `type` that may hear an event now, front-most node first; listeners of one node in
    // registration order. Each returned listener and its node are retained until `drop` is called.
    std::vector<std::pair<EventListener*, Node*>> audience(EventListener::Type type) {
        std::vector<std::pair<EventListener*, Node*>> result;
        Scene* scene = Director::getInstance()->getRunningScene();
        if (!scene || !scene->isRunning()) {
            return result;
        }
        std::unordered_map<const Node*, int> order;
        int next = 0;
        collectDrawOrder(scene, order, next);

        std::vector<std::pair<int, EventListener*>> ranked;
        for (EventListener* listener : listeners) {
            if (listener->getListenerType() != type || !listener->isEnabled() || !listener->isRegistered()) {
                continue;
            }
            Node* node = listener->getAssociatedNode();
            auto found = node ? order.find(node) : order.end();
            if (found == order.end() || !node->isRunning()) {
                continue;
            }
            ranked.emplace_back(found->second, listener);
        }
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        result.reserve(ranked.size());
        for (const auto& entry : ranked) {
            Node* node = entry.second->getAssociatedNode();
            entry.second->retain();
            node->retain();
            result.emplace_back(entry.second, node);
        }
        return result;
    }

    static void drop(std::vector<std::pair<EventListener*, Node*>>& audience) {
        for (auto& entry : audience) {
            entry.second->release();
            entry.first->release();
        }
        audience.clear();
    }

    // A listener may have been removed (or its node taken off stage) by an earlier listener of this event.
    static bool stillListening(EventListener* listener, Node* node) {
        return listener->isRegistered() && listener->isEnabled() && listener->getAssociatedNode() == node &&
               node->isRunning();
    }

    template <class L, class Call>
    void deliver(EventListener::Type type, Event::Type eventType, Call call) {
        auto targets = audience(type);
        Event event(eventType);
        ++dispatching;
        for (auto& entry : targets) {
            if (event.isStopped()) {
                break;
            }
            if (!stillListening(entry.first, entry.second)) {
                continue;
            }
            event.setCurrentTarget(entry.second);
            call(static_cast<L*>(entry.first), &event);
        }
        --dispatching;
        drop(targets);
    }
};

EventDispatcher::EventDispatcher() : impl_(new Impl) {}

EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
    delete impl_;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        log("EventDispatcher: a listener needs both a listener and a node");
        return;
    }
    if (listener->isRegistered()) {
        log("EventDispatcher: listener is already registered");
        return;
    }
    listener->retain();
    listener->setAssociatedNode(node);
    listener->setRegistered(true);
    impl_->listeners.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    auto& list = impl_->listeners;
    auto found = std::find(list.begin(), list.end(), listener);
    if (found == list.end()) {
        return;
    }
    list.erase(found);
    impl_->release(listener);
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    if (!node) {
        return;
    }
    std::vector<EventListener*> removed;
    auto& list = impl_->listeners;
    for (auto it = list.begin(); it != list.end();) {
        if ((*it)->getAssociatedNode() == node) {
            removed.push_back(*it);
            it = list.erase(it);
        } else {
            ++it;
        }
    }
    // Released after the list is consistent: a listener's last release may run destructors that call back.
    for (EventListener* listener : removed) {
        impl_->release(listener);
    }
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> removed;
    removed.swap(impl_->listeners);
    for (EventListener* listener : removed) {
        impl_->release(listener);
    }
    impl_->claims.clear();
}

void EventDispatcher::dispatchKeyPressed(int keyCode) {
    impl_->deliver<EventListenerKeyboard>(EventListener::Type::Keyboard, Event::Type::Keyboard,
                                          [keyCode](EventListenerKeyboard* l, Event* e) {
                                              if (l->onKeyPressed) {
                                                  l->onKeyPressed(keyCode, e);
                                              }
                                          });
}

void EventDispatcher::dispatchKeyReleased(int keyCode) {
    impl_->deliver<EventListenerKeyboard>(EventListener::Type::Keyboard, Event::Type::Keyboard,
                                          [keyCode](EventListenerKeyboard* l, Event* e) {
                                              if (l->onKeyReleased) {
                                                  l->onKeyReleased(keyCode, e);
                                              }
                                          });
}

void EventDispatcher::dispatchControllerConnected(Controller* controller) {
    impl_->deliver<EventListenerController>(EventListener::Type::Controller, Event::Type::Controller,
                                            [controller](EventListenerController* l, Event* e) {
                                                if (l->onConnected) {
                                                    l->onConnected(controller, e);
                                                }
                                            });
}

void EventDispatcher::dispatchControllerDisconnected(Controller* controller) {
    impl_->deliver<EventListenerController>(EventListener::Type::Controller, Event::Type::Controller,
                                            [controller](EventListenerController* l, Event* e) {
                                                if (l->onDisconnected) {
                                                    l->onDisconnected(controller, e);
                                                }
                                            });
}

void EventDispatcher::dispatchControllerButtonDown(Controller* controller, int buttonCode) {
    impl_->deliver<EventListenerController>(EventListener::Type::Controller, Event::Type::Controller,
                                            [controller, buttonCode](EventListenerController* l, Event* e) {
                                                if (l->onKeyDown) {
                                                    l->onKeyDown(controller, buttonCode, e);
                                                }
                                            });
}

void EventDispatcher::dispatchControllerButtonUp(Controller* controller, int buttonCode) {
    impl_->deliver<EventListenerController>(EventListener::Type::Controller, Event::Type::Controller,
                                            [controller, buttonCode](EventListenerController* l, Event* e) {
                                                if (l->onKeyUp) {
                                                    l->onKeyUp(controller, buttonCode, e);
                                                }
                                            });
}

void EventDispatcher::dispatchControllerAxis(Controller* controller, int axisCode, float value) {
    if (controller) {
        controller->setAxisValue(axisCode, value);
    }
    impl_->deliver<EventListenerController>(EventListener::Type::Controller, Event::Type::Controller,
                                            [controller, axisCode](EventListenerController* l, Event* e) {
                                                if (l->onAxisEvent) {
                                                    l->onAxisEvent(controller, axisCode, e);
                                                }
                                            });
}

void EventDispatcher::dispatchTouchBegan(int id, const Vec2& location) {
    impl_->claims.erase(id);
    impl_->touchStarts[id] = location;
    Touch touch;
    touch.id_ = id;
    touch.location_ = location;
    touch.start_ = location;
    std::vector<EventListener*> claimed;
    impl_->deliver<EventListenerTouchOneByOne>(
        EventListener::Type::TouchOneByOne, Event::Type::Touch,
        [&touch, &claimed](EventListenerTouchOneByOne* l, Event* e) {
            if (l->onTouchBegan && l->onTouchBegan(&touch, e)) {
                claimed.push_back(l);
                if (l->isSwallowTouches()) {
                    e->stopPropagation();
                }
            }
        });
    // A claimer removed inside its own onTouchBegan does not hold the touch.
    claimed.erase(std::remove_if(claimed.begin(), claimed.end(), [](EventListener* l) { return !l->isRegistered(); }),
                  claimed.end());
    if (!claimed.empty()) {
        impl_->claims[id] = std::move(claimed);
    }
}

namespace {

template <class Handler>
void deliverToClaimers(std::vector<EventListener*> owners, Handler handler) {
    for (EventListener* owner : owners) {
        owner->retain();
    }
    Event event(Event::Type::Touch);
    for (EventListener* owner : owners) {
        Node* node = owner->getAssociatedNode();
        if (!owner->isRegistered() || !node) {
            continue;
        }
        auto* listener = static_cast<EventListenerTouchOneByOne*>(owner);
        event.setCurrentTarget(node);
        node->retain();
        handler(listener, &event);
        node->release();
    }
    for (EventListener* owner : owners) {
        owner->release();
    }
}

} // namespace

void EventDispatcher::dispatchTouchMoved(int id, const Vec2& location) {
    auto found = impl_->claims.find(id);
    if (found == impl_->claims.end()) {
        return;
    }
    Touch touch;
    touch.id_ = id;
    touch.location_ = location;
    touch.start_ = impl_->touchStarts[id];
    deliverToClaimers(found->second, [&touch](EventListenerTouchOneByOne* l, Event* e) {
        if (l->onTouchMoved) {
            l->onTouchMoved(&touch, e);
        }
    });
}

void EventDispatcher::dispatchTouchEnded(int id, const Vec2& location) {
    auto found = impl_->claims.find(id);
    if (found == impl_->claims.end()) {
        impl_->touchStarts.erase(id);
        return;
    }
    std::vector<EventListener*> owners = std::move(found->second);
    impl_->claims.erase(found);
    Touch touch;
    touch.id_ = id;
    touch.location_ = location;
    touch.start_ = impl_->touchStarts[id];
    impl_->touchStarts.erase(id);
    deliverToClaimers(owners, [&touch](EventListenerTouchOneByOne* l, Event* e) {
        if (l->onTouchEnded) {
            l->onTouchEnded(&touch, e);
        }
    });
}

void EventDispatcher::startControllerDiscovery() {
    if (discoveryHandler()) {
        discoveryHandler()();
        return;
    }
    sdl::startControllerDiscovery();
}

void EventDispatcher::setControllerDiscoveryHandler(std::function<void()> handler) {
    discoveryHandler() = std::move(handler);
}

} // namespace engine
