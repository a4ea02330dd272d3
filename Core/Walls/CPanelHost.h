#pragma once

#include "Core/Foundation/Geometry/CXAffineTransformStruct.h"
#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Model/Products/EOper.h"

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <memory>
#include <unordered_set>
#include <vector>

namespace zelkcore {

class COperationData;
class CPanel;
class CPlacement;
class CProduct;
class CRoot;
class CSpatialStructure;
class CView2DPanelHostResourcer;
class CXBezierPath;

// The part of the products whose faces carry openings and wall panels (walls, roof sides). The
// link is kept on both sides: the host lists its panels (stored in its document record) and each
// panel lists its hosts (rebuilt after loading). Hosts are destroyed through their product.
class CPanelHost {
public:
    // The record the 3D snap of a panel fills; all coordinates are in `parent`'s space.
    struct Panel3DSnapInfo {
        CObjPointer<CSpatialStructure> parent;
        Ogre::Vector3 hitPoint = Ogre::Vector3::ZERO;
        Ogre::Vector3 hitNormal = Ogre::Vector3::ZERO;
        // 1 for ray height 1, 2 for ray heights 0 and 2.
        int zMode = 0;
        // The ray was cast from the panel's +Y side towards -Y.
        bool cameraSide = false;
        // The largest 1 - cosine between the hit normal and a host face normal.
        float normalTolerance = 0.00015f;
        // The largest distance between the hit and a host face.
        float distanceTolerance = 0.001f;
        Ogre::Vector3 position = Ogre::Vector3::ZERO;
        Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
    };

    // Where a panel would stand on the host.
    struct PanelSnapInfo {
        Ogre::Vector3 position = Ogre::Vector3::ZERO;
        Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
    };

    // The height of the 3D search ray in the panel's local z.
    enum ETestRayZType : int {
        // 0.005 above the panel's bottom.
        ETRZT_Bottom = 0,
        // 0.005 above the floor of the panel's parent, when that lies within the panel.
        ETRZT_ParentFloor = 1,
        // 0.005 below the panel's top.
        ETRZT_Top = 2,
    };

    CPanelHost();
    CPanelHost(const CPanelHost&) = delete;
    CPanelHost& operator=(const CPanelHost&) = delete;

    virtual CProduct* asProduct() = 0;
    const CProduct* asProduct() const { return const_cast<CPanelHost*>(this)->asProduct(); }

    virtual void afterPanelFlipped(const CPanel* panel);
    // How strongly the host claims a panel at these points of its local plan (one point, or the
    // two ends of a panel's base); 0 not at all, a higher value wins.
    virtual int getPanelHostPriority(const CXPoint* points, unsigned count, float tolerance) const;
    virtual PanelSnapInfo getPanelSnapInfo(const CPanel* panel, const CXPoint* point) const = 0;
    virtual int getSegmentForPanelWithElevation(const CPanel* panel) const;
    virtual float getThicknessForPanelWithElevation(const CPanel* panel) const = 0;
    virtual std::shared_ptr<CXBezierPath> getCurrentWorkingPanelHostContour(const CView2DPanelHostResourcer* view) const = 0;
    virtual float getRealPanelHostWidth(const CView2DPanelHostResourcer* view) const = 0;
    virtual std::shared_ptr<CXBezierPath> getMinPanelHostContour(const CView2DPanelHostResourcer* view) const = 0;
    virtual std::shared_ptr<CXBezierPath> getMaxPanelHostContour(const CView2DPanelHostResourcer* view) const = 0;
    virtual bool getPanelTransformStructInFaceSpace(const CPanel* panel, CXAffineTransformStruct& transform) const = 0;
    virtual float getCurrentPanelHostThickness(const CView2DPanelHostResourcer* view) const = 0;
    // The room hints of the rooms on the panel's sides, each added once.
    virtual bool getRoomHintsForPanel(const CPanel* panel, std::vector<int>* hints) const;
    virtual bool snapPanelIntoPanelHostIn3D(const CObjPointer<CPanel>& panel, Panel3DSnapInfo& info) const = 0;
    virtual bool snapPanelIntoPanelHostIn2D(const CObjPointer<CPanel>& panel, const CXPoint& point,
                                            CPlacement& placement) const = 0;
    // The host's own operations pass theirs on to the hosted panels.
    virtual void beginOperForPanels(EOper oper, COperationData* data);
    virtual void endOperForPanels(COperationData* data);
    virtual void afterPanelLinked(const CPanel* panel) = 0;
    virtual void beforePanelUnlinked(const CPanel* panel) = 0;

    // Links or unlinks a panel on both sides. Only openings and wall panels are hosted; false for
    // any other panel, for linking a linked panel and for unlinking an unlinked one. A link is
    // listed at `at`, or last when the list is shorter.
    bool setPanelLinked(CPanel* panel, bool link, size_t at = size_t(-1));
    // The panel's place in the list; the list's size when it is not linked.
    size_t getPanelIndex(const CPanel* panel) const;
    bool isPanelLinked(const CPanel* panel) const;
    const std::vector<CObjPointer<CPanel>>& getPanels() const { return m_panels; }

    // Drops the references that did not resolve and gives every panel this host.
    void afterLoadEvent();
    // Unlinks a panel that is being deleted.
    void deleteRootEvent(CRoot* root);
    void deleteRootsEvent(const std::unordered_set<const CRoot*>& roots);

    // The host a panel belongs to in the plan: the visible host of the panel's storey with the
    // highest priority for the point (or both ends of the panel's base), the one most parallel to
    // the panel among equals. Null when none claims it.
    static CObjPointer<CProduct> findNearestPanelHost(const CPanel* panel, const CXPoint* point);
    // The host a panel belongs to in 3D: the panel host that a short ray through the panel at the
    // height `type` names meets first (for a wall panel along its +Y, for an opening from the 3D
    // camera's side), with the placement the host snaps the panel to. Null, leaving the outputs
    // alone, when nothing is met or the host does not take the panel there.
    static CObjPointer<CProduct> findNearestPanelHostIn3D(const CObjPointer<CPanel>& panel, ETestRayZType type,
                                                          Ogre::Vector3& outPosition,
                                                          Ogre::Quaternion& outOrientation);
    // Whether the panel's X axis points against the host's.
    static bool isPanelRevertedToHost(const CProduct* panel, const CProduct* host);

protected:
    // Hosts are never destroyed through this part.
    ~CPanelHost();

    // The list as stored in and read from the host's document record.
    std::vector<CObjPointer<CPanel>>& panelsForSerialization() { return m_panels; }
    // Empties the list without telling the panels (the host or its container is going).
    void clearPanels();

private:
    std::vector<CObjPointer<CPanel>> m_panels;
};

} // namespace zelkcore
