/*
 * Keeps the list of products glued to an element and carries the element's moves and operations
 * over to them. A glued product can be an element with a list of its own, so the lists form a
 * graph, and the recursive searches need that graph to be free of loops in order to end. Gluing
 * refuses a link that would close a loop, and removeGluingCycles drops such links where they
 * already exist. Methods that move, collect or notify the glued products walk a copy of the list,
 * so a call that changes m_gluedProducts cannot upset the iteration.
 */
#include "Core/Model/Elements/CElement.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/COperationData.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <OgreMatrix4.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace zelkcore {

// The list entry and the product's glued-by flag are set together after all checks have passed, so
// a false return leaves both untouched.
bool CElement::glueObjectToElement(CProduct* product, EGluedByType gluedBy) {
    if (!product || !product->canBeGlued())
        return false;
    for (const auto& glued : m_gluedProducts)
        if (glued.get() == product)
            return false;
    // Refuses the element itself and any element already reachable through glued links: with A
    // holding B and B holding C, A cannot take C directly as well.
    if (findGluingCycle(product))
        return false;
    // The opposite direction: if product already reaches this element, the new link would close a
    // loop.
    if (const auto* element = dynamic_cast<const CElement*>(product); element && element->findGluingCycle(this))
        return false;
    CGlueableObject* glueable = product->asGlueableObject();
    if (!glueable)
        return false;
    m_gluedProducts.emplace_back(product);
    glueable->setGluedBy(gluedBy, true);
    return true;
}

bool CElement::unglueObjectFromElement(CProduct* product, EGluedByType gluedBy) {
    if (!product)
        return false;
    // Erasing the entry may drop the last reference while product is still needed below, so this
    // pointer holds it until the method returns.
    const CObjPointer<CProduct> keep(product);
    const size_t before = m_gluedProducts.size();
    std::erase_if(m_gluedProducts, [&](const CObjPointer<CProduct>& p) { return p.get() == product; });
    // An unchanged size means product was not glued here, so its glued-by flag is left alone.
    if (m_gluedProducts.size() == before)
        return false;
    if (CGlueableObject* glueable = product->asGlueableObject())
        glueable->setGluedBy(gluedBy, false);
    return true;
}

bool CElement::hasIndirectlyGluedProduct(const CProduct* product) const {
    for (const auto& glued : m_gluedProducts) {
        if (glued.get() == product)
            return true;
        if (const auto* element = dynamic_cast<const CElement*>(glued.get()))
            if (element->hasIndirectlyGluedProduct(product))
                return true;
    }
    return false;
}

// Unlike hasIndirectlyGluedProduct, this also matches the element itself, and it compares GUIDs
// instead of pointers.
bool CElement::findGluingCycle(const CProduct* product) const {
    if (!product)
        return false;
    if (product->getGUID() == getGUID())
        return true;
    for (const auto& glued : m_gluedProducts)
        if (const auto* element = dynamic_cast<const CElement*>(glued.get()))
            if (element->findGluingCycle(product))
                return true;
    return false;
}

bool CElement::collectSelfAndAllGluedProducts(std::vector<CObjPointer<CProduct>>& products) {
    if (!CProduct::collectSelfAndAllGluedProducts(products))
        return false;
    collectAllGluedProducts(products);
    return true;
}

void CElement::collectAllGluedProducts(std::vector<CObjPointer<CProduct>>& products) {
    const std::vector<CObjPointer<CProduct>> glued(m_gluedProducts);
    for (const auto& product : glued)
        if (product)
            product->collectSelfAndAllGluedProducts(products);
}

void CElement::getGluedElemLPos(const std::vector<CObjPointer<CProduct>>& products,
                                std::vector<Ogre::Vector3>& positions) const {
    positions.clear();
    const Ogre::Matrix4 toLocal = getPlacement().get3DTransform().inverse();
    // A null product still gets an entry, so positions[i] keeps belonging to products[i] and the
    // sizes match, as setGluedElemLPosRoll requires.
    for (const auto& product : products)
        positions.push_back(product ? toLocal * product->getLocation() : Ogre::Vector3::ZERO);
}

void CElement::setGluedElemLPosRoll(const std::vector<CObjPointer<CProduct>>& products,
                                    const std::vector<Ogre::Vector3>& positions, float roll) {
    if (products.empty() || products.size() != positions.size())
        return;
    Ogre::Matrix4 toParent;
    // Maps local positions back through the element's current placement: at location (10,0,0),
    // unturned and at unit scale, local (1,2,0) becomes (11,2,0).
    toParent.makeTransform(getLocation(), getScale(), getDirection());
    const Ogre::Quaternion turn(Ogre::Radian(roll), Ogre::Vector3::UNIT_Z);
    for (size_t i = 0; i < products.size(); ++i) {
        CProduct* product = products[i].get();
        if (!product)
            continue;
        // The turn is multiplied on the left, so it is about the fixed Z axis and not the
        // product's own.
        if (roll != 0.0f)
            product->orientTo(turn * product->getDirection());
        product->moveTo(toParent * positions[i], false);
    }
}

