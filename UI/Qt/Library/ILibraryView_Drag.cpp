/*
 * Carries the library grid's drag and drop and the dialogs that edit, describe or add items. A
 * drop passes through validateDrop, which picks copy or move and corrects the row; a move is
 * carried out at once, while a copy opens the edit dialog and leaves the row in m_insertIndex. The
 * dialogs open without blocking, so edits and additions are finished later in
 * itemEditDialogSheetDidEnd, which uses up m_itemEditController and m_insertIndex. The static
 * index helpers keep user items behind the read-only ones at the head of a category.
 */
#include "UI/Qt/Library/ILibraryView.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/Data/CXClipboard.h"
#include "Core/Library/CLibraryDataSource.h"
#include "Core/Qt/CXDragPasteboardQt.h"
#include "Core/Qt/CXPasteboardQt.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/CRootSerializerClients.h"
#include "UI/Qt/Inspector/I3DPreviewEditingController.h"
#include "UI/Qt/Library/ILibraryController.h"
#include "UI/Qt/Library/ILibraryItemEditController.h"
#include "UI/Qt/Library/ILibraryItemInfoController.h"
#include "UI/Qt/Library/ILibraryItemsModel.h"
#include "UI/Qt/Library/IPreviewPopoverViewController.h"

#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quillo {

using namespace zelkcore;

// A negative row means no particular place and becomes the end of the list. With 8 items of which
// 3 are read-only, -1 gives 8, 1 gives 3 and 5 stays 5.
int ILibraryView::adjustedDropIndex(int proposed, int itemCount, int readOnlyCount) {
    if (proposed < 0)
        proposed = itemCount;
    // Read-only items always stay in front of the user's.
    if (proposed + 1 <= readOnlyCount)
        proposed = readOnlyCount;
    return proposed;
}

// Turns a drop gap, counted while the item is still in the list, into its index after the move.
// Dragging item 2 to gap 5 gives 4, because the items behind it shift down by one; dragging item 5
// to gap 2 gives 2 unchanged. Gaps 2 and 3 both border item 2 and would leave it where it is, so
// they return -1, as does a negative argument.
int ILibraryView::moveDestinationIndex(int from, int drop, int readOnlyCount) {
    if (from < 0 || drop < 0 || drop == from || drop == from + 1)
        return -1;
    // The item leaves its old place first.
    if (from + 1 < drop)
        --drop;
    return std::max(drop, readOnlyCount);
}

// A negative index appends. With 8 items and 3 read-only ones, -1 gives 8 and 1 gives 3.
int ILibraryView::newItemInsertIndex(int insertIndex, int itemCount, int readOnlyCount) {
    if (insertIndex < 0)
        insertIndex = itemCount;
    return std::max(insertIndex, readOnlyCount);
}

// Returns PNG bytes of the picture scaled so that its longer side equals kThumbnailSide, or null
// if the picture is empty or can't be encoded. Smaller pictures are enlarged by the same rule.
std::shared_ptr<CXData> ILibraryView::getThumbnailDataForPDFImage(const QImage& picture) {
    const double width = picture.width(), height = picture.height();
    // A picture without extent (an empty one from another program) has no thumbnail.
    if (picture.isNull() || !(width > 0.0) || !(height > 0.0))
        return nullptr;
    const double scale = std::max(width, height) / double(kThumbnailSide);
    // The proportions are kept: a 400 by 100 picture becomes kThumbnailSide wide and a quarter of
    // that high. The lower bound of 1 keeps a very narrow picture from rounding to a side of 0,
    // which would make a null image.
    const QSize size(std::max(1, int(std::lround(width / scale))), std::max(1, int(std::lround(height / scale))));
    QImage thumbnail(size, QImage::Format_ARGB32_Premultiplied);
    // QImage starts with uninitialised pixels, so it must be cleared before a picture with
    // transparent parts is blended over it.
    thumbnail.fill(QColor(255, 255, 255, 0));
    {
        // The inner scope ends the painter before the image is saved.
        QPainter painter(&thumbnail);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(QRect(QPoint(0, 0), size), picture);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!thumbnail.save(&buffer, "PNG", 30))
        return nullptr;
    return CXData::dataWithBytes(bytes.constData(), size_t(bytes.size()));
}


