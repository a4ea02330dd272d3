/*
 * Drives in-place editing of plan texts with mouse and key events and checks what ends up in the
 * document. A test opens an active window, places a text with the create-once tool, types into the
 * focused widget, and ends the edit by clicking elsewhere, pressing Escape or saving. Until then
 * the characters live in the shared editor's QTextDocument, and the CText receives them when the
 * edit ends, under one undo step. Snapshots from saved() are compared to show that undo, redo and
 * an unchanged edit leave the expected document.
 */
#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Qt/CInPlaceTextEditorQt.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Tests/Shell/PlanWindowFixture.h"
#include "Tests/Shell/XKeyboard.h"
#include "UI/Qt/Views/I2DViewBase.h"
#include "UI/Qt/App/MyDocument.h"

#include <QGraphicsTextItem>
#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace quillotest {
namespace {

using quillo::IMainWindow;
using zelkcore::CInPlaceTextEditorQt;
using zelkcore::CText;
using zelkcore::CView2DBaseResourcer;
using zelkcore::CXPoint;

class TextEditingWindowTest : public PlanWindowTest {
protected:
    // Returns null when the storey holds no text. A second text records a failure but does not
    // stop the test, and the last one found is returned, so callers check for null themselves.
    static CText* onlyText(IMainWindow& window) {
        CText* found = nullptr;
        for (const auto& product : window.getProject()->getCurrentBuildingStorey()->getAuxiliaryProducts())
            if (auto* text = dynamic_cast<CText*>(product.get())) {
                EXPECT_EQ(found, nullptr) << "one text";
                found = text;
            }
        return found;
    }
    static std::string contentOf(CText* text) {
        return text ? text->getText()->getAttributedString().getUTF8string() : std::string("<none>");
    }
    static CInPlaceTextEditorQt* editor() {
        return dynamic_cast<CInPlaceTextEditorQt*>(CView2DBaseResourcer::getSharedTextEditor());
    }
    // The edit items are validated first so that the label read next reflects the current undo
    // stack.
    static std::string undoTitle(IMainWindow& window) {
        window.validateEditItems();
        return window.undoAction()->text().toStdString();
    }
    // Offsets are in plan units from the middle of the view, so p(1, 1) is one unit along both
    // axes from it. Valid only after openActiveWindow() has set m_origin.
    CXPoint p(float x, float y) const { return CXPoint(m_origin.x + x, m_origin.y + y); }
    // A window of its own that the keyboard reaches, as the user's window is.
    IMainWindow* openActiveWindow() {
        IMainWindow* window = openWindow();
        // type() sends keys to QApplication::focusWidget(), which is null while no window of the
        // application is active, hence the activation and the wait.
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        m_origin = PlanWindowTest::middle(*window);
        return window;
    }
    // The focus widget is looked up at each call, so keys follow the focus: into the editor while
    // it is open, elsewhere otherwise.
    static void type(const char* text) {
        QTest::keyClicks(QApplication::focusWidget(), text);
        QApplication::processEvents();
    }
    CXPoint m_origin;
};

// Follows one text through insertion, typing, commit, undo and redo. Undo has to restore the
// snapshot taken with the editor still empty, and redo the one taken after the commit.
TEST_F(TextEditingWindowTest, aNewTextOpensItsEditorAndWhatIsTypedIsStoredWhenClickingAway) {
    IMainWindow* window = openActiveWindow();
    CView2DBaseResourcer* plan = window->getPlanController();
    plan->setCurrent2DTool(zelkcore::E2DT_CreateTextOnce, true);
    click(*window, p(1, 1));
    CText* text = onlyText(*window);
    ASSERT_NE(text, nullptr);
    // The progress value is a number, not a flag: these tests expect 2 while the editor is open
    // and 0 once the edit has ended.
    EXPECT_EQ(plan->isTextEditInProgress(), 2);
    ASSERT_NE(editor(), nullptr);
    QGraphicsView* overlay = editor()->getOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->parentWidget(), window->get2DView());
    EXPECT_TRUE(overlay->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), overlay) << "keys go to the editor, not to the tool";
    // The editor covers the text's box as the plan shows it.
    const zelkcore::CXSize size = text->getRealSize();
    const QPointF centre = at(*window, p(1, 1));
    // The scale comes from two plan points one unit apart. If they map to x = 400 and x = 450, it
    // is 50 pixels per unit, and a text 3 units wide needs an overlay of 150 pixels, give or take
    // 2.
    const double perMetre = at(*window, p(2, 1)).x() - centre.x();
    EXPECT_NEAR(overlay->geometry().width(), size.width * perMetre, 2.0);
    EXPECT_NEAR(overlay->geometry().height(), size.height * perMetre, 2.0);
    EXPECT_NEAR(overlay->geometry().center().x(), centre.x(), 2.0);
    EXPECT_NEAR(overlay->geometry().center().y(), centre.y(), 2.0);
    // Taken before typing but after the insertion, so undoing the typing must leave the empty text
    // in the plan.
    const std::string inserted = saved(*window);

    type("Kitchen");
    EXPECT_EQ(editor()->getTextItem()->document()->toPlainText().toStdString(), "Kitchen");
    EXPECT_EQ(contentOf(text), "") << "the product changes when the edit ends";

    click(*window, p(3, 3));
    // An object released with deleteLater() lives until its deferred delete event is handled, so
    // those events are flushed before the overlay is expected to be gone.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(plan->isTextEditInProgress(), 0);
    EXPECT_EQ(editor()->getOverlay(), nullptr);
    EXPECT_EQ(contentOf(text), "Kitchen");
    EXPECT_FALSE(text->isEditing());
    // Exactly the RTF's bytes are stored, no terminator or stray byte after them.
    const std::string& rtf = text->getText()->getRtfText();
    // back() on an empty string is undefined, so an empty result stops the test here. RTF closes
    // with a brace, so a stored terminator would show up as the last character.
    ASSERT_FALSE(rtf.empty());
    EXPECT_EQ(rtf.back(), '}');
    EXPECT_EQ(rtf, text->getText()->getAttributedString().getRtfText());
    EXPECT_EQ(undoTitle(*window), "Undo Change Text");
    const std::string typed = saved(*window);
    EXPECT_NE(typed, inserted);

    window->undoAction()->trigger();
    const std::string undone = saved(*window);
    // Comparing inside EXPECT_TRUE keeps a failure short: it prints the first difference instead
    // of two whole documents.
    EXPECT_TRUE(undone == inserted) << firstDifference(undone, inserted);
    window->redoAction()->trigger();
    const std::string redone = saved(*window);
    EXPECT_TRUE(redone == typed) << firstDifference(redone, typed);
}

