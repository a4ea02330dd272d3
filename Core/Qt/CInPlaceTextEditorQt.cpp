/*
 * Lets the user edit a plan's text in place, in a transparent QGraphicsView laid over the plan
 * widget. setAttributedString turns the given text into a QTextDocument, show places the overlay,
 * and getAttributedString converts the document back once it has changed. The scene and its text
 * item last from edit to edit, while hide discards the overlay and show makes a new one. Document
 * signals lead to the callbacks unless m_filling marks the change as the editor's own. The raw
 * m_item lives as long as m_scene, so methods check the scene first.
 */
#include "Core/Qt/CInPlaceTextEditorQt.h"

#include "Core/Qt/CTextEditActionsQt.h"

#include "Core/Foundation/Text/CXNativeAttributedString.h"
#include "Core/Qt/CPlanWidgetQt.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QInputMethod>
#include <QPalette>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace zelkcore {

namespace {

// A press anywhere on the overlay belongs to the editor: it never reaches the plan widget under
// it, which would end the edit. Keys the text leaves, as an arrow at the end of the text, stop
// here too: the plan's tool must not take them.
class COverlayView : public QGraphicsView {
public:
    COverlayView(QGraphicsScene* scene, QWidget* parent) : QGraphicsView(scene, parent) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        QGraphicsView::keyPressEvent(event);
        // The text item may ignore a key it has no use for, and Qt would then offer it to the plan
        // widget as the parent. Accepting comes after the base call, or the item's answer would
        // overwrite it.
        event->accept();
    }
    void keyReleaseEvent(QKeyEvent* event) override {
        QGraphicsView::keyReleaseEvent(event);
        event->accept();
    }
    void mousePressEvent(QMouseEvent* event) override {
        QGraphicsView::mousePressEvent(event);
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        QGraphicsView::mouseReleaseEvent(event);
        event->accept();
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        QGraphicsView::mouseDoubleClickEvent(event);
        event->accept();
    }
};

// Light whatever the desktop's theme: the text is drawn as on paper.
QPalette lightPalette() {
    QPalette palette;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, Qt::white);
        palette.setColor(group, QPalette::Base, Qt::white);
        palette.setColor(group, QPalette::WindowText, Qt::black);
        palette.setColor(group, QPalette::Text, Qt::black);
        palette.setColor(group, QPalette::Highlight, QColor(179, 215, 255));
        palette.setColor(group, QPalette::HighlightedText, Qt::black);
    }
    return palette;
}

// Scene units of the text item per point: the document lays fonts out at the screen's logical
// resolution.
double sceneUnitsPerPoint() {
    // At 96 dots per inch this gives 96 / 72 = 1.333 units a point, so a 12 point font gets a size
    // of 16 units.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return (dpi > 0.0 ? dpi : 96.0) / 72.0;
}

QString qStringOf(const std::u16string& text, uint32_t location, uint32_t length) {
    return QString::fromUtf16(text.data() + location, qsizetype(length));
}

} // namespace

// Watches the plan widget, the overlay and its viewport, all hooked up in show. A filter sees an
// event before its receiver does, so a plain Escape is consumed before the text item can get it;
// returning false lets the rest pass.
class CInPlaceTextEditorQt::CEventFilter : public QObject {
public:
    CEventFilter(CInPlaceTextEditorQt* editor) : QObject(qApp), m_editor(editor) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_editor->m_host && event->type() == QEvent::Resize) {
            // The new size is already set when this event arrives. The widget's own resizeEvent
            // runs afterwards and calls the follower again, once its controller has adjusted the
            // view.
            m_editor->follow();
        } else if (event->type() == QEvent::KeyPress && m_editor->m_overlay &&
                   (watched == m_editor->m_overlay || watched == m_editor->m_overlay->viewport())) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                // The edit ends after this event, as the overlay goes with it; by then the view may
                // have gone and taken its callbacks along.
                CInPlaceTextEditorQt* editor = m_editor;
                QTimer::singleShot(0, qApp, [editor] {
                    if (editor->m_callbacks.cancel)
                        editor->m_callbacks.cancel();
                });
                return true;
            }
        }
        return false;
    }

private:
    CInPlaceTextEditorQt* m_editor;
};

