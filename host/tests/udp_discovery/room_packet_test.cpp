// parse_room_packet, PacketReader and seed parsing as pure functions: tables
// of inputs with whole expected values.

#include <gtest/gtest.h>

#include <netinet/in.h>

#include <cctype>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "udp_discovery/announcement_writer.h"
#include "udp_discovery/packet_reader.h"
#include "udp_discovery/room_packet.h"
#include "udp_discovery/socket_address.h"

namespace velmora {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Joins the pieces in order and adds no length or separator of its own. A table row can therefore
// mix raw byte lists with the results of text() and field(), and can stop in the middle of a
// field.
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }
// Builds a length-prefixed text: two length bytes, low byte first, then the bytes themselves.
// field("Test") gives 04 00 54 65 73 74. The length counts bytes, not characters, and must fit 16
// bits.
Bytes field(std::string_view s) {
    return cat({{static_cast<std::uint8_t>(s.size() & 0xFF), static_cast<std::uint8_t>(s.size() >> 8)}, text(s)});
}

// Malformed address text makes make_address_v4 throw. For the namespace-level table below that
// happens before main and ends the whole test program.
SocketAddress v4(const char* ip, unsigned short port) {
    return SocketAddress(boost::asio::ip::make_address_v4(ip), port);
}

// The sender's IP is not listed because the parameterized test uses one fixed sender for every
// row. The order here differs from DiscoveredRoom, which takes users after topic, so the test
// rearranges the values.
struct Expected {
    std::uint16_t port;
    std::uint16_t users;
    std::string name;
    std::string topic;
    std::uint8_t lang;
    std::string version;
    std::vector<SocketAddress> servers;
};

struct ParseCase {
    // Doubles as the test's name once test_name() has run over it, so two rows must still differ
    // after their punctuation has become underscores.
    const char* what;
    Bytes body;  // bytes after the type byte
    // nullopt means the packet as a whole must be refused. A row that merely loses its later
    // fields still expects a room, with those fields empty or 0.
    std::optional<Expected> expected;
};

// Both numbers are little-endian: 0x50 0x1F is 0x1F50 = 8016. The table copies these bytes during
// its own initialization, so this definition has to stay above it.
const Bytes kTestHead = {0x50, 0x1F, 0x03, 0x00};  // port 8016, 3 users

