#include "Core/Rooms/CRoofBuilder.h"

#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/System/CXLogMessage.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

using Precise::Vector3;

namespace {

bool isSlope(const CRoofSideAttributes& a) { return a.type == EST_Slope; }

// The inverse slope of a segment: 0 for gables and holes.
double inverseSlopeOf(const CRoofSideAttributes& a) { return isSlope(a) ? double(a.slope) : 0.0; }

Vector3 normalised(const Vector3& v) {
    const double length = v.length();
    return length > 1e-8 ? v * (1.0 / length) : v;
}

// The profile normal of a segment of inverse slope x in the side's (along, up-slope, out) frame.
Vector3 profileNormal(double x) { return Vector3(0.0, 1.0, x) * (1.0 / std::sqrt(1.0 + x * x)); }

// The overhang kept for segment `index`: on the lowest segment of the run of non-slopes below it.
double chainedOverhang(const CRoofBuilder::Attributes& attributes, unsigned index) {
    unsigned k = index;
    while (k > 0 && !isSlope(attributes[k - 1]))
        --k;
    return attributes[k].overhang;
}

} // namespace

unsigned CRoofBuilder::EdgeInfo::getSegmentsCount() const {
    initialize();
    return m_partsCount;
}

std::pair<double, double> CRoofBuilder::EdgeInfo::getSegmentInverseSlopeAndHeight(unsigned part) const {
    initialize();
    return part < m_partsCount ? m_parts[part] : std::pair<double, double>(0.0, 0.0);
}

void CRoofBuilder::EdgeInfo::initialize() const {
    if (m_initialized)
        return;
    m_initialized = true;
    unsigned& n = m_partsCount;
    const double A = overhang, E = cutInverseSlope, F = thickness, B = fasciaHeight;
    m_parts[n++] = {-A, 1.0};
    if (A > 0.0 && B >= 0.0) {
        const double k = std::sqrt(1.0 + E * E);
        // The fascia's depth measured across the slab.
        const double depth = kind == EEK_EaveSquare ? B * k : B / k;
        const double run = kind == EEK_EaveSquare ? 0.0 : E;
        if (depth < F) {
            if (depth > 0.0)
                m_parts[n++] = {run, depth};
            if (F - depth > 0.0)
                m_parts[n++] = {E == 0.0 ? 0.0 : -1.0 / E, F - depth};
        } else if (F > 0.0) {
            m_parts[n++] = {run, F};
        }
    } else if (F > 0.0) {
        m_parts[n++] = {E, F};
    }
    double sum = 0.0;
    for (unsigned i = 0; i < n; ++i)
        sum += m_parts[i].first * m_parts[i].second;
    // What remains for the edge to reach a straight cut's place at the inner surface.
    const double D = 2.0 * std::max(F * E - sum, 0.0);
    if (kind == EEK_Rake || kind == EEK_EaveBoxEnd) {
        m_parts[n++] = {D, 0.5};
        m_parts[n++] = {0.0, 0.5};
    } else {
        m_parts[n++] = {0.0, 0.5};
        m_parts[n++] = {D, 0.5};
    }
}

CRoofBuilder::EdgeBasicInfo CRoofBuilder::getHipEdgeParameters(const CRoofAttributes& roof, const HipEdge& hip) {
    const ESegmentType own = hip.ownIsRight ? hip.typeR : hip.typeL;
    const ESegmentType other = hip.ownIsRight ? hip.typeL : hip.typeR;
    EdgeBasicInfo info;
    info.thickness = hip.ownIsRight ? hip.thicknessR : hip.thicknessL;
    const bool oneIsSlope = (own == EST_Slope) != (other == EST_Slope);
    if (hip.hasLength && oneIsSlope && !hip.reversed) {
        const double D = hip.normalL.crossProduct(hip.normalR).length();
        if (D >= 0.5) {
            info.cutInverseSlope = -hip.normalL.dotProduct(hip.normalR) / D;
            if (own != EST_Slope) {
                info.kind = EEK_Cut;
                info.overhang = -(hip.ownIsRight ? hip.thicknessL : hip.thicknessR) / D;
            } else {
                info.kind = roof.soffitType == EST_SoffitBoxEnd ? EEK_RakeBoxEnd : EEK_Rake;
                info.overhang = hip.otherOverhang / D;
            }
            return info;
        }
    }
    info.cutInverseSlope = getInverseSlopeForPlanesJoin(hip.normalL, hip.thicknessL, hip.normalR, hip.thicknessR,
                                                        hip.reversed, hip.ownIsRight);
    info.kind = own != EST_Slope && other == EST_Slope && hip.reversed ? EEK_Vertical : EEK_Cut;
    return info;
}

