/*
 * Edits notes and room captions in place and checks what the editor is given, what is written back
 * and how many undo steps that makes. The view talks to a RecordingTextEditor through the
 * IInPlaceTextEditor interface, and the tests read its fields directly. startEditText fills the
 * editor, type() adds text as a user would, and endEditText, a press in the view or an edit of
 * another text commits it. The undo stack is cleared after the setup, so what it holds later comes
 * from the edits alone.
 */
#include "Core/Commands/Events/CPointerEventArgs.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View2D/IInPlaceTextEditor.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Support/GlobalsWithRoots.h"
#include "Tests/Support/View2DDoubles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace quillotest {
namespace {

// The platform's editor reduced to what it holds: the test types into it as a user would.
class RecordingTextEditor : public IInPlaceTextEditor {
public:
    void setAttributedString(const CXAttributedString& t) override { text = t; }
    CXAttributedString getAttributedString() const override { return text; }
    void setSelectedRange(const CXRange& r) override { range = r; }
    CXRange getSelectedRange() const override { return range; }
    void setTypingAttributes(const CXTextAttributes& a) override { typing = a; }
    CXTextAttributes getTypingAttributes() const override { return typing; }
    void clearUndoHistory() override { ++undoClears; }
    void unmarkText() override { ++unmarks; }
    // Within this class only show() writes the rectangle, and the view sees just the interface. A
    // box that grows during typing therefore reaches the test through another call of show().
    void show(I2DHostView*, const CXRect& r, float f) override {
        shown = true;
        rect = r;
        factor = f;
    }
    void hide() override { shown = false; }
    bool isShown() const override { return shown; }
    void setKeyboardFocus() override { focused = true; }
    bool hasKeyboardFocus() const override { return focused; }
    void setCallbacks(Callbacks c) override { callbacks = std::move(c); }

    // Appends at the end whatever the selected range is, using the current typing attributes. The
    // callback is what tells the view about the change; it is skipped while none is set.
    void type(const std::string& utf8) {
        text.append(utf8, typing);
        if (callbacks.textChanged)
            callbacks.textChanged();
    }

    CXAttributedString text;
    CXRange range;
    CXTextAttributes typing;
    int undoClears = 0;
    int unmarks = 0;
    bool shown = false;
    bool focused = false;
    CXRect rect;
    float factor = 0.0f;
    Callbacks callbacks;
};

// The static initialiser runs once, on the first call, and installs the factory before the shared
// editor is asked for. That order is what makes the cast to RecordingTextEditor succeed.
RecordingTextEditor& editor() {
    static const bool installed = [] {
        IInPlaceTextEditor::setFactory([] { return std::make_unique<RecordingTextEditor>(); });
        return true;
    }();
    (void)installed;
    return *dynamic_cast<RecordingTextEditor*>(CView2DBaseResourcer::getSharedTextEditor());
}

struct WithGlobals {
    GlobalsWithRoots globals;
};

// Keeps every rectangle it is asked to redraw.
class RedrawRecordingView : public TestViewResourcer {
public:
    using TestViewResourcer::TestViewResourcer;
    using CView2DBaseResourcer::invalidateRect;
    // Declaring this override would hide any other overloads of the name, which the using
    // declaration above keeps callable. The rectangle is noted first and then passed on, so the
    // view still behaves as usual.
    void invalidateRect(const CXRect& rect, bool extend, EDrawingContentType type) override {
        redrawn.push_back(rect);
        TestViewResourcer::invalidateRect(rect, extend, type);
    }
    // One recorded rectangle has to cover the whole area, edges included. Two that cover half each
    // do not count.
    bool wasRedrawn(const CXRect& area) const {
        for (const CXRect& r : redrawn)
            if (r.origin.x <= area.origin.x && r.origin.y <= area.origin.y && r.getMaxX() >= area.getMaxX() &&
                r.getMaxY() >= area.getMaxY())
                return true;
        return false;
    }
    std::vector<CXRect> redrawn;
};

struct TextEditProject : WithGlobals, CommandsTestProject {
    TextEditProject() : context(new CViewContext(PLAN_VIEW, 0.01f)), view(project.get(), context.get()) {
        context->setInspectedProduct(ground);
        view.setVisibleRect(CXRect(-20, -20, 40, 40));
        endPass();
    }
    // Runs before the members are destroyed, also when a failed assertion leaves a test early, so
    // no edit outlives the view it was started in.
    ~TextEditProject() { view.endEditText(); }

