/*
 * Turns the selected products to an angle, either in plan (roll) or by tilting (pitch). An
 * inspector group is first resolved to one class, and that class decides whether the selection is
 * treated as a single product. Target angles are mostly converted into differences from a
 * product's present angle, because the turning commands take a delta and a pivot. In a mixed roll,
 * one product sets the delta for the others, whereas in a mixed pitch each product gets its own.
 */
#include "Core/Commands/Command/CCommands.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Geometry/CXRect.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"

#include <OgreAxisAlignedBox.h>

#include <cmath>

namespace zelkcore {

namespace {

// Centre of the plan bounds: origin (2, 3) with size (4, 2) gives (4, 4).
CXPoint boundCentre(const CProduct& product) {
    const CXRect bound = product.get2DBound();
    return CXPoint(bound.origin.x + 0.5f * bound.size.width, bound.origin.y + 0.5f * bound.size.height);
}

// Products that turn about a point of their own: the centre of their box when it is finite.
bool turnsAboutItsBox(const CProduct& product) {
    return product.isKindOf(ECI_Panel) || product.isKindOf(ECI_Group) || product.isKindOf(ECI_Roof) ||
           product.isKindOf(ECI_PathBasedBlock);
}

Ogre::Vector3 pitchPivot(const CProduct& product) {
    const Ogre::AxisAlignedBox box = product.getGlobalAABB(0);
    // A box that is empty or infinite has no centre, so the product's location takes its place.
    return box.isFinite() ? box.getCenter() : product.getLocation();
}

// The class of the first product of an inspector group's selection that may still be edited.
EClassIdentification classOfGroup(const CProject* project, EMultiIdentification group) {
    // Values up to 999 are class identifiers already and pass straight through. Larger ones stand
    // for groups and need the selection to find a class. ECI_Root means that none was found, and
    // the callers then do nothing.
    if (unsigned(group) <= 999)
        return EClassIdentification(group);
    if (!project)
        return ECI_Root;
    for (const auto& product : project->getAllSelectedWithMultiId(unsigned(group), true))
        if (product && !product->isLocked())
            return product->getClassId();
    return ECI_Root;
}

// The sorted selection to turn to `angle`, and whether it is the one product of `classId`; false
// when nothing is selected or the angle is not finite.
bool selectionToTurn(CProject* project, EClassIdentification classId, float angle, CCommands::Products& products,
                     bool& single) {
    CSelection* selection = project ? project->getSelection() : nullptr;
    if (!selection || selection->isSelectionEmpty() || !std::isfinite(angle))
        return false;
    selection->getSortedSelectedProducts(products);
    single = selection->getSingleSelectedWithClassId(classId, true).get() != nullptr;
    return true;
}

} // namespace

// Unlike the lookup for a group, this searches the whole selection and also demands that the
// product can rotate. ECI_Root means that no product qualifies.
EClassIdentification CCommands::findRotationPreferredClassId(const CSelection* selection) {
    if (!selection)
        return ECI_Root;
    CCommands::Products products;
    selection->getSortedSelectedProducts(products);
    for (const auto& product : products)
        if (product && !product->isLocked() && product->canRotate())
            return product->getClassId();
    return ECI_Root;
}

bool CCommands::rotateSelectionWithPreferredMultiId(EMultiIdentification group, float angle) {
    const EClassIdentification classId = classOfGroup(m_pProject, group);
    return classId != ECI_Root && rotateSelectionWithPreferredClassId(classId, angle);
}

// The angle is the one that products of the preferred class should show afterwards, not an amount
// to add. Returns true when at least one product turned.
bool CCommands::rotateSelectionWithPreferredClassId(EClassIdentification classId, float angle) {
    Products products;
    bool single = false;
    if (!selectionToTurn(m_pProject, classId, angle, products, single))
        return false;
    if (single) {
        CProduct* p = products.front().get();
        if (!turnsAboutItsBox(*p))
            return setRoll(p, angle);
        CXPoint pivot = boundCentre(*p);
        const Ogre::AxisAlignedBox box = p->getGlobalAABB(0);
        if (box.isFinite())
            pivot = CXPoint(box.getCenter().x, box.getCenter().y);
        // A product at 30 that should end at 90 is turned by 60 about the pivot.
        return rollByDeltaAroundPoint(p, angle - p->getRoll(), pivot, false);
    }
    bool found = false;
    float delta = 0.0f;
    CXPoint sum(0.0f, 0.0f);
    int count = 0;
    for (const auto& product : products) {
        if (!product || product->isLocked() || !product->canRotate())
            continue;
        // The first free product of the class sets the delta for the group. With rolls of 0 and
        // 45, a target of 90 and the first as reference, both turn by 90 and end at 90 and 135, so
        // the arrangement keeps its form.
        if (!found && product->getClassId() == classId) {
            found = true;
            delta = angle - product->getRoll();
        }
        // Products that insist on turning alone do not pull the common pivot towards themselves.
        if (!product->forceIndependentRotation()) {
            const CXPoint centre = boundCentre(*product);
            sum.x += centre.x;
            sum.y += centre.y;
            ++count;
        }
    }
    if (!found)
        return false;
    // The average is complete before anything turns, since turning moves the centres. The zero
    // point avoids a division by zero when no product was counted.
    const CXPoint pivot = count ? CXPoint(sum.x / float(count), sum.y / float(count)) : CXPoint(0.0f, 0.0f);
    bool turned = false;
    for (const auto& product : products) {
        if (!product)
            continue;
        // Such products take the target angle itself and not the common delta.
        if (product->forceIndependentRotation())
            turned = setRoll(product.get(), angle) || turned;
        else
            turned = rollByDeltaAroundPoint(product.get(), delta, pivot, false) || turned;
    }
    return turned;
}

bool CCommands::pitchSelectionWithPreferredMultiId(EMultiIdentification group, float angle) {
    const EClassIdentification classId = classOfGroup(m_pProject, group);
    return classId != ECI_Root && pitchSelectionWithPreferredClassId(classId, angle);
}

// Here the class only decides whether the selection counts as single; with several products, all
// that are free and can pitch are tilted, whatever their class.
bool CCommands::pitchSelectionWithPreferredClassId(EClassIdentification classId, float angle) {
    Products products;
    bool single = false;
    if (!selectionToTurn(m_pProject, classId, angle, products, single))
        return false;
    if (single) {
        CProduct* p = products.front().get();
        // A single product is pitched here only if it is a path based block.
        if (!p->isKindOf(ECI_PathBasedBlock))
            return false;
        return pitchByDeltaAroundVertex(p, angle - p->getPitch(), pitchPivot(*p));
    }
    bool result = false;
    for (const auto& product : products)
        if (product && !product->isLocked() && product->canPitch())
            result = pitchByDeltaAroundVertex(product.get(), angle - product->getPitch(), pitchPivot(*product));
    return result;
}

} // namespace zelkcore
