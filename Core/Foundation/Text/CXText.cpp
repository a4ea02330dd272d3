#include "Core/Foundation/Text/CXText.h"

#include "Core/Foundation/Text/CXNativeTextFrame.h"
#include "Core/Foundation/Text/CXRtfReader.h"

namespace zelkcore {

void CXText::setAttributedString(const CXAttributedString& text) {
    m_attributedString = text;
    m_rtfText.clear();
    invalidateLayout();
}

void CXText::setAttributedString(CXAttributedString&& text) {
    m_attributedString = std::move(text);
    m_rtfText.clear();
    invalidateLayout();
}

CXAttributedString& CXText::editAttributedString() {
    m_rtfText.clear();
    invalidateLayout();
    return m_attributedString;
}

const std::string& CXText::getRtfText() const {
    if (m_rtfText.empty())
        m_attributedString.getRtfText(m_rtfText);
    return m_rtfText;
}

void CXText::setRtfText(const std::string& rtf) {
    if (rtf == m_rtfText)
        return;
    // A text that could not be read must not be cached: the cache would then stand for contents
    // the text does not have, and the next save would write it.
    if (!m_attributedString.setRtfText(rtf))
        return;
    // Plain text read in place of RTF is written out as RTF again on request.
    if (CXRtfReader::looksLikeRtf(rtf))
        m_rtfText = rtf;
    else
        m_rtfText.clear();
    invalidateLayout();
}

void CXText::setTextContainerSize(const CXSize& size) {
    // The same container keeps the layout: one placeholder text is drawn for every empty text.
    if (size == m_containerSize)
        return;
    // A container the size the text was just laid out at gives the same layout again: a label
    // fitted to its own suggested size keeps the frame it was measured with.
    const bool sameLayout = m_frame && size == m_layoutSize;
    m_containerSize = size;
    if (!sameLayout)
        invalidateLayout();
}

void CXText::invalidateLayout() {
    m_frame.reset();
    m_layoutSize = CXSize();
    m_suggestedSize = CXSize();
}

void CXText::ensureLayoutValid() {
    if (m_frame)
        return;
    const CXNativeAttributedString& text = m_attributedString.getNativeString();
    m_suggestedSize = CXNativeTextFrame::suggestFrameSize(text);
    m_layoutSize = m_containerSize.width == 0.f && m_containerSize.height == 0.f ? m_suggestedSize : m_containerSize;
    m_frame = CXNativeTextFrame::create(text, m_layoutSize);
}

} // namespace zelkcore
