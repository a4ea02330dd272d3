/*
 * Turns one side of a raised roof sweep into flat faces with transforms: outer and inner surfaces,
 * cut edges, fascias and soffits. RoofSide::getRoofFaces walks the side's chain of hips and
 * creases and sorts it into closed outlines per attribute segment, giving the outline edges the
 * cuts worked out by the edge parameter functions. A segment is then swept again through its own
 * thickness with its EdgeInfo edges as the profile: outlines at fixed elevations become surfaces,
 * and the swept sides become edge faces. Level and boxed soffits come from one more sweep, by
 * SoffitBuilder. The part order in EdgeInfo::initialize, the elevations read in
 * getRoofSegmentFaces and the parts skipped in appendEdgeFaces describe one shared layout and must
 * change together.
 */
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

// A vector shorter than 1e-8 comes back unchanged instead of being divided by almost zero, so the
// result is not of unit length in that case.
Vector3 normalised(const Vector3& v) {
    const double length = v.length();
    return length > 1e-8 ? v * (1.0 / length) : v;
}

// The profile normal of a segment of inverse slope x in the side's (along, up-slope, out) frame.
Vector3 profileNormal(double x) { return Vector3(0.0, 1.0, x) * (1.0 / std::sqrt(1.0 + x * x)); }

// The overhang kept for segment `index`: on the lowest segment of the run of non-slopes below it.
double chainedOverhang(const CRoofBuilder::Attributes& attributes, unsigned index) {
    // For slope, gable, slope and index 2, the gable at 1 is passed and the slope at 0 stops the
    // search, so the overhang is read from segment 1. With a slope directly below, the segment's
    // own value is used.
    unsigned k = index;
    while (k > 0 && !isSlope(attributes[k - 1]))
        --k;
    return attributes[k].overhang;
}

} // namespace

unsigned CRoofBuilder::EdgeInfo::getSegmentsCount() const {
    // The profile is computed on the first query and then kept, so changing the edge's parameters
    // after that has no effect on its parts.
    initialize();
    return m_partsCount;
}

std::pair<double, double> CRoofBuilder::EdgeInfo::getSegmentInverseSlopeAndHeight(unsigned part) const {
    initialize();
    // A part beyond the profile answers zero lean and zero height rather than reading past the
    // filled entries.
    return part < m_partsCount ? m_parts[part] : std::pair<double, double>(0.0, 0.0);
}

