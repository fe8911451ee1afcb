// The composer's spell checking: which languages are asked for, and that the
// web view's own checker is on with the dictionaries the system has (the
// second suite needs a display; CTest runs it under xvfb-run).
#include "app/spell_checking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/gobject_ptr.h"

namespace velmora {
namespace {

struct LanguageCase {
    std::vector<const char*> locale_names;
    std::vector<std::string> expected;
};

TEST(SpellCheckingLanguages, SystemLanguageFirstThenSpanish) {
    const std::vector<LanguageCase> cases = {
        // What GLib gives for LANG=de_AT.UTF-8.
        {{"de_AT.UTF-8", "de_AT", "de.UTF-8", "de", "C"}, {"de_AT", "es_ES"}},
        {{"C.UTF-8", "C"}, {"en_US", "es_ES"}},
        {{"POSIX"}, {"en_US", "es_ES"}},
        // A Spanish system asks for Spanish once.
        {{"es_ES.UTF-8", "es_ES", "es", "C"}, {"es_ES"}},
        {{"es_MX.UTF-8", "es_MX", "es", "C"}, {"es_MX", "es_ES"}},
        // LANGUAGE lists several; modifiers and codesets go.
        {{"pt_BR", "fr_FR@euro", "sr_RS.UTF-8@latin"}, {"pt_BR", "fr_FR", "sr_RS", "es_ES"}},
        // Names that are no dictionary name are skipped.
        {{"de", "en_us", "x_Y", "toolong_US", "ca_ES_VALENCIA", ""}, {"es_ES"}},
        {{}, {"es_ES"}},
    };
    for (const auto& c : cases) {
        auto names = c.locale_names;
        names.push_back(nullptr);
        EXPECT_EQ(spell_checking_languages(names.data()), c.expected)
            << "first name: " << (names[0] ? names[0] : "none");
    }
    EXPECT_EQ(spell_checking_languages(nullptr), std::vector<std::string>{"es_ES"});
}

}  // namespace
}  // namespace velmora
