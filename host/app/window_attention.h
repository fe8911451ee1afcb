#pragma once

#include <functional>
#include <string>

#include "bridge/command_table.h"

namespace velmora {

// The window title for a page title: the page's own, or the fallback when the page has none.
std::string window_title_for(const char* page_title, const std::string& fallback);

// The bridge command "window:request_attention": the page asks for the
// person's attention (it does when its unread count grows); the window sets
// its urgency hint unless it is the active one, and clears it once it is.
// What the request does to the window is handed in, so the table can be
// driven without one.
class WindowAttention {
public:
    explicit WindowAttention(std::function<void()> request);

    void add_to(CommandTable& table) const;

private:
    std::function<void()> request_;
};

}  // namespace velmora
