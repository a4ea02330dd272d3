/*
 * Checks what the controller's inspector summaries report for a given selection, and what edits
 * through the material table do to walls and to the undo stack. The tests build products in a
 * throwaway project, select them and read the collectors, whose fields are mostly CMultiValue:
 * empty, single or mixed. A summary is gathered when it is read and kept until something
 * invalidates it, so a test that reads, changes the selection and reads again must refresh in
 * between. The later tests drive a material table of their own and compare wall materials,
 * transforms and undo steps before and after each edit.
 */
#include "Core/Commands/Controller/UIController.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Text/CXAttributedString.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Model/Annotations/CImage.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CSprite.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View3D/CUserCamera.h"
#include "Core/Walls/CMoulding.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CWall.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Support/GlobalsWithRoots.h"
#include "Tests/Walls/OpeningFixtures.h"
#include "Tests/Walls/PanelDoubles.h"
#include "Tests/Support/SavedDocuments.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

namespace quillotest {
namespace {

// Adds nothing but the base's constructors; the fixture needs a type of its own that it can hold
// by value and hand to the controller as its 2D view.
class PlanView : public CView2DBaseResourcer {
public:
    using CView2DBaseResourcer::CView2DBaseResourcer;
};

// Wrapped in a base class because C++ builds bases left to right and before members. As a plain
// member of InspectedProject the globals would be built after the project and destroyed before it.
struct WithGlobals {
    GlobalsWithRoots globals;
};

// A project with the engine's environment (walls need it), made before and gone after the
// project, and a plan view for the 2D summary.
struct InspectedProject : WithGlobals, CommandsTestProject {
    // The controller gets a bare pointer to a member of this object, so the view is only good for
    // as long as the fixture lives; the destructor takes the pointer back.
    InspectedProject() : context(new CViewContext(PLAN_VIEW, 0.01f)), view(project.get(), context.get()) {
        controller->m_view = &view;
    }
    // The destructor body runs before the members go, while the controller belongs to a base and
    // outlives them. Clearing m_view here keeps the controller from pointing at a destroyed view
    // while the project is torn down.
    ~InspectedProject() { controller->m_view = nullptr; }

    // Makes a wall from (0, y) to (4, y) by moving control 2 of an empty wall, so walls with
    // different y are parallel and equally long. The local CObjPointer ends with the call; the
    // wall lives on because the ground took it in, and the returned pointer owns nothing.
    CWall* addWall(float thickness, float y = 0.0f) {
        CObjPointer<CWall> wall = CWall::createEmptyWall(ground, Ogre::Vector3(0.0f, y, 0.0f), 2.5f, thickness);
        ground->addProduct(wall.get());
        wall->moveXYControlTo(2, CXPoint(4.0f, y), false);
        return wall.get();
    }
    // Returns the argument with its own type, so that an object can be created, added and kept in
    // one expression.
    template <class T> T* add(T* product) {
        ground->addProduct(product);
        return product;
    }
    // What the refresh after an edit does to the summaries.
    void refresh() { project->update(true, false, {}); }
    // Goes through the controller, which gathers the summary anew if it is not valid. A read
    // therefore has a side effect: afterwards isValid() is true.
    template <class C> C& summary() { return controller->getInspectorCollector<C>(); }