void CInPlaceTextEditorQt::install() {
    IInPlaceTextEditor::setFactory([] { return std::make_unique<CInPlaceTextEditorQt>(); });
}

CInPlaceTextEditorQt::CInPlaceTextEditorQt() {
    m_scene = new QGraphicsScene(qApp);
    m_item = new QGraphicsTextItem();
    m_item->setTextInteractionFlags(Qt::TextEditorInteraction);
    m_item->setDefaultTextColor(Qt::black);
    // Qt's default margin would inset the text from the edit rectangle and narrow its lines.
    m_item->document()->setDocumentMargin(0.0);
    m_scene->addItem(m_item);
    m_scene->setPalette(lightPalette());
    m_filter = new CEventFilter(this);
    // m_scene is the context object of both connections, so deleting the scene in the destructor
    // cuts them together with their captured editor pointer.
    QObject::connect(m_item->document(), &QTextDocument::contentsChanged, m_scene, [this] { onContentsChanged(); });
    QObject::connect(m_item->document(), &QTextDocument::cursorPositionChanged, m_scene, [this] {
        if (!m_filling && m_callbacks.selectionChanged)
            m_callbacks.selectionChanged();
    });
}

CInPlaceTextEditorQt::~CInPlaceTextEditorQt() {
    // The overlay goes before the scene it displays, and the scene takes the item along. What Qt
    // has already destroyed reads as null here.
    delete m_overlay.data();
    delete m_filter.data();
    delete m_scene.data();
}

// Alignment is left out, since Qt keeps it per paragraph; fillDocument sets it on the blocks.
// Weights shrink to two: 600 becomes bold, 500 normal.
QTextCharFormat CInPlaceTextEditorQt::charFormatOf(const CXTextAttributes& attributes) {
    QTextCharFormat format;
    format.setFontFamilies(QStringList{QString::fromStdString(attributes.getFontFamily())});
    format.setFontPointSize(attributes.getFontSize());
    format.setFontWeight(attributes.getFont().m_weight >= 600 ? QFont::Bold : QFont::Normal);
    format.setFontItalic(attributes.getFont().m_slant != 0);
    format.setFontUnderline(attributes.isUnderline());
    format.setFontStrikeOut(attributes.isStrikethrough());
    const CXColor& c = attributes.getColor();
    format.setForeground(QColor::fromRgbF(c.getRed(), c.getGreen(), c.getBlue(), c.getAlpha()));
    return format;
}

CXTextAttributes CInPlaceTextEditorQt::attributesOf(const QTextCharFormat& format) {
    CXTextAttributes attributes;
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.front().isEmpty())
        attributes.setFontFamily(families.front().toStdString());
    if (format.fontPointSize() > 0.0)
        attributes.setFontSize(float(format.fontPointSize()));
    attributes.setTextFormatEffect(CXTextAttributes::ETFE_Bold, format.fontWeight() >= QFont::DemiBold);
    attributes.setTextFormatEffect(CXTextAttributes::ETFE_Italic, format.fontItalic());
    attributes.setUnderline(format.fontUnderline());
    attributes.setStrikethrough(format.fontStrikeOut());
    // Without this test an unset foreground would come back as a default brush's colour and pass
    // for a chosen one.
    if (format.hasProperty(QTextFormat::ForegroundBrush)) {
        const QColor c = format.foreground().color();
        attributes.setColor(CXColor(float(c.redF()), float(c.greenF()), float(c.blueF()), float(c.alphaF())));
    }
    return attributes;
}

