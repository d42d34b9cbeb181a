#pragma once

#include <cstddef>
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

    void addAction(Action* action, Node* target, bool paused);   ///< Retains `action`; starts it on `target`.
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

    /// Brackets one director frame. An action started inside a frame (by a timer, a call action, a scene's
    /// set-up) takes its first step in the next frame, so that it counts from the moment it was started
    /// rather than from the start of the frame that started it.
    void beginFrame();
    void endFrame();

private:
    struct Entry;
    struct TargetState {
        bool paused = false;
        std::vector<Entry*> entries;    // live entries of the target, in start order
    };
    void removeEntry(Entry* entry);
    void compact();
    std::vector<Entry*> entries_;       // every entry in start order; removed ones are dropped after `update`
    std::unordered_map<const Node*, TargetState> targets_;
    bool updating_ = false;
    unsigned long long frame_ = 0;      // frames begun so far
    bool inFrame_ = false;
};

// Ownership: retains each action and its target until the action ends or is removed.

} // namespace engine
