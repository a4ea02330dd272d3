// The template grid's geometry: columns, thumbnail sizes, the icon's fit and the slots a click can
// reach.
#include "UI/Qt/Library/IATemplateView.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QStyleOptionViewItem>
#include <QTextLayout>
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

// The grid as the style lays an item out: where its name goes.
class LaidOutTemplateView : public IATemplateView {
public:
    QRect textRectOf(QListWidgetItem* item) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.rect = visualItemRect(item);
        option.text = item->text();
        option.icon = item->icon();
        option.features |= QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
        m_wraps = option.features.testFlag(QStyleOptionViewItem::WrapText);
        const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, this) + 1;
        return style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this).adjusted(margin, 0, -margin, 0);
    }
    bool m_wraps = false;
};

// Whether the name, laid out in the font as the style lays a name out in the rectangle, shows
// whole: no line wider than the rectangle (which the style cuts short to an ellipsis) and no more
// lines than it holds.
std::string cutShort(const QString& name, const QFont& font, const QRect& rect, bool wraps) {
    QTextOption option;
    option.setWrapMode(wraps ? QTextOption::WordWrap : QTextOption::ManualWrap);
    QTextLayout layout(name, font);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(rect.width());
        if (line.naturalTextWidth() > rect.width())
            return "a line " + std::to_string(line.naturalTextWidth()) + " wide in " + std::to_string(rect.width());
        height += line.height();
    }
    layout.endLayout();
    return height <= rect.height() ? std::string()
                                   : "lines " + std::to_string(height) + " high in " + std::to_string(rect.height());
}

// The shipped templates' names at the gallery's default thumbnail size, in the view's font and in
// a larger one the window gives it later: each is shown whole, on one line or wrapped onto more.
TEST(IATemplateView, theShippedNamesShowWholeAtTheDefaultSize) {
    LaidOutTemplateView view;
    view.resize(520, 400);
    view.changeImgSize(0.262f);
    const QStringList names = {"Metric", "Imperial", "Cottage", "Family House", "Studio", "Two-Room Flat"};
    for (const QString& name : names)
        view.addTemplate("/t/" + name.toStdString() + ".qlzd", 0, name.toStdString(), QImage(256, 256, QImage::Format_RGB32));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    for (const double scale : {1.0, 1.4}) {
        SCOPED_TRACE(scale);
        QFont font = QApplication::font();
        font.setPointSizeF(font.pointSizeF() * scale);
        view.setFont(font);
        QTest::qWait(50);
        for (int i = 0; i < view.count(); ++i) {
            QListWidgetItem* item = view.item(i);
            SCOPED_TRACE(item->text().toStdString());
            const QRect text = view.textRectOf(item);
            ASSERT_GT(text.width(), 0);
            EXPECT_EQ(cutShort(item->text(), view.font(), text, view.m_wraps), "");
        }
    }
}

} // namespace
} // namespace quillotest
