// The template grid's geometry: columns, thumbnail sizes, the icon's fit and the slots a click can
// reach.
#include "UI/Qt/Library/IATemplateView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace quillotest {
namespace {

using quillo::IATemplateView;

TEST(IATemplateView, columnsThumbnailWidthsAndCellSizes) {
    EXPECT_EQ(IATemplateView::columnCountForWidth(600, 240), 2);
    EXPECT_EQ(IATemplateView::columnCountForWidth(100, 240), 1);
    EXPECT_EQ(IATemplateView::columnCountForWidth(500, 240), 2);
    EXPECT_EQ(IATemplateView::columnCountForWidth(499, 240), 1);
    const struct {
        float factor;
        int width;
    } factors[] = {{0.19f, 48}, {0.2f, 48}, {0.5f, 120}, {1.0f, 240}, {0.0f, 48}, {0.3f, 72}};
    for (const auto& f : factors)
        EXPECT_EQ(IATemplateView::imagesWidthForFactor(f.factor), f.width) << f.factor;
    EXPECT_EQ(IATemplateView::cellSizeForWidth(240), QSize(240, 255));
    EXPECT_EQ(IATemplateView::cellSizeForWidth(48), QSize(48, 71));
}

TEST(IATemplateView, iconsFitTheSquareCentredAndAMissingOneShowsTheEmptyPicture) {
    EXPECT_EQ(IATemplateView::iconFitRect(QSize(200, 100)), QRect(0, 64, 256, 128));
    EXPECT_EQ(IATemplateView::iconFitRect(QSize(100, 100)), QRect(0, 0, 256, 256));
    EXPECT_EQ(IATemplateView::iconFitRect(QSize(100, 200)), QRect(64, 0, 128, 256));
    QImage wide(200, 100, QImage::Format_ARGB32);
    wide.fill(Qt::red);
    const QImage fitted = IATemplateView::fitIcon(wide);
    EXPECT_EQ(fitted.size(), QSize(256, 256));
    EXPECT_EQ(fitted.pixelColor(128, 63).alpha(), 0) << "above the icon";
    EXPECT_EQ(fitted.pixelColor(128, 64), QColor(Qt::red));
    EXPECT_EQ(fitted.pixelColor(128, 191), QColor(Qt::red));
    EXPECT_EQ(fitted.pixelColor(128, 192).alpha(), 0) << "below it";
    EXPECT_FALSE(IATemplateView::fitIcon(QImage()).isNull());
}

TEST(IATemplateView, aClickBeyondTheCountSelectsNothingAndKeepsTheSelection) {
    EXPECT_EQ(IATemplateView::indexForSlot(1, 0, 2, 3), 2);
    EXPECT_EQ(IATemplateView::indexForSlot(1, 1, 2, 3), -1);
    EXPECT_EQ(IATemplateView::indexForSlot(0, 2, 2, 3), -1);

    IATemplateView view;
    view.resize(520, 700);
    view.setImgSize(240);
    for (int i = 0; i < 3; ++i)
        view.addTemplate("/t/" + std::to_string(i) + ".qlzd", 0, std::to_string(i), QImage());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QTest::qWait(50); // the grid lays its items out on its next pass
    const QSize grid = view.gridSize();
    ASSERT_EQ(view.viewport()->width() / grid.width(), 2);
    const QPoint second = view.visualItemRect(view.item(2)).center();
    ASSERT_EQ(second.y() / grid.height(), 1) << "the third thumbnail starts the second row";
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, second);
    ASSERT_EQ(view.selectedItems().size(), 1);
    EXPECT_EQ(view.row(view.selectedItems().front()), 2);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, second + QPoint(grid.width(), 0));
    ASSERT_EQ(view.selectedItems().size(), 1);
    EXPECT_EQ(view.row(view.selectedItems().front()), 2) << "the empty slot changed nothing";
    int doubled = -1;
    view.onDoubleClick = [&](int index) { doubled = index; };
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, second + QPoint(grid.width(), 0));
    EXPECT_EQ(doubled, -1);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, view.visualItemRect(view.item(0)).center());
    EXPECT_EQ(doubled, 0);
}

} // namespace
} // namespace quillotest
