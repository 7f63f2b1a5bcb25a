#pragma once

#include <cstddef>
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
    struct Record {
        Node* target;
        std::vector<Action*> actions;  // one reference each; null while a removal waits
        bool paused;
        bool dead;
    };
    Record* find(const Node* target) const;
    void removeAt(Record* record, std::size_t index);
    void dropRecord(Record* record);
    void compact();

    std::unordered_map<const Node*, Record*> _byTarget;
    std::vector<Record*> _records;
    bool _updating = false;
    bool _needsCompact = false;
};

}  // namespace engine
