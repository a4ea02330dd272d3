/*
 * Checks how cursor types become Qt cursors. An image registered under a type's name gives a
 * bitmap cursor with its own hot spot, a named type without an image gives the arrow, and other
 * types map to a built-in shape or are refused. The table is one shared instance, so the test
 * clears what it registered before it ends.
 */
#include "Core/Qt/CCursorsQt.h"
#include "Core/Qt/CHostViewQt.h"

#include <gtest/gtest.h>

#include <QPixmap>
#include <QWidget>

namespace {

using namespace zelkcore;

TEST(CCursorsQt, namedTypesComeFromTheCursorTableAndUnknownNamesGiveTheArrow) {
    CCursorsQt& cursors = CCursorsQt::instance();
    QPixmap image(32, 32);
    image.fill(Qt::red);
    cursors.registerCursor("cursor_create_wall", QCursor(image, 11, 12));
    QCursor cursor;
    ASSERT_TRUE(cursors.nativeCursor(ECursorType(31), cursor));
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), QPoint(11, 12));
    // No image of that name: the arrow.
    ASSERT_TRUE(cursors.nativeCursor(ECursorType(29), cursor));
    EXPECT_EQ(cursor.shape(), Qt::ArrowCursor);
    ASSERT_TRUE(cursors.nativeCursor(ECT_OpenHand, cursor));
    EXPECT_EQ(cursor.shape(), Qt::OpenHandCursor);
    // The return value alone tells a refusal, as the cursor was already filled by the calls above.
    EXPECT_FALSE(cursors.nativeCursor(ECursorType(14), cursor));
    EXPECT_FALSE(cursors.nativeCursor(ECursorType(51), cursor));

    // A host view shows the named cursor a tool asks for.
    QWidget widget;
    CHostViewQt host(&widget);
    host.setCursor(ECursorType(31));
    EXPECT_EQ(widget.cursor().shape(), Qt::BitmapCursor);
    cursors.clearCursors();
}

} // namespace