CRoofBuilder::EdgeBasicInfo CRoofBuilder::getTopSegmentEdgeParameters(const CRoofAttributes&,
                                                                      const Attributes& attributes, unsigned j) {
    EdgeBasicInfo info;
    if (j >= attributes.size())
        return info;
    const CRoofSideAttributes& below = attributes[j];
    info.thickness = below.thickness;
    if (j + 1 >= attributes.size())
        return info;
    const CRoofSideAttributes& above = attributes[j + 1];
    if (isSlope(below)) {
        info.cutInverseSlope =
            getInverseSlopeForSegmentsJoin(below.slope, below.thickness, inverseSlopeOf(above), above.thickness, false);
    } else if (!isSlope(above)) {
        info.cutInverseSlope = getInverseSlopeForSegmentsJoin(0.0, below.thickness, 0.0, above.thickness, false);
    } else if (const double x = above.slope; x > 0.0) {
        info.overhang = -std::sqrt(1.0 + 1.0 / (x * x)) * above.thickness;
        info.cutInverseSlope = -1.0 / x;
    } else {
        info.cutInverseSlope = getInverseSlopeForSegmentsJoin(0.0, below.thickness, x, above.thickness, false);
    }
    return info;
}

CRoofBuilder::EdgeBasicInfo CRoofBuilder::getBottomSegmentEdgeParameters(const CRoofAttributes& roof,
                                                                         const Attributes& attributes, unsigned j) {
    const EdgeBasicInfo eave = getEaveEdgeParameters(roof, attributes, j);
    if (j == 0 || j >= attributes.size() || !isSlope(attributes[j - 1]) || eave.overhang > 0.0)
        return eave;
    const CRoofSideAttributes& below = attributes[j - 1];
    const CRoofSideAttributes& own = attributes[j];
    EdgeBasicInfo info;
    info.kind = isSlope(own) ? EEK_Cut : EEK_Vertical;
    info.thickness = own.thickness;
    info.cutInverseSlope =
        getInverseSlopeForSegmentsJoin(below.slope, below.thickness, inverseSlopeOf(own), own.thickness, true);
    return info;
}

CRoofBuilder::EdgeBasicInfo CRoofBuilder::getEaveEdgeParameters(const CRoofAttributes& roof,
                                                                const Attributes& attributes, unsigned j) {
    EdgeBasicInfo info;
    if (j >= attributes.size())
        return info;
    const CRoofSideAttributes& own = attributes[j];
    info.thickness = own.thickness;
    // A slope that is not positive cannot carry an eave; it rises like a gable.
    if (!isSlope(own) || !(own.slope > 0.0f)) {
        info.kind = EEK_Vertical;
        return info;
    }
    const double x = own.slope;
    if (j >= 1 && isSlope(attributes[j - 1])) {
        const double xb = attributes[j - 1].slope;
        // Less than about 15 degrees of change: a joint, no eave.
        if (xb >= x || (xb * x + 1.0) / (x - xb) > 3.733)
            return info;
    }
    info.overhang = std::sqrt(1.0 + 1.0 / (x * x)) * chainedOverhang(attributes, j);
    info.cutInverseSlope = -1.0 / x;
    info.fasciaHeight = roof.fasciaHeight;
    info.kind = roof.soffitType == EST_SoffitBasic     ? EEK_EaveSquare
                : roof.soffitType == EST_SoffitBoxEnd ? EEK_EaveBoxEnd
                                                      : EEK_EavePlumb;
    return info;
}

double CRoofBuilder::getInverseSlopeForSegmentsJoin(double leftInverseSlope, double leftThickness,
                                                    double rightInverseSlope, double rightThickness, bool right) {
    return getInverseSlopeForPlanesJoin(profileNormal(leftInverseSlope), leftThickness, profileNormal(rightInverseSlope),
                                        rightThickness, leftInverseSlope > rightInverseSlope, right);
}

