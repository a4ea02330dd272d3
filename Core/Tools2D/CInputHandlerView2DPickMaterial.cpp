/*
 * Finds the material under the pointer and reports it to the project's UIController: hovering
 * displays it, and a left press followed by a release picks it. Both go through
 * materialPickedByPoint, which gives a name and a texture transform, or an empty pair on a miss.
 * m_state separates hovering from a press in progress, and enter, exit and press events are
 * ignored unless it is idle. The view's preview follows the pointer alongside the controller's
 * display, and clearHover ends both.
 */
#include "Core/Tools2D/CInputHandlerView2DPickMaterial.h"

#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Materials/CTextureTransform.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <cctype>
#include <cmath>

namespace zelkcore {

namespace {

// The named cursor "cursor_pick_material".
constexpr ECursorType kPickMaterialCursor = ECursorType(35);

// A slot without a transform of its own, and an empty pick, give the default one, as the
// controller calls need a value and not a null pointer.
const CTextureTransform& transformOf(const CInputHandlerView2DPickMaterial::PickedMaterial& picked) {
    return picked.second ? *picked.second : CTextureTransform::getDefault();
}

} // namespace

// Empties the interface's hover display, which would otherwise go on naming a material after the
// tool is gone.
CInputHandlerView2DPickMaterial::~CInputHandlerView2DPickMaterial() {
    if (m_project && m_project->getUIController())
        m_project->getUIController()->displayHoveredOverMaterial(std::string(), CTextureTransform::getDefault());
}

const std::string& CInputHandlerView2DPickMaterial::getHelpString() const {
    static const std::string text = CXLocalizedString("tool3D_picker_helpstr", "tool3D_picker_helpstr");
    return text;
}

const std::string& CInputHandlerView2DPickMaterial::getHelpInstructorStringID() const {
    static const std::string id = "tool_material_picker";
    return id;
}

ECursorType CInputHandlerView2DPickMaterial::getCursor(const CXPoint*) const { return kPickMaterialCursor; }

// The 38 characters are two braces, 32 hex digits and four dashes, so the digits come in groups of
// 8, 4, 4, 4 and 12 between indices 1 and 36.
bool CInputHandlerView2DPickMaterial::isGuidName(const std::string& name) {
    if (name.size() != 38 || name.front() != '{' || name.back() != '}')
        return false;
    for (size_t i = 1; i < 37; ++i) {
        const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        // The cast matters: isxdigit is undefined for negative values, which a plain char can hold
        // in a non-ASCII name.
        if (dash ? name[i] != '-' : !std::isxdigit(static_cast<unsigned char>(name[i])))
            return false;
    }
    return true;
}

CInputHandlerView2DPickMaterial::PickedMaterial
CInputHandlerView2DPickMaterial::materialPickedByPoint(CView2DBaseResourcer* view, const CXPoint& point) {
    CObjPointer<CProduct> product;
    unsigned slot = 0;
    if (!view || !std::isfinite(point.x) || !std::isfinite(point.y) ||
        !view->getProductInfoForApplyingMaterial(point, product, slot))
        return {};
    auto* element = dynamic_cast<CElement*>(product.get());
    if (!element || !element->isVisible())
        return {};
    // The view reports a virtual slot. Names are stored under the real index, while the transform
    // below is asked for with the virtual one, so the two must not be swapped.
    const unsigned real = element->getRealMaterialIndexFromVirtual(slot);
    if (real >= element->getMaterialNamesCount())
        return {};
    const std::string& name = element->getMaterialNameAt(real);
    // The reflection suffix is removed for the GUID test alone; the name returned still carries
    // it.
    if (!isGuidName(CMaterialOrganizer::getMaterialIdWithoutReflectionSuffix(name)))
        return {};
    return {name, element->getVirtualMaterialTransformPtr(slot)};
}

// A miss is reported as well, as an empty name with the default transform, so moving off a
// material replaces the one displayed before.
void CInputHandlerView2DPickMaterial::hover(const CPointerEventArgs& args, bool entered) {
    const PickedMaterial picked = materialPickedByPoint(m_view, args.position);
    if (m_project && m_project->getUIController())
        m_project->getUIController()->displayHoveredOverMaterial(picked.first, transformOf(picked));
    if (!m_view)
        return;
    if (entered)
        m_view->showMaterialPickerPreview(true, args.windowPosition, picked.first);
    else
        m_view->updateMaterialPickerPreviewPosition(args.windowPosition, picked.first);
}

void CInputHandlerView2DPickMaterial::clearHover() {
    if (m_project && m_project->getUIController())
        m_project->getUIController()->displayHoveredOverMaterial(std::string(), CTextureTransform::getDefault());
    if (m_view)
        m_view->showMaterialPickerPreview(false, CXPoint(0, 0), std::string());
}

bool CInputHandlerView2DPickMaterial::pointerEntered(const CPointerEventArgs& args) {
    if (!args.primary || m_state != ES_Idle)
        return false;
    hover(args, true);
    return true;
}

// Unlike enter and exit, a move is handled during a press too, so the display keeps up with the
// point where the release will pick.
bool CInputHandlerView2DPickMaterial::pointerMoved(const CPointerEventArgs& args) {
    if (!args.primary)
        return false;
    hover(args, false);
    return true;
}

bool CInputHandlerView2DPickMaterial::pointerExited(const CPointerEventArgs& args) {
    if (!args.primary || m_state != ES_Idle)
        return false;
    clearHover();
    return true;
}

bool CInputHandlerView2DPickMaterial::pointerPressed(const CPointerEventArgs& args) {
    if (!args.primary || args.updateKind != CPointerEventArgs::UK_LeftPressed || m_state != ES_Idle)
        return false;
    m_state = ES_Pressed;
    return true;
}

bool CInputHandlerView2DPickMaterial::pointerReleased(const CPointerEventArgs& args) {
    if (!args.primary || !isActive())
        return false;
    // The pick is taken at the release point, not the press point. A miss also reaches the
    // controller, with an empty name.
    const PickedMaterial picked = materialPickedByPoint(m_view, args.position);
    m_state = ES_Idle;
    if (m_project && m_project->getUIController())
        m_project->getUIController()->pickHoveredOverMaterial(picked.first, transformOf(picked));
    return true;
}

void CInputHandlerView2DPickMaterial::pointerCanceled(const CPointerEventArgs&) { discardEditing(); }

bool CInputHandlerView2DPickMaterial::commitEditing() {
    discardEditing();
    return true;
}

void CInputHandlerView2DPickMaterial::discardEditing() {
    if (m_state == ES_Pressed)
        m_state = ES_Idle;
    clearHover();
}

} // namespace zelkcore
