#include "platform/io/Dom.h"

#include "platform/core/Exception.h"
#include "platform/io/FileRead.h"
#include "platform/io/XmlCharacters.h"
#include "platform/io/XmlNamespaces.h"
#include "platform/text/CodePoint.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <pugixml.hpp>
#include <string>

namespace Tess::Dom {

// One document shared by all its Nodes. A parsed document is parsed in place:
// its names and values point into `buffer`, which therefore outlives `xml`
// (members are destroyed in reverse order).
struct Node::Document {
    Vector<char> buffer;
    pugi::xml_document xml;
};

namespace {

constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

// Comments are kept so that toXml gives them back; whitespace is kept only when
// it is an element's whole content (a value of one blank is a value). Entity
// references are left alone by the parser and expanded by Checker, which
// refuses every one but the predefined five.
constexpr unsigned kParseOptions = pugi::parse_fragment | pugi::parse_declaration | pugi::parse_doctype |
                                   pugi::parse_comments | pugi::parse_cdata | pugi::parse_eol |
                                   pugi::parse_wconv_attribute | pugi::parse_ws_pcdata_single;

std::string_view localPart(std::string_view qualified)
{
    const std::size_t colon = qualified.find(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

// A piece of document text fit for a one-line message.
std::string excerpt(std::string_view text)
{
    constexpr std::size_t kMax = 32;
    std::string shown(text.substr(0, kMax));
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20)
            c = '?';
    }
    if (text.size() > kMax)
        shown += "...";
    return shown;
}

// The code point of a character reference body ("#65", "#x41"); 0 when it is
// malformed or too large.
std::uint32_t characterReference(std::string_view body)
{
    const bool hex = body.size() > 1 && body[1] == 'x';
    const std::string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty())
        return 0;
    std::uint32_t code = 0;
    for (char c : digits) {
        std::uint32_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<std::uint32_t>(c - '0');
        else if (hex && c >= 'a' && c <= 'f')
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F')
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        else
            return 0;
        code = code * (hex ? 16U : 10U) + digit;
        if (code > 0x10FFFF)
            return 0;
    }
    return code;
}

[[noreturn]] void refuse(std::string_view source, std::size_t offset, std::string_view what)
{
    std::string message;
    if (!source.empty()) {
        message.append(source);
        message += ": ";
    }
    message += "XML error at byte " + std::to_string(offset) + ": ";
    message.append(what);
    throw DomError(message);
}

// Checks a freshly parsed document for what the parser lets through (DOCTYPE,
// references to entities other than the predefined five, several document
// elements, text outside them, duplicate attributes, too deep nesting) and
// expands the accepted references.
class Checker {
public:
    Checker(std::string_view text, const Vector<char>& buffer, std::string_view source)
        : text_(text), buffer_(buffer), source_(source)
    {
    }

    void check(pugi::xml_document& document) const
    {
        const std::size_t start = text_.substr(0, 3) == kUtf8Bom ? 3 : 0;
        std::size_t elements = 0;
        Vector<pugi::xml_node> dropped;
        for (pugi::xml_node node : document.children()) {
            switch (node.type()) {
            case pugi::node_declaration:
                if (node != document.first_child() || offsetOf(node.name()) != start + 2)
                    fail(offsetOf(node.name()), "XML declaration not at the start of the document");
                dropped.push_back(node);  // toXml writes its own
                break;
            case pugi::node_pcdata: {
                const std::string_view value = node.value();
                if (!std::all_of(value.begin(), value.end(), isXmlSpace))
                    fail(offsetOf(node.value()), "text outside the document element");
                dropped.push_back(node);
                break;
            }
            case pugi::node_cdata:
                fail(offsetOf(node.value()), "CDATA outside the document element");
            case pugi::node_element:
                if (++elements > 1)
                    fail(offsetOf(node.name()), "a second document element");
                checkElementTree(node);
                break;
            case pugi::node_doctype:
                fail(offsetOf(node.value()), "DOCTYPE refused (no entity or type declarations are accepted)");
            default:
                break;
            }
        }
        if (elements == 0)
            fail(text_.size(), "no document element");
        for (const pugi::xml_node& node : dropped)
            document.remove_child(node);
    }

private:
    [[noreturn]] void fail(std::size_t offset, std::string_view what) const { refuse(source_, offset, what); }