const std::vector<ParseCase> kParseCases = {
    {"minimal room: name only", cat({kTestHead, field("Test")}), Expected{8016, 3, "Test", "", 0, "", {}}},
    {"every field, two servers",
     cat({{0x39, 0x30, 0xFF, 0xFF},
          field("Lobby"),
          field("hola a todos"),
          {7},
          field("Ares 3.1"),
          {2},
          {10, 0, 0, 1, 0x88, 0x13},
          {192, 168, 1, 20, 0x50, 0x1F}}),
     Expected{12345, 65535, "Lobby", "hola a todos", 7, "Ares 3.1", {v4("10.0.0.1", 5000), v4("192.168.1.20", 8016)}}},
    {"name of three spaces is rejected", cat({kTestHead, field("   ")}), std::nullopt},
    {"name of tabs and line breaks is rejected", cat({kTestHead, field("\t\r\n ")}), std::nullopt},
    {"name of ideographic spaces (UTF-8) is rejected", cat({kTestHead, field("\xE3\x80\x80\xE3\x80\x80")}),
     std::nullopt},
    {"name of a Latin-1 no-break space is rejected", cat({kTestHead, field("\xA0")}), std::nullopt},
    {"empty name is rejected", cat({kTestHead, field("")}), std::nullopt},
    {"name kept untrimmed", cat({kTestHead, field("  Sala  ")}), Expected{8016, 3, "  Sala  ", "", 0, "", {}}},
    {"0xE1 0x72 read as Latin-1", cat({kTestHead, {0x02, 0x00, 0xE1, 0x72}}),
     Expected{8016, 3, "\u00E1r", "", 0, "", {}}},
    {"valid UTF-8 kept as it is", cat({kTestHead, field("Sala \xC3\xB1 \xF0\x9F\x98\x80")}),
     Expected{8016, 3, "Sala \u00F1 \U0001F600", "", 0, "", {}}},
    {"overlong UTF-8 falls back to Latin-1", cat({kTestHead, field("\xC0\xAF")}),
     Expected{8016, 3, "\u00C0\u00AF", "", 0, "", {}}},
    {"encoded surrogate falls back to Latin-1", cat({kTestHead, field("a\xED\xA0\x80")}),
     Expected{8016, 3, "a\u00ED\u00A0\u0080", "", 0, "", {}}},
    {"each field decoded on its own", cat({kTestHead, field("Caf\xC3\xA9"), field("Caf\xE9")}),
     Expected{8016, 3, "Caf\u00E9", "Caf\u00E9", 0, "", {}}},
    {"NUL bytes kept in texts", cat({kTestHead, field(std::string_view("a\0b", 3)), field(std::string_view("\0", 1))}),
     Expected{8016, 3, std::string("a\0b", 3), std::string("\0", 1), 0, "", {}}},
    {"count 2, one whole entry and three spare bytes",
     cat({kTestHead, field("Test"), field(""), {0}, field(""), {2}, {10, 0, 0, 1, 0x88, 0x13}, {1, 2, 3}}),
     Expected{8016, 3, "Test", "", 0, "", {v4("10.0.0.1", 5000)}}},
    {"entry with port 0 left out",
     cat({kTestHead, field("Test"), field(""), {0}, field(""), {2}, {10, 0, 0, 1, 0, 0}, {10, 0, 0, 2, 0x88, 0x13}}),
     Expected{8016, 3, "Test", "", 0, "", {v4("10.0.0.2", 5000)}}},
    {"entry with its port cut off left out",
     cat({kTestHead, field("Test"), field(""), {0}, field(""), {1}, {10, 0, 0, 1, 0x88}}),
     Expected{8016, 3, "Test", "", 0, "", {}}},
    {"count 255 with three bytes left", cat({kTestHead, field("Test"), field(""), {0}, field(""), {255}, {1, 2, 3}}),
     Expected{8016, 3, "Test", "", 0, "", {}}},
    {"trailing bytes after the entries ignored",
     cat({kTestHead, field("Test"), field(""), {0}, field(""), {1}, {127, 0, 0, 1, 0x50, 0x00}, text("garbage")}),
     Expected{8016, 3, "Test", "", 0, "", {v4("127.0.0.1", 80)}}},
    {"exactly three bytes are rejected", {0, 0, 0}, std::nullopt},
    {"nothing after the type byte is rejected", {}, std::nullopt},
    {"four bytes and no name field are rejected", {0x50, 0x1F, 0x03, 0x00}, std::nullopt},
    {"one byte of name length is rejected", {0x50, 0x1F, 0x03, 0x00, 0x04}, std::nullopt},
    {"name length beyond the datagram is rejected", cat({kTestHead, {0x05, 0x00}, text("Test")}), std::nullopt},
    {"name length 65535 with little behind it is rejected", cat({kTestHead, {0xFF, 0xFF}, text("Test")}), std::nullopt},
    // The topic claims 16 bytes but only 6 follow: it reads as empty and the
    // reader goes on right after its length, taking lang and version from there.
    {"truncated topic moves the reader on", cat({kTestHead, field("Test"), {0x10, 0x00}, {0x2A}, field("v1"), {0x00}}),
     Expected{8016, 3, "Test", "", 42, "v1", {}}},
    {"truncated version gives empty text, count read after its length",
     cat({kTestHead, field("Test"), field("t"), {9}, {0x30, 0x00}, {1}, {10, 0, 0, 1, 0x01, 0x00}}),
     Expected{8016, 3, "Test", "t", 9, "", {v4("10.0.0.1", 1)}}},
    {"lang present, version absent", cat({kTestHead, field("Test"), field("topic"), {200}}),
     Expected{8016, 3, "Test", "topic", 200, "", {}}},
    {"one byte of version length is ignored", cat({kTestHead, field("Test"), field(""), {1}, {0x05}}),
     Expected{8016, 3, "Test", "", 1, "", {}}},
};

