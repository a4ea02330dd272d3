// Products carried out of the document: the drag of the selection out of the window's 2D view
// into another window, the library or another program, their document data, and the placeholder
// of a model being downloaded.
#include "UI/Qt/App/MyDocument.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Elevation/CopyPasteServiceInfo.h"
#include "Core/Foundation/Data/CXClipboard.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Data/CXPasteboardItem.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Import/CClipboardPaste.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Qt/CXPasteboardQt.h"
#include "Core/Serialization/CRootSerializerClients.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/View2D/CWalkman2D.h"
#include "UI/Qt/Window/IInternetView.h"
#include "UI/Qt/Window/IMainWindow.h"

#include <QDrag>
#include <QImage>
#include <QMimeData>
#include <QPixmap>

#include <algorithm>

namespace quillo {

using namespace zelkcore;

namespace {

// A drag starts in copyProductsByDragAndDrop, which has prepareProductsDrag gather everything
// before a QDrag is made. The products and the union of their bounds come from productsToDrag, and
// the same list then feeds the PDF, the zipped document and the picture. The ProductsDrag is
// filled only after all of these have succeeded, so a failed attempt leaves it as it was. The
// placeholder for a download takes a separate path: the project's commands create it, then the
// views and the attribution strip are brought up to date.
constexpr float kMaxDragPicture = 1800.0f;

// The drag's one pasteboard item: what the core adds goes into the drag's data under the types the
// system clipboard uses, so that a drop reads it like a paste.
class MimeDataItem : public CXPasteboardItem {
public:
    // Only a reference is kept, so the QMimeData has to outlive this item.
    explicit MimeDataItem(QMimeData& mime) : m_mime(mime) {}
    bool setData(const std::string& type, const std::shared_ptr<CXData>& data) override {
        if (!data || type.empty())
            return false;
        // This QByteArray constructor copies the bytes, so the drag does not depend on the CXData
        // staying alive.
        m_mime.setData(QString::fromStdString(CXPasteboardQt::mimeTypeOf(type)),
                       QByteArray(static_cast<const char*>(data->bytes()), qsizetype(data->length())));
        return true;
    }

private:
    QMimeData& m_mime;
};

// The first rectangle replaces `a` instead of joining it, so the default-constructed start value
// has no part in the union.
CXRect unionOf(const CXRect& a, const CXRect& b, bool first) { return first ? b : a.unionRect(b, true); }

} // namespace

// Defined here because the header only forward-declares QMimeData, and the unique_ptr needs the
// complete type to delete it.
MyDocument::ProductsDrag::~ProductsDrag() = default;

std::vector<CObjPointer<CProduct>> MyDocument::productsToDrag(CView2DBaseResourcer& view, CXRect& bounds) {
    bounds = CXRect();
    std::vector<CObjPointer<CProduct>> list;
    CProject* project = view.getProject();
    const CSelection* selection = project ? project->getSelection() : nullptr;
    if (!selection)
        return list;
    // The cast is tried for an elevation only; any other view, or a failed cast, takes the plan's
    // path below.
    auto* elevation =
        view.getViewKind() == ELEVATION_VIEW ? dynamic_cast<CView2DPanelHostResourcer*>(&view) : nullptr;
    if (elevation) {
        elevation->getActiveSelectedProducts(list, CView2DPanelHostResourcer::kCopyExcluded, 3);
    } else {
        std::vector<CObjPointer<CProduct>> selected;
        selection->getSortedSelectedProducts(selected);
        for (const auto& product : selected) {
            // Null entries are skipped here because the passes below dereference what is in the
            // list.
            if (!product || product->getClassId() == ECI_Compass)
                continue;
            // Two selected sides of one roof put the same parent in the list twice; the pass below
            // removes the repeat.
            if (product->getClassId() == ECI_RoofSide && product->getParent())
                list.emplace_back(product->getParent());
            else
                list.push_back(product);
        }
    }
    // Each product once, the last of its repeats kept, and nothing a kept product holds.
    std::vector<CObjPointer<CProduct>> kept;
    // Compares each entry with the whole list. With A, B, A the first A is dropped because index 2
    // repeats it, which leaves B, A.
    for (size_t i = 0; i < list.size(); ++i) {
        const CProduct* product = list[i].get();
        bool drop = false;
        for (size_t j = 0; j < list.size() && !drop; ++j)
            drop = (j > i && list[j].get() == product) || (list[j].get() != product && list[j]->isIndirectParent(product));
        if (!drop)
            kept.push_back(list[i]);
    }
    bool first = true;
    std::vector<CObjPointer<CProduct>> bounded;
    for (const auto& product : kept) {
        CXRect r;
        if (elevation) {
            // A product without a bound in this elevation is left out of the result as well as the
            // union, so the returned products match the returned bounds.
            if (!product->get2DBoundInEV(r, elevation))
                continue;
            r = elevation->transformRect(elevation->extendBounds(r, 0.0f));
        } else {
            r = view.getAABoundsInViewSpace(product.get(), false);
        }
        bounds = unionOf(bounds, r, first);
        first = false;
        bounded.push_back(product);
    }
    return elevation ? bounded : kept;
}

float MyDocument::dragPictureExtent(float extent, float onePoint) {
    // Written as a negation so that NaN is caught along with zero and negative values, before the
    // division.
    if (!(onePoint > 0.0f))
        return extent;
    const float points = extent / onePoint;
    // Both limits are exclusive. With `onePoint` 0.5, an extent of 50 is 100 points and becomes
    // 128 units, while an extent of 32 is exactly 64 points and is kept.
    return points > 64.0f && points < 256.0f ? 256.0f * onePoint : extent;
}

void MyDocument::limitDragPicture(float& width, float& height) {
    if (!(width > kMaxDragPicture || height > kMaxDragPicture))
        return;
    // The ratio is shorter side over longer, taken before either side is overwritten. For 3600 x
    // 1200 it is 1/3, giving 1800 x 600.
    const float ratio = width >= height ? height / width : width / height;
    if (width >= height) {
        width = kMaxDragPicture;
        height = kMaxDragPicture * ratio;
    } else {
        height = kMaxDragPicture;
        width = kMaxDragPicture * ratio;
    }
}

std::shared_ptr<CXData> MyDocument::documentDataForProducts(const std::vector<CObjPointer<CProduct>>& products) const {
    if (products.empty())
        return nullptr;
    return CRootSerializerClients::documentDataForProducts(products);
}

bool MyDocument::prepareProductsDrag(ProductsDrag& drag) const {
    CProject* project = getProject();
    UIController* controller = project ? project->getUIController() : nullptr;
    CView2DBaseResourcer* view = controller ? controller->getActive2DViewController() : nullptr;
    if (!view)
        return false;
    CXRect bounds;
    std::vector<CObjPointer<CProduct>> products = productsToDrag(*view, bounds);
    if (products.empty())
        return false;
    // Both renders use this resolution, and it later converts the picture's pixels to points.
    const CXSize dpi = CViewResourcer::getLogicalDPI(view->getHostView());
    const CXColor clear = CXColor::clearColor();
    CWalkman2D walkman(project);
    const std::shared_ptr<CXData> pdf =
        walkman.PDFDataForProducts(products, view->getViewContext(), &bounds, false, false, nullptr, &clear, &dpi);
    if (!pdf || pdf->length() == 0)
        return false;
    const std::shared_ptr<CXData> document = documentDataForProducts(products);
    if (!document)
        return false;
    // Declared before `item`, whose adapter refers to the QMimeData, so the data is still there
    // when the item is destroyed.
    auto mime = std::make_unique<QMimeData>();
    CXClipboard item(std::make_shared<MimeDataItem>(*mime));
    item.addContentVector(CClipboardPaste::kProductsType, document);
    item.addRawContent(CXClipboard::PDFFormatType(), pdf);
    // The sub-types are read from the finished document, and the same bytes are stored under each
    // of them.
    for (const std::string& type : CRootSerializerClients::getElevationViewProductSubTypes(document))
        item.addContentVector(type, document);
    if (auto* elevation = dynamic_cast<CView2DPanelHostResourcer*>(view);
        elevation && view->getViewKind() == ELEVATION_VIEW)
        item.addRawContent(CopyPasteServiceInfo::kPasteboardType, elevation->currentCopyPasteServiceInfo().toData());

    const float onePoint = view->getOnePointLineWidth();
    // Only the picture's rectangle is enlarged. The origin stays, and `bounds` keeps its true
    // size, as used for the PDF.
    CXRect pictured = bounds;
    pictured.size.width = dragPictureExtent(bounds.size.width, onePoint);
    pictured.size.height = dragPictureExtent(bounds.size.height, onePoint);
    const std::shared_ptr<CXImage> picture =
        walkman.ImageForProducts(products, view->getViewContext(), &pictured, nullptr, &clear, true, false, &dpi);
    QImage image = imageOf(picture.get());
    if (image.isNull())
        return false;
    float width = float(image.width()), height = float(image.height());
    limitDragPicture(width, height);
    // Compared after truncation to whole pixels, so a picture within the limit is not resampled.
    if (int(width) != image.width() || int(height) != image.height())
        image = image.scaled(int(width), int(height), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Moving the pointer does not move the QMimeData itself, so the reference held through `item`
    // stays valid.
    drag.mime = std::move(mime);
    drag.image = std::make_shared<QImage>(image);
    drag.products = std::move(products);
    drag.frame[0] = bounds.origin.x;
    drag.frame[1] = bounds.origin.y;
    // Pixels become points at 72 per inch: 300 pixels at 144 dpi are 150 points. A resolution that
    // is not positive counts as 72, one point per pixel.
    drag.frame[2] = width * 72.0f / (dpi.width > 0 ? dpi.width : 72.0f);
    drag.frame[3] = height * 72.0f / (dpi.height > 0 ? dpi.height : 72.0f);
    return true;
}

void MyDocument::copyProductsByDragAndDrop() {
    ProductsDrag prepared;
    if (!prepareProductsDrag(prepared))
        return;
    IMainWindow* window = getMainWindowController();
    QWidget* source = window ? window->getActive2DView() : nullptr;
    // Without a source widget no drag starts, and `prepared` frees the data it still owns.
    if (!source)
        return;
    auto* drag = new QDrag(source);
    // QDrag takes ownership of the mime data, so it must be released here or it would be deleted
    // twice.
    drag->setMimeData(prepared.mime.release());
    drag->setPixmap(QPixmap::fromImage(*prepared.image));
    // Blocks until the drop or its cancellation. Copy is the only action offered, so a target
    // cannot ask for the products to be moved.
    drag->exec(Qt::CopyAction);
}

bool MyDocument::downloadObjectWithURL(const std::string& url, const std::string& fileName,
                                       const std::string& objectPage) {
    CProject* project = getProject();
    CCommands* commands = project ? project->getCommands(true) : nullptr;
    // A failure returns before any view is refreshed.
    if (!commands || !commands->createPendingElement(url, fileName, objectPage))
        return false;
    updateUserInterface();
    // The new placeholder is selected: the strip credits its page and shows its progress.
    if (IMainWindow* window = getMainWindowController())
        if (IInternetView* strip = window->licenseView()) {
            // The strip is updated before its address is read, so the test sees the new selection.
            // It is shown only when there is a page to credit.
            strip->updateInternet();
            if (!strip->creditedAddress().empty())
                window->showLicenseView();
        }
    // The placeholder exists by now, so the result is true even without a window or strip.
    return true;
}

} // namespace quillo