// Inserts the text run by run, then aligns it block by block. A block boundary takes one position
// in the document, as the separator did in the text, so document positions match UTF-16 indices;
// the alignment pass and the selection methods count on that.
void CInPlaceTextEditorQt::fillDocument(QTextDocument& document, const CXAttributedString& text) {
    document.clear();
    QTextCursor cursor(&document);
    const std::u16string& chars = text.getNativeString().getString();
    uint32_t location = 0;
    while (location < text.getLength()) {
        CXRange run;
        const CXTextAttributes attributes = text.attributesAtIndex(location, &run);
        // Takes at least one character each round, so an empty run cannot stall the loop.
        const uint32_t end = std::max(run.end(), location + 1);
        const QTextCharFormat format = charFormatOf(attributes);
        // Paragraph separators become blocks, which keep their alignment.
        uint32_t start = location;
        // For a single run "ab\ncd" the separator at 2 inserts "ab" and opens a block, start
        // becomes 3, and "cd" is inserted after the loop.
        for (uint32_t i = location; i < end; ++i) {
            if (!CXNativeAttributedString::isParagraphSeparator(chars[i]))
                continue;
            cursor.insertText(qStringOf(chars, start, i - start), format);
            // The fresh block format stops the new paragraph from inheriting the previous one's;
            // the character format gives even an empty paragraph its font and colour.
            cursor.insertBlock(QTextBlockFormat(), format);
            start = i + 1;
        }
        cursor.insertText(qStringOf(chars, start, end - start), format);
        location = end;
    }
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const auto alignment = text.attributesAtIndex(uint32_t(block.position())).getAlignment();
        QTextBlockFormat format = block.blockFormat();
        switch (alignment) {
        case CXTextAttributes::ETA_Centered:
            format.setAlignment(Qt::AlignHCenter);
            break;
        case CXTextAttributes::ETA_Right:
            format.setAlignment(Qt::AlignRight);
            break;
        case CXTextAttributes::ETA_Justified:
            format.setAlignment(Qt::AlignJustify);
            break;
        case CXTextAttributes::ETA_Left:
            format.setAlignment(Qt::AlignLeft);
            break;
        default:
            // Natural alignment ends up here and leaves the property unset, which is how
            // attributedStringOf recognises it.
            continue;
        }
        QTextCursor(block).setBlockFormat(format);
    }
}

// Appends each block's fragments under the block's alignment. Blocks are joined with "\n",
// whichever separator the text came with, and the last gets none: "ab" and an empty block give
// "ab\n".
CXAttributedString CInPlaceTextEditorQt::attributedStringOf(const QTextDocument& document) {
    CXAttributedString result;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        CXTextAttributes::ETextAlignment alignment = CXTextAttributes::ETA_Natural;
        const Qt::Alignment a = block.blockFormat().alignment();
        // An unset alignment reads as left, so the property itself must be checked to tell natural
        // from a chosen left.
        if (block.blockFormat().hasProperty(QTextFormat::BlockAlignment)) {
            alignment = (a & Qt::AlignHCenter)   ? CXTextAttributes::ETA_Centered
                        : (a & Qt::AlignRight)   ? CXTextAttributes::ETA_Right
                        : (a & Qt::AlignJustify) ? CXTextAttributes::ETA_Justified
                                                 : CXTextAttributes::ETA_Left;
        }
        // Ends up as the format of the closing "\n": the block's own if it is empty, otherwise its
        // last fragment's.
        CXTextAttributes last = attributesOf(block.charFormat());
        last.setAlignment(alignment);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            last = attributesOf(fragment.charFormat());
            last.setAlignment(alignment);
            result.append(fragment.text().toStdString(), last);
        }
        if (block.next().isValid())
            result.append("\n", last);
    }
    return result;
}

void CInPlaceTextEditorQt::setAttributedString(const CXAttributedString& text) {
    if (!m_scene)
        return;
    m_filling = true;
    fillDocument(*m_item->document(), text);
    m_filling = false;
    m_given = text;
    m_modified = false;
}

CXAttributedString CInPlaceTextEditorQt::getAttributedString() const {
    if (!m_scene || !m_modified)
        return m_given;
    return attributedStringOf(*m_item->document());
}

void CInPlaceTextEditorQt::setSelectedRange(const CXRange& range) {
    if (!m_scene)
        return;
    QTextCursor cursor(m_item->document());
    // characterCount includes the final paragraph end, so one less is the last cursor position.
    // With "abc" that is 4 - 1 = 3, and a range from 2 to 10 selects from 2 to 3.
    const int last = m_item->document()->characterCount() - 1;
    cursor.setPosition(std::min(int(range.location), last));
    cursor.setPosition(std::min(int(range.end()), last), QTextCursor::KeepAnchor);
    m_item->setTextCursor(cursor);
}

CXRange CInPlaceTextEditorQt::getSelectedRange() const {
    if (!m_scene)
        return CXRange();
    const QTextCursor cursor = m_item->textCursor();
    return CXRange(uint32_t(cursor.selectionStart()), uint32_t(cursor.selectionEnd() - cursor.selectionStart()));
}

