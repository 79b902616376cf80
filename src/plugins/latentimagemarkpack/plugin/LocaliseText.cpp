/*
 * Resolves label keys to display text and passes plain text through.
 */
#include "plugins/latentimagemarkpack/plugin/LocaliseText.h"

#include "plugins/latentimagemarkpack/vocabulary/SettingKeys.h"

#include "platform/host/Host.h"

Tess::WString localiseText(const Tess::IPlugin& plugin, std::u16string_view text)
{
    // Tested before the "$" rule, which this key would also match.
    if (text == kNoTextKey)
        return Tess::WString();
    if (!text.empty() && text.front() == u'$')
        return plugin.host()->uiServices().localise(text);
    return Tess::WString(text);
}
