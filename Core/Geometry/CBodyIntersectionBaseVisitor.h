#pragma once

#include "Core/Geometry/CGeometryLibraryManager.h"
#include "Core/Model/Products/CVisitor.h"

#include <OgreAxisAlignedBox.h>

#include <cstdint>

namespace zelkcore {

class CProduct;

// A walk over the project that gathers the products whose bodies meet one main product, by their
// boxes in world space.
class CBodyIntersectionBaseVisitor : public CVisitor {
public:
    using CVisitor::visit;

    CProduct* getMainProduct() const { return m_mainProduct; }
    const Ogre::AxisAlignedBox& getMainBox() const { return m_mainBox; }
    const CGeometryLibraryManager::DependentProducts& getDependentProducts() const { return m_dependentProducts; }

    // Offers a candidate the walk met.
    virtual void collectProductIfNeeded(CProduct* product) = 0;

    // The body's box in the product's own space, every extent widened by the margin; null for a
    // kind without a body or a body without its outline. A roof side's is that of its gable
    // segment `segment`.
    static Ogre::AxisAlignedBox makeProductLocalAABox(const CProduct* product, float margin, int32_t segment);
    // The local box, widened by the solid path's tolerance, in world space.
    static Ogre::AxisAlignedBox makeProductAABox(const CProduct* product, int32_t segment);
    // Whether the product's x axis runs along the main product's.
    bool isProductParallelToMain(const CProduct* product) const;

protected:
    explicit CBodyIntersectionBaseVisitor(CProduct* mainProduct) : m_mainProduct(mainProduct) {}

    CProduct* m_mainProduct = nullptr;
    Ogre::AxisAlignedBox m_mainBox;
    CGeometryLibraryManager::DependentProducts m_dependentProducts;
};

} // namespace zelkcore
