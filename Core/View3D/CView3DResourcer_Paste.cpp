// Drags and pastes in the 3D view: products, materials, pictures and files, placed where the
// pointer's ray meets the model, on the storey it names, turned towards the viewer.

#include "Core/View3D/CView3DResourcer.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Selection/COperationData.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Events/EKeyModifiers.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Data/CXClipboard.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Graphics/CXPictureLimits.h"
#include "Core/Foundation/System/CStatisticsCollector.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/pplx_vantrel.h"
#include "Core/Import/CBaseImporter.h"
#include "Core/Import/CClipboardPaste.h"
#include "Core/Import/CPastedFiles.h"
#include "Core/Materials/CMaterialInfo.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Materials/CTextureTransform.h"
#include "Core/Model/Annotations/CSprite.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Elements/FaceReflectiveMaterial.h"
#include "Core/Model/Elements/CGlueableObject.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/PickedProductInfo.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/View2D/ECursorType.h"
#include "Core/View3D/I3DHostView.h"
#include "Core/View3D/PickedElementInfo.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CPanelHost.h"

#include <OgreCamera.h>

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

// The list is built once, on first use. Its order matters in onDragEnter, which keeps the first of
// these types that the clipboard offers. The hover handlers compare against the same list.
const std::vector<std::string>& dragTypes3D() {
    static const std::vector<std::string> types = {CClipboardPaste::kProductsType, CClipboardPaste::kMaterialsType,
                                                   CXClipboard::ImageFormatType(),
                                                   CXClipboard::StorageItemFormatType()};
    return types;
}

bool finite(const CXPoint& point) {
    return CClipboardPaste::isFinite(point);
}
bool finite(const Ogre::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Takes building 0 of the site and storey 0 of that building. Null at any step, from a null
// project down to a building without storeys, gives null, so callers test only the result.
CBuildingStorey* firstStoreyOf(const CProject* project) {
    const CSite* site = project ? project->getSite() : nullptr;
    const CBuilding* building = site ? site->findBuilding(0) : nullptr;
    return building ? building->findStorey(0) : nullptr;
}

bool isPanelLike(const CProduct* product) {
    return product && (product->isKindOf(ECI_WallPanel) || product->isKindOf(ECI_Opening));
}

} // namespace

// ---- Drags ----

bool CView3DResourcer::onDragEnter(const CXClipboard& clipboard, CXPoint) {
    m_dragType = CClipboardPaste::firstOfferedType(clipboard, dragTypes3D());
    return !m_dragType.empty();
}

bool CView3DResourcer::onDragOver(const CXClipboard&, CXPoint) {
    return CClipboardPaste::isOneOf(m_dragType, dragTypes3D());
}

bool CView3DResourcer::onDragLeave(const CXClipboard&) {
    m_dragType.clear();
    return true;
}

// For a material the cursor follows the product under the pointer and makes the same tests as
// applyMaterialToSubmesh: an unlocked element must be hit. Keep the two in step, or the cursor
// promises a drop that is then refused.
ECursorType CView3DResourcer::getCursorForDragging(const CXClipboard&, CXPoint position) {
    if (m_dragType == CClipboardPaste::kMaterialsType) {
        const CXPoint point = getInputTransform().transformPoint(position);
        CProject* project = getProject();
        PickedProductInfo picked;
        const bool paints = project && m_pCamera && finite(point) &&
                            project->getFirstProductPickedByRay(
                                m_pCamera, m_pCamera->getCameraToViewportRay(point.x, 1.0f - point.y), picked, false) &&
                            picked.m_product && picked.m_product->isKindOf(ECI_Element) &&
                            !picked.m_product->isLocked();
        return ECursorType(paints ? 36 : 37);
    }
    return CClipboardPaste::isOneOf(m_dragType, dragTypes3D()) ? ECT_DragCopy : ECT_OperationNotAllowed;
}

