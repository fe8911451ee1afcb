/*
 * Keeps proxy passwords in a map for this run and in the desktop's secret store, both keyed by
 * kind, host, port and username. A lookup tries the map first and remembers there what the store
 * finds; storing fills the map before the store is asked, so a refusal costs only permanence. The
 * store's calls are asynchronous: a heap-allocated Pending goes through libsecret as user data and
 * its callback takes it back. The callbacks reach the map through a shared pointer, not through
 * the object.
 */
#include "app/proxy_secrets.h"

#include <libsecret/secret.h>

#include "app/gobject_ptr.h"
#include "bridge/logging.h"

namespace velmora {

namespace {

// Storing, lookup and clearing have to use the same schema. Its name and attribute names are part
// of what is matched, so renaming one would hide passwords saved before. It is static because the
// asynchronous calls are given its address; the null name ends the attribute list.
const SecretSchema* schema() {
    static const SecretSchema s = {"app.velmora.Velmora.ProxyPassword",
                                   SECRET_SCHEMA_NONE,
                                   {
                                       {"kind", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {"host", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {"port", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {"username", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                   },
                                   0,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr};
    return &s;
}

// The line breaks keep neighbouring fields apart. Without them port 80 with user "80x" and port
// 8080 with user "x" would both end in "8080x" and share a password.
std::string memory_key(const ProxyAccount& a) {
    return a.kind + '\n' + a.host + '\n' + std::to_string(a.port) + '\n' + a.username;
}

std::shared_ptr<spdlog::logger> log() {
    static const auto logger = named_logger("app_lib::proxy");
    return logger;
}

// The attribute table of one account, owned.
struct Attributes {
    // The keys are literals and have no free function; the values are copies that the table frees.
    // The casts only satisfy GLib's untyped pointers. The port is stored as text because the
    // schema declares it a string.
    explicit Attributes(const ProxyAccount& a)
        : table(g_hash_table_new_full(g_str_hash, g_str_equal, nullptr, g_free), &g_hash_table_unref) {
        g_hash_table_insert(table.get(), const_cast<char*>("kind"), g_strdup(a.kind.c_str()));
        g_hash_table_insert(table.get(), const_cast<char*>("host"), g_strdup(a.host.c_str()));
        g_hash_table_insert(table.get(), const_cast<char*>("port"), g_strdup(std::to_string(a.port).c_str()));
        g_hash_table_insert(table.get(), const_cast<char*>("username"), g_strdup(a.username.c_str()));
    }
    std::unique_ptr<GHashTable, decltype(&g_hash_table_unref)> table;
};

// What a callback needs once the method that started the call has returned.
template <class T>
struct Pending {
    std::function<void(T)> done;
    std::shared_ptr<std::map<std::string, std::string>> memory;
    std::string key;
};

}  // namespace

ProxySecrets::ProxySecrets() : run_memory_(std::make_shared<std::map<std::string, std::string>>()) {}
ProxySecrets::~ProxySecrets() = default;

void ProxySecrets::lookup(const ProxyAccount& account, std::function<void(std::optional<std::string>)> done) {
    const auto key = memory_key(account);
    // On a hit `done` runs before this method returns; on a miss it runs later from the main loop.
    // Callers must be ready for both.
    if (auto it = run_memory_->find(key); it != run_memory_->end()) return done(it->second);
    auto* pending = new Pending<std::optional<std::string>>{std::move(done), run_memory_, key};
    Attributes attributes(account);
    secret_password_lookupv(
        schema(), attributes.table.get(), nullptr,
        [](GObject*, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Pending<std::optional<std::string>>> p(
                static_cast<Pending<std::optional<std::string>>*>(data));
            GErrorOut error;
            gchar* found = secret_password_lookup_finish(result, error.out());
            if (error) log()->info("Sin almacén de secretos para la contraseña del proxy: {}", error.message());
            // Null means either no such password or a failed request; only the log tells them
            // apart. Nothing is remembered, so the next lookup asks the store again.
            if (!found) return p->done(std::nullopt);
            // Copied first, because secret_password_free wipes the text as well as releasing it.
            std::string password(found);
            secret_password_free(found);
            (*p->memory)[p->key] = password;
            p->done(std::move(password));
        },
        pending);
}

// The map is written before the request starts, so a lookup made while the store is still working
// already gets the new password.
void ProxySecrets::store(const ProxyAccount& account, const std::string& password, std::function<void(bool)> done) {
    const auto key = memory_key(account);
    (*run_memory_)[key] = password;
    auto* pending = new Pending<bool>{std::move(done), run_memory_, key};
    Attributes attributes(account);
    const std::string label = "Velmora: contraseña del proxy " + account.host + ":" + std::to_string(account.port);
    // An item with the same attributes is replaced, so a changed password leaves no second entry.
    // The label is readable in keyring tools and therefore names only host and port.
    secret_password_storev(
        schema(), attributes.table.get(), SECRET_COLLECTION_DEFAULT, label.c_str(), password.c_str(), nullptr,
        [](GObject*, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Pending<bool>> p(static_cast<Pending<bool>*>(data));
            GErrorOut error;
            const bool stored = secret_password_store_finish(result, error.out());
            if (error) log()->info("La contraseña del proxy queda solo para esta sesión: {}", error.message());
            p->done(stored);
        },
        pending);
}

// The map entry goes at once, the stored one later. The caller is not told how the clearing ended;
// the callback only collects the result and frees a possible error.
void ProxySecrets::forget(const ProxyAccount& account) {
    run_memory_->erase(memory_key(account));
    Attributes attributes(account);
    secret_password_clearv(
        schema(), attributes.table.get(), nullptr,
        [](GObject*, GAsyncResult* result, gpointer) {
            GErrorOut error;
            secret_password_clear_finish(result, error.out());
        },
        nullptr);
}

}  // namespace velmora