// Lays out the edge's profile as (inverse slope, height) parts, at most five: a unit step that
// moves the edge out by the overhang, one or two parts through the slab's thickness, and two
// half-unit steps that close the overhang again. The outer surface therefore lies at elevation 1
// and the inner one at thickness + 1. A positive lean moves the edge into the slab, a negative one
// out of it.
void CRoofBuilder::EdgeInfo::initialize() const {
    if (m_initialized)
        return;
    m_initialized = true;
    unsigned& n = m_partsCount;
    const double A = overhang, E = cutInverseSlope, F = thickness, B = fasciaHeight;
    m_parts[n++] = {-A, 1.0};
    // Only an edge that really overhangs and has a fascia height of zero or more is split into
    // fascia and underside; the others run through the thickness in one part.
    if (A > 0.0 && B >= 0.0) {
        const double k = std::sqrt(1.0 + E * E);
        // The fascia's depth measured across the slab.
        const double depth = kind == EEK_EaveSquare ? B * k : B / k;
        const double run = kind == EEK_EaveSquare ? 0.0 : E;
        // A fascia shallower than the slab leaves a rest, which turns back at a right angle to a
        // plumb fascia and so runs level. With E = -1, F = 0.2 and B = 0.1 a plumb fascia gives
        // depth 0.071 at lean -1, then 0.129 at lean 1. A deeper fascia is cut off at the
        // thickness.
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
    // The half in which the overhang closes tells the strips apart later. Rakes close in the first
    // half and boxed rakes in the second; with boxed ends the eaves take the first half instead.
    // getRoofSegmentFaces subtracts the outlines at thickness + 1, + 1.5 and + 2 to get them back.
    // A plain cut has D = 0 and stays put in both halves.
    if (kind == EEK_Rake || kind == EEK_EaveBoxEnd) {
        m_parts[n++] = {D, 0.5};
        m_parts[n++] = {0.0, 0.5};
    } else {
        m_parts[n++] = {0.0, 0.5};
        m_parts[n++] = {D, 0.5};
    }
}

// Decides how a segment ends at a hip, seen from the side named by ownIsRight. Where a slope meets
// a gable or hole, the slope runs out over it and the other stops under the slope; any other
// pairing is mitred so that both slabs meet in one plane.
CRoofBuilder::EdgeBasicInfo CRoofBuilder::getHipEdgeParameters(const CRoofAttributes& roof, const HipEdge& hip) {
    const ESegmentType own = hip.ownIsRight ? hip.typeR : hip.typeL;
    const ESegmentType other = hip.ownIsRight ? hip.typeL : hip.typeR;
    EdgeBasicInfo info;
    info.thickness = hip.ownIsRight ? hip.thicknessR : hip.thicknessL;
    const bool oneIsSlope = (own == EST_Slope) != (other == EST_Slope);
    if (hip.hasLength && oneIsSlope && !hip.reversed) {
        // For unit normals this is the sine of the angle between the planes. Below 0.5, less than
        // 30 degrees from parallel, dividing by it would stretch the overhang to more than twice
        // its size, so such hips fall through to the mitre.
        const double D = hip.normalL.crossProduct(hip.normalR).length();
        if (D >= 0.5) {
            info.cutInverseSlope = -hip.normalL.dotProduct(hip.normalR) / D;
            if (own != EST_Slope) {
                info.kind = EEK_Cut;
                // The negative overhang pulls the upright slab back to the slope's inner surface.
                // At a right angle D is 1, so a slope 0.2 thick shortens it by exactly 0.2.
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

// The upper edge of segment j where it meets segment j + 1 at a crease. The topmost segment has
// nothing to meet and keeps just its thickness with the default cut.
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
        // An upright segment under a slope stops at the slope's inner surface and is cut plumb to
        // the slope's tilt. The setback is the slope's thickness measured vertically: for x = 1
        // and thickness 0.2 it is 1.414 * 0.2 = 0.283.
        info.overhang = -std::sqrt(1.0 + 1.0 / (x * x)) * above.thickness;
        info.cutInverseSlope = -1.0 / x;
    } else {
        info.cutInverseSlope = getInverseSlopeForSegmentsJoin(0.0, below.thickness, x, above.thickness, false);
    }
    return info;
}

// The lower edge of segment j at a crease. If the segment earns an overhang there, or stands on a
// gable or hole, it is treated as an eave; otherwise it is mitred with the slope below, as the
// right hand of the same join that getTopSegmentEdgeParameters computes as the left hand.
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

// The eave of segment j, also used for upper segments that jut out over the one below. An early
// return leaves the overhang unset, and getBottomSegmentEdgeParameters relies on this to tell a
// mere joint from an eave.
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
    // The overhang is given level but used along the slope, so it is stretched: at x = 1 a level
    // 0.5 becomes 0.707 in the slab's plane. The cut of -1 / x makes the edge plumb once the slab
    // is tilted.
    info.overhang = std::sqrt(1.0 + 1.0 / (x * x)) * chainedOverhang(attributes, j);
    info.cutInverseSlope = -1.0 / x;
    info.fasciaHeight = roof.fasciaHeight;
    info.kind = roof.soffitType == EST_SoffitBasic     ? EEK_EaveSquare
                : roof.soffitType == EST_SoffitBoxEnd ? EEK_EaveBoxEnd
                                                      : EEK_EavePlumb;
    return info;
}

// Reduces a crease between two segments of one side to a join of two planes in the side's profile.
// A flatter segment on the left makes the crease fold the other way, which is passed on as
// reversed.
double CRoofBuilder::getInverseSlopeForSegmentsJoin(double leftInverseSlope, double leftThickness,
                                                    double rightInverseSlope, double rightThickness, bool right) {
    return getInverseSlopeForPlanesJoin(profileNormal(leftInverseSlope), leftThickness, profileNormal(rightInverseSlope),
                                        rightThickness, leftInverseSlope > rightInverseSlope, right);
}

// Gives the lean of the mitre between two slabs, as run in the chosen slab's plane per unit of its
// depth. With right angles and thicknesses 0.1 left and 0.2 right the left edge gets 2 and the
// right one 0.5, so each runs in by the other's thickness. The normals must have unit length and
// the thicknesses must be positive.
double CRoofBuilder::getInverseSlopeForPlanesJoin(const Vector3& nL, double tL, const Vector3& nR, double tR,
                                                  bool reversed, bool right) {
    CX_SOFT_ASSERT(std::abs(nL.squaredLength() - 1.0) < 1e-6 && std::abs(nR.squaredLength() - 1.0) < 1e-6);
    CX_SOFT_ASSERT(tL > 1e-6 && tR > 1e-6);
    Vector3 c = nL.crossProduct(nR);
    // Parallel planes have no line to meet along, so the edge is cut square.
    if (c.squaredLength() < 1e-12)
        return 0.0;
    c = normalised(c);
    // Adding the thicknesses along c lets one cross product carry both offsets. Once its part
    // along c is removed, K points from the line where the outer surfaces meet to the line where
    // the inner ones do; c and K together span the mitre plane.
    Vector3 K = (nL + c * tL).crossProduct(nR + c * tR);
    K = K - c * K.dotProduct(c);
    if (K.squaredLength() < 1e-12)
        return 0.0;
    K = normalised(K);
    const Vector3 n = right ? nR : nL;
    const Vector3 m = right ? -nR : nL;
    // K is already fixed here, so turning c round changes nothing but the sign of the result: the
    // slab then widens with depth where it would have narrowed.
    if (reversed)
        c = -c;
    return c.dotProduct(K.crossProduct(m)) / -n.dotProduct(K);
}

// ---- the slab of one segment ----

unsigned CRoofBuilder::RoofSideSegment::getContourEdgeCount(unsigned contour) const {
    return contour < contours.size() ? unsigned(contours[contour].size()) : 0u;
}

// The corners are kept in the sweep's space and brought into the segment's plane on request, so
// inverseTransform must be set before a slab is built from this segment. The indices are not
// checked, unlike in getContourEdgeCount.
Precise::Vector2 CRoofBuilder::RoofSideSegment::getContourEdgePt0(unsigned contour, unsigned edge) const {
    const Vector3& p = contours[contour][edge].getStart();
    const Ogre::Vector3 local = inverseTransform * Ogre::Vector3(float(p.x), float(p.y), float(p.z));
    return {local.x, local.y};
}

const CBasePolyHedronBuilder::BaseEdge* CRoofBuilder::RoofSideSegment::getContourEdge(unsigned contour,
                                                                                     unsigned edge) const {
    // The pointer leads into the segment's own contours and is good for as long as these are not
    // changed.
    return &contours[contour][edge];
}

namespace {

CPolyContour operated(const CPolyContour& a, gpc_op op, const CPolyContour& b) {
    CPolyContour result;
    // A failed operation counts as an empty result, which the callers then skip like any region
    // with nothing in it.
    if (!a.polygon_oper(op, b, result))
        result.clear();
    return result;
}

double lowestY(const CPolyContour& contour) { return contour.getBounds().origin.y; }

// The plane of a sweep side's part of inverse slope `s` rising from `origin` (x, y in the plane, z
// the sweep's elevation) along a side of direction `d`: X against the edge, Y up the part. Fills
// `toFrame` (sweep space into the plane's) and answers the plane's frame in the coordinates
// where the sweep's elevation e lies at z = zAtStart - e.
Ogre::Matrix4 partFrame(const Precise::Vector2& d, const Vector3& origin, double s, double zAtStart, float* toFrame) {
    // The outlines run clockwise, so the inside lies to the right of the direction: for d = (1, 0)
    // inward is (0, -1).
    const Precise::Vector2 inward(d.y, -d.x);
    const double k = 1.0 / std::sqrt(1.0 + s * s);
    const Vector3 X(-d.x, -d.y, 0.0);
    const Vector3 Y(inward.x * s * k, inward.y * s * k, k);
    // The first two rows measure along X and Y from the origin, and the third passes the elevation
    // through unchanged.
    const float m[16] = {float(X.x), float(X.y), float(X.z), float(-origin.dotProduct(X)),
                         float(Y.x), float(Y.y), float(Y.z), float(-origin.dotProduct(Y)),
                         0, 0, 1, 0, 0, 0, 0, 1};
    std::copy(m, m + 16, toFrame);
    // The sweep climbs while the slab goes down from its outer surface, so heights change sign
    // between the two frames. That is why Y is mirrored in z here, and the third axis is derived
    // from the mirrored Y to keep the frame right-handed.
    const Vector3 o(origin.x, origin.y, zAtStart - origin.z);
    const Vector3 y(Y.x, Y.y, -Y.z);
    const Vector3 z = X.crossProduct(y);
    return Ogre::Matrix4(float(X.x), float(y.x), float(z.x), float(o.x),
                         float(X.y), float(y.y), float(z.y), float(o.y),
                         float(X.z), float(y.z), float(z.z), float(o.z),
                         0, 0, 0, 1);
}

} // namespace

// Sweeps the slab once, upwards, and reads its outline at the elevations set by
// EdgeInfo::initialize: 1 for the outer surface, thickness + 1 for the inner one, then the two
// half steps. The stops must be taken in rising order because the same builder carries on from the
// last one. The edge faces come last, from the sides of the finished sweep.
bool CRoofBuilder::RoofSideSegment::getRoofSegmentFaces(std::vector<CRoofFace>& faces, unsigned segmentIndex,
                                                        bool first, const Ogre::Matrix4& toSide) const {
    // A hole contributes no faces, yet this counts as success so that the side's other segments
    // are still built.
    if (segmentType == EST_Hole)
        return true;
    const double x = inverseSlope;
    const double F = thickness;
    const Ogre::Matrix4 segment = toSide * transform;
    Ogre::Matrix4 down = Ogre::Matrix4::IDENTITY;
    // In the segment's plane z points out of the roof, so the inner surface lies at minus the
    // thickness.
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
        // The last argument is the rise from the segment's base to its highest point. At x = 1 a
        // unit up the slope gains 0.707, so an outline reaching y = 4 gives 2.83.
        add(vertical ? 4 : 2, segment, outer, float(b.getMaxY()) * segment[2][1]);
    }
    CPolyContour c3;
    if (!slab.buildUpSegmentedSidesToElevation(F + 1.0, false) || !slab.getContourForTargetElevation(c3))
        return false;
    // The edges can meet before the full thickness is reached, as on a small sharp piece. There is
    // then no inner surface, but the edge faces swept so far are still wanted.
    if (c3.isEmpty()) {
        appendEdgeFaces(slab, faces, segmentIndex, segment);
        return true;
    }
    CPolyContour X, Y, Z;
    if (x > 0.0) {
        CPolyContour c4;
        if (!slab.buildUpSegmentedSidesToElevation(F + 1.5, false) || !slab.getContourForTargetElevation(c4))
            return false;
        // With boxed ends the eave strip closes in the first half step and the rake strip in the
        // second, so the first difference is the strip under the eaves and the second the one
        // under the rakes.
        if (soffitType == EST_SoffitBoxEnd) {
            Z = operated(c3, GPC_DIFF, c4);
            if (!slab.buildUpSegmentedSidesToElevation(F + 2.0, false) || !slab.getContourForTargetElevation(X))
                return false;
            Y = operated(c4, GPC_DIFF, X);
        } else {
            Y = operated(c3, GPC_DIFF, c4);
            // Where the inner surface lies plumb below the base line, the overhang begins.
            const double t = -F / x;
            // For F = 0.2 and x = 1 the dividing line is y = -0.2. What lies lower is soffit and
            // the rest inner surface. The split is made just for a segment that starts at an eave
            // or on a gable or hole; elsewhere the whole outline stays inner surface.
            if (first && !c4.isEmpty() && t > lowestY(c4)) {
                const CXRect b = c4.getBounds();
                // The rectangle reaches one unit past the outline at the sides and below, so the
                // line at t is the one edge of it that actually cuts.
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
    // A level or boxed soffit replaces the strip by faces hung below it. For the other soffit
    // types the strip stays on the inner surface, following the slope.
    if (!Z.isEmpty() && (soffitType == EST_SoffitHorizontal || soffitType == EST_SoffitBoxEnd)) {
        const CPolyContourAdaptor region(Z);
        SoffitBuilder soffit(region, x, soffitType);
        if (!soffit.getSoffitFaces(faces, segmentIndex, inner))
            return false;
    } else {
        add(10, inner, Z);
    }
    appendEdgeFaces(slab, faces, segmentIndex, segment);
    return true;
}

// Makes a face from the profile parts that lie within the slab's thickness. The first part and the
// last two are aids for the outlines and yield no face: a plain cut has four parts, and of these
// just part 1 becomes one.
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
                // On an eave split in two, part 1 is the fascia and part 2 the level return behind
                // it, hence two kinds for one edge.
                case EEK_EaveBoxEnd: kind = i == 1 ? 6 : 9; break;
                default: break;
                }
                // The part begins where the earlier ones left the edge, moved inwards by their
                // summed run and up by their summed height. Part 0 adds to both sums although it
                // has no face.
                const Vector3 origin(start.x + inward.x * run, start.y + inward.y * run, depth);
                float toFrame[16];
                // The outer surface lies at sweep elevation 1, so passing 1.0 puts it at z = 0 of
                // the segment and the inner one at minus the thickness.
                const Ogre::Matrix4 frame = partFrame(d, origin, s, 1.0, toFrame);
                CRoofFace face;
                face.segment = segmentIndex;
                face.kind = kind;
                if (slab.getSideSegmentContourProjection(n, int(i), toFrame, face.contour) && !face.contour.isEmpty()) {
                    face.transform = segment * frame;
                    faces.push_back(std::move(face));
                }
            }
            run += s * h;
            depth += h;
        }
    }
}

