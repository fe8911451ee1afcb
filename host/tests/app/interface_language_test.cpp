// The interface's language from the desktop's: the environment as a person
// sets it, read back through GLib's own list of language names.
#include "app/interface_language.h"

#include <gtest/gtest.h>

#include <glib.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace velmora {
namespace {

constexpr std::array<const char*, 4> kLocaleVariables = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// Sets exactly the given variables (the others unset) for the test's length, then puts the old ones back.
class Environment {
public:
    explicit Environment(const std::vector<std::pair<const char*, const char*>>& values) {
        for (const char* name : kLocaleVariables) {
            const char* old = g_getenv(name);
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            g_unsetenv(name);
        }
        for (const auto& [name, value] : values) g_setenv(name, value, TRUE);
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;
    ~Environment() {
        for (const auto& [name, value] : saved_) {
            if (value)
                g_setenv(name, value->c_str(), TRUE);
            else
                g_unsetenv(name);
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

struct EnvironmentCase {
    std::vector<std::pair<const char*, const char*>> variables;
    const char* expected;
};

TEST(InterfaceLanguage, FromTheDesktopsEnvironment) {
    const std::vector<EnvironmentCase> cases = {
        {{{"LANGUAGE", "en:es"}}, "en"},
        {{{"LANGUAGE", "es:en"}}, "es"},
        // French first, then Spanish: Spanish, the first of the two the interface speaks.
        {{{"LANGUAGE", "fr:es"}}, "es"},
        {{{"LANGUAGE", "fr:en_GB"}, {"LANG", "es_ES.UTF-8"}}, "en"},
        {{{"LANGUAGE", "fr"}}, "es"},
        {{{"LC_ALL", "C"}}, "es"},
        {{{"LC_ALL", "C.UTF-8"}}, "es"},
        {{{"LANG", "C.UTF-8"}}, "es"},
        {{{"LANG", "POSIX"}}, "es"},
        {{{"LANG", "es_AR.UTF-8"}}, "es"},
        {{{"LANG", "en_GB.UTF-8"}}, "en"},
        {{{"LANG", "en_US.UTF-8"}}, "en"},
        {{{"LANG", "de_DE.UTF-8"}}, "es"},
        // LC_ALL wins over LC_MESSAGES and LANG; LC_MESSAGES over LANG.
        {{{"LC_ALL", "en_US.UTF-8"}, {"LANG", "es_ES.UTF-8"}}, "en"},
        {{{"LC_MESSAGES", "es_MX.UTF-8"}, {"LANG", "en_US.UTF-8"}}, "es"},
        // Empty values count as unset.
        {{{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LANG", "en_US.UTF-8"}}, "en"},
        {{{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", ""}}, "es"},
        {{}, "es"},
    };
    for (const auto& c : cases) {
        const Environment environment(c.variables);
        std::string described;
        for (const auto& [name, value] : c.variables) described += std::string(name) + "=" + value + " ";
        EXPECT_EQ(interface_language(g_get_language_names()), c.expected) << described;
    }
}

TEST(InterfaceLanguage, NamesThatOnlyLookLikeALanguage) {
    const std::vector<std::pair<std::vector<const char*>, const char*>> cases = {
        {{"english", "es"}, "es"},      {{"eng", "en"}, "en"},  {{"EN_us"}, "en"}, {{"en@euro"}, "en"},
        {{"e", "", "_en", "es"}, "es"}, {{"x-en", "ES"}, "es"}, {{}, "es"},
    };
    for (auto [names, expected] : cases) {
        names.push_back(nullptr);
        EXPECT_EQ(interface_language(names.data()), expected) << (names[0] ? names[0] : "none");
    }
    EXPECT_EQ(interface_language(nullptr), "es");
}

TEST(InterfaceLanguage, TheScriptNamesOnlyAKnownLanguage) {
    EXPECT_EQ(desktop_language_script("en"), "window.velmoraDesktopLanguage = 'en';");
    EXPECT_EQ(desktop_language_script("es"), "window.velmoraDesktopLanguage = 'es';");
    EXPECT_EQ(desktop_language_script("'; alert(1); '"), "window.velmoraDesktopLanguage = 'es';");
}

}  // namespace
}  // namespace velmora
