#include "Core/Foundation/Text/CXNativeTextFrame.h"
#include "Core/Foundation/Text/CXText.h"

#include <gtest/gtest.h>

namespace {

using namespace zelkcore;

CXTextAttributes sans(float size) {
    CXTextAttributes attributes;
    attributes.setFont(CXFontDescriptor(CXFontDescriptor(), size));
    return attributes;
}

CXSize measured(const CXAttributedString& string, const CXSize& container = CXSize()) {
    CXText text;
    text.setAttributedString(string);
    text.setTextContainerSize(container);
    text.ensureLayoutValid();
    return text.getLayoutSize();
}

TEST(CXText, rtfIsCachedAndReadOnlyWhenItChanges) {
    CXText text;
    text.setAttributedString(CXAttributedString("Hall", sans(12)));
    const std::string rtf = text.getRtfText();
    EXPECT_EQ(&text.getRtfText(), &text.getRtfText());
    text.ensureLayoutValid();
    const auto frame = text.getLayoutFrame();
    ASSERT_TRUE(frame);

    // The cached RTF again: the layout stays.
    text.setRtfText(rtf);
    EXPECT_EQ(text.getLayoutFrame(), frame);

    CXAttributedString other("Kitchen", sans(12));
    text.setRtfText(other.getRtfText());
    EXPECT_FALSE(text.isLayoutValid());
    EXPECT_EQ(text.getAttributedString().getUTF8string(), "Kitchen");
    EXPECT_EQ(text.getRtfText(), other.getRtfText());

    text.setAttributedString(CXAttributedString("Bath", sans(12)));
    EXPECT_EQ(text.getAttributedString().getUTF8string(), "Bath");
    EXPECT_NE(text.getRtfText(), other.getRtfText());
}

TEST(CXText, unreadableRtfChangesNothing) {
    CXText text;
    text.setAttributedString(CXAttributedString("Hall", sans(12)));
    const std::string rtf = text.getRtfText();
    text.ensureLayoutValid();
    const auto frame = text.getLayoutFrame();

    text.setRtfText("{\\rtf1" + std::string(1000, '{'));
    text.setRtfText("not UTF-8 \xFF");
    EXPECT_EQ(text.getAttributedString().getUTF8string(), "Hall");
    EXPECT_EQ(text.getRtfText(), rtf);
    EXPECT_EQ(text.getLayoutFrame(), frame);

    // Plain text is taken, and written back as RTF.
    text.setRtfText("Hall 2");
    EXPECT_EQ(text.getAttributedString().getUTF8string(), "Hall 2");
    EXPECT_EQ(text.getRtfText().rfind("{\\rtf1", 0), 0u);
}

TEST(CXText, aTextTakesItsSuggestedSizeWithoutAContainer) {
    CXText text;
    text.setAttributedString(CXAttributedString("Living room", sans(12)));
    text.ensureLayoutValid();
    const CXSize size = text.getLayoutSize();
    EXPECT_EQ(size, text.getSuggestedSize());
    EXPECT_GT(size.width, 30);
    EXPECT_GT(size.height, 12);
    EXPECT_LT(size.height, 20);

    // A container of the size just laid out at keeps that layout, as a fresh one would be.
    const auto fitted = text.getLayoutFrame();
    text.setTextContainerSize(size);
    EXPECT_EQ(text.getLayoutFrame(), fitted);
    EXPECT_EQ(text.getLayoutSize(), size);
    EXPECT_EQ(text.getSuggestedSize(), size);
    EXPECT_EQ(measured(text.getAttributedString(), size), size);

    text.setTextContainerSize(CXSize(300, 200));
    EXPECT_FALSE(text.isLayoutValid());
    EXPECT_EQ(text.getLayoutSize(), CXSize());
    text.ensureLayoutValid();
    EXPECT_EQ(text.getLayoutSize(), CXSize(300, 200));
    EXPECT_EQ(text.getSuggestedSize(), size);

    // The same container again keeps the layout; another one drops it.
    const auto frame = text.getLayoutFrame();
    text.setTextContainerSize(CXSize(300, 200));
    EXPECT_EQ(text.getLayoutFrame(), frame);
    text.setTextContainerSize(CXSize(300, 201));
    EXPECT_FALSE(text.isLayoutValid());
    text.ensureLayoutValid();

    text.invalidateLayout();
    EXPECT_EQ(text.getSuggestedSize(), CXSize());
    EXPECT_FALSE(text.getLayoutFrame());
}

// Texts of the same contents laid out at the same size share one frame; anything else that shapes
// the layout gives a frame of its own, and a text laid out again keeps the others' frames intact.
TEST(CXText, textsAlikeShareTheirLayoutAndOthersGetTheirOwn) {
    const auto laidOut = [](const CXAttributedString& string, const CXSize& container) {
        CXText text;
        text.setAttributedString(string);
        text.setTextContainerSize(container);
        text.ensureLayoutValid();
        return text.getLayoutFrame();
    };
    const CXAttributedString label("10.50 m", sans(12));
    const auto first = laidOut(label, CXSize());
    ASSERT_TRUE(first);
    EXPECT_EQ(laidOut(CXAttributedString("10.50 m", sans(12)), CXSize()), first);
    CXTextAttributes indented = sans(12);
    indented.setFirstLineHeadIndent(5);
    for (const auto& other : {laidOut(label, CXSize(300, 200)), laidOut(CXAttributedString("10.51 m", sans(12)), CXSize()),
                              laidOut(CXAttributedString("10.50 m", sans(13)), CXSize()),
                              laidOut(CXAttributedString("10.50 m", indented), CXSize())})
        EXPECT_NE(other, first);

    CXText text;
    text.setAttributedString(label);
    text.ensureLayoutValid();
    ASSERT_EQ(text.getLayoutFrame(), first);
    const CXSize size = first->getUsedSize();
    text.setAttributedString(CXAttributedString("a much longer label", sans(12)));
    text.ensureLayoutValid();
    EXPECT_NE(text.getLayoutFrame(), first);
    EXPECT_EQ(first->getUsedSize(), size);
}

TEST(CXText, measuringFollowsTextSizeLinesAndIndents) {
    const CXSize two = measured(CXAttributedString("MM", sans(10)));
    const CXSize four = measured(CXAttributedString("MMMM", sans(10)));
    const CXSize big = measured(CXAttributedString("MM", sans(20)));
    EXPECT_NEAR(four.width, 2 * two.width, 0.01);
    EXPECT_NEAR(four.height, two.height, 0.01);
    EXPECT_NEAR(big.width, 2 * two.width, 0.05);
    EXPECT_NEAR(big.height, 2 * two.height, 0.05);

    // Two paragraphs stack; a separator at the very end opens no line of its own.
    const CXSize lines = measured(CXAttributedString("MM\nMMMM", sans(10)));
    EXPECT_NEAR(lines.width, four.width, 0.01);
    EXPECT_NEAR(lines.height, 2 * two.height, 0.01);
    EXPECT_NEAR(measured(CXAttributedString("MM\n", sans(10))).height, two.height, 0.01);
    EXPECT_NEAR(measured(CXAttributedString("MM\n\nMM", sans(10))).height, 3 * two.height, 0.01);
    EXPECT_EQ(measured(CXAttributedString()), CXSize());

    CXTextAttributes indented = sans(10);
    indented.setFirstLineHeadIndent(7);
    indented.setHeadIndent(3);
    EXPECT_NEAR(measured(CXAttributedString("MM", indented)).width, two.width + 7, 0.01);

    // Laid out in its suggested size, an indented paragraph stays on one line and fills it.
    CXText text;
    text.setAttributedString(CXAttributedString("MM MM", indented));
    text.ensureLayoutValid();
    EXPECT_EQ(text.getLayoutFrame()->getLineCount(), 1);
    EXPECT_NEAR(text.getLayoutFrame()->getUsedSize().width, text.getLayoutSize().width, 0.01);
}

TEST(CXText, aHangingIndentMovesTheLinesAfterTheFirst) {
    CXTextAttributes hanging = sans(10);
    hanging.setHeadIndent(20);
    CXText text;
    text.setAttributedString(CXAttributedString("one two three four five six seven eight", hanging));
    text.setTextContainerSize(CXSize(80, 100));
    text.ensureLayoutValid();
    const std::vector<CXRect> lines = text.getLayoutFrame()->getLineRects();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NEAR(lines[0].origin.x, 0, 0.01);
    for (size_t i = 1; i < lines.size(); ++i) {
        EXPECT_NEAR(lines[i].origin.x, 20, 0.01) << i;
        EXPECT_LE(lines[i].getMaxX(), 80.01) << i;
        EXPECT_NEAR(lines[i].origin.y, lines[i - 1].getMaxY(), 0.01) << i;
    }
}

TEST(CXText, aNarrowContainerWrapsTheText) {
    CXText text;
    text.setAttributedString(CXAttributedString("north wall of the kitchen", sans(10)));
    text.ensureLayoutValid();
    const CXSize natural = text.getSuggestedSize();
    EXPECT_EQ(text.getLayoutFrame()->getLineCount(), 1);

    text.setTextContainerSize(CXSize(natural.width / 2, 100));
    text.ensureLayoutValid();
    const CXNativeTextFrame& frame = *text.getLayoutFrame();
    EXPECT_GE(frame.getLineCount(), 2);
    EXPECT_LE(frame.getUsedSize().width, natural.width / 2 + 0.01);
    EXPECT_NEAR(frame.getUsedSize().height, frame.getLineCount() * natural.height, 0.01);
}

TEST(CXText, alignmentPlacesLinesInTheFrame) {
    CXTextAttributes right = sans(10);
    right.setAlignment(CXTextAttributes::ETA_Right);
    CXAttributedString string("MM\nMMMM", right);
    CXText text;
    text.setAttributedString(string);
    text.ensureLayoutValid();
    const std::vector<CXRect> lines = text.getLayoutFrame()->getLineRects();
    ASSERT_EQ(lines.size(), 2u);
    for (const CXRect& line : lines)
        EXPECT_NEAR(line.getMaxX(), text.getLayoutSize().width, 0.01);
    EXPECT_GT(lines[0].origin.x, 1);
    EXPECT_NEAR(lines[1].origin.x, 0, 0.01);

    CXAttributedString centred = string;
    centred.setTextAlignment(CXTextAttributes::ETA_Centered);
    text.setAttributedString(centred);
    text.ensureLayoutValid();
    const std::vector<CXRect> centredLines = text.getLayoutFrame()->getLineRects();
    ASSERT_EQ(centredLines.size(), 2u);
    EXPECT_NEAR(centredLines[0].origin.x + centredLines[0].size.width / 2, text.getLayoutSize().width / 2, 0.01);
}

} // namespace
