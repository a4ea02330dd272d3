#include "Core/Model/Elements/CBuildingElement.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Geometry/CXAffineTransformStruct.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Geometry/CMeshGenerator.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"

#include <OgreException.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>

namespace zelkcore {

namespace {

struct OgreLockGuard {
    OgreLockGuard() { CXOgreLock::lock(); }
    ~OgreLockGuard() { CXOgreLock::unlock(); }
};

// The item takes a generated mesh out of the engine when it lets go of it.
void removeGeneratedMesh(CRepresentItem3D* item) {
    if (item && item->isGenerated())
        item->destroy();
}

} // namespace

CBuildingElement::CBuildingElement(CSpatialStructure* parent, bool create) : CElement(parent, create) {
    createRepresentation(MODEL_VIEW, 1.0f);
}

CBuildingElement::~CBuildingElement() {
    destroyEntities();
    if (CRepresentation* model = getModelRepresentation())
        for (const auto& item : model->getItems())
            removeGeneratedMesh(dynamic_cast<CRepresentItem3D*>(item.get()));
    m_materialContour.reset();
    m_initMaterialContourSubsets.clear();
}

bool CBuildingElement::isKindOf(EClassIdentification classId) const {
    return classId == ECI_BuildingElement || CElement::isKindOf(classId);
}

EClassIdentification CBuildingElement::getClassId() const { return ECI_BuildingElement; }

void CBuildingElement::copyBuildingElementValues(const CProduct* other) {
    const auto* element = dynamic_cast<const CBuildingElement*>(other);
    if (!element)
        return;
    m_meshGenerationMode = element->m_meshGenerationMode;
    if (element->m_materialContour) {
        if (!m_materialContour)
            m_materialContour = std::make_shared<CXBezierPath>();
        *m_materialContour = *element->m_materialContour;
    } else {
        m_materialContour.reset();
    }
    invalidateModel();
}

void CBuildingElement::eq(const CProduct* other) {
    if (!other || other == this)
        return;
    CElement::eq(other);
    copyBuildingElementValues(other);
}

void CBuildingElement::makeSameAs(const CProduct* other, bool withPlacement) {
    if (!other || other == this)
        return;
    CElement::makeSameAs(other, withPlacement);
    copyBuildingElementValues(other);
}

void CBuildingElement::visit(CVisitor* visitor, CVisitor::Flags flags) {
    if (visitor)
        visitor->visit(this, flags);
}

CGlueableObject* CBuildingElement::asGlueableObject() { return nullptr; }
const CGlueableObject* CBuildingElement::asGlueableObject() const { return nullptr; }

const CTextureTransform* CBuildingElement::getVirtualMaterialTransformPtr(unsigned index) const {
    const unsigned real = getRealMaterialIndexFromVirtual(index);
    return real < getMaterialNamesCount() ? &getMaterialTransform(real) : nullptr;
}

bool CBuildingElement::canHatchShape() const { return true; }

bool CBuildingElement::isElevationLocked() const {
    if (getOptionFlags() & OF_ElevationLocked)
        return true;
    const EClassIdentification id = getClassId();
    return id != ECI_Opening && id != ECI_WallPanel && id != ECI_RoomSlab;
}

void CBuildingElement::updateRepresentation(IfcGeometricProjectionEnum view) {
    if (view == MODEL_VIEW)
        rebuild3DMeshImpl(true);
    else
        CElement::updateRepresentation(view);
}

bool CBuildingElement::doesMeshHaveToGenerateUsingSgCore(const std::vector<CObjPointer<CProduct>>&, int) const {
    return false;
}

void CBuildingElement::setMaterialContour(const std::shared_ptr<CXBezierPath>& contour) {
    m_materialContour = contour;
    onMaterialChanged();
}

void CBuildingElement::rebuild3DMeshImpl(bool withShadows) {
    if (!isOgreAlive())
        return;
    OgreLockGuard lock;
    try {
        destroyEntities();
        createAndLoadMesh();
        createEntities(withShadows);
        applyMaterials();
        updateSceneNodePlacement();
    } catch (const Ogre::Exception& e) {
        logEngineException(__FILE__, __LINE__, &e);
    } catch (const std::exception&) {
        logEngineException(__FILE__, __LINE__, nullptr);
    }
}

void CBuildingElement::createAndLoadMesh() {
    CRepresentation* model = createRepresentation(MODEL_VIEW, 1.0f);
    if (!model)
        return;
    if (model->getItems().size() >= 2) {
        for (const auto& item : model->getItems())
            removeGeneratedMesh(dynamic_cast<CRepresentItem3D*>(item.get()));
        model->clearAllItems(true);
    }
    CObjPointer<CRepresentItem3D> item;
    if (!model->getItems().empty())
        item = dynamic_cast<CRepresentItem3D*>(model->getItems().front().get());
    if (!item) {
        model->clearAllItems(true);
        item = new CRepresentItem3D;
        model->insertItemAt(CObjPointer<CRepresentItem>(item.get()), 0);
    }
    item->setGenerated(true);
    removeGeneratedMesh(item.get());
    Ogre::MeshPtr mesh = createEmptySideMesh(0);
    // The engine calls `loadResource` of this element to fill the mesh.
    mesh->load();
    item->set3DMesh(mesh);
    item->setGenerated(true);
}

Ogre::MeshPtr CBuildingElement::createEmptySideMesh(int index) {
    std::string name;
    generateEntityName(name, index);
    Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
    const char* group = CMeshGenerator::getResourceGroup(getClassId());
    if (Ogre::ResourcePtr old = meshes.getResourceByName(name, group))
        meshes.remove(old);
    Ogre::MeshPtr mesh = meshes.createManual(name, group, this);
    if (getClassId() == ECI_Moulding)
        mesh->setAutoBuildEdgeLists(false);
    return mesh;
}

bool CBuildingElement::adjustOriginFromPlanViewShape(const std::shared_ptr<CXBezierPath>& path) {
    if (!path)
        return false;
    const CXPoint m = path->getBounds().origin;
    const CXPoint g = getPlacement().LPtoGP(m);
    const Ogre::Vector3& location = getLocation();
    if (location.x == g.x && location.y == g.y)
        return false;
    path->transformUsingAffineTransform(CXAffineTransformStruct(1, 0, 0, 1, -m.x, -m.y));
    setPlacementData(CPlacement(Ogre::Vector3(g.x, g.y, location.z), getDirection(), getScale()));
    onPlacementChanged();
    return true;
}

bool CBuildingElement::startEmptyOutline(const std::shared_ptr<CXBezierPath>& shape) {
    if (!shape)
        return false;
    shape->removeAllPoints();
    shape->moveToPoint(CXPoint(0.0f, 0.0f));
    shape->lineToPoint(CXPoint(0.0f, 0.0f));
    shape->lineToPoint(CXPoint(0.0f, 0.0f));
    return shape->getElementCount() == 3;
}

} // namespace zelkcore
