/*
 * Takes a roof from plan contour to finished side and dormer products. The constructor loads the
 * source roof's segments and dormers into the matcher, then feeds the contour to the sweep, which
 * calls createNewSide for its sides and so gives them the segments of the best matching source
 * side. The sweep climbs in stages, stopping at the reference height of each eligible dormer so
 * that insertDormer can cut its three sides into the wavefront. Afterwards getRoofProducts passes
 * the raised sides to createCRoofSide, which computes their faces. Sweep sides point into the
 * matcher's segment lists, so those lists must stay in place while the builder is in use.
 */
#include "Core/Rooms/CRoofBuilder.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/Geometry/CXRect.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Rooms/CRoofDormer.h"
#include "Core/Walls/CPanel.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Rooms/CRoofSideShape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zelkcore {

using Precise::Vector2;
using Precise::Vector3;

// The first segment's inverse slope is worked out here from the list, because m_edge receives its
// attributes only in the body. An empty list or a first segment that is no slope gives 0, which is
// vertical. The list is kept by pointer and must outlive the side.
CRoofBuilder::RoofSide::RoofSide(const Vector3& start, const Vector3& end, const Vector2& direction,
                                 const Attributes* attributes, CRoofSide* source, bool dormer)
    : SegmentedSide(&m_edge, start, end, direction,
                    attributes->empty() || (*attributes)[0].type != EST_Slope ? 0.0 : double((*attributes)[0].slope)),
      m_source(source), m_dormer(dormer) {
    m_edge.attributes = attributes;
    m_edge.dormer = dormer;
}

std::pair<double, double> CRoofBuilder::RoofSide::Edge::getSegmentInverseSlopeAndHeight(unsigned segment) const {
    // An index past the end repeats the last segment: with two segments, index 5 reads segment 1.
    // The list must hold at least one segment.
    const CRoofSideAttributes& a = (*attributes)[std::min<size_t>(segment, attributes->size() - 1)];
    return {a.type == EST_Slope ? double(a.slope) : 0.0, double(a.height)};
}

// Only the base line moves. The segments keep their slopes and heights even when the matrix
// scales.
void CRoofBuilder::AttributesBinding::transform(const Ogre::Matrix4& matrix) {
    start = matrix * start;
    end = matrix * end;
}

CRoofBuilder::AttributesMatcher::AttributesMatcher(const CRoof* roof, const Ogre::Matrix4* transform) {
    if (!roof)
        return;
    for (const auto& product : roof->getProducts()) {
        if (product && product->getClassId() == ECI_RoofSide)
            registerRoofSideAttributes(static_cast<const CRoofSide*>(product.get()));
        else if (product && product->getClassId() == ECI_RoofDormer)
            registerRoofDormerAttributes(static_cast<const CRoofDormer*>(product.get()));
    }
    // Transforming has to come before sorting, since the sweep compares these heights with its own
    // elevations. A dormer's width and tilts are not scaled.
    if (transform) {
        for (AttributesBinding& binding : m_bindings)
            binding.transform(*transform);
        for (auto& dormer : m_dormers)
            dormer->reference = *transform * dormer->reference;
    }
    // Ascending order lets the constructor visit the dormers in a single upward pass; dormers at
    // equal height keep their product order.
    std::stable_sort(m_dormers.begin(), m_dormers.end(),
                     [](const auto& a, const auto& b) { return a->reference.z < b->reference.z; });
}

void CRoofBuilder::AttributesMatcher::registerRoofDormerAttributes(const CRoofDormer* dormer) {
    if (dormer)
        m_dormers.push_back(std::make_unique<Dormer>(dormer));
}

// ---- dormers ----

const CRoofBuilder::Attributes& CRoofBuilder::defaultGableAttr() {
    static const Attributes attributes = [] {
        CRoofSideAttributes gable;
        gable.type = EST_Gable;
        return Attributes{gable};
    }();
    return attributes;
}

const CRoofBuilder::Attributes& CRoofBuilder::defaultSideAttr() {
    static const Attributes attributes{CRoofSideAttributes()};
    return attributes;
}

