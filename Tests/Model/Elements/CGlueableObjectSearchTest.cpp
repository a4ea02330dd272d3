/*
 * Checks how glueable elements find, snap to and link with their neighbours, and also covers ray
 * picking, the points of a centering box and rolling about a point. The Gluing fixture puts box
 * elements into a storey, each with its own mesh whose triangles can be read back. The tests then
 * compare locations and links after a glue, a snap or a finished move. Bottom and top gluing moves
 * a product vertically, even onto the storey's floor or ceiling, while side gluing moves it only
 * when it is snapped.
 */
#include "Core/Commands/Command/CCommands.h"
#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Model/Elements/CGlueableObject.h"
#include "Core/Model/Products/CCentering.h"
#include "Core/View3D/CPickHelper.h"
#include "Tests/Model/Elements/ElementSceneFixture.h"
#include "Tests/Model/Products/ProductDoubles.h"
#include "Tests/Support/View2DDoubles.h"

#include <Ogre.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace quillotest;
using namespace zelkcore;

// A box mesh whose buffers the processor can read back, as picking needs.
Ogre::MeshPtr makeBoxMesh(const std::string& name, const Ogre::Vector3& min, const Ogre::Vector3& max) {
    // Held for the whole function, since everything below works on Ogre's shared mesh and buffer
    // managers.
    CXOgreLockGuard lock;
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(name, "General");
    Ogre::SubMesh* sub = mesh->createSubMesh();
    sub->useSharedVertices = false;
    // The sub-mesh takes ownership of this object and deletes it with itself.
    sub->vertexData = new Ogre::VertexData;
    sub->vertexData->vertexCount = 8;
    sub->vertexData->vertexDeclaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    std::vector<float> positions;
    // The bits of i choose the corner: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 (binary
    // 101) is (max.x, min.y, max.z). The index list below depends on this numbering.
    for (int i = 0; i < 8; ++i) {
        positions.push_back(i & 1 ? max.x : min.x);
        positions.push_back(i & 2 ? max.y : min.y);
        positions.push_back(i & 4 ? max.z : min.z);
    }
    // 12 bytes are three floats a vertex. The last argument asks for a shadow copy in main memory;
    // without it a write-only buffer could not be read back for picking.
    Ogre::HardwareVertexBufferSharedPtr vertices = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
        12, 8, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
    vertices->writeData(0, positions.size() * sizeof(float), positions.data(), true);
    sub->vertexData->vertexBufferBinding->setBinding(0, vertices);
    // Outward-facing, counter-clockwise seen from outside.
    const uint16_t indexes[] = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                                2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
    sub->indexData->indexCount = 36;
    sub->indexData->indexBuffer = Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
        Ogre::HardwareIndexBuffer::IT_16BIT, 36, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
    sub->indexData->indexBuffer->writeData(0, sizeof indexes, indexes, true);
    mesh->_setBounds(Ogre::AxisAlignedBox(min, max), false);
    // The radius is measured from the mesh origin. The boxes built here contain that origin, so no
    // corner can be farther away than the full diagonal.
    mesh->_setBoundingSphereRadius((max - min).length());
    mesh->load();
    return mesh;
}

// A glueable element that turns, as furniture does.
class GlueBox : public ElementAs {
public:
    GlueBox(CSpatialStructure* parent, bool glueable) : ElementAs(parent, ECI_Element, glueable) {}
    bool canRotate() const override { return true; }
};

class Gluing : public ElementScene {
protected:
    void TearDown() override {
        // The scene is torn down first and the meshes are removed after it. Names start again at
        // glueBox0 in each test, and Ogre refuses to create a second mesh under a name still in
        // use.
        ElementScene::TearDown();
        for (const std::string& name : m_boxes)
            Ogre::MeshManager::getSingleton().remove(name, "General");
    }

