// The element's part of a product record: its material slots, the products glued to it and its
// details address.

#include "Core/Model/Elements/CElement.h"

#include "Core/Library/CRepresentItem.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Materials/CTextureTransform.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace zelkcore {

namespace {

// The terrain material older documents did not name.
constexpr const char* kLegacyTerrainMaterial = "{6ea97e2d-867d-714d-80b5-b8885ce48512}";

// Items "_0", "_1", … of the list `key` in the current group, with the number of them written.
template <class Store> void storeList(CRootSerializer& serializer, const char* key, size_t count, Store store) {
    // An empty list writes no group at all, and loadList then finds none and reads nothing. The
    // group's size is one more than the list's because the count is stored beside the items: three
    // items make four entries.
    if (count == 0 || !serializer.beginGroup(key, unsigned(count) + 1))
        return;
    serializer.storeValue(serializer.wkey2str(WKK_Count), unsigned(count));
    for (size_t i = 0; i < count; ++i)
        store(serializer.ikey2str(int(i)), i);
    serializer.endGroup(key);
}

template <class Load> void loadList(CRootSerializer& serializer, const char* key, Load load) {
    if (!serializer.beginGroup(key, 0))
        return;
    const unsigned count = serializer.loadListCount();
    // The key is copied so that it stays valid whatever calls load makes on the serializer.
    for (unsigned i = 0; i < count; ++i)
        load(std::string(serializer.ikey2str(int(i))).c_str(), i);
    serializer.endGroup(key);
}

} // namespace

