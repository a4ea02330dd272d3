/*
 * Maps doors, windows and stairs to picture file names, and checks on a built opening that the
 * first item of its filling's plan picture is loaded and not a drawn path.
 */
#include "scripts/content/PlanSymbols.h"

#include "Core/Library/CRepresentItem.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Walls/CSlabOpening.h"

namespace quillocontent {

using namespace zelkcore;

std::string planSymbolOf(EClassIdentification kind) {
    switch (kind) {
    case ECI_Door:
        return "shared_door_1.svg";
    case ECI_Window:
        return "shared_win_rect.svg";
    case ECI_Stairs:
        return "shared_stairs.svg";
    default:
        return std::string();
    }
}

bool hasPlanSymbol(const CSlabOpening& opening) {
    if (opening.getFillings().empty())
        return false;
    const CProduct* filling = opening.getFillings().front().get();
    // Each step falls back to null, so a null filling, a missing plan representation or an empty
    // item list ends as false.
    const CRepresentation* plan = filling ? filling->getRepresentations().getFirstRepresentation(PLAN_VIEW) : nullptr;
    const CRepresentItem* item = plan && !plan->getItems().empty() ? plan->getItems().front().get() : nullptr;
    return item && item->getRepresentType() != ERIT_BezierPath && item->isLoaded();
}

} // namespace quillocontent
