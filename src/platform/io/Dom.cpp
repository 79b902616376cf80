/*
 * Keeps an XML document as a tree and hands out Node handles to it. A handle pairs shared
 * ownership of the document with a raw pointer to one tree node, so an edit through one handle is
 * seen through the others. A document starts in makeElement, which builds a single root element,
 * or in parse, where both text and file loading end. The editing methods check names and values
 * before they touch the tree, so a refused call leaves it unchanged. Positions remembered while
 * walking children belong to the handle, not to the document.
 */
#include "platform/io/Dom.h"

#include "platform/core/Exception.h"
#include "platform/io/DomRead.h"
#include "platform/io/DomRefusal.h"
#include "platform/io/DomTree.h"
#include "platform/io/DomWriter.h"
#include "platform/io/FileRead.h"
#include "platform/io/XmlCharacters.h"
#include "platform/io/XmlNamespaces.h"

#include <algorithm>
#include <string>

namespace Tess::Dom {

// One document shared by all its Nodes.
struct Node::Document {
    // Held by value, so the tree lives exactly as long as the last Node sharing this document; the
    // raw node pointers rely on that.
    Tree tree;
};

namespace {

std::string_view localPart(std::string_view qualified)
{
    const std::size_t colon = qualified.find(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

// A name missing from the table is returned as it came, which is how full URIs pass through.
std::string_view namespaceForShortName(std::string_view name)
{
    for (const KnownNamespace& known : kTicketNamespaces) {
        if (name == known.prefix)
            return known.uri;
    }
    return name;
}

void checkValueText(std::string_view text, std::string_view what)
{
    // The message gives the byte as a number because it may not be printable; the cast keeps it
    // from turning negative where char is signed.
    const auto bad = std::find_if(text.begin(), text.end(), isXmlForbiddenByte);
    if (bad != text.end())
        throw DomError(std::string(what) + " holds control character " +
                       std::to_string(static_cast<unsigned char>(*bad)) + ", which XML cannot carry");
}

bool isCharacterData(const TreeNode& node)
{
    return node.kind == TreeKind::Text || node.kind == TreeKind::Cdata;
}

} // namespace

Node::Node(std::shared_ptr<Document> document, TreeNode* node) noexcept : document_(std::move(document)), node_(node)
{
}

Node::~Node() = default;

SmartPtr<Node> Node::makeElement(std::string_view name, std::string_view prefix, std::string_view namespaceName)
{
    if (!isXmlLocalName(name))
        throw DomError("element name '" + excerpt(name) + "' is not a name without a colon");
    if (!prefix.empty() && !isXmlLocalName(prefix))
        throw DomError("namespace prefix '" + excerpt(prefix) + "' is not a name without a colon");
    if (!prefix.empty() && namespaceName.empty())
        throw DomError("namespace prefix '" + excerpt(prefix) + "' given without a namespace");
    const std::string_view uri = namespaceForShortName(namespaceName);
    checkValueText(uri, "namespace name");

    auto document = std::make_shared<Document>();
    TreeNode& element = document->tree.append(document->tree.document(), TreeKind::Element);
    element.name = prefix;
    if (!prefix.empty())
        element.name += ':';
    element.name += name;
    if (!uri.empty()) {
        // A prefix "psf" gives "xmlns:psf"; an empty one leaves plain "xmlns", the default
        // namespace.
        String declaration(prefix.empty() ? "xmlns" : "xmlns:");
        declaration += prefix;
        element.attributes.push_back(TreeAttribute{declaration, String(uri)});
    }
    return SmartPtr<Node>(new Node(std::move(document), &element));
}

SmartPtr<Node> Node::parseDocument(std::string_view xmlText)
{
    return parse(xmlText, "");
}

SmartPtr<Node> Node::loadDocument(const Path& path)
{
    const std::string source(path.native().c_str());
    // One byte past the limit lets parse() report the size in its own words.
    Platform::FileContents contents = Platform::readRegularFile(source.c_str(), kMaxTextBytes + 1);
    if (!contents.wasRead())
        throw ResourceError(source + ": cannot read: " + contents.error);
    return parse(contents.bytes, source);
}

bool Node::isDocument() const
{
    return node_->kind == TreeKind::Document;
}

String Node::name() const
{
    if (isDocument())
        return String(kDocumentName);
    return String(localPart(node_->name));
}

String Node::qualifiedName() const
{
    if (isDocument())
        return String(kDocumentName);
    return node_->name;
}

String Node::namespaceUri() const
{
    if (isDocument())
        return String();
    const std::string_view qualified = node_->name;
    const std::size_t colon = qualified.find(':');
    const std::string_view prefix = colon == std::string_view::npos ? std::string_view() : qualified.substr(0, colon);
    // XML binds this prefix by definition, so it needs no declaration in the tree.
    if (prefix == "xml")
        return String(kXmlNamespaceUri);
    String declaration(prefix.empty() ? "xmlns" : "xmlns:");
    declaration += prefix;
    // Walks outwards from the element itself, so the nearest declaration wins, even one with an
    // empty value. The document node is not an element and ends the walk.
    for (const TreeNode* node = node_; node->kind == TreeKind::Element; node = node->parent) {
        if (const TreeAttribute* attribute = node->findAttribute(declaration))
            return attribute->value;
    }
    return String();
}

std::size_t Node::childCount() const
{
    // Resumes after the last child counted. With three counted and two appended since, the loop
    // starts at the fourth and ends with five. While none has been counted, it starts at the first
    // child.
    TreeNode* node = countedLast_ != nullptr ? nextElement(*countedLast_) : firstElement(*node_);
    for (; node != nullptr; node = nextElement(*node)) {
        ++counted_;
        countedLast_ = node;
    }
    return counted_;
}

SmartPtr<Node> Node::child(std::size_t index) const
{
    TreeNode* node = nullptr;
    std::size_t at = 0;
    // Siblings are followed forwards only, so the cached place helps just for the same or a later
    // index. From a cached 4, index 6 takes two steps, while index 2 starts again at the first
    // child.
    if (cachedChild_ != nullptr && cachedIndex_ <= index) {
        node = cachedChild_;
        at = cachedIndex_;
    } else {
        node = firstElement(*node_);
    }
    for (; node != nullptr && at < index; ++at)
        node = nextElement(*node);
    // Returning before the cache is updated keeps the last good position after an index out of
    // range.
    if (node == nullptr)
        return {};
    cachedChild_ = node;
    cachedIndex_ = index;
    return SmartPtr<Node>(new Node(document_, node));
}

bool Node::hasAttribute(std::string_view name) const
{
    return node_->findAttribute(name) != nullptr;
}

String Node::attribute(std::string_view name) const
{
    const TreeAttribute* attribute = node_->findAttribute(name);
    return attribute != nullptr ? attribute->value : String();
}

String Node::text() const
{
    String out;
    for (const TreeNode* node = node_->firstChild; node != nullptr; node = node->next) {
        if (isCharacterData(*node))
            out += node->value;
    }
    return out;
}

SmartPtr<Node> Node::appendElement(std::string_view qualifiedName)
{
    if (!isXmlQualifiedName(qualifiedName))
        throw DomError("element name '" + excerpt(qualifiedName) + "' is not a valid name");
    // Refuses a second top-level element, since well-formed XML has exactly one.
    if (isDocument() && firstElement(*node_) != nullptr)
        throw DomError("a document holds one element; '" + excerpt(qualifiedName) + "' cannot be added");
    TreeNode& element = document_->tree.append(*node_, TreeKind::Element);
    element.name = qualifiedName;
    return SmartPtr<Node>(new Node(document_, &element));
}

void Node::setAttribute(std::string_view name, std::string_view value)
{
    if (isDocument())
        throw DomError("a document node has no attributes");
    if (!isXmlQualifiedName(name))
        throw DomError("attribute name '" + excerpt(name) + "' is not a valid name");
    checkValueText(value, "attribute '" + excerpt(name) + "'");
    // Overwriting the existing entry keeps its place in the list and prevents a duplicate name,
    // which XML forbids.
    if (TreeAttribute* attribute = node_->findAttribute(name))
        attribute->value = value;
    else
        node_->attributes.push_back(TreeAttribute{String(name), String(value)});
}

void Node::setText(std::string_view text)
{
    if (isDocument())
        throw DomError("a document node has no text");
    // Must come before the loop below: a throw after unlinking would lose the old text.
    checkValueText(text, "text");
    for (TreeNode* node = node_->firstChild; node != nullptr;) {
        // Read before the node is unlinked, so the walk does not depend on what unlinking does to
        // its links.
        TreeNode* next = node->next;
        if (isCharacterData(*node))
            Tree::unlink(*node);
        node = next;
    }
    // The new text goes in front of the remaining children: setting "z" on <a>x<b/>y</a> gives
    // <a>z<b/></a>.
    if (!text.empty())
        document_->tree.prepend(*node_, TreeKind::Text).value = text;
}

String Node::toXml() const
{
    return writeXml(*node_, kUtf8Declaration);
}

SmartPtr<Node> Node::parse(std::string_view text, std::string_view source)
{
    auto document = std::make_shared<Document>();
    readTree(text, source, ParseRules{}, document->tree);
    // Taken before the document is moved from: C++ does not fix the order of arguments, so reading
    // it inside the call could go through an emptied pointer.
    TreeNode* root = &document->tree.document();
    return SmartPtr<Node>(new Node(std::move(document), root));
}

} // namespace Tess::Dom
