#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace zelkcore {

// Random bytes for nonces, states and code verifiers: true only when all `length` bytes came.
using RandomSource = std::function<bool(uint8_t* bytes, size_t length)>;

// The texts of the sign-in protocols: their random values, encodings and small formats.
class OAuthTexts {
public:
    using StringMap = std::map<std::string, std::string>;

    // The system's cryptographic generator.
    static bool systemRandom(uint8_t* bytes, size_t length);
    // Base64 with the URL alphabet and no padding.
    static std::string base64Url(const void* bytes, size_t length);
    // `length` random bytes as base64url; empty when the source failed.
    static std::string randomText(const RandomSource& random, size_t length);
    // The PKCE S256 challenge of a code verifier.
    static std::string s256Challenge(const std::string& verifier);
    // "a=1&b=2" split at every "&" and "=": fields of exactly two parts, values as they stand, a
    // later name replacing an earlier one.
    static StringMap parseForm(const std::string& text);
    // A query of an address with its names and values percent-decoded ("+" stays "+").
    static StringMap parseQuery(const std::string& query);
    static std::string percentDecode(const std::string& text);
};

} // namespace zelkcore