    // An element inserted into the storey with a box body placed at `location`.
    CObjPointer<GlueBox> box(const Ogre::Vector3& min, const Ogre::Vector3& max, const Ogre::Vector3& location,
                               bool glueable, float turn = 0.0f) {
        // The number of boxes made so far gives a name that is unique within the test, and
        // recording it lets TearDown() find the mesh.
        const std::string name = "glueBox" + std::to_string(m_boxes.size()) + ".mesh";
        m_boxes.push_back(name);
        CObjPointer<GlueBox> element(new GlueBox(storey.get(), glueable));
        // Body and placement are set before the element enters the storey, so it is inserted with
        // its final geometry.
        giveModelItems(*element, {makeBoxMesh(name, min, max)});
        element->setPlacementData(CPlacement(
            location, Ogre::Quaternion(Ogre::Radian(turn), Ogre::Vector3::UNIT_Z), Ogre::Vector3::UNIT_SCALE));
        storey->insertProduct(element.get(), nullptr);
        return element;
    }
    // A half-metre cube standing on its own origin.
    CObjPointer<GlueBox> cube(const Ogre::Vector3& location, uint16_t options) {
        CObjPointer<GlueBox> element = box(Ogre::Vector3(-0.25f, -0.25f, 0.0f), Ogre::Vector3(0.25f, 0.25f, 0.5f),
                                             location, true);
        element->setGlueOptions(options);
        return element;
    }
    // The top face lies at z = 0, so a cube resting on it has a location with z = 0.
    CObjPointer<GlueBox> floorSlab() {
        return box(Ogre::Vector3(-3, -3, -0.2f), Ogre::Vector3(3, 3, 0), Ogre::Vector3::ZERO, false);
    }

private:
    std::vector<std::string> m_boxes;
};

TEST_F(Gluing, aProductFallsOntoTheSlabBelowAndIsGluedByItsBottom) {
    CObjPointer<GlueBox> slab = floorSlab();
    CObjPointer<GlueBox> chair = cube(Ogre::Vector3(1, 1, 1.2f), EGBT_Bottom);

    Ogre::Vector3 offset = Ogre::Vector3::ZERO;
    // The chair hangs 1.2 above the slab, far more than the 0.15 passed in, and still finds it:
    // that distance does not limit the search downwards. The offset is the move still to be made,
    // -1.2 in z.
    EXPECT_EQ(chair->glueToNearestElement(false, EGS_Bottom, &offset, 0.15f), slab.get());
    EXPECT_NEAR(offset.z, -1.2f, 1e-4f);
    EXPECT_TRUE(chair->glueToElement(0.15f));
    EXPECT_NEAR(chair->getLocation().z, 0.0f, 1e-4f);
    EXPECT_TRUE(slab->hasIndirectlyGluedProduct(chair.get()));
    EXPECT_EQ(chair->getGluedBy() & EGBT_Bottom, EGBT_Bottom);

    // Gluing again first lets go of the old link, so the slab holds the chair once.
    EXPECT_TRUE(chair->glueToElement(0.15f));
    // A single release must be enough to end the link. Had the second gluing added another one,
    // the slab would still hold the chair here.
    EXPECT_TRUE(slab->unglueObjectFromElement(chair.get(), EGBT_Bottom));
    EXPECT_FALSE(slab->hasIndirectlyGluedProduct(chair.get()));
}

TEST_F(Gluing, withoutAnythingAboveOrBelowAProductMeetsItsStoreysFloorOrCeiling) {
    CObjPointer<GlueBox> low = cube(Ogre::Vector3(0, 0, 0.7f), EGBT_Bottom);
    // Returns false because there is no element to link to, yet the product moves: the result
    // tells whether it was glued, not whether it changed place.
    EXPECT_FALSE(low->glueToElement(0.15f));
    EXPECT_NEAR(low->getLocation().z, 0.0f, 1e-5f);

    CObjPointer<GlueBox> lamp = cube(Ogre::Vector3(2, 0, 0.7f), EGBT_Top);
    EXPECT_FALSE(lamp->glueToElement(0.15f));
    // The location is at the foot of the cube, so its height of 0.5 is added to get the top that
    // meets the ceiling.
    EXPECT_NEAR(lamp->getLocation().z + 0.5f, storey->getHeight(), 1e-4f);
}

