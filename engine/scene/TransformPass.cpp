#include "scene/TransformPass.h"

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
    _root = root;
    _generation = Node::_treeGeneration;
}

void TransformPass::run(Node* root, const AffineTransform& view, bool all)
{
    if (root != _root || _generation != Node::_treeGeneration) rebuild(root);
    const AffineTransform& last = _view;
    all = all || view.a != last.a || view.b != last.b || view.c != last.c || view.d != last.d || view.tx != last.tx ||
          view.ty != last.ty;
    _view = view;

    Entry* entries = _entries.data();
    const std::size_t n = _entries.size();
    Node* r = entries[0].node;
    entries[0].changed = all || r->_modelViewDirty;
    if (entries[0].changed) {
        r->_modelView = view.concat(r->getNodeToParentTransform());
        r->_modelViewDirty = false;
    }
    for (std::size_t i = 1; i < n; ++i) {
        Entry& e = entries[i];
        const Entry& parent = entries[e.parent];
        Node* node = e.node;
        e.changed = parent.changed | node->_modelViewDirty;
        if (e.changed) {
            node->_modelView = parent.node->_modelView.concat(node->getNodeToParentTransform());
            node->_modelViewDirty = false;
        }
    }
}

}  // namespace engine
