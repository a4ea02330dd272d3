// The elevation's copy record, its pasteboard types and where pasted, dropped and duplicated
// products land on another host.
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Elevation/CopyPasteServiceInfo.h"
#include "Core/Foundation/Data/CXClipboard.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Text/CXAttributedString.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Foundation/Text/CXTextAttributes.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Serialization/CRootSerializerClients.h"
#include "Core/View2D/ECursorType.h"
#include "Core/Walls/CWallPanel.h"
#include "Tests/Elevation/ElevationEditing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace quillotest {
namespace {

// These names are spelled out here so that the tests pin the exact strings on the pasteboard. The
// first holds the product documents, the second the placement record, and the last three are
// sub-types that decide where a paste is allowed.
const std::string kProducts = "com.vantrelsoft.quillo.arrayofzippedxmldocuments";
const std::string kRecord = "com.vantrelsoft.quillo.evcopypasteserviceinfo";
const std::string kCommon = "com.vantrelsoft.quillo.EVCommon";
const std::string kSliced = "com.vantrelsoft.quillo.EVSliced";
const std::string kPermanent = "com.vantrelsoft.quillo.EVPermanentSliced";

// Paste continuations run on the main loop.
void runMain(const std::function<bool()>& done) {
    // Only a CXSimpleRunLoop can be driven by hand; with another main loop nothing is run. The
    // wait ends when done returns true or after 2000 milliseconds, and a timeout is not reported,
    // so callers must check the outcome themselves.
    if (auto* loop = dynamic_cast<CXSimpleRunLoop*>(&CXRunLoop::main()))
        loop->runUntil(done, std::chrono::milliseconds(2000));
}

// Gives a well-formed record for the given side, which the tests then damage in one place at a
// time.
CopyPasteServiceInfo unitRecord(int side) {
    return CopyPasteServiceInfo::fromTransform(Ogre::Matrix4::IDENTITY, side);
}

TEST(CopyPasteServiceInfo, isWrittenLittleEndianFieldByFieldAndReadBack) {
    CopyPasteServiceInfo info;
    // The axes are of unit length and at right angles to each other, since reading the record back
    // refuses any other frame.
    info.xAxis = Ogre::Vector3(1, 0, 0);
    info.yAxis = Ogre::Vector3(0, 0, 1);
    info.zAxis = Ogre::Vector3(0, -1, 0);
    info.origin = Ogre::Vector3(2.5f, -3.0f, 0.125f);
    info.side = 1;
    const std::shared_ptr<CXData> data = info.toData();
    // Four vectors of three 4-byte floats make 48 bytes, and the side adds 4. The origin, as the
    // fourth vector, starts at byte 36 and the side at byte 48.
    ASSERT_EQ(data->length(), 52u);
    const auto* bytes = static_cast<const uint8_t*>(data->bytes());
    // 1.0f is 0x3F800000, 2.5f 0x40200000; the side is the last word.
    const uint8_t one[] = {0x00, 0x00, 0x80, 0x3F};
    EXPECT_EQ(std::memcmp(bytes, one, 4), 0);
    const uint8_t twoAndAHalf[] = {0x00, 0x00, 0x20, 0x40};
    EXPECT_EQ(std::memcmp(bytes + 36, twoAndAHalf, 4), 0);
    const uint8_t side[] = {0x01, 0x00, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(bytes + 48, side, 4), 0);

    CopyPasteServiceInfo read;
    ASSERT_TRUE(CopyPasteServiceInfo::fromData(data.get(), read));
    EXPECT_EQ(read.yAxis, info.yAxis);
    EXPECT_EQ(read.zAxis, info.zAxis);
    EXPECT_EQ(read.origin, info.origin);
    EXPECT_EQ(read.side, 1);
}

TEST(CopyPasteServiceInfo, refusesRecordsOfAnotherLengthOrWithoutASoundFrame) {
    const std::shared_ptr<CXData> good = unitRecord(0).toData();
    // Copies no more than the 52 bytes that the good record has. A length of 53 therefore ends in
    // one zero byte, and 51 loses the last byte of the side.
    const auto bytesOf = [&](size_t length) {
        std::vector<uint8_t> bytes(length, 0);
        std::memcpy(bytes.data(), good->bytes(), std::min<size_t>(length, 52));
        return bytes;
    };
    // Replaces one float at a byte offset and leaves the rest of the record good: offset 0 is the
    // first component of the x axis, 36 the first of the origin.
    const auto with = [&](size_t offset, float value) {
        std::vector<uint8_t> bytes = bytesOf(52);
        std::memcpy(bytes.data() + offset, &value, 4);
        return bytes;
    };
    std::vector<uint8_t> sideTwo = bytesOf(52);
    // The lowest byte of the side comes first, so setting this one byte turns side 0 into side 2.
    sideTwo[48] = 2;
    std::vector<uint8_t> zeroAxis = bytesOf(52);
    // Bytes 12 to 23 are the y axis. All zero, it has no direction and no length to check as a
    // unit.
    std::fill(zeroAxis.begin() + 12, zeroAxis.begin() + 24, 0);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"51 bytes", bytesOf(51)},
        {"53 bytes", bytesOf(53)},
        {"NaN origin", with(36, std::numeric_limits<float>::quiet_NaN())},
        {"infinite axis", with(0, std::numeric_limits<float>::infinity())},
        {"zero axis", zeroAxis},
        {"axis not unit", with(0, 2.0f)},
        {"axes not at right angles", with(4, 0.5f)},
        {"side 2", sideTwo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto data = CXData::dataWithBytes(c.bytes.data(), c.bytes.size());
        CopyPasteServiceInfo read;
        // A side of 7 comes from no case in the table, so finding it afterwards shows that a
        // refused read did not write to its output.
        read.side = 7;
        EXPECT_FALSE(CopyPasteServiceInfo::fromData(data.get(), read));
        EXPECT_EQ(read.side, 7) << "left unchanged";
    }
}

