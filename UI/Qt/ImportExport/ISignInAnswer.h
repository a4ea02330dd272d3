#pragma once

#include <string>

namespace quillo {

// What a sign-in gives the upload bridge: 0 or the refusal code, and a code, token or verifier to
// hand to the service. An empty value with no error means the service already holds its answer
// (the browser brought it back to the service's own loopback address) and has moved on.
struct ISignInAnswer {
    // A sign-in the user closed or the service's page refused.
    static constexpr int kRefused = 100013;

    int error = 0;
    std::string value;
};

} // namespace quillo
