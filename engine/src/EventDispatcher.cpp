/*
 * Delivers key, controller and touch events to registered listeners, front-most node first. Each
 * dispatch ranks the enabled listeners whose nodes run under the current scene, retains them, and
 * calls them in turn until one stops the event. Touches add state: listeners that accept the start
 * of a touch are stored as its claimers, and its moves and end go to them alone without a new
 * ranking. Registration holds one reference to a listener, and removal also strikes it from the
 * claims.
 */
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

// A function-local static is built on first use, so a handler can be set even while other globals
// are still being initialised.
std::function<void()>& discoveryHandler() {
    static std::function<void()> handler;
    return handler;
}

// The chain from the root down to `node`; empty unless the root is `scene`.
std::vector<const Node*> pathFrom(const Scene* scene, const Node* node) {
    // `node` must not be null: the path would stay empty and back() needs an element. audience()
    // checks this before calling.
    std::vector<const Node*> path;
    for (const Node* n = node; n; n = n->getParent()) {
        path.push_back(n);
    }
    // A node that is detached, or sits in a scene other than the running one, has a different root
    // and so hears nothing.
    if (path.back() != scene) {
        return {};
    }
    std::reverse(path.begin(), path.end());
    return path;
}

// Whether the node at the end of `a` is drawn after (in front of) the one at the end of `b`. Siblings are
// drawn by z, then order of addition; children with z < 0 before their parent, the others after it. Comparing
// the two chains where they part gives the drawing order without walking the whole tree.
bool drawnAfter(const std::vector<const Node*>& a, const std::vector<const Node*>& b) {
    // `i` stops at the first place where the chains differ. For root-A-X against root-B that is
    // index 1, so A and B are compared and the z order of X plays no part.
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) {
        ++i;
    }
    // The same node gives false both ways, which the sort reads as equal, so registration order
    // decides.
    if (i == a.size() && i == b.size()) {
        return false;
    }
    if (i == a.size()) {
        // b[i] is the child of a's node that leads to b. With z -1 that whole branch is drawn
        // before the parent, so a is in front; with z 0 it is not.
        return b[i]->getLocalZOrder() < 0; // a is an ancestor of b
    }
    if (i == b.size()) {
        return a[i]->getLocalZOrder() >= 0; // b is an ancestor of a
    }
    if (a[i]->getLocalZOrder() != b[i]->getLocalZOrder()) {
        return a[i]->getLocalZOrder() > b[i]->getLocalZOrder();
    }
    // With equal z, the sibling that was added later is drawn later and therefore hears the event
    // first.
    return a[i]->getOrderOfArrival() > b[i]->getOrderOfArrival();
}

} // namespace

// Holds the registrations and the state of touches in progress. Entries in `claims` have no
// reference of their own; they stay valid because release() strikes a listener from them before it
// gives up the registration's reference.
struct EventDispatcher::Impl {
    // In registration order; each entry holds one reference.
    std::vector<EventListener*> listeners;
    // Touches claimed by the listener whose onTouchBegan returned true, by touch id.
    std::unordered_map<int, std::vector<EventListener*>> claims;
    // Where each touch began, by touch id. It is recorded for touches nobody claims too, and
    // dropped when the touch ends.
    std::unordered_map<int, Vec2> touchStarts;

    // Ends a registration; the caller must already have taken the listener out of `listeners`. The
    // flag is cleared first so that a dispatch in progress skips the listener, and the final
    // release comes last because it may free it.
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
        // Stays empty when no scene is running, so events that arrive before the first scene or
        // after the purge are dropped.
        std::vector<std::pair<EventListener*, Node*>> result;
        Scene* scene = Director::getInstance()->getRunningScene();
        if (!scene || !scene->isRunning()) {
            return result;
        }
        struct Candidate {
            EventListener* listener;
            // Kept with the candidate so that the chain is built once, not in each comparison of
            // the sort.
            std::vector<const Node*> path;
        };
        std::vector<Candidate> ranked;
        for (EventListener* listener : listeners) {
            if (listener->getListenerType() != type || !listener->isEnabled() || !listener->isRegistered()) {
                continue;
            }
            Node* node = listener->getAssociatedNode();
            if (!node || !node->isRunning()) {
                continue;
            }
            std::vector<const Node*> path = pathFrom(scene, node);
            if (path.empty()) {
                continue;
            }
            ranked.push_back({listener, std::move(path)});
        }
        // Stable: listeners of one node keep their registration order.
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const Candidate& a, const Candidate& b) { return drawnAfter(a.path, b.path); });
        result.reserve(ranked.size());
        for (const Candidate& entry : ranked) {
            Node* node = entry.listener->getAssociatedNode();
            // A handler may remove a listener or take a node off the stage, so both are held until
            // the whole event has been delivered.
            entry.listener->retain();
            node->retain();
            result.emplace_back(entry.listener, node);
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
        // The node comparison catches a listener that was removed and then registered again for
        // another node during this same event.
        return listener->isRegistered() && listener->isEnabled() && listener->getAssociatedNode() == node &&
               node->isRunning();
    }

    // `L` must be the class that belongs to `type`, since the cast below is unchecked. The
    // audience is fixed before the first call, so a listener added by a handler first hears the
    // next event.
    template <class L, class Call> void deliver(EventListener::Type type, Event::Type eventType, Call call) {
        auto targets = audience(type);
        Event event(eventType);
        for (auto& entry : targets) {
            // Tested before each call, so the listener that stops the event is the last to hear
            // it. The loop breaks rather than returns, so that drop() still runs.
            if (event.isStopped()) {
                break;
            }
            if (!stillListening(entry.first, entry.second)) {
                continue;
            }
            // One Event object serves the whole audience, so its target has to be set again for
            // each listener.
            event.setCurrentTarget(entry.second);
            call(static_cast<L*>(entry.first), &event);
        }
        drop(targets);
    }
};

