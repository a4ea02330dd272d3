#pragma once

#include "Core/Tools2D/CInputHandlerView2DCreateTextAnnotationBase.h"

#include <OgrePlane.h>

namespace zelkcore {

class CView2DPanelHostResourcer;

// The elevation's text tool: a click leaves a text of the default box on the shown host's plane,
// a drag draws its box. The text belongs to the site, is shown only in this elevation and faces
// the viewer; a kept text is one undo step "Insert Text Annotation". Without a host plane, or in a
// read-only document, nothing is made.
class CInputHandlerPanelHostCreateTextAnnotation : public CInputHandlerView2DCreateTextAnnotationBase {
public:
    explicit CInputHandlerPanelHostCreateTextAnnotation(CView2DPanelHostResourcer* view);
    ~CInputHandlerPanelHostCreateTextAnnotation() override;

    ECursorType getCursor(const CXPoint* position) const override;
    const std::string& getHelpString() const override;
    const std::string& getHelpInstructorStringID() const override;

    // The plane of the shown host's side in the site's space; false without one.
    static bool hostPlaneInSite(const CView2DPanelHostResourcer* view, Ogre::Plane& plane);
    // A draw-space point in the site's space.
    static Ogre::Vector3 drawToSite(const CView2DPanelHostResourcer* view, const CXPoint& point);

protected:
    bool beginCreateTextAnnotation(const CPointerEventArgs& args) override;
    int movingActivePoint(const CPointerEventArgs& args) override;
    void endCreateTextAnnotation() override;

    CView2DPanelHostResourcer* m_panelHostView = nullptr;
    bool m_grouping = false;
};

} // namespace zelkcore
