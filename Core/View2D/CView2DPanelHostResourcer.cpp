// The elevation view's shown host: which wall side or roof face, the matrix into draw space, how
// the host is chosen and what survives a re-initialisation.
#include "Core/View2D/CView2DPanelHostResourcer.h"

#include "Core/Commands/CSelection.h"
#include "Core/Commands/UIController.h"
#include "Core/Elevation/CBasePlaneIntersectionHelper.h"
#include "Core/Elevation/CElevationIntersectionVisitor.h"
#include "Core/Foundation/Geometry/CoreMath.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Tools2D/CInputHandlerView2DPanHand.h"
#include "Core/Tools2D/CInputHandlerView2DZoom.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CPanelHost.h"
#include "Core/Walls/CWall.h"

#include <cmath>

namespace zelkcore {

namespace {

constexpr float kQuarterTurn = 1.5707964f;

// A turn by `angle` about +X.
Ogre::Matrix4 rotationX(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return Ogre::Matrix4(1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1);
}

bool isFiniteMatrix(const Ogre::Matrix4& m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!std::isfinite(m[r][c]))
                return false;
    return true;
}

bool isWall(const CProduct* p) { return p && p->getClassId() == ECI_Wall; }
bool isRoofSide(const CProduct* p) { return p && p->getClassId() == ECI_RoofSide; }
// Walls and roof sides carry panels; a roof side is shown by its faces even before it hosts any.
bool isHostClass(const CProduct* p) { return isWall(p) || isRoofSide(p); }

const CRoofFace* faceOf(const CProduct* host, int side, int index) {
    if (!isRoofSide(host) || index < 0 || unsigned(side) > 1)
        return nullptr;
    return static_cast<const CRoofSide*>(host)->getFace(side, unsigned(index));
}

} // namespace

CView2DPanelHostResourcer::CView2DPanelHostResourcer(CProject* project, CViewContext* viewContext)
    : CView2DBaseResourcer(project, viewContext) {}

CView2DPanelHostResourcer::CView2DPanelHostResourcer(I2DHostView* host, CProject* project, CViewContext* viewContext)
    : CView2DBaseResourcer(host, project, viewContext) {}

CView2DPanelHostResourcer::~CView2DPanelHostResourcer() = default;

unsigned CView2DPanelHostResourcer::getViewID() const { return 1; }

bool CView2DPanelHostResourcer::isDisabledScheduledDrawing() const { return true; }

// ---- The shown host ----

Ogre::Matrix4 CView2DPanelHostResourcer::findCurrentDrawSpaceMatrix(const CProduct* host, int side,
                                                                    const CRoofFace* face) {
    if (!host || unsigned(side) > 1)
        return Ogre::Matrix4::IDENTITY;
    if (isWall(host)) {
        const float k = side == 0 ? -0.5f : 0.5f;
        Ogre::Matrix4 translation = Ogre::Matrix4::IDENTITY;
        translation.setTrans(Ogre::Vector3(0.0f, static_cast<const CWall*>(host)->getThickness() * k, 0.0f));
        return rotationX(-kQuarterTurn) * translation;
    }
    if (isRoofSide(host) && face) {
        const Ogre::Matrix4 placed = face->transform * Ogre::Matrix4(-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1);
        // A flat face placement has no draw space: the caller refuses the host.
        if (!CoreMath::isInvertible(placed))
            return Ogre::Matrix4::IDENTITY;
        return placed.inverse();
    }
    return Ogre::Matrix4::IDENTITY;
}

int CView2DPanelHostResourcer::determineElevationViewMode(const CProduct* host, int side) {
    if (!host || !isHostClass(host) || unsigned(side) > 1)
        return -1;
    if (isWall(host))
        return static_cast<const CWall*>(host)->getRoomHint(unsigned(side)) > 0 ? 1 : 0;
    return side == 1 ? 1 : 0;
}

