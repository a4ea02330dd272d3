/*
 * Asks the static project tree helper for children, titles, icons, visibility and materials, and
 * checks the answers against products built in a test project. A tree item is a product together
 * with a kind number, so the same product can stand for a root, a plain child, a group of
 * auxiliary objects or a single material slot, depending on the kind. The helper takes items by
 * value and works from the live model, so the tests change products and then simply ask again.
 * Edits made through the helper go to the products themselves, and the renames are also followed
 * through the undo stack.
 */
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProjectTreeHelper.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/View3D/CLight.h"
#include "Core/Walls/CWall.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Support/GlobalsWithRoots.h"
#include "Tests/Walls/OpeningFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace quillotest {
namespace {

using Helper = CProjectTreeHelper;
using Item = CProjectTreeItem;

// Keeps the globals in a base class, so that they can be listed ahead of the project.
struct WithGlobals {
    GlobalsWithRoots globals;
};

// The globals are the first base and therefore exist before the project and outlive it. The
// helpers add what they create to the ground storey, which keeps the products alive after the
// local pointers are gone.
struct TreeProject : WithGlobals, CommandsTestProject {
    CWall* addWall(CXPoint from, CXPoint to) {
        CObjPointer<CWall> wall = CWall::createEmptyWall(ground, Ogre::Vector3(from.x, from.y, 0.0f), 2.5f, 0.2f);
        ground->addProduct(wall.get());
        // The wall is created at its starting point alone; moving control 2 afterwards gives it
        // its other end and so its direction and length.
        wall->moveXYControlTo(2, to, false);
        return wall.get();
    }
    // Both kinds of slab get the same 2 by 2 outline, so the automatic flag and the type are what
    // tells them apart in the naming test.
    CObjPointer<CRoomSlab> addSlab(ERoomSlabType type, bool automatic) {
        auto shape = std::make_shared<CXBezierPath>();
        shape->appendBezierPathWithRect(CXRect(0, 0, 2, 2));
        CObjPointer<CRoomSlab> slab =
            automatic ? CRoomSlab::createAutoSlabFromShape(ground, type, 1.0f, Ogre::Vector3::ZERO, shape, false)
                      : CRoomSlab::createSlabFromShape(ground, type, Ogre::Vector3::ZERO, shape);
        ground->addProduct(slab.get());
        return slab;
    }
    CText* addText() {
        CObjPointer<CText> text = CText::createEmptyText(ground, CXPoint(1, 1), 0.01f);
        ground->addProduct(text.get());
        return text.get();
    }
};

// Fetches the children one at a time through the count and the index, as a view would, instead of
// asking for the whole list. Tests that compare the result with getChildren rely on this separate
// path.
std::vector<Item> childrenOf(const Item& item) {
    std::vector<Item> children;
    for (size_t i = 0; i < Helper::getChildrenCount(item); ++i)
        children.push_back(Helper::getChildAt(item, i));
    return children;
}

TEST(ProjectTree, aSiteRootListsTheStoreysLastFirstThenTheSiteButNeverTheBuildingOrItsSlabs) {
    TreeProject p;
    CSite* site = p.project->getSite();
    CBuilding* building = site->findBuilding(0);
    ASSERT_NE(building, nullptr);
    // The new storey starts where the ground storey ends, at its elevation plus its height, so the
    // building has at least two storeys whose order can be checked.
    CBuildingStorey* upper = building->createNewStorey(p.ground->getElevation() + p.ground->getHeight());
    ASSERT_NE(upper, nullptr);

    const std::vector<Item> top = childrenOf(Item(CObjPointer<CProduct>(site), 0));
    std::vector<CProduct*> storeys;
    for (const Item& item : top) {
        ASSERT_TRUE(item.m_product);
        EXPECT_FALSE(item.m_product->isKindOf(ECI_BuildingSlab));
        EXPECT_NE(item.m_product.get(), building);
        if (item.m_product->isKindOf(ECI_BuildingStorey))
            storeys.push_back(item.m_product.get());
    }
    // The expected order is read from the building itself, walking its products from the back and
    // leaving out everything that is no storey. The test thus holds however many storeys the
    // project starts with.
    const auto& products = building->getProducts();
    std::vector<CProduct*> expected;
    for (auto it = products.rbegin(); it != products.rend(); ++it)
        if ((*it)->isKindOf(ECI_BuildingStorey))
            expected.push_back(it->get());
    EXPECT_EQ(storeys, expected);
    ASSERT_FALSE(top.empty());
    EXPECT_EQ(top.back().m_product.get(), site);
    // The site was asked as a root of kind 0 and comes back in its own listing as a child of kind
    // 1. The kind keeps the two apart, so that opening the child shows the site's own products
    // rather than the storeys again.
    EXPECT_EQ(top.back().m_kind, 1);
    // Below the site as a child, its own products without the building.
    for (const Item& item : childrenOf(top.back())) {
        if (item.m_kind == 1) {
            EXPECT_FALSE(item.m_product->isKindOf(ECI_Building));
        }
    }
    // One past the end is an empty item.
    EXPECT_FALSE(Helper::getChildAt(Item(CObjPointer<CProduct>(site), 0), top.size()).m_product);
}

TEST(ProjectTree, theAuxiliaryGroupShowsOnlyWithChildrenAndIsHiddenWhenAllOfThemAre) {
    TreeProject p;
    const Item storey(CObjPointer<CProduct>(p.ground), 1);
    // Lists the storey anew on each call and picks the item of kind 3. Without one it returns an
    // empty item, whose null product serves as the answer "not shown".
    const auto groupIn = [&] {
        for (const Item& item : childrenOf(storey))
            if (item.m_kind == 3)
                return item;
        return Item();
    };
    EXPECT_FALSE(groupIn().m_product) << "no \"Auxiliary Objects\" without children";
    CText* a = p.addText();
    CText* b = p.addText();
    const Item group = groupIn();
    ASSERT_TRUE(group.m_product);
    EXPECT_EQ(Helper::getTitleName(group), "Auxiliary Objects");
    EXPECT_EQ(Helper::getChildrenCount(group), 2u);
    EXPECT_TRUE(Helper::isVisible(group));
    // The group has no visibility of its own but takes it from its children: with a hidden and b
    // shown it still counts as visible, and it turns hidden once b is hidden too.
    a->setVisible(false);
    EXPECT_TRUE(Helper::isVisible(group));
    b->setVisible(false);
    EXPECT_FALSE(Helper::isVisible(group)) << "every child hidden, the storey visible";
    // Showing the group shows each child, undoably.
    EXPECT_FALSE(Helper::isLocked(group));
    // Both children are hidden at this point, so the call has to write to each of them to make the
    // next check hold.
    EXPECT_TRUE(Helper::setVisible(group, true));
    EXPECT_TRUE(a->isVisible() && b->isVisible());
    // Locking goes the same way as visibility: it is set through the group item and read back
    // through it.
    EXPECT_TRUE(Helper::setLocked(group, true));
    EXPECT_TRUE(Helper::isLocked(group));
}

TEST(ProjectTree, titlesFallBackToTheDefaultNameAndRenamesAreUndoable) {
    TreeProject p;
    CWall* wall = p.addWall(CXPoint(0, 0), CXPoint(4, 0));
    const Item item(CObjPointer<CProduct>(wall), 1);
    EXPECT_EQ(Helper::getTitleName(item), "Wall");
    ASSERT_TRUE(Helper::setTitleName(item, "North"));
    p.endPass();
    EXPECT_EQ(Helper::getTitleName(item), "North");
    ASSERT_TRUE(Helper::setTitleName(item, ""));
    // Each rename is closed by its own pass and so becomes a separate step. The one undo below
    // therefore returns to "North" and not to the name the wall began with.
    p.endPass();
    EXPECT_EQ(Helper::getTitleName(item), "Wall");
    p.stack().undo();
    EXPECT_EQ(Helper::getTitleName(item), "North");
    // Unknown kinds and groups without a product.
    EXPECT_EQ(Helper::getTitleName(Item(CObjPointer<CProduct>(wall), 0x7777)), "???");
    // The wall is a valid product, so the refusal comes from kind 3 alone: the title of a group is
    // fixed and cannot be written to the product that stands behind it.
    EXPECT_FALSE(Helper::setTitleName(Item(CObjPointer<CProduct>(wall), 3), "x"));
    EXPECT_EQ(Helper::getChildrenCount(Item(CObjPointer<CProduct>(wall), 0x7777)), 0u);
}

// A table of products with the name, icon and glyph expected for each. The name depends on the
// class and on details such as the slab type or an opening's filling, while the icon of a lamp
// also depends on its mounting and on whether its light is on.
TEST(ProjectTree, defaultNamesAndIconsByClass) {
    TreeProject p;
    // Niche and panel are the same class and differ here in the sign of the last argument: -0.05
    // yields a niche, 0.05 a wall panel.
    CObjPointer<CWallPanel> niche = CWallPanel::createEmptyWallPanel(p.ground, 1.0f, Ogre::Vector3(1, 0, 1), -0.05f);
    CObjPointer<CWallPanel> panel = CWallPanel::createEmptyWallPanel(p.ground, 1.0f, Ogre::Vector3(1, 0, 1), 0.05f);
    CObjPointer<COpening> door = addOpeningWithFilling(p.ground, ECI_Door, Ogre::Vector3(1, 0, 0));
    CObjPointer<COpening> window = addOpeningWithFilling(p.ground, ECI_Window, Ogre::Vector3(2, 0, 0));
    CObjPointer<COpening> empty = addOpening(p.ground, Ogre::Vector3(3, 0, 0));
    CObjPointer<CSlabOpening> hole = addSlabOpening(p.ground, Ogre::Vector3(0, 0, 0), 1, 1);
    CObjPointer<CGroup> group(new CGroup(p.ground, true));
    // A lamp's kind is where it is glued; a lamp whose lights are all off takes the dark icon.
    const auto lamp = [&](int glue, bool on) {
        CObjPointer<CFurniture> furniture = p.addFurniture();
        CObjPointer<CLight> light(new CLight);
        light->setVisible(on);
        furniture->addLight(light.get());
        // New furniture stands on the floor.
        furniture->setGluedBy(EGBT_Bottom, false);
        // A negative glue leaves the furniture with the bottom setting made with false. Passing
        // EGBT_Bottom again with true leads to the floor lamp icon instead of the general one, so
        // the second argument matters even where the side is the same.
        if (glue >= 0)
            furniture->setGluedBy(EGluedByType(glue), true);
        return furniture.get();
    };
    const struct {
        CProduct* product;
        const char* name;
        const char* icon;
        uint32_t glyph;
    } cases[] = {
        {p.addWall(CXPoint(0, 0), CXPoint(4, 0)), "Wall", "icon_wall", 0xE301},
        {niche.get(), "Niche", "icon_wall_panel", 0xE315},
        {panel.get(), "Wall Panel", "icon_wall_panel", 0xE315},
        {p.addSlab(ERST_Floor, false).get(), "Floor", "icon_floor", 0xE31C},
        {p.addSlab(ERST_Ceiling, false).get(), "Ceiling", "icon_ceiling", 0xE31D},
        {p.addSlab(ERST_Ceiling, true).get(), "AutoCeiling", "icon_ceiling", 0xE31D},
        {p.addSlab(ERST_Floor, true).get(), "AutoFloor", "icon_floor", 0xE31C},
        {door.get(), "Door Opening", "icon_door", 0xE305},
        {door->getFillings().front().get(), "Door", "icon_door", 0xE305},
        {window.get(), "Window Opening", "icon_window", 0xE304},
        {empty.get(), "Opening", "icon_opening", 0xE316},
        {hole.get(), "Ceiling Opening", "icon_ceiling_opening", 0xE31F},
        {p.addFurniture().get(), "Furniture", "icon_furniture", 0xE300},
        {lamp(EGBT_Top, true), "Furniture", "light_icon_ceiling", 0xE321},
        {lamp(EGBT_Top, false), "Furniture", "light_icon_ceiling_off", 0xE324},
        {lamp(EGBT_Left, true), "Furniture", "light_icon_wall", 0xE322},
        {lamp(EGBT_Back, false), "Furniture", "light_icon_wall_off", 0xE325},
        {lamp(EGBT_Bottom, true), "Furniture", "light_icon_floor", 0xE323},
        {lamp(EGBT_Bottom, false), "Furniture", "light_icon_floor_off", 0xE326},
        {lamp(-1, true), "Furniture", "icon_furniture_with_light", 0xE323},
        {lamp(-1, false), "Furniture", "icon_furniture_with_light_off", 0xE326},
        {p.addText(), "Text Annotation", "icon_text", 0xE30F},
        {group.get(), "Group", "icon_group", 0xE30A},
        {p.project->getSite(), "Site", "icon_site", 0xE32F},
        {nullptr, "Generic Product", "icon_other", 0xE310},
    };
    // The slab rows hold raw pointers taken from temporaries; they stay valid because addSlab has
    // already handed each slab to the ground storey. The null row checks that a missing product
    // still gets a name and an icon.
    for (const auto& c : cases) {
        EXPECT_EQ(Helper::getDefaultName(c.product), c.name) << c.name;
        const auto [icon, glyph] = Helper::getIconName(c.product);
        EXPECT_EQ(icon, c.icon) << c.name;
        EXPECT_EQ(glyph, c.glyph) << c.name;
        // The build draws every icon under its name.
        std::filesystem::path image = std::filesystem::path(QUILLO_TEST_RESOURCES_DIR) / "Images" / icon;
        // The extension is appended with += because the / operator would add it as a further path
        // component.
        image += ".png";
        EXPECT_TRUE(std::filesystem::exists(image)) << icon;
    }
}

TEST(ProjectTree, theMaterialTreeOfASelectedOpeningListsItsSlotsThenItsFillings) {
    TreeProject p;
    CObjPointer<COpening> opening = addOpeningWithFilling(p.ground, ECI_Window, Ogre::Vector3(1, 0, 0));
    COpenFilling* window = opening->getFillings().front().get();
    // Naming two slots of the filling is what makes it contribute two entries further down.
    window->setMaterialNameAt(0, "frame");
    window->setMaterialNameAt(1, "glass");
    p.select({opening.get()});
    const Item root(CObjPointer<CProduct>(p.ground), 0);
    // The list is filled through an output parameter, so a lambda called on the spot lets the
    // result be const.
    const std::vector<Item> owners = [&] {
        std::vector<Item> out;
        Helper::getMaterialChildren(root, out);
        return out;
    }();
    ASSERT_EQ(owners.size(), 1u) << "the filling goes under its selected opening";
    EXPECT_EQ(owners[0].m_product.get(), opening.get());
    EXPECT_TRUE(Helper::isMaterialOwner(owners[0]));
    std::vector<Item> entries;
    Helper::getMaterialChildren(owners[0], entries);
    size_t own = 0, filling = 0;
    for (const Item& entry : entries) {
        ASSERT_TRUE(entry.isMaterialEntry());
        // The comparisons add 1 for true and 0 for false. When the two sums together reach the
        // number of entries, no entry belongs to a third product.
        own += entry.m_product.get() == opening.get();
        filling += entry.m_product.get() == window;
    }
    EXPECT_EQ(own + filling, entries.size());
    EXPECT_EQ(filling, 2u);
    // With just two owners in the list, it is enough that no filling entry stands directly before
    // one of the opening. Writing i + 1 < size avoids the wraparound that size - 1 would give for
    // an empty list.
    for (size_t i = 0; i + 1 < entries.size(); ++i)
        EXPECT_FALSE(entries[i].m_product.get() == window && entries[i + 1].m_product.get() == opening.get())
            << "the opening's own slots come first";
    EXPECT_TRUE(Helper::areMaterialsShownInMaterialTree(window));
    std::vector<CProduct*> parents;
    Helper::getMaterialParentNodes(root, parents);
    EXPECT_EQ(parents.size(), 2u) << "the storey and the opening";
    // An index one past the last entry gives an empty item here too, as it does for ordinary
    // children.
    EXPECT_FALSE(Helper::getMaterialChildAt(owners[0], entries.size()).m_product);
    // The item stands for the opening as an owner and not for one of its slots, so it has no
    // transform to return.
    EXPECT_EQ(Helper::getMaterialTransform(owners[0]), nullptr);
}

} // namespace
} // namespace quillotest

