#pragma once

#include "platform/core/Export.h"
#include "platform/core/FrameAllocator.h"
#include "platform/io/Path.h"
#include "platform/core/RefCount.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace Tess::Dom {

struct TreeNode;

// A small document object model for tickets, schemas and settings documents.
//
// A Node is either a document node (what parseDocument and loadDocument give:
// name() "ROOT", its children the top-level elements) or an element. Every
// Node of one document shares that document: a child obtained from a parent
// keeps the whole document alive after the parent's SmartPtr is gone. child()
// makes a new Node object on each call; two Nodes may stand for the same
// element.
//
// Parsing is strict and bounded, for documents that come from outside (tickets
// handed over by an application): exactly one document element, no DOCTYPE
// (so no entity declaration is ever followed), only the five predefined
// entities (&lt; &gt; &amp; &apos; &quot;) and character references are
// expanded and any other reference is refused, at most 256 nested elements and
// 16 MiB of text. The text is taken as UTF-8. Comments are kept (toXml writes
// them back) but are not children; processing instructions are dropped.
//
// Not thread-safe: the Nodes of one document must be used by one thread at a
// time, reading included (child() keeps a position cache).
class TESS_API Node : public RefCount {
public:
    // Largest document text parseDocument and loadDocument accept, in bytes.
    static constexpr std::size_t kMaxTextBytes = std::size_t{16} * 1024 * 1024;
    // Deepest element nesting accepted; the document element is at depth 1.
    static constexpr std::size_t kMaxDepth = 256;
    // The name of a document node.
    static constexpr std::string_view kDocumentName = "ROOT";

    // A new element, the root of a document of its own: <prefix:name
    // xmlns:prefix="URI">. namespaceName is either a URI or one of the short
    // names "psk" (Print Schema keywords), "psf" (Print Schema framework),
    // "xsi" (XML Schema instance) or "xsd" (XML Schema). An empty prefix gives
    // an unprefixed name and a default xmlns declaration when namespaceName is
    // not empty. DomError when name or prefix is not a valid name without a
    // colon, or when a prefix is given without a namespace.
    static SmartPtr<Node> makeElement(std::string_view name, std::string_view prefix,
                                      std::string_view namespaceName);
    // Parses a whole document; the result is its document node. DomError (one
    // line: what is wrong and the byte offset in xmlText) when the text is
    // malformed or refused as described above.
    static SmartPtr<Node> parseDocument(std::string_view xmlText);
    // Reads and parses a file. ResourceError naming the path when it cannot be
    // opened or read or is not a regular file (a FIFO or device is refused
    // without waiting for data); DomError as parseDocument, with the path in
    // the message.
    static SmartPtr<Node> loadDocument(const Path& path);

    ~Node() override;

    bool isDocument() const;
    // The element name without its prefix; "ROOT" for a document node.
    String name() const;
    // The element name with its prefix as written; "ROOT" for a document node.
    String qualifiedName() const;
    // The namespace of the element's prefix (or of the default namespace when
    // it has none), from the xmlns declarations on it and its ancestors; ""
    // when none is declared, and for a document node.
    String namespaceUri() const;

    // Element children only: text, CDATA and comments are skipped. Asking
    // again costs constant time, plus the children appended since.
    std::size_t childCount() const;
    // The element child at index, from 0; null when out of range. Walking the
    // children in order costs constant time per step.
    SmartPtr<Node> child(std::size_t index) const;

    // Attributes by qualified name, exactly as written ("xmlns:psf", "name").
    // A document node has none.
    bool hasAttribute(std::string_view name) const;
    // The attribute's value; "" when absent.
    String attribute(std::string_view name) const;
    // The element's own character data (text and CDATA children, not those of
    // descendants), concatenated; "" for a document node.
    String text() const;

    // Appends a new last child element with the given qualified name ("name"
    // or "prefix:name") and returns it. A document node takes one only while
    // it has no element. DomError for an invalid name.
    SmartPtr<Node> appendElement(std::string_view qualifiedName);
    // Sets or replaces an attribute. DomError on a document node, for an
    // invalid name, or for a value holding a character XML 1.0 cannot carry
    // (NUL and the control characters other than tab, line feed and carriage
    // return).
    void setAttribute(std::string_view name, std::string_view value);
    // Replaces the element's character data (its child elements stay);
    // empty text removes it. DomError as setAttribute.
    void setText(std::string_view text);

    // The node and its subtree as a document: an XML declaration naming
    // UTF-8, then the elements indented by two spaces, ending with a line
    // feed. An element that uses namespace declarations of its ancestors
    // carries them in its own start tag. A document node gives its whole
    // document.
    String toXml() const;

private:
    struct Document;

    Node(std::shared_ptr<Document> document, TreeNode* node) noexcept;
    // Parses text; source (a path, or empty) starts every error message.
    static SmartPtr<Node> parse(std::string_view text, std::string_view source);

    std::shared_ptr<Document> document_;
    TreeNode* node_;
    // Last element child handed out by child(), so that walking the children
    // in order does not rescan them. Elements are never removed, so a cached
    // position stays right while children are appended.
    mutable std::size_t cachedIndex_ = 0;
    mutable TreeNode* cachedChild_ = nullptr;
    // The element children counted so far and the last of them: a count
    // goes on from there, so asking again costs only what was appended since.
    mutable std::size_t counted_ = 0;
    mutable TreeNode* countedLast_ = nullptr;
};

} // namespace Tess::Dom
