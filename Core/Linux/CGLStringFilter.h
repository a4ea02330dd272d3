#pragma once

#include <string>

namespace zelkcore {

// The process defines its own glGetString, which every GL caller reaches first (the engine's
// render system too): it hides the extensions that the settings disable and answers known texts
// where the driver answers nothing.
class CGLStringFilter {
public:
    CGLStringFilter() = delete;

    // The extension list without the names in `disabled` (separated by blanks, commas,
    // semicolons, tabs or line feeds). Only whole names go: one that merely begins or ends
    // another name leaves that name alone.
    static std::string filterExtensions(const std::string& list, const std::string& disabled);
    // The answer for a name given the driver's answer: "1.5" for a missing version, "<null>" for
    // a missing vendor or renderer, the driver's text otherwise. Extensions are not handled here.
    static const char* filterAnswer(unsigned name, const char* real);
    // The filtered extension list the process answers, null before the first request.
    static const char* getFilteredExtensions();
};

} // namespace zelkcore
