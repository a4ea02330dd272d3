/*
 * Checks that a throttle puts a fence after each budget of submitted vertices and waits for the
 * oldest once more than two are pending. The first two tests use no graphics: a fake fence source
 * writes each place, wait and release into a string log, and the log is compared whole, so order
 * counts as much as content. The last test renders forty heavy entities into a small texture, once
 * as a whole frame and once as a frame that may be interrupted, and compares how often each was
 * drawn. Its fixture holds the scene, mesh and texture so that they are freed in TearDown even
 * after a failure.
 */
#include "Core/View3D/CSubmissionThrottle.h"

#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/View3D/CSceneManager.h"
#include "Tests/Support/EngineSuite.h"

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreHardwareBufferManager.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreRenderObjectListener.h>
#include <OgreRenderTexture.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>
#include <OgreSubMesh.h>
#include <OgreTextureManager.h>
#include <OgreViewport.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;

// Fences numbered from 1 in the order placed; what the throttle did with them, in order.
class RecordingFences : public CSubmissionThrottle::Fences {
public:
    // The log is held by reference, so it must outlive the throttle that owns this object; the
    // tests declare it first.
    explicit RecordingFences(std::vector<std::string>& log, bool available = true) : m_log(log), m_available(available) {}
    void* place() override {
        if (!m_available)
            return nullptr;
        // Counting before use makes the first handle 1, not 0: a zero handle would be the null
        // pointer that stands for no fence.
        m_log.push_back("place " + std::to_string(++m_placed));
        return reinterpret_cast<void*>(uintptr_t(m_placed));
    }
    void wait(void* fence) override { m_log.push_back("wait " + std::to_string(uintptr_t(fence))); }
    void release(void* fence) override { m_log.push_back("release " + std::to_string(uintptr_t(fence))); }

private:
    // Shared with the test, which reads it while the throttle still owns this object.
    std::vector<std::string>& m_log;
    bool m_available;
    int m_placed = 0;
};

constexpr size_t kBudget = CSubmissionThrottle::kVerticesPerFence;
static_assert(CSubmissionThrottle::kFencesAhead == 2, "the expected logs below assume two fences ahead");

TEST(SubmissionThrottle, aFenceFollowsEachBudgetOfVerticesAndTheOldestIsAwaitedOnceTooManyArePending) {
    std::vector<std::string> log;
    CSubmissionThrottle throttle(std::make_unique<RecordingFences>(log));
    // One vertex short of the budget, so that the next single vertex must bring the fence.
    throttle.submitted(kBudget - 1);
    EXPECT_TRUE(log.empty()) << "below the budget nothing is fenced";
    EXPECT_EQ(throttle.verticesBeforeFence(), 1u);
    throttle.submitted(1);
    EXPECT_EQ(log, std::vector<std::string>{"place 1"});
    EXPECT_EQ(throttle.verticesBeforeFence(), kBudget) << "the count starts again after a fence";
    // One run far over the budget is one fence: the fence can only follow the whole run.
    throttle.submitted(5 * kBudget);
    // Fences 1 and 2 are pending by now, which is allowed. Fence 3 makes three, so 1 is awaited
    // and released; fence 4 does the same to 2. Fences 3 and 4 remain, hence the two pending
    // below.
    throttle.submitted(kBudget);
    throttle.submitted(kBudget);
    EXPECT_EQ(log, (std::vector<std::string>{"place 1", "place 2", "place 3", "wait 1", "release 1", "place 4",
                                             "wait 2", "release 2"}));
    EXPECT_EQ(throttle.pendingFences(), 2u);
}

TEST(SubmissionThrottle, theEndOfASceneReleasesItsFencesUnawaitedAndWithoutSyncNothingIsFenced) {
    std::vector<std::string> log;
    {
        // The inner block ends this throttle's life before the log is cleared, so nothing it does
        // on destruction can reach the second half of the test.
        CSubmissionThrottle throttle(std::make_unique<RecordingFences>(log));
        throttle.submitted(kBudget);
        // Half a budget places no fence but leaves a partial count, which endScene must drop: the
        // full budget is expected again afterwards.
        throttle.submitted(kBudget / 2);
        throttle.endScene();
        EXPECT_EQ(log, (std::vector<std::string>{"place 1", "release 1"}));
        EXPECT_EQ(throttle.pendingFences(), 0u);
        EXPECT_EQ(throttle.verticesBeforeFence(), kBudget) << "the next scene counts from nothing";
    }
    log.clear();
    // With false, place returns null. An empty log after five budgets shows that a null fence is
    // neither awaited nor released.
    CSubmissionThrottle without(std::make_unique<RecordingFences>(log, false));
    for (int i = 0; i < 5; ++i)
        without.submitted(kBudget);
    without.endScene();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(without.pendingFences(), 0u);
}

// Counts how often each renderable is drawn.
class DrawCounter : public Ogre::RenderObjectListener {
public:
    void notifyRenderSingleObject(Ogre::Renderable* renderable, const Ogre::Pass*, const Ogre::AutoParamDataSource*,
                                  const Ogre::LightList*, bool) override {
        // A renderable seen for the first time starts at zero; one never drawn is absent and reads
        // as zero in the comparison.
        ++drawn[renderable];
    }
    std::map<Ogre::Renderable*, int> drawn;
};

class SubmissionThrottleFrame : public EngineSuite {
protected:
    // The manager goes first because its entities use the mesh. The null checks cover a test that
    // ended before creating them, and removal frees the fixed resource names for another creation.
    void TearDown() override {
        CXOgreLockGuard lock;
        manager.reset();
        if (texture)
            Ogre::TextureManager::getSingleton().remove(texture);
        if (mesh)
            Ogre::MeshManager::getSingleton().remove(mesh);
        CXOgreLock::restoreContext();
    }

