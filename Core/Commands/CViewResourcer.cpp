/*
 * Supplies the defaults that platform view controllers override: an empty rectangle, no focus, no
 * tool in progress, and commits that succeed. The only state is the project and view context,
 * which are swapped together between the two resource hooks.
 */
#include "Core/Commands/CViewResourcer.h"

#include "Core/Model/Project/CViewContext.h"

namespace zelkcore {

CViewResourcer::CViewResourcer() = default;

CViewResourcer::~CViewResourcer() = default;

CProject* CViewResourcer::getProject() const { return m_pProject; }

void CViewResourcer::setupViewContextAndProject(CViewContext* viewContext, CProject* project) {
    // Runs while the old context and project are still set, so an override can reach them. It also
    // runs on the first setup, when nothing has been created yet.
    destroyContextDependedResources();
    m_viewContext = viewContext;
    m_pProject = project;
    if (viewContext && project)
        createContextDependedResources();
}

CXRect CViewResourcer::getVisibleRect() const { return CXRect(); }

void CViewResourcer::invalidateView() {}

bool CViewResourcer::isActive() { return false; }

void CViewResourcer::discardEditing() {}

bool CViewResourcer::commitEditing() { return true; }

bool CViewResourcer::isMaterialPickingMode() const { return false; }

void CViewResourcer::setMaterialPickingMode(bool) {}

void CViewResourcer::updateTempPan() {}

bool CViewResourcer::hasKeyboardFocus() const { return false; }

bool CViewResourcer::getPointerPositionInsideVisibleRect(CXPoint* out) const {
    if (out) {
        // The rectangle comes from the virtual call, so a subclass gets its own centre: origin
        // (10, 20) with size 100 x 40 gives (60, 40).
        const CXRect rect = getVisibleRect();
        *out = CXPoint(rect.origin.x + rect.size.width * 0.5f, rect.origin.y + rect.size.height * 0.5f);
    }
    return false;
}

void CViewResourcer::createContextDependedResources() {}

void CViewResourcer::destroyContextDependedResources() {}

} // namespace zelkcore
