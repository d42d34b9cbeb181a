#include "engine/ActionManager.h"

#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/Node.h"

#include <algorithm>

namespace engine {

struct ActionManager::Entry {
    Action* action = nullptr; // retained until the entry is released
    Node* target = nullptr;   // retained until the entry is released
    std::size_t slot = 0;     // index in `slots_`
    bool removed = false;
    bool released = false; // the references above are dropped; only the empty slot is left
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    std::vector<Slot> all;
    all.swap(slots_);
    targets_.clear();
    for (Slot& s : all) {
        Entry* e = s.entry;
        if (!e->removed) {
            e->removed = true;
            e->action->stop();
        }
        releaseEntry(e);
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
    if (paused && !state.paused) {
        setPaused(state, true);
    }
    Entry* e = new Entry;
    e->action = action;
    e->target = target;
    e->slot = slots_.size();
    action->retain();
    target->retain();
    state.entries.push_back(e);
    Slot slot;
    slot.action = action;
    slot.entry = e;
    slot.paused = state.paused;
    slot.endless = dynamic_cast<RepeatForever*>(action) != nullptr;
    slots_.push_back(slot);
    action->startWithTarget(target);
}

void ActionManager::removeEntry(Entry* e) {
    if (e->removed) {
        return;
    }
    e->removed = true;
    slots_[e->slot].action = nullptr;
    ++removed_;
    auto it = targets_.find(e->target);
    if (it != targets_.end()) {
        auto& list = it->second.entries;
        list.erase(std::remove(list.begin(), list.end(), e), list.end());
        if (list.empty() && !it->second.paused) {
            targets_.erase(it);
        }
    }
    e->action->stop();
    // During a pass the entry's own references keep the action and its target alive until the pass is over,
    // so a step that removes either needs no references of its own. Outside a pass they go now.
    if (!updating_) {
        releaseEntry(e);
    }
}

void ActionManager::releaseEntry(Entry* e) {
    if (e->released) {
        return;
    }
    e->released = true;
    Action* action = e->action;
    Node* target = e->target;
    // Releasing the target last: it may be destroyed here, and its destructor asks us about its actions.
    action->release();
    target->release();
}

void ActionManager::compact() {
    if (updating_ || removed_ == 0) {
        return;
    }
    removed_ = 0;
    std::vector<Entry*> dead;
    std::size_t kept = 0;
    std::size_t keptBeforeFrame = 0;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        if (!s.action) {
            dead.push_back(s.entry);
            continue;
        }
        if (i < startedBeforeFrame_) {
            ++keptBeforeFrame;
        }
        s.entry->slot = kept;
        if (kept != i) {
            slots_[kept] = s;
        }
        ++kept;
    }
    slots_.resize(kept);
    startedBeforeFrame_ = keptBeforeFrame;
    // The slots are consistent before anything is released: a destructor run by a release may start or stop
    // actions (and so come back here).
    for (Entry* e : dead) {
        releaseEntry(e);
        delete e;
    }
}

void ActionManager::setPaused(TargetState& state, bool paused) {
    state.paused = paused;
    for (Entry* e : state.entries) {
        slots_[e->slot].paused = paused;
    }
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
    // Stopping one action may stop others of the same target (a stop that calls back), so work on a copy;
    // entries stay allocated until the next compaction.
    std::vector<Entry*> list = it->second.entries;
    for (Entry* e : list) {
        removeEntry(e);
    }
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
        setPaused(targets_[target], true);
    }
}

void ActionManager::resumeTarget(Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) {
        return;
    }
    setPaused(it->second, false);
    if (it->second.entries.empty()) {
        targets_.erase(it);
    }
}

bool ActionManager::isTargetPaused(const Node* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second.paused;
}

void ActionManager::beginFrame() {
    startedBeforeFrame_ = slots_.size();
    inFrame_ = true;
}

void ActionManager::endFrame() {
    inFrame_ = false;
}

void ActionManager::update(float dt) {
    const bool outer = !updating_;
    updating_ = true;
    // New actions are appended: within a frame, those started since it began take their first step in the next
    // one. A step may add slots (so the array may move): each slot is read by index, before its step.
    const std::size_t count = inFrame_ ? std::min(startedBeforeFrame_, slots_.size()) : slots_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Slot s = slots_[i];
        if (!s.action || s.paused) {
            continue;
        }
        s.action->step(dt);
        if (!s.endless && s.action->isDone() && slots_[i].action) {
            removeEntry(s.entry);
        }
    }
    if (outer) {
        updating_ = false;
        compact();
    }
}

} // namespace engine
