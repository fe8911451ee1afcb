// Pure pieces of the room connections: URL reading, back-off texts, the
// outgoing queue and the table's answers.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_future.hpp>

#include "websocket/connection_table.h"
#include "websocket/connection_task.h"
#include "websocket/outgoing_queue.h"
#include "websocket/ws_url.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;

TEST(WsUrl, ReadsUsableUrls) {
    struct Case {
        std::string url;
        WsUrl expected;
    };
    const Case cases[] = {
        {"ws://127.0.0.1:5000", {false, "127.0.0.1", true, 5000, "127.0.0.1:5000", "/"}},
        {"ws://example.test/room?a=1&b=2", {false, "example.test", false, 80, "example.test", "/room?a=1&b=2"}},
        {"wss://chat.example.test", {true, "chat.example.test", false, 443, "chat.example.test", "/"}},
        {"WSS://Host.Test:8443/x", {true, "Host.Test", false, 8443, "Host.Test:8443", "/x"}},
        {"ws://[::1]:9000/", {false, "::1", true, 9000, "[::1]:9000", "/"}},
        {"ws://user:secret@127.0.0.1:1/", {false, "127.0.0.1", true, 1, "127.0.0.1:1", "/"}},
        // Names go out decoded and in ASCII, in the Host header too.
        {"ws://b%C3%BCcher.example:81/", {false, "xn--bcher-kva.example", false, 81, "xn--bcher-kva.example:81", "/"}},
        {"ws://sala%2Etest/", {false, "sala.test", false, 80, "sala.test", "/"}},
    };
    for (const auto& c : cases) {
        auto parsed = parse_ws_url(c.url);
        ASSERT_TRUE(std::holds_alternative<WsUrl>(parsed)) << c.url << ": " << std::get<std::string>(parsed);
        EXPECT_EQ(std::get<WsUrl>(parsed), c.expected) << c.url;
    }
}

TEST(WsUrl, RefusesUnusableUrlsWithAReason) {
    struct Case {
        std::string url;
        std::string fragment;
    };
    const Case cases[] = {
        {"http://127.0.0.1:80/", "unsupported URL scheme 'http'"},
        {"ftp://127.0.0.1/", "unsupported URL scheme 'ftp'"},
        {"not a url", "invalid URL"},
        {"", "invalid URL"},
        {"ws://", "no host"},
        {"ws:/path-only", "no host"},
        {"ws://127.0.0.1:70000/", "invalid port"},
        {"ws://127.0.0.1:/", "empty port"},
        // A decoded name is still only a host name: no forged lines, NULs or words.
        {"ws://sala.test%0D%0AX-Forged:%201/", "invalid host name"},
        {"ws://sala.test%0a/", "invalid host name"},
        {"ws://sala.test%0d/", "invalid host name"},
        {"ws://127.0.0.1%00.evil.test/", "invalid host name"},
        {"ws://sala%20test/", "invalid host name"},
        {"ws://sala.test%40other.test/", "invalid host name"},
        {"ws://sala%FF.test/", "invalid host name"},
        // Read as the address 127.0.0.1 with a path of ".5:7/" by the URL parser.
        {"ws://127.0.0.1.5:7/", "invalid host name"},
        {"ws://user@127.0.0.1%00.evil.test:9/", "invalid host name"},
    };
    for (const auto& c : cases) {
        auto parsed = parse_ws_url(c.url);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.url;
        EXPECT_NE(std::get<std::string>(parsed).find(c.fragment), std::string::npos)
            << c.url << " -> " << std::get<std::string>(parsed);
    }
}