// The segments are copied into the record, and the raised sides later point at these copies, which
// is why a Dormer cannot be copied and is held by unique_ptr. The const is dropped because
// getRoofProducts may move and turn the source dormer.
CRoofBuilder::Dormer::Dormer(const CRoofDormer* dormer) : source(const_cast<CRoofDormer*>(dormer)) {
    inOperation = dormer->getCurrentOper() != 0;
    reference = dormer->getLocation();
    halfWidth = double(dormer->getWidth()) * 0.5;
    leftTilt = dormer->getLeftTilt();
    rightTilt = dormer->getRightTilt();
    for (unsigned i = 0; i < 3; ++i)
        attributes[i] = getDormerSideAttributes(dormer, i);
}

CRoofBuilder::Dormer::~Dormer() = default;

const CRoofBuilder::Attributes& CRoofBuilder::Dormer::getDormerSideAttributes(const CRoofDormer* dormer,
                                                                              unsigned index) {
    if (const CRoofSide* side = dormer ? dormer->getRoofSide(index) : nullptr; side && !side->getAttributes().empty())
        return side->getAttributes();
    // Index 1 is the front; 0 and 2 are the cheeks.
    return index == 1 ? defaultGableAttr() : defaultSideAttr();
}

CRoofSide* CRoofBuilder::Dormer::getSideSource(unsigned index) const {
    return source ? source->getRoofSide(index) : nullptr;
}

// Tries every live edge of the wavefront and keeps the one whose foot point lies nearest the
// reference point. Params are written only when a candidate is accepted, so they mean something
// only if the result is true.
bool CRoofBuilder::Dormer::getInsertionParams(const std::list<std::unique_ptr<ActiveEdge>>& activeEdges,
                                              InsertionParams& params) const {
    const Vector3 r(reference.x, reference.y, reference.z);
    const CRoofSideAttributes& front = attributes[1].empty() ? defaultGableAttr()[0] : attributes[1][0];
    const double frontInverseSlope = front.type == EST_Slope ? double(front.slope) : 0.0;
    double best = std::numeric_limits<double>::infinity();
    bool found = false;
    for (const auto& edge : activeEdges) {
        if (!edge->alive || !edge->left || !edge->right)
            continue;
        const Vector3 s = edge->left->pt1();
        const Vector3 e = edge->right->pt1();
        Vector3 h = e - s;
        const double l = h.length();
        if (l > 1e-8)
            h = h * (1.0 / l);
        const double u = h.dotProduct(r - s);
        // The whole front must lie strictly inside the edge. With length 10 and half width 1, u =
        // 3 spans 2 to 4 and fits, while u = 0.5 would start at -0.5 and is refused. An edge too
        // short to normalise fails here too for a positive width, as u stays near 0.
        if (!(u - halfWidth > 0.0 && u + halfWidth < l))
            continue;
        // The front must be steeper than the side it stands on.
        if (!(frontInverseSlope < edge->side->getCurrentInverseSlope()))
            continue;
        const Vector3 p = s + h * u;
        const double d = (r - p).length();
        if (d < best) {
            best = d;
            found = true;
            params.edge = edge.get();
            params.point = p;
            params.left = s + h * (u - halfWidth);
            params.right = s + h * (u + halfWidth);
        }
    }
    return found;
}

