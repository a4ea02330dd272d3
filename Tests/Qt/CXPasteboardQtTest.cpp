/*
 * Copies and pastes through CXClipboard and checks the result on the far side, either in Qt's own
 * clipboard or in a peer program run as a second process. CXPasteboardQt stands between them and
 * translates the core's type names to MIME types and back. The system clipboard is shared by all
 * these tests, so each one first puts its own content there or lets the peer do it. Since a
 * clipboard's owner answers requests from its event loop, this process has to keep its loop
 * running while the peer reads.
 */
#include "Core/Qt/CXPasteboardQt.h"

#include "Core/Foundation/Data/CXClipboard.h"
#include "Core/Foundation/Data/CXData.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace quillotest {
namespace {

using namespace zelkcore;

std::shared_ptr<CXData> bytes(const std::string& text) { return CXData::dataWithBytes(text.data(), text.size()); }

// Absent data becomes a visible marker, so a failed comparison prints it instead of dereferencing
// null.
std::string text(const std::shared_ptr<CXData>& data) {
    return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : std::string("<none>");
}

const std::string kProducts = "com.vantrelsoft.quillo.arrayofzippedxmldocuments";

TEST(CXPasteboardQtTest, whatIsCopiedReachesTheSystemClipboardAndComesBack) {
    // The length is given because the fifth byte is zero: without it the string would end after
    // four bytes instead of 11.
    const std::string payload("PK\x03\x04\0binary", 11);
    // Constructing with true starts from an empty clipboard, and the chained calls add several
    // formats of the same copy. Constructing with false, as for reading below, leaves the content
    // alone.
    CXClipboard(true)
        .addContentVector(kProducts, bytes(payload))
        .addRawContent(CXClipboard::PlainTextFormatType(), bytes("Wall \xC3\xA9"))
        .addRawContent(CXClipboard::RtfFormatType(), bytes("{\\rtf1 Wall}"))
        .addRawContent(CXClipboard::StorageItemFormatType(), bytes("file:///tmp/a%20b.qlzd\r\n"));

    // Other programs see it under MIME types.
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "Wall \xC3\xA9");
    EXPECT_TRUE(mime->hasFormat("text/rtf"));
    EXPECT_TRUE(mime->hasFormat(QString::fromStdString("application/x-" + kProducts)));
    ASSERT_EQ(mime->urls().size(), 1);
    // The URL's %20 has to come back as a space in the local path.
    EXPECT_EQ(mime->urls().front().toLocalFile().toStdString(), "/tmp/a b.qlzd");

    const CXClipboard reading(false);
    EXPECT_TRUE(reading.contains(kProducts));
    const CXClipboard::DataVector products = reading.getContentVector(kProducts);
    ASSERT_EQ(products.size(), 1u);
    EXPECT_EQ(text(products[0]), payload);
    EXPECT_EQ(reading.getPlainTextAsync().get(), "Wall \xC3\xA9");
    EXPECT_EQ(reading.getRtfAsync().get(), "{\\rtf1 Wall}");
    const std::vector<CXStorageItem> files = reading.getStorageItemsVector();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].fileURL(), "/tmp/a b.qlzd");

    // The temporary adds nothing, so it just empties the clipboard.
    CXClipboard(true);
    EXPECT_FALSE(CXClipboard(false).contains(kProducts));
}

