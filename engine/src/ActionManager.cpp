#include "engine/ActionManager.h"

#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/Node.h"

#include <algorithm>

namespace engine {

struct ActionManager::Entry {
    Action* action = nullptr;   // retained
    Node* target = nullptr;     // retained
    TargetState* state = nullptr;
    bool removed = false;
    unsigned long long startedInFrame = 0; // 0: started between frames
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    std::vector<Entry*> all;
    all.swap(entries_);
    targets_.clear();
    for (Entry* e : all) {
        if (!e->removed) {
            e->removed = true;
            e->action->stop();
            e->action->release();
            e->target->release();
        }
        delete e;
    }
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager: addAction without %s ignored", action ? "a target" : "an action");
        return;
    }
    if (action->getTarget()) {
        log("ActionManager: action is already running; actions are single-use");
        return;
    }
    TargetState& state = targets_[target];
    if (paused) {
        state.paused = true;
    }
    Entry* e = new Entry;
    e->action = action;
    e->target = target;
    e->state = &state;
    e->startedInFrame = inFrame_ ? frame_ : 0;
    action->retain();
    target->retain();
    state.entries.push_back(e);
    entries_.push_back(e);
    action->startWithTarget(target);
}

void ActionManager::removeEntry(Entry* e) {
    if (e->removed) {
        return;
    }
    e->removed = true;
    Node* target = e->target;
    Action* action = e->action;
    auto it = targets_.find(target);
    if (it != targets_.end()) {
        auto& list = it->second.entries;
        list.erase(std::remove(list.begin(), list.end(), e), list.end());
        if (list.empty() && !it->second.paused) {
            targets_.erase(it);
        }
    }
    e->state = nullptr;
    action->stop();
    // Releasing the target last: it may be destroyed here, and its destructor asks us about its actions.
    action->release();
    target->release();
    compact();
}

void ActionManager::compact() {
    if (updating_) {
        return;
    }
    auto dead = [](Entry* e) {
        if (e->removed) {
            delete e;
            return true;
        }
        return false;
    };
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), dead), entries_.end());
}

void ActionManager::removeAction(Action* action) {
    if (!action) {
        return;
    }
    auto it = targets_.find(action->getTarget());
    if (it == targets_.end()) {
        return;
    }
    for (Entry* e : it->second.entries) {
        if (e->action == action) {
            removeEntry(e);
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end() || it->second.entries.empty()) {
        return;
    }
    const bool wasUpdating = updating_;
    updating_ = true; // keep entries allocated until every one is handled
    std::vector<Entry*> list = it->second.entries;
    for (Entry* e : list) {
        removeEntry(e);
    }
    updating_ = wasUpdating;
    compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) {
        return;
    }
    for (Entry* e : it->second.entries) {
        if (e->action->getTag() == tag) {
            removeEntry(e);
            return;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto it = targets_.find(target);
    if (it == targets_.end()) {
        return nullptr;
    }
    for (const Entry* e : it->second.entries) {
        if (e->action->getTag() == tag) {
            return e->action;
        }
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto it = targets_.find(target);
    return it == targets_.end() ? 0 : it->second.entries.size();
}

void ActionManager::pauseTarget(Node* target) {
    if (target) {
        targets_[target].paused = true;
    }
}

void ActionManager::resumeTarget(Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) {
        return;
    }
    it->second.paused = false;
    if (it->second.entries.empty()) {
        targets_.erase(it);
    }
}

bool ActionManager::isTargetPaused(const Node* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second.paused;
}

void ActionManager::beginFrame() {
    ++frame_;
    inFrame_ = true;
}

void ActionManager::endFrame() { inFrame_ = false; }

void ActionManager::update(float dt) {
    const bool outer = !updating_;
    updating_ = true;
    // Actions started during this pass are appended and take their first step next frame.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry* e = entries_[i];
        if (e->removed || e->state->paused || (inFrame_ && e->startedInFrame == frame_)) {
            continue;
        }
        Action* action = e->action;
        Node* target = e->target;
        // The step may remove the action or its target; both stay alive until it returns.
        action->retain();
        target->retain();
        action->step(dt);
        if (!e->removed && action->isDone()) {
            removeEntry(e);
        }
        action->release();
        target->release();
    }
    if (outer) {
        updating_ = false;
        compact();
    }
}

} // namespace engine
