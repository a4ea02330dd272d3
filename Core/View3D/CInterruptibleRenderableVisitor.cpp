#include "Core/View3D/CInterruptibleRenderableVisitor.h"

#include <OgreRenderOperation.h>
#include <OgreRenderable.h>
#include <OgreVertexIndexData.h>

#include <utility>

namespace zelkcore {

namespace {
// Renderables drawn between two checks: a run costs at most a few milliseconds in a software
// driver, and setting the pass again for each run costs little beside drawing it.
constexpr size_t kRun = 8;

// The vertices that drawing the renderable submits: its indices, or its vertices when unindexed.
size_t verticesOf(Ogre::Renderable* renderable) {
    Ogre::RenderOperation operation;
    renderable->getRenderOperation(operation);
    if (operation.useIndexes && operation.indexData)
        return operation.indexData->indexCount;
    return operation.vertexData ? operation.vertexData->vertexCount : 0;
}
} // namespace

void CInterruptibleRenderableVisitor::beginFrame(std::function<bool()> check) {
    m_check = std::move(check);
    m_interrupted = false;
}

bool CInterruptibleRenderableVisitor::endFrame() {
    m_check = nullptr;
    return std::exchange(m_interrupted, false);
}

bool CInterruptibleRenderableVisitor::shouldStop() {
    if (!m_interrupted && m_check && m_check())
        m_interrupted = true;
    return m_interrupted;
}

void CInterruptibleRenderableVisitor::visit(const Ogre::Pass* pass, Ogre::RenderableList& renderables) {
    Ogre::RenderableList run;
    for (size_t first = 0; first < renderables.size() && !shouldStop();) {
        // A run ends after kRun renderables when the frame may be stopped, and where the
        // throttle's next fence falls.
        size_t end = first, vertices = 0;
        while (end < renderables.size() && (!m_check || end - first < kRun) &&
               (end == first || vertices < m_throttle.verticesBeforeFence()))
            vertices += verticesOf(renderables[end++]);
        if (first == 0 && end == renderables.size()) {
            SceneMgrQueuedRenderableVisitor::visit(pass, renderables);
        } else {
            run.assign(renderables.begin() + ptrdiff_t(first), renderables.begin() + ptrdiff_t(end));
            SceneMgrQueuedRenderableVisitor::visit(pass, run);
        }
        m_throttle.submitted(vertices);
        first = end;
    }
}

void CInterruptibleRenderableVisitor::visit(Ogre::RenderablePass* renderablePass) {
    if (shouldStop())
        return;
    SceneMgrQueuedRenderableVisitor::visit(renderablePass);
    m_throttle.submitted(verticesOf(renderablePass->renderable));
}

} // namespace zelkcore
