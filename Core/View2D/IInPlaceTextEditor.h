#pragma once

#include "Core/Foundation/Geometry/CXRect.h"
#include "Core/Foundation/Text/CXAttributedString.h"
#include "Core/Foundation/Text/CXRange.h"
#include "Core/Foundation/Text/CXTextAttributes.h"

#include <functional>
#include <memory>
#include <string>

namespace zelkcore {

class CXColor;
class I2DHostView;
struct CXFontDescriptor;

// The platform's rich-text view that a 2D view lays over a product's text to edit it in place.
// One serves every 2D view of the process: it is made once and shown in one host view at a time.
// It keeps an undo history of its own, apart from the document's.
class IInPlaceTextEditor {
public:
    using Factory = std::function<std::unique_ptr<IInPlaceTextEditor>()>;
    struct Callbacks {
        std::function<void()> textChanged;
        std::function<void()> selectionChanged;
        // The user asked to leave the editor (Escape).
        std::function<void()> cancel;
    };

    virtual ~IInPlaceTextEditor() = default;

    // The platform installs its factory before the first 2D view edits a text; installing one
    // after the shared editor exists changes nothing.
    static void setFactory(Factory factory);
    static bool hasFactory();

    virtual void setAttributedString(const CXAttributedString& text) = 0;
    // What the editor holds now; exactly the text it was given while the user changed nothing.
    virtual CXAttributedString getAttributedString() const = 0;
    virtual void setSelectedRange(const CXRange& range) = 0;
    virtual CXRange getSelectedRange() const = 0;
    // What newly typed characters take where no neighbouring character gives a style.
    virtual void setTypingAttributes(const CXTextAttributes& attributes) = 0;
    virtual CXTextAttributes getTypingAttributes() const = 0;
    virtual void clearUndoHistory() = 0;
    // Drops an input method's composition that is not committed yet.
    virtual void unmarkText() = 0;

    // Lays the editor over `rect` of the host's view space (model units); the text draws `factor`
    // points per model unit, and the host's zoom applies on top. Showing in another host leaves
    // the first one.
    virtual void show(I2DHostView* host, const CXRect& rect, float factor) = 0;
    virtual void hide() = 0;
    virtual bool isShown() const = 0;
    virtual void setKeyboardFocus() = 0;
    virtual bool hasKeyboardFocus() const = 0;
    // Empty callbacks detach the editor from its last user.
    virtual void setCallbacks(Callbacks callbacks) = 0;

    // The text properties the user changes while an edit runs: they go to the selected
    // characters and to what is typed next, alignment to whole paragraphs, each as a step of the
    // editor's own undo history. An editor without rich text ignores them.
    virtual void setFontFamily(const std::string&) {}
    virtual void setFontFace(const CXFontDescriptor&) {}
    virtual void setFontSize(double) {}
    virtual void setBold(bool) {}
    virtual void setItalic(bool) {}
    virtual void setUnderline(bool) {}
    virtual void setStrikethrough(bool) {}
    // Null removes the foreground colour.
    virtual void setTextColor(const CXColor*) {}
    // A `CXTextAttributes::ETextAlignment`.
    virtual void setTextAlignment(int) {}
};

} // namespace zelkcore
