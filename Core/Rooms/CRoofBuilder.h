#pragma once

#include "Core/Foundation/Geometry/PreciseVector3.h"
#include "Core/Geometry/CPolyHedronBuilder.h"
#include "Core/Rooms/CRoofAttributes.h"
#include "Core/Rooms/CRoofFace.h"
#include "Core/Rooms/CRoofSideAttributes.h"

#include <OgreMatrix4.h>

#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zelkcore {

class CCommands;
class CPolyContour;
class CProduct;
class CRoof;
class CRoofDormer;
class CRoofSide;
struct CXRect;
template <class T> class CObjPointer;

// Raises the sides of a roof from one closed plan contour, each side rising with the segments of
// the side of the roof being rebuilt that lay along its edge, and turns each into the faces of a
// solid slab; the finished sides become the roof's roof sides.
class CRoofBuilder : public CBasePolyHedronBuilder {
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

    // A level soffit box under the overhang: a sweep over one soffit region of a segment, in the
    // segment's plane, away from the slab. Edges along the eave become the soffit's level face
    // and the box's wall-side face; the others its ends.
    class SoffitBuilder : public CSimplePolyHedronBuilder {
    public:
        class SoffitSide : public CBasePolyHedronBuilder::Side {
        public:
            SoffitSide(const Precise::Vector3& start, const Precise::Vector3& end, const Precise::Vector2& direction,
                       double inverseSlope, uint32_t faceKind)
                : Side(nullptr, start, end, direction, inverseSlope), m_faceKind(faceKind) {}
            uint32_t getFaceKind() const { return m_faceKind; }

        private:
            uint32_t m_faceKind;
        };

        SoffitBuilder(const BaseContour& region, double inverseSlope, ESoffitType soffitType);
        // Raises the region and appends a face for every side, `inner` carrying the inner
        // surface's frame into the side's. False when the sweep failed.
        bool getSoffitFaces(std::vector<CRoofFace>& faces, unsigned segmentIndex, const Ogre::Matrix4& inner);

    protected:
        std::unique_ptr<Side> createNewSide(const Precise::Vector3& start, const Precise::Vector3& end,
                                            const Precise::Vector2& direction, int tag, unsigned contour,
                                            unsigned edge) override;

    private:
        double m_inverseSlope;
        ESoffitType m_soffitType;
    };

    // One side of the sweep: it rises with a list of segment attributes, owned elsewhere (by a
    // binding, or one of the default lists), and remembers the roof side they came from.
    class RoofSide : public CBasePolyHedronBuilder::SegmentedSide {
    public:
        RoofSide(const Precise::Vector3& start, const Precise::Vector3& end, const Precise::Vector2& direction,
                 const Attributes* attributes, CRoofSide* source, bool dormer);

        const Attributes& getAttributes() const { return *m_edge.attributes; }
        CRoofSide* getSource() const { return m_source; }
        bool isDormerSide() const { return m_dormer; }

        // The faces of side `sideIndex` of the finished `sweep`, whose sides carry the segment
        // attributes `attributes` (one list per side, in the sweep's order); `toSide` carries
        // roof coordinates into the side's. The side's boundary is walked segment by segment,
        // across its creases. False when the boundary cannot be walked or a slab sweep fails.
        static bool getRoofFaces(std::vector<CRoofFace>& faces, const CRoofAttributes& roof,
                                 const CBasePolyHedronBuilder& sweep, const std::vector<Attributes>& attributes,
                                 unsigned sideIndex, const Ogre::Matrix4& toSide);
        // The same for one side, `attributesOf` answering the segments of every side its chain
        // meets (null for none), dormer sides among them.
        using AttributesLookup = std::function<const Attributes*(const CBasePolyHedronBuilder::Side*)>;
        static bool getRoofFaces(std::vector<CRoofFace>& faces, const CRoofAttributes& roof,
                                 const CBasePolyHedronBuilder::Side& side, const AttributesLookup& attributesOf,
                                 const Ogre::Matrix4& toSide);
        // The transform from segment j's plane into roof coordinates.
        static Ogre::Matrix4 getSegmentTransform(const CBasePolyHedronBuilder::Side& side, const Attributes& attributes,
                                                 unsigned segment);

    private:
        // The side as the sweep's base edge: a gable or hole segment stands vertical.
        struct Edge : CBasePolyHedronBuilder::BaseEdge {
            const Attributes* attributes = nullptr;
            bool dormer = false;
            unsigned getBasicPriority() const override { return dormer ? 0u : 1u; }
            unsigned getSegmentsCount() const override { return unsigned(attributes->size()); }
            std::pair<double, double> getSegmentInverseSlopeAndHeight(unsigned segment) const override;
        };
        Edge m_edge;
        CRoofSide* m_source;
        bool m_dormer;
    };

    // One roof side of the roof being rebuilt: its segments and its base line.
    struct AttributesBinding {
        CRoofSide* side = nullptr;
        Attributes attributes;
        Ogre::Vector3 start = Ogre::Vector3::ZERO;
        Ogre::Vector3 end = Ogre::Vector3::ZERO;
        void transform(const Ogre::Matrix4& matrix);
    };

    // One dormer of the roof being rebuilt: where it stands, its size and the segments of its
    // three sides (the cheek at the right end, the front, the cheek at the left end), and once
    // inserted where its product is to stand and the three sides raised for it.
    struct Dormer {
        explicit Dormer(const CRoofDormer* dormer);
        Dormer(const Dormer&) = delete;
        Dormer& operator=(const Dormer&) = delete;
        ~Dormer();

