#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace velmora {

// What the desktop says about the links, handed to every connection task
// (WsManager::signal). The shell reads them from logind and GIO's network
// monitor; the suites send them themselves.
enum class LinkSignal {
    resumed,          // the machine woke from sleep: every link may be gone
    network_changed,  // the networks or routes changed: some links may be gone
};

// Whether the network can reach an address now. The shell answers from GIO's
// network monitor; the suites answer for themselves.
class NetworkReach {
public:
    NetworkReach() = default;
    NetworkReach(const NetworkReach&) = delete;
    NetworkReach& operator=(const NetworkReach&) = delete;
    virtual ~NetworkReach() = default;

    // `done` runs exactly once, on any thread, possibly before this returns.
    virtual void can_reach(const std::string& host, std::uint16_t port, std::function<void(bool)> done) = 0;
};

}  // namespace velmora