void CView3DResourcer::onDrop(const CXClipboard& clipboard, CXPoint position) {
    // The type is copied out before the field is cleared, so each exit below leaves no drag state
    // behind.
    const std::string type = m_dragType;
    m_dragType.clear();
    // A drop arrives in view coordinates and is transformed here. paste takes its point as it is,
    // so pasteImpl gets the same kind of point from both.
    const CXPoint point = getInputTransform().transformPoint(position);
    if (type.empty() || !finite(point))
        return;
    if (type != CClipboardPaste::kMaterialsType) {
        pasteImpl(clipboard, point, true);
        return;
    }
    std::weak_ptr<CView3DResourcer> weak;
    try {
        // shared_from_this throws when no shared_ptr owns the view. Without an owner there is no
        // weak pointer to give to work that may finish later, so the drop is given up.
        weak = std::static_pointer_cast<CView3DResourcer>(shared_from_this());
    } catch (const std::bad_weak_ptr&) {
        return;
    }
    // The lambda captures the point by value and receives the view as an argument, so it holds no
    // reference to this object or to the caller's stack. With no product handed over,
    // applyMaterialToSubmesh casts the ray when the material arrives.
    CClipboardPaste::dropMaterial(clipboard, weak,
                                  [point](CView3DResourcer& view, const std::shared_ptr<CMaterialInfo>& material) {
                                      view.applyMaterialToSubmesh(material, point, nullptr);
                                  });
}

void CView3DResourcer::paste(const CXClipboard& clipboard, CXPoint point) {
    if (finite(point))
        pasteImpl(clipboard, point, false);
}

// The first matching type wins: products, then files, then a bare image. A clipboard that offers
// both files and an image is therefore treated as files. fromDrop decides two things: who imports
// model files, and whether a picture may become a material.
void CView3DResourcer::pasteImpl(const CXClipboard& clipboard, CXPoint point, bool fromDrop) {
    std::weak_ptr<CView3DResourcer> weak;
    try {
        weak = std::static_pointer_cast<CView3DResourcer>(shared_from_this());
    } catch (const std::bad_weak_ptr&) {
        return;
    }
    if (clipboard.contains(CClipboardPaste::kProductsType)) {
        CClipboardPaste::pasteProducts(clipboard, weak, point);
        return;
    }
    if (clipboard.contains(CXClipboard::StorageItemFormatType())) {
        // The product under the pointer now, before the copies take their time.
        std::shared_ptr<PickedProductInfo> picked;
        if (CProject* project = getProject(); project && m_pCamera) {
            // The hit is shared because the picture callback below keeps it after this method has
            // returned.
            auto hit = std::make_shared<PickedProductInfo>();
            if (project->getFirstProductPickedByRay(m_pCamera, m_pCamera->getCameraToViewportRay(point.x, 1.0f - point.y),
                                                    *hit, false) &&
                hit->m_product)
                picked = hit;
        }
        std::vector<CXStorageItem> pictures;
        std::vector<std::string> models;
        CPastedFiles::split(clipboard.getStorageItemsVector(), pictures, models);
        // Model files go to the window's import, which the host runs for a drop; a paste asks it.
        if (!models.empty() && !fromDrop)
            if (auto* host = dynamic_cast<I3DHostView*>(getHostView()))
                host->pastePasteboardDataToPoint(point);
        // Models and pictures can come in one clipboard. The models have been dealt with by now,
        // so leaving here skips only the picture step.
        if (pictures.empty())
            return;
        // For a paste the picked product is withheld, so askAndPastePicture puts the picture up as
        // a 3D image without asking.
        CClipboardPaste::pastePictureCopies(pictures, weak, [weak, point, picked, fromDrop](const std::string& path) {
            return askAndPastePicture(weak, path, point, fromDrop ? picked : nullptr);
        });
        return;
    }
    if (clipboard.contains(CXClipboard::ImageFormatType())) {
        // A bare image has no file, so it is first written to a temporary png, which the texture
        // import needs. It becomes a 3D image whatever lies under the point.
        CClipboardPaste::continueOnView(
            clipboard.getImageAsync(), weak, [point](CView3DResourcer& view, std::shared_ptr<CXData> data) {
                const std::string path = CBaseImporter::convertImageAndSaveInTemp(data, "png");
                if (path.empty() || !view.pasteImageAtPoint(true, path, point))
                    pplx::cancel_current_task();
            });
    }
}