class ParseRoomPacket : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseRoomPacket, YieldsTheWholeExpectedRoom) {
    const auto& c = GetParam();
    // Port 40000 appears in no row, so a parser that took the room's port from the sender instead
    // of the body would fail here.
    const auto sender = v4("127.0.0.7", 40000);
    const auto parsed = parse_room_packet(sender, c.body);
    if (!c.expected) {
        EXPECT_FALSE(parsed.has_value());
        return;
    }
    // ASSERT leaves the test on failure, so the dereferences below are reached only with a room
    // present.
    ASSERT_TRUE(parsed.has_value());
    const auto& e = *c.expected;
    const DiscoveredRoom room{"127.0.0.7", e.port, e.name, e.topic, e.users, e.lang, e.version};
    EXPECT_EQ(parsed->room, room) << to_json(parsed->room).dump();
    EXPECT_EQ(parsed->servers, e.servers);
    // Every text must be fit for the JSON payload (dump throws on bad UTF-8).
    EXPECT_NO_THROW((void)to_json(parsed->room).dump());
}

// "name of three spaces is rejected" -> name_of_three_spaces_is_rejected
std::string test_name(std::string_view what) {
    std::string out;
    // gtest accepts only letters, digits and underscores in a parameterized name. The cast is
    // needed because isalnum is undefined for negative values, which bytes above 0x7F become where
    // char is signed. Each replaced character gives its own underscore: "a, b" becomes a__b.
    for (const char c : what) out.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    return out;
}

// gtest finds this overload by argument-dependent lookup, so it must stay in the same namespace as
// ParseCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.what; }

INSTANTIATE_TEST_SUITE_P(Table, ParseRoomPacket, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) { return test_name(info.param.what); });

TEST(ParseRoomPacketSender, IpIsTheSendersAddressWithoutScope) {
    // The smallest body that parses, which matters because the results below are dereferenced
    // without a check.
    const Bytes body = cat({kTestHead, field("Test")});
    EXPECT_EQ(parse_room_packet(v4("10.1.2.3", 9), body)->room.ip, "10.1.2.3");
    // The %3 sets scope id 3, which must not show up in the room's ip.
    const SocketAddress v6(boost::asio::ip::make_address_v6("fe80::1%3"), 9);
    EXPECT_EQ(parse_room_packet(v6, body)->room.ip, "fe80::1");
    // An IPv4-mapped sender keeps its IPv6 spelling; it is not reduced to 10.0.0.1.
    const SocketAddress mapped(boost::asio::ip::make_address_v6("::ffff:10.0.0.1"), 9);
    EXPECT_EQ(parse_room_packet(mapped, body)->room.ip, "::ffff:10.0.0.1");
}

TEST(ParseRoomPacketWriter, WrittenAnnouncementsReadBackWhole) {
    // Server addresses are given as numbers with the first octet highest: 0x0A000002 is 10.0.0.2.
    // That entry has port 0, so it must be missing from the servers read back, while its
    // neighbours stay in order.
    AnnouncementFields f{4321, 17, "Sala", "tema", 3, "v2", {{0x7F000001, 5000}, {0x0A000002, 0}, {0x0A000003, 6}}};
    const auto bytes = write_announcement(f);
    ASSERT_EQ(bytes.front(), kAnnouncementByte);
    // The parser expects the bytes after the type byte, so the first byte, checked just above, is
    // cut off here.
    const auto parsed = parse_room_packet(v4("127.0.0.1", 1), std::span(bytes).subspan(1));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->room, (DiscoveredRoom{"127.0.0.1", 4321, "Sala", "tema", 17, 3, "v2"}));
    EXPECT_EQ(parsed->servers, (std::vector{v4("127.0.0.1", 5000), v4("10.0.0.3", 6)}));
}

TEST(PacketReaderReadString, FollowsTheCursorRules) {
    {
        const Bytes one = {0x04};
        PacketReader r(one);
        EXPECT_EQ(r.read_string(), std::nullopt);
        EXPECT_EQ(r.position(), 0u) << "fewer than two bytes: the position does not move";
    }
    {
        // The bytes are 09 00 02 00 61 62. The first length claims 9 bytes but 4 follow, so the
        // read fails with the cursor at 2. The next read then takes 02 00 as its length and
        // returns "ab".
        const Bytes cut = cat({{0x09, 0x00}, field("ab")});
        PacketReader r(cut);
        EXPECT_EQ(r.read_string(), std::nullopt);
        EXPECT_EQ(r.position(), 2u) << "cut short: the position stays after the length";
        EXPECT_EQ(r.read_string(), std::string("ab")) << "the next read starts at the old text's bytes";
    }
    {
        // An empty text that is present must come back as "", distinct from the nullopt returned
        // once no bytes remain.
        const Bytes two = cat({field("hi"), field("")});
        PacketReader r(two);
        EXPECT_EQ(r.read_string(), std::string("hi"));
        EXPECT_EQ(r.read_string(), std::string(""));
        EXPECT_EQ(r.remaining(), 0u);
        EXPECT_EQ(r.read_string(), std::nullopt);
    }
}