TEST_F(Gluing, gluingSwitchedOffOrWithoutSidesNeverMovesTheProduct) {
    floorSlab();
    // Two ways to do nothing: the off flag together with a valid side, and no side at all. The
    // slab lies below in both cases, so a chair that ignored its options would fall from 1.0 to 0.
    for (uint16_t options : {uint16_t(CGlueableObject::kGluingOff | EGBT_Bottom), uint16_t(0)}) {
        CObjPointer<GlueBox> chair = cube(Ogre::Vector3(1, 1, 1.0f), options);
        EXPECT_FALSE(chair->glueToElement(0.15f)) << options;
        EXPECT_FLOAT_EQ(chair->getLocation().z, 1.0f) << options;
    }
}

TEST_F(Gluing, aSideSnapMovesAgainstTheWallWhileRecordingOnlyLinksIt) {
    // A wall whose face towards the product stands 0.1 m to its left.
    CObjPointer<GlueBox> wall = box(Ogre::Vector3(-0.2f, -2, 0), Ogre::Vector3(0, 2, 2.5f),
                                    Ogre::Vector3(-0.35f, 0, 0), false);
    CObjPointer<GlueBox> shelf = cube(Ogre::Vector3(0, 0, 1), EGBT_Left);
    // The wall's face is at x = -0.35 and the shelf's left face at -0.25, so the gap of 0.1 is
    // inside the reach of 0.15.
    EXPECT_TRUE(shelf->glueToElement(0.15f));
    EXPECT_FLOAT_EQ(shelf->getLocation().x, 0.0f) << "recording does not move sideways";
    EXPECT_EQ(shelf->getGluedBy() & EGBT_Left, EGBT_Left);
    EXPECT_TRUE(wall->hasIndirectlyGluedProduct(shelf.get()));

    Ogre::Vector3 offset;
    // The snap does move the shelf, closing the gap of 0.1, and reports the same shift through the
    // offset.
    EXPECT_TRUE(static_cast<CProduct*>(shelf.get())->gluingSnapToElement(0.15f, false, &offset));
    EXPECT_NEAR(offset.x, -0.1f, 1e-4f);
    EXPECT_NEAR(shelf->getLocation().x, -0.1f, 1e-4f);
    EXPECT_NEAR(shelf->getRoll(), 0.0f, 1e-4f) << "the wall faces the shelf squarely";

    // Out of reach: a side looks as far beyond its face as the distance.
    CObjPointer<GlueBox> far = cube(Ogre::Vector3(0.5f, 3, 1), EGBT_Left);
    EXPECT_FALSE(static_cast<CProduct*>(far.get())->gluingSnapToElement(0.15f, false, &offset));
    EXPECT_FLOAT_EQ(far->getLocation().x, 0.5f);
}

TEST_F(Gluing, aSideSnapOntoATurnedWallTurnsTheProductByTheWallsAngle) {
    const float turn = 0.3f;
    // The wall is turned about its own origin, which sits in front of the product's left face.
    box(Ogre::Vector3(-0.2f, -2, 0), Ogre::Vector3(0, 2, 2.5f), Ogre::Vector3(-0.3f, 0, 0), false, turn);
    CObjPointer<GlueBox> shelf = cube(Ogre::Vector3(0, 0, 1), EGBT_Left);
    // At y = 0 the wall's face passes through x = -0.3, 0.05 from the shelf's left face. The
    // offset may be null when the caller does not need it.
    ASSERT_TRUE(static_cast<CProduct*>(shelf.get())->gluingSnapToElement(0.15f, false, nullptr));
    EXPECT_NEAR(shelf->getRoll(), turn, 1e-3f);
}

// Operation data of a move in a view whose snap distance the test sets.
class MoveInView : public TestOperationData {
public:
    MoveInView(CProject* project, float snapDistance)
        : TestOperationData(project), m_context(planContext()), m_view(project, m_context.get()) {
        m_view.setSnapSens(snapDistance);
    }
    // The getter is const but has to hand out a view that can be changed, hence the cast on the
    // member.
    CView2DBaseResourcer* getOperatedViewResourcer() const override { return const_cast<TestViewResourcer*>(&m_view); }

private:
    // Must stay declared before m_view: members are initialised in this order, and the view is
    // built from the context.
    CObjPointer<CViewContext> m_context;
    TestViewResourcer m_view;
};

