/*
 * Connects the 2D view's tools, keys, wheel, ruler and commands. setCurrent2DTool is the common
 * path for changing tools: it records the tool, can install the matching handler, and then informs
 * the controller, the selected products and the host; cancelling a tool and resetting a nested one
 * go through it as well. Keys and wheel turns go to the base class first, and only what it leaves
 * unhandled reaches the shortcuts here. Holding space lays a pan hand over the current tool as an
 * override, so m_current2DTool does not change. Ruler text is rebuilt from the selection and
 * passes through setRulerText, which drops it while the text is switched off.
 */
#include "Core/View2D/CView2DBaseResourcer.h"

#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Events/CPointerEventArgs.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Events/EKeyModifiers.h"
#include "Core/Commands/Events/EVirtualKeyCodes.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Products/CInfoTextCollectorVisitor.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Units/CMetrics.h"
#include "Core/Tools2D/CInputHandlerView2DCreateArcWall.h"
#include "Core/Tools2D/CInputHandlerView2DCreateContourProduct.h"
#include "Core/Tools2D/CInputHandlerView2DCreateLayoutGuide.h"
#include "Core/Tools2D/CInputHandlerView2DCreateMeasurement.h"
#include "Core/Tools2D/CInputHandlerView2DCreateMovieTrack.h"
#include "Core/Tools2D/CInputHandlerView2DCreateRectProduct.h"
#include "Core/Tools2D/CInputHandlerView2DCreateRoom.h"
#include "Core/Tools2D/CInputHandlerView2DCreateTextAnnotation.h"
#include "Core/Tools2D/CInputHandlerView2DCreateUserCamera.h"
#include "Core/Tools2D/CInputHandlerView2DCreateWall.h"
#include "Core/Tools2D/CInputHandlerView2DEditArcWall.h"
#include "Core/Tools2D/CInputHandlerView2DPanHand.h"
#include "Core/Tools2D/CInputHandlerView2DPickMaterial.h"
#include "Core/Tools2D/CInputHandlerView2DSelection.h"
#include "Core/Tools2D/CInputHandlerView2DZoom.h"
#include "Core/View2D/I2DHostView.h"
#include "Core/View2D/IInPlaceTextEditor.h"
#include "Core/Walls/CWall.h"

#include <cmath>
#include <string>
#include <vector>

