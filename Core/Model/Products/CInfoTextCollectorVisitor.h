#pragma once

#include "Core/Model/Products/CFallbackVisitor.h"
#include "Core/Model/Products/IfcGeometricProjectionEnum.h"
#include "Core/Model/Units/EMetric.h"

#include <OgreVector.h>

#include <cstddef>
#include <string>

namespace zelkcore {

class CSelection;

// A duration in whole seconds: "mm:ss" under an hour, "h:mm:ss" from an hour and "d day(s),
// h:mm:ss" from a day. A time that is no number, negative or beyond the integers (a damaged camera
// path) is written "00:00".
void snprintf_time(char* buffer, size_t size, double seconds);

// The one-line description of one product that the 2D views show in their info line: the
// product's name, then its main measures in the project's units. The text is appended to the
// caller's string; classes without measures add nothing.
class CInfoTextCollectorVisitor : public CFallbackVisitor {
public:
    CInfoTextCollectorVisitor(EMetric metric, EMetricPrecision precision, IfcGeometricProjectionEnum viewKind,
                              const Ogre::Vector3& direction, std::string& out, CSelection* selection);

    void visit(CProduct* product, Flags flags) override;
    void visit(CBuildingSlab* slab, Flags flags) override;
    void visit(CBuildingStorey* storey, Flags flags) override;
    void visit(CFurniture* furniture, Flags flags) override;
    void visit(CGroup* group, Flags flags) override;
    void visit(CImage* image, Flags flags) override;
    void visit(CText* text, Flags flags) override;
    void visit(CMoulding* moulding, Flags flags) override;
    void visit(CPlanarTerrain* terrain, Flags flags) override;
    void visit(CRoofSide* side, Flags flags) override;
    void visit(CRoof* roof, Flags flags) override;
    void visit(CRoofDormer* dormer, Flags flags) override;
    void visit(CColumn* column, Flags flags) override;
    void visit(CPendingElement* element, Flags flags) override;
    void visit(CRoomSlab* slab, Flags flags) override;
    void visit(CSlabOpening* opening, Flags flags) override;
    void visit(COpening* opening, Flags flags) override;
    void visit(CWall* wall, Flags flags) override;
    void visit(CWallPanel* panel, Flags flags) override;
    void visit(CPathBasedBlock* block, Flags flags) override;
    void visit(CMeasurement* measurement, Flags flags) override;
    void visit(CLayoutGuide* guide, Flags flags) override;
    void visit(CUserCamera* camera, Flags flags) override;
    void visit(CMovieTrack* track, Flags flags) override;
    void visit(CCompass* compass, Flags flags) override;
    void fallbackVisit(CProduct* product, Flags flags) override;

    // Degrees in [-180, 180) of an angle in radians, as the line shows them.
    static float toShownDegrees(float radians);

private:
    void name(const CProduct* product);
    void label(const char* key, const std::string& value);
    void length(const char* key, double value);
    void area(const char* key, double value);
    void angle(const char* key, float radians);
    void triangles(CProduct* product);
    // "Horizontal Rotation" and "Vertical Rotation" of a look rotation.
    void rotations(const Ogre::Quaternion& look);
    void blanks(size_t count) { m_out.append(count, ' '); }

    EMetric m_metric;
    EMetricPrecision m_precision;
    IfcGeometricProjectionEnum m_viewKind;
    Ogre::Vector3 m_direction;
    std::string& m_out;
    CSelection* m_pSelection;
};

} // namespace zelkcore
