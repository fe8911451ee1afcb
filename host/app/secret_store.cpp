#include "app/secret_store.h"

#include "app/gobject_ptr.h"
#include "bridge/logging.h"

namespace velmora {

namespace {

std::shared_ptr<spdlog::logger> log() {
    static const auto logger = named_logger("app_lib::secrets");
    return logger;
}

}  // namespace

SecretStore::SecretStore(const std::string& schema_name, std::vector<std::string> attribute_names, std::string log_what)
    : names_(std::move(attribute_names)), shared_(std::make_shared<Shared>(Shared{{}, std::move(log_what)})) {
    // A counted schema: libsecret holds a reference while an operation runs.
    std::unique_ptr<GHashTable, decltype(&g_hash_table_unref)> types(g_hash_table_new(g_str_hash, g_str_equal),
                                                                     &g_hash_table_unref);
    for (const auto& name : names_)
        g_hash_table_insert(types.get(), const_cast<char*>(name.c_str()),
                            GINT_TO_POINTER(SECRET_SCHEMA_ATTRIBUTE_STRING));
    schema_.reset(secret_schema_newv(schema_name.c_str(), SECRET_SCHEMA_NONE, types.get()));
}

SecretStore::~SecretStore() = default;

std::unique_ptr<GHashTable, decltype(&g_hash_table_unref)> SecretStore::attributes(const Values& values) const {
    std::unique_ptr<GHashTable, decltype(&g_hash_table_unref)> table(
        g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free), &g_hash_table_unref);
    for (std::size_t i = 0; i < names_.size(); ++i)
        g_hash_table_insert(table.get(), g_strdup(names_[i].c_str()),
                            g_strdup(i < values.size() ? values[i].c_str() : ""));
    return table;
}

void SecretStore::lookup(const Values& values, std::function<void(std::optional<std::string>)> done) {
    if (auto it = shared_->memory.find(values); it != shared_->memory.end()) return done(it->second);
    struct Lookup {
        std::function<void(std::optional<std::string>)> done;
        std::shared_ptr<Shared> shared;
        Values values;
    };
    auto pending = std::make_unique<Lookup>(Lookup{std::move(done), shared_, values});
    secret_password_lookupv(
        schema_.get(), attributes(values).get(), nullptr,
        [](GObject*, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Lookup> p(static_cast<Lookup*>(data));
            GErrorOut error;
            gchar* found = secret_password_lookup_finish(result, error.out());
            if (error) log()->info("Sin almacén de secretos para {}: {}", p->shared->log_what, error.message());
            if (!found) return p->done(std::nullopt);
            std::string password(found);
            secret_password_free(found);
            p->shared->memory[p->values] = password;
            p->done(std::move(password));
        },
        pending.release());
}

void SecretStore::store(const Values& values, const std::string& label, const std::string& password,
                        std::function<void(bool)> done) {
    shared_->memory[values] = password;
    struct Store {
        std::function<void(bool)> done;
        std::shared_ptr<Shared> shared;
    };
    auto pending = std::make_unique<Store>(Store{std::move(done), shared_});
    secret_password_storev(
        schema_.get(), attributes(values).get(), SECRET_COLLECTION_DEFAULT, label.c_str(), password.c_str(), nullptr,
        [](GObject*, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Store> p(static_cast<Store*>(data));
            GErrorOut error;
            const bool stored = secret_password_store_finish(result, error.out());
            if (error) log()->info("{} queda solo para esta sesión: {}", p->shared->log_what, error.message());
            p->done(stored);
        },
        pending.release());
}

void SecretStore::forget(const Values& values) {
    shared_->memory.erase(values);
    secret_password_clearv(
        schema_.get(), attributes(values).get(), nullptr,
        [](GObject*, GAsyncResult* result, gpointer) {
            GErrorOut error;
            secret_password_clear_finish(result, error.out());
        },
        nullptr);
}

}  // namespace velmora
