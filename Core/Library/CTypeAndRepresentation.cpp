/*
 * Holds the editing state behind a dialog that changes a product's type, its 3D placement and mesh
 * reduction, and its 2D symbol. The constructor records the initial values and builds a private
 * preview project. Edits then change only member fields, the preview copy and an in-memory reduced
 * mesh. apply() compares edited with initial values, writes the mesh reduction, and has
 * createProduct() build a replacement that goes through the project's commands, while cancel()
 * drops the reduction. Reductions run as one process-wide chain of tasks, which hold the object
 * weakly and check a cancellation token before touching it.
 */
#include "Core/Library/CTypeAndRepresentation.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CStatisticsCollector.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Import/CBaseImporterExtras.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Foundation/Geometry/CXSize.h"
#include "Core/Library/C2DRepresentationUpdater.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Foundation/System/pplx_vantrel.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Library/CCommonPreviewUtils.h"
#include "Core/Geometry/CMeshUtils.h"
#include "Core/View3D/CLight.h"
#include "Core/View3D/CLightOwner.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentItemImage.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Products/CCentering.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View3D/CColorLine3D.h"
#include "Core/View3D/CPickHelper.h"
#include "Core/View3D/CView3DResourcer.h"
#include "Core/Walls/COpenFilling.h"
#include "Core/Walls/CSlabOpening.h"

#include <OgreMeshManager.h>
#include <pplx/pplxtasks.h>

#include <cctype>
#include <cmath>
#include <filesystem>

