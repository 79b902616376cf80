// libFuzzer target for wirebus command lines: the input is a script, one
// JSON command per line, handled by the driver wirebus uses
// (Wirebus::Driver) against the installer bridge class linked into this
// program. The driver refuses GetLaunchAction, the one call that can wait
// for ever, and gives a bounded number of answers, so every script ends.
// Links go to a temporary folder (the shell-folder variables point there).
//
// Checked beyond the sanitizers: every script ends with everything it
// started ended (a call still waiting aborts), and every output line is one
// JSON object.
//
//   run:    bash scripts/fuzz.sh wirebus_lines_fuzz [SECONDS]
//   replay: BUILD/bin/wirebus_lines_fuzz FILE...

#include "tools/wirebus/WirebusDriver.h"
#include "wixbridge/WRM_QAPWixInstaller.h"

#include "BusFuzzFolders.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The class registers itself when its object file is linked in.
    if (force_link_wire_module_WRM_QAPWixInstaller != 0)
        std::abort();
    BusFuzzFolders::instance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Wirebus::DriverOptions options;
    options.refusedMethods = {"GetLaunchAction"};
    options.maxAnswersInAll = 64;
    bool badLine = false;
    Wirebus::Driver driver(
        "",
        [&badLine](const std::string& line) {
            const nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
            if (parsed.is_discarded() || !parsed.is_object() || parsed.size() == 0) {
                std::fprintf(stderr, "output line is not a JSON object: %s\n", line.c_str());
                badLine = true;
            }
        },
        options);

    std::string_view script(reinterpret_cast<const char*>(data), size);
    while (!script.empty()) {
        const std::size_t end = script.find('\n');
        driver.addLine(std::string(script.substr(0, end)));
        script.remove_prefix(end == std::string_view::npos ? script.size() : end + 1);
    }
    driver.endInput();
    if (!driver.run()) {
        std::fprintf(stderr, "a call was still running at the end of the script\n");
        std::abort();
    }
    if (badLine)
        std::abort();
    BusFuzzFolders::instance().empty();
    return 0;
}