struct CopyAndPaste : TwoWallsInElevation {
    // The source side is fixed at 0 here. Tests that paste elsewhere change the host after
    // copying.
    CopyAndPaste() { showOn(wall.get(), 0); }

    // Pastes the general pasteboard at a draw-space point and lets the paste's steps run.
    // The undo steps made before are dropped: the paste is then the one step there is.
    bool pasteAt(CXPoint drawn) {
        // Work still pending from earlier edits is finished before the history is cleared;
        // otherwise it could add a step afterwards and be taken for the paste.
        endPass();
        stack().removeAllActions();
        view->paste(CXClipboard(false), view->transformPoint(drawn));
        // The paste finishes later on the main loop, and its undo step is the sign that it has. If
        // nothing is inserted, the wait runs out and the method returns false.
        runMain([&] { return stack().canUndo(); });
        endPass();
        return stack().canUndo();
    }
    std::vector<std::string> types() const { return pasteboard->types(); }
};

TEST(ElevationClipboard, aTextGivesAllThreeSubTypesAndAWallPanelOnlyTheCommonOne) {
    CopyAndPaste f;
    const CObjPointer<CPanel> panel = f.make(52, CXRect(1.0f, 0.5f, 1.0f, 1.0f));
    ASSERT_TRUE(panel);
    f.selectOnly({panel.get()});
    ASSERT_TRUE(f.view->execute("Copy"));
    // The whole list is compared, so an extra sub-type or another order fails as well as a missing
    // one.
    EXPECT_EQ(f.types(), (std::vector<std::string>{kProducts, kRecord, kCommon}));

    ASSERT_TRUE(f.view->pasteTextAtPoint(CXAttributedString("Note", CXTextAttributes()), CXPoint(-4.0f, 2.0f)));
    const auto texts = f.onSite<CText>(ECI_Text);
    ASSERT_EQ(texts.size(), 1u);
    // With the panel and the text selected together, the list holds the sub-types of both, and the
    // common one appears once.
    f.selectOnly({panel.get(), texts[0].get()});
    ASSERT_TRUE(f.view->execute("Copy"));
    EXPECT_EQ(f.types(), (std::vector<std::string>{kProducts, kRecord, kCommon, kSliced, kPermanent}));
    CopyPasteServiceInfo record;
    // The record is parsed from the pasteboard itself, which checks that what was written can be
    // read back and carries the side shown at the time of copying.
    ASSERT_TRUE(CopyPasteServiceInfo::fromData(CXClipboard(false).getRawContent(kRecord).get(), record));
    EXPECT_EQ(record.side, 0);
}

