#include "Core/Rooms/CRoofBuilder.h"

#include "Core/Commands/CCommands.h"
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/Geometry/CXRect.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Rooms/CRoofSideShape.h"

#include <cmath>
#include <limits>

namespace zelkcore {

using Precise::Vector2;
using Precise::Vector3;

CRoofBuilder::RoofSide::RoofSide(const Vector3& start, const Vector3& end, const Vector2& direction,
                                 const Attributes* attributes, CRoofSide* source, bool dormer)
    : SegmentedSide(&m_edge, start, end, direction,
                    attributes->empty() || (*attributes)[0].type != EST_Slope ? 0.0 : double((*attributes)[0].slope)),
      m_source(source), m_dormer(dormer) {
    m_edge.attributes = attributes;
    m_edge.dormer = dormer;
}

std::pair<double, double> CRoofBuilder::RoofSide::Edge::getSegmentInverseSlopeAndHeight(unsigned segment) const {
    const CRoofSideAttributes& a = (*attributes)[std::min<size_t>(segment, attributes->size() - 1)];
    return {a.type == EST_Slope ? double(a.slope) : 0.0, double(a.height)};
}

void CRoofBuilder::AttributesBinding::transform(const Ogre::Matrix4& matrix) {
    start = matrix * start;
    end = matrix * end;
}

CRoofBuilder::AttributesMatcher::AttributesMatcher(const CRoof* roof, const Ogre::Matrix4* transform) {
    if (!roof)
        return;
    for (const auto& product : roof->getProducts())
        if (product && product->getClassId() == ECI_RoofSide)
            registerRoofSideAttributes(static_cast<const CRoofSide*>(product.get()));
    if (transform)
        for (AttributesBinding& binding : m_bindings)
            binding.transform(*transform);
}

void CRoofBuilder::AttributesMatcher::registerRoofSideAttributes(const CRoofSide* side) {
    if (!side || side->getAttributes().empty())
        return;
    AttributesBinding binding;
    binding.side = const_cast<CRoofSide*>(side);
    binding.attributes = side->getAttributes();
    binding.start = side->getBasePoint();
    const Ogre::Vector2 d = side->getBaseDirection() * side->getBaseLength();
    binding.end = binding.start + Ogre::Vector3(d.x, d.y, 0.0f);
    m_bindings.push_back(std::move(binding));
}

const CRoofBuilder::AttributesBinding*
CRoofBuilder::AttributesMatcher::matchRoofSideAttributes(const Vector3& q0, const Vector3& q1) const {
    const Ogre::Vector3 p0(float(q0.x), float(q0.y), float(q0.z)), p1(float(q1.x), float(q1.y), float(q1.z));
    const AttributesBinding* best = nullptr;
    float bestScore = std::numeric_limits<float>::infinity();
    for (const AttributesBinding& binding : m_bindings) {
        const Ogre::Vector3 ray = binding.end - binding.start;
        const float length2 = ray.squaredLength();
        auto parameter = [&](const Ogre::Vector3& p) {
            return length2 > 0.0f ? std::clamp(ray.dotProduct(p - binding.start) / length2, 0.0f, 1.0f) : 0.0f;
        };
        const float t0 = parameter(p0), t1 = parameter(p1);
        const float penalty =
            t0 <= t1 ? 0.0f : 1000.0f * ray.normalisedCopy().dotProduct((p0 - p1).normalisedCopy());
        const float score = (p0 - (binding.start + ray * t0)).squaredLength() +
                            (p1 - (binding.start + ray * t1)).squaredLength() + penalty;
        if (score < bestScore) {
            bestScore = score;
            best = &binding;
        }
    }
    return best;
}

namespace {

float factorOf(double contour, double roof) {
    const double f = std::abs(roof) <= 0.00001 ? 1.0 : contour / roof;
    return std::abs(f) <= 0.00001 || !std::isfinite(f) ? 1.0f : float(f);
}

} // namespace

Ogre::Matrix4 CRoofBuilder::getTemplateTransform(const CXRect& b, const CXRect& c, const Ogre::Quaternion& orientation) {
    Ogre::Matrix4 toCentre = Ogre::Matrix4::IDENTITY;
    toCentre.makeTrans(-(b.origin.x + b.size.width * 0.5f), -(b.origin.y + b.size.height * 0.5f), 0.0f);
    const float sx = factorOf(c.size.width, b.size.width);
    const float sy = factorOf(c.size.height, b.size.height);
    const float sz = std::sqrt(0.25f * sx * sx + 0.25f * sy * sy);
    Ogre::Matrix4 place;
    place.makeTransform(Ogre::Vector3(c.origin.x + c.size.width * 0.5f, c.origin.y + c.size.height * 0.5f, 0.0f),
                        Ogre::Vector3(sx, sy, sz), orientation);
    return place * toCentre;
}

const CRoofBuilder::Attributes& CRoofBuilder::fallbackAttributes() {
    static const Attributes attributes{CRoofSideAttributes()};
    return attributes;
}

CRoofBuilder::CRoofBuilder(const CPolyContour* contour, float baseElevation, float maxElevation,
                           const CRoof* sourceRoof, const Ogre::Matrix4* transform)
    : CBasePolyHedronBuilder(baseElevation), m_matcher(sourceRoof, transform) {
    if (sourceRoof)
        m_roofAttributes = sourceRoof->getRoofAttributes();
    if (!contour || contour->isEmpty())
        return;
    const CPolyContourAdaptor outline(*contour);
    addBaseContour(outline, baseElevation, 0);
    m_succeeded = !getSides().empty() && buildUpSegmentedSidesToElevation(maxElevation, true);
}

CRoofBuilder::~CRoofBuilder() = default;

std::unique_ptr<CBasePolyHedronBuilder::Side> CRoofBuilder::createNewSide(const Vector3& start, const Vector3& end,
                                                                          const Vector2& direction, int, unsigned,
                                                                          unsigned) {
    const AttributesBinding* binding = m_matcher.matchRoofSideAttributes(start, end);
    if (!binding)
        return std::make_unique<RoofSide>(start, end, direction, &fallbackAttributes(), nullptr, false);
    return std::make_unique<RoofSide>(start, end, direction, &binding->attributes, binding->side, false);
}

std::vector<CObjPointer<CProduct>> CRoofBuilder::getRoofProducts(CRoof* roof, bool keepExisting, CCommands* commands) {
    std::vector<CObjPointer<CProduct>> products;
    if (!roof || !m_succeeded)
        return products;
    std::vector<CRoofSide*> claimed;
    const auto& sides = getSides();
    for (size_t j = 0; j < sides.size(); ++j) {
        const auto& side = static_cast<const RoofSide&>(*sides[j]);
        CRoofSide* existing = nullptr;
        if (keepExisting && side.getSource() && side.getSource()->getParent() == roof &&
            std::find(claimed.begin(), claimed.end(), side.getSource()) == claimed.end()) {
            existing = side.getSource();
            claimed.push_back(existing);
        }
        if (CObjPointer<CRoofSide> product = createCRoofSide(roof, existing, side, int(j), commands))
            products.emplace_back(product.get());
    }
    return products;
}

CObjPointer<CRoofSide> CRoofBuilder::createCRoofSide(CRoof* roof, CRoofSide* existing, const RoofSide& side,
                                                     int roofIndex, CCommands* commands) {
    const Vector3& a = side.getBaseStart();
    const Vector3& b = side.getBaseEnd();
    const Vector2& d = side.getDirection();
    CRoofSide::BaseInfo base;
    base.basePoint = Ogre::Vector3(float(a.x), float(a.y), float(a.z));
    base.baseDirection = Ogre::Vector2(float(d.x), float(d.y));
    base.baseLength = float(Vector2(b.x - a.x, b.y - a.y).length());
    base.roofIndex = roofIndex;

    std::vector<Attributes> attributes;
    for (const auto& s : getSides())
        attributes.push_back(static_cast<const RoofSide&>(*s).getAttributes());
    Ogre::Matrix4 placement;
    placement.makeTransform(base.basePoint, Ogre::Vector3::UNIT_SCALE,
                            Ogre::Quaternion(Ogre::Radian(std::atan2(base.baseDirection.y, base.baseDirection.x)),
                                             Ogre::Vector3::UNIT_Z));
    std::vector<CRoofFace> faces;
    // A side whose boundary the face rules cannot walk keeps its segments and stands without faces.
    if (!RoofSide::getRoofFaces(faces, m_roofAttributes, *this, attributes, unsigned(roofIndex), placement.inverse()))
        faces.clear();

    const CRoofSideShape shape{base, side.getAttributes(), std::move(faces)};
    if (existing) {
        if (commands)
            commands->setRoofSideShape(CObjPointer<CRoofSide>(existing), shape);
        return CObjPointer<CRoofSide>(existing);
    }
    CObjPointer<CRoofSide> created = CRoofSide::create(roof, false);
    shape.applyTo(*created);
    return created;
}

} // namespace zelkcore
