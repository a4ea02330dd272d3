#pragma once

#include <locale.h>

namespace quillotest {

// True when the system has the named locale (scripts/setup generates the ones the tests use).
inline bool localeAvailable(const char* name) {
    locale_t handle = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0));
    if (handle)
        freelocale(handle);
    return handle != nullptr;
}

} // namespace quillotest

// Skips the current test when the locale is missing.
#define QUILLO_REQUIRE_LOCALE(name)                                                                   \
    do {                                                                                              \
        if (!quillotest::localeAvailable(name))                                                       \
            GTEST_SKIP() << name << " is not generated (scripts/setup generates it)";                 \
    } while (false)