TEST(Backoff, RealTableAnnouncesTenToThirtySecondsThenStaysAtThirty) {
    const Timings real;
    std::vector<std::string> announced;
    std::size_t index = 0;
    // Each step hands back the index for the next one. Seven rounds go two past the first 30 s,
    // which shows that the index stops at the last entry.
    for (int i = 0; i < 7; ++i) {
        auto step = backoff_step(real, index);
        index = step.next_index;
        announced.push_back(retry_message(step.delay));
    }
    EXPECT_EQ(announced, (std::vector<std::string>{"Reintentando en 10s", "Reintentando en 15s", "Reintentando en 20s",
                                                   "Reintentando en 25s", "Reintentando en 30s", "Reintentando en 30s",
                                                   "Reintentando en 30s"}));
    // An index far outside the table still gives the last delay.
    EXPECT_EQ(backoff_step(real, 99).delay, 30'000ms);
}

// The delay is written in seconds without trailing zeros: 1500 ms becomes 1.5 and 0 ms plain 0.
TEST(Backoff, ShortenedDelaysKeepTheirMilliseconds) {
    EXPECT_EQ(retry_message(50ms), "Reintentando en 0.05s");
    EXPECT_EQ(retry_message(75ms), "Reintentando en 0.075s");
    EXPECT_EQ(retry_message(1500ms), "Reintentando en 1.5s");
    EXPECT_EQ(retry_message(0ms), "Reintentando en 0s");
}

// Runs `body` as a coroutine on a strand of a one-thread io_context and waits.
template <class Body>
auto run_on_strand(boost::asio::io_context& io, boost::asio::strand<boost::asio::any_io_executor>& strand, Body body) {
    // The captures of a coroutine lambda live in the lambda object, not in the coroutine's frame.
    // `body` is a parameter taken by value, so it outlives the coroutine, which has finished
    // before this function returns.
    auto future = boost::asio::co_spawn(strand, body(), boost::asio::use_future);
    while (future.wait_for(0s) != std::future_status::ready) io.run_one_for(10ms);
    // Also rethrows an exception that ended the coroutine, so it shows up in the test.
    return future.get();
}

// No thread runs this io_context in the background. Handlers run only inside run_on_strand, on the
// test's own thread.
class OutgoingQueueTest : public ::testing::Test {
protected:
    boost::asio::io_context io;
    // Declared after the io_context because it is built from its executor; members are initialised
    // in the order of declaration.
    boost::asio::strand<boost::asio::any_io_executor> strand{boost::asio::make_strand(io.get_executor())};
};

TEST_F(OutgoingQueueTest, DeliversInOrderThenClosesWhenEveryProducerIsGone) {
    auto [queue, first] = OutgoingQueue::create(strand);
    // Both producers feed the same queue, which must stay open until the last of them is gone.
    auto second = first.clone();
    EXPECT_TRUE(first.push("a"));
    EXPECT_TRUE(second.push("b"));
    EXPECT_TRUE(first.push("c"));
    first.reset();
    second.reset();  // no producer left, but what was queued is still delivered
    auto got = run_on_strand(io, strand, [q = queue]() -> boost::asio::awaitable<std::vector<std::string>> {
        // next() gives an empty result once the queue is closed and drained, and that ends the
        // loop.
        std::vector<std::string> out;
        while (auto text = co_await q->next()) out.push_back(*text);
        co_return out;
    });
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(OutgoingQueueTest, WakesAWaitingConsumerFromAnotherThread) {
    auto [queue, producer] = OutgoingQueue::create(strand);
    // The only producer moves into the thread's function. If one stayed behind in the test, the
    // queue would never close and the consumer would wait for ever.
    std::thread pusher([p = std::move(producer)]() mutable {
        std::this_thread::sleep_for(20ms);  // let the consumer wait first
        for (int i = 0; i < 1000; ++i) p.push(std::to_string(i));
    });  // the producer goes with the thread: the queue then closes
    auto got = run_on_strand(io, strand, [q = queue]() -> boost::asio::awaitable<std::vector<std::string>> {
        std::vector<std::string> out;
        while (auto text = co_await q->next()) out.push_back(*text);
        co_return out;
    });
    pusher.join();
    // An ASSERT, because the loop below indexes 1000 entries. Comparing each with its number shows
    // that none was lost, repeated or reordered.
    ASSERT_EQ(got.size(), 1000u);
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(got[i], std::to_string(i));
}

TEST_F(OutgoingQueueTest, RefusesTextOnceTheConsumerHasGone) {
    auto [queue, producer] = OutgoingQueue::create(strand);
    EXPECT_TRUE(producer.push("kept"));
    queue->close_consumer();
    EXPECT_FALSE(producer.push("refused"));
    // The text accepted earlier is gone as well: closing the consumer side discards what was still
    // queued.
    EXPECT_EQ(queue->size(), 0u);
}

TEST_F(OutgoingQueueTest, TableAnswersUnknownIdAndClosedQueueWithTheBridgeTexts) {
    ConnectionTable table;
    EXPECT_EQ(table.send("sala:1", "x"), "No hay conexión activa con id 'sala:1'");

    auto control = std::make_shared<TaskControl>(strand);
    auto [queue, producer] = OutgoingQueue::create(strand);
    auto signal = std::make_shared<ShutdownSignal>();
    // The entry gets a clone of the producer, so the test keeps its own. The last argument is a
    // callback tied to a successful registration; the next test checks that a refusal does not run
    // it.
    ASSERT_TRUE(table.register_entry(
        "sala:1", *control,
        Connection{producer.clone(), control->stop_flag(), ShutdownSignal::Sender(signal), table.next_registration()},
        [] {}));
    EXPECT_EQ(table.send("sala:1", "queued"), std::nullopt);
    queue->close_consumer();  // the writer has gone, the entry is not removed yet
    // The entry is still found, so the answer differs from the one for an unknown id, and the
    // failed send does not remove it.
    EXPECT_EQ(table.send("sala:1", "late"), "Error enviando mensaje: channel closed");
    EXPECT_EQ(table.ids(), std::vector<std::string>{"sala:1"});
}

TEST_F(OutgoingQueueTest, StopSetsTheFlagBeforeFiringAndRemovesTheEntry) {
    ConnectionTable table;
    auto control = std::make_shared<TaskControl>(strand);
    table.replace_task("r", control);
    auto [queue, producer] = OutgoingQueue::create(strand);
    auto signal = std::make_shared<ShutdownSignal>();
    const auto flag = control->stop_flag();
    bool flag_seen_when_fired = false;
    // Reads the flag at the moment the signal fires. Checking both after stop() would not show
    // their order, and code woken by the signal must already find the flag set.
    signal->on_trigger([&] { flag_seen_when_fired = flag->load(); });
    ASSERT_TRUE(table.register_entry(
        "r", *control, Connection{producer.clone(), flag, ShutdownSignal::Sender(signal), table.next_registration()},
        [] {}));

    table.stop("r");
    EXPECT_TRUE(signal->triggered());
    EXPECT_TRUE(flag_seen_when_fired);
    EXPECT_TRUE(table.ids().empty());
    // A stopped task can no longer register nor emit.
    auto other = OutgoingQueue::create(strand);
    // Uses the stopped control with a fresh queue, so the refusal comes from the control. The FAIL
    // callbacks prove that neither call runs its action.
    EXPECT_FALSE(table.register_entry("r", *control, Connection{other.second.clone(), flag, {}, 7}, [] { FAIL(); }));
    EXPECT_FALSE(table.emit_unless_stopped(*control, [] { FAIL(); }));
}

TEST_F(OutgoingQueueTest, ReplacingAnEntryDropsItWithoutSettingItsFlag) {
    ConnectionTable table;
    auto control = std::make_shared<TaskControl>(strand);
    auto old_queue = OutgoingQueue::create(strand);
    auto old_signal = std::make_shared<ShutdownSignal>();
    // Kept so that the test can later act as the old writer, which knows only its own number.
    const auto old_registration = table.next_registration();
    ASSERT_TRUE(table.register_entry("r", *control,
                                     Connection{old_queue.second.clone(), control->stop_flag(),
                                                ShutdownSignal::Sender(old_signal), old_registration},
                                     [] {}));
    auto new_queue = OutgoingQueue::create(strand);
    // Registering under an id already in use replaces the entry, and the old signal's sender is
    // destroyed with it.
    ASSERT_TRUE(table.register_entry(
        "r", *control, Connection{new_queue.second.clone(), control->stop_flag(), {}, table.next_registration()},
        [] {}));
    EXPECT_TRUE(old_signal->triggered());  // dropped: ends the old read loop
    // Replacing is not stopping: the old connection ends, but its task may still register and
    // emit.
    EXPECT_FALSE(control->stop_requested());
    // The old writer must not remove the newer entry.
    table.remove_registration("r", old_registration);
    EXPECT_EQ(table.ids(), std::vector<std::string>{"r"});
}

}  // namespace
}  // namespace velmora
