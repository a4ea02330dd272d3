/*
 * Keeps an item's children in an optional vector, so that a missing list and an empty one stay two
 * different states.
 */
#include "UI/Qt/Library/ITreeItem.h"

namespace quillo {

ITreeItem::Children& ITreeItem::getValidChildren() {
    if (!m_children)
        m_children.emplace();
    return *m_children;
}

ITreeItem* ITreeItem::childAtIndex(size_t index) const {
    return m_children && index < m_children->size() ? (*m_children)[index].get() : nullptr;
}

size_t ITreeItem::addChild(std::shared_ptr<ITreeItem> item) {
    Children& children = getValidChildren();
    children.push_back(std::move(item));
    return children.size() - 1;
}

void ITreeItem::insertChild(std::shared_ptr<ITreeItem> item, size_t index) {
    // An index equal to the count appends. Both checks come before the list is made, so a refused
    // call does not turn a plain item into a group.
    if (!item || index > numberOfChildren())
        return;
    Children& children = getValidChildren();
    children.insert(children.begin() + std::ptrdiff_t(index), std::move(item));
}

void ITreeItem::replaceChildAtIndex(size_t index, std::shared_ptr<ITreeItem> item) {
    if (item && m_children && index < m_children->size())
        (*m_children)[index] = std::move(item);
}

// Even an empty vector makes the list exist, so the item is a group from here on.
void ITreeItem::setChildren(Children children) { m_children = std::move(children); }

void ITreeItem::removeAllObjects() {
    if (m_children)
        m_children->clear();
}

} // namespace quillo
