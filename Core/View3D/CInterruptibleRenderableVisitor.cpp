#include "Core/View3D/CInterruptibleRenderableVisitor.h"

#include <algorithm>
#include <utility>

namespace zelkcore {

namespace {
// Renderables drawn between two checks: a run costs at most a few milliseconds in a software
// driver, and setting the pass again for each run costs little beside drawing it.
constexpr size_t kRun = 8;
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
    if (!m_check) {
        SceneMgrQueuedRenderableVisitor::visit(pass, renderables);
        return;
    }
    if (renderables.size() <= kRun) {
        if (!shouldStop())
            SceneMgrQueuedRenderableVisitor::visit(pass, renderables);
        return;
    }
    Ogre::RenderableList run;
    run.reserve(kRun);
    for (size_t first = 0; first < renderables.size() && !shouldStop(); first += kRun) {
        run.assign(renderables.begin() + ptrdiff_t(first),
                   renderables.begin() + ptrdiff_t(std::min(renderables.size(), first + kRun)));
        SceneMgrQueuedRenderableVisitor::visit(pass, run);
    }
}

void CInterruptibleRenderableVisitor::visit(Ogre::RenderablePass* renderablePass) {
    if (!shouldStop())
        SceneMgrQueuedRenderableVisitor::visit(renderablePass);
}

} // namespace zelkcore
