// The elevation view's shown host: which wall side or roof face, the matrix into draw space, how
// the host is chosen and what survives a re-initialisation.
#include "Core/View2D/CView2DPanelHostResourcer.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Elevation/CBasePlaneIntersectionHelper.h"
#include "Core/Elevation/CInputHandlerPanelHostCreateMeasurement.h"
#include "Core/Elevation/CInputHandlerPanelHostCreateTextAnnotation.h"
#include "Core/Elevation/CInputHandlerView2DPanelHostCreateContourProduct.h"
#include "Core/Elevation/CInputHandlerView2DPanelHostCreateLayoutGuide.h"
#include "Core/Elevation/CInputHandlerView2DPanelHostCreateRectProduct.h"
#include "Core/Elevation/CInputHandlerView2DPanelHostSelection.h"
#include "Core/Elevation/CElevationIntersectionVisitor.h"
#include "Core/Foundation/Geometry/CoreMath.h"
#include "Core/Foundation/System/CStatisticsCollector.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Model/Annotations/CAuxProdViewBinding.h"
#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CMeasurementLimit.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Rooms/CRoofDormer.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Model/Products/CNotificationVisitors.h"
#include "Core/Tools2D/CInputHandlerView2DBase.h"
#include "Core/Tools2D/CInputHandlerView2DPanHand.h"
#include "Core/View2D/CContourAddRemovePointHelper.h"
#include "Core/Tools2D/CInputHandlerView2DZoom.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CPanelHost.h"
#include "Core/Walls/CWall.h"

#include <cmath>
#include <memory>

