/*
 * Rebuilds the roofs of one storey, with all the work done in the constructor. On a loft storey it
 * first derives a plan contour from the slab below minus the storey's walls, then sends each roof
 * product through visit, which rebuilds a custom roof and cuts its area out of that contour. What
 * is left goes last to the automatic roof, so the custom roofs have to be visited before it. With
 * collectOnly the same path runs without rebuilding, leaving just the contour to be read.
 */
#include "Core/Rooms/CRoofBuilderVisitor.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Rooms/CRoof.h"

#include <cmath>

namespace zelkcore {

namespace {

constexpr double kMinArea = 1e-4;

// The absolute value makes the test independent of the contour's winding; slivers below kMinArea
// count as no contour.
bool hasArea(const CPolyContour& contour) {
    return !contour.isEmpty() && std::abs(gpc_ext::get_area(&contour.getPolygon())) >= kMinArea;
}

} // namespace

CRoofBuilderVisitor::CRoofBuilderVisitor(CCommands* commands, CBuildingStorey* storey, const CRoof* templateRoof,
                                         const Ogre::Quaternion* orientation, const CRoofAttributes* attributes,
                                         bool templateForCustom, bool collectOnly)
    : m_commands(commands), m_storey(storey), m_template(templateRoof), m_orientation(orientation),
      m_attributes(attributes), m_templateForCustom(templateForCustom), m_collectOnly(collectOnly) {
    CBuilding* building = storey ? storey->getMyBuilding() : nullptr;
    if (!building)
        return;
    CRoof* automatic = CRoof::getAutomaticRoof(storey);
    // The loops run over a copy, so a rebuild that alters the storey's product list cannot disturb
    // them.
    const CSpatialStructure::Products children(storey->getProducts());
    if (storey->isLoft()) {
        const CBuildingSlab* slab = building->findSlabBelowStorey(storey);
        // In the middle of a deletion or storey insertion the outline below is not traced: the
        // custom roofs are rebuilt, the automatic roof waits for the next update.
        const CProject* project = storey->getProject();
        // m_contour is still null here, so visit rebuilds the custom roofs but stops before
        // cutting anything out or invalidating the automatic roof.
        if (project && project->isOperationInProgress() && slab && !slab->hasCachedContour()) {
            for (const auto& product : children)
                if (product && product->getClassId() == ECI_Roof)
                    visit(static_cast<CRoof*>(product.get()), kVisitAlone);
            return;
        }
        const CPolyContour* outline = slab ? slab->getContour() : nullptr;
        if (outline && !outline->isEmpty()) {
            // The outline is copied because the walls and custom roofs are subtracted in place,
            // and the slab's own contour must stay whole.
            auto contour = std::make_unique<CPolyContour>(*outline);
            if (const CPolyContour* walls = storey->getStoreyWallsExternalContour(); walls && !walls->isEmpty())
                contour->polygon_oper(GPC_DIFF, *walls);
            contour->simplify(0.01, 0.05);
            if (hasArea(*contour))
                m_contour = std::move(contour);
        }
    }
    for (const auto& product : children)
        if (product && product->getClassId() == ECI_Roof)
            visit(static_cast<CRoof*>(product.get()), kVisitAlone);
    // The cuts made by visit can leave slivers or nothing at all, so the area is tested again; a
    // contour that fails becomes null.
    if (m_contour) {
        m_contour->simplify(0.01, 0.05);
        if (!hasArea(*m_contour))
            m_contour.reset();
    }
    if (collectOnly || !commands)
        return;
    // The outline below or the storey's walls changed since the automatic roof was built.
    if (automatic && !automatic->wasBuiltFrom(m_contour.get()))
        automatic->invalidateModel();
    CObjPointer<CRoof> roof(automatic);
    const bool withTemplate = !templateForCustom;
    commands->rebuildRoofInBuildingStoreyFromContour(storey, roof, m_contour.get(), withTemplate ? templateRoof : nullptr,
                                                     withTemplate ? orientation : nullptr,
                                                     withTemplate ? attributes : nullptr);
}

// Defined here because the header only forward-declares CPolyContour, which the unique_ptr must
// see complete to delete.
CRoofBuilderVisitor::~CRoofBuilderVisitor() = default;

void CRoofBuilderVisitor::visit(CRoof* roof, Flags) {
    if (!roof || !roof->isCustom() || roof->getCurrentOper() != 0)
        return;
    CPolyContour polygon = roof->getCustomPolygon();
    if (polygon.isEmpty())
        return;
    // The rebuild comes before the transform below because it takes the polygon in the roof's own
    // coordinates, while the cut needs it in the storey's.
    if (!m_collectOnly && m_commands) {
        CObjPointer<CRoof> own(roof);
        m_commands->rebuildRoofInBuildingStoreyFromContour(m_storey, own, &polygon,
                                                           m_templateForCustom ? m_template : nullptr,
                                                           m_templateForCustom ? m_orientation : nullptr,
                                                           m_templateForCustom ? m_attributes : nullptr);
    }
    if (!m_contour)
        return;
    // The custom roof's area is cut out of the automatic roof, in the storey's plan.
    const Ogre::Vector3& at = roof->getLocation();
    const float angle = roof->getDirection().getRoll().valueRadians();
    const float c = std::cos(angle), s = std::sin(angle);
    polygon.apply_transform(CXAffineTransformStruct(c, s, -s, c, at.x, at.y));
    m_contour->polygon_oper(GPC_DIFF, polygon);
    // The automatic roof depends on the area just cut out, so it is marked for rebuilding, except
    // when only collecting, which must leave the model alone.
    if (!m_collectOnly)
        if (CRoof* automatic = CRoof::getAutomaticRoof(m_storey))
            automatic->invalidateModel();
}

} // namespace zelkcore