// textCursor returns a copy, so the cursor must be set back to take effect. Without a selection
// the format waits for the next typed character; with one, Qt applies it to the selected text.
void CInPlaceTextEditorQt::setTypingAttributes(const CXTextAttributes& attributes) {
    if (!m_scene)
        return;
    QTextCursor cursor = m_item->textCursor();
    const QTextCharFormat format = charFormatOf(attributes);
    cursor.setCharFormat(format);
    m_item->setTextCursor(cursor);
    // An empty document has no character to carry the format, so its block takes it. m_filling
    // keeps this from counting as an edit.
    if (m_item->document()->isEmpty()) {
        m_filling = true;
        QTextCursor(m_item->document()).setBlockCharFormat(format);
        m_filling = false;
    }
}

CXTextAttributes CInPlaceTextEditorQt::getTypingAttributes() const {
    return m_scene ? attributesOf(m_item->textCursor().charFormat()) : CXTextAttributes();
}

// fillDocument inserts through a cursor, which Qt records as undoable steps. Calling this after
// setAttributedString keeps undo from taking the given text apart.
void CInPlaceTextEditorQt::clearUndoHistory() {
    if (m_scene)
        m_item->document()->clearUndoRedoStacks();
}

void CInPlaceTextEditorQt::unmarkText() {
    if (QInputMethod* method = QGuiApplication::inputMethod())
        method->reset();
}

// May be called again during an edit: on the same widget it stores the new rectangle and factor
// and moves the existing overlay. For another widget, hide first takes the filter and follower off
// the old one. A host that is not a CPlanWidgetQt is ignored.
void CInPlaceTextEditorQt::show(I2DHostView* host, const CXRect& rect, float factor) {
    auto* widget = dynamic_cast<CPlanWidgetQt*>(host);
    if (!m_scene || !widget)
        return;
    if (m_host != widget || !m_overlay) {
        hide();
        m_host = widget;
        auto* overlay = new COverlayView(m_scene, widget);
        overlay->setFrameShape(QFrame::NoFrame);
        overlay->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        overlay->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        overlay->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        overlay->setPalette(lightPalette());
        overlay->setAutoFillBackground(false);
        overlay->setBackgroundBrush(Qt::NoBrush);
        // Nothing of the overlay is filled: the plan shows through around the glyphs.
        overlay->viewport()->setAutoFillBackground(false);
        overlay->viewport()->setAttribute(Qt::WA_TranslucentBackground);
        overlay->installEventFilter(m_filter);
        overlay->viewport()->installEventFilter(m_filter);
        m_overlay = overlay;
        widget->installEventFilter(m_filter);
        widget->setOverlayFollower([this] { follow(); });
    }
    m_rect = rect;
    // Zero, negative, infinite and NaN factors become 1, because follow divides by a product of
    // this value.
    m_factor = factor > 0.0f && std::isfinite(factor) ? factor : 1.0f;
    follow();
    m_overlay->show();
}

// Lays the text out in scene units, then scales the view to the widget. Say m_factor is 0.5 at 96
// dots per inch, the rectangle 300 wide and the widget at 2 model units a point: perModel is
// 0.667, the text wraps at 200, zoom is 1 / (2 * 0.667) = 0.75 and the overlay is 150 wide, which
// is 300 / 2. Zooming the plan therefore leaves the wrap width unchanged.
void CInPlaceTextEditorQt::follow() {
    if (!m_overlay || !m_host || !m_scene)
        return;
    const double perModel = double(m_factor) * sceneUnitsPerPoint();
    const double width = m_rect.size.width * perModel;
    const double height = m_rect.size.height * perModel;
    m_item->setTextWidth(width);
    m_scene->setSceneRect(0.0, 0.0, width, height);
    const double unitsPerPoint = m_host->getUnitsPerPoint();
    const double zoom = unitsPerPoint > 0.0 ? 1.0 / (unitsPerPoint * perModel) : 1.0;
    const QPointF topLeft = m_host->widgetPointOf(CXPoint(m_rect.origin.x, m_rect.getMaxY()));
    m_overlay->setGeometry(QRectF(topLeft, QSizeF(width * zoom, height * zoom)).toAlignedRect());
    // scale multiplies the current transform, so without the reset each call would add to the last
    // zoom.
    m_overlay->resetTransform();
    m_overlay->scale(zoom, zoom);
    m_overlay->centerOn(width / 2.0, height / 2.0);
}

