// The host finder of a panel, the products an elevation plane lists, and the host the elevation
// takes from the selection.
#include "Core/Elevation/CAllPanelHostsFinderVisitor.h"
#include "Core/Elevation/CElevationIntersectionVisitor.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Annotations/CAuxProdViewBinding.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Products/EOper.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Rooms/CColumn.h"
#include "Core/Rooms/CRoofSide.h"
#include "Tests/Elevation/ElevationFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace zelkcore;
using namespace quillotest;

bool lists(const std::vector<CObjPointer<CProduct>>& products, const CProduct* product) {
    return std::any_of(products.begin(), products.end(), [product](const auto& p) { return p.get() == product; });
}

TEST(CAllPanelHostsFinderVisitor, findsTheWallWhoseSidePlaneHoldsThePanel) {
    ThreeWallsInElevation fixture;
    ASSERT_NE(fixture.storey->getBuildingSlabAboveThis(), nullptr);
    const CAllPanelHostsFinderVisitor finder(CObjPointer<CProduct>(fixture.window.get()));
    ASSERT_EQ(finder.getFoundHosts().size(), 1u);
    EXPECT_EQ(finder.getFoundHosts().front().get(), fixture.middle.get());
    // A product that is no opening or wall panel has no plane to search with.
    const CAllPanelHostsFinderVisitor wall(CObjPointer<CProduct>(fixture.middle.get()));
    EXPECT_FALSE(wall.isValid());
    EXPECT_TRUE(wall.getFoundHosts().empty());
}

// A storey without a slab above hosts no panel on its walls; a roof side hosts one only through the
// segment that suits the panel, which must be one of its segments.
TEST(CAllPanelHostsFinderVisitor, wallsNeedASlabAboveAndRoofSidesASuitableSegment) {
    ThreeWallsInElevation fixture;
    CBuilding* building = fixture.storey->getMyBuilding();
    ASSERT_NE(building, nullptr);
    CObjPointer<CBuildingSlab> above(fixture.storey->getBuildingSlabAboveThis());
    ASSERT_TRUE(above);
    building->removeProduct(above.get());
    ASSERT_EQ(fixture.storey->getBuildingSlabAboveThis(), nullptr);
    EXPECT_TRUE(CAllPanelHostsFinderVisitor(CObjPointer<CProduct>(fixture.window.get())).getFoundHosts().empty());

    // A roof side whose outer face stands in the window's plane, its +Z towards -y, over the window.
    CObjPointer<CRoofSide> roof(new CRoofSide(fixture.storey, true));
    fixture.storey->addProduct(roof.get());
    CRoofFace face;
    face.kind = 4;
    face.transform = Ogre::Matrix4(1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1);
    const CXPoint outline[] = {{1, 0}, {5, 0}, {5, 3}, {1, 3}};
    face.contour.add_contour(outline, 4, 0);
    struct Case {
        const char* what;
        unsigned segments;
        bool hosts;
    } cases[] = {{"one segment", 1, true}, {"no segment to suit the panel", 0, false}};
    for (const Case& c : cases) {
        roof->setAttributes(CRoofSide::Attributes(c.segments));
        roof->setFaces({face});
        const CAllPanelHostsFinderVisitor finder(CObjPointer<CProduct>(fixture.window.get()));
        const std::vector<CObjPointer<CProduct>> expected =
            c.hosts ? std::vector<CObjPointer<CProduct>>{CObjPointer<CProduct>(roof.get())} : std::vector<CObjPointer<CProduct>>{};
        EXPECT_EQ(finder.getFoundHosts(), expected) << c.what;
    }
}

// A piece of furniture's body, a 0.4 m cube.
class BoxItem : public CRepresentItem3D {
public:
    Ogre::AxisAlignedBox get3DBounds() const override { return Ogre::AxisAlignedBox(0, 0, 0, 0.4f, 0.4f, 0.4f); }
};

