#pragma once

#include "Core/Model/Project/CProjectTreeItem.h"
#include "UI/Qt/Library/IProduct.h"

#include <cstdint>
#include <string>

namespace quillo {

// A project tree row: a product with the row's flags and its last computed title. Bit 0 marks the
// "Auxiliary Objects" group of a structure, bit 2 its "Elevation View Auxiliaries" group, bit 1 a
// row that was expanded at the last reload.
class IProductExt : public IProduct {
public:
    static constexpr uint64_t kAuxiliaryGroup = 1;
    static constexpr uint64_t kExpanded = 2;
    static constexpr uint64_t kElevationAuxiliaryGroup = 4;

    using IProduct::IProduct;

    uint64_t getFlags() const { return m_flags; }
    void setFlags(uint64_t flags) { m_flags = flags; }
    const std::string& getTitle() const { return m_sTitle; }
    void setTitle(const std::string& title) { m_sTitle = title; }
    bool isGroup() const { return (m_flags & (kAuxiliaryGroup | kElevationAuxiliaryGroup)) != 0; }
    // The model's entry of the row: kind 3 for the auxiliary group, 8 for the elevation one, else 1.
    zelkcore::CProjectTreeItem getProjectTreeItem() const {
        const int32_t kind = (m_flags & kAuxiliaryGroup) ? 3 : (m_flags & kElevationAuxiliaryGroup) ? 8 : 1;
        return zelkcore::CProjectTreeItem(zelkcore::CObjPointer<zelkcore::CProduct>(getObject()), kind);
    }

private:
    uint64_t m_flags = 0;
    std::string m_sTitle;
};

} // namespace quillo
