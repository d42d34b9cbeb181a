#include "engine/ActionManager.h"

#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/Node.h"

#include <algorithm>

namespace engine {

struct ActionManager::Entry {
    RefPtr<Action> action; // both held until the entry is released; then only the empty slot is left
    RefPtr<Node> target;
    std::uint32_t previous = kNone; // neighbours in the target's list
    std::uint32_t next = kNone;
    bool removed = false;
};

namespace {

// Moves the references out first: what their release destroys may start or stop actions, and so move the entry.
template <class E> void releaseEntry(E& entry) {
    RefPtr<Action> action = std::move(entry.action);
    RefPtr<Node> target = std::move(entry.target);
    // The target last: it may be destroyed here, and its destructor asks the manager about its actions.
    action.reset();
    target.reset();
}

} // namespace

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    std::vector<Slot> slots;
    slots.swap(slots_);
    std::vector<Entry> all;
    all.swap(entries_);
    targets_.clear();
    for (Entry& e : all) {
        if (!e.removed) {
            e.removed = true;
            e.action->stop();
        }
        releaseEntry(e);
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
    const auto index = static_cast<std::uint32_t>(slots_.size());
    Entry entry;
    entry.action = action;
    entry.target = target;
    entry.previous = state.last;
    entries_.push_back(std::move(entry));
    if (state.last != kNone) {
        entries_[state.last].next = index;
    } else {
        state.first = index;
    }
    state.last = index;
    ++state.count;
    Slot slot;
    slot.run = state.paused ? nullptr : action;
    slot.endless = dynamic_cast<RepeatForever*>(action) != nullptr;
    slots_.push_back(slot);
    action->startWithTarget(target);
}

void ActionManager::unlink(TargetState& state, std::uint32_t index) {
    Entry& e = entries_[index];
    if (e.previous != kNone) {
        entries_[e.previous].next = e.next;
    } else {
        state.first = e.next;
    }
    if (e.next != kNone) {
        entries_[e.next].previous = e.previous;
    } else {
        state.last = e.previous;
    }
    e.previous = kNone;
    e.next = kNone;
    --state.count;
}

void ActionManager::removeEntry(std::uint32_t index) {
    Entry& e = entries_[index];
    if (e.removed) {
        return;
    }
    e.removed = true;
    slots_[index].run = nullptr;
    ++removed_;
    auto it = targets_.find(e.target.get());
    if (it != targets_.end()) {
        unlink(it->second, index);
        if (it->second.count == 0 && !it->second.paused) {
            targets_.erase(it);
        }
    }
    // Stopping may start other actions and so move the entries: it is looked up again afterwards.
    entries_[index].action->stop();
    // During a pass the entry's own references keep the action and its target alive until the pass is over,
    // so a step that removes either needs no references of its own. Outside a pass they go now.
    if (!updating_) {
        releaseEntry(entries_[index]);
    }
}

void ActionManager::compact() {
    if (updating_ || removed_ == 0) {
        return;
    }
    removed_ = 0;
    std::vector<std::uint32_t> moved(slots_.size(), kNone);
    std::vector<Entry> dead;
    std::uint32_t kept = 0;
    std::size_t keptBeforeFrame = 0;
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        if (entries_[i].removed) {
            dead.push_back(std::move(entries_[i]));
            continue;
        }
        if (i < startedBeforeFrame_) {
            ++keptBeforeFrame;
        }
        moved[i] = kept;
        if (kept != i) {
            slots_[kept] = slots_[i];
            entries_[kept] = std::move(entries_[i]);
        }
        ++kept;
    }
    slots_.resize(kept);
    entries_.resize(kept);
    // Removed entries were unlinked when removed, so every link left points at a kept entry.
    for (Entry& e : entries_) {
        if (e.previous != kNone) {
            e.previous = moved[e.previous];
        }
        if (e.next != kNone) {
            e.next = moved[e.next];
        }
    }
    for (auto& target : targets_) {
        TargetState& state = target.second;
        if (state.first != kNone) {
            state.first = moved[state.first];
            state.last = moved[state.last];
        }
    }
    startedBeforeFrame_ = keptBeforeFrame;
    // The slots are consistent before anything is released: a destructor run by a release may start or stop
    // actions (and so come back here).
    for (Entry& e : dead) {
        releaseEntry(e);
    }
}

void ActionManager::setPaused(TargetState& state, bool paused) {
    state.paused = paused;
    for (std::uint32_t i = state.first; i != kNone; i = entries_[i].next) {
        slots_[i].run = paused ? nullptr : entries_[i].action.get();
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
    for (std::uint32_t i = it->second.first; i != kNone; i = entries_[i].next) {
        if (entries_[i].action.get() == action) {
            removeEntry(i);
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end() || it->second.count == 0) {
        return;
    }
    // Stopping one action may stop others of the same target (a stop that calls back), so work on a copy;
    // indices hold until the next compaction.
    std::vector<std::uint32_t> list;
    list.reserve(it->second.count);
    for (std::uint32_t i = it->second.first; i != kNone; i = entries_[i].next) {
        list.push_back(i);
    }
    for (std::uint32_t i : list) {
        removeEntry(i);
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) {
        return;
    }
    for (std::uint32_t i = it->second.first; i != kNone; i = entries_[i].next) {
        if (entries_[i].action->getTag() == tag) {
            removeEntry(i);
            return;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto it = targets_.find(target);
    if (it == targets_.end()) {
        return nullptr;
    }
    for (std::uint32_t i = it->second.first; i != kNone; i = entries_[i].next) {
        if (entries_[i].action->getTag() == tag) {
            return entries_[i].action.get();
        }
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto it = targets_.find(target);
    return it == targets_.end() ? 0 : it->second.count;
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
    if (it->second.count == 0) {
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
        Action* action = s.run;
        if (!action) {
            continue;
        }
        if (s.endless) {
            static_cast<RepeatForever*>(action)->step(dt);
            continue;
        }
        action->step(dt);
        if (action->isDone() && !entries_[i].removed) {
            removeEntry(static_cast<std::uint32_t>(i));
        }
    }
    if (outer) {
        updating_ = false;
        compact();
    }
}

void ActionManager::stepTarget(Node* target, float dt) {
    if (updating_) {
        log("ActionManager: stepTarget during an update ignored");
        return;
    }
    auto it = targets_.find(target);
    if (it == targets_.end()) {
        return;
    }
    // The target's entries in start order, taken first. While the pass lasts no entry moves (compacting waits
    // for its end) and none is released; a step may start actions (appended, not stepped here) or stop some.
    std::vector<std::uint32_t> order;
    order.reserve(it->second.count);
    for (std::uint32_t i = it->second.first; i != kNone; i = entries_[i].next) {
        order.push_back(i);
    }
    RefPtr<Node> keep(target);
    updating_ = true;
    for (const std::uint32_t i : order) {
        if (entries_[i].removed) {
            continue;
        }
        Action* action = entries_[i].action.get();
        action->step(dt);
        if (action->isDone() && !entries_[i].removed) {
            removeEntry(i);
        }
    }
    updating_ = false;
    compact();
}

} // namespace engine
