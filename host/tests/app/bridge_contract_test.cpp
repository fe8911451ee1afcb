// What the host writes against host/bridge/contract.json: the events it
// emits, their payloads and the records its commands answer with, key for
// key, in order, each value of its listed type.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/notification_service.h"
#include "app/picture_commands.h"
#include "bridge/contract_file.h"
#include "bridge/payloads.h"
#include "commands/history_commands.h"
#include "history/history_service.h"

namespace velmora::test {
namespace {

using nlohmann::ordered_json;

class Checker {
public:
    explicit Checker(ordered_json contract) : contract_(std::move(contract)) {}

    // Empty when `value` is of `type`; otherwise what is wrong, with its path.
    std::string mismatch(const ordered_json& value, std::string_view type, const std::string& path) const {
        std::string why = path + " = " + value.dump() + " is not " + std::string(type);
        for (const auto& alternative : type_alternatives(type)) {
            std::string_view t = alternative;
            if (t.ends_with("[]")) {
                if (!value.is_array()) continue;
                std::string inner;
                for (std::size_t i = 0; i < value.size() && inner.empty(); ++i)
                    inner = mismatch(value[i], t.substr(0, t.size() - 2), path + "[" + std::to_string(i) + "]");
                if (inner.empty()) return {};
                why = inner;
            } else if (t.size() >= 2 && t.front() == '\'' && t.back() == '\'') {
                if (value.is_string() && value.get<std::string>() == t.substr(1, t.size() - 2)) return {};
            } else if (t == "string" || t == "number" || t == "integer" || t == "boolean" || t == "null") {
                if ((t == "string" && value.is_string()) || (t == "number" && value.is_number()) ||
                    (t == "integer" && value.is_number_integer()) || (t == "boolean" && value.is_boolean()) ||
                    (t == "null" && value.is_null()))
                    return {};
            } else if (contract_["types"].contains(t)) {
                if (!value.is_object()) continue;
                auto inner = record_mismatch(value, contract_["types"][std::string(t)], path);
                if (inner.empty()) return {};
                why = inner;
            } else {
                return path + ": the contract names an unknown type " + std::string(t);
            }
        }
        return why;
    }

    // Empty when `value` has exactly the record's keys, in its order, each of its type.
    std::string record_mismatch(const ordered_json& value, const ordered_json& record, const std::string& path) const {
        std::vector<std::string> listed, written;
        for (const auto& [key, type] : record.items()) listed.push_back(key);
        for (const auto& [key, v] : value.items()) written.push_back(key);
        if (listed != written)
            return path + " has the keys " + ordered_json(written).dump() + ", listed " + ordered_json(listed).dump();
        for (const auto& [key, type] : record.items()) {
            auto inner = mismatch(value[key], type.get<std::string>(), path + "." + key);
            if (!inner.empty()) return inner;
        }
        return {};
    }

    const ordered_json& contract() const { return contract_; }

private:
    ordered_json contract_;
};

TEST(BridgeContract, TheHostEmitsExactlyTheListedEvents) {
    const auto contract = bridge_contract();
    std::set<std::string> listed;
    for (const auto& [name, event] : contract["events"].items()) listed.insert(name);
    const std::set<std::string> emitted = {std::string(kEventWsMessage),
                                           std::string(kEventWsStatus),
                                           std::string(kEventRoomDiscovered),
                                           std::string(kEventDiscoveryStatus),
                                           std::string(history::kHistoryNoticeEvent),
                                           std::string(kEventDesktopDoNotDisturb),
                                           std::string(kEventNetworkStatus)};
    EXPECT_EQ(listed, emitted);
}

TEST(BridgeContract, EventPayloadsAreTheListedRecords) {
    struct Sample {
        std::string_view event;
        ordered_json payload;
    };
    const Sample samples[] = {
        {kEventWsMessage, to_json(WsEvent{"sala:5000", "PUBLIC:ana:hola"})},
        {kEventWsMessage, ordered_json::parse(to_json_text(WsEvent{"sala:5000", "ACK:"}))},
        {kEventWsStatus, to_json(WsStatusEvent{"sala:5000", "connected", std::nullopt})},
        {kEventWsStatus, to_json(WsStatusEvent{"sala:5000", "reconnecting", "Reintentando en 10s"})},
        {kEventWsStatus, to_json(WsStatusEvent{"sala:5000", "error", "Connection refused"})},
        {kEventRoomDiscovered, to_json(DiscoveredRoom{"127.0.0.1", 8016, "Sala", "Tema", 3, 1, "Velmora 0.1"})},
        {kEventDiscoveryStatus, to_json(DiscoveryStatus{"discovering", 0, std::nullopt})},
        {kEventDiscoveryStatus, to_json(DiscoveryStatus{"error", 0, "Too many open files"})},
        {kEventNetworkStatus, to_json(NetworkStatus{false})},
        {history::kHistoryNoticeEvent,
         history::history_notice("pruned", nullptr, nullptr, 12, "127.0.0.1:5000", "Sala")},
        {history::kHistoryNoticeEvent, history::history_notice("stopped", "full", nullptr, 0)},
        {history::kHistoryNoticeEvent, history::history_notice("moved_aside", nullptr, "history.sqlite3.damaged", 0)},
        {kEventDesktopDoNotDisturb, desktop_do_not_disturb_payload(true)},
    };
    const Checker checker(bridge_contract());
    const auto& events = checker.contract()["events"];
    std::set<std::string> sampled;
    for (const auto& sample : samples) {
        const std::string name(sample.event);
        ASSERT_TRUE(events.contains(name)) << name;
        EXPECT_EQ(checker.record_mismatch(sample.payload, events[name]["payload"], name), "");
        sampled.insert(name);
    }
    for (const auto& [name, event] : events.items()) EXPECT_TRUE(sampled.contains(name)) << name << " has no sample";
}

TEST(BridgeContract, AnswersAreOfTheListedResultTypes) {
    history::StoredLine line;
    line.id = 7;
    line.room = "127.0.0.1:5000";
    line.room_name = "Sala";
    line.kind = history::LineKind::Emote;
    line.sender = "ana";
    line.text = "saluda";
    line.time_ms = 1'700'000'000'000;
    history::LinePage page;
    page.lines = {line};
    page.more_before = true;
    history::SearchPage found;
    found.hits.push_back({line, "saluda", {{0, 3}}});
    history::HistoryStatus stopped;
    stopped.state = history::HistoryState::Stopped;
    stopped.reason = "readonly";
    stopped.lines = 3;

    struct Sample {
        std::string command;
        ordered_json answer;
    };
    const Sample samples[] = {
        {"ws_active_connections", ordered_json::array({"sala:5000"})},
        {"network_state", to_json(NetworkStatus{true})},
        {"history_status", to_json(history::HistoryStatus{})},
        {"history_configure", to_json(stopped)},
        {"history_read", to_json(page)},
        {"history_read", to_json(history::LinePage{})},
        {"history_search", to_json(found)},
        {"picture_from_file", to_json(PictureFile{"data:image/png;base64,iVBORw0KGgo=", "foto.png"})},
        {"picture_from_clipboard", to_json(PictureFile{"data:image/png;base64,iVBORw0KGgo=", "portapapeles.png"})},
        {"picture_from_clipboard", nullptr},
    };
    const Checker checker(bridge_contract());
    for (const auto& sample : samples) {
        const auto& command = checker.contract()["commands"][sample.command];
        ASSERT_TRUE(command.contains("result")) << sample.command;
        EXPECT_EQ(checker.mismatch(sample.answer, command["result"].get<std::string>(), sample.command), "");
    }
}

}  // namespace
}  // namespace velmora::test