// In the visible slice, loose furniture, columns and root groups are listed, furniture inside a
// group is not; furniture needs its mode bit, columns go with the blocks'.
TEST(CElevationIntersectionVisitor, takesRootGroupsAndLooseProductsOfTheSliceByMode) {
    ThreeWallsInElevation fixture;
    fixture.show(1);
    const auto furnished = [](CFurniture* item, const Ogre::Vector3& at) {
        item->createRepresentation(MODEL_VIEW, 1.0f)->insertItemAt(CObjPointer<CRepresentItem>(new BoxItem), 0);
        item->moveTo(at, false);
    };
    CObjPointer<CFurniture> loose(new CFurniture(fixture.storey, true));
    furnished(loose.get(), Ogre::Vector3(1.0f, -0.7f, 0.0f));
    fixture.storey->addProduct(loose.get());
    CObjPointer<CGroup> group = CGroup::create(fixture.storey);
    fixture.storey->addProduct(group.get());
    CObjPointer<CFurniture> member(new CFurniture(group.get(), true));
    furnished(member.get(), Ogre::Vector3(3.0f, -0.7f, 0.0f));
    group->addProduct(member.get());
    CObjPointer<CColumn> column(new CColumn(fixture.storey, true));
    column->createRepresentation(MODEL_VIEW, 1.0f)->insertItemAt(CObjPointer<CRepresentItem>(new BoxItem), 0);
    column->moveTo(Ogre::Vector3(5.0f, -0.7f, 0.0f), false);
    fixture.storey->addProduct(column.get());
    ASSERT_TRUE(CBasePlaneIntersectionHelper::localBoxOf(column.get()).isFinite());

    struct Case {
        int mode;
        bool furniture, columns;
    } cases[] = {{1, false, false}, {1 | 4, true, false}, {1 | 8, false, true}, {13, true, true}};
    for (const Case& c : cases) {
        std::vector<CObjPointer<CProduct>> products;
        CElevationIntersectionVisitor(fixture.middle.get(), fixture.context->getDrawMatrix(), 1,
                                      CElevationIntersectionVisitor::EWorkingMode(c.mode), products);
        EXPECT_EQ(lists(products, loose.get()), c.furniture) << c.mode;
        EXPECT_EQ(lists(products, group.get()), c.furniture) << c.mode;
        EXPECT_FALSE(lists(products, member.get())) << c.mode;
        EXPECT_EQ(lists(products, column.get()), c.columns) << c.mode;
    }
    // Beyond the slice nothing is listed.
    loose->moveTo(Ogre::Vector3(1.0f, -5.0f, 0.0f), false);
    std::vector<CObjPointer<CProduct>> products;
    CElevationIntersectionVisitor(fixture.middle.get(), fixture.context->getDrawMatrix(), 1,
                                  CElevationIntersectionVisitor::EWorkingMode(13), products);
    EXPECT_FALSE(lists(products, loose.get()));
}

