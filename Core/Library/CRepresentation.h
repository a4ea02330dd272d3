#pragma once

#include "Core/Foundation/Geometry/CXRect.h"
#include "Core/Library/ERepresentItemType.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Model/Products/CRoot.h"
#include "Core/Model/Project/CTargetContext.h"

#include <OgrePrerequisites.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelkcore {

class CDrawingInfo;
class CRepresentItem;
class CXBezierPath;
class CXColor;

// One view of a product: an ordered list of drawable items, drawn first to last, with the 2D
// drawing settings of a plan or elevation view.
class CRepresentation : public CRoot {
public:
    using Items = std::vector<CObjPointer<CRepresentItem>>;

    // Flag bit: the representation is locked.
    static constexpr uint32_t kLocked = 0x1;

    // Scale 1, no view kind; a new GUID when `newGuid` is set.
    explicit CRepresentation(bool newGuid);
    // The same defaults under a known GUID.
    explicit CRepresentation(const _GUID& guid);
    // A new GUID. A view kind other than 0, 3, 4 and 7 gives the plan (4), a scale that is not
    // positive 0.01.
    CRepresentation(IfcGeometricProjectionEnum view, float scale);
    ~CRepresentation() override;

    // Whether a representation can be made for the view kind as it is asked.
    static bool isSupportedViewKind(IfcGeometricProjectionEnum view);

    IfcGeometricProjectionEnum getViewKind() const { return m_targetContext.getViewKind(); }
    float getScale() const { return m_targetContext.getTargetScale(); }
    uint32_t getFlags() const { return m_flags; }
    void setFlags(uint32_t flags) { m_flags = flags; }

    const Items& getItems() const { return m_items; }
    // A new item of the type at the index; type 0 makes the natural item of the view (a mesh for
    // the model, an outline for the plan and the elevation). Null, with a soft assertion, when no
    // item of the type can be made.
    CRepresentItem* createNewItem(ERepresentItemType type, unsigned index);
    // Replaces the item at the index by a new one of the type; a 2D item made for a 2D item takes
    // its flags and rectangle. Null for an index outside the list or an empty slot; an item of the
    // type already is returned as it is.
    CRepresentItem* changeItemType(ERepresentItemType type, unsigned index);
    // Nothing when either index is outside the list.
    void swapItems(unsigned first, unsigned second);
    // Before the item at the index, or at the end for an index past it; null for no item.
    CRepresentItem* insertItemAt(const CObjPointer<CRepresentItem>& item, unsigned index);
    // With `release` the item's content is destroyed first; an index outside the list does nothing.
    void removeItemAt(unsigned index, bool release);
    void clearAllItems(bool release);

    // The automatic item of the type (0: any) that the representation shows: without flags only
    // the first item counts. With either flag the whole list is searched; `moveToFront` swaps a
    // match to the front, and `create` makes a missing one of a given type at the front.
    CRepresentItem* getAutoRepresentItem(ERepresentItemType type, bool moveToFront, bool create);
    // Marks the item automatic and puts it in place of the first automatic item of its type, or
    // at the front; null does nothing.
    void setAutoRepresentItem(const CObjPointer<CRepresentItem>& item);
    // Removes every automatic item of the type (every automatic item for 0).
    void deleteAutoRepresentItem(ERepresentItemType type);
    // Moves every automatic item of the type (every one for 0) to the end of the list, keeping the
    // order among the moved items and among the others.
    void sendToBackAutoRepresentItem(ERepresentItemType type);
    // The OR of the usages of the automatic items.
    int getAutoRepUsage() const;
    bool isLocked() const { return (m_flags & kLocked) != 0; }

    // The union of the 2D bounds of the items the program did not generate, empty ones ignored.
    CXRect getItems2DBounds() const;
    // The 3D bounds of every item, the generated ones included; null without any.
    Ogre::AxisAlignedBox getItemsAABB() const;
    // The shape of the first outline item the program did not generate; null without one.
    std::shared_ptr<CXBezierPath> getModelShape() const;
    void loadExternal();
    void freeReloadableResources();

    // For the elevation always a new default setting; for the plan one only while there is none.
    bool addDrawingInfo();
    size_t getDrawingInfosCount() const { return m_drawingInfos.size(); }
    CDrawingInfo* getDrawingInfo(size_t index) const;
    // The first drawing settings, added when there are none yet; null where this kind of view
    // keeps none.
    CDrawingInfo* getFirstDrawingInfo();
    // An index outside the list does nothing.
    void setStrokeColor(const CXColor& color, unsigned index);
    void setFillColor(const CXColor& color, unsigned index);
    void setHatchColor(const CXColor& color, unsigned index);
    // An empty name and an index outside the list do nothing.
    void setHatchPattern(const std::string& name, unsigned index);
    // Whether the drawing settings at the index hatch: hatching on, a visible hatch colour and a
    // pattern named.
    bool shouldHatch(size_t index) const;

    // Becomes a copy of the other: its kind and scale, clones of its items, its flags and its
    // drawing settings.
    virtual void eq(const CRepresentation& other);
    // The GUID, kind, scale and flags, the items and the drawing settings. Read into a
    // representation of a piece of furniture, raster symbols from SVG and PDF files become vector
    // items.
    void serialize(CRootSerializer& serializer) override;

private:
    CTargetContext m_targetContext;
    Items m_items;
    std::vector<std::unique_ptr<CDrawingInfo>> m_drawingInfos;
    uint32_t m_flags = 0;
};

} // namespace zelkcore
