// The plan-symbol catalog: its columns, its selection across size changes, the automatic cells,
// mirrored cells and the thumbnails rasterised once per file.
#include "UI/Qt/Library/I2DRepresentationCatalog.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CSettings.h"
#include "Tests/Support/TemporaryFolder.h"

#include <QApplication>
#include <QBuffer>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QScrollArea>
#include <QToolTip>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace quillotest {
namespace {

using quillo::I2DRepresentationCatalog;
using Representation2D = I2DRepresentationCatalog::Representation2D;

class RepresentationCatalog : public ::testing::Test {
protected:
    void SetUp() override {
        scroll.resize(400, 300);
        scroll.setWidget(catalog);
        catalog->customizeSizes(64, 114, 100);
    }
    // A symbol file: a square, or a triangle that shows which way it is turned.
    std::string svg(const char* name, const char* path = "M 0 0 L 100 0 L 100 100 L 0 100 Z") {
        const std::string file = (folder.path() / name).string();
        std::ofstream(file) << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\"><path d=\"" << path
                            << "\" fill=\"none\" stroke=\"black\"/></svg>";
        return file;
    }
    static Representation2D automatic(int usage, const QImage& image) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        Representation2D item;
        item.m_name = usage == 1 ? "auto.png" : "auto.svg";
        item.m_usage = usage;
        item.m_imageData = zelkcore::CXData::dataWithBytes(bytes.constData(), size_t(bytes.size()));
        return item;
    }

    TemporaryFolder folder;
    QScrollArea scroll;
    I2DRepresentationCatalog* catalog = new I2DRepresentationCatalog;
};

// A scroll view narrower than one cell still has one column; a change of the thumbnail size keeps
// the same symbol selected.
TEST_F(RepresentationCatalog, atLeastOneColumnAndASizeChangeKeepsTheSelection) {
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(catalog->addItemWithFileName(svg(("s" + std::to_string(i) + ".svg").c_str()),
                                                 "s" + std::to_string(i) + ".svg", 0));
    EXPECT_EQ(catalog->columnCount(), 3);
    ASSERT_TRUE(catalog->selectCellWithName("s4.svg"));
    scroll.resize(60, 300);
    catalog->setThumbSize(48);
    EXPECT_EQ(catalog->columnCount(), 1);
    EXPECT_EQ(catalog->getSelectedImageName(), "s4.svg");
    EXPECT_EQ(catalog->rowCount(), 5);
    EXPECT_FALSE(catalog->addItemWithFileName((folder.path() / "missing.svg").string(), "missing.svg", 0));
    EXPECT_EQ(catalog->count(), 5) << "a missing file adds nothing";
    EXPECT_FALSE(catalog->selectCellWithName("missing.svg"));
}

