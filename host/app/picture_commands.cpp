#include "app/picture_commands.h"

#include <gio/gio.h>

#include "app/gobject_ptr.h"
#include "bridge/host_texts.h"

namespace velmora {

namespace {

constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};
constexpr std::string_view kJpegSignature{"\xff\xd8\xff", 3};

// Read when a refusal is given, so they follow the interface's language.
Refused not_a_picture() { return {Refusal::NotAPicture, std::string(host_text(HostText::NotAPicture))}; }
Refused too_large() { return {Refusal::PictureTooLarge, std::string(host_text(HostText::PictureTooLarge))}; }
Refused unreadable() { return {Refusal::FileUnreadable, std::string(host_text(HostText::FileUnreadable))}; }

CommandReply refuse(Refused refused) { return CommandReply::refuse(refused.kind, std::move(refused.text)); }

}  // namespace

nlohmann::ordered_json to_json(const PictureFile& picture) {
    nlohmann::ordered_json json;
    json["data_url"] = picture.data_url;
    json["name"] = picture.name;
    return json;
}

// A file's name plays no part. Input shorter than a signature, empty input included, matches
// neither. The returned view points to a literal and so does not depend on `bytes`.
std::optional<std::string_view> picture_type(std::string_view bytes) {
    if (bytes.starts_with(kPngSignature)) return "image/png";
    if (bytes.starts_with(kJpegSignature)) return "image/jpeg";
    return std::nullopt;
}

std::string picture_data_url(std::string_view type, std::string_view bytes) {
    // Base64 makes 4 characters of every 3 bytes, so a picture at the 32 MB limit gives a URL of
    // about 43 MB.
    GCharPtr base64(g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size()));
    std::string url = "data:";
    url.append(type).append(";base64,").append(base64.get());
    return url;
}

std::variant<PictureFile, Refused> read_picture_file(std::string_view uri) {
    const std::string address(uri);
    if (!g_str_has_prefix(address.c_str(), "file://")) return not_a_picture();
    auto file = adopt(g_file_new_for_uri(address.c_str()));
    GErrorOut error;
    auto info = adopt(g_file_query_info(file.get(), G_FILE_ATTRIBUTE_STANDARD_TYPE "," G_FILE_ATTRIBUTE_STANDARD_SIZE,
                                        G_FILE_QUERY_INFO_NONE, nullptr, error.out()));
    if (!info) return unreadable();
    if (g_file_info_get_file_type(info.get()) != G_FILE_TYPE_REGULAR) return not_a_picture();
    if (static_cast<std::size_t>(g_file_info_get_size(info.get())) > kMaxPictureBytes) return too_large();

    // Read with the limit again: the file may have grown since it was looked at.
    auto stream = adopt(g_file_read(file.get(), nullptr, error.out()));
    if (!stream) return unreadable();
    std::string bytes;
    std::string chunk(std::size_t{64} * 1024, '\0');
    for (;;) {
        const gssize got =
            g_input_stream_read(G_INPUT_STREAM(stream.get()), chunk.data(), chunk.size(), nullptr, error.out());
        if (got < 0) return unreadable();
        if (got == 0) break;
        bytes.append(chunk.data(), static_cast<std::size_t>(got));
        if (bytes.size() > kMaxPictureBytes) return too_large();
    }
    const auto type = picture_type(bytes);
    if (!type) return not_a_picture();
    GCharPtr name(g_file_get_basename(file.get()));
    return PictureFile{picture_data_url(*type, bytes), name ? name.get() : ""};
}

PictureCommands::PictureCommands(ClipboardReader read_clipboard) : read_clipboard_(std::move(read_clipboard)) {}

void PictureCommands::add_to(CommandTable& table) const {
    table.add("picture_from_clipboard", [read = read_clipboard_](const CommandArgs&, const ReplyFn& reply) {
        read([reply](ClipboardPicture picture) {
            if (picture.refusal) return reply(CommandReply::refuse(picture.refusal_kind, *picture.refusal));
            if (!picture.png) return reply(CommandReply::ok());
            if (picture.png->size() > kMaxPictureBytes) return reply(refuse(too_large()));
            reply(CommandReply::ok(
                to_json(PictureFile{picture_data_url("image/png", *picture.png), "portapapeles.png"})));
        });
    });
    table.add("picture_from_file", [](const CommandArgs& args, const ReplyFn& reply) {
        auto result = read_picture_file(args.string("uri"));
        if (auto* file = std::get_if<PictureFile>(&result))
            reply(CommandReply::ok(to_json(*file)));
        else
            reply(refuse(std::get<Refused>(std::move(result))));
    });
}

}  // namespace velmora