TEST(ElevationClipboard, whatMayBePastedDependsOnTheHostAndTheSliceDisplay) {
    struct Case {
        const char* name;
        // One permitted sub-type is enough. The text carries all three and passes in the default
        // elevation with slices off, although the common one alone is refused there.
        std::vector<std::string> subTypes;
        bool defaultElevation;
        bool slice;
        bool allowed;
    } cases[] = {
        {"panel on a wall", {kCommon}, false, false, true},
        {"panel in the default elevation", {kCommon}, true, false, false},
        {"furniture, slice off", {kSliced}, false, false, false},
        {"furniture, slice on", {kSliced}, false, true, true},
        {"free column on a wall", {kPermanent}, false, false, true},
        {"text anywhere", {kCommon, kSliced, kPermanent}, true, false, true},
        {"no sub-type", {}, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case changes the host and the slice setting, so it gets a fixture of its own.
        CopyAndPaste f;
        if (c.defaultElevation)
            f.view->setDefaultPanelHost(false);
        f.project->setShowEVProductsInSlice(c.slice);
        f.pasteboard->clearContents();
        // One byte is enough as content: the answer must come from the types present, without
        // reading the documents. The products type is set in every case, so only the sub-types
        // make the difference.
        f.pasteboard->setData(kProducts, CXData::dataWithBytes("x", 1));
        for (const std::string& type : c.subTypes)
            f.pasteboard->setData(type, CXData::dataWithBytes("x", 1));
        EXPECT_EQ(f.view->canPaste(), c.allowed);
        // Entering with a drag must give the same answer as canPaste, and the cursor asked for
        // afterwards must agree with both.
        EXPECT_EQ(f.view->onDragEnter(CXClipboard(false), CXPoint(0, 0)), c.allowed);
        EXPECT_EQ(f.view->getCursorForDragging(CXClipboard(false), CXPoint(0, 0)),
                  c.allowed ? ECT_DragCopy : ECT_OperationNotAllowed);
        EXPECT_TRUE(f.view->onDragLeave(CXClipboard(false)));
        EXPECT_TRUE(f.view->getDragType().empty());
        // The cursor relies on the type remembered when the drag entered. Once the drag has left,
        // even contents that were allowed show the refusing cursor.
        EXPECT_EQ(f.view->getCursorForDragging(CXClipboard(false), CXPoint(0, 0)), ECT_OperationNotAllowed);
    }
    CopyAndPaste f;
    // Plain text needs neither the products type nor a sub-type.
    f.pasteboard->setText(CXClipboard::PlainTextFormatType(), "words");
    EXPECT_TRUE(f.view->canPaste());
}

TEST(ElevationClipboard, aWallPanelFromSideZeroLandsOnTheOtherWallsSideOneAtItsOffsetAndHeight) {
    CopyAndPaste f;
    const CXRect source(1.0f, 0.5f, 1.2f, 0.8f);
    const CObjPointer<CPanel> panel = f.make(52, source);
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->isPanelOnHostSide(0, f.wall.get()));
    f.selectOnly({panel.get()});
    ASSERT_TRUE(f.view->execute("Copy"));

    // The host changes between copy and paste. The record still describes the wall and side copied
    // from, and the view supplies the new ones.
    f.showOn(f.other.get(), 1);
    ASSERT_TRUE(f.view->canExecute("Paste"));
    // The paste point is the centre of the source rectangle: 1.0 + 1.2 / 2 = 1.6 and 0.5 + 0.8 / 2
    // = 0.9. A panel centred there has the source's rectangle again, now on the other wall.
    ASSERT_TRUE(f.pasteAt(CXPoint(source.origin.x + source.size.width / 2, source.origin.y + source.size.height / 2)));
    EXPECT_STREQ(f.stack().undoActionName(), "Paste");
    const auto panels = f.all<CWallPanel>(ECI_WallPanel);
    ASSERT_EQ(panels.size(), 2u);
    // The order of the list is not relied on: of the two panels, the pasted one is the one that
    // isn't the source.
    const CWallPanel* pasted = panels[0].get() == panel.get() ? panels[1].get() : panels[0].get();
    EXPECT_TRUE(f.other->isPanelLinked(pasted));
    EXPECT_TRUE(pasted->isPanelOnHostSide(1, f.other.get()));
    // The panel is linked to the wall but is a child of the ground, so both relations have to be
    // checked.
    EXPECT_EQ(pasted->getParent(), f.ground);
    const CXRect landed = f.boundOf(pasted);
    EXPECT_NEAR(landed.origin.x, source.origin.x, 1e-3f);
    EXPECT_NEAR(landed.origin.y, source.origin.y, 1e-3f);
    EXPECT_NEAR(landed.size.width, source.size.width, 1e-3f);
    EXPECT_NEAR(landed.size.height, source.size.height, 1e-3f);
    EXPECT_TRUE(f.project->getSelection()->isSelectedProduct(pasted));

    f.stack().undo();
    EXPECT_EQ(f.all<CWallPanel>(ECI_WallPanel).size(), 1u);
    f.stack().redo();
    EXPECT_EQ(f.all<CWallPanel>(ECI_WallPanel).size(), 2u);
}