namespace zelkcore {

namespace {

constexpr float kQuarterTurn = 1.5707964f;

Ogre::Matrix4 translation(const Ogre::Vector3& v) {
    Ogre::Matrix4 m = Ogre::Matrix4::IDENTITY;
    m.setTrans(v);
    return m;
}

// A turn by `angle` about +Z.
Ogre::Matrix4 rotationZ(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return Ogre::Matrix4(c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

// A turn by `angle` about +X.
Ogre::Matrix4 rotationX(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return Ogre::Matrix4(1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1);
}

// Compares the exact class, not isKindOf, which is what makes the static casts to CWall and
// CRoofSide in this code valid.
bool isWall(const CProduct* p) { return p && p->getClassId() == ECI_Wall; }
bool isRoofSide(const CProduct* p) { return p && p->getClassId() == ECI_RoofSide; }
// Walls and roof sides carry panels; a roof side is shown by its faces even before it hosts any.
bool isHostClass(const CProduct* p) { return isWall(p) || isRoofSide(p); }

// The unsigned comparison turns a side of -1 into a huge number, so one test rejects everything
// but 0 and 1. The result may be null even for a valid side and has to be checked.
const CRoofFace* faceOf(const CProduct* host, int side, int index) {
    if (!isRoofSide(host) || index < 0 || unsigned(side) > 1)
        return nullptr;
    return static_cast<const CRoofSide*>(host)->getFace(side, unsigned(index));
}

// The outer contours of a roof face as a closed outline in the face's plane.
std::shared_ptr<CXBezierPath> faceOutline(const CRoofFace& face) {
    // Contours of type 0 with at least three points are taken. When there are none the result is
    // null, not an empty path, so callers test the pointer.
    auto path = std::make_shared<CXBezierPath>();
    std::vector<CXPoint> points;
    for (int i = 0; i < face.contour.getContourCount(); ++i)
        if (face.contour.getContourTypeAndPoints(i, points) == 0 && points.size() >= 3) {
            path->appendBezierPathWithPoints(points.data(), int(points.size()));
            path->closePath();
        }
    return path->getElementCount() ? path : nullptr;
}

bool areParallel(const Ogre::Vector3& a, const Ogre::Vector3& b) {
    const float la = a.length(), lb = b.length();
    // Opposite directions count as parallel, as the absolute value of the cosine is compared. It
    // may differ from 1 by 0.001, about 2.5 degrees. Vectors of almost no length are parallel to
    // nothing, which also keeps the division sound.
    return la > 1e-6f && lb > 1e-6f && std::fabs(std::fabs(a.dotProduct(b)) / (la * lb) - 1.0f) <= 0.001f;
}

// Looks through a storey or a site for the panel host whose side holds a plane. Two searches:
// - an annotation's: the wall side or roof face on which the annotation's points lie, preferring
//   one whose outline holds a point (a layout guide takes the first side of its plane);
// - a plane's (the storey changed): the first wall or roof side lying in the plane, seen from the
//   side the plane looks from.
class CPanelHostFinder : public CVisitor {
public:
    // The annotation search; the plane is in the annotation's space.
    CPanelHostFinder(CProduct* aux, const Ogre::Plane& plane, float lineWidth)
        : m_helper(aux, plane, 0.01f), m_aux(aux), m_lineWidth(lineWidth) {
        // The points collected below are carried into the hosts from this parent's space.
        m_auxParent = aux ? aux->getParent() : nullptr;
        if (const auto* measurement = dynamic_cast<CMeasurement*>(aux)) {
            // A measurement gives one point for each limit, any other annotation just its
            // location. The order counts: carry tests the first point against the face's plane.
            for (const CMeasurementLimit& limit : measurement->getMeasurementLimits())
                m_points.push_back(const_cast<CMeasurementLimit&>(limit).getProjectedGlobalPoint(measurement, true));
        } else if (aux) {
            m_points.push_back(aux->getLocation());
        }
    }
    // The plane search; the plane is in the tested product's space.
    CPanelHostFinder(CProduct* tested, const Ogre::Plane& plane) : m_helper(tested, plane, 0.01f) {}

    // Ask before walking the structure: the visits rely on the helper's plane.
    bool isValid() const { return m_helper.isValid(); }
    CProduct* getHost() const { return m_host.get(); }
    int getSide() const { return m_side; }
    int getIndex() const { return m_index; }

    // Once m_done is set the walk still goes on, but each further host is left at once, so the
    // first definite match stays.
    void visit(CWall* wall, Flags) override {
        if (m_done || !m_helper.doesProductIntersectWithPlane(wall) ||
            !m_helper.doesProductHasPlaneOrientation(wall, Ogre::Vector3::NEGATIVE_UNIT_Y))
            return;
        const float t = wall->getThickness();
        if (!m_aux) {
            // Side 1 of a wall is the face at y = -thickness / 2, looking along -Y. If the plane
            // looks that way the wall is seen from side 1, otherwise from side 0, and the search
            // is over.
            const Ogre::Matrix4 face = translation(Ogre::Vector3(0.0f, -t * 0.5f, 0.0f));
            take(wall, m_helper.doesProductFaceHasPlaneDirection(wall, face, Ogre::Vector3::NEGATIVE_UNIT_Y) ? 1 : 0,
                 -1, true);
            return;
        }
        std::shared_ptr<CXBezierPath> shapes[2];
        wall->getSidesShapes(ELEVATION_VIEW, shapes[0], shapes[1]);
        const Ogre::Matrix4 toWall = CProduct::get3DTransform(m_auxParent, wall);
        for (int i = 0; i < 2 && !m_done; ++i) {
            const Ogre::Vector3 normal = i == 0 ? Ogre::Vector3::UNIT_Y : Ogre::Vector3::NEGATIVE_UNIT_Y;
            // Side 0 lies at y = +thickness / 2 and side 1 at -thickness / 2. For a wall 0.2 thick
            // those are 0.1 and -0.1, the same faces findCurrentDrawSpaceMatrix moves to depth 0.
            const Ogre::Plane side(normal, normal * (t * 0.5f));
            std::vector<CXPoint> projected;
            if (!carry(toWall, side, projected, true))
                continue;
            if (shapes[i])
                consider(wall, i, -1, *shapes[i], projected);
        }
    }

    void visit(CRoofSide* roofSide, Flags) override {
        if (m_done || !m_helper.doesProductIntersectWithPlane(roofSide))
            return;
        if (!m_aux) {
            // A roof side lies in the plane when its roof looks the way of its plan direction.
            const Ogre::Vector2& d = roofSide->getBaseDirection();
            // The plan direction turned a quarter clockwise: (1, 0) gives (0, -1, 0), matching the
            // -Y that walls use for side 1.
            const Ogre::Vector3 normal(d.y, -d.x, 0.0f);
            const CProduct* roof = roofSide->getParent();
            if (!roof || !m_helper.doesProductHasPlaneOrientation(roof, normal))
                return;
            const Ogre::Matrix4 face = translation(roofSide->getBasePoint());
            // The plane search does not tell segments apart and takes the first one, index 0.
            take(roofSide, m_helper.doesProductFaceHasPlaneDirection(roof, face, normal) ? 1 : 0, 0, true);
            return;
        }
        const Ogre::Matrix4 toSide = CProduct::get3DTransform(m_auxParent, roofSide);
        const Ogre::Matrix4 sideToAux = CProduct::get3DTransform(roofSide, m_aux);
        for (unsigned segment = 0; segment < roofSide->getSegmentsCount() && !m_done; ++segment)
            for (int i = 0; i < 2 && !m_done; ++i) {
                const CRoofFace* face = roofSide->getFace(i, segment);
                // A face whose placement cannot be inverted is skipped, because the points are
                // brought into its space through the inverse.
                if (!face || !CoreMath::isInvertible(face->transform))
                    continue;
                const Ogre::Vector3 faceNormal = face->transform.linear() * Ogre::Vector3::UNIT_Z;
                // Compared in the annotation's space, where the helper's plane is given. The sign
                // plays no part, so faces looking either way stay in the running.
                if (!areParallel(sideToAux.linear() * faceNormal, m_helper.getPlane().normal))
                    continue;
                // In its own space a face lies in the plane z = 0, whichever side it belongs to.
                const Ogre::Plane plane(i == 0 ? Ogre::Vector3::UNIT_Z : Ogre::Vector3::NEGATIVE_UNIT_Z, 0.0f);
                std::vector<CXPoint> projected;
                if (!carry(face->transform.inverse() * toSide, plane, projected, false))
                    continue;
                if (const std::shared_ptr<CXBezierPath> outline = faceOutline(*face))
                    consider(roofSide, i, int(segment), *outline, projected);
            }
    }

private:
    // The annotation's points in a face's space, kept in the face's plane coordinates (x and z of a
    // wall, x and y of a roof face); false unless the first lies on the face's plane.
    bool carry(const Ogre::Matrix4& toFace, const Ogre::Plane& plane, std::vector<CXPoint>& projected,
               bool xz) const {
        if (m_points.empty())
            return false;
        for (const Ogre::Vector3& point : m_points) {
            const Ogre::Vector3 p = toFace * point;
            // Depth is dropped: on a wall the point (2, 0.1, 1.5) becomes (2, 1.5). The first
            // point must lie within 0.001 of the plane; the negated comparison also refuses NaN.
            // Later points may lie off it.
            projected.emplace_back(p.x, xz ? p.z : p.y);
            if (projected.size() == 1 && !(std::fabs(plane.getDistance(p)) <= 0.001f))
                return false;
        }
        return true;
    }

    void consider(CProduct* host, int side, int index, const CXBezierPath& outline,
                  const std::vector<CXPoint>& projected) {
        // The first face in the right plane becomes the fallback without ending the search. It
        // stands if no outline turns out to hold a point.
        if (!m_host)
            take(host, side, index, false);
        // A layout guide is not tested against outlines, so the fallback just taken is final.
        if (m_aux->getClassId() == ECI_LayoutGuide) {
            m_done = true;
            return;
        }
        // One point inside the outline, or near its edge, is enough to settle the host.
        for (const CXPoint& point : projected)
            if (outline.containsPoint(point) || outline.isPointNearStroke(point, 0.001f, m_lineWidth)) {
                take(host, side, index, true);
                return;
            }
    }

    // The done flag decides whether later hosts may still replace this one.
    void take(CProduct* host, int side, int index, bool done) {
        m_host = CObjPointer<CProduct>(host);
        m_side = side;
        m_index = index;
        m_done = done;
    }

    CBasePlaneIntersectionHelper m_helper;
    CProduct* m_aux = nullptr;
    const CProduct* m_auxParent = nullptr;
    float m_lineWidth = 0.0f;
    std::vector<Ogre::Vector3> m_points;
    CObjPointer<CProduct> m_host;
    int m_side = -1;
    int m_index = -1;
    bool m_done = false;
};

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
    // The shown face is moved to y = 0, then the wall is turned so that its height runs up the
    // screen: (x, y, z) becomes (x, z, -y). For side 0 of a wall 0.2 thick, the point (1, 0.1, 2)
    // goes to (1, 0, 2) and then to (1, 2, 0). The rightmost factor is applied first.
    if (isWall(host)) {
        const float k = side == 0 ? -0.5f : 0.5f;
        Ogre::Matrix4 translation = Ogre::Matrix4::IDENTITY;
        translation.setTrans(Ogre::Vector3(0.0f, static_cast<const CWall*>(host)->getThickness() * k, 0.0f));
        return rotationX(-kQuarterTurn) * translation;
    }
    if (isRoofSide(host) && face) {
        // The extra factor negates x and z, a half turn about y. A point (3, 2, 0) of the face's
        // own plane therefore comes out at (-3, 2, 0) in draw space.
        const Ogre::Matrix4 placed = face->transform * Ogre::Matrix4(-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1);
        // A flat face placement has no draw space: the caller refuses the host.
        if (!CoreMath::isInvertible(placed))
            return Ogre::Matrix4::IDENTITY;
        return placed.inverse();
    }
    return Ogre::Matrix4::IDENTITY;
}

// Gives -1 for no host, another class or a side outside 0 and 1. A wall side is in mode 1 when its
// room hint is above zero, a roof side when side 1 is shown; everything else is mode 0.
int CView2DPanelHostResourcer::determineElevationViewMode(const CProduct* host, int side) {
    if (!host || !isHostClass(host) || unsigned(side) > 1)
        return -1;
    if (isWall(host))
        return static_cast<const CWall*>(host)->getRoomHint(unsigned(side)) > 0 ? 1 : 0;
    return side == 1 ? 1 : 0;
}

// Clears the context first and fills it only once host, side and face have been accepted, so a
// refused host leaves an empty view rather than a mix of old and new. Calling it with null, -1 and
// -1 is the way to reset. The view mode stays -1 even for an accepted host, and callers set it
// afterwards.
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
        // A roof side needs an existing face; without one the context stays reset.
        face = faceOf(host, side, roofFaceIndex);
        if (!face)
            return;
        // A face that cannot be inverted would give a draw matrix of NaNs.
        const Ogre::Matrix4 placed = face->transform * Ogre::Matrix4(-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1);
        if (!CoreMath::isInvertible(placed) || !CoreMath::isFinite(placed))
            return;
    }
    context->setInspectedProduct(host);
    context->setCurrentSide(side);
    // Walls have no segments and keep -1 here.
    context->setCurrentRoofSideIndex(face ? roofFaceIndex : -1);
    m_currentRoofFace = face;
    context->setDrawMatrix(findCurrentDrawSpaceMatrix(host, side, face));
}

// The face is a plain pointer obtained from the roof side, while host, side and index in the
// context are what identifies it. It has to be fetched again whenever one of those changes; for a
// wall or a storey it becomes null.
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
    // Side, face, mode and matrix follow in this order because each step reads what was set
    // before: the face depends on the side, and a roof side's matrix on the face.
    context->setCurrentSide(side);
    refetchCurrentFace();
    CProduct* host = context->getInspectedProduct();
    context->setViewMode(int16_t(determineElevationViewMode(host, side)));
    context->setDrawMatrix(findCurrentDrawSpaceMatrix(host, side, m_currentRoofFace));
    CProject* project = getProject();
    if (project)
        project->forceUpdateAllViewBoxes({this});
    const CXRect visible = getVisibleRect();
    // The other side shows the host mirrored, so the centre's x changes sign to keep the same part
    // in view: a visible span of 2 to 6 has its centre at 4 and moves to -4. Height is unaffected.
    // The host has not been moved yet, so getVisibleRect still gives the old place.
    context->setLocation(CXPoint(-(visible.origin.x + visible.size.width * 0.5f),
                                 visible.origin.y + visible.size.height * 0.5f));
    adjustViewToViewport(false, false);
    // Needed besides the adjustment: the existing layer may still fit the new place, but it shows
    // the other side.
    invalidateView();
    if (project)
        if (UIController* controller = project->getUIController())
            controller->updateUserInterface(true, true);
}

