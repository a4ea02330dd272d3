#include "Tests/Model/Structure/StructureFixtures.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

namespace quillotest {
namespace {

// A product whose sort height can change behind its container's back.
class ShiftingProduct : public TestProduct {
public:
    using TestProduct::TestProduct;
    float getSortHeight() const override { return m_shift; }
    float m_shift = 0.0f;
};

TEST(CSpatialStructure, keepsElementsAndAuxiliaryProductsInTheirOrders) {
    ProjectWithTwoStoreys f;
    auto wall = f.add(f.ground.get(), ECI_Wall);
    auto slab = f.add(f.ground.get(), ECI_RoomSlab);
    // Cameras and texts are products but no elements, so they go to the auxiliary list.
    struct Auxiliary : TestProduct {
        using TestProduct::TestProduct;
        bool isKindOf(EClassIdentification id) const override { return id == m_classId || CProduct::isKindOf(id); }
    };
    CObjPointer<Auxiliary> camera(new Auxiliary(f.ground.get(), ECI_Camera));
    CObjPointer<Auxiliary> text(new Auxiliary(f.ground.get(), ECI_Text));
    f.ground->addProduct(camera.get());
    f.ground->addProduct(text.get());

    const auto& products = f.ground->getProducts();
    ASSERT_EQ(products.size(), 2u);
    EXPECT_EQ(products[0].get(), slab.get());
    EXPECT_EQ(products[1].get(), wall.get());
    const auto& auxiliaries = f.ground->getAuxiliaryProducts();
    ASSERT_EQ(auxiliaries.size(), 2u);
    EXPECT_EQ(auxiliaries[0].get(), text.get());
    EXPECT_EQ(auxiliaries[1].get(), camera.get());
    EXPECT_EQ(text->getParent(), f.ground.get());

    // A product is listed once.
    f.ground->addProduct(wall.get());
    EXPECT_EQ(products.size(), 2u);
}

TEST(CSpatialStructure, removingAProductDetachesItAndKeepsItsOldArea) {
    ProjectWithTwoStoreys f;
    auto chair = f.add(f.ground.get(), ECI_Furniture);
    auto table = f.add(f.ground.get(), ECI_Furniture);
    f.project->setChangedFlags(0);
    const int index = f.ground->removeProduct(chair.get());
    EXPECT_GE(index, 0);
    EXPECT_EQ(chair->getParent(), nullptr);
    EXPECT_EQ(chair->m_dependentInvalidations, 1);
    EXPECT_TRUE(f.project->getChangedFlags() & 0x2);
    EXPECT_EQ(f.project->getRemovedProductViewRects(0).size(), 1u);
    EXPECT_EQ(f.ground->removeProduct(chair.get()), -1);

    // A product nothing holds is in no list, and asking to remove it must not delete it.
    auto* loose = new TestProduct(f.ground.get());
    EXPECT_EQ(f.ground->removeProduct(loose), -1);
    CObjPointer<TestProduct> owner(loose);
    EXPECT_EQ(owner->getRefCount(), 1);
    EXPECT_TRUE(table->getParent() == f.ground.get());
}

TEST(CSpatialStructure, removeAllProductsEndsEvenWhenASortKeyChangedUnseen) {
    ProjectWithTwoStoreys f;
    CObjPointer<ShiftingProduct> a(new ShiftingProduct(f.ground.get(), ECI_Furniture));
    CObjPointer<ShiftingProduct> b(new ShiftingProduct(f.ground.get(), ECI_Furniture));
    f.ground->addProduct(a.get());
    f.ground->addProduct(b.get());
    // The sort height changes without the product leaving and re-entering the list.
    const CProduct* last = f.ground->getProducts().back().get();
    (last == a.get() ? a : b)->m_shift = -5.0f;
    f.ground->removeAllProducts();
    EXPECT_TRUE(f.ground->getProducts().empty());
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(b->getParent(), nullptr);
}

} // namespace
} // namespace quillotest