EventDispatcher::EventDispatcher() : impl_(new Impl) {}

EventDispatcher::~EventDispatcher() {
    // Done while impl_ still exists: releasing a listener edits the claims and may run destructors
    // that call back into the dispatcher.
    removeAllEventListeners();
    delete impl_;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        log("EventDispatcher: a listener needs both a listener and a node");
        return;
    }
    // A second entry would put the listener in the list twice with a single registered flag and a
    // single node, and one removal would then leave a stale entry behind.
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
    // The search compares pointers only, so null or a listener that was never added is simply
    // ignored.
    auto found = std::find(list.begin(), list.end(), listener);
    if (found == list.end()) {
        return;
    }
    // Taken off the list before the release, which may free the listener and run code that changes
    // the list.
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
    // After the swap the member list is empty, so code run by a release can add or remove
    // listeners without disturbing this loop.
    removed.swap(impl_->listeners);
    for (EventListener* listener : removed) {
        impl_->release(listener);
    }
    impl_->claims.clear();
}

void EventDispatcher::dispatchKeyPressed(int keyCode) {
    impl_->deliver<EventListenerKeyboard>(EventListener::Type::Keyboard, Event::Type::Keyboard,
                                          [keyCode](EventListenerKeyboard* l, Event* e) {
                                              // Handlers are optional. A listener that lacks this
                                              // one is passed over, and the event goes on to the
                                              // next.
                                              if (l->onKeyPressed) {
                                                  l->onKeyPressed(keyCode, e);
                                              }
                                          });
}

// The audience is worked out afresh and not tied to who heard the press. After a scene change, the
// new scene's listeners can hear the release of a key they never saw pressed.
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

// Like key releases, this goes to whoever is listening now, not to the listeners that heard the
// button go down.
void EventDispatcher::dispatchControllerButtonUp(Controller* controller, int buttonCode) {
    impl_->deliver<EventListenerController>(EventListener::Type::Controller, Event::Type::Controller,
                                            [controller, buttonCode](EventListenerController* l, Event* e) {
                                                if (l->onKeyUp) {
                                                    l->onKeyUp(controller, buttonCode, e);
                                                }
                                            });
}