// Expects the sweep to stand at the dormer's reference height, as the constructor arranges.
// Nothing is changed until a fitting edge is found, so a refusal leaves the wavefront as it was.
bool CRoofBuilder::insertDormer(Dormer* dormer) {
    Dormer::InsertionParams params;
    if (!dormer || !dormer->getInsertionParams(m_activeEdges, params))
        return false;
    ActiveEdge* edge = params.edge;
    Side* host = edge->side;
    const Vector3& L = params.left;
    const Vector3& R = params.right;
    // The front runs against its host edge, from R to L. For a host along +x with L = (2, 0) and R
    // = (4, 0), a is (-1, 0), the stored angle is 0 and n below is (0, -1).
    Vector2 a(L.x - R.x, L.y - R.y);
    if (const double length = a.length(); length > 1e-8)
        a = a * (1.0 / length);
    dormer->insertionPoint = params.point;
    dormer->angle = std::atan2(-a.y, -a.x);
    // The host edge runs along -a; its right, the cheeks' base line, points out of the roof.
    const Vector2 along(-a.x, -a.y);
    const Vector2 n(along.y, -along.x);
    auto unit = [](Vector2 v) {
        const double length = v.length();
        return length > 1e-8 ? v * (1.0 / length) : v;
    };
    // A tilt turns a cheek's base direction towards the host edge's start. In the same example a
    // right tilt of 0.5 gives d0 along (-0.5, -1), and a left tilt of 0.5 gives d2 along (-0.5,
    // 1).
    const Vector2 d0 = unit(n - along * dormer->rightTilt);
    const Vector2 d2 = unit(Vector2(-n.x, -n.y) - along * dormer->leftTilt);
    // Both cheeks start as a single point, so their direction cannot be derived from their ends
    // and is passed in. Only the front has a base line of any length.
    dormer->sides[0] = std::make_unique<RoofSide>(R, R, d0, &dormer->attributes[0], dormer->getSideSource(0), true);
    dormer->sides[1] = std::make_unique<RoofSide>(R, L, a, &dormer->attributes[1], dormer->getSideSource(1), true);
    dormer->sides[2] = std::make_unique<RoofSide>(L, L, d2, &dormer->attributes[2], dormer->getSideSource(2), true);
    Side* side0 = dormer->sides[0].get();
    Side* front = dormer->sides[1].get();
    Side* side2 = dormer->sides[2].get();

    // Three sides meet at each end of the front: host, cheek and front. That takes three hips at L
    // and three at R, with the eave shared between the two ends.
    Hip* hostSide2 = createNewHip(host, side2, L);
    Hip* side2Front = createNewHip(side2, front, L);
    Hip* frontSide0 = createNewHip(front, side0, R);
    Hip* side0Host = createNewHip(side0, host, R);
    // The eave is level and its extent is already known, so it gets an explicit direction and
    // length instead of growing with the sweep. From R = (4, 0) with half width 1 it covers 2
    // units along (-1, 0) and ends at L = (2, 0), which the assertion checks.
    Hip* eave = createNewHip(host, front, R, Vector3(a.x, a.y, 0.0), true);
    eave->length = 2.0 * dormer->halfWidth;
    CX_SOFT_ASSERT((eave->pt1() - L).length() < 1e-6);

    attachInitialHip(side2, hostSide2, true);
    attachInitialHip(side2, side2Front, false);
    attachInitialHip(front, eave, true);
    attachInitialHip(front, frontSide0, false);
    attachInitialHip(side0, frontSide0, true);
    attachInitialHip(side0, side0Host, false);
    createAndAttachInitialActiveEdge(side2);
    createAndAttachInitialActiveEdge(side0);
    ActiveEdge* frontEdge = createAndAttachInitialActiveEdge(front);
    // The front already has the eave and frontSide0 attached; its remaining hip can only be added
    // once its active edge exists.
    prependHip(frontEdge, side2Front);
    // The host edge is opened last, when all the hips it takes over exist. The split receives two
    // of them, and hostSide2 is then appended to the original edge.
    splitByHips(edge, eave, side0Host);
    appendHip(edge, hostSide2);
    // From here on the sweep collects this dormer's switching points and getRoofProducts makes a
    // product for it.
    dormer->inserted = true;
    return true;
}

void CRoofBuilder::collectSegmentSwitchingPoints(std::vector<std::pair<double, Side*>>& list, double from,
                                                 double to) {
    // The base class does not hold the dormer sides, which belong to their records, so without the
    // loop below their changes of segment would go unnoticed by the sweep.
    CBasePolyHedronBuilder::collectSegmentSwitchingPoints(list, from, to);
    for (const auto& dormer : m_matcher.getDormers())
        if (dormer->inserted)
            for (const auto& side : dormer->sides)
                if (side)
                    side->collectSegmentSwitchingPoints(list, from, to);
}

