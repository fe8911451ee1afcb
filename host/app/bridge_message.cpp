/*
 * Turns a posted script value into the text of one call, doing the cheap checks before the costly
 * ones. The type and the token prefix come first, then the length in code units. Only a message
 * that passes these is converted whole and handed to bridge_call_json, whose answer is either
 * passed on as a refusal or copied out.
 */
#include "app/bridge_message.h"

#include <string>

#include <fmt/format.h>

#include "app/gobject_ptr.h"

namespace velmora {

namespace {

// `value` (a script string) cut to its first `count` code units, as UTF-8.
std::string prefix_of(JSCValue* value, std::size_t count) {
    auto slice = adopt(jsc_value_object_invoke_method(value, "slice", G_TYPE_INT, 0, G_TYPE_INT,
                                                      static_cast<int>(count), G_TYPE_NONE));
    if (!slice || !jsc_value_is_string(slice.get())) return {};
    GCharPtr text(jsc_value_to_string(slice.get()));
    return text ? std::string(text.get()) : std::string();
}

// Gives -1 when no numeric length can be read, which the caller refuses just as it refuses an
// oversized message.
double length_of(JSCValue* value) {
    auto length = adopt(jsc_value_object_get_property(value, "length"));
    return length && jsc_value_is_number(length.get()) ? jsc_value_to_double(length.get()) : -1;
}

}  // namespace

std::variant<std::string, BridgeRefusal> read_bridge_message(JSCValue* value, std::string_view token) {
    if (!value || !jsc_value_is_string(value)) return BridgeRefusal{"Acceso denegado", true};
    if (!bridge_token_matches(prefix_of(value, token.size()), token)) return BridgeRefusal{"Acceso denegado", true};
    // A code unit takes at most three UTF-8 bytes; refuse before converting what could not pass.
    const double units = length_of(value);
    if (units < 0 || units > static_cast<double>(kMaxBridgeMessage))
        return BridgeRefusal{
            fmt::format("bridge message too large ({} characters, limit {} bytes)", units, kMaxBridgeMessage)};
    GCharPtr text(jsc_value_to_string(value));
    if (!text) return BridgeRefusal{"bridge message is not text"};
    auto json = bridge_call_json(text.get(), token);
    if (auto* refusal = std::get_if<BridgeRefusal>(&json)) return std::move(*refusal);
    // Copied into a string because `text` is freed on return, and a view into it would dangle.
    return std::string(std::get<std::string_view>(json));
}

}  // namespace velmora
