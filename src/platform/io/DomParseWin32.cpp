#include "platform/io/DomParse.h"

#include "platform/core/ComRef.h"

#include "platform/io/Dom.h"
#include "platform/io/DomReferences.h"
#include "platform/io/DomRefusal.h"
#include "platform/io/XmlCharacters.h"
#include "platform/text/TextConversion.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <windows.h>
#include <objidl.h>
#include <shlwapi.h>
#include <xmllite.h>

namespace Tess::Dom {
namespace {

using Tess::Platform::ComRef;

// xmllite.dll comes with Windows, but MinGW has no import library for it: its
// two entries are looked up once and the library stays loaded.
using CreateXmlReaderEntry = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);
using CreateInputEntry = HRESULT(WINAPI*)(IUnknown*, IMalloc*, LPCWSTR, BOOL, LPCWSTR, IXmlReaderInput**);

struct XmlLite {
    CreateXmlReaderEntry createReader = nullptr;
    CreateInputEntry createInput = nullptr;
};

const XmlLite& xmlLite()
{
    static const XmlLite entries = [] {
        XmlLite found;
        if (HMODULE module = LoadLibraryW(L"xmllite.dll")) {
            found.createReader =
                reinterpret_cast<CreateXmlReaderEntry>(reinterpret_cast<void*>(GetProcAddress(module, "CreateXmlReader")));
            found.createInput = reinterpret_cast<CreateInputEntry>(
                reinterpret_cast<void*>(GetProcAddress(module, "CreateXmlReaderInputWithEncodingName")));
        }
        return found;
    }();
    return entries;
}

constexpr std::string_view kCdataOpen = "<![CDATA[";
constexpr std::string_view kCommentOpen = "<!--";

String narrow(LPCWSTR wide, UINT length)
{
    return toNarrow(std::u16string_view(reinterpret_cast<const char16_t*>(wide), length));
}

// Reads the text with XmlLite into the tree. XmlLite gives the structure:
// elements, their attributes' names, where each piece of character data
// starts; its refusals are worded here as the pugixml side words the same
// faults, with byte offsets computed from its line and column. The values of
// text and attributes are taken from the text itself, by XML's rules (line
// ends, attribute white space, references, characters XML cannot carry), as
// the pugixml side takes them: Wine's XmlLite expands undeclared entities and
// references to no XML character, turns a reference to a carriage return into
// a space and keeps tabs and line ends in attribute values.
class Reader {
public:
    Reader(std::string_view text, std::string_view source, const ParseRules& rules)
        : text_(text), source_(source), rules_(rules)
    {
    }

    void read(Tree& tree)
    {
        // Wine's XmlLite reads nothing from a document that opens with white
        // space, so the reader starts past it (and past a byte order mark);
        // positions are counted from there. A declaration after it is still
        // a late one, which the shared checks refuse by its offset. Blank
        // text is left to the shared checks ("no document element"), text
        // before the first markup refused here: XmlLite skips it.
        skip_ = startOfMarkup(text_);
        if (skip_ == std::string_view::npos)
            return;
        cursor_ = skip_;
        if (text_[skip_] != '<')
            fail(skip_, kTextOutsideDocument);
        const XmlLite& entries = xmlLite();
        if (entries.createReader == nullptr)
            fail(0, "XmlLite (xmllite.dll) is not available");
        ComRef<IStream> stream;
        const std::string forXmlLite = withControlReferencesHidden(text_.substr(skip_));
        const std::string_view markup = forXmlLite;
        *stream.out() = SHCreateMemStream(reinterpret_cast<const BYTE*>(markup.data()), static_cast<UINT>(markup.size()));
        ComRef<IXmlReader> reader;
        if (stream.get() == nullptr || FAILED(entries.createReader(__uuidof(IXmlReader), reinterpret_cast<void**>(reader.out()), nullptr)))
            fail(0, "XmlLite reader could not be made");
        reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit);
        // Several top-level elements and text beside them are read, so that
        // the shared checks refuse them in their own words.
        reader->SetProperty(XmlReaderProperty_ConformanceLevel, XmlConformanceLevel_Fragment);
        reader->SetProperty(XmlReaderProperty_MaxElementDepth, Node::kMaxDepth + 2);
        // The text is UTF-8 whatever its declaration says.
        ComRef<IXmlReaderInput> input;
        if (entries.createInput != nullptr &&
            SUCCEEDED(entries.createInput(stream.get(), nullptr, L"utf-8", FALSE, nullptr, input.out())))
            reader->SetInput(input.get());
        else
            reader->SetInput(stream.get());

