#pragma once

#include "Core/Model/Structure/CSpatialStructure.h"

#include <string>
#include <vector>

namespace Ogre {
class Camera;
}

namespace zelkcore {

class CBuilding;
class CCamera;
class CCompass;
class CMovieTrack;
class CPlanarTerrain;
class CProject;
class CViewContext;

// The top of a project's product tree and the only product that knows the project: every other
// product finds it by climbing its parents to the site.
class CSite : public CSpatialStructure {
public:
    CSite(CProject* project, bool create);
    ~CSite() override;

    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;
    // The group "Site" holding the site's record and with it the whole product tree.
    void serialize(CRootSerializer& serializer) override;
    void visit(CVisitor* visitor, CVisitor::Flags flags) override;
    CProject* getProject() const override;
    CBuildingStorey* getMyBuildingStorey() const override;

    void afterLoadEvent(IfcGeometricProjectionEnum view) override;

    // The first camera path anywhere in the site with that name; null for none.
    CMovieTrack* getMovieTrackWithName(const std::string& name) const;
    // The first camera among the auxiliary products with exactly that name; null for none.
    CCamera* getCameraWithName(const std::string& name) const;

    // A new building with its ground storey, added to the site.
    CBuilding* createNewBuilding();
    // The n-th building from 0, or null.
    CBuilding* findBuilding(size_t n) const;
    size_t getBuildingsCount() const;

    // Visits, with flags 0, the auxiliary products that stand outside every storey.
    void visitExternal(CVisitor* visitor);
    // Draws the visible ones of those that show in the height slice; in the selection pass only the
    // selected ones draw their selection, with handles when they are all that is selected.
    void drawExternalInSlice(CX2DContext* context, CView2DBaseResourcer* view, bool selectionPass, float bottom,
                             float top);
    // The first of those in the slice, in list order, that the point picks.
    bool pickXYExternalProductInSlice(const CXPoint& point, float tolerance, CObjPointer<CProduct>& result,
                                      CView2DBaseResourcer* view, float bottom, float top);

    // The flat ground around the buildings: added unless the site has one.
    void createTerrain();
    CPlanarTerrain* getTerrain() const;
    void invalidateDependentModels() override;

    CCompass* getCompass() const;
    // Sizes the existing compass for the context, or adds a new one at the origin.
    CCompass* createNewCompass(CViewContext* context);

    // Adds the five predefined cameras: the four side views and the top view.
    void initDefCameras();
    // Completes a site just read from a document of that serialize version: documents up to 200
    // could hold several compasses (the first stays), a site without a compass gets one for the
    // plan, and the predefined cameras and the terrain, which documents need not store, are made
    // again when the reader takes products of their class.
    void completeAfterReading(unsigned serializeVersion, bool readsCameras, bool readsTerrains);
    // Puts every predefined camera on the sphere around the model's box, far enough back for the
    // engine camera's vertical field of view (60 degrees without one) to take in the whole box.
    // Nothing happens while the box is not finite.
    void updateDefCameras(const Ogre::Camera* camera);
    // The cameras among the auxiliary products, in list order.
    std::vector<CCamera*> getCameras() const;

    // Whether a building's level plans changed since they were last drawn.
    bool areBuildingsPlansChanged() const;

    // The union of the products' world boxes, the terrain left out unless asked for.
    Ogre::AxisAlignedBox getWorldAABB(unsigned flags) const override;
    Ogre::AxisAlignedBox getWorldAABBWithTerrain() const;

private:
    CProject* m_pProject;
};

} // namespace zelkcore
