// The record every product of a document starts with.

#include "Core/Model/Products/CProduct.h"

#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"

#include <cmath>

namespace zelkcore {

void CProduct::serialize(CRootSerializer& serializer) {
    CRoot::serialize(serializer);
    const bool reading = serializer.isReading();
    if (reading && (serializer.getMode() & CRootSerializer::SM_NewGuidsOnReading)) {
        // The base class has just read the stored id, so the replacement must come after it. The
        // old id is copied before setGUID overwrites it, then handed over with the new one.
        const IfcGloballyUniqueId old(getGUID());
        _GUID fresh;
        ZelkCreateGuid(&fresh);
        setGUID(fresh);
        serializer.addReplacedGUID(old, IfcGloballyUniqueId(fresh));
    }
    if (reading) {
        unsigned long long flags = m_optionFlags;
        if (serializer.loadValue(key_flags, flags))
            setOptionFlags(flags);
        std::string name;
        if (serializer.loadValue(key_customName, name))
            m_customName = name;
        float opacity = 1.0f;
        // A stored 1.7 becomes 1 and -0.2 becomes 0; a missing or non-finite value gives full
        // opacity.
        if (serializer.loadValue(key_image2DOpacity, opacity) && std::isfinite(opacity))
            m_image2DOpacity = std::fmin(std::fmax(opacity, 0.0f), 1.0f);
        else
            m_image2DOpacity = 1.0f;
    } else {
        serializer.storeValue(key_flags, static_cast<unsigned long long>(m_optionFlags));
        if (!m_customName.empty())
            serializer.storeValue(key_customName, m_customName);
        serializer.storeValue(key_image2DOpacity, m_image2DOpacity);
    }
    m_placement.serialize(serializer);
    if (reading)
        noteGeometryChange();
    const bool furniture = isKindOf(ECI_Furniture);
    // The mode lives in the serializer, which outlasts this product, so it is switched off again
    // right after the representations.
    if (furniture)
        serializer.setFurnitureRepresentationsMode(true);
    m_representations.serialize(serializer);
    if (furniture)
        serializer.setFurnitureRepresentationsMode(false);
    if (reading) {
        // Bounds and the 3D form are derived data, so after reading they are marked stale for the
        // update functions to rebuild.
        setStateFlags(SF_2DBoundInvalid | SF_ViewBoundsInvalid | SF_Representation2DBoundsInvalid |
                      SF_3DRepresentationInvalid);
    }
}

} // namespace zelkcore
