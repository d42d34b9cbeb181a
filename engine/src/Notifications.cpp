/*
 * Delivers named notifications to registered handlers, in order of registration. Removal only
 * marks an observer, and marked ones are deleted once no post is in progress, so a handler may
 * remove itself or others, or post again, while a post runs.
 */
#include "engine/Notifications.h"

#include "engine/Ref.h"

#include <algorithm>

namespace engine {

struct NotificationCenter::Observer {
    void* target = nullptr;
    std::string name;
    Handler handler;
    bool removed = false;
};

NotificationCenter* NotificationCenter::getInstance() {
    static NotificationCenter center;
    return &center;
}

// One live entry is kept for each target and name; registering again leaves the first handler in
// place and drops the new one.
void NotificationCenter::addObserver(void* target, const std::string& name, Handler handler) {
    for (const Observer* o : observers_) {
        if (!o->removed && o->target == target && o->name == name) {
            return;
        }
    }
    Observer* o = new Observer;
    o->target = target;
    o->name = name;
    o->handler = std::move(handler);
    observers_.push_back(o);
}

void NotificationCenter::removeObserver(void* target, const std::string& name) {
    for (Observer* o : observers_) {
        if (!o->removed && o->target == target && o->name == name) {
            o->removed = true;
            sweep_ = true;
        }
    }
    if (posting_ == 0) {
        sweepRemoved();
    }
}

int NotificationCenter::removeAllObservers(void* target) {
    int count = 0;
    for (Observer* o : observers_) {
        if (!o->removed && o->target == target) {
            o->removed = true;
            sweep_ = true;
            ++count;
        }
    }
    if (posting_ == 0) {
        sweepRemoved();
    }
    return count;
}

// The payload is retained for the whole post, so a handler that releases it does not take it from
// the later ones.
void NotificationCenter::postNotification(const std::string& name, Ref* payload) {
    if (payload) {
        payload->retain();
    }
    ++posting_;
    // Observers added by a handler sit beyond `count`: they hear the next post, not this one.
    const std::size_t count = observers_.size();
    // Goes by index because a handler may add observers and make the vector reallocate. The
    // observers are separate heap objects, so the pointer stays valid.
    for (std::size_t i = 0; i < count; ++i) {
        Observer* o = observers_[i];
        if (!o->removed && o->name == name && o->handler) {
            o->handler(payload);
        }
    }
    --posting_;
    // In nested posts the inner one leaves the sweep to the outermost.
    if (posting_ == 0) {
        sweepRemoved();
    }
    if (payload) {
        payload->release();
    }
}

std::size_t NotificationCenter::observerCount(const std::string& name) const {
    return static_cast<std::size_t>(std::count_if(observers_.begin(), observers_.end(),
                                                  [&](const Observer* o) { return !o->removed && o->name == name; }));
}

void NotificationCenter::clear() {
    for (Observer* o : observers_) {
        o->removed = true;
    }
    sweep_ = true;
    if (posting_ == 0) {
        sweepRemoved();
    }
}

void NotificationCenter::sweepRemoved() {
    if (!sweep_) {
        return;
    }
    sweep_ = false;
    // The predicate also frees the observer; remove_if tests each element exactly once, so none is
    // deleted twice.
    auto dead = [](Observer* o) {
        if (o->removed) {
            delete o;
            return true;
        }
        return false;
    };
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(), dead), observers_.end());
}

} // namespace engine
