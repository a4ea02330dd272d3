#pragma once

#include "Core/Commands/Selection/COperationData.h"
#include "Core/Library/CRepresentItem.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Model/Structure/CSpatialStructure.h"

#include <OgreAxisAlignedBox.h>
#include <OgreMatrix4.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace quillotest {

using namespace zelkcore;

// A product that answers for any class id (an element by default, so that it goes into the
// sorted product list), holds sizes of its own and counts the calls the tests look at.
class TestProduct : public CProduct {
public:
    explicit TestProduct(CSpatialStructure* parent, EClassIdentification classId = ECI_Element)
        : CProduct(parent, true), m_classId(classId) {}

    bool isKindOf(EClassIdentification id) const override {
        if (id == m_classId)
            return true;
        // The kinds of the element classes this double stands in for.
        if (m_classId != ECI_Product && m_classId != ECI_SpatialStructure && id == ECI_Element)
            return true;
        return CProduct::isKindOf(id);
    }
    EClassIdentification getClassId() const override { return m_classId; }

    float getWidth() const override { return m_width; }
    float getDepth() const override { return m_depth; }
    float getHeight() const override { return m_height; }
    bool _setWidth(float w) override { return m_resizable && (m_width = w, true); }
    bool _setDepth(float d) override { return m_resizable && (m_depth = d, true); }
    bool _setHeight(float h) override { return m_resizable && (m_height = h, true); }

    Ogre::AxisAlignedBox getLocalAABB(unsigned) const override { return m_box; }
    void invalidateDependentModels() override { ++m_dependentInvalidations; }
    void updateRepresentation(IfcGeometricProjectionEnum view) override {
        if (view == MODEL_VIEW)
            ++m_modelRebuilds;
    }

    EClassIdentification m_classId;
    float m_width = 1.0f, m_depth = 1.0f, m_height = 1.0f;
    bool m_resizable = true;
    Ogre::AxisAlignedBox m_box;
    int m_dependentInvalidations = 0;
    int m_modelRebuilds = 0;
};

// A representation item with a fixed rectangle and triangle count.
class TestItem : public CRepresentItem {
public:
    TestItem(const CXRect& rect, unsigned triangles = 0) : m_rect(rect), m_triangles(triangles) {}
    CXRect get2DBounds() const override { return m_rect; }
    unsigned getTrianglesCount() const override { return m_triangles; }
    CXRect m_rect;
    unsigned m_triangles;
};

// Operation data of a test: the project it answers is given.
class TestOperationData : public COperationData {
public:
    explicit TestOperationData(CProject* project = nullptr) : m_project(project) {}
    CProject* getProject() const override { return m_project; }
    CProject* m_project;
};

// Gives a product a plan representation holding one item with that rectangle.
inline void givePlanItem(CProduct& product, const CXRect& rect) {
    CRepresentation* plan = product.createRepresentation(PLAN_VIEW, 0.01f);
    plan->insertItemAt(CObjPointer<CRepresentItem>(new TestItem(rect)), 0);
    product.invalidate2DBoundBox();
}

inline void place(CProduct& product, const Ogre::Vector3& location, float turnAboutZ = 0.0f,
                  const Ogre::Vector3& scale = Ogre::Vector3::UNIT_SCALE) {
    product.setPlacementData(
        CPlacement(location, Ogre::Quaternion(Ogre::Radian(turnAboutZ), Ogre::Vector3::UNIT_Z), scale));
}

// A project whose site holds one building (a plain structure stands in for it) with two storeys,
// the second 3 m up.
struct ProjectWithTwoStoreys {
    ProjectWithTwoStoreys() : project(new CProject(nullptr, CProject::SKY_None)) {
        building = new CSpatialStructure(project->getSite(), true);
        project->getSite()->addProduct(building.get());
        ground = new CBuildingStorey(building.get(), true, 0.0f);
        building->addProduct(ground.get());
        upper = new CBuildingStorey(building.get(), true, 3.0f);
        building->addProduct(upper.get());
    }

    // A new test product added to the structure.
    CObjPointer<TestProduct> add(CSpatialStructure* parent, EClassIdentification classId = ECI_Element) {
        CObjPointer<TestProduct> product(new TestProduct(parent, classId));
        parent->addProduct(product.get());
        return product;
    }

    std::unique_ptr<CProject> project;
    CObjPointer<CSpatialStructure> building;
    CObjPointer<CBuildingStorey> ground;
    CObjPointer<CBuildingStorey> upper;
};

// Clears the bound marks of a product and its ancestors, as an update pass would.
inline void validateBoundsUpward(CProduct& product) {
    for (CProduct* p = &product; p; p = p->getParent())
        p->clearStateFlags(CProduct::SF_2DBoundInvalid);
}

inline ::testing::AssertionResult matricesNear(const Ogre::Matrix4& a, const Ogre::Matrix4& b, float tolerance) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::fabs(a[r][c] - b[r][c]) > tolerance)
                return ::testing::AssertionFailure() << "differ at [" << r << "][" << c << "]: " << a[r][c] << " vs "
                                                     << b[r][c];
    return ::testing::AssertionSuccess();
}

} // namespace quillotest