namespace zelkcore {

namespace {

// The class check comes before the static_cast, so a null product or one of another kind gives
// null. Callers use the result both as a test and as the pointer.
CSlabOpening* asOpening(CProduct* product) {
    return product && product->isKindOf(ECI_SlabOpening) ? static_cast<CSlabOpening*>(product) : nullptr;
}
const CSlabOpening* asOpening(const CProduct* product) {
    return product && product->isKindOf(ECI_SlabOpening) ? static_cast<const CSlabOpening*>(product) : nullptr;
}

constexpr const char* kStatisticsEvent = "Type and Representation";

// True when an odd number of the three axis bits is set, which means the result is
// mirror-inverted. Flips of 3 (X and Y) are two mirrors and equal a half turn, so they give false;
// 7 (all three) gives true.
bool isOddFlip(int flips) { return flips == 1 || flips == 2 || flips == 4 || flips == 7; }

// Extent of a box: infinite components for an infinite box, zero for a null one.
Ogre::Vector3 boxExtent(const Ogre::AxisAlignedBox& box) {
    // Infinite and null boxes are handled first because their corners are no usable numbers to
    // subtract. Callers test the result with isfinite or take zero as no extent.
    if (box.isInfinite())
        return Ogre::Vector3(INFINITY, INFINITY, INFINITY);
    if (box.isNull())
        return Ogre::Vector3::ZERO;
    return box.getMaximum() - box.getMinimum();
}

// Accepts a null mesh and a mesh manager that does not exist, so callers need no checks of their
// own. The lookup by handle skips a mesh that has already been taken out of the manager.
void removeFromMeshManager(const Ogre::MeshPtr& mesh) {
    if (!mesh || !Ogre::MeshManager::getSingletonPtr())
        return;
    CXOgreLockGuard lock;
    if (Ogre::MeshManager::getSingleton().getByHandle(mesh->getHandle()))
        Ogre::MeshManager::getSingleton().remove(mesh->getHandle());
}

} // namespace

CTypeAndRepresentation::CTypeAndRepresentation(CProject* project, const CObjPointer<CProduct>& product, bool justImported,
                                               const CBaseImporterExtras* extras)
    : m_project(project), m_product(product), m_justImported(justImported),
      m_importerExtras(extras ? std::make_unique<CBaseImporterExtras>(*extras) : nullptr),
      m_cancellation(std::make_unique<pplx::cancellation_token_source>()) {
    // The type is read from the product as it was handed over. It stays the baseline that reset()
    // returns to and apply() compares with.
    m_initialProductType = getProductType(product.get());
    // For an opening with a single filling, the mesh and symbol are read from the filling, not
    // from the opening.
    if (CProduct* rp = getRepresentationProduct(product.get())) {
        const CRepresentation* model = rp->getRepresentations().getFirstRepresentation(MODEL_VIEW);
        // Only a model made of exactly one 3D item can be edited. Otherwise m_item3D stays null,
        // and the placement, reduction and createProduct() paths check for that and do nothing.
        if (model && model->getItems().size() == 1 && model->getItems()[0] && model->getItems()[0]->is3D()) {
            m_item3D = CObjPointer<CRepresentItem3D>(static_cast<CRepresentItem3D*>(model->getItems()[0].get()));
            const Ogre::MeshPtr& mesh = m_item3D->get3DMesh();
            if (mesh)
                m_meshSize = boxExtent(CMeshUtils::calculateMesh3DBound(Ogre::Matrix4::IDENTITY, mesh.get()));
            // Both settings start equal, so the _setLod0Value() call in reset() at the end of this
            // constructor returns early. That matters because weak_from_this() yields nothing
            // until a shared_ptr owns the object, and a request started here would find its owner
            // expired.
            m_initialLod0 = m_currentLod0 = CRepresentItem3D::getMeshLod0Value(m_item3D->getName());
            size_t vertices = 0, triangles = 0;
            if (mesh) {
                m_usedVertexCount = CRepresentItem3D::getVertexCount(mesh);
                m_usedTriangleCount = m_item3D->getTrianglesCount();
            }
            // Manual 1.0 stands for an unreduced mesh, so the used counts are also the full ones.
            // With another setting the mesh in use may be smaller, and the full counts have to
            // come from a separate load of the whole mesh.
            if (m_initialLod0 != Lod0Setting(ELM_Manual, 1.0f)) {
                if (Ogre::MeshPtr whole = CRepresentItem3D::loadMesh(m_item3D->getName(), 0)) {
                    m_fullVertexCount = CRepresentItem3D::getVertexCount(whole);
                    CPickHelper::GetBasicMeshInformation(whole, vertices, triangles, nullptr);
                    m_fullTriangleCount = triangles;
                }
            } else {
                m_fullVertexCount = m_usedVertexCount;
                m_fullTriangleCount = m_usedTriangleCount;
            }
        }
        if (const CRepresentation* plan = rp->getRepresentations().getFirstRepresentation(PLAN_VIEW)) {
            bool first = true;
            for (const auto& item : plan->getItems()) {
                if (!item)
                    continue;
                // Only an automatic item in first place sets the usage and the automatic name.
                // Named non-automatic items set the symbol, the last one winning. For a list of
                // automatic "a.png" and then "chair.svg", the usage comes from the first and
                // m_initial2DName becomes "chair.svg".
                if (first && item->isAutomatic()) {
                    m_initialAutoUsage = item->getAutoRepUsage();
                    m_autoItemName = item->getName();
                } else if (!item->isAutomatic() && !item->getName().empty()) {
                    m_initial2DName = item->getName();
                    // The 2D flips live in the three flag bits under 0x70 and are kept in place,
                    // unshifted. createProduct() puts them back with the same mask.
                    m_initial2DFlips = int(item->getFlags() & 0x70);
                }
                first = false;
            }
        }
    }
    // The preview has no interface of its own: a project takes its controller over, and the
    // document's belongs to the document.
    m_previewProject = new CProject(nullptr, CProject::SKY_None);
    m_previewProject->initLights(true);
    // Must come last: it fills the edited fields from the initial values read above and builds the
    // preview inside the project just created.
    reset();
}

CTypeAndRepresentation::~CTypeAndRepresentation() {
    // Tells a reduction still queued or running that its result is unwanted. The tasks may outlive
    // this object, and their weak pointer covers the case where they run after it has gone.
    if (m_cancellation)
        m_cancellation->cancel();
    {
        CXOgreLockGuard lock;
        // The teardown goes from the inside out: axes and products leave the scene while the
        // project that owns the scene still exists, and the project is released last.
        CCommonPreviewUtils::detachAndRemoveAxes(m_axes, m_previewProject.get());
        if (CSpatialStructure* structure =
                m_previewProject ? m_previewProject->getCurrentSpatialStructurePtr(PLAN_VIEW) : nullptr)
            structure->removeAllProducts();
        m_previewProduct.reset();
        m_previewProject.reset();
    }
    // Comes after the preview is gone, so that no preview product still shows the mesh being
    // removed. It takes the Ogre lock itself.
    dropPreviewLodMesh();
}

// Empties the preview scene and fills it again from the current state. An item with a mesh is
// shown through a temporary CFurniture, even when the product is an opening whose filling is a
// door or window; a sprite is shown through a clone. In other cases the scene stays empty and gets
// no axes.
void CTypeAndRepresentation::rebuildPreview() {
    CSpatialStructure* structure = m_previewProject ? m_previewProject->getCurrentSpatialStructurePtr(PLAN_VIEW) : nullptr;
    if (!structure)
        return;
    CXOgreLockGuard lock;
    structure->removeAllProducts();
    CCommonPreviewUtils::detachAndRemoveAxes(m_axes, m_previewProject.get());
    // Clears the old copy before either branch runs. If creating the new one fails, the null
    // pointer makes adjustPreview() and resetPreviewCamera() do nothing.
    m_previewProduct.reset();
    CProduct* rp = getRepresentationProduct(m_product.get());
    float axesLength = 0.0f;
    if (m_enable3DControls && m_item3D && rp) {
        if (m_item3D->get3DMesh()) {
            CObjPointer<CFurniture> copy =
                CFurniture::create(structure, m_item3D->getName(), CPlacement(), std::string(), 1.0f, true);
            if (copy) {
                copy->makeSameAs(rp, false);
                structure->addProduct(copy.get());
                // Called after the copy has been added to the structure, and before
                // adjustPreview() measures the copy's box.
                copy->afterLoadEvent(MODEL_VIEW);
                m_previewProduct = copy.get();
                adjustPreview();
            }
        }
        const Ogre::Vector3 extent = boxExtent(rp->getLocalAABB(0));
        // Axes reach half the diagonal of the product's box: an extent of 3 by 4 by 0 has length 5
        // and gives 2.5. An infinite box would give an infinite length, so 1.0 is used in its
        // place.
        axesLength = std::isfinite(extent.length()) ? extent.length() / 2 : 1.0f;
    } else if (m_product && m_product->isKindOf(ECI_Sprite)) {
        CObjPointer<CProduct> copy = m_product->clone();
        if (copy) {
            structure->addProduct(copy.get());
            copy->afterLoadEvent(MODEL_VIEW);
            m_previewProduct = copy;
            adjustPreview();
        }
        const auto* element = dynamic_cast<const CElement*>(m_product.get());
        if (element && element->getMaterialNamesCount() > 0) {
            const Ogre::Vector2 size = element->getMaterialSize(0);
            // The longer edge of the first material, scaled by 0.01 and halved: a size of 200 by
            // 100 gives 2 and 1, so the axes are 1 long.
            axesLength = std::max(size.x * 0.01f, size.y * 0.01f) / 2;
        }
    }
    if (m_previewProduct && m_previewProject->getSceneManager() && m_previewProject->getRootSceneNode())
        CCommonPreviewUtils::initAndAttachAxes(m_axes, m_previewProject->getSceneManager(),
                                               m_previewProject->getRootSceneNode(), axesLength, false);
}

// Applies the current flips and rotation to the preview copy and puts the centre of its box at the
// scene's origin. It runs after each rebuild and each flip, and always starts from the fields, so
// repeated calls do not add up.
void CTypeAndRepresentation::adjustPreview() {
    if (!m_previewProduct)
        return;
    // Each flip bit turns one axis negative: flips of 5 give a scale of (-1, 1, -1).
    const Ogre::Vector3 mirror((m_flips3D & 1) ? -1.0f : 1.0f, (m_flips3D & 2) ? -1.0f : 1.0f,
                               (m_flips3D & 4) ? -1.0f : 1.0f);
    m_previewProduct->setPlacementData(
        CPlacement(m_previewProduct->getLocation(), m_rotator.getQuaternion(), mirror));
    // The copy has to stand at zero when its box is measured, as only then is the box centre also
    // the offset to undo. A box from 1 to 3 along X has its centre at 2, so the copy moves to -2.
    m_previewProduct->moveTo(Ogre::Vector3::ZERO, false);
    const Ogre::AxisAlignedBox box = m_previewProduct->getGlobalAABB(0);
    if (box.isFinite())
        m_previewProduct->moveTo(-(box.getMinimum() + box.getMaximum()) / 2, false);
}

void CTypeAndRepresentation::resetPreviewCamera(CView3DResourcer* view) {
    if (!view || !m_previewProduct)
        return;
    view->setPreviewSceneBoxAndCameraPosDir(m_previewProduct, EPreviewAngle(2));
    view->resetPreviewCamera();
}

// Swaps the mesh of the existing preview copy without rebuilding the scene. A null mesh means the
// item's own mesh is shown again. Sprites drop out at the cast to CFurniture, and an unchanged
// mesh is skipped to save a rebuild.
void CTypeAndRepresentation::showPreviewMesh(const Ogre::MeshPtr& mesh) {
    const CRepresentation* model =
        m_previewProduct ? m_previewProduct->getRepresentations().getFirstRepresentation(MODEL_VIEW) : nullptr;
    auto* furniture = dynamic_cast<CFurniture*>(m_previewProduct.get());
    if (!model || model->getItems().empty() || !model->getItems().front() || !furniture || !m_item3D)
        return;
    const Ogre::MeshPtr shown = mesh ? mesh : m_item3D->get3DMesh();
    if (!shown || model->getItems().front()->get3DMesh() == shown)
        return;
    CXOgreLockGuard lock;
    model->getItems().front()->set3DMesh(shown);
    furniture->rebuild3DMesh();
}

// Shows the full count only where it differs from the used one. With 500 of 2000 vertices in use
// the first line ends in "500 / 2000"; an unreduced mesh shows a single number.
std::string CTypeAndRepresentation::getLodStatistic() const {
    std::string text = CXLocalizedString("Vertices") + ": " + std::to_string(m_usedVertexCount);
    if (m_fullVertexCount != m_usedVertexCount)
        text += " / " + std::to_string(m_fullVertexCount);
    text += "\n" + CXLocalizedString("Triangles") + ": " + std::to_string(m_usedTriangleCount);
    if (m_fullTriangleCount != m_usedTriangleCount)
        text += " / " + std::to_string(m_fullTriangleCount);
    return text;
}

// The mesh manager keeps its own reference, so resetting the pointer alone would leave the mesh
// registered. Where the preview lives on, point it at another mesh first.
void CTypeAndRepresentation::dropPreviewLodMesh() {
    removeFromMeshManager(m_previewLodMesh);
    m_previewLodMesh.reset();
}

CObjPointer<CProduct> CTypeAndRepresentation::getProductForTypeAndRepresentationDialog(CProject* project) {
    CProduct* p = project ? project->getSelection()->getMainProduct() : nullptr;
    if (!p)
        return nullptr;
    if (p->isKindOf(ECI_Window) || p->isKindOf(ECI_Door) || p->isKindOf(ECI_Stairs)) {
        // The user may have picked the window, door or stairs inside an opening, while the dialog
        // edits the whole, so the operation root is returned. A root that is not an opening passes
        // through unchanged.
        CProduct* root = p->getOperationRoot();
        // The opening is the dialog's product only when the filling is its one filling.
        const CSlabOpening* opening = asOpening(root);
        if (opening && opening->getFillings().size() != 1)
            return nullptr;
        return CObjPointer<CProduct>(root);
    }
    if (p->isKindOf(ECI_Furniture) || p->isKindOf(ECI_Sprite))
        return CObjPointer<CProduct>(p);
    if (const CSlabOpening* opening = asOpening(p))
        return opening->getFillings().size() == 1 ? CObjPointer<CProduct>(p) : nullptr;
    return nullptr;
}

// Gives the product whose mesh and symbol are really drawn: the filling of an opening that has
// exactly one, otherwise the argument itself, null included. Boxes and scales are read through it
// as well, since an opening's own box describes the cut.
CProduct* CTypeAndRepresentation::getRepresentationProduct(CProduct* product) {
    if (CSlabOpening* opening = asOpening(product))
        if (opening->getFillings().size() == 1)
            return opening->getFillings()[0].get();
    return product;
}

// The type of an opening is that of its first filling. A missing filling, one of another kind, or
// a null product gives PT_Object.
int CTypeAndRepresentation::getProductType(const CProduct* product) {
    if (const CSlabOpening* opening = asOpening(product)) {
        const CProduct* filling = opening->getFillings().empty() ? nullptr : opening->getFillings()[0].get();
        if (!filling)
            return PT_Object;
        if (filling->isKindOf(ECI_Window))
            return PT_Window;
        if (filling->isKindOf(ECI_Door))
            return PT_Door;
        if (filling->isKindOf(ECI_Stairs))
            return PT_Stairs;
        return PT_Object;
    }
    return product && product->isKindOf(ECI_Sprite) ? PT_Sprite : PT_Object;
}

// Decides which groups of controls are active. reset() turns the bits into m_enable2DFlips and
// m_enable3DControls, and the latter gates flipping, reductions and the replacement in apply(). A
// null product and a sprite get none.
int CTypeAndRepresentation::getControlsEnablingFlagsByProdType(const CProduct* product) {
    if (!product)
        return 0;
    if (product->isKindOf(ECI_SlabOpening) || product->isKindOf(ECI_Furniture))
        return kControls2DFlips | kControls3D;
    if (product->isKindOf(ECI_Sprite))
        return 0;
    return kControls2DFlips;
}

// Tells which sides of the box the point lies close to, as two bits per axis: 1 and 2 for the X
// minimum and maximum, 4 and 8 for Y, 16 and 32 for Z. In a box from 0 to 10 with a fraction of
// 0.1, a point at x = 0.5 is nearer than 1 to the minimum and sets bit 1.
int CTypeAndRepresentation::getBoxSideMask(const Ogre::Vector3& point, const Ogre::AxisAlignedBox& box, float fraction) {
    // Below one half a point cannot be near both sides of an axis, so at most one bit of each pair
    // is set. The negated comparison also turns away NaN.
    if (!(fraction < 0.5f) || !box.isFinite())
        return 0;
    const Ogre::Vector3 s = box.getSize(), &lo = box.getMinimum(), &hi = box.getMaximum();
    int mask = 0;
    for (int axis = 0; axis < 3; ++axis) {
        // The comparison is strict, so an axis of zero size sets no bit: 0 is not greater than 0.
        if (s[axis] * fraction > std::fabs(point[axis] - lo[axis]))
            mask |= 1 << (2 * axis);
        if (s[axis] * fraction > std::fabs(point[axis] - hi[axis]))
            mask |= 2 << (2 * axis);
    }
    return mask;
}

// Puts the edited values back to the initial ones and then refreshes the preview. The constructor
// uses it too, so a new edited field should be set here to have a starting value.
void CTypeAndRepresentation::reset() {
    const int flags = getControlsEnablingFlagsByProdType(m_product.get());
    m_enable2DFlips = (flags & kControls2DFlips) != 0;
    m_enable3DControls = (flags & kControls3D) != 0;
    m_productType = m_initialProductType;
    m_glueMask = 0;
    m_flips3D = 0;
    m_scaleFactors = Ogre::Vector3::UNIT_SCALE;
    m_rotator = CRotator();
    if (m_item3D) {
        // The item's origin counts as glued to a side when it lies within a tenth of the box size
        // from it. For a box 2 high that starts at z = 0, the origin is at distance 0, less than
        // 0.2, so the minimum Z bit is set.
        m_glueMask = getBoxSideMask(Ogre::Vector3::ZERO, m_item3D->get3DBounds(), 0.1f);
        m_rotator.init(m_item3D->getOrientation());
        m_scaleFactors = m_item3D->getScale();
        // The item stores one mirror bit only, so editing starts with either an X flip or none.
        m_flips3D = (m_item3D->getFlags() & CRepresentItem::kMirrorX) ? 1 : 0;
    }
    m_edited2DName = m_initial2DName;
    m_edited2DFlips = m_initial2DFlips;
    m_editedAutoUsage = m_initialAutoUsage;
    // Flips and rotation must be set before this, because rebuilding ends in adjustPreview(),
    // which reads them. The reduction comes afterwards, as its result is shown on the copy made
    // here.
    rebuildPreview();
    _setLod0Value(m_initialLod0);
}

bool CTypeAndRepresentation::flipAxis(int combination) {
    if (!m_enable3DControls)
        return false;
    // The exclusive or toggles, so the same call twice restores the state: flips of 1 with
    // combination 3 become 2. Bits above the three axes are masked off. The return value tells
    // only whether 3D controls are enabled.
    m_flips3D ^= combination & 7;
    adjustPreview();
    return true;
}

// Builds the placement from scale, rotation and flips, then finds the location that puts the glued
// point of the mesh at the origin. Without glue, an item or a loadable mesh, the location stays
// zero. createProduct() asks for the flips in the scale; is3DPlacementModified() asks for a
// placement without them.
CPlacement CTypeAndRepresentation::get3DPlacementWithFlips(bool withFlips) const {
    Ogre::Vector3 scale = m_scaleFactors;
    for (int axis = 0; axis < 3; ++axis)
        if (m_flips3D & (1 << axis))
            scale[axis] = -scale[axis];
    CPlacement placement(Ogre::Vector3::ZERO, m_rotator.getQuaternion(), scale);
    if (!withFlips)
        placement = placement.withoutFlips();
    const int origin = getCCenteringCompatibleOrigin();
    if (origin < 0 || !m_item3D)
        return placement;
    const Ogre::MeshPtr whole = CRepresentItem3D::loadMesh(m_item3D->getName(), 0);
    if (!whole)
        return placement;
    Ogre::Matrix4 transform;
    transform.makeTransform(Ogre::Vector3::ZERO, placement.m_scale, placement.m_direction);
    // A placement without flips cannot carry the mirror of an odd flip, which the item keeps as a
    // flag. The bounds must still be those of the mirrored mesh, so an X mirror is multiplied in
    // on the right and acts on the vertices before scale and rotation.
    if (!withFlips && isOddFlip(m_flips3D))
        transform = transform * Ogre::Matrix4(-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    const Ogre::AxisAlignedBox bound = CMeshUtils::calculateMesh3DBound(transform, whole.get());
    if (!bound.isFinite())
        return placement;
    // The negated anchor point moves that point of the transformed bounds to the origin: an anchor
    // at (1, 0, 0) gives a location of (-1, 0, 0).
    placement.m_location = -CCentering(short(origin), bound.getMinimum(), bound.getMaximum()).getPoint();
    return placement;
}

// Packs the glued sides into one number from 0 to 26, with a base-3 digit per axis: 0 for the
// minimum side, 1 for neither, 2 for the maximum. Glue to the maximum X and minimum Y gives 2 + 0
// + 9 = 11. No glue at all gives -1, which callers take as no anchor.
int CTypeAndRepresentation::getCCenteringCompatibleOrigin() const {
    if (m_glueMask == 0)
        return -1;
    // Glue to both sides of an axis names no single point. The fallback 4 is 1 + 3 + 0: the middle
    // in X and Y and the minimum in Z.
    if ((m_glueMask & 3) == 3 || (m_glueMask & 12) == 12 || (m_glueMask & 48) == 48)
        return 4;
    const auto digit = [this](int low, int high) { return (m_glueMask & low) ? 0 : (m_glueMask & high) ? 2 : 1; };
    return digit(GS_MinX, GS_MaxX) + 3 * digit(GS_MinY, GS_MaxY) + 9 * digit(GS_MinZ, GS_MaxZ);
}

bool CTypeAndRepresentation::is3DPlacementModified() const {
    if (!m_enable3DControls || !m_item3D)
        return false;
    // The mirror is compared apart from the placement, because the comparison below is made
    // without flips. Only parity counts here: an item mirrored in X and now flipped in Y instead
    // is still mirrored, and the placement decides.
    if (isOddFlip(m_flips3D) != ((m_item3D->getFlags() & CRepresentItem::kMirrorX) != 0))
        return true;
    const CPlacement item(m_item3D->getPosition(), m_item3D->getOrientation(), m_item3D->getScale());
    return !get3DPlacementWithFlips(false).isEqual(item, 0.001f);
}

pplx::task<void> CTypeAndRepresentation::setLod0ValueAuto(bool automatic) {
    if (automatic)
        return _setLod0Value({ELM_Automatic, -1.0f});
    // Leaving automatic mode starts from the ratio now in use, so the manual value begins where
    // the automatic one ended. With 500 of 2000 vertices in use this requests manual 0.25.
    return _setLod0Value({ELM_Manual, _getEffectiveLod0Value()});
}

namespace {

// The last reduction request of the process: requests run strictly one after another.
pplx::task<void>& lodRequestChain() {
    // Starts out as a finished task, so the first request can begin without waiting. It is
    // returned by reference because each request stores its own end here.
    static pplx::task<void> chain = pplx::task_from_result();
    return chain;
}

} // namespace

// Records the setting at once, then queues the work: make the reduced mesh, show it, update the
// counts, and ask the 3D views to redraw. The returned task ends after all of that, and is already
// complete when there was nothing to do.
pplx::task<void> CTypeAndRepresentation::_setLod0Value(const Lod0Setting& setting) {
    if (!m_enable3DControls || !m_item3D || setting == m_currentLod0)
        return pplx::task_from_result();
    // A slider that reports no number leaves the setting as it is.
    if (setting.first == ELM_Manual && !std::isfinite(setting.second))
        return pplx::task_from_result();
    m_currentLod0 = setting;
    // Stays 1 until a result has been taken over. If making the mesh throws, the line that clears
    // it is never reached, so apply() will not store an earlier preview mesh under the new
    // setting.
    m_lodPending = 1;
    // A newer request makes the previous computation pointless.
    m_cancellation->cancel();
    m_cancellation = std::make_unique<pplx::cancellation_token_source>();
    // The token is copied into the steps. They keep watching their own request even after
    // m_cancellation has been replaced by that of a newer one.
    const pplx::cancellation_token token = m_cancellation->get_token();
    // The steps run later on the main queue: a model that has gone by then is left alone.
    const std::weak_ptr<CTypeAndRepresentation> weak = weak_from_this();
    const std::string meshName = m_item3D->getName();
    const pplx::task_options onMain(pplx::details::apple_ui_scheduler::instance());

    pplx::task<void> chain =
        lodRequestChain()
            .then(
                [meshName, setting, token, weak](pplx::task<void>) {
                    if (token.is_canceled() || weak.expired())
                        return pplx::task_from_result(Ogre::MeshPtr());
                    return CRepresentItem3D::generateTemporaryLodMesh(meshName, setting);
                },
                onMain)
            .then(
                [weak, token](pplx::task<Ogre::MeshPtr> made) {
                    // get() rethrows what the reduction threw. The rest of this step is then
                    // skipped, and the exception ends up in the last step, where it is logged.
                    Ogre::MeshPtr mesh = made.get();
                    const std::shared_ptr<CTypeAndRepresentation> self = weak.lock();
                    if (token.is_canceled() || !self) {
                        // The request was replaced or the dialog closed while the mesh was being
                        // made. Nobody else holds this mesh, so it has to leave the mesh manager
                        // here or it would stay registered.
                        removeFromMeshManager(mesh);
                        return;
                    }
                    // The reduction stays in memory: the mesh's files change on apply only.
                    self->showPreviewMesh(mesh);
                    // The preview was switched to the new mesh just above, so the old reduction is
                    // no longer shown and can go. Only then does the member take the new one; in
                    // the other order the new mesh would be dropped.
                    self->dropPreviewLodMesh();
                    self->m_previewLodMesh = mesh;
                    const Ogre::MeshPtr& shown = mesh ? mesh : (self->m_item3D ? self->m_item3D->get3DMesh() : mesh);
                    if (mesh) {
                        size_t vertices = 0, triangles = 0;
                        CPickHelper::GetBasicMeshInformation(mesh, vertices, triangles, nullptr);
                        self->m_usedVertexCount = CRepresentItem3D::getVertexCount(mesh);
                        self->m_usedTriangleCount = triangles;
                    } else if (shown && self->m_fullVertexCount) {
                        self->m_usedVertexCount = self->m_fullVertexCount;
                        self->m_usedTriangleCount = self->m_fullTriangleCount;
                    }
                    self->m_lodPending = 0;
                },
                onMain);
    pplx::task<void> finished = chain.then(
        [](pplx::task<void> done) {
            try {
                // Reading the result matters even though there is no value: pplx treats an
                // exception that nobody observes as fatal. A cancellation is expected and passes
                // silently; other failures are logged.
                done.get();
            } catch (const pplx::task_canceled&) {
            } catch (...) {
                CXLogMessage(0, "CTypeAndRepresentation::_setLod0Value FAILED");
            }
            CXEventCenter::postNotification("invalidateAll3DViews");
        },
        onMain);
    // The chain continues from the step that has already swallowed errors, so one failed request
    // does not affect the next.
    lodRequestChain() = finished;
    return finished;
}

float CTypeAndRepresentation::_getEffectiveLod0Value() const {
    if (m_currentLod0.first == ELM_Manual)
        return m_currentLod0.second;
    // Without a known full count there is no ratio to form, so 1.0, no reduction, is reported and
    // a division by zero is avoided.
    if (m_fullVertexCount == 0)
        return 1.0f;
    return float(double(m_usedVertexCount) / double(m_fullVertexCount));
}

// Builds a new product of the chosen type from the edited placement and symbol, takes over the old
// product's properties and moves it into position. It does not replace anything itself: apply()
// hands the result to the commands, and loadAutoRepresentations() calls it with forApply false
// just to draw pictures from it. Returns null when a precondition or a creation step fails.
CObjPointer<CProduct> CTypeAndRepresentation::createProduct(bool forApply) {
    if (m_productType < PT_Object || m_productType > PT_Stairs || !m_project || !m_product || !m_item3D)
        return nullptr;
    CSpatialStructure* plan = m_project->getCurrentSpatialStructurePtr(PLAN_VIEW);
    if (!plan)
        return nullptr;
    const float scale = m_project->getPlanScale();
    // The edited symbol counts only when no automatic one is chosen (usage 0). Otherwise the
    // initial name is passed on.
    const std::string symbol = m_editedAutoUsage == 0 ? m_edited2DName : m_initial2DName;
    CPlacement placement = get3DPlacementWithFlips(true);
    const std::string meshName = m_item3D->getName();
    CProduct* rp = getRepresentationProduct(m_product.get());

    CXOgreLockGuard lock;
    // A developer's tool for library content: the edited placement goes into the mesh file
    // itself, so that the object needs no placement of its own.
    const CSettings* settings = CSettings::getSingleton();
    if (forApply && settings && settings->APGetDevelopmentMode() &&
        CXSettings::getBoolValueForKey("APApplyTROriginToMesh", false) && m_item3D->is3D() &&
        CResourceLocator::isSafeResourceName(meshName)) {
        // The full mesh, never a reduction of it, becomes the file; a stored reduction of the old
        // file goes with it.
        if (const Ogre::MeshPtr mesh = CRepresentItem3D::loadMesh(meshName, 0)) {
            Ogre::Matrix4 transform;
            transform.makeTransform(placement.m_location, placement.m_scale, placement.m_direction);
            // Everything below depends on the vertices really having been transformed. If this
            // fails, the files stay as they are and the placement is kept for the product.
            if (CMeshUtils::applyMatrixToMesh(transform, mesh.get())) {
                const std::string path = CResourceLocator::constructUserPath(CResourceLocator::Meshes, meshName);
                // The distant level names the old reduction, which the file must not carry.
                mesh->removeLodLevels();
                CMeshUtils::storeMeshToPath(mesh.get(), path);
                std::error_code ignored;
                // The error code overload does not throw, so a mesh that never had a stored
                // reduction passes through quietly.
                std::filesystem::remove(path + ".lod", ignored);
                CRepresentItem3D::reloadLodMeshes(meshName);
                CXLogMessage(0, "Transform matrix applied to mesh %s", meshName.c_str());
                // The transform is now part of the vertices. Keeping it in the placement as well
                // would apply it twice.
                placement = CPlacement(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE);
            }
        }
    }
    CObjPointer<CProduct> made;
    if (m_productType != PT_Object) {
        const EClassIdentification fillingClass =
            m_productType == PT_Window ? ECI_Window : m_productType == PT_Door ? ECI_Door : ECI_Stairs;
        CObjPointer<CSlabOpening> opening =
            CSlabOpening::createOpeningWithFilling(plan, fillingClass, meshName, placement, symbol, scale, forApply);
        if (!opening || opening->getFillings().empty())
            return nullptr;
        COpenFilling* filling = opening->getFillings()[0].get();
        opening->makeSameAs(m_product.get(), true);
        const bool newClass = opening->getClassId() != m_product->getClassId();
        // When the product changes class, the old scale moves to the filling and the opening keeps
        // a scale of 1. A stored scale of 0 on an axis is replaced by 1, as it would flatten the
        // filling: (2, 0, 1) becomes (2, 1, 1).
        if (forApply && newClass && rp) {
            CPlacement own = opening->getPlacement();
            own.m_scale = Ogre::Vector3::UNIT_SCALE;
            opening->setPlacementData(own);
            CPlacement fillingPlacement = filling->getPlacement();
            for (int axis = 0; axis < 3; ++axis)
                fillingPlacement.m_scale[axis] = rp->getScale()[axis] == 0.0f ? 1.0f : rp->getScale()[axis];
            filling->setPlacementData(fillingPlacement);
        }
        if (CRepresentation* fillingPlan = filling->getRepresentations().getFirstRepresentation(PLAN_VIEW))
            for (const auto& item : fillingPlan->getItems())
                if (item && !item->isAutomatic())
                    item->setFlags((item->getFlags() & ~0x70u) | uint32_t(m_edited2DFlips & 0x70));
        // An opening of a new class gets a rectangular cut that fits its filling. This has to
        // follow the scaling above, since the size uses the filling's scale.
        if (forApply && newClass) {
            const CRepresentation* fillingModel = filling->getRepresentations().getFirstRepresentation(MODEL_VIEW);
            const Ogre::AxisAlignedBox box = fillingModel ? fillingModel->getItemsAABB() : Ogre::AxisAlignedBox();
            if (box.isFinite()) {
                const Ogre::Vector3 size = box.getSize() * filling->getScale();
                const bool wallOpening = opening->isKindOf(ECI_Opening);
                if (wallOpening)
                    opening->setSizeLock(5);
                if (std::shared_ptr<CXBezierPath> shape = opening->getShape(wallOpening ? ELEVATION_VIEW : PLAN_VIEW)) {
                    shape->removeAllPoints();
                    // A wall opening is drawn in elevation, X by Z; others in plan, X by Y. A
                    // filling box of 0.9 by 0.2 by 2.1 gives a cut of 0.9 by 2.1 in a wall and 0.9
                    // by 0.2 otherwise. The absolute values are needed because a mirrored filling
                    // has a negative scale.
                    shape->appendBezierPathWithRect(
                        CXRect(0.0f, 0.0f, std::fabs(size.x), std::fabs(wallOpening ? size.z : size.y)));
                }
            }
        }
        // The representations are updated last, once scale, flips and cut shape are final.
        opening->updateRepresentation(PLAN_VIEW);
        opening->updateRepresentation(MODEL_VIEW);
        made = CObjPointer<CProduct>(opening.get());
    } else {
        CObjPointer<CFurniture> furniture = CFurniture::create(plan, meshName, placement, symbol, scale, true);
        if (!furniture)
            return nullptr;
        furniture->makeSameAs(m_product.get(), true);
        if (CRepresentation* furniturePlan = furniture->getRepresentations().getFirstRepresentation(PLAN_VIEW))
            for (const auto& item : furniturePlan->getItems())
                if (item && !item->isAutomatic())
                    item->setFlags((item->getFlags() & ~0x70u) | uint32_t(m_edited2DFlips & 0x70));
        // A lamp stays a lamp: its lights go along, mirrored when the new mesh is mirrored and the
        // old was not (or the other way round).
        const CLightOwner* lamp = m_product->asLightOwner();
        // Lights are copied only when the new furniture has none, so a lamp whose new product
        // already brought its own does not end up with two sets.
        if (lamp && lamp->getLightsCount() > 0 && furniture->getLightsCount() == 0) {
            CMeshUtils::Lights lights;
            lamp->copyLights(lights);
            const bool mirrored = m_flips3D == 1 || m_flips3D == 2 || m_flips3D == 4 || m_flips3D == 7;
            if (mirrored != ((m_item3D->getFlags() & CRepresentItem::kMirrorX) != 0)) {
                Ogre::Matrix4 mirror = Ogre::Matrix4::IDENTITY;
                mirror[0][0] = -1.0f;
                CMeshUtils::applyMatrixToLights(mirror, lights);
            }
            for (const CObjPointer<CLight>& light : lights)
                furniture->addLight(light.get());
        }
        made = CObjPointer<CProduct>(furniture.get());
    }
    // The boxes of what is drawn (an opening's filling, not its cut) keep the object in place.
    const Ogre::AxisAlignedBox oldBox = (rp ? rp : m_product.get())->getGlobalAABB(0);
    const Ogre::AxisAlignedBox newBox = getRepresentationProduct(made.get())->getGlobalAABB(0);
    // An object that came out of a slab opening is not centred on the old box. Only its height
    // changes, by minus the lowest Z of its box: with a location of 0.3 and a box bottom at 0.1 it
    // moves to 0.2. In other cases the two box centres are brought together.
    if (made->getClassId() != ECI_SlabOpening && m_product->getClassId() == ECI_SlabOpening) {
        if (newBox.isFinite()) {
            Ogre::Vector3 location = made->getLocation();
            location.z -= newBox.getMinimum().z;
            made->moveTo(location, false);
        }
    } else if (oldBox.isFinite() && newBox.isFinite()) {
        made->moveBy(oldBox.getCenter() - newBox.getCenter());
    }
    return made;
}

// Collects the SVG symbols from the Images folder of each resource root. A missing or unreadable
// folder sets the error code and is skipped without an exception. The extension test is
// case-sensitive, and outside development mode only names containing "shared_" are listed.
void CTypeAndRepresentation::loadDefault2DRepresentations(std::vector<Representation2D>& list) {
    list.clear();
    const CGlobals* globals = CGlobals::getSingleton();
    if (!globals)
        return;
    const bool development = CSettings::getSingleton() && CSettings::getSingleton()->APGetDevelopmentMode();
    for (const auto& root : globals->getResourceRoots()) {
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::path(root.first + "/Images");
        // increment() with an error code is used because the plain ++ of the iterator throws when
        // reading the folder fails.
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            const std::filesystem::path& path = it->path();
            const std::string name = path.filename().string();
            if (path.extension() != ".svg" || !it->is_regular_file(error))
                continue;
            if (!development && name.find("shared_") == std::string::npos)
                continue;
            Representation2D entry;
            entry.m_name = name;
            entry.m_vectorPath = path.string();
            list.push_back(std::move(entry));
        }
    }
}

void CTypeAndRepresentation::loadAll2DRepresentations(std::vector<Representation2D>& list,
                                                      const std::vector<Representation2D>& automatic) const {
    if (!m_product || m_initial2DName.empty())
        return;
    loadDefault2DRepresentations(list);
    // The automatic entries go right after the product's present symbol. In a list of a, b, c with
    // b in use, the index is 2; if the symbol is not in the list, it is the end. Without a product
    // or initial symbol the list is left as it was passed in.
    size_t at = list.size();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].m_name == m_initial2DName) {
            at = i + 1;
            break;
        }
    for (const Representation2D& entry : automatic)
        list.insert(list.begin() + std::ptrdiff_t(at), entry);
}

