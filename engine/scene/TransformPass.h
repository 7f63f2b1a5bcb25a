#pragma once

#include <cstdint>
#include <vector>

#include "base/Types.h"

namespace engine {

class Node;

// Computes the model-views of a tree in one loop over its nodes in tree order (parents before their
// children), only where a node's own transform or an ancestor's changed. The order is an index of
// the tree, rebuilt when any tree gains or loses a node; reordering siblings by z keeps it valid, as
// only parents need to come first. Drawing keeps its own walk in z order and reads what this wrote.
//
// Hidden subtrees are passed over, as drawing passes over them; a hidden node below a change is left
// marked, so that it is brought up to date once it shows again.
class TransformPass {
public:
    // `view` is what the root is drawn under; a different one than last time recomputes every node, and
    // so does `all`.
    void run(Node* root, const AffineTransform& view, bool all);
    // Nodes in the index after the last run.
    std::size_t size() const { return _entries.size(); }

private:
    struct Entry {
        Node* node;
        uint32_t parent;  // index of the parent's entry
        uint32_t end;     // one past the last entry of this node's subtree
    };
    void rebuild(Node* root);

    std::vector<Entry> _entries;
    std::vector<uint8_t> _changed;  // per entry: the model-view was recomputed in this run
    std::vector<Entry> _stack;
    std::vector<Node*> _owned;
    Node* _root = nullptr;
    uint64_t _generation = 0;
    uint64_t _epoch = 0;  // Node::transformEpoch() at the last run
    AffineTransform _view;
};

}  // namespace engine
