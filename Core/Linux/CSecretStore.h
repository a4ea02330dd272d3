#pragma once

#include <string>

namespace zelkcore {

// Secrets of the user (sign-in tokens of web services) in the desktop's Secret Service, as items
// of the schema "com.vantrelsoft.quillo.Token" with the attributes "service" and "account". The
// calls wait for the service; without one (no session bus, no keyring) they fail with a message
// and never write the secret anywhere else.
class CSecretStore {
public:
    enum class ELookup { Found, NotFound, Failed };

    // Adds the item or replaces its secret. False, with the reason in `error`, when it could not.
    static bool store(const std::string& service, const std::string& account, const std::string& secret,
                      std::string& error);
    // Fills `secret` only when the item was found.
    static ELookup lookup(const std::string& service, const std::string& account, std::string& secret,
                          std::string& error);
    // Removes the item; true also when there was none.
    static bool clear(const std::string& service, const std::string& account, std::string& error);
};

} // namespace zelkcore