// One method serves both directions and the base class goes first in both. Writing returns early;
// the rest is reading, where the lists come first because the conversions for older documents work
// on the filled slots.
void CElement::serialize(CRootSerializer& serializer) {
    CProduct::serialize(serializer);
    // The qualified name bypasses virtual dispatch, so exactly the glueable part's own version
    // runs.
    if (CGlueableObject* glue = asGlueableObject())
        glue->CGlueableObject::serialize(serializer);
    if (!serializer.isReading()) {
        storeList(serializer, key_materials, m_materialNames.size(), [&](const char* item, size_t i) {
            serializer.storeValue(item, m_materialNames[i]);
        });
        // Pending imports name materials that are not part of any catalog yet.
        if (getClassId() != ECI_PendingElement)
            for (const std::string& name : m_materialNames)
                serializer.addMaterialName(name);
        // One transform for every slot, those never set as the getter gives them, so that a
        // document read back is written the same.
        storeList(serializer, key_materialTransforms, std::max(m_materialTransforms.size(), m_materialNames.size()),
                  [&](const char* item, size_t i) { serializer.storeValue(item, getMaterialTransform(unsigned(i))); });
        storeList(serializer, key_gluedElements, m_gluedProducts.size(), [&](const char* item, size_t i) {
            // An empty entry is written as the null guid, so the stored count and the indices
            // still agree.
            serializer.storeValue(item, m_gluedProducts[i] ? m_gluedProducts[i]->getGUID() : ZelkNullGuid);
        });
        if (!m_detailsURL.empty())
            serializer.storeValue(key_detailsURL, m_detailsURL);
        return;
    }

    const uint32_t version = serializer.getSerializeVersion();
    loadList(serializer, key_materials, [&](const char* item, unsigned i) {
        std::string name;
        if (serializer.loadValue(item, name))
            setMaterialNameAt(i, name);
    });
    // Overwrites a slot that exists and otherwise appends one at the end, so no gap arises.
    const auto putTransform = [this](unsigned i, const CTextureTransform& transform) {
        if (i < m_materialTransforms.size())
            m_materialTransforms[i] = transform;
        else
            m_materialTransforms.push_back(transform);
    };
    // Documents up to version 199 hold only a size for each slot; later ones hold the whole
    // transform.
    if (version <= 199) {
        loadList(serializer, key_materialSizes, [&](const char* item, unsigned i) {
            CXPoint size;
            if (!serializer.loadValue(item, size) || !std::isfinite(size.x) || !std::isfinite(size.y))
                return;
            CTextureTransform transform = i < m_materialTransforms.size() ? m_materialTransforms[i] : CTextureTransform();
            // A slot that had no transform starts without offset or rotation, since the old record
            // gives none.
            if (i >= m_materialTransforms.size())
                transform.m_offsetU = transform.m_offsetV = transform.m_rotation = 0.0f;
            // Stored sizes are a hundred times the tile size and may be negative: (250, -100)
            // becomes tiles of 2.5 and 1.0.
            transform.m_tileSizeU = std::fabs(size.x) * 0.01f;
            transform.m_tileSizeV = std::fabs(size.y) * 0.01f;
            putTransform(i, transform);
        });
    } else {
        loadList(serializer, key_materialTransforms, [&](const char* item, unsigned i) {
            CTextureTransform transform;
            if (!serializer.loadValue(item, transform) || !transform.isFinite())
                return;
            // The sign of a tile size is dropped here as well, so both formats give tiles that are
            // not negative.
            transform.m_tileSizeU = std::fabs(transform.m_tileSizeU);
            transform.m_tileSizeV = std::fabs(transform.m_tileSizeV);
            putTransform(i, transform);
        });
    }
    const bool fourSlots = m_materialNames.size() == 4 && m_materialTransforms.size() == 4;
    if (version <= 199 && getClassId() == ECI_Opening && fourSlots) {
        // Older openings numbered their two faces the other way round.
        std::swap(m_materialNames[0], m_materialNames[1]);
        // Slots 2 and 3 change places along with 0 and 1, and the transforms below follow so that
        // each stays with its material.
        std::swap(m_materialNames[2], m_materialNames[3]);
        std::swap(m_materialTransforms[0], m_materialTransforms[1]);
        std::swap(m_materialTransforms[2], m_materialTransforms[3]);
    } else if (version <= 199 && getClassId() == ECI_Wall && m_materialNames.size() >= 4 &&
               m_materialTransforms.size() >= 4) {
        // Slots 2 and 3 of an older wall take over the materials and transforms of slots 0 and 1,
        // whatever was read for them.
        m_materialNames[2] = m_materialNames[0];
        m_materialNames[3] = m_materialNames[1];
        m_materialTransforms[2] = m_materialTransforms[0];
        m_materialTransforms[3] = m_materialTransforms[1];
    }
    if (version <= 205 && getClassId() == ECI_PlanarTerrain && !m_materialNames.empty() &&
        !m_materialTransforms.empty()) {
        // Replaces what was read into slot 0, name and transform together; the other slots stay.
        m_materialNames[0] = kLegacyTerrainMaterial;
        m_materialTransforms[0] = CTextureTransform{1.28f, 1.28f, 0.0f, 0.0f, 0.0f};
    }
    loadList(serializer, key_gluedElements, [&](const char* item, unsigned) {
        _GUID guid;
        if (!serializer.loadValue(item, guid))
            return;
        // The entry waits empty until its product is read; it is dropped only if none comes.
        m_gluedProducts.emplace_back();
        // The serializer gets the list and the index of the entry just added, so that it can fill
        // it in later.
        serializer.addProductReference(IfcGloballyUniqueId(guid), m_gluedProducts, m_gluedProducts.size() - 1, this);
    });
    // Emptied first, so that an earlier address does not survive a record without one.
    m_detailsURL.clear();
    serializer.loadValue(key_detailsURL, m_detailsURL);
    if (version >= 226 && serializer.beginGroup(key_autoRepresentItem, 0)) {
        unsigned short type = 0;
        // Other item types are left unread. The plan item is made for any version from 226 on, but
        // its content is read only up to version 230.
        if (serializer.loadValue(key_itemType, type) && type == ERIT_Image) {
            CRepresentation* plan = createRepresentation(PLAN_VIEW, 0.01f);
            CRepresentItem* item = plan ? plan->getAutoRepresentItem(ERIT_Image, false, true) : nullptr;
            if (item && version <= 230) {
                item->serialize(serializer);
                // The stored flags predate the mark, and the item stays the generated one.
                item->setFlags(item->getFlags() | CRepresentItem::kAutomatic);
            }
        }
        // Closes the group whatever was found in it, or the following reads would start inside it.
        serializer.endGroup(key_autoRepresentItem);
    }
    // The materials may have changed above, so a value cached from the earlier ones must not be
    // used.
    m_transparencyCache = -1;
}

} // namespace zelkcore
