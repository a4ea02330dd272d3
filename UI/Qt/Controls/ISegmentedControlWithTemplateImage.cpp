/*
 * Keeps segment pictures in step with theme, selection and window activity by checking again at
 * every paint. setImageNames builds one holder per name, and updateImages picks a copy from each
 * holder and writes it into the base class's m_segments. m_shown runs parallel to m_holders and
 * keeps the cache key of the picture last put in place.
 */
#include "UI/Qt/Controls/ISegmentedControlWithTemplateImage.h"

namespace quillo {

ISegmentedControlWithTemplateImage::ISegmentedControlWithTemplateImage(QWidget* parent)
    : ICustomSegmentedControl(parent) {}

void ISegmentedControlWithTemplateImage::setImageNames(const std::vector<std::string>& names) {
    m_holders.clear();
    // A null pixmap has the cache key 0, so the first real picture counts as a change and a null
    // one is not copied in.
    m_shown.assign(names.size(), 0);
    for (const std::string& name : names) {
        auto holder = name.empty() ? nullptr : std::make_unique<IImagesHolder>(name);
        if (holder && holder->isEmpty())
            holder.reset();
        m_holders.push_back(std::move(holder));
    }
    updateImages();
}

bool ISegmentedControlWithTemplateImage::isEmphasised(int segment) const {
    // A control in no window is not in the main window.
    const QWidget* owner = window();
    return segment == selectedSegment() && owner && owner != this && owner->isActiveWindow();
}

void ISegmentedControlWithTemplateImage::updateImages() {
    const std::string appearance = IImagesHolder::currentAppearanceName();
    // Names and segments may differ in number; extras of either kind are passed over.
    for (int i = 0; i < segmentCount() && i < int(m_holders.size()); ++i) {
        const IImagesHolder* holder = m_holders[size_t(i)].get();
        if (!holder)
            continue;
        const QPixmap image =
            isEmphasised(i) ? holder->templatedImage() : holder->imageForAppearanceName(appearance);
        if (image.cacheKey() == m_shown[size_t(i)])
            continue;
        m_shown[size_t(i)] = image.cacheKey();
        m_segments[size_t(i)].image = image;
    }
}

void ISegmentedControlWithTemplateImage::paintEvent(QPaintEvent* event) {
    updateImages();
    ICustomSegmentedControl::paintEvent(event);
}

} // namespace quillo
