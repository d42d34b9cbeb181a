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
    bool paused = false; // the target's pause, copied here when it changes
};

struct Scheduler::UpdateEntry {
    std::function<void(float)> update;
    Ref* target = nullptr;
    bool removed = false;
    bool paused = false;
};

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() = default;

namespace {
template <class List> void dropRemoved(List& list, List& dead) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i]->removed) {
            dead.push_back(std::move(list[i]));
        } else {
            if (kept != i) {
                list[kept] = std::move(list[i]);
            }
            ++kept;
        }
    }
    list.resize(kept);
}
} // namespace

template <class E> void Scheduler::markRemoved(E& entry) {
    if (!entry.removed) {
        entry.removed = true;
        ++removed_;
    }
}

void Scheduler::setPaused(Ref* target, bool paused) {
    if (!target) {
        return;
    }
    if (paused) {
        pausedTargets_.insert(target);
    } else {
        pausedTargets_.erase(target);
    }
    for (auto& t : timers_) {
        if (t->target == target) {
            t->paused = paused;
        }
    }
    for (auto& u : updates_) {
        if (u->target == target) {
            u->paused = paused;
        }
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
    auto t = std::make_unique<Timer>();
    t->callback = std::move(callback);
    t->target = target;
    t->key = key;
    t->interval = interval;
    t->repeat = repeat;
    t->due = delay > 0.f ? static_cast<double>(delay) : static_cast<double>(interval);
    t->paused = pausedNow(target);
    timers_.push_back(std::move(t));
    if (paused && target) {
        setPaused(target, true);
    }
}

void Scheduler::scheduleOnce(Callback callback, Ref* target, float delay, const std::string& key) {
    schedule(std::move(callback), target, 0.f, 0, delay, pausedNow(target), key);
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    for (auto& t : timers_) {
        if (!t->removed && t->target == target && t->key == key) {
            markRemoved(*t);
        }
    }
    sweep();
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    for (auto& t : timers_) {
        if (t->target == target) {
            markRemoved(*t);
        }
    }
    for (auto& u : updates_) {
        if (u->target == target) {
            markRemoved(*u);
        }
    }
    sweep();
}

void Scheduler::unscheduleAll() {
    for (auto& t : timers_) {
        markRemoved(*t);
    }
    for (auto& u : updates_) {
        markRemoved(*u);
    }
    sweep();
}

bool Scheduler::isScheduled(const std::string& key, Ref* target) const {
    for (const auto& t : timers_) {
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
    auto u = std::make_unique<UpdateEntry>();
    u->update = std::move(update);
    u->target = target;
    u->paused = pausedNow(target);
    updates_.push_back(std::move(u));
    if (paused && target) {
        setPaused(target, true);
    }
}

void Scheduler::unscheduleUpdate(Ref* target) {
    for (auto& u : updates_) {
        if (u->target == target) {
            markRemoved(*u);
        }
    }
    sweep();
}

void Scheduler::pauseTarget(Ref* target) {
    setPaused(target, true);
}

void Scheduler::resumeTarget(Ref* target) {
    if (pausedTargets_.count(target) != 0) {
        setPaused(target, false);
    }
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
    // The target of a callback is held while it runs: the callback may destroy it (removing its own node).
    for (std::size_t i = 0; i < updateCount; ++i) {
        UpdateEntry* u = updates_[i].get();
        if (u->removed || u->paused) {
            continue;
        }
        const RefPtr<Ref> hold(u->target);
        u->update(dt);
    }

    const std::size_t timerCount = timers_.size();
    for (std::size_t i = 0; i < timerCount; ++i) {
        Timer* t = timers_[i].get();
        if (t->removed || t->paused) {
            continue;
        }
        t->elapsed += dt;
        // A long frame may cover several periods; each is fired so that counts stay exact.
        while (!t->removed && t->elapsed >= t->due - kDueTolerance && !t->paused) {
            const double since = t->elapsed - t->lastFire;
            t->lastFire = t->elapsed;
            ++t->fired;
            const bool last = t->repeat != REPEAT_FOREVER && t->fired > t->repeat;
            if (last) {
                // Marked before the call so that the callback may schedule the same key again.
                markRemoved(*t);
            } else if (t->interval > 0.0) {
                t->due += t->interval;
            } else {
                t->due = t->elapsed; // every frame; the loop stops below so it fires again next frame
            }
            {
                const RefPtr<Ref> hold(t->target);
                t->callback(static_cast<float>(since));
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
    if (updating_ || removed_ == 0) {
        return;
    }
    removed_ = 0;
    // The lists are whole again before a removed entry is destroyed: its callback's captures may release an object
    // whose destructor comes back here.
    std::vector<std::unique_ptr<Timer>> deadTimers;
    std::vector<std::unique_ptr<UpdateEntry>> deadUpdates;
    dropRemoved(timers_, deadTimers);
    dropRemoved(updates_, deadUpdates);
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
