/*
 * Keeps the drawable items of one product view in a list whose order matters: it is the drawing
 * order, and the front place decides which automatic item counts as shown. Automatic items, marked
 * by a flag, share the list with those that belong to the product's own content, and the methods
 * tell them apart by that flag and by type. Drawing settings live in a second list, which
 * addDrawingInfo() fills only for plan and elevation views. Item pointers handed out are plain
 * ones, kept alive by the list.
 */
#include "Core/Library/CRepresentation.h"

#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentItem.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Library/CRepresentItemBezierPath.h"

#include <OgreAxisAlignedBox.h>

#include <algorithm>
#include <utility>

namespace zelkcore {

CRepresentation::CRepresentation(bool newGuid) : CRoot(newGuid), m_targetContext(IFC_NO_VIEW, 1.0f) {}

CRepresentation::CRepresentation(const _GUID& guid) : CRoot(guid), m_targetContext(IFC_NO_VIEW, 1.0f) {}

CRepresentation::CRepresentation(IfcGeometricProjectionEnum view, float scale)
    : CRoot(true), m_targetContext(isSupportedViewKind(view) ? view : PLAN_VIEW, scale > 0.0f ? scale : 0.01f) {}

CRepresentation::~CRepresentation() = default;

bool CRepresentation::isSupportedViewKind(IfcGeometricProjectionEnum view) {
    return view == IFC_NO_VIEW || view == MODEL_VIEW || view == PLAN_VIEW || view == ELEVATION_VIEW;
}

// Every new item enters the list here or in eq(), and a null item is refused here, so callers can
// pass on the result of a failed creation unchecked.
CRepresentItem* CRepresentation::insertItemAt(const CObjPointer<CRepresentItem>& item, unsigned index) {
    if (!item)
        return nullptr;
    if (index < m_items.size())
        m_items.insert(m_items.begin() + index, item);
    else
        m_items.push_back(item);
    return item.get();
}

CRepresentItem* CRepresentation::createNewItem(ERepresentItemType type, unsigned index) {
    if (type == ERIT_None) {
        const IfcGeometricProjectionEnum view = getViewKind();
        if (view == MODEL_VIEW)
            type = ERIT_Mesh3D;
        else if (view == PLAN_VIEW || view == ELEVATION_VIEW)
            type = ERIT_BezierPath;
        else
            CX_SOFT_ASSERT(false);
    }
    return insertItemAt(CRepresentItem::create(type), index);
}

CRepresentItem* CRepresentation::changeItemType(ERepresentItemType type, unsigned index) {
    if (index >= m_items.size() || !m_items[index])
        return nullptr;
    CObjPointer<CRepresentItem> old = m_items[index];
    // ERIT_Image2 is compared as ERIT_Image, so a request for either leaves an existing image item
    // alone, content included.
    const ERepresentItemType wanted = type == ERIT_Image2 ? ERIT_Image : type;
    if (old->getRepresentType() == wanted)
        return old.get();
    CObjPointer<CRepresentItem> item = CRepresentItem::create(type);
    if (!item)
        return nullptr;
    if (old->is2D() && item->is2D()) {
        item->setFlags(old->getFlags());
        item->set2DBounds(old->get2DBounds());
    }
    // The new item goes in behind the old one, which is then removed: for index 2 it enters at 3
    // and slides back to 2. As it was created beforehand, a type that cannot be made leaves the
    // list unchanged.
    insertItemAt(item, index + 1);
    removeItemAt(index, true);
    return item.get();
}

void CRepresentation::swapItems(unsigned first, unsigned second) {
    if (first < m_items.size() && second < m_items.size())
        std::swap(m_items[first], m_items[second]);
}

void CRepresentation::removeItemAt(unsigned index, bool release) {
    if (index >= m_items.size())
        return;
    // This empties the item itself, not just the list's reference, so any other holder of the same
    // item sees it emptied too.
    if (release && m_items[index])
        m_items[index]->destroy();
    m_items.erase(m_items.begin() + index);
}

void CRepresentation::clearAllItems(bool release) {
    if (release)
        for (const auto& item : m_items)
            if (item)
                item->destroy();
    m_items.clear();
}

CXRect CRepresentation::getItems2DBounds() const {
    CXRect bounds = CXRect::ZERO;
    for (const auto& item : m_items)
        if (item && !item->isAutomatic())
            bounds = bounds.unionRect(item->get2DBounds(), true);
    return bounds;
}

Ogre::AxisAlignedBox CRepresentation::getItemsAABB() const {
    // Starting from the null box matters: merging into it yields the first item's box as it is,
    // while a zero-sized box would pull the origin into the result.
    Ogre::AxisAlignedBox box = Ogre::AxisAlignedBox::BOX_NULL;
    for (const auto& item : m_items)
        if (item)
            box.merge(item->get3DBounds());
    return box;
}

void CRepresentation::loadExternal() {
    for (const auto& item : m_items)
        if (item && !item->isLoaded())
            item->loadExternal();
}

// Emptied items keep their places in the list, so a later loadExternal() can fill those that
// report themselves as not loaded.
void CRepresentation::freeReloadableResources() {
    // A path that is the item's own content could not be loaded again, so it stays.
    for (const auto& item : m_items)
        if (item && (item->isAutomatic() || item->getRepresentType() != ERIT_BezierPath))
            item->destroy();
}

std::shared_ptr<CXBezierPath> CRepresentation::getModelShape() const {
    for (const auto& item : m_items)
        if (item && !item->isAutomatic() && item->getRepresentType() == ERIT_BezierPath)
            return static_cast<const CRepresentItemBezierPath*>(item.get())->getShape();
    return nullptr;
}

bool CRepresentation::addDrawingInfo() {
    const IfcGeometricProjectionEnum view = getViewKind();
    if (view == ELEVATION_VIEW || (view == PLAN_VIEW && m_drawingInfos.empty())) {
        m_drawingInfos.push_back(std::make_unique<CDrawingInfo>());
        return true;
    }
    return false;
}

CDrawingInfo* CRepresentation::getDrawingInfo(size_t index) const {
    return index < m_drawingInfos.size() ? m_drawingInfos[index].get() : nullptr;
}

// For a model view or no view kind addDrawingInfo() refuses, the list stays empty and the result
// is null, so callers must check it.
CDrawingInfo* CRepresentation::getFirstDrawingInfo() {
    if (m_drawingInfos.empty())
        addDrawingInfo();
    return getDrawingInfo(0);
}

void CRepresentation::setStrokeColor(const CXColor& color, unsigned index) {
    if (CDrawingInfo* info = getDrawingInfo(index))
        info->m_strokeColor = color;
}

void CRepresentation::setFillColor(const CXColor& color, unsigned index) {
    if (CDrawingInfo* info = getDrawingInfo(index))
        info->m_fillColor = color;
}

void CRepresentation::setHatchPattern(const std::string& name, unsigned index) {
    if (name.empty())
        return;
    if (CDrawingInfo* info = getDrawingInfo(index))
        info->m_hatchPattern = name;
}

void CRepresentation::setHatchColor(const CXColor& color, unsigned index) {
    if (CDrawingInfo* info = getDrawingInfo(index))
        info->m_hatchColor = color;
}

bool CRepresentation::shouldHatch(size_t index) const {
    const CDrawingInfo* info = getDrawingInfo(index);
    // Half of one 8-bit step: a colour below it would not show.
    return info && (info->m_flags & CDrawingInfo::kHatch) && info->m_hatchColor.getAlpha() > 0.0019607844f &&
           !info->m_hatchPattern.empty();
}

// The self-test comes first because the lists are cleared before anything is copied. Null slots
// and failed clones are left out, so indices can shift: items A, null, B become A, B. The GUID is
// not taken over. Settings are copied by value, so later colour changes stay with one
// representation.
void CRepresentation::eq(const CRepresentation& other) {
    if (&other == this)
        return;
    m_items.clear();
    m_drawingInfos.clear();
    m_targetContext = other.m_targetContext;
    for (const auto& item : other.m_items)
        if (item)
            if (CObjPointer<CRepresentItem> copy = item->clone())
                m_items.push_back(copy);
    m_flags = other.m_flags;
    for (const auto& info : other.m_drawingInfos)
        m_drawingInfos.push_back(std::make_unique<CDrawingInfo>(*info));
}

namespace {

// ERIT_None stands for any automatic type here. The methods below that find, replace, delete or
// reorder automatic items all rely on this test, so items without the flag are never matched.
bool isAutoItemOf(const CRepresentItem* item, ERepresentItemType type) {
    if (!item || !item->isAutomatic())
        return false;
    const ERepresentItemType wanted = type == ERIT_Image2 ? ERIT_Image : type;
    return wanted == ERIT_None || item->getRepresentType() == wanted;
}

} // namespace

// With neither flag, a list of a mesh followed by an automatic image gives null for ERIT_Image,
// although the image is there; setting `create` finds that image and leaves it in place.
CRepresentItem* CRepresentation::getAutoRepresentItem(ERepresentItemType type, bool moveToFront, bool create) {
    if (!moveToFront && !create)
        return !m_items.empty() && isAutoItemOf(m_items.front().get(), type) ? m_items.front().get() : nullptr;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (!isAutoItemOf(m_items[i].get(), type))
            continue;
        // A swap, not a shift: with the match third in A, B, C the list becomes C, B, A, so the
        // former front item takes the third place.
        if (moveToFront && i != 0)
            std::swap(m_items[0], m_items[i]);
        return moveToFront ? m_items.front().get() : m_items[i].get();
    }
    // ERIT_None can be searched for but names no type to create.
    if (!create || type == ERIT_None)
        return nullptr;
    CObjPointer<CRepresentItem> item = CRepresentItem::create(type);
    if (!item)
        return nullptr;
    item->setFlags(CRepresentItem::kAutomatic);
    return insertItemAt(item, 0);
}