TEST_F(TextEditingWindowTest, aDoubleClickOpensTheTextInALightEditorAndAnUnchangedEditLeavesNoStep) {
    IMainWindow* window = openActiveWindow();
    CView2DBaseResourcer* plan = window->getPlanController();
    plan->setCurrent2DTool(zelkcore::E2DT_CreateTextOnce, true);
    click(*window, p(1, 1));
    type("Hall");
    click(*window, p(3, 3));
    CText* text = onlyText(*window);
    ASSERT_EQ(contentOf(text), "Hall");
    // With the implicit group closed, a step left by the second edit cannot merge into the typing
    // and go unnoticed.
    window->getDocument()->undoStack()->closeImplicitGroup();
    const std::string typed = saved(*window);

    // A dark desktop theme leaves the editor as light as the paper it sits on.
    const QPalette desktop = QApplication::palette();
    // The palette belongs to the whole application, so the original is kept in desktop and put
    // back below. The dark one is set before the double click so that the editor opens under it.
    QPalette dark = desktop;
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    dark.setColor(QPalette::Highlight, QColor(20, 40, 80));
    QApplication::setPalette(dark);
    doubleClick(*window, p(1, 1));
    EXPECT_EQ(plan->isTextEditInProgress(), 2);
    ASSERT_NE(editor()->getOverlay(), nullptr);
    // Dark text and a light selection over the plan, whose paper shows through.
    const QPalette shown = editor()->getOverlay()->palette();
    // Lightness runs from 0 to 255, and the limits reject the dark theme's own colours: its white
    // text has 255, and its highlight (20, 40, 80) has (80 + 20) / 2 = 50, well under 150.
    EXPECT_LT(shown.color(QPalette::Text).lightness(), 60);
    EXPECT_GT(shown.color(QPalette::Highlight).lightness(), 150);
    EXPECT_TRUE(shown.color(QPalette::Base).alpha() == 0 || shown.color(QPalette::Base).lightness() > 200);
    EXPECT_LT(editor()->getTextItem()->defaultTextColor().lightness(), 60);
    EXPECT_EQ(editor()->getTextItem()->document()->toPlainText().toStdString(), "Hall");
    QApplication::setPalette(desktop);

    // Escape ends the edit; nothing changed, so the only step is still the typing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(plan->isTextEditInProgress(), 0);
    EXPECT_EQ(undoTitle(*window), "Undo Change Text");
    const std::string after = saved(*window);
    EXPECT_TRUE(after == typed) << firstDifference(after, typed);
    window->undoAction()->trigger();
    EXPECT_EQ(contentOf(text), "") << "one undo takes the typing back";
}

