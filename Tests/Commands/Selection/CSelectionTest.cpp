/*
 * Exercises CSelection on a project with one building and one storey: which product is the main
 * one, how options, selection kind and changed mark follow the set, and which commands the
 * selected products allow. The rule tests are tables in which a row selects its products,
 * replacing those of the row before, and compares the answers. Piece stands in for classes where
 * the class id is enough; real walls, texts, cameras and groups are built where more is needed.
 * The selection belongs to the project, so all steps of a test work on the same one.
 */
#include "Core/Commands/Selection/CSelection.h"

#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Annotations/CCompass.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Annotations/CSprite.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Elements/CPlanarTerrain.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Walls/CWall.h"
#include "Tests/Model/Products/ProductDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace quillotest {
namespace {

// An element of any class that can be grouped, with material slots of the test's choosing.
class Piece : public CElement {
public:
    explicit Piece(CSpatialStructure* parent, EClassIdentification classId = ECI_Furniture)
        : CElement(parent, true), m_classId(classId) {}
    // A Piece given ECI_Wall passes the class checks for walls but is no CWall. Tests that need a
    // wall's geometry build a real one.
    bool isKindOf(EClassIdentification id) const override { return id == m_classId || CElement::isKindOf(id); }
    EClassIdentification getClassId() const override { return m_classId; }
    bool canBeGrouped() const override { return true; }
    void giveMaterials(const std::vector<std::string>& names) {
        // Each name goes in at the present slot count, that is at the end, so the slots follow the
        // order of the names.
        for (const std::string& name : names)
            insertMaterialNameAt(getMaterialNamesCount(), name, nullptr);
    }
    EClassIdentification m_classId;
};

// A project whose site holds a building with one storey.
class Selection : public ::testing::Test {
protected:
    // The reference is bound to the selection owned by the project, so project has to stay
    // declared ahead of selection. Building and storey are built with their parent and then also
    // listed in it.
    Selection() : project(new CProject(nullptr, CProject::SKY_None)), selection(*project->getSelection()) {
        building = new CBuilding(project->getSite(), true);
        project->getSite()->addProduct(building.get());
        storey = new CBuildingStorey(building.get(), true, 0.0f);
        building->addProduct(storey.get());
    }

    // Builds the product and lists it in its parent. A product that should have no parent has to
    // be created without this helper.
    template <class T, class... Args> CObjPointer<T> add(CSpatialStructure* parent, Args&&... args) {
        CObjPointer<T> product(new T(parent, std::forward<Args>(args)...));
        parent->addProduct(product.get());
        return product;
    }
    CObjPointer<Piece> piece(EClassIdentification classId = ECI_Furniture) { return add<Piece>(storey.get(), classId); }
    // Returns the pointer it was given, so a product can be made and locked in one expression. It
    // is the product itself that changes, not a copy.
    CObjPointer<CProduct> locked(CObjPointer<CProduct> product) {
        product->setLocked(true);
        return product;
    }
    // Replaces the whole selection, so the rows of a table do not build on each other. The first
    // product listed becomes the main one.
    void select(const std::vector<CObjPointer<CProduct>>& products) { selection.setSelectedProducts(products); }
    // Gives the products in the order they were selected, so one comparison with a Products list
    // checks both the set and its order.
    std::vector<CObjPointer<CProduct>> sorted() const {
        std::vector<CObjPointer<CProduct>> products;
        selection.getSortedSelectedProducts(products);
        return products;
    }