        TreeNode* parent = &tree.document();
        bool blankPending = false;
        String blank;
        std::size_t blankOffset = 0;
        XmlNodeType type = XmlNodeType_None;
        HRESULT result = S_OK;
        while ((result = reader->Read(&type)) == S_OK) {
            const bool blankBefore = blankPending;
            blankPending = false;
            switch (type) {
            case XmlNodeType_Element: {
                const std::size_t at = markupStart();
                TreeNode& element = tree.append(*parent, TreeKind::Element);
                element.offset = at + 1;
                element.name = qualifiedName(*reader.get());
                if (depth_ + 1 > Node::kMaxDepth)
                    fail(element.offset, nestedTooDeep());
                if (depth_ == 0)
                    ++documentElements_;
                const Vector<RawAttribute> raw = attributesOfTag(at);
                std::size_t index = 0;
                for (HRESULT more = reader->MoveToFirstAttribute(); more == S_OK;
                     more = reader->MoveToNextAttribute(), ++index) {
                    if (index == raw.size())
                        fail(element.offset, "attributes XmlLite reads are not in the tag");
                    element.attributes.push_back(
                        TreeAttribute{qualifiedName(*reader.get()), attributeValue(raw[index]), raw[index].name});
                }
                reader->MoveToElement();
                if (!reader->IsEmptyElement()) {
                    parent = &element;
                    ++depth_;
                }
                cursor_ = endOfStartTag(at);
                break;
            }
            case XmlNodeType_EndElement:
                // Wine's XmlLite closes the elements left open at the end.
                if (text_.compare(markupStart(), 2, "</") != 0)
                    fail(text_.empty() ? 0 : text_.size() - 1, kTagsMismatch);
                // White space is kept only as an element's whole content.
                if (blankBefore && parent->firstChild == nullptr) {
                    TreeNode& text = tree.append(*parent, TreeKind::Text);
                    text.value = blank;
                    text.offset = blankOffset;
                }
                parent = parent->parent;
                --depth_;
                cursor_ = pastMarkup(markupStart(), ">");
                break;
            case XmlNodeType_Whitespace:
            case XmlNodeType_Text: {
                // One run of character data, however XmlLite splits it: from
                // the end of the markup before it to the next markup.
                const std::size_t at = cursor_;
                if (at >= text_.size() || text_[at] == '<')
                    break;
                cursor_ = std::min(text_.find('<', at), text_.size());
                const std::string_view raw = text_.substr(at, cursor_ - at);
                String run = textValue(at, cursor_);
                if (std::all_of(raw.begin(), raw.end(), isXmlSpace)) {
                    blankPending = true;
                    blank = std::move(run);
                    blankOffset = at;
                    break;
                }
                TreeNode& made = tree.append(*parent, TreeKind::Text);
                made.offset = at;
                made.value = std::move(run);
                break;
            }
            case XmlNodeType_CDATA:
            case XmlNodeType_Comment: {
                const bool cdata = type == XmlNodeType_CDATA;
                const std::size_t at = markupStart();
                TreeNode& made = tree.append(*parent, cdata ? TreeKind::Cdata : TreeKind::Comment);
                made.offset = at + (cdata ? kCdataOpen.size() : kCommentOpen.size());
                made.value = value(*reader.get());
                if (cdata && depth_ > 0)
                    checkCharacters(made.value, made.offset);
                cursor_ = pastMarkup(made.offset, cdata ? "]]>" : "-->");
                break;
            }
            case XmlNodeType_XmlDeclaration: {
                TreeNode& declaration = tree.append(*parent, TreeKind::Declaration);
                declaration.offset = markupStart() + 2;
                cursor_ = pastMarkup(declaration.offset, "?>");
                break;
            }
            case XmlNodeType_ProcessingInstruction:
                cursor_ = pastMarkup(markupStart() + 2, "?>");
                break;  // dropped
            default:
                break;
            }
        }
        if (FAILED(result))
            refuseFor(result, position(*reader.get()));
        if (depth_ > 0)
            fail(text_.empty() ? 0 : text_.size() - 1, kTagsMismatch);
    }

private:
    [[noreturn]] void fail(std::size_t offset, std::string_view what) const { refuse(source_, offset, what); }

