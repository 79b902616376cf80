// libFuzzer target for string bundles (UIServices::localise).
//
// The input is a string bundle in a chrome package; display-text keys are
// looked up in it: fixed ones, and one for every key="..." the input names.
// Any input may be refused with ResourceError. Checked beyond the sanitizers:
// a key the bundle lacks comes back as the key text unchanged.

#include "platform/core/Exception.h"
#include "platform/text/TextConversion.h"
#include "platform/host/UIServices.h"
#include "ChromePackage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The texts between key=" and the next quote, as display-text keys "$KEY;".
std::vector<std::string> KeysNamedIn(std::string_view text)
{
    std::vector<std::string> keys;
    constexpr std::string_view kOpen = "key=\"";
    for (std::size_t at = text.find(kOpen); at != std::string_view::npos; at = text.find(kOpen, at + 1)) {
        const std::size_t start = at + kOpen.size();
        const std::size_t end = text.find('"', start);
        if (end == std::string_view::npos)
            break;
        keys.push_back("$" + std::string(text.substr(start, end - start)) + ";");
    }
    return keys;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const ChromePackage package;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string location = package.write("strings.xml", std::string(text));

    Tess::XUL::UIServices services;
    services.addStringBundle(location);
    std::vector<std::string> keys = KeysNamedIn(text);
    keys.insert(keys.end(), {"$IDS_ST_ENHANCED;", "$IDS_ST_ENHANCED", "$;", "$", "", "plain"});
    try {
        for (const std::string& key : keys)
            static_cast<void>(services.localise(Tess::toWide(key)));
    } catch (const Tess::ResourceError&) {
        return 0;
    }
    // "$" followed by a NUL byte is no key any bundle can hold.
    const std::u16string_view missingKey(u"$\0missing;", 10);
    if (services.localise(missingKey) != missingKey)
        std::abort();
    return 0;
}
