/*
 * Admits one bridge message in stages, cheapest first: the token prefix, then the size, then the
 * JSON behind the token. read_bridge_call joins those stages and hands the remaining text to
 * parse_bridge_call, which builds the command and its arguments. A failed stage comes back as a
 * BridgeRefusal value instead of an exception. peek_bridge_command is a shortcut over the same
 * JSON that stops after the first key, and make_bridge_token produces the secret the prefix is
 * compared with.
 */
#include "bridge/bridge_envelope.h"

#include <sys/random.h>

#include <array>
#include <stdexcept>

#include <fmt/format.h>

namespace velmora {

bool bridge_token_matches(std::string_view prefix, std::string_view token) {
    // An empty token matches nothing; otherwise an empty prefix would equal it and every caller
    // would pass.
    if (token.empty() || prefix.size() != token.size()) return false;
    unsigned char diff = 0;
    // Differences are gathered with OR and judged after the loop, so the time taken does not tell
    // how many leading characters were right.
    for (std::size_t i = 0; i < token.size(); ++i) diff |= static_cast<unsigned char>(prefix[i] ^ token[i]);
    return diff == 0;
}

std::variant<std::string_view, BridgeRefusal> bridge_call_json(std::string_view text, std::string_view token) {
    // substr clamps to the text's end, so a message shorter than the token gives a shorter prefix
    // and fails on length.
    if (!bridge_token_matches(text.substr(0, token.size()), token)) return BridgeRefusal{"Acceso denegado", true};
    if (text.size() > kMaxBridgeMessage)
        return BridgeRefusal{
            fmt::format("bridge message too large ({} bytes, limit {})", text.size(), kMaxBridgeMessage)};
    return text.substr(token.size());
}

std::variant<BridgeCall, BridgeRefusal> read_bridge_call(std::string_view text, std::string_view token) {
    auto json = bridge_call_json(text, token);
    if (auto* refusal = std::get_if<BridgeRefusal>(&json)) return std::move(*refusal);
    return parse_bridge_call(std::get<std::string_view>(json));
}

std::variant<BridgeCall, BridgeRefusal> parse_bridge_call(std::string_view json) {
    auto message = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (message.is_discarded() || !message.is_object()) return BridgeRefusal{"bridge message is not a JSON object"};

    auto cmd = message.find("command");
    if (cmd == message.end() || !cmd->is_string() || cmd->get_ref<const std::string&>().empty())
        return BridgeRefusal{"bridge message names no command"};

    BridgeCall call{cmd->get<std::string>(), nlohmann::json::object()};
    // Absent and null args both leave the empty object in place; any other value, even an array,
    // is passed on as it is.
    if (auto args = message.find("args"); args != message.end() && !args->is_null()) call.args = std::move(*args);
    return call;
}

namespace {

// Stops reading at the first key of the outer object, or at the command's
// name when that key is "command".
class FirstKeyReader : public nlohmann::json_sax<nlohmann::json> {
public:
    std::optional<std::string> command;

    bool null() override { return false; }
    bool boolean(bool) override { return false; }
    bool number_integer(number_integer_t) override { return false; }
    bool number_unsigned(number_unsigned_t) override { return false; }
    bool number_float(number_float_t, const string_t&) override { return false; }
    bool string(string_t& value) override {
        if (at_command_) command = std::move(value);
        return false;
    }
    bool binary(binary_t&) override { return false; }
    // True for the outermost brace alone: a second object means the first key's value is not a
    // string, and false ends the parse.
    bool start_object(std::size_t) override { return !opened_ && (opened_ = true); }
    bool key(string_t& name) override { return at_command_ = name == "command"; }
    bool end_object() override { return false; }
    bool start_array(std::size_t) override { return false; }
    bool end_array() override { return false; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool opened_ = false;
    bool at_command_ = false;
};

}  // namespace

std::optional<std::string> peek_bridge_command(std::string_view json) {
    FirstKeyReader reader;
    // Non-strict, so text after the point where the reader stops is not examined. The parse result
    // is ignored because a deliberate stop also counts as failure.
    nlohmann::json::sax_parse(json, &reader, nlohmann::json::input_format_t::json, /*strict=*/false);
    if (!reader.command || reader.command->empty()) return std::nullopt;
    return reader.command;
}

std::string make_bridge_token() {
    std::array<unsigned char, kBridgeTokenLength / 2> bytes{};
    std::size_t filled = 0;
    // getrandom may give fewer bytes than asked for, so each pass fills what is still left.
    while (filled < bytes.size()) {
        auto n = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (n < 0) throw std::runtime_error("no randomness for the bridge token");
        filled += static_cast<std::size_t>(n);
    }
    std::string hex;
    hex.reserve(kBridgeTokenLength);
    // Two digits per byte, zero-padded: 0x0a becomes "0a", and 32 bytes give the 64 characters of
    // kBridgeTokenLength.
    for (auto b : bytes) hex += fmt::format("{:02x}", b);
    return hex;
}

}  // namespace velmora