const CRoofBuilder::Attributes* CRoofBuilder::attributesOf(const CBasePolyHedronBuilder::Side* side) const {
    if (const auto* roofSide = dynamic_cast<const RoofSide*>(side))
        return &roofSide->getAttributes();
    return nullptr;
}

void CRoofBuilder::AttributesMatcher::registerRoofSideAttributes(const CRoofSide* side) {
    // A side without segments is left out, so every binding has at least one, as the sweep edge's
    // segment lookup requires.
    if (!side || side->getAttributes().empty())
        return;
    AttributesBinding binding;
    binding.side = const_cast<CRoofSide*>(side);
    binding.attributes = side->getAttributes();
    binding.start = side->getBasePoint();
    const Ogre::Vector2 d = side->getBaseDirection() * side->getBaseLength();
    binding.end = binding.start + Ogre::Vector3(d.x, d.y, 0.0f);
    // Sides keep pointers to a binding's segments, and appending to a deque does not move the
    // elements it already holds.
    m_bindings.push_back(std::move(binding));
}

// Scores a binding by the squared distances from both edge ends to the nearest points on its base
// line. For a base line from (0, 0) to (10, 0), the edge (2, 1) to (8, 1) scores 1 + 1 = 2. Run
// backwards, it has t0 = 0.8 and t1 = 0.2, so 1000 is added and it scores 1002. On a tie the
// binding registered first wins.
const CRoofBuilder::AttributesBinding*
CRoofBuilder::AttributesMatcher::matchRoofSideAttributes(const Vector3& q0, const Vector3& q1) const {
    const Ogre::Vector3 p0(float(q0.x), float(q0.y), float(q0.z)), p1(float(q1.x), float(q1.y), float(q1.z));
    const AttributesBinding* best = nullptr;
    float bestScore = std::numeric_limits<float>::infinity();
    for (const AttributesBinding& binding : m_bindings) {
        const Ogre::Vector3 ray = binding.end - binding.start;
        const float length2 = ray.squaredLength();
        auto parameter = [&](const Ogre::Vector3& p) {
            // A base line without length is treated as its start point. Both parameters are then
            // 0, so the penalty branch, which would normalise a zero vector, is not entered.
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

// Falls back to 1 both for a template size near zero and for a quotient that is near zero or not
// finite, so the matrix does not collapse an axis. A contour of 12 over a template of 8 gives 1.5.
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
    // The template's centre goes to the origin first, so scaling and turning act about it.
    // Unturned, a template from x = 0 to 8 on a contour from 2 to 14 sends x = 8 to (8 - 4) * 1.5
    // + 8 = 14, the contour's far edge.
    return place * toCentre;
}

const CRoofBuilder::Attributes& CRoofBuilder::fallbackAttributes() {
    // Static because sides without a binding keep a pointer to this list.
    static const Attributes attributes{CRoofSideAttributes()};
    return attributes;
}

CRoofBuilder::CRoofBuilder(const CPolyContour* contour, float baseElevation, float maxElevation,
                           const CRoof* sourceRoof, const Ogre::Matrix4* transform)
    : CBasePolyHedronBuilder(baseElevation), m_matcher(sourceRoof, transform) {
    if (sourceRoof)
        m_roofAttributes = sourceRoof->getRoofAttributes();
    // Each early return leaves m_succeeded false, so getRoofProducts yields nothing.
    if (!contour || contour->isEmpty())
        return;
    const CPolyContourAdaptor outline(*contour);
    // Called from this body rather than the base constructor, so the override of createNewSide is
    // the one in effect and the matcher is already filled.
    addBaseContour(outline, baseElevation, 0);
    if (getSides().empty())
        return;
    // Each dormer is cut in when the wavefront reaches its height.
    for (const auto& dormer : m_matcher.getDormers()) {
        const double z = dormer->reference.z;
        // Written as a negated range test, so a height that is not a number is skipped as well.
        // The sweep only climbs, hence a dormer below the current elevation can no longer be cut
        // in.
        if (dormer->inOperation || !(z >= getCurrentElevation() && z <= maxElevation))
            continue;
        if (!buildUpSegmentedSidesToElevation(z, false))
            return;
        // The result is not needed: a dormer that fits nowhere stays unmarked, the sweep goes on,
        // and no product is made for it.
        insertDormer(dormer.get());
    }
    m_succeeded = buildUpSegmentedSidesToElevation(maxElevation, true);
}

CRoofBuilder::~CRoofBuilder() = default;

std::unique_ptr<CBasePolyHedronBuilder::Side> CRoofBuilder::createNewSide(const Vector3& start, const Vector3& end,
                                                                          const Vector2& direction, int, unsigned,
                                                                          unsigned) {
    // Several contour edges may match the same source side; they then share one segment list, and
    // getRoofProducts decides which of them updates that side.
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
        // The parent test keeps sides of a template roof from being changed. If two edges come
        // from one source side, the first claims it and the second gets a new product.
        if (keepExisting && side.getSource() && side.getSource()->getParent() == roof &&
            std::find(claimed.begin(), claimed.end(), side.getSource()) == claimed.end()) {
            existing = side.getSource();
            claimed.push_back(existing);
        }
        if (CObjPointer<CRoofSide> product = createCRoofSide(roof, existing, side, int(j), commands))
            products.emplace_back(product.get());
    }

    for (const auto& record : m_matcher.getDormers()) {
        if (!record->inserted)
            continue;
        const Ogre::Vector3 at(float(record->insertionPoint.x), float(record->insertionPoint.y),
                               float(record->insertionPoint.z));
        const Ogre::Quaternion turn(Ogre::Radian(float(record->angle)), Ogre::Vector3::UNIT_Z);
        CObjPointer<CRoofDormer> dormer;
        bool created = false;
        if (keepExisting && record->source && record->source->getParent() == roof) {
            dormer = CObjPointer<CRoofDormer>(record->source);
            // A dormer already standing there records nothing, so that an undone step keeps its redo.
            if (commands && !dormer->getLocation().positionEquals(at, 1e-5f))
                commands->moveProduct(dormer.get(), at);
            if (commands && !dormer->getDirection().orientationEquals(turn, 1e-6f))
                commands->orientProduct(dormer.get(), turn);
        } else {
            dormer = CRoofDormer::createRoofDormer(roof, at, float(record->angle), float(record->halfWidth * 2.0),
                                                   float(record->leftTilt), float(record->rightTilt));
            if (record->source)
                dormer->setCustomName(record->source->getCustomName());
            created = true;
        }
        Ogre::Matrix4 placement;
        // Uses the placement the dormer actually has, not `at` and `turn`, because a dormer within
        // the tolerances above was left where it stood.
        placement.makeTransform(dormer->getLocation(), Ogre::Vector3::UNIT_SCALE, dormer->getDirection());
        const Ogre::Matrix4 toDormer = placement.inverse();
        for (unsigned i = 0; i < 3; ++i) {
            CRoofSide* own = dormer->getRoofSide(i);
            if (!record->sides[i])
                continue;
            CObjPointer<CRoofSide> made =
                createCRoofSide(dormer.get(), own, *record->sides[i], int(i), created ? nullptr : commands, toDormer);
            // A dormer read without one of its sides gets it back.
            if (made && !own) {
                if (created || !commands)
                    dormer->addProduct(made.get());
                else if (commands->setValueForKey(dormer.get(), made.get(), 209, 1))
                    commands->setActionName("");
            }
        }
        // Has to follow the loop above, since the clones are hosted on the sides it has just made.
        if (created && record->source)
            cloneDormerPanels(*record->source, *dormer, commands);
        dormer->clearNeedsRebuild();
        dormer->invalidateLevelPlan();
        dormer->invalidate3DSelectionBoxForSelf();
        products.emplace_back(dormer.get());
    }
    return products;
}

void CRoofBuilder::cloneDormerPanels(const CRoofDormer& from, CRoofDormer& to, CCommands* commands) {
    if (!commands)
        return;
    // Iterates over a copy, so the list stays fixed while the commands run.
    const CSpatialStructure::Products children(from.getProducts());
    for (const auto& child : children) {
        if (!child || !child->isKindOf(ECI_Panel))
            continue;
        CObjPointer<CProduct> copy = child->clone();
        if (!copy || !commands->addProductToSpatialStructure(copy.get(), &to, true))
            continue;
        auto* panel = static_cast<CPanel*>(child.get());
        // Side indices correspond between the two dormers. A panel linked to more than one side is
        // hosted on each counterpart, and a counterpart missing on either dormer is passed over.
        for (unsigned k = 0; k < 3; ++k) {
            const CRoofSide* source = from.getRoofSide(k);
            CRoofSide* target = to.getRoofSide(k);
            if (source && target && source->isPanelLinked(panel))
                commands->insertPanelIntoHost(CObjPointer<CPanel>(static_cast<CPanel*>(copy.get())),
                                              CObjPointer<CProduct>(target));
        }
    }
}

CObjPointer<CRoofSide> CRoofBuilder::createCRoofSide(CRoof* roof, CRoofSide* existing, const RoofSide& side,
                                                     int roofIndex, CCommands* commands) {
    return createCRoofSide(roof, existing, side, roofIndex, commands, Ogre::Matrix4::IDENTITY);
}

// Here toRoof leads from the sweep's coordinates to those of the owning product: identity for a
// roof, the inverse placement for a dormer.
CObjPointer<CRoofSide> CRoofBuilder::createCRoofSide(CRoof* roof, CRoofSide* existing, const RoofSide& side,
                                                     int roofIndex, CCommands* commands, const Ogre::Matrix4& toRoof) {
    const Vector3& a = side.getBaseStart();
    const Vector3& b = side.getBaseEnd();
    const Vector2& d = side.getDirection();
    CRoofSide::BaseInfo base;
    base.basePoint = toRoof * Ogre::Vector3(float(a.x), float(a.y), float(a.z));
    // Only the linear part applies, because a direction must not be shifted by the owner's
    // position.
    Ogre::Vector3 direction = toRoof.linear() * Ogre::Vector3(float(d.x), float(d.y), 0.0f);
    Ogre::Vector2 planDirection(direction.x, direction.y);
    if (planDirection.squaredLength() > 1e-12f)
        planDirection.normalise();
    base.baseDirection = planDirection;
    // Measured in plan before the transform, which is valid because toRoof has unit scale. Ends
    // (0, 0) and (3, 4) give 5; a dormer cheek gives 0.
    base.baseLength = float(Vector2(b.x - a.x, b.y - a.y).length());
    base.roofIndex = roofIndex;

    Ogre::Matrix4 placement;
    // The side's own frame sits at its base point with x along the base direction; its inverse
    // after toRoof takes the sweep's coordinates into that frame.
    placement.makeTransform(base.basePoint, Ogre::Vector3::UNIT_SCALE,
                            Ogre::Quaternion(Ogre::Radian(std::atan2(base.baseDirection.y, base.baseDirection.x)),
                                             Ogre::Vector3::UNIT_Z));
    std::vector<CRoofFace> faces;
    // A side whose boundary the face rules cannot walk keeps its segments and stands without faces.
    const RoofSide::AttributesLookup lookup = [this](const CBasePolyHedronBuilder::Side* s) { return attributesOf(s); };
    if (!RoofSide::getRoofFaces(faces, m_roofAttributes, side, lookup, placement.inverse() * toRoof))
        faces.clear();

    const CRoofSideShape shape{base, side.getAttributes(), std::move(faces)};
    // An existing side is changed through a command when there is one, otherwise directly. A new
    // side is shaped at once and only returned; placing it in the owner is left to the caller.
    if (existing) {
        if (commands)
            commands->setRoofSideShape(CObjPointer<CRoofSide>(existing), shape);
        else
            shape.applyTo(*existing);
        return CObjPointer<CRoofSide>(existing);
    }
    CObjPointer<CRoofSide> created = CRoofSide::create(roof, false);
    shape.applyTo(*created);
    return created;
}

} // namespace zelkcore
