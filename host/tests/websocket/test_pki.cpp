#include "test_pki.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <fmt/format.h>

namespace velmora::test {

namespace {

void run(const std::string& command) {
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0)
        throw std::runtime_error("test PKI command failed: " + command);
}

struct PkiHolder {
    TestPki pki;

    PkiHolder() {
        namespace fs = std::filesystem;
        std::string tmpl = (fs::temp_directory_path() / "velmora-pki-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        const std::string d = tmpl;
        pki.dir = d;
        pki.ca_file = d + "/ca.pem";
        pki.ca_dir = d + "/ca-dir";
        pki.other_ca_file = d + "/other-ca.pem";
        pki.empty_dir = d + "/empty";
        pki.server_chain = d + "/server.pem";
        pki.server_key = d + "/server.key";
        pki.wrong_name_chain = d + "/wrong.pem";
        pki.wrong_name_key = d + "/wrong.key";
        fs::create_directories(pki.ca_dir);
        fs::create_directories(pki.empty_dir);

        const std::string key = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
        run(
            fmt::format("openssl req -x509 {k} -keyout {d}/ca.key -out {d}/ca.pem -days 2 "
                        "-subj '/CN=Velmora Test CA'",
                        fmt::arg("k", key), fmt::arg("d", d)));
        run(
            fmt::format("openssl req -x509 {k} -keyout {d}/other-ca.key -out {d}/other-ca.pem -days 2 "
                        "-subj '/CN=Velmora Other CA'",
                        fmt::arg("k", key), fmt::arg("d", d)));
        auto leaf = [&](const std::string& name, const std::string& cn, const std::string& san) {
            std::ofstream(d + "/" + name + ".ext")
                << "subjectAltName=" << san << "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n";
            run(fmt::format("openssl req {k} -keyout {d}/{n}.key -out {d}/{n}.csr -subj '/CN={cn}'", fmt::arg("k", key),
                            fmt::arg("d", d), fmt::arg("n", name), fmt::arg("cn", cn)));
            run(
                fmt::format("openssl x509 -req -in {d}/{n}.csr -CA {d}/ca.pem -CAkey {d}/ca.key -CAcreateserial "
                            "-out {d}/{n}.pem -days 2 -extfile {d}/{n}.ext",
                            fmt::arg("d", d), fmt::arg("n", name)));
        };
        leaf("server", "localhost", "DNS:localhost,IP:127.0.0.1");
        leaf("wrong", "other.test", "DNS:other.test");
        fs::copy_file(pki.ca_file, pki.ca_dir + "/velmora-test-ca.pem");
        run(fmt::format("openssl rehash {}", pki.ca_dir));
    }

    ~PkiHolder() {
        std::error_code ec;
        std::filesystem::remove_all(pki.dir, ec);
    }
};

}  // namespace

const TestPki& test_pki() {
    static PkiHolder holder;
    return holder.pki;
}

}  // namespace velmora::test