        // The segments of the dormer's side with that roof index, else one gable for the front
        // and one slope for a cheek.
        static const Attributes& getDormerSideAttributes(const CRoofDormer* dormer, unsigned index);
        CRoofSide* getSideSource(unsigned index) const;

        // Where the dormer fits on the wavefront: the active edge it stands on, the foot of its
        // reference point on that edge and the two ends of its front.
        struct InsertionParams {
            ActiveEdge* edge = nullptr;
            Precise::Vector3 point, left, right;
        };
        bool getInsertionParams(const std::list<std::unique_ptr<ActiveEdge>>& activeEdges,
                                InsertionParams& params) const;

        CRoofDormer* source = nullptr;
        bool inOperation = false;
        Ogre::Vector3 reference = Ogre::Vector3::ZERO;
        double halfWidth = 0.5;
        double leftTilt = 0.0;
        double rightTilt = 0.0;
        Attributes attributes[3];
        bool inserted = false;
        Precise::Vector3 insertionPoint;
        double angle = 0.0;
        std::unique_ptr<RoofSide> sides[3];
    };

    // What the builder knows of the roof being rebuilt.
    class AttributesMatcher {
    public:
        AttributesMatcher(const CRoof* roof, const Ogre::Matrix4* transform);
        void registerRoofSideAttributes(const CRoofSide* side);
        void registerRoofDormerAttributes(const CRoofDormer* dormer);
        // The dormers by the height of their reference points, lowest first.
        std::vector<std::unique_ptr<Dormer>>& getDormers() { return m_dormers; }
        const std::vector<std::unique_ptr<Dormer>>& getDormers() const { return m_dormers; }
        // The binding the edge from p0 to p1 takes its segments from: the nearest, an edge
        // running against a binding penalised; null without bindings.
        const AttributesBinding* matchRoofSideAttributes(const Precise::Vector3& p0, const Precise::Vector3& p1) const;
        const std::deque<AttributesBinding>& getBindings() const { return m_bindings; }

    private:
        std::deque<AttributesBinding> m_bindings;
        std::vector<std::unique_ptr<Dormer>> m_dormers;
    };

    // Raises every side of `contour` (in roof coordinates) from `baseElevation` up to
    // `maxElevation`, taking segments from `sourceRoof`'s sides, whose plan `transform` carries
    // onto the contour when given. `succeeded` tells whether the sweep finished.
    CRoofBuilder(const CPolyContour* contour, float baseElevation, float maxElevation, const CRoof* sourceRoof,
                 const Ogre::Matrix4* transform);
    ~CRoofBuilder() override;
    bool succeeded() const { return m_succeeded; }

    // The products the roof holds afterwards, the sides in builder order. With `keepExisting`
    // each source side is updated in place (once) through `commands`, recording only changes;
    // other sides are new and not yet inserted.
    std::vector<CObjPointer<CProduct>> getRoofProducts(CRoof* roof, bool keepExisting, CCommands* commands);
    CObjPointer<CRoofSide> createCRoofSide(CRoof* roof, CRoofSide* existing, const RoofSide& side, int roofIndex,
                                           CCommands* commands);

    // Carries a template roof with plan bounds `templateBounds` onto a contour with bounds
    // `contourBounds`: centre onto centre, scaled to its width and depth (a factor of a size near
    // zero is 1) and in height by their mean, turned by `orientation`.
    static Ogre::Matrix4 getTemplateTransform(const CXRect& templateBounds, const CXRect& contourBounds,
                                              const Ogre::Quaternion& orientation);

    // The segments of an edge no roof side matches: one default slope.
    static const Attributes& fallbackAttributes();
    // A dormer's default front (one gable) and cheek (one slope).
    static const Attributes& defaultGableAttr();
    static const Attributes& defaultSideAttr();

    // Cuts a dormer into the wavefront at the current elevation; false when it fits on no edge.
    bool insertDormer(Dormer* dormer);
    // The switching points of the sweep's sides and of every inserted dormer's sides.
    void collectSegmentSwitchingPoints(std::vector<std::pair<double, Side*>>& list, double from, double to) override;
    const std::vector<std::unique_ptr<Dormer>>& getDormers() const { return m_matcher.getDormers(); }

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

protected:
    std::unique_ptr<Side> createNewSide(const Precise::Vector3& start, const Precise::Vector3& end,
                                        const Precise::Vector2& direction, int tag, unsigned contour,
                                        unsigned edge) override;

private:
    // The segments of a side of this sweep or of one of its dormers; null for another.
    const Attributes* attributesOf(const CBasePolyHedronBuilder::Side* side) const;
    // A dormer made after a template's gets clones of its panels, hosted on the same sides.
    static void cloneDormerPanels(const CRoofDormer& from, CRoofDormer& to, CCommands* commands);
    CObjPointer<CRoofSide> createCRoofSide(CRoof* roof, CRoofSide* existing, const RoofSide& side, int roofIndex,
                                           CCommands* commands, const Ogre::Matrix4& toRoof);

    AttributesMatcher m_matcher;
    CRoofAttributes m_roofAttributes;
    bool m_succeeded = false;
};

} // namespace zelkcore
