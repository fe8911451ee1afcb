#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// The server side of an announcement, for the local responders of the tests,
// the benchmark and the fuzz corpus. Texts are written as given (raw bytes).
struct AnnouncementFields {
    std::uint16_t port = 0;
    std::uint16_t users = 0;
    std::string name;
    std::string topic;
    std::uint8_t lang = 0;
    std::string version;
    struct Server {
        std::uint32_t ip = 0;  // host order: 0x7F000001 is 127.0.0.1
        std::uint16_t port = 0;
    };
    std::vector<Server> servers;
};

// A whole datagram, type byte 0x03 included, every optional field present.
std::vector<std::uint8_t> write_announcement(const AnnouncementFields& fields);

}  // namespace velmora