void CView2DPanelHostResourcer::setPanelHost(CProduct* host, int side, int roofFaceIndex) {
    CViewContext* context = getViewContext();
    m_currentRoofFace = nullptr;
    if (!context)
        return;
    context->setInspectedProduct(nullptr);
    context->setCurrentSide(-1);
    context->setCurrentRoofSideIndex(-1);
    context->setDrawMatrix(Ogre::Matrix4::IDENTITY);
    context->setViewMode(-1);
    if (!isHostClass(host) || unsigned(side) > 1)
        return;
    const CRoofFace* face = nullptr;
    if (isRoofSide(host)) {
        face = faceOf(host, side, roofFaceIndex);
        if (!face)
            return;
        // A face that cannot be inverted would give a draw matrix of NaNs.
        const Ogre::Matrix4 placed = face->transform * Ogre::Matrix4(-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1);
        if (!CoreMath::isInvertible(placed) || !isFiniteMatrix(placed))
            return;
    }
    context->setInspectedProduct(host);
    context->setCurrentSide(side);
    context->setCurrentRoofSideIndex(face ? roofFaceIndex : -1);
    m_currentRoofFace = face;
    context->setDrawMatrix(findCurrentDrawSpaceMatrix(host, side, face));
}

void CView2DPanelHostResourcer::refetchCurrentFace() {
    const CViewContext* context = getViewContext();
    m_currentRoofFace = context ? faceOf(context->getInspectedProduct(), context->getCurrentSide(),
                                         context->getCurrentRoofSideIndex())
                                : nullptr;
}

void CView2DPanelHostResourcer::setCurrentSide(int side) {
    CViewContext* context = getViewContext();
    // -1 is the reset value: it must never index a room hint or a face.
    if (!context || side < 0 || side > 1 || side == context->getCurrentSide())
        return;
    context->setCurrentSide(side);
    refetchCurrentFace();
    CProduct* host = context->getInspectedProduct();
    context->setViewMode(int16_t(determineElevationViewMode(host, side)));
    context->setDrawMatrix(findCurrentDrawSpaceMatrix(host, side, m_currentRoofFace));
    CProject* project = getProject();
    if (project)
        project->forceUpdateAllViewBoxes({this});
    const CXRect visible = getVisibleRect();
    context->setLocation(CXPoint(-(visible.origin.x + visible.size.width * 0.5f),
                                 visible.origin.y + visible.size.height * 0.5f));
    adjustViewToViewport(false, false);
    invalidateView();
    if (project)
        if (UIController* controller = project->getUIController())
            controller->updateUserInterface(true, true);
}

void CView2DPanelHostResourcer::setDefaultPanelHost(bool fromSelectedCamera) {
    // The site's default elevation cameras are not kept yet: the free elevation looks along the
    // storey's +y whatever camera is selected.
    (void)fromSelectedCamera;
    setPanelHost(nullptr, -1, -1);
    CViewContext* context = getViewContext();
    CProject* project = getProject();
    if (!context)
        return;
    context->setInspectedProduct(project ? project->getCurrentBuildingStorey() : nullptr);
    context->setCurrentSide(1);
    context->setViewMode(0);
    context->setDrawMatrix(rotationX(-kQuarterTurn));
    refetchCurrentFace();
}

