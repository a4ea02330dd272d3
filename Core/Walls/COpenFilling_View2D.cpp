/*
 * Draws doors and windows in plan and elevation; for other fillings the elevation transform fails
 * and the plan symbol is left to the base class. In elevation the filling's local X-Z plane is
 * carried into the drawing by a matrix from the host's view. In plan the front item gets the
 * symbol and is then passed to adjust2DItemRect, the hook that derived classes override to fit it
 * to the model. A change of bounds or mirror flags runs the same hook again, for items that are
 * not automatic.
 */
#include "Core/Walls/COpenFilling.h"

#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentItem.h"
#include "Core/Library/CRepresentItemBezierPath.h"
#include "Core/Library/CRepresentation.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"

#include <string>

namespace zelkcore {

namespace {

// The comparison is case-sensitive, so "a.SVG" does not match. The size test comes first because
// the start position would wrap round for a shorter path.
bool endsWithSvg(const std::string& path) {
    static const std::string svg = ".svg";
    return path.size() >= svg.size() && path.compare(path.size() - svg.size(), svg.size(), svg) == 0;
}

} // namespace

bool COpenFilling::getTransformMatrix(CXAffineTransformStruct& out, const CView2DPanelHostResourcer* view) const {
    out = CXAffineTransformStruct::IDENTITY;
    if (!view || view->getViewKind() != ELEVATION_VIEW || !view->getCurrentPanelHost() || !isDoorOrWindow())
        return false;
    const Ogre::Matrix4 m = view->productToDrawSpace(this);
    // Takes the x and z columns and the translation and drops the y column, since depth does not
    // show in elevation: a local point (x, z) lands at (m00 x + m02 z + m03, m10 x + m12 z + m13).
    out = CXAffineTransformStruct(m[0][0], m[1][0], m[0][2], m[1][2], m[0][3], m[1][3]);
    return true;
}

bool COpenFilling::get2DBoundInEV(CXRect& rect, CView2DBaseResourcer* view) const {
    rect = CXRect::ZERO;
    CXAffineTransformStruct transform;
    // The cast is made for elevation views alone; other views pass on null, which
    // getTransformMatrix answers with false, and the rectangle stays zero.
    const auto* elevation = view && view->getViewKind() == ELEVATION_VIEW
                                ? static_cast<const CView2DPanelHostResourcer*>(view)
                                : nullptr;
    if (!getTransformMatrix(transform, elevation))
        return false;
    rect = transform.transformRect(getLocal2DBound(ELEVATION_VIEW));
    return true;
}

void COpenFilling::redefineInitialDrawSettings(IfcGeometricProjectionEnum view) {
    if (view == ELEVATION_VIEW)
        strokeElevationDrawing(CXColor::grayColor(), nullptr);
}

void COpenFilling::initRepresentItem2D(CRepresentation* representation, const std::string& symbolName) {
    if (!isDoorOrWindow()) {
        CFurniture::initRepresentItem2D(representation, symbolName);
        return;
    }
    if (!representation)
        return;
    if (representation->getViewKind() != PLAN_VIEW) {
        updateRepresentation2DBounds(representation->getViewKind());
        return;
    }
    if (representation->getItems().empty() || !representation->getItems().front())
        return;
    CRepresentItem* item = representation->getItems().front().get();
    const CRepresentation* model = getModelRepresentation();
    const CRepresentItem* modelItem = model && !model->getItems().empty() ? model->getItems().front().get() : nullptr;
    const std::string image = modelItem && modelItem->isMissing3DMesh() ? std::string(kMissingObjectSymbol) : symbolName;
    // Read now because changeItemType below may put another item in this one's place.
    const uint32_t rememberedFlags = item->getFlags();

    bool loaded = item->isLoaded() && item->getName() == image;
    if (!loaded) {
        if (CRepresentItem* changed = representation->changeItemType(endsWithSvg(image) ? ERIT_VectorImage : ERIT_Image, 0))
            item = changed;
        if (item->getRepresentType() != ERIT_BezierPath)
            item->setName(image);
        loaded = item->loadExternal();
    }
    // The image loaded may have been the missing-object symbol; the item goes back to the
    // requested name after loading.
    if (item->getRepresentType() != ERIT_BezierPath)
        item->setName(symbolName);

    // An automatic item that has other items beside it stays as it is, even unloaded. An item the
    // user set, or a sole item, is replaced by the crossed rectangle.
    if (!loaded && (!(rememberedFlags & CRepresentItem::kAutomatic) || representation->getItems().size() <= 1)) {
        // This reference keeps the item alive while the list that held it is cleared.
        const CObjPointer<CRepresentItem> kept(item);
        representation->clearAllItems(true);
        representation->insertItemAt(kept, 0);
        if (CRepresentItem* path = representation->changeItemType(ERIT_BezierPath, 0)) {
            item = path;
            auto shape = std::make_shared<CXBezierPath>();
            shape->appendBezierPathWithCrossedRect(item->get2DBounds());
            static_cast<CRepresentItemBezierPath*>(item)->setShape(shape);
        }
    }
    adjust2DItemRect(item);
}

void COpenFilling::adjust2DItemRect(CRepresentItem*) {}

void COpenFilling::updateRepresentation2DBounds(IfcGeometricProjectionEnum view) {
    CFurniture::updateRepresentation2DBounds(view);
    if (!isDoorOrWindow() || (view != IFC_NO_VIEW && view != PLAN_VIEW))
        return;
    if (const CRepresentation* plan = getRepresentations().getFirstRepresentation(PLAN_VIEW))
        for (const auto& item : plan->getItems())
            if (item && !item->isAutomatic())
                adjust2DItemRect(item.get());
}

Ogre::AxisAlignedBox COpenFilling::getModelItemBounds() const {
    const CRepresentation* model = getModelRepresentation();
    if (!model || model->getItems().empty() || !model->getItems().front())
        return Ogre::AxisAlignedBox::BOX_NULL;
    return model->getItems().front()->get3DBounds();
}

void COpenFilling::applyPlanView2DFlips(uint32_t flips) {
    constexpr uint32_t mirrors = CRepresentItem::kMirrorX | CRepresentItem::kMirrorY | CRepresentItem::kSwapXY;
    if (const CRepresentation* plan = getRepresentations().getFirstRepresentation(PLAN_VIEW)) {
        for (const auto& item : plan->getItems()) {
            if (!item || item->isAutomatic())
                continue;
            // The three mirror bits are replaced, not toggled: an item with kMirrorX given kSwapXY
            // ends with kSwapXY alone. Its other flags stay, and other bits in the argument are
            // ignored. The refit follows so that it can read the new bits.
            item->setFlags((item->getFlags() & ~mirrors) | (flips & mirrors));
            adjust2DItemRect(item.get());
        }
        invalidate2DBoundBox();
    }
    invalidateAutoRepresentation(true);
}

} // namespace zelkcore
