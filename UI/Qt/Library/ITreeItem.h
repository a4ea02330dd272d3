#pragma once

#include <memory>
#include <optional>
#include <vector>

namespace quillo {

class IProjectTreeItem;

// An item of an outline's data: its ordered children, a list made on first need. An item that
// ever had a list counts as a group, even once the list is empty again.
class ITreeItem {
public:
    using Children = std::vector<std::shared_ptr<ITreeItem>>;

    ITreeItem() = default;
    virtual ~ITreeItem() = default;
    ITreeItem(const ITreeItem&) = delete;
    ITreeItem& operator=(const ITreeItem&) = delete;

    // The list, null before it was made.
    Children* getChildren() { return m_children ? &*m_children : nullptr; }
    const Children* getChildren() const { return m_children ? &*m_children : nullptr; }
    // The list, made empty when it is missing.
    Children& getValidChildren();
    size_t numberOfChildren() const { return m_children ? m_children->size() : 0; }
    // Null without a list or past its end.
    ITreeItem* childAtIndex(size_t index) const;
    // The index of the new last child.
    size_t addChild(std::shared_ptr<ITreeItem> item);
    // Nothing for a null item or an index past the end of the list.
    void insertChild(std::shared_ptr<ITreeItem> item, size_t index);
    // Replaces only a child that exists, and only with an item.
    void replaceChildAtIndex(size_t index, std::shared_ptr<ITreeItem> item);
    void setChildren(Children children);
    // Empties the list, which stays.
    void removeAllObjects();
    bool isGroupItem() const { return m_children.has_value(); }
    // The item as a project tree item, null for other kinds: reloads walk every item of a tree,
    // and asking the item is cheaper than a cast.
    virtual IProjectTreeItem* asProjectTreeItem() { return nullptr; }

private:
    std::optional<Children> m_children;
};

} // namespace quillo