// ---- level soffits ----

CRoofBuilder::SoffitBuilder::SoffitBuilder(const BaseContour& region, double inverseSlope, ESoffitType soffitType)
    : CSimplePolyHedronBuilder(region, 0.0), m_inverseSlope(inverseSlope), m_soffitType(soffitType) {}

// Sets the lean and the face kind of a side by the direction of its edge in the slope's plane,
// where y runs up the slope. An edge too short to have a direction gets no lean.
std::unique_ptr<CBasePolyHedronBuilder::Side>
CRoofBuilder::SoffitBuilder::createNewSide(const Vector3& start, const Vector3& end, const Precise::Vector2& direction,
                                           int, unsigned, unsigned) {
    const double x = m_inverseSlope;
    const double dx = end.x - start.x, dy = end.y - start.y;
    double inverseSlope = 0.0;
    uint32_t kind = 13;
    if (std::abs(dy) < 0.001) {
        // Along the eave. The region runs clockwise, so the edge heading along +x is the one at
        // the wall line: leaning in by 1/x it stands plumb, the box's wall side. The edge at the
        // eave leans in by x and lies level: the soffit itself.
        if (std::abs(dx) >= 0.001) {
            inverseSlope = dx > 0.0 ? 1.0 / x : x;
            kind = dx > 0.0 ? 11 : 13;
        }
    } else {
        // Across the eave: a plumb end.
        const double a = dy * std::abs(x / std::sqrt(1.0 + x * x));
        // This is the lean that makes the end plumb once the slope is tilted; it works out to dx
        // divided by x times the edge's length. An edge straight up the slope gets 0, and one with
        // dx = dy = 1 at x = 1 gets 0.707.
        inverseSlope = dx / std::sqrt(a * a + x * x * (dx * dx + a * a));
        kind = m_soffitType == EST_SoffitBoxEnd ? 8 : 13;
    }
    return std::make_unique<SoffitSide>(start, end, direction, inverseSlope, kind);
}

