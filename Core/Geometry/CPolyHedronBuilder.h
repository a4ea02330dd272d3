#pragma once

#include "Core/Foundation/Geometry/PrecisePlane.h"
#include "Core/Foundation/Geometry/PreciseVector2.h"
#include "Core/Foundation/Geometry/PreciseVector3.h"

#include <list>
#include <memory>
#include <utility>
#include <vector>

namespace zelkcore {

class CPolyContour;

// Raises sloped planar sides from closed base outlines, the way a roof rises from a storey
// outline. Every base edge carries a plane leaning inward by its inverse slope (horizontal run per
// unit of rise; 0 is vertical). The sweep keeps the moving outline as rings of active edges
// separated by hips, the lines where neighbouring side planes meet; an active edge shrinking to a
// point (collapse) or a hip running into another side's plane inside its active edge (split) are
// the events that change the outline. A side may change its slope at given heights: each crease
// becomes a join. The interior of every base outline lies to the right of its edges.
class CBasePolyHedronBuilder {
public:
    class Side;
    struct Hip;
    struct ActiveEdge;
    struct Join;

    // One base edge as the caller describes it.
    class BaseEdge {
    public:
        virtual ~BaseEdge() = default;
        virtual unsigned getBasicPriority() const { return 0; }
        virtual unsigned getSegmentsCount() const = 0;
        // The inverse slope of the segment and its height.
        virtual std::pair<double, double> getSegmentInverseSlopeAndHeight(unsigned segment) const = 0;
    };

    // The outlines the builder raises.
    class BaseContour {
    public:
        virtual ~BaseContour() = default;
        virtual unsigned getContoursCount() const = 0;
        virtual unsigned getContourEdgeCount(unsigned contour) const = 0;
        virtual Precise::Vector2 getContourEdgePt0(unsigned contour, unsigned edge) const = 0;
        virtual bool areContourEdgeSidesSegmented() const = 0;
        virtual const BaseEdge* getContourEdge(unsigned contour, unsigned edge) const = 0;
    };

    // One item of a side's chain, the boundary of its face above the base edge. Kinds: 0 a
    // placeholder of a new side, 1 an active edge, 2 a hip rising along the side (the side is its
    // sideR), 3 a hip descending along it (the side is its sideL), 4 and 5 the lower and upper
    // half of a join.
    struct SideEdge {
        int kind = 0;
        Hip* hip = nullptr;
        ActiveEdge* edge = nullptr;
        Join* join = nullptr;
    };
    using Chain = std::list<SideEdge>;

    class Side {
    public:
        Side(const BaseEdge* edge, const Precise::Vector3& start, const Precise::Vector3& end,
             const Precise::Vector2& direction, double inverseSlope);
        virtual ~Side() = default;

        virtual bool isSegmented() const { return false; }
        virtual unsigned getSegmentsCount() const { return 1; }
        // The run and the height of one segment.
        virtual std::pair<double, double> getSegmentSizeNZ(unsigned segment) const;
        // Adds (elevation, this) for every slope change in [from, to).
        virtual void collectSegmentSwitchingPoints(std::vector<std::pair<double, Side*>>& list, double from,
                                                   double to);

        const BaseEdge* getBaseEdge() const { return m_edge; }
        const Precise::Vector3& getBaseStart() const { return m_start; }
        const Precise::Vector3& getBaseEnd() const { return m_end; }
        const Precise::Vector2& getDirection() const { return m_direction; }
        int getCurrentSegment() const { return m_segment; }
        double getCurrentInverseSlope() const { return m_inverseSlope; }
        const Precise::Plane& getCurrentPlane() const;
        Precise::Vector3 getNormalForInverseSlope(double inverseSlope) const;
        double getCurrentPriority() const;
        const Chain& getChain() const { return m_chain; }

        // The points and the segment of one chain item.
        Precise::Vector3 itemPt0(Chain::const_iterator item) const;
        Precise::Vector3 itemPt1(Chain::const_iterator item) const;
        int itemSegment(Chain::const_iterator item) const;

    protected:
        friend class CBasePolyHedronBuilder;
        void setSlope(double inverseSlope, const Precise::Vector3& through);

