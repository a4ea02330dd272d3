/*
 * Makes buttons for the 3D view's navigation tools from one table and maps a 3D tool number back
 * to its button's tag. The numbers have their own meaning here: 3 is Look Around, but Room in the
 * plan.
 */
#include "UI/Qt/Toolbar/I3DToolbarItem.h"

#include "UI/Qt/Toolbar/IToolbarButtonWithTwoActions.h"
#include "UI/Qt/Toolbar/IViewDependedToolbarButtonWithPopover.h"
#include "UI/Qt/Toolbar/IToolbarDoubleActionButtonInfo.h"

namespace quillo {

namespace {

IToolbarButtonBase* make(IMainWindow* window, int tag) {
    for (const IToolbarDoubleActionButtonInfo& row : I3DToolbarItem::separateTools())
        if (row.tag == tag) {
            auto* button = new IToolbarButtonWithTwoActions(row, window);
            button->setButtonContext(IToolbarButtonBase::kContext3D);
            return button;
        }
    return nullptr;
}

} // namespace

const std::vector<IToolbarDoubleActionButtonInfo>& I3DToolbarItem::separateTools() {
    // The first action slot is empty with tool -1; these tools have just the second, staying one.
    static const std::vector<IToolbarDoubleActionButtonInfo> rows = {
        {1, "t3d_LookAround", "Look Around", "toolbarLookAround", "", "", -1, "toolLookAround3D", 3},
        {2, "t3d_OrbitAround", "Orbit", "toolbarOrbit", "", "", -1, "toolFlyAround3D", 4},
        {3, "t3d_Walk", "Walk", "toolbarWalk", "", "", -1, "toolWalk3D", 5},
    };
    return rows;
}

IToolbarButtonBase* I3DToolbarItem::createLookAroundToolButton(IMainWindow* window) { return make(window, 1); }
IToolbarButtonBase* I3DToolbarItem::createFlyAroundToolButton(IMainWindow* window) { return make(window, 2); }
IToolbarButtonBase* I3DToolbarItem::createWalkToolButton(IMainWindow* window) { return make(window, 3); }

// Computed instead of looked up: tool 4 gives 4 - 2 = tag 2. This holds as long as each row's tag
// is its tool minus 2.
int I3DToolbarItem::buttonTagFrom3DTool(int tool) { return tool >= 3 && tool <= 5 ? tool - 2 : -1; }

} // namespace quillo
