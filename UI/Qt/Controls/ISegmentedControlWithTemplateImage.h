#pragma once

#include "UI/Qt/Controls/ICustomSegmentedControl.h"
#include "UI/Qt/Controls/IImagesHolder.h"

#include <memory>
#include <string>
#include <vector>

namespace quillo {

// A segmented control whose segment pictures follow the theme and the selection: the selected
// segment of a control in the active window shows its template copy, every other segment the
// copy for the appearance.
class ISegmentedControlWithTemplateImage : public ICustomSegmentedControl {
public:
    explicit ISegmentedControlWithTemplateImage(QWidget* parent = nullptr);

    // One image name per segment; an empty name or one without an image leaves the segment alone.
    void setImageNames(const std::vector<std::string>& names);
    // Gives each segment its copy; a picture is replaced only when it changes.
    void updateImages();
    // Whether the segment shows its template copy now.
    bool isEmphasised(int segment) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<std::unique_ptr<IImagesHolder>> m_holders;
    std::vector<qint64> m_shown;
};

} // namespace quillo
