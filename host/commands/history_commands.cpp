#include "commands/history_commands.h"

#include "history/search_text.h"

#include <fmt/format.h>

#include "bridge/bridge_envelope.h"
#include "bridge/command_args.h"

namespace velmora {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Readers for the history's arguments, refusing in the bridge's own words.
class Args {
public:
    Args(std::string_view command, const json& args) : command_(command), args_(args) {
        if (!args_.is_object()) refuse("args", "arguments must be a JSON object");
    }

    [[noreturn]] void refuse(std::string_view key, std::string_view why) const {
        throw ArgumentError{fmt::format("invalid args `{}` for command `{}`: {}", key, command_, why)};
    }

    const json* find(const json& in, std::string_view key) const {
        auto it = in.find(key);
        return it == in.end() || it->is_null() ? nullptr : &*it;
    }

    const json& require(const json& in, std::string_view key) const {
        const auto* v = find(in, key);
        if (!v) refuse(key, fmt::format("command {} missing required key {}", command_, key));
        return *v;
    }

    std::string text(const json& in, std::string_view key, std::size_t max) const {
        const auto& v = require(in, key);
        if (!v.is_string()) refuse(key, fmt::format("invalid type: {}, expected a string", v.type_name()));
        auto s = v.get<std::string>();
        if (s.size() > max) refuse(key, fmt::format("longer than {} bytes", max));
        return s;
    }
    std::string text(std::string_view key, std::size_t max) const { return text(args_, key, max); }

    std::optional<std::string> optional_text(std::string_view key, std::size_t max) const {
        if (!find(args_, key)) return std::nullopt;
        return text(key, max);
    }

    std::int64_t integer(const json& in, std::string_view key) const {
        const auto& v = require(in, key);
        if (!v.is_number_integer()) refuse(key, fmt::format("invalid type: {}, expected an integer", v.type_name()));
        return v.get<std::int64_t>();
    }
    std::int64_t integer(std::string_view key) const { return integer(args_, key); }

    std::optional<std::int64_t> optional_integer(std::string_view key) const {
        if (!find(args_, key)) return std::nullopt;
        return integer(key);
    }

    std::int64_t bounded(std::string_view key, std::int64_t low, std::int64_t high) const {
        const auto v = integer(key);
        if (v < low || v > high) refuse(key, fmt::format("out of range {}..{}", low, high));
        return v;
    }

    bool boolean(const json& in, std::string_view key) const {
        const auto& v = require(in, key);
        if (!v.is_boolean()) refuse(key, fmt::format("invalid type: {}, expected a boolean", v.type_name()));
        return v.get<bool>();
    }
    bool boolean(std::string_view key) const { return boolean(args_, key); }

    std::vector<history::NewLine> lines() const {
        const auto& v = require(args_, "lines");
        if (!v.is_array()) refuse("lines", fmt::format("invalid type: {}, expected a sequence", v.type_name()));
        if (v.size() > kMaxAppendLines) refuse("lines", fmt::format("more than {} lines", kMaxAppendLines));
        std::vector<history::NewLine> out;
        out.reserve(v.size());
        for (const auto& item : v) {
            if (!item.is_object()) refuse("lines", "each line must be an object");
            history::NewLine line;
            line.room = text(item, "room", kMaxLineName);
            line.room_name = text(item, "roomName", kMaxLineName);
            line.peer = text(item, "peer", kMaxLineName);
            const auto kind = text(item, "kind", kMaxLineName);
            auto parsed = history::kind_from_name(kind);
            if (!parsed) refuse("kind", fmt::format("unknown kind '{}'", kind));
            line.kind = *parsed;
            line.sender = text(item, "sender", kMaxLineName);
            line.outgoing = boolean(item, "outgoing");
            line.text = text(item, "text", kMaxLineText);
            line.plain = text(item, "plain", kMaxLineText);
            line.time_ms = integer(item, "time");
            out.push_back(std::move(line));
        }
        return out;
    }

private:
    std::string command_;
    const json& args_;
};

// The lines of a history_append call's text; refused in the bridge's own words.
history::Outcome<std::vector<history::NewLine>> read_append(std::string_view call) {
    history::Outcome<std::vector<history::NewLine>> outcome;
    auto read = parse_bridge_call(call);
    if (const auto* refusal = std::get_if<BridgeRefusal>(&read)) {
        outcome.error = refusal->message;
        return outcome;
    }
    const auto& parsed = std::get<BridgeCall>(read);
    try {
        outcome.value = Args(parsed.command, parsed.args).lines();
    } catch (const ArgumentError& e) {
        outcome.error = e.message;
    }
    return outcome;
}

template <class T>
std::function<void(history::Outcome<T>)> answer(const ReplyFn& reply, std::function<ordered_json(const T&)> write) {
    return [reply, write = std::move(write)](history::Outcome<T> outcome) {
        if (outcome.error)
            reply(CommandReply::fail(*outcome.error));
        else
            reply(CommandReply::ok(write(outcome.value)));
    };
}

}  // namespace

std::string export_file_name(std::string_view name) {
    std::string out;
    for (char c : history::without_controls(name)) out += (c == '/' || c == '\\' || c == ':') ? '_' : c;
    while (!out.empty() && (out.front() == '.' || out.front() == ' ')) out.erase(out.begin());
    if (out.empty()) out = "historial";
    if (out.size() > kMaxExportNameBytes) {
        // Cut before a character, never inside one.
        std::size_t cut = kMaxExportNameBytes;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        out.resize(cut);
    }
    return out + ".txt";
}