TEST(ElevationClipboard, anOpeningTakesTheNewWallsThicknessAndATextGoesUnderTheSiteOnItsPlane) {
    CopyAndPaste f;
    const CObjPointer<CPanel> opening = f.make(48, CXRect(2.0f, 0.8f, 1.0f, 1.2f));
    ASSERT_TRUE(opening);
    // The position is given in draw space and converted, because pasteTextAtPoint expects a point
    // of the view.
    ASSERT_TRUE(f.view->pasteTextAtPoint(CXAttributedString("Note", CXTextAttributes()), f.view->transformPoint(CXPoint(4.0f, 2.0f))));
    const auto texts = f.onSite<CText>(ECI_Text);
    ASSERT_EQ(texts.size(), 1u);
    f.selectOnly({opening.get(), texts[0].get()});
    ASSERT_TRUE(f.view->execute("Copy"));

    f.showOn(f.other.get(), 1);
    ASSERT_TRUE(f.pasteAt(CXPoint(3.0f, 1.5f)));
    const auto openings = f.all<CPanel>(ECI_Opening);
    ASSERT_EQ(openings.size(), 2u);
    const CPanel* pasted = openings[0].get() == opening.get() ? openings[1].get() : openings[0].get();
    EXPECT_NEAR(pasted->getThickness(), 0.3f, 1e-5f);
    EXPECT_TRUE(f.other->isPanelLinked(pasted));
    EXPECT_EQ(pasted->getParent(), f.ground);
    const auto pastedTexts = f.onSite<CText>(ECI_Text);
    ASSERT_EQ(pastedTexts.size(), 2u);
    const CText* text = pastedTexts[0].get() == texts[0].get() ? pastedTexts[1].get() : pastedTexts[0].get();
    EXPECT_EQ(text->getParent(), f.project->getSite());
    // The text's parent is the site, which says nothing about a wall, so the view is asked whether
    // it belongs to the host now shown.
    EXPECT_TRUE(f.view->doesProductBelongToCurrentPanelHost(text));
    EXPECT_TRUE(f.project->getSelection()->isSelectedProduct(text));
}