void EventDispatcher::dispatchControllerAxis(Controller* controller, int axisCode, float value) {
    // Stored before delivery because handlers get the axis code but not the value, and read it
    // from the controller. Without a controller nothing is stored, yet the event still goes out.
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

namespace {

// A claimer whose node has left the stage (a scene change under the finger) gets no moves, and its touch
// ends as cancelled: a menu that is no longer shown must not activate an item.
template <class Handler> void deliverToClaimers(std::vector<EventListener*> owners, Handler handler) {
    // `owners` is a copy on purpose: dispatchTouchMoved() passes the list that is still in the
    // claims, and a handler that removes a listener edits that list. All are retained before the
    // first call, since one claimer's handler may remove the next claimer.
    for (EventListener* owner : owners) {
        owner->retain();
    }
    Event event(Event::Type::Touch);
    for (EventListener* owner : owners) {
        Node* node = owner->getAssociatedNode();
        if (!owner->isRegistered() || !node) {
            continue;
        }
        // The cast holds because claims are filled only from the delivery of TouchOneByOne events.
        auto* listener = static_cast<EventListenerTouchOneByOne*>(owner);
        event.setCurrentTarget(node);
        node->retain();
        // The last argument says whether the node is still on stage, which lets the caller's
        // handler choose between a normal end and a cancel. Stopping the event has no effect here:
        // the remaining claimers are still called.
        handler(listener, &event, node->isRunning());
        node->release();
    }
    for (EventListener* owner : owners) {
        owner->release();
    }
}

} // namespace

void EventDispatcher::dispatchTouchBegan(int id, const Vec2& location) {
    Touch touch;
    touch.id_ = id;
    touch.location_ = location;
    touch.start_ = location;
    auto unfinished = impl_->claims.find(id);
    if (unfinished != impl_->claims.end()) {
        // The platform lost the end of the previous touch with this id: its claimers hear it cancelled.
        std::vector<EventListener*> owners = std::move(unfinished->second);
        // Removed before the handlers run, so they meet no claim for this id. The moved list stays
        // usable because deliverToClaimers() retains the listeners itself.
        impl_->claims.erase(unfinished);
        Touch previous = touch;
        // The cancelled touch gets its own start back; its current location is that of the new
        // touch, the latest one known.
        previous.start_ = impl_->touchStarts[id];
        deliverToClaimers(owners, [&previous](EventListenerTouchOneByOne* l, Event* e, bool) {
            if (l->onTouchCancelled) {
                l->onTouchCancelled(&previous, e);
            }
        });
    }
    // Written only now because the cancel above still needs the old start.
    impl_->touchStarts[id] = location;
    // Claimers are retained here: one may be removed, and freed, by a later listener of the same touch.
    std::vector<EventListener*> claimed;
    impl_->deliver<EventListenerTouchOneByOne>(EventListener::Type::TouchOneByOne, Event::Type::Touch,
                                               [&touch, &claimed](EventListenerTouchOneByOne* l, Event* e) {
                                                   // Claiming and swallowing are separate. If the front
                                                   // listener claims without swallowing and the second
                                                   // claims and swallows, both own the touch and a
                                                   // third is never asked.
                                                   if (l->onTouchBegan && l->onTouchBegan(&touch, e)) {
                                                       l->retain();
                                                       claimed.push_back(l);
                                                       if (l->isSwallowTouches()) {
                                                           e->stopPropagation();
                                                       }
                                                   }
                                               });
    std::vector<EventListener*> owners;
    for (EventListener* l : claimed) {
        // A claimer removed before the touch began ended does not hold the touch.
        if (l->isRegistered()) {
            owners.push_back(l);
        }
    }
    // Without a claimer no entry is made, so the moves and the end of this touch reach nobody.
    if (!owners.empty()) {
        impl_->claims[id] = std::move(owners);
    }
    for (EventListener* l : claimed) {
        l->release();
    }
}

void EventDispatcher::dispatchTouchMoved(int id, const Vec2& location) {
    // A listener that declined the start of the touch is not asked again when it moves.
    auto found = impl_->claims.find(id);
    if (found == impl_->claims.end()) {
        return;
    }
    Touch touch;
    touch.id_ = id;
    touch.location_ = location;
    touch.start_ = impl_->touchStarts[id];
    deliverToClaimers(found->second, [&touch](EventListenerTouchOneByOne* l, Event* e, bool onStage) {
        if (onStage && l->onTouchMoved) {
            l->onTouchMoved(&touch, e);
        }
    });
}

void EventDispatcher::dispatchTouchEnded(int id, const Vec2& location) {
    auto found = impl_->claims.find(id);
    if (found == impl_->claims.end()) {
        // Nobody claimed this touch, so its recorded start is all there is to forget.
        impl_->touchStarts.erase(id);
        return;
    }
    std::vector<EventListener*> owners = std::move(found->second);
    // The claim and the start are both removed before any handler runs, so a touch begun from a
    // handler with the same id counts as new, not as unfinished.
    impl_->claims.erase(found);
    Touch touch;
    touch.id_ = id;
    touch.location_ = location;
    touch.start_ = impl_->touchStarts[id];
    impl_->touchStarts.erase(id);
    deliverToClaimers(owners, [&touch](EventListenerTouchOneByOne* l, Event* e, bool onStage) {
        if (onStage) {
            if (l->onTouchEnded) {
                l->onTouchEnded(&touch, e);
            }
        } else if (l->onTouchCancelled) {
            l->onTouchCancelled(&touch, e);
        }
    });
}

// A handler that has been set replaces the SDL discovery entirely; the two never both run in one
// call.
void EventDispatcher::startControllerDiscovery() {
    if (discoveryHandler()) {
        discoveryHandler()();
        return;
    }
    sdl::startControllerDiscovery();
}

// Passing an empty function brings the SDL discovery back.
void EventDispatcher::setControllerDiscoveryHandler(std::function<void()> handler) {
    discoveryHandler() = std::move(handler);
}

} // namespace engine