    // Must stay declared before view: members are initialised in declaration order, and view's
    // constructor takes this context.
    CObjPointer<CViewContext> context;
    PlanView view;
};

TEST(InspectorSummaries, multiValuesTellOneValueFromMixedWithinTheirTolerance) {
    CMultiValue<float> thickness;
    thickness.addValue(0.2f);
    // Differs from 0.2 by 0.00005 and still counts as the same value; 0.2002 is 0.0002 away and
    // makes the value mixed. The float tolerance lies between those two distances.
    thickness.addValue(0.20005f);
    EXPECT_TRUE(thickness.isSingle());
    thickness.addValue(0.2002f);
    EXPECT_TRUE(thickness.isMixed());

    CMultiValue<CXColor> colour;
    colour.addValue(CXColor(1.0f, 0.0f, 0.0f, 1.0f));
    // A channel difference of 0.001 is ignored, while 1/255, about 0.0039, is one step of an 8-bit
    // channel and must be seen as another colour.
    colour.addValue(CXColor(0.999f, 0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(colour.isSingle());
    colour.addValue(CXColor(1.0f - 1.0f / 255.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(colour.isMixed());

    // Nothing seen disables, all locked disables, mixed stays editable.
    CMultiValue<bool> lock;
    // Walks through the states in order: empty gives true, {false} gives false, {false, true}
    // gives false. The separate value below covers {true}, which gives true.
    EXPECT_TRUE(lock.lockDisables());
    lock.addValue(false);
    EXPECT_FALSE(lock.lockDisables());
    lock.addValue(true);
    EXPECT_FALSE(lock.lockDisables());
    CMultiValue<bool> locked;
    locked.addValue(true);
    EXPECT_TRUE(locked.lockDisables());
}

// Each summary over a selection of the classes the model holds.
TEST(InspectorSummaries, eachSummaryGathersItsOwnClassesOfTheSelection) {
    // One row of the table: select builds the products and returns those to be selected, check
    // reads the summaries afterwards. Both get the project as a parameter because a new one is
    // made for each row.
    struct Case {
        const char* name;
        std::function<std::vector<CProduct*>(InspectedProject&)> select;
        std::function<void(InspectedProject&)> check;
    };
    const Case cases[] = {
        {"furniture of one size, one locked",
         [](InspectedProject& p) {
             CProduct* a = p.addFurniture().get();
             CProduct* b = p.addFurniture().get();
             // With one of two locked the lock value is mixed, and a mixed lock leaves the size
             // controls on, as the check expects.
             b->setLocked(true);
             return std::vector<CProduct*>{a, b};
         },
         [](InspectedProject& p) {
             // The reference stays usable for the whole check because nothing in between
             // invalidates the summary.
             auto& f = p.summary<CFurnitureCompatibleInfoCollectorVisitor>();
             EXPECT_TRUE(f.m_width.isSingle());
             EXPECT_FLOAT_EQ(f.m_width.getValue(), 1.0f);
             EXPECT_TRUE(f.m_locked.isMixed());
             EXPECT_FALSE(f.disableSizeControls());
             EXPECT_TRUE(f.m_castsShadows.isSingle());
             EXPECT_EQ(f.pictureName(false), "inspector_furniture_shadowed_pict");
             // Nothing else of the selection reaches the other panes.
             EXPECT_TRUE(p.summary<CWallInfoCollectorVisitor>().m_locked.isEmpty());
             EXPECT_TRUE(p.summary<CImageInfoCollectorVisitor>().m_locked.isEmpty());
         }},
        {"furniture with a group",
         [](InspectedProject& p) {
             // The group is gathered by the furniture summary along with the real furniture. Their
             // markers differ, and the presence of the group is enough to turn the size controls
             // off.
             CProduct* group = p.add(new CGroup(p.ground, true));
             return std::vector<CProduct*>{p.addFurniture().get(), group};
         },
         [](InspectedProject& p) {
             auto& f = p.summary<CFurnitureCompatibleInfoCollectorVisitor>();
             EXPECT_TRUE(f.m_marker.isMixed());
             EXPECT_TRUE(f.disableSizeControls());
             // A group gives no size lock of its own.
             EXPECT_TRUE(f.m_sizeLocked.isSingle());
         }},
        {"walls of nearly one thickness",
         [](InspectedProject& p) {
             // The thicknesses are 0.00005 apart, within the tolerance, so they read as one value.
             // The second wall lies 3 m away along y, which keeps the two parallel.
             return std::vector<CProduct*>{p.addWall(0.2f), p.addWall(0.20005f, 3.0f)};
         },
         [](InspectedProject& p) {
             auto& w = p.summary<CWallInfoCollectorVisitor>();
             EXPECT_TRUE(w.hasVisitedWalls());
             EXPECT_TRUE(w.m_thickness.isSingle());
             EXPECT_TRUE(w.m_parallel.isSingle());
             EXPECT_TRUE(w.m_parallel.getValue());
             // Both run 4 m: the length field shows the shorter face of the two.
             ASSERT_TRUE(w.m_minLength.isSingle());
             EXPECT_NEAR(w.m_minLength.getValue(), 4.0f, 1e-4f);
             EXPECT_TRUE(w.m_wallType.isSingle());
             EXPECT_EQ(w.m_wallType.getValue(), int(EWT_StoreyWall));
             // Storey walls have no heights of their own in the pane.
             EXPECT_TRUE(w.m_startHeight.isEmpty());
             // A moulding slot that was never set reports shape 0 as a real, enabled value. That
             // differs from index 7, which gives an empty value: no shape to show at all.
             const CControlValue<int> shape = w.mldShapeStatus(2);
             EXPECT_TRUE(shape.value.isSingle());
             EXPECT_EQ(shape.value.getValue(), 0);
             EXPECT_FALSE(shape.disabled);
             EXPECT_TRUE(w.mldShapeStatus(7).value.isEmpty());
         }},
        {"walls of different thickness, one locked",
         [](InspectedProject& p) {
             // 0.2002 against 0.2 is just beyond the tolerance, the counterpart of the case above.
             // The lock on one wall must not disable the moulding fields.
             CWall* locked = p.addWall(0.2002f, 3.0f);
             locked->setLocked(true);
             return std::vector<CProduct*>{p.addWall(0.2f), locked};
         },
         [](InspectedProject& p) {
             auto& w = p.summary<CWallInfoCollectorVisitor>();
             EXPECT_TRUE(w.m_thickness.isMixed());
             EXPECT_TRUE(w.m_locked.isMixed());
             EXPECT_FALSE(w.mldShapeStatus(0).disabled);
         }},
        {"walls with mouldings: each slot gathers the shapes and sizes of its mouldings",
         [](InspectedProject& p) {
             CWall* first = p.addWall(0.2f);
             CWall* second = p.addWall(0.2f, 3.0f);
             // Shapes 2 and 3 in the same slot make the shape mixed, yet their equal widths stay
             // single: shape and width are gathered independently.
             first->setMoulding(EMS_LeftBase, 2);
             second->setMoulding(EMS_LeftBase, 3);
             // setMoulding returns the moulding it made, so the lock is set on the moulding and
             // not on its wall. Both crowns have to be locked for the slot to be disabled; one
             // alone would leave it mixed.
             first->setMoulding(EMS_RightCrown, 1)->setLocked(true);
             second->setMoulding(EMS_RightCrown, 1)->setLocked(true);
             return std::vector<CProduct*>{first, second};
         },
         [](InspectedProject& p) {
             auto& w = p.summary<CWallInfoCollectorVisitor>();
             EXPECT_TRUE(w.mldShapeStatus(EMS_LeftBase).value.isMixed());
             EXPECT_TRUE(w.m_mouldings[EMS_LeftBase].width.isSingle()) << "both base profiles are 2 cm wide";
             const CControlValue<int> crown = w.mldShapeStatus(EMS_RightCrown);
             EXPECT_TRUE(crown.value.isSingle());
             EXPECT_EQ(crown.value.getValue(), 1);
             EXPECT_TRUE(crown.disabled) << "both are locked";
             EXPECT_EQ(w.mldShapeStatus(EMS_LeftCrown).value.getValue(), 0);
         }},
        {"nothing selected: the defaults of new walls, dimensions and smoothness",
         [](InspectedProject& p) {
             // Uses 0.3, unlike the 0.2 of the other walls here, so that the check shows the value
             // coming from the project's setting. It is set before the summary is first read.
             p.project->setDefaultWallThickness(0.3f);
             return std::vector<CProduct*>{};
         },
         [](InspectedProject& p) {
             auto& w = p.summary<CWallInfoCollectorVisitor>();
             EXPECT_FALSE(w.hasVisitedWalls());
             EXPECT_TRUE(w.m_thickness.isSingle());
             EXPECT_FLOAT_EQ(w.m_thickness.getValue(), 0.3f);
             EXPECT_TRUE(p.summary<CMeasurementInfoCollectorVisitor>().m_arrowheads.isSingle());
             auto& c = p.summary<CContourProductsCollectorVisitor>();
             // No contour product was seen, but the smoothness still has a value from the
             // defaults. The lock must hold an unlocked value too, since an empty one would make
             // lockDisables() true.
             EXPECT_TRUE(c.m_seen.isEmpty());
             EXPECT_TRUE(c.m_levelOfDetail.isSingle());
             EXPECT_FALSE(c.m_locked.lockDisables());
             EXPECT_TRUE(p.summary<CFurnitureCompatibleInfoCollectorVisitor>().m_width.isEmpty());
             // With no floor or ceiling the size controls stay off.
             EXPECT_TRUE(p.summary<CRoomSlabInfoCollectorVisitor>().disableSizeControls());
             // -1 stands for no segment, so callers must test for it before using the result as an
             // index.
             EXPECT_EQ(p.summary<CRoofInfoCollectorVisitor>().selectedSegmentBottomUpIdx(), -1);
             // The camera controls follow the 3D view's camera.
             auto& camera = p.summary<CCameraControlsInfoCollectorVisitor>();
             EXPECT_TRUE(camera.m_fromViewContext);
             EXPECT_TRUE(camera.m_projection.isSingle());
         }},
        {"a panel",
         [](InspectedProject& p) {
             // TestPanel takes the class id it reports as its last argument; here it is that of a
             // plain panel.
             return std::vector<CProduct*>{p.add(new TestPanel(p.ground, 1.0f, 0.1f, ECI_Panel))};
         },
         [](InspectedProject& p) {
             auto& c = p.summary<CContourProductsCollectorVisitor>();
             EXPECT_TRUE(c.m_seen.isSingle());
             EXPECT_TRUE(c.m_levelOfDetail.isSingle());
         }},
        {"a picture and a 3D image",
         [](InspectedProject& p) {
             CProduct* image = p.add(new CImage(p.ground, true));
             CProduct* sprite = p.add(new CSprite(p.ground, true));
             sprite->setLocked(true);
             return std::vector<CProduct*>{image, sprite};
         },
         [](InspectedProject& p) {
             // The two kinds are kept apart: the picture's lock is single and unlocked although
             // the sprite selected with it is locked, and the sprite's own summary is disabled.
             EXPECT_TRUE(p.summary<CImageInfoCollectorVisitor>().m_locked.isSingle());
             EXPECT_FALSE(p.summary<CImageInfoCollectorVisitor>().m_locked.lockDisables());
             auto& s = p.summary<C3DImageInfoCollectorVisitor>();
             EXPECT_TRUE(s.m_locked.lockDisables());
             EXPECT_TRUE(s.m_width.isSingle());
             EXPECT_TRUE(s.m_glueEnabled.isSingle());
         }},
        {"two dimensions with one note",
         [](InspectedProject& p) {
             CObjPointer<CMeasurement> a = CMeasurement::createEmptyMeasurement(p.ground, CXPoint(0, 0), 0.01f, PLAN_VIEW);
             CObjPointer<CMeasurement> b = CMeasurement::createEmptyMeasurement(p.ground, CXPoint(1, 1), 0.01f, PLAN_VIEW);
             p.ground->insertProduct(a.get(), nullptr);
             p.ground->insertProduct(b.get(), nullptr);
             // Equal notes on two separate dimensions give a single value that stays editable; the
             // text is compared by content.
             a->setTextNoteString("A");
             b->setTextNoteString("A");
             return std::vector<CProduct*>{a.get(), b.get()};
         },
         [](InspectedProject& p) {
             auto& d = p.summary<CMeasurementInfoCollectorVisitor>();
             EXPECT_TRUE(d.textNoteStatus().value.isSingle());
             EXPECT_EQ(d.textNoteStatus().value.getValue(), "A");
             EXPECT_TRUE(d.textNoteStatus().isEnabled());
             EXPECT_TRUE(d.fontColorStatus().value.isSingle());
         }},
        {"texts, one of them bold",
         [](InspectedProject& p) {
             CObjPointer<CText> a = CText::createEmptyText(p.ground, CXPoint(0, 0), 0.01f);
             CObjPointer<CText> b = CText::createEmptyText(p.ground, CXPoint(2, 0), 0.01f);
             p.ground->addProduct(a.get());
             p.ground->addProduct(b.get());
             CXTextAttributes plain;
             plain.setFontFamily("Sans");
             // Copied from plain so that the two texts differ in the bold effect alone. Bold then
             // becomes mixed, while italic, off in both, and the font family stay single.
             CXTextAttributes bold = plain;
             bold.setTextFormatEffect(CXTextAttributes::ETFE_Bold, true);
             a->getText()->setAttributedString(CXAttributedString("plain", plain));
             b->getText()->setAttributedString(CXAttributedString("bold", bold));
             return std::vector<CProduct*>{a.get(), b.get()};
         },
         [](InspectedProject& p) {
             auto& d = p.summary<C2DDrawingInfoCollectorVisitor>();
             EXPECT_EQ(d.m_texts.size(), 2u);
             EXPECT_TRUE(d.getTextFormatEffect(CXTextAttributes::ETFE_Bold).isMixed());
             EXPECT_TRUE(d.getTextFormatEffect(CXTextAttributes::ETFE_Italic).isSingle());
             // An effect number that the texts carry nothing for gives an empty value, not an
             // error.
             EXPECT_TRUE(d.getTextFormatEffect(9).isEmpty());
             EXPECT_TRUE(d.getFontFamily().value.isSingle());
             EXPECT_TRUE(d.getFontFamily().isEnabled());
         }},
        {"user cameras, one locked",
         [](InspectedProject& p) {
             // User cameras are added to the site, unlike the other products in this table, which
             // go to the ground.
             CObjPointer<CUserCamera> a(new CUserCamera(p.project->getSite(), true));
             CObjPointer<CUserCamera> b(new CUserCamera(p.project->getSite(), true));
             p.project->getSite()->addProduct(a.get());
             p.project->getSite()->addProduct(b.get());
             b->setLocked(true);
             return std::vector<CProduct*>{a.get(), b.get()};
         },
         [](InspectedProject& p) {
             auto& c = p.summary<CCameraControlsInfoCollectorVisitor>();
             // Once cameras are selected the summary describes them and no longer the 3D view's
             // camera. The position is disabled although just one camera is locked; a mixed lock
             // value would have left it editable.
             EXPECT_FALSE(c.m_fromViewContext);
             EXPECT_TRUE(c.m_elevation.isSingle());
             EXPECT_TRUE(c.m_positionDisabled);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new project for each row keeps products, selection and defaults such as the 0.3 wall
        // thickness out of the next row. As it is new, the first read in check gathers the
        // selection without a refresh.
        InspectedProject p;
        p.select(c.select(p));
        c.check(p);
    }
}

// Needs no selection: the fixture's project starts with one building of one storey, and the storey
// height is compared with that of p.ground.
TEST(InspectorSummaries, theBuildingSummaryListsStoreysWithTheCurrentOne) {
    InspectedProject p;
    auto& b = p.summary<CBuildingInfoCollectorVisitor>();
    ASSERT_EQ(b.m_buildings.size(), 1u);
    ASSERT_EQ(b.m_buildings[0].storeyTitles.size(), 1u);
    EXPECT_EQ(b.m_buildings[0].currentStoreyIndex, 0);
    EXPECT_TRUE(b.m_storeyHeight.isSingle());
    EXPECT_FLOAT_EQ(b.m_storeyHeight.getValue(), p.ground->getHeight());
}

TEST(InspectorSummaries, aRefreshAfterASelectionChangeRebuildsTheSummariesOnTheirNextRead) {
    InspectedProject p;
    CProduct* a = p.addFurniture().get();
    CProduct* b = p.addFurniture().get();
    b->setLocked(true);
    p.select({a});
    // Holds on to the summary itself, not to its collected values, so that isValid() can be asked
    // without causing a rebuild.
    auto& summary = p.controller->getInspectorSummary<CFurnitureCompatibleInfoCollectorVisitor>();
    EXPECT_FALSE(p.summary<CFurnitureCompatibleInfoCollectorVisitor>().m_locked.getValue());
    EXPECT_TRUE(summary.isValid());

    // Until a refresh the summary keeps what it gathered.
    p.select({b});
    // Both a and b are selected by now, but the kept result still knows a alone, so the lock is
    // single.
    EXPECT_TRUE(p.summary<CFurnitureCompatibleInfoCollectorVisitor>().m_locked.isSingle());
    p.refresh();
    // Has to be asked before the next read, since that read makes the summary valid again.
    EXPECT_FALSE(summary.isValid());
    // a is unlocked and b locked. The mix also shows that p.select adds to the selection; had it
    // replaced a with b, the value would be single.
    EXPECT_TRUE(p.summary<CFurnitureCompatibleInfoCollectorVisitor>().m_locked.isMixed());

    p.project->getSelection()->deselectAll();
    p.refresh();
    EXPECT_TRUE(p.summary<CFurnitureCompatibleInfoCollectorVisitor>().m_locked.isEmpty());
}

TEST(InspectorSummaries, theMaterialTableKeepsItsSelectedItemsThroughAnInvalidationWhileTheyAreSelected) {
    InspectedProject p;
    CObjPointer<CProduct> item(p.addWall(0.2f));
    p.select({item.get()});
    auto& materials = p.controller->getInspectorSummary<CMaterialSelectionCollector>();
    ASSERT_FALSE(materials.get(p.project.get()).m_items.empty());
    // Taken as a copy, because the table's item list is gathered again after the invalidation.
    const CProjectTreeItem entry = materials.get(p.project.get()).m_items.front();
    materials.get(p.project.get()).setSelectedItems({entry});
    p.controller->invalidateInspectorVisitors();
    // The summary counts as not valid, yet the get() below rebuilds it with the chosen entry still
    // in place: the rebuild carries over entries whose product is still selected.
    EXPECT_FALSE(materials.isValid());
    EXPECT_EQ(materials.get(p.project.get()).m_selectedItems.size(), 1u);
    // Once its product is no longer selected, the entry is no longer the table's either: a
    // material applied then reaches only what is selected.
    p.project->getSelection()->deselectAll();
    p.select({p.addWall(0.2f, 3.0f)});
    p.controller->invalidateInspectorVisitors();
    // The new wall brings items of its own, so the empty list of selected entries is due to the
    // old entry being dropped and not to an empty table.
    EXPECT_FALSE(materials.get(p.project.get()).m_items.empty());
    EXPECT_TRUE(materials.get(p.project.get()).m_selectedItems.empty());
    // The building summary starts anew with the structure.
    p.summary<CBuildingInfoCollectorVisitor>();
    // The read above made the building summary valid. Without it, the check below could pass even
    // if this call did nothing.
    p.controller->invalidateBuildingInfoCollector();
    EXPECT_FALSE(p.controller->getInspectorSummary<CBuildingInfoCollectorVisitor>().isValid());
}

TEST(InspectorSummaries, theDrawingSummaryNeedsAnActive2DView) {
    InspectedProject p;
    CObjPointer<CText> text = CText::createEmptyText(p.ground, CXPoint(0, 0), 0.01f);
    p.ground->addProduct(text.get());
    p.select({text.get()});
    // Cleared before the summary is first read. The text is selected, yet without a 2D view it is
    // not gathered.
    p.controller->m_view = nullptr;
    auto& d = p.summary<C2DDrawingInfoCollectorVisitor>();
    EXPECT_TRUE(d.m_locked.isEmpty());
    EXPECT_TRUE(d.m_texts.empty());
    // Having no text to show does not mark the font field as disabled.
    EXPECT_FALSE(d.getFontFamily().disabled);
}

TEST(InspectorSummaries, materialEditsOfTheSelectionAreRefusedWithoutAStep) {
    InspectedProject p;
    p.select({p.addFurniture().get()});
    // Ending the pass and emptying the stack discards what building the scene recorded, so
    // canUndo() at the end speaks for the refused edit alone.
    p.endPass();
    p.stack().removeAllActions();
    EXPECT_FALSE(p.controller->setValueForPropertyKey(EMI_MaterialTransform, 163, 0.5f));
    // The test never read the material table itself, so the refused call must have gathered it.
    // Even so it counts no update and leaves no undo step.
    EXPECT_TRUE(p.controller->getInspectorSummary<CMaterialSelectionCollector>().isValid());
    EXPECT_EQ(p.controller->m_updates, 0);
    p.endPass();
    EXPECT_FALSE(p.stack().canUndo());
}

// The products each inspector group edits.
TEST(InspectorSummaries, inspectorGroupsGatherTheirSelectedProducts) {
    InspectedProject p;
    CProduct* furniture = p.addFurniture().get();
    CProduct* group = p.add(new CGroup(p.ground, true));
    // The class id passed to each TestPanel decides which groups find it. One simple class can
    // thus stand for stairs, roofs and the rest.
    CProduct* panel = p.add(new TestPanel(p.ground, 1.0f, 0.1f, ECI_Panel));
    CProduct* wallPanel = p.add(new TestPanel(p.ground, 1.0f, 0.1f, ECI_WallPanel));
    CProduct* wall = p.addWall(0.2f);
    // Stand-ins of the parts the groups gather.
    CProduct* filling = p.add(new TestPanel(p.ground, 1.0f, 0.1f, ECI_OpenFilling));
    CProduct* stairs = p.add(new TestPanel(p.ground, 1.0f, 0.1f, ECI_Stairs));
    CProduct* roof = p.add(new TestPanel(p.ground, 1.0f, 0.1f, ECI_Roof));
    CProduct* moulding = p.add(new TestPanel(p.ground, 1.0f, 0.1f, ECI_Moulding));
    p.select({furniture, group, panel, wallPanel, wall, filling, stairs, roof, moulding});
    struct Case {
        unsigned group;
        std::vector<CProduct*> products;
    };
    // Groups overlap: the furniture is found by 1001, 1002 and 1009, and 1018 finds all six
    // TestPanels whatever their id. A plain class id such as ECI_Wall works as a group as well.
    // 1014 gives the ground, which was not selected itself.
    const Case cases[] = {
        {1001, {furniture}},
        {1002, {furniture, group}},
        {1009, {furniture}},
        {1003, {filling}},
        {1004, {stairs}},
        {1005, {roof}},
        {1006, {moulding}},
        // The stand-ins are panels too.
        {1018, {panel, wallPanel, filling, stairs, roof, moulding}},
        {1017, {wallPanel}},
        {ECI_Wall, {wall}},
        {1014, {p.ground}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        std::vector<CProduct*> found;
        for (const auto& product : p.project->getAllSelectedWithMultiId(c.group, false))
            found.push_back(product.get());
        // Compares whole vectors, so the order counts too: products must come in the order in
        // which they were created and selected above.
        EXPECT_EQ(found, c.products);
    }
}

} // namespace
} // namespace quillotest

namespace quillotest {
namespace {

// Adds a slab with a 2 by 3 rectangle as its outline, the source of the width 2 and depth 3
// checked below. The caller gets a CObjPointer and can go on changing the slab after it has been
// added.
CObjPointer<CRoomSlab> addRoomSlab(InspectedProject& p, ERoomSlabType type, float thickness) {
    auto shape = std::make_shared<CXBezierPath>();
    shape->appendBezierPathWithRect(CXRect(0, 0, 2, 3));
    CObjPointer<CRoomSlab> slab = CRoomSlab::createSlabFromShape(p.ground, type, Ogre::Vector3::ZERO, shape);
    slab->setThickness(thickness);
    p.ground->addProduct(slab.get());
    return slab;
}

TEST(InspectorSummaries, floorsOpeningsAndPanelsGatherTheirMeasuresAndPictures) {
    InspectedProject p;
    // Nothing of the kind selected: the floor pane's size controls are off.
    EXPECT_TRUE(p.summary<CRoomSlabInfoCollectorVisitor>().disableSizeControls());
    // 0 is the picture for no opening at all; a door alone gives 1 further down.
    EXPECT_EQ(p.summary<CDoorWindowOpeningInfoCollectorVisitor>().pictureIndex(), 0);

    CObjPointer<CRoomSlab> floor = addRoomSlab(p, ERST_Floor, 0.2f);
    CObjPointer<CRoomSlab> ceiling = addRoomSlab(p, ERST_Ceiling, 0.2f);
    CObjPointer<COpening> door = addOpeningWithFilling(p.ground, ECI_Door, Ogre::Vector3(1, 0, 0));
    CObjPointer<CWallPanel> panel = CWallPanel::createEmptyWallPanel(p.ground, 1.0f, Ogre::Vector3(1, 0, 1), 0.05f);
    p.ground->addProduct(panel.get());
    // One selection serves four panes: each summary below must pick its own products from it and
    // ignore the others.
    p.select({floor.get(), ceiling.get(), door.get(), panel.get()});
    // Needed because the reads at the top already gathered the slab and opening summaries with
    // nothing selected; they would be returned again unchanged.
    p.refresh();

    const auto& slabs = p.summary<CRoomSlabInfoCollectorVisitor>();
    EXPECT_TRUE(slabs.m_isFloor.isMixed());
    EXPECT_EQ(slabs.pictureIndex(), 1) << "a floor and a ceiling";
    // Floor and ceiling share one outline, so the sizes agree and stay single even though the
    // kinds are mixed.
    EXPECT_TRUE(slabs.m_width.isSingle());
    EXPECT_NEAR(slabs.m_width.getValue(), 2.0f, 1e-4f);
    EXPECT_NEAR(slabs.m_depth.getValue(), 3.0f, 1e-4f);
    EXPECT_FALSE(slabs.disableSizeControls());

    const auto& openings = p.summary<CDoorWindowOpeningInfoCollectorVisitor>();
    EXPECT_EQ(openings.pictureIndex(), 1) << "a door only";
    EXPECT_NEAR(openings.m_width.getValue(), door->getWidth(), 1e-4f);
    EXPECT_TRUE(openings.m_doorLocked.isSingle());
    EXPECT_FALSE(openings.m_locked.lockDisables());

    const auto& panels = p.summary<CWallPanelInfoCollectorVisitor>();
    EXPECT_TRUE(panels.m_thickness.isSingle());
    EXPECT_NEAR(panels.m_thickness.getValue(), 0.05f, 1e-4f);

    // A ceiling alone of negative thickness and a locked floor.
    p.project->getSelection()->deselectAll();
    // The index expected below depends on the thickness the ceiling reports after this call: 2 if
    // it is below zero, 3 if it is not.
    ceiling->setThickness(-0.1f);
    p.select({ceiling.get()});
    p.refresh();
    EXPECT_EQ(p.summary<CRoomSlabInfoCollectorVisitor>().pictureIndex(), ceiling->getThickness() < 0 ? 2 : 3);
    p.project->getSelection()->deselectAll();
    floor->setLocked(true);
    // The floor alone is selected, so its lock is the single value true and turns the size
    // controls off. With an unlocked slab beside it the lock would be mixed.
    p.select({floor.get()});
    p.refresh();
    EXPECT_TRUE(p.summary<CRoomSlabInfoCollectorVisitor>().disableSizeControls());
}

} // namespace
} // namespace quillotest

namespace quillotest {
namespace {

TEST(InspectorSummaries, aRoofSegmentShowsItsBuiltHeightWhenNoneIsGivenOrBothAgree) {
    using Info = CRoofInfoCollectorVisitor::SegmentInfo;
    // Builds a segment from the heights given by the user and the heights as built. An empty list
    // leaves that value empty, and several different numbers make it mixed.
    const auto info = [](std::vector<float> given, std::vector<float> built) {
        Info i;
        for (float v : given)
            i.m_height.addValue(v);
        for (float v : built)
            i.m_effectiveHeight.addValue(v);
        return i;
    };
    // The rows in turn: no given height shows the built one; passing true shows it even for 1.0
    // against 0.0; passing false does not. A gap of 0.00005 counts as agreement and 0.001 does
    // not. Given heights of 1.0 and 2.0 are mixed and so agree with nothing.
    EXPECT_TRUE(info({}, {2.0f}).shownHeightIsEffectiveHeight(false));
    EXPECT_TRUE(info({1.0f}, {0.0f}).shownHeightIsEffectiveHeight(true));
    EXPECT_FALSE(info({1.0f}, {0.0f}).shownHeightIsEffectiveHeight(false));
    EXPECT_TRUE(info({1.0f}, {1.00005f}).shownHeightIsEffectiveHeight(false));
    EXPECT_FALSE(info({1.0f}, {1.001f}).shownHeightIsEffectiveHeight(false));
    EXPECT_FALSE(info({1.0f, 2.0f}, {1.0f}).shownHeightIsEffectiveHeight(false));
}

} // namespace
} // namespace quillotest

namespace quillotest {
namespace {

TEST(InspectorSummaries, theMaterialTableListsTheSelectionsEntriesAndGivesThemAMaterial) {
    InspectedProject p;
    CWall* wall = p.addWall(0.2f);
    // Fills four real material slots, although the table lists two entries, so both sides start
    // with the same material whichever real slot each one maps to.
    for (unsigned slot = 0; slot < 4; ++slot)
        wall->setMaterialNameAt(slot, "Plaster");
    p.select({wall});
    p.endPass();
    p.stack().removeAllActions();

    // A table of the test's own, separate from the controller's. It is empty until
    // visitForInspector has gathered the selection.
    CMaterialSelectionCollector table;
    table.visitForInspector(p.project.get());
    ASSERT_EQ(table.m_items.size(), 2u) << "the wall's two sides";
    CTextureTransformMultiValue transforms = table.getSelectionTextureTransform();
    EXPECT_TRUE(transforms.m_sizeU.isSingle());
    EXPECT_TRUE(transforms.m_flag.isSingle());
    EXPECT_FALSE(transforms.m_flag.getValue()) << "the wall is not locked";
    // Both sides carry Plaster, so the entry counts itself and the other side. After one side
    // turns to brick the same call gives 1.
    EXPECT_EQ(table.getSimilarMaterials(table.m_items[0]).size(), 2u);

    // The selected entry alone takes the material, as one step.
    table.setSelectedItems({table.m_items[1]});
    const CTextureTransform plain{1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(table.applyMaterialToSelection(p.project.get(), "brick", plain));
    // Entries carry virtual indices, one per visible side, while the wall stores names under real
    // ones. The index must be converted before a name is looked up.
    const unsigned side1 = wall->getRealMaterialIndexFromVirtual(table.m_items[1].getMaterialIndex());
    const unsigned side0 = wall->getRealMaterialIndexFromVirtual(table.m_items[0].getMaterialIndex());
    EXPECT_EQ(wall->getMaterialNameAt(side1), "brick");
    EXPECT_EQ(wall->getMaterialNameAt(side0), "Plaster");
    table.setSelectedItems({});
    transforms = table.getSelectionTextureTransform();
    EXPECT_EQ(table.getSimilarMaterials(table.m_items[0]).size(), 1u);
    p.endPass();
    p.stack().undo();
    EXPECT_EQ(wall->getMaterialNameAt(side1), "Plaster");
}

// The material table's fields: one member of the selected entries' transforms, rounded, the other
// tile side following with the aspect kept; locked products and bad values change nothing.
TEST(InspectorSummaries, theMaterialTableSetsOneTransformMemberOfItsSelectedEntries) {
    InspectedProject p;
    CWall* wall = p.addWall(0.2f);
    for (unsigned slot = 0; slot < 4; ++slot)
        wall->setMaterialNameAt(slot, "Plaster");
    p.select({wall});
    p.endPass();
    p.stack().removeAllActions();
    CMaterialSelectionCollector table;
    table.visitForInspector(p.project.get());
    ASSERT_EQ(table.m_items.size(), 2u);
    const unsigned side0 = wall->getRealMaterialIndexFromVirtual(table.m_items[0].getMaterialIndex());
    const unsigned side1 = wall->getRealMaterialIndexFromVirtual(table.m_items[1].getMaterialIndex());
    const CTextureTransform start{0.5f, 0.25f, 0.0f, 0.0f, 0.0f};
    // No entry is selected in the table yet, so the transform goes to both sides. The loop relies
    // on this when it compares side 0 with start.
    ASSERT_TRUE(table.applyMaterialToSelection(p.project.get(), "Plaster", start));
    p.endPass();
    p.stack().removeAllActions();
    // Taken after the starting transform is in place and its step removed, so each undo in the
    // loop must lead back to exactly this text.
    const std::string before = documentOf(*p.project);
    table.setSelectedItems({table.m_items[1]});

    struct Case {
        int key;
        float value;
        bool keep;
        CTextureTransform expected;
    };
    // Each row starts again from tile sizes 0.5 and 0.25. Key 85 sets U: 1.00049 is rounded to
    // 1.0. With the aspect kept, U doubles and V follows to 0.5. Key 86 sets V: halving it to
    // 0.125 takes U to 0.25. Offsets round to three decimals, -0.3336 to -0.334, and the rotation
    // to a whole number, 29.6 to 30.
    const Case cases[] = {
        {85, 1.00049f, false, {1.0f, 0.25f, 0.0f, 0.0f, 0.0f}},
        {85, 1.0f, true, {1.0f, 0.5f, 0.0f, 0.0f, 0.0f}},
        {86, 0.125f, true, {0.25f, 0.125f, 0.0f, 0.0f, 0.0f}},
        {89, -0.3336f, false, {0.5f, 0.25f, -0.334f, 0.0f, 0.0f}},
        {90, 2.0f, false, {0.5f, 0.25f, 0.0f, 2.0f, 0.0f}},
        {93, 29.6f, false, {0.5f, 0.25f, 0.0f, 0.0f, 30.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Starts as true so that the check shows the call clearing it on success.
        bool beep = true;
        ASSERT_TRUE(table.setSelectionTextureTransformProperty(p.project.get(), EPropertyKey(c.key), c.value, c.keep, &beep));
        EXPECT_FALSE(beep);
        const CTextureTransform& got = wall->getMaterialTransform(side1);
        EXPECT_NEAR(got.m_tileSizeU, c.expected.m_tileSizeU, 1e-5f);
        EXPECT_NEAR(got.m_tileSizeV, c.expected.m_tileSizeV, 1e-5f);
        EXPECT_NEAR(got.m_offsetU, c.expected.m_offsetU, 1e-5f);
        EXPECT_NEAR(got.m_offsetV, c.expected.m_offsetV, 1e-5f);
        EXPECT_NEAR(got.m_rotation, c.expected.m_rotation, 1e-5f);
        EXPECT_EQ(wall->getMaterialTransform(side0), start) << "the entry not selected";
        p.endPass();
        ASSERT_TRUE(p.stack().canUndo());
        p.stack().undo();
        EXPECT_EQ(firstDifference(before, documentOf(*p.project)), "");
    }

    // The kept aspect would push the other side below 0.01: the entry keeps its transform.
    bool beep = false;
    // U going from 0.5 to 0.015 would scale V from 0.25 to 0.0075, under the limit of 0.01. The
    // edit is refused as a whole, U included, and the beep is raised.
    EXPECT_FALSE(table.setSelectionTextureTransformProperty(p.project.get(), EPropertyKey(85), 0.015f, true, &beep));
    EXPECT_TRUE(beep);
    // Neither value may reach a transform. These calls pass no beep pointer, so the function must
    // cope with null there.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        EXPECT_FALSE(table.setSelectionTextureTransformProperty(p.project.get(), EPropertyKey(89), bad, false, nullptr));
    EXPECT_FALSE(table.setSelectionTextureTransformProperty(p.project.get(), EPropertyKey(163), 1.0f, false, nullptr));
    // The table was gathered while the wall was unlocked, so the lock has to be looked up at the
    // time of the edit.
    wall->setLocked(true);
    EXPECT_FALSE(table.setSelectionTextureTransformProperty(p.project.get(), EPropertyKey(90), 1.0f, false, nullptr));
    p.endPass();
    // Covers all the refusals above at once: none left an undo step, and the transform is still
    // the starting one.
    EXPECT_FALSE(p.stack().canUndo());
    EXPECT_EQ(wall->getMaterialTransform(side1), start);
}

TEST(InspectorSummaries, aPickedMaterialGoesToTheSelectionWithoutItsReflectionSuffix) {
    InspectedProject p;
    CWall* wall = p.addWall(0.2f);
    for (unsigned slot = 0; slot < 4; ++slot)
        wall->setMaterialNameAt(slot, "Plaster");
    p.select({wall});
    p.endPass();
    p.stack().removeAllActions();

    const CTextureTransform plain{1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    // Goes through the controller with no table entry chosen, so the material reaches both sides
    // of the selected wall, with the suffix cut from the name.
    p.controller->pickHoveredOverMaterial("brick/_reflection", plain);
    p.endPass();
    for (unsigned side = 0; side < 2; ++side)
        EXPECT_EQ(wall->getMaterialNameAt(wall->getRealMaterialIndexFromVirtual(side)), "brick") << side;
    ASSERT_TRUE(p.stack().canUndo());
    p.stack().undo();
    EXPECT_EQ(wall->getMaterialNameAt(wall->getRealMaterialIndexFromVirtual(0)), "Plaster");
    EXPECT_FALSE(p.stack().canUndo()) << "one step";
}

} // namespace
} // namespace quillotest

namespace quillotest {
namespace {

// A material dropped on one entry of the material table: with Alt it reaches every similar entry
// of the project, selected product or not, a reflective variant counting as its base; without
// it the selected entries when the target is one of them, else the target alone. One step each.
TEST(InspectorSummaries, aMaterialDroppedOnOneEntryReachesTheEntriesItsGestureNames) {
    InspectedProject p;
    CWall* shown = p.addWall(0.2f);
    CWall* other = p.addWall(0.2f, 3.0f);
    // Side 0 and side 1 become Plaster and Brick on the selected wall, Tiles and the reflective
    // Plaster variant on the other. Similar plaster thus sits on different sides of different
    // walls.
    for (unsigned v = 0; v < 2; ++v) {
        shown->setMaterialNameAt(shown->getRealMaterialIndexFromVirtual(v), v ? "Brick" : "Plaster");
        other->setMaterialNameAt(other->getRealMaterialIndexFromVirtual(v), v ? "Plaster/2/_reflection" : "Tiles");
    }
    p.select({shown});
    p.endPass();
    p.stack().removeAllActions();
    CMaterialSelectionCollector table;
    table.visitForInspector(p.project.get());
    ASSERT_EQ(table.m_items.size(), 2u);
    const auto side = [](CWall* wall, unsigned virtualSlot) {
        return wall->getMaterialNameAt(wall->getRealMaterialIndexFromVirtual(virtualSlot));
    };
    // Copies, because the table is gathered again at the end of each round and these entries are
    // used through the whole test.
    const CProjectTreeItem plaster = table.m_items[0], brick = table.m_items[1];
    ASSERT_EQ(side(shown, plaster.getMaterialIndex()), "Plaster");
    ASSERT_EQ(side(shown, brick.getMaterialIndex()), "Brick");
    EXPECT_EQ(CMaterialSelectionCollector::getSimilarMaterialsInProject(p.project.get(), plaster).size(), 2u)
        << "the unselected wall's reflective plaster counts";
    EXPECT_TRUE(CMaterialSelectionCollector::getSimilarMaterialsInProject(nullptr, plaster).empty());

    struct Case {
        const char* what;
        std::vector<CProjectTreeItem> selected;
        CProjectTreeItem target;
        bool similar;
        // The shown wall's sides 0 and 1 and the other wall's side 1 afterwards.
        const char* expected[3];
    };
    // With similar set, the plaster on both walls turns to Stone and Brick stays. Without it, a
    // target among the selected entries changes both of those; a target outside them changes
    // alone, and the selected plaster is left as it was. The other wall is untouched in both of
    // these cases.
    const Case cases[] = {
        {"alt onto plaster", {}, plaster, true, {"Stone", "Brick", "Stone"}},
        {"onto a selected entry", {plaster, brick}, brick, false, {"Stone", "Stone", "Plaster/2/_reflection"}},
        {"onto an unselected entry", {plaster}, brick, false, {"Plaster", "Stone", "Plaster/2/_reflection"}},
    };
    const CTextureTransform plain{1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    for (const Case& c : cases) {
        table.setSelectedItems(c.selected);
        ASSERT_TRUE(table.applyMaterialToItem(p.project.get(), "Stone", &plain, c.target, c.similar)) << c.what;
        p.endPass();
        EXPECT_EQ(side(shown, 0), c.expected[0]) << c.what;
        EXPECT_EQ(side(shown, 1), c.expected[1]) << c.what;
        EXPECT_EQ(side(other, 1), c.expected[2]) << c.what;
        ASSERT_TRUE(p.stack().canUndo());
        p.stack().undo();
        // The first case changes two walls, one of them not selected, and must still be taken back
        // by a single undo.
        EXPECT_FALSE(p.stack().canUndo()) << c.what << ": one step";
        EXPECT_EQ(side(shown, 0), "Plaster");
        EXPECT_EQ(side(other, 1), "Plaster/2/_reflection");
        // Gathers the entries again from the restored walls, so the next round does not start from
        // a table filled before the edit.
        table.visitForInspector(p.project.get());
    }
    EXPECT_FALSE(table.applyMaterialToItem(p.project.get(), "", &plain, brick, false)) << "no material";
    // A default-made entry names no product, so the call has nothing to change: it returns false
    // and adds no step.
    EXPECT_FALSE(table.applyMaterialToItem(p.project.get(), "Stone", &plain, CProjectTreeItem(), false));
    EXPECT_FALSE(p.stack().canUndo());
}

} // namespace
} // namespace quillotest