    // Byte offset in the text of a name or value of the parsed tree; parsing in
    // place leaves them where they were in the text.
    std::size_t offsetOf(const char* pointer) const
    {
        const char* begin = buffer_.data();
        if (pointer >= begin && pointer < begin + buffer_.size())
            return static_cast<std::size_t>(pointer - begin);
        return 0;
    }

    // Offset in the text of the count-th (from 0) byte c at or after start.
    // The parser only ever drops carriage returns and turns white space into
    // spaces, so the count-th '&' or '<' of a parsed value is the count-th one
    // after the value's start in the text.
    std::size_t rawOffset(std::size_t start, char c, std::size_t count) const
    {
        std::size_t at = text_.find(c, start);
        for (; count > 0 && at != std::string_view::npos; --count)
            at = text_.find(c, at + 1);
        return at == std::string_view::npos ? start : at;
    }

    void checkElementTree(pugi::xml_node top) const
    {
        checkAttributes(top);
        pugi::xml_node node = top.first_child();
        std::size_t depth = 2;  // of `node`, the document element being at 1
        while (node) {
            switch (node.type()) {
            case pugi::node_element:
                if (depth > Node::kMaxDepth)
                    fail(offsetOf(node.name()),
                         "elements nested deeper than " + std::to_string(Node::kMaxDepth));
                checkAttributes(node);
                break;
            case pugi::node_pcdata:
                checkText(node, true);
                break;
            case pugi::node_cdata:
                checkText(node, false);
                break;
            case pugi::node_declaration:
                fail(offsetOf(node.name()), "XML declaration not at the start of the document");
            case pugi::node_doctype:
                fail(offsetOf(node.value()), "DOCTYPE refused");
            default:
                break;
            }
            if (node.type() == pugi::node_element && node.first_child()) {
                node = node.first_child();
                ++depth;
                continue;
            }
            while (!node.next_sibling()) {
                node = node.parent();
                --depth;
                if (node == top)
                    return;
            }
            node = node.next_sibling();
        }
    }

    void checkText(pugi::xml_node node, bool parsed) const
    {
        const std::string_view value = node.value();
        const std::size_t start = offsetOf(node.value());
        checkCharacters(value, start);
        if (!parsed)
            return;
        if (const std::size_t end = value.find("]]>"); end != std::string_view::npos)
            fail(text_.find("]]>", start), "']]>' in text");
        if (value.find('&') != std::string_view::npos)
            node.set_value(expand(value, start).c_str());
    }

    void checkAttributes(pugi::xml_node element) const
    {
        Vector<std::string_view> names;
        for (pugi::xml_attribute attribute : element.attributes()) {
            names.emplace_back(attribute.name());
            const std::string_view value = attribute.value();
            const std::size_t start = offsetOf(attribute.value());
            checkCharacters(value, start);
            if (value.find('<') != std::string_view::npos)
                fail(rawOffset(start, '<', 0), "'<' in an attribute value");
            if (value.find('&') != std::string_view::npos)
                attribute.set_value(expand(value, start).c_str());
        }
        if (names.size() < 2)
            return;
        std::sort(names.begin(), names.end());
        const auto twice = std::adjacent_find(names.begin(), names.end());
        if (twice == names.end())
            return;
        // The second one of the name, for the offset.
        pugi::xml_attribute repeated = element.attribute(twice->data()).next_attribute();
        while (repeated && std::string_view(repeated.name()) != *twice)
            repeated = repeated.next_attribute();
        fail(offsetOf(repeated.name()), "attribute '" + excerpt(*twice) + "' given twice");
    }

    void checkCharacters(std::string_view value, std::size_t start) const
    {
        const auto bad = std::find_if(value.begin(), value.end(), isXmlForbiddenByte);
        if (bad == value.end())
            return;
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(*bad)));
        fail(text_.find(*bad, start), std::string("control character ") + hex + " not allowed in XML");
    }

    // The value with its references expanded: the five predefined entities
    // and character references of XML characters. Anything else is refused.
    String expand(std::string_view value, std::size_t start) const
    {
        String out;
        out.reserve(value.size());
        std::size_t count = 0;  // references seen so far
        std::size_t done = 0;
        for (std::size_t amp = value.find('&'); amp != std::string_view::npos;
             amp = value.find('&', done), ++count) {
            out.append(value.substr(done, amp - done));
            const std::size_t semicolon = value.find(';', amp);
            if (semicolon == std::string_view::npos)
                fail(rawOffset(start, '&', count), "'&' that starts no reference");
            const std::string_view body = value.substr(amp + 1, semicolon - amp - 1);
            if (body == "lt") {
                out += '<';
            } else if (body == "gt") {
                out += '>';
            } else if (body == "amp") {
                out += '&';
            } else if (body == "apos") {
                out += '\'';
            } else if (body == "quot") {
                out += '"';
            } else if (!body.empty() && body.front() == '#') {
                const std::uint32_t code = characterReference(body);
                if (!isXmlChar(code))
                    fail(rawOffset(start, '&', count),
                         "character reference '&" + excerpt(body) + ";' to no XML character");
                appendUtf8(out, code);
            } else {
                fail(rawOffset(start, '&', count),
                     "entity reference '&" + excerpt(body) +
                         ";' refused (only &lt; &gt; &amp; &apos; &quot; and character references are expanded)");
            }
            done = semicolon + 1;
        }
        out.append(value.substr(done));
        return out;
    }

    std::string_view text_;
    const Vector<char>& buffer_;
    std::string_view source_;
};

