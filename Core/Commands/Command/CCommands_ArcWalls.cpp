// Arc-wall commands: the continuous edits of the inspector's sliders and textures that run on
// along an arc instead of starting again on every segment.
#include "Core/Commands/Command/CCommands.h"

#include "Core/Commands/Command/ArcWallModificator.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Materials/CTextureTransform.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CalculateArcWall.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

// The two flags are separate bits, so one call to doContinuousCommand can carry both: with flags
// of 3 it begins, applies the value and ends.
constexpr unsigned kContinuousBegin = 1;
constexpr unsigned kContinuousEnd = 2;

// The length of a side between its two corners of the plan outline.
float sideLength(const CWall& wall, int side) {
    const CWall::Plan& plan = wall.getPlan();
    const CXPoint a = side == 0 ? plan.startLeftCorner : plan.startRightCorner;
    const CXPoint b = side == 0 ? plan.endLeftCorner : plan.endRightCorner;
    return std::hypot(b.x - a.x, b.y - a.y);
}

CView2DBaseResourcer* planView(const CProject* project) {
    UIController* controller = project ? project->getUIController() : nullptr;
    return controller ? controller->getView2DPlanResourcer() : nullptr;
}

} // namespace

void CCommands::makeArcWallFromSelected() {
    CView2DBaseResourcer* plan = planView(m_pProject);
    CSelection* selection = m_pProject ? m_pProject->getSelection() : nullptr;
    if (plan && selection && selection->selectionCount() == 1 && selection->areAllSelectedOf(ECI_Wall))
        plan->setCurrent2DTool(E2DT_EditArcWall, true);
}

// Unlike makeArcWallFromSelected, which wants exactly one wall, this sets no count; it asks that
// the selection's kind be an arc wall and that it hold walls alone.
void CCommands::editArcWall() {
    CView2DBaseResourcer* plan = planView(m_pProject);
    CSelection* selection = m_pProject ? m_pProject->getSelection() : nullptr;
    if (plan && selection && selection->getSelectionKind() == CSelection::ESK_ArcWall &&
        selection->areAllSelectedOf(ECI_Wall))
        plan->setCurrent2DTool(E2DT_EditArcWall, true);
}

// Runs one slider drag as begin, values and end, with m_arcWallModification holding the running
// edit between calls. Keys 194, 195 and 196 become modification types 1, 2 and 3; other keys are
// refused before the running edit is touched.
bool CCommands::doContinuousCommand(EContinuousCommandFlags flags, EPropertyKey key, void* value) {
    const int number = int(key);
    if (number < 194 || number > 196)
        return false;
    bool done = false;
    if (unsigned(flags) & kContinuousBegin) {
        // A begin can arrive while an earlier edit is still open. That one is abandoned before its
        // object is replaced.
        if (m_arcWallModification)
            m_arcWallModification->abandonModificationOperation();
        m_arcWallModification =
            std::make_unique<ArcWallModificator>(m_pProject, ArcWallModificator::ModificationType(number - 193), true);
        m_arcWallModification->startModificationOperation();
        // A refused begin leaves nothing running: later values and the end do nothing.
        if (!m_arcWallModification->isStarted()) {
            m_arcWallModification.reset();
            return false;
        }
        done = true;
    }
    // The value must point to a float. It is applied before the end flag is looked at, so a
    // closing call can still deliver the last value.
    if (value && m_arcWallModification) {
        m_arcWallModification->continueModificationOperation(*static_cast<const float*>(value));
        done = true;
    }
    if ((unsigned(flags) & kContinuousEnd) && m_arcWallModification) {
        m_arcWallModification->endModificationOperation();
        m_arcWallModification.reset();
        return true;
    }
    return done;
}

// Gives the whole arc one continuous texture, starting from any of its walls. With retileOnly the
// slot is a real material index from 0 to 3 and only the transforms change; otherwise it is 0 or 1
// and is translated to the real index through the given wall.
bool CCommands::setMaterialForArcWall(const CObjPointer<CProduct>& product, int slot, const std::string& material,
                                      const CTextureTransform* transform, bool retileOnly) {
    if (!product || !product->isKindOf(ECI_Wall))
        return false;
    if (retileOnly ? (slot < 0 || slot > 3) : (slot < 0 || slot > 1))
        return false;
    CObjPointer<CWall> wall(static_cast<CWall*>(product.get()));
    std::vector<CObjPointer<CProduct>> walls;
    if (!CalculateArcWall::findArcWalls(wall, walls, true, nullptr))
        return false;
    const unsigned realSlot = retileOnly ? unsigned(slot) : wall->getRealMaterialIndexFromVirtual(unsigned(slot));
    // Even slots belong to side 0 and odd ones to side 1, so slots 0 and 2 share a direction and a
    // side length.
    const int side = slot % 2;
    // Side 0 runs from the arc's end to its start.
    if (side == 0)
        std::reverse(walls.begin(), walls.end());
    beginUndoGrouping();
    float s = 0.0f, c = 1.0f;
    if (transform) {
        const float radians = transform->m_rotation * float(M_PI) / 180.0f;
        s = std::sin(radians);
        c = std::cos(radians);
    }
    // The length already covered on this side, turned into the texture's rotated axes. With
    // segments of 2, 3 and 4 and no rotation, U is lowered by 0, 2 and 5 while V stays; at 90
    // degrees the shift goes to V instead.
    float run = 0.0f;
    for (const auto& item : walls) {
        auto* segment = static_cast<CWall*>(item.get());
        CTextureTransform t = transform ? *transform : CTextureTransform{1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
        t.m_offsetU -= c * run;
        t.m_offsetV += s * run;
        if (!retileOnly) {
            const int automatic = 165 | (side << 24) | ((segment->getRoomHint(unsigned(side)) == 0 ? 1 : 0) << 16);
            setValueForKey(segment, nullptr, EPropertyKey(automatic), 0);
            setMaterialName(item, material, int(realSlot));
        }
        // The slot travels in the upper 16 bits of the key: slot 2 gives 163 + 131072 = 131235.
        setDataForKey(segment, EPropertyKey(163 + (realSlot << 16)), &t, sizeof(t));
        run += sideLength(*segment, side);
    }
    setActionName("Set Material");
    endUndoGrouping(true);
    return true;
}

void CCommands::retileMaterialsForJustCreatedArcWall(const Products& walls) {
    if (walls.size() < 2)
        return;
    std::vector<CObjPointer<CProduct>> chain;
    for (const auto& product : walls) {
        // A wall already in chain is skipped, so an arc is not retiled again from each of its
        // segments.
        if (!product || !product->isKindOf(ECI_Wall) || isProductArrayHasProductId(chain, product))
            continue;
        CObjPointer<CWall> wall(static_cast<CWall*>(product.get()));
        if (!CalculateArcWall::findArcWalls(wall, chain, true, nullptr))
            continue;
        for (unsigned i = 0; i < wall->getMaterialNamesCount(); ++i) {
            // This is a copy, so the starting transform stays the same while setMaterialForArcWall
            // writes new transforms to the segments, this wall among them. Slots above 3 are
            // refused there.
            const CTextureTransform transform = wall->getMaterialTransform(i);
            setMaterialForArcWall(product, int(i), std::string(), &transform, true);
        }
    }
}

} // namespace zelkcore
