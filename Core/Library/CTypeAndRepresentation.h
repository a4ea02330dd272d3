#pragma once

#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Library/CRotator.h"
#include "Core/Library/ELod0Mode.h"
#include "Core/Model/Products/CObjPointer.h"

#include <OgreAxisAlignedBox.h>
#include <OgreMesh.h>
#include <OgreVector.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pplx {
class cancellation_token_source;
template <typename T> class task;
} // namespace pplx

namespace zelkcore {

class CBaseImporterExtras;
class CColorLine3D;
class CProduct;
class CView3DResourcer;
class CXData;
class CProject;
class CRepresentItem3D;

// The model behind the dialog that changes how one placed object is typed and represented. The
// dialog reads and writes its fields directly and calls the operations.
class CTypeAndRepresentation : public std::enable_shared_from_this<CTypeAndRepresentation> {
public:
    using Lod0Setting = zelkcore::Lod0Setting;

    // Object types of the dialog.
    enum EProductType { PT_Object = 0, PT_Window = 1, PT_Door = 2, PT_Stairs = 3, PT_Sprite = 4 };
    // Controls enabling flags.
    static constexpr int kControls2DFlips = 0x1;
    static constexpr int kControls3D = 0x2;
    // Sides of the mesh box by which the object glues.
    enum EGlueSide { GS_MinX = 1, GS_MaxX = 2, GS_MinY = 4, GS_MaxY = 8, GS_MinZ = 16, GS_MaxZ = 32 };

    // One entry of the dialog's list of plan symbols.
    struct Representation2D {
        std::string m_imagePath;
        std::shared_ptr<CXData> m_imageData;
        std::string m_vectorPath;
        std::string m_name;
        int m_flips = 0;
        int m_usage = 0; // 0 symbol file, 1 automatic picture, 2 automatic outline
        bool m_extra = false;
    };

    // The ".svg" symbols of every resource root's images folder, roots in order; outside
    // development mode only the shared ones (named "shared_...").
    static void loadDefault2DRepresentations(std::vector<Representation2D>& list);
    // The shared symbols with the automatic entries inserted in turn right after the current
    // symbol (or at the end), so that the last of them comes first.
    void loadAll2DRepresentations(std::vector<Representation2D>& list,
                                  const std::vector<Representation2D>& automatic) const;
    // The same with the automatic entries `loadAutoRepresentations` makes.
    void loadAll2DRepresentations(std::vector<Representation2D>& list);
    // The automatic entries of the edited type: a 128 x 128 picture seen from above (as PNG data)
    // and the traced plan outline (written among the temporary images); none for a sprite.
    void loadAutoRepresentations(std::vector<Representation2D>& list);
    // Writes the traced plan outline of a copy of the product to `path` (an SVG file); false for
    // an empty path, a null product or no outline.
    static bool createVectorRepresentation(const CProduct* product, const std::string& path);
    // The plan symbol the dialog starts with: the automatic item's when one is in use.
    std::string getSelected2DRepresentationName() const;
    // The entry of the object's own symbol file, found among the images; unchanged when there is
    // none.
    void getSource2DRepresentation(Representation2D& entry) const;

    // Reads the product's types, its model item with its mesh's reduction and its plan symbol.
    // `extras` are what the import that brought the product handed over (a copy is kept): its
    // cameras and lights join the project on apply, and what it wrote goes on cancel.
    CTypeAndRepresentation(CProject* project, const CObjPointer<CProduct>& product, bool justImported = false,
                           const CBaseImporterExtras* extras = nullptr);
    ~CTypeAndRepresentation();
    CTypeAndRepresentation(const CTypeAndRepresentation&) = delete;
    CTypeAndRepresentation& operator=(const CTypeAndRepresentation&) = delete;

    // The product the dialog edits for the selection: the opening of a selected filling, a
    // selected furniture or sprite, or an opening holding exactly one filling; else null.
    static CObjPointer<CProduct> getProductForTypeAndRepresentationDialog(CProject* project);
    // The single filling of an opening, else the product itself.
    static CProduct* getRepresentationProduct(CProduct* product);
    static int getProductType(const CProduct* product);
    static int getControlsEnablingFlagsByProdType(const CProduct* product);
    // The sides of `box` that `point` lies within `fraction` of the box's size from; 0 unless the
    // fraction is below one half and the box is finite.
    static int getBoxSideMask(const Ogre::Vector3& point, const Ogre::AxisAlignedBox& box, float fraction);

