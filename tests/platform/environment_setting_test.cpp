#include "platform/environment_setting.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A variable set for one test and taken away after it.
struct Variable {
    const char* name;
    Variable(const char* n, const char* value) : name(n) { (void)::setenv(n, value, 1); }
    ~Variable() { (void)::unsetenv(name); }
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;
};

TEST(EnvironmentSetting, TheNewNameWinsAndTheOldOneStillWorks) {
    (void)::unsetenv("TEST_NEW_NAME");
    (void)::unsetenv("TEST_OLD_NAME");
    EXPECT_FALSE(platform::environmentSetting({"TEST_NEW_NAME", "TEST_OLD_NAME"}).has_value());
    EXPECT_FALSE(platform::environmentSettingIs({"TEST_NEW_NAME", "TEST_OLD_NAME"}, "off"));
    {
        const Variable old("TEST_OLD_NAME", "off");
        EXPECT_TRUE(platform::environmentSettingIs({"TEST_NEW_NAME", "TEST_OLD_NAME"}, "off"));
        // Set under the new name, even to something else or to nothing, it is the new one that
        // counts.
        const Variable now("TEST_NEW_NAME", "on");
        EXPECT_EQ(platform::environmentSetting({"TEST_NEW_NAME", "TEST_OLD_NAME"}), "on");
        EXPECT_FALSE(platform::environmentSettingIs({"TEST_NEW_NAME", "TEST_OLD_NAME"}, "off"));
        (void)::setenv("TEST_NEW_NAME", "", 1);
        EXPECT_EQ(platform::environmentSetting({"TEST_NEW_NAME", "TEST_OLD_NAME"}), "");
    }
    EXPECT_FALSE(platform::environmentSettingIs({"TEST_NEW_NAME", "TEST_OLD_NAME"}, "off"));
}

} // namespace
