// Drags and pastes in the plan: product documents, materials, PDF and bitmap pictures, rich and
// plain text and files, each read from the clipboard asynchronously and put into the model on the
// main thread by a continuation that holds the view only weakly.

#include "Core/View2D/CView2DPlanResourcer.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Data/CXClipboard.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Graphics/CXPictureLimits.h"
#include "Core/Foundation/System/CStatisticsCollector.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/pplx_vantrel.h"
#include "Core/Foundation/Text/CXAttributedString.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Foundation/Text/CXTextAttributes.h"
#include "Core/Import/CBaseImporter.h"
#include "Core/Import/CClipboardPaste.h"
#include "Core/Import/CPastedFiles.h"
#include "Core/Materials/CMaterialInfo.h"
#include "Core/Model/Annotations/CImage.h"
#include "Core/Model/Annotations/CSprite.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View2D/I2DHostView.h"

#include <cmath>

namespace zelkcore {

namespace {

// The seven kinds of content the plan takes, in the order they are tried.
const std::vector<std::string>& planDragTypes() {
    // Built on the first call and shared by reference afterwards, so onDragEnter and onDragOver
    // compare against one list. pasteImpl tests the types in an order of its own, with files right
    // after products, so the type remembered for a drag need not be the one that is pasted.
    static const std::vector<std::string> types = {
        CClipboardPaste::kProductsType,      CClipboardPaste::kMaterialsType, CXClipboard::PDFFormatType(),
        CXClipboard::ImageFormatType(),      CXClipboard::RtfFormatType(),    CXClipboard::PlainTextFormatType(),
        CXClipboard::StorageItemFormatType()};
    return types;
}

// Used before a point goes into hit testing or becomes a product's position, since one NaN
// coordinate would spoil the bounds computed from it later.
bool finite(const CXPoint& point) {
    return CClipboardPaste::isFinite(point);
}

// Without a view context the scale 0.01, one to a hundred, stands in, so that sprites and texts
// are still created with a scale above zero.
float targetScaleOf(const CViewContext* context) {
    return context ? context->getTargetScale() : 0.01f;
}

// Adds the new product to the structure in one undo step named `actionName` and leaves it alone
// selected; false when the structure did not take it.
bool insertAndSelect(CProject& project, CSelection* sel, CProduct* product, CSpatialStructure* structure,
                     const char* actionName, bool updateAll) {
    // The group is closed on both outcomes and told whether something was added. A return placed
    // between the opening and the closing would leave the undo group open.
    CCommands* commands = project.getCommands(true);
    commands->beginUndoGrouping();
    const bool added = commands->addProductToSpatialStructure(product, structure, false);
    commands->setActionName(actionName);
    commands->endUndoGrouping(added);
    if (!added)
        return false;
    // Reached only after a successful insertion, so a refused product leaves the user's selection
    // as it was. Clearing first is what leaves the new product selected alone.
    sel->deselectAll();
    sel->selectProduct(CObjPointer<CProduct>(product));
    // A project may have no UI controller; the insertion still stands and just the refresh is left
    // out.
    if (UIController* controller = project.getUIController())
        controller->updateUserInterface(true, updateAll);
    return true;
}

} // namespace

// Remembers one type for the whole drag. An empty m_dragType means that nothing acceptable was
// offered, and the later drag handlers read it instead of asking the clipboard again.
bool CView2DPlanResourcer::onDragEnter(const CXClipboard& clipboard, CXPoint) {
    m_dragType = CClipboardPaste::firstOfferedType(clipboard, planDragTypes());
    return !m_dragType.empty();
}

bool CView2DPlanResourcer::onDragOver(const CXClipboard&, CXPoint) {
    return !m_dragType.empty() && CClipboardPaste::isOneOf(m_dragType, planDragTypes());
}

// Forgetting the type makes a later onDragOver or onDrop refuse until onDragEnter has run again.
bool CView2DPlanResourcer::onDragLeave(const CXClipboard&) {
    m_dragType.clear();
    return true;
}

ECursorType CView2DPlanResourcer::getCursorForDragging(const CXClipboard&, CXPoint position) {
    if (m_dragType.empty())
        return ECT_OperationNotAllowed;
    // Everything but a material can be put down at any place, so only a material needs a look at
    // what lies under the pointer.
    if (m_dragType != CClipboardPaste::kMaterialsType)
        return ECT_DragCopy;
    const CXPoint point = getInputTransform().transformPoint(position);
    CObjPointer<CProduct> product;
    unsigned slot = 0;
    // The order counts: the && stops before the hit test when the point is not finite, and product
    // is read only after the hit test has filled it. A locked product gets the same cursor as an
    // empty spot.
    const bool paints = finite(point) && getProductInfoForApplyingMaterial(point, product, slot) && product &&
                        !product->isLocked();
    return ECursorType(paints ? 36 : 37);
}

void CView2DPlanResourcer::onDrop(const CXClipboard& clipboard, CXPoint position) {
    // The type is copied before the member is cleared, so the drag state is reset on each way out,
    // the early returns included, and a second drop without a new drag does nothing.
    const std::string type = m_dragType;
    m_dragType.clear();
    const CXPoint point = getInputTransform().transformPoint(position);
    if (type.empty() || !finite(point))
        return;
    // The true marks a drop, which keeps pasteImpl from passing the content on to the host view.
    if (type != CClipboardPaste::kMaterialsType) {
        pasteImpl(clipboard, point, true);
        return;
    }
    // The target is looked up now and not when the material has been read, because the plan may
    // have changed by then. The lambda below therefore carries product, slot and hit point by
    // value.
    CObjPointer<CProduct> product;
    unsigned slot = 0;
    if (!getProductInfoForApplyingMaterial(point, product, slot) || !product)
        return;
    const std::weak_ptr<CView2DPlanResourcer> weak =
        std::static_pointer_cast<CView2DPlanResourcer>(shared_from_this());
    const Ogre::Vector3 hit(point.x, point.y, 0.0f);
    CClipboardPaste::dropMaterial(
        clipboard, weak,
        [product, slot, hit](CView2DPlanResourcer& view, const std::shared_ptr<CMaterialInfo>& material) {
            // The material and the switch of the plan representation share one undo group, so that
            // they are undone together.
            CCommands* commands = view.getProject()->getCommands(true);
            commands->beginUndoGrouping();
            const bool applied = view.applyMaterialToProduct(product, hit, int(slot), material);
            // The plan shows the new material at once.
            if (applied) {
                commands->setProduct2DRepresentationType(product.get(), PLAN_VIEW, 1);
                commands->setActionName("Set Material");
            }
            // Closed with the result in either case, so a material that could not be applied does
            // not leave the group open.
            commands->endUndoGrouping(applied);
        });
}

// The point is taken as a plan point already: unlike onDrop, no input transform is applied to it.
void CView2DPlanResourcer::paste(const CXClipboard& clipboard, CXPoint point) {
    if (finite(point))
        pasteImpl(clipboard, point, false);
}

// The first branch whose type the clipboard contains takes the paste and returns, even if reading
// the content fails later. A copy holding both rich and plain text is pasted as rich text and does
// not fall back to the plain one.
void CView2DPlanResourcer::pasteImpl(const CXClipboard& clipboard, CXPoint point, bool fromDrop) {
    std::shared_ptr<CView2DPlanResourcer> self;
    try {
        // shared_from_this throws when no shared pointer owns the view. The continuations below
        // could then not refer to it weakly, so the paste is given up quietly.
        self = std::static_pointer_cast<CView2DPlanResourcer>(shared_from_this());
    } catch (const std::bad_weak_ptr&) {
        return;
    }
    const std::weak_ptr<CView2DPlanResourcer> weak = self;

    if (clipboard.contains(CClipboardPaste::kProductsType)) {
        CClipboardPaste::pasteProducts(clipboard, weak, point);
        return;
    }
    if (clipboard.contains(CXClipboard::StorageItemFormatType())) {
        std::vector<CXStorageItem> pictures;
        std::vector<std::string> models;
        // A mixed selection goes both ways: the models are handed to the host and the pictures
        // carry on below.
        CPastedFiles::split(clipboard.getStorageItemsVector(), pictures, models);
        // Model files are the window's to import; a drop has its host import them itself.
        if (!models.empty() && !fromDrop)
            if (auto* host = dynamic_cast<I2DHostView*>(getHostView()))
                host->pastePasteboardDataToPoint(point);
        if (pictures.empty())
            return;
        // The lambda handles one copied picture per call and uses the same point each time, so
        // several pictures come to lie on top of each other.
        CClipboardPaste::pastePictureCopies(
            pictures, weak, [weak, point](const std::string& path) { return askAndPastePicture(weak, path, point); });
        return;
    }
    if (clipboard.contains(CXClipboard::PDFFormatType())) {
        CClipboardPaste::continueOnView(clipboard.getRawContentAsync(CXClipboard::PDFFormatType()), weak,
                                        [point](CView2DPlanResourcer& view, std::shared_ptr<CXData> data) {
                                            // The path is registered as temporary before the data
                                            // is checked and written, so that a file left half
                                            // written by a failed write is on that list as well.
                                            const std::string path = CBaseImporter::newTemporaryPicturePath("pdf");
                                            CXFileManager::addTmpPath(path);
                                            // The tests run from left to right, so missing, empty
                                            // or too large data is not written to disk.
                                            // cancel_current_task leaves by throwing, and the
                                            // paste below is then not reached.
                                            if (!data || data->length() == 0 ||
                                                data->length() > CXPictureLimits::kMaxFileBytes ||
                                                !data->writeToFile(path.c_str(), true))
                                                pplx::cancel_current_task();
                                            // Clipboard pictures go in flat without a question;
                                            // the choice between 2D and 3D is asked for picture
                                            // files only.
                                            view.pasteImageAtPoint(false, path, point);
                                        });
        return;
    }
    if (clipboard.contains(CXClipboard::ImageFormatType())) {
        CClipboardPaste::continueOnView(
            clipboard.getImageAsync(), weak, [point](CView2DPlanResourcer& view, std::shared_ptr<CXData> data) {
                const std::string path = CBaseImporter::convertImageAndSaveInTemp(data, "png");
                // An empty path says that the picture could not be converted, and the task is
                // cancelled before anything touches the model.
                if (path.empty())
                    pplx::cancel_current_task();
                view.pasteImageAtPoint(false, path, point);
            });
        return;
    }
    if (clipboard.contains(CXClipboard::RtfFormatType())) {
        CClipboardPaste::continueOnView(clipboard.getRtfAsync(), weak,
                                        [point](CView2DPlanResourcer& view, std::string rtf) {
                                            CXAttributedString text;
                                            if (!text.setRtfText(rtf))
                                                pplx::cancel_current_task();
                                            view.pasteTextAtPoint(text, point);
                                        });
        return;
    }
    if (clipboard.contains(CXClipboard::PlainTextFormatType())) {
        CClipboardPaste::continueOnView(clipboard.getPlainTextAsync(), weak,
                                        [point](CView2DPlanResourcer& view, std::string plain) {
                                            // Default attributes turn the plain string into the
                                            // same type as rich text, so both kinds share
                                            // pasteTextAtPoint and its checks.
                                            view.pasteTextAtPoint(CXAttributedString(plain, CXTextAttributes()), point);
                                        });
        return;
    }
    // Reached when none of the types above is on the clipboard. A normal paste leaves the content
    // to the host view, if there is one of the right type; a drop ends here.
    if (!fromDrop)
        if (auto* host = dynamic_cast<I2DHostView*>(getHostView()))
            host->pastePasteboardDataToPoint(point);
}

// Takes charge of the copied file at the path: it is removed when the view is gone, when the
// answer names neither kind of picture, and after the paste whether that worked or not.
pplx::task<void> CView2DPlanResourcer::askAndPastePicture(const std::weak_ptr<CView2DPlanResourcer>& weak,
                                                          const std::string& path, const CXPoint& point) {
    const std::shared_ptr<CView2DPlanResourcer> view = weak.lock();
    if (!view) {
        CPastedFiles::removeCopy(path);
        return pplx::task_from_result();
    }
    // The continuation returns a task itself, which then() unwraps, so the returned task ends only
    // after a failure message has been dealt with too.
    return CPastedFiles::askPictureKind("As 2D image", "As 3D image", view->getDialogHost())
        .then(
            [weak, path, point](int answer) {
                // Locked a second time because the view may be closed while the question is open.
                // Answer 1 pastes a flat image and answer 3 a sprite; any other answer pastes
                // nothing.
                const std::shared_ptr<CView2DPlanResourcer> view = weak.lock();
                if (!view || (answer != 1 && answer != 3)) {
                    CPastedFiles::removeCopy(path);
                    return pplx::task_from_result();
                }
                const bool pasted = view->pasteImageAtPoint(answer == 3, path, point);
                // Must stay behind the paste, which still reads the file.
                CPastedFiles::removeCopy(path);
                if (pasted)
                    return pplx::task_from_result();
                return CPastedFiles::showImportFailed(path, view->getDialogHost());
            },
            CClipboardPaste::onMain());
}

// Puts a picture file into the current structure, either as a flat image or, through an imported
// texture, as a sprite. The event is sent before the checks, so attempts that are refused count
// too.
bool CView2DPlanResourcer::pasteImageAtPoint(bool as3D, const std::string& path, CXPoint point) {
    CStatisticsCollector::collectCustomEvent("Import From File", "Format", "2d image");
    CProject* project = getProject();
    const CObjPointer<CSpatialStructure> structure = getCurrentSpatialStructure();
    if (!project || !structure || path.empty() || !finite(point))
        return false;
    // A picture from outside reaches the decoders only when its header shows a size they may take.
    if (!CXPictureLimits::isFileAllowed(path)) {
        CXPictureLimits::noteRefused(path);
        return false;
    }
    if (as3D) {
        // importTexture fills in the name under which the sprite finds its texture; from there on
        // the sprite path works with that name and not with the file.
        CGlobals* globals = CGlobals::getSingleton();
        std::string texture;
        if (!globals || !globals->importTexture(path, texture))
            return false;
        return pasteSpriteWithTexture(texture, point);
    }
    const CObjPointer<CImage> picture = CImage::createImage(structure.get(), path, CXPoint(0, 0), getViewContext());
    // An image object whose picture could not be loaded is dropped here, before the project or the
    // undo history hears of it.
    if (!picture || !picture->image())
        return false;
    // Moved before it is inserted, so the picture enters the structure in its final place and the
    // insertion remains a single undo step.
    picture->moveTo(Ogre::Vector3(point.x, point.y, 0.0f), false);
    return insertAndSelect(*project, selection(), picture.get(), structure.get(), "Insert Image", true);
}

bool CView2DPlanResourcer::pasteSpriteWithTexture(const std::string& textureName, const CXPoint& point) {
    if (textureName.empty())
        return false;
    // The sprite is named after the texture without folder and extension: "set/oak.png" gives
    // "oak".
    const std::string name =
        CXFileManager::stringByDeletingPathExtension(CXFileManager::lastPathComponent(textureName));
    CStatisticsCollector::collectCustomEvent("Import From File", "Format", "3d image");
    CProject* project = getProject();
    const CObjPointer<CSpatialStructure> structure = getCurrentSpatialStructure();
    if (!project || !structure || !finite(point))
        return false;
    const CObjPointer<CSprite> sprite =
        CSprite::create(structure.get(), textureName, name, targetScaleOf(getViewContext()));
    if (!sprite)
        return false;
    sprite->moveTo(Ogre::Vector3(point.x, point.y, 0.0f), false);
    return insertAndSelect(*project, selection(), sprite.get(), structure.get(), "Insert Image", true);
}

bool CView2DPlanResourcer::pasteTextAtPoint(const CXAttributedString& text, const CXPoint& point) {
    CProject* project = getProject();
    // Empty text ends here, so that no blank annotation is left in the plan.
    if (text.getLength() == 0 || !project || !finite(point))
        return false;
    const CObjPointer<CSpatialStructure> structure = getCurrentSpatialStructure();
    if (!structure)
        return false;
    const CObjPointer<CText> annotation =
        CText::createEmptyText(structure.get(), point, targetScaleOf(getViewContext()));
    if (!annotation)
        return false;
    // The box is measured in line widths and so follows the view's line width: at 0.02 it becomes
    // 3 by 2 model units.
    const float lineWidth = getLineWidth();
    annotation->setRealSize(CXSize(150.0f * lineWidth, 100.0f * lineWidth));
    if (CXText* body = annotation->getText())
        body->setAttributedString(text);
    // Called once size and text are both set, so that the annotation reacts to its final state.
    annotation->onTextChanged();
    return insertAndSelect(*project, selection(), annotation.get(), structure.get(), "Insert Text Annotation", false);
}

} // namespace zelkcore
