// The shared colour and font panels, the key equivalents that open them, and the view's teardown.
#include "UI/Qt/Views/I2DViewBase.h"

#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/Text/CXFontDescriptor.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Qt/CViewEventQt.h"
#include "Core/Qt/CVirtualKeyCodesQt.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QSignalBlocker>

#include <algorithm>

namespace quillo {

using namespace zelkcore;

namespace {

// Keeps one colour dialog and one font dialog for all 2D views and routes their changes to the
// view that opened one last. The dialogs are made on demand, and their signals look up the current
// target, whose changeTextColor or changeFont passes the value to the project's UI controller. In
// the other direction, updateFontPanelIfRequired reads the fonts of the selected texts into the
// font dialog. performKeyEquivalent opens and closes the dialogs from the keyboard after the
// view's controller has had the key. A view must let go of the panels in destroy, and
// releaseSharedPanels deletes them at exit.
struct SharedPanels {
    QPointer<QColorDialog> colour;
    QPointer<QFontDialog> font;
    // A QPointer turns null when the view is deleted, so a panel that outlives its view has no
    // target and its changes go nowhere.
    QPointer<I2DViewBase> target;
    // The selected texts hold more than one font.
    bool mixedFonts = false;
};

// The static is built on first use. Its QPointers do not own the dialogs, which have no parent
// either, so releaseSharedPanels has to delete them.
SharedPanels& panels() {
    static SharedPanels shared;
    return shared;
}

QColorDialog& colourPanel() {
    SharedPanels& shared = panels();
    if (!shared.colour) {
        shared.colour = new QColorDialog();
        // Without OK and Cancel there is nothing to confirm: a choice takes effect through the
        // signal as soon as it is made.
        shared.colour->setOptions(QColorDialog::NoButtons);
        shared.colour->setModal(false);
        // The target is read when the signal fires, not captured, so this single connection serves
        // whichever view opened a panel last.
        QObject::connect(shared.colour, &QColorDialog::currentColorChanged, [](const QColor& colour) {
            if (I2DViewBase* view = panels().target)
                view->changeTextColor(colour);
        });
    }
    return *shared.colour;
}

QFontDialog& fontPanel() {
    SharedPanels& shared = panels();
    if (!shared.font) {
        shared.font = new QFontDialog();
        shared.font->setOptions(QFontDialog::NoButtons);
        shared.font->setModal(false);
        QObject::connect(shared.font, &QFontDialog::currentFontChanged, [](const QFont& font) {
            if (I2DViewBase* view = panels().target)
                view->changeFont(font);
        });
    }
    return *shared.font;
}

void bringToFront(QDialog& panel) {
    panel.show();
    panel.raise();
    panel.activateWindow();
}

} // namespace

QColorDialog* I2DViewBase::sharedColorPanel() {
    // Unlike colourPanel(), this does not create the dialog, so asking for it has no side effect.
    return panels().colour;
}
QFontDialog* I2DViewBase::sharedFontPanel() {
    return panels().font;
}
I2DViewBase* I2DViewBase::colorPanelTarget() {
    return panels().target;
}

bool I2DViewBase::sharedFontPanelShowsMixedFonts() {
    return panels().mixedFonts;
}

void I2DViewBase::toggleFontPanel() {
    QFontDialog& panel = fontPanel();
    if (panel.isVisible()) {
        panel.close();
        return;
    }
    // Opening the font panel also creates the colour dialog if there is none yet, though it does
    // not show it.
    colourPanel().setOption(QColorDialog::ShowAlphaChannel, false);
    // Both panels share one target, so opening the font panel here also turns an open colour panel
    // to this view.
    panels().target = this;
    bringToFront(panel);
    // This must follow bringToFront, because the update does nothing while the panel is hidden.
    updateFontPanelIfRequired();
}

void I2DViewBase::updateFontPanelIfRequired() {
    QFontDialog* panel = panels().font;
    CSelection* selection = m_viewResourcer ? m_viewResourcer->selection() : nullptr;
    // With no selection the panel keeps the font and the mixed flag it had.
    if (!panel || !panel->isVisible() || !selection || selection->isSelectionEmpty())
        return;
    std::vector<CObjPointer<CProduct>> products;
    selection->getSortedSelectedProducts(products);
    bool found = false, mixed = false;
    CXFontDescriptor first;
    for (const CObjPointer<CProduct>& product : products) {
        const CXText* text = product ? product->getText() : nullptr;
        if (!text)
            continue;
        const CXAttributedString& string = text->getAttributedString();
        // Walks the text by runs of equal attributes instead of by character. The first font found
        // in any text is the reference for all later runs, so two texts with one font each still
        // count as mixed when those fonts differ.
        for (uint32_t at = 0; at < string.getLength();) {
            CXRange run;
            const CXFontDescriptor font = string.attributesAtIndex(at, &run).getFont();
            if (!found) {
                first = font;
                found = true;
            } else if (!(font == first)) {
                // This text is mixed: the rest of it tells nothing more.
                mixed = true;
                break;
            }
            // Moves on by at least one character, so the loop ends even if a run does not reach
            // past its start: at 4 with a run ending at 4, it goes on at 5.
            at = std::max(run.end(), at + 1);
        }
    }
    // A selection without text, or with empty texts only, leaves the panel as it was.
    if (!found)
        return;
    QFont font(QString::fromStdString(first.m_familyName));
    // Qt rejects a point size of 0 or less, so such a font is shown at the default size.
    font.setPointSizeF(first.m_size > 0.0f ? first.m_size : CXFontDescriptor::defaultFontSize);
    font.setWeight(QFont::Weight(std::clamp(int(first.m_weight), 100, 900)));
    font.setItalic(first.m_slant != 0);
    // Showing the font is no change of it: the selection keeps its fonts.
    const QSignalBlocker quiet(panel);
    panel->setCurrentFont(font);
    panels().mixedFonts = mixed;
}

void I2DViewBase::releaseSharedPanels() {
    SharedPanels& shared = panels();
    // Deleting null is harmless if a panel was never opened. The QPointers become null by
    // themselves, so a later request would build a new dialog.
    delete shared.colour.data();
    delete shared.font.data();
    shared.target = nullptr;
}

void I2DViewBase::destroy() {
    // Only this view's own claim is dropped; panels that another view has since taken over keep
    // working for it.
    if (panels().target == this)
        panels().target = nullptr;
    m_rulerClick = RulerClick();
    if (!m_viewResourcer)
        return;
    // The base widget lets go of the controller while this view still holds it, so it is not left
    // with a pointer to a deleted object. A second call returns above.
    setController(nullptr);
    m_viewResourcer.reset();
}

void I2DViewBase::changeTextColor(const QColor& colour) {
    CProject* project = getProject();
    UIController* ui = project ? project->getUIController() : nullptr;
    // An invalid QColor stands for no colour, so it is not applied.
    if (!ui || !colour.isValid())
        return;
    const CXColor value(float(colour.redF()), float(colour.greenF()), float(colour.blueF()), float(colour.alphaF()));
    ui->setTextAttribute(&value, kKeyTextColour);
}

void I2DViewBase::changeFont(const QFont& font) {
    CProject* project = getProject();
    UIController* ui = project ? project->getUIController() : nullptr;
    if (!ui)
        return;
    // While a text is edited in place the panel's face goes to the selected characters only.
    if (m_viewResourcer && m_viewResourcer->isTextEditInProgress()) {
        CXFontDescriptor face;
        face.m_familyName = font.family().toStdString();
        face.m_weight = uint16_t(std::clamp(int(font.weight()), 100, 900));
        // An italic font is written as slant 2, while updateFontPanelIfRequired reads any slant
        // other than 0 as italic.
        face.m_slant = font.italic() ? 2 : 0;
        // Qt reports -1 as the point size of a font that was set in pixels; the default size is
        // used then.
        face.m_size = float(font.pointSizeF() > 0 ? font.pointSizeF() : CXFontDescriptor::defaultFontSize);
        ui->setTextAttribute(&face, kKeyTextFontFace);
        return;
    }
    // Outside in-place editing no face is passed; the key alone tells the UI controller that the
    // font comes from the panel.
    ui->setTextAttribute(nullptr, kKeyTextFontFromPanel);
}

bool I2DViewBase::performKeyEquivalent(QKeyEvent* event) {
    if (!event)
        return false;
    const uint32_t code = CVirtualKeyCodesQt::fromEvent(*event);
    if (m_viewResourcer) {
        CKeyEventArgs args;
        args.keyCode = code;
        args.kind = event->isAutoRepeat() ? CKeyEventArgs::K_Repeat : CKeyEventArgs::K_Down;
        args.modifiers = CViewEventQt::modifiersOf(int(event->modifiers()));
        // The controller comes first, so a key it takes never reaches the panel and zoom shortcuts
        // below.
        if (m_viewResourcer->keyDown(args))
            return true;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // On macOS Qt reports the Command key as ControlModifier by default, so the same test serves
    // there.
    const bool command = modifiers & Qt::ControlModifier;
    const bool shiftCommand = command && (modifiers & Qt::ShiftModifier);
    if (shiftCommand && code == EVK_C) {
        QColorDialog& panel = colourPanel();
        if (panel.isVisible()) {
            panel.close();
        } else {
            panel.setOption(QColorDialog::ShowAlphaChannel, false);
            // The target is set before the panel shows, so a colour picked at once already goes to
            // this view.
            panels().target = this;
            bringToFront(panel);
        }
        return true;
    }
    if (command && code == EVK_T) {
        toggleFontPanel();
        return true;
    }
    if (shiftCommand && code == EVK_F) {
        viewZoomToFit(1);
        return true;
    }
    // False leaves the key to the menus.
    return false;
}

} // namespace quillo
