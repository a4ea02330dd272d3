#include "Core/Foundation/CXLocale.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

namespace zelkcore {

namespace {

const char* nonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return (value && *value) ? value : nullptr;
}

} // namespace

const char* CXLocale::currentNumericName() {
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        if (const char* value = nonEmptyEnv(name))
            return value;
    }
    return "C";
}

locale_t CXLocale::currentNumeric() {
    // Locale handles are kept for the life of the process: formatting threads may still use one
    // after the environment has named another.
    static std::mutex mutex;
    static std::map<std::string, locale_t> handles;

    const std::string name = currentNumericName();
    std::lock_guard<std::mutex> lock(mutex);
    auto found = handles.find(name);
    if (found != handles.end())
        return found->second;

    locale_t handle = newlocale(LC_NUMERIC_MASK, name.c_str(), static_cast<locale_t>(0));
    if (!handle)
        handle = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    handles.emplace(name, handle);
    return handle;
}

} // namespace zelkcore
