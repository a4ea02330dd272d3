// The two product lists of a structure in a document, and the factory that makes their products
// again from their class names.

#include "Core/Model/Structure/CSpatialStructure.h"

#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Geometry/CPathBasedBlock.h"
#include "Core/Import/CPendingElement.h"
#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Annotations/CCompass.h"
#include "Core/Model/Annotations/CImage.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Annotations/CSprite.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Elements/CPlanarTerrain.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Rooms/CColumn.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Rooms/CRoofDormer.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Rooms/CStairs.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/CRootSerializerContext.h"
#include "Core/Serialization/DocumentKeys.h"
#include "Core/View3D/CUserCamera.h"
#include "Core/Walls/CDoor.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CWallPanel.h"
#include "Core/Walls/CWindow.h"

#include <algorithm>

namespace zelkcore {

namespace {

// Opening flag of older documents that marked a wall panel.
constexpr uint64_t kLegacyWallPanelFlag = 0x10000;

bool isPredefinedCamera(const CProduct* product) { return product && product->getClassId() == ECI_Camera; }

void writeList(CRootSerializer& serializer, const std::vector<CObjPointer<CProduct>>& list, const char* key) {
    if (list.empty() || !serializer.beginGroup(key, unsigned(list.size()) + 1))
        return;
    unsigned written = 0;
    for (const CObjPointer<CProduct>& product : list) {
        // Predefined cameras belong to every site and are made again when it is read.
        if (!product || isPredefinedCamera(product.get()))
            continue;
        const std::string item = serializer.ikey2str(int(written));
        if (!serializer.beginGroup(item.c_str(), 8))
            continue;
        serializer.storeValue(serializer.wkey2str(WKK_Class), product->getClassId());
        product->serialize(serializer);
        serializer.endGroup(item.c_str());
        ++written;
    }
    serializer.storeValue(serializer.wkey2str(WKK_Count), written);
    serializer.endGroup(key);
}

} // namespace

CObjPointer<CProduct> CSpatialStructure::createNewProduct(EClassIdentification classId, bool newGuid) {
    switch (classId) {
    case ECI_BuildingStorey:
        return CObjPointer<CProduct>(new CBuildingStorey(this, newGuid, 0.0f));
    case ECI_Building:
        return CObjPointer<CProduct>(new CBuilding(this, newGuid));
    case ECI_Furniture:
        return CObjPointer<CProduct>(new CFurniture(this, newGuid));
    case ECI_Text:
        return CObjPointer<CProduct>(new CText(this, newGuid));
    case ECI_Measurement:
        return CObjPointer<CProduct>(new CMeasurement(this, newGuid));
    case ECI_LayoutGuide:
        return CObjPointer<CProduct>(new CLayoutGuide(this, newGuid));
    case ECI_Camera:
        return CObjPointer<CProduct>(new CCamera(this, CCamera::ECDT_None, newGuid));
    case ECI_Image:
        return CObjPointer<CProduct>(new CImage(this, newGuid));
    case ECI_Compass:
        return CObjPointer<CProduct>(new CCompass(this, newGuid));
    case ECI_Group:
        return CObjPointer<CProduct>(new CGroup(this, newGuid));
    case ECI_MovieTrack:
        return CObjPointer<CProduct>(new CMovieTrack(this, newGuid));
    case ECI_BuildingSlab:
        return CObjPointer<CProduct>(new CBuildingSlab(this, newGuid, EBST_Storey, 1000.0f));
    case ECI_PlanarTerrain:
        return CObjPointer<CProduct>(new CPlanarTerrain(this, newGuid));
    case ECI_Sprite:
        return CObjPointer<CProduct>(new CSprite(this, newGuid));
    case ECI_Wall:
        return CObjPointer<CProduct>(new CWall(this, newGuid));
    case ECI_UserCamera:
        return CObjPointer<CProduct>(new CUserCamera(this, newGuid));
    case ECI_Opening:
        return CObjPointer<CProduct>(new COpening(this, newGuid));
    case ECI_Door:
        return CObjPointer<CProduct>(new CDoor(this, newGuid));
    case ECI_Window:
        return CObjPointer<CProduct>(new CWindow(this, newGuid));
    case ECI_SlabOpening:
        return CObjPointer<CProduct>(new CSlabOpening(this, newGuid));
    case ECI_WallPanel:
        return CObjPointer<CProduct>(new CWallPanel(this, newGuid));
    case ECI_PathBasedBlock:
        return CObjPointer<CProduct>(new CPathBasedBlock(this, newGuid));
    case ECI_RoomSlab:
        return CObjPointer<CProduct>(new CRoomSlab(this, ERST_Floor, newGuid));
    case ECI_RoofSide:
        return CObjPointer<CProduct>(new CRoofSide(this, newGuid));
    case ECI_Column:
        return CObjPointer<CProduct>(new CColumn(this, newGuid));
    case ECI_Roof:
        return CObjPointer<CProduct>(new CRoof(this, newGuid));
    case ECI_RoofDormer:
        return CObjPointer<CProduct>(new CRoofDormer(this, newGuid));
    case ECI_Stairs:
        return CObjPointer<CProduct>(new CStairs(this, newGuid));
    case ECI_PendingElement:
        return CObjPointer<CProduct>(new CPendingElement(this, std::string(), std::string(), newGuid));
    default:
        // The rest are never listed.
        return nullptr;
    }
}

void CSpatialStructure::serialize(CObjPointer<CSpatialStructure> owner, CRootSerializer& serializer,
                                  std::vector<CObjPointer<CProduct>>& list, bool auxiliary) {
    const char* key = auxiliary ? key_auxProducts : key_products;
    if (!serializer.isReading()) {
        writeList(serializer, list, key);
        return;
    }
    if (!owner)
        return;
    // Predefined cameras are never stored, so the document cannot give them back: the site keeps
    // the ones it has.
    std::erase_if(list, [auxiliary](const CObjPointer<CProduct>& product) {
        return !auxiliary || !isPredefinedCamera(product.get());
    });
    CRootSerializerContext* context = serializer.getContext().get();
    if (context && !context->enterStructure()) {
        context->leaveStructure();
        // What is left unread is lost: the document must not be saved over as if read whole.
        if (serializer.beginGroup(key, 0)) {
            serializer.endGroup(key);
            CXLogMessage(0, "CSpatialStructure: products nested too deep are not read");
            serializer.markReadDamage();
        }
        return;
    }
    struct Leave {
        CRootSerializerContext* context;
        ~Leave() {
            if (context)
                context->leaveStructure();
        }
    } leave{context};
    if (!serializer.beginGroup(key, 0))
        return;
    const unsigned count = serializer.loadListCount();
    for (unsigned i = 0; i < count; ++i) {
        const std::string item = serializer.ikey2str(int(i));
        if (!serializer.beginGroup(item.c_str(), 0))
            continue;
        EClassIdentification classId = ECI_Root;
        if (serializer.loadValue(serializer.wkey2str(WKK_Class), classId) &&
            (!context || context->passesClassFilter(classId))) {
            unsigned long long flags = 0;
            if (classId == ECI_Opening && serializer.getSerializeVersion() <= 209 &&
                serializer.loadValue(key_flags, flags) && (flags & kLegacyWallPanelFlag))
                classId = ECI_WallPanel;
            if (CObjPointer<CProduct> product = owner->createNewProduct(classId, false)) {
                product->serialize(serializer);
                if (auxiliary) {
                    list.push_back(product);
                } else if (!addProductToCollection(list, product)) {
                    // A product that is not kept must not be handed anything later.
                    serializer.unregisterReferencesOf(product.get());
                }
            }
        }
        serializer.endGroup(item.c_str());
    }
    serializer.endGroup(key);
    CProduct::noteMembershipChange();
    if (!auxiliary)
        serializer.resolveReferences2Products(list, owner->isKindOf(ECI_Site));
}

void CSpatialStructure::serialize(CRootSerializer& serializer) {
    CProduct::serialize(serializer);
    const CObjPointer<CSpatialStructure> self(this);
    if (!serializer.isReading()) {
        serialize(self, serializer, m_auxiliaryProducts, true);
        serialize(self, serializer, m_products, false);
        return;
    }
    const uint32_t version = serializer.getSerializeVersion();
    if (version <= 199)
        setPlacementData(CPlacement(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE));
    serialize(self, serializer, m_auxiliaryProducts, true);
    serialize(self, serializer, m_products, false);
    m_cameraCursor = 0;
    if (version <= 202) {
        // Older documents listed annotations among the building's products.
        std::vector<CObjPointer<CProduct>> moved;
        std::erase_if(m_products, [&moved](const CObjPointer<CProduct>& product) {
            if (!product || product->isKindOf(ECI_Element) || product->isKindOf(ECI_SpatialStructure))
                return false;
            moved.push_back(product);
            return true;
        });
        for (const CObjPointer<CProduct>& product : moved)
            addAuxiliaryProduct(product.get());
        noteMembershipChange();
    }
    if (version <= 200 && !isKindOf(ECI_Site)) {
        CSite* site = getSite();
        if (!site || site == this)
            return;
        std::vector<CObjPointer<CProduct>> kept;
        for (const CObjPointer<CProduct>& product : std::vector<CObjPointer<CProduct>>(m_auxiliaryProducts)) {
            if (!product)
                continue;
            const EClassIdentification classId = product->getClassId();
            if (classId == ECI_Camera)
                continue;
            if (classId == ECI_UserCamera || classId == ECI_MovieTrack) {
                product->setParent(site);
                site->addAuxiliaryProduct(product.get());
            } else if (classId == ECI_Compass) {
                if (!site->getCompass()) {
                    product->setParent(site);
                    site->addAuxiliaryProduct(product.get());
                }
            } else {
                kept.push_back(product);
            }
        }
        m_auxiliaryProducts = std::move(kept);
    }
}

} // namespace zelkcore