// Takes charge of the temporary copy at path: a view that is gone, a dismissed question and a
// finished paste each remove it. Only weak pointers go into the continuations, so an open question
// does not keep the view alive.
pplx::task<void> CView3DResourcer::askAndPastePicture(const std::weak_ptr<CView3DResourcer>& weak,
                                                      const std::string& path, const CXPoint& point,
                                                      const std::shared_ptr<PickedProductInfo>& picked) {
    const std::shared_ptr<CView3DResourcer> view = weak.lock();
    if (!view) {
        CPastedFiles::removeCopy(path);
        return pplx::task_from_result();
    }
    // The argument is worked out before the body runs, so pasteImageAtPoint has already read the
    // file when the copy is removed. A failure is reported only while the view still exists to
    // supply the dialog host.
    const auto finish = [weak, path](bool pasted) {
        CPastedFiles::removeCopy(path);
        const std::shared_ptr<CView3DResourcer> alive = weak.lock();
        if (pasted || !alive)
            return pplx::task_from_result();
        return CPastedFiles::showImportFailed(path, alive->getDialogHost());
    };
    // Only a picture dropped on a product may become its material; anywhere else it stands as a
    // 3D image without a question.
    if (!picked)
        return finish(view->pasteImageAtPoint(true, path, point));
    return CPastedFiles::askPictureKind("As 3D image", "As material", view->getDialogHost())
        .then(
            [weak, path, point, picked, finish](int answer) {
                const std::shared_ptr<CView3DResourcer> alive = weak.lock();
                // The view may have gone while the question was open. Answer 1 makes a 3D image
                // and 3 a material; with any other answer the copy is removed and nothing is
                // pasted or reported.
                if (!alive || (answer != 1 && answer != 3)) {
                    CPastedFiles::removeCopy(path);
                    return pplx::task_from_result();
                }
                return finish(alive->pasteImageAtPoint(answer == 1, path, point, picked.get()));
            },
            CClipboardPaste::onMain());
}

// ---- Placing ----

bool CView3DResourcer::getPickedElementByPickPoint(const CXPoint& point, PickedElementInfo& info) const {
    CProject* project = getProject();
    if (!project || !m_pCamera || !finite(point))
        return false;
    const Ogre::Ray ray = m_pCamera->getCameraToViewportRay(point.x, 1.0f - point.y);
    // Clears what the caller passed in, so no element or storey from an earlier pick survives a
    // miss.
    info = PickedElementInfo();
    info.m_point = ray.getOrigin() + ray.getDirection() * 2.0f;
    // The normal points back along the ray, also after a hit: it is the direction to the viewer
    // and not the normal of the surface. The yaw worked out in positionDraggedProducts relies on
    // this.
    info.m_normal = -ray.getDirection();
    PickedProductInfo picked;
    if (project->getFirstProductPickedByRay(m_pCamera, ray, picked, true) && picked.m_product) {
        info.m_point = ray.getOrigin() + ray.getDirection() * picked.m_distance;
        CProduct* product = picked.m_product.get();
        CBuildingStorey* storey = nullptr;
        // A slab lies between two storeys, so the sub-mesh that was hit chooses one: sub-mesh 0
        // gives the storey above, any other the storey below.
        if (auto* slab = dynamic_cast<CBuildingSlab*>(product))
            storey = picked.m_subMesh == 0 ? slab->getBuildingStoreyAboveThis() : slab->getBuildingStoreyBelowThis();
        else if (product->isKindOf(ECI_PlanarTerrain))
            storey = firstStoreyOf(project);
        else {
            storey = product->getMyBuildingStorey();
            // Slabs and terrain never reach this branch, so m_element stays empty for them.
            if (product->isKindOf(ECI_Element))
                info.m_element = CObjPointer<CElement>(static_cast<CElement*>(product));
        }
        if (storey) {
            info.m_spatialStructure = CObjPointer<CSpatialStructure>(storey);
            // From here the height is relative to the storey. A hit at world height 4.2 on a
            // storey at elevation 3.0 becomes 1.2. Without a storey the point stays in world
            // coordinates.
            info.m_point.z -= storey->getWorldElevation();
        }
    }
    info.m_normal.normalise();
    return true;
}