pugi::xml_node firstElement(pugi::xml_node parent)
{
    pugi::xml_node node = parent.first_child();
    while (node && node.type() != pugi::node_element)
        node = node.next_sibling();
    return node;
}

pugi::xml_node nextElement(pugi::xml_node node)
{
    node = node.next_sibling();
    while (node && node.type() != pugi::node_element)
        node = node.next_sibling();
    return node;
}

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
    const auto bad = std::find_if(text.begin(), text.end(), isXmlForbiddenByte);
    if (bad != text.end())
        throw DomError(std::string(what) + " holds control character " +
                       std::to_string(static_cast<unsigned char>(*bad)) + ", which XML cannot carry");
}

class StringWriter : public pugi::xml_writer {
public:
    explicit StringWriter(String& out) : out_(out) {}
    void write(const void* data, std::size_t size) override { out_.append(static_cast<const char*>(data), size); }

private:
    String& out_;
};

String save(const pugi::xml_node& node)
{
    String out(kDeclaration);
    StringWriter writer(out);
    node.print(writer, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return out;
}

} // namespace

Node::Node(std::shared_ptr<Document> document, pugi::xml_node_struct* node) noexcept
    : document_(std::move(document)), node_(node)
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
    String qualified(prefix);
    if (!prefix.empty())
        qualified += ':';
    qualified += name;
    pugi::xml_node element = document->xml.append_child(qualified.c_str());
    if (!uri.empty()) {
        String declaration(prefix.empty() ? "xmlns" : "xmlns:");
        declaration += prefix;
        element.append_attribute(declaration.c_str()).set_value(String(uri).c_str());
    }
    return SmartPtr<Node>(new Node(std::move(document), element.internal_object()));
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
    return pugi::xml_node(node_).type() == pugi::node_document;
}

String Node::name() const
{
    if (isDocument())
        return String(kDocumentName);
    return String(localPart(pugi::xml_node(node_).name()));
}

String Node::qualifiedName() const
{
    if (isDocument())
        return String(kDocumentName);
    return String(pugi::xml_node(node_).name());
}

String Node::namespaceUri() const
{
    if (isDocument())
        return String();
    const std::string_view qualified = pugi::xml_node(node_).name();
    const std::size_t colon = qualified.find(':');
    const std::string_view prefix = colon == std::string_view::npos ? std::string_view() : qualified.substr(0, colon);
    if (prefix == "xml")
        return String(kXmlNamespaceUri);
    String declaration(prefix.empty() ? "xmlns" : "xmlns:");
    declaration += prefix;
    for (pugi::xml_node node(node_); node.type() == pugi::node_element; node = node.parent()) {
        if (const pugi::xml_attribute attribute = node.attribute(declaration.c_str()))
            return String(attribute.value());
    }
    return String();
}

std::size_t Node::childCount() const
{
    pugi::xml_node node = countedLast_ != nullptr ? nextElement(pugi::xml_node(countedLast_))
                                                  : firstElement(pugi::xml_node(node_));
    for (; node; node = nextElement(node)) {
        ++counted_;
        countedLast_ = node.internal_object();
    }
    return counted_;
}

SmartPtr<Node> Node::child(std::size_t index) const
{
    pugi::xml_node node;
    std::size_t at = 0;
    if (cachedChild_ != nullptr && cachedIndex_ <= index) {
        node = pugi::xml_node(cachedChild_);
        at = cachedIndex_;
    } else {
        node = firstElement(pugi::xml_node(node_));
    }
    for (; node && at < index; ++at)
        node = nextElement(node);
    if (!node)
        return {};
    cachedChild_ = node.internal_object();
    cachedIndex_ = index;
    return SmartPtr<Node>(new Node(document_, node.internal_object()));
}

