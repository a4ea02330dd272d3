// The texture catalog of the material dialogs: what a category lists, and how pictures are brought
// into the user's folder of a category, refused when they are unsafe or broken, with nothing left
// behind by a failed write.
#include "UI/Qt/Materials/ITextureCatalog.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Tests/Shell/ShellFixture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "UI/Qt/ImportExport/IPNGExportController.h"
#include "UI/Qt/Materials/ITextureCatalogCell.h"
#include "UI/Qt/Materials/ITextureCatalogModel.h"

#include <QDropEvent>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QRegularExpression>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IPNGExportController;
using quillo::ITextureCatalog;
namespace fs = std::filesystem;

// Runs the texture catalog on real picture files: tests write source pictures, bring them in by
// path or by a drop, and read the user's folder of the category back from disk. A successful
// import leaves a newly named file there, and a refused one shows up as an alert in m_asked. The
// fixture removes that folder before and after each test, so whatever userFiles lists is the
// test's own work. The size limit is a stored setting shared with the program, so it is noted in
// SetUp and put back in TearDown.
class TextureCatalog : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        userFolder = CResourceLocator::constructUserPath(CResourceLocator::Textures, category);
        // The folder is not made again here, so the catalog has to create it when the first
        // picture comes in.
        fs::remove_all(userFolder);
        // Whether the key exists is kept apart from its text, because a missing key reads as the
        // same empty default as an empty value. TearDown can then remove a key that was not there
        // before.
        hadLimit = CXSettings::hasValueForKey("APTextureSizeLimit");
        limit = CXSettings::getStringValueForKey("APTextureSizeLimit", "");
    }
    void TearDown() override {
        fs::remove_all(userFolder);
        // Only the test's own subfolder goes; the user's other wood textures stay.
        fs::remove_all(CResourceLocator::constructUserPath(CResourceLocator::Textures, "Wood") + "/catalogTest");
        if (hadLimit)
            CXSettings::setStringValueForKey(limit, "APTextureSizeLimit");
        else
            CXSettings::removeValueForKey("APTextureSizeLimit");
        ShellTest::TearDown();
    }

    // Writes an opaque picture of one colour and returns its path. With a null format Qt takes the
    // format from the file name's suffix.
    std::string picture(const std::string& name, int width, int height, const char* format = nullptr) {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(QColor(200, 120, 40, 255));
        const std::string path = file(name);
        EXPECT_TRUE(image.save(QString::fromStdString(path), format));
        return path;
    }
    // The application delivers a drop only to the target of a drag in progress, which a synthetic
    // drag is not: the catalog gets it directly.
    struct DropTarget : ITextureCatalog {
        using ITextureCatalog::dragEnterEvent;
        using ITextureCatalog::dropEvent;
    };
    // Sends the enter event before the drop, as a real drag does, and checks that the catalog
    // accepts it. Both events keep only a pointer to the data, so the data must live until this
    // returns.
    static void dropOn(DropTarget& catalog, const QMimeData& data) {
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        catalog.dragEnterEvent(&enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        catalog.dropEvent(&drop);
    }
    // Lists the names directly in the user's folder. A missing folder sets the error code instead
    // of throwing and gives an empty list, so "no folder" and "no files" look alike. The order of
    // the entries is unspecified, so the tests look at a name only when there is exactly one.
    std::vector<std::string> userFiles() const {
        std::vector<std::string> names;
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(userFolder, error))
            names.push_back(entry.path().filename().string());
        return names;
    }

    const std::string category = "CatalogTests";
    std::string userFolder;
    bool hadLimit = false;
    std::string limit;
};

TEST_F(TextureCatalog, listsEveryRootInOrderWithSubfoldersAndNoHiddenFiles) {
    ITextureCatalog catalog;
    catalog.changeByCategory("Wood");
    // The list before the test adds anything, compared below as the start of the new one.
    const std::vector<std::string> shipped = catalog.textureNames();
    ASSERT_FALSE(shipped.empty()) << "the content bundle ships wood textures";
    const std::string userWood = CResourceLocator::constructUserPath(CResourceLocator::Textures, "Wood") + "/catalogTest";
    fs::create_directories(userWood + "/inner");
    QImage tile(8, 8, QImage::Format_RGB32);
    tile.fill(Qt::red);
    ASSERT_TRUE(tile.save(QString::fromStdString(userWood + "/inner/a.png")));
    // A proper picture, so only the leading dot of its name can keep it out of the list. Of the
    // three files written here just a.png counts, which makes the size grow by 1.
    ASSERT_TRUE(tile.save(QString::fromStdString(userWood + "/.hidden.png"), "PNG"));
    std::ofstream(userWood + "/notes.txt") << "not a picture";

    // The same category is chosen again, so the catalog must read the folders anew and not keep
    // its earlier list.
    catalog.changeByCategory("Wood");
    const std::vector<std::string> names = catalog.textureNames();
    ASSERT_EQ(names.size(), shipped.size() + 1);
    EXPECT_TRUE(std::equal(shipped.begin(), shipped.end(), names.begin())) << "the application's textures come first";
    EXPECT_EQ(names.back(), "catalogTest/inner/a.png");
    EXPECT_EQ(catalog.model()->rowCount(), int(names.size()) + 1) << "the import tile ends the grid";
    EXPECT_TRUE(catalog.model()->index(int(names.size()), 0).data(quillo::ITextureCatalogModel::kImportTileRole).toBool());
    EXPECT_EQ(catalog.textureModel()->decodedCount(), 0) << "listing decodes no thumbnail";
}

