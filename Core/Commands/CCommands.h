#pragma once

#include "Core/Commands/CUndoManagerProxy.h"
#include "Core/Model/Elements/CGlueableObject.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Model/Products/IfcGeometricProjectionEnum.h"

namespace zelkcore {

class CElement;
class CPanel;
class CProduct;
class CProject;
class CSpatialStructure;
class CView2DPanelHostResourcer;
class CWall;
class CWallConnection;
struct CXPoint;

// The command object of a project: every user-visible model change goes through it. With an undo
// manager its commands register their undo records there.
class CCommands : public CUndoManagerProxy {
public:
    CCommands(CProject* project, CUndoManager* undoManager);
    CCommands(const CCommands&) = delete;
    CCommands& operator=(const CCommands&) = delete;
    virtual ~CCommands();

    CProject* getProject() const { return m_pProject; }
    CUndoManager* getUndoManager() const override { return m_pUndoManager ? m_pUndoManager : getFakeUndoManager(); }

    // Adds the product to the element's glued products; false when the element refuses it.
    bool glueObjectToElement(CProduct* product, EGluedByType type, CElement* element);
    // Whether a link was removed.
    bool unglueObjectFromElement(CProduct* product, EGluedByType type, CElement* element);
    // Turns the product by `delta` radians about the plan point `pivot`; turns smaller than 1e-4,
    // locked products and, unless forced, products that cannot rotate are refused.
    bool rollByDeltaAroundPoint(CProduct* product, float delta, const CXPoint& pivot, bool force);

    // Moves the product into the storey whose height range holds it; false when it stays where it
    // is.
    bool insertProductIntoAppropriateBuildingStorey(CProduct* product);
    // Switches the automatic representation of the product's view of that kind to the usage
    // (`setAutoRepresentationUsage`); false when the product refuses it.
    bool setProduct2DRepresentationType(CProduct* product, IfcGeometricProjectionEnum view, int usage);
    // Sets one numbered property of the product (null: of the project); false when the key is not
    // one the product has, and nothing changes for an unchanged value. Dimensions: 185 (0 clears
    // the automatic-dimension option) and 187 (the extension line offset).
    bool setValueForKey(CProduct* product, int key, double value);
    // Clears the just-duplicated mark of every product of the project.
    void resetAllJustDuplicatedFlags();

    // Undo records of values a later change will overwrite; nothing without a product.
    void createUndoForProductPlacement(CProduct* product, bool cameraForm);
    void createUndoForProductThickness(CProduct* product);

    // Panels and their hosts, each link or unlink with an undo record; false when nothing changed.
    bool insertPanelIntoHost(const CObjPointer<CPanel>& panel, const CObjPointer<CProduct>& host);
    bool removePanelFromHost(const CObjPointer<CPanel>& panel, const CObjPointer<CProduct>& host);
    bool removePanelFromAllPanelHosts(const CObjPointer<CPanel>& panel);
    void removeAllPanelsFromPanelHost(const CObjPointer<CProduct>& host);
    // Puts an opening or wall panel onto the host it belongs to in the plan and links it there;
    // true when linked. The 3D and elevation-view searches are not available and answer false.
    bool snapAndInsertPanelIntoHost(const CObjPointer<CPanel>& panel, bool in3D);
    bool snapAndInsertPanelIntoHost(const CObjPointer<CPanel>& panel, const CView2DPanelHostResourcer* view);
    // Links to the wall the openings and wall panels of its parent that lie on it and are not
    // linked to it yet.
    void findAndInsertPanelsIntoWall(const CObjPointer<CWall>& wall);

    // Walls. Each records its undo on the command object's undo manager.
    // Adds the product to the structure (undo removes it); false for no product or structure.
    bool addProductToSpatialStructure(CProduct* product, CSpatialStructure* structure, bool withEvents);
    // Takes the product out of its parent (undo puts it back); false when it has no parent.
    bool removeProductFromSpatialStructure(CProduct* product, bool withEvents);
    // Moves a handle of the product to the plan point. A wall moves even when locked, and its
    // placement and controls are recorded only when the move happened; false when it was refused.
    bool moveHandle(CProduct* product, const CXPoint& point, int handle, bool option);
    void createUndoForWallPlacementAndControls(CWall* wall);
    // A record that gives the wall's end that connection back when undone.
    void createUndoForWallConnection(CWall* wall, const CWallConnection& connection, bool end);
    // Gives the wall's end the connection, recording the one it replaces.
    void changeWallConnection(CWall* wall, const CWallConnection& connection, bool end);

private:
    CProject* m_pProject;
    CUndoManager* m_pUndoManager;
};

} // namespace zelkcore
