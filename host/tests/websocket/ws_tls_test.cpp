// wss:// against a local TLS server with throw-away certificates: which
// roots are trusted comes from SSL_CERT_FILE / SSL_CERT_DIR at each attempt.
#include <filesystem>

#include <gtest/gtest.h>

#include "test_pki.h"
#include "test_ws_server.h"
#include "trust_environment.h"
#include "ws_fixture.h"

namespace velmora::test {
namespace {

using Briefs = std::vector<std::string>;

class TlsConnectionTest : public ManagerFixture {
protected:
    TrustEnvironment environment;
};

// Runs the same kind of connection under different trust settings. Each case sets both the file
// and the directory, so neither is left to what the machine has configured.
TEST_F(TlsConnectionTest, TrustComesFromTheEnvironmentAndTheNameIsChecked) {
    const auto& pki = test_pki();
    // Nothing creates this file, so a case that uses it can only get its roots from the directory.
    const std::string missing = pki.dir + "/missing.pem";
    const std::string unhashed = pki.dir + "/unhashed";
    std::filesystem::create_directories(unhashed);
    // OpenSSL looks up certificates in a directory by file names made from the subject hash. A
    // copy called ca.pem is therefore not found, although the right certificate is there.
    // Overwriting lets the test run again on the same directory.
    std::filesystem::copy_file(pki.ca_file, unhashed + "/ca.pem", std::filesystem::copy_options::overwrite_existing);

    TestWsServer good(ServerMode::accept, TestWsServer::Tls{pki.server_chain, pki.server_key});
    TestWsServer wrong_name(ServerMode::accept, TestWsServer::Tls{pki.wrong_name_chain, pki.wrong_name_key});
    struct Case {
        std::string id;
        std::string url;
        std::string cert_file;
        std::string cert_dir;
        std::string error_fragment;  // empty: must connect
    };
    // The list case puts an empty directory first, so the search has to go on past the colon. The
    // last four cases separate the failures: a root that did not sign the chain fails
    // verification, a wrong name fails the host check, and having no usable root at all has its
    // own message.
    const Case cases[] = {
        {"file", good.url("localhost"), pki.ca_file, pki.empty_dir, ""},
        {"rehashed-dir", good.url("localhost"), missing, pki.ca_dir, ""},
        {"dir-in-a-list", good.url("localhost"), missing, pki.empty_dir + ":" + pki.ca_dir, ""},
        {"address", good.url("127.0.0.1"), pki.ca_file, pki.empty_dir, ""},
        {"other-ca", good.url("localhost"), pki.other_ca_file, pki.empty_dir, "certificate verify failed"},
        {"wrong-name", wrong_name.url("localhost"), pki.ca_file, pki.empty_dir, "hostname mismatch"},
        {"no-roots", good.url("localhost"), missing, pki.empty_dir, "no trusted root certificates"},
        {"not-rehashed", good.url("localhost"), missing, unhashed, "no trusted root certificates"},
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Set before connect, because the attempt reads the variables when it starts.
        TrustEnvironment::set(c.cert_file, c.cert_dir);
        manager->connect(c.id, c.url);
        ASSERT_TRUE(sink->wait_until(
            [&](const std::vector<RecordedEvent>& events) {
                for (const auto& e : events)
                    if (e.connection_id() == c.id && (e.status() == "connected" || e.status() == "error")) return true;
                return false;
            },
            20s));
        const auto events = sink->for_id(c.id);
        // Entry 0 is "connecting" and entry 1 the result; without this check a shorter list would
        // be read past its end.
        ASSERT_GE(events.size(), 2u);
        if (c.error_fragment.empty()) {
            EXPECT_EQ(events[1].status(), "connected");
        } else {
            // An ASSERT, because the message below is read on the assumption that this is an error
            // event.
            ASSERT_EQ(events[1].status(), "error");
            const auto message = events[1].payload["message"].get<std::string>();
            EXPECT_NE(message.find(c.error_fragment), std::string::npos) << message;
        }
        // A failed room retries by itself, and a late attempt would run with the roots of the next
        // case.
        manager->disconnect(c.id);  // before the next case changes the environment
    }
}

TEST_F(TlsConnectionTest, FramesTravelBothWaysAndDisconnectClosesCleanly) {
    const auto& pki = test_pki();
    TrustEnvironment::set(pki.ca_file, pki.empty_dir);
    TestWsServer server(ServerMode::accept, TestWsServer::Tls{pki.server_chain, pki.server_key});
    start();
    manager->connect("tls", server.url("localhost"));
    ASSERT_TRUE(sink->wait_for_count("tls", "connected", 1));
    // The client can report "connected" before the server has recorded the end of its handshake,
    // so the server side is awaited separately before it sends.
    ASSERT_TRUE(eventually([&] { return server.session_count() == 1 && server.record(0).handshake_done; }));
    // The text has a character outside ASCII, which must arrive unchanged in the brief compared at
    // the end.
    server.send_text(0, "PUBLIC:¡hola!");
    ASSERT_TRUE(sink->wait_for_count("tls", "ws-message", 1));
    EXPECT_EQ(manager->send("tls", "LOGIN:x"), std::nullopt);
    ASSERT_TRUE(eventually([&] { return server.texts(0).size() == 1; }));
    EXPECT_EQ(server.texts(0), Briefs{"LOGIN:x"});
    manager->disconnect("tls");
    // The close frame is looked at only after the session has finished; before that it may not
    // have arrived.
    ASSERT_TRUE(eventually([&] { return server.record(0).finished; }));
    EXPECT_TRUE(server.record(0).close_frame);
    // The full list also proves what is absent: a requested disconnect is followed by neither an
    // error nor a reconnect.
    EXPECT_EQ(sink->briefs("tls"), (Briefs{"connecting", "connected", "message PUBLIC:¡hola!", "disconnected"}));
}

}  // namespace
}  // namespace velmora::test
