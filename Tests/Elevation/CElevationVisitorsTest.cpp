// The host finder of a panel, the products an elevation plane lists, and the host the elevation
// takes from the selection.
#include "Core/Elevation/CAllPanelHostsFinderVisitor.h"
#include "Core/Elevation/CElevationIntersectionVisitor.h"

#include "Core/Commands/CSelection.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Model/Products/EOper.h"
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

    // The plane form lists what lies in the plane but never the main product itself.
    const CBasePlaneIntersectionHelper side(fixture.middle.get(), 1, -1, 0.01f);
    CElevationIntersectionVisitor(fixture.middle.get(), side.getPlane(), products);
    EXPECT_FALSE(lists(products, fixture.middle.get()));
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
