#include "Tests/Model/Products/ProductDoubles.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Model/Elements/CBuildingElement.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Products/CFallbackVisitor.h"
#include "Core/Model/Products/CFuzzyVisitor.h"
#include "Core/Rooms/CRoomSlab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quillotest {
namespace {

// Writes each visit as name:flags.
class RecordingVisitor : public CFallbackVisitor {
public:
    void fallbackVisit(CProduct* product, Flags flags) override {
        if (!m_walk.empty())
            m_walk += " ";
        m_walk += product->getCustomName() + ":" + std::to_string(flags);
    }
    std::string m_walk;
};

// A storey S holding an empty group E, a group G with g1 and g2, an element e and an auxiliary
// product x. The product list sorts by name here: E, G, e.
struct NamedTree : ProjectWithTwoStoreys {
    NamedTree() {
        ground->setCustomName("S");
        empty = CGroup::create(ground.get());
        ground->addProduct(empty.get());
        empty->setCustomName("E");
        group = CGroup::create(ground.get());
        ground->addProduct(group.get());
        group->setCustomName("G");
        add(group.get())->setCustomName("g1");
        add(group.get())->setCustomName("g2");
        element = add(ground.get());
        element->setCustomName("e");
        add(ground.get(), ECI_Product)->setCustomName("x");
    }

    std::string walk(int behaviour, int depth) {
        RecordingVisitor visitor;
        ground->visitHierarchy(&visitor, static_cast<CVisitor::Behaviour>(behaviour), depth);
        return visitor.m_walk;
    }

