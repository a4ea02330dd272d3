/*
 * Walks a recording subclass of CExportVisitor through a small scene and checks which products,
 * structures and cameras arrive at the overridden hooks, and how often. The fixture builds the
 * scene, and walk() sends a fresh visitor through the hierarchy from the site, after which the
 * tests read its containers. The selection and the current structure must be set before walk(),
 * since it creates the visitor and finishes the traversal in one call.
 */
#include "Core/Export/CExportVisitor.h"
#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/View3D/CUserCamera.h"
#include "Core/Walls/CMoulding.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWall.h"
#include "Tests/Export/ExportFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

namespace {

using namespace quillotest;
using namespace zelkcore;

// Records what reaches the writer's hooks.
class RecordingVisitor : public CExportVisitor {
public:
    using CExportVisitor::CExportVisitor;
    // The set drops repeats and the map counts them, so a second delivery of the same element
    // shows up only in exports.
    void exportProduct(CElement* element) override {
        products.insert(element);
        ++exports[element];
    }
    void exportCamera(CCamera* camera) override { cameras.insert(camera); }
    void processHostNodes(CSpatialStructure* structure, CVisitor::Flags) override { structures.insert(structure); }

    // Keys are plain, non-owning pointers compared by address, so the scene's objects must outlive
    // any lookup. Using the CProduct base lets walls, cameras and structures be looked up the same
    // way.
    std::set<const CProduct*> products, cameras, structures;
    std::map<const CProduct*, int> exports;
};

class CExportVisitorScene : public ExportScene {
protected:
    void SetUp() override {
        ExportScene::SetUp();
        // A fatal assertion in the base SetUp only returns from that function; without this check
        // the code below would go on to use a project and ground that may not be set.
        if (HasFatalFailure())
            return;
        group = CGroup::create(ground);
        ground->addProduct(group.get());
        // One wall sits inside the group and the other directly on the storey, so a test can tell
        // the group's content from the storey's.
        inGroup = CWall::createEmptyWall(group.get(), Ogre::Vector3(0, 0, 0), 2.5f, 0.2f);
        group->addProduct(inGroup.get());
        beside = CWall::createEmptyWall(ground, Ogre::Vector3(5, 0, 0), 2.5f, 0.2f);
        ground->addProduct(beside.get());
        chair = CObjPointer<CFurniture>(new CFurniture(ground, true));
        ground->addProduct(chair.get());
        // Both cameras hang under the site rather than the storey or the group, which keeps them
        // outside what the narrower sources cover.
        user = CCamera::createUserCamera(project->getSite(), Ogre::Vector3(3, -4, 1.7f));
        project->getSite()->insertProduct(user.get(), nullptr);
        front = CObjPointer<CCamera>(new CCamera(project->getSite(), CCamera::ECameraDefType(1), true));
        project->getSite()->insertProduct(front.get(), nullptr);
    }
    std::unique_ptr<RecordingVisitor> walk(CBaseExporter::Options options, CBaseExporter::ExportSource source,
                                           CVisitor::Behaviour behaviour = CVisitor::kBeforeChildren) {
        auto visitor = std::make_unique<RecordingVisitor>(project, options, source);
        // The traversal starts at the site for every source, so narrowing the result is left to
        // the visitor.
        project->getSite()->visitHierarchy(visitor.get(), behaviour, -1);
        return visitor;
    }

