/*
 * Sets up an elevation with two facing walls and the helpers that editing tests need to draw
 * panels, place guides, select and measure. Construction builds on the base fixture's wall, view
 * and controller, but shows no side, so a test calls show or showOn before it uses draw-space
 * points. Helpers that return something new find it by comparing the project's products with those
 * seen earlier.
 */
#pragma once

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Data/CXPasteboard.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Walls/CPanel.h"
#include "Tests/Elevation/OneWallInElevation.h"
#include "Tests/Support/MemoryPasteboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace quillotest {

// The wall of `OneWallInElevation` (A, from (0, 0) to (6, 0)) and a second one (B, from (0, 4)
// to (6, 4), 0.3 thick) facing it, with a general pasteboard in memory.
struct TwoWallsInElevation : OneWallInElevation {
    TwoWallsInElevation() {
        // The member initialiser has already made the pasteboard when this body runs, so it can be
        // installed first.
        CXPasteboard::installGeneral(pasteboard);
        other = CWall::createEmptyWall(ground, Ogre::Vector3(0.0f, 4.0f, 0.0f), 2.5f, 0.3f);
        ground->addProduct(other.get());
        other->moveXYControlTo(2, CXPoint(6.0f, 4.0f), false);
        ground->invalidateWallConnections(EWT_StoreyWall);
        ground->getRoomDatabase()->updateWallConnectionsIfRequired();
        view->setVisibleRect(CXRect(-1.0f, -1.0f, 8.0f, 5.0f));
    }
    // The general pasteboard is taken out before the members go, so that none from this fixture
    // stays installed for the next test.
    ~TwoWallsInElevation() { CXPasteboard::installGeneral(nullptr); }

    void showOn(CWall* host, int side) {
        view->setPanelHost(host, side, -1);
        context->setViewMode(int16_t(CView2DPanelHostResourcer::determineElevationViewMode(host, side)));
        project->forceUpdateAllViewBoxes({view.get()});
    }
    // A product of the rectangle tool `number` (48 opening, 52 wall panel) over a draw-space
    // rectangle of the shown side; the step is ended.
    CObjPointer<CPanel> make(int number, const CXRect& rect) {
        // The addresses noted here tell the new panel from the old ones, since the tool itself
        // returns nothing.
        std::vector<CProduct*> before;
        for (const auto& product : ground->getProducts())
            before.push_back(product.get());
        pick(number);
        drag(rect.origin, CXPoint(rect.getMaxX(), rect.getMaxY()));
        // Tool 0 replaces the rectangle tool's handler, which is destroyed before the products are
        // searched.
        pick(0);
        for (const auto& product : ground->getProducts())
            if (product && product->isKindOf(ECI_Panel) &&
                std::find(before.begin(), before.end(), product.get()) == before.end())
                return CObjPointer<CPanel>(static_cast<CPanel*>(product.get()));
        // An empty pointer means the drag made no panel, so callers check the result before using
        // it.
        return CObjPointer<CPanel>();
    }
    // A guide of the site through a draw-space point of the shown side.
    CObjPointer<CLayoutGuide> guide(ELayoutGuideType type, CXPoint at) {
        view->setContextMenuLocation(view->transformPoint(at), EPD_Mouse);
        EXPECT_TRUE(view->addLayoutGuideCommand(type, true));
        for (const auto& product : project->getSite()->getAuxiliaryProducts())
            if (product && product->getClassId() == ECI_LayoutGuide && !known(product.get()))
                return CObjPointer<CLayoutGuide>(static_cast<CLayoutGuide*>(product.get()));
        return CObjPointer<CLayoutGuide>();
    }
    // Asking has a side effect: an unseen product is recorded and answered with false, once. After
    // a first guide G1, a second call to guide skips G1 as known and returns G2. The class test
    // must therefore come before this call, or other products would be recorded too.
    bool known(const CProduct* guide) {
        for (CProduct* seen : guides)
            if (seen == guide)
                return true;
        guides.push_back(const_cast<CProduct*>(guide));
        return false;
    }
    void selectOnly(const std::vector<CProduct*>& products) {
        project->getSelection()->deselectAll();
        select(products);
    }
    CXRect boundOf(const CProduct* product) const {
        // If the product has no bound, the expectation fails but the test goes on with this
        // default rectangle.
        CXRect r;
        EXPECT_TRUE(product->get2DBoundInEV(r, view.get()));
        return r;
    }
    template <class T> std::vector<CObjPointer<T>> onSite(EClassIdentification id) const {
        std::vector<CObjPointer<T>> found;
        for (const auto& product : project->getSite()->getAuxiliaryProducts())
            if (product && product->getClassId() == id)
                found.emplace_back(static_cast<T*>(product.get()));
        return found;
    }

    std::shared_ptr<MemoryPasteboard> pasteboard = std::make_shared<MemoryPasteboard>();
    CObjPointer<CWall> other;
    // Used for comparing addresses only; these pointers own nothing.
    std::vector<CProduct*> guides;
};

} // namespace quillotest
