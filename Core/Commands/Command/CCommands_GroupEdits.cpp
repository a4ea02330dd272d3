/*
 * Applies a single property edit to a whole group of products and carries some of those edits over
 * into project defaults, which are written through the same single-item setters with a null
 * product. The group setters resolve the group to a product list, write each product and answer
 * whether anything changed. For the shape-owner group, the int and raw-data setters hand over to
 * the 2D drawing path, which picks its products from the active view and the selection instead,
 * and wraps its writes in one undo group.
 */
#include "Core/Commands/Command/CCommands.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <cstring>

namespace zelkcore {

namespace {

// Falls back when there is no project or when the project returns no command object, so the result
// is non-null as long as the fallback is.
CCommands* undoableOf(CProject* project, CCommands* fallback) {
    CCommands* undoable = project ? project->getCommands(true) : nullptr;
    return undoable ? undoable : fallback;
}

// How a drawing key splits into the on/off key and the colour key it also sets.
struct DrawingKeys {
    // Zero in either field means that part is not written.
    unsigned flagKey = 0;
    unsigned colourKey = 0;
};

// Key 60 gives {58, 59}, so one edit writes both a flag and a colour; key 58 gives {58, 0}, the
// flag alone. An unlisted key such as 67 gives {0, 67}, and its data goes through under its own
// number.
DrawingKeys splitDrawingKey(unsigned number) {
    switch (number) {
    case 58:
        return {58, 0};
    case 60:
        return {58, 59};
    case 61:
        return {61, 0};
    case 63:
        return {61, 62};
    case 64:
        return {64, 0};
    case 66:
        return {64, 65};
    default:
        return {0, number};
    }
}

// The project's default wall drawing key for a product drawing key; 0 for none.
unsigned defaultWallKeyFor(unsigned number) {
    // Expects keys that are already split: 58 and 59 map to 24 and 25, but a combined key such as
    // 60 would fall to 0.
    switch (number) {
    case 64:
        return 28;
    case 61:
        return 26;
    case 58:
        return 24;
    case 59:
        return 25;
    case 62:
        return 27;
    case 65:
        return 29;
    case 67:
        return 30;
    default:
        return 0;
    }
}

// The project group stands for the project itself: one null product, which the keys read as the
// project.
CCommands::Products productsOfGroup(const CProject* project, EMultiIdentification group, bool exact) {
    if (group == EMI_Project)
        return CCommands::Products(1);
    // The project is dereferenced here, so callers check it for null first.
    return project->getAllSelectedWithMultiId(group, exact);
}

} // namespace

bool CCommands::setValueForKeyForProducts(const Products& products, EPropertyKey key, int value) {
    bool changed = false;
    // The |= evaluates the setter for every product; a short-circuiting || would stop writing
    // after the first change.
    for (const auto& product : products)
        changed |= setValueForKey(product.get(), nullptr, key, value);
    return changed;
}

bool CCommands::setValueForKeyForProducts(const Products& products, EPropertyKey key, float value) {
    bool changed = false;
    for (const auto& product : products)
        changed |= setValueForKey(product.get(), key, value);
    return changed;
}

bool CCommands::setValueForKeyForProducts(EMultiIdentification group, EPropertyKey key, int value) {
    // Comes before the project check because the drawing path does its own. The int travels as raw
    // bytes, and a four-byte payload is read there as the flag.
    if (group == EMI_ShapeOwner)
        return setDrawing2DParams(key, &value, sizeof(value));
    if (!m_pProject)
        return false;
    const bool changed = setValueForKeyForProducts(productsOfGroup(m_pProject, group, false), key, value);
    const unsigned number = propertyNumber(key);
    // Keeps the upper 16 bits so that the default is written for the same index as the products:
    // with index bits 0x00030000, key 21 becomes 0x00030015.
    const EPropertyKey indexBits = key & 0xFFFF0000u;
    // Compares the whole key, so a key carrying index bits does not match, while the moulding
    // branches below compare the bare number.
    if (unsigned(group) == ECI_Wall && key == 127) {
        m_pProject->setDefaultWallType(value);
    } else if (unsigned(group) == ECI_Measurement && key == 189) {
        setValueForKey(nullptr, nullptr, 32, value != 0);
    } else if (unsigned(group) == ECI_Measurement && key == 190) {
        setValueForKey(nullptr, nullptr, 33, value);
    } else if (group == EMI_ReferencedMouldings && number == 130) {
        const bool defaultChanged = setValueForKey(nullptr, nullptr, indexBits | 21, value);
        if (!changed) {
            // A changed default is an edit of its own: it answers true so the interface refreshes.
            setActionName("Apply Default Moulding");
            return defaultChanged;
        }
        return true;
    } else if (group == EMI_ReferencedMouldings && number == 134) {
        // Both sizes are reset to -1 whatever value came in; the value itself went only to the
        // products.
        setValueForKey(nullptr, indexBits | 22, -1.0f);
        setValueForKey(nullptr, indexBits | 23, -1.0f);
        setActionName("Set Default Moulding Size");
    }
    return changed;
}

bool CCommands::setValueForKeyForProducts(EMultiIdentification group, EPropertyKey key, float value) {
    if (!m_pProject)
        return false;
    const bool changed = setValueForKeyForProducts(productsOfGroup(m_pProject, group, true), key, value);
    // Walls return from this block, so they never reach the defaults below. The default under key
    // 18 is written even when no wall changed.
    if (unsigned(group) == ECI_Wall) {
        if (key == 88) {
            if (changed)
                setActionName("Set Wall Thickness");
            setValueForKey(nullptr, 18, value);
        }
        return changed;
    }
    if (changed) {
        // Stays null for keys without a title of their own, which leaves the action name
        // untouched.
        const char* title = nullptr;
        switch (unsigned(group)) {
        case ECI_Opening:
            title = key == 85 || key == 86 ? "Set Opening Size" : nullptr;
            break;
        case ECI_Image:
            title = key == 85 || key == 87 ? "Set Image Size" : nullptr;
            break;
        case ECI_SlabOpening:
            title = key == 85 || key == 87 ? "Set Slab Opening Size" : nullptr;
            break;
        case ECI_WallPanel:
            title = key == 85 || key == 86 ? "Set Panel Size" : key == 88 ? "Set Wall Panel Thickness" : nullptr;
            break;
        case ECI_Sprite:
            title = key == 85 || key == 86 ? "Set 3D Image Size" : nullptr;
            break;
        case EMI_NestedFillings:
            title = key == 88 ? "Set Frame Thickness" : nullptr;
            break;
        default:
            break;
        }
        // Groups listed here are finished once changed, titled or not. A group added to the title
        // switch must be added here too, or its title is never set.
        switch (unsigned(group)) {
        case ECI_Opening:
        case ECI_Image:
        case ECI_SlabOpening:
        case ECI_WallPanel:
        case ECI_Sprite:
        case EMI_NestedFillings:
            if (title)
                setActionName(title);
            return changed;
        default:
            break;
        }
    }
    // A changed project default is an edit of its own, so it counts in the answer.
    const unsigned number = propertyNumber(key);
    bool defaultChanged = false;
    if (group == EMI_BuildingBlocksAndPanels && key == 203)
        defaultChanged = setValueForKey(nullptr, 47, value);
    else if (group == EMI_ReferencedMouldings && (number == 132 || number == 133))
        defaultChanged = setValueForKey(nullptr, (key & 0xFFFF0000u) | (number == 132 ? 22 : 23), value);
    // For mouldings, number 132 goes to default 22 and 133 to 23 with the index bits kept, so
    // 0x00020084 is written as 0x00020016.
    return changed || defaultChanged;
}

bool CCommands::setDataForKeyForProducts(EMultiIdentification group, EPropertyKey key, const void* data, size_t size) {
    if (group == EMI_ShapeOwner)
        return setDrawing2DParams(key, data, size);
    if (!m_pProject)
        return false;
    bool changed = false;
    for (const auto& product : productsOfGroup(m_pProject, group, false))
        changed |= setDataForKey(product.get(), key, data, size);
    return changed;
}

bool CCommands::setDrawing2DParams(EPropertyKey key, const void* data, size_t size) {
    UIController* controller = m_pProject ? m_pProject->getUIController() : nullptr;
    CView2DBaseResourcer* view = controller ? controller->getActiveView2DResourcer() : nullptr;
    if (!data || !view)
        return false;
    const CViewContext* context = view->getViewContext();
    // A view without a context is treated as a plan view.
    const unsigned viewKind = context ? unsigned(context->getViewKind()) : unsigned(PLAN_VIEW);
    const unsigned number = propertyNumber(key);

    // The elevation view edits the project's selection too: the products its host shows selected
    // are selected in the project.
    const CSelection* selection = m_pProject->getSelection();
    Products products;
    if (viewKind == ELEVATION_VIEW) {
        selection->getSortedSelectedProducts(products);
        // Layout guides take part only in an edit of key 59.
        if (number != 59)
            std::erase_if(products, [](const auto& p) { return p->isKindOf(ECI_LayoutGuide); });
    } else if (selection->isRoomSelection()) {
        products = selection->getAllSelectedWithClassId(ECI_Wall, false);
    } else {
        products = selection->getAllWithDrawableShape();
    }
    if (products.empty())
        return false;

    const DrawingKeys keys = splitDrawingKey(number);
    int flag = 0;
    if (keys.flagKey) {
        // In a 16-byte payload the float at offset 12 decides the flag: 0.5 gives 1, 0.0 gives 0.
        // A four-byte payload is the flag itself, and any other size leaves it 0.
        if (size == 16) {
            float alpha = 0.0f;
            std::memcpy(&alpha, static_cast<const char*>(data) + 12, sizeof(alpha));
            flag = alpha != 0.0f ? 1 : 0;
        } else if (size == 4) {
            std::memcpy(&flag, data, sizeof(flag));
        }
    }

    // Held in a variable so the group is opened and closed on the same object. Nothing may return
    // between the two calls, or the group stays open.
    CCommands* undoable = undoableOf(m_pProject, this);
    undoable->beginUndoGrouping();
    bool changed = false;
    for (const auto& product : products) {
        const int index = view->getDrawingProductSideIndex(product.get());
        // A negative index would also fill the upper key bits once shifted.
        if (index < 0)
            continue;
        // Index 2 in view kind 1 gives 0x01020000, and with key 58 the full key is 0x0102003A. An
        // index above 255 would spill into the view kind bits.
        const EPropertyKey itemBits = EPropertyKey(index) << 16 | EPropertyKey(viewKind) << 24;
        if (keys.flagKey)
            changed |= setValueForKey(product.get(), nullptr, keys.flagKey | itemBits, flag);
        if (keys.colourKey)
            changed |= setDataForKey(product.get(), keys.colourKey | itemBits, data, size);
    }
    // With a wall in the selection, a plan view edit also sets the wall defaults. Key 60 writes
    // the flag to 24 and the data to 25, without index or view bits.
    if (viewKind == PLAN_VIEW && !selection->getAllSelectedWithClassId(ECI_Wall, false).empty()) {
        if (const unsigned wallKey = keys.flagKey ? defaultWallKeyFor(keys.flagKey) : 0)
            setValueForKey(nullptr, nullptr, wallKey, flag);
        if (const unsigned wallKey = keys.colourKey ? defaultWallKeyFor(keys.colourKey) : 0)
            setDataForKey(nullptr, wallKey, data, size);
    }
    undoable->endUndoGrouping(changed);
    return changed;
}

} // namespace zelkcore
