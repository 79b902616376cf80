/*
 * Writes a tree, or one element of it, as indented XML text. A single loop goes down through first
 * children and back up through parents, with no recursion, writing start tags on the way down and
 * end tags on the way up. Between nodes it carries a small set of flags saying whether a line feed
 * and indentation are due. Character data clears them, because added blanks there would change the
 * content.
 */
#include "platform/io/DomWriter.h"

#include <cstddef>

namespace Tess::Dom {
namespace {

// What goes before the next node: a line feed, the indentation, both or none.
constexpr unsigned kNewLine = 1;
constexpr unsigned kIndent = 2;
constexpr std::string_view kIndentStep = "  ";

enum class Context { Text, Attribute };

void writeEscaped(String& out, std::string_view value, Context context)
{
    for (const char c : value) {
        // Unsigned, so that the bytes of multi-byte UTF-8 characters do not count as control
        // characters.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>' && context == Context::Text) {
            // Escaping this in text keeps a literal "]]>" from appearing there, which XML forbids.
            out += "&gt;";
        } else if (c == '"' && context == Context::Attribute) {
            out += "&quot;";
        } else if (byte < 0x20 && (context == Context::Attribute || (c != '\t' && c != '\n' && c != '\r'))) {
            out += "&#";
            // The byte is below 32, so two digits are enough: a tab, 9, becomes "&#09;".
            out += static_cast<char>('0' + byte / 10);
            out += static_cast<char>('0' + byte % 10);
            out += ';';
        } else {
            out += c;
        }
    }
}

void writeCdata(String& out, std::string_view value)
{
    std::size_t done = 0;
    // For "a]]>b" the first section holds "a]]" and the second ">b". The body runs once even for
    // an empty value, which gives one empty section.
    do {
        out += "<![CDATA[";
        // "]]>" would end the section: "]]" closes this one, ">" opens the next.
        const std::size_t end = value.find("]]>", done);
        const std::size_t upTo = end == std::string_view::npos ? value.size() : end + 2;
        out.append(value.substr(done, upTo - done));
        out += "]]>";
        done = upTo;
    } while (done < value.size());
}

void writeComment(String& out, std::string_view value)
{
    out += "<!--";
    for (std::size_t at = 0; at < value.size(); ++at) {
        out += value[at];
        // XML allows neither "--" inside a comment nor a '-' right before its end: "a--b" becomes
        // "a- -b", and a final '-' gets a space.
        if (value[at] == '-' && (at + 1 == value.size() || value[at + 1] == '-'))
            out += ' ';
    }
    out += "-->";
}

void writeIndent(String& out, std::size_t depth)
{
    for (std::size_t level = 0; level < depth; ++level)
        out.append(kIndentStep);
}

void writeAttribute(String& out, const TreeAttribute& attribute)
{
    out += ' ';
    out += attribute.name;
    out += "=\"";
    writeEscaped(out, attribute.value, Context::Attribute);
    out += '"';
}

bool isNamespaceDeclaration(std::string_view name)
{
    return name == "xmlns" || name.substr(0, 6) == "xmlns:";
}

// The start tag; true when the element has children to write next.
bool writeStartTag(String& out, const TreeNode& element, bool carryDeclarations)
{
    out += '<';
    out += element.name;
    for (const TreeAttribute& attribute : element.attributes)
        writeAttribute(out, attribute);
    if (carryDeclarations) {
        // An element written alone loses its ancestors, and prefixes declared on them would be
        // unbound. The walk goes outwards, so the first declaration met for a name is the nearest;
        // names already written, or present on the element itself, are skipped.
        Vector<std::string_view> written;
        for (const TreeNode* ancestor = element.parent; ancestor != nullptr && ancestor->kind == TreeKind::Element;
             ancestor = ancestor->parent) {
            for (const TreeAttribute& attribute : ancestor->attributes) {
                if (!isNamespaceDeclaration(attribute.name) || element.findAttribute(attribute.name) != nullptr)
                    continue;
                bool nearer = false;
                for (const std::string_view name : written)
                    nearer = nearer || name == attribute.name;
                if (nearer)
                    continue;
                written.push_back(attribute.name);
                writeAttribute(out, attribute);
            }
        }
    }
    if (element.firstChild == nullptr) {
        // Returning false tells the caller that the tag is complete and no end tag will follow.
        out += " />";
        return false;
    }
    out += '>';
    return true;
}

void writeEndTag(String& out, const TreeNode& element)
{
    out += "</";
    out += element.name;
    out += '>';
}

} // namespace

String writeXml(const TreeNode& top, std::string_view declaration)
{
    String out(declaration);
    const bool wholeDocument = top.kind == TreeKind::Document;
    // The nodes at depth 0: the document's children, or the element alone.
    const TreeNode* node = wholeDocument ? top.firstChild : &top;
    std::size_t depth = 0;
    // No line feed is due before the first node, since the declaration brings its own.
    unsigned before = kIndent;
    while (node != nullptr) {
        if (node->kind == TreeKind::Text || node->kind == TreeKind::Cdata) {
            // Character data is written where it stands, and what follows it
            // in the same parent goes on directly.
            if (node->kind == TreeKind::Text)
                writeEscaped(out, node->value, Context::Text);
            else
                writeCdata(out, node->value);
            // Only the next node or end tag is affected: with text x, then b and c, b follows x
            // directly and c gets its own line.
            before = 0;
        } else {
            if ((before & kNewLine) != 0)
                out += '\n';
            if ((before & kIndent) != 0)
                writeIndent(out, depth);
            // Set before going down, so a first child starts on a new line: a holding an empty b
            // is written on three lines.
            before = kNewLine | kIndent;
            if (node->kind == TreeKind::Element) {
                if (writeStartTag(out, *node, !wholeDocument && depth == 0)) {
                    node = node->firstChild;
                    ++depth;
                    continue;
                }
            } else if (node->kind == TreeKind::Comment) {
                writeComment(out, node->value);
            }
        }
        // On to the next sibling, closing the elements left on the way up.
        for (;;) {
            if (depth == 0) {
                // An element written alone ends the loop here, so its siblings in the tree are
                // left out.
                node = wholeDocument ? node->next : nullptr;
                break;
            }
            if (node->next != nullptr) {
                node = node->next;
                break;
            }
            // Depth drops before the indentation, which lines the end tag up with its start tag.
            node = node->parent;
            --depth;
            if ((before & kNewLine) != 0)
                out += '\n';
            if ((before & kIndent) != 0)
                writeIndent(out, depth);
            writeEndTag(out, *node);
            before = kNewLine | kIndent;
        }
    }
    if ((before & kNewLine) != 0)
        out += '\n';
    return out;
}

} // namespace Tess::Dom
