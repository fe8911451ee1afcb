/*
 * Builds a test session whose TCP stream is wrapped in TLS with the caller's context, returned as
 * the same ServerSession type as plain ones.
 */
#include "test_ws_session.h"

namespace velmora::test {

std::shared_ptr<ServerSession> make_tls_session(boost::asio::ip::tcp::socket socket, boost::asio::ssl::context& ctx,
                                                std::shared_ptr<SessionLog> log, std::size_t index) {
    return std::make_shared<TestSession<boost::asio::ssl::stream<boost::beast::tcp_stream>, true>>(
        std::move(log), index, std::move(socket), ctx);
}

}  // namespace velmora::test