// Returns a new QMimeData that is not kept here, so it belongs to the caller. Null means there is
// nothing to drag: no data source, or no drag data for the rows.
QMimeData* ILibraryView::dragDataForRows(const std::vector<int>& rows) const {
    const std::shared_ptr<CLibraryDataSource> source = getDataSource();
    if (!source)
        return nullptr;
    std::vector<std::string> ids;
    // Rows for which the model gives an empty id are skipped.
    for (int row : rows)
        if (const std::string id = m_model->fullIdAt(row); !id.empty())
            ids.push_back(id);
    CLibraryDataSource::DragData drag;
    source->getDragData(ids, drag);
    if (drag.empty())
        return nullptr;
    auto* mime = new QMimeData;
    // Each pasteboard type becomes a MIME format of its own; a type whose content can't be encoded
    // is left out and the others still go.
    for (const auto& [type, list] : drag)
        if (const std::shared_ptr<CXData> payload = CXClipboard::encodeContentVector(list))
            mime->setData(QString::fromStdString(CXPasteboardQt::mimeTypeOf(type)),
                          QByteArray(static_cast<const char*>(payload->bytes()), qsizetype(payload->length())));
    return mime;
}

// Decides what a drop would do without changing the library. The row is both input and output: it
// is corrected once the data is known to hold product documents, and left alone on the earlier
// refusals.
Qt::DropAction ILibraryView::validateDrop(const QMimeData* data, int& row) const {
    const std::shared_ptr<CLibraryDataSource> source = getDataSource();
    if (!data || !source || source->isSearchMode() || m_materialView)
        return Qt::IgnoreAction;
    const CXClipboard clipboard(std::shared_ptr<CXPasteboard>(std::make_shared<CXDragPasteboardQt>(data)));
    if (!clipboard.contains(CLibraryDataSource::kProductDocumentsType))
        return Qt::IgnoreAction;
    row = adjustedDropIndex(row, numberOfItems(), source->getCountReadOnlyItems(source->categoryPath()));
    // Product documents that come with PDF data are copied in as a new item; without it the drag
    // counts as a move within the grid, which the source must allow.
    if (clipboard.contains(CXClipboard::PDFFormatType()))
        return Qt::CopyAction;
    return source->canMove() ? Qt::MoveAction : Qt::IgnoreAction;
}

bool ILibraryView::acceptDrop(const QMimeData* data, int row) {
    int index = row;
    // Validation runs again on a copy of the row, giving the corrected index that both branches
    // below use.
    const Qt::DropAction action = validateDrop(data, index);
    if (action == Qt::IgnoreAction)
        return false;
    const std::shared_ptr<CLibraryDataSource> source = getDataSource();
    const CXClipboard clipboard(std::shared_ptr<CXPasteboard>(std::make_shared<CXDragPasteboardQt>(data)));
    if (action == Qt::CopyAction) {
        const CXClipboard::DataVector documents = clipboard.getContentVector(CLibraryDataSource::kProductDocumentsType);
        if (documents.size() != 1 || !documents.front()) {
            CXLogMessage(CXLogTypeMessage, "Could not read products' data from pasteboard");
            return false;
        }
        QImage picture;
        if (const std::shared_ptr<CXData> image = clipboard.getImage())
            picture = QImage::fromData(static_cast<const uchar*>(image->bytes()), int(image->length()));
        addWithDialogObjects(documents.front(), picture);
        // The dialog has only been opened at this point, so the index is kept until
        // itemEditDialogSheetDidEnd inserts the item.
        m_insertIndex = index;
        return true;
    }
    // An item of the grid moved: the first selected one, never onto its own place.
    const std::vector<std::string> selected = source->selectedIds();
    // Stays -1 if nothing is selected or the selected id isn't in the grid, and
    // moveDestinationIndex then refuses the move.
    int from = -1;
    for (int i = 0; i < numberOfItems() && !selected.empty(); ++i)
        if (m_model->fullIdAt(i) == selected.front())
            from = i;
    const int to = moveDestinationIndex(from, index, source->getCountReadOnlyItems(source->categoryPath()));
    if (to < 0 || !source->move(from, to))
        return false;
    updateSelection();
    return true;
}

