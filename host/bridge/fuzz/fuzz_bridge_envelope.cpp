// Any text is either refused or read as one call. The same bytes are tried
// twice: as they come (a stranger, who does not know the token) and behind
// the token (our page, whose JSON is then read). A call that is read names a
// command, its arguments are an object or another non-null value, and both
// write back as JSON; a refusal always says why.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bridge/bridge_envelope.h"

namespace {

const std::string kToken = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

void check(bool ok) {
    if (!ok) std::abort();
}

void check_result(const std::variant<velmora::BridgeCall, velmora::BridgeRefusal>& result) {
    if (const auto* refusal = std::get_if<velmora::BridgeRefusal>(&result)) {
        check(!refusal->message.empty());
        return;
    }
    const auto& call = std::get<velmora::BridgeCall>(result);
    check(!call.command.empty());
    check(!call.args.is_null());
    (void)call.args.dump();  // throws (and so aborts) on text that is not UTF-8
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const auto stranger = velmora::read_bridge_call(text, kToken);
    check_result(stranger);
    // Without the exact token in front nothing is read.
    if (text.substr(0, kToken.size()) != kToken) {
        check(std::holds_alternative<velmora::BridgeRefusal>(stranger));
        check(std::get<velmora::BridgeRefusal>(stranger).unauthorised);
    }

    const auto ours = velmora::read_bridge_call(kToken + std::string(text), kToken);
    check_result(ours);
    if (const auto* refusal = std::get_if<velmora::BridgeRefusal>(&ours)) check(!refusal->unauthorised);
    return 0;
}