// Shows a free elevation in which the storey itself is the inspected product. The context is
// filled step by step with values that work on their own, and a camera's matrix replaces the plain
// one only if it proves usable.
void CView2DPanelHostResourcer::setDefaultPanelHost(bool fromSelectedCamera) {
    setPanelHost(nullptr, -1, -1);
    CViewContext* context = getViewContext();
    CProject* project = getProject();
    if (!context)
        return;
    CBuildingStorey* storey = project ? project->getCurrentBuildingStorey() : nullptr;
    context->setInspectedProduct(storey);
    context->setCurrentSide(1);
    context->setViewMode(0);
    // Stays in force when there is no site, storey or matching camera, or when the camera's matrix
    // is unusable.
    context->setDrawMatrix(rotationX(-kQuarterTurn));
    if (CSite* site = project ? project->getSite() : nullptr) {
        // Comes before the cameras are read, so that the search below sees them up to date.
        site->updateDefCameras(nullptr);
        // The elevation looks through one of the four predefined side cameras: the selected one
        // when asked for and there is one, else the first.
        int kind = CCamera::ECDT_North;
        bool selectedCamera = false;
        const CSelection* sel = selection();
        if (fromSelectedCamera && sel && sel->selectionCount() == 1)
            if (const auto* camera = dynamic_cast<const CCamera*>(sel->getMainProduct())) {
                kind = camera->getCameraDefType();
                selectedCamera = true;
            }
        const CCamera* camera = nullptr;
        // A selected camera of a kind outside the four side views finds nothing here, and the
        // plain matrix remains.
        if (kind >= CCamera::ECDT_North && kind <= CCamera::ECDT_West)
            for (const CCamera* each : site->getCameras())
                if (each->getCameraDefType() == kind) {
                    camera = each;
                    break;
                }
        if (camera && storey) {
            // Turns camera space into draw space: the turn about Z is applied first, then the one
            // about X, so (x, y, z) becomes (-y, z, -x). A point (5, 1, 2) ends up at (-1, 2, -5):
            // the camera's x axis becomes depth and its z axis points up the screen.
            const Ogre::Matrix4 turn = rotationX(-kQuarterTurn) * rotationZ(kQuarterTurn);
            Ogre::Matrix4 draw = turn * CProduct::get3DTransform(storey, camera);
            if (!selectedCamera) {
                // The camera stands far off: the plane goes through the model instead, at the depth
                // the camera looks at.
                const Ogre::Matrix4 storeyToWorld = CProduct::get3DTransform(storey, nullptr);
                if (CoreMath::isInvertible(storeyToWorld))
                    draw.setTrans(storeyToWorld.inverse() *
                                  Ogre::Vector3(0.0f, 0.0f, camera->getViewPointValue(1)));
            }
            // A matrix holding NaN, or one without an inverse, is not stored, since others here
            // invert the context's matrix.
            if (CoreMath::isFinite(draw) && CoreMath::isInvertible(draw))
                context->setDrawMatrix(draw);
        }
    }
    refetchCurrentFace();
}