void CTypeAndRepresentation::loadAll2DRepresentations(std::vector<Representation2D>& list) {
    std::vector<Representation2D> automatic;
    loadAutoRepresentations(automatic);
    loadAll2DRepresentations(list, automatic);
}

// Draws the two automatic symbols, a picture and an outline, from a temporary product with the
// edited placement, so the list shows the object as it would look after applying. The list is
// emptied first and stays empty for sprites or when no product can be made.
void CTypeAndRepresentation::loadAutoRepresentations(std::vector<Representation2D>& list) {
    list.clear();
    if (m_initialProductType == PT_Sprite)
        return;
    CObjPointer<CProduct> made = createProduct(false);
    if (!made)
        return;
    {
        CPlacement placement = made->getPlacement();
        // The object's own scale is taken out, so the symbols show it at unit scale.
        placement.m_scale = Ogre::Vector3::UNIT_SCALE;
        made->setPlacementData(placement);
    }
    CProduct* rp = getRepresentationProduct(made.get());
    const auto nameWith = [&](const char* extension) {
        // Keeps the name of the automatic symbol already in use for the entry of the same kind. If
        // that name is "a.png", the picture is called "a.png" again and the outline gets a new
        // unique name ending in ".svg".
        if (CXFileManager::pathExtension(m_autoItemName) == extension)
            return m_autoItemName;
        return IfcGloballyUniqueId::generateGUID() + "." + extension;
    };
    Representation2D picture;
    picture.m_name = nameWith("png");
    picture.m_imageData = C2DRepresentationUpdater::makeProductScreenshotAsData(rp, true, picture.m_name,
                                                                                CXSize(128, 128), Ogre::Vector3::UNIT_Z);
    picture.m_usage = 1;
    list.push_back(std::move(picture));

    Representation2D outline;
    outline.m_name = nameWith("svg");
    outline.m_vectorPath = CResourceLocator::constructTempUserPath(CResourceLocator::Images, outline.m_name);
    outline.m_usage = 2;
    // The outline is listed only if its file was really written, because the entry carries nothing
    // but the path. The picture carries its data in memory and needs no file.
    if (CXFileManager::createParentDirectoryForPath(outline.m_vectorPath) &&
        createVectorRepresentation(rp, outline.m_vectorPath))
        list.push_back(std::move(outline));
}

