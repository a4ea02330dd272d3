#pragma once

#include <string>

namespace zelkcore {

// The names of the 2D views' align, distribute and guide commands, shared by the plan and the
// elevation views so that both read them alike.
class CArrangeCommandNames {
public:
    CArrangeCommandNames() = delete;

    // The align (or distribute) mode a command names; -1 for other names.
    static int alignModeOf(const std::string& command);
    static int distributeModeOf(const std::string& command);
    // A guide command's type (0 horizontal, 1 vertical) and whether the guide goes at the
    // context-menu point; -1 for other names.
    static int guideTypeOf(const std::string& command, bool& atContextPoint);
};

} // namespace zelkcore