void CInPlaceTextEditorQt::hide() {
    if (m_host) {
        m_host->removeEventFilter(m_filter);
        m_host->setOverlayFollower({});
    }
    if (m_overlay) {
        QGraphicsView* overlay = m_overlay;
        // Cleared before the view is hidden, because hiding sends events at once; code reached
        // from them then finds isShown false and no overlay to remove.
        m_overlay = nullptr;
        overlay->hide();
        overlay->setScene(nullptr);
        // The overlay may be inside one of its own events.
        overlay->deleteLater();
    }
    m_host = nullptr;
}

bool CInPlaceTextEditorQt::isShown() const {
    return m_overlay != nullptr;
}

// Focus has two levels, the view among the widgets and the item within the scene. Keys reach the
// text when both are set.
void CInPlaceTextEditorQt::setKeyboardFocus() {
    if (!m_overlay || !m_scene)
        return;
    m_overlay->setFocus(Qt::OtherFocusReason);
    m_scene->setFocusItem(m_item, Qt::OtherFocusReason);
}

bool CInPlaceTextEditorQt::hasKeyboardFocus() const {
    return m_overlay && m_overlay->hasFocus() && m_scene && m_scene->focusItem() == m_item;
}

void CInPlaceTextEditorQt::setCallbacks(Callbacks callbacks) {
    m_callbacks = std::move(callbacks);
}

// Shared path of the formatting setters. m_filling stays off, so a change to the document sets
// m_modified and calls textChanged. The action runs before this returns, which lets callers
// capture their arguments by reference.
void CInPlaceTextEditorQt::edit(const std::function<void(QTextCursor&)>& action) {
    if (!m_scene || !m_item)
        return;
    QTextCursor cursor = m_item->textCursor();
    action(cursor);
    m_item->setTextCursor(cursor);
}

void CInPlaceTextEditorQt::setFontFamily(const std::string& family) {
    edit([&family](QTextCursor& cursor) { CTextEditActionsQt::setFontFamily(cursor, family); });
}

void CInPlaceTextEditorQt::setFontFace(const CXFontDescriptor& face) {
    edit([&face](QTextCursor& cursor) { CTextEditActionsQt::setFontFace(cursor, face); });
}

void CInPlaceTextEditorQt::setFontSize(double size) {
    edit([size](QTextCursor& cursor) { CTextEditActionsQt::setFontSize(cursor, size); });
}

void CInPlaceTextEditorQt::setBold(bool bold) {
    edit([bold](QTextCursor& cursor) { CTextEditActionsQt::setBold(cursor, bold); });
}

void CInPlaceTextEditorQt::setItalic(bool italic) {
    edit([italic](QTextCursor& cursor) { CTextEditActionsQt::setItalic(cursor, italic); });
}

void CInPlaceTextEditorQt::setUnderline(bool underline) {
    edit([underline](QTextCursor& cursor) { CTextEditActionsQt::setUnderline(cursor, underline); });
}

void CInPlaceTextEditorQt::setStrikethrough(bool strikethrough) {
    edit([strikethrough](QTextCursor& cursor) { CTextEditActionsQt::setStrikethrough(cursor, strikethrough); });
}

void CInPlaceTextEditorQt::setTextColor(const CXColor* colour) {
    edit([colour](QTextCursor& cursor) { CTextEditActionsQt::setTextColor(cursor, colour); });
}

void CInPlaceTextEditorQt::setTextAlignment(int alignment) {
    edit([alignment](QTextCursor& cursor) { CTextEditActionsQt::setTextAlignment(cursor, alignment); });
}

void CInPlaceTextEditorQt::onContentsChanged() {
    if (m_filling)
        return;
    // Set before the callback, which may ask for the text at once and must then get the document's
    // content, not m_given.
    m_modified = true;
    if (m_callbacks.textChanged)
        m_callbacks.textChanged();
}

} // namespace zelkcore
