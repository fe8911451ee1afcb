#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <gtk/gtk.h>
#include <nlohmann/json.hpp>

#include "bridge/command_table.h"

namespace velmora {

// True for the only schemes that may leave the program: http, https, mailto, tel.
bool is_external_link(std::string_view url);

// The address as it may leave the program, or nothing when it may not. A
// mailto: address keeps only its recipients and the subject, body, cc and bcc
// fields (decoded and encoded again), so no attachment or other header a
// stranger's link names reaches the mail program.
std::optional<std::string> outbound_link(std::string_view url);

// Opens addresses in the user's default application. Bridge operation:
//   opener:open_url {url} → null, or an error for any other scheme.
class LinkOpener {
public:
    explicit LinkOpener(GtkWindow* parent) : parent_(parent) {}

    // Opens `url` if its scheme is allowed; returns false otherwise.
    bool open(const std::string& url) const;
    // Adds opener:open_url to `table`; it uses this opener, which must outlive the table.
    void add_to(CommandTable& table) const;

private:
    GtkWindow* parent_;  // not owned; the window outlives the opener
};

}  // namespace velmora
