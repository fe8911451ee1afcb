#include "app/interface_language.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace velmora {

namespace {

// "en_GB.UTF-8@euro" → "en"; the language part, lower case, or "" when it is no language code.
std::string language_part(std::string_view locale) {
    const auto end = locale.find_first_of("_-.@");
    const auto language = locale.substr(0, end);
    if (language.size() < 2 || language.size() > 3) return {};
    std::string lower;
    for (const unsigned char c : language) {
        if (std::isalpha(c) == 0) return {};
        lower.push_back(static_cast<char>(std::tolower(c)));
    }
    return lower;
}

}  // namespace

std::string interface_language(const char* const* locale_names) {
    for (const char* const* name = locale_names; name && *name; ++name) {
        auto language = language_part(*name);
        if (language == "en" || language == "es") return language;
    }
    return "es";
}

std::string desktop_language_script(const std::string& language) {
    // Only the two known codes reach the page; anything else would be a fault here.
    const std::string_view code = language == "en" ? "en" : "es";
    return "window.velmoraDesktopLanguage = '" + std::string(code) + "';";
}

}  // namespace velmora
