#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Walls/CalculateArcWall.h"

#include <memory>
#include <vector>

namespace zelkcore {

class CProject;
class CWall;
class CXBezierPath;

// One continuous arc-wall edit (a slider dragged in the inspector): the begin step removes the
// edited walls inside an undo group, each value recomputes the arc and shows its outline, and the
// end step makes the new segments and closes the group, or rolls it back when none was made.
class ArcWallModificator {
public:
    enum ModificationType : int {
        None = 0,
        // The value is the signed central angle in radians (positive bulges left).
        MakeArcWall = 1,
        EditArcWallGeometry = 2,
        // The value is a fraction from 0 to 1 that sets the precision.
        ChangeArcWallSegmentation = 3,
    };

    ArcWallModificator(CProject* project, ModificationType type, bool showPreview);
    ArcWallModificator(const ArcWallModificator&) = delete;
    ArcWallModificator& operator=(const ArcWallModificator&) = delete;
    ~ArcWallModificator();

    void startModificationOperation();
    void continueModificationOperation(float value);
    void constructArcWall();
    void endModificationOperation();
    // An edit dropped before its end step would leave its group open and the edited walls
    // removed: this rolls it back, leaving no undo step.
    void abandonModificationOperation();
    // Clamped to 0.0075..0.075; the segment limit follows.
    void setArcWallPrecision(float precision);
    // The whole edit of a straight wall into an arc in one call, without preview.
    static void createArcWallFromWall(CProject* project, const CObjPointer<CWall>& wall, float angle, float precision);

    bool isStarted() const { return m_started; }
    const std::vector<CXPoint>& getPoints() const { return m_points; }
    // The outline of the arc as last computed, while a preview is shown; null otherwise.
    const std::shared_ptr<CXBezierPath>& getPreviewPath() const { return m_pPreviewPath; }

private:
    // The project owns the command object that owns the edit, so it is not counted here.
    CProject* m_pProject;
    ModificationType m_modificationType;
    bool m_showPreview;
    bool m_started = false;
    bool m_continued = false;
    float m_value = 0.0f;
    CObjPointer<CWall> m_pMasterWall;
    CalculateArcWall::AcrWallBasePoints m_basePoints;
    float m_precision = 0.03f;
    float m_thickness = 0.0f;
    float m_angleStep = 0.017453292f;
    int m_segmentsNumber = 1;
    std::vector<CXPoint> m_points;
    float m_radius = 0.0f;
    std::shared_ptr<CXBezierPath> m_pPreviewPath;
};

} // namespace zelkcore
