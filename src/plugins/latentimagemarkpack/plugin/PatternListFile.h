#pragma once

#include "platform/Path.h"
#include "platform/SettingsMap.h"
#include "platform/UIServices.h"

// The user's pattern list file: "Qvxlim.xml" in the directory the host
// configuration names ("tessellar.user.path"). Created once from the chrome
// package's default document (chrome://latentimagemarkpack/content/lim.xml);
// an existing file is never replaced, merged or upgraded. Returns its path.
// Failures to load the default or to write the file raise Tess::Exception.
Tess::Path EnsurePatternListFile(Tess::XUL::UIServices& services, const Tess::SettingsMap& hostConfiguration);