// Sweeps the strip under an overhang downwards from the inner surface and turns the sides into
// faces. The slope must be positive, since the sides at the wall lean by its reciprocal.
bool CRoofBuilder::SoffitBuilder::getSoffitFaces(std::vector<CRoofFace>& faces, unsigned segmentIndex,
                                                 const Ogre::Matrix4& inner) {
    if (!(m_inverseSlope > 0.0))
        return false;
    addBaseContour(0.0, 0);
    const CXRect bounds = [this] {
        CPolyContour outline;
        getContourForTargetElevation(outline);
        return outline.getBounds();
    }();
    // The wall and eave sides of a strip approach each other by x + 1 / x, at least 2, per unit of
    // height, so at x = 1 a strip 0.6 deep closes after 0.3. The floor keeps the sweep from having
    // no height.
    if (!buildUpSegmentedSidesToElevation(std::max(double(bounds.size.width), 1e-3), false))
        return false;
    const auto& sides = getSides();
    for (unsigned n = 0; n < sides.size(); ++n) {
        const auto* side = dynamic_cast<const SoffitSide*>(sides[n].get());
        if (!side)
            continue;
        // This sweep starts on the inner surface itself, so the frame has z = 0 at elevation 0,
        // unlike the 1 used for the slab's edges.
        float toFrame[16];
        const Ogre::Matrix4 frame =
            partFrame(side->getDirection(), side->getBaseStart(), side->getCurrentInverseSlope(), 0.0, toFrame);
        CRoofFace face;
        face.segment = segmentIndex;
        face.kind = side->getFaceKind();
        if (getSideSegmentContourProjection(n, 0, toFrame, face.contour) && !face.contour.isEmpty()) {
            face.transform = inner * frame;
            faces.push_back(std::move(face));
        }
    }
    return true;
}

