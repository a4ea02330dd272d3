/*
 * Builds and completes the root of the product tree. Buildings and terrain are kept in the product
 * list, compass and cameras in the auxiliary list, and the lookups scan whichever list holds their
 * class. A new site makes its contents in the constructor, while one read from a document gets its
 * missing parts from completeAfterReading() once its children are in. The predefined cameras are
 * placed by updateDefCameras(), which needs the children's boxes and so runs after loading. Walks
 * that visit, draw or pick external products use copies of the list.
 */
#include "Core/Model/Structure/CSite.h"

#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Annotations/CCompass.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Elements/CPlanarTerrain.h"
#include "Core/Model/Products/EAABBFlags.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/CRootSerializerContext.h"
#include "Core/Serialization/DocumentKeys.h"

#include <OgreCamera.h>
#include <OgreMath.h>

#include <cmath>

namespace zelkcore {

namespace {

// Searches depth first, a structure's auxiliary products before its products, going down into
// nested structures. The name must match exactly, and the first hit ends the whole search.
CMovieTrack* findMovieTrack(const CSpatialStructure& structure, const std::string& name) {
    for (const CSpatialStructure::Products* list : {&structure.getAuxiliaryProducts(), &structure.getProducts()})
        for (const auto& product : *list) {
            if (!product)
                continue;
            if (product->getClassId() == ECI_MovieTrack && product->getCustomName() == name)
                return static_cast<CMovieTrack*>(product.get());
            if (product->isKindOf(ECI_SpatialStructure))
                if (CMovieTrack* track = findMovieTrack(static_cast<const CSpatialStructure&>(*product), name))
                    return track;
        }
    return nullptr;
}

} // namespace

CSite::CSite(CProject* project, bool create) : CSpatialStructure(nullptr, create), m_pProject(project) {
    // The structure's constructor could not reach the project yet.
    if (create) {
        createScene();
        createNewBuilding();
        createTerrain();
        // The compass is made for the project's plan context, so a site without a project starts
        // without one.
        if (!getCompass() && project)
            if (CViewContext* plan = project->getViewContext(PLAN_VIEW))
                createNewCompass(plan);
    }
    // A site read from a document gets its predefined cameras here too: documents do not store
    // them.
    initDefCameras();
}

CSite::~CSite() = default;

bool CSite::isKindOf(EClassIdentification classId) const {
    return classId == ECI_Site || CSpatialStructure::isKindOf(classId);
}

EClassIdentification CSite::getClassId() const { return ECI_Site; }

void CSite::visit(CVisitor* visitor, CVisitor::Flags flags) {
    if (visitor)
        visitor->visit(this, flags);
}

CProject* CSite::getProject() const { return m_pProject; }

// Ends the climb that CSpatialStructure::getMyBuildingStorey() makes through the parents: what
// stands directly in the site belongs to no storey.
CBuildingStorey* CSite::getMyBuildingStorey() const { return nullptr; }

CMovieTrack* CSite::getMovieTrackWithName(const std::string& name) const { return findMovieTrack(*this, name); }

void CSite::serialize(CRootSerializer& serializer) {
    if (!serializer.beginGroup(key_Site, 4))
        return;
    CSpatialStructure::serialize(serializer);
    if (serializer.isReading()) {
        const CRootSerializerContext* context = serializer.getContext().get();
        const auto reads = [context](EClassIdentification classId) {
            return !context || context->passesClassFilter(classId);
        };
        // A project without a sky stands on no terrain, read or made.
        const bool terrain = reads(ECI_PlanarTerrain) && !(m_pProject && m_pProject->getSkyType() == CProject::SKY_None);
        // The completion has to follow the base class's reading, since it looks at what is now in
        // the lists to decide what is missing.
        completeAfterReading(serializer.getSerializeVersion(), reads(ECI_Camera), terrain);
    }
    serializer.endGroup(key_Site);
}

void CSite::afterLoadEvent(IfcGeometricProjectionEnum view) {
    CSpatialStructure::afterLoadEvent(view);
    // The children have to be loaded first, as the cameras are placed by the box around them. Null
    // selects the default field of view.
    updateDefCameras(nullptr);
}

CCamera* CSite::getCameraWithName(const std::string& name) const {
    for (const auto& product : getAuxiliaryProducts())
        if (product && product->isKindOf(ECI_Camera) && product->getCustomName() == name)
            return static_cast<CCamera*>(product.get());
    return nullptr;
}

CBuilding* CSite::createNewBuilding() {
    CObjPointer<CBuilding> building(new CBuilding(this, true));
    addProduct(building.get());
    return building.get();
}

// The counter drops only at buildings, since the tests before it cut the expression short. For n =
// 1 the first building compares 1 and leaves 0, and the second one matches.
CBuilding* CSite::findBuilding(size_t n) const {
    for (const auto& product : getProducts())
        if (product && product->isKindOf(ECI_Building) && n-- == 0)
            return static_cast<CBuilding*>(product.get());
    return nullptr;
}

size_t CSite::getBuildingsCount() const {
    size_t count = 0;
    for (const auto& product : getProducts())
        if (product && product->isKindOf(ECI_Building))
            ++count;
    return count;
}

bool CSite::areBuildingsPlansChanged() const {
    for (size_t i = 0, count = getBuildingsCount(); i < count; ++i)
        if (const CBuilding* building = findBuilding(i); building && building->areLevelPlansChanged())
            return true;
    return false;
}

void CSite::visitExternal(CVisitor* visitor) {
    if (!visitor)
        return;
    // A visitor may add or remove products, so the walk uses a copy that also holds them.
    const Products auxiliary(getAuxiliaryProducts());
    for (const auto& product : auxiliary)
        if (product && isExternal(product.get()))
            product->visit(visitor, CVisitor::kVisitAlone);
}

void CSite::createTerrain() {
    if (getTerrain())
        return;
    CObjPointer<CPlanarTerrain> terrain(new CPlanarTerrain(this, true));
    addProduct(terrain.get());
}

CPlanarTerrain* CSite::getTerrain() const {
    for (const auto& product : getProducts())
        if (product && product->isKindOf(ECI_PlanarTerrain))
            return static_cast<CPlanarTerrain*>(product.get());
    return nullptr;
}

void CSite::invalidateDependentModels() {
    if (CPlanarTerrain* terrain = getTerrain())
        terrain->invalidateModel();
}

CCompass* CSite::getCompass() const {
    for (const auto& product : getAuxiliaryProducts())
        if (product && product->getClassId() == ECI_Compass)
            return static_cast<CCompass*>(product.get());
    return nullptr;
}

// The site keeps one compass: a second call only updates the one it has. Null comes back when
// there is none and none could be made.
CCompass* CSite::createNewCompass(CViewContext* context) {
    if (CCompass* compass = getCompass()) {
        compass->updateCompass(context);
        return compass;
    }
    CObjPointer<CCompass> compass = CCompass::createCompass(this, CXPoint(0.0f, 0.0f), context);
    if (!compass)
        return nullptr;
    addProduct(compass.get());
    return compass.get();
}

// Adds without looking for existing ones, so the old predefined cameras have to be removed before
// a second call, as completeAfterReading() does.
void CSite::initDefCameras() {
    for (CCamera::ECameraDefType type :
         {CCamera::ECDT_North, CCamera::ECDT_South, CCamera::ECDT_East, CCamera::ECDT_West, CCamera::ECDT_Top}) {
        CObjPointer<CCamera> camera(new CCamera(this, type, true));
        addProduct(camera.get());
    }
}

void CSite::completeAfterReading(unsigned serializeVersion, bool readsCameras, bool readsTerrains) {
    if (serializeVersion <= 200) {
        bool first = true;
        // removeProduct() changes the list, so the compasses are sought in a copy. Of three
        // compasses the first only clears the flag, and the other two are taken out.
        const Products auxiliary(getAuxiliaryProducts());
        for (const auto& product : auxiliary) {
            if (!product || product->getClassId() != ECI_Compass)
                continue;
            if (!first)
                removeProduct(product.get());
            first = false;
        }
    }
    if (!getCompass() && m_pProject)
        if (CViewContext* plan = m_pProject->getViewContext(PLAN_VIEW))
            createNewCompass(plan);
    // When the reader leaves cameras out, those made by the constructor stay as they are.
    if (readsCameras) {
        // The site made its predefined cameras when it was built and a document may carry its
        // own: they are replaced, so that there are exactly five.
        for (CCamera* camera : getCameras())
            if (camera->isPredefined())
                removeProduct(camera);
        initDefCameras();
    }
    if (readsTerrains)
        createTerrain();
}

void CSite::drawExternalInSlice(CX2DContext* context, CView2DBaseResourcer* view, bool selectionPass, float bottom,
                                float top) {
    const CSelection* selection = m_pProject ? m_pProject->getSelection() : nullptr;
    // Drawing must not change the list it walks.
    const Products auxiliary(getAuxiliaryProducts());
    for (const auto& product : auxiliary) {
        if (!product || !isExternalAndInSlice(product.get(), bottom, top) || !product->isVisible())
            continue;
        if (!selectionPass) {
            product->draw(context, view);
        } else if (product->hasStateFlags(CProduct::SF_Selected)) {
            const bool alone = selection && selection->selectionCount() == 1;
            product->drawSelection(context, view, alone);
        }
    }
}

// The first hit ends the search, so the order of the auxiliary list decides between overlapping
// products, not their nearness to the point.
bool CSite::pickXYExternalProductInSlice(const CXPoint& point, float tolerance, CObjPointer<CProduct>& result,
                                         CView2DBaseResourcer* view, float bottom, float top) {
    const Products auxiliary(getAuxiliaryProducts());
    for (const auto& product : auxiliary)
        if (product && isExternalAndInSlice(product.get(), bottom, top) &&
            product->pickXYProduct(point, tolerance, result, view, nullptr, false))
            return true;
    return false;
}

// The vector is separate from the product list, so a caller may remove cameras while going through
// it, but its pointers do not hold them.
std::vector<CCamera*> CSite::getCameras() const {
    std::vector<CCamera*> cameras;
    for (const auto& product : getAuxiliaryProducts())
        if (product && product->isKindOf(ECI_Camera))
            cameras.push_back(static_cast<CCamera*>(product.get()));
    return cameras;
}

void CSite::updateDefCameras(const Ogre::Camera* camera) {
    const Ogre::AxisAlignedBox box = getGlobalAABB(EAABB_WithLights);
    // A null box counts as not finite too, so without any extent to frame the cameras stay where
    // they are.
    if (!box.isFinite())
        return;
    const float fieldOfView = camera ? camera->getFOVy().valueRadians() : Ogre::Math::PI / 3.0f;
    const float t = std::tan(fieldOfView / 2.0f);
    const Ogre::Vector3 centre = box.getCenter();
    // Half the box's diagonal is the radius of the sphere around it. Dividing by the tangent of
    // half the angle gives the distance, and a tenth is added. A diagonal of 20 at 60 degrees
    // gives 10 / 0.577 * 1.1, about 19.1.
    const float distance = box.getSize().length() / 2.0f / t * 1.1f;
    for (CCamera* each : getCameras()) {
        if (!each->isPredefined())
            continue;
        const Ogre::Vector3 direction = each->getViewDirection();
        // Stepping back against the view direction keeps the box's centre on the camera's axis.
        Ogre::Vector3 position = centre - distance * direction;
        if (position.isNaN())
            position = Ogre::Vector3(0.0f, 0.0f, 1.0f);
        each->moveTo(position, false);
        // For a direction of length 1 the dot product is the centre's position along it, measured
        // from the origin.
        each->setViewPointValues(distance, centre.dotProduct(direction));
    }
}

// Flags of 0 are replaced by skipping invisible products. Merging a null box changes nothing, so a
// site with nothing but terrain gives a null box.
Ogre::AxisAlignedBox CSite::getWorldAABB(unsigned flags) const {
    Ogre::AxisAlignedBox box;
    for (const auto& product : getProducts())
        if (product && !product->isKindOf(ECI_PlanarTerrain))
            box.merge(product->getWorldAABB(flags ? flags : EAABB_SkipInvisible));
    return box;
}

Ogre::AxisAlignedBox CSite::getWorldAABBWithTerrain() const {
    Ogre::AxisAlignedBox box;
    for (const auto& product : getProducts())
        if (product)
            box.merge(product->getWorldAABB(EAABB_None));
    return box;
}

} // namespace zelkcore