// Opens the elevation that belongs to the selected product: a wall or roof side itself, the host
// of a panel, a camera's view, or the plane of an annotation. Other products leave the view
// unchanged. The selection is rebuilt afterwards, and the zoom changes only if asked for or if
// something else is now shown.
void CView2DPanelHostResourcer::setPanelHostFromSelection(bool keepZoom) {
    CViewContext* context = getViewContext();
    CProject* project = getProject();
    CSelection* sel = selection();
    if (!context || !project || !sel)
        return;
    // Remembered before anything changes, to tell at the end whether the shown host, side or
    // segment is a different one. The counted pointer keeps the old host comparable.
    const CObjPointer<CProduct> oldHost(context->getInspectedProduct());
    const int oldSide = context->getCurrentSide(), oldIndex = context->getCurrentRoofSideIndex();
    const CObjPointer<CProduct> p = sel->isEditWallPanelAllowed();
    if (!p)
        return;
    // A camera frames the whole elevation, an annotation its content with the annotations.
    enum class Zoom { IfChanged, Fit, Content } zoom = Zoom::IfChanged;
    if (isWall(p.get())) {
        setPanelHost(p.get(), sel->getSelProductSide(p.get()) != 0 ? 1 : 0, -1);
    } else if (isRoofSide(p.get())) {
        setPanelHost(p.get(), sel->getSelProductSide(p.get()) == 1 ? 1 : 0, sel->getSelRoofSideSegment(p.get(), 0));
    } else if (auto* panel = dynamic_cast<CPanel*>(p.get())) {
        CProduct* host = panel->getPanelHost();
        const CPanelHost* asHost = host ? host->asPanelHost() : nullptr;
        const int segment = asHost ? asHost->getSegmentForPanelWithElevation(panel) : -1;
        // Remains -1 when the panel has no host or no side can be told; the shown host then stays
        // as it is.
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
            // An opening belongs to both sides, so the 3D camera decides. The plane of side 0 is
            // taken to world space, and a camera at a negative distance from it stands on the
            // other side, which opens side 1.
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
    } else if (dynamic_cast<const CCamera*>(p.get())) {
        setDefaultPanelHost(true);
        zoom = Zoom::Fit;
    } else if (p->isEVAuxProduct()) {
        setPanelHostFromAuxSelection(p);
        zoom = Zoom::Content;
    } else {
        return;
    }
    // setPanelHost leaves the mode at -1, so it is filled in here for walls and roof sides chosen
    // directly.
    if (context->getInspectedProduct() && isHostClass(context->getInspectedProduct()))
        context->setViewMode(int16_t(determineElevationViewMode(context->getInspectedProduct(), context->getCurrentSide())));
    CObjPointer<CSpatialStructure> structure = getCurrentSpatialStructure();
    // Groups are climbed, so the controller receives the structure that holds them; a group
    // without a parent is kept.
    while (structure && structure->getClassId() == ECI_Group && structure->getParent())
        structure = CObjPointer<CSpatialStructure>(structure->getParent());
    if (UIController* controller = project->getUIController())
        if (structure)
            controller->setCurrentSpatialStructure(CObjPointer<CProduct>(structure.get()));
    // The product stays selected alone, with the side or segment it was chosen by.
    const int part = sel->getSelProductPart(p.get());
    const int64_t option = sel->getSelProductOpt(p.get());
    sel->deselectAll();
    sel->selectProduct(p);
    sel->setSelProductOpt(p.get(), option);
    sel->setSelProductPart(p.get(), part);
    project->forceUpdateAllViewBoxes({this});
    if (keepZoom)
        return;
    // An annotation is framed together with the whole content. Otherwise the view is fitted for a
    // camera or when host, side or segment changed; choosing what is already shown keeps the
    // user's zoom.
    if (zoom == Zoom::Content)
        setZoomToRect(getContentRect(true));
    else if (zoom == Zoom::Fit || oldHost.get() != context->getInspectedProduct() ||
             oldSide != context->getCurrentSide() || oldIndex != context->getCurrentRoofSideIndex())
        setZoomToFit(1);
}

