/*
 * Checks the order in which ResolveDataDir picks a folder: a given flag wins even when relative,
 * then an absolute XDG path, then the home folder, and with none of them usable the result is
 * empty. The first test passes all three inputs itself and so does not depend on the machine; the
 * second uses the one-argument form, which reads the process environment.
 */
#include "platform/services/data_dir.h"

#include <gtest/gtest.h>

namespace lf {
namespace {

TEST(DataDir, FlagThenXdgThenHome) {
    struct Case {
        const char* flag;
        const char* xdg;
        const char* home;
        const char* expected;  // null: no folder
    };
    const Case cases[] = {
        {"/tmp/mine", "/xdg", "/home/ann", "/tmp/mine"},
        {"relative/dir", "/xdg", "/home/ann", "relative/dir"},
        {"", "/xdg", "/home/ann", "/xdg/lashfall"},
        {"", nullptr, "/home/ann", "/home/ann/.local/share/lashfall"},
        {"", "", "/home/ann", "/home/ann/.local/share/lashfall"},
        {"", "xdg/relative", "/home/ann", "/home/ann/.local/share/lashfall"},  // XDG paths must be absolute
        {"", "/xdg", nullptr, "/xdg/lashfall"},
        {"", nullptr, nullptr, nullptr},
        {"", nullptr, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.flag) + " | " + (c.xdg ? c.xdg : "(unset)") + " | " + (c.home ? c.home : "(unset)"));
        auto dir = ResolveDataDir(c.flag, c.xdg, c.home);
        if (!c.expected) {
            EXPECT_FALSE(dir.has_value());
        } else {
            ASSERT_TRUE(dir.has_value());
            EXPECT_EQ(dir->string(), c.expected);
        }
    }
}

TEST(DataDir, ReadsTheEnvironment) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied before setenv runs, because the pointer from getenv may not stay valid once the
    // variable changes.
    const std::string saved = oldXdg ? oldXdg : "";
    ::setenv("XDG_DATA_HOME", "/from/env", 1);
    EXPECT_EQ(ResolveDataDir("")->string(), "/from/env/lashfall");
    EXPECT_EQ(ResolveDataDir("/flag")->string(), "/flag");
    ::unsetenv("XDG_DATA_HOME");
    // With the variable gone and no flag, only the home folder is left to choose.
    auto fallback = ResolveDataDir("");
    ASSERT_TRUE(fallback.has_value());  // $HOME, or the password database when it is unset
    EXPECT_TRUE(fallback->string().ends_with("/.local/share/lashfall")) << fallback->string();
    if (oldXdg) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

}  // namespace
}  // namespace lf
