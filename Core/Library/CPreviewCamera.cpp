#include "Core/Library/CPreviewCamera.h"

#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Walls/CPanel.h"

#include <algorithm>

namespace zelkcore {

Ogre::Vector3 CPreviewCamera::viewDirection(const std::vector<CObjPointer<CProduct>>& products,
                                            const CSpatialStructure* structure) {
    const bool allCeilings =
        !products.empty() && std::all_of(products.begin(), products.end(), [](const CObjPointer<CProduct>& product) {
            const auto* slab = dynamic_cast<const CRoomSlab*>(product.get());
            return slab && product->isKindOf(ECI_RoomSlab) && slab->getSlabType() != ERST_Floor;
        });
    Ogre::Vector3 direction(0.75f, -1.0f, allCeilings ? -0.5f : 0.5f);
    const CProduct* only = products.size() == 1 ? products.front().get() : nullptr;
    const auto* panel = dynamic_cast<const CPanel*>(only);
    if (panel && (only->isKindOf(ECI_WallPanel) || only->isKindOf(ECI_Opening)) && panel->getPanelHosts().empty())
        direction = CProduct::get3DTransform(only, structure).linear() * Ogre::Vector3::NEGATIVE_UNIT_Y;
    direction = CProduct::get3DTransform(structure, nullptr).linear() * direction;
    direction.normalise();
    return direction;
}

} // namespace zelkcore
