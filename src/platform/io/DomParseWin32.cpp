#include "platform/io/DomParse.h"

#include "platform/io/Dom.h"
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

// Holds one COM reference.
template <class T>
class ComRef {
public:
    ComRef() = default;
    ~ComRef()
    {
        if (pointer_ != nullptr)
            pointer_->Release();
    }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    T** out() { return &pointer_; }
    T* operator->() const { return pointer_; }
    T* get() const { return pointer_; }

private:
    T* pointer_ = nullptr;
};

String narrow(LPCWSTR wide, UINT length)
{
    return toNarrow(std::u16string_view(reinterpret_cast<const char16_t*>(wide), length));
}

// Reads the text with XmlLite into the tree. XmlLite expands references and
// normalises line ends and attribute values itself and refuses what XML does
// not allow; its refusals are worded here as the pugixml side words the same
// faults, with byte offsets computed from its line and column.
class Reader {
public:
    Reader(std::string_view text, std::string_view source) : text_(text), source_(source) {}

    void read(Tree& tree)
    {
        const XmlLite& entries = xmlLite();
        if (entries.createReader == nullptr)
            fail(0, "XmlLite (xmllite.dll) is not available");
        ComRef<IStream> stream;
        // Wine's XmlLite reads nothing from a document that opens with white
        // space, so the reader starts past it (and past a byte order mark);
        // positions are counted from there. A declaration after it is still
        // a late one, which the shared checks refuse by its offset.
        skip_ = startOfMarkup(text_);
        const std::string_view markup = text_.substr(skip_);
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
        std::size_t depth = 0;  // of parent, the document node being at 0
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
                TreeNode& element = tree.append(*parent, TreeKind::Element);
                element.offset = nameOffset(*reader.get());
                element.name = qualifiedName(*reader.get());
                if (depth + 1 > Node::kMaxDepth)
                    fail(element.offset, nestedTooDeep());
                for (HRESULT more = reader->MoveToFirstAttribute(); more == S_OK; more = reader->MoveToNextAttribute())
                    element.attributes.push_back(
                        TreeAttribute{qualifiedName(*reader.get()), value(*reader.get()), nameOffset(*reader.get())});
                reader->MoveToElement();
                if (!reader->IsEmptyElement()) {
                    parent = &element;
                    ++depth;
                }
                break;
            }
            case XmlNodeType_EndElement:
                // White space is kept only as an element's whole content.
                if (blankBefore && parent->firstChild == nullptr) {
                    TreeNode& text = tree.append(*parent, TreeKind::Text);
                    text.value = blank;
                    text.offset = blankOffset;
                }
                parent = parent->parent;
                --depth;
                break;
            case XmlNodeType_Whitespace:
                blankPending = true;
                blank = value(*reader.get());
                blankOffset = position(*reader.get());
                break;
            case XmlNodeType_Text:
            case XmlNodeType_CDATA:
            case XmlNodeType_Comment: {
                const TreeKind kind = type == XmlNodeType_Text    ? TreeKind::Text
                                      : type == XmlNodeType_CDATA ? TreeKind::Cdata
                                                                  : TreeKind::Comment;
                TreeNode& made = tree.append(*parent, kind);
                made.offset = position(*reader.get());
                made.value = value(*reader.get());
                break;
            }
            case XmlNodeType_XmlDeclaration: {
                TreeNode& declaration = tree.append(*parent, TreeKind::Declaration);
                const std::size_t at = position(*reader.get());
                declaration.offset = text_.compare(at, 2, "<?") == 0 ? at + 2 : at;
                break;
            }
            default:
                break;  // processing instructions are dropped
            }
        }
        if (FAILED(result))
            refuseFor(result, position(*reader.get()));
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

    // The offset of a name: past the '<' where the reader points at it.
    std::size_t nameOffset(IXmlReader& reader) const
    {
        const std::size_t at = position(reader);
        return at < text_.size() && text_[at] == '<' ? at + 1 : at;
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

    // Where the markup starts: past a byte order mark and the white space
    // before the first markup; 0 for a text of white space only.
    static std::size_t startOfMarkup(std::string_view text)
    {
        const std::size_t bom = text.substr(0, kUtf8Bom.size()) == kUtf8Bom ? kUtf8Bom.size() : 0;
        const std::size_t start = text.find_first_not_of(" \t\r\n", bom);
        return start == std::string_view::npos ? 0 : start;
    }

    std::string_view text_;
    std::string_view source_;
    std::size_t skip_ = 0;
};

} // namespace

void parseTree(std::string_view text, std::string_view source, const ParseRules&, Tree& tree)
{
    Reader(text, source).read(tree);
}

} // namespace Tess::Dom