void CView2DPanelHostResourcer::setPanelHostFromSelection(bool keepZoom) {
    CViewContext* context = getViewContext();
    CProject* project = getProject();
    CSelection* sel = selection();
    if (!context || !project || !sel)
        return;
    const CObjPointer<CProduct> oldHost(context->getInspectedProduct());
    const int oldSide = context->getCurrentSide(), oldIndex = context->getCurrentRoofSideIndex();
    const CObjPointer<CProduct> p = sel->isEditWallPanelAllowed();
    if (!p)
        return;
    if (isWall(p.get())) {
        setPanelHost(p.get(), sel->getSelProductSide(p.get()) != 0 ? 1 : 0, -1);
    } else if (isRoofSide(p.get())) {
        setPanelHost(p.get(), sel->getSelProductSide(p.get()) == 1 ? 1 : 0, sel->getSelRoofSideSegment(p.get(), 0));
    } else if (auto* panel = dynamic_cast<CPanel*>(p.get())) {
        CProduct* host = panel->getPanelHost();
        const CPanelHost* asHost = host ? host->asPanelHost() : nullptr;
        const int segment = asHost ? asHost->getSegmentForPanelWithElevation(panel) : -1;
        int side = -1;
        if (panel->getClassId() == ECI_WallPanel && host) {
            // The panel's side is the host side its x axis runs along.
            const Ogre::Vector3 a = CProduct::get3DTransform(panel, nullptr).linear() * Ogre::Vector3::UNIT_X;
            const Ogre::Vector3 b = CProduct::get3DTransform(host, nullptr).linear() * Ogre::Vector3::UNIT_X;
            Ogre::Vector2 pa(a.x, a.y), pb(b.x, b.y);
            pa.normalise();
            pb.normalise();
            // A quarter turn comes out of the rotations a rounding error off zero either way: it
            // counts as zero, so it opens side 0.
            side = pa.dotProduct(pb) > 1e-6f ? 1 : 0;
        } else if (panel->getClassId() == ECI_Opening && host && project->getViewContext(MODEL_VIEW)) {
            const Ogre::Matrix4 draw = findCurrentDrawSpaceMatrix(host, 0, faceOf(host, 0, segment));
            const CBasePlaneIntersectionHelper helper(host, draw, 0, 0.0f);
            if (helper.isValid()) {
                const Ogre::Plane world = CProduct::get3DTransform(host, nullptr) * helper.getPlane();
                const Ogre::Vector3 camera = project->getViewContext(MODEL_VIEW)->getCameraPosition();
                side = world.getDistance(camera) < 0.0f ? 1 : 0;
            }
        }
        if (side >= 0) {
            setPanelHost(host, side, segment);
            // Brings view mode and face in line with the side, as a side switch would.
            context->setViewMode(int16_t(determineElevationViewMode(context->getInspectedProduct(), side)));
        }
    } else {
        return;
    }
    if (context->getInspectedProduct() && isHostClass(context->getInspectedProduct()))
        context->setViewMode(int16_t(determineElevationViewMode(context->getInspectedProduct(), context->getCurrentSide())));
    CObjPointer<CSpatialStructure> structure = getCurrentSpatialStructure();
    while (structure && structure->getClassId() == ECI_Group && structure->getParent())
        structure = CObjPointer<CSpatialStructure>(structure->getParent());
    if (UIController* controller = project->getUIController())
        if (structure)
            controller->setCurrentSpatialStructure(CObjPointer<CProduct>(structure.get()));
    sel->deselectAll();
    sel->selectProduct(p);
    project->forceUpdateAllViewBoxes({this});
    if (!keepZoom && (oldHost.get() != context->getInspectedProduct() || oldSide != context->getCurrentSide() ||
                      oldIndex != context->getCurrentRoofSideIndex()))
        setZoomToFit(1);
}

