#pragma once

#include "Core/Model/Project/CProjectTreeItem.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zelkcore {

class CElement;
struct CTextureTransform;

// The model behind the project tree and the material list of the selection. Nothing is stored:
// every answer is computed from the products at the time of the call, so the interface may
// reload the tree at any moment.
class CProjectTreeHelper {
public:
    // --- Product tree ---
    static void getChildren(const CProjectTreeItem& item, std::vector<CProjectTreeItem>& children);
    static size_t getChildrenCount(const CProjectTreeItem& item);
    // An empty entry (no product) for an index out of range.
    static CProjectTreeItem getChildAt(const CProjectTreeItem& item, size_t index);

    // Group and product titles; "???" for an entry of an unknown kind.
    static std::string getTitleName(const CProjectTreeItem& item);
    // The product's own name, or its default name when that is empty.
    static std::string getTitleName(const CProduct* product);
    static std::string getDefaultName(const CProduct* product);
    // The icon image's name and the glyph that draws it.
    static std::pair<std::string, uint32_t> getIconName(const CProduct* product);

    // Renames a product (undoably, through the command object) or a node of a camera path.
    static bool setTitleName(const CProjectTreeItem& item, const std::string& text);
    static void setExpanded(const CProjectTreeItem& item, bool expanded);
    static bool isExpanded(const CProjectTreeItem& item);
    static bool isVisible(const CProjectTreeItem& item);
    static bool isLocked(const CProjectTreeItem& item);
    static bool setVisible(const CProjectTreeItem& item, bool visible);
    static bool setLocked(const CProjectTreeItem& item, bool locked);

    // A product entry of furniture (or of a group or slab opening holding some) whose single model
    // mesh is too heavy: the tree marks it with a warning.
    static bool isTooComplex(const CProjectTreeItem& item);
    // The fillings of a slab opening, the mouldings of a wall; 0 for other elements.
    static size_t getNestedElementsCount(const CProduct* element);
    // The opening of a filling, the wall of a moulding; null otherwise.
    static CProduct* getNestingOwner(const CProduct* element);

    // --- Material tree ---
    // For a root, the selected products; for an element's owner entry, one entry per visible
    // material slot in the element's table order, then those of its nested elements.
    static void getMaterialChildren(const CProjectTreeItem& item, std::vector<CProjectTreeItem>& children);
    static size_t getMaterialChildrenCount(const CProjectTreeItem& item);
    // An empty entry (no product) for an index out of range.
    static CProjectTreeItem getMaterialChildAt(const CProjectTreeItem& item, size_t index);
    // Every product of the subtree that owns entries, once each.
    static void getMaterialParentNodes(const CProjectTreeItem& item, std::vector<CProduct*>& products);
    static bool isMaterialOwner(const CProjectTreeItem& item);
    static bool isMaterialOwner(const CProduct* product);
    // The material name at the real slot of the entry's virtual slot; empty for other entries.
    static std::string getMaterialId(const CProjectTreeItem& item);
    static std::string getMaterialIdWithoutReflectionSuffix(const CProjectTreeItem& item);
    // Null for an entry that is not a material entry.
    static const CTextureTransform* getMaterialTransform(const CProjectTreeItem& item);
    static bool areMaterialsShownInMaterialTree(const CProduct* element);
    // For a material entry, the icon of the part of its element the slot paints and a code whose
    // bit 0x10000 is set when that part is the element's selected one; none and 0 otherwise.
    static std::pair<std::string, uint32_t> getMaterialSubselectionInfo(const CProjectTreeItem& item);
    // For an owner entry, its entries showing the material of the element's selected part.
    static void getMaterialSelectionForItem(const CProjectTreeItem& item, std::vector<CProjectTreeItem>& out);
    // Gives the material (and the transform, when one is given) to every listed material entry
    // as one undoable edit; false for an empty list or a list without a project.
    static bool setMaterialForItems(const std::vector<CProjectTreeItem>& items, const std::string& material,
                                    const CTextureTransform* transform);
    // Replaces, in every element of the list, each slot that shows the material of the first
    // element's selected part the same way (same material, transforms equal enough).
    static bool setMaterialForProducts(const std::vector<CObjPointer<CProduct>>& products, const std::string& material,
                                       const CTextureTransform* transform);
};

} // namespace zelkcore