    static String qualifiedName(IXmlReader& reader)
    {
        LPCWSTR name = nullptr;
        UINT length = 0;
        reader.GetQualifiedName(&name, &length);
        return narrow(name, length);
    }

    static String value(IXmlReader& reader)
    {
        LPCWSTR text = nullptr;
        UINT length = 0;
        reader.GetValue(&text, &length);
        return narrow(text, length);
    }

    // Where the markup of the node XmlLite has just read starts: its '<' at
    // or after the end of what was read before. (Wine's XmlLite gives the
    // line and column of a run of text near its end, not its start, so the
    // text is followed here, node by node, in document order.)
    std::size_t markupStart() const { return std::min(text_.find('<', cursor_), text_.size()); }

    // Past the end marker of a piece of markup that starts at or before from.
    std::size_t pastMarkup(std::size_t from, std::string_view end) const
    {
        const std::size_t at = text_.find(end, std::min(from, text_.size()));
        return at == std::string_view::npos ? text_.size() : at + end.size();
    }

    // Past the '>' of the start tag at `at`, attribute values skipped whole.
    std::size_t endOfStartTag(std::size_t at) const
    {
        while (at < text_.size() && text_[at] != '>') {
            if (text_[at] == '"' || text_[at] == '\'') {
                at = text_.find(text_[at], at + 1);
                if (at == std::string_view::npos)
                    return text_.size();
            }
            ++at;
        }
        return std::min(at + 1, text_.size());
    }

    // The value of the character data from start to end: line ends as line
    // feeds, references expanded.
    String textValue(std::size_t start, std::size_t end) const
    {
        String out;
        for (std::size_t at = start; at < end;) {
            if (text_.compare(at, 3, "]]>") == 0)
                fail(at, kCdataEndInText);
            at = take(at, end, '\n', out);
        }
        return out;
    }

    // Where an attribute of a start tag stands in the text: its name's
    // offset, and its value's between the quotes.
    struct RawAttribute {
        std::size_t name = 0;
        std::size_t valueStart = 0;
        std::size_t valueEnd = 0;
    };

    // The attributes of the start tag at `at`, in their order. (Wine's
    // XmlLite gives attributes' lines and columns near the end of the tag.)
    Vector<RawAttribute> attributesOfTag(std::size_t at) const
    {
        Vector<RawAttribute> found;
        const auto skipSpace = [&] {
            while (at < text_.size() && isXmlSpace(text_[at]))
                ++at;
        };
        const auto skipName = [&] {
            while (at < text_.size() && !isXmlSpace(text_[at]) && text_[at] != '=' && text_[at] != '>' &&
                   text_[at] != '/')
                ++at;
        };
        ++at;  // past '<'
        skipName();
        for (;;) {
            skipSpace();
            if (at >= text_.size() || text_[at] == '>' || text_[at] == '/')
                return found;
            RawAttribute attribute;
            attribute.name = at;
            skipName();
            skipSpace();
            if (at >= text_.size() || text_[at] != '=')
                return found;
            ++at;
            skipSpace();
            if (at >= text_.size() || (text_[at] != '"' && text_[at] != '\''))
                return found;
            attribute.valueStart = at + 1;
            attribute.valueEnd = std::min(text_.find(text_[at], at + 1), text_.size());
            found.push_back(attribute);
            at = attribute.valueEnd + 1;
        }
    }