bool CView2DPanelHostResourcer::setMostSuitablePanelHost(bool force) {
    CViewContext* context = getViewContext();
    CProject* project = getProject();
    CBuildingStorey* storey = project ? project->getCurrentBuildingStorey() : nullptr;
    CProduct* inspected = context ? context->getInspectedProduct() : nullptr;
    if (!inspected || !storey)
        return false;
    CObjPointer<CSpatialStructure> structure = getCurrentSpatialStructure();
    while (structure && structure->getClassId() == ECI_Group && structure->getParent())
        structure = CObjPointer<CSpatialStructure>(structure->getParent());
    if (!force && structure.get() == storey)
        return false;
    const int side = context->getCurrentSide();
    // The search plane through the shown face, in the tested product's space.
    CProduct* tested = inspected;
    Ogre::Plane plane;
    Ogre::Vector3 origin = Ogre::Vector3::ZERO;
    if (isWall(inspected)) {
        plane = Ogre::Plane(side == 0 ? Ogre::Vector3::UNIT_Y : Ogre::Vector3::NEGATIVE_UNIT_Y, 0.0f);
    } else if (isHostClass(inspected)) {
        // Roof sides keep their plane by their roof once roofs take part in the search.
        return false;
    } else {
        const Ogre::Matrix4 draw = context->getDrawMatrix();
        if (!CoreMath::isInvertible(draw))
            return false;
        const CBasePlaneIntersectionHelper helper(inspected, draw, side, 0.01f);
        if (!helper.isValid())
            return false;
        plane = helper.getPlane();
        origin = draw.inverse() * Ogre::Vector3::ZERO;
    }
    // The first wall of the storey in that plane takes over, on the side looking the same way.
    struct Finder : CVisitor {
        CBasePlaneIntersectionHelper helper;
        CObjPointer<CProduct> found;
        int foundSide = -1;
        Finder(CProduct* product, const Ogre::Plane& p) : helper(product, p, 0.01f) {}
        void visit(CWall* wall, Flags) override {
            if (found || !helper.doesProductIntersectWithPlane(wall) ||
                !helper.doesProductHasPlaneOrientation(wall, Ogre::Vector3::NEGATIVE_UNIT_Y))
                return;
            Ogre::Matrix4 face = Ogre::Matrix4::IDENTITY;
            face.setTrans(Ogre::Vector3(0.0f, -wall->getThickness() * 0.5f, 0.0f));
            foundSide = helper.doesProductFaceHasPlaneDirection(wall, face, Ogre::Vector3::NEGATIVE_UNIT_Y) ? 1 : 0;
            found = CObjPointer<CProduct>(wall);
        }
    } finder(tested, plane);
    if (!finder.helper.isValid())
        return false;
    storey->visitHierarchy(&finder, CVisitor::Behaviour(58), -1);
    if (finder.found) {
        setPanelHost(finder.found.get(), finder.foundSide, -1);
        context->setViewMode(int16_t(determineElevationViewMode(finder.found.get(), finder.foundSide)));
    } else {
        const Ogre::Matrix4 toStorey = CProduct::get3DTransform(tested, storey);
        Ogre::Vector3 n = side == 0 ? -plane.normal : plane.normal;
        n = toStorey.linear() * n;
        n.z = 0.0f;
        // A plane without a horizontal part gives no elevation to look through.
        if (n.squaredLength() <= 1e-12f)
            return false;
        n.normalise();
        const Ogre::Vector3 yAxis = Ogre::Vector3::UNIT_Z;
        const Ogre::Vector3 xAxis = yAxis.crossProduct(n);
        const Ogre::Vector3 at = toStorey * origin;
        Ogre::Matrix4 camera(xAxis.x, yAxis.x, n.x, at.x, xAxis.y, yAxis.y, n.y, at.y, xAxis.z, yAxis.z, n.z, 0.0f,
                             0, 0, 0, 1);
        if (!CoreMath::isInvertible(camera))
            return false;
        const int16_t mode = context->getViewMode();
        setPanelHost(nullptr, -1, -1);
        context->setInspectedProduct(storey);
        context->setCurrentSide(side);
        context->setViewMode(mode);
        context->setDrawMatrix(camera.inverse());
    }
    project->forceUpdateAllViewBoxes({this});
    if (UIController* controller = project->getUIController())
        controller->reinitElevationViewUI(0);
    setZoomToFit(1);
    return true;
}

void CView2DPanelHostResourcer::reinitPanelHost() {
    CViewContext* context = getViewContext();
    if (!context)
        return;
    refetchCurrentFace();
    CProduct* inspected = context->getInspectedProduct();
    if (!inspected)
        return;
    const Ogre::Matrix4& stored = context->getDrawMatrix();
    const int side = context->getCurrentSide();
    const char* damage = nullptr;
    if (isHostClass(inspected)) {
        if (unsigned(side) > 1)
            damage = "a side outside 0 and 1";
        else if (isRoofSide(inspected) && !m_currentRoofFace)
            damage = "a roof face that does not exist";
    } else if (inspected->isKindOf(ECI_SpatialStructure)) {
        if (!isFiniteMatrix(stored) || !CoreMath::isInvertible(stored))
            damage = "a draw matrix that cannot be inverted";
        else if (unsigned(side) > 1)
            damage = "a side outside 0 and 1";
    } else {
        damage = "a shown product of another class";
    }
    if (damage) {
        CXLogMessage(CXLogTypeMessage, "The elevation view shows the default elevation: its context held %s.", damage);
        setDefaultPanelHost(false);
        return;
    }
    if (isHostClass(inspected)) {
        const Ogre::Matrix4 draw = findCurrentDrawSpaceMatrix(inspected, side, m_currentRoofFace);
        if (isRoofSide(inspected) && draw == Ogre::Matrix4::IDENTITY) {
            CXLogMessage(CXLogTypeMessage, "The elevation view shows the default elevation: its roof face is flat.");
            setDefaultPanelHost(false);
            return;
        }
        context->setDrawMatrix(draw);
        if (CProject* project = getProject())
            project->forceUpdateAllViewBoxes({this});
    }
}

