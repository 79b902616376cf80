#pragma once

#include "platform/io/Path.h"
#include "platform/settings/SettingsMap.h"
#include "platform/host/UIServices.h"

// The user's pattern list file: "Qvxlim.xml" in the directory the host
// configuration names ("tessellar.user.path"). Created once from the chrome
// package's default document (chrome://latentimagemarkpack/content/lim.xml);
// an existing file is never replaced, merged or upgraded. Returns its path.
// A default that cannot be loaded or is not a settings-store document, and a
// file that cannot be written, raise Tess::Exception; nothing is written then.
Tess::Path EnsurePatternListFile(Tess::XUL::UIServices& services, const Tess::SettingsMap& hostConfiguration);
