// The walks that find what meets an element's body, mark what a change touches and switch the
// solid path off during moves, over a storey of joined walls and its building's slabs.
#include "Core/Geometry/CBodyIntersectionVisitor.h"
#include "Core/Geometry/CBodyInvalidationVisitor.h"
#include "Core/Geometry/CMeshModeSetterVisitor.h"

#include "Core/Model/Structure/CBuilding.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Tests/Walls/WallNetwork.h"

#include <gtest/gtest.h>

namespace {

using namespace zelkcore;
using namespace quillotest;
using V = Ogre::Vector3;

constexpr uint32_t kInvalid = CProduct::SF_3DRepresentationInvalid;

// Two walls joined in an L, a third standing apart, and the building's slab.
struct Storey {
    WallStorey fixture;
    CObjPointer<CWall> a = fixture.add({0, 0}, {4, 0});
    CObjPointer<CWall> b = fixture.add({4, 0}, {4, 3});
    CObjPointer<CWall> apart = fixture.add({10, 0}, {14, 0});
    CObjPointer<CBuildingSlab> slab;

    Storey()
    {
        rebuild(fixture);
        if (CProduct* current = fixture.project.getCurrentBuildingSlab())
            slab = CObjPointer<CBuildingSlab>(dynamic_cast<CBuildingSlab*>(current));
        for (CProduct* p : products())
            p->clearStateFlags(kInvalid);
    }
    std::vector<CProduct*> products()
    {
        std::vector<CProduct*> all = {a.get(), b.get(), apart.get()};
        if (slab)
            all.push_back(slab.get());
        return all;
    }
};

TEST(BodyBoxes, aWallsBoxIsItsOutlineUpToItsHeightInWorldSpace)
{
    WallStorey fixture;
    struct Case {
        CXPoint from, to;
        V min, max;
    };
    const Case cases[] = {
        {{1, 2}, {5, 2}, V(1, 1.9f, 0), V(5, 2.1f, 0)},
        {{0, 0}, {0, 4}, V(-0.1f, 0, 0), V(0.1f, 4, 0)},
    };
    for (const Case& c : cases) {
        CObjPointer<CWall> wall = fixture.add(c.from, c.to);
        const float base = (CProduct::get3DTransform(wall.get(), nullptr) * V::ZERO).z;
        const float h = wall->getStartHeight();
        const Ogre::AxisAlignedBox box = CBodyIntersectionBaseVisitor::makeProductAABox(wall.get(), -1);
        ASSERT_TRUE(box.isFinite());
        const V margin(0.001f);
        EXPECT_LT(box.getMinimum().distance(V(c.min.x, c.min.y, base) - margin), 1e-4f);
        EXPECT_LT(box.getMaximum().distance(V(c.max.x, c.max.y, base + h) + margin), 1e-4f);
    }
    // No kind without a body has a box, nor a slab that has no outline yet.
    CObjPointer<CBuildingSlab> slab(new CBuildingSlab(nullptr, true, EBST_Storey, 0.0f));
    EXPECT_TRUE(CBodyIntersectionBaseVisitor::makeProductAABox(slab.get(), -1).isNull());
    EXPECT_TRUE(CBodyIntersectionBaseVisitor::makeProductAABox(nullptr, -1).isNull());
}

TEST(BodyIntersection, aWallMeetsNoOtherWallNorSlab)
{
    Storey storey;
    CBodyIntersectionVisitor visitor(storey.a.get(), -1);
    EXPECT_TRUE(visitor.getMainBox().isFinite());
    EXPECT_TRUE(visitor.getDependentProducts().empty());
    EXPECT_TRUE(visitor.isProductParallelToMain(storey.apart.get()));
    EXPECT_FALSE(visitor.isProductParallelToMain(storey.b.get()));

    // Outside a project nothing is walked.
    CObjPointer<CWall> loose = CWall::createEmptyWall(nullptr, V::ZERO, 2.5f, 0.2f);
    CBodyIntersectionVisitor outside(loose.get(), -1);
    EXPECT_TRUE(outside.getMainBox().isNull());
}

TEST(BodyInvalidation, aChangedWallRebuildsItselfOnly)
{
    for (auto mode : {CBodyInvalidationVisitor::WM_ModelBox, CBodyInvalidationVisitor::WM_SceneBox}) {
        for (bool notInOperation : {false, true}) {
            Storey storey;
            CBodyInvalidationVisitor visitor(storey.a.get(), mode, notInOperation);
            if (mode == CBodyInvalidationVisitor::WM_ModelBox) {
                EXPECT_TRUE(storey.a->hasStateFlags(kInvalid));
            }
            // Walls and slabs are rebuilt for the openings and panels that cut them, never for a
            // neighbouring wall.
            for (CProduct* other : {static_cast<CProduct*>(storey.b.get()), static_cast<CProduct*>(storey.apart.get())})
                EXPECT_FALSE(other->hasStateFlags(kInvalid));
            if (storey.slab) {
                EXPECT_FALSE(storey.slab->hasStateFlags(kInvalid));
            }
        }
    }
}

TEST(BodyInvalidation, aSlabWithoutOutlineOrAProductOutsideAProjectMarksNothing)
{
    Storey storey;
    ASSERT_TRUE(storey.slab);
    CBodyInvalidationVisitor slabChanged(storey.slab.get(), CBodyInvalidationVisitor::WM_ModelBox, true);
    for (CProduct* p : storey.products())
        EXPECT_FALSE(p->hasStateFlags(kInvalid));

    CObjPointer<CWall> loose = CWall::createEmptyWall(nullptr, V::ZERO, 2.5f, 0.2f);
    loose->moveXYControlTo(2, CXPoint(4, 0), false);
    loose->clearStateFlags(kInvalid);
    CBodyInvalidationVisitor outside(loose.get(), CBodyInvalidationVisitor::WM_ModelBox, true);
    EXPECT_FALSE(loose->hasStateFlags(kInvalid));
}

TEST(MeshModeSetter, movesSwitchWallsAndSlabsToTheFastPathAndBack)
{
    Storey storey;
    ASSERT_TRUE(storey.slab);
    for (auto mode : {CBuildingElement::EMGM_Fast, CBuildingElement::EMGM_Solid}) {
        CMeshModeSetterVisitor visitor(mode);
        storey.fixture.project.visitAll(&visitor, CVisitor::kAfterChildren, -1);
        for (CProduct* p : storey.products())
            EXPECT_EQ(static_cast<CBuildingElement*>(p)->getMeshGenerationMode(), mode);
    }
}

} // namespace