namespace quillotest {
namespace {

// Checks that answers given one index at a time stay in step with the model: after adding and
// removing a product, after asking about another parent in between, and against the full listing.
TEST(ProjectTree, aListingAskedChildByChildFollowsEveryChangeOfTheStructure) {
    TreeProject p;
    const Item storey(CObjPointer<CProduct>(p.ground), 1);
    const size_t before = Helper::getChildrenCount(storey);
    CObjPointer<CFurniture> chair = p.addFurniture();
    ASSERT_EQ(Helper::getChildrenCount(storey), before + 1);
    bool listed = false;
    for (size_t i = 0; i < before + 1; ++i)
        listed = listed || Helper::getChildAt(storey, i).m_product.get() == chair.get();
    EXPECT_TRUE(listed);
    // Another structure between two questions does not mix the answers.
    const Item site(CObjPointer<CProduct>(p.project->getSite()), 1);
    // The questions alternate between site and storey. If the answer for one parent were reused
    // for the other, one of the next two comparisons would find the wrong child.
    const Item first = Helper::getChildAt(site, 0);
    EXPECT_EQ(Helper::getChildAt(storey, 0), childrenOf(storey)[0]);
    EXPECT_EQ(Helper::getChildAt(site, 0), first);
    p.ground->removeProduct(chair.get());
    EXPECT_EQ(Helper::getChildrenCount(storey), before);
    // The local pointer keeps the chair alive after its removal, so its address cannot be taken by
    // a new object and the comparison stays meaningful.
    for (size_t i = 0; i < before; ++i)
        EXPECT_NE(Helper::getChildAt(storey, i).m_product.get(), chair.get());
    // The same products in another order are listed anew.
    p.addFurniture();
    p.addFurniture();
    // The listing built index by index must equal the one fetched in a single call, in content as
    // well as order.
    const std::vector<Item> listing = childrenOf(storey);
    std::vector<Item> full;
    Helper::getChildren(storey, full);
    EXPECT_EQ(listing, full);
}

} // namespace
} // namespace quillotest

