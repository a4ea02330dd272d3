#pragma once

#include "Core/Model/Products/CObjPointer.h"

#include <OgreVector.h>

#include <cstdint>

namespace zelkcore {

class CMeasurement;
class CProduct;
class CSpatialStructure;

// One end of a dimension: a free point, or a point bound to one of a product's measurement
// points. A bound end keeps the last position computed from its product, so that it stays in
// place when the binding is dropped.
class CMeasurementLimit {
public:
    CMeasurementLimit();
    CMeasurementLimit(const CMeasurementLimit& other);
    CMeasurementLimit(CMeasurementLimit&& other) noexcept;
    CMeasurementLimit& operator=(const CMeasurementLimit& other);
    CMeasurementLimit& operator=(CMeasurementLimit&& other) noexcept;
    ~CMeasurementLimit();

    // Binds the end to the product's measurement point `index`; a null product gets index -1.
    void setProductBinding(CProduct* product, int32_t index);
    // Frees the end at `point`.
    void setProductBinding(const Ogre::Vector3& point);
    // Takes the other end's point, product and index.
    void setProductBinding(const CMeasurementLimit& other);

    // Moves the end's point and keeps its binding, as when the dimension moves with its product.
    void setPoint(const Ogre::Vector3& point) { m_point = point; }

    // Same product and point index, or both free at equal points.
    bool isEq(const CMeasurementLimit& other) const;
    bool isBound() const { return m_product.get() != nullptr; }

    // A bound end takes the position of its product's measurement point, carried into the space
    // of `structure` (the dimension's parent); a free end keeps its point.
    void updateSpatialPoint(const CSpatialStructure* structure);
    // The point moved onto the dimension's binding plane, after `updateSpatialPoint` when asked.
    Ogre::Vector3 getProjectedGlobalPoint(const CMeasurement* measurement, bool updateFirst);
    // Takes the index of the bound product's measurement point nearest to the projected point;
    // the index stays when the product finds none within `tolerance`.
    void updateSpatialPointIndex(CMeasurement* measurement, float tolerance);

    const CObjPointer<CProduct>& getProduct() const { return m_product; }
    int32_t getBindingIndex() const { return m_bindingIndex; }
    // In the coordinates of the dimension's parent structure.
    const Ogre::Vector3& getPoint() const { return m_point; }

private:
    // The dimension's record fills the bound product once the document's products are read.
    friend class CMeasurement;

    CObjPointer<CProduct> m_product;
    int32_t m_bindingIndex = -1;
    Ogre::Vector3 m_point = Ogre::Vector3::ZERO;
};

} // namespace zelkcore