    std::unique_ptr<CProject> project;
    CSelection& selection;
    CObjPointer<CBuilding> building;
    CObjPointer<CBuildingStorey> storey;
};

using Products = std::vector<CObjPointer<CProduct>>;

TEST_F(Selection, theMainProductIsTheFirstSelectedUntilReselectedOrDeselected) {
    CObjPointer<CProduct> a = piece(), b = piece(), c = piece();
    selection.selectProduct(a);
    selection.selectProduct(b);
    selection.selectProduct(c);
    EXPECT_EQ(selection.getMainProduct(), a.get());
    EXPECT_EQ(sorted(), (Products{a, b, c}));
    EXPECT_TRUE(b->hasStateFlags(CProduct::SF_Selected));

    // Selecting again moves only the main product; the order of selection stays.
    selection.clearChanged();
    selection.selectProduct(c);
    EXPECT_EQ(selection.getMainProduct(), c.get());
    EXPECT_EQ(sorted(), (Products{a, b, c}));
    EXPECT_TRUE(selection.isChanged());

    // The main product's successor is the lowest address left, not the next one selected.
    selection.deselectProduct(c);
    // Either a or b may have the lower address, as both come from the heap, so the expected
    // product is worked out at run time.
    EXPECT_EQ(selection.getMainProduct(), std::min(a.get(), b.get()));
    EXPECT_FALSE(c->hasStateFlags(CProduct::SF_Selected));
    EXPECT_EQ(selection.selectionCount(), 2);

    selection.deselectAll();
    EXPECT_TRUE(selection.isSelectionEmpty());
    EXPECT_EQ(selection.getMainProduct(), nullptr);
    EXPECT_FALSE(a->hasStateFlags(CProduct::SF_Selected));
    // Sequence numbers restart: the order is that of the new selection.
    selection.selectProduct(c);
    selection.selectProduct(a);
    EXPECT_EQ(sorted(), (Products{c, a}));
    // The list replaces {c, a} and sets a new order: b leads and becomes the main product,
    // although c was already selected.
    selection.setSelectedProducts({b, c});
    EXPECT_EQ(sorted(), (Products{b, c}));
    EXPECT_EQ(selection.getMainProduct(), b.get());
}

TEST_F(Selection, theChangedMarkFollowsEveryChangeOfSetOrOption) {
    CObjPointer<CProduct> a = piece(), outside = piece();
    // The rows run in order on one selection and depend on each other: the option rows need a to
    // be selected by the first. A newly selected product has option -1, so setting -1 changes
    // nothing. The last row clears a selection that the row before has already emptied, and that
    // still sets the mark.
    const struct {
        const char* what;
        std::function<void()> change;
        bool marks;
    } cases[] = {
        {"select", [&] { selection.selectProduct(a); }, true},
        {"same option", [&] { selection.setSelProductOpt(a.get(), -1); }, false},
        {"new option", [&] { selection.setSelProductOpt(a.get(), 4); }, true},
        {"option of an unselected product", [&] { selection.setSelProductOpt(outside.get(), 2); }, false},
        {"deselect an unselected product", [&] { selection.deselectProduct(outside); }, false},
        {"deselect", [&] { selection.deselectProduct(a); }, true},
        {"clear", [&] { selection.deselectAll(); }, true},
    };
    for (const auto& c : cases) {
        // Reset before each change, so the mark tells of this row alone; otherwise the first
        // select would leave it set for all the others.
        selection.clearChanged();
        c.change();
        EXPECT_EQ(selection.isChanged(), c.marks) << c.what;
    }
    // The option 2 set on this product above was ignored, because it was not selected; it reads 0.
    EXPECT_EQ(selection.getSelProductOpt(outside.get()), 0);
}

TEST_F(Selection, optionWordsReadAsPartsSegmentsAndSides) {
    CObjPointer<CProduct> wall = piece(ECI_Wall), opening = piece(ECI_Opening), roofSide = piece(ECI_RoofSide),
                          chair = piece(), track = add<CMovieTrack>(storey.get(), true);
    select({wall, opening, roofSide, chair, track});
    // A freshly selected product has option -1, which stands for no part chosen.
    EXPECT_EQ(selection.getSelProductOpt(wall.get()), -1);
    EXPECT_EQ(selection.getSelMovieOpt(track.get()), -1);
    EXPECT_EQ(selection.getSelRoofSideSegment(roofSide.get(), 6), 6) << "nothing chosen: the default";
    selection.setSelRoofSideSegment(roofSide.get(), 3);
    // The expected numbers fit an option of 5 * segment + part. From -1 the part starts at 0, so
    // segment 3 gives 15.
    EXPECT_EQ(selection.getSelProductOpt(roofSide.get()), 15);
    selection.setSelProductOpt(roofSide.get(), 7);
    selection.setSelRoofSideSegment(roofSide.get(), 3);
    // Option 7 is segment 1 with part 2. Choosing segment 3 changes the segment and keeps the
    // part, so the result is 3 * 5 + 2 = 17.
    EXPECT_EQ(selection.getSelProductOpt(roofSide.get()), 17);
    EXPECT_EQ(selection.getSelRoofSideSegment(roofSide.get(), 6), 3);
    selection.setSelMovieOpt(track.get(), 2);
    EXPECT_EQ(selection.getSelMovieOpt(track.get()), 2);
    selection.setSelProductPart(wall.get(), 1);
    EXPECT_EQ(selection.getSelProductPart(wall.get()), 1);

    // How an option reads as a side depends on the class. A wall's option is the side itself. An
    // opening reads 0 and 2 as side 1, 1 and 3 as side 0, and 5 as none. A roof side goes by the
    // part within its segment: 15 and 16 are parts 0 and 1, while 17 is part 2 and no side. The
    // chair has no sides and gives -1.
    const struct {
        CProduct* product;
        int64_t option;
        int side;
    } sides[] = {{wall.get(), -1, -1},    {wall.get(), 0, 0},       {wall.get(), 1, 1},       {opening.get(), 0, 1},
                 {opening.get(), 1, 0},   {opening.get(), 2, 1},    {opening.get(), 3, 0},    {opening.get(), 5, -1},
                 {opening.get(), -1, -1}, {roofSide.get(), 15, 0},  {roofSide.get(), 16, 1},  {roofSide.get(), 17, -1},
                 {roofSide.get(), -1, -1}, {chair.get(), 1, -1}};
    for (const auto& c : sides) {
        selection.setSelProductOpt(c.product, c.option);
        EXPECT_EQ(selection.getSelProductSide(c.product), c.side) << c.product->getClassId() << " " << c.option;
    }

    // Unselected products read 0, which each class then reads as its side.
    selection.deselectAll();
    EXPECT_EQ(selection.getSelProductSide(wall.get()), 0);
    EXPECT_EQ(selection.getSelProductSide(opening.get()), 1);
    // Segment 0 and not the default 6: the default answers for the option -1 of a selected
    // product, while an unselected one reads 0.
    EXPECT_EQ(selection.getSelRoofSideSegment(roofSide.get(), 6), 0);
    EXPECT_EQ(selection.getSelMovieOpt(track.get()), 0);
}

TEST_F(Selection, aRoomSelectionIsClearedByAnyChangeOfTheSet) {
    CObjPointer<CProduct> wall = piece(ECI_Wall), other = piece(ECI_Wall), chair = piece();
    selection.setSelectedProductsAsRoomSelection({wall, other}, 3);
    EXPECT_EQ(selection.getSelectionKind(), CSelection::ESK_Room);
    EXPECT_EQ(selection.getRoomHint(), 3);
    EXPECT_EQ(selection.getFirstInspectingProduct(), wall);

    selection.selectProduct(chair);
    // Selecting another product does not extend a room selection. Both walls leave, and the chair
    // remains as an ordinary selection without a room hint.
    EXPECT_EQ(sorted(), (Products{chair}));
    EXPECT_EQ(selection.getSelectionKind(), CSelection::ESK_Ordinary);
    EXPECT_EQ(selection.getRoomHint(), -1);

    selection.setSelectedProductsAsRoomSelection({wall, other}, -1);
    EXPECT_EQ(selection.getSelProductOpt(wall.get()), -1) << "no room, no parts";
    // Taking one wall out of a room selection empties it, so the other wall goes as well.
    selection.deselectProduct(wall);
    EXPECT_TRUE(selection.isSelectionEmpty());

    selection.setSelectedProductsAsArcWallSelection({chair, wall});
    EXPECT_EQ(selection.getSelectionKind(), CSelection::ESK_ArcWall);
    // The chair is first in the list, yet the wall is the one to inspect, so the order does not
    // decide for an arc wall selection.
    EXPECT_EQ(selection.getFirstInspectingProduct(), wall);
    selection.setSelectedProductAsContourProductSelection(chair);
    EXPECT_EQ(selection.getSelectionKind(), CSelection::ESK_ContourProduct);
    EXPECT_EQ(sorted(), (Products{chair}));
    EXPECT_EQ(selection.getFirstInspectingProduct(), chair);
}

TEST_F(Selection, selectAllTakesVisibleUnlockedProductsAndPlanGuidesOnly) {
    // Of five candidates two are taken: hidden fails for its visibility, fixed for its lock and
    // elevationGuide for its view.
    CObjPointer<CProduct> visible = piece(), hidden = piece(), fixed = locked(piece());
    hidden->setVisible(false);
    CObjPointer<CLayoutGuide> planGuide(new CLayoutGuide(storey.get(), true)),
        elevationGuide(new CLayoutGuide(storey.get(), true));
    // Guides go into the storey by addAuxiliaryProduct and not addProduct, so selectAll has to
    // take in both sorts.
    storey->addAuxiliaryProduct(planGuide.get());
    storey->addAuxiliaryProduct(elevationGuide.get());
    CAuxProdViewBinding elevation;
    elevation.m_viewType = ELEVATION_VIEW;
    elevationGuide->setViewBinding(elevation);

    selection.selectAll(storey.get(), false);
    EXPECT_EQ(sorted(), (Products{visible, planGuide}));
    // Without a structure there is nothing to take, and the previous selection is dropped rather
    // than kept.
    selection.selectAll(nullptr, true);
    EXPECT_TRUE(selection.isSelectionEmpty());
}

TEST_F(Selection, lookupsFollowTheMainProductAndTheOrderOfSelection) {
    CObjPointer<CProduct> chair = piece(), table = piece(), text = add<CText>(storey.get(), true);
    CObjPointer<CProduct> camera = add<CCamera>(storey.get(), CCamera::ECDT_North, true);
    select({text, table, chair});
    // The main product is a text and does not match, so the search goes on in order of selection.
    // It finds table, which was selected before chair though created after it.
    EXPECT_EQ(selection.getFirstSelectedWithClassId(ECI_Furniture, false), table);
    EXPECT_EQ(selection.getAllSelectedWithClassId(ECI_Element, false), (Products{table, chair}));
    EXPECT_EQ(selection.getAllSelectedWithClassId(ECI_Element, true), Products{});
    // Two selected products are furniture, so there is no single one and the answer is null, not
    // the first match.
    EXPECT_EQ(selection.getSingleSelectedWithClassId(ECI_Furniture), nullptr);
    EXPECT_TRUE(selection.areAllSelectedOf(ECI_Product));
    EXPECT_FALSE(selection.areAllSelectedOf(ECI_Furniture));
    EXPECT_TRUE(selection.isSelectionHasAnyOf(ECI_Text));

    select({chair, table});
    EXPECT_TRUE(selection.areAllSelectedOf(ECI_Furniture)) << "answered from the cache";
    // The table is swapped for a text, which leaves two selected products as before. A cache that
    // compared just the count would still answer yes.
    selection.deselectProduct(table);
    selection.selectProduct(text);
    EXPECT_FALSE(selection.areAllSelectedOf(ECI_Furniture)) << "the cache follows the set";

    select({camera});
    EXPECT_TRUE(selection.isPredefinedCameraSelected());
    EXPECT_EQ(selection.getSingleSelectedWithClassId(ECI_Camera, true), camera);
    selection.deselectAll();
    // An empty selection does not count as all of a class, so callers need no separate check for
    // it.
    EXPECT_FALSE(selection.areAllSelectedOf(ECI_Product));
    EXPECT_EQ(selection.getFirstSelectedWithClassId(ECI_Product, false), nullptr);
}

TEST_F(Selection, thePreviewSuggestionIsAnElementStructureCameraOrPathNodeButNeverTheTerrain) {
    CObjPointer<CProduct> chair = piece(), text = add<CText>(storey.get(), true),
                          camera = add<CCamera>(storey.get(), CCamera::ECDT_None, true),
                          track = add<CMovieTrack>(storey.get(), true),
                          terrain = add<CPlanarTerrain>(storey.get(), true);
    // A chair or a storey is found behind a text, but a camera is suggested when selected alone
    // and not beside a text. The track has no node chosen yet and gives nothing.
    const struct {
        Products selected;
        CObjPointer<CProduct> expected;
    } cases[] = {{{text, chair}, chair},   {{text, storey}, storey}, {{camera}, camera},
                 {{text, camera}, nullptr}, {{track}, nullptr},      {{terrain}, nullptr}};
    for (const auto& c : cases) {
        select(c.selected);
        EXPECT_EQ(selection.get3DPreviewSuggestion(), c.expected);
    }
    select({track});
    // With a node chosen the track is suggested. Node 0 counts as chosen, since -1 is the value
    // for none; a test for nonzero would miss it.
    selection.setSelMovieOpt(track.get(), 0);
    EXPECT_EQ(selection.get3DPreviewSuggestion(), track);
    EXPECT_TRUE(selection.isMovieNodeSelected());
}

TEST_F(Selection, lockAndVisibilityAnswersTellWhetherTheProductsAgree) {
    CObjPointer<CProduct> open = piece(), fixed = locked(piece()), hidden = piece();
    hidden->setVisible(false);
    // The first number is 0 for an empty selection, 1 when the products agree and 2 when they
    // differ. The second is the answer they share, so the mixed cases below check the first alone.
    EXPECT_EQ(selection.isSelectionLocked(), std::make_pair(0, false));
    select({open, hidden});
    EXPECT_EQ(selection.isSelectionLocked(), std::make_pair(1, false));
    EXPECT_EQ(selection.isSelectionVisible().first, 2);
    select({fixed});
    EXPECT_EQ(selection.isSelectionLocked(), std::make_pair(1, true));
    EXPECT_EQ(selection.isSelectionVisible(), std::make_pair(1, true));
    select({open, fixed});
    EXPECT_EQ(selection.isSelectionLocked().first, 2);
}

// One row per selection: what the copy, delete and cut rules answer.
TEST_F(Selection, copyAndDeleteAreAllowedWhenOneProductMayGo) {
    CObjPointer<CProduct> chair = piece(), other = piece(), fixed = locked(piece());
    CObjPointer<CProduct> slab = add<CBuildingSlab>(building.get(), true, EBST_Storey, 3.0f);
    CObjPointer<CProduct> compass = add<CCompass>(storey.get(), true);
    CObjPointer<CProduct> guide = add<CLayoutGuide>(storey.get(), true);
    CObjPointer<CProduct> outside = add<Piece>(building.get());
    // Created without add, so it has no parent and no structure lists it; the "no parent" row
    // needs this.
    CObjPointer<CProduct> loose(new Piece(nullptr));
    // A lock stops deleting but not copying, and one free product beside a locked one is enough to
    // allow the delete. For copying the main product counts: the compass first forbids it, the
    // compass second does not. Copying also wants one common parent, which deleting does not need.
    const struct {
        const char* what;
        Products selected;
        bool copy, remove;
    } cases[] = {
        {"nothing", {}, false, false},
        {"a chair", {chair}, true, true},
        {"a locked chair", {fixed}, true, false},
        {"a locked and a free chair", {fixed, chair}, true, true},
        {"the compass first", {compass, chair}, false, true},
        {"a chair and the compass", {chair, compass}, true, true},
        {"a layout guide", {guide}, false, true},
        {"a storey of a building", {storey}, false, false},
        {"a building of the site", {building}, false, false},
        {"a building slab", {slab}, false, false},
        {"two parents", {chair, outside}, false, true},
        {"no parent", {loose}, false, true},
        {"two chairs", {chair, other}, true, true},
    };
    for (const auto& c : cases) {
        select(c.selected);
        EXPECT_EQ(selection.isCopyPasteAllowed(), c.copy) << c.what;
        EXPECT_EQ(selection.isDeleteAllowed(), c.remove) << c.what;
        // Cutting is copying and deleting together, so it needs no column: the compass first may
        // be deleted but not copied, and so cannot be cut.
        EXPECT_EQ(selection.isCutAllowed(), c.copy && c.remove) << c.what;
    }
}

TEST_F(Selection, groupingNeedsTwoGroupableProductsOfOneParent) {
    CObjPointer<CProduct> a = piece(), b = piece(), outside = add<Piece>(building.get());
    CObjPointer<CProduct> text = add<CText>(storey.get(), true), group = add<CGroup>(storey.get(), true);
    // A group may itself be grouped, so a piece and a group can be both grouped and ungrouped. The
    // piece named outside is groupable by itself; its row fails because its parent is the building
    // and not the storey.
    const struct {
        const char* what;
        Products selected;
        bool group, ungroup;
    } cases[] = {
        {"two pieces", {a, b}, true, false},   {"one piece and a text", {a, text}, false, false},
        {"two parents", {a, outside}, false, false}, {"a piece and a group", {a, group}, true, true},
        {"a group", {group}, false, true},     {"nothing", {}, false, false},
    };
    for (const auto& c : cases) {
        select(c.selected);
        EXPECT_EQ(selection.canGroup(), c.group) << c.what;
        EXPECT_EQ(selection.canUngroup(), c.ungroup) << c.what;
    }
    // The static check looks at one product without regard to the selection, and takes null as not
    // groupable.
    EXPECT_FALSE(CSelection::isApplicableForGrouping(nullptr));
    EXPECT_FALSE(CSelection::isApplicableForGrouping(text.get()));
    EXPECT_TRUE(CSelection::isApplicableForGrouping(a.get()));
}

TEST_F(Selection, mergingNeedsSeveralProductsOrOneWorthMerging) {
    // Makes a piece with count slots named m0, m1 and so on. With duplicate set the last slot
    // repeats the first: three slots become m0, m1, m0. A count of 1 cannot give a duplicate,
    // since its one slot is m0 either way.
    const auto withSlots = [&](int count, bool duplicate, EClassIdentification classId = ECI_Furniture) {
        CObjPointer<Piece> product = piece(classId);
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i)
            names.push_back(duplicate && i == count - 1 ? "m0" : "m" + std::to_string(i));
        product->giveMaterials(names);
        return CObjPointer<CProduct>(product);
    };
    CObjPointer<CProduct> group = add<CGroup>(storey.get(), true), lockedGroup = locked(add<CGroup>(storey.get(), true));
    CObjPointer<CProduct> a = piece(), b = piece(), text = add<CText>(storey.get(), true);
    // Two pieces may be merged as they are, while a single product must have something to gain.
    // The rows mark the limit: 32 distinct slots are refused and 33 accepted, but one repeated
    // name is enough at three slots, and a path-based block needs just two. A locked group forbids
    // merging both alone and beside a piece.
    const struct {
        const char* what;
        Products selected;
        bool merge;
    } cases[] = {
        {"one group", {group}, true},
        {"one locked group", {lockedGroup}, false},
        {"two pieces", {a, b}, true},
        {"a piece and a locked group", {a, lockedGroup}, false},
        {"32 distinct slots", {withSlots(32, false)}, false},
        {"33 slots", {withSlots(33, false)}, true},
        {"a duplicate slot", {withSlots(3, true)}, true},
        {"one slot, duplicate or not", {withSlots(1, false)}, false},
        {"a block of two slots", {withSlots(2, false, ECI_PathBasedBlock)}, true},
        {"a text", {text}, false},
    };
    for (const auto& c : cases) {
        select(c.selected);
        EXPECT_EQ(selection.canMerge(), c.merge) << c.what;
    }
}