// Moves products that are already in the model to the picked place: it measures their common box,
// settles storey, target and yaw, then shifts each one inside a single Move3D operation. One
// shared displacement base keeps the group's horizontal layout. The callers have an undo group
// open around it.
void CView3DResourcer::positionDraggedProducts(const std::vector<CObjPointer<CProduct>>& products,
                                               const PickedElementInfo& place) {
    CProject* project = getProject();
    COperationData* data = operationData();
    if (!project || !data || products.empty() || !m_pCamera)
        return;
    CCommands* commands = project->getCommands(true);
    CCommands* internal = project->getCommands(false);
    const bool single = products.size() == 1;
    // With a nearly level line of sight a single product loses its old roll first, so the yaw
    // applied later starts from zero.
    if (single && std::fabs(place.m_normal.z) <= 0.001f)
        internal->setRoll(products.front().get(), 0.0f);
    // Must come before the boxes are read, since they are measured from the 3D representations.
    project->updateInvalid3DRepresentations();
    Ogre::AxisAlignedBox box;
    for (const CObjPointer<CProduct>& product : products)
        if (product)
            box.merge(product->getWorldAABB(0));
    const bool boxFinite = box.isFinite();
    // Half the box's diagonal, which is the radius of a sphere around the whole group. It is used
    // only for the viewing distance below.
    const float radius = boxFinite ? box.getHalfSize().length() : 0.0f;

    CObjPointer<CSpatialStructure> storey = place.m_spatialStructure;
    Ogre::Vector3 target = place.m_point;
    // Nothing gave a storey, so the products go to the first storey, at height 0, in front of the
    // camera.
    if (!storey) {
        storey = CObjPointer<CSpatialStructure>(firstStoreyOf(project));
        const float halfFov = 0.5f * m_pCamera->getFOVy().valueRadians();
        // Puts the group far enough away for its sphere to fit the vertical field of view. With a
        // field of 90 degrees and a radius of 3, tan 45 is 1 and the distance is 3. Small groups
        // count as 1.65, and a field that is not positive is replaced by a half angle of 0.5
        // radians, which avoids dividing by zero.
        const float distance = std::max(1.65f, radius) / std::tan(halfFov > 0.0f ? halfFov : 0.5f);
        Ogre::Vector3 direction = m_pCamera->getDerivedDirection();
        direction.z = 0.0f;
        const Ogre::Vector3 eye = m_pCamera->getDerivedPosition();
        target = Ogre::Vector3(eye.x + direction.x * distance, eye.y + direction.y * distance, 0.0f);
    }
    // A building without storeys, or a target that is not a number, leaves the products where they
    // were inserted.
    if (!storey || !finite(target))
        return;
    const bool panelOnly = single && isPanelLike(products.front().get());
    // The limit is the sine of the line of sight's tilt. Ordinary products turn to the viewer up
    // to about 30 degrees from level, a single panel or opening up to about 82.
    const float threshold = panelOnly ? 0.99f : 0.5f;
    float yaw = 0.0f;
    const bool facing = std::fabs(place.m_normal.z) < threshold;
    if (facing) {
        // A product's front is taken to look along -Y. A normal of (0, -1) gives yaw 0, and (1, 0)
        // gives a quarter turn anticlockwise, which carries -Y round to +X.
        yaw = std::atan2(place.m_normal.x, -place.m_normal.y);
        if (boxFinite && !panelOnly)
            target += place.m_normal * (0.5f * (box.getMaximum().y - box.getMinimum().y));
    }
    // Panels with no host where they stand now. This has to be found before anything moves,
    // because the loop below treats them differently from panels that already have one.
    std::vector<CObjPointer<CProduct>> freePanels;
    for (const CObjPointer<CProduct>& product : products)
        if (auto* panel = dynamic_cast<CPanel*>(product.get()); panel && isPanelLike(panel) && !CPanelHost::findNearestPanelHost(panel, nullptr))
            freePanels.push_back(product);

    // Nothing has been shifted yet, so a refused operation can simply return. Once it has begun,
    // the loop must run through to endOperation.
    if (!data->beginOperation(products, EOper_Move3D, 1, true, CObjPointer<CSpatialStructure>()))
        return;
    const float storeyHeight = storey->getHeight();
    // An infinite box has no centre: its products go to the target's height as they are.
    const Ogre::Vector3 centre = boxFinite ? box.getCenter() : target;
    const float halfHeight = boxFinite ? box.getHalfSize().z : 0.0f;
    for (const CObjPointer<CProduct>& product : data->getOperatedProducts()) {
        if (!product)
            continue;
        // Starts as the shift that brings the group's centre to the target height. The branches
        // below adjust it by the way the product may be glued.
        float dz = boxFinite ? target.z - centre.z : target.z;
        const CGlueableObject* glued = product->asGlueableObject();
        const Ogre::AxisAlignedBox own = product->getWorldAABB(0);
        const float ownHeight = own.isFinite() ? own.getSize().z : 0.0f;
        const uint16_t mode = glued ? glued->getGlueOptions() : 0;
        // Products whose elevation is locked, and those that cannot be glued, keep their height
        // and move only sideways.
        if (product->isElevationLocked() || !glued) {
            dz = 0.0f;
        } else if ((mode & 0x4) && !(mode & 0x1)) {
            dz += ownHeight;
            // The centre is held between the storey's floor and its height. With a storey height
            // of 3, a centre at 1, a target at 2.5 and a product 1 high, dz is 1.5 + 1 = 2.5. That
            // would put the centre at 3.5, so dz becomes 2 and the centre ends at 3.
            if (centre.z + dz >= storeyHeight)
                dz = storeyHeight - centre.z;
            else if (centre.z + dz <= 0.0f)
                dz = -centre.z;
        } else if ((mode & 0x2) && !(mode & 0x1)) {
            dz -= ownHeight;
            if (centre.z + dz <= 0.0f)
                dz = -centre.z;
            else if (centre.z + dz >= storeyHeight)
                dz = storeyHeight - centre.z;
        } else {
            // Rests the group's underside on the target. A box from 0 to 2 has its centre at 1;
            // with a target of 3, dz is 2 + 1 = 3 and the box ends up from 3 to 5.
            dz += halfHeight;
        }
        // The old parent has to let go before the new storey takes the product. A product already
        // on the right storey is left alone.
        if (product->getParent() != storey.get()) {
            commands->removeProductFromSpatialStructure(product.get(), true);
            commands->addProductToSpatialStructure(product.get(), storey.get(), true);
        }
        Ogre::Vector3 displacement(target.x - centre.x, target.y - centre.y, dz);
        // Without a finite union box there is no centre to move: each product's own origin goes to
        // the target, and one whose origin is no number stays where it is.
        if (!boxFinite) {
            const Ogre::Vector3 origin = product->getLocation();
            displacement = finite(origin) ? target - origin : Ogre::Vector3::ZERO;
        }
        const bool isFreePanel =
            std::find(freePanels.begin(), freePanels.end(), product) != freePanels.end();
        // A free panel is moved first, then offered to the nearest host at the target. If it snaps
        // in, the host's placement replaces the plain move.
        if (isFreePanel) {
            product->moveBy(displacement);
            // The cast holds because only products that passed the dynamic_cast to CPanel were put
            // into freePanels.
            auto* panel = static_cast<CPanel*>(product.get());
            const CXPoint at(target.x, target.y);
            const CObjPointer<CProduct> host = CPanelHost::findNearestPanelHost(panel, &at);
            const CPanelHost* panelHost = host ? host->asPanelHost() : nullptr;
            CPlacement placement;
            if (panelHost && panelHost->snapPanelIntoPanelHostIn2D(CObjPointer<CPanel>(panel), at, placement) &&
                commands->changePlacement(panel, placement, true)) {
                if (panel->isKindOf(ECI_Opening))
                    panel->setThickness(panelHost->getThicknessForPanelWithElevation(panel));
            } else {
                Ogre::Vector3 forward = m_pCamera->getDerivedDirection();
                forward.z = 0.0f;
                // normalise returns the former length, which is zero when the camera looks
                // straight up or down. The panel then keeps its orientation.
                if (forward.normalise() > 0.0f) {
                    // For a view along +Y this gives +X, so x axis, forward and up form the
                    // right-handed frame that the quaternion needs.
                    const Ogre::Vector3 xAxis = forward.crossProduct(Ogre::Vector3::UNIT_Z);
                    commands->orientProduct(panel, Ogre::Quaternion(xAxis, forward, Ogre::Vector3::UNIT_Z));
                }
            }
        } else {
            product->moveBy(displacement);
            // All products turn about the same target point, so a group turns as one body. A yaw
            // too small to notice is skipped.
            if (facing && std::fabs(yaw) > 1e-4f)
                internal->rollByDeltaAroundPoint(product.get(), yaw, CXPoint(target.x, target.y), false);
        }
        product->updateAllRepresentation();
    }
    data->endOperation();
    if (UIController* controller = project->getUIController())
        controller->updateUserInterface(true, true);
}