void CView2DPanelHostResourcer::applyFoundHost(CProduct* host, int side, int index, const Ogre::Matrix4& storeyDrawMatrix) {
    CViewContext* context = getViewContext();
    CProject* project = getProject();
    if (!context || !project)
        return;
    // Read before the reset, which sets the mode to -1. A free elevation gets this value back, so
    // a caller wanting another mode has to set it beforehand.
    const int16_t mode = context->getViewMode();
    setPanelHost(nullptr, -1, -1);
    // A wall or roof side works out its own matrix and mode, and the matrix passed in is ignored.
    // A storey has no face to derive one from and uses the caller's. A null host leaves the view
    // empty.
    if (isHostClass(host)) {
        setPanelHost(host, side, index);
        context->setViewMode(int16_t(determineElevationViewMode(context->getInspectedProduct(), side)));
    } else if (host) {
        context->setInspectedProduct(host);
        context->setCurrentSide(side);
        context->setViewMode(mode);
        context->setDrawMatrix(storeyDrawMatrix);
    }
    project->forceUpdateAllViewBoxes({this});
    if (UIController* controller = project->getUIController())
        controller->reinitElevationViewUI(0);
}

// Finds the wall side or roof face an annotation lies on. If there is none, it builds a free
// elevation through the annotation's own plane.
void CView2DPanelHostResourcer::setPanelHostFromAuxSelection(CObjPointer<CProduct> aux) {
    CProject* project = getProject();
    CBuildingStorey* storey = project ? project->getCurrentBuildingStorey() : nullptr;
    CSpatialStructure* parent = aux ? aux->getParent() : nullptr;
    // The annotation must stand directly under the site, because the whole tree below that parent
    // is searched and the points are read in its space.
    if (!aux || !aux->isEVAuxProduct() || !storey || !parent || parent->getClassId() != ECI_Site)
        return;
    const CAuxProdViewBinding* binding = nullptr;
    if (const auto* guide = dynamic_cast<const CLayoutGuide*>(aux.get()))
        binding = &guide->getViewBinding();
    else if (const auto* text = dynamic_cast<const CText*>(aux.get()))
        binding = &text->getViewBinding();
    else if (const auto* measurement = dynamic_cast<const CMeasurement*>(aux.get()))
        binding = &measurement->getViewBinding();
    if (!binding)
        return;
    // The binding keeps its plane in the annotation's own space.
    CPanelHostFinder finder(aux.get(), binding->m_viewPlane, getLineWidth());
    if (!finder.isValid())
        return;
    parent->visitHierarchy(&finder, CVisitor::Behaviour(58), -1);
    if (finder.getHost()) {
        applyFoundHost(finder.getHost(), finder.getSide(), finder.getIndex(), Ogre::Matrix4::IDENTITY);
        return;
    }
    // No host holds it: a free elevation through the annotation's plane, turned as it was drawn.
    Ogre::Matrix4 camera(binding->m_viewOrientation);
    // In Ogre a plane satisfies normal * p + d = 0, so for a unit normal, -d * normal is its point
    // nearest the origin. Normal (0, 1, 0) with d = -3 gives (0, 3, 0).
    camera.setTrans(-binding->m_viewPlane.d * binding->m_viewPlane.normal);
    if (!CoreMath::isFinite(camera) || !CoreMath::isInvertible(camera))
        return;
    // Leads from the storey into the annotation's space and from there into the viewing frame of
    // the binding. Both matrices are tested, as a damaged binding could give NaN or no inverse.
    const Ogre::Matrix4 draw = camera.inverse() * CProduct::get3DTransform(storey, aux.get());
    if (!CoreMath::isFinite(draw) || !CoreMath::isInvertible(draw))
        return;
    // Set ahead of the call, since applyFoundHost carries the present mode over to a free
    // elevation.
    if (CViewContext* context = getViewContext())
        context->setViewMode(0);
    applyFoundHost(storey, binding->m_flipped ? 0 : 1, -1, draw);
}

