#pragma once

#include "engine/Ref.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

/// Timers by (target, key), per-target pause, and the hand-over queue from other threads.
/// Time is counted in double precision so that timers do not drift over long runs.
class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned REPEAT_FOREVER = std::numeric_limits<unsigned>::max();

    Scheduler();
    ~Scheduler();

    /// A timer of `target` named `key`. It first fires `delay` seconds after scheduling when `delay` > 0,
    /// otherwise `interval` seconds after; then every `interval` seconds; `repeat` + 1 times in all
    /// (`REPEAT_FOREVER`: until unscheduled). Interval 0 fires every frame. A timer fires on the first frame
    /// whose accumulated time reaches its due time (within 1e-6 s); time left over carries into the next
    /// period, so periods never drift. Re-scheduling an existing (target, key) replaces its interval,
    /// repeat and delay. The callback receives the time since its previous firing.
    /// A timer scheduled during `update` (from a callback) starts counting with the next frame; re-scheduling
    /// replaces the timer as a whole (callback too) and starts its time afresh.
    void schedule(Callback callback, Ref* target, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key);
    /// Fires once after `delay`.
    void scheduleOnce(Callback callback, Ref* target, float delay, const std::string& key);
    void unschedule(const std::string& key, Ref* target);
    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, Ref* target) const;

    /// Per-frame `update(dt)` of a target (called before the timers of that frame).
    void scheduleUpdate(std::function<void(float)> update, Ref* target, bool paused);
    void unscheduleUpdate(Ref* target);

    void pauseTarget(Ref* target); ///< Holds the target's timers and update; they keep their time left.
    void resumeTarget(Ref* target);
    bool isTargetPaused(Ref* target) const;

    /// Advances every timer by `dt`. A callback may schedule, unschedule or destroy anything, its own
    /// target included: the scheduler retains a target while calling it.
    void update(float dt);

    /// Queues `work` to run on the engine thread at the start of the next `update`. Safe from any thread.
    void performInEngineThread(std::function<void()> work);
    /// Runs the queued work now (called by `update`; exposed for tests).
    void runQueuedWork();

    /// Total time advanced through `update`, in seconds.
    double getTotalTime() const { return totalTime_; }

private:
    struct Timer;
    struct UpdateEntry;
    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<std::unique_ptr<UpdateEntry>> updates_;
    std::unordered_set<Ref*> pausedTargets_;
    std::size_t removed_ = 0; // entries marked removed and not swept yet
    template <class E> void markRemoved(E& entry);
    /// Records the pause of `target` and copies it into its entries, so that a frame reads a flag, not the set.
    void setPaused(Ref* target, bool paused);
    bool pausedNow(Ref* target) const { return target && pausedTargets_.count(target) != 0; }
    /// Drops the removed entries; only when there are any, and not during a pass.
    void sweep();
    std::mutex queueMutex_;
    std::vector<std::function<void()>> queue_;
    double totalTime_ = 0.0;
    bool updating_ = false;
};

// Ownership: owns its timers; they keep a non-owning pointer to their target (held only while a callback runs);
// nodes unschedule themselves on cleanup and destruction.

} // namespace engine