bool CView3DResourcer::pasteDroppedProducts(const std::vector<CObjPointer<CProduct>>& products,
                                            std::shared_ptr<CXData>, CXPoint point, bool fromLibrary) {
    CProject* project = getProject();
    PickedElementInfo place;
    const CXSize size = getNativeViewSize();
    // The place is picked before the products are inserted, so the ray cannot hit the new products
    // themselves. The negated comparisons also refuse a view size that is not a number.
    if (!project || !project->getSite() || products.empty() || !(size.width > 0.0f) || !(size.height > 0.0f) ||
        !getPickedElementByPickPoint(point, place))
        return false;
    CCommands* commands = project->getCommands(true);
    commands->beginUndoGrouping();
    const bool inserted = commands->insertNewObjects(getCurrentSpatialStructure(), products);
    if (inserted) {
        // The products to place are read back from the selection after the insert and not taken
        // from the argument.
        std::vector<CObjPointer<CProduct>> selected;
        selection()->getSortedSelectedProducts(selected);
        positionDraggedProducts(selected, place);
        if (fromLibrary)
            project->getCommands(false)->applyDefaultProduct2DRepresentationTypeToSelection();
        if (UIController* controller = project->getUIController())
            controller->updateUserInterface(true, true);
    }
    commands->setActionName("Insert");
    // The group must be closed on both outcomes; the flag carries whether the insert succeeded.
    commands->endUndoGrouping(inserted);
    return inserted;
}

