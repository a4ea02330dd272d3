#pragma once

#include "UI/Qt/Library/ITreeItem.h"

#include <string>

namespace quillo {

// A tree item shown by a title of its own.
class ITreeItemWithTitle : public ITreeItem {
public:
    ITreeItemWithTitle() = default;
    explicit ITreeItemWithTitle(std::string title) : m_sTitle(std::move(title)) {}

    const std::string& getTitle() const { return m_sTitle; }
    void setTitle(std::string title) { m_sTitle = std::move(title); }

private:
    std::string m_sTitle;
};

} // namespace quillo