TEST_F(Selection, editDialogsOpenForOneUnlockedProductOfTheirClasses) {
    CObjPointer<CProduct> chair = piece(), fixed = locked(piece()), sprite = add<CSprite>(storey.get(), true);
    CObjPointer<CProduct> group = add<CGroup>(storey.get(), true), text = add<CText>(storey.get(), true);
    // Just a Piece with the class id, so there is no filling behind it to edit.
    CObjPointer<CProduct> slabOpening = piece(ECI_SlabOpening);
    // A lock closes the three edit commands but leaves the jump to the product open, and a storey
    // too can just be jumped to. The last row pairs two products that each allow several commands
    // alone, so its four refusals come from the number of products.
    const struct {
        const char* what;
        Products selected;
        bool typeAndRepresentation, lights, externalEditor, jump;
    } cases[] = {
        {"a chair", {chair}, true, true, true, true},
        {"a locked chair", {fixed}, false, false, false, true},
        {"a sprite", {sprite}, true, true, false, true},
        {"a group", {group}, false, false, true, true},
        {"a slab opening without its filling", {slabOpening}, false, false, false, true},
        {"a text", {text}, false, false, false, false},
        {"a storey", {storey}, false, false, false, true},
        {"two chairs", {chair, sprite}, false, false, false, false},
    };
    for (const auto& c : cases) {
        select(c.selected);
        EXPECT_EQ(selection.isEditTypeAndRepresentationAllowed(), c.typeAndRepresentation) << c.what;
        EXPECT_EQ(selection.isEditLightSourcesAllowed(false), c.lights) << c.what;
        // The flag makes no difference for these products, so both calls are held to the same
        // column.
        EXPECT_EQ(selection.isEditLightSourcesAllowed(true), c.lights) << c.what;
        EXPECT_EQ(selection.isEditInGoogleSketchUpAllowed(), c.externalEditor) << c.what;
        EXPECT_EQ(selection.isJumpToSelectionAllowed(), c.jump) << c.what;
    }
}

