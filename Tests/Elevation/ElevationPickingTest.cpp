// Picking in the elevation: what lies on the shown side is tried before the host, picking after a
// product walks down the stack, locked products are skipped unless asked for, handles answer for
// one selected product only, and the rubber band selects what it holds.
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Tools2D/CInputHandlerView2DBase.h"

#include "Tests/Elevation/ElevationFixture.h"

#include <gtest/gtest.h>

namespace quillotest {
namespace {

// The window of the fixture spans draw x 2.5 .. 3.5 and y 1 .. 2.2 on side 1.
struct Picking : ThreeWallsInElevation {
    // The side is shown before the precision is asked for, since the precision is taken from the
    // view.
    Picking() {
        show(1);
        tolerance = CInputHandlerView2DBase::getPickPrecision(view.get(), EPD_Mouse);
    }
    // Takes a draw-space point and converts it to the view's coordinates, which is what the
    // picking call expects. With after null the search starts at the top of the stack; otherwise
    // it goes on below that product. It also checks each time that the returned flag and the
    // product agree, and returns null for a miss.
    CProduct* pick(CXPoint drawn, CProduct* after = nullptr, bool includeLocked = false) {
        CObjPointer<CProduct> out;
        const bool hit = view->pickXYProductInElevationView(view->transformPoint(drawn), tolerance, out, after,
                                                            includeLocked);
        EXPECT_EQ(hit, out.get() != nullptr);
        return out.get();
    }
    float tolerance = 0.0f;
};

TEST(ElevationPicking, theWindowIsPickedBeforeTheWallAndTheStackEndsAfterTheWall) {
    Picking f;
    EXPECT_TRUE(f.view->doesProductBelongToCurrentPanelHost(f.window.get()));
    EXPECT_FALSE(f.view->doesProductBelongToCurrentPanelHost(nullptr));
    // The centre of the window: 3 lies in 2.5 to 3.5 and 1.6 in 1 to 2.2. The wall lies under the
    // same point, so the order of the stack decides.
    EXPECT_EQ(f.pick(CXPoint(3.0f, 1.6f)), f.window.get());
    EXPECT_EQ(f.pick(CXPoint(5.0f, 1.0f)), f.middle.get()) << "empty host area picks the host";
    EXPECT_EQ(f.pick(CXPoint(3.0f, 1.6f), f.window.get()), f.middle.get()) << "below the window, the wall";
    EXPECT_EQ(f.pick(CXPoint(3.0f, 1.6f), f.middle.get()), nullptr) << "nothing after the last";
    EXPECT_EQ(f.pick(CXPoint(3.0f, 50.0f)), nullptr) << "far above everything";

    f.window->setLocked(true);
    // Locking removes the window from the stack, so the same point now falls through to the wall.
    EXPECT_EQ(f.pick(CXPoint(3.0f, 1.6f)), f.middle.get()) << "a locked window is passed over";
    EXPECT_EQ(f.pick(CXPoint(3.0f, 1.6f), nullptr, true), f.window.get());
}

// Starts with the one situation in which a handle answers, then changes one condition at a time:
// locked, two products selected, and an arc-wall selection. The same corner point is used
// throughout, so only the selection's state can explain the -1.
TEST(ElevationPicking, handlesAnswerForOneSelectedUnlockedProductOnly) {
    Picking f;
    CSelection* selection = f.project.getSelection();
    selection->selectProduct(CObjPointer<CProduct>(f.window.get()));
    std::vector<CObjPointer<CProduct>> active;
    f.view->getActiveSelectedProducts(active, nullptr, 0);
    ASSERT_EQ(active.size(), 1u);
    const EClassIdentification openings[] = {ECI_Opening};
    // The list still holds the window from the call before, so an empty result also shows that it
    // is refilled from scratch.
    f.view->getActiveSelectedProducts(active, openings, 1);
    EXPECT_TRUE(active.empty()) << "the excluded class";

    const CXPoint corner = f.window->getXYHandleLocationInElevationView(0, f.view.get());
    CObjPointer<CProduct> out;
    const int handle =
        f.view->pickXYSelectedProductHandleInElevationView(f.view->transformPoint(corner), f.tolerance, out, false);
    // A miss is -1, so any index from 0 up counts as a handle found.
    EXPECT_GE(handle, 0);
    EXPECT_EQ(out.get(), f.window.get());
    CXRect bound;
    ASSERT_TRUE(f.window->get2DBoundInEV(bound, f.view.get()));
    // With a single product selected, the box around the selection is that product's own bound.
    EXPECT_EQ(f.view->calculateFilteredSelectionAABBox(nullptr, 0), bound);

    f.window->setLocked(true);
    EXPECT_EQ(f.view->pickXYSelectedProductHandleInElevationView(f.view->transformPoint(corner), f.tolerance, out, false), -1);
    f.window->setLocked(false);
    // selectProduct adds to the selection, so the window stays selected and the wall becomes the
    // second product.
    selection->selectProduct(CObjPointer<CProduct>(f.middle.get()));
    EXPECT_EQ(f.view->pickXYSelectedProductHandleInElevationView(f.view->transformPoint(corner), f.tolerance, out, false), -1)
        << "two selected";
    selection->setSelectedProductsAsArcWallSelection({CObjPointer<CProduct>(f.window.get())});
    EXPECT_EQ(f.view->pickXYSelectedProductHandleInElevationView(f.view->transformPoint(corner), f.tolerance, out, false), -1)
        << "an arc-wall selection";
}

// The band covers x 2.3 to 3.7 and y 0.8 to 2.4, which holds the first window whole. The second,
// from x 4.5 to 5.3, stays outside, so its state shows what happens to products the band does not
// touch.
TEST(ElevationPicking, theRubberBandSelectsOrDeselectsWhatItHolds) {
    Picking f;
    CObjPointer<COpening> second = addOpening(f.storey, Ogre::Vector3(4.5f, 0.0f, 1.0f), 0.2f);
    setElevationRect(*second, 0.8f, 1.0f);
    f.middle->setPanelLinked(second.get(), true);
    f.project.forceUpdateAllViewBoxes({f.view.get()});
    CSelection* selection = f.project.getSelection();
    const CXRect aroundFirst = f.view->transformRect(CXRect(2.3f, 0.8f, 1.4f, 1.6f));
    struct Case {
        // The first two are the arguments of the band, the last two the expected state of each
        // window afterwards.
        bool select, keep, firstSelected, secondSelected;
    };
    // Selecting without keep drops the second window, and with keep leaves it selected. When
    // deselecting, keep makes no difference: only the first window goes.
    for (const Case c : {Case{true, false, true, false}, Case{true, true, true, true}, Case{false, false, false, true},
                         Case{false, true, false, true}}) {
        SCOPED_TRACE(std::to_string(c.select) + std::to_string(c.keep));
        // Each case starts afresh with both windows selected; the selecting cases then take the
        // first one out, so that the band has something to change.
        selection->setSelectedProducts({CObjPointer<CProduct>(f.window.get()), CObjPointer<CProduct>(second.get())});
        if (c.select)
            selection->deselectProduct(CObjPointer<CProduct>(f.window.get()));
        f.view->selectByRubberBand(aroundFirst, c.select, c.keep);
        EXPECT_EQ(selection->isSelectedProduct(f.window.get()), c.firstSelected);
        EXPECT_EQ(selection->isSelectedProduct(second.get()), c.secondSelected);
    }
    f.window->setLocked(true);
    selection->deselectAll();
    // The band is the one that selected this window before, so only the lock can keep it out.
    f.view->selectByRubberBand(aroundFirst, true, false);
    EXPECT_FALSE(selection->isSelectedProduct(f.window.get())) << "locked";
}

} // namespace
} // namespace quillotest
