// The inspector's Material page in a document window: the texture placement of the selected wall
// slots, what typed entries, steppers and the slider change, and what is refused.
#include "Core/Commands/CSelection.h"
#include "Core/Commands/CUndoStack.h"
#include "Core/Commands/UIController.h"
#include "Core/Model/Products/CInspectorVisitors.h"
#include "Tests/Shell/ObjectPagesFixture.h"
#include "UI/Qt/IMaterialController.h"

#include <QSlider>

#include <limits>
#include <string>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IMaterialController;

// Runs the Material page against a live document window holding one four-unit wall. SetUp selects
// the wall, switches the inspector to its materials tab and marks the collector's whole item list
// as selected, so a placement entry applies to all those slots. Tests feed values through the
// page, as typed text or as floats, and read the result back from the collector's combined
// transform. Refusals are checked by an undo stack that stays empty and a saved document that
// stays identical.
class InspectorMaterialPage : public ObjectPagesTest {
protected:
    void SetUp() override {
        ObjectPagesTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the code below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        wall = addWall({0, 0}, {4, 0});
        m_project->getSelection()->selectProduct(wall.get());
        m_inspector->switchToMaterialsTab();
        page = dynamic_cast<IMaterialController*>(m_inspector->materialController());
        ASSERT_NE(page, nullptr);
        collector = &m_project->getUIController()->getInspectorCollector<CMaterialSelectionCollector>();
        ASSERT_FALSE(collector->m_items.empty());
        collector->setSelectedItems(collector->m_items);
        // The selection was set directly on the collector, so the page has to reread it before its
        // fields are used.
        page->refreshControls();
        // Starts each test with an empty undo stack; otherwise adding the wall could make
        // canUndo() true.
        m_window->getDocument()->undoStack()->removeAllActions();
    }
    void TearDown() override {
        // Drops the test's hold on the wall before the base class tears down.
        wall = CObjPointer<CWall>();
        ObjectPagesTest::TearDown();
    }
    // Handling one event may post another, so a single pass could miss late effects.
    void settle() {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    CTextureTransformMultiValue transform() const { return collector->getSelectionTextureTransform(); }
    // The text goes in first because the page parses the field it is handed; the result is false
    // when the entry is not applied.
    bool enter(EPropertyKey key, const QString& text) {
        page->fieldOfKey(key)->setText(text);
        return page->setTextureTransformProperty(key, page->fieldOfKey(key));
    }

    CObjPointer<CWall> wall;
    IMaterialController* page = nullptr;
    CMaterialSelectionCollector* collector = nullptr;
};

TEST_F(InspectorMaterialPage, clearingAnyFieldChangesNothing) {
    ASSERT_TRUE(page->textureTransformBox()->isVisibleTo(page));
    // A nonzero offset makes a cleared field that was wrongly read as 0 show up in the saved
    // document.
    ASSERT_TRUE(page->setTextureTransformProperty(IMaterialController::kOffsetX, 0.25f));
    m_window->getDocument()->undoStack()->removeAllActions();
    const std::string before = saved(*m_window);
    for (EPropertyKey key : {IMaterialController::kTileWidth, IMaterialController::kTileHeight,
                             IMaterialController::kOffsetX, IMaterialController::kOffsetY, IMaterialController::kAngle})
        for (const QString& empty : {QString(), QString("   ")})
            EXPECT_FALSE(enter(key, empty)) << key;
    settle();
    EXPECT_TRUE(m_asked.empty()) << "an empty field is no entry to refuse";
    EXPECT_FALSE(m_window->getDocument()->undoStack()->canUndo());
    EXPECT_EQ(saved(*m_window), before) << firstDifference(saved(*m_window), before);
}

TEST_F(InspectorMaterialPage, valuesOutsideTheirRangeOrNotNumbersAreRefusedWithTheRange) {
    const std::string before = saved(*m_window);
    struct Case {
        EPropertyKey key;
        const char* text;
        const char* limit;
    };
    // The limit is a bound the message must name, not always the one broken: width "0" is too
    // small, yet "100" is looked for. "1e40" parses as a number but exceeds the largest float,
    // about 3.4e38.
    const Case cases[] = {
        {IMaterialController::kTileWidth, "0", "100"},   {IMaterialController::kTileHeight, "200", "100"},
        {IMaterialController::kOffsetX, "101", "-100"},  {IMaterialController::kAngle, "200", "-180"},
        {IMaterialController::kAngle, "nan", "180"},     {IMaterialController::kOffsetY, "inf", "-100"},
        {IMaterialController::kTileWidth, "1e40", "100"}, {IMaterialController::kOffsetX, "abc", "-100"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(enter(c.key, c.text)) << c.text;
        EXPECT_TRUE(page->lastRefusedEntry().contains(c.limit)) << c.text << ": " << page->lastRefusedEntry().toStdString();
    }
    // NaN compares false with both bounds, so a plain range comparison would let it through; this
    // takes the float path, past text parsing.
    EXPECT_FALSE(page->setTextureTransformProperty(IMaterialController::kOffsetX,
                                                   std::numeric_limits<float>::quiet_NaN()));
    settle();
    EXPECT_FALSE(m_window->getDocument()->undoStack()->canUndo());
    EXPECT_EQ(saved(*m_window), before);
}

TEST_F(InspectorMaterialPage, anAngleShowsNegatedOnTheSliderAndAnEntryIsOneUndoStep) {
    ASSERT_TRUE(enter(IMaterialController::kAngle, "30"));
    EXPECT_EQ(page->angleSlider()->value(), -30);
    EXPECT_FLOAT_EQ(transform().m_rotation.getValue(), 30.0f);
    EXPECT_TRUE(transform().m_rotation.isSingle());
    // A single undo must return the angle from 30 to 0, so the entry cannot have left several
    // steps.
    m_window->getDocument()->undoStack()->undo();
    EXPECT_FLOAT_EQ(transform().m_rotation.getValue(), 0.0f);
}

TEST_F(InspectorMaterialPage, keepingTheRatioBeepsWhereTheOtherSideWouldBeTooSmall) {
    // With the ratio unlocked the sides can be set separately, to 1.0 by 0.5, which gives the 2:1
    // ratio locked below.
    page->aspectRatioButton()->setChecked(false);
    ASSERT_TRUE(page->setTextureTransformProperty(IMaterialController::kTileWidth, 1.0f));
    ASSERT_TRUE(page->setTextureTransformProperty(IMaterialController::kTileHeight, 0.5f));
    page->aspectRatioButton()->setChecked(true);
    const int beeps = page->beepCount();
    // At 2:1 a width of 0.01 needs a height of 0.005, so the whole entry is refused and the width
    // stays 1.0 too.
    EXPECT_FALSE(enter(IMaterialController::kTileWidth, "0.01"));
    EXPECT_EQ(page->beepCount(), beeps + 1);
    EXPECT_FLOAT_EQ(transform().m_sizeU.getValue(), 1.0f);
    EXPECT_FLOAT_EQ(transform().m_sizeV.getValue(), 0.5f);
    ASSERT_TRUE(enter(IMaterialController::kTileWidth, "2"));
    EXPECT_FLOAT_EQ(transform().m_sizeV.getValue(), 1.0f) << "the height follows the width";
}

} // namespace
} // namespace quillotest