namespace quillotest {
namespace {

// The product list is in its own order, element by element.
::testing::AssertionResult isSorted(const CSpatialStructure& structure) {
    const auto& products = structure.getProducts();
    for (size_t i = 1; i < products.size(); ++i)
        if (CSpatialStructure::deepProductFunc(products[i], products[i - 1]))
            return ::testing::AssertionFailure() << "entry " << i << " sorts before entry " << i - 1;
    const auto& auxiliaries = structure.getAuxiliaryProducts();
    for (size_t i = 1; i < auxiliaries.size(); ++i)
        if (CSpatialStructure::deepAuxProductFunc(auxiliaries[i], auxiliaries[i - 1]))
            return ::testing::AssertionFailure() << "auxiliary " << i << " sorts before auxiliary " << i - 1;
    return ::testing::AssertionSuccess();
}

struct Auxiliary : TestProduct {
    using TestProduct::TestProduct;
    bool isKindOf(EClassIdentification id) const override {
        if (id == m_classId)
            return true;
        // User cameras are cameras too.
        if (m_classId == ECI_UserCamera && id == ECI_Camera)
            return true;
        return CProduct::isKindOf(id);
    }
};

TEST(CSpatialStructure, listsStaySortedThroughInsertsElevationChangesRenamesAndRemovals) {
    ProjectWithTwoStoreys f;
    CBuildingStorey& storey = *f.ground;
    std::vector<CObjPointer<TestProduct>> products;
    const EClassIdentification classes[] = {ECI_Furniture, ECI_Wall, ECI_RoomSlab, ECI_Door, ECI_Furniture,
                                            ECI_Roof,      ECI_Wall, ECI_Furniture, ECI_Stairs};
    for (size_t i = 0; i < std::size(classes); ++i) {
        products.push_back(f.add(&storey, classes[i]));
        products.back()->moveTo(Ogre::Vector3(0, 0, float((i * 7) % 5) * 0.5f), false);
        ASSERT_TRUE(isSorted(storey)) << "after insert " << i;
    }
    std::vector<CObjPointer<Auxiliary>> auxiliaries;
    const EClassIdentification auxClasses[] = {ECI_Camera, ECI_Text, ECI_Image, ECI_Measurement, ECI_Text};
    for (EClassIdentification id : auxClasses) {
        auxiliaries.emplace_back(new Auxiliary(&storey, id));
        auxiliaries.back()->setCustomName(std::to_string(auxiliaries.size() % 3));
        storey.addProduct(auxiliaries.back().get());
        ASSERT_TRUE(isSorted(storey));
    }
    // Sort keys change while listed; each change takes the product out and puts it back.
    for (size_t i = 0; i < products.size(); ++i) {
        products[i]->moveTo(Ogre::Vector3(1, 2, float((i * 3) % 4) - 1.0f), false);
        ASSERT_TRUE(isSorted(storey)) << "after moving " << i;
        EXPECT_TRUE(storey.hasProduct(products[i]));
    }
    products[4]->setCustomName("B");
    products[7]->setCustomName("A");
    ASSERT_TRUE(isSorted(storey));
    for (size_t i = 0; i < products.size(); i += 2) {
        EXPECT_GE(storey.removeProduct(products[i].get()), 0);
        ASSERT_TRUE(isSorted(storey));
    }
    EXPECT_GE(storey.removeProduct(auxiliaries[1].get()), 0);
    EXPECT_TRUE(isSorted(storey));
    EXPECT_EQ(storey.getProducts().size(), products.size() / 2);
    // A room slab sorts before a wall, a picture before a text before a dimension before a camera.
    EXPECT_EQ(storey.getAuxiliaryProducts().front()->getClassId(), ECI_Image);
    EXPECT_EQ(storey.getAuxiliaryProducts().back()->getClassId(), ECI_Camera);
}

TEST(CSpatialStructure, removingAProductThatIsNotAChildLeavesEveryLinkIntact) {
    ProjectWithTwoStoreys f;
    auto wall = f.add(f.upper.get(), ECI_Wall);
    CObjPointer<Auxiliary> text(new Auxiliary(f.upper.get(), ECI_Text));
    f.upper->addProduct(text.get());
    f.project->setChangedFlags(0);

    for (CProduct* product : {static_cast<CProduct*>(wall.get()), static_cast<CProduct*>(text.get())}) {
        EXPECT_EQ(f.ground->removeProduct(product), -1);
        EXPECT_EQ(product->getParent(), f.upper.get());
    }
    // No removal event ran: nothing that depends on the wall was told it goes away.
    EXPECT_EQ(wall->m_dependentInvalidations, 0);
    EXPECT_EQ(text->m_dependentInvalidations, 0);
    EXPECT_TRUE(f.upper->hasProduct(wall));
    EXPECT_EQ(f.upper->getAuxiliaryProducts().size(), 1u);
    EXPECT_FALSE(f.project->getChangedFlags() & 0x2);
    EXPECT_TRUE(f.project->getRemovedProductViewRects(0).empty());
}

TEST(CSpatialStructure, camerasAreWalkedInTheAuxiliaryList) {
    ProjectWithTwoStoreys f;
    CObjPointer<Auxiliary> text(new Auxiliary(f.ground.get(), ECI_Text));
    CObjPointer<Auxiliary> camera(new Auxiliary(f.ground.get(), ECI_Camera));
    CObjPointer<Auxiliary> userCamera(new Auxiliary(f.ground.get(), ECI_UserCamera));
    for (CProduct* p : {static_cast<CProduct*>(text.get()), static_cast<CProduct*>(camera.get()),
                        static_cast<CProduct*>(userCamera.get())})
        f.ground->addProduct(p);
    std::vector<CProduct*> found;
    for (CProduct* c = f.ground->getFirstCamera(); c; c = f.ground->getNextCamera())
        found.push_back(c);
    EXPECT_EQ(found.size(), 2u);
    EXPECT_TRUE(std::find(found.begin(), found.end(), text.get()) == found.end());
    EXPECT_EQ(f.ground->getNextCamera(), nullptr);
}

TEST(CSpatialStructure, aRepeatedClickPicksTheNextProductUnderneath) {
    ProjectWithTwoStoreys f;
    CObjPointer<PickableProduct> low(new PickableProduct(f.ground.get(), CXRect(0, 0, 2, 2)));
    CObjPointer<PickableProduct> high(new PickableProduct(f.ground.get(), CXRect(0.2f, 0, 2, 2)));
    f.ground->addProduct(low.get());
    f.ground->addProduct(high.get());
    high->moveTo(Ogre::Vector3(0, 0, 1), false);
    CObjPointer<PickableProduct> guide(new PickableProduct(f.ground.get(), CXRect(20, 0, 1, 1), ECI_LayoutGuide));
    f.ground->addProduct(guide.get());
    ASSERT_EQ(f.ground->getAuxiliaryProducts().size(), 1u);

    CObjPointer<CProduct> result;
    ASSERT_TRUE(f.ground->pickXYProduct(CXPoint(1, 1), 0.1f, result, nullptr, nullptr, false));
    EXPECT_EQ(result.get(), high.get());
    ASSERT_TRUE(f.ground->pickXYProduct(CXPoint(1, 1), 0.1f, result, nullptr, high.get(), false));
    EXPECT_EQ(result.get(), low.get());
    EXPECT_FALSE(f.ground->pickXYProduct(CXPoint(1, 1), 0.1f, result, nullptr, low.get(), false));
    // An exact hit lower down wins over a near one on top.
    CObjPointer<CProduct> exact;
    ASSERT_TRUE(f.ground->pickXYProduct(CXPoint(0.15f, 1), 0.1f, exact, nullptr, nullptr, false));
    EXPECT_EQ(exact.get(), low.get());
    // A layout guide picks even outside the structure's bound.
    CObjPointer<CProduct> far;
    ASSERT_TRUE(f.ground->pickXYProduct(CXPoint(20.5f, 0.5f), 0.1f, far, nullptr, nullptr, false));
    EXPECT_EQ(far.get(), guide.get());
}

// A product that logs whom it hears of going away; one may take a sibling out of its structure then.
class DeletionLog : public TestProduct {
public:
    DeletionLog(CSpatialStructure* parent, std::string name, std::vector<std::string>& log,
                EClassIdentification classId = ECI_Element)
        : TestProduct(parent, classId), m_name(std::move(name)), m_log(log) {}
    // A text is no element: it goes to the auxiliary list.
    bool isKindOf(EClassIdentification id) const override {
        return !(id == ECI_Element && m_classId == ECI_Text) && TestProduct::isKindOf(id);
    }
    void deleteRootEvent(CRoot* root) override {
        const auto* named = dynamic_cast<const DeletionLog*>(root);
        m_log.push_back(m_name + " of " + (named ? named->m_name : root == m_structure ? "room" : "?"));
        TestProduct::deleteRootEvent(root);
    }
    void deleteRootsEvent(const std::unordered_set<const CRoot*>& roots) override {
        m_log.push_back(m_name + " of all " + std::to_string(roots.size()));
        if (m_takeOut && m_structure) {
            m_structure->removeProduct(m_takeOut);
            m_takeOut = nullptr;
        }
        TestProduct::deleteRootsEvent(roots);
    }
    std::string m_name;
    std::vector<std::string>& m_log;
    CSpatialStructure* m_structure = nullptr;
    CProduct* m_takeOut = nullptr;
};

TEST(CSpatialStructure, goingAwayItTellsEachChildOnceThatAllGoAndFollowsListsTheHandlersChange) {
    for (bool takeOut : {false, true}) {
        SCOPED_TRACE(takeOut ? "a handler takes a child out" : "the lists stay");
        ProjectWithTwoStoreys f;
        std::vector<std::string> log;
        CObjPointer<CSpatialStructure> room(new CSpatialStructure(f.ground.get(), true));
        std::vector<CObjPointer<DeletionLog>> children;
        for (const char* name : {"a", "b", "c"}) {
            children.emplace_back(new DeletionLog(room.get(), name, log));
            children.back()->m_structure = room.get();
            room->addProduct(children.back().get());
        }
        CObjPointer<DeletionLog> note(new DeletionLog(room.get(), "note", log, ECI_Text));
        note->m_structure = room.get();
        room->addProduct(note.get());
        ASSERT_EQ(room->getProducts().size(), 3u);
        ASSERT_EQ(room->getAuxiliaryProducts().size(), 1u);
        // Named in the order the lists hold them.
        std::vector<std::string> order;
        for (const auto& product : room->getProducts())
            order.push_back(dynamic_cast<DeletionLog*>(product.get())->m_name);
        auto named = [&](const std::string& name) {
            for (const auto& child : children)
                if (child->m_name == name)
                    return child.get();
            return static_cast<DeletionLog*>(nullptr);
        };
        const std::string first = order[0], second = order[1], third = order[2];
        // The second child takes the third out when it hears that all go.
        if (takeOut)
            named(second)->m_takeOut = named(third);
        for (auto& child : children)
            child.reset();
        note.reset();
        room.reset();

        // First every child hears once that all of them go, products first, over the lists as
        // they were; taking the third out tells everyone of it at once. Then each child, the
        // auxiliaries first, hears that it goes and that the structure goes.
        std::vector<std::string> expected;
        for (const std::string& child : order) {
            expected.push_back(child + " of all 4");
            if (takeOut && child == second)
                for (const std::string& sibling : {first, second, third, std::string("note")})
                    expected.push_back(sibling + " of " + third);
        }
        expected.push_back("note of all 4");
        for (const std::string& child : {std::string("note"), first, second, third}) {
            expected.push_back(child + " of " + child);
            expected.push_back(child + " of room");
        }
        EXPECT_EQ(log, expected);
    }
}

TEST(CSpatialStructure, aRemovedTreeTellsEachProductOfItsGoingOnceWhateverItsDepth) {
    // A chain of structures, each holding one logging product and the next structure.
    constexpr int kDepth = 200;
    ProjectWithTwoStoreys f;
    std::vector<std::string> log;
    std::vector<CObjPointer<CSpatialStructure>> levels;
    std::vector<CObjPointer<DeletionLog>> leaves;
    CSpatialStructure* above = f.ground.get();
    for (int i = 0; i < kDepth; ++i) {
        levels.emplace_back(new CSpatialStructure(above, true));
        above->addProduct(levels.back().get());
        leaves.emplace_back(new DeletionLog(levels.back().get(), "leaf" + std::to_string(i), log));
        leaves.back()->m_structure = levels.back().get();
        levels.back()->addProduct(leaves.back().get());
        above = levels.back().get();
    }
    ASSERT_GE(f.ground->removeProduct(levels.front().get()), 0);
    // Each product hears of the removed tree's top and of its own structure, and the deeper ones
    // of all the going structures above them at once: never once per level.
    std::map<std::string, std::vector<std::string>> heard;
    for (const std::string& line : log)
        heard[line.substr(0, line.find(' '))].push_back(line);
    ASSERT_EQ(heard.size(), size_t(kDepth));
    for (int i = 0; i < kDepth; ++i) {
        const std::vector<std::string>& lines = heard["leaf" + std::to_string(i)];
        SCOPED_TRACE(i);
        EXPECT_LE(lines.size(), 3u);
        EXPECT_NE(std::find(lines.begin(), lines.end(), "leaf" + std::to_string(i) + " of room"), lines.end());
    }
    EXPECT_EQ(levels.front()->getParent(), nullptr);
    EXPECT_EQ(levels.back()->getParent(), levels[kDepth - 2].get());
}

TEST(CSpatialStructure, productsTakenOutInABatchHearOfThemselvesAtOnceAndTheRestOfAllOnceAtItsEnd) {
    struct Case {
        const char* name;
        bool batch;
        bool groupGoes;
        bool putBack;
    };
    for (const Case& c : {Case{"one by one", false, false, false}, Case{"in a batch", true, false, false},
                          Case{"in a batch with a structure", true, true, false},
                          Case{"in a batch, one put back", true, false, true}}) {
        SCOPED_TRACE(c.name);
        // The log outlives the project, whose end the products still tell.
        std::vector<std::string> log;
        ProjectWithTwoStoreys f;
        std::map<std::string, CObjPointer<DeletionLog>> named;
        auto add = [&](CSpatialStructure* parent, const std::string& name, EClassIdentification classId) {
            named[name] = new DeletionLog(parent, name, log, classId);
            named[name]->m_structure = parent;
            parent->addProduct(named[name].get());
        };
        for (const char* name : {"a", "b", "c", "d", "e"})
            add(f.ground.get(), name, ECI_Element);
        add(f.ground.get(), "note", ECI_Text);
        // A group's product hears of what its storey loses too.
        CObjPointer<CSpatialStructure> group(new CSpatialStructure(f.ground.get(), true));
        f.ground->addProduct(group.get());
        add(group.get(), "g", ECI_Element);
        const std::vector<std::string> going = {"b", "d", "e"};
        std::vector<std::string> duringBatch;
        {
            std::unique_ptr<CSpatialStructure::RemovalBatch> batch;
            if (c.batch)
                batch = std::make_unique<CSpatialStructure::RemovalBatch>();
            for (const std::string& name : going)
                ASSERT_GE(f.ground->removeProduct(named[name].get()), 0);
            if (c.groupGoes) {
                ASSERT_GE(f.ground->removeProduct(group.get()), 0);
            }
            duringBatch = log;
            for (const std::string& name : going)
                EXPECT_EQ(named[name]->getParent(), nullptr);
            if (c.putBack)
                f.ground->addProduct(named["e"].get());
        }
        auto heard = [&](const std::vector<std::string>& lines, const std::string& who) {
            std::vector<std::string> own;
            for (const std::string& line : lines)
                if (line.compare(0, who.size() + 1, who + " ") == 0)
                    own.push_back(line.substr(who.size() + 1));
            return own;
        };
        using Lines = std::vector<std::string>;
        if (!c.batch) {
            // Each going product tells every product still in the storey, itself included.
            EXPECT_EQ(heard(log, "a"), (Lines{"of b", "of d", "of e"}));
            EXPECT_EQ(heard(log, "g"), (Lines{"of b", "of d", "of e"}));
            EXPECT_EQ(heard(log, "d"), (Lines{"of b", "of d"}));
            continue;
        }
        // While the batch is open only the going elements hear, each of itself; a going
        // structure is told of at once, as outside a batch.
        const Lines ofGroup = c.groupGoes ? Lines{"of ?"} : Lines{};
        for (const char* name : {"a", "c", "note"})
            EXPECT_EQ(heard(duringBatch, name), ofGroup);
        for (const std::string& name : going)
            EXPECT_EQ(heard(duringBatch, name), Lines{"of " + name});
        EXPECT_EQ(heard(duringBatch, "g"), c.groupGoes ? Lines{"of room"} : Lines{});
        // At its end the rest hear of all the going elements once, and so do those that went.
        // One put back before the end is not told as gone: it hears of the others as the rest
        // does.
        const std::string ofAll = c.putBack ? "of all 2" : "of all 3";
        for (const char* name : {"a", "c", "note"}) {
            Lines expected = ofGroup;
            expected.push_back(ofAll);
            EXPECT_EQ(heard(log, name), expected);
        }
        EXPECT_EQ(heard(log, "g"), c.groupGoes ? Lines{"of room"} : Lines{ofAll});
        for (const std::string& name : going)
            EXPECT_EQ(heard(log, name), (Lines{"of " + name, ofAll}));
        EXPECT_EQ(f.ground->getProducts().size(), (c.groupGoes ? 2u : 3u) + (c.putBack ? 1u : 0u));
    }
}

} // namespace
} // namespace quillotest
