#pragma once

#include "Core/Elevation/CBasePlaneIntersectionHelper.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Products/CVisitor.h"

#include <OgreMatrix4.h>

#include <cstdint>
#include <list>
#include <memory>

namespace zelkcore {

class CProduct;
struct CRoofFace;
class CRoofSide;
class CView2DPanelHostResourcer;
class CWall;
struct CXRect;
class CXBezierPath;

// One outline the elevation view draws, in draw space.
struct ElevationDrawingStruct {
    // Drawing flags.
    static constexpr uint16_t kStroke = 0x01;
    static constexpr uint16_t kWhiteFill = 0x02;
    static constexpr uint16_t kHatch = 0x04;
    static constexpr uint16_t kInactiveHatch = 0x08;
    static constexpr uint16_t kInactiveStroke = 0x10;
    static constexpr uint16_t kDashed = 0x20;

    // The product drawn; its elevation representation supplies the drawing settings.
    CObjPointer<CProduct> product;
    // Null for products drawn from their own elevation representation.
    std::shared_ptr<CXBezierPath> path;
    // 1 for a face that can carry panels (a panel host's side or main face).
    int isHostSide = 0;
    // Signed distance to the view plane, larger nearer the viewer: the sort key.
    float distance = 0.0f;
    // For dormer faces, the roof side hosting the dormer and its segment.
    CObjPointer<CProduct> relatedProduct;
    int relatedIndex = -1;
    // Index into the product's drawing settings; -1 for none.
    int drawingInfoIndex = -1;
    // For roof-side faces, their segment.
    int segmentIndex = -1;
    // For a roof side's main face, the side of the roof side it is (0 outer, 1 inner); else -1.
    int hostSide = -1;
    uint16_t flags = 0;
};

// Computes, for one elevation view and one layer, the outlines it draws in back-to-front order:
// the faces of the other walls, slabs and blocks the view sees, the panels on the shown host, the
// host's own side on top, then (active layer) what is being edited, the furniture in the visible
// slice and the annotations of the view's plane. The passive layer holds what stays while the user
// edits, the active layer what the user edits.
class CElevationDrawingContoursFinderVisitor : public CVisitor, public CBasePlaneIntersectionHelper {
public:
    enum LayerMode : int { LM_Passive = 0, LM_Active = 1 };
    using List = std::list<ElevationDrawingStruct>;

    CElevationDrawingContoursFinderVisitor(CView2DPanelHostResourcer* controller, LayerMode mode);

    // Moves the result out.
    void getDrawingContoursList(List& out) { out = std::move(m_result); }
    const List& getResult() const { return m_result; }

    // Farther entries first.
    static bool compareDistance(const ElevationDrawingStruct& left, const ElevationDrawingStruct& right);

    void visit(CBuildingSlab* product, Flags flags) override;
    void visit(CWall* product, Flags flags) override;
    void visit(CRoofSide* product, Flags flags) override;
    void visit(CWallPanel* product, Flags flags) override;
    void visit(COpening* product, Flags flags) override;
    void visit(CPathBasedBlock* product, Flags flags) override;
    void visit(CFurniture* product, Flags flags) override;
    void visit(CColumn* product, Flags flags) override;

private:
    void visitPanel(CProduct* panel);
    void insertPanels();
    // Each dormer face right after the front-most hatched face of its host side and segment, else
    // in distance order.
    void insertDormers();
    void addWallHostContours(CWall* wall);
    // The shown roof face on top of the side's other faces.
    void addRoofSideHostContours(CRoofSide* roofSide);
    // The outlines of one roof-side face as entries drawn with the given drawing setting.
    void addRoofFaceEntries(CRoofSide* roofSide, const CRoofFace& face, int drawingInfoIndex, List& into);
    // Whether a column or block is drawn in this layer, and into which list.
    bool takeFreeProduct(CProduct* product, bool isColumn, List*& into);
    // An entry without outline: the product draws itself from its elevation picture.
    void addSelfDrawn(CProduct* product, List& into);
    // The largest plane distance of a face-plane rectangle's corners.
    float cornerDistance(const CProduct* product, const Ogre::Matrix4& frame, const CXRect& bounds) const;
    // A path given in a face frame's plane (XZ when `xz`, else XY) carried into draw space.
    std::shared_ptr<CXBezierPath> toDrawSpace(const CXBezierPath& path, const CProduct* product,
                                              const Ogre::Matrix4& frame, bool xz) const;
    // The product's transform into the main product's space, kept for the product last asked for.
    const Ogre::Matrix4& toMain(const CProduct* product) const;
    // A face of the product (frame and normal in product space) turned towards the viewer.
    bool faceVisible(const CProduct* product, const Ogre::Matrix4& frame, const Ogre::Vector3& normal) const;
    // The plane distance of a face-frame point of the product.
    float distanceOf(const CProduct* product, const Ogre::Matrix4& frame, const Ogre::Vector3& point) const;

    CView2DPanelHostResourcer* m_controller = nullptr;
    LayerMode m_mode = LM_Passive;
    CObjPointer<CProduct> m_inspected;
    Ogre::Matrix4 m_drawMatrix = Ogre::Matrix4::IDENTITY;
    int m_side = -1;
    int m_roofFaceIndex = -1;
    int m_viewMode = -1;
    List m_result;
    List m_panels;
    List m_activePanels;
    List m_dormers;
    List m_slice;
    mutable const CProduct* m_carriedProduct = nullptr;
    mutable Ogre::Matrix4 m_carried = Ogre::Matrix4::IDENTITY;
};

} // namespace zelkcore
