// The dimension's record: its view binding, its distance to the measured line, its two ends
// (free points, or points of the products they are bound to) and its texts.

#include "Core/Model/Annotations/CMeasurement.h"

#include "Core/Foundation/Text/CXText.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"

#include <cmath>
#include <string>

namespace zelkcore {

namespace {

// The flag word of dimensions of version 263 or lower: the label and arrow bits moved.
uint64_t convertLegacyFlags(uint64_t w) {
    constexpr uint64_t b18 = 1ull << 18, b19 = 1ull << 19, b23 = 1ull << 23, b24 = 1ull << 24;
    uint64_t b = w & ~(b18 | b19);
    if (!(w & b23)) {
        if (w & b19)
            b |= b18 | b19;
        else if (w & b18)
            b |= b19;
        else
            b |= b18;
    }
    return (b & ~(b23 | b24)) | ((w & b24) >> 1);
}

} // namespace

void CMeasurement::serialize(CRootSerializer& serializer) {
    CScaleDependentProduct::serialize(serializer);
    m_viewBinding.serialize(serializer);
    if (!serializer.isReading()) {
        serializer.storeValue(key_distanceToLine, m_distanceToLine);
        if (!m_limits.empty() && serializer.beginGroup(key_measurementLimits, unsigned(m_limits.size()) + 1)) {
            serializer.storeValue(serializer.wkey2str(WKK_Count), unsigned(m_limits.size()));
            for (size_t i = 0; i < m_limits.size(); ++i) {
                const std::string item = serializer.ikey2str(int(i));
                if (!serializer.beginGroup(item.c_str(), 4))
                    continue;
                const CMeasurementLimit& limit = m_limits[i];
                serializer.storeValue(key_isBoundToElement, limit.isBound());
                if (limit.isBound())
                    serializer.storeValue(key_boundElementGUID, limit.getProduct()->getGUID());
                serializer.storeValue(key_measurementPointIndex, limit.getBindingIndex());
                serializer.storeValue(key_spatialPoint, limit.getPoint());
                serializer.endGroup(item.c_str());
            }
            serializer.endGroup(key_measurementLimits);
        }
        serializer.storeValue(key_textLabel, m_text);
        serializer.storeValue(key_measurementBehaviour, m_measurementBehaviour);
        serializer.storeValue(key_measurementTextNote, m_textNote);
        return;
    }

    const uint32_t version = serializer.getSerializeVersion();
    float distance = m_distanceToLine;
    if (serializer.loadValue(key_distanceToLine, distance) && std::isfinite(distance))
        m_distanceToLine = version <= 204 ? distance - 0.2f : distance;
    if (serializer.beginGroup(key_measurementLimits, 0)) {
        // The ends of a new dimension make way for the stored ones.
        m_limits.clear();
        const unsigned count = serializer.loadListCount();
        for (unsigned i = 0; i < count; ++i) {
            const std::string item = serializer.ikey2str(int(i));
            if (!serializer.beginGroup(item.c_str(), 0))
                continue;
            CMeasurementLimit limit;
            Ogre::Vector3 point = Ogre::Vector3::ZERO;
            if (!serializer.loadValue(key_spatialPoint, point)) {
                CXPoint flat;
                if (serializer.loadValue(key_spatialPoint, flat))
                    point = Ogre::Vector3(flat.x, flat.y, 0.0f);
            }
            if (!point.isNaN())
                limit.setPoint(point);
            bool bound = false;
            serializer.loadValue(key_isBoundToElement, bound);
            int32_t index = -1;
            serializer.loadValue(key_measurementPointIndex, index);
            limit.m_bindingIndex = index;
            addMeasurementLimit(limit);
            _GUID guid;
            if (bound && serializer.loadValue(key_boundElementGUID, guid)) {
                const size_t at = m_limits.size() - 1;
                serializer.addProductReference(
                    IfcGloballyUniqueId(guid), &m_limits, at,
                    [this, at]() -> CObjPointer<CProduct>* {
                        return at < m_limits.size() ? &m_limits[at].m_product : nullptr;
                    },
                    this);
            }
            serializer.endGroup(item.c_str());
        }
        serializer.endGroup(key_measurementLimits);
    }
    std::shared_ptr<CXText> text = m_text;
    if (serializer.loadValue(key_textLabel, text) && text)
        m_text = text;
    if (version >= 227)
        serializer.loadValue(key_measurementBehaviour, m_measurementBehaviour);
    if (version >= 265) {
        std::shared_ptr<CXText> note;
        if (serializer.loadValue(key_measurementTextNote, note) && note)
            m_textNote = note;
    }
    if (version <= 263)
        setOptionFlags(convertLegacyFlags(getOptionFlags()));
    invalidateShapes();
    invalidate2DBoundBox();
}

} // namespace zelkcore