void CView2DPanelHostResourcer::createContextDependedResources() {
    CViewContext* context = getViewContext();
    bool fit = false;
    if (context && context->getInspectedProduct()) {
        reinitPanelHost();
    } else if (context) {
        setDefaultPanelHost(false);
        fit = true;
    }
    if (CProject* project = getProject())
        project->forceUpdateAllViewBoxes({this});
    CView2DBaseResourcer::createContextDependedResources();
    if (fit && !getContentRect(false).isEmpty())
        setZoomToFit(1);
}

CProduct* CView2DPanelHostResourcer::getCurrentPanelHost() const {
    const CViewContext* context = getViewContext();
    return context ? context->getInspectedProduct() : nullptr;
}

CProduct* CView2DPanelHostResourcer::getInspectedPanelHost() const {
    CProduct* product = getCurrentPanelHost();
    return isHostClass(product) ? product : nullptr;
}

int CView2DPanelHostResourcer::getCurrentSide() const {
    const CViewContext* context = getViewContext();
    return context ? context->getCurrentSide() : -1;
}

int CView2DPanelHostResourcer::getViewMode() const {
    const CViewContext* context = getViewContext();
    return context ? context->getViewMode() : -1;
}

bool CView2DPanelHostResourcer::isBackSide() const { return getCurrentSide() == 0; }

Ogre::Matrix4 CView2DPanelHostResourcer::getDrawSpaceMatrix() const {
    const CViewContext* context = getViewContext();
    return context ? context->getDrawMatrix() : Ogre::Matrix4::IDENTITY;
}

Ogre::Matrix4 CView2DPanelHostResourcer::productToDrawSpace(const CProduct* product) const {
    return getDrawSpaceMatrix() * CProduct::get3DTransform(product, getCurrentPanelHost());
}

CObjPointer<CSpatialStructure> CView2DPanelHostResourcer::getCurrentSpatialStructure() const {
    CProduct* product = getCurrentPanelHost();
    if (!product)
        return nullptr;
    if (isHostClass(product))
        return CObjPointer<CSpatialStructure>(product->getParent());
    if (product->isKindOf(ECI_SpatialStructure))
        return CObjPointer<CSpatialStructure>(static_cast<CSpatialStructure*>(product));
    return nullptr;
}

Ogre::Matrix4 CView2DPanelHostResourcer::getCurrentPanelHostTransform() const {
    const Ogre::Matrix4 draw = getDrawSpaceMatrix();
    if (!CoreMath::isInvertible(draw))
        return Ogre::Matrix4::IDENTITY;
    const CObjPointer<CSpatialStructure> structure = getCurrentSpatialStructure();
    return CProduct::get3DTransform(getCurrentPanelHost(), structure.get()) * draw.inverse();
}

Ogre::Vector3 CView2DPanelHostResourcer::getViewPlaneNormalForCurrentSpatialStructure() const {
    return getCurrentPanelHostTransform().linear() * Ogre::Vector3::UNIT_Z;
}

// ---- Draw space on the screen ----

CXAffineTransformStruct CView2DPanelHostResourcer::getViewToPanelHostSideTransform() const {
    return isMirrored() ? CXAffineTransformStruct(-1, 0, 0, 1, 0, 0) : CXAffineTransformStruct(1, 0, 0, 1, 0, 0);
}

