/*
 * Plays a fixed series of inspector edits on a mixed project and checks that undo and redo walk
 * through the same states. Each entry in the table selects something, sets a value through the
 * controller and checks what the inspector's collectors then show. The entries run in order on one
 * project, so later ones work on what earlier ones left, including locks. The document is saved at
 * the start and at the end, and undoing everything must give the first while redoing everything
 * must give the second.
 */
#include "Core/Commands/Command/CCommands.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CXDateTime.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/Walls/CWall.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Support/GlobalsWithRoots.h"
#include "Tests/Support/SavedDocuments.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quillotest {
namespace {

class PlanView : public CView2DBaseResourcer {
public:
    using CView2DBaseResourcer::CView2DBaseResourcer;
};

// A base class and not a member, because C++ builds bases in the order they are listed and before
// any member. As a member, the globals would come into being only after the project and go before
// it.
struct WithGlobals {
    GlobalsWithRoots globals;
};

// A project as the interface drives it: a plan view, drawn furniture, two joined walls, a text
// and a dimension. The environment walls need comes before the project and goes after it.
struct ReplayProject : WithGlobals, CommandsTestProject {
    // The context must be built before the view that takes its pointer. Members are initialised in
    // the order of their declaration, so context has to stay declared above view.
    ReplayProject() : context(new CViewContext(PLAN_VIEW, 0.01f)), view(project.get(), context.get()) {
        controller->m_view = &view;
        for (int i = 0; i < 2; ++i) {
            CObjPointer<CFurniture> f = addFurniture();
            f->addEmptyRepresentation(PLAN_VIEW)->addDrawingInfo();
            // As a piece placed from the library sorts.
            f->setSortHeight(f->getHeight());
            furniture.push_back(f.get());
        }
        for (const CXPoint& end : {CXPoint(4, 5), CXPoint(0, 5)}) {
            // The first wall runs from (4, 0) to (4, 5) and the second from there to (0, 5). They
            // share a corner and stand at a right angle, which the check for parallel walls relies
            // on.
            const CXPoint start = walls.empty() ? CXPoint(4, 0) : CXPoint(4, 5);
            CObjPointer<CWall> wall =
                CWall::createEmptyWall(ground, Ogre::Vector3(start.x, start.y, 0.0f), 2.5f, 0.2f);
            ground->addProduct(wall.get());
            // The wall is created with its start point only; moving control 2 gives it its other
            // end.
            wall->moveXYControlTo(2, end, false);
            walls.push_back(wall.get());
        }
        CObjPointer<CText> t = CText::createEmptyText(ground, CXPoint(3, 0), 0.01f);
        ground->addProduct(t.get());
        text = t.get();
        CObjPointer<CMeasurement> d = CMeasurement::createEmptyMeasurement(ground, CXPoint(0, 2), 0.01f, PLAN_VIEW);
        ground->insertProduct(d.get(), nullptr);
        dimension = d.get();
        // As an opened document is: laid out once, with no step of the user's.
        refresh();
        endPass();
        stack().removeAllActions();
    }
    // The view is a member and is destroyed before the base that holds the controller, so the
    // controller must let go of its pointer here.
    ~ReplayProject() { controller->m_view = nullptr; }

    void selectOnly(const std::vector<CProduct*>& products) {
        project->getSelection()->deselectAll();
        select(products);
    }
    // The collectors show a new selection or value only after an update, so this is called before
    // they are read.
    void refresh() { project->update(true, false, {}); }

