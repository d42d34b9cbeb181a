#include "engine/Scheduler.h"

#include "engine/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Timers due within this much of the accumulated time fire: sums of float frame steps land just short.
constexpr double kDueTolerance = 1e-6;
} // namespace

struct Scheduler::Timer {
    Callback callback;
    Ref* target = nullptr;
    std::string key;
    double interval = 0.0;
    unsigned repeat = 0;
    unsigned fired = 0;
    double elapsed = 0.0;  // time this timer has been advanced (paused frames excluded)
    double due = 0.0;      // value of `elapsed` at which it fires next
    double lastFire = 0.0; // value of `elapsed` at the previous firing
    bool removed = false;
};

struct Scheduler::UpdateEntry {
    std::function<void(float)> update;
    Ref* target = nullptr;
    bool removed = false;
};

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    for (Timer* t : timers_) {
        delete t;
    }
    for (UpdateEntry* u : updates_) {
        delete u;
    }
}

void Scheduler::schedule(Callback callback, Ref* target, float interval, unsigned repeat, float delay, bool paused,
                         const std::string& key) {
    if (!callback) {
        log("Scheduler: schedule \"%s\" without a callback ignored", key.c_str());
        return;
    }
    if (!std::isfinite(interval) || interval < 0.f) {
        log("Scheduler: timer \"%s\" has interval %f; using 0", key.c_str(), static_cast<double>(interval));
        interval = 0.f;
    }
    if (!std::isfinite(delay) || delay < 0.f) {
        delay = 0.f;
    }
    unschedule(key, target);
    Timer* t = new Timer;
    t->callback = std::move(callback);
    t->target = target;
    t->key = key;
    t->interval = interval;
    t->repeat = repeat;
    t->due = delay > 0.f ? static_cast<double>(delay) : static_cast<double>(interval);
    timers_.push_back(t);
    if (paused && target) {
        pausedTargets_.insert(target);
    }
}

void Scheduler::scheduleOnce(Callback callback, Ref* target, float delay, const std::string& key) {
    const bool paused = target && pausedTargets_.count(target) != 0;
    schedule(std::move(callback), target, 0.f, 0, delay, paused, key);
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    for (Timer* t : timers_) {
        if (!t->removed && t->target == target && t->key == key) {
            t->removed = true;
        }
    }
    sweep();
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    for (Timer* t : timers_) {
        if (t->target == target) {
            t->removed = true;
        }
    }
    for (UpdateEntry* u : updates_) {
        if (u->target == target) {
            u->removed = true;
        }
    }
    sweep();
}

void Scheduler::unscheduleAll() {
    for (Timer* t : timers_) {
        t->removed = true;
    }
    for (UpdateEntry* u : updates_) {
        u->removed = true;
    }
    sweep();
}

bool Scheduler::isScheduled(const std::string& key, Ref* target) const {
    for (const Timer* t : timers_) {
        if (!t->removed && t->target == target && t->key == key) {
            return true;
        }
    }
    return false;
}

void Scheduler::scheduleUpdate(std::function<void(float)> update, Ref* target, bool paused) {
    if (!update) {
        return;
    }
    unscheduleUpdate(target);
    UpdateEntry* u = new UpdateEntry;
    u->update = std::move(update);
    u->target = target;
    updates_.push_back(u);
    if (paused && target) {
        pausedTargets_.insert(target);
    }
}

void Scheduler::unscheduleUpdate(Ref* target) {
    for (UpdateEntry* u : updates_) {
        if (u->target == target) {
            u->removed = true;
        }
    }
    sweep();
}

void Scheduler::pauseTarget(Ref* target) {
    if (target) {
        pausedTargets_.insert(target);
    }
}

void Scheduler::resumeTarget(Ref* target) {
    pausedTargets_.erase(target);
}

bool Scheduler::isTargetPaused(Ref* target) const {
    return pausedTargets_.count(target) != 0;
}

void Scheduler::update(float dt) {
    runQueuedWork();
    if (!std::isfinite(dt) || dt < 0.f) {
        dt = 0.f;
    }
    const bool outer = !updating_;
    updating_ = true;
    totalTime_ += dt;

    // Entries added by callbacks during this pass sit beyond `count` and start with the next frame.
    const std::size_t updateCount = updates_.size();
    for (std::size_t i = 0; i < updateCount; ++i) {
        UpdateEntry* u = updates_[i];
        if (u->removed || (u->target && pausedTargets_.count(u->target))) {
            continue;
        }
        Ref* target = u->target;
        if (target) {
            target->retain();
        }
        u->update(dt);
        if (target) {
            target->release();
        }
    }

    const std::size_t timerCount = timers_.size();
    for (std::size_t i = 0; i < timerCount; ++i) {
        Timer* t = timers_[i];
        if (t->removed || (t->target && pausedTargets_.count(t->target))) {
            continue;
        }
        t->elapsed += dt;
        // A long frame may cover several periods; each is fired so that counts stay exact.
        while (!t->removed && t->elapsed >= t->due - kDueTolerance && !(t->target && pausedTargets_.count(t->target))) {
            const double since = t->elapsed - t->lastFire;
            t->lastFire = t->elapsed;
            ++t->fired;
            const bool last = t->repeat != REPEAT_FOREVER && t->fired > t->repeat;
            if (last) {
                // Marked before the call so that the callback may schedule the same key again.
                t->removed = true;
            } else if (t->interval > 0.0) {
                t->due += t->interval;
            } else {
                t->due = t->elapsed; // every frame; the loop stops below so it fires again next frame
            }
            Ref* target = t->target;
            if (target) {
                target->retain();
            }
            t->callback(static_cast<float>(since));
            if (target) {
                target->release();
            }
            if (t->interval <= 0.0) {
                break;
            }
        }
    }

    if (outer) {
        updating_ = false;
        sweep();
    }
}

void Scheduler::sweep() {
    if (updating_) {
        return;
    }
    auto deadTimer = [](Timer* t) {
        if (t->removed) {
            delete t;
            return true;
        }
        return false;
    };
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), deadTimer), timers_.end());
    auto deadUpdate = [](UpdateEntry* u) {
        if (u->removed) {
            delete u;
            return true;
        }
        return false;
    };
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), deadUpdate), updates_.end());
}

void Scheduler::performInEngineThread(std::function<void()> work) {
    if (!work) {
        return;
    }
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(work));
}

void Scheduler::runQueuedWork() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        work.swap(queue_);
    }
    // Work queued by this work waits for the next frame.
    for (auto& w : work) {
        w();
    }
}

} // namespace engine
