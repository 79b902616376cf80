/*
 * Checks environment lookup against values it sets itself, and the clock, network adapters and
 * user name only against plausible ranges, as those depend on the machine.
 */
#include "platform/system/SystemInfo.h"

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace Tess::Platform;

TEST(SystemInfoTest, EnvironmentVariableCountsAsSetEvenWhenEmpty)
{
    const char* name = "LIM_SYSTEMINFO_TEST_VARIABLE";
    struct Case {
        std::optional<std::string> value;
        bool expected;
    };
    const Case cases[] = {{std::nullopt, false}, {"", true}, {"0", true}, {"yes", true}};
    for (const Case& c : cases) {
        // Set anew for each case; a null optional leaves the variable unset.
        ScopedEnv env(name, c.value);
        EXPECT_EQ(isEnvironmentVariableSet(name), c.expected) << (c.value ? "'" + *c.value + "'" : "(unset)");
    }
}

// This machine's values cannot be predicted; the checks catch wrong units
// (0-based months, years since 1900) and malformed adapter entries.
TEST(SystemInfoTest, PlatformSourcesAnswerOnThisMachine)
{
    LocalTime time;
    ASSERT_TRUE(localTime(time));
    EXPECT_GE(time.year, 2024);
    EXPECT_GE(time.month, 1);
    EXPECT_LE(time.month, 12);
    EXPECT_GE(time.day, 1);
    EXPECT_LE(time.day, 31);
    EXPECT_LE(time.hour, 23);
    // 60 allows for a leap second.
    EXPECT_LE(time.second, 60);

    Tess::Vector<AdapterAddress> adapters;
    ASSERT_TRUE(adapterAddresses(adapters));
    // An empty list passes; each adapter that is listed must have an address length from 1 to
    // kMaxLength.
    for (const AdapterAddress& adapter : adapters) {
        EXPECT_GE(adapter.length, 1u);
        EXPECT_LE(adapter.length, AdapterAddress::kMaxLength);
    }

    Tess::WString user;
    ASSERT_TRUE(currentUserName(user));
    EXPECT_FALSE(user.empty());
}

} // namespace
