/*
 * Answers drags over the plan view and carries out drops. Each enter or move event wraps the mime
 * data in a clipboard and offers it to the view's controller first; if that declines, a check for
 * importable files decides the drop action. A drop goes to the controller, then files are
 * imported, and the interface is refreshed after both. The mime data is remembered in
 * m_draggedData between events because a leave event carries none, and leaving and dropping both
 * clear it and take back the drag cursor. Pasting files at a point shares the import path.
 */
#include "UI/Qt/Views/I2DView.h"

#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Data/CXClipboard.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Import/CBaseImporter.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Qt/CQtHandlerGuard.h"
#include "Core/Qt/CXDragPasteboardQt.h"
#include "Core/Qt/CXPasteboardQt.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View2D/Cursors.h"
#include "UI/Qt/Window/IViewHostWindow.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <cmath>
#include <optional>

namespace quillo {

using namespace zelkcore;

namespace {

const std::string kProductsType = "com.vantrelsoft.quillo.arrayofzippedxmldocuments";
const std::string kMaterialsType = "com.vantrelsoft.quillo.materialInfos";
const std::string kTiffType = "public.tiff";

// A widget point (y down) as the view's point (y up); none for a point that is not a number.
std::optional<CXPoint> viewPointOf(const QWidget& view, const QPointF& position) {
    // In a view 600 high, a widget y of 150 becomes 450; x is taken over unchanged.
    const CXPoint point(float(position.x()), float(view.height() - position.y()));
    if (!std::isfinite(point.x) || !std::isfinite(point.y))
        return std::nullopt;
    return point;
}

// Lets the drag code read mime data through the same clipboard class that a paste uses, so type
// ranking and file collection work for both.
CXClipboard clipboardOf(const QMimeData* data) {
    return CXClipboard(std::shared_ptr<CXPasteboard>(std::make_shared<CXDragPasteboardQt>(data)));
}

// Only a file that is there, not a folder, can be imported or shown as a picture.
bool isExistingFile(const std::string& path) {
    // The call reports a folder through its second argument, so the flag must be read after it.
    bool isDirectory = false;
    return CXFileManager::fileExistsAtPath(path, isDirectory) && !isDirectory;
}

// Without a settings singleton the import still runs, on default-constructed settings.
CBaseImporter::ImportSettings storedImportSettings() {
    const CSettings* settings = CSettings::getSingleton();
    return settings ? CBaseImporter::ImportSettings(*settings) : CBaseImporter::ImportSettings();
}

} // namespace

// The order is a ranking: bestDragType returns the first entry that the clipboard holds, so files
// win when a drag offers files and text together. Moving the storage item type from the front
// would change which drops import files.
const std::vector<std::string>& I2DView::acceptableDragTypes() {
    static const std::vector<std::string> types = {
        CXClipboard::StorageItemFormatType(), CXClipboard::PlainTextFormatType(), CXClipboard::RtfFormatType(),
        CXClipboard::PDFFormatType(),         kTiffType,                          kProductsType,
        kMaterialsType};
    return types;
}

QStringList I2DView::acceptableDragMimeTypes() {
    QStringList mimeTypes;
    for (const std::string& type : acceptableDragTypes())
        mimeTypes << QString::fromStdString(CXPasteboardQt::mimeTypeOf(type));
    return mimeTypes;
}

// An empty result means that no accepted type is present; prepareForDragOperation and
// concludeDragOperation both test for it.
std::string I2DView::bestDragType(const CXClipboard& clipboard) {
    for (const std::string& type : acceptableDragTypes())
        if (clipboard.contains(type))
            return type;
    return std::string();
}

// Qt sends a widget no drag events until it accepts drops.
void I2DView::registerForDraggedTypes() { setAcceptDrops(true); }

// The fallback for drags the controller does not take. One suitable file among several is enough
// for a copy; when the best type is anything but files, the answer is to ignore the drag.
Qt::DropAction I2DView::dragOperationForDraggingInfo(const QMimeData* data) const {
    const CXClipboard clipboard = clipboardOf(data);
    if (bestDragType(clipboard) != CXClipboard::StorageItemFormatType())
        return Qt::IgnoreAction;
    for (const CXStorageItem& item : clipboard.getStorageItemsVector()) {
        const std::string& path = item.fileURL();
        const std::string extension = CXFileManager::pathExtension(path);
        // The extension tests come first, so the disk is asked only about files of a known kind.
        if ((CBaseImporter::canImportFileAsImageWithExtension(extension) ||
             CBaseImporter::canImportFileWithExtension(extension)) &&
            isExistingFile(path))
            return Qt::CopyAction;
    }
    return Qt::IgnoreAction;
}

Qt::DropAction I2DView::draggingAnswer(const QMimeData* data, const QPointF& position, bool entering) {
    // Kept for draggingExited, since Qt's leave event brings no data; set ahead of the early
    // return so that it matches the latest event.
    m_draggedData = data;
    CView2DBaseResourcer* controller = getViewResourcer();
    const std::optional<CXPoint> point = viewPointOf(*this, position);
    if (!point)
        return Qt::IgnoreAction;
    // The help text is emptied once per entry, not on each move; draggingExited has the window
    // update its help again.
    if (entering)
        if (IViewHostWindow* window = getMainWindow())
            window->updateHelpStringInterface(std::string());
    const CXClipboard clipboard = clipboardOf(data);
    const bool taken = controller && (entering ? controller->onDragEnter(clipboard, *point)
                                               : controller->onDragOver(clipboard, *point));
    if (!taken)
        return dragOperationForDraggingInfo(data);
    setDragCursor(controller->getCursorForDragging(clipboard, *point));
    // The core knows one operation on a plan: a copy of what is dragged into the project.
    return Qt::CopyAction;
}

Qt::DropAction I2DView::draggingEntered(const QMimeData* data, const QPointF& position) {
    return draggingAnswer(data, position, true);
}

Qt::DropAction I2DView::draggingUpdated(const QMimeData* data, const QPointF& position) {
    return draggingAnswer(data, position, false);
}

// Marks the cursor as the view's own only if no override existed before the call and one exists
// after it. On later moves of the same drag an override is already there, so the flag keeps its
// value from the first.
void I2DView::setDragCursor(ECursorType cursor) {
    const bool hadOverride = QGuiApplication::overrideCursor() != nullptr;
    Cursors::setCurrent(cursor);
    if (!hadOverride && QGuiApplication::overrideCursor())
        m_showsDragCursor = true;
}

// Does nothing to the cursor unless setDragCursor brought it up, so an override set elsewhere
// stays. The flag is cleared in either case, which makes a second call harmless.
void I2DView::endDragCursor() {
    if (m_showsDragCursor && QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    m_showsDragCursor = false;
}

void I2DView::draggingExited() {
    endDragCursor();
    if (IViewHostWindow* window = getMainWindow())
        window->updateHelpContextForCurrentView();
    if (CView2DBaseResourcer* controller = getViewResourcer())
        controller->onDragLeave(clipboardOf(m_draggedData));
    // Cleared only after onDragLeave, which receives a clipboard built on this pointer. The view
    // does not own the data.
    m_draggedData = nullptr;
}

// Looser than the answer given while hovering: any accepted type passes, and no file has to exist.
bool I2DView::prepareForDragOperation(const QMimeData* data) const {
    return !bestDragType(clipboardOf(data)).empty();
}

std::vector<std::string> I2DView::importableFiles(const CXClipboard& clipboard) {
    std::vector<std::string> paths;
    for (const CXStorageItem& item : clipboard.getStorageItemsVector()) {
        const std::string& path = item.fileURL();
        // Narrower than dragOperationForDraggingInfo: a file that can be taken only as an image is
        // left out, so on a drop it reaches just the controller.
        if (CBaseImporter::canImportFileWithExtension(CXFileManager::pathExtension(path)) && isExistingFile(path))
            paths.push_back(path);
    }
    return paths;
}

void I2DView::importFiles(const std::vector<std::string>& paths, const CXPoint& point) {
    IViewHostWindow* window = getMainWindow();
    if (!window || paths.empty())
        return;
    // Read once, so all files of one drop share the same settings, as they share the same point.
    const CBaseImporter::ImportSettings settings = storedImportSettings();
    for (const std::string& path : paths)
        window->importObjectFromFile(path, point, settings, false);
}

void I2DView::concludeDragOperation(const QMimeData* data, const QPointF& position) {
    // Cursor and remembered data are given up first, so that the early return below leaves neither
    // behind.
    endDragCursor();
    m_draggedData = nullptr;
    const CXClipboard clipboard = clipboardOf(data);
    const std::string best = bestDragType(clipboard);
    const std::optional<CXPoint> point = viewPointOf(*this, position);
    if (best.empty() || !point)
        return;
    CView2DBaseResourcer* controller = getViewResourcer();
    // The controller is offered every accepted format; the file import below comes on top of this
    // and does not depend on its outcome.
    if (controller)
        controller->onDrop(clipboard, *point);
    if (best == CXClipboard::StorageItemFormatType()) {
        // The import places in plan coordinates; the controller's input transform takes the
        // view point there.
        const CXPoint planPoint = controller ? controller->getInputTransform().transformPoint(*point) : *point;
        importFiles(importableFiles(clipboard), planPoint);
    }
    // The refresh follows both onDrop and the import, so it can show what they changed.
    if (CProject* project = getProject())
        if (UIController* ui = project->getUIController())
            ui->updateUserInterface(true, true);
    if (IViewHostWindow* window = getMainWindow())
        window->setFirstResponder(this);
}

// Handles files only, and passes the point on without the transform that a drop applies, so the
// caller must give it in the coordinates the import places in.
void I2DView::pastePasteboardDataToPoint(const CXPoint& point) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y))
        return;
    const CXClipboard clipboard(false);
    if (bestDragType(clipboard) == CXClipboard::StorageItemFormatType())
        importFiles(importableFiles(clipboard), point);
}