// Draws a clone in a scratch project of its own, so that setting the clone's automatic usage
// leaves the caller's product unchanged. Returns true only when an outline was made and written to
// the path.
bool CTypeAndRepresentation::createVectorRepresentation(const CProduct* product, const std::string& path) {
    if (path.empty() || !product)
        return false;
    CXOgreLockGuard lock;
    CObjPointer<CProject> project(new CProject(nullptr, CProject::SKY_None));
    project->initLights(false);
    CSpatialStructure* plan = project->getCurrentSpatialStructurePtr(PLAN_VIEW);
    CObjPointer<CProduct> copy = product->clone();
    if (!plan || !copy)
        return false;
    plan->addProduct(copy.get());
    copy->setAutoRepresentationUsage(PLAN_VIEW, 2);
    const std::string name = std::filesystem::path(path).filename().string();
    const std::shared_ptr<CXBezierPath> outline =
        C2DRepresentationUpdater::makeProduct2DVectorRepresentation(copy.get(), name);
    const bool written = outline && outline->writeToFile(path);
    // Takes the clone out of the structure before the scratch project is released at the end of
    // the function.
    plan->removeAllProducts();
    return written;
}

std::string CTypeAndRepresentation::getSelected2DRepresentationName() const {
    return m_initialAutoUsage != 0 ? m_autoItemName : m_initial2DName;
}

