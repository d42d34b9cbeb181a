#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Ref;

/// Named notifications. Delivery is synchronous, on the caller's (engine) thread, to the observers
/// registered under the name when posting starts; an observer removed during a post is not called.
class NotificationCenter {
public:
    using Handler = std::function<void(Ref* payload)>;
    static NotificationCenter* getInstance();

    /// Adds an observer (target, name); a second add of the same pair is ignored.
    void addObserver(void* target, const std::string& name, Handler handler);
    void removeObserver(void* target, const std::string& name);
    /// Removes every observer of `target`; returns how many.
    int removeAllObservers(void* target);
    void postNotification(const std::string& name, Ref* payload = nullptr);
    std::size_t observerCount(const std::string& name) const;
    void clear(); ///< Drops every observer (tests).

private:
    struct Observer;
    void sweepRemoved();
    std::vector<Observer*> observers_;
    int posting_ = 0;
    bool sweep_ = false;
};

} // namespace engine