TEST(ElevationClipboard, refusedRecordsAndDamagedDocumentsInsertNothing) {
    CopyAndPaste f;
    const CObjPointer<CPanel> panel = f.make(52, CXRect(1.0f, 0.5f, 1.0f, 1.0f));
    // The document is sound and is passed directly to pasteObjects, so each refusal in the loop
    // below can only come from its record.
    const std::shared_ptr<CXData> document = CRootSerializerClients::documentDataForProducts({panel});
    CopyPasteServiceInfo badSide = unitRecord(0);
    badSide.side = -1;
    std::vector<uint8_t> nan(52, 0);
    std::memcpy(nan.data(), unitRecord(0).toData()->bytes(), 52);
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    // Byte 40 is the second component of the origin, 36 + 4.
    std::memcpy(nan.data() + 40, &notANumber, 4);
    const std::shared_ptr<CXData> records[] = {CXData::dataWithBytes("short", 5), badSide.toData(),
                                               CXData::dataWithBytes(nan.data(), nan.size())};
    for (const auto& record : records)
        EXPECT_FALSE(f.view->pasteObjects({document}, record, CXPoint(-2, 1), false, false));
    // The first document is good and the second is not. Nothing of the first may be inserted
    // either: documents are pasted together or not at all.
    EXPECT_FALSE(f.view->pasteObjects({document, CXData::dataWithBytes("not a document", 14)}, nullptr,
                                      CXPoint(-2, 1), false, false));
    EXPECT_EQ(f.all<CWallPanel>(ECI_WallPanel).size(), 1u);
    // Making the panel may have left steps of its own, so an empty history can't be expected; only
    // a step named Paste would be wrong.
    EXPECT_FALSE(f.stack().canUndo() && std::string(f.stack().undoActionName()) == "Paste");
    // A refused paste must not leave an undo group open, or later edits would be gathered into it.
    EXPECT_EQ(f.stack().groupingLevel(), 0u);
    // Without a record the panel is placed relative to this host alone.
    EXPECT_TRUE(f.view->pasteObjects({document}, nullptr, CXPoint(-4.0f, 1.5f), false, false));
    EXPECT_EQ(f.all<CWallPanel>(ECI_WallPanel).size(), 2u);
}

TEST(ElevationClipboard, richTextIsPreferredToPlainTextAndHugeTextsAreRefused) {
    CopyAndPaste f;
    f.pasteboard->setText(CXClipboard::PlainTextFormatType(), "plain");
    // The two formats hold different words, so the text that results tells which one was read.
    f.pasteboard->setText(CXClipboard::RtfFormatType(), "{\\rtf1\\ansi rich}");
    ASSERT_TRUE(f.pasteAt(CXPoint(3.0f, 1.0f)));
    auto texts = f.onSite<CText>(ECI_Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->getText()->getAttributedString().getUTF8string(), "rich");
    EXPECT_STREQ(f.stack().undoActionName(), "Insert Text Annotation");

    // This is one character more than 2^20, that is 1,048,577.
    const std::string huge((size_t(1) << 20) + 1, 'a');
    EXPECT_FALSE(f.view->pasteTextAtPoint(CXAttributedString(huge, CXTextAttributes()), CXPoint(0, 1)));
    EXPECT_EQ(f.onSite<CText>(ECI_Text).size(), 1u);
}