TEST_F(TextureCatalog, newNamesKeepEightCharactersAndAGuid) {
    // A GUID in braces, in lower-case hex digits grouped 8-4-4-4-12. It differs on each call, so
    // names are matched by pattern.
    const QString guid = R"(\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\})";
    // "Old oak floor" is cut to "Old oak ", its blanks become underscores, and one more joins the
    // GUID, hence the two in a row. "photo" is shorter than eight and stays whole. The cut counts
    // characters and not bytes: "Ölgemäld" is eight characters but ten bytes in UTF-8. The
    // suffixes jpeg, JPG and bmp stay as spelled, while tif and gif turn into png.
    const struct {
        const char* source;
        const char* pattern;
    } cases[] = {
        {"/in/Old oak floor.tif", "Old_oak__%1\\.png"},
        {"/in/photo.jpeg", "photo_%1\\.jpeg"},
        {"/in/Brick.JPG", "Brick_%1\\.JPG"},
        {"/in/Ölgemälde alt.bmp", "Ölgemäld_%1\\.bmp"},
        {"/in/wall.gif", "wall_%1\\.png"},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromStdString(ITextureCatalog::newTextureFileName(c.source));
        EXPECT_TRUE(QRegularExpression("^" + QString::fromUtf8(c.pattern).arg(guid) + "$").match(name).hasMatch())
            << c.source << " gave " << name.toStdString();
    }
}

TEST_F(TextureCatalog, theSizeLimitIsANumberFrom64To16384) {
    // A value outside the range is not moved to the nearer end: 63 gives 16384 and not 64, the
    // same as text that is no number.
    const struct {
        const char* stored;
        int limit;
    } cases[] = {{"512", 512}, {"64", 64}, {"63", 16384}, {"16385", 16384}, {"abc", 16384}, {"-3", 16384}};
    for (const auto& c : cases) {
        CXSettings::setStringValueForKey(c.stored, "APTextureSizeLimit");
        EXPECT_EQ(IPNGExportController::textureSizeLimit(), c.limit) << c.stored;
    }
    // Stored as a number here and as text above, so the limit must be readable from both.
    CXSettings::setIntValueForKey(64, "APTextureSizeLimit");
    ITextureCatalog catalog;
    catalog.changeByCategory(category);
    // The longer side is brought down to the limit and the other follows in proportion: 300
    // becomes 64, and 150 * 64 / 300 gives 32.
    ASSERT_TRUE(catalog.importTextureFromPath(picture("wide.bmp", 300, 150)));
    const std::vector<std::string> files = userFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(QImageReader(QString::fromStdString(userFolder + "/" + files.front())).size(), QSize(64, 32));
    // An import also selects the new texture, whose full name is the category and the file name
    // joined by a slash.
    EXPECT_EQ(catalog.getSelectedTextureFullName(), category + "/" + files.front());
}

TEST_F(TextureCatalog, aTiffTextureIsImportedAsAPngOfItsPixels) {
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(QColor(200, 120, 40));
    // One fully transparent pixel among opaque ones shows whether the conversion to PNG keeps the
    // alpha channel.
    image.setPixelColor(3, 5, QColor(10, 20, 30, 0));
    const std::string tiff = file("Old oak floor.tif");
    ASSERT_TRUE(image.save(QString::fromStdString(tiff), "TIFF")) << "the toolkit writes no TIFF";
    ITextureCatalog catalog;
    catalog.changeByCategory(category);
    ASSERT_TRUE(catalog.importTextureFromPath(tiff));
    const std::vector<std::string> files = userFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(QRegularExpression(R"(^Old_oak__\{[0-9a-f-]{36}\}\.png$)").match(QString::fromStdString(files.front())).hasMatch())
        << files.front();
    QImageReader reader(QString::fromStdString(userFolder + "/" + files.front()));
    EXPECT_EQ(reader.format(), "png");
    const QImage imported = reader.read();
    ASSERT_EQ(imported.size(), QSize(40, 20));
    EXPECT_EQ(imported.pixelColor(10, 10), QColor(200, 120, 40));
    EXPECT_EQ(imported.pixelColor(3, 5).alpha(), 0) << "see-through pixels stay see-through";
}