namespace quillotest {
namespace {

TEST(ProjectTree, aMaterialForProductsReplacesEverySlotShowingTheReferenceTheSameWay) {
    TreeProject p;
    CWall* a = p.addWall(CXPoint(0, 0), CXPoint(4, 0));
    CWall* b = p.addWall(CXPoint(0, 3), CXPoint(4, 3));
    for (CWall* wall : {a, b})
        for (unsigned slot = 0; slot < 4; ++slot)
            wall->setMaterialNameAt(slot, "Plaster");
    // One side of b shows the same material turned: it is not the same look.
    CTextureTransform turned = b->getMaterialTransform(b->getRealMaterialIndexFromVirtual(1));
    turned.m_rotation += 45.0f;
    b->setMaterialTransform(b->getRealMaterialIndexFromVirtual(1), turned);
    p.endPass();
    p.stack().removeAllActions();

    // Both walls are passed together. The two sides of a and side 0 of b look alike and become
    // brick, while side 1 of b keeps its plaster because its transform differs.
    ASSERT_TRUE(Helper::setMaterialForProducts({CObjPointer<CProduct>(a), CObjPointer<CProduct>(b)}, "brick", nullptr));
    const auto sideOf = [](CWall* wall, unsigned side) {
        return wall->getMaterialNameAt(wall->getRealMaterialIndexFromVirtual(side));
    };
    EXPECT_EQ(sideOf(a, 0), "brick");
    EXPECT_EQ(sideOf(a, 1), "brick");
    EXPECT_EQ(sideOf(b, 0), "brick");
    EXPECT_EQ(sideOf(b, 1), "Plaster") << "turned differently";
    // An empty list offers no slot to take as the reference, so nothing can be applied and the
    // call reports false.
    EXPECT_FALSE(Helper::setMaterialForProducts({}, "brick", nullptr));
    EXPECT_FALSE(Helper::setMaterialForItems({}, "brick", nullptr));
}

} // namespace
} // namespace quillotest

