// Drags over the 3D view: the controller answers what it takes and which cursor shows; a drop goes
// to the controller, and the model files it names go to the window's import at the place under
// the pointer.

#include "UI/Qt/Views/I3DView.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Undo/CUndoManager.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Foundation/Data/CXClipboard.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Import/CBaseImporter.h"
#include "Core/Import/CPastedFiles.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Qt/CQtHandlerGuard.h"
#include "Core/Qt/CXDragPasteboardQt.h"
#include "Core/View2D/Cursors.h"
#include "Core/View3D/CView3DResourcer.h"
#include "Core/View3D/PickedElementInfo.h"
#include "UI/Qt/Window/IViewHostWindow.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>

#include <cmath>
#include <optional>

namespace quillo {

using namespace zelkcore;

namespace {

// The drag's mime data is wrapped in a pasteboard so that the controller and CPastedFiles read it
// through the same CXClipboard interface as pasted data.
CXClipboard clipboardOf(const QMimeData* data) {
    return CXClipboard(std::shared_ptr<CXPasteboard>(std::make_shared<CXDragPasteboardQt>(data)));
}

// A widget point (y down) as the view's point (y up); none for a point that is not a number.
std::optional<CXPoint> viewPointOf(const QWidget& view, const QPointF& position) {
    // Qt counts y from the top edge, the controller from the bottom. In a view 600 high, a widget
    // y of 150 becomes 450.
    const CXPoint point(float(position.x()), float(view.height() - position.y()));
    // The test runs on the narrowed floats, since those are the values the controller gets.
    // Callers treat the empty result like a missing controller and refuse the event.
    if (!std::isfinite(point.x) || !std::isfinite(point.y))
        return std::nullopt;
    return point;
}

} // namespace

// The point must already be normalised by the controller's input transform, because it goes
// straight into the pick. dropEvent does that conversion before the call;
// pastePasteboardDataToPoint passes its argument on unchanged, so its own caller has to supply a
// normalised point.
void I3DView::importModelFiles(const std::vector<std::string>& paths, const CXPoint& normalised) {
    IViewHostWindow* window = getWindowController();
    CView3DResourcer* controller = getViewResourcer();
    if (!window || paths.empty())
        return;
    // The import places on the plan: the point where the pointer's ray meets the model.
    CXPoint planPoint(0.0f, 0.0f);
    // When there is no controller or the ray meets nothing, planPoint keeps its start value and
    // the files are imported at the plan's origin. The height of the hit is dropped: a hit at (2,
    // 3, 1.5) gives the plan point (2, 3).
    PickedElementInfo place;
    if (controller && controller->getPickedElementByPickPoint(normalised, place))
        planPoint = CXPoint(place.m_point.x, place.m_point.y);
    const CSettings* settings = CSettings::getSingleton();
    const CBaseImporter::ImportSettings options =
        settings ? CBaseImporter::ImportSettings(*settings) : CBaseImporter::ImportSettings();
    // All files get the same plan point. The result of an import is not looked at, so one that
    // returns false does not keep the next from being tried.
    for (const std::string& path : paths)
        window->importObjectFromFile(path, planPoint, options, false);
}

// A point that is not finite ends the call before the clipboard is read.
void I3DView::pastePasteboardDataToPoint(const CXPoint& point) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y))
        return;
    std::vector<CXStorageItem> pictures;
    std::vector<std::string> models;
    CPastedFiles::split(CXClipboard(false).getStorageItemsVector(), pictures, models);
    importModelFiles(models, point);
}

// Enter and move share this path; the flag picks which controller method is asked. IgnoreAction is
// the answer for a missing controller or an unusable point, and the two event handlers turn it
// into an ignored event.
Qt::DropAction I3DView::dragAnswer(const QMimeData* data, const QPointF& position, bool entering) {
    CView3DResourcer* controller = getViewResourcer();
    const std::optional<CXPoint> point = viewPointOf(*this, position);
    if (!controller || !point)
        return Qt::IgnoreAction;
    const CXClipboard clipboard = clipboardOf(data);
    const bool taken = entering ? controller->onDragEnter(clipboard, *point) : controller->onDragOver(clipboard, *point);
    // A refusal by the controller is not final, as the data may still name files. The drag cursor
    // is left alone in this case.
    if (!taken)
        return dragOperationForFiles(clipboard);
    // Qt keeps override cursors on a stack, so the view has to know whether the one showing came
    // from here. The flag is set when none existed before setCurrent and one exists after it. On
    // later moves hadOverride is true and the flag keeps its value.
    const bool hadOverride = QGuiApplication::overrideCursor() != nullptr;
    Cursors::setCurrent(controller->getCursorForDragging(clipboard, *point));
    if (!hadOverride && QGuiApplication::overrideCursor())
        m_showsDragCursor = true;
    return Qt::CopyAction;
}

Qt::DropAction I3DView::dragOperationForFiles(const CXClipboard& clipboard) {
    // Files the controller does not take: pictures and model files are still welcome.
    std::vector<CXStorageItem> pictures;
    std::vector<std::string> models;
    CPastedFiles::split(clipboard.getStorageItemsVector(), pictures, models);
    // The && binds before the ?:, so a single entry in either list is enough for CopyAction.
    return pictures.empty() && models.empty() ? Qt::IgnoreAction : Qt::CopyAction;
}

