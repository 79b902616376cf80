#pragma once

// The tree behind Dom::Node, the same on every platform side: each side's
// parser builds it, the shared checks and the writer read it.

#include "platform/core/FrameAllocator.h"

#include <cstddef>
#include <deque>
#include <string_view>

namespace Tess::Dom {

enum class TreeKind {
    Document,     // the one node without a parent
    Element,      // name: the qualified name as written
    Text,         // value: character data, references expanded
    Cdata,        // value: the section's content
    Comment,      // value: between "<!--" and "-->"
    Declaration,  // an XML declaration as a parser met it; never left in a checked tree
};

struct TreeAttribute {
    String name;  // qualified, as written
    String value;
    std::size_t offset = 0;  // of the name in the parsed text; 0 when built
};

// One node, linked to its parent and its neighbours. Nodes are owned by their
// Tree; a node taken out of its parent stays valid until the tree goes.
struct TreeNode {
    explicit TreeNode(TreeKind nodeKind) : kind(nodeKind) {}

    TreeKind kind;
    String name;
    String value;
    Vector<TreeAttribute> attributes;  // in document order, elements only
    // In the parsed text, the byte offset of an element's (or a declaration's)
    // name or of another node's value; 0 when built.
    std::size_t offset = 0;
    TreeNode* parent = nullptr;
    TreeNode* firstChild = nullptr;
    TreeNode* lastChild = nullptr;
    TreeNode* previous = nullptr;
    TreeNode* next = nullptr;

    // The attribute of that qualified name; null when absent.
    TreeAttribute* findAttribute(std::string_view attributeName);
    const TreeAttribute* findAttribute(std::string_view attributeName) const;
};

// A document: its document node and every node made for it.
class Tree {
public:
    Tree();
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    TreeNode& document() { return nodes_.front(); }
    const TreeNode& document() const { return nodes_.front(); }

    // A new last (or first) child of parent.
    TreeNode& append(TreeNode& parent, TreeKind kind);
    TreeNode& prepend(TreeNode& parent, TreeKind kind);
    // Takes node out of its parent; its memory stays until the tree goes.
    static void unlink(TreeNode& node) noexcept;

private:
    std::deque<TreeNode> nodes_;  // a deque keeps every node where it was made
};

// The first element child of parent, and the element after node among its
// siblings; null when there is none.
TreeNode* firstElement(const TreeNode& parent) noexcept;
TreeNode* nextElement(const TreeNode& node) noexcept;

} // namespace Tess::Dom
