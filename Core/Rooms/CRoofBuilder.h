#pragma once

#include "Core/Foundation/Geometry/PreciseVector3.h"
#include "Core/Geometry/CPolyHedronBuilder.h"
#include "Core/Rooms/CRoofAttributes.h"
#include "Core/Rooms/CRoofFace.h"
#include "Core/Rooms/CRoofSideAttributes.h"

#include <OgreMatrix4.h>

#include <utility>
#include <vector>

namespace zelkcore {

// Raises the sides of a roof and turns each into the faces of a solid slab. So far it holds the
// rules that give every outline edge of a side's segment its profile through the slab.
class CRoofBuilder {
public:
    // Profile kinds of an outline edge.
    enum EEdgeKind : int32_t {
        EEK_Cut = 0,         // hip, valley, segment joint, top edge, bottom of an upper segment
        EEK_Vertical = 1,    // edge of a gable or hole segment
        EEK_EavePlumb = 2,   // eave with a plumb fascia and a level cut (soffit simple or horizontal)
        EEK_EaveSquare = 3,  // eave with a square fascia and a level cut (soffit basic)
        EEK_Rake = 4,        // sloped segment beside a gable
        EEK_EaveBoxEnd = 5,  // eave of a box-end soffit
        EEK_RakeBoxEnd = 6,  // rake of a box-end soffit
    };

    // How an edge rises into the slab: outward by `overhang` in the first unit of depth, then
    // through the slab of `thickness` with the cut's inverse slope, a fascia of `fasciaHeight`
    // (-1: none) first where there is one.
    struct EdgeBasicInfo {
        int32_t kind = EEK_Cut;
        double overhang = 0.0;       // A
        double cutInverseSlope = 0.0; // E, relative to the segment plane; negative leans outward
        double thickness = 1.0;      // F
        double fasciaHeight = -1.0;  // B
    };

    // One outline edge of a segment with its profile: up to five (inverse slope, height) parts
    // from depth 0, one unit above the outer surface, computed once on first use. The outer
    // surface lies at depth 1 and the inner one at F + 1.
    class EdgeInfo : public CBasePolyHedronBuilder::BaseEdge, public EdgeBasicInfo {
    public:
        EdgeInfo() = default;
        EdgeInfo(const EdgeBasicInfo& info, int32_t segment, const Precise::Vector3& start)
            : EdgeBasicInfo(info), m_segment(segment), m_start(start) {}

        unsigned getSegmentsCount() const override;
        std::pair<double, double> getSegmentInverseSlopeAndHeight(unsigned part) const override;
        int32_t getSegment() const { return m_segment; }
        const Precise::Vector3& getStart() const { return m_start; }

    private:
        void initialize() const;

        int32_t m_segment = 0;
        Precise::Vector3 m_start;
        mutable std::pair<double, double> m_parts[5] = {};
        mutable unsigned m_partsCount = 0;
        mutable bool m_initialized = false;
    };

    using Attributes = std::vector<CRoofSideAttributes>;

    // A hip as one of its two sides sees it, for the hip rule.
    struct HipEdge {
        bool hasLength = true;
        bool reversed = false;
        bool ownIsRight = false; // the side being walked is the hip's right side
        Precise::Vector3 normalL, normalR; // unit plane normals at the two segments
        ESegmentType typeL = EST_Slope, typeR = EST_Slope;
        double thicknessL = 0.15, thicknessR = 0.15;
        double otherOverhang = 0.5; // the overhang chain's value on the other side's segment
    };

    // One segment of one side as the base of the slab sweep: its outlines in roof coordinates,
    // each edge with its profile, and the transform from the segment's plane (x along the eave,
    // y up the slope, z out of the outer surface) into roof coordinates. Outlines run clockwise
    // in the segment plane.
    class RoofSideSegment : public CBasePolyHedronBuilder::BaseContour {
    public:
        ESoffitType soffitType = EST_SoffitSimple;
        ESegmentType segmentType = EST_Slope;
        double inverseSlope = 1.0; // 0 unless a slope
        double thickness = 0.15;
        Ogre::Matrix4 transform = Ogre::Matrix4::IDENTITY;
        Ogre::Matrix4 inverseTransform = Ogre::Matrix4::IDENTITY;
        std::vector<std::vector<EdgeInfo>> contours;

        std::vector<EdgeInfo>& addContour() { return contours.emplace_back(); }

        unsigned getContoursCount() const override { return unsigned(contours.size()); }
        unsigned getContourEdgeCount(unsigned contour) const override;
        Precise::Vector2 getContourEdgePt0(unsigned contour, unsigned edge) const override;
        bool areContourEdgeSidesSegmented() const override { return true; }
        const CBasePolyHedronBuilder::BaseEdge* getContourEdge(unsigned contour, unsigned edge) const override;

        // Appends the outer and inner surfaces, the underside strip and the soffit of the
        // segment, `toSide` carrying roof coordinates into the side's; `first` when no slope lies
        // below. False when the slab sweep failed.
        bool getRoofSegmentFaces(std::vector<CRoofFace>& faces, unsigned segmentIndex, bool first,
                                 const Ogre::Matrix4& toSide) const;

    private:
        // The cut, fascia and edge faces: each outline edge's profile parts through the slab.
        void appendEdgeFaces(const CSimplePolyHedronBuilder& slab, std::vector<CRoofFace>& faces, unsigned segmentIndex,
                             const Ogre::Matrix4& segment) const;
    };

    // One raised side of the roof sweep turned into the faces of its slab. So far for sides that
    // keep one segment up to where they end (no crease).
    class RoofSide {
    public:
        // The faces of side `sideIndex` of the finished `sweep`, whose sides carry the segment
        // attributes `attributes` (one list per side, in the sweep's order); `toSide` carries
        // roof coordinates into the side's. False for a side that changes slope, or when a slab
        // sweep fails.
        static bool getRoofFaces(std::vector<CRoofFace>& faces, const CRoofAttributes& roof,
                                 const CBasePolyHedronBuilder& sweep, const std::vector<Attributes>& attributes,
                                 unsigned sideIndex, const Ogre::Matrix4& toSide);
        // The transform from segment j's plane into roof coordinates.
        static Ogre::Matrix4 getSegmentTransform(const CBasePolyHedronBuilder::Side& side, const Attributes& attributes,
                                                 unsigned segment);
    };

    static EdgeBasicInfo getHipEdgeParameters(const CRoofAttributes& roof, const HipEdge& hip);
    static EdgeBasicInfo getTopSegmentEdgeParameters(const CRoofAttributes& roof, const Attributes& attributes,
                                                     unsigned index);
    static EdgeBasicInfo getBottomSegmentEdgeParameters(const CRoofAttributes& roof, const Attributes& attributes,
                                                        unsigned index);
    static EdgeBasicInfo getEaveEdgeParameters(const CRoofAttributes& roof, const Attributes& attributes,
                                               unsigned index);
    static double getInverseSlopeForSegmentsJoin(double leftInverseSlope, double leftThickness,
                                                 double rightInverseSlope, double rightThickness, bool right);
    static double getInverseSlopeForPlanesJoin(const Precise::Vector3& leftNormal, double leftThickness,
                                               const Precise::Vector3& rightNormal, double rightThickness,
                                               bool reversed, bool right);
};

} // namespace zelkcore
