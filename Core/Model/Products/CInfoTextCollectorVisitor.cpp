#include "Core/Model/Products/CInfoTextCollectorVisitor.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/Text/CXFormatString.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Geometry/CPathBasedBlock.h"
#include "Core/Import/CPendingElement.h"
#include "Core/Model/Annotations/CCompass.h"
#include "Core/Model/Annotations/CImage.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Elements/CPlanarTerrain.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CProjectTreeHelper.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Units/CMetrics.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/View3D/CUserCamera.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Rooms/CColumn.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Rooms/CRoofDormer.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Walls/CMoulding.h"
#include "Core/Walls/COpenFilling.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CWallPanel.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

namespace zelkcore {

namespace {

constexpr size_t kAfterName = 16;
constexpr size_t kAfterValue = 4;

// The labels are looked up once and kept.
const std::string& text(const char* key) {
    static std::map<std::string, std::string> texts;
    auto found = texts.find(key);
    if (found == texts.end())
        found = texts.emplace(key, CXLocalizedString(key)).first;
    return found->second;
}

// The area of a roof side's big outer faces (slopes and gables), holes taken off. The faces lie
// in their own planes, placed by rigid transforms, so their plane areas are their areas.
double outerBigFacesArea(const CRoofSide& side) {
    double total = 0.0;
    std::vector<CXPoint> points;
    for (const CRoofFace& face : side.getFaces()) {
        if (face.kind != 2 && face.kind != 4)
            continue;
        for (int i = 0; i < face.contour.getContourCount(); ++i) {
            const int hole = face.contour.getContourTypeAndPoints(i, points);
            if (hole < 0)
                continue;
            const double area = std::fabs(CPolyContour::getClockWiseArea(points));
            total += hole ? -area : area;
        }
    }
    return std::max(total, 0.0);
}

} // namespace

void snprintf_time(char* buffer, size_t size, double seconds) {
    if (!buffer || size == 0)
        return;
    // A damaged camera path may hold any number; only a real duration is cast to an integer.
    if (!std::isfinite(seconds) || seconds < 0 || seconds > double(INT_MAX)) {
        zelk_snprintf(buffer, size, "%02i:%02i", 0, 0);
        return;
    }
    const int s = int(seconds);
    const int d = s / 86400, h = s / 3600, m = s / 60 - 60 * h, sec = s % 60;
    if (d > 0)
        zelk_snprintf(buffer, size, CXLocalizedString("%i day(s), %2i:%02i:%02i").c_str(), d, h - 24 * d, m, sec);
    else if (h == 0)
        zelk_snprintf(buffer, size, CXLocalizedString("%02i:%02i").c_str(), m, sec);
    else
        zelk_snprintf(buffer, size, CXLocalizedString("%2i:%02i:%02i").c_str(), h, m, sec);
}

CInfoTextCollectorVisitor::CInfoTextCollectorVisitor(EMetric metric, EMetricPrecision precision,
                                                     IfcGeometricProjectionEnum viewKind,
                                                     const Ogre::Vector3& direction, std::string& out,
                                                     CSelection* selection)
    : m_metric(metric), m_precision(precision), m_viewKind(viewKind), m_direction(direction), m_out(out),
      m_pSelection(selection) {}

float CInfoTextCollectorVisitor::toShownDegrees(float radians) {
    const float twoPi = float(2 * M_PI);
    float b = std::fmod(radians - float(M_PI), twoPi);
    if (b < 0)
        b += twoPi;
    const float degrees = b * 57.29577951308232f - 180.0f;
    // Rounding error near a half turn would show 180 at the line's tenth of a degree: the half
    // turn is always shown as -180.
    return degrees >= 179.95f ? degrees - 360.0f : degrees;
}

void CInfoTextCollectorVisitor::name(const CProduct* product) {
    m_out += CProjectTreeHelper::getDefaultName(product);
    blanks(kAfterName);
}

void CInfoTextCollectorVisitor::label(const char* key, const std::string& value) {
    m_out += text(key);
    m_out += " = ";
    m_out += value;
    blanks(kAfterValue);
}

void CInfoTextCollectorVisitor::length(const char* key, double value) {
    label(key, CMetrics::toMetricStr(value, m_metric, m_precision, WITH_UNIT));
}

void CInfoTextCollectorVisitor::area(const char* key, double value) {
    label(key, CMetrics::toMetricStr(value, m_metric, m_precision, WITH_UNIT | AREA | LARGE_UNITS));
}

void CInfoTextCollectorVisitor::angle(const char* key, float radians) {
    label(key, CMetrics::toMetricStr(toShownDegrees(radians), DEGREES, DEFAULT_PRECISION, WITH_UNIT));
}

void CInfoTextCollectorVisitor::triangles(CProduct* product) {
    label("Triangles", std::to_string(product->getTrianglesCount()));
}

void CInfoTextCollectorVisitor::rotations(const Ogre::Quaternion& look) {
    const Ogre::Radian yaw = look.getYaw();
    const Ogre::Quaternion rest = look * Ogre::Quaternion(-yaw, Ogre::Vector3::UNIT_Y);
    angle("Horizontal Rotation", rest.getRoll().valueRadians());
    angle("Vertical Rotation", float(-M_PI) - yaw.valueRadians());
}

// A product of the base class alone, like a compass, is shown by its name only.
void CInfoTextCollectorVisitor::visit(CProduct* product, Flags) {
    m_out = CProjectTreeHelper::getDefaultName(product);
}

void CInfoTextCollectorVisitor::visit(CCompass* compass, Flags) { m_out = CProjectTreeHelper::getDefaultName(compass); }

void CInfoTextCollectorVisitor::fallbackVisit(CProduct*, Flags) {}

void CInfoTextCollectorVisitor::visit(CBuildingSlab* slab, Flags) {
    name(slab);
    length("Elevation", slab->getElevation());
    length("Thickness", slab->getThickness());
    triangles(slab);
}

void CInfoTextCollectorVisitor::visit(CBuildingStorey* storey, Flags) {
    name(storey);
    length("Elevation", storey->getElevation());
    length("Height", storey->getHeight());
    triangles(storey);
}

void CInfoTextCollectorVisitor::visit(CFurniture* furniture, Flags) {
    if (furniture->getClassId() != ECI_Furniture)
        return;
    name(furniture);
    length("Width", furniture->getWidth());
    length("Depth", furniture->getDepth());
    length("Height", furniture->getHeight());
    length("Elevation", furniture->getElevation());
    angle("Angle", furniture->getRoll());
    triangles(furniture);
    blanks(kAfterName);
}

void CInfoTextCollectorVisitor::visit(CGroup* group, Flags) {
    name(group);
    triangles(group);
    blanks(kAfterName);
}

// Pictures and texts end without trailing blanks.
void CInfoTextCollectorVisitor::visit(CImage* image, Flags) {
    name(image);
    angle("Angle", image->getRoll());
    m_out.resize(m_out.size() - kAfterValue);
}

void CInfoTextCollectorVisitor::visit(CText* textProduct, Flags) {
    name(textProduct);
    angle("Angle", textProduct->getRoll());
    m_out.resize(m_out.size() - kAfterValue);
}

void CInfoTextCollectorVisitor::visit(CMoulding* moulding, Flags) {
    name(moulding);
    triangles(moulding);
}

void CInfoTextCollectorVisitor::visit(CPlanarTerrain* terrain, Flags) {
    name(terrain);
    triangles(terrain);
}

void CInfoTextCollectorVisitor::visit(CColumn* column, Flags) {
    name(column);
    length("Width", column->getWidth());
    length("Depth", column->getDepth());
    length("Height", column->getHeight());
    angle("Angle", column->getRoll());
    triangles(column);
    blanks(kAfterName);
}

void CInfoTextCollectorVisitor::visit(CPendingElement* element, Flags) {
    // A placeholder has no name: the line says what becomes of its model.
    m_out += text(element->isBroken() ? "Object could not be loaded from the Internet" : "Object is loading from the Internet");
}

void CInfoTextCollectorVisitor::visit(CRoof* roof, Flags) {
    name(roof);
    triangles(roof);
}

// The side angles are degrees already, shown as they are.
void CInfoTextCollectorVisitor::visit(CRoofDormer* dormer, Flags) {
    name(dormer);
    length("Width", dormer->getWidth());
    m_out += text("Side Angles");
    m_out += " = ( ";
    m_out += CMetrics::toMetricStr(dormer->getLeftSideAngle(), DEGREES, DEFAULT_PRECISION, WITH_UNIT);
    m_out += ", ";
    m_out += CMetrics::toMetricStr(dormer->getRightSideAngle(), DEGREES, DEFAULT_PRECISION, WITH_UNIT);
    m_out += " )";
    blanks(kAfterValue);
    length("Elevation", dormer->getElevation());
    triangles(dormer);
}

void CInfoTextCollectorVisitor::visit(CRoofSide* side, Flags) {
    name(side);
    const auto& attributes = side->getAttributes();
    if (attributes.size() == 1 && attributes[0].type != EST_Gable) {
        const float s = attributes[0].type == EST_Slope ? attributes[0].slope : 0.0f;
        // A ratio of 0 stands upright: the pitch is 90 degrees and no slope can be given.
        const float pitch = s != 0.0f ? std::atan(1.0f / s) : float(M_PI / 2);
        m_out += text("Angle");
        m_out += " = ";
        m_out += CMetrics::toMetricStr(toShownDegrees(pitch), DEGREES, DEFAULT_PRECISION, WITH_UNIT);
        if (s != 0.0f && std::isfinite(12.0f / s)) {
            m_out += " (";
            m_out += text("Slope");
            m_out += " = ";
            char number[32];
            zelk_snprintf(number, sizeof(number), "%g", std::floor(12.0 / s + 0.5));
            m_out += number;
            m_out += "\" : 12\")";
        }
        blanks(kAfterValue);
    }
    area("Area", outerBigFacesArea(*side));
    triangles(side);
}

void CInfoTextCollectorVisitor::visit(CRoomSlab* slab, Flags) {
    name(slab);
    const CXRect bound = slab->getLocal2DBound(PLAN_VIEW);
    length("Width", bound.size.width);
    length("Depth", bound.size.height);
    length("Elevation", slab->getElevation());
    area("Area", slab->calculateArea());
    triangles(slab);
    blanks(kAfterName);
}

void CInfoTextCollectorVisitor::visit(CSlabOpening* opening, Flags) {
    name(opening);
    const CXRect bound = opening->getLocal2DBound(PLAN_VIEW);
    length("Width", bound.size.width);
    length("Depth", bound.size.height);
    angle("Angle", opening->getRoll());
    triangles(opening);
    blanks(kAfterName);
}

void CInfoTextCollectorVisitor::visit(COpening* opening, Flags) {
    const auto& fillings = opening->getFillings();
    if (fillings.size() == 1 && fillings.front())
        name(fillings.front().get());
    else
        name(opening);
    length("Width", opening->getWidth());
    length("Height", opening->getHeight());
    length("Elevation", opening->getElevation());
    length("Thickness", opening->getThickness());
    angle("Angle", opening->getRoll());
    triangles(opening);
}

void CInfoTextCollectorVisitor::visit(CWall* wall, Flags) {
    name(wall);
    length("Length", wall->getMinLength());
    length("Thickness", wall->getThickness());
    angle("Angle", wall->getRoll());
    // The selection answers side 0 for a product it does not hold: only a selected wall has a side.
    if (m_pSelection && m_pSelection->isSelectedProduct(wall)) {
        const int side = m_pSelection->getSelProductSide(wall);
        if (side != -1)
            area("Area", wall->getAreaForSide(side));
    }
    triangles(wall);
    blanks(kAfterName);
}

void CInfoTextCollectorVisitor::visit(CWallPanel* panel, Flags) {
    name(panel);
    length("Width", panel->getWidth());
    length("Height", panel->getHeight());
    length("Elevation", panel->getElevation());
    length("Thickness", panel->getThickness());
    angle("Angle", panel->getRoll());
    area("Area", panel->calculateArea());
    triangles(panel);
}

void CInfoTextCollectorVisitor::visit(CPathBasedBlock* block, Flags) {
    name(block);
    length("Width", block->getWidth());
    length("Depth", block->getDepth());
    length("Height", block->getHeight());
    length("Elevation", block->getElevation());
    angle("Angle", block->getRoll());
    area("Area", block->calculateArea());
    triangles(block);
    blanks(kAfterName);
}

void CInfoTextCollectorVisitor::visit(CMeasurement* measurement, Flags) {
    name(measurement);
    // The view's normal as the dimension's parent sees it: turned, never moved.
    Ogre::Vector3 normal = m_direction;
    if (const CProduct* parent = measurement->getParent()) {
        normal = CProduct::get3DTransform(nullptr, parent).linear() * m_direction;
    }
    length("Length", measurement->getMeasuredDistanceForPlane(normal));
    label("Angle", CMetrics::toMetricStr(measurement->getAzimuthDegrees(normal), DEGREES, DEFAULT_PRECISION, WITH_UNIT));
}

void CInfoTextCollectorVisitor::visit(CLayoutGuide* guide, Flags) {
    name(guide);
    CXPoint origin;
    CProject* project = guide->getProject();
    UIController* controller = project ? project->getUIController() : nullptr;
    if (!guide->getOriginPt(origin) || !controller)
        return;
    // A guide shows its position only where it is seen: a plan guide in the shown plan, an
    // elevation guide in the shown elevation of its own panel host, whose drawing space its
    // origin is given in.
    const IfcGeometricProjectionEnum kind = guide->getViewBinding().m_viewType;
    if (kind == PLAN_VIEW) {
        if (!controller->is2DPlanViewVisible())
            return;
    } else if (kind == ELEVATION_VIEW) {
        const auto* elevation = dynamic_cast<const CView2DPanelHostResourcer*>(controller->getView2DPanelHostResourcer());
        if (!controller->is2DElevationViewVisible() || !elevation || !elevation->doesProductBelongToCurrentPanelHost(guide))
            return;
    } else {
        return;
    }
    const int orientation = int(guide->getType());
    if (orientation == 1)
        length("X", origin.x);
    else if (orientation == 0)
        length("Y", origin.y);
}

void CInfoTextCollectorVisitor::visit(CUserCamera* camera, Flags) {
    name(camera);
    const AdditionalCameraParameters& parameters = camera->getCameraParameters();
    m_out += text("Projection Type");
    m_out += ": ";
    m_out += text(parameters.m_projectionType == 0 ? "Orthographic" : "Perspective");
    blanks(kAfterValue);
    if (parameters.m_projectionType == 1)
        angle("Field Of View", parameters.m_fovY);
    rotations(camera->getPlacement().getDirection());
    length("Elevation", camera->getPlacement().getLocation().z);
    m_out.resize(m_out.size() - kAfterValue);
}

void CInfoTextCollectorVisitor::visit(CMovieTrack* track, Flags) {
    char total[64];
    snprintf_time(total, sizeof(total), std::trunc(double(track->getTotalTime()) * 1.5));
    const int64_t node =
        m_pSelection && m_pSelection->isSelectedProduct(track) ? m_pSelection->getSelMovieOpt(track) : -1;
    if (node >= 0 && node < track->getNodesCount()) {
        char at[64];
        snprintf_time(at, sizeof(at), double(track->getTimeForNode(int(node))) * 1.5);
        m_out += text("Movie Camera");
        blanks(kAfterName);
        m_out += text("Position");
        m_out += ": ";
        m_out += at;
        m_out += " / ";
        m_out += total;
        blanks(kAfterValue);
        const CMovieNode& selected = track->getNodes()[size_t(node)];
        rotations(selected.getAbsoluteLookRotation());
        length("Elevation", selected.m_position.z);
        m_out.resize(m_out.size() - kAfterValue);
        return;
    }
    name(track);
    label("Duration", total);
    if (track->getCameraParameters().m_projectionType == 1)
        angle("Field Of View", track->getCameraParameters().m_fovY);
    m_out.resize(m_out.size() - kAfterValue);
}

} // namespace zelkcore