TEST_F(Gluing, theEndOfAMoveGluesWithinTheOperatedViewsSnapDistance) {
    // A side looks as far beyond its face as the distance: the wall's face, 0.25 m to the left, is
    // beyond the default distance.
    CObjPointer<GlueBox> wall = box(Ogre::Vector3(-0.2f, -2, 0), Ogre::Vector3(0, 2, 2.5f),
                                    Ogre::Vector3(-0.5f, 0, 0), false);
    for (const float snap : {0.0f, 0.3f}) {
        // The shelves stand at y = -1 and y = 1, two metres apart, so the one left by the first
        // round does not get in the way of the second.
        CObjPointer<GlueBox> shelf = cube(Ogre::Vector3(0, snap > 0.0f ? 1.0f : -1.0f, 1), EGBT_Left);
        MoveInView data(project.get(), snap);
        CProduct* moved = shelf.get();
        // Null data stands for a move without a view and leaves the default distance in force, too
        // short for the gap of 0.25. With data, the view's 0.3 reaches the wall.
        moved->beginOper(4, snap > 0.0f ? &data : nullptr);
        moved->endOper(snap > 0.0f ? &data : nullptr);
        EXPECT_EQ(wall->hasIndirectlyGluedProduct(shelf.get()), snap > 0.0f) << snap;
        EXPECT_EQ(shelf->getCurrentOper(), 0);
    }
}

TEST_F(Gluing, aProductDoesNotRestOnWhatHangsOnIt) {
    CObjPointer<GlueBox> table = cube(Ogre::Vector3(0, 0, 0), EGBT_Bottom);
    // The vase is a wide slab with its top at z = -0.5, directly below the table, so it would be
    // the natural thing to rest on.
    CObjPointer<GlueBox> vase = box(Ogre::Vector3(-3, -3, -0.2f), Ogre::Vector3(3, 3, 0), Ogre::Vector3(0, 0, -0.5f),
                                      true);
    ASSERT_TRUE(table->glueObjectToElement(vase.get(), EGBT_Top));
    table->moveTo(Ogre::Vector3(0, 0, 0.3f), false);
    EXPECT_FALSE(table->glueToElement(0.15f)) << "the only thing below is glued to the table";
    // Resting on the vase would have taken the table to -0.5 and made each of them hold the other.
    // The glued product is skipped, and the table drops from 0.3 to the floor at 0.
    EXPECT_NEAR(table->getLocation().z, 0.0f, 1e-5f) << "so it meets the storey floor";
}

// Side filter for the picker: by answering with the positive side for every object, it keeps hits
// on faces turned towards the ray and drops those met from behind.
Ogre::Plane::Side frontFacesOnly(Ogre::MovableObject*, int, void*) { return Ogre::Plane::POSITIVE_SIDE; }

