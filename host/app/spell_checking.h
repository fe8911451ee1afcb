#pragma once

#include <string>
#include <vector>

#include <webkit2/webkit2.h>

namespace velmora {

// The language every person of the Ares rooms writes in, beside their own.
inline constexpr const char* kRoomLanguage = "es_ES";

// The languages to check typed text in, most wanted first: the system's own
// (from its locale names, such as "de_AT.UTF-8" or "pt_BR"), then Spanish.
// Only language_COUNTRY names are kept, without codeset or modifier; a
// system whose only locale is C or POSIX counts as American English. No name
// appears twice.
std::vector<std::string> spell_checking_languages(const char* const* locale_names);

// Turns the web view's own checker on for those languages. The engine keeps
// the ones it has a dictionary for (hunspell, through enchant).
void enable_spell_checking(WebKitWebContext* context);

}  // namespace velmora