    // An attribute's value: tabs and line ends as spaces, references
    // expanded.
    String attributeValue(const RawAttribute& attribute) const
    {
        String out;
        for (std::size_t at = attribute.valueStart; at < attribute.valueEnd;) {
            if (text_[at] == '<')
                fail(at, kLessThanInAttribute);
            at = take(at, attribute.valueEnd, ' ', out);
        }
        return out;
    }

    // Appends what the text holds at `at`, before `end`: a character, a
    // line end (as lineEnd, CR LF being one), or a reference (expanded);
    // returns where the next one starts.
    std::size_t take(std::size_t at, std::size_t end, char lineEnd, String& out) const
    {
        const char c = text_[at];
        if (isXmlForbiddenByte(c))
            fail(at, controlCharacterRefused(c));
        if (c == '\r') {
            out += lineEnd;
            return at + 1 < end && text_[at + 1] == '\n' ? at + 2 : at + 1;
        }
        if (c == '\n' || (c == '\t' && lineEnd == ' ')) {
            out += lineEnd;
            return at + 1;
        }
        if (c != '&') {
            out += c;
            return at + 1;
        }
        const std::size_t semicolon = text_.find(';', at);
        if (semicolon == std::string_view::npos || semicolon >= end)
            fail(at, kBareAmpersand);
        const std::string_view body = text_.substr(at + 1, semicolon - at - 1);
        switch (appendReference(body, rules_.controlCharacterReferences, out)) {
        case ReferenceOutcome::Expanded:
            break;
        case ReferenceOutcome::CharacterRefused:
            fail(at, characterReferenceRefused(body));
        case ReferenceOutcome::EntityRefused:
            fail(at, entityReferenceRefused(body));
        }
        return semicolon + 1;
    }

    void checkCharacters(std::string_view value, std::size_t start) const
    {
        const auto bad = std::find_if(value.begin(), value.end(), isXmlForbiddenByte);
        if (bad != value.end())
            fail(text_.find(*bad, start), controlCharacterRefused(*bad));
    }

    // The byte offset of the reader's line and column (from 1, counted in
    // UTF-16 units): lines end at a line feed, a carriage return or both.
    std::size_t position(IXmlReader& reader) const
    {
        UINT line = 0;
        UINT column = 0;
        reader.GetLineNumber(&line);
        reader.GetLinePosition(&column);
        std::size_t at = skip_;
        for (UINT seen = 1; seen < line && at < text_.size(); ++at) {
            if (text_[at] == '\n' || (text_[at] == '\r' && (at + 1 == text_.size() || text_[at + 1] != '\n')))
                ++seen;
        }
        for (UINT unit = 1; unit < column && at < text_.size();) {
            const auto lead = static_cast<unsigned char>(text_[at]);
            const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            unit += length == 4 ? 2 : 1;
            at += length;
        }
        return std::min(at, text_.size());
    }

    // The reference that ends at or runs through `at`: its '&' and body.
    bool referenceAround(std::size_t at, std::size_t& amp, std::string_view& body) const
    {
        const std::size_t start = text_.rfind('&', std::min(at, text_.size() - 1));
        if (start == std::string_view::npos)
            return false;
        const std::size_t semicolon = text_.find(';', start);
        if (semicolon == std::string_view::npos || semicolon + 1 < at)
            return false;
        amp = start;
        body = text_.substr(start + 1, semicolon - start - 1);
        return true;
    }