TEST_F(Selection, textEffectsAndAuxiliaryAnswersLookAtEveryProduct) {
    CObjPointer<CProduct> text = add<CText>(storey.get(), true), fixedText = locked(add<CText>(storey.get(), true));
    CObjPointer<CProduct> chair = piece(), camera = add<CCamera>(storey.get(), CCamera::ECDT_None, true);
    CObjPointer<CProduct> compass = add<CCompass>(storey.get(), true);
    // The two columns count differently. For the text effect one unlocked text is enough, whatever
    // else is selected, while the auxiliary answer needs all products to be auxiliary, so the
    // chair spoils it. An empty selection gives no to both.
    const struct {
        const char* what;
        Products selected;
        bool textEffect, auxiliary;
    } cases[] = {
        {"a text", {text}, true, true},
        {"a locked text", {fixedText}, false, true},
        {"a locked text and a text", {fixedText, text}, true, true},
        {"a text and a chair", {text, chair}, true, false},
        {"a camera and the compass", {camera, compass}, false, true},
        {"nothing", {}, false, false},
    };
    for (const auto& c : cases) {
        select(c.selected);
        EXPECT_EQ(selection.isToggleTextFormatEffectAllowed(), c.textEffect) << c.what;
        EXPECT_EQ(selection.areSelectedAllAuxiliary(), c.auxiliary) << c.what;
    }
}