TEST(ElevationClipboard, aDroppedCopyPastesAsPasteDoes) {
    CopyAndPaste f;
    const CObjPointer<CPanel> panel = f.make(52, CXRect(1.0f, 0.5f, 1.0f, 1.0f));
    f.selectOnly({panel.get()});
    ASSERT_TRUE(f.view->execute("Copy"));
    f.showOn(f.other.get(), 1);
    const CXClipboard drag(false);
    ASSERT_TRUE(f.view->onDragEnter(drag, CXPoint(0, 0)));
    EXPECT_TRUE(f.view->onDragOver(drag, CXPoint(0, 0)));
    // The drop's position goes through the view's input transform: without a host it is the identity.
    f.view->onDrop(drag, CXPoint(1.5f, 1.0f));
    // The wait looks for the second panel, because the history was not cleared here and canUndo
    // could be true before the drop.
    runMain([&] { return f.all<CWallPanel>(ECI_WallPanel).size() == 2; });
    f.endPass();
    EXPECT_TRUE(f.view->getDragType().empty());
    ASSERT_EQ(f.all<CWallPanel>(ECI_WallPanel).size(), 2u);
    EXPECT_STREQ(f.stack().undoActionName(), "Paste");
}

TEST(ElevationClipboard, duplicateGoesToTheBoxCornerThenRepeatsALearnedOffset) {
    for (int side : {0, 1}) {
        SCOPED_TRACE(side);
        CopyAndPaste f;
        f.showOn(f.wall.get(), side);
        const CObjPointer<CPanel> opening = f.make(48, CXRect(2.0f, 0.8f, 1.0f, 1.2f));
        f.selectOnly({opening.get()});
        // The box is read before duplicating, since the copy is placed relative to the original.
        const CXRect box = f.boundOf(opening.get());
        ASSERT_TRUE(f.view->execute("Duplicate"));
        EXPECT_STREQ(f.stack().undoActionName(), "Duplicate");
        auto openings = f.all<CPanel>(ECI_Opening);
        ASSERT_EQ(openings.size(), 2u);
        const CPanel* copy = openings[0].get() == opening.get() ? openings[1].get() : openings[0].get();
        const CXRect placed = f.boundOf(copy);
        // Its centre on the box's lower corner to the right as the view shows it.
        const float cornerX = side == 1 ? box.origin.x + box.size.width : box.origin.x;
        // On side 1 the corner is at 3.0, 0.8, so the copy starts at 2.5, 0.2. On side 0 the
        // view's right is the smaller x, the corner is at 2.0, 0.8, and the copy starts at 1.5,
        // 0.2.
        EXPECT_NEAR(placed.origin.x + placed.size.width / 2, cornerX, 1e-3f);
        EXPECT_NEAR(placed.origin.y + placed.size.height / 2, box.origin.y, 1e-3f);
        EXPECT_TRUE(f.view->getDuplicatePlacement().justDuplicated);
        EXPECT_TRUE(f.wall->isPanelLinked(copy));

        // The placement is taken as a copy, changed and set back whole, which keeps its other
        // fields as the first duplicate left them.
        CView2DBaseResourcer::DuplicatePlacement learned = f.view->getDuplicatePlacement();
        learned.offsetKnown = true;
        // The offset is in draw space and isn't mirrored: on either side the next copy lies 1.5
        // further along x and 0.25 higher than the last.
        learned.offset = CXPoint(1.5f, 0.25f);
        f.view->setDuplicatePlacement(learned);
        // The selection takes a pointer to a product that may be changed; copy is const only in
        // this test.
        f.selectOnly({const_cast<CPanel*>(copy)});
        ASSERT_TRUE(f.view->execute("Duplicate"));
        openings = f.all<CPanel>(ECI_Opening);
        ASSERT_EQ(openings.size(), 3u);
        const CPanel* third = nullptr;
        for (const auto& each : openings)
            if (each.get() != opening.get() && each.get() != copy)
                third = each.get();
        const CXRect again = f.boundOf(third);
        EXPECT_NEAR(again.origin.x - placed.origin.x, 1.5f, 1e-3f);
        EXPECT_NEAR(again.origin.y - placed.origin.y, 0.25f, 1e-3f);
        // Each duplicate is a step of its own, so one undo removes the third opening and keeps the
        // second.
        f.stack().undo();
        EXPECT_EQ(f.all<CPanel>(ECI_Opening).size(), 2u);
    }
}

} // namespace
} // namespace quillotest
