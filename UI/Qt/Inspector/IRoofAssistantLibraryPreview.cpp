/*
 * Passes the roof assistant's camera, walking and redraw calls on to a 3D preview widget and to
 * the view controller that widget hands back. The controller pointer decides what works: it is
 * null when no project was given and again after clearPreview, and then the camera and walking
 * calls do nothing. Camera moves change the controller first and then ask the widget to render.
 */
#include "UI/Qt/Inspector/IRoofAssistantLibraryPreview.h"

#include "Core/Model/Project/CProject.h"
#include "Core/View3D/CView3DResourcer.h"
#include "UI/Qt/Library/ILibrary3DPreview.h"

namespace quillo {

using namespace zelkcore;

IRoofAssistantLibraryPreview::IRoofAssistantLibraryPreview(CProject* project) : m_preview(new ILibrary3DPreview) {
    m_preview->setObjectName("RoofPreview");
    if (!project)
        return;
    // The document owns its project; the widget only borrows it.
    m_controller = m_preview->setPreview(project, kDrawingState, false);
}

// Reads the widget through a raw pointer, so this must run while the widget still exists. The
// dialog holds this object as a member, and members are destroyed before the QWidget base deletes
// its children.
IRoofAssistantLibraryPreview::~IRoofAssistantLibraryPreview() {
    // A widget the dialog took into its layout goes with the dialog; one it never took goes here.
    if (m_preview && !m_preview->parent())
        delete m_preview;
}

QWidget* IRoofAssistantLibraryPreview::widget() { return m_preview; }

CView3DResourcer* IRoofAssistantLibraryPreview::getView3DResourcer() { return m_controller; }

void IRoofAssistantLibraryPreview::previewCameraCloser() {
    if (m_controller) {
        m_controller->previewCameraCloser();
        m_preview->requestRender();
    }
}

void IRoofAssistantLibraryPreview::previewCameraFarther() {
    if (m_controller) {
        m_controller->previewCameraFarther();
        m_preview->requestRender();
    }
}

void IRoofAssistantLibraryPreview::updateCamera() {
    if (!m_controller || !m_controller->getViewCamera())
        return;
    m_controller->previewCameraRotateAroundCenter(ILibrary3DPreview::kOrbitStep);
    m_preview->requestRender();
}

void IRoofAssistantLibraryPreview::setWalking(bool walking) {
    if (m_controller)
        m_controller->setWalking(walking, false);
}

void IRoofAssistantLibraryPreview::resetWalking() { setWalking(false); }

void IRoofAssistantLibraryPreview::requestRender() {
    if (m_preview)
        m_preview->requestRender();
}

void IRoofAssistantLibraryPreview::clearPreview() {
    // Dropped before the widget clears, so no later camera call can reach a controller from the
    // cleared preview.
    m_controller = nullptr;
    if (m_preview)
        m_preview->clearPreview();
}

bool IRoofAssistantLibraryPreview::isWalking() const { return m_controller && m_controller->isWalking(); }

} // namespace quillo