TEST(CElevationIntersectionVisitor, listsTheHostItsPanelsAndWhatIsBeingInsertedOffThePlane) {
    ThreeWallsInElevation fixture;
    fixture.show(1);
    // An opening standing free 2 m in front of the face, being inserted.
    CObjPointer<COpening> placed = addOpening(fixture.storey, Ogre::Vector3(4.0f, -2.0f, 0.0f));
    CObjPointer<COpening> free = addOpening(fixture.storey, Ogre::Vector3(4.0f, -2.5f, 0.0f));
    placed->beginOper(EOper_NewProducts, nullptr);
    std::vector<CObjPointer<CProduct>> products;
    CElevationIntersectionVisitor(fixture.middle.get(), fixture.context->getDrawMatrix(), 1,
                                  CElevationIntersectionVisitor::EWorkingMode(3), products);
    EXPECT_TRUE(lists(products, fixture.middle.get()));
    EXPECT_TRUE(lists(products, fixture.window.get()));
    EXPECT_EQ(std::count_if(products.begin(), products.end(),
                            [&](const auto& p) { return p.get() == fixture.window.get(); }),
              1)
        << "a hosted panel is listed once";
    EXPECT_TRUE(lists(products, placed.get()));
    EXPECT_FALSE(lists(products, free.get()));
    EXPECT_FALSE(lists(products, fixture.left.get())) << "the neighbours cross the plane but do not lie in it";
    placed->endOper(nullptr);

    // A text made on the face: the annotation bit lists it.
    CSite* site = fixture.project.getSite();
    CAuxProdViewBinding binding;
    binding.m_viewType = ELEVATION_VIEW;
    binding.m_viewPlane = Ogre::Plane(Ogre::Vector3::NEGATIVE_UNIT_Y, 0.0f);
    binding.m_viewOrientation = Ogre::Quaternion(Ogre::Matrix3(1, 0, 0, 0, 0, -1, 0, 1, 0));
    CObjPointer<CText> text = CText::createEmptyText(site, Ogre::Vector3(3.0f, -0.1f, 1.5f), binding.m_viewPlane, 1.0f);
    text->setViewBinding(binding);
    site->insertProduct(text.get(), nullptr);
    CElevationIntersectionVisitor(fixture.middle.get(), fixture.context->getDrawMatrix(), 1,
                                  CElevationIntersectionVisitor::EWorkingMode(2), products);
    EXPECT_EQ(products, std::vector<CObjPointer<CProduct>>{CObjPointer<CProduct>(text.get())});

    // The plane form lists what lies in the plane but never the main product itself, nor the
    // annotations.
    const CBasePlaneIntersectionHelper side(fixture.middle.get(), 1, -1, 0.01f);
    CElevationIntersectionVisitor(fixture.middle.get(), side.getPlane(), products);
    EXPECT_FALSE(lists(products, fixture.middle.get()));
    EXPECT_FALSE(lists(products, text.get()));
    EXPECT_TRUE(lists(products, fixture.window.get()));
    EXPECT_FALSE(lists(products, placed.get()));
}

TEST(CView2DPanelHostResourcer, theSelectionsWallOrPanelHostIsShown) {
    ThreeWallsInElevation fixture;
    CSelection* selection = fixture.project.getSelection();
    selection->selectProduct(CObjPointer<CProduct>(fixture.middle.get()));
    fixture.view->setPanelHostFromSelection(true);
    EXPECT_EQ(fixture.context->getInspectedProduct(), fixture.middle.get());
    EXPECT_EQ(fixture.context->getCurrentSide(), selection->getSelProductSide(fixture.middle.get()) != 0 ? 1 : 0);

    // A wall panel turned a quarter from its wall opens side 0: a cosine of 0 is not above 0.
    CObjPointer<CWallPanel> panel =
        CWallPanel::createEmptyWallPanel(fixture.storey, 1.0f, Ogre::Vector3(4.0f, -0.1f, 0.5f), 0.02f);
    setElevationRect(*panel, 0.5f, 0.5f);
    fixture.storey->addProduct(panel.get());
    fixture.middle->setPanelLinked(panel.get(), true);
    for (const auto& [degrees, side] : {std::pair{0.0f, 1}, std::pair{90.0f, 0}, std::pair{180.0f, 0}}) {
        CPlacement placement = panel->getPlacement();
        placement.setDirection(Ogre::Quaternion(Ogre::Degree(degrees), Ogre::Vector3::UNIT_Z));
        panel->setPlacementData(placement);
        fixture.view->setPanelHost(nullptr, -1, -1);
        selection->deselectAll();
        selection->selectProduct(CObjPointer<CProduct>(panel.get()));
        fixture.view->setPanelHostFromSelection(true);
        EXPECT_EQ(fixture.context->getInspectedProduct(), fixture.middle.get()) << degrees;
        EXPECT_EQ(fixture.context->getCurrentSide(), side) << degrees;
    }
}

} // namespace
