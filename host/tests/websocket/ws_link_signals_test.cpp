// The desktop's signals against real local servers: after a sleep every room
// opens again at once, after a network change only a link that no longer
// answers does, and a room the network cannot reach waits for it instead of
// running through its back-off.
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "link_relay.h"
#include "test_ws_server.h"
#include "websocket/connection_task.h"
#include "websocket/network_watch.h"
#include "ws_fixture.h"

namespace velmora::test {
namespace {

using Briefs = std::vector<std::string>;

// A network that cannot reach the hosts it is told, until told otherwise.
class FakeReach : public NetworkReach {
public:
    void can_reach(const std::string& host, std::uint16_t, std::function<void(bool)> done) override {
        bool reachable = false;
        {
            std::lock_guard lock(mutex_);
            reachable = !unreachable_.contains(host);
            ++asked_;
        }
        done(reachable);
    }
    void set_unreachable(const std::string& host, bool unreachable) {
        std::lock_guard lock(mutex_);
        if (unreachable)
            unreachable_.insert(host);
        else
            unreachable_.erase(host);
    }
    std::size_t asked() const {
        std::lock_guard lock(mutex_);
        return asked_;
    }

private:
    mutable std::mutex mutex_;
    std::set<std::string> unreachable_;
    std::size_t asked_ = 0;
};

// A back-off this long would stall the test: whatever reconnects in time did
// so without one.
Timings without_backoff() {
    auto t = fast_timings();
    t.backoff = {1h, 1h, 1h, 1h, 1h};
    t.link_check_deadline = 300ms;
    return t;
}

std::string brief(const char* status, const char* text) { return std::string(status) + " " + text; }

class LinkSignalsTest : public ManagerFixture {};

TEST_F(LinkSignalsTest, AfterASleepEveryRoomOpensAgainAtOnceWhateverItWasDoing) {
    TestWsServer open_room;
    TestWsServer pausing_room(ServerMode::refuse_upgrade);
    TestWsServer connecting_room(ServerMode::hold_handshake);
    start(without_backoff());
    manager->connect("open", open_room.url());
    manager->connect("pausing", pausing_room.url());
    manager->connect("connecting", connecting_room.url());
    ASSERT_TRUE(sink->wait_for_count("open", "connected", 1));
    ASSERT_TRUE(sink->wait_for_count("pausing", "reconnecting", 1));
    ASSERT_TRUE(
        eventually([&] { return connecting_room.session_count() == 1 && connecting_room.record(0).request_read; }));
    pausing_room.set_mode(ServerMode::accept);

    manager->signal(LinkSignal::resumed);

    ASSERT_TRUE(sink->wait_for_count("open", "connected", 2));
    EXPECT_EQ(sink->briefs("open"), (Briefs{"connecting", "connected", "disconnected",
                                            brief("reconnecting", kResumedText), "connecting", "connected"}));
    EXPECT_EQ(open_room.session_count(), 2u);
    EXPECT_TRUE(eventually([&] { return open_room.record(0).finished; })) << "the old socket is let go";

    ASSERT_TRUE(sink->wait_for_count("pausing", "connected", 1));
    const auto pausing = sink->briefs("pausing");
    ASSERT_EQ(pausing.size(), 5u);
    EXPECT_EQ(pausing[2], "reconnecting Reintentando en 3600s");
    EXPECT_EQ((Briefs{pausing[3], pausing[4]}), (Briefs{"connecting", "connected"}));

    // The attempt that waited on a handshake begun before the sleep starts over.
    ASSERT_TRUE(eventually([&] { return connecting_room.session_count() == 2; }));
    EXPECT_EQ(sink->briefs("connecting"), (Briefs{"connecting", brief("reconnecting", kResumedText), "connecting"}));
}

TEST_F(LinkSignalsTest, ANetworkChangeOpensAgainOnlyTheLinkThatNoLongerAnswers) {
    TestWsServer alive_room;
    TestWsServer dead_room;
    LinkRelay alive_way(alive_room.port());
    LinkRelay dead_way(dead_room.port());
    start(without_backoff());
    manager->connect("alive", fmt::format("ws://127.0.0.1:{}/", alive_way.port()));
    manager->connect("dead", fmt::format("ws://127.0.0.1:{}/", dead_way.port()));
    ASSERT_TRUE(sink->wait_for_count("alive", "connected", 1));
    ASSERT_TRUE(sink->wait_for_count("dead", "connected", 1));

    dead_way.cut_links();
    manager->signal(LinkSignal::network_changed);

    ASSERT_TRUE(sink->wait_for_count("dead", "connected", 2));
    EXPECT_EQ(sink->briefs("dead"), (Briefs{"connecting", "connected", brief("error", kNoAnswerText), "disconnected",
                                            brief("reconnecting", kNetworkChangedText), "connecting", "connected"}));
    EXPECT_EQ(dead_way.links(), 2u);

    // Past the check's deadline the quiet but answering room is untouched and still carries.
    std::this_thread::sleep_for(2 * timings.link_check_deadline);
    EXPECT_EQ(sink->briefs("alive"), (Briefs{"connecting", "connected"}));
    EXPECT_EQ(alive_way.links(), 1u);
    alive_room.send_text(0, "still here");
    EXPECT_TRUE(sink->wait_for_count("alive", "ws-message", 1));
    dead_room.send_text(1, "back again");
    EXPECT_TRUE(sink->wait_for_count("dead", "ws-message", 1));
}

TEST_F(LinkSignalsTest, ARoomTheNetworkCannotReachWaitsForItWhileALoopbackRoomGoesOn) {
    auto reach = std::make_shared<FakeReach>();
    reach->set_unreachable("localhost", true);
    TestWsServer far_room(ServerMode::refuse_upgrade);
    TestWsServer near_room;
    start();  // a back-off of 50 ms: many retries would follow if it ran through it
    manager->set_network_reach(reach);
    manager->connect("far", far_room.url("localhost"));
    manager->connect("near", near_room.url());

    ASSERT_TRUE(sink->wait_for_count("far", "reconnecting", 1));
    ASSERT_TRUE(sink->wait_for_count("near", "connected", 1));
    std::this_thread::sleep_for(10 * timings.backoff.back());
    EXPECT_EQ(sink->briefs("far"), (Briefs{"connecting", brief("reconnecting", kNoNetworkText)}))
        << "one notice, no error and no retries while the network cannot reach it";
    EXPECT_EQ(far_room.session_count(), 1u);
    near_room.send_text(0, "near line");
    EXPECT_TRUE(sink->wait_for_count("near", "ws-message", 1));

    // A change that leaves it unreachable changes nothing either.
    const std::size_t asked = reach->asked();
    manager->signal(LinkSignal::network_changed);
    ASSERT_TRUE(eventually([&] { return reach->asked() > asked; }));
    std::this_thread::sleep_for(3 * timings.backoff.back());
    EXPECT_EQ(sink->briefs("far").size(), 2u);

    // The network is back: it connects at once, without a pause.
    far_room.set_mode(ServerMode::accept);
    reach->set_unreachable("localhost", false);
    manager->signal(LinkSignal::network_changed);
    ASSERT_TRUE(sink->wait_for_count("far", "connected", 1));
    EXPECT_EQ(sink->briefs("far"),
              (Briefs{"connecting", brief("reconnecting", kNoNetworkText), "connecting", "connected"}));
    EXPECT_EQ(sink->briefs("near"), (Briefs{"connecting", "connected", "message near line"}));
}

TEST_F(LinkSignalsTest, AnOpenRoomWhoseLinkDiesWithoutNetworkWaitsToo) {
    auto reach = std::make_shared<FakeReach>();
    TestWsServer room;
    LinkRelay way(room.port());
    auto t = without_backoff();
    t.silence_limit = 300ms;
    start(t);
    manager->set_network_reach(reach);
    manager->connect("r", fmt::format("ws://127.0.0.1:{}/", way.port()));
    ASSERT_TRUE(sink->wait_for_count("r", "connected", 1));

    reach->set_unreachable("127.0.0.1", true);
    way.cut_links();
    ASSERT_TRUE(sink->wait_for_count("r", "reconnecting", 1));
    const auto events = sink->briefs("r");
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[2].rfind("error ", 0), 0u) << "the silence limit found it";
    EXPECT_EQ((Briefs{events[3], events[4]}), (Briefs{"disconnected", brief("reconnecting", kNoNetworkText)}));

    reach->set_unreachable("127.0.0.1", false);
    manager->signal(LinkSignal::resumed);
    ASSERT_TRUE(sink->wait_for_count("r", "connected", 2));
    EXPECT_EQ(way.links(), 2u);
}

}  // namespace
}  // namespace velmora::test
