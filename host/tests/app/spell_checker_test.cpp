// The web view's own spell checker, on a real web context: it is on, and
// checks in the system language and Spanish with the dictionaries installed
// from the distribution (hunspell-en-us, hunspell-es). Needs a display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/gobject_ptr.h"
#include "app/spell_checking.h"

namespace velmora {
namespace {

std::vector<std::string> languages_in_use(WebKitWebContext* context) {
    std::vector<std::string> languages;
    const gchar* const* names = webkit_web_context_get_spell_checking_languages(context);
    for (const gchar* const* name = names; name && *name; ++name) languages.emplace_back(*name);
    return languages;
}

TEST(SpellChecker, OnWithTheSystemLanguageAndSpanish) {
    // The system language of this run: American English.
    g_setenv("LANGUAGE", "en_US", TRUE);
    auto context = adopt(webkit_web_context_new());
    ASSERT_FALSE(webkit_web_context_get_spell_checking_enabled(context.get()));

    enable_spell_checking(context.get());

    EXPECT_TRUE(webkit_web_context_get_spell_checking_enabled(context.get()));
    // The engine lists only languages it found a dictionary for.
    EXPECT_EQ(languages_in_use(context.get()), (std::vector<std::string>{"en_US", "es_ES"}));
}

TEST(SpellChecker, LanguagesWithoutADictionaryAreLeftOut) {
    // No Klingon dictionary on any system: Spanish stays.
    g_setenv("LANGUAGE", "tlh_XX", TRUE);
    auto context = adopt(webkit_web_context_new());
    enable_spell_checking(context.get());
    EXPECT_EQ(languages_in_use(context.get()), std::vector<std::string>{"es_ES"});
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
