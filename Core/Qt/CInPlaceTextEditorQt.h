#pragma once

#include "Core/View2D/IInPlaceTextEditor.h"

#include <QGraphicsView>
#include <QPointer>

#include <functional>
#include <string>

class QGraphicsScene;
class QGraphicsTextItem;
class QObject;
class QTextCharFormat;
class QTextCursor;
class QTextDocument;

namespace zelkcore {

class CPlanWidgetQt;

// The in-place text editor on Qt: one text item in a scene of its own, shown per edit through a
// transparent graphics view laid over the plan widget. The view scales the item so that it draws
// in points at the drawing scale, follows the widget's scrolling and zoom, and keeps a light
// palette whatever the desktop's theme. The scene and the item belong to the application object,
// so they go with it even though the editor itself lives for the whole process.
class CInPlaceTextEditorQt : public IInPlaceTextEditor {
public:
    CInPlaceTextEditorQt();
    ~CInPlaceTextEditorQt() override;

    // Makes this the editor of every 2D view of the process (unless one was installed already).
    static void install();

    void setAttributedString(const CXAttributedString& text) override;
    CXAttributedString getAttributedString() const override;
    void setSelectedRange(const CXRange& range) override;
    CXRange getSelectedRange() const override;
    void setTypingAttributes(const CXTextAttributes& attributes) override;
    CXTextAttributes getTypingAttributes() const override;
    void clearUndoHistory() override;
    void unmarkText() override;
    void show(I2DHostView* host, const CXRect& rect, float factor) override;
    void hide() override;
    bool isShown() const override;
    void setKeyboardFocus() override;
    bool hasKeyboardFocus() const override;
    void setCallbacks(Callbacks callbacks) override;

    void setFontFamily(const std::string& family) override;
    void setFontFace(const CXFontDescriptor& face) override;
    void setFontSize(double size) override;
    void setBold(bool bold) override;
    void setItalic(bool italic) override;
    void setUnderline(bool underline) override;
    void setStrikethrough(bool strikethrough) override;
    void setTextColor(const CXColor* colour) override;
    void setTextAlignment(int alignment) override;

    // The view laid over the plan widget while an edit is open; null otherwise.
    QGraphicsView* getOverlay() const { return m_overlay; }
    QGraphicsTextItem* getTextItem() const { return m_item; }

    // The rich-text conversions, both ways.
    static QTextCharFormat charFormatOf(const CXTextAttributes& attributes);
    static CXTextAttributes attributesOf(const QTextCharFormat& format);
    static void fillDocument(QTextDocument& document, const CXAttributedString& text);
    static CXAttributedString attributedStringOf(const QTextDocument& document);

private:
    class CEventFilter;

    // Places the overlay over the edit rectangle as the widget shows it now.
    void follow();
    void onContentsChanged();
    // Runs an edit action on the editor's cursor and keeps the cursor, with what it will type.
    void edit(const std::function<void(QTextCursor&)>& action);

    QPointer<QGraphicsScene> m_scene;
    QGraphicsTextItem* m_item = nullptr;
    QPointer<QGraphicsView> m_overlay;
    QPointer<CPlanWidgetQt> m_host;
    QPointer<CEventFilter> m_filter;
    CXRect m_rect;
    float m_factor = 1.0f;
    // What the editor was given: given back unchanged while the user changed nothing, so that an
    // edit without changes never differs through the conversions.
    CXAttributedString m_given;
    bool m_modified = false;
    bool m_filling = false;
    Callbacks m_callbacks;
};

} // namespace zelkcore