    // One triangle drawn `repeats` times: a mesh of many indices that costs nothing to draw.
    Ogre::MeshPtr heavyMesh(size_t repeats) {
        Ogre::MeshPtr made = Ogre::MeshManager::getSingleton().createManual(
            "SubmissionThrottleHeavy", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
        Ogre::SubMesh* sub = made->createSubMesh();
        // The submesh carries its own vertices, so it needs its own VertexData, allocated with
        // OGRE_NEW because the submesh deletes it.
        sub->useSharedVertices = false;
        sub->vertexData = OGRE_NEW Ogre::VertexData();
        sub->vertexData->vertexCount = 3;
        sub->vertexData->vertexDeclaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
        Ogre::HardwareBufferManager& buffers = Ogre::HardwareBufferManager::getSingleton();
        Ogre::HardwareVertexBufferSharedPtr vertices =
            buffers.createVertexBuffer(3 * sizeof(float), 3, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
        const float corners[] = {0, 0, 0, 0.01f, 0, 0, 0, 0.01f, 0};
        vertices->writeData(0, sizeof corners, corners, true);
        sub->vertexData->vertexBufferBinding->setBinding(0, vertices);
        std::vector<uint16_t> indices;
        // Each repeat adds three indices of the same triangle, so the index count grows to 3 x
        // repeats while three vertices suffice.
        for (size_t i = 0; i < repeats; ++i)
            indices.insert(indices.end(), {0, 1, 2});
        sub->indexData->indexCount = indices.size();
        sub->indexData->indexBuffer = buffers.createIndexBuffer(Ogre::HardwareIndexBuffer::IT_16BIT, indices.size(),
                                                                Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
        sub->indexData->indexBuffer->writeData(0, indices.size() * sizeof(uint16_t), indices.data(), true);
        // Bounds of a manual mesh are not worked out from its buffers; left empty, they would have
        // the entities culled and nothing drawn.
        made->_setBounds(Ogre::AxisAlignedBox(0, 0, 0, 0.01f, 0.01f, 0.01f));
        made->_setBoundingSphereRadius(0.01f);
        made->load();
        return made;
    }

    std::unique_ptr<CSceneManager> manager;
    Ogre::MeshPtr mesh;
    Ogre::TexturePtr texture;
};

TEST_F(SubmissionThrottleFrame, aFrameOfManyFencesWorthOfVerticesDrawsEveryRenderableAlikeWhetherOrNotItMayStop) {
    CXOgreLockGuard lock;
    manager = std::make_unique<CSceneManager>("throttled");
    Ogre::Camera* camera = manager->createCamera("eye");
    // An unturned camera looks along -z, so from z = 2 it faces the entities at z = 0, well within
    // the clip range of 0.1 to 10.
    manager->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(0, 0, 2))->attachObject(camera);
    camera->setNearClipDistance(0.1f);
    camera->setFarClipDistance(10.0f);
    // A third of a fence's vertices each: runs end within the list, and several fences are awaited.
    mesh = heavyMesh(kBudget / 9);
    std::vector<Ogre::Entity*> entities;
    // Each entity has 3 x (kBudget / 9) indices, a third of a budget, so forty make about thirteen
    // budgets against two fences allowed ahead.
    for (int i = 0; i < 40; ++i) {
        entities.push_back(manager->createEntity(mesh));
        entities.back()->setMaterialName("BaseWhite");
        // Drawn in the view's pass only, not again into shadow textures.
        entities.back()->setCastShadows(false);
        // Eight columns and five rows, 2 cm apart: twice the triangle's size, so none overlap and
        // all are in view.
        manager->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(0.02f * float(i % 8), 0.02f * float(i / 8), 0))
            ->attachObject(entities.back());
    }
    texture = Ogre::TextureManager::getSingleton().createManual(
        "SubmissionThrottleTarget", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, Ogre::TEX_TYPE_2D, 64, 64,
        0, Ogre::PF_BYTE_RGBA, Ogre::TU_RENDERTARGET);
    Ogre::RenderTarget* target = texture->getBuffer()->getRenderTarget();
    target->addViewport(camera);
    DrawCounter counter;
    manager->addRenderObjectListener(&counter);
    // Each renderable is drawn as often as every other (how often is the engine's: here, with no
    // view to end its frames, its queue keeps what earlier frames put in).
    std::map<bool, std::map<Ogre::Renderable*, int>> drawn;
    for (const bool mayStop : {false, true}) {
        counter.drawn.clear();
        // The callback never asks to stop, so the interruptible path runs to its end and must
        // report below that it was not cut short.
        if (mayStop)
            manager->beginInterruptibleFrame([] { return false; });
        target->update();
        if (mayStop) {
            EXPECT_FALSE(manager->endInterruptibleFrame());
        }
        drawn[mayStop] = counter.drawn;
    }
    for (const bool mayStop : {false, true}) {
        // The first entity sets the count for the others. It must be at least one, or a frame that
        // drew nothing would pass as equal.
        const int times = drawn[mayStop][entities.front()->getSubEntity(0)];
        EXPECT_GE(times, 1);
        for (Ogre::Entity* entity : entities)
            EXPECT_EQ(drawn[mayStop][entity->getSubEntity(0)], times) << (mayStop ? "a frame that may stop" : "a whole frame");
    }
    // The counter lives on this stack frame, so the manager must forget it before the test
    // returns.
    manager->removeRenderObjectListener(&counter);
    CXOgreLock::restoreContext();
}

} // namespace
} // namespace quillotest