// Moves the elevation to the current storey: it takes the plane now shown and looks there for a
// wall or roof side in that plane, seen from the same side. Failing that, a free elevation through
// the plane is built. True means the view was changed and fitted; false after an early test leaves
// host and matrix as they were.
bool CView2DPanelHostResourcer::setMostSuitablePanelHost(bool force) {
    CViewContext* context = getViewContext();
    CProject* project = getProject();
    CBuildingStorey* storey = project ? project->getCurrentBuildingStorey() : nullptr;
    CProduct* inspected = context ? context->getInspectedProduct() : nullptr;
    if (!inspected || !storey)
        return false;
    // A roof side's structure is its roof, which stands in the storey like a group.
    CObjPointer<CSpatialStructure> structure = getCurrentSpatialStructure();
    while (structure &&
           (structure->getClassId() == ECI_Group || structure->getClassId() == ECI_Roof ||
            structure->getClassId() == ECI_RoofDormer) &&
           structure->getParent())
        structure = CObjPointer<CSpatialStructure>(structure->getParent());
    // The shown host already stands in the current storey, so only a forced call goes on.
    if (!force && structure.get() == storey)
        return false;
    const int side = context->getCurrentSide();
    // The search plane through the shown face, in the tested product's space.
    CProduct* tested = inspected;
    Ogre::Plane plane;
    Ogre::Vector3 origin = Ogre::Vector3::ZERO;
    if (isWall(inspected)) {
        // The plane runs through the middle of the wall and looks out of the shown side: +Y for
        // side 0, -Y for side 1.
        plane = Ogre::Plane(side == 0 ? Ogre::Vector3::UNIT_Y : Ogre::Vector3::NEGATIVE_UNIT_Y, 0.0f);
    } else if (isRoofSide(inspected)) {
        // A roof side is searched for by its roof, through its base line.
        const auto* roofSide = static_cast<const CRoofSide*>(inspected);
        // A dormer's side is found again through the roof side the dormer stands on.
        if (const CSpatialStructure* parent = roofSide->getParent(); parent && parent->getClassId() == ECI_RoofDormer) {
            int segment = -1;
            if (const CRoofSide* host = static_cast<const CRoofDormer*>(parent)->getDormerHost(&segment);
                host && segment >= 0)
                roofSide = host;
        }
        // The plane is built from the base line, which is given in the roof's space, so the roof
        // and not its side is the tested product.
        tested = roofSide->getParent();
        if (!tested)
            return false;
        const Ogre::Vector2& d = roofSide->getBaseDirection();
        // The two sides look opposite ways: for a direction of (1, 0), side 1 gives (0, -1, 0) and
        // side 0 gives (0, 1, 0). The finder uses the side 1 form when it compares.
        const Ogre::Vector3 normal = side == 1 ? Ogre::Vector3(d.y, -d.x, 0.0f) : Ogre::Vector3(-d.y, d.x, 0.0f);
        origin = roofSide->getBasePoint();
        plane = Ogre::Plane(normal, origin);
    } else {
        const Ogre::Matrix4 draw = context->getDrawMatrix();
        if (!CoreMath::isInvertible(draw))
            return false;
        const CBasePlaneIntersectionHelper helper(inspected, draw, side, 0.01f);
        if (!helper.isValid())
            return false;
        plane = helper.getPlane();
        // Where the origin of draw space lies in the inspected product; a free elevation built
        // below passes through it.
        origin = draw.inverse() * Ogre::Vector3::ZERO;
    }
    CPanelHostFinder finder(tested, plane);
    if (!finder.isValid())
        return false;
    storey->visitHierarchy(&finder, CVisitor::Behaviour(58), -1);
    if (finder.getHost()) {
        applyFoundHost(finder.getHost(), finder.getSide(), finder.getIndex(), Ogre::Matrix4::IDENTITY);
    } else {
        const Ogre::Matrix4 toStorey = CProduct::get3DTransform(tested, storey);
        // The plane's normal points out of the shown side, so it is reversed for side 0. Both
        // sides of a wall thus give the same direction, and the side passed on to applyFoundHost
        // keeps them apart.
        Ogre::Vector3 n = side == 0 ? -plane.normal : plane.normal;
        n = toStorey.linear() * n;
        // Flattened so that the new elevation stands upright in the storey even if the plane was
        // tilted.
        n.z = 0.0f;
        // A plane without a horizontal part gives no elevation to look through.
        if (n.squaredLength() <= 1e-12f)
            return false;
        n.normalise();
        const Ogre::Vector3 yAxis = Ogre::Vector3::UNIT_Z;
        // Up cross normal gives the axis to the right: for n = (0, -1, 0) it is (1, 0, 0). The
        // three axes form a right-handed frame, so nothing is mirrored.
        const Ogre::Vector3 xAxis = yAxis.crossProduct(n);
        const Ogre::Vector3 at = toStorey * origin;
        // The columns are the right, up and depth axes and the position. Its height is set to 0,
        // which puts the zero of the view's vertical axis at the storey's own zero level.
        Ogre::Matrix4 camera(xAxis.x, yAxis.x, n.x, at.x, xAxis.y, yAxis.y, n.y, at.y, xAxis.z, yAxis.z, n.z, 0.0f,
                             0, 0, 0, 1);
        if (!CoreMath::isInvertible(camera))
            return false;
        // The frame leads from draw space into the storey, while the context wants the way back,
        // hence the inverse.
        applyFoundHost(storey, side, -1, camera.inverse());
    }
    setZoomToFit(1);
    return true;
}

