/*
 * Builds the list of spell-checking dictionaries from the system's locale names and hands it to
 * WebKit. Each name is cut down to language and country or dropped, the fallback is decided once
 * all names are read, and the room language goes in last.
 */
#include "app/spell_checking.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace velmora {

namespace {

// Empty text passes, so callers check the length first. The unsigned char parameter matters: the
// cctype functions are undefined for negative values.
bool is_letters(std::string_view text, bool upper) {
    return std::all_of(text.begin(), text.end(),
                       [upper](unsigned char c) { return upper ? std::isupper(c) != 0 : std::islower(c) != 0; });
}

// With neither mark present, find_first_of gives npos and substr keeps the whole name.
std::string_view without_codeset(std::string_view locale) { return locale.substr(0, locale.find_first_of(".@")); }

// The codeset is cut first, so "C.UTF-8" counts as plain too.
bool is_plain_locale(std::string_view locale) {
    locale = without_codeset(locale);
    return locale == "C" || locale == "POSIX";
}

// "de_AT.UTF-8@euro" → "de_AT"; anything that names no country → "".
std::string dictionary_name(std::string_view locale) {
    locale = without_codeset(locale);
    const auto underscore = locale.find('_');
    if (underscore == std::string_view::npos) return {};
    const auto language = locale.substr(0, underscore);
    const auto country = locale.substr(underscore + 1);
    // "pt_BR.UTF-8" passes as "pt" and "BR"; "zh_Hant_TW" fails below, since everything after the
    // first underscore, "Hant_TW", is taken as the country.
    if (language.size() < 2 || language.size() > 3 || !is_letters(language, false)) return {};
    if (country.size() != 2 || !is_letters(country, true)) return {};
    return std::string(locale);
}

}  // namespace

std::vector<std::string> spell_checking_languages(const char* const* locale_names) {
    std::vector<std::string> languages;
    // The first place of a repeated name is kept, which preserves the order of preference.
    auto add = [&](std::string name) {
        if (!name.empty() && std::find(languages.begin(), languages.end(), name) == languages.end())
            languages.push_back(std::move(name));
    };
    bool plain = false;
    // A null list is taken as an empty one.
    for (const char* const* name = locale_names; name && *name; ++name) {
        add(dictionary_name(*name));
        plain = plain || is_plain_locale(*name);
    }
    // GLib ends every list with "C"; only a system with no language of its
    // own is taken to write American English.
    if (languages.empty() && plain) add("en_US");
    // On a system already set to es_ES this adds nothing.
    add(kRoomLanguage);
    return languages;
}

void enable_spell_checking(WebKitWebContext* context) {
    const auto languages = spell_checking_languages(g_get_language_names());
    // These pointers borrow from the strings in languages, which must stay unchanged until WebKit
    // has been called.
    std::vector<const gchar*> names;
    names.reserve(languages.size() + 1);
    for (const auto& language : languages) names.push_back(language.c_str());
    // WebKit finds the end of the array by this null.
    names.push_back(nullptr);
    webkit_web_context_set_spell_checking_languages(context, names.data());
    webkit_web_context_set_spell_checking_enabled(context, TRUE);
}

}  // namespace velmora