// ---- a raised side ----

Ogre::Matrix4 CRoofBuilder::RoofSide::getSegmentTransform(const CBasePolyHedronBuilder::Side& side,
                                                         const Attributes& attributes, unsigned segment) {
    // The side frame: at the base start, X against the base direction, Y level into the roof.
    const Precise::Vector2& d = side.getDirection();
    const Vector3& start = side.getBaseStart();
    // The half turn points X against the base direction, which makes Y the inward direction used
    // by partFrame.
    const float turn = std::atan2(float(d.y), float(d.x)) - 3.1415927f;
    Ogre::Matrix4 frame;
    frame.makeTransform(Ogre::Vector3(float(start.x), float(start.y), float(start.z)), Ogre::Vector3::UNIT_SCALE,
                        Ogre::Quaternion(Ogre::Radian(turn), Ogre::Vector3::UNIT_Z));
    double rise = 0.0, run = 0.0;
    // Segments below lift the start by their height and move it in by their run; gables and holes
    // add height alone. A slope of 1 with height 2 below puts the next segment at run 2, rise 2.
    for (unsigned k = 0; k < segment && k < attributes.size(); ++k) {
        rise += attributes[k].height;
        run += inverseSlopeOf(attributes[k]) * attributes[k].height;
    }
    // The tilt about X is atan2(1, x): 45 degrees for x = 1, and upright for gables, holes and an
    // index past the list.
    const double x = segment < attributes.size() ? inverseSlopeOf(attributes[segment]) : 0.0;
    Ogre::Matrix4 tilt;
    tilt.makeTransform(Ogre::Vector3(0.0f, float(run), float(rise)), Ogre::Vector3::UNIT_SCALE,
                       Ogre::Quaternion(Ogre::Radian(float(std::atan2(1.0, x))), Ogre::Vector3::UNIT_X));
    return frame * tilt;
}

