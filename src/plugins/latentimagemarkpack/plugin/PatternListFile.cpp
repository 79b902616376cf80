/*
 * Gives the user a pattern list file by copying the packaged default into place once, and checks
 * that default before anything is written.
 */
#include "plugins/latentimagemarkpack/plugin/PatternListFile.h"

#include "plugins/latentimagemarkpack/generation/PatternListLookup.h"
#include "plugins/latentimagemarkpack/vocabulary/PluginIdentity.h"

#include "platform/io/Dom.h"
#include "platform/core/Exception.h"
#include "platform/settings/FileBackingStoreIO.h"
#include "platform/host/Host.h"

#include <string>

Tess::Path EnsurePatternListFile(Tess::XUL::UIServices& services, const Tess::SettingsMap& hostConfiguration)
{
    const Tess::Path userPath = Tess::Path::fromWide(hostConfiguration.lookup(Tess::kHostUserPath).toWide());
    const Tess::Path file = userPath.join(kPatternListFileName);
    // An existing file is returned without being opened, so its content is not checked here.
    if (file.fileExists())
        return file;
    Tess::SmartPtr<Tess::Services::FileBackingStoreIO> backing(new Tess::Services::FileBackingStoreIO(file, 0, true));
    const Tess::String document = services.loadResource(kDefaultPatternListLocation);
    // A broken default would give the user a file that protects nothing: refuse it.
    const Tess::SmartPtr<Tess::Dom::Node> parsed = Tess::Dom::Node::parseDocument(document);
    // The parsed document node holds the root element as its first child; the null test covers a
    // document without one.
    const Tess::SmartPtr<Tess::Dom::Node> root = parsed->child(0);
    if (!root || root->name() != "SettingsStore")
        throw Tess::ResourceError(std::string(kDefaultPatternListLocation) + " is not a settings-store document");
    // The loaded text itself is written; the parsed tree serves only the check above.
    if (!backing->writeDocument(document))
        throw Tess::Exception("cannot write the pattern list file " + std::string(file.native()));
    return file;
}
