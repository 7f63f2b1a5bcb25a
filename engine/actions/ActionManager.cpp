#include "actions/ActionManager.h"

#include <algorithm>

#include "actions/Action.h"
#include "base/Log.h"
#include "scene/Node.h"

namespace engine {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager()
{
    removeAllActions();
    compact();
}

ActionManager::Record* ActionManager::find(const Node* target) const
{
    auto it = _byTarget.find(target);
    return it == _byTarget.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    if (!action || !target) return;
    Record* record = find(target);
    if (!record) {
        record = new Record{target, {}, paused, false};
        _byTarget.emplace(target, record);
        _records.push_back(record);
    }
    if (std::find(record->actions.begin(), record->actions.end(), action) != record->actions.end()) {
        ENGINE_LOG("ActionManager: action already running on this node; ignored");
        return;
    }
    action->retain();
    record->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAt(Record* record, std::size_t index)
{
    Action* action = record->actions[index];
    if (!action) return;
    if (_updating) {
        record->actions[index] = nullptr;
        _needsCompact = true;
    } else {
        record->actions.erase(record->actions.begin() + static_cast<std::ptrdiff_t>(index));
    }
    action->release();
    bool empty = std::all_of(record->actions.begin(), record->actions.end(), [](Action* a) { return !a; });
    if (empty) dropRecord(record);
}

void ActionManager::dropRecord(Record* record)
{
    // Unmapped at once so a new node at the same address starts afresh; freed when no step runs.
    _byTarget.erase(record->target);
    record->dead = true;
    // Swept at the end of the next step: removing many nodes one by one stays linear.
    _needsCompact = true;
}

void ActionManager::removeAction(Action* action)
{
    if (!action) return;
    Record* record = find(action->getOriginalTarget());
    if (!record) return;
    for (std::size_t i = 0; i < record->actions.size(); ++i) {
        if (record->actions[i] == action) {
            removeAt(record, i);
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, const Node* target)
{
    Record* record = find(target);
    if (!record) return;
    for (std::size_t i = 0; i < record->actions.size(); ++i) {
        Action* a = record->actions[i];
        if (a && a->getTag() == tag) {
            removeAt(record, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target)
{
    Record* record = find(target);
    if (!record) return;
    for (std::size_t i = record->actions.size(); i-- > 0;) {
        Action* a = record->actions[i];
        if (a && a->getTag() == tag) {
            removeAt(record, i);
            if (record->dead) return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(const Node* target)
{
    Record* record = find(target);
    if (!record) return;
    for (std::size_t i = record->actions.size(); i-- > 0;) {
        if (record->actions[i]) removeAt(record, i);
        if (record->dead) return;
    }
}

void ActionManager::removeAllActions()
{
    std::vector<const Node*> targets;
    for (Record* r : _records)
        if (!r->dead) targets.push_back(r->target);
    for (const Node* t : targets) removeAllActionsFromTarget(t);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    Record* record = find(target);
    if (!record) return nullptr;
    for (Action* a : record->actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    Record* record = find(target);
    if (!record) return 0;
    return static_cast<std::size_t>(std::count_if(record->actions.begin(), record->actions.end(), [](Action* a) { return a; }));
}

std::size_t ActionManager::getNumberOfRunningActions() const
{
    std::size_t n = 0;
    for (auto& kv : _byTarget) n += getNumberOfRunningActionsInTarget(kv.first);
    return n;
}

void ActionManager::pauseTarget(const Node* target)
{
    if (Record* r = find(target)) r->paused = true;
}

void ActionManager::resumeTarget(const Node* target)
{
    if (Record* r = find(target)) r->paused = false;
}

void ActionManager::update(float dt)
{
    _updating = true;
    // Records added during this pass start stepping next frame.
    std::size_t recordCount = _records.size();
    for (std::size_t i = 0; i < recordCount; ++i) {
        Record* record = _records[i];
        if (record->dead || record->paused) continue;
        Node* target = record->target;
        // The node may be removed and released by one of its own actions.
        target->retain();
        std::size_t actionCount = record->actions.size();
        for (std::size_t j = 0; j < actionCount && !record->dead; ++j) {
            Action* action = record->actions[j];
            if (!action) continue;
            action->retain();
            action->step(dt);
            if (!record->dead && j < record->actions.size() && record->actions[j] == action && action->isDone()) {
                action->stop();
                removeAt(record, j);
            }
            action->release();
            if (record->paused) break;
        }
        target->release();
    }
    _updating = false;
    if (_needsCompact) compact();
}

std::size_t ActionManager::getRecordCount() const { return _records.size(); }

void ActionManager::compact()
{
    _needsCompact = false;
    for (Record* r : _records)
        if (!r->dead) r->actions.erase(std::remove(r->actions.begin(), r->actions.end(), nullptr), r->actions.end());
    auto dead = std::stable_partition(_records.begin(), _records.end(), [](Record* r) { return !r->dead; });
    for (auto it = dead; it != _records.end(); ++it) delete *it;
    _records.erase(dead, _records.end());
}

}  // namespace engine

