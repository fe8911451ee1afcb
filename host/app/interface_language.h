#pragma once

#include <string>

namespace velmora {

// The interface's language for a list of locale names, most wanted first, as
// g_get_language_names() gives them: the first that is English ("en", "en_GB",
// "en_US.UTF-8", "en@…") or Spanish gives "en" or "es"; none of either (a French
// desktop, or only C/POSIX) gives "es", the program's own language.
std::string interface_language(const char* const* locale_names);

// The script the page finds before it draws: `window.velmoraDesktopLanguage`.
std::string desktop_language_script(const std::string& language);

}  // namespace velmora
