// Where library drops and new objects land, the thumbnails of dropped pictures, and the names the
// category dialog lets through.
#include "Core/Foundation/Data/CXData.h"
#include "UI/Qt/Library/ILibraryCategoryManager.h"
#include "UI/Qt/Library/ILibraryView.h"
#include "Tests/Shell/ShellFixture.h"

#include <QImage>
#include <QLineEdit>
#include <QTest>

namespace quillotest {
namespace {

using quillo::ILibraryCategoryManager;
using quillo::ILibraryView;

TEST(LibraryDropRules, dropsNeverLandAmongTheReadOnlyItems) {
    struct Case {
        int proposed, count, readOnly, landed;
    };
    // Read-only items fill the first rows, so with three of them a proposed index below 3 is
    // raised to 3. Without any, 5 stays 5.
    const Case cases[] = {
        {-1, 7, 3, 7}, // nowhere: the end
        {1, 7, 3, 3},  // inside the read-only block: right after it
        {2, 7, 3, 3},  // its last item
        {3, 7, 3, 3},  // just after it
        {5, 7, 0, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ILibraryView::adjustedDropIndex(c.proposed, c.count, c.readOnly), c.landed) << c.proposed;
}

TEST(LibraryDropRules, anItemMovesBehindWhereItWasDroppedButNotOntoItself) {
    struct Case {
        int from, drop, readOnly, to;
    };
    // Taking the item out shifts the rows behind it up by one: from 2 to drop 5 ends at 4. Drop 3
    // becomes 2, its own row, and gives -1 for no move. From 4 to drop 1 is first raised to 3, and
    // needs no shift as it lies before the item.
    const Case cases[] = {
        {2, 5, 0, 4},  // it leaves its old place first
        {5, 2, 0, 2},  // forwards
        {2, 2, 0, -1}, // on itself
        {2, 3, 0, -1}, // just behind itself
        {4, 1, 3, 3},  // never among the read-only items
        {-1, 3, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ILibraryView::moveDestinationIndex(c.from, c.drop, c.readOnly), c.to) << c.from << "->" << c.drop;
    // A new item has no old place to leave, so only the two limits apply: -1 gives the count and 1
    // is raised past the two read-only items.
    EXPECT_EQ(ILibraryView::newItemInsertIndex(-1, 6, 2), 6);
    EXPECT_EQ(ILibraryView::newItemInsertIndex(1, 6, 2), 2);
    EXPECT_EQ(ILibraryView::newItemInsertIndex(4, 6, 2), 4);
}

TEST(LibraryDropRules, aPicturesThumbnailHasALongerSideOf256AndAnEmptyPictureNone) {
    struct Case {
        QSize picture, thumbnail;
    };
    // Small pictures are enlarged too: 50x100 is scaled by 2.56 to 128x256. Scaling 3000x1 would
    // leave less than a tenth of a pixel in height, so the short side is kept at 1.
    const Case cases[] = {{{512, 256}, {256, 128}}, {{50, 100}, {128, 256}}, {{256, 256}, {256, 256}},
                          {{3000, 1}, {256, 1}}};
    for (const Case& c : cases) {
        QImage picture(c.picture, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        const std::shared_ptr<zelkcore::CXData> data = ILibraryView::getThumbnailDataForPDFImage(picture);
        ASSERT_NE(data, nullptr);
        const QImage thumbnail = QImage::fromData(static_cast<const uchar*>(data->bytes()), int(data->length()), "PNG");
        EXPECT_EQ(thumbnail.size(), c.thumbnail) << c.picture.width() << "x" << c.picture.height();
        EXPECT_EQ(QColor(thumbnail.pixel(0, 0)), QColor(Qt::red));
    }
    EXPECT_EQ(ILibraryView::getThumbnailDataForPDFImage(QImage()), nullptr);
    // A width of zero makes an image null even though its height is given.
    EXPECT_EQ(ILibraryView::getThumbnailDataForPDFImage(QImage(0, 10, QImage::Format_ARGB32)), nullptr);
}

TEST(LibraryCategoryNames, slashesColonsTabsSpacesAndLineBreaksAreCleaned) {
    struct Case {
        const char* typed;
        bool spaces;
        const char* cleaned;
    };
    // A slash becomes an underscore and a colon a hyphen. A tab counts as a space, which turns
    // into an underscore when spaces are not allowed. Line breaks vanish, and outer spaces stay
    // because trimming is not done here.
    const Case cases[] = {
        {"Chairs/Stools: old", true, "Chairs_Stools- old"},
        {"Chairs/Stools: old", false, "Chairs_Stools-_old"},
        {"A\tB", true, "A B"},
        {"A\tB", false, "A_B"},
        {"Two\nlines\r", true, "Twolines"},
        {"  padded  ", true, "  padded  "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ILibraryCategoryManager::cleanedName(c.typed, c.spaces).toStdString(), c.cleaned) << c.typed;
}

TEST(LibraryCategoryNames, typingIsCleanedAndTheNameTrimmed) {
    ILibraryCategoryManager dialog;
    EXPECT_TRUE(dialog.allowSpaces());
    EXPECT_FALSE(dialog.isNestedCategory());
    dialog.setAllowSpaces(false);
    // The field cleans while typing and keeps outer spaces, here as underscores. Only categoryName
    // trims, as the last check shows.
    QTest::keyClicks(dialog.nameField(), " a/b c ");
    EXPECT_EQ(dialog.nameField()->text().toStdString(), "_a_b_c_");
    dialog.setAllowSpaces(true);
    dialog.nameField()->clear();
    QTest::keyClicks(dialog.nameField(), "  my: room  ");
    EXPECT_EQ(dialog.nameField()->text().toStdString(), "  my- room  ");
    EXPECT_EQ(dialog.categoryName(), "my- room");
}

} // namespace
} // namespace quillotest
