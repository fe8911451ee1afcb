#include "websocket/tls_trust.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include <fmt/format.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

namespace velmora {

namespace {

// OpenSSL's hashed directory layout: "<8 hex digits>.<n>" for certificates
// ("<hash>.r<n>" are revocation lists).
bool is_hashed_cert_name(std::string_view name) {
    if (name.size() < 10 || name[8] != '.') return false;
    for (std::size_t i = 0; i < 8; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
    for (std::size_t i = 9; i < name.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

// Directories are searched lazily by subject hash, so "loadable" here means
// at least one hashed certificate entry that can be read.
bool cert_dirs_hold_a_certificate() {
    const char* env = std::getenv(X509_get_default_cert_dir_env());
    std::string_view dirs = env ? env : X509_get_default_cert_dir();
    while (!dirs.empty()) {
        auto colon = dirs.find(':');
        std::string dir(dirs.substr(0, colon));
        dirs = colon == std::string_view::npos ? std::string_view{} : dirs.substr(colon + 1);
        if (dir.empty()) continue;
        std::error_code ec;
        for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            if (!is_hashed_cert_name(it->path().filename().string())) continue;
            if (std::FILE* f = std::fopen(it->path().c_str(), "r")) {
                std::fclose(f);
                return true;
            }
        }
    }
    return false;
}

}  // namespace

std::variant<std::shared_ptr<boost::asio::ssl::context>, std::string> make_client_tls_context() {
    namespace ssl = boost::asio::ssl;
    auto ctx = std::make_shared<ssl::context>(ssl::context::tls_client);
    boost::system::error_code ec;
    // Reads SSL_CERT_FILE / SSL_CERT_DIR now, so a changed environment is
    // honoured by the next attempt. The bundle file is loaded at once.
    ctx->set_default_verify_paths(ec);
    X509_STORE* store = SSL_CTX_get_cert_store(ctx->native_handle());
    const bool file_loaded = store && sk_X509_OBJECT_num(X509_STORE_get0_objects(store)) > 0;
    if (!file_loaded && !cert_dirs_hold_a_certificate())
        return std::string(
            "no trusted root certificates could be loaded (checked SSL_CERT_FILE, SSL_CERT_DIR "
            "and the default bundle paths)");
    ctx->set_verify_mode(ssl::verify_peer);
    return ctx;
}

std::string prepare_tls_client(SSL* ssl, const std::string& host, bool host_is_ip) {
    if (host_is_ip) {
        // No SNI for addresses; the certificate must name the address.
        if (X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), host.c_str()) != 1)
            return fmt::format("invalid address for certificate check: {}", host);
        return {};
    }
    if (SSL_set_tlsext_host_name(ssl, host.c_str()) != 1) return fmt::format("cannot set TLS server name {}", host);
    if (SSL_set1_host(ssl, host.c_str()) != 1) return fmt::format("cannot set TLS host check for {}", host);
    return {};
}

std::string tls_failure_text(SSL* ssl, const boost::system::error_code& ec) {
    const long result = SSL_get_verify_result(ssl);
    if (result != X509_V_OK) return fmt::format("{}: {}", ec.message(), X509_verify_cert_error_string(result));
    return ec.message();
}

}  // namespace velmora
