#include "actions/ActionManager.h"

#include <algorithm>

#include "actions/Action.h"
#include "actions/RecordSteps.h"
#include "base/FetchAhead.h"
#include "base/Log.h"
#include "scene/Node.h"

namespace engine {

class ActionManager::Busy {
public:
    explicit Busy(ActionManager& m) : _m(m) { ++_m._busy; }
    ~Busy()
    {
        if (--_m._busy == 0) _m.settle();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    ActionManager& _m;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { removeAllActions(); }

std::size_t ActionManager::TargetIndex::home(const Node* node) const
{
    // Fibonacci hashing: nodes lie 8 or 16 bytes apart, the high bits of the product spread them.
    const uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(node)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h >> 32) & (_slots.size() - 1);
}

uint32_t ActionManager::TargetIndex::find(const Node* node) const
{
    if (_slots.empty()) return kNone;
    const std::size_t mask = _slots.size() - 1;
    for (std::size_t i = home(node);; i = (i + 1) & mask) {
        if (_slots[i].node == node) return _slots[i].target;
        if (!_slots[i].node) return kNone;
    }
}

void ActionManager::TargetIndex::grow()
{
    std::vector<Slot> old(std::max<std::size_t>(16, _slots.size() * 2), Slot{nullptr, 0});
    old.swap(_slots);
    _used = 0;
    for (const Slot& s : old)
        if (s.node) set(s.node, s.target);
}

void ActionManager::TargetIndex::set(const Node* node, uint32_t target)
{
    if ((_used + 1) * 2 > _slots.size()) grow();
    const std::size_t mask = _slots.size() - 1;
    std::size_t i = home(node);
    while (_slots[i].node && _slots[i].node != node) i = (i + 1) & mask;
    if (!_slots[i].node) ++_used;
    _slots[i] = Slot{node, target};
}

void ActionManager::TargetIndex::erase(const Node* node)
{
    if (_slots.empty()) return;
    const std::size_t mask = _slots.size() - 1;
    std::size_t hole = home(node);
    while (_slots[hole].node != node) {
        if (!_slots[hole].node) return;
        hole = (hole + 1) & mask;
    }
    // Later members of the probe run move back into the hole unless their home lies after it.
    for (std::size_t j = (hole + 1) & mask; _slots[j].node; j = (j + 1) & mask) {
        const std::size_t k = home(_slots[j].node);
        const bool stays = hole < j ? (k > hole && k <= j) : (k > hole || k <= j);
        if (stays) continue;
        _slots[hole] = _slots[j];
        hole = j;
    }
    _slots[hole].node = nullptr;
    --_used;
}

uint32_t ActionManager::find(const Node* target) const { return _byTarget.find(target); }

ActionRecord* ActionManager::head(uint32_t slot)
{
    return slot & kAddedSlot ? _addedRuns[slot & ~kAddedSlot].records.data() : &_records[slot];
}

const ActionRecord* ActionManager::head(uint32_t slot) const
{
    return slot & kAddedSlot ? _addedRuns[slot & ~kAddedSlot].records.data() : &_records[slot];
}

const ActionRecord* ActionManager::recordOf(const Action* action) const
{
    return action->_runner == this ? head(action->_runSlot) : nullptr;
}

template <typename F>
void ActionManager::forEachRun(uint32_t target, F f) const
{
    const uint32_t first = _targets[target].first, end = first + _targets[target].count;
    for (uint32_t at = first; at < end; at += _records[at].size)
        if (!(_records[at].flags & ActionRecord::kDead) && f(at)) return;
    for (std::size_t i = 0; i < _addedCount; ++i) {
        const AddedRun& run = _addedRuns[i];
        if (run.target == target && !(run.records.front().flags & ActionRecord::kDead) &&
            f(kAddedSlot | static_cast<uint32_t>(i)))
            return;
    }
}

void ActionManager::moveSlot(Action* handle, uint32_t from, uint32_t to)
{
    // A handle follows its latest run only.
    if (handle->_runner == this && handle->_runSlot == from) handle->_runSlot = to;
}

uint32_t ActionManager::growTarget(uint32_t target)
{
    Target& t = _targets[target];
    const auto end = static_cast<uint32_t>(_records.size());
    if (t.count == 0) t.first = end;
    if (t.first + t.count == end) return end;
    // Copy the live runs to the end; what they leave behind is swept later.
    uint32_t live = 0;
    for (uint32_t at = t.first; at < t.first + t.count; at += _records[at].size)
        if (!(_records[at].flags & ActionRecord::kDead)) live += _records[at].size;
    _records.reserve(_records.size() + live);
    for (uint32_t at = t.first; at < t.first + t.count; at += _records[at].size) {
        if (_records[at].flags & ActionRecord::kDead) continue;
        moveSlot(_records[at].source, at, static_cast<uint32_t>(_records.size()));
        _records.insert(_records.end(), _records.begin() + at, _records.begin() + at + _records[at].size);
    }
    _deadRecords += live;
    t.first = end;
    t.count = live;
    return static_cast<uint32_t>(_records.size());
}

void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    if (!action || !target) return;
    Busy busy(*this);
    uint32_t ti = find(target);
    if (ti == kNone) {
        ti = static_cast<uint32_t>(_targets.size());
        _targets.push_back(Target{target, 0, 0, 0, paused, false, false, false});
        _byTarget.set(target, ti);
    }
    bool running = false;
    forEachRun(ti, [&](uint32_t slot) { return running = head(slot)->source == action; });
    if (running) {
        ENGINE_LOG("ActionManager: action already running on this node; ignored");
        return;
    }
    action->retain();
    // Straight into the records unless a step or another start is under way.
    uint32_t slot;
    ActionRecord* r;
    if (_busy == 1) {
        slot = growTarget(ti);
        ActionStepper::encode(action, _records);
        _targets[ti].count += static_cast<uint32_t>(_records.size() - slot);
        r = &_records[slot];
    } else {
        if (_addedCount == _addedRuns.size()) _addedRuns.emplace_back();
        AddedRun& run = _addedRuns[_addedCount];
        slot = kAddedSlot | static_cast<uint32_t>(_addedCount++);
        run.target = ti;
        // A node whose turn in this pass is still to come steps the new run in it, after its others.
        run.stepNow = _stepping != kNone && ti > _stepping && ti < _passEnd;
        _targets[ti].stepsAdded |= run.stepNow;
        run.records.clear();
        ActionStepper::encode(action, run.records);
        r = run.records.data();
    }
    Target& t = _targets[ti];
    ++t.runs;
    t.callsOut |= (r->flags & ActionRecord::kCallsOut) != 0;
    action->_runner = this;
    action->_runSlot = slot;
    action->_target = action->_originalTarget = target;
    ActionStepper::start(r, target);
}

void ActionManager::removeRun(uint32_t target, uint32_t slot)
{
    ActionRecord* r = head(slot);
    if (r->flags & ActionRecord::kDead) return;
    r->flags |= ActionRecord::kDead;
    if (!(slot & kAddedSlot)) _deadRecords += r->size;
    Action* handle = r->source;
    if (handle->_runner == this && handle->_runSlot == slot) {
        handle->_runner = nullptr;
        // Someone else still holds the action: keep the run's last state for its questions.
        if (r->kind != RecordKind::Custom && handle->getReferenceCount() > 1) handle->_own.assign(r, r + r->size);
    }
    Target& t = _targets[target];
    if (--t.runs == 0) {
        // Unmapped at once, so a new node at the same address starts afresh.
        t.dead = true;
        ++_deadTargets;
        _byTarget.erase(t.node);
    }
    _deferredReleases.push_back(handle);
}

void ActionManager::removeAction(Action* action)
{
    if (!action || action->_runner != this) return;
    Busy busy(*this);
    const uint32_t ti = find(action->getOriginalTarget()), slot = action->_runSlot;
    if (ti == kNone) return;
    forEachRun(ti, [&](uint32_t at) {
        if (at == slot) removeRun(ti, slot);
        return at == slot;
    });
}

void ActionManager::removeActionByTag(int tag, const Node* target)
{
    Busy busy(*this);
    uint32_t ti = find(target);
    if (ti == kNone) return;
    forEachRun(ti, [&](uint32_t slot) {
        if (head(slot)->source->getTag() != tag) return false;
        removeRun(ti, slot);
        return true;
    });
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target)
{
    Busy busy(*this);
    uint32_t ti = find(target);
    if (ti == kNone) return;
    forEachRun(ti, [&](uint32_t slot) {
        if (head(slot)->source->getTag() == tag) removeRun(ti, slot);
        return false;
    });
}

void ActionManager::removeAllActionsFromTarget(const Node* target)
{
    uint32_t ti = find(target);
    if (ti == kNone) return;
    Busy busy(*this);
    forEachRun(ti, [&](uint32_t slot) {
        removeRun(ti, slot);
        return false;
    });
}

void ActionManager::removeAllActions()
{
    Busy busy(*this);
    for (uint32_t ti = 0; ti < _targets.size(); ++ti)
        if (!_targets[ti].dead)
            forEachRun(ti, [&](uint32_t slot) {
                removeRun(ti, slot);
                return false;
            });
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    uint32_t ti = find(target);
    if (ti == kNone) return nullptr;
    Action* found = nullptr;
    forEachRun(ti, [&](uint32_t slot) {
        Action* a = head(slot)->source;
        if (a->getTag() == tag) found = a;
        return found != nullptr;
    });
    return found;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    uint32_t ti = find(target);
    return ti == kNone ? 0 : _targets[ti].runs;
}

std::size_t ActionManager::getNumberOfRunningActions() const
{
    std::size_t n = 0;
    for (const Target& t : _targets)
        if (!t.dead) n += t.runs;
    return n;
}

void ActionManager::pauseTarget(const Node* target)
{
    uint32_t ti = find(target);
    if (ti != kNone) _targets[ti].paused = true;
}

void ActionManager::resumeTarget(const Node* target)
{
    uint32_t ti = find(target);
    if (ti != kNone) _targets[ti].paused = false;
}

void ActionManager::finish(uint32_t target, uint32_t slot)
{
    ActionRecord* r = head(slot);
    Node* node = _targets[target].node;
    ActionStepper::stop(r, node);
    Action* handle = r->source;
    // The handle's target is that of its latest run, which may be on another node.
    if (r->kind != RecordKind::Custom && handle->_runner == this && handle->_runSlot == slot) handle->_target = nullptr;
    // stop() may itself have removed it.
    removeRun(target, slot);
}

void ActionManager::stepAdded(uint32_t target, float dt)
{
    _targets[target].stepsAdded = false;
    // By index: a step may add runs and move the list.
    for (std::size_t i = 0; i < _addedCount; ++i) {
        if (_addedRuns[i].target != target || !_addedRuns[i].stepNow) continue;
        _addedRuns[i].stepNow = false;
        const uint32_t slot = kAddedSlot | static_cast<uint32_t>(i);
        ActionRecord* r = head(slot);
        if (r->flags & ActionRecord::kDead) continue;
        if (ActionStepper::stepRun(r, _targets[target].node, dt) && !(head(slot)->flags & ActionRecord::kDead))
            finish(target, slot);
        if (_targets[target].paused || _targets[target].dead) break;
    }
}

void ActionManager::update(float dt)
{
    Busy busy(*this);
    // Nothing moves meanwhile, but the target list may grow, so targets are reached by index after
    // every step. A run added during the pass is stepped in it when its node's turn is still to come
    // (after the node's other runs); otherwise, and on a node new to the manager, from the next pass.
    const std::size_t targetCount = _targets.size();
    _passEnd = static_cast<uint32_t>(targetCount);
    static_assert(offsetof(Target, stepsAdded) == offsetof(Target, paused) + 3, "flagWord covers the four flags");
    auto stepTarget = [&](std::size_t i) __attribute__((always_inline)) {
        const Target& t = _targets[i];
        const auto ti = static_cast<uint32_t>(i);
        if (t.flagWord() == 0 && t.count > 0) {
            // The commonest of all: a move repeated for ever, alone on a node, calling nothing of the
            // game's. Tested first, with one word for the target's flags.
            ActionRecord* r = &_records[t.first];
            if (r->shape == ActionRecord::kForeverMove && r->size == t.count && !(r->flags & ActionRecord::kDead)) {
                _stepping = ti;
                records::stepForeverMove(r, t.node, dt);
                return;
            }
        }
        if (t.dead || t.paused) return;
        _stepping = ti;
        Node* node = t.node;
        const uint32_t first = t.first;
        if (!t.stepsAdded && t.count > 0 && _records[first].size == t.count) {
            // One run. A flight whose calls come after its move (a bullet's) only moves the node until
            // then; a run that calls nothing of the game's never adds or removes anything. Neither needs
            // the bookkeeping below (but the target list may grow: `t` is not read after a step).
            ActionRecord* r = &_records[first];
            if (r->flags & ActionRecord::kDead) return;
            if (r->shape == ActionRecord::kSequenceMove && records::stepSequenceMove(r, node, dt)) return;
            if (!t.callsOut) {
                bool done;
                switch (r->shape) {
                case ActionRecord::kForeverMove: records::stepForeverMove(r, node, dt); return;
                case ActionRecord::kMove: done = records::stepMove(r, node, dt); break;
                default: done = ActionStepper::stepRun(r, node, dt); break;
                }
                if (done && !(r->flags & ActionRecord::kDead)) finish(ti, first);
                return;
            }
        }
        // A run that calls the game may have the node removed and released; others only set its fields.
        const bool hold = _targets[i].callsOut;
        if (hold) node->retain();
        const uint32_t end = _targets[i].first + _targets[i].count;
        for (uint32_t at = _targets[i].first; at < end;) {
            ActionRecord* r = &_records[at];
            const uint32_t size = r->size;
            if (!(r->flags & ActionRecord::kDead)) {
                if (ActionStepper::stepRun(r, node, dt) && !(r->flags & ActionRecord::kDead)) finish(ti, at);
                if (_targets[i].paused || _targets[i].dead) break;
            }
            at += size;
        }
        if (_targets[i].stepsAdded && !_targets[i].paused && !_targets[i].dead) {
            const bool holdAdded = !hold && _targets[i].callsOut;
            if (holdAdded) node->retain();
            stepAdded(ti, dt);
            if (holdAdded) node->release();
        }
        if (hold) node->release();
    };
    walkFetchingAhead(std::size_t{0}, targetCount, [&](std::size_t i) { return _targets[i].node; },
                      [&](std::size_t i) __attribute__((always_inline)) {
                          stepTarget(i);
                          return i;
                      });
    _stepping = kNone;
}

void ActionManager::settle()
{
    mergeAdded();
    if (_deadRecords * 4 > _records.size() || _deadTargets * 4 > _targets.size()) sweep();
    // Last, one by one: a release may run destructors that add or remove actions (and settle again).
    while (!_deferredReleases.empty()) {
        Action* a = _deferredReleases.back();
        _deferredReleases.pop_back();
        a->release();
    }
}

void ActionManager::mergeAdded()
{
    for (std::size_t i = 0; i < _addedCount; ++i) {
        AddedRun& run = _addedRuns[i];
        const ActionRecord& r = run.records.front();
        if (r.flags & ActionRecord::kDead) continue;
        uint32_t at = growTarget(run.target);
        _records.insert(_records.end(), run.records.begin(), run.records.end());
        _targets[run.target].count += r.size;
        moveSlot(r.source, kAddedSlot | static_cast<uint32_t>(i), at);
    }
    _addedCount = 0;
}

void ActionManager::sweep()
{
    // Live runs copied in target order, so that a step walks the records straight through again.
    _scratch.clear();
    _scratch.reserve(_records.size() - std::min(_deadRecords, _records.size()));
    uint32_t kept = 0;
    for (uint32_t i = 0; i < _targets.size(); ++i) {
        Target t = _targets[i];
        if (t.dead) continue;
        const auto first = static_cast<uint32_t>(_scratch.size());
        t.callsOut = false;
        for (uint32_t at = t.first; at < t.first + t.count; at += _records[at].size) {
            const ActionRecord& r = _records[at];
            if (r.flags & ActionRecord::kDead) continue;
            moveSlot(r.source, at, static_cast<uint32_t>(_scratch.size()));
            t.callsOut |= (r.flags & ActionRecord::kCallsOut) != 0;
            _scratch.insert(_scratch.end(), _records.begin() + at, _records.begin() + at + r.size);
        }
        t.first = first;
        t.count = static_cast<uint32_t>(_scratch.size()) - first;
        if (kept != i) _byTarget.set(t.node, kept);
        _targets[kept++] = t;
    }
    _targets.resize(kept);
    _records.swap(_scratch);
    _deadRecords = 0;
    _deadTargets = 0;
}

}  // namespace engine
