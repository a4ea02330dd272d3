/*
 * Edits what a plan shows, namely text sizes, a product's plan picture and an image's file,
 * through the project's commands. Each test serializes the whole project before the edit and
 * compares it with the document after a refused edit or an undo, so a side effect anywhere in the
 * saved data shows up, not just in the property under test.
 */
#include "Core/Commands/Command/CCommands.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Foundation/Text/CXTextAttributes.h"
#include "Core/Library/CRepresentItemBezierPath.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Annotations/CImage.h"
#include "Core/Model/Annotations/CText.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Support/SavedDocuments.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quillotest {
namespace {

TEST(PlanRepresentationCommands, fontSizesAreWholePointsWithinTheirLimitsAndNoNumberIsRefused) {
    CommandsTestProject p;
    CObjPointer<CText> text = CText::createEmptyText(p.ground, CXPoint(3, 0), 0.01f);
    ASSERT_TRUE(text);
    p.ground->addProduct(text.get());
    // The string needs at least one character, because the checks below read the font size at
    // index 0.
    text->getText()->setAttributedString(CXAttributedString("Hall", text->getDefTextAttributes()));
    EXPECT_FALSE(p.commands->setTextAttribute(nullptr, 72)) << "nothing selected";
    p.select({text.get()});
    struct Case {
        float value, stored;
    };
    // A size is rounded to a whole number and held between 1 and 1638: 0.4 is raised to 1, 2000 is
    // cut to 1638, and the half in 12.5 goes up to 13. The string and the default attributes must
    // agree, or text typed later would differ in size.
    for (const Case c : {Case{0.4f, 1.0f}, Case{2000.0f, 1638.0f}, Case{12.5f, 13.0f}}) {
        ASSERT_TRUE(p.commands->setTextAttribute(&c.value, 71)) << c.value;
        EXPECT_EQ(text->getText()->getAttributedString().getFontSize(0), c.stored) << c.value;
        EXPECT_EQ(text->getDefTextAttributes().getFontSize(), c.stored) << c.value;
    }
    p.endPass();
    const std::string before = documentOf(*p.project);
    // Neither value can be brought into the range by rounding, so the call has to refuse it before
    // anything is written.
    for (const float bad : {NAN, INFINITY})
        EXPECT_FALSE(p.commands->setTextAttribute(&bad, 71));
    p.endPass();
    EXPECT_EQ(firstDifference(before, documentOf(*p.project)), "");
}

TEST(PlanRepresentationCommands, aPictureTakesThePlaceOfAChairsOutlineWithUndoButTheSameNameChangesNothing) {
    CommandsTestProject p;
    CObjPointer<CFurniture> chair = p.addFurniture();
    CRepresentation* plan = chair->createRepresentation(PLAN_VIEW, 1.0f);
    ASSERT_TRUE(plan);
    CObjPointer<CRepresentItemBezierPath> outline(new CRepresentItemBezierPath());
    outline->setName("drawn");
    plan->insertItemAt(CObjPointer<CRepresentItem>(outline.get()), 0);
    p.endPass();
    p.stack().removeAllActions();
    const std::string before = documentOf(*p.project);

    p.commands->changeProduct2DRepresentation(CObjPointer<CProduct>(chair.get()), "shared_circle.svg");
    p.endPass();
    ASSERT_EQ(plan->getItems().size(), 1u);
    EXPECT_EQ(plan->getItems()[0]->getName(), "shared_circle.svg");
    EXPECT_EQ(plan->getItems()[0]->getRepresentType(), ERIT_VectorImage);
    ASSERT_TRUE(p.stack().canUndo());
    EXPECT_STREQ(p.stack().undoActionName(), "Change Representation");

    // The item already carries this name. If the repeated call recorded a step of its own, the
    // single undo below would take back that one and the drawn outline would still be missing from
    // the document.
    p.commands->changeProduct2DRepresentation(CObjPointer<CProduct>(chair.get()), "shared_circle.svg");
    p.commands->changeProduct2DRepresentation(CObjPointer<CProduct>(chair.get()), "");
    p.endPass();
    p.stack().undo();
    EXPECT_EQ(firstDifference(before, documentOf(*p.project)), "") << "one step, the same image added none";
}

TEST(PlanRepresentationCommands, aPictureFileThatCannotBeImportedLeavesThePictureAlone) {
    CommandsTestProject p;
    CObjPointer<CImage> picture(new CImage(p.ground, true));
    p.ground->addProduct(picture.get());
    p.endPass();
    const std::string before = documentOf(*p.project);
    EXPECT_FALSE(p.commands->setNewImage(picture, ""));
    // A failed import must be noticed before the picture is touched: neither an undo step nor a
    // changed document may remain.
    EXPECT_FALSE(p.commands->setNewImage(picture, "/nonexistent/picture.png"));
    p.endPass();
    EXPECT_FALSE(p.stack().canUndo());
    EXPECT_EQ(firstDifference(before, documentOf(*p.project)), "");
}

} // namespace
} // namespace quillotest