// Makes, places and shifts each document's products in turn, all inside one undo group. A document
// that fails ends the whole paste with false, and so does a list in which nothing yielded a
// product. Empty documents are skipped.
bool CView3DResourcer::pasteObjects(const std::vector<std::shared_ptr<CXData>>& documents, std::shared_ptr<CXData>,
                                    CXPoint point, bool fromLibrary, bool) {
    CProject* project = getProject();
    PickedElementInfo place;
    const CXSize size = getNativeViewSize();
    const CObjPointer<CSpatialStructure> structure = getCurrentSpatialStructure();
    if (!project || !project->getSite() || !structure || !(size.width > 0.0f) || !(size.height > 0.0f) ||
        !getPickedElementByPickPoint(point, place))
        return false;
    CCommands* commands = project->getCommands(true);
    CCommands* internal = project->getCommands(false);
    CSelection* sel = selection();
    const Ogre::Vector3 right = m_pCamera->getDerivedRight();
    commands->beginUndoGrouping();
    std::vector<CObjPointer<CProduct>> collected;
    for (size_t i = 0; i < documents.size(); ++i) {
        if (!documents[i] || documents[i]->length() == 0)
            continue;
        if (!commands->makeNewObjects(structure, documents[i]) || !sel->isCopyPasteAllowed()) {
            commands->endUndoGrouping(false);
            return false;
        }
        std::vector<CObjPointer<CProduct>> made;
        sel->getSortedSelectedProducts(made);
        // Sizes are adjusted before placing, because positionDraggedProducts works from the
        // products' boxes.
        if (fromLibrary)
            for (const CObjPointer<CProduct>& product : made)
                internal->adjustProdParamToBaseMetric(product);
        positionDraggedProducts(made, place);
        // Several documents stand side by side, a metre apart along the camera's right.
        Ogre::Vector3 step(right.x * float(i), right.y * float(i), 0.0f);
        if (i > 0)
            commands->moveNewObjects(step, nullptr);
        if (fromLibrary)
            for (const CObjPointer<CProduct>& product : made)
                commands->adjustColumnParamsWhenAddedFromLibrary(product, MODEL_VIEW);
        // Read again after the move and the adjustments, so that the collected list reflects the
        // selection as it is now.
        sel->getSortedSelectedProducts(made);
        collected.insert(collected.end(), made.begin(), made.end());
    }
    if (collected.empty()) {
        commands->endUndoGrouping(false);
        return false;
    }
    // Selects the products of all documents together, as each round worked on its own selection.
    sel->setSelectedProducts(collected);
    commands->setActionName("Paste");
    commands->endUndoGrouping(true);
    if (UIController* controller = project->getUIController())
        controller->updateUserInterface(true, true);
    return true;
}