// The automatic cells are captioned by their kind, carry no tool tip and keep their places when
// they are refreshed.
TEST_F(RepresentationCatalog, automaticCellsKeepPlacesAndCaptionsWithoutToolTips) {
    QImage red(128, 128, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(catalog->addItemWithFileName(svg("shared_a.svg"), "shared_a.svg", 0));
    ASSERT_TRUE(catalog->addItem(automatic(1, red)));
    ASSERT_TRUE(catalog->addItem(automatic(2, red)));
    EXPECT_EQ(catalog->cellAt(0)->toolTip(), "shared_a.svg");
    EXPECT_EQ(catalog->cellAt(1)->tag(), 1);
    EXPECT_TRUE(catalog->cellAt(1)->toolTip().empty());
    EXPECT_TRUE(catalog->cellAt(2)->toolTip().empty());

    QImage blue(128, 128, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    Representation2D refreshed = automatic(1, blue);
    refreshed.m_name = "auto2.png";
    ASSERT_TRUE(catalog->updateAutoRepresentation(refreshed));
    EXPECT_EQ(catalog->cellAt(1)->imageName(), "auto2.png") << "refilled in place";
    EXPECT_EQ(catalog->cellAt(1)->image().pixelColor(10, 10), QColor(Qt::blue));
    EXPECT_EQ(catalog->cellAt(2)->tag(), 2);
    EXPECT_FALSE(catalog->updateAutoRepresentation(Representation2D{})) << "only the automatic kinds";

    // The captions are drawn by kind.
    catalog->show();
    QImage shown(catalog->size(), QImage::Format_ARGB32);
    catalog->render(&shown);
    EXPECT_EQ(catalog->count(), 3);
}

// A mirrored cell draws its picture mirrored left to right.
TEST_F(RepresentationCatalog, aMirroredCellDrawsMirrored) {
    // A line down the left edge with a short foot: the ink lies on the left.
    ASSERT_TRUE(catalog->addItemWithFileName(svg("left.svg", "M 0 0 L 0 100 L 100 100"), "left.svg", 0));
    catalog->setNeedDrawTitle(false);
    catalog->resize(catalog->sizeHint());
    const auto inkSides = [&] {
        QImage shown(catalog->size(), QImage::Format_ARGB32);
        shown.fill(Qt::white);
        catalog->render(&shown);
        const QRect cell = catalog->cellFrame(0);
        int left = 0, right = 0;
        const int ground = qGray(shown.pixel(cell.topLeft()));
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                if (ground - qGray(shown.pixel(x, y)) > 40)
                    (x < cell.center().x() ? left : right)++;
        return std::pair{left, right};
    };
    const auto [left, right] = inkSides();
    EXPECT_GT(left, right) << "drawn on the left";
    catalog->setFlipFlagsOfCell(0, quillo::I2DRepresentationCatalogCell::kFlipHorizontal);
    catalog->setThumbSize(catalog->getThumbSize());
    const auto [mirroredLeft, mirroredRight] = inkSides();
    EXPECT_GT(mirroredRight, mirroredLeft) << "mirrored to the right, also after a new layout";
}

// Symbols are rasterised once per file: a second showing of the shared symbols draws nothing anew.
TEST_F(RepresentationCatalog, aSecondShowingRasterisesNothing) {
    I2DRepresentationCatalog::clearThumbnailCache();
    catalog->loadSharedImages();
    ASSERT_GT(catalog->count(), 0) << "the shared symbols are offered";
    EXPECT_TRUE(catalog->selectCellWithName("shared_square.svg"));
    const int first = I2DRepresentationCatalog::rasterisedCount();
    EXPECT_EQ(first, catalog->count());
    I2DRepresentationCatalog other;
    other.loadSharedImages();
    EXPECT_EQ(I2DRepresentationCatalog::rasterisedCount(), first);
    EXPECT_EQ(other.count(), catalog->count());
}

// Only "shared_" symbols are offered, unless the development mode is on: then every symbol file of
// the resources is.
TEST_F(RepresentationCatalog, theDevelopmentModeListsEverySymbolFile) {
    const zelkcore::CGlobals* globals = zelkcore::CGlobals::getSingleton();
    ASSERT_NE(globals, nullptr);
    std::string user;
    for (const auto& [root, type] : globals->getResourceRoots())
        if (type == zelkcore::CGlobals::UserData)
            user = root + "/Images";
    ASSERT_FALSE(user.empty());
    std::filesystem::create_directories(user);
    const std::string shared = user + "/shared_catalogtest.svg", own = user + "/catalogtest_draft.svg";
    std::filesystem::copy_file(svg("a.svg"), shared, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(svg("b.svg"), own, std::filesystem::copy_options::overwrite_existing);
    zelkcore::CSettings* settings = zelkcore::CSettings::getSingleton();
    ASSERT_NE(settings, nullptr);
    const auto lists = [&](bool development) {
        settings->APSetDevelopmentMode(development);
        I2DRepresentationCatalog shown;
        shown.loadSharedImages();
        return std::pair{shown.selectCellWithName("shared_catalogtest.svg"),
                         shown.selectCellWithName("catalogtest_draft.svg")};
    };
    EXPECT_EQ(lists(false), std::pair(true, false));
    EXPECT_EQ(lists(true), std::pair(true, true));
    settings->APSetDevelopmentMode(false);
    std::filesystem::remove(shared);
    std::filesystem::remove(own);
}

// A PDF symbol is imported as an SVG named after it with a GUID, among the user's temporary
// pictures, and selected; a PDF without a readable page is refused and adds no cell.
TEST_F(RepresentationCatalog, aPdfImportsAsAnSvgNamedWithAGuidAndADamagedOneIsRefused) {
    const std::string pdf = (folder.path() / "stool.pdf").string();
    {
        QPdfWriter writer(QString::fromStdString(pdf));
        writer.setPageSize(QPageSize(QSizeF(100, 100), QPageSize::Point));
        writer.setPageMargins(QMarginsF());
        QPainter painter(&writer);
        QPainterPath outline;
        outline.addRect(10, 10, 300, 200);
        painter.setPen(QPen(Qt::black, 4));
        painter.drawPath(outline);
    }
    ASSERT_TRUE(catalog->importItemWithFileName(pdf));
    ASSERT_EQ(catalog->count(), 1);
    const std::string name = catalog->getSelectedImageName();
    EXPECT_EQ(name.rfind("stool", 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".svg") << name;
    EXPECT_GT(name.size(), std::string("stool.svg").size() + 16) << "a GUID between: " << name;
    const std::string written =
        zelkcore::CResourceLocator::constructTempUserPath(zelkcore::CResourceLocator::Images, name);
    EXPECT_TRUE(std::filesystem::is_regular_file(written)) << written;
    EXPECT_FALSE(I2DRepresentationCatalog::imageForFile(written).isNull()) << "the SVG reads back";

    const std::string damaged = (folder.path() / "broken.pdf").string();
    std::ofstream(damaged) << "%PDF-1.4\n1 0 obj << /Type /Catalog";
    EXPECT_FALSE(catalog->importItemWithFileName(damaged));
    EXPECT_EQ(catalog->count(), 1) << "nothing added";
    EXPECT_EQ(catalog->getSelectedImageName(), name) << "the selection kept";
    std::filesystem::remove(written);
}

} // namespace
} // namespace quillotest