// The replaced item is only dropped from the list, not destroyed, so another holder keeps its
// content. Just the first match is replaced; further automatic items of the type remain.
void CRepresentation::setAutoRepresentItem(const CObjPointer<CRepresentItem>& item) {
    if (!item)
        return;
    item->setFlags(CRepresentItem::kAutomatic);
    for (auto& existing : m_items)
        if (isAutoItemOf(existing.get(), item->getRepresentType())) {
            existing = item;
            return;
        }
    insertItemAt(item, 0);
}

void CRepresentation::deleteAutoRepresentItem(ERepresentItemType type) {
    // Counting down keeps the indices still to be visited valid while items are erased. The test
    // runs before the decrement takes effect, so an empty list ends the loop at once despite the
    // unsigned index.
    for (unsigned i = unsigned(m_items.size()); i-- > 0;)
        if (isAutoItemOf(m_items[i].get(), type))
            removeItemAt(i, true);
}

void CRepresentation::sendToBackAutoRepresentItem(ERepresentItemType type) {
    // The predicate is true for items that stay in front. With automatic items P and Q, the list
    // P, A, Q, B becomes A, B, P, Q.
    std::stable_partition(m_items.begin(), m_items.end(),
                          [type](const CObjPointer<CRepresentItem>& item) { return !isAutoItemOf(item.get(), type); });
}

// Usages are bits: an automatic raster image (1) and an automatic vector image (2) together give
// 3.
int CRepresentation::getAutoRepUsage() const {
    int usage = 0;
    for (const auto& item : m_items)
        if (item && item->isAutomatic())
            usage |= item->getAutoRepUsage();
    return usage;
}

} // namespace zelkcore