ordered_json to_json(const history::StoredLine& line) {
    ordered_json j;
    j["id"] = line.id;
    j["room"] = line.room;
    j["room_name"] = line.room_name;
    j["peer"] = line.peer;
    j["kind"] = history::kind_name(line.kind);
    j["sender"] = line.sender;
    j["outgoing"] = line.outgoing;
    j["text"] = line.text;
    j["time"] = line.time_ms;
    return j;
}

ordered_json to_json(const history::LinePage& page) {
    ordered_json lines = ordered_json::array();
    for (const auto& line : page.lines) lines.push_back(to_json(line));
    ordered_json j;
    j["lines"] = std::move(lines);
    j["more_before"] = page.more_before;
    j["more_after"] = page.more_after;
    return j;
}

ordered_json to_json(const history::SearchPage& page) {
    ordered_json hits = ordered_json::array();
    for (const auto& hit : page.hits) {
        auto j = to_json(hit.line);
        j["plain"] = hit.plain;
        ordered_json ranges = ordered_json::array();
        for (const auto& [start, end] : hit.ranges) ranges.push_back(ordered_json::array({start, end}));
        j["ranges"] = std::move(ranges);
        hits.push_back(std::move(j));
    }
    ordered_json j;
    j["hits"] = std::move(hits);
    j["more"] = page.more;
    return j;
}

ordered_json to_json(const history::HistoryStatus& status) {
    ordered_json j;
    j["state"] = history::state_name(status.state);
    j["reason"] = status.reason.empty() ? ordered_json(nullptr) : ordered_json(status.reason);
    j["lines"] = status.lines;
    j["bytes"] = status.bytes;
    return j;
}

HistoryCommands::HistoryCommands(std::shared_ptr<history::HistoryService> service, SavePicker pick_save_path)
    : service_(std::move(service)), pick_save_path_(std::move(pick_save_path)) {}

void HistoryCommands::add_to(CommandTable& table) const {
    using Handler = std::function<void(const Args&, const ReplyFn&)>;
    auto add = [&table](std::string name, Handler handler) {
        table.add(std::move(name), [handler = std::move(handler)](const CommandArgs& args, const ReplyFn& reply) {
            handler(Args(args.command(), args.json()), reply);
        });
    };
    add("history_configure", [service = service_](const Args& args, const ReplyFn& reply) {
        const bool enabled = args.boolean("enabled");
        const auto days = args.bounded("retentionDays", 0, std::int64_t{100} * 365);
        service->configure(enabled, static_cast<int>(days),
                           answer<history::HistoryStatus>(reply, [](const auto& s) { return to_json(s); }));
    });
    add("history_status", [service = service_](const Args&, const ReplyFn& reply) {
        service->status(answer<history::HistoryStatus>(reply, [](const auto& s) { return to_json(s); }));
    });
    // A busy room's batches come every 250 ms and run to hundreds of
    // kilobytes: they are read on the history's writer thread, not on the
    // window's, which forwards the rooms' lines and answers every other call.
    table.add_text("history_append", [service = service_](std::string call, const ReplyFn& reply) {
        const auto bytes = call.size();
        service->append_unread([call = std::move(call)] { return read_append(call); }, bytes,
                               answer<history::Nothing>(reply, [](const auto&) { return nullptr; }));
    });
    add("history_read", [service = service_](const Args& args, const ReplyFn& reply) {
        auto room = args.text("room", kMaxLineName);
        auto peer = args.text("peer", kMaxLineName);
        const auto limit = static_cast<std::size_t>(args.bounded("limit", 1, kMaxPageLines));
        const auto before = args.optional_integer("before");
        const auto after = args.optional_integer("after");
        if (before && after) args.refuse("after", "give before or after, not both");
        auto write = answer<history::LinePage>(reply, [](const auto& p) { return to_json(p); });
        if (after)
            service->read_after(std::move(room), std::move(peer), *after, limit, std::move(write));
        else
            service->read_before(std::move(room), std::move(peer), before, limit, std::move(write));
    });
    add("history_search", [service = service_](const Args& args, const ReplyFn& reply) {
        auto query = args.text("query", kMaxQuery);
        auto room = args.optional_text("room", kMaxLineName);
        const auto before = args.optional_integer("before");
        const auto limit = static_cast<std::size_t>(args.bounded("limit", 1, kMaxPageLines));
        service->search(std::move(query), std::move(room), before, limit,
                        answer<history::SearchPage>(reply, [](const auto& p) { return to_json(p); }));
    });
    add("history_export", [service = service_, pick = pick_save_path_](const Args& args, const ReplyFn& reply) {
        auto room = args.text("room", kMaxLineName);
        auto peer = args.text("peer", kMaxLineName);
        auto suggested = export_file_name(args.text("name", kMaxLineName));
        // The path comes from the person's choice in the dialog, never from the page.
        pick(std::move(suggested), [service, reply, room = std::move(room),
                                    peer = std::move(peer)](std::optional<std::filesystem::path> path) {
            if (!path) return reply(CommandReply::ok(ordered_json{{"saved", false}, {"lines", 0}}));
            service->export_to(room, peer, *path, answer<std::uint64_t>(reply, [](const std::uint64_t& n) {
                                   return ordered_json{{"saved", true}, {"lines", n}};
                               }));
        });
    });
    add("history_clear", [service = service_](const Args& args, const ReplyFn& reply) {
        auto room = args.optional_text("room", kMaxLineName);
        service->clear(std::move(room), answer<history::Nothing>(reply, [](const auto&) { return nullptr; }));
    });
}

}  // namespace velmora
