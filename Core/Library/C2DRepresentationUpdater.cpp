#include "Core/Library/C2DRepresentationUpdater.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Geometry/CXSize.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXNamedBezierPathes.h"
#include "Core/Foundation/Graphics/CXNamedImages.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Rooms/CColumn.h"
#include "Core/View2D/CWalkman2D.h"
#include "Core/View3D/CLight.h"
#include "Core/View3D/CWalkman.h"
#include "Core/View3D/EWalkmanFlags.h"

#include <OgreCamera.h>
#include <OgreHardwareBufferManager.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreSceneNode.h>
#include <OgreSubMesh.h>

#include <cmath>

namespace zelkcore {

namespace {

// Every screenshot: a 60-degree field (unused by the orthographic camera, but checked), the
// off-screen drawing state and a kept alpha, so that the picture lies on a clear background.
constexpr float kScreenshotFovY = 1.0471976f;
constexpr uint32_t kScreenshotDrawingState = 38;
constexpr EWalkmanFlags kScreenshotFlags = EWF_KeepAlpha;
// The frame of a copy that has no finite bounds.
const Ogre::AxisAlignedBox kUnitBox(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f);

bool hasPreviewCopy(const CProduct& product) {
    switch (product.getClassId()) {
    case ECI_Furniture:
    case ECI_Column:
    case ECI_RoomSlab:
    case ECI_PathBasedBlock:
        return true;
    default:
        return false;
    }
}

bool isSubstituted(const CProduct& product) {
    return product.getClassId() == ECI_RoomSlab || product.getClassId() == ECI_PathBasedBlock;
}

bool isFinite(const Ogre::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The name of the quad mesh under a substitute's first model item, when it is one of ours.
std::string substituteMeshName(const CProduct* product) {
    if (!product || product->getClassId() != ECI_Furniture)
        return {};
    const CRepresentation* model = product->getRepresentations().getFirstRepresentation(MODEL_VIEW);
    if (!model || model->getItems().empty() || !model->getItems().front())
        return {};
    const Ogre::MeshPtr& mesh = model->getItems().front()->get3DMesh();
    if (!mesh || mesh->getName().rfind(C2DRepresentationUpdater::kRoomBoundMeshStem, 0) != 0)
        return {};
    return mesh->getName();
}

// A flat quad of w x d centred at the origin, facing +Z, its texture coordinates the texture
// matrix applied to the corners' plan coordinates from (0, 0).
Ogre::MeshPtr createRoomBoundMesh(float w, float d, const Ogre::Matrix3& texture) {
    const std::string name = CGlobals::adaptNameGeneratingGUID(C2DRepresentationUpdater::kRoomBoundMeshStem);
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(
        name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    try {
        mesh->sharedVertexData = new Ogre::VertexData;
        Ogre::VertexData* vertices = mesh->sharedVertexData;
        vertices->vertexCount = 4;
        Ogre::VertexDeclaration* declaration = vertices->vertexDeclaration;
        size_t offset = 0;
        declaration->addElement(0, offset, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
        offset += Ogre::VertexElement::getTypeSize(Ogre::VET_FLOAT3);
        declaration->addElement(0, offset, Ogre::VET_FLOAT3, Ogre::VES_NORMAL);
        offset += Ogre::VertexElement::getTypeSize(Ogre::VET_FLOAT3);
        declaration->addElement(0, offset, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES, 0);
        offset += Ogre::VertexElement::getTypeSize(Ogre::VET_FLOAT2);

        const float corners[4][2] = {{0, 0}, {w, 0}, {0, d}, {w, d}};
        float data[4 * 8];
        for (int i = 0; i < 4; ++i) {
            const Ogre::Vector3 uv = texture * Ogre::Vector3(corners[i][0], corners[i][1], 1.0f);
            float* v = data + i * 8;
            v[0] = corners[i][0] - w / 2;
            v[1] = corners[i][1] - d / 2;
            v[2] = 0.0f;
            v[3] = 0.0f;
            v[4] = 0.0f;
            v[5] = 1.0f;
            v[6] = uv.x;
            v[7] = uv.y;
        }
        Ogre::HardwareVertexBufferSharedPtr buffer = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
            offset, 4, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, false);
        buffer->writeData(0, buffer->getSizeInBytes(), data, true);
        vertices->vertexBufferBinding->setBinding(0, buffer);

        Ogre::SubMesh* sub = mesh->createSubMesh();
        sub->useSharedVertices = true;
        sub->operationType = Ogre::RenderOperation::OT_TRIANGLE_STRIP;
        const uint16_t indexes[4] = {0, 1, 2, 3};
        sub->indexData->indexCount = 4;
        sub->indexData->indexBuffer = Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
            Ogre::HardwareIndexBuffer::IT_16BIT, 4, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, false);
        sub->indexData->indexBuffer->writeData(0, sizeof indexes, indexes, true);

        mesh->_setBounds(Ogre::AxisAlignedBox(-w / 2, -d / 2, 0.0f, w / 2, d / 2, 0.0f), false);
        mesh->_setBoundingSphereRadius(std::sqrt(w * w + d * d) / 2);
        mesh->load();
        return mesh;
    } catch (const Ogre::Exception& e) {
        CXLogOgreException(__FILE__, __LINE__, e.getDescription().c_str());
    }
    Ogre::MeshManager::getSingleton().remove(mesh);
    return Ogre::MeshPtr();
}

// The furniture that stands for a slab or a block: the quad of its width and depth in its
// material of slot 0. Null without a mesh or a parent structure.
CObjPointer<CProduct> createSubstitute(CProduct& product) {
    auto* element = dynamic_cast<CElement*>(&product);
    CSpatialStructure* parent = product.getParent();
    if (!element || !parent)
        return nullptr;
    std::string material = element->getMaterialNamesCount() > 0 ? element->getMaterialNameAt(0) : std::string();
    if (!material.empty() &&
        !Ogre::MaterialManager::getSingleton().getByName(material,
                                                         Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME)) {
        int planeType = 0;
        if (Ogre::MaterialPtr base = CElement::getOriginBaseMaterialWithReflection(material, planeType))
            material = base->getName();
    }
    const Ogre::Matrix3 texture = element->getMaterialTransformsCount() > 0
                                      ? element->getMaterialTransform(0).asMatrix()
                                      : Ogre::Matrix3::IDENTITY;
    const float w = product.getWidth(), d = product.getDepth();
    if (!std::isfinite(w) || !std::isfinite(d))
        return nullptr;
    Ogre::MeshPtr quad = createRoomBoundMesh(w, d, texture);
    if (!quad)
        return nullptr;
    CObjPointer<CFurniture> furniture =
        CFurniture::create(parent, quad->getName(), C2DRepresentationUpdater::kSubstituteSymbol, 1.0f, false);
    CRepresentation* model = furniture ? furniture->getRepresentations().getFirstRepresentation(MODEL_VIEW) : nullptr;
    if (!model || model->getItems().empty() || !model->getItems().front()) {
        Ogre::MeshManager::getSingleton().remove(quad);
        return nullptr;
    }
    CRepresentItem* item = model->getItems().front().get();
    item->setFlags(item->getFlags() & ~uint32_t(0x4));
    item->set3DMesh(quad);
    furniture->setMaterialNameAt(0, material);
    return furniture.get();
}

// The copy of the product a preview shows: a new furniture or column made equal to it.
CObjPointer<CProduct> createCopy(CSpatialStructure* structure, const CProduct& product) {
    CObjPointer<CProduct> copy;
    if (product.getClassId() == ECI_Furniture)
        copy = new CFurniture(structure, true);
    else if (product.getClassId() == ECI_Column)
        copy = new CColumn(structure, true);
    if (copy)
        copy->eq(&product);
    return copy;
}

// The ortho window of a furniture or column seen along an axis: its own 2D bound of that view
// times its scale; (0, 0) for other directions.
Ogre::Vector2 axisWindow(const CProduct& product, const Ogre::Vector3& direction) {
    const Ogre::Vector3& s = product.getScale();
    const auto is = [&](const Ogre::Vector3& axis) { return direction == axis || direction == -axis; };
    if (is(Ogre::Vector3::UNIT_Z)) {
        const CXRect bound = product.getLocal2DBound(PLAN_VIEW);
        return Ogre::Vector2(bound.size.width * s.x, bound.size.height * s.y);
    }
    if (is(Ogre::Vector3::UNIT_X)) {
        const CXRect bound = product.getLocal2DBound(ELEVATION_VIEW);
        return Ogre::Vector2(bound.size.width * s.y, bound.size.height * s.z);
    }
    if (is(Ogre::Vector3::UNIT_Y)) {
        const CXRect bound = product.getLocal2DBound(ELEVATION_VIEW);
        return Ogre::Vector2(bound.size.width * s.x, bound.size.height * s.z);
    }
    return Ogre::Vector2::ZERO;
}

// The camera looks against `direction`, z up in elevations and y up in plans.
Ogre::Quaternion lookingAgainst(const Ogre::Vector3& direction) {
    const Ogre::Vector3 back = direction.normalisedCopy();
    Ogre::Vector3 up = std::fabs(back.z) > 0.999f ? Ogre::Vector3::UNIT_Y : Ogre::Vector3::UNIT_Z;
    const Ogre::Vector3 right = up.crossProduct(back).normalisedCopy();
    up = back.crossProduct(right);
    Ogre::Quaternion orientation;
    orientation.FromAxes(right, up, back);
    return orientation;
}

// The preview project goes, then the substitute `prepareSceneForScreenshot` put in the place of
// `original` with the quad mesh it stands on: every slab or block picture would leave one behind.
void releasePreview(CObjPointer<CProject>& project, std::unique_ptr<CWalkman>& walkman, CObjPointer<CProduct>& shown,
                    const CProduct* original) {
    CXOgreLockGuard lock;
    walkman.reset();
    project.reset();
    const std::string quad = shown.get() != original ? substituteMeshName(shown.get()) : std::string();
    shown.reset();
    if (!quad.empty() && isOgreAlive())
        Ogre::MeshManager::getSingleton().remove(quad, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
}

} // namespace

bool C2DRepresentationUpdater::isPictureSize(const CXSize& size) {
    return std::isfinite(size.width) && std::isfinite(size.height) && size.width >= 1.0f && size.height >= 1.0f &&
           size.width <= kMaxPictureSide && size.height <= kMaxPictureSide;
}

CObjPointer<CProject> C2DRepresentationUpdater::getProjectFor2DPreview() {
    CObjPointer<CProject> project(new CProject(nullptr, CProject::SKY_None));
    project->removeAllLights();
    project->setDaytimeMode(CProject::EDM_Day);
    project->updateSky();
    project->initLights(false);
    project->disableSceneManagerBackLink();
    project->setGroundColor(Ogre::ColourValue(1.0f, 1.0f, 1.0f, 0.0f));
    return project;
}

std::shared_ptr<CXImage> C2DRepresentationUpdater::makeProduct2DPreviewImage(CObjPointer<CProject>& project,
                                                                             CProduct* product, float margin,
                                                                             const CXSize& size) {
    if (!product || !isPictureSize(size))
        return nullptr;
    if (!project)
        project = getProjectFor2DPreview();
    CSpatialStructure* structure = project->getCurrentSpatialStructurePtr(PLAN_VIEW);
    if (!structure)
        return nullptr;
    CObjPointer<CProduct> clone = product->clone();
    if (!clone)
        return nullptr;
    structure->removeAllProducts();
    structure->insertProduct(clone.get(), nullptr);
    clone->setRoll(0.0f);
    CXRect bounds = clone->get2DBound();
    if (std::isfinite(margin) && margin != 0.0f)
        bounds = CXRect(bounds.origin.x - margin, bounds.origin.y - margin, bounds.size.width + 2 * margin,
                        bounds.size.height + 2 * margin);
    CWalkman2D walkman(project.get());
    std::shared_ptr<CXImage> image = walkman.ImageForProducts({clone}, project->getViewContext(PLAN_VIEW), bounds,
                                                              size, CXColor::clearColor());
    structure->removeAllProducts();
    return image;
}

std::shared_ptr<CXBezierPath> C2DRepresentationUpdater::makeProduct2DVectorRepresentation(CProduct* product,
                                                                                          const std::string& name) {
    const CRepresentation* model = product ? product->getRepresentations().getFirstRepresentation(MODEL_VIEW) : nullptr;
    if (!model || model->getItems().empty())
        return nullptr;
    auto* item = dynamic_cast<CRepresentItem3D*>(model->getItems().front().get());
    if (!item)
        return nullptr;
    std::shared_ptr<CXBezierPath> path = item->extract2DShape(name, Ogre::Vector3::UNIT_Z, false, nullptr);
    if (!path)
        return nullptr;
    CXNamedBezierPathes::registerWithName(path, name);
    return path;
}

bool C2DRepresentationUpdater::prepareSceneForScreenshot(CObjPointer<CProduct>& product, bool resetOrientation,
                                                         const Ogre::Vector3& direction, CObjPointer<CProject>& project,
                                                         std::unique_ptr<CWalkman>& walkman) {
    if (!product || !isFinite(direction) || direction.isZeroLength() || !isOgreAlive())
        return false;
    CXOgreLockGuard lock;
    if (!hasPreviewCopy(*product))
        return false;
    const bool substituted = isSubstituted(*product);
    if (substituted) {
        CObjPointer<CProduct> substitute = createSubstitute(*product);
        if (!substitute)
            return false;
        product = substitute;
    }
    project = getProjectFor2DPreview();
    CSpatialStructure* structure = project->getCurrentSpatialStructurePtr(PLAN_VIEW);
    if (!structure)
        return false;

    product->update3DRepresentationIfInvalid();
    product->markAutoRepresentationAsValid();
    CObjPointer<CProduct> copy = createCopy(structure, *product);
    if (!copy)
        return false;
    copy->setVisible(true);
    copy->moveTo(Ogre::Vector3::ZERO, false);
    if (resetOrientation)
        copy->orientTo(Ogre::Quaternion::IDENTITY);
    Ogre::Matrix4 additional;
    if (product->splitAdditionalTransformForView(additional, PLAN_VIEW) && !copy->isLocked()) {
        CAxis2Placement placement = copy->getPlacement();
        placement.append(additional);
        copy->setPlacementData(placement);
    }
    if (CLightOwner* lights = copy->asLightOwner())
        for (size_t i = 0; i < lights->getLightsCount(); ++i)
            if (CLight* light = lights->getLightAt(i))
                light->destroyBillboardSet();

    structure->removeAllProducts();
    structure->insertProduct(copy.get(), nullptr);
    copy->afterLoadEvent(MODEL_VIEW);
    copy->updateSceneNodePlacement();
    copy->updateRepresentation(MODEL_VIEW);
    Ogre::AxisAlignedBox box = copy->getWorldAABB(0);
    if (!box.isFinite() || !isFinite(box.getMinimum()) || !isFinite(box.getMaximum()))
        box = kUnitBox;

    walkman = std::make_unique<CWalkman>(project.get(), false);
    // A picture's render texture is made for it alone: no larger than the picture needs.
    walkman->setRenderTargetSideLimits(1, 0);
    Ogre::Camera* camera = walkman->getWalkmanCamera();
    if (!camera)
        return true;

    Ogre::Vector2 window = substituted ? Ogre::Vector2::ZERO : axisWindow(*copy, direction);
    if (!(window.x > 0.0f) || !(window.y > 0.0f) || !std::isfinite(window.x) || !std::isfinite(window.y))
        window = Ogre::Vector2(box.getSize().x, box.getSize().y);
    // A flat or thin copy still needs a window with area.
    window.x = std::max(window.x, 0.001f);
    window.y = std::max(window.y, 0.001f);

    const float nearClip = camera->getNearClipDistance();
    const Ogre::Vector3 half = box.getHalfSize(), centre = box.getCenter();
    camera->setProjectionType(Ogre::PT_ORTHOGRAPHIC);
    camera->setOrthoWindow(window.x, window.y);
    if (Ogre::SceneNode* node = camera->getParentSceneNode()) {
        node->setPosition(centre + direction * (Ogre::Vector3(nearClip) + half));
        node->setOrientation(lookingAgainst(direction));
    }
    const float depth = nearClip + (direction * box.getSize()).length();
    if (camera->getFarClipDistance() < depth)
        camera->setFarClipDistance(depth);
    return true;
}

void C2DRepresentationUpdater::removeSubstituteMesh(const CProduct* product) {
    const std::string quad = substituteMeshName(product);
    if (quad.empty() || !isOgreAlive())
        return;
    CXOgreLockGuard lock;
    Ogre::MeshManager::getSingleton().remove(quad, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
}

bool C2DRepresentationUpdater::makeProductScreenshotImage(CProduct* product, bool resetOrientation,
                                                          const std::string& name, const CXSize& size,
                                                          const Ogre::Vector3& direction,
                                                          std::shared_ptr<CXImage>* image) {
    if (image)
        image->reset();
    if (!product || name.empty() || !isPictureSize(size) || !hasPreviewCopy(*product))
        return false;
    std::string path;
    if (!image) {
        if (!CResourceLocator::isSafeResourceName(name))
            return false;
        path = CResourceLocator::constructTempUserPath(CResourceLocator::Images, name);
        if (path.empty() || !CXFileManager::createParentDirectoryForPath(path))
            return false;
    }
    CObjPointer<CProduct> shown(product);
    CObjPointer<CProject> project;
    std::unique_ptr<CWalkman> walkman;
    bool made = false;
    if (prepareSceneForScreenshot(shown, resetOrientation, direction, project, walkman) && walkman) {
        const unsigned width = unsigned(size.width), height = unsigned(size.height);
        if (image) {
            std::shared_ptr<CXImage> picture = walkman->createCXImageScreenshot(
                width, height, kScreenshotFovY, kScreenshotDrawingState, kScreenshotFlags, nullptr);
            if (picture && picture->getNativeImage()) {
                // An image registered under the name already is shared by whoever shows it: it takes
                // the new pixels, so that they all show the new picture.
                std::shared_ptr<CXImage> target = CXNamedImages::find(name);
                if (target) {
                    target->attachNativeImage(picture->getNativeImage());
                } else {
                    target = picture;
                    if (!CXNamedImages::registerWithName(target, name))
                        target = CXNamedImages::find(name);
                }
                *image = target;
                made = target != nullptr;
            }
        } else {
            made = walkman->createAndSaveScreenshot(path, width, height, kScreenshotFovY, kScreenshotDrawingState,
                                                    kScreenshotFlags, nullptr, 0);
        }
    }
    releasePreview(project, walkman, shown, product);
    return made;
}

std::shared_ptr<CXData> C2DRepresentationUpdater::makeProductScreenshotAsData(CProduct* product,
                                                                              bool resetOrientation,
                                                                              const std::string& name,
                                                                              const CXSize& size,
                                                                              const Ogre::Vector3& direction) {
    if (!product || name.empty() || !isPictureSize(size))
        return nullptr;
    CObjPointer<CProduct> shown(product);
    CObjPointer<CProject> project;
    std::unique_ptr<CWalkman> walkman;
    std::shared_ptr<CXData> data;
    if (prepareSceneForScreenshot(shown, resetOrientation, direction, project, walkman) && walkman)
        data = walkman->createAndEncodeScreenshot("png", unsigned(size.width), unsigned(size.height), kScreenshotFovY,
                                                  kScreenshotDrawingState, kScreenshotFlags, nullptr, 0);
    releasePreview(project, walkman, shown, product);
    return data;
}

} // namespace zelkcore