TEST_F(TextureCatalog, badPicturesAreRefusedWithTheAlertAndNothingWritten) {
    // One pixel wider than the picture accepted at the end of this test, so both sides of the
    // limit are covered.
    const std::string wide = picture("wide.png", 16385, 1);
    // Keeps the first half of the bytes. A PNG states its size at the front, so a cut file can
    // still announce a good size and fail only when its pixels are decoded.
    const auto cutInHalf = [this](const std::string& whole, const std::string& name) {
        const std::string bytes = readAll(whole);
        const std::string cut = file(name);
        std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
        return cut;
    };
    const std::string truncated = cutInHalf(picture("whole.png", 64, 64), "truncated.png");
    const std::string truncatedTiff = cutInHalf(picture("whole.tif", 64, 64, "TIFF"), "truncated.tif");
    // A TIFF whose header points its directory beyond the end of the file.
    std::string damagedTiff = readAll(picture("damaged.tif", 64, 64, "TIFF"));
    // Bytes 4 to 7 of a TIFF header hold the offset of the first directory. Read low byte first,
    // the new value is 2147483647, far beyond so small a file.
    damagedTiff.replace(4, 4, std::string("\xff\xff\xff\x7f", 4));
    std::ofstream(file("damaged.tif"), std::ios::binary) << damagedTiff;
    const std::string text = file("text.png");
    std::ofstream(text) << "no picture at all";
    ITextureCatalog catalog;
    catalog.changeByCategory(category);
    // One catalog takes all five in turn, so a refusal must not keep it from handling the next
    // picture. The alerts are cleared each time, which makes the count one per picture.
    for (const std::string& bad : {wide, truncated, truncatedTiff, file("damaged.tif"), text}) {
        m_asked.clear();
        EXPECT_FALSE(catalog.importTextureFromPath(bad)) << bad;
        ASSERT_EQ(m_asked.size(), 1u) << bad;
        EXPECT_EQ(m_asked.front().message, "Texture import failed");
        EXPECT_TRUE(userFiles().empty()) << bad << " left a file behind";
    }
    EXPECT_TRUE(IPNGExportController::allowedHeaderSize(QString::fromStdString(picture("edge.png", 16384, 1))).isValid());
}

TEST_F(TextureCatalog, ofThreeDroppedFilesTheSecondFailingStopsTheDrop) {
    const std::string first = picture("first.png", 16, 16);
    const std::string second = file("second.png");
    std::ofstream(second) << "broken";
    const std::string third = picture("third.jpg", 16, 16, "JPEG");
    DropTarget catalog;
    catalog.resize(300, 300);
    catalog.changeByCategory(category);
    std::vector<std::string> chosen;
    catalog.setDelegate([&chosen](const std::string& path) { chosen.push_back(path); });

    QMimeData data;
    // The order of the URLs is the order of import, with the broken file between two good ones.
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(first)), QUrl::fromLocalFile(QString::fromStdString(second)),
                  QUrl::fromLocalFile(QString::fromStdString(third))});
    dropOn(catalog, data);

    const std::vector<std::string> files = userFiles();
    // One file means that the first import stays and the third is not tried: undoing the drop
    // would leave none, going on past the failure would leave two.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files.front().substr(0, 6), "first_");
    EXPECT_EQ(m_asked.size(), 1u);
    EXPECT_TRUE(chosen.empty()) << "a failed drop chooses nothing";
}

TEST_F(TextureCatalog, aDroppedPictureIsChosenAndTheImportTileLabelFollowsTheThumb) {
    DropTarget catalog;
    catalog.resize(300, 300);
    catalog.changeByCategory(category);
    std::vector<std::string> chosen;
    catalog.setDelegate([&chosen](const std::string& path) { chosen.push_back(path); });
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(picture("Painted wall.png", 20, 10)))});
    dropOn(catalog, data);
    ASSERT_EQ(chosen.size(), 1u);
    // rfind from position 0 can match only at the start, so this is a prefix test. "Painted wall"
    // is cut to "Painted ", the blank becomes an underscore and a second one joins the GUID.
    EXPECT_EQ(chosen.front().rfind(category + "/Painted__{", 0), 0u) << chosen.front();
    EXPECT_EQ(catalog.textureNames().size(), 1u);

    const struct {
        int thumb, points;
    } labels[] = {{24, 4}, {32, 6}, {48, 8}, {64, 11}, {128, 12}, {200, 18}};
    // The label does not grow in proportion to the thumb: from 64 to 128 it goes only from 11 to
    // 12 points, so no row follows from its neighbour.
    for (const auto& l : labels)
        EXPECT_EQ(quillo::ITextureCatalogCell::importLabelPointSize(l.thumb), l.points) << l.thumb;
}

} // namespace
} // namespace quillotest
