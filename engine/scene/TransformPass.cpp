#include "scene/TransformPass.h"

#include "base/FetchAhead.h"
#include "scene/Node.h"

namespace engine {

void TransformPass::rebuild(Node* root)
{
    // Depth first, children in their order: a tree built child by child lies in memory much as the
    // loop walks it.
    _entries.clear();
    _stack.clear();
    _stack.push_back(Entry{root, 0, 0});
    while (!_stack.empty()) {
        Entry e = _stack.back();
        _stack.pop_back();
        const auto self = static_cast<uint32_t>(_entries.size());
        _entries.push_back(e);
        const std::vector<Node*>& children = e.node->_children.raw();
        for (auto it = children.rbegin(); it != children.rend(); ++it) _stack.push_back(Entry{*it, self, 0});
        // Nodes drawn with this node's transform without being its children.
        _owned.clear();
        e.node->collectOwnedNodes(_owned);
        for (auto it = _owned.rbegin(); it != _owned.rend(); ++it) _stack.push_back(Entry{*it, self, 0});
    }
    // Subtree ends, from the leaves up: each entry's subtree is the run of entries that follows it.
    const auto n = static_cast<uint32_t>(_entries.size());
    for (uint32_t i = 0; i < n; ++i) _entries[i].end = i + 1;
    for (uint32_t i = n; i-- > 1;) {
        Entry& parent = _entries[_entries[i].parent];
        if (_entries[i].end > parent.end) parent.end = _entries[i].end;
    }
    _changed.assign(n, 0);
    _root = root;
    _generation = Node::_treeGeneration;
}

void TransformPass::run(Node* root, const AffineTransform& view, bool all)
{
    bool rebuilt = false;
    if (root != _root || _generation != Node::_treeGeneration) {
        rebuild(root);
        rebuilt = true;
    }
    const AffineTransform& last = _view;
    all = all || view.a != last.a || view.b != last.b || view.c != last.c || view.d != last.d || view.tx != last.tx ||
          view.ty != last.ty;
    _view = view;
    // Nothing moved, showed or joined since the last run: every model-view it would compute is current.
    const uint64_t epoch = Node::transformEpoch();
    if (!all && !rebuilt && _epoch == epoch) return;
    _epoch = epoch;

    const Entry* entries = _entries.data();
    uint8_t* changed = _changed.data();
    const auto n = static_cast<uint32_t>(_entries.size());
    Node* r = entries[0].node;
    changed[0] = all || r->_modelViewDirty;
    if (changed[0]) {
        r->_modelView = view.concat(r->getNodeToParentTransform());
        r->_modelViewDirty = false;
    }
    // One entry; returns the last entry it covered (a hidden node covers its subtree).
    auto visit = [&](uint32_t i) __attribute__((always_inline)) -> uint32_t {
        const Entry& e = entries[i];
        Node* node = e.node;
        const bool below = changed[e.parent] != 0;
        if (!node->_visible) {
            // Not drawn, so not computed: marked instead when what it hangs from moved.
            node->_modelViewDirty |= below;
            changed[i] = 0;
            return e.end - 1;
        }
        changed[i] = below | node->_modelViewDirty;
        if (changed[i]) {
            const AffineTransform& p = entries[e.parent].node->_modelView;
            if (node->_transformDirty && node->_onlyMoved) {
                // The parent's transform moved by the node's offset: the product with a translation,
                // term for term, without storing the node's own transform (asked for, it is made then).
                const float x = node->_position.x - node->_anchorPointInPoints.x;
                const float y = node->_position.y - node->_anchorPointInPoints.y;
                node->_modelView = AffineTransform{p.a, p.b, p.c, p.d, p.a * x + p.c * y + p.tx, p.b * x + p.d * y + p.ty};
            } else {
                node->_modelView = p.concat(node->getNodeToParentTransform());
            }
            node->_modelViewDirty = false;
        }
        return i;
    };
    walkFetchingAhead(uint32_t{1}, n, [entries](uint32_t i) { return entries[i].node; }, visit);
}

}  // namespace engine
