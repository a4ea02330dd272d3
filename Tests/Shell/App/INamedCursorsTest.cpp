/*
 * Checks the table of named cursors and the cache of QCursor objects built from it. The first
 * lookup by name builds the cursors of the whole table, destroyCursors empties the cache, and the
 * next lookup fills it again. The cache is static and shared with the core's CCursorsQt, so the
 * tests that count entries begin and end by destroying it. Names that are null or unknown give the
 * arrow cursor until reinitCursorWithName adds an entry for them.
 */
#include "UI/Qt/App/INamedCursors.h"

#include "Core/Qt/CCursorsQt.h"
#include "Tests/Shell/ShellFixture.h"

#include <QImage>
#include <QPixmap>

namespace quillotest {
namespace {

using quillo::INamedCursors;
using NamedCursorsTest = ShellTest;

TEST_F(NamedCursorsTest, theTableHolds41CursorsWithTheirHotSpots) {
    size_t rows = 0;
    // The table has no stored length: a row with a null name ends it, and that row is not counted.
    for (const INamedCursors::Row* row = INamedCursors::table(); row->name; ++row, ++rows) {
        EXPECT_EQ(row->width, 32);
        EXPECT_EQ(row->height, 32);
    }
    EXPECT_EQ(rows, 41u);
    EXPECT_STREQ(INamedCursors::table()[21].name, "cursor_create_wall");
    EXPECT_EQ(INamedCursors::table()[39].hotSpotY, 22);
}

TEST_F(NamedCursorsTest, everyCursorOfTheTableIsBuiltFromTheApplicationsImages) {
    // Emptying the cache first makes sure that the cursors checked below are built during this
    // test.
    INamedCursors::destroyCursors();
    EXPECT_EQ(INamedCursors::count(), 0u);
    for (const INamedCursors::Row* row = INamedCursors::table(); row->name; ++row) {
        const QCursor cursor = INamedCursors::getCursorWithName(row->name);
        ASSERT_EQ(cursor.shape(), Qt::BitmapCursor) << row->name;
        EXPECT_EQ(cursor.hotSpot(), QPoint(int(row->hotSpotX), int(row->hotSpotY))) << row->name;
        const QPixmap image = cursor.pixmap();
        EXPECT_EQ(image.deviceIndependentSize(), QSizeF(row->width, row->height)) << row->name;
        // The picture is drawn: some of it is ink.
        const QImage pixels = image.toImage().convertToFormat(QImage::Format_ARGB32);
        // Pixels with an alpha above 200 count as ink. More than 20 of them rule out an image that
        // loaded but is blank.
        int inked = 0;
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x)
                inked += qAlpha(pixels.pixel(x, y)) > 200;
        EXPECT_GT(inked, 20) << row->name;
    }
    EXPECT_EQ(INamedCursors::count(), 41u);
    // The views of the core show them too.
    QCursor shown;
    ASSERT_TRUE(zelkcore::CCursorsQt::instance().nativeCursor(zelkcore::ECursorType(31), shown));
    EXPECT_EQ(shown.shape(), Qt::BitmapCursor);
    EXPECT_EQ(shown.hotSpot(), QPoint(11, 12));
    INamedCursors::destroyCursors();
    // After the cache is destroyed the core still gets a cursor and a true result, but it is the
    // plain arrow.
    ASSERT_TRUE(zelkcore::CCursorsQt::instance().nativeCursor(zelkcore::ECursorType(31), shown));
    EXPECT_EQ(shown.shape(), Qt::ArrowCursor);
}

TEST_F(NamedCursorsTest, cursorsAreRebuiltAfterDestroyAndUnknownNamesGiveTheArrow) {
    INamedCursors::destroyCursors();
    EXPECT_EQ(INamedCursors::count(), 0u);
    const QCursor zoom = INamedCursors::getCursorWithName("cursor_zoom_in");
    EXPECT_EQ(zoom.shape(), Qt::BitmapCursor);
    EXPECT_EQ(zoom.hotSpot(), QPoint(15, 15));
    // One lookup was enough to build all 41 cursors, not just the one asked for.
    EXPECT_EQ(INamedCursors::count(), 41u);
    // A second build changes nothing.
    INamedCursors::initCursors();
    EXPECT_EQ(INamedCursors::count(), 41u);
    INamedCursors::destroyCursors();
    EXPECT_EQ(INamedCursors::getCursorWithName("cursor_zoom_in").shape(), Qt::BitmapCursor);
    EXPECT_EQ(INamedCursors::count(), 41u);

    EXPECT_EQ(INamedCursors::getCursorWithName(nullptr).shape(), Qt::ArrowCursor);
    EXPECT_EQ(INamedCursors::getCursorWithName("no such cursor").shape(), Qt::ArrowCursor);
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    // Replacing a cursor under a name the table lacks adds it, so the lookup that gave the arrow
    // above now finds the new one.
    INamedCursors::reinitCursorWithName("no such cursor", QPixmap::fromImage(picture), QPoint(3, 4));
    EXPECT_EQ(INamedCursors::getCursorWithName("no such cursor").hotSpot(), QPoint(3, 4));
    // A null image leaves the cursor as it was.
    INamedCursors::reinitCursorWithName("cursor_zoom_out", QPixmap(), QPoint());
    EXPECT_EQ(INamedCursors::getCursorWithName("cursor_zoom_out").hotSpot(), QPoint(15, 15));
    INamedCursors::destroyCursors();
}

} // namespace
} // namespace quillotest