double CRoofBuilder::getInverseSlopeForPlanesJoin(const Vector3& nL, double tL, const Vector3& nR, double tR,
                                                  bool reversed, bool right) {
    CX_SOFT_ASSERT(std::abs(nL.squaredLength() - 1.0) < 1e-6 && std::abs(nR.squaredLength() - 1.0) < 1e-6);
    CX_SOFT_ASSERT(tL > 1e-6 && tR > 1e-6);
    Vector3 c = nL.crossProduct(nR);
    if (c.squaredLength() < 1e-12)
        return 0.0;
    c = normalised(c);
    Vector3 K = (nL + c * tL).crossProduct(nR + c * tR);
    K = K - c * K.dotProduct(c);
    if (K.squaredLength() < 1e-12)
        return 0.0;
    K = normalised(K);
    const Vector3 n = right ? nR : nL;
    const Vector3 m = right ? -nR : nL;
    if (reversed)
        c = -c;
    return c.dotProduct(K.crossProduct(m)) / -n.dotProduct(K);
}

// ---- the slab of one segment ----

unsigned CRoofBuilder::RoofSideSegment::getContourEdgeCount(unsigned contour) const {
    return contour < contours.size() ? unsigned(contours[contour].size()) : 0u;
}

Precise::Vector2 CRoofBuilder::RoofSideSegment::getContourEdgePt0(unsigned contour, unsigned edge) const {
    const Vector3& p = contours[contour][edge].getStart();
    const Ogre::Vector3 local = inverseTransform * Ogre::Vector3(float(p.x), float(p.y), float(p.z));
    return {local.x, local.y};
}

const CBasePolyHedronBuilder::BaseEdge* CRoofBuilder::RoofSideSegment::getContourEdge(unsigned contour,
                                                                                     unsigned edge) const {
    return &contours[contour][edge];
}

namespace {

CPolyContour operated(const CPolyContour& a, gpc_op op, const CPolyContour& b) {
    CPolyContour result;
    if (!a.polygon_oper(op, b, result))
        result.clear();
    return result;
}

double lowestY(const CPolyContour& contour) { return contour.getBounds().origin.y; }

} // namespace

bool CRoofBuilder::RoofSideSegment::getRoofSegmentFaces(std::vector<CRoofFace>& faces, unsigned segmentIndex,
                                                        bool first, const Ogre::Matrix4& toSide) const {
    if (segmentType == EST_Hole)
        return true;
    const double x = inverseSlope;
    const double F = thickness;
    const Ogre::Matrix4 segment = toSide * transform;
    Ogre::Matrix4 down = Ogre::Matrix4::IDENTITY;
    down[2][3] = float(-F);
    const Ogre::Matrix4 inner = segment * down;
    auto add = [&](uint32_t kind, const Ogre::Matrix4& m, const CPolyContour& contour, float height = -1.0f) {
        if (contour.isEmpty())
            return;
        CRoofFace face;
        face.segment = segmentIndex;
        face.kind = kind;
        face.transform = m;
        face.contour = contour;
        face.height = height;
        faces.push_back(std::move(face));
    };

    CSimplePolyHedronBuilder slab(*this, 0.0);
    slab.addBaseContour(0.0, 0);
    CPolyContour outer;
    if (!slab.buildUpSegmentedSidesToElevation(1.0, false) || !slab.getContourForTargetElevation(outer))
        return false;
    const bool vertical = std::abs(x) < 1e-6;
    if (!outer.isEmpty()) {
        const CXRect b = outer.getBounds();
        add(vertical ? 4 : 2, segment, outer, float(b.getMaxY()) * segment[2][1]);
    }
    CPolyContour c3;
    if (!slab.buildUpSegmentedSidesToElevation(F + 1.0, false) || !slab.getContourForTargetElevation(c3))
        return false;
    if (c3.isEmpty()) {
        appendEdgeFaces(slab, faces, segmentIndex, segment);
        return true;
    }
    CPolyContour X, Y, Z;
    if (x > 0.0) {
        CPolyContour c4;
        if (!slab.buildUpSegmentedSidesToElevation(F + 1.5, false) || !slab.getContourForTargetElevation(c4))
            return false;
        if (soffitType == EST_SoffitBoxEnd) {
            Z = operated(c3, GPC_DIFF, c4);
            if (!slab.buildUpSegmentedSidesToElevation(F + 2.0, false) || !slab.getContourForTargetElevation(X))
                return false;
            Y = operated(c4, GPC_DIFF, X);
        } else {
            Y = operated(c3, GPC_DIFF, c4);
            // Where the inner surface lies plumb below the base line, the overhang begins.
            const double t = -F / x;
            if (first && !c4.isEmpty() && t > lowestY(c4)) {
                const CXRect b = c4.getBounds();
                const CXPoint r[4] = {{b.origin.x - 1, float(lowestY(c4)) - 1},
                                      {b.origin.x - 1, float(t)},
                                      {b.getMaxX() + 1, float(t)},
                                      {b.getMaxX() + 1, float(lowestY(c4)) - 1}};
                CPolyContour below;
                below.add_contour(r, 4, 0);
                Z = operated(c4, GPC_INT, below);
                X = operated(c4, GPC_DIFF, below);
            } else {
                X = c4;
            }
        }
    } else {
        X = c3;
    }
    add(vertical ? 5 : 3, inner, X);
    add(12, inner, Y);
    add(10, inner, Z);
    appendEdgeFaces(slab, faces, segmentIndex, segment);
    return true;
}

