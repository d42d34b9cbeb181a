#pragma once

#include <functional>

namespace engine {
class Node;
}

/// The step runner of a scripted celebration. A script is a chain of steps, each a member of the layer that does
/// its part and names the steps that follow and how long after. Steps are timed from when the step that schedules
/// them was due, not from when the frame loop got to it, so that a long chain keeps the times its script gives.
class CelebrationScript {
public:
    /// A runner whose timers belong to `layer`.
    explicit CelebrationScript(engine::Node* layer);

    /// Calls `step` once, `delay` seconds after the running step was due (from the set-up: after the set-up),
    /// through a one-shot timer on the layer; `name` names the timer.
    void after(float delay, const char* name, std::function<void()> step);
    /// The same for the member `step` of `owner` (the layer itself).
    template <class Owner> void after(float delay, const char* name, Owner* owner, void (Owner::*step)()) {
        after(delay, name, [owner, step] { (owner->*step)(); });
    }

private:
    engine::Node* layer_;
    unsigned timers_ = 0;
    double lag_ = 0.0; // how late the running step is, in seconds
};

// Ownership: keeps a plain pointer to its layer, which holds the runner as a member; the timers belong to the layer
// and end with it.
