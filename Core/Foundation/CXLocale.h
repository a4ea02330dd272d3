#pragma once

#include <locale.h>

namespace zelkcore {

// The user's locale for numbers shown on screen. The process itself stays in the C locale so that
// libraries and documents never see a comma as decimal point; formatting for people goes through
// the locale handles returned here instead.
class CXLocale {
public:
    // The LC_NUMERIC locale named by the environment (LC_ALL, then LC_NUMERIC, then LANG), read at
    // each call so that a changed environment takes effect at once. Falls back to the C locale.
    static locale_t currentNumeric();

    // The name of that locale as the environment gives it ("C" when none is set).
    static const char* currentNumericName();
};

} // namespace zelkcore