// Restores the view from what its context holds. The context is checked first, and if it cannot be
// shown the default elevation takes its place with a message in the log.
void CView2DPanelHostResourcer::reinitPanelHost() {
    CViewContext* context = getViewContext();
    if (!context)
        return;
    // Comes before the checks, because a roof side is judged by whether its face was found.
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
        // A storey's matrix cannot be derived again, so the stored one has to be usable. For walls
        // and roof sides it is recomputed below and needs no such test.
        if (!CoreMath::isFinite(stored) || !CoreMath::isInvertible(stored))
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
        // Computed anew instead of trusting the stored matrix, as the wall's thickness or the roof
        // face may have changed since it was stored.
        const Ogre::Matrix4 draw = findCurrentDrawSpaceMatrix(inspected, side, m_currentRoofFace);
        // For a roof side the identity is findCurrentDrawSpaceMatrix's way of saying that there is
        // no draw space.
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
        // The host must be settled before the base class runs, because that fits and adjusts the
        // view to the content of the current structure.
        reinitPanelHost();
    } else if (context) {
        setDefaultPanelHost(false);
        fit = true;
    }
    if (CProject* project = getProject())
        project->forceUpdateAllViewBoxes({this});
    CView2DBaseResourcer::createContextDependedResources();
    // Only a view that started without a host is fitted, so a restored one keeps its zoom and
    // place. It comes after the base class has set up the view, and is left out when there is no
    // content to fit.
    if (fit && !getContentRect(false).isEmpty())
        setZoomToFit(1);
}

CProduct* CView2DPanelHostResourcer::getCurrentPanelHost() const {
    const CViewContext* context = getViewContext();
    return context ? context->getInspectedProduct() : nullptr;
}

// Null for a free elevation, where getCurrentPanelHost gives the storey. Use this one where a real
// wall or roof side is required.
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
    // Read from right to left: from the product's space into the shown host's, then into draw
    // space.
    return getDrawSpaceMatrix() * CProduct::get3DTransform(product, getCurrentPanelHost());
}

CObjPointer<CSpatialStructure> CView2DPanelHostResourcer::getCurrentSpatialStructure() const {
    CProduct* product = getCurrentPanelHost();
    if (!product)
        return nullptr;
    // A wall or roof side is shown within its parent; in a free elevation the inspected product is
    // itself the structure.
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
    // The way back from draw space: first into the host, then into its structure. Without an
    // invertible matrix the method gives the identity.
    return CProduct::get3DTransform(getCurrentPanelHost(), structure.get()) * draw.inverse();
}

Ogre::Vector3 CView2DPanelHostResourcer::getViewPlaneNormalForCurrentSpatialStructure() const {
    // Only the linear part is used, since a direction must not be shifted. For a wall placed
    // without rotation, depth in draw space is -y, so the result is (0, -1, 0) for either side.
    return getCurrentPanelHostTransform().linear() * Ogre::Vector3::UNIT_Z;
}

// ---- Draw space on the screen ----

CXAffineTransformStruct CView2DPanelHostResourcer::getViewToPanelHostSideTransform() const {
    // Negating x twice restores it, so the same transform serves in both directions.
    return isMirrored() ? CXAffineTransformStruct(-1, 0, 0, 1, 0, 0) : CXAffineTransformStruct(1, 0, 0, 1, 0, 0);
}

CXPoint CView2DPanelHostResourcer::transformPoint(const CXPoint& point) const {
    return getViewToPanelHostSideTransform().transformPoint(point);
}

