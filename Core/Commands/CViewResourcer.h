#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Foundation/Geometry/CXRect.h"
#include "Core/Model/Products/CObjPointer.h"

namespace zelkcore {

class CProject;
class CViewContext;

// The core-side controller of one platform view, the base of the plan, elevation and 3D view
// controllers: it shows one view context of one project and answers the document's controller
// about focus, the pointer, tools in progress and editing.
class CViewResourcer {
public:
    CViewResourcer();
    CViewResourcer(const CViewResourcer&) = delete;
    CViewResourcer& operator=(const CViewResourcer&) = delete;
    virtual ~CViewResourcer();

    virtual CProject* getProject() const;
    CViewContext* getViewContext() const { return m_viewContext.get(); }
    // Shows that context of that project; null for both detaches the controller. The resources
    // that depend on the context are dropped first and made again when both are given.
    void setupViewContextAndProject(CViewContext* viewContext, CProject* project);

    // The part of view space the view shows.
    virtual CXRect getVisibleRect() const;
    virtual void invalidateView();

    // Whether a tool operation is in progress. No tool is installed in the base.
    virtual bool isActive();
    virtual void discardEditing();
    // False when an edit in progress could not be made final.
    virtual bool commitEditing();

    virtual bool isMaterialPickingMode() const;
    virtual void setMaterialPickingMode(bool picking);
    virtual void updateTempPan();

    // Answered by the platform view that hosts the controller; the base has none, so it never
    // has the focus and never sees the pointer.
    virtual bool hasKeyboardFocus() const;
    // The pointer in view coordinates when it lies in the visible rectangle (edges included);
    // otherwise false, with the centre of the visible rectangle written instead.
    virtual bool getPointerPositionInsideVisibleRect(CXPoint* out) const;

protected:
    virtual void createContextDependedResources();
    virtual void destroyContextDependedResources();

private:
    // The project owns the document's controller, which owns this one: a counted reference would
    // keep the project alive through its own views.
    CProject* m_pProject = nullptr;
    CObjPointer<CViewContext> m_viewContext;
};

} // namespace zelkcore
