#include "actions/ActionManager.h"

#include <algorithm>

#include "actions/Action.h"
#include "base/Log.h"
#include "scene/Node.h"

namespace engine {

void ActionManager::Slots::push_back(Action* action)
{
    if (_size == 0) {
        _first = action;
    } else {
        if (!_more) _more = std::make_unique<std::vector<Action*>>();
        _more->push_back(action);
    }
    ++_size;
}

void ActionManager::Slots::erase(std::size_t i)
{
    if (_size > 1) {
        if (i == 0) _first = _more->front();
        _more->erase(_more->begin() + static_cast<std::ptrdiff_t>(i == 0 ? 0 : i - 1));
    } else {
        _first = nullptr;
    }
    --_size;
}

void ActionManager::Slots::removeNulls()
{
    if (_size <= 1) {
        _size = _first ? 1 : 0;
        return;
    }
    std::vector<Action*>& more = *_more;
    more.erase(std::remove(more.begin(), more.end(), nullptr), more.end());
    if (!_first && !more.empty()) {
        _first = more.front();
        more.erase(more.begin());
    }
    _size = static_cast<uint32_t>((_first ? 1 : 0) + more.size());
}

bool ActionManager::Slots::contains(const Action* action) const
{
    if (_size == 0) return false;
    if (_first == action) return true;
    return _size > 1 && std::find(_more->begin(), _more->end(), action) != _more->end();
}

bool ActionManager::Slots::allNull() const
{
    if (_first) return false;
    return _size <= 1 || std::all_of(_more->begin(), _more->end(), [](const Action* a) { return !a; });
}

ActionManager::ActionManager() = default;

ActionManager::~ActionManager()
{
    removeAllActions();
    compact();
}

std::size_t ActionManager::find(const Node* target) const
{
    auto it = _byTarget.find(target);
    return it == _byTarget.end() ? kNone : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    if (!action || !target) return;
    std::size_t r = find(target);
    if (r == kNone) {
        r = _records.size();
        _records.push_back(Record{target, {}, paused, false});
        _byTarget.emplace(target, r);
    }
    if (_records[r].actions.contains(action)) {
        ENGINE_LOG("ActionManager: action already running on this node; ignored");
        return;
    }
    action->retain();
    _records[r].actions.push_back(action);
    action->startWithTarget(target);
}

Action* ActionManager::takeAt(std::size_t r, std::size_t index)
{
    Record& record = _records[r];
    Action* action = record.actions[index];
    if (!action) return nullptr;
    if (_updating) {
        // The pass walks slots by index; they close up when it is over.
        record.actions[index] = nullptr;
        _needsCompact = true;
    } else {
        record.actions.erase(index);
    }
    if (record.actions.allNull()) dropRecord(r);
    return action;
}

void ActionManager::releaseAction(Action* action)
{
    if (_updating)
        _deferredReleases.push_back(action);
    else
        action->release();
}

void ActionManager::dropRecord(std::size_t r)
{
    // Unmapped at once so a new node at the same address starts afresh; swept at the end of the next
    // step, so that removing many nodes one by one stays linear.
    _byTarget.erase(_records[r].target);
    _records[r].dead = true;
    _needsCompact = true;
}

void ActionManager::removeAction(Action* action)
{
    if (!action) return;
    std::size_t r = find(action->getOriginalTarget());
    if (r == kNone) return;
    for (std::size_t i = 0; i < _records[r].actions.size(); ++i) {
        if (_records[r].actions[i] == action) {
            releaseAction(takeAt(r, i));
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, const Node* target)
{
    std::size_t r = find(target);
    if (r == kNone) return;
    for (std::size_t i = 0; i < _records[r].actions.size(); ++i) {
        Action* a = _records[r].actions[i];
        if (a && a->getTag() == tag) {
            releaseAction(takeAt(r, i));
            return;
        }
    }
}

// The loops below index the records afresh after each release: a release can run destructors that add
// actions to other nodes, and the array may move.
void ActionManager::removeAllActionsByTag(int tag, const Node* target)
{
    std::size_t r = find(target);
    if (r == kNone) return;
    for (std::size_t i = _records[r].actions.size(); i-- > 0 && !_records[r].dead;) {
        if (i >= _records[r].actions.size()) continue;
        Action* a = _records[r].actions[i];
        if (a && a->getTag() == tag) releaseAction(takeAt(r, i));
    }
}

void ActionManager::removeAllActionsFromTarget(const Node* target)
{
    std::size_t r = find(target);
    if (r == kNone) return;
    for (std::size_t i = _records[r].actions.size(); i-- > 0 && !_records[r].dead;) {
        if (i >= _records[r].actions.size()) continue;
        if (Action* a = takeAt(r, i)) releaseAction(a);
    }
}

void ActionManager::removeAllActions()
{
    std::vector<const Node*> targets;
    for (const Record& r : _records)
        if (!r.dead) targets.push_back(r.target);
    for (const Node* t : targets) removeAllActionsFromTarget(t);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    std::size_t r = find(target);
    if (r == kNone) return nullptr;
    const Slots& actions = _records[r].actions;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        Action* a = actions[i];
        if (a && a->getTag() == tag) return a;
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    std::size_t r = find(target);
    if (r == kNone) return 0;
    const Slots& actions = _records[r].actions;
    std::size_t n = 0;
    for (std::size_t i = 0; i < actions.size(); ++i)
        if (actions[i]) ++n;
    return n;
}

std::size_t ActionManager::getNumberOfRunningActions() const
{
    std::size_t n = 0;
    for (auto& kv : _byTarget) n += getNumberOfRunningActionsInTarget(kv.first);
    return n;
}

void ActionManager::pauseTarget(const Node* target)
{
    std::size_t r = find(target);
    if (r != kNone) _records[r].paused = true;
}

void ActionManager::resumeTarget(const Node* target)
{
    std::size_t r = find(target);
    if (r != kNone) _records[r].paused = false;
}

void ActionManager::finish(std::size_t r, std::size_t j, Action* action)
{
    action->stop();
    // stop() may itself have removed it.
    const Slots& slots = _records[r].actions;
    if (j < slots.size() && slots[j] == action) releaseAction(takeAt(r, j));
}

void ActionManager::stepActions(std::size_t r, float dt)
{
    const std::size_t actionCount = _records[r].actions.size();
    for (std::size_t j = 0; j < actionCount && !_records[r].dead; ++j) {
        Action* action = _records[r].actions[j];
        if (!action) continue;
        action->step(dt);
        const Record& record = _records[r];
        if (!record.dead && j < record.actions.size() && record.actions[j] == action && action->isDone())
            finish(r, j, action);
        if (_records[r].paused) break;
    }
}

void ActionManager::update(float dt)
{
    _updating = true;
    // Records added during this pass start stepping next frame. A step may add records and move the
    // array, so records are reached by index after every call out.
    const std::size_t recordCount = _records.size();
    for (std::size_t i = 0; i < recordCount; ++i) {
        const Record& record = _records[i];
        if (record.dead || record.paused) continue;
        Node* target = record.target;
        // The node may be removed and released by one of its own actions.
        target->retain();
        // No retain around a step: an action removed while the pass runs is released after it.
        if (record.actions.size() == 1) {
            // The usual case, without the bookkeeping for actions added or removed next to it.
            if (Action* action = record.actions.first()) {
                action->step(dt);
                const Record& after = _records[i];
                if (!after.dead && after.actions.first() == action && action->isDone()) finish(i, 0, action);
            }
        } else {
            stepActions(i, dt);
        }
        target->release();
    }
    _updating = false;
    // Index by index: a release may run destructors that remove further actions (released at once now).
    for (std::size_t k = 0; k < _deferredReleases.size(); ++k) _deferredReleases[k]->release();
    _deferredReleases.clear();
    if (_needsCompact) compact();
}

std::size_t ActionManager::getRecordCount() const { return _records.size(); }

void ActionManager::compact()
{
    _needsCompact = false;
    // In place and in order; only records that move need their index in the map changed.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _records.size(); ++i) {
        if (_records[i].dead) continue;
        _records[i].actions.removeNulls();
        if (kept != i) {
            _records[kept] = std::move(_records[i]);
            _byTarget[_records[kept].target] = kept;
        }
        ++kept;
    }
    _records.erase(_records.begin() + static_cast<std::ptrdiff_t>(kept), _records.end());
}

}  // namespace engine
