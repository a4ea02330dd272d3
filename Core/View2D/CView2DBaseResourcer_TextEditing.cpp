/*
 * Runs in-place editing of a text annotation or a room caption in the 2D view, using one editor
 * object shared by the whole process. startEditText loads the text into the editor, shows it over
 * the product and registers callbacks; typing in a room caption then lays the caption out again
 * and moves the editor with it. endEditText reads the editor back and stores a changed text as RTF
 * through a command. m_editedTextProduct is set exactly while this view has an edit open, and
 * m_editRect and m_editFactor hold the editor's place and scale. A factory has to be set before
 * the first edit, or starting one does nothing.
 */
#include "Core/View2D/CView2DBaseResourcer.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/View2D/I2DHostView.h"
#include "Core/View2D/IInPlaceTextEditor.h"

#include <algorithm>

namespace zelkcore {

namespace {

// The property that holds a product's rich text as RTF.
constexpr EPropertyKey kRichTextKey = 68;

IInPlaceTextEditor::Factory& editorFactory() {
    static IInPlaceTextEditor::Factory factory;
    return factory;
}

std::unique_ptr<IInPlaceTextEditor>& sharedEditorSlot() {
    static std::unique_ptr<IInPlaceTextEditor> editor;
    return editor;
}

CXRect grownBy(const CXRect& rect, float d) {
    return CXRect(rect.origin.x - d, rect.origin.y - d, rect.size.width + 2.0f * d, rect.size.height + 2.0f * d);
}

} // namespace

void IInPlaceTextEditor::setFactory(Factory factory) {
    // Once the shared editor exists a new factory is ignored, since it would not be called again.
    if (!sharedEditorSlot())
        editorFactory() = std::move(factory);
}

bool IInPlaceTextEditor::hasFactory() {
    return static_cast<bool>(editorFactory());
}

IInPlaceTextEditor* CView2DBaseResourcer::getSharedTextEditor() {
    std::unique_ptr<IInPlaceTextEditor>& editor = sharedEditorSlot();
    // The editor is built at the first request. If the factory yields null, the next request tries
    // again.
    if (!editor && editorFactory())
        editor = editorFactory()();
    return editor.get();
}

int CView2DBaseResourcer::isTextEditInProgress() const {
    if (!m_editedTextProduct)
        return 0;
    return m_editedTextProduct->isKindOf(ECI_RoomSlab) ? 1 : 2;
}

void CView2DBaseResourcer::startEditText(CObjPointer<CProduct> product) {
    // Starting again on the product already being edited is ignored, so the typed text is not
    // replaced by the stored one.
    if (!product || !product->getText() || product == m_editedTextProduct)
        return;
    IInPlaceTextEditor* editor = getSharedTextEditor();
    if (!editor)
        return;
    if (CSelection* sel = selection())
        sel->deselectProduct(product);
    // Has to come before the editor gets the new content, because it reads the previous text out
    // of the same editor.
    endEditText();

    CXRect rect;
    CXTextAttributes defaults;
    if (auto* text = dynamic_cast<CText*>(product.get())) {
        // The origin is the centre of the text: origin (100, 50) with size 40 x 10 gives a
        // rectangle starting at (80, 45).
        const CXPoint origin = text->getTextOriginInViewSpace(this);
        const CXSize size = text->getRealSize();
        rect = CXRect(origin.x - 0.5f * size.width, origin.y - 0.5f * size.height, size.width, size.height);
        text->setEditing(true);
        defaults = text->getDefTextAttributes();
    } else if (auto* room = dynamic_cast<CRoomSlab*>(product.get())) {
        rect = room->labelBounds();
        room->setCaptionEdited(true);
        defaults = room->getDefTextAttributes();
    }
    m_editedTextProduct = product;

    const CXAttributedString& content = product->getText()->getAttributedString();
    editor->setAttributedString(content);
    editor->setSelectedRange(CXRange(content.getLength(), 0));
    // An empty text has no first character to take attributes from, so the product's defaults
    // apply.
    editor->setTypingAttributes(content.getLength() > 0 ? content.attributesAtIndex(0) : defaults);
    editor->clearUndoHistory();

    // Points per model unit at the drawing scale: the host's zoom scales the editor on top.
    m_editFactor = 1.0f / getLineWidth();
    m_editRect = rect;
    // Registered after the content is loaded, so loading cannot count as typing. The callbacks
    // hold a bare pointer to this view until endEditText clears them.
    editor->setCallbacks({[this] { editedTextChanged(); }, [this] { editedTextSelectionChanged(); },
                          [this] { endEditText(); }});
    editor->show(m_pHost2D, rect, m_editFactor);
    editor->setKeyboardFocus();
    invalidateRect(product.get(), true, EDCT_All);
}

void CView2DBaseResourcer::endEditText() {
    if (!m_editedTextProduct)
        return;
    const CObjPointer<CProduct> product = m_editedTextProduct;
    // Cleared before anything else happens, so a nested call, for instance from the editor's end
    // callback, returns at the check above. The local copy keeps the product for the remaining
    // steps.
    m_editedTextProduct = nullptr;
    IInPlaceTextEditor* editor = getSharedTextEditor();
    CXText* text = product->getText();
    bool open = text != nullptr;
    if (open) {
        if (auto* annotation = dynamic_cast<CText*>(product.get())) {
            // The flag is read before it is cleared: if it was already off, the edit was closed
            // elsewhere and nothing is committed.
            open = annotation->isEditing();
            annotation->setEditing(false);
        } else if (auto* room = dynamic_cast<CRoomSlab*>(product.get())) {
            open = room->isCaptionEdited();
            room->setCaptionEdited(false);
        }
    }
    // A text that left the model meanwhile (its insertion undone) has nothing to commit to.
    if (open && editor && product->getParent()) {
        editor->unmarkText();
        editor->clearUndoHistory();
        const CXAttributedString edited = editor->getAttributedString();
        CCommands* commands = getProject() ? getProject()->getCommands(true) : nullptr;
        // An unchanged text issues no command, so merely opening and closing it leaves the
        // document alone.
        if (commands && !(edited == text->getAttributedString())) {
            // The key takes zero-terminated text: exactly the RTF's bytes and then the terminator.
            std::string rtf = edited.getRtfText();
            std::vector<char> data(rtf.begin(), rtf.end());
            data.push_back('\0');
            commands->setDataForKey(product.get(), kRichTextKey, data.data(), data.size());
        }
    }
    if (editor) {
        editor->setCallbacks({});
        editor->hide();
    }
    setKeyboardFocus();
    // Needed even without a commit, because editedTextChanged has put the typed text into the
    // room's formatted text.
    if (auto* room = dynamic_cast<CRoomSlab*>(product.get()))
        room->updateCaptionText();
    invalidateView();
}

void CView2DBaseResourcer::editedTextChanged() {
    auto* room = dynamic_cast<CRoomSlab*>(m_editedTextProduct.get());
    IInPlaceTextEditor* editor = getSharedTextEditor();
    // Only room captions are followed while typing; for an annotation the method ends here.
    if (!room || !editor)
        return;
    const std::shared_ptr<CXText> formatted = room->getFormattedText();
    if (!formatted)
        return;
    formatted->setAttributedString(room->formatCaptionText(editor->getAttributedString(), room->getLabelMode() | 4));
    // Two layout passes: the first, with an empty container size, yields the suggested size; the
    // second lays the text out in a container of that size.
    formatted->setTextContainerSize(CXSize());
    formatted->ensureLayoutValid();
    formatted->setTextContainerSize(formatted->getSuggestedSize());
    formatted->ensureLayoutValid();
    room->invalidate2DBoundBox();

    const CXRect old = m_editRect;
    m_editRect = room->labelBounds();
    editor->show(m_pHost2D, m_editRect, m_editFactor);
    // What the old caption covered is drawn again, so a shrinking or moving caption leaves
    // nothing stale behind.
    const float margin = 1.0f / m_editFactor;
    invalidateRect(grownBy(old, margin), false, EDCT_All);
    invalidateRect(grownBy(m_editRect, margin), false, EDCT_All);
}

void CView2DBaseResourcer::editedTextSelectionChanged() {
    if (UIController* controller = getProject() ? getProject()->getUIController() : nullptr)
        controller->updateUserInterface(true, false);
}

bool CView2DBaseResourcer::pointerPressed(const CPointerEventArgs& args) {
    // Committed before the press is passed on, so the tool that gets it works on the model with
    // the new text.
    if (m_editedTextProduct)
        endEditText();
    return CViewResourcer::pointerPressed(args);
}

} // namespace zelkcore