    CObjPointer<CViewContext> context;
    PlanView view;
    std::vector<CProduct*> furniture;
    std::vector<CProduct*> walls;
    CProduct* text = nullptr;
    CProduct* dimension = nullptr;
};

TEST(CommandsReplay, editsThroughGroupsAndKeysUndoToTheStartAndRedoToTheEnd) {
    ReplayProject p;
    const std::string start = documentOf(*p.project);
    // Shows that the saved text is readable and holds the walls, so the comparisons below are not
    // made between empty documents.
    ASSERT_NE(start.find("class=\"Wall\""), std::string::npos);

    // Each step: what it selects, the edit the inspector makes, and what the summaries and the
    // controller then show.
    struct Step {
        const char* name;
        std::function<void(ReplayProject&)> select;
        std::function<bool(ReplayProject&)> edit;
        std::function<void(ReplayProject&)> check;
    };
    const Step steps[] = {
        {"width of the furniture pair", [](ReplayProject& r) { r.selectOnly(r.furniture); },
         [](ReplayProject& r) { return r.controller->setValueForPropertyKey(EMI_FurnitureCompatible, 85, 2.0f); },
         [](ReplayProject& r) {
             auto& f = r.controller->getInspectorCollector<CFurnitureCompatibleInfoCollectorVisitor>();
             // Both pieces took the same width, so the collector holds one value; this is asserted
             // first because getValue() is only meaningful then.
             ASSERT_TRUE(f.m_width.isSingle());
             EXPECT_FLOAT_EQ(f.m_width.getValue(), 2.0f);
             EXPECT_EQ(r.controller->getInspectorSubViewIdentifier(), "InspectorFurniture");
         }},
        {"elevation of one piece", [](ReplayProject& r) { r.selectOnly({r.furniture[0]}); },
         [](ReplayProject& r) {
             return r.controller->setValueForPropertyKey(EMI_FurnitureCompatibleAndGroups, 91, 0.5f);
         },
         [](ReplayProject& r) {
             // Only the first piece was raised. Selecting both again shows one changed and one
             // unchanged elevation, hence mixed.
             r.selectOnly(r.furniture);
             r.refresh();
             auto& f = r.controller->getInspectorCollector<CFurnitureCompatibleInfoCollectorVisitor>();
             EXPECT_TRUE(f.m_elevation.isMixed());
         }},
        {"lock of both pieces", [](ReplayProject& r) { r.selectOnly(r.furniture); },
         [](ReplayProject& r) { return r.controller->setValueForPropertyKey(EMI_Generic, 54, 1); },
         [](ReplayProject& r) {
             auto& f = r.controller->getInspectorCollector<CFurnitureCompatibleInfoCollectorVisitor>();
             EXPECT_TRUE(f.m_locked.lockDisables());
             // A locked selection cannot be deleted, and refuses edits of its size.
             EXPECT_FALSE(r.project->getSelection()->isDeleteAllowed());
             // This edit worked in the first entry and is refused now because of the lock. It must
             // leave no record, or the undo count at the end would be one too high.
             EXPECT_FALSE(r.controller->setValueForPropertyKey(EMI_FurnitureCompatible, 85, 3.0f));
         }},
        {"lock of one wall", [](ReplayProject& r) { r.selectOnly({r.walls[1]}); },
         [](ReplayProject& r) {
             return r.controller->setValueForPropertyKey(EMultiIdentification(ECI_Wall), 54, 1);
         },
         [](ReplayProject& r) {
             auto& one = r.controller->getInspectorCollector<CWallInfoCollectorVisitor>();
             // The shape is disabled while the locked wall is selected alone. With both walls
             // selected one of them is still unlocked, so the lock reads as mixed and the shape
             // stays available.
             EXPECT_TRUE(one.mldShapeStatus(0).disabled);
             EXPECT_EQ(r.controller->getInspectorSubViewIdentifier(), "InspectorWall");
             r.selectOnly(r.walls);
             r.refresh();
             auto& w = r.controller->getInspectorCollector<CWallInfoCollectorVisitor>();
             EXPECT_TRUE(w.m_locked.isMixed());
             EXPECT_FALSE(w.mldShapeStatus(0).disabled);
             // Both walls were created 0.2 thick, so there is one common value.
             EXPECT_TRUE(w.m_thickness.isSingle());
             // Two walls at a right angle.
             EXPECT_TRUE(w.m_parallel.isMixed());
         }},
        {"fill of the text's drawing", [](ReplayProject& r) { r.selectOnly({r.text}); },
         [](ReplayProject& r) { return r.controller->setValueForPropertyKey(EMI_ShapeOwner, 61, 1); },
         [](ReplayProject& r) {
             auto& d = r.controller->getInspectorCollector<C2DDrawingInfoCollectorVisitor>();
             EXPECT_EQ(d.m_texts.size(), 1u);
         }},
        {"distance of the dimension", [](ReplayProject& r) { r.selectOnly({r.dimension}); },
         [](ReplayProject& r) {
             return r.controller->setValueForPropertyKey(EMultiIdentification(ECI_Measurement), 186, 0.5f);
         },
         [](ReplayProject& r) {
             auto& d = r.controller->getInspectorCollector<CMeasurementInfoCollectorVisitor>();
             ASSERT_TRUE(d.m_extension.isSingle());
             EXPECT_FLOAT_EQ(d.m_extension.getValue(), 0.5f);
             EXPECT_EQ(r.controller->getInspectorSubViewIdentifier(), "InspectorDimension");
         }},
        {"the project's cloudiness", [](ReplayProject& r) { r.selectOnly({}); },
         [](ReplayProject& r) { return r.controller->setValueForPropertyKey(EMI_Project, 9, 70.0f); },
         [](ReplayProject& r) { EXPECT_NEAR(r.project->getCloudiness(), 0.7f, 1e-6f); }},
        {"the project's time of day", [](ReplayProject&) {},
         [](ReplayProject& r) {
             // The LL suffix makes this a 64-bit product; 54,000,000,000 would not fit into 32
             // bits.
             return r.controller->setValueForPropertyKey(EMI_Project, 8, CXDateTime(15 * 3'600'000'000LL));
         },
         [](ReplayProject& r) { EXPECT_EQ(r.project->getDaytimeMode(), CProject::EDM_Custom); }},
        {"the project's time zone", [](ReplayProject&) {},
         [](ReplayProject& r) { return r.controller->setValueForPropertyKey(EMI_Project, 16, 3); },
         [](ReplayProject&) {}},
    };
    int recorded = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The first refresh lets the controller see the new selection before the edit, and the
        // second brings the collectors up to date for the check.
        step.select(p);
        p.refresh();
        ASSERT_TRUE(step.edit(p));
        p.endPass();
        p.refresh();
        step.check(p);
        // A check may change the selection and refresh again, so its pass is closed here and
        // cannot run into the next entry's edit.
        p.endPass();
        ++recorded;
    }
    const std::string end = documentOf(*p.project);
    EXPECT_NE(end, start);

    int undone = 0;
    while (p.stack().canUndo()) {
        p.stack().undo();
        ++undone;
    }
    // Exactly one step for each entry: selecting, refreshing and refused edits must not add any,
    // and no two edits may join.
    EXPECT_EQ(undone, recorded);
    EXPECT_EQ(documentOf(*p.project), start);

    int redone = 0;
    while (p.stack().canRedo()) {
        p.stack().redo();
        ++redone;
    }
    // Redo has to give back the same number of steps, and then the very document saved before the
    // undo run.
    EXPECT_EQ(redone, recorded);
    EXPECT_EQ(documentOf(*p.project), end);
}

} // namespace
} // namespace quillotest