    [[noreturn]] void refuseFor(HRESULT result, std::size_t at) const
    {
        std::size_t amp = 0;
        std::string_view body;
        switch (static_cast<unsigned long>(result)) {
        case WC_E_DTDPROHIBITED: {
            // Where the pugixml side points: the DOCTYPE's content.
            std::size_t doctype = text_.find("<!DOCTYPE");
            if (doctype == std::string_view::npos)
                fail(at, kDoctypeRefused);
            doctype += 9;
            while (doctype < text_.size() && isXmlSpace(text_[doctype]))
                ++doctype;
            fail(doctype, kDoctypeRefused);
        }
        case WC_E_UNDECLAREDENTITY:
            if (referenceAround(at, amp, body))
                fail(amp, entityReferenceRefused(body));
            break;
        case WC_E_XMLCHARACTER:
        case WC_E_DIGIT:
        case WC_E_HEXDIGIT:
            if (referenceAround(at, amp, body) && !body.empty() && body.front() == '#')
                fail(amp, characterReferenceRefused(body));
            for (std::size_t bad = at > 0 ? at - 1 : 0; bad < text_.size() && bad <= at + 1; ++bad) {
                if (isXmlForbiddenByte(text_[bad]))
                    fail(bad, controlCharacterRefused(text_[bad]));
            }
            break;
        case WC_E_UNIQUEATTRIBUTE: {
            std::size_t end = at;
            while (end < text_.size() && (isXmlNameByte(text_[end]) || text_[end] == ':'))
                ++end;
            fail(at, attributeGivenTwice(text_.substr(at, end - at)));
        }
        case WC_E_ELEMENTMATCH:
            // Where the pugixml side points: the end tag's name.
            if (const std::size_t tag = text_.rfind("</", at); tag != std::string_view::npos)
                fail(tag + 2, kTagsMismatch);
            fail(at, kTagsMismatch);
        case WC_E_SYNTAX:
            if (depth_ == 0 && documentElements_ > 0 && at < text_.size() && text_[at] == '<' &&
                at + 1 < text_.size() && isXmlNameStartByte(text_[at + 1]))
                fail(at + 1, kSecondDocumentElement);
            break;
        case WC_E_CDSECTEND:
            fail(at, kCdataEndInText);
        case WC_E_SEMICOLON:
            if (const std::size_t start = text_.rfind('&', at); start != std::string_view::npos)
                fail(start, kBareAmpersand);
            break;
        case WC_E_XMLDECL:
        case WC_E_LEADINGXML:
            fail(at, kLateDeclaration);
        case SC_E_MAXELEMENTDEPTH:
            fail(at, nestedTooDeep());
        default:
            break;
        }
        char code[16];
        std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
        fail(at, std::string("not well-formed XML (XmlLite error ") + code + ")");
    }

    // The text XmlLite reads. Where the rules take references to control
    // characters, which XmlLite refuses whatever it is told, each becomes a
    // reference of the same length to a tab ("&#01;" "&#09;"): XmlLite
    // reads the structure around it, the value is taken from the text.
    std::string withControlReferencesHidden(std::string_view markup) const
    {
        std::string hidden(markup);
        if (!rules_.controlCharacterReferences)
            return hidden;
        for (std::size_t amp = hidden.find("&#"); amp != std::string::npos; amp = hidden.find("&#", amp + 2)) {
            const std::size_t semicolon = hidden.find(';', amp);
            if (semicolon == std::string::npos)
                break;
            const std::string_view body = std::string_view(hidden).substr(amp + 1, semicolon - amp - 1);
            const std::uint32_t code = characterReference(body);
            if (code == 0 || code >= 0x20 || isXmlChar(code))
                continue;
            const std::size_t digits = amp + (body.size() > 1 && body[1] == 'x' ? 3 : 2);
            std::fill(hidden.begin() + static_cast<std::ptrdiff_t>(digits),
                      hidden.begin() + static_cast<std::ptrdiff_t>(semicolon), '0');
            hidden[semicolon - 1] = '9';
        }
        return hidden;
    }

    // Where the markup starts: past a byte order mark and the white space
    // before the first markup; npos for a text of white space only.
    static std::size_t startOfMarkup(std::string_view text)
    {
        const std::size_t bom = text.substr(0, kUtf8Bom.size()) == kUtf8Bom ? kUtf8Bom.size() : 0;
        return text.find_first_not_of(" \t\r\n", bom);
    }

    std::string_view text_;
    std::string_view source_;
    const ParseRules& rules_;
    std::size_t skip_ = 0;
    std::size_t depth_ = 0;  // of the open element, the document node being at 0
    std::size_t documentElements_ = 0;
    std::size_t cursor_ = 0;  // where the text after the last node read starts
};

} // namespace

void parseTree(std::string_view text, std::string_view source, const ParseRules& rules, Tree& tree)
{
    Reader(text, source, rules).read(tree);
}

} // namespace Tess::Dom