    CObjPointer<CGroup> empty, group;
    CObjPointer<TestProduct> element;
};

TEST(CVisitor, visitHierarchyOrdersContainersByTheBehaviourBits) {
    NamedTree tree;
    ASSERT_EQ(tree.ground->getAuxiliaryProducts().size(), 1u);
    struct Case {
        int behaviour, depth;
        const char* walk;
    };
    const Case cases[] = {
        {0, -1, "E:3 g1:0 g2:0 G:2 e:0 x:0 S:2"},
        {2, -1, "E:3 g1:0 g2:0 G:2 e:0 x:0 S:2"},
        {1, -1, "S:1 E:3 G:1 g1:0 g2:0 e:0 x:0"},
        {3, -1, "S:1 E:3 G:1 g1:0 g2:0 G:2 e:0 x:0 S:2"},
        {2 | 8, -1, "E:3 g1:0 g2:0 G:2 e:0 S:2"},
        {3 | 4, -1, "S:1 E:3 G:1 g1:0 g2:0 G:2 e:0 x:0 S:2"},
        // At the depth limit containers are not descended, whether empty or not.
        {3, 1, "S:1 E:7 G:7 e:0 x:0 S:2"},
        {1, 2, "S:1 E:3 G:1 g1:0 g2:0 e:0 x:0"},
        {3, 0, "S:7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tree.walk(c.behaviour, c.depth), c.walk) << "behaviour " << c.behaviour << " depth " << c.depth;
}

TEST(CVisitor, aContainerWithNothingToWalkIsVisitedOnce) {
    NamedTree tree;
    for (int behaviour : {0, 1, 2, 3, 8}) {
        RecordingVisitor visitor;
        tree.empty->visitHierarchy(&visitor, static_cast<CVisitor::Behaviour>(behaviour), -1);
        EXPECT_EQ(visitor.m_walk, "E:3") << behaviour;
    }
    // Auxiliary products alone count as nothing to walk when they are skipped.
    CObjPointer<CGroup> notes = CGroup::create(tree.ground.get());
    notes->setCustomName("N");
    tree.add(notes.get(), ECI_Product)->setCustomName("n");
    RecordingVisitor skipping, walking;
    notes->visitHierarchy(&skipping, CVisitor::kAfterChildren | CVisitor::kSkipAuxiliaryProducts, -1);
    notes->visitHierarchy(&walking, CVisitor::kAfterChildren, -1);
    EXPECT_EQ(skipping.m_walk, "N:3");
    EXPECT_EQ(walking.m_walk, "n:0 N:2");
    // A product without children is always visited alone.
    RecordingVisitor leaf;
    tree.element->visitHierarchy(&leaf, static_cast<CVisitor::Behaviour>(3), 0);
    EXPECT_EQ(leaf.m_walk, "e:0");
}

// Takes every product it visits out of its parent.
class RemovingVisitor : public CFallbackVisitor {
public:
    void fallbackVisit(CProduct* product, Flags flags) override {
        ++m_visits;
        if (flags == kVisitAlone && product->getParent())
            product->getParent()->removeProduct(product);
    }
    int m_visits = 0;
};

TEST(CVisitor, aVisitorThatChangesTheListsWalksCopies) {
    NamedTree tree;
    RemovingVisitor onCopies;
    tree.group->visitHierarchy(&onCopies, CVisitor::kAfterChildren | CVisitor::kWalkCopies, -1);
    EXPECT_EQ(onCopies.m_visits, 3);
    EXPECT_TRUE(tree.group->getProducts().empty());

    // Walking in place against the rule skips products but never reads past the list.
    NamedTree other;
    RemovingVisitor inPlace;
    other.ground->visitHierarchy(&inPlace, CVisitor::kAfterChildren, 1);
    EXPECT_LE(inPlace.m_visits, 5);
}

TEST(CVisitor, fuzzyVisitorsReceiveEveryClassDerivedFromTheOneOverridden) {
    NamedTree tree;
    struct Structures : CFuzzyVisitor {
        using CFuzzyVisitor::visit;
        void visit(CSpatialStructure* s, Flags) override { m_classes.push_back(s->getClassId()); }
        std::vector<int> m_classes;
    } structures;
    tree.project->visitAll(&structures, CVisitor::kAfterChildren, -1);
    // Groups E and G, storey S, the upper storey, the building, the new project's own building
    // with its ground storey, and the site last. The two buildings sort by their GUIDs.
    ASSERT_FALSE(structures.m_classes.empty());
    EXPECT_EQ(structures.m_classes.back(), ECI_Site);
    std::vector<int> sorted = structures.m_classes;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{ECI_SpatialStructure, ECI_BuildingStorey, ECI_BuildingStorey, ECI_BuildingStorey,
                                        ECI_Site, ECI_Building, ECI_Group, ECI_Group}));

    struct Groups : CFuzzyVisitor {
        using CFuzzyVisitor::visit;
        void visit(CGroup*, Flags) override { ++m_groups; }
        int m_groups = 0;
    } groups;
    tree.project->visitAll(&groups, CVisitor::kAfterChildren, -1);
    EXPECT_EQ(groups.m_groups, 2);

    struct Everything : CFuzzyVisitor {
        using CFuzzyVisitor::visit;
        void visit(CProduct*, Flags) override { ++m_products; }
        int m_products = 0;
    } everything;
    tree.ground->visitHierarchy(&everything, CVisitor::kAfterChildren, -1);
    EXPECT_EQ(everything.m_products, 7);
}

TEST(CVisitor, elementsAndCameraPathsReachTheFallbackAndTheirBasesOverloads) {
    struct Generated : CBuildingElement {
        Generated() : CBuildingElement(nullptr, false) {}
        void loadResource(Ogre::Resource*) override {}
    };
    CObjPointer<CElement> element(new CElement(nullptr, false));
    CObjPointer<Generated> generated(new Generated);
    CObjPointer<CMovieTrack> track(new CMovieTrack(nullptr, true));
    const std::vector<CProduct*> visited = {element.get(), generated.get(), track.get()};

    struct Counting : CFallbackVisitor {
        void fallbackVisit(CProduct*, Flags) override { ++m_visits; }
        int m_visits = 0;
    } fallback;
    struct Products : CFuzzyVisitor {
        using CFuzzyVisitor::visit;
        void visit(CProduct*, Flags) override { ++m_products; }
        int m_products = 0;
    } products;
    struct Elements : CFuzzyVisitor {
        using CFuzzyVisitor::visit;
        void visit(CElement*, Flags) override { ++m_elements; }
        int m_elements = 0;
    } elements;
    for (CProduct* product : visited) {
        product->visit(&fallback, CVisitor::Flags(0));
        product->visit(&products, CVisitor::Flags(0));
        product->visit(&elements, CVisitor::Flags(0));
    }
    EXPECT_EQ(fallback.m_visits, 3);
    EXPECT_EQ(products.m_products, 3);
    EXPECT_EQ(elements.m_elements, 2) << "the camera path is no element";
}

TEST(CVisitor, panelsOpeningsFillingsBlocksSlabsRoofsAndPlaceholdersReachTheFallback) {
    ProjectWithTwoStoreys tree;
    std::vector<CObjPointer<CProduct>> products;
    for (const EClassIdentification classId : {ECI_WallPanel, ECI_Opening, ECI_SlabOpening, ECI_Door, ECI_Window,
                                               ECI_PathBasedBlock, ECI_Roof, ECI_RoofDormer, ECI_PendingElement})
        products.push_back(tree.ground->createNewProduct(classId, true));
    auto square = std::make_shared<CXBezierPath>();
    square->appendBezierPathWithRect(CXRect(0.0f, 0.0f, 2.0f, 2.0f));
    products.push_back(CRoomSlab::createSlabFromShape(tree.ground.get(), ERoomSlabType(0), Ogre::Vector3::ZERO, square));
    struct Counting : CFallbackVisitor {
        void fallbackVisit(CProduct*, Flags) override { ++m_visits; }
        int m_visits = 0;
    };
    for (const CObjPointer<CProduct>& product : products) {
        ASSERT_TRUE(product);
        Counting fallback;
        product->visit(&fallback, CVisitor::Flags(0));
        EXPECT_EQ(fallback.m_visits, 1) << "class " << product->getClassId();
    }
}

TEST(CVisitor, visitSelectionVisitsSelectedProductsAloneInSelectionOrder) {
    NamedTree tree;
    RecordingVisitor none;
    EXPECT_FALSE(none.visitSelection(tree.project.get()));
    EXPECT_FALSE(none.visitSelection(static_cast<CSelection*>(nullptr)));
    EXPECT_FALSE(none.visitSelection(static_cast<CProject*>(nullptr)));
    EXPECT_EQ(none.m_walk, "");

    CSelection* selection = tree.project->getSelection();
    selection->selectProduct(CObjPointer<CProduct>(tree.element.get()));
    selection->selectProduct(CObjPointer<CProduct>(tree.group.get()));
    RecordingVisitor visitor;
    EXPECT_TRUE(visitor.visitSelection(tree.project.get()));
    EXPECT_EQ(visitor.m_walk, "e:0 G:0");

    RecordingVisitor inspector;
    inspector.visitForInspector(tree.project.get());
    EXPECT_EQ(inspector.m_walk, "e:0 G:0");
}

} // namespace
} // namespace quillotest
