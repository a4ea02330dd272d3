#include "Core/Model/Products/CCameraMoviePtrCollectorVisitor.h"

#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View3D/CUserCamera.h"

namespace zelkcore {

void CCameraMoviePtrCollectorVisitor::fallbackVisit(CProduct* product, Flags flags) {
    // A container is seen once, before its children.
    if (!product || flags == kVisitAfterChildren)
        return;
    if (product->isKindOf(ECI_UserCamera))
        m_userCameras.push_back(static_cast<CUserCamera*>(product));
    else if (product->isKindOf(ECI_Camera) && static_cast<CCamera*>(product)->isPredefined())
        m_predefinedCameras.push_back(static_cast<CCamera*>(product));
    else if (product->isKindOf(ECI_MovieTrack))
        m_movieTracks.push_back(static_cast<CMovieTrack*>(product));
}

void CCameraMoviePtrCollectorVisitor::collect(CProject* project) {
    m_predefinedCameras.clear();
    m_userCameras.clear();
    m_movieTracks.clear();
    if (project)
        project->visitAll(this, kBeforeChildren, -1);
}

} // namespace zelkcore