TEST_F(Gluing, thePickerTestsTrianglesOfReadableMeshesOnly) {
    // In front: a mesh whose buffers live on the graphics card only, then a readable box.
    CObjPointer<GlueBox> hidden(new GlueBox(storey.get(), false));
    giveModelItems(*hidden, {mesh("cardOnly.mesh", {""}, 2.0f)});
    // Placed at z = 2, nearer to the start of the ray than the box top at z = 1. If its triangles
    // were tested, it would win the pick.
    hidden->setPlacementData(CPlacement(Ogre::Vector3(0, 0, 2), Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE));
    storey->insertProduct(hidden.get(), nullptr);
    CObjPointer<GlueBox> target = box(Ogre::Vector3(-0.5f, -0.5f, 0), Ogre::Vector3(0.5f, 0.5f, 1), Ogre::Vector3::ZERO,
                                      false);

    CPickHelper* picker = project->getPickHelper();
    ASSERT_NE(picker, nullptr);
    // Off the diagonals, so that each face is hit by one of its triangles.
    const Ogre::Ray down(Ogre::Vector3(0.2f, 0.1f, 5), Ogre::Vector3::NEGATIVE_UNIT_Z);
    // Goes in as the farthest distance allowed and comes back as the distance of the hit: from z =
    // 5 down to the top at z = 1 is 4.
    float distance = 100.0f;
    Ogre::MovableObject* object = nullptr;
    int subMesh = -1;
    Ogre::Vector3 normal;
    Ogre::MeshPtr tested;
    ASSERT_TRUE(picker->pickMovableObject(nullptr, down, distance, object, &subMesh, &normal, tested, nullptr, nullptr,
                                          CPickHelper::getCommonMesh));
    EXPECT_EQ(object, target->getEntity(0));
    EXPECT_NEAR(distance, 4.0f, 1e-4f);
    EXPECT_GT(normal.z, 0.0f);

    std::vector<CPickHelper::PickedObjInfo> hits;
    // Without a filter both faces count, the top at distance 4 and the bottom at 5, and the nearer
    // hit comes first.
    picker->getPickedObjects(nullptr, down, 100.0f, hits, nullptr, nullptr, CPickHelper::getCommonMesh);
    ASSERT_EQ(hits.size(), 2u) << "the top and, from inside, the bottom of the box";
    EXPECT_LT(hits[0].m_distance, hits[1].m_distance);
    // Emptied so that the size checked next counts the hits of the second call alone.
    hits.clear();
    picker->getPickedObjects(nullptr, down, 100.0f, hits, frontFacesOnly, nullptr, CPickHelper::getCommonMesh);
    EXPECT_EQ(hits.size(), 1u);
}

TEST(CCentering, picksOneOfTheTwentySevenPointsOfABox) {
    const Ogre::Vector3 min(0, 0, 0), max(2, 4, 6);
    struct Case {
        short index;
        Ogre::Vector3 point;
    };
    // The index is x + 3y + 9z, with 0, 1 and 2 for minimum, middle and maximum. So 5 = 2 + 3 x 1
    // is the maximum in x and the middle in y, (2, 2, 0), and 13 = 1 + 3 + 9 is the centre.
    // Indices outside 0 to 26 give zero.
    for (const Case& c : {Case{0, min}, Case{26, max}, Case{13, Ogre::Vector3(1, 2, 3)}, Case{1, Ogre::Vector3(1, 0, 0)},
                          Case{5, Ogre::Vector3(2, 2, 0)}, Case{27, Ogre::Vector3::ZERO}, Case{-1, Ogre::Vector3::ZERO}})
        EXPECT_EQ(CCentering(c.index, min, max).getPoint(), c.point) << c.index;
}

TEST_F(ElementScene, rollingAboutAPointTurnsPositionAndDirectionAndRefusesTinyTurns) {
    CObjPointer<GlueBox> element(new GlueBox(storey.get(), false));
    element->setPlacementData(CPlacement(Ogre::Vector3(2, 0, 1), Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE));
    CCommands* commands = project->getCommands(false);
    // A turn this small is refused with false. The expected values below start from the original
    // placement, so the refused call must leave the element as it was.
    EXPECT_FALSE(commands->rollByDeltaAroundPoint(element.get(), 0.00005f, CXPoint(1, 0), false));
    // The element lies 1 to the right of the pivot (1, 0); a quarter turn takes it to 1 above the
    // pivot, (1, 1). The pivot has no z, so the height of 1 is kept, and the element's own roll
    // grows by the same angle.
    ASSERT_TRUE(commands->rollByDeltaAroundPoint(element.get(), float(M_PI / 2), CXPoint(1, 0), false));
    EXPECT_NEAR(element->getLocation().x, 1.0f, 1e-5f);
    EXPECT_NEAR(element->getLocation().y, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(element->getLocation().z, 1.0f);
    EXPECT_NEAR(element->getRoll(), float(M_PI / 2), 1e-5f);
}

} // namespace