TEST_F(Selection, theElevationViewOpensForSideCamerasAndElevationProducts) {
    CObjPointer<CProduct> north = add<CCamera>(storey.get(), CCamera::ECDT_West, true);
    CObjPointer<CProduct> top = add<CCamera>(storey.get(), CCamera::ECDT_Top, true);
    CObjPointer<CProduct> chair = piece();
    CObjPointer<CLayoutGuide> guide = add<CLayoutGuide>(storey.get(), true);
    // This binding is what qualifies the guide, as it ties it to the elevation view.
    CAuxProdViewBinding elevation;
    elevation.m_viewType = ELEVATION_VIEW;
    guide->setViewBinding(elevation);
    // A camera looking from the top and a chair: neither has an elevation to show, so the result
    // is null.
    select({top, chair});
    EXPECT_EQ(selection.isEditWallPanelAllowed(), nullptr);
    select({top, north});
    // The answer is the product that opens the view and not just a yes, and it is found although
    // the top camera was selected first.
    EXPECT_EQ(selection.isEditWallPanelAllowed(), north);
    select({chair, guide});
    EXPECT_EQ(selection.isEditWallPanelAllowed(), CObjPointer<CProduct>(guide));
}

TEST_F(Selection, roofRulesWantOneRoofOrSidesOfOneRoof) {
    CObjPointer<CProduct> roof = piece(ECI_Roof), chair = piece();
    CObjPointer<CProduct> side = piece(ECI_RoofSide), sameParent = piece(ECI_RoofSide),
                          otherParent = add<Piece>(building.get(), ECI_RoofSide);
    // Two sides pass because they share a parent, and the same side fails next to one from the
    // building. A chair among the sides also makes the answer no.
    const struct {
        const char* what;
        Products selected;
        bool changeType;
    } cases[] = {{"a roof", {roof}, true},
                 {"two sides of one parent", {side, sameParent}, true},
                 {"sides of two parents", {side, otherParent}, false},
                 {"a side and a chair", {side, chair}, false},
                 {"nothing", {}, false}};
    for (const auto& c : cases) {
        select(c.selected);
        EXPECT_EQ(selection.isChangeRoofTypeAllowed(), c.changeType) << c.what;
        // Only the sides of a roof convert, and a roof on its own.
        EXPECT_EQ(selection.isConvertAutoRoofToCustomAllowed(), c.what == std::string("a roof")) << c.what;
    }
}

