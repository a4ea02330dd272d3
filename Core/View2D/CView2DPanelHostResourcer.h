#pragma once

#include "Core/View2D/CView2DBaseResourcer.h"

#include <OgreMatrix4.h>

namespace zelkcore {

// The controller of the elevation view: it shows one panel host (a wall side, a roof face, or the
// storey for a free elevation) flat in its draw space, where x runs along the host face, y is up
// and z points out of the face towards the viewer. The host, its side and the matrix into draw
// space live in the elevation view context, so they are saved with the project.
class CView2DPanelHostResourcer : public CView2DBaseResourcer {
public:
    CView2DPanelHostResourcer(CProject* project, CViewContext* viewContext);
    ~CView2DPanelHostResourcer() override;

    unsigned getViewID() const override;
    // The elevation view renders automatic pictures while it draws instead of queueing them.
    bool isDisabledScheduledDrawing() const override;

    // Rebuilds the view for the panel host its context inspects; the view keeps nothing of the
    // host yet that would need rebuilding.
    virtual void reinitPanelHost();

    // The product shown; null when nothing is.
    CProduct* getCurrentPanelHost() const;
    // Side 0 of the host is seen from behind: the screen shows draw space mirrored in x.
    bool isBackSide() const;
    // From the host's space into draw space; the identity without a view context.
    Ogre::Matrix4 getDrawSpaceMatrix() const;
    // From the product's local space into draw space.
    Ogre::Matrix4 productToDrawSpace(const CProduct* product) const;
};

} // namespace zelkcore
