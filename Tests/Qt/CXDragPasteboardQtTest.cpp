/*
 * Wraps the data of a Qt drag as a pasteboard and reads it through the same CXClipboard interface
 * that serves copy and paste. Reading works while the QMimeData lives, writing is refused, and
 * once the data is gone the pasteboard answers as an empty one.
 */
#include "Core/Qt/CXDragPasteboardQt.h"

#include "Core/Foundation/Data/CXClipboard.h"
#include "Core/Foundation/Data/CXData.h"

#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace quillotest {
namespace {

using namespace zelkcore;

const std::string kMaterials = "com.vantrelsoft.quillo.materialInfos";

TEST(CXDragPasteboardQtTest, aDragIsReadLikeTheClipboardAndCannotBeWritten) {
    auto mime = std::make_unique<QMimeData>();
    mime->setUrls({QUrl::fromLocalFile("/tmp/a b.obj")});
    mime->setText("chair");
    mime->setData(QString::fromStdString("application/x-" + kMaterials), QByteArray("M1"));
    // The pasteboard gets a bare pointer, so ownership stays with mime and the test can destroy
    // the data underneath it later.
    auto pasteboard = std::make_shared<CXDragPasteboardQt>(mime.get());
    const CXClipboard drag{std::shared_ptr<CXPasteboard>(pasteboard)};

    EXPECT_TRUE(drag.contains(CXClipboard::StorageItemFormatType()));
    EXPECT_TRUE(drag.contains(CXClipboard::PlainTextFormatType()));
    EXPECT_TRUE(drag.contains(kMaterials));
    EXPECT_FALSE(drag.contains(CXClipboard::PDFFormatType()));
    const std::vector<CXStorageItem> files = drag.getStorageItemsVector();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].fileURL(), "/tmp/a b.obj");
    EXPECT_EQ(drag.getPlainTextAsync().get(), "chair");

    // A refused write is reported by the return value; clearContents returns nothing to check, so
    // the item count has to show that it had no effect.
    EXPECT_FALSE(pasteboard->setData(kMaterials, CXData::dataWithBytes("x", 1)));
    pasteboard->clearContents();
    // URL, text and custom data are three formats of a single item, hence 1.
    EXPECT_EQ(pasteboard->itemCount(), 1u) << "the drag's data stays as it was";

    // Qt drops the data when the drag ends; whoever still holds the pasteboard reads nothing.
    mime.reset();
    EXPECT_EQ(pasteboard->itemCount(), 0u);
    EXPECT_TRUE(pasteboard->types().empty());
    EXPECT_EQ(pasteboard->dataForType(0, kMaterials), nullptr);
}

} // namespace
} // namespace quillotest
