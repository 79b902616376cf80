/*
 * Keeps the nodes of a document in one deque and links them into a tree through plain pointers.
 * Adding a node stores it at the end of the deque, then joins it to its parent's child list at
 * either end; unlinking changes pointers alone. The element lookups step over text, comments and
 * other kinds.
 */
#include "platform/io/DomTree.h"

namespace Tess::Dom {

TreeAttribute* TreeNode::findAttribute(std::string_view attributeName)
{
    for (TreeAttribute& attribute : attributes) {
        if (attribute.name == attributeName)
            return &attribute;
    }
    return nullptr;
}

const TreeAttribute* TreeNode::findAttribute(std::string_view attributeName) const
{
    return const_cast<TreeNode*>(this)->findAttribute(attributeName);
}

Tree::Tree()
{
    // The document node is made first and nodes are added behind it, so document() can return the
    // front.
    nodes_.emplace_back(TreeKind::Document);
}

TreeNode& Tree::append(TreeNode& parent, TreeKind kind)
{
    // Growing a deque at its end leaves references to its elements valid, so parent and existing
    // links survive this.
    TreeNode& node = nodes_.emplace_back(kind);
    node.parent = &parent;
    node.previous = parent.lastChild;
    if (parent.lastChild != nullptr)
        parent.lastChild->next = &node;
    else
        parent.firstChild = &node;
    parent.lastChild = &node;
    return node;
}

TreeNode& Tree::prepend(TreeNode& parent, TreeKind kind)
{
    TreeNode& node = nodes_.emplace_back(kind);
    node.parent = &parent;
    node.next = parent.firstChild;
    if (parent.firstChild != nullptr)
        parent.firstChild->previous = &node;
    else
        parent.lastChild = &node;
    parent.firstChild = &node;
    return node;
}

void Tree::unlink(TreeNode& node) noexcept
{
    // The document node and a node already taken out have no parent, so unlinking them does
    // nothing.
    TreeNode* parent = node.parent;
    if (parent == nullptr)
        return;
    (node.previous != nullptr ? node.previous->next : parent->firstChild) = node.next;
    (node.next != nullptr ? node.next->previous : parent->lastChild) = node.previous;
    // The node's own children stay attached, so a whole subtree leaves with it.
    node.parent = node.previous = node.next = nullptr;
}

TreeNode* firstElement(const TreeNode& parent) noexcept
{
    TreeNode* node = parent.firstChild;
    while (node != nullptr && node->kind != TreeKind::Element)
        node = node->next;
    return node;
}

TreeNode* nextElement(const TreeNode& node) noexcept
{
    TreeNode* next = node.next;
    while (next != nullptr && next->kind != TreeKind::Element)
        next = next->next;
    return next;
}

} // namespace Tess::Dom
