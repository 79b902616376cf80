#include "platform/io/DomParse.h"

#include "platform/io/DomReferences.h"
#include "platform/io/DomRefusal.h"
#include "platform/io/XmlCharacters.h"

#include <algorithm>
#include <pugixml.hpp>
#include <string>

namespace Tess::Dom {
namespace {

// Comments are kept so that toXml gives them back; whitespace is kept only when
// it is an element's whole content (a value of one blank is a value). Entity
// references are left alone by pugixml and expanded by Builder, which refuses
// every one but the predefined five.
constexpr unsigned kParseOptions = pugi::parse_fragment | pugi::parse_declaration | pugi::parse_doctype |
                                   pugi::parse_comments | pugi::parse_cdata | pugi::parse_eol |
                                   pugi::parse_wconv_attribute | pugi::parse_ws_pcdata_single;

// Copies pugixml's tree into ours, refusing a DOCTYPE and checking on the way
// what pugixml lets through in names and values (control characters, '<' in attribute values,
// "]]>" in text) and expanding the accepted references.
class Builder {
public:
    Builder(std::string_view text, const Vector<char>& buffer, std::string_view source, const ParseRules& rules)
        : text_(text), buffer_(buffer), source_(source), rules_(rules)
    {
    }

    void build(const pugi::xml_document& document, Tree& tree) const
    {
        pugi::xml_node node = document.first_child();
        TreeNode* parent = &tree.document();
        while (node) {
            TreeNode* made = copy(node, tree, *parent);
            if (made != nullptr && node.first_child()) {
                node = node.first_child();
                parent = made;
                continue;
            }
            while (!node.next_sibling() && node.parent() != document) {
                node = node.parent();
                parent = parent->parent;
            }
            node = node.next_sibling();
        }
    }

private:
    [[noreturn]] void fail(std::size_t offset, std::string_view what) const { refuse(source_, offset, what); }

    // The node's copy, appended to parent; null for what is dropped.
    TreeNode* copy(pugi::xml_node node, Tree& tree, TreeNode& parent) const
    {
        switch (node.type()) {
        case pugi::node_element: {
            TreeNode& element = tree.append(parent, TreeKind::Element);
            element.name = node.name();
            element.offset = offsetOf(node.name());
            for (const pugi::xml_attribute attribute : node.attributes())
                element.attributes.push_back(copy(attribute));
            return &element;
        }
        case pugi::node_pcdata:
            return &withValue(tree.append(parent, TreeKind::Text), node, inElement(parent), true);
        case pugi::node_cdata:
            return &withValue(tree.append(parent, TreeKind::Cdata), node, inElement(parent), false);
        case pugi::node_comment: {
            TreeNode& comment = tree.append(parent, TreeKind::Comment);
            comment.value = node.value();
            return &comment;
        }
        case pugi::node_declaration: {
            TreeNode& declaration = tree.append(parent, TreeKind::Declaration);
            declaration.offset = offsetOf(node.name());
            return &declaration;
        }
        case pugi::node_doctype:
            // Refused where it stands, before anything after it is looked at.
            fail(offsetOf(node.value()), kDoctypeRefused);
        default:
            return nullptr;
        }
    }

    static bool inElement(const TreeNode& parent) { return parent.kind == TreeKind::Element; }

    // Character data outside the document element is taken as it stands: the
    // checks refuse it unless it is blank.
    TreeNode& withValue(TreeNode& made, pugi::xml_node node, bool check, bool parsed) const
    {
        const std::string_view value = node.value();
        const std::size_t start = offsetOf(node.value());
        made.offset = start;
        if (!check) {
            made.value = value;
            return made;
        }
        checkCharacters(value, start);
        if (parsed) {
            if (value.find("]]>") != std::string_view::npos)
                fail(text_.find("]]>", start), kCdataEndInText);
            made.value = expand(value, start);
        } else {
            made.value = value;
        }
        return made;
    }

    TreeAttribute copy(pugi::xml_attribute attribute) const
    {
        const std::string_view value = attribute.value();
        const std::size_t start = offsetOf(attribute.value());
        checkCharacters(value, start);
        if (value.find('<') != std::string_view::npos)
            fail(rawOffset(start, '<', 0), kLessThanInAttribute);
        return TreeAttribute{String(attribute.name()), expand(value, start), offsetOf(attribute.name())};
    }

    // Byte offset in the text of a name or value of pugixml's tree; parsing
    // in place leaves them where they were in the text.
    std::size_t offsetOf(const char* pointer) const
    {
        const char* begin = buffer_.data();
        if (pointer >= begin && pointer < begin + buffer_.size())
            return static_cast<std::size_t>(pointer - begin);
        return 0;
    }

    // Offset in the text of the count-th (from 0) byte c at or after start.
    // pugixml only ever drops carriage returns and turns white space into
    // spaces, so the count-th '&' or '<' of a parsed value is the count-th one
    // after the value's start in the text.
    std::size_t rawOffset(std::size_t start, char c, std::size_t count) const
    {
        std::size_t at = text_.find(c, start);
        for (; count > 0 && at != std::string_view::npos; --count)
            at = text_.find(c, at + 1);
        return at == std::string_view::npos ? start : at;
    }

    void checkCharacters(std::string_view value, std::size_t start) const
    {
        const auto bad = std::find_if(value.begin(), value.end(), isXmlForbiddenByte);
        if (bad != value.end())
            fail(text_.find(*bad, start), controlCharacterRefused(*bad));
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
                fail(rawOffset(start, '&', count), kBareAmpersand);
            const std::string_view body = value.substr(amp + 1, semicolon - amp - 1);
            switch (appendReference(body, rules_.controlCharacterReferences, out)) {
            case ReferenceOutcome::Expanded:
                break;
            case ReferenceOutcome::CharacterRefused:
                fail(rawOffset(start, '&', count), characterReferenceRefused(body));
            case ReferenceOutcome::EntityRefused:
                fail(rawOffset(start, '&', count), entityReferenceRefused(body));
            }
            done = semicolon + 1;
        }
        out.append(value.substr(done));
        return out;
    }

    std::string_view text_;
    const Vector<char>& buffer_;
    std::string_view source_;
    const ParseRules& rules_;
};

} // namespace

void parseTree(std::string_view text, std::string_view source, const ParseRules& rules, Tree& tree)
{
    // pugixml parses in place: names and values point into the buffer, which
    // gives their offsets. The terminating NUL belongs to the buffer handed
    // to it: without it, text ending the buffer would lose its last character.
    Vector<char> buffer;
    buffer.reserve(text.size() + 1);
    buffer.assign(text.begin(), text.end());
    buffer.push_back('\0');
    pugi::xml_document document;
    const pugi::xml_parse_result result =
        document.load_buffer_inplace(buffer.data(), buffer.size(), kParseOptions, pugi::encoding_utf8);
    if (!result)
        refuse(source, static_cast<std::size_t>(std::max<std::ptrdiff_t>(result.offset, 0)), result.description());
    Builder(text, buffer, source, rules).build(document, tree);
}

} // namespace Tess::Dom