// Takes the attributes as a list parallel to the sweep's sides, so both must have the same length,
// and finds a neighbour's entry by the address of its side.
bool CRoofBuilder::RoofSide::getRoofFaces(std::vector<CRoofFace>& faces, const CRoofAttributes& roof,
                                          const CBasePolyHedronBuilder& sweep,
                                          const std::vector<Attributes>& attributes, unsigned sideIndex,
                                          const Ogre::Matrix4& toSide) {
    faces.clear();
    const auto& sides = sweep.getSides();
    if (sideIndex >= sides.size() || sideIndex >= attributes.size() || attributes[sideIndex].empty() ||
        attributes.size() != sides.size())
        return false;
    const AttributesLookup lookup = [&](const CBasePolyHedronBuilder::Side* s) -> const Attributes* {
        for (size_t i = 0; i < sides.size(); ++i)
            if (sides[i].get() == s)
                return &attributes[i];
        return nullptr;
    };
    return getRoofFaces(faces, roof, *sides[sideIndex], lookup, toSide);
}

// Lays out the segments' planes, walks the chain into outlines, then builds a slab per segment. A
// false result can come after some faces have been added, so the list is usable just when it
// returns true.
bool CRoofBuilder::RoofSide::getRoofFaces(std::vector<CRoofFace>& faces, const CRoofAttributes& roof,
                                          const CBasePolyHedronBuilder::Side& side,
                                          const AttributesLookup& attributesOf, const Ogre::Matrix4& toSide) {
    faces.clear();
    const Attributes* ownAttributes = attributesOf(&side);
    if (!ownAttributes || ownAttributes->empty())
        return false;
    const Attributes& own = *ownAttributes;
    // A neighbour without attributes is replaced by the side's own list so that the walk can go
    // on; the flag then makes the whole call fail before a slab is built.
    bool unknown = false;
    auto listOf = [&](const CBasePolyHedronBuilder::Side* s) -> const Attributes& {
        const Attributes* a = attributesOf(s);
        if (!a || a->empty()) {
            unknown = true;
            return own;
        }
        return *a;
    };
    auto segmentOf = [&](const CBasePolyHedronBuilder::Side* s, int segment) -> const CRoofSideAttributes& {
        const Attributes& a = listOf(s);
        // A segment index outside the neighbour's list is moved to its nearest end, so a hip
        // reaching above the last segment uses that one.
        return a[std::min<size_t>(size_t(std::max(segment, 0)), a.size() - 1)];
    };

    // One slab base per segment, in that segment's plane.
    std::vector<RoofSideSegment> segments(own.size());
    for (unsigned j = 0; j < own.size(); ++j) {
        RoofSideSegment& segment = segments[j];
        segment.soffitType = roof.soffitType;
        segment.segmentType = own[j].type;
        segment.inverseSlope = inverseSlopeOf(own[j]);
        segment.thickness = own[j].thickness;
        segment.transform = getSegmentTransform(side, own, j);
        segment.inverseTransform = segment.transform.inverse();
    }

    using Item = CBasePolyHedronBuilder::Chain::const_iterator;
    const auto& chain = side.getChain();
    // An outline still to be walked: from `first` until `stop`, a join's upper half (walked as
    // the segment's bottom edge) or the other hand of a hip the side touches itself along (not
    // walked); the main walk runs to the chain's end and closes with the eave.
    struct SubContour {
        unsigned segment;
        Item first;
        Item stop;
    };
    std::deque<SubContour> pending{{0, chain.begin(), chain.end()}};
    // An outline can be met from both of its ends. The second meeting takes the waiting entry out,
    // identified by segment, start and stop, so that it is not walked twice.
    auto dropPending = [&pending](unsigned segment, Item first, Item stop) {
        for (auto it = pending.begin(); it != pending.end(); ++it)
            if (it->segment == segment && it->first == first && it->stop == stop) {
                pending.erase(it);
                return true;
            }
        return false;
    };
    auto hipEdge = [&](const CBasePolyHedronBuilder::SideEdge& item) {
        const CBasePolyHedronBuilder::Hip& hip = *item.hip;
        const CRoofSideAttributes& left = segmentOf(hip.sideL, hip.segmentL);
        const CRoofSideAttributes& right = segmentOf(hip.sideR, hip.segmentR);
        HipEdge h;
        // Direction and length are multiplied because the direction need not be a unit vector. A
        // hip of about a thousandth of a unit or less gets no rake and is mitred.
        h.hasLength = hip.direction.squaredLength() * hip.length * hip.length > 1e-6;
        h.reversed = hip.reversed;
        h.ownIsRight = item.kind == 2;
        h.normalL = hip.sideL->getNormalForInverseSlope(inverseSlopeOf(left));
        h.normalR = hip.sideR->getNormalForInverseSlope(inverseSlopeOf(right));
        h.typeL = left.type;
        h.typeR = right.type;
        h.thicknessL = left.thickness;
        h.thicknessR = right.thickness;
        const CBasePolyHedronBuilder::Side* other = h.ownIsRight ? hip.sideL : hip.sideR;
        const Attributes& otherAttributes = listOf(other);
        const int otherSegment = h.ownIsRight ? hip.segmentL : hip.segmentR;
        // The slope at a rake takes its overhang from the neighbour beyond the hip, looked up
        // through the run of gables and holes below the neighbour's segment.
        h.otherOverhang = chainedOverhang(
            otherAttributes, unsigned(std::min<size_t>(size_t(std::max(otherSegment, 0)), otherAttributes.size() - 1)));
        return getHipEdgeParameters(roof, h);
    };
    // Every item is walked a bounded number of times; a chain the rules cannot close fails.
    size_t budget = 4 * (chain.size() + 1) * (own.size() + 1);
    while (!pending.empty()) {
        const SubContour sub = pending.front();
        pending.pop_front();
        // A crease at the top of the last segment would queue an outline for a segment without
        // attributes, and the call fails here.
        if (sub.segment >= segments.size())
            return false;
        const unsigned j = sub.segment;
        auto& edges = segments[j].addContour();
        Item item = sub.first;
        for (;;) {
            if (budget-- == 0)
                return false;
            if (item == chain.end()) {
                // Just the main walk may run off the chain; an outline set aside that has missed
                // its stop cannot be closed.
                if (sub.stop != chain.end())
                    return false;
                // The main walk closes along the eave, from the last item's end to its start.
                edges.emplace_back(getEaveEdgeParameters(roof, own, 0), 0, side.getBaseStart());
                break;
            }
            const bool atStop = item == sub.stop;
            if (atStop && item->kind != 5)
                break; // the other hand of a self-touching hip closes the ring
            const Vector3 start = side.itemPt0(item);
            // This kind takes a fixed cut that depends on neither the attributes nor a neighbour.
            if (item->kind == 1) {
                edges.emplace_back(EdgeBasicInfo{EEK_Cut, 0.0, 0.0, 1.0, -1.0}, int32_t(j), start);
            } else if (item->kind == 2 || item->kind == 3) {
                const CBasePolyHedronBuilder::Hip& hip = *item->hip;
                if (hip.sideL == hip.sideR && hip.segmentL == hip.segmentR) {
                    // The side touches itself along this hip: the part beyond it is an outline of
                    // its own, unless that outline was already set aside from the other hand.
                    const Item partner = item->kind == 2 ? Item(hip.itemL) : Item(hip.itemR);
                    // If the part beyond the hip was set aside earlier, the walk is already inside
                    // it from the other hand and the entry is dropped; otherwise it is queued.
                    // Either way the walk jumps past the partner, and the hip gives this outline
                    // no edge.
                    if (!dropPending(j, std::next(partner), item))
                        pending.push_back({j, std::next(item), partner});
                    item = std::next(partner);
                    continue;
                }
                // A hip of practically no length would give an edge whose two ends coincide, so it
                // is left out and the next item supplies the corner.
                if (hip.direction.squaredLength() * hip.length * hip.length > 1e-12)
                    edges.emplace_back(hipEdge(*item), int32_t(j), start);
            } else if (item->kind == 4) {
                // Leaving the segment at a crease: its top edge; the part above is the next
                // segment's, and this walk goes on past the join's upper half.
                edges.emplace_back(getTopSegmentEdgeParameters(roof, own, j), int32_t(j), start);
                // The chain between the two halves of the join belongs to the segment above. It is
                // queued with the upper half as its stop, where it receives its bottom edge and
                // closes.
                const Item upper = item->join->upper;
                pending.push_back({j + 1, std::next(item), upper});
                item = std::next(upper);
                continue;
            } else if (item->kind == 5) {
                // Entering the segment from below: its bottom edge.
                edges.emplace_back(getBottomSegmentEdgeParameters(roof, own, j), int32_t(j), start);
                if (atStop)
                    break;
                // A ring of this segment reaching down to another crease: the outline that join
                // set aside is this one.
                const Item lower = item->join->lower;
                dropPending(j, std::next(lower), item);
                item = std::next(lower);
                continue;
            }
            ++item;
        }
    }
    if (unknown)
        return false;
    for (unsigned j = 0; j < segments.size(); ++j) {
        if (segments[j].contours.empty())
            continue;
        // True for a segment that starts at the side's eave or above a gable or hole;
        // getRoofSegmentFaces may then split off the strip under the overhang.
        const bool first = j == 0 || !isSlope(own[j - 1]);
        if (!segments[j].getRoofSegmentFaces(faces, j, first, toSide))
            return false;
    }
    return true;
}

} // namespace zelkcore
