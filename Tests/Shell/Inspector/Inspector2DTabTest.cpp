// The inspector's 2D tab in a document window: hatch patterns by name, text attributes (also of
// the text being typed in the plan), the representation's lock, type and opacity, and the symbol
// popover with its side and its choice.
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentItem.h"
#include "Core/Materials/CHatchPatternManager.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Foundation/Text/CXAttributedString.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View2D/IInPlaceTextEditor.h"
#include "Tests/Shell/ObjectPagesFixture.h"
#include "UI/Qt/Library/I2DRepresentationCatalog.h"
#include "UI/Qt/Controls/ICustomSegmentedControl.h"
#include "UI/Qt/Pages/IPGeneralController.h"
#include "UI/Qt/Inspector/ISelectRepresentViewController.h"

#include <QAbstractButton>
#include <QRadioButton>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IPGeneralController;

// Puts two chairs in the plan and works the 2D tab on whatever a test selects. A test takes the
// tab through pane(), which brings the controls up to date first, then works a control and reads
// the result from the model rather than from the control. Edits that must be undoable go through
// expectOneStep, as one function that acts and one that checks. Helpers such as hatch() and
// addText() prepare the model directly, outside those steps.
class Inspector2DTab : public ObjectPagesTest {
protected:
    void SetUp() override {
        ObjectPagesTest::SetUp();
        m_chair = addChair(Ogre::Vector3(2, 2, 0));
        m_other = addChair(Ogre::Vector3(4, 2, 0));
        m_project->getUIController()->updateUserInterface(true, true);
        m_inspector->switchToGeneralTab();
        settle();
        // Adding the chairs must not count as a step of the test, so the open group is closed
        // first and the stack emptied after it. This comes after settle(), when the pending events
        // have run.
        stack()->closeImplicitGroup();
        stack()->removeAllActions();
    }
    void TearDown() override {
        // The screen area is set on the class, not on one tab, and a test's function refers to its
        // own local variables. Left in place, it would be called after those variables are gone.
        IPGeneralController::setScreenArea({});
        ObjectPagesTest::TearDown();
    }
    IPGeneralController* pane() {
        auto* found = dynamic_cast<IPGeneralController*>(m_inspector->pane(2));
        // An ASSERT can't be used in a function that returns a value, so this only records the
        // failure. Callers test the result for null themselves.
        EXPECT_NE(found, nullptr);
        if (found)
            found->refreshControls();
        return found;
    }
    // Gives null when the product has no plan representation. hatch() checks for that before it
    // writes.
    static CDrawingInfo* drawing(CProduct* product) {
        CRepresentation* plan = product->getRepresentations().getFirstRepresentation(PLAN_VIEW);
        return plan ? plan->getDrawingInfo(0) : nullptr;
    }
    static void hatch(CProduct* product, const std::string& pattern) {
        CDrawingInfo* info = drawing(product);
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_NE(info, nullptr);
        info->m_flags |= CDrawingInfo::kHatch;
        info->m_hatchPattern = pattern;
    }
    CText* addText(const char* content) {
        auto* text = new CText(m_storey, true);
        m_storey->addProduct(text);
        CXTextAttributes attributes;
        CXFontDescriptor font;
        // Ten points, so that the 13 expected after typing can't be the starting size.
        font.m_size = 10.0f;
        attributes.setFont(font);
        text->getText()->setAttributedString(CXAttributedString(content, attributes));
        return text;
    }
    static std::string planItemName(CProduct* product) {
        // An empty string stands for no plan representation, no items, or a null first item, so a
        // comparison with a symbol's name then fails instead of crashing.
        const CRepresentation* plan = product->getRepresentations().getFirstRepresentation(PLAN_VIEW);
        return plan && !plan->getItems().empty() && plan->getItems().front() ? plan->getItems().front()->getName()
                                                                            : std::string();
    }

    CObjPointer<CFurniture> m_chair, m_other;
};