// Runs the peer program to its end while this process serves the clipboard; its output.
QByteArray runPeer(const QStringList& arguments) {
    QProcess peer;
    QEventLoop loop;
    QObject::connect(&peer, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    peer.start(QStringLiteral(QUILLO_CLIPBOARD_PEER), arguments);
    loop.exec();
    EXPECT_EQ(peer.state(), QProcess::NotRunning);
    EXPECT_EQ(peer.exitCode(), 0);
    return peer.readAllStandardOutput();
}

TEST(CXPasteboardQtTest, anotherProgramSeesWhatWasCopied) {
    const std::string payload("PK\x03\x04\0zip", 8);
    CXClipboard(true)
        .addRawContent(kProducts, bytes(payload))
        .addRawContent(CXClipboard::RtfFormatType(), bytes("{\\rtf1 Door}"))
        .addRawContent(CXClipboard::StorageItemFormatType(), bytes("file:///tmp/door.qlzd\r\n"));
    const QString own = QString::fromStdString("application/x-" + kProducts);
    const QByteArray output = runPeer({"read", own, "text/rtf", "text/uri-list"});
    std::map<std::string, std::string> seen;
    for (const QByteArray& line : output.split('\n'))
        if (const qsizetype space = line.indexOf(' '); space > 0)
            seen[line.left(space).toStdString()] = QByteArray::fromHex(line.mid(space + 1)).toStdString();
    // Looking up a type the peer didn't print yields an empty string, so a missing format fails
    // the comparison.
    EXPECT_EQ(seen[own.toStdString()], payload);
    EXPECT_EQ(seen["text/rtf"], "{\\rtf1 Door}");
    // The URL is 21 characters long; the cut leaves out the line ending that follows it.
    EXPECT_EQ(seen["text/uri-list"].substr(0, 21), "file:///tmp/door.qlzd");
}

TEST(CXPasteboardQtTest, whatAnotherProgramCopiedCanBePasted) {
    QProcess peer;
    peer.start(QStringLiteral(QUILLO_CLIPBOARD_PEER), {"write"});
    ASSERT_TRUE(peer.waitForReadyRead(15000));
    ASSERT_EQ(peer.readLine().trimmed(), "ready");
    // The clipboard now belongs to the peer, once the display has told; reading it asks the peer.
    for (int wait = 0; wait < 100 && QGuiApplication::clipboard()->ownsClipboard(); ++wait)
        QTest::qWait(20);
    const CXClipboard reading(false);
    EXPECT_EQ(reading.getPlainTextAsync().get(), "from elsewhere \xC3\xA9");
    ASSERT_TRUE(reading.contains(CXClipboard::ImageFormatType()));
    const std::shared_ptr<CXData> png = reading.getImage();
    ASSERT_NE(png, nullptr);
    const QImage image = QImage::fromData(static_cast<const uchar*>(png->bytes()), int(png->length()));
    EXPECT_EQ(image.size(), QSize(5, 4));
    // The peer must stay alive until everything is read, as it supplies the data on request.
    // Closing its input lets it end.
    peer.closeWriteChannel();
    EXPECT_TRUE(peer.waitForFinished(15000));
}

// A program that holds the clipboard and hangs answers nothing, and every request waits the
// display's whole clipboard timeout: what it offers is asked once, not at each question, until the
// clipboard changes.
TEST(CXPasteboardQtTest, aClipboardOwnerThatNeverAnswersIsAskedOnceUntilTheClipboardChanges) {
    // The spy is set up before the peer starts, so the change of owner can't slip by unnoticed.
    QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::changed);
    QProcess peer;
    peer.start(QStringLiteral(QUILLO_CLIPBOARD_PEER), {"mute"});
    ASSERT_TRUE(peer.waitForReadyRead(15000));
    ASSERT_EQ(peer.readLine().trimmed(), "ready");
    // Once the display has told this program that the clipboard changed hands.
    ASSERT_TRUE(QTest::qWaitFor([&changed] { return !changed.isEmpty(); }, 10000));
    // Asks the peer how many requests it has received. No answer in time gives -1, which can't be
    // mistaken for a count.
    const auto requests = [&peer] {
        peer.write("count\n");
        return peer.waitForReadyRead(15000) ? peer.readLine().trimmed().toInt() : -1;
    };
    const CXClipboard reading(false);
    for (const std::string& type : {kProducts, CXClipboard::ImageFormatType(), CXClipboard::PlainTextFormatType()})
        EXPECT_FALSE(reading.contains(type)) << type;
    // Three calls to contains, each for another type, share one request. The failed answer has to
    // be remembered just like a good one, or each call would wait out the timeout again.
    EXPECT_EQ(requests(), 1) << "one question for what the clipboard offers";

    // Copying here takes the clipboard back, and what is offered is asked again.
    CXClipboard(true).addRawContent(CXClipboard::PlainTextFormatType(), bytes("after the hang"));
    // The same reading object sees the new text, so what was remembered about the mute owner must
    // be dropped when the clipboard changes.
    EXPECT_TRUE(reading.contains(CXClipboard::PlainTextFormatType()));
    peer.closeWriteChannel();
    EXPECT_TRUE(peer.waitForFinished(15000));
}

TEST(CXPasteboardQtTest, anImageAnotherProgramCopiedIsReadAsPng) {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    // Qt is handed an image, not PNG data; the PNG bytes read below have to be encoded on the way.
    QGuiApplication::clipboard()->setImage(image);
    const CXClipboard reading(false);
    ASSERT_TRUE(reading.contains(CXClipboard::ImageFormatType()));
    const std::shared_ptr<CXData> png = reading.getImage();
    ASSERT_NE(png, nullptr);
    const QImage back = QImage::fromData(static_cast<const uchar*>(png->bytes()), int(png->length()), "PNG");
    EXPECT_EQ(back.size(), QSize(4, 3));
    // PNG is lossless, so the colour can be compared exactly.
    EXPECT_EQ(back.pixelColor(1, 1), QColor(Qt::red));
}

TEST(CXPasteboardQtTest, typesAndMimeTypesMapBothWays) {
    for (const std::string& type : {std::string("public.utf8-plain-text"), std::string("public.png"),
                                    std::string("com.adobe.pdf"), std::string("public.file-url"), kProducts})
        EXPECT_EQ(CXPasteboardQt::typeOfMimeType(CXPasteboardQt::mimeTypeOf(type)), type);
    // Several MIME types may lead to one type name, so the way back from MIME needn't return the
    // same spelling: this one and the plain text type's own both give public.utf8-plain-text.
    EXPECT_EQ(CXPasteboardQt::typeOfMimeType("text/plain;charset=utf-8"), "public.utf8-plain-text");
    EXPECT_EQ(CXPasteboardQt::typeOfMimeType("application/rtf"), "public.rtf");
    // Foreign types that are not type names have none.
    EXPECT_EQ(CXPasteboardQt::typeOfMimeType("application/x-qt-image"), "");
    EXPECT_EQ(CXPasteboardQt::typeOfMimeType("TARGETS"), "");
}

} // namespace
} // namespace quillotest
