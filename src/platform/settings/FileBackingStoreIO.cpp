#include "platform/settings/FileBackingStoreIO.h"

#include "platform/io/AtomicFile.h"
#include "platform/core/Exception.h"
#include "platform/io/DomRead.h"
#include "platform/io/DomTree.h"
#include "platform/io/DomWriter.h"
#include "platform/io/FileRead.h"
#include "platform/settings/SettingsStore.h"

#include <cstdlib>
#include <string>

namespace Tess::Services {
namespace {

constexpr char kRootElement[] = "SettingsStore";
constexpr char kSectionElement[] = "Section";
constexpr char kSettingElement[] = "Setting";
// Files have always started so; earlier releases read them.
constexpr char kDeclaration[] = "<?xml version=\"1.0\"?>\n";

// The key attribute's value; "" when absent.
std::string_view keyOf(const Dom::TreeNode& element)
{
    const Dom::TreeAttribute* key = element.findAttribute("key");
    return key != nullptr ? std::string_view(key->value) : std::string_view();
}

// A setting's text: all of its character data, text and CDATA sections
// alike, as a comment or a CDATA section may split it into several parts.
std::string settingText(const Dom::TreeNode& setting)
{
    std::string text;
    for (const Dom::TreeNode* part = setting.firstChild; part != nullptr; part = part->next) {
        if (part->kind == Dom::TreeKind::Text || part->kind == Dom::TreeKind::Cdata)
            text += part->value;
    }
    return text;
}

void readSettings(const Dom::TreeNode& parent, SettingsMap& map)
{
    for (const Dom::TreeNode* setting = Dom::firstElement(parent); setting != nullptr;
         setting = Dom::nextElement(*setting)) {
        if (setting->name != kSettingElement)
            continue;
        const std::string text = settingText(*setting);
        Value& entry = map.entry(keyOf(*setting));
        const Dom::TreeAttribute* type = setting->findAttribute("type");
        if (type != nullptr && type->value == "int")
            entry = Value(static_cast<std::int32_t>(std::strtol(text.c_str(), nullptr, 10)));
        else
            entry = Value(std::string_view(text));
    }
}

// The tree is built directly rather than through Dom::Node, whose edits
// refuse control characters: a value may hold them, and the file has always
// carried them as character references. Every Setting gets a text child,
// empty or not, so an empty value is written "<Setting ...></Setting>".
void writeSettings(Dom::Tree& tree, Dom::TreeNode& parent, const SettingsMap& map)
{
    for (const auto& [key, value] : map.entries()) {
        Dom::TreeNode& setting = tree.append(parent, Dom::TreeKind::Element);
        setting.name = kSettingElement;
        setting.attributes.push_back(Dom::TreeAttribute{String("key"), String(key)});
        if (value.isInteger())
            setting.attributes.push_back(Dom::TreeAttribute{String("type"), String("int")});
        tree.append(setting, Dom::TreeKind::Text).value = value.toNarrow();
    }
}

} // namespace

FileBackingStoreIO::FileBackingStoreIO(const Path& path, int, bool) : path_(path) {}

bool FileBackingStoreIO::readInto(SettingsStore& store, std::string* problem) const
{
    const auto refuse = [problem](const std::string& why) {
        if (problem != nullptr)
            *problem = why;
        return false;
    };
    const Platform::FileContents contents = Platform::readRegularFile(path_.native().c_str(), kMaxDocumentBytes);
    if (contents.missing())
        return refuse("missing");
    if (!contents.wasRead())
        return refuse(contents.error);

    Dom::Tree tree;
    try {
        Dom::ParseRules rules;
        rules.controlCharacterReferences = true;
        Dom::readTree(contents.bytes, "", rules, tree);
    } catch (const DomError& error) {
        return refuse(std::string("not XML: ") + error.what());
    }
    const Dom::TreeNode* root = Dom::firstElement(tree.document());
    if (root->name != kRootElement)
        return refuse(std::string("not a settings-store document: no <") + kRootElement + "> element");
    readSettings(*root, store.root());
    for (const Dom::TreeNode* section = Dom::firstElement(*root); section != nullptr;
         section = Dom::nextElement(*section)) {
        if (section->name == kSectionElement)
            readSettings(*section, store.editSection(keyOf(*section)));
    }
    return true;
}

bool FileBackingStoreIO::writeDocument(std::string_view documentText) const
{
    return Platform::writeFileAtomically(path_.native().c_str(), documentText);
}

bool FileBackingStoreIO::write(const SettingsStore& store) const
{
    Dom::Tree tree;
    Dom::TreeNode& root = tree.append(tree.document(), Dom::TreeKind::Element);
    root.name = kRootElement;
    writeSettings(tree, root, store.root());
    for (const auto& [name, section] : store.sections()) {
        Dom::TreeNode& element = tree.append(root, Dom::TreeKind::Element);
        element.name = kSectionElement;
        element.attributes.push_back(Dom::TreeAttribute{String("key"), String(name)});
        writeSettings(tree, element, section);
    }
    // The writer puts a carriage return of a value as it is, and a reader's
    // line-end handling would turn it into a line feed; as a character
    // reference it reads back as itself. The writer puts none anywhere else.
    std::string documentText(Dom::writeXml(tree.document(), kDeclaration));
    for (std::size_t at = documentText.find('\r'); at != std::string::npos; at = documentText.find('\r', at))
        documentText.replace(at, 1, "&#13;");
    return writeDocument(documentText);
}

} // namespace Tess::Services
