#include "engine/ActionManager.h"

#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/Node.h"

#include <algorithm>

namespace engine {

struct ActionManager::Entry {
    RefPtr<Action> action; // both held until the entry is released; then only the empty slot is left
    RefPtr<Node> target;
    std::size_t slot = 0; // index in `slots_`
    bool removed = false;

    void release() {
        // The target last: it may be destroyed here, and its destructor asks the manager about its actions.
        action.reset();
        target.reset();
    }
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    std::vector<Slot> all;
    all.swap(slots_);
    targets_.clear();
    for (Slot& s : all) {
        Entry* e = s.entry.get();
        if (!e->removed) {
            e->removed = true;
            e->action->stop();
        }
        e->release();
        s.entry.reset();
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
    auto entry = std::make_unique<Entry>();
    entry->action = action;
    entry->target = target;
    entry->slot = slots_.size();
    state.entries.push_back(entry.get());
    Slot slot;
    slot.action = action;
    slot.paused = state.paused;
    slot.endless = dynamic_cast<RepeatForever*>(action) != nullptr;
    slot.entry = std::move(entry);
    slots_.push_back(std::move(slot));
    action->startWithTarget(target);
}

void ActionManager::removeEntry(Entry* e) {
    if (e->removed) {
        return;
    }
    e->removed = true;
    slots_[e->slot].action = nullptr;
    ++removed_;
    auto it = targets_.find(e->target.get());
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
        e->release();
    }
}

void ActionManager::compact() {
    if (updating_ || removed_ == 0) {
        return;
    }
    removed_ = 0;
    std::vector<std::unique_ptr<Entry>> dead;
    std::size_t kept = 0;
    std::size_t keptBeforeFrame = 0;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        if (!s.action) {
            dead.push_back(std::move(s.entry));
            continue;
        }
        if (i < startedBeforeFrame_) {
            ++keptBeforeFrame;
        }
        s.entry->slot = kept;
        if (kept != i) {
            slots_[kept] = std::move(s);
        }
        ++kept;
    }
    slots_.resize(kept);
    startedBeforeFrame_ = keptBeforeFrame;
    // The slots are consistent before anything is released: a destructor run by a release may start or stop
    // actions (and so come back here).
    for (auto& e : dead) {
        e->release();
        e.reset();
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
        if (e->action.get() == action) {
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
            return e->action.get();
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
    // Removals meanwhile only empty slots, and slots keep their place until the pass is over.
    const std::size_t count = inFrame_ ? std::min(startedBeforeFrame_, slots_.size()) : slots_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Slot& s = slots_[i];
        Action* action = s.action;
        if (!action || s.paused) {
            continue;
        }
        const bool endless = s.endless;
        action->step(dt);
        if (!endless && action->isDone()) {
            const Slot& after = slots_[i];
            if (after.action) {
                removeEntry(after.entry.get());
            }
        }
    }
    if (outer) {
        updating_ = false;
        compact();
    }
}

} // namespace engine