// ---- Pictures and materials ----

bool CView3DResourcer::pasteImageAtPoint(bool as3D, const std::string& path, CXPoint point) {
    return pasteImageAtPoint(as3D, path, point, nullptr);
}

// Imports the picture as a texture, then makes either a sprite or a material from it. picked
// matters only for a material: null means that the product is found by a ray through point.
bool CView3DResourcer::pasteImageAtPoint(bool as3D, const std::string& path, CXPoint point,
                                         const PickedProductInfo* picked) {
    CGlobals* globals = CGlobals::getSingleton();
    if (path.empty() || !globals || !finite(point))
        return false;
    // The limits are checked on the file before the import has to load it.
    if (!CXPictureLimits::isFileAllowed(path)) {
        CXPictureLimits::noteRefused(path);
        return false;
    }
    std::string texture;
    if (!globals->importTexture(path, texture))
        return false;
    if (as3D)
        return pasteSpriteWithTexture(texture, point);
    CMaterialOrganizer* organizer = CMaterialOrganizer::getOrganizer();
    if (!organizer)
        return false;
    std::string id, fullName;
    // createMaterialFromTexture requires both flags, but a restored or reused material is applied
    // in the same way as a new one.
    bool restored = false, reused = false;
    if (!organizer->createMaterialFromTexture(texture, CBaseImporter::kImportCategory, id, fullName, false, restored,
                                              reused))
        return false;
    return applyMaterialToSubmesh(std::make_shared<CMaterialInfo>(id, fullName, nullptr), point, picked);
}

bool CView3DResourcer::pasteSpriteWithTexture(const std::string& textureName, const CXPoint& point) {
    CProject* project = getProject();
    const CObjPointer<CSpatialStructure> structure = getCurrentSpatialStructure();
    if (textureName.empty() || !project || !structure)
        return false;
    // The sprite is named after its texture file without folder or extension: "a/photo.png" gives
    // "photo".
    const std::string name =
        CXFileManager::stringByDeletingPathExtension(CXFileManager::lastPathComponent(textureName));
    CStatisticsCollector::collectCustomEvent("Import From File", "Format", "3d image");
    const CObjPointer<CSprite> sprite = CSprite::create(structure.get(), textureName, name, 0.01f);
    if (!sprite)
        return false;
    CCommands* commands = project->getCommands(true);
    commands->beginUndoGrouping();
    if (!commands->addProductToSpatialStructure(sprite.get(), structure.get(), false)) {
        commands->endUndoGrouping(false);
        return false;
    }
    CSelection* sel = selection();
    sel->deselectAll();
    // The sprite has to be selected before it is placed, because positionDraggedProducts works
    // through the selection's operation data.
    sel->selectProduct(CObjPointer<CProduct>(sprite.get()));
    PickedElementInfo place;
    // If no place can be found the sprite stays where it was added, and the insert still counts as
    // done.
    if (getPickedElementByPickPoint(point, place))
        positionDraggedProducts({CObjPointer<CProduct>(sprite.get())}, place);
    commands->setActionName("Insert Image");
    commands->endUndoGrouping(true);
    if (UIController* controller = project->getUIController())
        controller->updateUserInterface(true, true);
    return true;
}

