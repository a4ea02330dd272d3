/*
 * Checks the table of named cursors and the store of cursors built from it. A cursor is built when
 * asked for by name and stays counted until destroyCursors, after which the next request builds it
 * again. A name without a usable image gives the arrow. The second test puts its own image in the
 * user's images folder and removes it at the end.
 */
#include "UI/Qt/INamedCursors.h"

#include "Core/Foundation/System/CResourceLocator.h"
#include "Tests/Shell/ShellFixture.h"

#include <QImage>
#include <QPixmap>

#include <filesystem>

namespace quillotest {
namespace {

using quillo::INamedCursors;
using NamedCursorsTest = ShellTest;

TEST_F(NamedCursorsTest, theTableHolds41CursorsWithTheirHotSpots) {
    size_t rows = 0;
    // The table has no stored length; a row with a null name ends it.
    for (const INamedCursors::Row* row = INamedCursors::table(); row->name; ++row, ++rows) {
        EXPECT_EQ(row->width, 32);
        EXPECT_EQ(row->height, 32);
    }
    EXPECT_EQ(rows, 41u);
    EXPECT_STREQ(INamedCursors::table()[21].name, "cursor_create_wall");
    EXPECT_EQ(INamedCursors::table()[39].hotSpotY, 22);
}

TEST_F(NamedCursorsTest, cursorsAreRebuiltAfterDestroyAndUnknownNamesGiveTheArrow) {
    namespace fs = std::filesystem;
    // An image of the table in the user's images folder, found like the application's own.
    const fs::path image(zelkcore::CResourceLocator::constructUserPath(zelkcore::CResourceLocator::Images,
                                                                       "cursor_zoom_in.png"));
    fs::create_directories(image.parent_path());
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(image.string())));

    // Starts from an empty store, so that the cursor asked for next has to be built while the
    // test's image is in place.
    INamedCursors::destroyCursors();
    EXPECT_EQ(INamedCursors::count(), 0u);
    const QCursor zoom = INamedCursors::getCursorWithName("cursor_zoom_in");
    EXPECT_EQ(zoom.shape(), Qt::BitmapCursor);
    EXPECT_EQ(zoom.hotSpot(), QPoint(15, 15));
    const size_t built = INamedCursors::count();
    EXPECT_GE(built, 1u);
    INamedCursors::initCursors();
    EXPECT_EQ(INamedCursors::count(), built);
    INamedCursors::destroyCursors();
    EXPECT_EQ(INamedCursors::getCursorWithName("cursor_zoom_in").shape(), Qt::BitmapCursor);

    EXPECT_EQ(INamedCursors::getCursorWithName(nullptr).shape(), Qt::ArrowCursor);
    EXPECT_EQ(INamedCursors::getCursorWithName("no such cursor").shape(), Qt::ArrowCursor);
    // A name outside the table can still be given a cursor, with its own hot spot.
    INamedCursors::reinitCursorWithName("no such cursor", QPixmap::fromImage(picture), QPoint(3, 4));
    EXPECT_EQ(INamedCursors::getCursorWithName("no such cursor").hotSpot(), QPoint(3, 4));
    // An empty pixmap cannot make a bitmap cursor, so the name then yields the arrow.
    INamedCursors::reinitCursorWithName("cursor_zoom_out", QPixmap(), QPoint());
    EXPECT_EQ(INamedCursors::getCursorWithName("cursor_zoom_out").shape(), Qt::ArrowCursor);
    fs::remove(image);
    // Drops the cursors built from the test's image, so that later tests in the process do not get
    // them.
    INamedCursors::destroyCursors();
}

} // namespace
} // namespace quillotest
