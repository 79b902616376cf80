/*
 * Refuses documents that are too large, hold a NUL or break the rules of a well-formed tree, and
 * leaves an accepted one without its declaration and top-level blanks. The two text checks run
 * first, then the parser fills the tree, then the checker walks what was built. The document's own
 * children are judged one by one, and the document element's subtree is walked without recursion.
 * Every refusal is raised as a DomError through refuse(), so reaching the end means the tree
 * passed.
 */
#include "platform/io/DomRead.h"
#include "platform/io/DomParse.h"

#include "platform/io/Dom.h"
#include "platform/io/DomRefusal.h"
#include "platform/io/XmlCharacters.h"

#include <algorithm>
#include <string>

namespace Tess::Dom {
namespace {

// Checks a freshly parsed tree for what a parser lets through (several document elements, text outside them, duplicate attributes, too
// deep nesting) and drops the declaration and top-level blanks.
class Checker {
public:
    Checker(std::string_view text, std::string_view source) : text_(text), source_(source) {}

    void check(Tree& tree) const
    {
        TreeNode& document = tree.document();
        // Node offsets count from the start of the text, byte order mark included, so a leading
        // mark moves the one place where a declaration may stand.
        const std::size_t start = text_.substr(0, kUtf8Bom.size()) == kUtf8Bom ? kUtf8Bom.size() : 0;
        std::size_t elements = 0;
        // Unlinking clears a node's next pointer, which the loop still has to follow, so the nodes
        // are collected here and taken out afterwards.
        Vector<TreeNode*> dropped;
        for (TreeNode* node = document.firstChild; node != nullptr; node = node->next) {
            switch (node->kind) {
            case TreeKind::Declaration:
                // A declaration's offset is that of its name, two bytes after "<?": 2 in plain
                // text, 5 after the three-byte mark. A blank before it shifts the offset and is
                // refused even if the parser kept no node for it.
                if (node != document.firstChild || node->offset != start + 2)
                    fail(node->offset, kLateDeclaration);
                dropped.push_back(node);  // the writer puts its own
                break;
            case TreeKind::Text:
                if (!std::all_of(node->value.begin(), node->value.end(), isXmlSpace))
                    fail(node->offset, kTextOutsideDocument);
                dropped.push_back(node);
                break;
            case TreeKind::Cdata:
                // fail() does not return, so control cannot run on into the next case.
                fail(node->offset, "CDATA outside the document element");
            case TreeKind::Element:
                if (++elements > 1)
                    fail(node->offset, kSecondDocumentElement);
                checkElementTree(*node);
                break;
            default:
                break;
            }
        }
        if (elements == 0)
            fail(text_.size(), "no document element");
        for (TreeNode* node : dropped)
            Tree::unlink(*node);
    }

private:
    [[noreturn]] void fail(std::size_t offset, std::string_view what) const { refuse(source_, offset, what); }

    void checkElementTree(const TreeNode& top) const
    {
        checkAttributes(top);
        const TreeNode* node = top.firstChild;
        std::size_t depth = 2;  // of `node`, the document element being at 1
        while (node != nullptr) {
            switch (node->kind) {
            case TreeKind::Element:
                // Depth is tested for elements alone: text directly inside an element at the limit
                // passes, a further element there does not.
                if (depth > Node::kMaxDepth)
                    fail(node->offset, nestedTooDeep());
                checkAttributes(*node);
                break;
            case TreeKind::Declaration:
                fail(node->offset, kLateDeclaration);
            default:
                break;
            }
            if (node->kind == TreeKind::Element && node->firstChild != nullptr) {
                node = node->firstChild;
                ++depth;
                continue;
            }
            // Climbs until an ancestor has a next sibling. The test for top comes before its own
            // next is read, so the walk stays inside the document element.
            while (node->next == nullptr) {
                node = node->parent;
                --depth;
                if (node == &top)
                    return;
            }
            node = node->next;
        }
    }

    void checkAttributes(const TreeNode& element) const
    {
        if (element.attributes.size() < 2)
            return;
        // Sorting views brings equal names together and leaves the attributes themselves in
        // document order.
        Vector<std::string_view> names;
        for (const TreeAttribute& attribute : element.attributes)
            names.emplace_back(attribute.name);
        std::sort(names.begin(), names.end());
        // Finds the first repeated name in sorted order, not in document order: for b, a, b, a it
        // is a, reported at the fourth attribute.
        const auto twice = std::adjacent_find(names.begin(), names.end());
        if (twice == names.end())
            return;
        // The second one of the name, for the offset.
        const auto first = std::find_if(element.attributes.begin(), element.attributes.end(),
                                        [&](const TreeAttribute& attribute) { return attribute.name == *twice; });
        // The name is known to occur twice, so neither search can run off the end.
        const auto second = std::find_if(first + 1, element.attributes.end(),
                                         [&](const TreeAttribute& attribute) { return attribute.name == *twice; });
        fail(second->offset, attributeGivenTwice(*twice));
    }

    std::string_view text_;
    std::string_view source_;
};

} // namespace

void readTree(std::string_view text, std::string_view source, const ParseRules& rules, Tree& tree)
{
    // A text of exactly the limit is accepted. The limit itself serves as the offset, being the
    // first byte too many.
    if (text.size() > Node::kMaxTextBytes)
        refuse(source, Node::kMaxTextBytes,
               "document over the limit of " + std::to_string(Node::kMaxTextBytes) + " bytes");
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
        refuse(source, nul, "NUL character");
    parseTree(text, source, rules, tree);
    Checker(text, source).check(tree);
}

} // namespace Tess::Dom
