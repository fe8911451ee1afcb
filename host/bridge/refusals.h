#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace velmora {

// The kinds of refusal the page tells apart (host/bridge/contract.json lists
// their names under "refusals"): the page decides by kind and words the fact
// itself, so the host's texts may change freely.
enum class Refusal {
    NoConnection,
    NotAPicture,
    PictureTooLarge,
    PictureTooManyPixels,
    FileUnreadable,
    ClipboardUnreadable,
    NoProxyUser,
};

inline constexpr std::array kRefusals = {
    Refusal::NoConnection,   Refusal::NotAPicture,         Refusal::PictureTooLarge, Refusal::PictureTooManyPixels,
    Refusal::FileUnreadable, Refusal::ClipboardUnreadable, Refusal::NoProxyUser,
};

// A refusal's kind with its text for the person, in the host's language.
struct Refused {
    Refusal kind;
    std::string text;
};

// The kind's name as the contract and the page write it ("no_connection").
std::string_view refusal_name(Refusal refusal);

// A refused call as the host hands it to the page: {"message": text, "kind": name or null}.
nlohmann::ordered_json refusal_json(std::string_view message, std::optional<Refusal> kind);

}  // namespace velmora
