#pragma once

#include <memory>
#include <string>
#include <variant>

#include <boost/asio/ssl/context.hpp>

namespace velmora {

// A TLS client context that verifies servers against the system's trusted
// roots, read at the call from SSL_CERT_FILE / SSL_CERT_DIR or OpenSSL's
// default bundle paths. Fails with an explanation when not one root
// certificate can be found.
std::variant<std::shared_ptr<boost::asio::ssl::context>, std::string> make_client_tls_context();

// Sets SNI (host names only) and the peer name or address the certificate
// must match. Returns the error text on failure.
std::string prepare_tls_client(SSL* ssl, const std::string& host, bool host_is_ip);

// The handshake failure's text, with the certificate check's reason when
// verification is what failed.
std::string tls_failure_text(SSL* ssl, const boost::system::error_code& ec);

}  // namespace velmora