bool Node::hasAttribute(std::string_view name) const
{
    if (isDocument() || name.find('\0') != std::string_view::npos)
        return false;
    return static_cast<bool>(pugi::xml_node(node_).attribute(String(name).c_str()));
}

String Node::attribute(std::string_view name) const
{
    if (isDocument() || name.find('\0') != std::string_view::npos)
        return String();
    return String(pugi::xml_node(node_).attribute(String(name).c_str()).value());
}

String Node::text() const
{
    String out;
    if (isDocument())
        return out;
    for (pugi::xml_node node : pugi::xml_node(node_).children()) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            out += node.value();
    }
    return out;
}

SmartPtr<Node> Node::appendElement(std::string_view qualifiedName)
{
    if (!isXmlQualifiedName(qualifiedName))
        throw DomError("element name '" + excerpt(qualifiedName) + "' is not a valid name");
    pugi::xml_node parent(node_);
    if (isDocument() && firstElement(parent))
        throw DomError("a document holds one element; '" + excerpt(qualifiedName) + "' cannot be added");
    pugi::xml_node element = parent.append_child(String(qualifiedName).c_str());
    return SmartPtr<Node>(new Node(document_, element.internal_object()));
}

void Node::setAttribute(std::string_view name, std::string_view value)
{
    if (isDocument())
        throw DomError("a document node has no attributes");
    if (!isXmlQualifiedName(name))
        throw DomError("attribute name '" + excerpt(name) + "' is not a valid name");
    checkValueText(value, "attribute '" + excerpt(name) + "'");
    pugi::xml_node element(node_);
    const String key(name);
    pugi::xml_attribute attribute = element.attribute(key.c_str());
    if (!attribute)
        attribute = element.append_attribute(key.c_str());
    attribute.set_value(String(value).c_str());
}

void Node::setText(std::string_view text)
{
    if (isDocument())
        throw DomError("a document node has no text");
    checkValueText(text, "text");
    pugi::xml_node element(node_);
    for (pugi::xml_node node = element.first_child(); node;) {
        const pugi::xml_node next = node.next_sibling();
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            element.remove_child(node);
        node = next;
    }
    if (!text.empty())
        element.prepend_child(pugi::node_pcdata).set_value(String(text).c_str());
}

String Node::toXml() const
{
    const pugi::xml_node node(node_);
    if (isDocument())
        return save(node);
    // A copy in a document of its own, carrying the namespace declarations it
    // inherits (the nearest one of each prefix).
    pugi::xml_document copy;
    pugi::xml_node element = copy.append_copy(node);
    for (pugi::xml_node ancestor = node.parent(); ancestor.type() == pugi::node_element;
         ancestor = ancestor.parent()) {
        for (const pugi::xml_attribute attribute : ancestor.attributes()) {
            const std::string_view name = attribute.name();
            const bool declaration = name == "xmlns" || name.substr(0, 6) == "xmlns:";
            if (declaration && !element.attribute(attribute.name()))
                element.append_attribute(attribute.name()).set_value(attribute.value());
        }
    }
    return save(copy);
}

SmartPtr<Node> Node::parse(std::string_view text, std::string_view source)
{
    if (text.size() > kMaxTextBytes)
        refuse(source, kMaxTextBytes,
               "document over the limit of " + std::to_string(kMaxTextBytes) + " bytes");
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
        refuse(source, nul, "NUL character");

    auto document = std::make_shared<Document>();
    // The terminating NUL belongs to the buffer handed to the parser: without
    // it, text ending the buffer would lose its last character.
    document->buffer.reserve(text.size() + 1);
    document->buffer.assign(text.begin(), text.end());
    document->buffer.push_back('\0');
    const pugi::xml_parse_result result = document->xml.load_buffer_inplace(
        document->buffer.data(), document->buffer.size(), kParseOptions, pugi::encoding_utf8);
    if (!result)
        refuse(source, static_cast<std::size_t>(std::max<std::ptrdiff_t>(result.offset, 0)),
               result.description());
    Checker(text, document->buffer, source).check(document->xml);
    pugi::xml_node_struct* root = document->xml.internal_object();
    return SmartPtr<Node>(new Node(std::move(document), root));
}

} // namespace Tess::Dom