namespace quillotest {
namespace {

TEST(ProjectTree, aMaterialEntryNamesThePartItPaintsAndMarksTheSelectedSide) {
    TreeProject p;
    CWall* wall = p.addWall(CXPoint(0, 0), CXPoint(4, 0));
    for (unsigned slot = 0; slot < 4; ++slot)
        wall->setMaterialNameAt(slot, "Plaster");
    // The kind of a material entry is the base kMaterialEntry plus the slot number, so + 0 and + 1
    // name the first two slots of the same wall.
    const Item left(CObjPointer<CProduct>(wall), Item::kMaterialEntry + 0);
    const Item right(CObjPointer<CProduct>(wall), Item::kMaterialEntry + 1);
    EXPECT_EQ(Helper::getMaterialSubselectionInfo(left), std::make_pair(std::string("nested_wall_left"), 0u));
    p.select({wall});
    // The part is set after the wall is selected, since it refines an existing selection. Part 1
    // then marks the right entry with 0x10000, while the left one keeps 0: the flag belongs to the
    // slot and not to the wall as a whole.
    p.project->getSelection()->setSelProductPart(wall, 1);
    EXPECT_EQ(Helper::getMaterialSubselectionInfo(right), std::make_pair(std::string("nested_wall_right"), 0x10000u));
    EXPECT_EQ(Helper::getMaterialSubselectionInfo(left).second, 0u);
    // Not a material entry, or a product without parts.
    EXPECT_EQ(Helper::getMaterialSubselectionInfo(Item(CObjPointer<CProduct>(wall), 1)).first, "");
    EXPECT_EQ(Helper::getMaterialSubselectionInfo(Item(p.addFurniture(), Item::kMaterialEntry)).first, "");
}

} // namespace
} // namespace quillotest

namespace quillotest {
namespace {

TEST(ProjectTree, onlyFurnitureWithOneHeavyMeshIsMarkedTooComplex) {
    TreeProject p;
    CObjPointer<CFurniture> chair = p.addFurniture();
    CWall* wall = p.addWall(CXPoint(0, 0), CXPoint(4, 0));
    // A model item without an engine mesh is never too heavy; other products and kinds never are.
    EXPECT_FALSE(Helper::isTooComplex(Item(chair, 1)));
    // The same chair is asked again under kind 2, so the answer is tested for both kinds that can
    // stand for it here.
    EXPECT_FALSE(Helper::isTooComplex(Item(chair, 2)));
    EXPECT_FALSE(Helper::isTooComplex(Item(CObjPointer<CProduct>(wall), 1)));
    // An empty item has no product at all, so the check has to cope with null before it looks for
    // meshes.
    EXPECT_FALSE(Helper::isTooComplex(Item()));
}

} // namespace
} // namespace quillotest
