#include "platform/settings/FileBackingStoreIO.h"

#include "platform/io/AtomicFile.h"
#include "platform/io/FileRead.h"
#include "platform/settings/SettingsStore.h"

#include <cstdlib>
#include <pugixml.hpp>
#include <sstream>
#include <string>

namespace Tess::Services {
namespace {

constexpr char kRootElement[] = "SettingsStore";
constexpr char kSectionElement[] = "Section";
constexpr char kSettingElement[] = "Setting";

// A setting's text: all of its character data, text and CDATA sections
// alike, as a comment or a CDATA section may split it into several parts.
std::string settingText(const pugi::xml_node& setting)
{
    std::string text;
    for (const pugi::xml_node part : setting.children()) {
        if (part.type() == pugi::node_pcdata || part.type() == pugi::node_cdata)
            text += part.value();
    }
    return text;
}

void readSettings(const pugi::xml_node& parent, SettingsMap& map)
{
    for (pugi::xml_node setting : parent.children(kSettingElement)) {
        const std::string text = settingText(setting);
        Value& entry = map.entry(setting.attribute("key").value());
        if (std::string_view(setting.attribute("type").value()) == "int")
            entry = Value(static_cast<std::int32_t>(std::strtol(text.c_str(), nullptr, 10)));
        else
            entry = Value(std::string_view(text));
    }
}

void writeSettings(pugi::xml_node parent, const SettingsMap& map)
{
    for (const auto& [key, value] : map.entries()) {
        pugi::xml_node setting = parent.append_child(kSettingElement);
        setting.append_attribute("key").set_value(key.c_str());
        if (value.isInteger())
            setting.append_attribute("type").set_value("int");
        setting.append_child(pugi::node_pcdata).set_value(value.toNarrow().c_str());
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

    pugi::xml_document document;
    // Whitespace inside a value belongs to it.
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
    const pugi::xml_parse_result parsed =
        document.load_buffer(contents.bytes.data(), contents.bytes.size(), options, pugi::encoding_auto);
    if (!parsed)
        return refuse(std::string("not XML: ") + parsed.description() + " at byte " + std::to_string(parsed.offset));
    const pugi::xml_node root = document.child(kRootElement);
    if (!root)
        return refuse(std::string("not a settings-store document: no <") + kRootElement + "> element");
    readSettings(root, store.root());
    for (pugi::xml_node section : root.children(kSectionElement))
        readSettings(section, store.editSection(section.attribute("key").value()));
    return true;
}

bool FileBackingStoreIO::writeDocument(std::string_view documentText) const
{
    return Platform::writeFileAtomically(path_.native().c_str(), documentText);
}

bool FileBackingStoreIO::write(const SettingsStore& store) const
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child(kRootElement);
    writeSettings(root, store.root());
    for (const auto& [name, section] : store.sections()) {
        pugi::xml_node element = root.append_child(kSectionElement);
        element.append_attribute("key").set_value(name.c_str());
        writeSettings(element, section);
    }
    std::ostringstream text;
    document.save(text, "  ", pugi::format_default, pugi::encoding_utf8);
    // pugixml writes a carriage return of a value as it is, and a reader's
    // line-end handling would turn it into a line feed; as a character
    // reference it reads back as itself. The writer puts none anywhere else.
    std::string documentText = text.str();
    for (std::size_t at = documentText.find('\r'); at != std::string::npos; at = documentText.find('\r', at))
        documentText.replace(at, 1, "&#13;");
    return writeDocument(documentText);
}

} // namespace Tess::Services
