#include "app/window_attention.h"

namespace velmora {

std::string window_title_for(const char* page_title, const std::string& fallback) {
    if (page_title == nullptr || *page_title == '\0') return fallback;
    return page_title;
}

WindowAttention::WindowAttention(std::function<void()> request) : request_(std::move(request)) {}

void WindowAttention::add_to(CommandTable& table) const {
    table.add("window:request_attention", [request = request_](const CommandArgs&, const ReplyFn& reply) {
        request();
        reply(CommandReply::ok());
    });
}

}  // namespace velmora
