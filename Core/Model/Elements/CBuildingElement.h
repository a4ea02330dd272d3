#pragma once

#include "Core/Materials/MaterialContourSubset.h"
#include "Core/Model/Elements/CElement.h"

#include <OgreResource.h>

#include <memory>
#include <utility>
#include <vector>

namespace zelkcore {

class CPanel;
class CXBezierPath;

// The element whose mesh the program generates: it makes an empty manual mesh named after itself
// and the engine calls back into its `loadResource`, which each concrete class fills.
class CBuildingElement : public CElement, public Ogre::ManualResourceLoader {
public:
    enum EMeshGenerationMode : int32_t {
        // Only the fast path of the mesh generator.
        EMGM_Fast = 0,
        // Solid booleans when the project allows them.
        EMGM_Solid = 1,
    };

    CBuildingElement(CSpatialStructure* parent, bool create);
    ~CBuildingElement() override;

    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;
    // The element record and the material contour; older documents' hatch on the element moves
    // to the plan's drawing settings.
    void serialize(CRootSerializer& serializer) override;
    // The group "openings": the GUIDs of the panels a host carries. Reading registers each entry
    // of the list so that it takes its panel once the panel is read; entries whose panel never
    // comes stay empty for the host to drop.
    void serializePanelReferences(CRootSerializer& serializer, std::vector<CObjPointer<CPanel>>& panels);
    void eq(const CProduct* other) override;
    void makeSameAs(const CProduct* other, bool withPlacement) override;
    void visit(CVisitor* visitor, CVisitor::Flags flags) override;
    // Building elements are never glued.
    CGlueableObject* asGlueableObject() override;
    const CGlueableObject* asGlueableObject() const override;
    bool canHatchShape() const override;
    // The texture placement of the real slot a virtual slot (a wall's side) names; null past the
    // element's slots.
    const CTextureTransform* getVirtualMaterialTransformPtr(unsigned index) const override;
    // Openings, wall panels and room slabs follow their hosts up and down unless locked; every
    // other building element keeps its elevation.
    bool isElevationLocked() const override;
    // The model view is rebuilt as a generated mesh.
    void updateRepresentation(IfcGeometricProjectionEnum view) override;

    // The automatic picture when there is one, else the outline of the view's representation in
    // the element's placement, filled, hatched and stroked by its drawing settings. Nothing when
    // the pass leaves the element out or it lies outside the area being redrawn.
    void draw(CX2DContext* context, CView2DBaseResourcer* view) override;
    // Hit on the outline's stroke, or inside a filled or hatched outline; the inside of an
    // automatic room slab never picks.
    bool pickXYProduct(const CXPoint& point, float tolerance, CObjPointer<CProduct>& result, CView2DBaseResourcer* view,
                       CProduct* excluded, bool pickLocked) override;
    // The item's picture clipped to the view's outline, then the outline stroked over it.
    bool drawAutoReprItemImpl(CX2DContext* context, CView2DBaseResourcer* view, CRepresentItem* item) override;

    // Whether the mesh needs the solid booleans for these products met by its body.
    virtual bool doesMeshHaveToGenerateUsingSgCore(const std::vector<CObjPointer<CProduct>>& dependents,
                                                   int segment) const;

    // Destroys the entities, generates the mesh and builds the entities again, under the engine lock.
    void rebuild3DMeshImpl(bool withShadows);
    void createAndLoadMesh();
    Ogre::MeshPtr createEmptySideMesh(int index);

    EMeshGenerationMode getMeshGenerationMode() const { return m_meshGenerationMode; }
    void setMeshGenerationMode(EMeshGenerationMode mode) { m_meshGenerationMode = mode; }
    const std::shared_ptr<CXBezierPath>& getMaterialContour() const { return m_materialContour; }
    void setMaterialContour(const std::shared_ptr<CXBezierPath>& contour);
    // Mirrors the material contour with the element about the centre of the contour's bounds, by
    // width (x) or depth (y) alone, keeping every run's material on it.
    void flipMaterialContour(EAxesCombination axes);
    // The bit of the state word by which an element's outline change asks for its material
    // contour to follow at the next update.
    static constexpr uint32_t SF_MaterialContourToRebuild = 0x80;
    // Whether the material contour must follow a changed outline at the next update: the element
    // asked for it, or its 3D model is invalid while it carries a contour.
    bool isMaterialContourInvalid() const;
    void setMaterialContourInvalid(bool invalid);
    // Tells the next rebuild that the outline moved or changed size as a whole, so the old runs
    // are fitted onto the new outline before they are mapped.
    bool isMaterialContourMoved() const { return m_materialContourMoved; }
    void setMaterialContourMoved(bool moved) { m_materialContourMoved = moved; }
    // The runs an interactive move started from; the contour follows the outline from them.
    const std::vector<MaterialContourSubset>& getInitMaterialContourSubsets() const {
        return m_initMaterialContourSubsets;
    }
    void setInitMaterialContourSubsets(std::vector<MaterialContourSubset> subsets) {
        m_initMaterialContourSubsets = std::move(subsets);
    }

    // Clears a shape to the three points at the origin that a drawing tool moves and extends;
    // false without a shape or when it did not take them.
    static bool startEmptyOutline(const std::shared_ptr<CXBezierPath>& shape);
    // Keeps a plan shape's bounds at the local origin, moving the placement by as much; true when
    // the placement moved.
    bool adjustOriginFromPlanViewShape(const std::shared_ptr<CXBezierPath>& path);

private:
    // What eq and makeSameAs both take over: the mesh generation mode and the material contour.
    void copyBuildingElementValues(const CProduct* other);
    EMeshGenerationMode m_meshGenerationMode = EMGM_Solid;
    std::shared_ptr<CXBezierPath> m_materialContour;
    std::vector<MaterialContourSubset> m_initMaterialContourSubsets;
    bool m_materialContourInvalid = false;
    bool m_materialContourMoved = false;
    bool m_meshFlag = false;
};

} // namespace zelkcore