    // Every edited value back to what the object has, and the preview shows the object again.
    void reset();
    // The preview copy takes the edited flips and rotation and stands with its box centred on the
    // origin.
    void adjustPreview();
    // The 3D view of the dialog frames the preview copy.
    void resetPreviewCamera(CView3DResourcer* view);
    // "Vertices: used[ / full]" and "Triangles: used[ / full]" on two lines, the full counts only
    // where the mesh in use is reduced.
    std::string getLodStatistic() const;
    // Mirrors the edited placement along the axes of `combination` (bits 0 x, 1 y, 2 z); false
    // when the 3D controls are off.
    bool flipAxis(int combination);
    // The edited placement of the mesh, its location such that the glue sides keep their place.
    CPlacement get3DPlacementWithFlips(bool withFlips) const;
    // The box point that stays in place, as a centring code; -1 without glue sides.
    int getCCenteringCompatibleOrigin() const;
    bool is3DPlacementModified() const;

    // Switching the automatic reduction off keeps the reduction in use as the user's value.
    pplx::task<void> setLod0ValueAuto(bool automatic);
    // Requests a reduced mesh for the setting. Nothing is requested, and a finished task comes
    // back, unless the 3D controls are on, there is a 3D item and the setting is a new one (and
    // finite). The reduced mesh stays in memory for the preview: nothing is written before
    // `apply`. Requests of the process run one after another on the main queue, and a newer one
    // cancels the older; a request whose model has gone does nothing.
    pplx::task<void> _setLod0Value(const Lod0Setting& setting);
    // The user's value in manual mode, else the share of the full mesh's vertices in use.
    float _getEffectiveLod0Value() const;

    // The replacement of the product in the edited type, or null for a sprite or without a model
    // item; with `forApply` sized like the product it replaces.
    CObjPointer<CProduct> createProduct(bool forApply);
    // Carries the edits into the user's project as one undoable step, and writes the mesh's
    // reduction when it changed; nothing when nothing changed.
    void apply();
    // Ends the dialog leaving the project and the mesh's files as they were.
    void cancel();

    CProject* m_project = nullptr;
    CObjPointer<CProduct> m_product;
    int m_initialProductType = PT_Object;
    CObjPointer<CRepresentItem3D> m_item3D;
    Ogre::Vector3 m_meshSize = Ogre::Vector3::UNIT_SCALE;
    std::string m_initial2DName = "shared_square.svg";
    int m_initial2DFlips = 0;
    int m_initialAutoUsage = 0;
    std::string m_autoItemName;

    bool m_enable3DControls = false;
    bool m_enable2DFlips = false;
    int m_productType = PT_Object;
    int m_glueMask = 0;
    int m_flips3D = 0;
    Ogre::Vector3 m_scaleFactors = Ogre::Vector3::UNIT_SCALE;
    CRotator m_rotator;
    std::string m_edited2DName;
    int m_edited2DFlips = 0;
    int m_editedAutoUsage = 0;

    Lod0Setting m_initialLod0{ELM_None, -1.0f};
    Lod0Setting m_currentLod0{ELM_None, -1.0f};
    int m_lodPending = 0;
    uint64_t m_usedVertexCount = 0;
    uint64_t m_usedTriangleCount = 0;
    uint64_t m_fullVertexCount = 0;
    uint64_t m_fullTriangleCount = 0;
    bool m_rotationEdited = false;
    bool m_justImported = false;
    std::unique_ptr<CBaseImporterExtras> m_importerExtras;
    // A plan symbol file the dialog picked; `apply` moves it among the user's temporary images.
    std::string m_pending2DFile;

    // The private project the dialog's 3D view shows: a copy of the object at the origin with
    // coloured axes.
    CObjPointer<CProject> m_previewProject;
    CObjPointer<CProduct> m_previewProduct;
    std::vector<CColorLine3D*> m_axes;

private:
    void dropPreviewLodMesh();
    void rebuildPreview();
    // The preview copy shows that mesh (the reduced one) or, for null, the object's own.
    void showPreviewMesh(const Ogre::MeshPtr& mesh);

    std::unique_ptr<pplx::cancellation_token_source> m_cancellation;
    // The reduction the last request made, shown by the preview until `apply` stores it.
    Ogre::MeshPtr m_previewLodMesh;
};

} // namespace zelkcore
