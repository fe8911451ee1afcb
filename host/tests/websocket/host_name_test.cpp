// Which hosts may go out on the wire, and in what form.
#include <cctype>
#include <optional>
#include <random>

#include <gtest/gtest.h>

#include "websocket/host_name.h"

namespace velmora {
namespace {

TEST(HostName, NamesGoOutAsAsciiAndEverythingElseIsRefused) {
    struct Case {
        std::string host;
        std::optional<std::string> out;  // nothing: refused
    };
    const Case cases[] = {
        {"localhost", "localhost"},
        {"Sala.Example.test", "Sala.Example.test"},
        {"_srv.my-room.test.", "_srv.my-room.test."},
        {"127.0.0.1", "127.0.0.1"},
        {std::string(63, 'a') + ".test", std::string(63, 'a') + ".test"},
        {"bücher.example", "xn--bcher-kva.example"},
        {"ÑANDÚ.test", "xn--and-6ma2c.test"},
        {"", std::nullopt},
        {".", std::nullopt},
        {"a..b", std::nullopt},
        {".a", std::nullopt},
        {std::string(63, 'a') + "." + std::string(63, 'b') + "." + std::string(63, 'c') + "." + std::string(63, 'd'),
         std::nullopt},  // 255 bytes
        {"sala.test\r\nX-Forged: 1", std::nullopt},
        {"sala.test\nHost: x", std::nullopt},
        {"sala.test\r", std::nullopt},
        {std::string("sala\0.test", 10), std::nullopt},
        {std::string("bücher\0.test", 13), std::nullopt},
        {"sala test", std::nullopt},
        {"sala.test\t", std::nullopt},
        {"user@sala.test", std::nullopt},
        {"sala.test/x", std::nullopt},
        {"sala.test:80", std::nullopt},
        {"[::1]", std::nullopt},
        {"sala\x7f.test", std::nullopt},
        {"sala\xff.test", std::nullopt},           // not UTF-8
        {"bücher.example\r\nX: 1", std::nullopt},  // IDNA does not launder a line break
        {"\xe2\x80\xae"
         "evil.test",
         std::nullopt},  // bidi control
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.host));
        auto out = outgoing_host_name(c.host);
        if (c.out) {
            ASSERT_EQ(out.index(), 0u) << std::get<1>(out);
            EXPECT_EQ(std::get<0>(out), *c.out);
        } else {
            EXPECT_EQ(out.index(), 1u) << std::get<0>(out);
        }
    }
}

// Whatever a stranger writes, what comes out is plain host-name bytes.
TEST(HostName, AnyInputComesOutAsHostNameBytesOrIsRefused) {
    std::mt19937 random(20270104);
    const std::string alphabet =
        std::string("aZ09-_.:@/ \r\n\t%", 16) + std::string(1, '\0') + "\x7f\xc3\xbc\xe2\x80\xae\xff";
    std::uniform_int_distribution<std::size_t> length(0, 80);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> any_byte(0, 255);
    for (int i = 0; i < 5000; ++i) {
        std::string host;
        const std::size_t n = length(random);
        for (std::size_t k = 0; k < n; ++k)
            host.push_back(i % 2 == 0 ? alphabet[pick(random)] : static_cast<char>(any_byte(random)));
        auto out = outgoing_host_name(host);
        if (out.index() != 0) continue;
        const std::string& name = std::get<0>(out);
        SCOPED_TRACE(testing::PrintToString(host));
        EXPECT_TRUE(is_outgoing_host_name(name)) << name;
        EXPECT_LE(name.size(), 254u);
        for (char c : name)
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.') << name;
    }
}

}  // namespace
}  // namespace velmora