void CRoofBuilder::RoofSideSegment::appendEdgeFaces(const CSimplePolyHedronBuilder& slab, std::vector<CRoofFace>& faces,
                                                     unsigned segmentIndex, const Ogre::Matrix4& segment) const {
    const auto& sides = slab.getSides();
    for (unsigned n = 0; n < sides.size(); ++n) {
        const auto* edge = dynamic_cast<const EdgeInfo*>(sides[n]->getBaseEdge());
        if (!edge)
            continue;
        const unsigned parts = edge->getSegmentsCount();
        const Precise::Vector2& d = sides[n]->getDirection();
        const Precise::Vector2 inward(d.y, -d.x);
        const Vector3& start = sides[n]->getBaseStart();
        double run = 0.0, depth = 0.0;
        for (unsigned i = 0; i + 3 <= parts; ++i) {
            const auto [s, h] = edge->getSegmentInverseSlopeAndHeight(i);
            if (i >= 1) {
                uint32_t kind = 0;
                switch (edge->kind) {
                case EEK_Cut: kind = 1; break;
                case EEK_Vertical: kind = 14; break;
                case EEK_Rake:
                case EEK_RakeBoxEnd: kind = 7; break;
                case EEK_EavePlumb:
                case EEK_EaveSquare:
                case EEK_EaveBoxEnd: kind = i == 1 ? 6 : 9; break;
                default: break;
                }
                // The part's plane in the slab's space (x, y in the segment plane, z the depth):
                // X against the edge, Y down through the slab along the part.
                const Vector3 origin(start.x + inward.x * run, start.y + inward.y * run, depth);
                const double k = 1.0 / std::sqrt(1.0 + s * s);
                const Vector3 X(-d.x, -d.y, 0.0);
                const Vector3 Y(inward.x * s * k, inward.y * s * k, k);
                const float toFrame[16] = {float(X.x), float(X.y), float(X.z), float(-origin.dotProduct(X)),
                                           float(Y.x), float(Y.y), float(Y.z), float(-origin.dotProduct(Y)),
                                           0, 0, 1, 0, 0, 0, 0, 1};
                CRoofFace face;
                face.segment = segmentIndex;
                face.kind = kind;
                if (slab.getSideSegmentContourProjection(n, int(i), toFrame, face.contour) && !face.contour.isEmpty()) {
                    // The frame in segment coordinates, where z = 1 - depth.
                    const Vector3 o(origin.x, origin.y, 1.0 - origin.z);
                    const Vector3 y(Y.x, Y.y, -Y.z);
                    const Vector3 z = X.crossProduct(y);
                    const Ogre::Matrix4 frame(float(X.x), float(y.x), float(z.x), float(o.x),
                                              float(X.y), float(y.y), float(z.y), float(o.y),
                                              float(X.z), float(y.z), float(z.z), float(o.z),
                                              0, 0, 0, 1);
                    face.transform = segment * frame;
                    faces.push_back(std::move(face));
                }
            }
            run += s * h;
            depth += h;
        }
    }
}

// ---- a raised side ----

Ogre::Matrix4 CRoofBuilder::RoofSide::getSegmentTransform(const CBasePolyHedronBuilder::Side& side,
                                                         const Attributes& attributes, unsigned segment) {
    // The side frame: at the base start, X against the base direction, Y level into the roof.
    const Precise::Vector2& d = side.getDirection();
    const Vector3& start = side.getBaseStart();
    const float turn = std::atan2(float(d.y), float(d.x)) - 3.1415927f;
    Ogre::Matrix4 frame;
    frame.makeTransform(Ogre::Vector3(float(start.x), float(start.y), float(start.z)), Ogre::Vector3::UNIT_SCALE,
                        Ogre::Quaternion(Ogre::Radian(turn), Ogre::Vector3::UNIT_Z));
    double rise = 0.0, run = 0.0;
    for (unsigned k = 0; k < segment && k < attributes.size(); ++k) {
        rise += attributes[k].height;
        run += inverseSlopeOf(attributes[k]) * attributes[k].height;
    }
    const double x = segment < attributes.size() ? inverseSlopeOf(attributes[segment]) : 0.0;
    Ogre::Matrix4 tilt;
    tilt.makeTransform(Ogre::Vector3(0.0f, float(run), float(rise)), Ogre::Vector3::UNIT_SCALE,
                       Ogre::Quaternion(Ogre::Radian(float(std::atan2(1.0, x))), Ogre::Vector3::UNIT_X));
    return frame * tilt;
}

