#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <libsecret/secret.h>

namespace velmora {

// Passwords in the desktop's secret store (libsecret) under one schema, with
// this run's memory as the fallback where no secret store runs: such a
// password is asked again at the next start. An item is named by the values
// of the schema's attributes, in the order they were listed. Passwords are
// never logged; on the main loop.
class SecretStore {
public:
    // `log_what` names the password in log lines ("la contraseña del proxy").
    SecretStore(const std::string& schema_name, std::vector<std::string> attribute_names, std::string log_what);
    ~SecretStore();
    SecretStore(const SecretStore&) = delete;
    SecretStore& operator=(const SecretStore&) = delete;

    using Values = std::vector<std::string>;

    // The password from this run's memory, else from the store.
    void lookup(const Values& values, std::function<void(std::optional<std::string>)> done);
    // Keeps it for this run and offers it to the store; `done(true)` when the store took it.
    void store(const Values& values, const std::string& label, const std::string& password,
               std::function<void(bool)> done);
    // Forgets it here and in the store.
    void forget(const Values& values);

private:
    struct SchemaUnref {
        void operator()(SecretSchema* s) const { secret_schema_unref(s); }
    };
    struct Shared {
        std::map<Values, std::string> memory;
        std::string log_what;
    };

    // The attribute table of one item, owned.
    std::unique_ptr<GHashTable, decltype(&g_hash_table_unref)> attributes(const Values& values) const;

    std::vector<std::string> names_;
    std::unique_ptr<SecretSchema, SchemaUnref> schema_;
    // Shared with the store's callbacks, which may outlive a call's caller.
    std::shared_ptr<Shared> shared_;
};

}  // namespace velmora
