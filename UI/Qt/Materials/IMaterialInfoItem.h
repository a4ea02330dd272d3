#pragma once

#include "UI/Qt/Library/IProjectTreeItemWithTitle.h"

namespace quillo {

// A material slot row of the material outline: the display name of the slot's material and its
// small preview, both read again on request and kept for the rows drawn in between.
class IMaterialInfoItem : public IProjectTreeItemWithTitle {
public:
    static constexpr int kPreviewSize = 20;

    explicit IMaterialInfoItem(const zelkcore::CProjectTreeItem& entry);

    // The material's name without its reflection suffix; "???" for a slot without a material.
    const std::string& getTitle(bool refresh) override;
    // With `refresh` the preview of the slot's material is fetched again (a placeholder while the
    // catalog has made none); a slot without a material keeps the picture it had.
    QPixmap getImage(bool refresh) override;
    void updateImage(const std::string& materialId);

private:
    QPixmap m_pImage;
};

} // namespace quillo
