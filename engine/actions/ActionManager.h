#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

// Steps every running action once per frame. Actions may be added or removed from inside a step.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();

    void update(float dt);

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    std::size_t getNumberOfRunningActions() const;

    // Targets with actions, including those whose last action was removed since the last step.
    std::size_t getRecordCount() const;

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

private:
    // A target's actions in the order they were added, one reference each; null while a removal waits
    // for the end of the step. Nearly every target runs a single action, so the first one lives in the
    // record itself and the rest, when there are any, in a separate list.
    class Slots {
    public:
        std::size_t size() const { return _size; }
        Action* first() const { return _first; }
        Action* operator[](std::size_t i) const { return i == 0 ? _first : (*_more)[i - 1]; }
        Action*& operator[](std::size_t i) { return i == 0 ? _first : (*_more)[i - 1]; }
        void push_back(Action* action);
        void erase(std::size_t i);
        void removeNulls();
        bool contains(const Action* action) const;
        bool allNull() const;

    private:
        Action* _first = nullptr;
        std::unique_ptr<std::vector<Action*>> _more;
        uint32_t _size = 0;
    };

    // Records live by value in one array, in the order their targets got their first action, so a
    // step walks memory straight through; the map holds their indices.
    struct Record {
        Node* target;
        Slots actions;
        bool paused;
        bool dead;
    };
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t find(const Node* target) const;
    // Takes the action out of its slot; the caller hands it to releaseAction once done with the record.
    Action* takeAt(std::size_t record, std::size_t index);
    void releaseAction(Action* action);
    void dropRecord(std::size_t record);
    void stepActions(std::size_t record, float dt);
    // An action is done: stop it and take it out.
    void finish(std::size_t record, std::size_t index, Action* action);
    void compact();

    std::unordered_map<const Node*, std::size_t> _byTarget;
    std::vector<Record> _records;
    // Actions removed while a step runs, released when the pass is over: the action being stepped, or
    // one that another action's step just removed, must outlive the call it is in.
    std::vector<Action*> _deferredReleases;
    bool _updating = false;
    bool _needsCompact = false;
};

}  // namespace engine
