#pragma once

#include <string>

namespace velmora::test {

// Throw-away certificates made with the openssl command in a temporary
// folder (removed at exit): a test CA, a server certificate it signed for
// "localhost" and 127.0.0.1, one for another name, and a second, unrelated CA.
struct TestPki {
    std::string dir;
    std::string ca_file;        // the test CA, PEM
    std::string ca_dir;         // a folder holding only the test CA, rehashed
    std::string other_ca_file;  // an unrelated CA
    std::string empty_dir;      // a folder without certificates
    std::string server_chain;   // CN/SAN localhost, 127.0.0.1; signed by the test CA
    std::string server_key;
    std::string wrong_name_chain;  // SAN other.test only; signed by the test CA
    std::string wrong_name_key;
};

// Made once per process.
const TestPki& test_pki();

}  // namespace velmora::test
