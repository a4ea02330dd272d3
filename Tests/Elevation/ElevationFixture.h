#pragma once

#include "Core/Library/CRepresentation.h"
#include "Core/Materials/CHatchPatternManager.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Tests/Walls/OpeningFixtures.h"
#include "Tests/Walls/WallNetwork.h"

#include <memory>
#include <string>

namespace quillotest {

// Three joined walls open towards the viewer of the middle wall's side 1 (its -y side): the middle
// one from (0, 0) to (6, 0) carries a 1 by 1.2 window from x 2.5 at sill height 1, the two others
// run slanting from (-2, -3) and (8, -3) up to its ends, so that their faces and free end caps show
// beside it. An elevation controller shows side 1 of
// the middle wall.
struct ThreeWallsInElevation : WallStorey {
    ThreeWallsInElevation() {
        // The shipped hatch patterns, which the test environment does not load by itself.
        CHatchPatternManager::Patterns patterns;
        CHatchPatternManager::loadHatchPatternsFromFile(
            QUILLO_TEST_RESOURCES_DIR "/Content/Content.bundle/Images/HatchPatterns/standard.pat", patterns);
        CHatchPatternManager::getManager()->setHatchPatterns(patterns);
        left = add(CXPoint(-2, -3), CXPoint(0, 0));
        middle = add(CXPoint(0, 0), CXPoint(6, 0));
        right = add(CXPoint(8, -3), CXPoint(6, 0));
        for (CWall* wall : {left.get(), middle.get(), right.get()})
            if (CRepresentation* elevation = wall->addEmptyRepresentation(ELEVATION_VIEW))
                // Diagonal lines a few centimetres apart show how the hatch lies.
                for (unsigned i = 0; i < elevation->getDrawingInfosCount(); ++i) {
                    elevation->setHatchPattern("ANSI31", i);
                    elevation->setHatchColor(CXColor::blackColor(), i);
                }
        rebuild(*this);
        window = addOpening(storey, Ogre::Vector3(2.5f, 0.0f, 1.0f), 0.3f);
        setElevationRect(*window, 1.0f, 1.2f);
        middle->setPanelLinked(window.get(), true);
        context = project.getViewContext(ELEVATION_VIEW);
        view = std::make_unique<CView2DPanelHostResourcer>(&project, context);
    }
    ~ThreeWallsInElevation() { view.reset(); }

    void show(int side) {
        view->setPanelHost(middle.get(), side, -1);
        context->setViewMode(int16_t(CView2DPanelHostResourcer::determineElevationViewMode(middle.get(), side)));
        project.forceUpdateAllViewBoxes({view.get()});
    }

    CObjPointer<CWall> left, middle, right;
    CObjPointer<COpening> window;
    CViewContext* context = nullptr;
    std::unique_ptr<CView2DPanelHostResourcer> view;
};

} // namespace quillotest