// Two pieces hatched differently show the pattern pop-up mixed; choosing one sends its name, so
// both take that pattern in one step.
TEST_F(Inspector2DTab, aPatternIsSentByNameAndMixedPatternsShowMixed) {
    const auto* manager = CHatchPatternManager::getManager();
    // With fewer than two patterns the selection could not be mixed, so the test stops here.
    ASSERT_GE(manager->getHatchPatterns().size(), 2u) << "the shipped patterns are loaded";
    const std::string first = manager->getHatchPatternName(0), second = manager->getHatchPatternName(1);
    hatch(m_chair.get(), first);
    hatch(m_other.get(), second);
    select({m_chair.get(), m_other.get()});
    IPGeneralController* page = pane();
    ASSERT_NE(page, nullptr);
    QComboBox* patterns = page->hatchPatternPopup();
    ASSERT_TRUE(patterns->isEnabled());
    EXPECT_EQ(patterns->currentIndex(), -1) << "mixed";
    EXPECT_FALSE(patterns->itemIcon(0).isNull()) << "each pattern has its preview";
    const QImage preview = IPGeneralController::patternPreview(first);
    EXPECT_EQ(preview.size(), QSize(80, 36));
    EXPECT_NE(preview.pixelColor(0, 0), QColor()) << "drawn";
    bool drawn = false;
    // Looks for one pixel that is not white and stops at the first, since a preview left blank
    // would still have the right size.
    for (int y = 0; y < preview.height() && !drawn; ++y)
        for (int x = 0; x < preview.width() && !drawn; ++x)
            drawn = preview.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_TRUE(drawn) << "the pattern's lines show on white";

    const int row = patterns->findText(QString::fromStdString(second));
    ASSERT_GE(row, 0);
    expectOneStep(
        [&] {
            // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the
            // user. The signal is therefore sent by hand, after the index is in place.
            patterns->setCurrentIndex(row);
            emit patterns->activated(row);
        },
        [&] {
            EXPECT_EQ(drawing(m_chair.get())->m_hatchPattern, second);
            EXPECT_EQ(drawing(m_other.get())->m_hatchPattern, second);
        });
}

// A typed size of 12.6 points becomes 13; while the text is typed in the plan its controls stay
// enabled though the text is locked, and Bold goes to what is typed.
TEST_F(Inspector2DTab, textSizeIsRoundedAndTheTextBeingTypedTakesBoldThoughLocked) {
    CText* text = addText("label");
    select({text});
    IPGeneralController* page = pane();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->textSizeField()->isEnabled());
    expectOneStep([&] { typeInto(page->textSizeField(), "12.6"); },
                  [&] {
                      EXPECT_FLOAT_EQ(text->getText()->getAttributedString().attributesAtIndex(0).getFontSize(), 13.0f);
                  });

    text->setLocked(true);
    // The lock was set on the model directly, so the controls show it only after this refresh.
    page->refreshControls();
    EXPECT_FALSE(page->textSizeField()->isEnabled()) << "a locked text keeps its attributes";
    CView2DBaseResourcer* plan = m_window->getPlanController();
    plan->startEditText(CObjPointer<CProduct>(text));
    settle();
    ASSERT_EQ(plan->isTextEditInProgress(), 2);
    IInPlaceTextEditor* editor = CView2DBaseResourcer::getSharedTextEditor();
    ASSERT_NE(editor, nullptr);
    // The range covers all five letters of "label", so the character at index 1, read after the
    // click on Bold, lies inside it.
    editor->setSelectedRange(CXRange(0, 5));
    page->refreshControls();
    EXPECT_TRUE(page->textSizeField()->isEnabled()) << "the edited text's controls are never disabled";
    EXPECT_TRUE(page->textBIU()->isSegmentEnabled(0));
    EXPECT_TRUE(page->textAlign()->isEnabled()) << "alignment while a text is typed";
    page->textBIU()->clickSegment(0);
    settle();
    // Weights from 600 up are semibold or heavier, so the check does not depend on the exact
    // weight that Bold picks.
    EXPECT_GE(editor->getAttributedString().attributesAtIndex(1).getFont().m_weight, 600) << "bold while typed";
    // The editor comes from a static getter and is shared, so the session is ended here and not
    // left open for a later test.
    plan->endEditText();
    settle();
}

// The lock goes with the active view's context; the opacity shows only for automatic pictures.
TEST_F(Inspector2DTab, theRepresentationLockAndTheOpacityFollowTheKindOfDrawing) {
    select({m_chair.get()});
    IPGeneralController* page = pane();
    ASSERT_NE(page, nullptr);
    auto* opacity = page->findChild<QLineEdit*>("General2DOpacity");
    ASSERT_NE(opacity, nullptr);
    // isHidden tells whether the field itself was hidden. isVisible would also be false if just a
    // parent were hidden.
    EXPECT_TRUE(opacity->isHidden()) << "a symbol has no opacity";

    expectOneStep([&] { click(page->representationLock()); },
                  [&] { EXPECT_TRUE(m_chair->isRepresentationLocked(PLAN_VIEW)); });
    EXPECT_FALSE(m_chair->isRepresentationLocked(ELEVATION_VIEW)) << "only the active view's";
    // Takes the lock off again, so that the change of type below starts from an unlocked
    // representation.
    click(page->representationLock());
    page->refreshControls();

    QRadioButton* picture = page->representTypeRadio()->cellWithTag(IPGeneralController::AutoPicture);
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(picture->isEnabled());
    expectOneStep(
        [&] {
            // Checking a radio button from code does not emit clicked, so its action is called
            // directly afterwards.
            picture->setChecked(true);
            page->representTypeRadio()->onRadioBtnAction(picture);
        },
        [&] { EXPECT_EQ(m_chair->getAutoRepresentationUsage(PLAN_VIEW) & 1, 1); });
    page->refreshControls();
    EXPECT_FALSE(opacity->isHidden()) << "an automatic picture has an opacity";
    // The field takes a percentage and the model holds a fraction: 40 becomes 0.4.
    expectOneStep([&] { typeInto(opacity, "40"); },
                  [&] { EXPECT_NEAR(m_chair->getImage2DOpacity(), 0.4f, 1e-4f); });
}