// Imports one file and moves the result under the pointer. The place is picked first, the
// selection cleared, the file imported at the plan's centre, and whatever is then selected is
// positioned at the place. It returns false without a project or window, or when the import fails.
bool I3DView::insertObjectFromFile(const std::string& path, const CXPoint& viewPoint) {
    CView3DResourcer* controller = getViewResourcer();
    CProject* project = controller ? controller->getProject() : nullptr;
    IViewHostWindow* window = getWindowController();
    if (!project || !window)
        return false;
    PickedElementInfo place;
    // Picking before the import means the ray meets the model as it was at the drop, and the new
    // object cannot be what it hits. The view point has to pass through the input transform first.
    controller->getPickedElementByPickPoint(controller->getInputTransform().transformPoint(viewPoint), place);
    // The import puts the object at the middle of the plan; it then goes where the pointer is.
    const CViewContext* plan = project->getViewContext(PLAN_VIEW);
    const CXPoint centre = plan ? plan->getLocation() : CXPoint(0.0f, 0.0f);
    // The products to move are later read from the selection, so anything selected beforehand
    // would be moved along if it were not cleared here.
    CSelection* selection = project->getSelection();
    selection->deselectAll();
    const CSettings* settings = CSettings::getSingleton();
    const CBaseImporter::ImportSettings options =
        settings ? CBaseImporter::ImportSettings(*settings) : CBaseImporter::ImportSettings();
    if (!window->importObjectFromFile(path, centre, options, false))
        return false;
    selection->updateCache();
    std::vector<CObjPointer<CProduct>> products;
    selection->getSortedSelectedProducts(products);
    controller->positionDraggedProducts(products, place);
    // A failed import has already returned, so the undo action is named only after an insert that
    // worked.
    if (CCommands* commands = project->getCommands(true))
        if (CUndoManager* undo = commands->getUndoManager())
            undo->setActionName(CXLocalizedString("Insert", nullptr, "UndoStrings").c_str());
    return true;
}

// Takes back the override cursor that dragAnswer recorded as its own, and leaves one set elsewhere
// in place. The flag is cleared in either case, so a second call does nothing.
void I3DView::endDragCursor() {
    if (m_showsDragCursor && QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    m_showsDragCursor = false;
}

void I3DView::dragEnterEvent(QDragEnterEvent* event) {
    // Starting from IgnoreAction means the drag is refused if dragAnswer does not get as far as
    // giving an answer.
    Qt::DropAction action = Qt::IgnoreAction;
    callQtHandler("3D drag enter", [&] { action = dragAnswer(event->mimeData(), event->position(), true); });
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    // A leave event carries no mime data, so the pointer is kept here for dragLeaveEvent to hand
    // to the controller.
    m_draggedData = event->mimeData();
    event->setDropAction(action);
    event->accept();
}

void I3DView::dragMoveEvent(QDragMoveEvent* event) {
    Qt::DropAction action = Qt::IgnoreAction;
    callQtHandler("3D drag move", [&] { action = dragAnswer(event->mimeData(), event->position(), false); });
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void I3DView::dragLeaveEvent(QDragLeaveEvent* event) {
    callQtHandler("3D drag leave", [&] {
        endDragCursor();
        if (CView3DResourcer* controller = getViewResourcer())
            controller->onDragLeave(clipboardOf(m_draggedData));
        m_draggedData = nullptr;
    });
    event->accept();
}

// A drop is not followed by a leave event, so the cursor and the kept data pointer are cleaned up
// here as well, before anything can return early.
void I3DView::dropEvent(QDropEvent* event) {
    bool accepted = false;
    callQtHandler("3D drop", [&] {
        endDragCursor();
        m_draggedData = nullptr;
        CView3DResourcer* controller = getViewResourcer();
        const std::optional<CXPoint> point = viewPointOf(*this, event->position());
        if (!controller || !point)
            return;
        const CXClipboard clipboard = clipboardOf(event->mimeData());
        if (controller->getDragType().empty()) {
            // The controller refused the drag: its model files are imported where it was dropped.
            std::vector<CXStorageItem> pictures;
            std::vector<std::string> models;
            CPastedFiles::split(clipboard.getStorageItemsVector(), pictures, models);
            // The call stands before the || so that it runs for each path; the other way round,
            // the first success would skip the remaining files. Results of false, true, false
            // leave accepted true.
            for (const std::string& path : models)
                accepted = insertObjectFromFile(path, *point) || accepted;
            if (UIController* ui = controller->getProject() ? controller->getProject()->getUIController() : nullptr)
                ui->updateUserInterface(true, true);
            if (IViewHostWindow* window = getWindowController())
                window->setFirstResponder(this);
            return;
        }
        // The drag type, the normalised point and the file lists are all taken before onDrop, so
        // nothing the drop changes in the controller can affect them.
        const bool files = controller->getDragType() == CXClipboard::StorageItemFormatType();
        const CXPoint normalised = controller->getInputTransform().transformPoint(*point);
        std::vector<CXStorageItem> pictures;
        std::vector<std::string> models;
        if (files)
            CPastedFiles::split(clipboard.getStorageItemsVector(), pictures, models);
        // onDrop takes the view point, importModelFiles the normalised one. For a drag that is not
        // of files the model list is empty and the import returns at once.
        controller->onDrop(clipboard, *point);
        importModelFiles(models, normalised);
        accepted = true;
    });
    if (!accepted) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

} // namespace quillo