// Describes the symbol the product had at the start, not the edited one. If there is no name or no
// image file is found, the entry is left untouched, so the caller should pass one with usable
// defaults.
void CTypeAndRepresentation::getSource2DRepresentation(Representation2D& entry) const {
    if (!m_product || m_initial2DName.empty())
        return;
    const std::string found = CResourceLocator::getImagePath(m_initial2DName, false);
    if (found.empty())
        return;
    entry.m_name = m_initial2DName;
    entry.m_flips = m_initial2DFlips;
    entry.m_usage = 0;
    std::string extension = CXFileManager::pathExtension(found);
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (extension == "svg" || extension == "pdf")
        entry.m_vectorPath = found;
    else
        entry.m_imagePath = found;
}

// Makes the edits permanent. The chosen 2D file is put in place first, as both paths below may
// refer to it; then a sprite has only its symbol changed, while other products go through the
// reduction and the replacement. Nothing happens without a project, a product or a symbol name.
void CTypeAndRepresentation::apply() {
    if (!m_project || m_edited2DName.empty() || !m_product)
        return;
    CCommands* commands = m_project->getCommands(true);
    if (!commands)
        return;
    if (!m_pending2DFile.empty()) {
        // Under its own file name only: the rest of the path stays where it was.
        const std::string name = std::filesystem::path(m_pending2DFile).filename().string();
        if (CRepresentItemImage::isPlainFileName(name)) {
            const std::string target = CResourceLocator::constructTempUserPath(CResourceLocator::Images, name);
            CXFileManager::createDirectoryAtPath(CXFileManager::stringByDeletingLastPathComponent(target), true);
            CXFileManager::moveItemAtPathToPath(m_pending2DFile, target);
        }
        // Cleared whether or not the file was moved, so a second apply() does not try the same
        // path again.
        m_pending2DFile.clear();
    }
    if (m_initialProductType == PT_Sprite) {
        if (m_edited2DName == m_initial2DName && m_edited2DFlips == m_initial2DFlips &&
            m_editedAutoUsage == m_initialAutoUsage)
            return;
        commands->changeProduct2DRepresentation(m_product, m_edited2DName);
        if (UIController* controller = m_project->getUIController())
            controller->updateUserInterface(true, false);
        return;
    }
    if (!m_enable3DControls)
        return;
    // The reduction is the mesh file's, shared by every object that shows it: it is written only
    // now, once the user has chosen.
    if (m_item3D && m_currentLod0 != m_initialLod0) {
        const std::string meshName = m_item3D->getName();
        // A reduction still being made is not waited for: the reload makes it from the setting.
        const bool previewReady = m_lodPending == 0;
        m_cancellation->cancel();
        m_lodPending = 0;
        CRepresentItem3D::setMeshLod0Value(meshName, m_currentLod0, false);
        if (m_previewLodMesh && previewReady) {
            CXOgreLockGuard lock;
            CMeshUtils::storeMeshToPath(m_previewLodMesh.get(),
                                        CResourceLocator::getReadWriteLocationForResource(CResourceLocator::Meshes, meshName) +
                                            ".lod");
        }
        // Comes after both the setting and the reduced mesh have been stored, so that the reload
        // finds them. Making the current setting the initial one keeps a later apply() from
        // writing the same reduction again.
        CRepresentItem3D::reloadLodMeshes(meshName);
        m_initialLod0 = m_currentLod0;
    }
    dropPreviewLodMesh();
    const bool same2D = m_edited2DName == m_initial2DName && m_edited2DFlips == m_initial2DFlips &&
                        m_editedAutoUsage == m_initialAutoUsage;
    // A changed reduction alone needs no new product, since it was already dealt with through the
    // mesh. A product that was just imported is replaced even when nothing was edited.
    if (!m_justImported && m_productType == m_initialProductType && !is3DPlacementModified() && same2D)
        return;
    CObjPointer<CProduct> made = createProduct(true);
    if (!made)
        return;
    // The replacement goes through the commands, which receive both the new and the old product.
    // The camera and light lists follow only once the new product is in place.
    commands->replaceProductTnR(made, m_product, m_justImported);
    commands->addCameraAndLightLists(made.get(), m_importerExtras.get());
    // Counted only where the user allows usage statistics, and never sent.
    CStatisticsCollector::collectCustomEvent(kStatisticsEvent, "Dialog Result", "Ok");
    m_project->forceUpdateAllViewBoxes({});
    if (UIController* controller = m_project->getUIController())
        controller->updateUserInterface(true, true);
}

void CTypeAndRepresentation::cancel() {
    CStatisticsCollector::collectCustomEvent(kStatisticsEvent, "Dialog Result", "Cancel");
    // Preview reductions never reached the mesh's files: dropping them restores everything.
    if (m_cancellation)
        m_cancellation->cancel();
    dropPreviewLodMesh();
    // Puts the setting back by hand rather than through _setLod0Value(), which would start another
    // reduction.
    m_currentLod0 = m_initialLod0;
    m_lodPending = 0;
    CBaseImporter::cleanAfterImportCancelled(m_importerExtras.get());
    // Released only after the clean-up has used it. A second cancel() then passes null rather than
    // the same extras again.
    m_importerExtras.reset();
}

} // namespace zelkcore
