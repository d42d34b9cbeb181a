#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

/// Runs the actions of every node, in the order they were started; pauses per target.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();

    void addAction(Action* action, Node* target, bool paused); ///< Retains `action`; starts it on `target`.
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    /// Steps every running action by `dt`; finished actions are stopped and removed. Actions may start or
    /// stop other actions, or remove their target, during the step.
    void update(float dt);

    /// Steps the actions of `target` alone by `dt`, paused or not, in the order they were started; finished
    /// ones are stopped and removed. For bringing a target that was held back up to the time it would have
    /// reached, one frame's `dt` at a time. Not during `update`.
    void stepTarget(Node* target, float dt);

    /// Brackets one director frame. An action started inside a frame (by a timer, a call action, a scene's
    /// set-up) takes its first step in the next frame, so that it counts from the moment it was started
    /// rather than from the start of the frame that started it.
    void beginFrame();
    void endFrame();

private:
    static constexpr std::uint32_t kNone = 0xffffffffu;
    /// What a frame's pass reads of each action, kept in one array in start order so that the pass walks
    /// memory in sequence. A removed action leaves an empty slot until `compact` drops it.
    struct Slot {
        Action* run = nullptr; // the action; null while its target is paused, and once removed
        bool endless = false;  // a repeat forever: stepped directly, never done, so not asked after each step
    };
    /// The rest of what is kept of an action, at the same index as its slot (defined with the code).
    struct Entry;
    struct TargetState {
        bool paused = false;
        std::uint32_t first = kNone; // the target's live entries in start order, linked through the entries
        std::uint32_t last = kNone;
        std::size_t count = 0;
    };
    void removeEntry(std::uint32_t index);
    void unlink(TargetState& state, std::uint32_t index);
    void setPaused(TargetState& state, bool paused);
    /// Drops the empty slots (and their entries, releasing what a pass kept alive); only when there are any.
    void compact();
    // Slots and entries are parallel arrays: the manager allocates nothing per action, and a frame's pass reads
    // only the slots.
    std::vector<Slot> slots_;
    std::vector<Entry> entries_;
    std::size_t removed_ = 0; // empty slots still in `slots_`
    std::unordered_map<const Node*, TargetState> targets_;
    bool updating_ = false;
    std::size_t startedBeforeFrame_ = 0; // slots at the start of the frame (the ones this frame steps)
    bool inFrame_ = false;
};

// Ownership: holds each action and its target (`RefPtr` in its entry) until the action ends or is removed; a
// removal during a pass lets go of them once the pass is over.

} // namespace engine
