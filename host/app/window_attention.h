#pragma once

#include <string>
#include <string_view>

namespace velmora {

// The window's title follows the page's: the page puts the count of unread
// private messages and mentions in front of it, "(N) Velmora". The window
// asks for attention (the urgency hint) when that count grows while it is not
// the active window, and stops once it is active again.

// The N of a title that begins "(N) ", 0 for any other title.
int unread_count_in_title(std::string_view title);

// The window title for a page title: the page's own, or the fallback when the page has none.
std::string window_title_for(const char* page_title, const std::string& fallback);

class AttentionState {
public:
    // A new page title; true when the window should ask for attention.
    bool title_changed(std::string_view title, bool window_active);

private:
    int count_ = 0;
};

}  // namespace velmora
