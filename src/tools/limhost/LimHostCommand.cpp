/*
 * Runs one limhost command: the options become a configured UIHost, the plug-ins are loaded into
 * it, and the command's function works on that host and writes its result to the output stream.
 * The order matters, since the host takes its registry, device and settings before any plug-in is
 * created. Failures travel as exceptions up to RunLimHost, which prints them as one message and
 * turns them into the exit status. JSON results share the small conversion helpers, so they come
 * out as single lines.
 */
#include "tools/limhost/LimHostCommand.h"

#include "tools/limhost/LimHostOptions.h"
#include "tools/limhost/UiSession.h"
#ifdef LIM_HAVE_GUI
#include "tools/limhost/GuiCommand.h"
#endif

#include "plugins/latentimagemarkpack/plugin/PatternListFile.h"
#include "plugins/latentimagemarkpack/vocabulary/PluginIdentity.h"

#include "platform/io/Dom.h"
#include "platform/core/Exception.h"
#include "platform/settings/Registry.h"
#include "platform/system/SharedLibrary.h"
#include "platform/text/TextConversion.h"
#include "platform/devlink/PTPlugin.h"
#include "platform/devlink/UIHost.h"

#include <algorithm>
#include <climits>
#include <sstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace {

using nlohmann::json;

constexpr char kDocumentPropertiesMode[] = "DocProp";

// Copies by length, so a zero byte inside the string does not cut it short.
std::string text(const Tess::String& s)
{
    return std::string(s.data(), s.size());
}