void CElement::removeMissingGluedElements() {
    std::erase_if(m_gluedProducts, [](const CObjPointer<CProduct>& p) { return !p; });
}

void CElement::removeGluingCycles() {
    // Whether `target` is reached from `from` along glued links; every product is visited once,
    // so the walk ends even where the links already loop.
    const auto reaches = [](const CProduct* from, const CProduct* target) {
        std::vector<const CProduct*> pending{from};
        std::set<const CProduct*> seen;
        while (!pending.empty()) {
            const CProduct* product = pending.back();
            pending.pop_back();
            if (product == target)
                return true;
            // A product met before is not expanded again, which bounds the walk even inside a loop
            // that does not contain target.
            if (!seen.insert(product).second)
                continue;
            if (const auto* element = dynamic_cast<const CElement*>(product))
                for (const auto& glued : element->m_gluedProducts)
                    if (glued)
                        pending.push_back(glued.get());
        }
        return false;
    };
    // A path back to this element passes through it first, so its links not looked at yet do
    // not matter while one is tested.
    const std::vector<CObjPointer<CProduct>> candidates = std::move(m_gluedProducts);
    // A moved-from vector has no guaranteed content, so it is emptied before the kept links are
    // added back in their old order.
    m_gluedProducts.clear();
    for (const CObjPointer<CProduct>& product : candidates) {
        if (!product || product.get() == this ||
            std::find(m_gluedProducts.begin(), m_gluedProducts.end(), product) != m_gluedProducts.end())
            continue;
        // If A holds B and B holds A, running this on A drops B from A's list, while B keeps its
        // link to A.
        if (!reaches(product.get(), this))
            m_gluedProducts.push_back(product);
    }
}

void CElement::moveTo(const Ogre::Vector3& location, bool moveGlued) {
    // Taken before the base call changes the location. Moving from (1,0,0) to (4,0,0) shifts each
    // glued product by (3,0,0), so distances are kept.
    const Ogre::Vector3 offset = location - getLocation();
    CProduct::moveTo(location, false);
    if (!moveGlued || offset == Ogre::Vector3::ZERO)
        return;
    const std::vector<CObjPointer<CProduct>> glued(m_gluedProducts);
    for (const auto& product : glued)
        if (product)
            product->moveBy(offset);
}

void CElement::beginOper(int oper, COperationData* data) {
    CProduct::beginOper(oper, data);
    if (oper != 8) {
        // Glued products always begin EOper_Dependent, whatever the element's own operation is;
        // data reaches them just for these operations or when the element is a wall, otherwise
        // they get null.
        const bool handOn = oper == 4 || oper == 5 || oper == 6 || getClassId() == ECI_Wall;
        const std::vector<CObjPointer<CProduct>> glued(m_gluedProducts);
        for (const auto& product : glued)
            if (product)
                product->beginOper(EOper_Dependent, handOn ? data : nullptr);
    }
    CGlueableObject::beginOper(oper, data);
}

void CElement::endOper(COperationData* data) {
    CProject* project = getProject();
    CCommands* undoable = project ? project->getCommands(true) : nullptr;
    const CView2DBaseResourcer* view = data ? data->getOperatedViewResourcer() : nullptr;
    // A move in the elevation view can take the element above or below its storey.
    const bool fromElevation = undoable && view && view->getViewKind() == ELEVATION_VIEW;
    if (fromElevation)
        undoable->insertProductIntoAppropriateBuildingStorey(this);
    CGlueableObject::endOper(data);
    if (fromElevation)
        undoable->insertProductIntoAppropriateBuildingStorey(this);
    CProduct::endOper(data);
    const std::vector<CObjPointer<CProduct>> glued(m_gluedProducts);
    // Skips products with no operation running, such as those beginOper did not notify.
    for (const auto& product : glued)
        if (product && product->getCurrentOper() != EOper_None)
            product->endOper(data);

    // A tilted element no longer matches its plan symbol, so the plan shows it from its model.
    const Ogre::Quaternion& direction = getDirection();
    // A turn purely about Z has zero x and y in its quaternion. A 10 degree tilt about X gives x =
    // sin(5°), about 0.087, well over the tolerance.
    const bool tilted = std::fabs(direction.x) >= 1e-6f || std::fabs(direction.y) >= 1e-6f;
    // A non-null undoable also proves that project is non-null, which the lines below rely on.
    // During undo or redo no further command is issued from here.
    if (!undoable || undoable->isUndoingOrRedoing() || !tilted || getClassId() == ECI_OpenFilling)
        return;
    const int usage = project->getUseAutoRepresentations() != 0 ? 1 : 2;
    if (canUseAutoRepresentation(PLAN_VIEW, usage) && getAutoRepresentationUsage(PLAN_VIEW) == 0)
        if (CCommands* commands = project->getCommands(data != nullptr))
            commands->setProduct2DRepresentationType(this, PLAN_VIEW, usage);
}

} // namespace zelkcore
