/*
 * Reads the unread count out of page titles and remembers the last one, so that a rise can be told
 * from a repeat or a fall.
 */
#include "app/window_attention.h"

#include <charconv>

namespace velmora {

int unread_count_in_title(std::string_view title) {
    // The shortest title that can match is "(1) ", four characters.
    if (title.size() < 4 || title.front() != '(') return 0;
    const auto close = title.find(") ");
    if (close == std::string_view::npos || close == 1) return 0;
    int value = 0;
    const auto* first = title.data() + 1;
    const auto* last = title.data() + close;
    const auto [end, error] = std::from_chars(first, last, value);
    // The digits must fill the brackets: "(12) Velmora" has close at 3 and gives 12, while "(3a)
    // x" stops early and gives 0. Overflow and negative numbers give 0 too.
    if (error != std::errc() || end != last || value < 0) return 0;
    return value;
}

std::string window_title_for(const char* page_title, const std::string& fallback) {
    if (page_title == nullptr || *page_title == '\0') return fallback;
    return page_title;
}

bool AttentionState::title_changed(std::string_view title, bool window_active) {
    const int count = unread_count_in_title(title);
    const bool grew = count > count_;
    // Stored even while the window is active or the count falls: after 2, 0, 1 the last step is a
    // rise again.
    count_ = count;
    return grew && !window_active;
}

}  // namespace velmora