TEST_F(Selection, structureOnlyRulesIgnoreWhatIsNotAWall) {
    CObjPointer<CProduct> chair = piece();
    select({chair});
    // Products that are not walls are passed over here, so a yes does not prove that a wall is
    // selected.
    EXPECT_TRUE(selection.areSelectedAllReachableWalls());
    EXPECT_FALSE(selection.isMakeArcWallAllowed());
    EXPECT_FALSE(selection.isSelectedRoomContenOnlySharedWalls()) << "not a room selection";
    selection.setSelectedProductsAsRoomSelection({chair}, 2);
    // The same chair as above; what turned the answer to yes is the room selection, as again no
    // wall speaks against it.
    EXPECT_TRUE(selection.isSelectedRoomContenOnlySharedWalls());
}

// One unlocked wall long enough for an arc of several segments may become an arc wall; a locked
// wall, a stub shorter than its segments, two walls or anything else may not.
TEST_F(Selection, anArcWallIsMadeOnlyFromOneUnlockedWallLongEnoughForSegments) {
    // Builds a real CWall, because the rule depends on its length. It starts empty at the origin,
    // is listed in the storey and is then stretched by moving a control point to (length, 0).
    const auto wall = [this](float length) {
        CObjPointer<CWall> made = CWall::createEmptyWall(storey.get(), Ogre::Vector3(0, 0, 0), 2.5f, 0.2f);
        storey->addProduct(made.get());
        made->moveXYControlTo(2, CXPoint(length, 0), false);
        return CObjPointer<CProduct>(made.get());
    };
    const CObjPointer<CProduct> straight = wall(6.0f), other = wall(4.0f), stub = wall(0.05f);
    // The locked wall has the same length as the accepted one, so the lock alone makes the
    // difference. In the row with two walls straight would pass by itself, so there the count
    // decides.
    const struct {
        const char* what;
        Products selected;
        bool allowed;
    } cases[] = {{"a long wall", {straight}, true},
                 {"a locked wall", {locked(wall(6.0f))}, false},
                 {"a stub", {stub}, false},
                 {"two walls", {straight, other}, false},
                 {"a chair", {piece()}, false}};
    for (const auto& c : cases) {
        select(c.selected);
        EXPECT_EQ(selection.isMakeArcWallAllowed(), c.allowed) << c.what;
    }
}

TEST_F(Selection, productsOfAnotherProjectLeaveTheSelection) {
    // Declared ahead of the product pointers, so those are released before this project is
    // destroyed.
    CProject other(nullptr, CProject::SKY_None);
    CObjPointer<CProduct> mine = piece(), theirs = piece(), loose(new Piece(nullptr));
    // The move takes three steps: out of the storey, into the other project's site, and the parent
    // link set by hand. All must be done before the selection is asked which project the product
    // belongs to.
    storey->removeProduct(theirs.get());
    other.getSite()->addProduct(theirs.get());
    theirs->setParent(other.getSite());
    // The foreign product is listed first and so is the main one, which makes its removal also
    // test the choice of a new main product.
    select({theirs, mine, loose});
    // The product without a parent belongs to no project, which does not equal this one either, so
    // it leaves too.
    selection.deselectAllWithProjectNotEqualTo(project.get());
    EXPECT_EQ(sorted(), (Products{mine}));
    EXPECT_EQ(selection.getMainProduct(), mine.get());
}

} // namespace
} // namespace quillotest