        const BaseEdge* m_edge;
        Precise::Vector3 m_start;
        Precise::Vector3 m_end;
        Precise::Vector2 m_direction;
        int m_segment = 0;
        double m_inverseSlope = 0.0;
        Precise::Plane m_plane;
        Chain m_chain;
    };

    class SegmentedSide : public Side {
    public:
        using Side::Side;
        bool isSegmented() const override { return true; }
        unsigned getSegmentsCount() const override;
        std::pair<double, double> getSegmentSizeNZ(unsigned segment) const override;
        void collectSegmentSwitchingPoints(std::vector<std::pair<double, Side*>>& list, double from,
                                           double to) override;
        Precise::Vector3 getCurrentSegmentStartXYZ() const;
        void switchCurrentSegment();
    };

    struct Hip {
        Side* sideL = nullptr;
        Side* sideR = nullptr;
        int segmentL = 0;
        int segmentR = 0;
        Precise::Vector3 origin;
        Precise::Vector3 direction;
        bool reversed = false; // direction runs against nL x nR
        bool convex = false;   // rises from a convex corner of the outline (nL x nR points up)
        double length = 0.0;
        // Its items in the chains of sideR (kind 2) and sideL (kind 3).
        Chain::iterator itemR;
        Chain::iterator itemL;
        // The active edges it bounds while it grows: of sideL ending at it, of sideR starting at it.
        ActiveEdge* edgeL = nullptr;
        ActiveEdge* edgeR = nullptr;

        Precise::Vector3 pt(double t) const { return origin + direction * t; }
        Precise::Vector3 pt1() const { return pt(length); }
    };

    struct ActiveEdge {
        Side* side = nullptr;
        Hip* left = nullptr;  // its kind-2 end
        Hip* right = nullptr; // its kind-3 end
        Chain::iterator item;
        bool alive = true;
    };

    struct Join {
        Side* side = nullptr;
        Chain::iterator lower;
        Chain::iterator upper;
    };

    struct CollapseParams {
        ActiveEdge* edge = nullptr;
        Precise::Vector3 convergencePoint;
        double hipLengthL = 0.0;
        double hipLengthR = 0.0;
    };

    struct SplittingParams {
        ActiveEdge* edge = nullptr;
        Precise::Vector3 point;
        Precise::Vector3 leftDirection;
        Precise::Vector3 rightDirection;
        double splittingHipLength = 0.0;
        Hip* hip = nullptr;
    };

    enum CollisionType { CT_None = 0, CT_Collapse = 1, CT_Split = 2 };

    // A stage that still finds an event at this step gives up.
    static constexpr int kMaxStepsPerStage = 1000;

    explicit CBasePolyHedronBuilder(double baseElevation);
    virtual ~CBasePolyHedronBuilder();
    CBasePolyHedronBuilder(const CBasePolyHedronBuilder&) = delete;
    CBasePolyHedronBuilder& operator=(const CBasePolyHedronBuilder&) = delete;

    virtual void collectSegmentSwitchingPoints(std::vector<std::pair<double, Side*>>& list, double from, double to);

    // Adds every usable outline of `contour` at one elevation; `tag` reaches createNewSide.
    void addBaseContour(const BaseContour& contour, double baseElevation, int tag);
    // Sweeps up to `target`; with `stayLevelWhenVertical` the last stage does not rise once every
    // remaining side is vertical. False when a stage needed too many steps.
    bool buildUpSegmentedSidesToElevation(double target, bool stayLevelWhenVertical);
    void checkActiveEdges() const {}

    double getCurrentElevation() const { return m_currentElevation; }
    const std::vector<std::unique_ptr<Side>>& getSides() const { return m_sides; }
    std::size_t getActiveEdgesCount() const;

    // The first two rows of a row-major 4x4 matrix applied to a point, in double.
    static Precise::Vector2 projectVector(const float* matrix, const Precise::Vector3& point);

protected:
    virtual std::unique_ptr<Side> createNewSide(const Precise::Vector3& start, const Precise::Vector3& end,
                                                const Precise::Vector2& direction, int tag, unsigned contour,
                                                unsigned edge) = 0;