ILibraryItemEditController* ILibraryView::itemEditController() const { return m_itemEditController.data(); }

ILibraryItemInfoController* ILibraryView::itemInfoController() const { return m_itemInfoController.data(); }

void ILibraryView::editItemInfo() {
    const std::shared_ptr<CLibraryDataSource> source = getDataSource();
    if (!source || source->selectedIds().empty())
        return;
    if (m_itemEditController)
        m_itemEditController->deleteLater();
    auto* dialog = new ILibraryItemEditController(window(), source->selectedIds().front());
    m_itemEditController = dialog;
    // A replaced dialog lives on until its deferred deletion, so the comparison ignores a late
    // finish from any dialog but the current one. Using the view as context drops the connection
    // when the view is destroyed.
    QObject::connect(dialog, &QDialog::finished, this, [this, dialog](int code) {
        if (m_itemEditController == dialog)
            itemEditDialogSheetDidEnd(code);
    });
    dialog->open();
}

void ILibraryView::showItemFilesInfo() {
    const std::shared_ptr<CLibraryDataSource> source = getDataSource();
    if (!source || source->selectedIds().empty())
        return;
    if (m_itemInfoController)
        m_itemInfoController->deleteLater();
    auto* dialog = new ILibraryItemInfoController(window(), source->selectedIds().front());
    m_itemInfoController = dialog;
    // No result is read back from this dialog, so finishing it simply schedules its deletion.
    QObject::connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    dialog->open();
}

void ILibraryView::addSelectionToLibrary() {
    if (ILibraryController* controller = parentLibraryController())
        controller->showHidePreviewPopover(false);
    if (const std::shared_ptr<CXData> data = CLibraryDataSource::getSelectionData(inspectedProject()))
        addWithDialogObjects(data, QImage());
}

// Opens the edit dialog for a new item, for both dropped products and the current selection. An
// earlier edit dialog is discarded first, even when there is no data to show.
void ILibraryView::addWithDialogObjects(const std::shared_ptr<CXData>& data, const QImage& picture) {
    if (m_itemEditController)
        m_itemEditController->deleteLater();
    m_itemEditController = nullptr;
    if (!data)
        return;
    auto* dialog = new ILibraryItemEditController(window(), data, picture);
    m_itemEditController = dialog;
    QImage image = picture;
    ILibraryController* controller = parentLibraryController();
    // Where a 3D preview can be made, its render is shown in place of the given picture. The
    // dialog was still constructed with the given one, which serves as the last fallback when the
    // item is added.
    if (CRootSerializerClients::canMake3DPreview(data) && controller)
        if (IPreviewPopoverViewController* popover = controller->getPreviewPopover())
            image = popover->getModelPreviewScreenShot(data);
    if (const std::shared_ptr<CXData> thumbnail = getThumbnailDataForPDFImage(image))
        dialog->setNoCellImage(QImage::fromData(static_cast<const uchar*>(thumbnail->bytes()), int(thumbnail->length()),
                                                "PNG"));
    else
        CXLogMessage(CXLogTypeMessage, "Could not create preview image");
    dialog->setNoCellData(data);
    const std::string name = CRootSerializerClients::getFirstProductName(data);
    dialog->setTitleValue(name.empty() ? tr("Untitled") : QString::fromStdString(name));
    QObject::connect(dialog, &QDialog::finished, this, [this, dialog](int code) {
        if (m_itemEditController == dialog)
            itemEditDialogSheetDidEnd(code);
    });
    dialog->open();
}