struct SeedCase {
    std::string text;
    std::optional<std::string> expected;  // written back, or nothing
};

// The interface runs the same table (ui/config/seedForm.test.ts).
std::vector<SeedCase> seed_cases() {
    // If the file cannot be opened the stream reads as empty, and json::parse throws on empty
    // input, so a wrong path cannot pass as an empty table.
    std::ifstream file(VELMORA_ADDRESS_FORMS);
    const auto table = nlohmann::json::parse(file);
    std::vector<SeedCase> cases;
    // Each row is an array: the seed text, then either the expected text or null for a seed that
    // must be refused.
    for (const auto& c : table.at("seed")) {
        const auto& expected = c.at(1);
        cases.push_back({c.at(0).get<std::string>(),
                         expected.is_null() ? std::nullopt : std::optional(expected.get<std::string>())});
    }
    return cases;
}

class SeedParsing : public ::testing::TestWithParam<SeedCase> {};

TEST_P(SeedParsing, FollowsTheInterfacesTable) {
    const auto& c = GetParam();
    const auto parsed = parse_seed(c.text);
    if (!c.expected) {
        // The streamed part is evaluated only when the check fails, which is exactly when parsed
        // holds a value to format.
        EXPECT_FALSE(parsed.has_value()) << fmt::format("{}", *parsed);
        return;
    }
    ASSERT_TRUE(parsed.has_value());
    // Comparing the formatted text checks parsing and the written form together, in the same terms
    // as the shared table.
    EXPECT_EQ(fmt::format("{}", *parsed), *c.expected);
}

// The quotes make empty texts and outer spaces visible in failure output.
void PrintTo(const SeedCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

// The index keeps names unique, since different texts can collapse into one: "a:1" and "a.1" both
// become a_1. Row 3 gets the prefix 03.
INSTANTIATE_TEST_SUITE_P(Table, SeedParsing, ::testing::ValuesIn(seed_cases()), [](const auto& info) {
    return fmt::format("{:02}_{}", info.index, test_name(info.param.text));
});

TEST(SeedParsing, KeepsOrderAndDuplicatesAndDropsTheRest) {
    const auto seeds = parse_seeds({"palabra", "10.0.0.2:1", "10.0.0.1", "10.0.0.1:2", "10.0.0.2:1"});
    EXPECT_EQ(seeds, (std::vector{v4("10.0.0.2", 1), v4("10.0.0.1", 2), v4("10.0.0.2", 1)}));
}

TEST(SocketAddressEquality, ComparesFlowInfoAndScopeForIpv6) {
    const SocketAddressEqual eq;
    const SocketAddressHash hash;
    const auto v6 = [](const char* ip) { return SocketAddress(boost::asio::ip::make_address_v6(ip), 80); };
    const auto a = v6("fe80::1%1");
    const auto b = v6("fe80::1%2");
    EXPECT_TRUE(eq(a, v6("fe80::1%1")));
    EXPECT_FALSE(eq(a, b)) << "scope differs";
    // Asio endpoints have no setter for flow information, so it is written through the raw
    // sockaddr. Working on a copy leaves address, port and scope equal to those of a.
    auto flowed = a;
    reinterpret_cast<sockaddr_in6*>(flowed.data())->sin6_flowinfo = 5;
    EXPECT_FALSE(eq(a, flowed)) << "flow information differs";
    EXPECT_FALSE(eq(v4("10.0.0.1", 80), v4("10.0.0.1", 81)));
    EXPECT_TRUE(eq(v4("10.0.0.1", 80), v4("10.0.0.1", 80)));
    // Equal addresses must hash alike for unordered containers to find them. Nothing is asked of
    // the hashes of unequal addresses, because collisions are allowed.
    EXPECT_EQ(hash(v4("10.0.0.1", 80)), hash(v4("10.0.0.1", 80)));
    // The same IPv4 host in plain and in mapped form counts as two addresses, because the families
    // differ.
    EXPECT_FALSE(eq(v4("127.0.0.1", 80), v6("::ffff:127.0.0.1")));
}

}  // namespace
}  // namespace velmora