bool CRoofBuilder::RoofSide::getRoofFaces(std::vector<CRoofFace>& faces, const CRoofAttributes& roof,
                                          const CBasePolyHedronBuilder& sweep,
                                          const std::vector<Attributes>& attributes, unsigned sideIndex,
                                          const Ogre::Matrix4& toSide) {
    faces.clear();
    const auto& sides = sweep.getSides();
    if (sideIndex >= sides.size() || sideIndex >= attributes.size() || attributes[sideIndex].empty() ||
        attributes.size() != sides.size())
        return false;
    const CBasePolyHedronBuilder::Side& side = *sides[sideIndex];
    const Attributes& own = attributes[sideIndex];
    auto indexOf = [&sides](const CBasePolyHedronBuilder::Side* s) {
        for (size_t i = 0; i < sides.size(); ++i)
            if (sides[i].get() == s)
                return i;
        return sides.size();
    };
    auto segmentOf = [&](const CBasePolyHedronBuilder::Side* s, int segment) -> const CRoofSideAttributes& {
        const Attributes& a = attributes[indexOf(s)];
        return a[std::min<size_t>(size_t(std::max(segment, 0)), a.size() - 1)];
    };

    RoofSideSegment segment;
    segment.soffitType = roof.soffitType;
    segment.segmentType = own[0].type;
    segment.inverseSlope = inverseSlopeOf(own[0]);
    segment.thickness = own[0].thickness;
    segment.transform = getSegmentTransform(side, own, 0);
    segment.inverseTransform = segment.transform.inverse();
    auto& edges = segment.addContour();
    const auto& chain = side.getChain();
    for (auto item = chain.begin(); item != chain.end(); ++item) {
        if (item->kind == 4 || item->kind == 5)
            return false; // a crease: the walk over segments is still to come
        const Vector3 start = side.itemPt0(item);
        if (item->kind == 1) {
            edges.emplace_back(EdgeBasicInfo{EEK_Cut, 0.0, 0.0, 1.0, -1.0}, 0, start);
            continue;
        }
        if (item->kind != 2 && item->kind != 3)
            continue;
        const CBasePolyHedronBuilder::Hip& hip = *item->hip;
        if (hip.direction.squaredLength() * hip.length * hip.length <= 1e-12)
            continue; // a hip of no length
        const CRoofSideAttributes& left = segmentOf(hip.sideL, hip.segmentL);
        const CRoofSideAttributes& right = segmentOf(hip.sideR, hip.segmentR);
        HipEdge h;
        h.hasLength = hip.direction.squaredLength() * hip.length * hip.length > 1e-6;
        h.reversed = hip.reversed;
        h.ownIsRight = item->kind == 2;
        h.normalL = hip.sideL->getNormalForInverseSlope(inverseSlopeOf(left));
        h.normalR = hip.sideR->getNormalForInverseSlope(inverseSlopeOf(right));
        h.typeL = left.type;
        h.typeR = right.type;
        h.thicknessL = left.thickness;
        h.thicknessR = right.thickness;
        const CBasePolyHedronBuilder::Side* other = h.ownIsRight ? hip.sideL : hip.sideR;
        const Attributes& otherAttributes = attributes[indexOf(other)];
        h.otherOverhang = chainedOverhang(otherAttributes,
                                          unsigned(std::min<size_t>(size_t(std::max(h.ownIsRight ? hip.segmentL : hip.segmentR, 0)),
                                                                    otherAttributes.size() - 1)));
        edges.emplace_back(getHipEdgeParameters(roof, h), 0, start);
    }
    edges.emplace_back(getEaveEdgeParameters(roof, own, 0), 0, side.getBaseStart());
    return segment.getRoofSegmentFaces(faces, 0, true, toSide);
}

} // namespace zelkcore
