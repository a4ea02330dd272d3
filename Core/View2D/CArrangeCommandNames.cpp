/*
 * Turns command names into mode and guide-type numbers by exact, case-sensitive comparison: align
 * and distribute names go through one shared table lookup, guide names through direct tests.
 */
#include "Core/View2D/CArrangeCommandNames.h"

#include "Core/Model/Annotations/ELayoutGuideType.h"

#include <cstddef>

namespace zelkcore {

namespace {

struct ModeCommand {
    const char* name;
    int mode;
};

// The mode is read from the entry, not from its place in the table, so rows can be reordered
// without changing what a name gives.
constexpr ModeCommand kAlignCommands[] = {{"AlignHLeft", 0},   {"AlignHRight", 1},   {"AlignVTop", 2},
                                          {"AlignVBottom", 3}, {"AlignVCenters", 4}, {"AlignHCenters", 5}};
constexpr ModeCommand kDistributeCommands[] = {
    {"DistributeHSpaces", 0}, {"DistributeHCenters", 1}, {"DistributeVSpaces", 2}, {"DistributeVCenters", 3}};

template <size_t N> int modeOf(const ModeCommand (&table)[N], const std::string& command) {
    for (const ModeCommand& entry : table)
        if (command == entry.name)
            return entry.mode;
    return -1;
}

} // namespace

int CArrangeCommandNames::alignModeOf(const std::string& command) { return modeOf(kAlignCommands, command); }

int CArrangeCommandNames::distributeModeOf(const std::string& command) {
    return modeOf(kDistributeCommands, command);
}

int CArrangeCommandNames::guideTypeOf(const std::string& command, bool& atContextPoint) {
    // Written before the first return, so the caller gets a definite false for unknown names too.
    atContextPoint = command == "AddHorizontalGuide_RClk" || command == "AddVerticalGuide_RClk";
    if (command == "AddHorizontalGuide" || command == "AddHorizontalGuide_RClk")
        return ELGT_Horizontal;
    if (command == "AddVerticalGuide" || command == "AddVerticalGuide_RClk")
        return ELGT_Vertical;
    return -1;
}

} // namespace zelkcore