// Paints the product in given, or the first one the ray hits. Refuses a material without an id,
// anything that is not an element, and locked elements. Returns whether at least one command
// applied the material.
bool CView3DResourcer::applyMaterialToSubmesh(std::shared_ptr<CMaterialInfo> material, CXPoint point,
                                              const PickedProductInfo* given) {
    CProject* project = getProject();
    if (!material || !project || !project->getSite() || material->m_materialId.empty())
        return false;
    PickedProductInfo picked;
    if (given) {
        // A product picked earlier is used as it was, so a camera that has moved since does not
        // change which product is painted. This way needs neither a camera nor a finite point.
        picked = *given;
    } else {
        if (!m_pCamera || !finite(point))
            return false;
        if (!project->getFirstProductPickedByRay(m_pCamera, m_pCamera->getCameraToViewportRay(point.x, 1.0f - point.y),
                                                 picked, false))
            return false;
    }
    auto* element = dynamic_cast<CElement*>(picked.m_product.get());
    if (!element || !element->isKindOf(ECI_Element) || element->isLocked())
        return false;
    // A building element names its material slots by part (a wall's side); any other element has
    // a slot for each sub-mesh. A mirror-like material mirrors on the face turned most towards
    // the viewer at the hit.
    const int slot = element->isKindOf(ECI_BuildingElement) ? picked.m_part : picked.m_subMesh;
    // Stays zero without a camera, which can happen only when the product was given.
    Ogre::Vector3 towardsViewer = Ogre::Vector3::ZERO;
    if (m_pCamera)
        towardsViewer = m_pCamera->getDerivedPosition() - picked.m_point;
    const std::string name = faceReflectiveMaterialName(*element, material->m_materialId, towardsViewer);
    CSelection* sel = selection();
    // When the painted wall, roof side or opening is already selected, its selected part moves to
    // the slot being painted.
    if (sel && sel->isSelectedProduct(element) &&
        (element->isKindOf(ECI_Wall) || element->isKindOf(ECI_RoofSide) || element->isKindOf(ECI_Opening)))
        sel->setSelProductPart(element, slot);
    CCommands* commands = project->getCommands(true);
    const CObjPointer<CProduct> product(element);
    commands->beginUndoGrouping();
    // Tried first. Only when it declines do the general commands below get their turn.
    bool applied = commands->setMaterialForArcWall(product, slot, name, material->m_transform.get(), false);
    if (!applied) {
        if (slot < 0) {
            // A negative slot names no single part, so each of the element's virtual materials is
            // set. The call stands before "|| applied" so that it still runs after an earlier
            // success; the other way round, the loop would stop painting after the first one.
            for (unsigned i = 0; i < element->getVirtualMaterialNamesCount(); ++i)
                applied = commands->setVirtualMaterial(product, int(i), name, material->m_transform.get()) || applied;
        } else {
            // The modifier is read at the moment the material is applied, which can be later than
            // the drop itself.
            const bool option = (CKeyEventArgs::getKeyModifiers() & EKM_Option) != 0;
            applied = commands->applyMaterialByDragAndDrop(product, picked.m_point, slot, name,
                                                           material->m_transform.get(), option);
        }
    }
    // One gesture, one title, whichever commands it took.
    if (applied)
        commands->setActionName("Set Material");
    commands->endUndoGrouping(applied);
    if (UIController* controller = project->getUIController())
        controller->updateUserInterface(true, true);
    return applied;
}

} // namespace zelkcore