std::string dumpJson(const json& value)
{
    // The indent of -1 keeps the output on one line. With the replace handler, bytes that are not
    // valid UTF-8 become U+FFFD; the default handler would throw and lose the whole result.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The directory of this program, where the plug-in libraries lie.
Tess::Path programDirectory()
{
    std::string program;
    // When the program's own path cannot be found, the libraries are looked for in the current
    // directory.
    if (!Tess::Platform::programFile(program))
        return Tess::Path(".");
    return Tess::Path(program).parent();
}

Tess::SettingsMap hostConfiguration(const LimHostOptions& options)
{
    Tess::SettingsMap configuration;
    configuration.entry(Tess::kHostPrinterName) = Tess::Value(Tess::toWide(options.printer));
    if (options.userPath)
        configuration.entry(Tess::kHostUserPath) = Tess::Value(Tess::toWide(*options.userPath));
    // "--set UIMode=..." chooses the UI mode: it is the host's, not the job's.
    configuration.entry(Tess::kHostUIMode) = Tess::Value(kDocumentPropertiesMode);
    for (const auto& [key, value] : options.settings) {
        if (key == Tess::kHostUIMode)
            configuration.entry(Tess::kHostUIMode) = Tess::Value(value);
    }
    return configuration;
}

// One warning line for each chrome file the plug-ins or the host could not
// load, the first time; what they do without it is theirs to decide.
Tess::XUL::UIServices::LoadFailureWatcher chromeWarnings(std::ostream& err)
{
    // The set lives inside the closure and is keyed by file name alone, so a second failure of the
    // same file stays silent even if its reason differs. The error stream is held by reference and
    // must outlive the host.
    return [&err, told = std::set<std::string>()](const Tess::Path& file, std::string_view reason) mutable {
        if (told.insert(std::string(file.native())).second)
            err << "limhost: warning: cannot load chrome file " << file.native() << ": " << reason << '\n';
    };
}

std::unique_ptr<Tess::UIHost> makeHost(const LimHostOptions& options, std::ostream& err)
{
    auto host = std::make_unique<Tess::UIHost>(hostConfiguration(options));
    // Set before loadPlugins runs, so chrome files that fail while plug-ins are being created are
    // reported too.
    host->uiServices().setLoadFailureWatcher(chromeWarnings(err));
    Tess::Vector<Tess::String> names;
    for (const std::string& name : options.plugins)
        names.emplace_back(name);
    host->setPluginNames(std::move(names));
    if (options.registry)
        host->setRegistryRoot(Tess::Path(*options.registry));
    if (options.device)
        host->setDevice(Tess::Device::fromFile(Tess::Path(*options.device)));
    Tess::State::Transition settings;
    for (const auto& [key, value] : options.settings) {
        // hostConfiguration has already used this key; here it would end up among the job's
        // settings.
        if (key != Tess::kHostUIMode)
            settings.set(key, Tess::Value(value));
    }
    host->commit(settings, 0, false);
    return host;
}

// "latentimagemarkpack" from the plug-in library, every other name from the stand-ins.
void loadPlugins(Tess::UIHost& host, const LimHostOptions& options)
{
    const Tess::Path directory = programDirectory();
    // Pointer size in bits picks the library built for this program: 8 bytes of 8 bits give
    // "limpack64" as the base name.
    const std::string bits = std::to_string(sizeof(void*) * CHAR_BIT);
    const Tess::Path limpack = directory.join(Tess::Platform::libraryFileName("limpack" + bits));
    const Tess::Path companions = directory.join(Tess::Platform::libraryFileName("limcompanions" + bits));
    std::vector<std::string> loaded;
    // An explicit list replaces the configured one entirely. Without it the configured names are
    // loaded, less the kPluginListEnd entry, which is not looked up as a plug-in.
    if (options.loaded) {
        loaded = *options.loaded;
    } else {
        for (const std::string& name : options.plugins) {
            if (name != kPluginListEnd)
                loaded.push_back(name);
        }
    }
    // A plug-in the printer is configured with starts enabled; one that is
    // only loaded (a companion the list lacks) starts disabled.
    for (const std::string& name : loaded) {
        const Tess::Path& library = name == kPluginName ? limpack : companions;
        // Built anew for each plug-in, so each gets its own settings object holding the same
        // --config values.
        Tess::Settings configuration;
        for (const auto& [key, value] : options.config)
            configuration.store()->root().entry(key) = Tess::Value(value);
        const Tess::SmartPtr<Tess::IPlugin> plugin = host.createPlugin(library, name, configuration);
        if (!plugin)
            throw Tess::Exception("no plug-in named \"" + name + "\" in " + std::string(library.native()));
        // Tested against the configured list, not the loaded one: with A configured and A and B
        // loaded, A starts enabled and B disabled.
        const bool configured =
            std::find(options.plugins.begin(), options.plugins.end(), name) != options.plugins.end();
        host.setPluginEnabled(*plugin, configured);
    }
}

// The pointer is borrowed from the host's list, and is null when no loaded plug-in has the name.
Tess::IPlugin* findPlugin(const Tess::Host& host, std::string_view name)
{
    for (const Tess::Host::LoadedPlugin& loaded : host.loadedPlugins()) {
        if (loaded.plugin->name() == name)
            return loaded.plugin.get();
    }
    return nullptr;
}

Tess::PTPlugin& ticketPlugin(const Tess::Host& host)
{
    // A dynamic_cast of null gives null, so a plug-in that is absent and one that is no PTPlugin
    // both end in the exception below.
    auto* plugin = dynamic_cast<Tess::PTPlugin*>(findPlugin(host, kPluginName));
    if (plugin == nullptr)
        throw Tess::Exception("the plug-in \"latentimagemarkpack\" is not loaded");
    return *plugin;
}

json settingsJson(const Tess::SettingsMap& settings)
{
    json object = json::object();
    for (const auto& [key, value] : settings.entries()) {
        // Integers stay JSON numbers; every other kind of value is written as a string.
        if (value.isInteger())
            object[text(key)] = value.toInteger();
        else
            object[text(key)] = text(value.toNarrow());
    }
    return object;
}

json namesJson(const Tess::Vector<Tess::String>& names)
{
    json array = json::array();
    for (const Tess::String& name : names)
        array.push_back(text(name));
    return array;
}

json registryJson(const Tess::Host& host)
{
    const auto printer = host.configuration().lookup(Tess::kHostPrinterName).toWide();
    const auto stored = host.registry().openPrinter(printer).openEntry(kPluginsRegistryEntry, false).readStrings();
    // JSON null stands for a list that could not be read from the registry, and so differs from an
    // empty array, which is a stored list without names.
    if (!stored)
        return nullptr;
    json array = json::array();
    for (const Tess::WString& name : *stored)
        array.push_back(text(Tess::toNarrow(name)));
    return array;
}

int runOnLoad(Tess::UIHost& host, std::ostream& out)
{
    // Has to come before the queries below, which report the state the host is in after this
    // notice.
    host.notifyLoaded();
    const Tess::IPlugin* limpack = findPlugin(host, kPluginName);
    const Tess::IPlugin* lip = findPlugin(host, kLipPluginName);
    json result;
    result["enabled"] = limpack != nullptr && host.isPluginEnabled(*limpack);
    // Null means the plug-in is not loaded, false that it is loaded but disabled. For "enabled"
    // above, both cases give false.
    result["lip_enabled"] = lip ? json(host.isPluginEnabled(*lip)) : json(nullptr);
    result["names"] = namesJson(host.pluginNames());
    result["registry"] = registryJson(host);
    out << dumpJson(result) << '\n';
    return 0;
}

int runToTicket(Tess::UIHost& host, std::ostream& out, std::ostream& err)
{
    Tess::SettingsMap& settings = host.settings()->map();
    const Tess::SmartPtr<Tess::Dom::Node> ticket = ticketPlugin(host).toPrintTicket(settings, 0);
    if (!ticket)
        throw Tess::Exception("the plug-in made no PrintTicket");
    out << text(ticket->toXml());
    // Written after the conversion, so it shows the settings as the plug-in left them. It goes to
    // the error stream to keep the ticket alone on the output.
    err << dumpJson(settingsJson(settings)) << '\n';
    return 0;
}

int runFromTicket(Tess::UIHost& host, const std::string& file, std::ostream& out)
{
    Tess::SmartPtr<Tess::Dom::Node> document = Tess::Dom::Node::loadDocument(Tess::Path(file));
    const Tess::SmartPtr<Tess::Dom::Node> root = document->child(0);
    // Checked before the plug-in sees the document; a document without a root element is refused
    // here as well, with "missing" in place of the name.
    if (!root || root->name() != "PrintTicket")
        throw Tess::DomError(file + ": not a PrintTicket document (root element " +
                             (root ? "<" + text(root->qualifiedName()) + ">" : std::string("missing")) + ")");
    Tess::SettingsMap& settings = host.settings()->map();
    // The document is handed over and must not be used after this call. The plug-in writes into
    // the host's own map, which is then printed.
    ticketPlugin(host).fromPrintTicket(std::move(document), settings);
    out << dumpJson(settingsJson(settings)) << '\n';
    return 0;
}

int runEnsurePatterns(Tess::UIHost& host, std::ostream& out)
{
    const Tess::Path file = EnsurePatternListFile(host.uiServices(), host.configuration());
    out << text(file.native()) << '\n';
    return 0;
}

int runUi(Tess::UIHost& host, const std::string& scriptFile, std::ostream& out)
{
    // Lives here because the stream OpenScript returns may be this one, and it is read until the
    // session ends.
    std::istringstream file;
    std::istream& script = OpenScript(scriptFile, file);
    host.notifyLoaded();
    host.showDocumentProperties(kPatternPageLocation);
    RunUiSession(host, script, out);
    return 0;
}

// Lets RunLimHost call the same function in either build. Without the GUI the casts only quiet
// unused-parameter warnings, and the exception becomes exit status 1.
int runGui(Tess::UIHost& host, const LimHostOptions& options, std::ostream& out, std::ostream& err)
{
#ifdef LIM_HAVE_GUI
    return RunGui(host, options, out, err);
#else
    (void)host;
    (void)options;
    (void)out;
    (void)err;
    throw Tess::Exception("this limhost was built without Qt 6 Widgets, so it has no gui");
#endif
}

} // namespace

// Returns 2 with the usage text for bad options, 1 for an exception, and otherwise the command's
// own status.
int RunLimHost(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    std::string error;
    const std::optional<LimHostOptions> options = ParseLimHostOptions(argc, argv, error);
    if (!options) {
        err << "limhost: " << error << '\n' << kLimHostUsage << '\n';
        return 2;
    }
    try {
        std::unique_ptr<Tess::UIHost> host = makeHost(*options, err);
        loadPlugins(*host, *options);
        if (options->command == "onload")
            return runOnLoad(*host, out);
        if (options->command == "to-ticket")
            return runToTicket(*host, out, err);
        if (options->command == "ui")
            return runUi(*host, options->argument, out);
        if (options->command == "gui")
            return runGui(*host, *options, out, err);
        if (options->command == "from-ticket")
            return runFromTicket(*host, options->argument, out);
        // Reached by any command not matched above, so a new command needs its own branch before
        // this line or it would run this one.
        return runEnsurePatterns(*host, out);
    } catch (const std::exception& failure) {
        err << "limhost: " << failure.what() << '\n';
        return 1;
    }
}
