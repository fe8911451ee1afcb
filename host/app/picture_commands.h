#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "bridge/command_table.h"
#include "bridge/refusals.h"

namespace velmora {

// The same limits the page puts on a chosen picture (ui/shared/imageFit.ts).
inline constexpr std::size_t kMaxPictureBytes = std::size_t{32} * 1024 * 1024;
inline constexpr std::size_t kMaxPicturePixels = 50'000'000;

// What the clipboard held: a picture as PNG bytes, nothing (no picture, or
// text only), or the reason it cannot be taken.
struct ClipboardPicture {
    std::optional<std::string> png;
    std::optional<std::string> refusal;
    Refusal refusal_kind = Refusal::FileUnreadable;
};
// Reads the clipboard's picture (GTK, main thread) and calls back once.
using ClipboardReader = std::function<void(std::function<void(ClipboardPicture)>)>;

// "image/png" or "image/jpeg" by the bytes' own signature; nothing otherwise.
std::optional<std::string_view> picture_type(std::string_view bytes);

// "data:<type>;base64,<bytes in Base64>".
std::string picture_data_url(std::string_view type, std::string_view bytes);

// A picture as the page takes it (the contract's PictureData).
struct PictureFile {
    std::string data_url;
    std::string name;
};
nlohmann::ordered_json to_json(const PictureFile& picture);
// Reads a local picture file: only a file:// address of a regular file, at
// most kMaxPictureBytes, whose content is PNG or JPEG. Otherwise the
// refusal, in the host's language. (The address comes from a drop onto the window; what is read is
// never more than a picture the page could have been given by the chooser.)
std::variant<PictureFile, Refused> read_picture_file(std::string_view uri);

// The bridge commands that hand pictures to the page where the web view gives
// it none: "picture_from_clipboard" (WebKitGTK passes pages no picture data on
// paste) and "picture_from_file" {"uri"} (a drop that arrives as a file
// address). Answers {"data_url", "name"} or null when there is no picture.
class PictureCommands {
public:
    explicit PictureCommands(ClipboardReader read_clipboard);

    void add_to(CommandTable& table) const;

private:
    ClipboardReader read_clipboard_;
};

}  // namespace velmora
