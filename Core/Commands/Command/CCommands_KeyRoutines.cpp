/*
 * Carries out edits on single products: glue options, wall mouldings, 2D representation, sizes
 * typed into a dimension, image proportions, and the splitting of ratio texts. The commands check
 * their input first and return false before the model is touched; after that most changes go
 * through setValueForKey, and several then name the action. Resizing by a dimension takes the
 * longest path: it collects the dependent products, unbinds the dimension, resizes and moves them,
 * then resizes the dimension itself and binds it again. The two ratio text functions use no model
 * state.
 */
#include "Core/Commands/Command/CCommands.h"

#include "Core/Foundation/Geometry/CXSize.h"
#include "Core/Model/Annotations/CImage.h"
#include "Core/Model/Annotations/CSprite.h"
#include "Core/Model/Elements/CGlueableObject.h"
#include "Core/Model/Products/CFallbackVisitor.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Model/Units/CMetrics.h"
#include "Core/Walls/CMoulding.h"
#include "Core/Walls/CWall.h"
#include "Core/Commands/Selection/COperationData.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CMeasurementLimit.h"

#include <cmath>

namespace zelkcore {

namespace {

// Each gluing option sets one value within its pair of bits (option 0 sets its bit when off).
struct GlueOptionBits {
    // Cleared before the value is set, so options with the same mask replace each other.
    uint16_t mask;
    uint16_t value;
};
// The index is the option number. Options 1 and 2 share mask 6, 3 and 4 share 24, 5 and 6 share
// 96; in the last pair the larger value comes first.
constexpr GlueOptionBits kGlueOptionBits[] = {{1, 1}, {6, 2}, {6, 4}, {24, 8}, {24, 16}, {96, 64}, {96, 32}};

// A zero side gives ratio 1, which keeps this division defined and lets callers divide by the
// result.
float ratioOf(const CXSize& size) {
    return size.width == 0.0f || size.height == 0.0f ? 1.0f : size.width / size.height;
}

// The largest size a typed dimension may take: beyond it the plan's single-precision coordinates
// no longer hold millimetres.
constexpr float kMaxTypedSize = 10000.0f;

} // namespace

// Stores the new flags, creates the placement undo, and only then tries to glue the product again
// under the new options. If that fails and there is a parent, the product is unglued from the
// parent's hierarchy.
bool CCommands::setGlueCheck(const CObjPointer<CProduct>& product, unsigned option, bool on) {
    if (!product || product->isLocked() || option >= std::size(kGlueOptionBits))
        return false;
    CGlueableObject* glueable = product->asGlueableObject();
    if (!glueable)
        return false;
    const GlueOptionBits bits = kGlueOptionBits[option];
    const bool switched = option == 0 ? !on : on;
    // With flags 10, turning option 2 on clears mask 6, which leaves 8, and then sets 4: the
    // result is 12.
    const uint16_t flags = uint16_t((glueable->getGlueOptions() & ~bits.mask) | (switched ? bits.value : 0));
    setValueForKey(product.get(), nullptr, 83, flags);
    createUndoForProductPlacement(product.get(), false);
    if (!glueable->glueToElement(0.1f) && product->getParent())
        CGlueableObject::unglueFromHierarchy(product->getParent(), product.get(), EGluedByType(0xFE));
    return true;
}

// Shape 0 removes the moulding in the slot, another shape changes the one that is there, and a
// shape for an empty slot inserts a new one. The product may be the wall or the moulding itself.
bool CCommands::setMouldingShape(const CObjPointer<CProduct>& product, EMouldingSlot slot, int shape) {
    if (!product || product->isLocked() || slot < EMS_LeftCrown || slot > EMS_RightBase)
        return false;
    CWall* wall = nullptr;
    CMoulding* moulding = nullptr;
    if (product->isKindOf(ECI_Wall)) {
        wall = static_cast<CWall*>(product.get());
        moulding = wall->getMoulding(slot);
    } else if (auto* own = dynamic_cast<CMoulding*>(product.get()); own && own->getSlot() == slot) {
        // A moulding answers for its own slot only; for another slot the wall stays null and the
        // command is refused below.
        moulding = own;
        wall = own->getWall();
    }
    if (!wall || (moulding && moulding->isLocked()))
        return false;
    if (shape == 0) {
        // Removing from an empty slot counts as success and records nothing.
        if (!moulding)
            return true;
        const bool removed = setValueForKey(wall, moulding, makePropertyKey(212), 0);
        if (removed)
            setActionName("Remove Moulding");
        return removed;
    }
    if (moulding)
        return setValueForKey(moulding, nullptr, makePropertyKey(131, unsigned(slot)), shape);
    // Profiles beyond the table are refused before anything is inserted or recorded.
    if (std::abs(shape) > CMoulding::getBaseMouldingShapeCount())
        return false;
    CObjPointer<CMoulding> made(new CMoulding(wall->getParent(), slot, shape, true));
    // The added 1 keeps a slot numbered 0 apart from the 0 that stands for removal under the same
    // key.
    const bool inserted = setValueForKey(wall, made.get(), makePropertyKey(212), int(slot) + 1);
    if (inserted)
        setActionName("Insert Moulding");
    return inserted;
}

bool CCommands::setProduct2DRepresentationType(CProduct* product, IfcGeometricProjectionEnum view, int usage) {
    if (!product)
        return false;
    // A local class cannot use the method's own variables, so all it needs comes in through the
    // constructor.
    struct Visitor : CFallbackVisitor {
        Visitor(CCommands& commands, CProduct* root, IfcGeometricProjectionEnum view, int usage)
            : m_commands(commands), m_root(root), m_view(view), m_usage(usage) {}
        void fallbackVisit(CProduct* visited, Flags) override {
            // Doors and windows follow their opening unless they were given a usage of their own.
            const bool filling = visited->isKindOf(ECI_Door) || visited->isKindOf(ECI_Window);
            // The starting product is set in any case, and usage 4 reaches every door and window;
            // otherwise one with usage 0 for this view is left alone.
            if (filling && visited != m_root && m_usage != 4 && visited->getAutoRepresentationUsage(m_view) == 0)
                return;
            // The |= makes the call for each product that gets here, even after an earlier one has
            // changed.
            m_changed |= m_commands.setValueForKey(visited, nullptr, makePropertyKey(177, unsigned(m_view)), m_usage);
        }
        CCommands& m_commands;
        CProduct* m_root;
        IfcGeometricProjectionEnum m_view;
        int m_usage;
        bool m_changed = false;
    } visitor(*this, product, view, usage);
    product->visitHierarchy(&visitor, CVisitor::kSkipAuxiliaryProducts, -1);
    return visitor.m_changed;
}

bool CCommands::resizeMeasurementAndDependent(CObjPointer<CProduct> product, float size) {
    UIController* controller = m_pProject ? m_pProject->getUIController() : nullptr;
    COperationData* data = controller ? controller->getOperationData() : nullptr;
    auto* measurement = dynamic_cast<CMeasurement*>(product.get());
    // A size at or below 0 would turn the dimension over, and what it carries with it.
    if (!measurement || !data || !std::isfinite(size) || !(size > 0.0f) || size > kMaxTypedSize)
        return false;
    const CObjPointer<CMeasurement> dimension(measurement);
    const size_t count = measurement->getMeasurementLimits().size();
    if (count == 0)
        return false;
    const Ogre::Vector3 first = measurement->getLimit(0)->getProjectedGlobalPoint(measurement, true);
    // With a single limit both points are the same, so the current size is 0 and the delta is the
    // whole typed size.
    const Ogre::Vector3 second = measurement->getLimit(count > 1 ? 1 : 0)->getProjectedGlobalPoint(measurement, true);
    const float current = first.distance(second);
    // Typing the present size ends here, before anything is unbound or recorded.
    if (current == size)
        return false;
    Products firstSide, secondSide, resized;
    // Without this flag the three lists stay empty and only the dimension itself changes.
    if (measurement->getOptionFlags() & CMeasurement::OF_ResizeArrows) {
        findMeasurementDependentProducts(dimension, firstSide, secondSide, resized);
        if (!resized.empty() && (!firstSide.empty() || !secondSide.empty())) {
            // A stretched wall carries the walls joined to it: they must not move on their own too.
            for (const auto& each : resized) {
                const auto* wall = dynamic_cast<const CWall*>(each.get());
                if (!wall)
                    continue;
                const CWallConnection* ends[2] = {&wall->getConnection(false), &wall->getConnection(true)};
                for (const CWallConnection* end : ends) {
                    removeCollectedWallUtility(end->leftWall, firstSide, secondSide);
                    // When both sides name the same wall, one removal is enough.
                    if (end->rightWall != end->leftWall)
                        removeCollectedWallUtility(end->rightWall, firstSide, secondSide);
                }
            }
        }
    }
    const EResizeType type = measurement->getLengthResizeType();
    const Products self{product};
    // The dimension stays unbound until the matching call below. A return added between the two
    // would leave it that way.
    bindOrUnbindMeasurements(self, false);
    // Typing 5 over 4 gives 1; a smaller size gives a negative delta.
    const float delta = size - current;
    if (!resized.empty())
        resizeDependentProductByMeasurement(dimension, resized, type, delta);
    bool moved = false;
    const auto moveSide = [&](const Products& list, bool firstOne) {
        if (list.empty())
            return;
        // A moved product lets go of what it is glued to; undo gives the gluing back with the place.
        for (const auto& each : list)
            if (each && each->canBeGlued())
                unglueProduct(each.get());
        // The move below takes no product list, so the operation begun here has to carry it, and
        // each side needs its own begin and end.
        data->beginOperation(list, EOper_PlanMove, EOB_JoinedWallsAsJoined, false, nullptr);
        // The move stands first in the condition, so a side already moved does not keep the other
        // from moving.
        moved = moveDependentProductsByMeasurement(dimension, type, delta, firstOne) || moved;
        data->endOperation();
    };
    // Type 1 moves the first side only, type 2 the second only, and other types move both.
    if (type != 2)
        moveSide(firstSide, true);
    if (type != 1)
        moveSide(secondSide, false);
    const bool result = resizeMeasurement(dimension, type, delta);
    bindOrUnbindMeasurements(self, true);
    // The label shows the new size within the step, as its undo and redo lay it out.
    measurement->validateTextPosition(nullptr);
    if (moved)
        setActionName(resized.empty() ? "Move By Dimension" : "Move Or Resize By Dimension");
    else
        setActionName(resized.empty() ? "Resize Dimension" : "Resize By Dimension");
    return result;
}

// Keeps one side and recomputes the other. With an original of 4 by 3 and a current size of 4 by
// 2, keeping the height gives width 2 * 4/3 = 2.67, and keeping the width gives height 4 / (4/3) =
// 3.
bool CCommands::restoreImageOriginalRatio(CProduct* product) {
    if (!product || !m_pProject)
        return false;
    CXSize original, current;
    EPropertyKey keptKey = 0;
    const bool keepHeight = (product->getOptionFlags() & CProduct::OF_LastSizeChangeNotWidth) != 0;
    if (product->getClassId() == ECI_Image) {
        const auto* image = static_cast<const CImage*>(product);
        original = image->getOriginalSize(m_pProject->getViewContext(PLAN_VIEW));
        current = image->getRealSize();
        // The key also selects the action name at the end.
        keptKey = 180;
    } else if (product->isKindOf(ECI_Sprite)) {
        const Ogre::Vector2 material = static_cast<const CSprite*>(product)->getMaterialSize(0);
        original = CXSize(material.x * 0.01f, material.y * 0.01f);
        current = CXSize(original.width * product->getScale().x, original.height * product->getScale().y);
        keptKey = 181;
    } else {
        return false;
    }
    const float originalRatio = ratioOf(original), currentRatio = ratioOf(current);
    // Proportions that already match count as success, with no change and no action name.
    if (std::fabs(originalRatio - currentRatio) <= 0.0001f)
        return true;
    if (keepHeight)
        setValueForKey(product, 179, current.height * originalRatio);
    else
        setValueForKey(product, keptKey, current.width / originalRatio);
    setActionName(keptKey == 180 ? "Restore Image Original Ratio" : "Restore 3D Image Original Ratio");
    return true;
}

// Joins with the colon that the parser looks for first, so a plain pair can be split again.
std::string CCommands::glueNominatorAndDenominator(const std::string& nominator, const std::string& denominator) {
    return nominator + ":" + denominator;
}

// Both parts are read in the same metric and must be above 0. For "1:50" the scale is 0.02 if both
// convert by the same factor. The three outputs are written only when everything has been
// accepted.
bool CCommands::parseNominatorAndDenominator(const std::string& text, EMetric metric, std::string& nominator,
                                             std::string& denominator, float& scale) {
    // A colon wins over a slash: "1/2:5" splits into "1/2" and "5".
    size_t split = text.find(':');
    if (split == std::string::npos)
        split = text.find('/');
    if (split == std::string::npos)
        return false;
    const std::string first = text.substr(0, split), second = text.substr(split + 1);
    double top = 0.0, bottom = 0.0;
    // Written as a negated comparison, the test refuses a value that is not a number as well as 0
    // and negatives.
    if (!CMetrics::metricStrToNativeUnits(first, metric, &top) || !(top > 0.0) ||
        !CMetrics::metricStrToNativeUnits(second, metric, &bottom) || !(bottom > 0.0))
        return false;
    nominator = first;
    denominator = second;
    scale = float(top / bottom);
    return true;
}

} // namespace zelkcore
