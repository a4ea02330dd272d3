#pragma once

#include "Core/Foundation/Geometry/CXSize.h"
#include "Core/Foundation/Text/CXAttributedString.h"
#include "Core/Foundation/Text/CXFastText.h"

#include <memory>
#include <string>

namespace zelkcore {

class CXNativeTextFrame;

// A block of rich text as products hold it: the attributed string, its RTF form cached as
// documents store it, and a cached layout into the text container. Drawing and size queries lay
// the text out on demand; every change of text or container drops the layout, except a container
// of the very size the text is laid out at.
class CXText : public CXFastText {
public:
    CXText() = default;

    // Replaces the contents; the cached RTF and the layout are dropped.
    void setAttributedString(const CXAttributedString& text);
    void setAttributedString(CXAttributedString&& text);
    const CXAttributedString& getAttributedString() const { return m_attributedString; }
    // For edits in place: drops the cached RTF and the layout first, as the caller is about to
    // change the text.
    CXAttributedString& editAttributedString();

    // Computed from the attributed string on first request.
    const std::string& getRtfText() const;
    // Nothing happens when `rtf` is the cached RTF. Otherwise the attributed string takes it and
    // the layout is dropped; when the text cannot be read nothing changes at all.
    void setRtfText(const std::string& rtf);

    // Both dimensions 0: the text takes its own suggested size. A container the size of the
    // current layout keeps it: laying out again there gives the same frame.
    void setTextContainerSize(const CXSize& size);
    const CXSize& getTextContainerSize() const { return m_containerSize; }

    void invalidateLayout();
    void ensureLayoutValid();
    bool isLayoutValid() const { return m_frame != nullptr; }

    // Valid after ensureLayoutValid, like the layout size and the frame of the base: the size the
    // whole text takes without limits.
    const CXSize& getSuggestedSize() const { return m_suggestedSize; }

private:
    CXSize m_containerSize;
    CXSize m_suggestedSize;
    CXAttributedString m_attributedString;
    mutable std::string m_rtfText; // empty: not computed
};

} // namespace zelkcore
