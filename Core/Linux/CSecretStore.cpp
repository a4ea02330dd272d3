/*
 * Each operation becomes one blocking libsecret call on the same schema, with the service and
 * account attributes as the key. A GError left by the call is turned into a plain message and
 * freed. Nothing is kept between calls.
 */
#include "Core/Linux/CSecretStore.h"

#include <libsecret/secret.h>

namespace zelkcore {

namespace {

// The schema is static because its address is handed out; the entry with a null name ends the
// attribute list.
const SecretSchema* tokenSchema() {
    static const SecretSchema schema = {
        "com.vantrelsoft.quillo.Token",
        SECRET_SCHEMA_NONE,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &schema;
}

// Takes ownership of the error. The text is copied before the free, and a null error yields the
// fallback message.
std::string takeMessage(GError* error) {
    std::string message = error && error->message ? error->message : "the Secret Service failed";
    if (error)
        g_error_free(error);
    return message;
}

} // namespace

bool CSecretStore::store(const std::string& service, const std::string& account, const std::string& secret,
                         std::string& error) {
    GError* failure = nullptr;
    const std::string label = service + " " + account;
    const gboolean stored = secret_password_store_sync(tokenSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                       secret.c_str(), nullptr, &failure, "service", service.c_str(),
                                                       "account", account.c_str(), nullptr);
    // A false result without an error also counts as failure; takeMessage then supplies its
    // fallback text.
    if (!stored || failure) {
        error = takeMessage(failure);
        return false;
    }
    return true;
}

CSecretStore::ELookup CSecretStore::lookup(const std::string& service, const std::string& account,
                                           std::string& secret, std::string& error) {
    GError* failure = nullptr;
    gchar* found = secret_password_lookup_sync(tokenSchema(), nullptr, &failure, "service", service.c_str(),
                                               "account", account.c_str(), nullptr);
    // The error is checked first because a null result alone only means that no item matched.
    if (failure) {
        if (found)
            secret_password_free(found);
        error = takeMessage(failure);
        return ELookup::Failed;
    }
    if (!found)
        return ELookup::NotFound;
    // The caller's string is a separate copy, so libsecret's buffer can be released right after
    // it.
    secret = found;
    secret_password_free(found);
    return ELookup::Found;
}

bool CSecretStore::clear(const std::string& service, const std::string& account, std::string& error) {
    GError* failure = nullptr;
    // The return value only tells whether something was removed, so it is ignored and an absent
    // item counts as success.
    secret_password_clear_sync(tokenSchema(), nullptr, &failure, "service", service.c_str(), "account",
                               account.c_str(), nullptr);
    if (failure) {
        error = takeMessage(failure);
        return false;
    }
    return true;
}

} // namespace zelkcore
