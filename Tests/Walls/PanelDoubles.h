#pragma once

#include "Core/Commands/Selection/COperationData.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CPanelHost.h"

#include <memory>
#include <vector>

namespace quillotest {

using namespace zelkcore;

// A plain panel standing in for an opening or a wall panel (or any class asked for): its plan
// shape is a rectangle from the local origin, and its sizes are folded into that shape.
class TestPanel : public CPanel {
public:
    // The rectangle is made in the body, when the base and m_classId are ready, so code reached
    // from there already sees the chosen class.
    TestPanel(CSpatialStructure* parent, float width, float depth, EClassIdentification classId = ECI_WallPanel)
        : CPanel(parent, true), m_classId(classId) {
        setRectangle(width, depth);
    }

    EClassIdentification getClassId() const override { return m_classId; }
    // The kind follows the id given to the constructor, not the C++ type. A panel made with
    // ECI_Wall answers as a wall but is no CWall, so it must not reach code that casts by kind.
    bool isKindOf(EClassIdentification id) const override { return id == m_classId || CPanel::isKindOf(id); }

    // The representation must exist before its shape is fetched. The old points are removed so
    // that the new rectangle alone sets the bounds, and the cached bounds are dropped because
    // getWidth and getDepth read them.
    void setRectangle(float width, float depth) {
        createRepresentation(PLAN_VIEW, 1.0f);
        std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
        shape->removeAllPoints();
        shape->appendBezierPathWithRect(CXRect(0.0f, 0.0f, width, depth));
        invalidate2DBoundBox();
    }

    // The size is the shape's local size times the scale: a shape 2 wide at scale 1.5 measures 3.
    float getWidth() const override { return getLocal2DBound(PLAN_VIEW).size.width * getScale().x; }
    float getDepth() const override { return getLocal2DBound(PLAN_VIEW).size.height * getScale().y; }
    // The scale is divided out before the shape is changed, so asking for 3 at scale 1.5 makes the
    // shape 2 wide and getWidth gives 3 again. The scale must not be zero.
    bool _setWidth(float width) override { return fold(width / getScale().x, true); }
    bool _setDepth(float depth) override { return fold(depth / getScale().y, false); }

    // Makes a new contour on each call and keeps no pointer to it; without a plan shape there is
    // none.
    CPolyContour* getContourImpl() const override {
        std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
        if (!shape)
            return nullptr;
        std::vector<CXPoint> points;
        shape->collectPoints(points);
        auto* contour = new CPolyContour;
        contour->add_contour(points.data(), int(points.size()), 0);
        return contour;
    }
    void loadResource(Ogre::Resource*) override {}

    EClassIdentification m_classId;

private:
    // Resizes one side of the shape and leaves the scale alone. False means there was no plan
    // shape to change.
    bool fold(float size, bool width) {
        std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
        if (!shape)
            return false;
        if (width)
            shape->setWidth(size);
        else
            shape->setHeight(size);
        invalidateModel();
        return true;
    }
};

// A host that records what the panel's host list held when each hook ran.
class TestPanelHost : public CBuildingElement, public CPanelHost {
public:
    explicit TestPanelHost(CSpatialStructure* parent, float thickness = 0.2f)
        : CBuildingElement(parent, true), m_thickness(thickness) {}

    CPanelHost* asPanelHost() override { return this; }
    const CPanelHost* asPanelHost() const override { return this; }
    CProduct* asProduct() override { return this; }
    void loadResource(Ogre::Resource*) override {}

    // Both bases have their own handling of a deleted root, so this override has to call the two
    // of them; leaving one out would keep that base's references to the root.
    void deleteRootEvent(CRoot* root) override {
        CPanelHost::deleteRootEvent(root);
        CBuildingElement::deleteRootEvent(root);
    }

    int getPanelHostPriority(const CXPoint* points, unsigned count, float) const override {
        // Each call replaces the points of the one before, so a test sees the last question only.
        // The vector is mutable because the query is const.
        askedWith.assign(points, points + count);
        return m_priority;
    }
    PanelSnapInfo getPanelSnapInfo(const CPanel*, const CXPoint*) const override { return m_snap; }
    float getThicknessForPanelWithElevation(const CPanel*) const override { return m_thickness; }
    std::shared_ptr<CXBezierPath> getCurrentWorkingPanelHostContour(const CView2DPanelHostResourcer*) const override {
        return nullptr;
    }
    float getRealPanelHostWidth(const CView2DPanelHostResourcer*) const override { return 0.0f; }
    std::shared_ptr<CXBezierPath> getMinPanelHostContour(const CView2DPanelHostResourcer*) const override {
        return nullptr;
    }
    std::shared_ptr<CXBezierPath> getMaxPanelHostContour(const CView2DPanelHostResourcer*) const override {
        return nullptr;
    }
    bool getPanelTransformStructInFaceSpace(const CPanel*, CXAffineTransformStruct&) const override { return false; }
    float getCurrentPanelHostThickness(const CView2DPanelHostResourcer*) const override { return m_thickness; }
    bool snapPanelIntoPanelHostIn3D(const CObjPointer<CPanel>&, Panel3DSnapInfo&) const override { return false; }
    bool snapPanelIntoPanelHostIn2D(const CObjPointer<CPanel>&, const CXPoint&, CPlacement&) const override {
        return false;
    }
    // The length of the host list is taken at the moment of the call, so later changes to the list
    // don't alter the record. This shows whether a hook ran before or after the list changed.
    void afterPanelLinked(const CPanel* panel) override { linkedWithHosts.push_back(panel->getPanelHosts().size()); }
    void beforePanelUnlinked(const CPanel* panel) override {
        unlinkedWithHosts.push_back(panel->getPanelHosts().size());
    }

    float m_thickness;
    int m_priority = 0;
    PanelSnapInfo m_snap;
    mutable std::vector<CXPoint> askedWith;
    std::vector<size_t> linkedWithHosts, unlinkedWithHosts;
};

// The project is borrowed and must outlive the operation.
class TestOperation : public COperationData {
public:
    explicit TestOperation(CProject* project) : m_project(project) {}
    CProject* getProject() const override { return m_project; }
    CProject* m_project;
};

// A new project's ground storey.
struct ProjectWithStorey {
    ProjectWithStorey() : project(new CProject(nullptr, CProject::SKY_None)) {
        storey = project->getSite()->findBuilding(0)->findStorey(0);
    }

    // The storey goes in as the first constructor argument and the given arguments follow, so
    // add<TestPanel>(1.0f, 2.0f) makes a panel 1 wide and 2 deep.
    template <class T, class... Args> CObjPointer<T> add(Args&&... args) {
        CObjPointer<T> product(new T(storey.get(), std::forward<Args>(args)...));
        storey->insertProduct(product.get(), nullptr);
        return product;
    }

    // Declared before the storey, so the storey pointer is released while the project still
    // exists.
    std::unique_ptr<CProject> project;
    CObjPointer<CBuildingStorey> storey;
};

} // namespace quillotest