    void addSimpleBaseContour(const std::vector<std::pair<Precise::Vector3, unsigned>>& vertices, int tag,
                              unsigned contour);
    Hip* createNewHip(Side* sideL, Side* sideR, const Precise::Vector3& origin);
    // A hip along a given line instead of the planes' intersection, as along the foot of a
    // dormer's front.
    Hip* createNewHip(Side* sideL, Side* sideR, const Precise::Vector3& origin, const Precise::Vector3& direction,
                      bool reversed);
    // Puts a hip at the start (`first`: the side is its right side) or the end (its left side) of
    // a side's chain, before the side has an active edge.
    void attachInitialHip(Side* side, Hip* hip, bool first);
    // Cuts the active edge in two between `hipL`, which ends its left part, and `hipR`, which
    // starts the new right part; answers the right part.
    ActiveEdge* splitByHips(ActiveEdge* edge, Hip* hipL, Hip* hipR);
    ActiveEdge* createAndAttachInitialActiveEdge(Side* side);
    void createAndAttachNewJoin(ActiveEdge* edge);
    void destroyActiveEdge(ActiveEdge* edge);
    void elongateActiveHipsToElevation(double elevation);
    void createNewHipsForNewSideSegments();
    // The item at the edge's right end becomes `hip` (kind 3), and at its left end (kind 2).
    void appendHip(ActiveEdge* edge, Hip* hip);
    void prependHip(ActiveEdge* edge, Hip* hip);

    CollisionType buildUpSidesToFirstCollision(double target, bool stayLevelWhenVertical);
    bool isActiveEdgeCollapsing(ActiveEdge* edge, CollapseParams& params) const;
    bool isActiveEdgeSplittedByHip(ActiveEdge* edge, Hip* hip, SplittingParams& params) const;
    void performActiveEdgeCollapse(const CollapseParams& params);
    void performActiveEdgeSplitting(const SplittingParams& params);
    Precise::Vector3 getSidesIntersection(const Side* sideL, const Side* sideR, bool& reversed, bool& convex) const;

    // The outline at the current elevation; rings in the order of the active-edge list.
    void collectContourForTargetElevation(CPolyContour& contour) const;
    // The face of one slope segment of one side, projected by `matrix`.
    bool collectSideSegmentContourProjection(unsigned side, int segment, const float* matrix,
                                             CPolyContour& contour) const;

    double m_currentElevation;
    std::list<std::unique_ptr<Hip>> m_hips;
    std::list<std::unique_ptr<Join>> m_joins;
    std::list<std::unique_ptr<ActiveEdge>> m_activeEdges;
    std::vector<std::unique_ptr<Side>> m_sides;
};

// A base contour over a CPolyContour: its contours, each vertex starting an edge, no segmented
// sides and no edge objects; for builders whose own createNewSide knows the slopes.
class CPolyContourAdaptor : public CBasePolyHedronBuilder::BaseContour {
public:
    explicit CPolyContourAdaptor(const CPolyContour& contour) : m_contour(contour) {}
    unsigned getContoursCount() const override;
    unsigned getContourEdgeCount(unsigned contour) const override;
    Precise::Vector2 getContourEdgePt0(unsigned contour, unsigned edge) const override;
    bool areContourEdgeSidesSegmented() const override { return false; }
    const CBasePolyHedronBuilder::BaseEdge* getContourEdge(unsigned, unsigned) const override { return nullptr; }

private:
    const CPolyContour& m_contour;
};

// The ready-to-use builder: every side takes its slopes from the edge of the base contour.
class CSimplePolyHedronBuilder : public CBasePolyHedronBuilder {
public:
    CSimplePolyHedronBuilder(const BaseContour& contour, double baseElevation);

    void addBaseContour(double baseElevation, int tag) { CBasePolyHedronBuilder::addBaseContour(m_contour, baseElevation, tag); }
    using CBasePolyHedronBuilder::addBaseContour;

    bool getContourForTargetElevation(CPolyContour& contour) const;
    bool getSideSegmentContourProjection(unsigned side, int segment, const float* matrix, CPolyContour& contour) const;

protected:
    std::unique_ptr<Side> createNewSide(const Precise::Vector3& start, const Precise::Vector3& end,
                                        const Precise::Vector2& direction, int tag, unsigned contour,
                                        unsigned edge) override;

    const BaseContour& m_contour;
};

} // namespace zelkcore