namespace zelkcore {

namespace {

// The one-shot tools from 2 on: bit i stands for tool i + 2.
constexpr uint64_t kAutoResetTools = 0xaaa06eaaaaaa95ull;

CXPoint centreOf(const CXRect& r) {
    return CXPoint(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
}

// "%i" of a localised format replaced by the number, "%s" by the text.
std::string formatted(const std::string& format, int count, const std::string& text = std::string()) {
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == 'i' || format[i + 1] == 'd')) {
            out += std::to_string(count);
            ++i;
        } else if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
            out += text;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

} // namespace

bool CView2DBaseResourcer::isAutoResetTool(int tool) {
    // The range check keeps the shift within the 56 bits of the mask; a negative shift would be
    // undefined. The lowest byte, 0x95, has bits 0, 2, 4 and 7 set, so tools 2, 4, 6 and 9 are
    // one-shot while 3 and 5 stay active.
    return tool >= 2 && tool <= 57 && ((kAutoResetTools >> (tool - 2)) & 1u) != 0;
}

// Returns a newly allocated handler that the caller has to hand on, as setCurrent2DTool does with
// setInputHandler. The result is null without a project or for a tool that has no handler here.
CInputHandler* CView2DBaseResourcer::createInputHandler(E2DTool tool) {
    if (!getProject())
        return nullptr;
    switch (tool) {
    case E2DT_Selection:
        return new CInputHandlerView2DSelection(this);
    // The repeating and the one-shot tool get the same handler, and nothing in the constructor
    // arguments tells them apart. The same holds for the other pairs below.
    case E2DT_CreateWall:
    case E2DT_CreateWallOnce:
        return new CInputHandlerView2DCreateWall(this);
    case E2DT_CreateRoom:
    case E2DT_CreateRoomOnce:
        return new CInputHandlerView2DCreateRoom(this);
    case E2DT_CreateArcWall:
    case E2DT_CreateArcWallOnce:
        return new CInputHandlerView2DCreateArcWall(this);
    case E2DT_EditArcWall:
        return new CInputHandlerView2DEditArcWall(this, false, true);
    case E2DT_CreateText:
    case E2DT_CreateTextOnce:
        return new CInputHandlerView2DCreateTextAnnotation(this);
    case E2DT_CreateMeasurement:
    case E2DT_CreateMeasurementOnce:
        return new CInputHandlerView2DCreateMeasurement(this);
    case E2DT_CreateLayoutGuideHorizontal:
    // One class serves both directions, so the tool is passed along to tell them apart.
    case E2DT_CreateLayoutGuideVertical:
        return new CInputHandlerView2DCreateLayoutGuide(this, tool);
    case E2DT_CreateUserCamera:
    case E2DT_CreateUserCameraOnce:
        return new CInputHandlerView2DCreateUserCamera(this);
    case E2DT_CreateMovieTrack:
        return new CInputHandlerView2DCreateMovieTrack(this, false);
    case E2DT_ZoomIn:
    case E2DT_ZoomInToo:
        return new CInputHandlerView2DZoom(this, true);
    case E2DT_ZoomOut:
        return new CInputHandlerView2DZoom(this, false);
    case E2DT_PanHand:
        return new CInputHandlerView2DPanHand(this);
    case E2DT_PickMaterial:
        return new CInputHandlerView2DPickMaterial(this);
    default:
        break;
    }
    if (tool >= E2DT_FirstContourProduct && tool <= E2DT_LastContourProduct) {
        // Per product two pairs: by contour, then by rectangle.
        if (((tool - E2DT_FirstContourProduct) / 2) % 2 == 0)
            return new CInputHandlerView2DCreateContourProduct(this, tool);
        return new CInputHandlerView2DCreateRectProduct(this, tool);
    }
    return nullptr;
}

// With install false the current handler stays in place and only the recorded tool changes, but
// the controller and the host are still informed.
void CView2DBaseResourcer::setCurrent2DTool(E2DTool tool, bool install) {
    // Stored before the handler is created and installed, so code that runs during the
    // installation already reads the new tool.
    m_current2DTool = tool;
    if (install)
        setInputHandler(createInputHandler(tool));
    if (CProject* project = getProject()) {
        if (UIController* controller = project->getUIController()) {
            controller->performUICommand(EUICommand(4));
            controller->updateDocumentNavigationBar();
        }
    }
    if (CSelection* sel = selection()) {
        std::vector<CObjPointer<CProduct>> products;
        sel->getSortedSelectedProducts(products);
        for (const CObjPointer<CProduct>& product : products)
            invalidateRect(product.get(), true, EDCT_None);
    }
    // Sent last, when the tool, the handler and the controller are already up to date.
    if (m_pHost2D)
        m_pHost2D->notify("after2DToolChanged");
}

// Cancels one level per call: the first leaves the active tool and keeps the selection, the next
// clears the selection, and a further one returns false because nothing is left to cancel.
bool CView2DBaseResourcer::cancelCommand() {
    if (m_current2DTool != E2DT_Selection) {
        setCurrent2DTool(E2DT_Selection, true);
        return true;
    }
    CSelection* sel = selection();
    if (sel && !sel->isSelectionEmpty()) {
        sel->deselectAll();
        return true;
    }
    return false;
}

void CView2DBaseResourcer::resetNestedInputHandler() {
    // Installs a fresh selection handler even if selecting is already the current tool.
    setCurrent2DTool(E2DT_Selection, true);
}

void CView2DBaseResourcer::inputHandlerChanged() {
    CViewResourcer::inputHandlerChanged();
    removeAllMeasurementsAndGuides();
    // A one-shot text tool returns to selecting right after it opened its text for typing: the
    // keys stay with the text.
    if (m_editedTextProduct)
        if (IInPlaceTextEditor* editor = getSharedTextEditor())
            editor->setKeyboardFocus();
}

void CView2DBaseResourcer::updateTempPan() {
    const bool spaceDown = CKeyEventArgs::isKeyPressed(EVK_Space);
    // Without an override there is work only when space is down. With one, there is work only when
    // the key state differs from m_tempPan, so key repeats do not build a new hand each time, and
    // an override that did not come from space is left alone while space is up.
    if (!getInputHandlerOverride() ? !spaceDown : m_tempPan == spaceDown)
        return;
    if (!getProject())
        return;
    if (spaceDown && m_current2DTool != E2DT_PanHand) {
        m_tempPan = true;
        // Only the override is set; the tool's own handler stays installed and takes over again
        // when space is released.
        setInputHandlerOverride(new CInputHandlerView2DPanHand(this));
        return;
    }
    // Space up, or the hand is the current tool already: no second hand.
    m_tempPan = false;
    setInputHandlerOverride(nullptr);
}

bool CView2DBaseResourcer::pointerWheel(const CPointerEventArgs& args) {
    if (CViewResourcer::pointerWheel(args))
        return true;
    // Zooming needs the Option key and comes second, so a handler that uses the wheel itself keeps
    // it. Otherwise false tells the caller that the turn was not used.
    if (args.modifiers & EKM_Option)
        return CInputHandlerView2DBase::zoomWithPointerWheel(args, this);
    return false;
}

bool CView2DBaseResourcer::keyDown(const CKeyEventArgs& args) {
    if (CViewResourcer::keyDown(args))
        return true;
    CProject* project = getProject();
    // The shortcuts below are for bare keys. A key with one of these modifiers is returned
    // unhandled, so that combinations remain free for the caller.
    if (!project || (args.modifiers & (EKM_Control | EKM_Option | EKM_Shift | EKM_Command)))
        return false;
    UIController* controller = project->getUIController();
    CViewContext* context = getViewContext();
    // Zero stands for "no usable zoom", either because there is no context or because its value is
    // not positive; the zoom keys then start from 1.
    const float zoom = context && context->getZoom() > 0.0f ? context->getZoom() : 0.0f;
    const CXPoint centre = centreOf(getVisibleRect());
    switch (args.keyCode) {
    case EVK_Space:
        if (controller)
            controller->updateTempPan();
        return true;
    case EVK_Escape:
        // When the reset can run, its own result is returned. Otherwise the pan state is brought
        // up to date and the key counts as handled, even if there was nothing to reset.
        if (controller && controller->canExecute("ResetCurrentTool"))
            return controller->execute("ResetCurrentTool");
        if (controller)
            controller->updateTempPan();
        return true;
    // Keeps the zoom and goes to the location stored in the context, whereas the other zoom keys
    // keep the visible centre and change the zoom.
    case EVK_KeypadMultiply:
        if (context)
            setZoomAndCenter(1, zoom > 0.0f ? zoom : 1.0f, context->getLocation());
        return true;
    case EVK_KeypadPlus:
        // The factor is the square root of two, so two presses double the zoom: 1, 1.414, 2. The
        // minus key multiplies by the reciprocal and takes back one press, apart from rounding.
        setZoomAndCenter(0, zoom > 0.0f ? zoom * 1.414213f : 1.414213f, centre);
        return true;
    case EVK_KeypadMinus:
        setZoomAndCenter(0, zoom > 0.0f ? zoom * 0.70710677f : 0.70710677f, centre);
        return true;
    case EVK_KeypadDivide:
    case EVK_KeypadEquals:
        setZoomAndCenter(0, 1.0f, centre);
        return true;
    case EVK_PageUp:
        if (controller)
            controller->switchToStoreyAboveCurrent();
        return true;
    case EVK_PageDown:
        if (controller)
            controller->switchToStoreyBelowCurrent();
        return true;
    default:
        return false;
    }
}

bool CView2DBaseResourcer::keyUp(const CKeyEventArgs& args) {
    if (CViewResourcer::keyUp(args))
        return true;
    // Space is the only key whose release matters here, because it can end the temporary hand. It
    // goes through the controller, as the press does in keyDown.
    if (args.keyCode != EVK_Space)
        return false;
    CProject* project = getProject();
    if (!project || !project->getUIController())
        return false;
    project->getUIController()->updateTempPan();
    return true;
}

CXAffineTransformStruct CView2DBaseResourcer::getInputTransform() const {
    if (!m_pHost2D)
        return CXAffineTransformStruct::IDENTITY;
    const CXRect visible = getVisibleRect();
    const float upp = float(getUnitsPerPoint());
    // Maps host points to model units by scaling and then adding the corner of the visible
    // rectangle. With 2 units per point and a corner at (100, 50), the point (10, 20) becomes
    // (120, 90).
    return CXAffineTransformStruct(upp, 0, 0, upp, visible.origin.x, visible.origin.y);
}

void CView2DBaseResourcer::updateSnapSensitivity() {
    const CSettings* settings = CSettings::getSingleton();
    // The setting is in points and is turned into model units, so this has to run again when the
    // width of a point changes. 8 points at 0.5 units each give 4 units; 8 is also used when there
    // are no settings.
    const float snap = getOnePointLineWidth() * float(settings ? settings->APGetSnapSensitivity() : 8);
    // The sign of the setting switches snapping and its size gives the distance: -8 clears the
    // flag but still stores 4 units in the example above. Zero clears it too.
    m_flags = snap > 0.0f ? (m_flags | 0x02) : (m_flags & ~0x02);
    setSnapSens(std::fabs(snap));
}

void CView2DBaseResourcer::updateRulersUnits(EMetric metric) {
    // Guards the table access below: a value outside 0 to 12 falls back to the first entry.
    const int index = metric >= 0 && metric <= 12 ? int(metric) : 0;
    if (m_pHost2D)
        m_pHost2D->setRulerUnits(CMetrics::m_sArrMetric[index].name);
    updateGridSettings();
}

void CView2DBaseResourcer::setShowRulerText(bool show) {
    if (show) {
        // The order differs between the branches because setRulerText does nothing while the flag
        // is off: it is raised before the text is built and lowered only after the text has been
        // emptied.
        m_showRulerText = true;
        updateRulerText();
    } else {
        setRulerText("");
        m_showRulerText = false;
    }
}

void CView2DBaseResourcer::setRulerText(const std::string& text) {
    // A text that arrives while the display is off is not kept, which is why setShowRulerText
    // builds it anew when switching on.
    if (!m_showRulerText)
        return;
    m_rulerText = text;
    if (m_pHost2D)
        m_pHost2D->setRulerText(text);
}

void CView2DBaseResourcer::updateRulerText() {
    const CSelection* sel = selection();
    CProject* project = getProject();
    // An empty selection clears the text, so the previous selection's figures do not remain in the
    // ruler.
    if (!sel || !project || sel->isSelectionEmpty()) {
        setRulerText("");
        return;
    }
    const EMetric metric = project->getDefaultMetricIndex();
    const EMetricPrecision precision = project->getFormattingPrecision();
    const int count = sel->selectionCount();
    // Built in strings: translated and formatted texts may be of any length.
    std::string text;
    // Totals are given only for several walls and nothing else; a single wall is described by the
    // last branch, like other single products.
    if (count > 1 && sel->areAllSelectedOf(ECI_Wall)) {
        double length = 0, area = 0;
        for (const CObjPointer<CProduct>& product : sel->getAllSelectedWithClassId(ECI_Wall, false)) {
            // The cast relies on the list having been requested for walls only.
            const CWall* wall = static_cast<const CWall*>(product.get());
            length += wall->getLength();
            // Counts just the side selected on each wall, not the area of the whole wall.
            area += wall->getAreaForSide(sel->getSelProductSide(wall));
        }
        text = formatted(CXLocalizedString("Selected %i walls"), count);
        text += std::string(16, ' ');
        text += formatted(CXLocalizedString("Total length = %s"), 0,
                          CMetrics::toMetricStr(length, metric, precision, WITH_UNIT));
        text += std::string(4, ' ');
        // Left out when the selected sides add up to practically no area, so no total of zero is
        // shown.
        if (area > 0.001)
            text += formatted(CXLocalizedString("Total area = %s"), 0,
                              CMetrics::toMetricStr(area, metric, precision, WITH_UNIT | AREA));
    } else if (count > 1) {
        text = formatted(CXLocalizedString("Selected %i items"), count);
    } else {
        // The product being inspected comes first; without one, the first of the sorted selection
        // is described.
        CObjPointer<CProduct> product = sel->getFirstInspectingProduct();
        if (!product) {
            std::vector<CObjPointer<CProduct>> selected;
            sel->getSortedSelectedProducts(selected);
            if (!selected.empty())
                product = selected.front();
        }
        text.reserve(256);
        if (product) {
            // The collector is given the string to fill, so text has to stay alive until the visit
            // is over; setRulerText then passes on the result.
            CInfoTextCollectorVisitor visitor(metric, precision, getViewKind(),
                                              getViewPlaneNormalForCurrentSpatialStructure(), text,
                                              const_cast<CSelection*>(sel));
            product->visit(&visitor, CVisitor::kVisitAlone);
        }
    }
    setRulerText(text);
}

// Gives two answers: handled says whether the command belongs here, the result whether it can run
// now. "FitPlan" with something selected returns false with handled true, so the caller need not
// ask elsewhere.
bool CView2DBaseResourcer::canExecuteSharedViewCommand(const std::string& command, bool& handled) {
    handled = true;
    if (command == "FitPlan") {
        const CSelection* sel = selection();
        return sel && sel->isSelectionEmpty();
    }
    if (command == "SelectWall" || command == "SelectNext") {
        CInputHandler* tool = getInputHandler();
        // Both commands depend on what the current tool finds at the place where the context menu
        // was opened; the last argument is true for "SelectWall" and false for "SelectNext".
        return tool && tool->canProcessCyclicPickFromMenu(getContextMenuPoint(), getContextMenuDevice(),
                                                          command == "SelectWall");
    }
    handled = false;
    return false;
}

bool CView2DBaseResourcer::canExecute(const std::string& command) {
    UIController* controller = getProject() ? getProject()->getUIController() : nullptr;
    if (!controller)
        return false;
    // The controller runs these for any view but leaves offering them to the views that show
    // what they change.
    if (command == "InsertAutoMeasurements" || command == "RemoveAutoMeasurements")
        return !controller->isReadOnly();
    return controller->canExecute(command);
}

bool CView2DBaseResourcer::execute(const std::string& command) {
    UIController* controller = getProject() ? getProject()->getUIController() : nullptr;
    if (!controller)
        return false;
    // "Delete" is passed on under another name so that the controller runs the deletion meant for
    // the 2D view; other commands go through unchanged.
    return controller->execute(command == "Delete" ? std::string("DeleteFrom2D") : command);
}

} // namespace zelkcore
