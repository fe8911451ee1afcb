/*
 * Builds a test session over a plain TCP stream and returns it as a ServerSession, hiding the
 * stream type.
 */
#include "test_ws_session.h"

namespace velmora::test {

std::shared_ptr<ServerSession> make_plain_session(boost::asio::ip::tcp::socket socket, std::shared_ptr<SessionLog> log,
                                                  std::size_t index) {
    return std::make_shared<TestSession<boost::beast::tcp_stream, false>>(std::move(log), index, std::move(socket));
}

}  // namespace velmora::test