CXPoint CView2DPanelHostResourcer::transformPoint(const CXPoint& point) const {
    return getViewToPanelHostSideTransform().transformPoint(point);
}

CXRect CView2DPanelHostResourcer::transformRect(const CXRect& rect) const {
    const CXPoint a = transformPoint(rect.origin);
    const CXPoint b = transformPoint(CXPoint(rect.getMaxX(), rect.getMaxY()));
    return CXRect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

CXRect CView2DPanelHostResourcer::transformRectInViewSpace(const CXRect& rect) const { return transformRect(rect); }

// ---- What the view shows ----

bool CView2DPanelHostResourcer::isPanelHostVertical() const {
    const CSelection* sel = selection();
    CProduct* product = sel && sel->selectionCount() == 1 ? sel->getMainProduct() : nullptr;
    if (isWall(product))
        return true;
    if (isRoofSide(product) && product == getCurrentPanelHost() && m_currentRoofFace)
        return m_currentRoofFace->kind == 4 || m_currentRoofFace->kind == 5;
    return false;
}

bool CView2DPanelHostResourcer::canProductsInSliceBeShown(bool ignoreProjectSetting) const {
    if (!isPanelHostVertical())
        return false;
    const CProject* project = getProject();
    return ignoreProjectSetting || (project && project->getShowEVProductsInSlice());
}

const std::vector<CObjPointer<CProduct>>& CView2DPanelHostResourcer::getProducts() {
    m_productsCache.clear();
    CProduct* inspected = getCurrentPanelHost();
    int mode = 0;
    if (inspected && !isHostClass(inspected)) {
        mode = 2;
    } else if (inspected) {
        mode = 3;
        const bool vertical = isPanelHostVertical();
        const CProject* project = getProject();
        if (vertical && project && project->getShowEVProductsInSlice())
            mode |= 4;
        if (vertical)
            mode |= 8;
    }
    if (inspected)
        CElevationIntersectionVisitor(inspected, getDrawSpaceMatrix(), getCurrentSide(),
                                      CElevationIntersectionVisitor::EWorkingMode(mode), m_productsCache);
    return m_productsCache;
}

CXRect CView2DPanelHostResourcer::getMaxPanelHostRect() const {
    const CProduct* host = getInspectedPanelHost();
    const CPanelHost* asHost = host ? host->asPanelHost() : nullptr;
    const std::shared_ptr<CXBezierPath> outline = asHost ? asHost->getMaxPanelHostContour(this) : nullptr;
    return outline ? outline->getBounds() : CXRect();
}

CXRect CView2DPanelHostResourcer::getBorderRect() const { return CXRect(-1000, -1000, 2000, 2000); }

int CView2DPanelHostResourcer::getDrawingProductSideIndex(const CProduct* product) const {
    if (!product)
        return -1;
    CProduct* host = getCurrentPanelHost();
    if (product == host)
        return getCurrentSide();
    if (product->isKindOf(ECI_Panel)) {
        const CBasePlaneIntersectionHelper helper(host, getDrawSpaceMatrix(), getCurrentSide(), 0.01f);
        return helper.getPanelSideIndex(product);
    }
    const EClassIdentification classId = product->getClassId();
    if (!product->isKindOf(ECI_Element) && !product->isKindOf(ECI_SpatialStructure))
        return 0;
    if (classId == ECI_Furniture || classId == ECI_PathBasedBlock || classId == ECI_Column ||
        product->isKindOf(ECI_Furniture))
        return 0;
    return -1;
}

CInputHandler* CView2DPanelHostResourcer::createInputHandler(E2DTool tool) {
    if (!getProject())
        return nullptr;
    switch (tool) {
    case E2DT_ZoomIn:
    case E2DT_ZoomInToo:
        return new CInputHandlerView2DZoom(this, true);
    case E2DT_ZoomOut:
        return new CInputHandlerView2DZoom(this, false);
    case E2DT_PanHand:
        return new CInputHandlerView2DPanHand(this);
    default:
        // The elevation's own selection, annotation and panel tools answer their numbers.
        return nullptr;
    }
}

} // namespace zelkcore