// ---- Qt's drag events ----

void I2DView::dragEnterEvent(QDragEnterEvent* event) {
    // Starts as a refusal, so the event is accepted only if the handler got far enough to set
    // another answer.
    Qt::DropAction action = Qt::IgnoreAction;
    callQtHandler("plan drag enter", [&] { action = draggingEntered(event->mimeData(), event->position()); });
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

// The answer is worked out anew for each move, so one drag can be refused at one spot and taken at
// the next.
void I2DView::dragMoveEvent(QDragMoveEvent* event) {
    Qt::DropAction action = Qt::IgnoreAction;
    callQtHandler("plan drag move", [&] { action = draggingUpdated(event->mimeData(), event->position()); });
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void I2DView::dragLeaveEvent(QDragLeaveEvent* event) {
    callQtHandler("plan drag leave", [&] { draggingExited(); });
    event->accept();
}

void I2DView::dropEvent(QDropEvent* event) {
    bool accepted = false;
    callQtHandler("plan drop", [&] {
        const QMimeData* data = event->mimeData();
        if (!prepareForDragOperation(data) || !performDragOperation()) {
            // concludeDragOperation is not reached on this path, so its clean-up is done here.
            endDragCursor();
            m_draggedData = nullptr;
            return;
        }
        // Set before the work is done: the drop counts as accepted even if concludeDragOperation
        // returns early, as it does for a point that is not a number.
        accepted = true;
        concludeDragOperation(data, event->position());
    });
    if (!accepted) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

} // namespace quillo
