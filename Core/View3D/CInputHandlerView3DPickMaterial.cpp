/*
 * Finds the catalog material under the pointer and passes its name and texture transform to the
 * interface, either as a hover display or, on release, as a pick. The press, release, move and
 * enter handlers share a two-step state: a left press arms it and the release picks. Entering,
 * leaving and cancelling also switch the preview beside the pointer on and off. The lookup is a
 * static function that keeps no state, so each event casts its own ray.
 */
#include "Core/View3D/CInputHandlerView3DPickMaterial.h"

#include "Core/Commands/Events/CPointerEventArgs.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Materials/CTextureTransform.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/PickedProductInfo.h"
#include "Core/Tools2D/CInputHandlerView2DPickMaterial.h"
#include "Core/View3D/CView3DResourcer.h"

#include <OgreCamera.h>

#include <cmath>

namespace zelkcore {

namespace {

// Replaces a null transform with the default one, so that the controller can be given a reference
// in every case, including when nothing was hit.
const CTextureTransform& transformOf(const CInputHandlerView3DPickMaterial::PickedMaterial& picked) {
    return picked.second ? *picked.second : CTextureTransform::getDefault();
}

} // namespace

CInputHandlerView3DPickMaterial::~CInputHandlerView3DPickMaterial() {
    // An empty name with the default transform takes back the last hovered material, which the
    // interface would otherwise go on showing after the tool is gone.
    if (UIController* controller = ui())
        controller->displayHoveredOverMaterial(std::string(), CTextureTransform::getDefault());
}

ECursorType CInputHandlerView3DPickMaterial::getCursor(const CXPoint*) const {
    return cursorNamed("cursor_pick_material");
}

const std::string& CInputHandlerView3DPickMaterial::getHelpString() const {
    return helpText("tool3D_picker_helpstr");
}

const std::string& CInputHandlerView3DPickMaterial::getHelpInstructorStringID() const {
    static const std::string id = "tool3D_picker";
    return id;
}

// Casts a ray through the position, takes the first product hit and turns the hit part or sub-mesh
// into a material slot. Each failed step gives the same empty pair, so callers need only look at
// the name. The handlers here use the returned transform pointer within the same call and don't
// store it.
CInputHandlerView3DPickMaterial::PickedMaterial
CInputHandlerView3DPickMaterial::materialPickedByPoint(const CView3DResourcer* view, const CXPoint& position) {
    CProject* project = view ? view->getProject() : nullptr;
    const Ogre::Camera* camera = view ? view->getViewCamera() : nullptr;
    if (!project || !camera || !std::isfinite(position.x) || !std::isfinite(position.y))
        return {};
    // View positions have y growing upwards, while Ogre counts viewport y from the top: 0.25
    // becomes 0.75.
    const Ogre::Ray ray = camera->getCameraToViewportRay(position.x, 1.0f - position.y);
    PickedProductInfo picked;
    if (!project->getFirstProductPickedByRay(camera, ray, picked, false) || !picked.m_product)
        return {};
    auto* element = dynamic_cast<CElement*>(picked.m_product.get());
    if (!element || !element->isKindOf(ECI_Element) || !element->isVisible())
        return {};
    // A building element names its material slots by part (a wall's side); any other element has
    // a slot for each sub-mesh.
    const int hit = element->isKindOf(ECI_BuildingElement) ? picked.m_part : picked.m_subMesh;
    // Must come before the cast, which would turn -1 into a huge slot number.
    if (hit < 0)
        return {};
    // Two numberings are in play: the name is read by the real index, the transform further down
    // by the virtual slot. Swapping them would pair a name with another slot's placement.
    const unsigned slot = unsigned(hit);
    const unsigned real = element->getRealMaterialIndexFromVirtual(slot);
    if (real >= element->getMaterialNamesCount())
        return {};
    const std::string& name = element->getMaterialNameAt(real);
    // The reflection suffix is removed only for this test; the name returned still carries it.
    if (!CInputHandlerView2DPickMaterial::isGuidName(CMaterialOrganizer::getMaterialIdWithoutReflectionSuffix(name)))
        return {};
    return {name, element->getVirtualMaterialTransformPtr(slot)};
}

// The press only arms the tool. Nothing is looked up until the release.
bool CInputHandlerView3DPickMaterial::pointerPressed(const CPointerEventArgs& args) {
    if (!args.primary)
        return isActive();
    if (m_state == ES_Idle && args.updateKind == CPointerEventArgs::UK_LeftPressed)
        m_state = ES_Pressed;
    return isActive();
}

bool CInputHandlerView3DPickMaterial::pointerReleased(const CPointerEventArgs& args) {
    if (!args.primary || m_state != ES_Pressed)
        return isActive();
    // The material is the one under the release position, so a drag picks where it ends and not
    // where it began. A release over nothing still reaches the controller, with an empty name.
    const PickedMaterial picked = materialPickedByPoint(m_pView, args.position);
    m_state = ES_Idle;
    if (UIController* controller = ui())
        controller->pickHoveredOverMaterial(picked.first, transformOf(picked));
    return true;
}

bool CInputHandlerView3DPickMaterial::pointerMoved(const CPointerEventArgs& args) {
    if (!args.primary)
        return false;
    // Hovering is followed in both states, so the display also keeps up while the button is down.
    const PickedMaterial picked = materialPickedByPoint(m_pView, args.position);
    if (UIController* controller = ui())
        controller->displayHoveredOverMaterial(picked.first, transformOf(picked));
    if (m_pView)
        m_pView->updateMaterialPickerPreviewPosition(args.windowPosition, picked.first);
    return true;
}

// Shows the preview that pointerMoved afterwards only repositions. Nothing is done while pressed,
// since pointerExited left the preview in place then.
bool CInputHandlerView3DPickMaterial::pointerEntered(const CPointerEventArgs& args) {
    if (!args.primary || m_state != ES_Idle)
        return false;
    const PickedMaterial picked = materialPickedByPoint(m_pView, args.position);
    if (UIController* controller = ui())
        controller->displayHoveredOverMaterial(picked.first, transformOf(picked));
    if (m_pView)
        m_pView->showMaterialPickerPreview(true, args.windowPosition, picked.first);
    return false;
}

bool CInputHandlerView3DPickMaterial::pointerExited(const CPointerEventArgs& args) {
    // While pressed the preview stays until the release or a cancel.
    if (!args.primary || m_state != ES_Idle)
        return false;
    clearHover();
    return false;
}

void CInputHandlerView3DPickMaterial::pointerCanceled(const CPointerEventArgs&) { discardEditing(); }

// The hover is cleared even when no press was pending, so a commit or cancel also hides the
// preview of an idle tool.
void CInputHandlerView3DPickMaterial::discardEditing() {
    if (m_state == ES_Pressed)
        m_state = ES_Idle;
    clearHover();
}

bool CInputHandlerView3DPickMaterial::commitEditing() {
    discardEditing();
    return true;
}

void CInputHandlerView3DPickMaterial::clearHover() {
    if (UIController* controller = ui())
        controller->displayHoveredOverMaterial(std::string(), CTextureTransform::getDefault());
    if (m_pView)
        m_pView->showMaterialPickerPreview(false, CXPoint(0, 0), std::string());
}

} // namespace zelkcore