    CObjPointer<CGroup> group;
    CObjPointer<CWall> inGroup, beside;
    CObjPointer<CFurniture> chair;
    CObjPointer<CUserCamera> user;
    CObjPointer<CCamera> front;
};

TEST_F(CExportVisitorScene, theSourceDecidesWhichProductsReachTheWriter) {
    // The selection stays in place for all the cases, so the current-storey rows also show that it
    // does not leak into them: beside and chair are expected there although only the group is
    // selected.
    select({group.get()});
    struct Case {
        const char* name;
        CBaseExporter::ExportSource source;
        CSpatialStructure* current;
        std::set<const CProduct*> products, structures;
    };
    // The structures column is checked for the group alone. With the group itself as current
    // structure, neither it nor its wall is expected.
    const std::vector<Case> cases = {
        {"selected group", CBaseExporter::SOURCE_SELECTION, ground, {inGroup.get()}, {group.get()}},
        {"current storey", CBaseExporter::SOURCE_CURRENT_STOREY, ground,
         {inGroup.get(), beside.get(), chair.get()}, {group.get()}},
        {"current group", CBaseExporter::SOURCE_CURRENT_STOREY, group.get(), {}, {}},
        {"current site", CBaseExporter::SOURCE_CURRENT_STOREY, project->getSite(), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        project->setCurrentSpatialStructure(c.current);
        const auto walked = walk(CBaseExporter::OPTION_USER_CAMERAS, c.source);
        const RecordingVisitor& visitor = *walked;
        for (const CProduct* product : std::vector<const CProduct*>{inGroup.get(), beside.get(), chair.get()}) {
            const CProduct* wanted = product;
            // count() on a set gives 0 or 1, so this checks absence as well as presence: for the
            // selected group, chair must give 0 on both sides.
            EXPECT_EQ(visitor.products.count(wanted), c.products.count(wanted)) << product->getTitleName();
        }
        EXPECT_EQ(visitor.structures.count(group.get()), c.structures.count(group.get()));
        // Cameras are not the source's business.
        EXPECT_EQ(visitor.cameras, (std::set<const CProduct*>{user.get()}));
    }

    // The last case left the site as the current structure, so the storey is put back before the
    // remaining walks.
    project->setCurrentSpatialStructure(ground);
    const auto wholeWalk = walk(0, CBaseExporter::SOURCE_PROJECT);
    const RecordingVisitor& whole = *wholeWalk;
    EXPECT_TRUE(whole.products.count(beside.get()) && whole.products.count(inGroup.get()));
    EXPECT_TRUE(whole.structures.count(ground) && whole.structures.count(project->getSite()));
    EXPECT_TRUE(whole.cameras.empty());

    select({});
    EXPECT_TRUE(walk(0, CBaseExporter::SOURCE_SELECTION)->products.empty()) << "an empty selection exports nothing";
}

// A wall with a moulding and an opening with its door are met before and after their children by
// a walk that asks for both visits; the writer still gets each element once, whatever the walk.
TEST_F(CExportVisitorScene, everyElementReachesTheWriterOnceWhateverTheWalk) {
    ASSERT_TRUE(beside->setMoulding(true, true, 0));
    // Asserted rather than expected because front() is called on this list below, which is
    // undefined for an empty one; the fillings are guarded likewise.
    ASSERT_EQ(beside->getMouldings().size(), 1u);
    CObjPointer<CSlabOpening> opening = CSlabOpening::createOpeningWithFilling(
        ground, ECI_Door, "missing.mesh", CPlacement(), std::string(), 1.0f, false);
    ASSERT_TRUE(opening && opening->getFillings().size() == 1u);
    ground->addProduct(opening.get());
    const std::vector<const CProduct*> elements = {beside.get(), beside->getMouldings().front().get(), opening.get(),
                                                   opening->getFillings().front().get(), chair.get()};
    // Three behaviours times two sources give six walks, each with its own visitor, so counts
    // never add up between them. The current-storey walks rely on the current structure the
    // fixture leaves, as none is set here.
    for (const CVisitor::Behaviour behaviour :
         {CVisitor::kBeforeChildren, CVisitor::kAfterChildren, CVisitor::kBeforeChildren | CVisitor::kAfterChildren}) {
        SCOPED_TRACE(int(behaviour));
        for (const CBaseExporter::ExportSource source : {CBaseExporter::SOURCE_PROJECT, CBaseExporter::SOURCE_CURRENT_STOREY}) {
            const auto walked = walk(0, source, behaviour);
            for (const CProduct* element : elements)
                EXPECT_EQ(walked->exports[element], 1) << element->getTitleName() << " from source " << int(source);
        }
    }
    // The same visitor walked again hands them over again, once each: the two passes of a writer.
    RecordingVisitor twice(project, 0, CBaseExporter::SOURCE_PROJECT);
    // Each pass asks for both visits, yet the expected total is 2, not 4: repeats are dropped
    // within a pass, but an element seen in the first must not be held back in the second.
    for (int pass = 0; pass < 2; ++pass)
        project->getSite()->visitHierarchy(&twice, CVisitor::kBeforeChildren | CVisitor::kAfterChildren, -1);
    for (const CProduct* element : elements)
        EXPECT_EQ(twice.exports[element], 2) << element->getTitleName();
}

// Tries all four combinations of the two bits, so each is shown to admit its own camera without
// the other's, and neither camera arrives when both bits are clear.
TEST_F(CExportVisitorScene, theCameraBitsPickUserAndPredefinedCamerasApart) {
    struct Case {
        CBaseExporter::Options options;
        bool user, predefined;
    };
    for (const Case& c : {Case{0, false, false}, Case{CBaseExporter::OPTION_USER_CAMERAS, true, false},
                          Case{CBaseExporter::OPTION_PREDEFINED_CAMERAS, false, true},
                          Case{CBaseExporter::OPTION_USER_CAMERAS | CBaseExporter::OPTION_PREDEFINED_CAMERAS, true,
                               true}}) {
        SCOPED_TRACE(c.options);
        const auto walked = walk(c.options, CBaseExporter::SOURCE_PROJECT);
        const RecordingVisitor& visitor = *walked;
        EXPECT_EQ(visitor.cameras.count(user.get()), c.user ? 1u : 0u);
        EXPECT_EQ(visitor.cameras.count(front.get()), c.predefined ? 1u : 0u);
    }
}

} // namespace