    // Ends the pass before clearing the stack, so that whatever the pass records is cleared too
    // and a test starts with nothing to undo.
    CObjPointer<CText> addText(CXPoint at, const std::string& content) {
        CObjPointer<CText> text = CText::createEmptyText(ground, at, 0.01f);
        text->setRealSize(CXSize(1.5f, 1.0f));
        // Empty content sets no string at all, which leaves the text without attributes of its
        // own. The edit then has to fall back on the defaults.
        if (!content.empty())
            text->getText()->setAttributedString(CXAttributedString(content, text->getDefTextAttributes()));
        ground->addProduct(text.get());
        endPass();
        stack().removeAllActions();
        return text;
    }
    static std::string contentOf(const CObjPointer<CText>& text) {
        return text->getText()->getAttributedString().getUTF8string();
    }

    CObjPointer<CViewContext> context;
    RedrawRecordingView view;
};

TEST(InPlaceTextEditing, opensOverTheTextAndCommitsOnlyAChangeAsOneStep) {
    TextEditProject f;
    CObjPointer<CText> note = f.addText(CXPoint(1, 2), "Note");
    RecordingTextEditor& e = editor();

    f.view.startEditText(note);
    // The value tells what is being edited: 2 for a text, 1 for a room caption as in the last
    // test, 0 for nothing.
    EXPECT_EQ(f.view.isTextEditInProgress(), 2);
    EXPECT_TRUE(note->isEditing());
    EXPECT_TRUE(e.shown && e.focused);
    EXPECT_EQ(e.text.getUTF8string(), "Note");
    // "Note" has four characters, so the range starts at 4 and selects none.
    EXPECT_EQ(e.range, CXRange(4, 0)) << "the caret at the end";
    // Typing continues in the style the text already has, here read from its first character.
    EXPECT_EQ(e.typing, note->getText()->getAttributedString().attributesAtIndex(0));
    EXPECT_GT(e.undoClears, 0);
    // The box centred on the text's origin, drawn at the points per metre of the drawing scale.
    const CXPoint origin = note->getTextOriginInViewSpace(&f.view);
    EXPECT_NEAR(e.rect.origin.x + 0.5f * e.rect.size.width, origin.x, 1e-4f);
    EXPECT_NEAR(e.rect.origin.y + 0.5f * e.rect.size.height, origin.y, 1e-4f);
    EXPECT_NEAR(e.rect.size.width, 1.5f, 1e-4f);
    EXPECT_NEAR(e.factor, 1.0f / f.view.getLineWidth(), 1e-2f);

    // Ending without a change writes nothing.
    f.view.endEditText();
    f.endPass();
    EXPECT_EQ(f.view.isTextEditInProgress(), 0);
    EXPECT_FALSE(note->isEditing());
    EXPECT_FALSE(e.shown);
    EXPECT_FALSE(f.stack().canUndo());

    // A press in the view ends the edit and keeps what was typed, as one step.
    f.view.startEditText(note);
    // Up to the press below, the addition exists only in the editor; the note itself still holds
    // "Note".
    e.type(" A");
    CPointerEventArgs press;
    press.primary = true;
    press.updateKind = CPointerEventArgs::UK_LeftPressed;
    // Well away from the note at (1, 2), so the press counts as one outside the text.
    press.position = CXPoint(8, 8);
    f.view.pointerPressed(press);
    f.endPass();
    EXPECT_EQ(f.view.isTextEditInProgress(), 0);
    EXPECT_EQ(TextEditProject::contentOf(note), "Note A");
    const std::string& rtf = note->getText()->getRtfText();
    // back() on an empty string is undefined, hence the assertion before it.
    ASSERT_FALSE(rtf.empty());
    EXPECT_EQ(rtf.back(), '}') << "exactly the RTF, nothing after it";
    ASSERT_TRUE(f.stack().canUndo());
    EXPECT_STREQ(f.stack().undoActionName(), "Change Text");
    f.stack().undo();
    EXPECT_EQ(TextEditProject::contentOf(note), "Note");
    // The earlier edit without a change must not have left a step either, so one undo empties the
    // stack.
    EXPECT_FALSE(f.stack().canUndo());
}

TEST(InPlaceTextEditing, aSecondEditCommitsTheFirstAndAnEmptyTextTypesInTheDefaults) {
    TextEditProject f;
    CObjPointer<CText> first = f.addText(CXPoint(0, 0), "Hall");
    CObjPointer<CText> empty = f.addText(CXPoint(5, 0), "");
    RecordingTextEditor& e = editor();

    f.view.startEditText(first);
    e.type("way");
    // Starting the same text again changes nothing: the typing stays in the editor.
    f.view.startEditText(first);
    EXPECT_EQ(e.text.getUTF8string(), "Hallway");
    // Had the repeated start committed and reopened the edit, a step would be waiting here.
    EXPECT_FALSE(f.stack().canUndo());

    f.view.startEditText(empty);
    // The first text is written as soon as the second edit starts, before endEditText is called.
    EXPECT_EQ(TextEditProject::contentOf(first), "Hallway");
    EXPECT_FALSE(first->isEditing());
    EXPECT_TRUE(empty->isEditing());
    EXPECT_EQ(e.typing, empty->getDefTextAttributes());
    EXPECT_EQ(e.range, CXRange(0, 0));
    f.view.endEditText();
    f.endPass();
    ASSERT_TRUE(f.stack().canUndo());
    f.stack().undo();
    // One undo turns "Hallway" back into "Hall" and leaves the stack empty, so ending the
    // untouched second text added no step of its own.
    EXPECT_EQ(TextEditProject::contentOf(first), "Hall");
    EXPECT_FALSE(f.stack().canUndo()) << "one step for both edits";

    // Nothing to edit: no product, or one without text.
    f.view.startEditText(CObjPointer<CProduct>());
    EXPECT_EQ(f.view.isTextEditInProgress(), 0);
}

TEST(InPlaceTextEditing, aRoomCaptionGrowsAsItIsTypedAndWhatItCoveredIsRedrawn) {
    TextEditProject f;
    auto shape = std::make_shared<CXBezierPath>();
    shape->appendBezierPathWithRect(CXRect(0, 0, 4, 4));
    CObjPointer<CRoomSlab> floor = CRoomSlab::createSlabFromShape(f.ground, ERST_Floor, Ogre::Vector3(0, 0, 0), shape);
    f.ground->addProduct(floor.get());
    floor->setLabelMode(3);
    floor->updateCaptionText();
    f.endPass();
    f.stack().removeAllActions();
    RecordingTextEditor& e = editor();

    f.view.startEditText(floor);
    EXPECT_EQ(f.view.isTextEditInProgress(), 1);
    EXPECT_TRUE(floor->isCaptionEdited());
    // A copy, because the editor's rectangle changes as soon as typing lays the caption out again.
    const CXRect before = e.rect;
    EXPECT_EQ(before, floor->labelBounds());
    // Forgets what opening the editor redrew, so only redraws caused by the typing can satisfy the
    // checks below.
    f.view.redrawn.clear();
    e.type("A long name for a living room");
    const CXRect after = e.rect;
    EXPECT_GT(after.size.width, before.size.width) << "the caption is laid out live";
    EXPECT_EQ(after, floor->labelBounds());
    // The old area is checked separately from the new one: if the caption is laid out around its
    // middle or shifts, the new box alone need not cover it.
    EXPECT_TRUE(f.view.wasRedrawn(before)) << "no stale caption stays behind";
    EXPECT_TRUE(f.view.wasRedrawn(after));

    f.view.endEditText();
    f.endPass();
    EXPECT_FALSE(floor->isCaptionEdited());
    // Looks for a part of the text only, since the typed words are appended to whatever caption
    // the room already had.
    EXPECT_NE(floor->getText()->getAttributedString().getUTF8string().find("A long name"), std::string::npos);
    ASSERT_TRUE(f.stack().canUndo());
    f.stack().undo();
    // npos now is the expected result: the undo took the typed words out of the caption again.
    EXPECT_EQ(floor->getText()->getAttributedString().getUTF8string().find("A long name"), std::string::npos);
}

} // namespace
} // namespace quillotest