CXRect CView2DPanelHostResourcer::transformRect(const CXRect& rect) const {
    const CXPoint a = transformPoint(rect.origin);
    const CXPoint b = transformPoint(CXPoint(rect.getMaxX(), rect.getMaxY()));
    // Mirroring swaps left and right, so the corners are sorted again: x from 1 to 4 becomes -1
    // and -4, giving origin -4 and width 3 instead of a negative width.
    return CXRect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

CXRect CView2DPanelHostResourcer::transformRectInViewSpace(const CXRect& rect) const { return transformRect(rect); }

// ---- What the view shows ----

bool CView2DPanelHostResourcer::isPanelHostVertical() const {
    // The shown host decides, not what is selected on it: selecting an opening must not hide the
    // furniture in the slice, nor make it impossible to move along.
    CProduct* product = getCurrentPanelHost();
    if (isWall(product))
        return true;
    if (isRoofSide(product) && product == getCurrentPanelHost() && m_currentRoofFace)
        return m_currentRoofFace->kind == 4 || m_currentRoofFace->kind == 5;
    return false;
}

// The argument overrides the project's setting, but not the need for a vertical host.
bool CView2DPanelHostResourcer::canProductsInSliceBeShown(bool ignoreProjectSetting) const {
    if (!isPanelHostVertical())
        return false;
    const CProject* project = getProject();
    return ignoreProjectSetting || (project && project->getShowEVProductsInSlice());
}

// Rebuilds the list on each call and returns a reference to the member, so the result changes with
// the next call and should be copied if it must last.
const std::vector<CObjPointer<CProduct>>& CView2DPanelHostResourcer::getProducts() {
    m_productsCache.clear();
    CProduct* inspected = getCurrentPanelHost();
    int mode = 0;
    // A free elevation works in mode 2 and a host in 3. A vertical host adds 8, and 4 as well if
    // the project shows products in the slice: 15 with the setting on, 11 with it off. A sloping
    // roof face stays at 3.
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
    // The temporary visitor writes its results into m_productsCache, which is handed to it; no
    // further call is needed.
    if (inspected)
        CElevationIntersectionVisitor(inspected, getDrawSpaceMatrix(), getCurrentSide(),
                                      CElevationIntersectionVisitor::EWorkingMode(mode), m_productsCache);
    return m_productsCache;
}

// Gives an empty rectangle in a free elevation, for a host without the panel interface and when
// there is no contour.
CXRect CView2DPanelHostResourcer::getMaxPanelHostRect() const {
    const CProduct* host = getInspectedPanelHost();
    const CPanelHost* asHost = host ? host->asPanelHost() : nullptr;
    const std::shared_ptr<CXBezierPath> outline = asHost ? asHost->getMaxPanelHostContour(this) : nullptr;
    return outline ? outline->getBounds() : CXRect();
}

// The same square that getContentRect clips to. Having area, it makes updateViewRect limit the
// scrollable document, which the base class's empty border does not.
CXRect CView2DPanelHostResourcer::getBorderRect() const { return CXRect(-1000, -1000, 2000, 2000); }

// The shown host answers with the shown side, and a panel with the index the plane helper finds.
// Furniture, path-based blocks, columns and everything that is neither element nor structure use
// 0; the remaining elements and structures give -1.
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

// Returns a new handler for the tool, or null without a project or for a tool that elevations do
// not offer. The rectangle and contour handlers are asked first whether they know the tool, so the
// switch deals with the rest.
CInputHandler* CView2DPanelHostResourcer::createInputHandler(E2DTool tool) {
    if (!getProject())
        return nullptr;
    CStatisticsCollector::collectToolActivation(tool, false);
    if (CInputHandlerView2DPanelHostCreateRectProduct::productKindForTool(tool) >= 0)
        return new CInputHandlerView2DPanelHostCreateRectProduct(this, tool);
    if (CInputHandlerView2DPanelHostCreateContourProduct::productKindForTool(tool) >= 0)
        return new CInputHandlerView2DPanelHostCreateContourProduct(this, tool);
    switch (tool) {
    case E2DT_Selection:
        return new CInputHandlerView2DPanelHostSelection(this);
    case E2DT_ZoomIn:
    case E2DT_ZoomInToo:
        return new CInputHandlerView2DZoom(this, true);
    case E2DT_ZoomOut:
        return new CInputHandlerView2DZoom(this, false);
    case E2DT_PanHand:
        return new CInputHandlerView2DPanHand(this);
    case E2DT_CreateText:
    case E2DT_CreateTextOnce:
        return new CInputHandlerPanelHostCreateTextAnnotation(this);
    case E2DT_CreateMeasurement:
    case E2DT_CreateMeasurementOnce:
        return new CInputHandlerPanelHostCreateMeasurement(this);
    case E2DT_CreateLayoutGuideHorizontal:
    case E2DT_CreateLayoutGuideVertical:
        return new CInputHandlerView2DPanelHostCreateLayoutGuide(this, tool);
    default:
        // The plan's other tools have no elevation counterpart.
        return nullptr;
    }
}

// Walks the site rather than the current structure, which the base class visits: elevation
// annotations are expected under the site.
void CView2DPanelHostResourcer::updateViewRectForLayoutGuides() {
    CProject* project = getProject();
    if (CSite* site = project ? project->getSite() : nullptr) {
        CLayoutGuidesViewRectChangedVisitor visitor(this);
        site->visitHierarchy(&visitor, CVisitor::kAfterChildren, 1);
    }
}

void CView2DPanelHostResourcer::updateBoundDependedProperties() { updateViewRectForLayoutGuides(); }

int CView2DPanelHostResourcer::pickContourVertexHandle(CPanel* panel, const CXPoint& point, float precision) {
    CProduct::PickingParameterStruct params;
    params.point = point;
    params.radius = precision;
    params.pickingMode = CProduct::PM_ContourVertices;
    params.handleOffset = getViewSpaceResizeHandleSize();
    return panel->pickXYHandleInElevationView(params, this);
}

// Tells whether the context menu may offer adding or removing a contour point at the place it was
// opened. That takes exactly one selected contour panel, not locked and with its dots shown.
bool CView2DPanelHostResourcer::canAddRemoveContourPoint(bool adding) {
    const CSelection* sel = selection();
    if (!sel || sel->selectionCount() != 1 || sel->getSelectionKind() != CSelection::ESK_ContourProduct)
        return false;
    auto* panel = dynamic_cast<CPanel*>(sel->getMainProduct());
    // Bit 15 of the options keeps an outline's geometry as it is.
    constexpr uint64_t kGeometryLocked = 0x8000;
    if (!panel || !panel->doesProductHaveContourDots(ELEVATION_VIEW) || panel->isLocked() ||
        (panel->getOptionFlags() & kGeometryLocked))
        return false;
    const std::shared_ptr<CXBezierPath> shape = panel->getShape(ELEVATION_VIEW);
    if (!shape)
        return false;
    // The back side is drawn mirrored, so x is negated to bring the point into the panel's own
    // coordinates before picking.
    CXPoint point = getContextMenuPoint();
    if (isBackSide())
        point.x = -point.x;
    const float precision = CInputHandlerView2DBase::getPickPrecision(this, getContextMenuDevice());
    const int handle = pickContourVertexHandle(panel, point, precision);
    // Vertex handles are numbered from H_FirstContourVertex, so the difference is the index into
    // the outline's points. Other handles give a negative index and fail the test below.
    const int index = handle - CProduct::H_FirstContourVertex;
    std::vector<CXPoint> points;
    shape->collectPoints(points);
    // On an existing vertex adding is allowed, and removing depends on whether the outline can
    // spare that point.
    if (handle >= CProduct::H_FirstContourVertex && index < int(points.size()))
        return adding || CContourAddRemovePointHelper::canRemoveHandle(shape, index);
    // Away from the vertices there is nothing to remove; adding needs a contour handle close
    // enough to the point.
    return adding && panel->pickXYContourNearestHandle(point, precision, this) > CProduct::H_FirstContourVertex - 1;
}

} // namespace zelkcore
