#include "bridge/payloads.h"

namespace velmora {

namespace {
nlohmann::ordered_json optional_text(const std::optional<std::string>& text) {
    // An absent text still yields its key, with null as the value. Both branches name the JSON
    // type so that the conditional has one type.
    return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}
}  // namespace

namespace {
// JSON string escaping as nlohmann's dump writes it (UTF-8 kept as is).
void append_json_string(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    // Start of the run of characters not yet copied. Plain characters are appended in whole runs,
    // not singly: for ab"c the quote flushes "ab", its escape follows, and the final append adds
    // "c".
    std::size_t plain_from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text, plain_from, i - plain_from);
        plain_from = i + 1;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xf];
        }
    }
    out.append(text, plain_from, text.size() - plain_from);
    out += '"';
}
}  // namespace

std::string to_json_text(const WsEvent& e) {
    std::string out;
    // The keys, quotes and punctuation take 30 characters, so 40 leaves room for a few escapes;
    // more of them just make the string grow.
    out.reserve(e.connection_id.size() + e.data.size() + 40);
    out += "{\"connection_id\":";
    append_json_string(out, e.connection_id);
    out += ",\"data\":";
    append_json_string(out, e.data);
    out += '}';
    return out;
}

nlohmann::ordered_json to_json(const WsEvent& e) {
    nlohmann::ordered_json j;
    j["connection_id"] = e.connection_id;
    j["data"] = e.data;
    return j;
}

nlohmann::ordered_json to_json(WsEvent&& e) {
    nlohmann::ordered_json j;
    // Takes the strings out of the event, whose fields must not be relied on afterwards.
    j["connection_id"] = std::move(e.connection_id);
    j["data"] = std::move(e.data);
    return j;
}

nlohmann::ordered_json to_json(const WsStatusEvent& e) {
    nlohmann::ordered_json j;
    j["connection_id"] = e.connection_id;
    j["status"] = e.status;
    j["message"] = optional_text(e.message);
    return j;
}

nlohmann::ordered_json to_json(const DiscoveredRoom& r) {
    nlohmann::ordered_json j;
    j["ip"] = r.ip;
    j["port"] = r.port;
    j["name"] = r.name;
    j["topic"] = r.topic;
    j["users"] = r.users;
    j["lang"] = r.lang;
    j["version"] = r.version;
    return j;
}

nlohmann::ordered_json to_json(const DiscoveryStatus& s) {
    nlohmann::ordered_json j;
    j["status"] = s.status;
    j["rooms_found"] = s.rooms_found;
    j["message"] = optional_text(s.message);
    return j;
}

nlohmann::ordered_json to_json(const NetworkStatus& s) {
    nlohmann::ordered_json j;
    j["online"] = s.online;
    return j;
}

}  // namespace velmora