// While a text is edited in place, the font panel's bold face reaches only the selected word,
// alignment the whole paragraph, and Ctrl+Z typed in the editor takes back the editor's own
// last change, leaving the document's steps alone.
TEST_F(TextEditingWindowTest, anEditTakesTheFontPanelForItsSelectionAndUndoesInsideTheText) {
    IMainWindow* window = openActiveWindow();
    CView2DBaseResourcer* plan = window->getPlanController();
    plan->setCurrent2DTool(zelkcore::E2DT_CreateTextOnce, true);
    click(*window, p(1, 1));
    type("Hello world");
    CText* text = onlyText(*window);
    ASSERT_NE(text, nullptr);
    zelkcore::CUndoStack* steps = window->getDocument()->undoStack();
    // Baseline taken after typing and before any formatting; both values must be unchanged after
    // the font, the alignment and the editor's own undo.
    const bool couldUndo = steps->canUndo();
    const std::string title = undoTitle(*window);
    QTextDocument* typed = editor()->getTextItem()->document();
    // A cursor's charFormat() describes the character before it, hence the + 1: charAt(7) puts the
    // cursor at 8 and reads the "o" of "world", while charAt(2) reads an "l" of "Hello".
    const auto charAt = [typed](int position) {
        QTextCursor cursor(typed);
        cursor.setPosition(position + 1);
        return cursor.charFormat();
    };
    // The bold font reuses the family already in the text, so the change under test is the weight.
    const QString family = charAt(7).fontFamilies().toStringList().value(0);

    // Start 6 and length 5 cover "world" in "Hello world".
    editor()->setSelectedRange(zelkcore::CXRange(6, 5));
    QFont bold(family);
    bold.setBold(true);
    static_cast<quillo::I2DViewBase*>(window->get2DView())->changeFont(bold);
    EXPECT_EQ(charAt(7).fontWeight(), QFont::Bold);
    EXPECT_EQ(charAt(2).fontWeight(), QFont::Normal) << "the word before the selection stays";
    const int centred = zelkcore::CXTextAttributes::ETA_Centered;
    ASSERT_TRUE(window->getProject()->getUIController()->setTextAttribute(&centred, zelkcore::EPropertyKey(75)));
    // No line break was typed, so the first block is the whole text and also the paragraph holding
    // the selection.
    EXPECT_EQ(typed->firstBlock().blockFormat().alignment(), Qt::AlignHCenter);
    EXPECT_EQ(steps->canUndo(), couldUndo) << "the document has no new step";
    EXPECT_EQ(undoTitle(*window), title);

    // The shortcut below is addressed to the window by its name, not to a widget, so the overlay
    // must still have the focus after the formatting calls.
    ASSERT_EQ(QApplication::focusWidget(), editor()->getOverlay());
    ASSERT_TRUE(pressCtrlKeyInWindow(window->getDocument()->displayName(), 'z', 5000));
    // Runs the event loop for a while so that the key press can arrive and be handled before the
    // checks.
    QTest::qWait(300);
    EXPECT_NE(typed->firstBlock().blockFormat().alignment(), Qt::AlignHCenter) << "the alignment went back";
    EXPECT_EQ(charAt(7).fontWeight(), QFont::Bold) << "one step only";
    EXPECT_EQ(typed->toPlainText().toStdString(), "Hello world");
    EXPECT_EQ(plan->isTextEditInProgress(), 2) << "the edit goes on";
    EXPECT_EQ(steps->canUndo(), couldUndo);

    click(*window, p(3, 3));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(contentOf(text), "Hello world");
    const zelkcore::CXAttributedString& stored = text->getText()->getAttributedString();
    // Checks that the character formats survive the commit: 600 separates the bold "world" from
    // the normal "Hello".
    EXPECT_GE(stored.attributesAtIndex(7).getFont().m_weight, 600);
    EXPECT_LT(stored.attributesAtIndex(2).getFont().m_weight, 600);
    EXPECT_EQ(undoTitle(*window), "Undo Change Text");
}

// No click or Escape ends this edit; saving alone has to close the editor and move the typed
// characters into the product.
TEST_F(TextEditingWindowTest, saveCommitsTheOpenEdit) {
    IMainWindow* window = openActiveWindow();
    CView2DBaseResourcer* plan = window->getPlanController();
    plan->setCurrent2DTool(zelkcore::E2DT_CreateTextOnce, true);
    click(*window, p(1, 1));
    type("Bath");
    ASSERT_TRUE(saveAndWait(*window->getDocument(), file("bath.qlzd")));
    QApplication::processEvents();
    EXPECT_EQ(plan->isTextEditInProgress(), 0);
    EXPECT_EQ(contentOf(onlyText(*window)), "Bath");
}

} // namespace
} // namespace quillotest