// A wall (a building element) offers no symbol: the change-image button hides and the popover
// stays closed.
TEST_F(Inspector2DTab, aWallHidesTheChangeImageButton) {
    CObjPointer<CWall> wall = addWall({0, 0}, {5, 0});
    select({wall.get()});
    IPGeneralController* page = pane();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->canChangePreview());
    EXPECT_TRUE(page->changeImageButton()->isHidden());
    // Calls the action although its button is hidden, to show that the action itself refuses and
    // does not rely on the button being out of reach.
    page->doImageClickedAction(nullptr);
    EXPECT_FALSE(page->isPopoverShown());

    select({m_chair.get()});
    // The tab is fetched again because pane() also refreshes it, and the controls must follow the
    // new selection before they are read.
    page = pane();
    EXPECT_TRUE(page->canChangePreview());
    EXPECT_FALSE(page->changeImageButton()->isHidden());
}

// Near the screen's right edge the change-image button moves to the preview's left before the
// popover opens; with room again it goes back to the right.
TEST_F(Inspector2DTab, theChangeImageButtonTakesTheSideWithRoomForThePopover) {
    select({m_chair.get()});
    IPGeneralController* page = pane();
    ASSERT_NE(page, nullptr);
    QAbstractButton* change = page->changeImageButton();
    QAbstractButton* preview = page->previewButton();
    ASSERT_GE(change->x(), preview->x() + preview->width()) << "right of the preview at first";
    // Taken in global coordinates, because it is used to build the screen rectangle that the
    // placement compares with.
    const int buttonRight = change->mapToGlobal(QPoint(change->width(), 0)).x();
    // Leaves 100 pixels to the right of the button, too few for a popover 300 wide. The second
    // area below leaves 2000.
    IPGeneralController::setScreenArea([&](const QWidget*) { return QRect(0, 0, buttonRight + 100, 1000); });
    page->updateChangeImageButtonPlacement();
    EXPECT_LE(change->x() + change->width(), preview->x()) << "moved left";
    EXPECT_EQ(change->property("imagePosition").toString(), "left");
    IPGeneralController::setScreenArea([&](const QWidget*) { return QRect(0, 0, buttonRight + 2000, 1000); });
    page->updateChangeImageButtonPlacement();
    EXPECT_GE(change->x(), preview->x() + preview->width()) << "back to the right";
}

// "shared_square" chosen in the popover becomes the chair's plan symbol in one step; a name that
// maps to no resource leaves the popover open and changes nothing.
TEST_F(Inspector2DTab, aSymbolChosenInThePopoverReplacesThePlanSymbol) {
    select({m_chair.get()});
    IPGeneralController* page = pane();
    ASSERT_NE(page, nullptr);
    page->doImageClickedAction(nullptr);
    settle();
    ASSERT_TRUE(page->isPopoverShown());
    quillo::ISelectRepresentViewController* popover = page->getRepresentPopover();
    EXPECT_EQ(popover->width(), 300);
    EXPECT_TRUE(popover->windowFlags() & Qt::Popup);
    // The button's state runs the other way round from the popover: unchecked while it is open,
    // checked again once a choice has closed it.
    EXPECT_FALSE(page->changeImageButton()->isChecked()) << "pressed while the popover shows";
    quillo::I2DRepresentationCatalog* catalog = popover->catalog();
    EXPECT_EQ(catalog->cellSize().height(), 56);
    EXPECT_EQ(catalog->getThumbSize(), 44);
    EXPECT_FALSE(catalog->getNeedDrawTitle());

    // The whole saved document is compared, so a change anywhere in it would be noticed, not just
    // one to the symbol.
    const std::string before = saved(*m_window);
    page->doChangeCustomRepresentationByName("/no/such/folder/missing.svg");
    settle();
    EXPECT_TRUE(page->isPopoverShown()) << "an unknown name leaves the popover open";
    EXPECT_EQ(saved(*m_window), before);

    // Selecting the cell only marks the choice. doItemChanged in the step below sends it on, so
    // the selection stays outside the step being measured.
    ASSERT_TRUE(catalog->selectCellWithName("shared_square.svg"));
    expectOneStep([&] { popover->doItemChanged(); },
                  [&] { EXPECT_EQ(planItemName(m_chair.get()), "shared_square.svg"); });
    EXPECT_FALSE(page->isPopoverShown()) << "a choice closes the popover";
    EXPECT_TRUE(page->changeImageButton()->isChecked());
}

} // namespace
} // namespace quillotest