// Completes an edit or an addition according to the dialog's return code; codes not handled here
// change nothing.
void ILibraryView::itemEditDialogSheetDidEnd(int returnCode) {
    // The shared state is taken over and reset before any early return, so a finished dialog's
    // insert position can't leak into the next one.
    QPointer<ILibraryItemEditController> dialog = m_itemEditController;
    m_itemEditController = nullptr;
    const int insertIndex = m_insertIndex;
    m_insertIndex = -1;
    if (!dialog)
        return;
    dialog->hide();
    // Deletion is deferred to the event loop, so the dialog's fields can still be read below.
    dialog->deleteLater();
    const std::shared_ptr<CLibraryDataSource> source = getDataSource();
    if (returnCode == ILibraryItemEditController::EC_Declined) {
        setup3DPreviewForSelectedItem();
        return;
    }
    if (returnCode == ILibraryItemEditController::EC_EditedObject && source && !dialog->prefixGuid().empty()) {
        // The picture the preview editor took, if it took one, becomes the object's preview.
        std::shared_ptr<CXData> preview;
        // Without a saved picture the preview stays null and is passed on like that; unlike an
        // addition, an update goes ahead without one.
        if (I3DPreviewEditingController* editor = dialog->getPreviewEditor())
            if (!editor->getSavedPreviewFilename().empty())
                preview = CXData::dataWithContentsOfFile(editor->getSavedPreviewFilename().c_str());
        std::string id;
        if (source->updateLibraryObject(dialog->prefixGuid(), dialog->title(), dialog->description(),
                                        dialog->keywords(), dialog->vendor(), preview, id)) {
            // The selection is rebuilt from the id that the update hands back.
            source->deselectAll();
            source->selectItem(id);
        }
        updateSelection();
        return;
    }
    // Additions from the selection never went through validateDrop, and the view's state may have
    // changed while the dialog was open, so search mode and the material view are ruled out here.
    if (returnCode != ILibraryItemEditController::EC_NewObject || !source || m_materialView || source->isSearchMode())
        return;
    const std::shared_ptr<CXData> data = dialog->pasteboardData();
    if (!data) {
        CXLogMessage(CXLogTypeMessage, "Can't retrieve data from pastbord");
        return;
    }
    // The reader itself is not used; creating it only proves that the data can be read before it
    // is stored.
    if (!CRootSerializer::createDocumentReader(data, CRootSerializer::SM_Reader)) {
        CXLogMessage(CXLogTypeMessage, "Can't create RootSerializer from pastbord data");
        return;
    }
    // The picture the preview editor took, else a render of the products, else the dropped picture.
    QImage picture;
    if (I3DPreviewEditingController* editor = dialog->getPreviewEditor())
        if (!editor->getSavedPreviewFilename().empty())
            picture = QImage(QString::fromStdString(editor->getSavedPreviewFilename()));
    if (picture.isNull() && CRootSerializerClients::canMake3DPreview(data))
        if (ILibraryController* controller = parentLibraryController())
            if (IPreviewPopoverViewController* popover = controller->getPreviewPopover())
                picture = popover->getModelPreviewScreenShot(data);
    if (picture.isNull())
        picture = dialog->pasteboardImage();
    const std::shared_ptr<CXData> thumbnail = getThumbnailDataForPDFImage(picture);
    // A new item is not added without a thumbnail.
    if (!thumbnail) {
        CXLogMessage(CXLogTypeMessage, "Could not create preview image");
        return;
    }
    const std::string path = source->categoryPath();
    // Worked out against the present item count, so that an item without a drop position goes to
    // the current end.
    const int index = newItemInsertIndex(insertIndex, numberOfItems(), source->getCountReadOnlyItems(path));
    std::string id;
    if (source->addLibraryObject(path, dialog->title(), dialog->description(), dialog->keywords(), dialog->vendor(),
                                 data, thumbnail, index, id)) {
        source->deselectAll();
        source->selectItem(id);
    }
    updateSelection();
}

} // namespace quillo
