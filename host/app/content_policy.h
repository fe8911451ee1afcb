#pragma once

#include <string>

namespace velmora {

// The Content-Security-Policy of the program's own pages: what the interface
// loads, by kind, and nothing else. `automation` adds loopback web pages as
// frames, for the desktop tests' stand-ins of embedded players.
std::string content_security_policy(bool automation);

}  // namespace velmora
