#include "bridge/refusals.h"

namespace velmora {

std::string_view refusal_name(Refusal refusal) {
    switch (refusal) {
        case Refusal::NoConnection:
            return "no_connection";
        case Refusal::NotAPicture:
            return "not_a_picture";
        case Refusal::PictureTooLarge:
            return "picture_too_large";
        case Refusal::PictureTooManyPixels:
            return "picture_too_many_pixels";
        case Refusal::FileUnreadable:
            return "file_unreadable";
        case Refusal::ClipboardUnreadable:
            return "clipboard_unreadable";
        case Refusal::NoProxyUser:
            return "no_proxy_user";
    }
    return "";
}

nlohmann::ordered_json refusal_json(std::string_view message, std::optional<Refusal> kind) {
    nlohmann::ordered_json out{{"message", message}, {"kind", nullptr}};
    if (kind) out["kind"] = refusal_name(*kind);
    return out;
}

}  // namespace velmora
