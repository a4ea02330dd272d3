/*
 * Opens, saves, reverts and closes documents through the application delegate and checks what ends
 * up on disk, in the window and in front of the user. A typical test takes a document from
 * m_delegate, changes its project, marks it edited with updateChangeCount(0), saves or closes, and
 * compares path, edited flag and file bytes with those noted before. Saves run asynchronously, so
 * waitForSaves or saveAndWait must come before a file is read. m_answers holds the button indexes
 * given to the next questions and m_asked collects the messages shown, which is why it is cleared
 * before new ones are counted. The two thumbnail tests without a fixture call static functions of
 * MyDocument.
 */
#include "Core/Commands/UIController.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXPixelBuffer.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Serialization/CZipFileSaver.h"
#include "Tests/Shell/ShellFixture.h"
#include "Tests/Support/UndoTestRecords.h"
#include "UI/Qt/IMainWindow.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QTest>

#include <filesystem>

namespace quillotest {
namespace {

using quillo::MyDocument;
namespace fs = std::filesystem;

// Fills the whole buffer with one colour, because the tests using it look at sizes and at whether
// a result exists, not at what is drawn.
std::shared_ptr<zelkcore::CXImage> pictureOf(int width, int height) {
    auto image = std::make_shared<zelkcore::CXImage>();
    auto pixels = zelkcore::CXPixelBuffer::create(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels->setPixel(x, y, 0xff20a040u);
    image->attachNativeImage(pixels);
    return image;
}

using DocumentTest = ShellTest;

// Runs the same round trip for both formats: save a copy, open it as a second document beside the
// first, and compare the two projects as XML. Suppressed units are off in a fresh document, so
// turning them on gives the file a value that a default project would not have.
TEST_F(DocumentTest, zipAndPackageDocumentsReopenWithTheSameModel) {
    MyDocument* document = m_delegate.newDocument();
    document->getProject()->setSuppressUnits(true);
    for (const char* name : {"a.qlzd", "b.qllo"}) {
        // A copy saved elsewhere leaves the document untitled.
        ASSERT_TRUE(saveAndWait(*document, file(name), MyDocument::SaveOperation::SaveTo)) << name;
        EXPECT_TRUE(document->path().empty());
        // The original stays open, so the copy has to come back as another document object and
        // also move to the front.
        MyDocument* reopened = m_delegate.openDocument(file(name));
        ASSERT_NE(reopened, nullptr) << name;
        EXPECT_NE(reopened, document);
        EXPECT_EQ(m_delegate.frontDocument(), reopened);
        // The saved copy holds the window's frame besides the model.
        const QRect frame = document->getMainWindowController()->geometry();
        // The stored rectangle is converted to whole numbers because QRect holds integers.
        const zelkcore::CXRect& stored = reopened->getProject()->getInterfaceSettings().m_windowRect;
        EXPECT_EQ(QRect(int(stored.origin.x), int(stored.origin.y), int(stored.size.width), int(stored.size.height)),
                  frame);
        // Window frame and library width describe a window, not the model, and may differ between
        // the two documents. Both projects get the same settings object with these values zeroed,
        // which leaves the model as the subject of the XML comparison.
        zelkcore::CInterfaceSettings settings = reopened->getProject()->getInterfaceSettings();
        settings.m_windowRect = zelkcore::CXRect();
        settings.m_libraryWidth = 0;
        reopened->getProject()->setInterfaceSettings(settings);
        document->getProject()->setInterfaceSettings(settings);
        EXPECT_EQ(xmlOf(*reopened->getProject()), xmlOf(*document->getProject())) << name;
        // Opening the same file again brings its document to the front.
        m_delegate.documentActivated(document);
        // The original was brought to the front just before; without that the front check would
        // pass even if openDocument did nothing for a file already open.
        EXPECT_EQ(m_delegate.openDocument(file(name)), reopened);
        EXPECT_EQ(m_delegate.frontDocument(), reopened);
        // The settings were written straight into the project without updateChangeCount, so
        // closing asks nothing and m_asked is still empty after both rounds.
        EXPECT_TRUE(m_delegate.closeDocument(reopened));
    }
    EXPECT_TRUE(m_asked.empty());
}

// Starts two Save As operations without waiting in between and checks that neither is lost and
// that they finish in the order they were started.
TEST_F(DocumentTest, aSaveWhileAnotherWritesRunsAfterIt) {
    MyDocument* document = m_delegate.newDocument();
    std::vector<std::string> finished;
    // The callback holds a reference to the local vector, so waitForSaves has to return before the
    // test ends.
    document->saveToPath(file("first.qlzd"), MyDocument::SaveOperation::SaveAs,
                         [&](bool ok, const std::string&) { finished.push_back(ok ? "first" : "first failed"); });
    // An edit between the two saves. The second save has to cover it, or the document would still
    // count as edited at the end.
    document->updateChangeCount(0);
    document->saveToPath(file("second.qlzd"), MyDocument::SaveOperation::SaveAs,
                         [&](bool ok, const std::string&) { finished.push_back(ok ? "second" : "second failed"); });
    // Asked before waitForSaves, as nothing would be pending afterwards.
    EXPECT_TRUE(document->isSaving());
    document->waitForSaves();
    EXPECT_EQ(finished, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(fs::exists(file("first.qlzd")));
    EXPECT_TRUE(fs::exists(file("second.qlzd")));
    // The path follows the save that finished last, while first.qlzd stays on disk as a complete
    // save of its own.
    EXPECT_EQ(document->path(), file("second.qlzd"));
    EXPECT_FALSE(document->isDocumentEdited());
}

// Tries two targets that cannot be written, a path below a plain file and a path held by a folder,
// and checks after each that the document still belongs to its last good file.
TEST_F(DocumentTest, aFailedWriteKeepsTheDocumentAndSaysSo) {
    MyDocument* document = m_delegate.newDocument();
    // This good save gives the document a path and bytes to fall back on; an untitled document
    // could not show that a failed save leaves both alone.
    ASSERT_TRUE(saveAndWait(*document, file("kept.qlzd")));
    const std::string before = readAll(file("kept.qlzd"));
    document->updateChangeCount(0);
    // A folder that is a file cannot take the document.
    std::ofstream(file("plain")) << "x";
    EXPECT_FALSE(saveAndWait(*document, file("plain/inside.qlzd")));
    ASSERT_EQ(m_asked.size(), 1u);
    // The message has to name the file that could not be written, not the one the document came
    // from.
    EXPECT_NE(m_asked[0].message.find("inside.qlzd"), std::string::npos);
    // A failed Save As must not move the document. With the path still at kept.qlzd and the edited
    // flag still set, the next plain Save goes to the old file and closing still asks.
    EXPECT_EQ(document->path(), file("kept.qlzd"));
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_EQ(readAll(file("kept.qlzd")), before);

    // Something in the way that the write cannot replace stays as it was.
    fs::create_directories(file("taken.qlzd"));
    // With a file inside, the folder cannot be replaced by renaming a finished file over it.
    std::ofstream(file("taken.qlzd/inside")) << "kept";
    m_asked.clear();
    EXPECT_FALSE(saveAndWait(*document, file("taken.qlzd")));
    EXPECT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(readAll(file("taken.qlzd/inside")), "kept");
    EXPECT_EQ(document->path(), file("kept.qlzd"));
}

TEST_F(DocumentTest, revertTakesTheFileAndAFailedRevertKeepsTheProject) {
    MyDocument* document = m_delegate.newDocument();
    ASSERT_TRUE(saveAndWait(*document, file("r.qlzd")));
    // The value and the edited flag are set separately, so the checks after the revert cover both:
    // the value must come from the file and the flag must be cleared.
    document->getProject()->setSuppressUnits(true);
    document->updateChangeCount(0);
    std::string error;
    ASSERT_TRUE(document->revertDocumentToSaved(error)) << error;
    EXPECT_FALSE(document->getProject()->getSuppressUnits());
    EXPECT_FALSE(document->isDocumentEdited());

    // The successful revert undid the edit, so it is made again; otherwise the failing revert
    // would have nothing to lose.
    document->getProject()->setSuppressUnits(true);
    document->updateChangeCount(0);
    // Kept to check for the same object afterwards, not merely an equal one: a failed read must
    // not swap the project.
    zelkcore::CProject* edited = document->getProject();
    std::ofstream(file("r.qlzd"), std::ios::trunc) << "not a document";
    EXPECT_FALSE(document->revertDocumentToSaved(error));
    EXPECT_EQ(document->getProject(), edited);
    EXPECT_TRUE(document->getProject()->getSuppressUnits());
    EXPECT_TRUE(document->isDocumentEdited());
}

TEST_F(DocumentTest, closingWithUnsavedChangesAsksAndHonoursEachAnswer) {
    struct Case {
        int answer; // 0 Save, 1 Cancel, 2 Don't Save
        bool closes;
        bool saved;
    };
    // Cancel is the one answer that leaves the document open, and Save the one that changes the
    // file. For {1, false, false}, closeDocument returns false and the bytes on disk equal those
    // read before the question.
    const Case cases[] = {{0, true, true}, {1, false, false}, {2, true, false}};
    for (const Case& c : cases) {
        MyDocument* document = m_delegate.newDocument();
        // Each answer has its own file, close0.qlzd to close2.qlzd, so neither the bytes nor the
        // name in the message can stem from an earlier round.
        const std::string path = file("close" + std::to_string(c.answer) + ".qlzd");
        ASSERT_TRUE(saveAndWait(*document, path));
        const std::string before = readAll(path);
        document->getProject()->setSuppressUnits(true);
        document->updateChangeCount(0);
        m_asked.clear();
        m_answers = {c.answer};
        EXPECT_EQ(m_delegate.closeDocument(document), c.closes) << c.answer;
        ASSERT_EQ(m_asked.size(), 1u);
        EXPECT_NE(m_asked[0].message.find("close" + std::to_string(c.answer)), std::string::npos);
        // Compares two booleans: the bytes must differ exactly when the answer saves. This works
        // because the changed unit setting makes a new save differ from the old one.
        EXPECT_EQ(readAll(path) != before, c.saved) << c.answer;
        // After Cancel the document is still open with its edit, so it is closed with Don't Save
        // to leave nothing behind for the next round.
        if (!c.closes) {
            m_answers = {2};
            EXPECT_TRUE(m_delegate.closeDocument(document));
        }
    }
    // An unedited document closes without a question.
    m_asked.clear();
    EXPECT_TRUE(m_delegate.closeDocument(m_delegate.newDocument()));
    EXPECT_TRUE(m_asked.empty());
}

TEST_F(DocumentTest, autosaveWritesASideCopyOnly) {
    MyDocument* document = m_delegate.newDocument();
    ASSERT_TRUE(saveAndWait(*document, file("auto.qlzd")));
    const std::string before = readAll(file("auto.qlzd"));
    document->getProject()->setSuppressUnits(true);
    document->updateChangeCount(0);
    // Autosave also writes in the background, and waitForSaves covers it, so the side copy can be
    // looked for right after.
    document->autosave();
    document->waitForSaves();
    const std::string side = document->autosavePath();
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the side copy lies in the Autosave folder.
    EXPECT_EQ(side.rfind(zelkcore::CXSettings::getApplicationDataPath() + "/Autosave/", 0), 0u);
    EXPECT_TRUE(fs::exists(side));
    EXPECT_EQ(readAll(file("auto.qlzd")), before);
    EXPECT_EQ(document->path(), file("auto.qlzd"));
    // For the user an autosave is no save: the document keeps its path, its file and its edited
    // mark.
    EXPECT_TRUE(document->isDocumentEdited());
    // A save makes the side copy redundant.
    ASSERT_TRUE(saveAndWait(*document, file("auto.qlzd"), MyDocument::SaveOperation::Save));
    EXPECT_FALSE(fs::exists(side));
}

TEST_F(DocumentTest, aDamagedDocumentOpensMarkedAndIsNeverSavedOver) {
    // A zip without its document.
    const std::string damaged = file("damaged.qlzd");
    {
        // The block ends the saver before the archive is read, so the bytes noted below are those
        // of the finished file.
        zelkcore::CZipFileSaver saver(&damaged);
        saver.addData(zelkcore::CXData::dataWithBytes("png", 3), "Images/a.png");
        saver.close();
    }
    const std::string before = readAll(damaged);
    MyDocument* document = m_delegate.openDocument(damaged);
    ASSERT_NE(document, nullptr);
    // The document opens in spite of the damage, with the project flagged and one message shown.
    // Bytes that are no archive at all, further down, give null instead.
    EXPECT_TRUE(document->getProject()->isCorrupted());
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_NE(m_asked[0].message.find("damaged"), std::string::npos);
    m_asked.clear();
    // The flag blocks a save onto the file the document came from, and the refusal is shown as a
    // message of its own.
    EXPECT_FALSE(saveAndWait(*document, damaged, MyDocument::SaveOperation::Save));
    EXPECT_EQ(m_asked.size(), 1u);
    document->autosave();
    document->waitForSaves();
    // Checked after both the refused save and the autosave, so neither of them may have touched
    // the damaged file.
    EXPECT_EQ(readAll(damaged), before);
    // Save As to a new file keeps what could be read.
    EXPECT_TRUE(saveAndWait(*document, file("rescued.qlzd")));

    // Bytes that are no document at all do not open.
    std::ofstream(file("garbage.qllo")) << "garbage";
    m_asked.clear();
    EXPECT_EQ(m_delegate.openDocument(file("garbage.qllo")), nullptr);
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_NE(m_asked[0].message.find("damaged"), std::string::npos);
}

// Raises the version number in a saved package by hand, then answers the question once with Cancel
// and once with Continue.
TEST_F(DocumentTest, continueOnANewerDocumentGivesAnUntitledCopyWithItsName) {
    MyDocument* source = m_delegate.newDocument();
    ASSERT_TRUE(saveAndWait(*source, file("newer.qllo")));
    // A .qllo document is a folder, so its XML can be edited in place as plain text.
    const std::string xmlPath = file("newer.qllo/project.xml");
    std::string xml = readAll(xmlPath);
    const std::string version = "serializeVersion=\"";
    const size_t at = xml.find(version);
    ASSERT_NE(at, std::string::npos);
    // Replaces what stands between the quotes. The searched text has 18 characters: found at 100,
    // the value starts at 118, and a closing quote at 120 gives a count of 120 - 100 - 18 = 2
    // characters to replace.
    xml.replace(at + version.size(), xml.find('"', at + version.size()) - at - version.size(), "999999");
    std::ofstream(xmlPath, std::ios::trunc) << xml;
    // Opening a file whose document is already open only brings that document to the front, so the
    // source has to be closed for the changed file to be read.
    ASSERT_TRUE(m_delegate.closeDocument(source));

    // Answers are indexes into the buttons checked below: 1 is Cancel, which opens nothing, and 0
    // further down is Continue.
    m_answers = {1};
    EXPECT_EQ(m_delegate.openDocument(file("newer.qllo")), nullptr);
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(m_asked[0].buttons, (std::vector<std::string>{"Continue", "Cancel", "Check for Update..."}));

    m_answers = {0};
    MyDocument* copy = m_delegate.openDocument(file("newer.qllo"));
    ASSERT_NE(copy, nullptr);
    // Without a path, a plain Save has no newer file to write over; the name survives only as a
    // suggestion for the copy.
    EXPECT_TRUE(copy->path().empty());
    EXPECT_EQ(copy->displayName(), "newer");
    EXPECT_EQ(copy->defaultDraftNameOverride(), "newer");
    EXPECT_TRUE(copy->isDocumentEdited());
}

TEST_F(DocumentTest, ctrlSSavesTheFrontDocument) {
    MyDocument* document = m_delegate.newDocument();
    ASSERT_TRUE(saveAndWait(*document, file("keys.qlzd")));
    const std::string before = readAll(file("keys.qlzd"));
    document->getProject()->setSuppressUnits(true);
    document->updateChangeCount(0);
    quillo::IMainWindow* window = document->getMainWindowController();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->saveAction()->shortcut(), QKeySequence(QKeySequence::Save));
    // The key press reaches the action's shortcut only in a window that is shown and active, so
    // both states are waited for first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    // The key click only starts the save; the file may be read once the write is done.
    document->waitForSaves();
    EXPECT_NE(readAll(file("keys.qlzd")), before);
    EXPECT_FALSE(document->isDocumentEdited());
}

// Here the edit goes through the undo manager and updateChangeCount is not called, so the edited
// mark has to come from the manager's own report.
TEST_F(DocumentTest, editsThroughTheProjectsUndoManagerMarkTheDocumentEdited) {
    MyDocument* document = m_delegate.newDocument();
    zelkcore::CUndoManager* manager = document->getProject()->getUIController()->getUndoManager();
    ASSERT_NE(manager, nullptr);
    UndoableNumber number;
    manager->beginUndoGrouping();
    number.set(*manager, 5);
    manager->endUndoGrouping(true);
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_TRUE(document->getMainWindowController()->isWindowModified());
    // Saving clears the edited mark but keeps the undo history, which the undo below depends on.
    ASSERT_TRUE(saveAndWait(*document, file("edits.qlzd")));
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_FALSE(document->getMainWindowController()->isWindowModified());
    // Undoing a saved step changes the document again; the refresh after it records nothing.
    document->undo();
    EXPECT_EQ(number.value, 0);
    EXPECT_TRUE(document->isDocumentEdited());
    // The undo took back the only step, so it can be redone and nothing is left to undo. A step
    // recorded by the refresh would make canUndo true.
    EXPECT_TRUE(manager->canRedo());
    EXPECT_FALSE(manager->canUndo());
}

TEST(DocumentThumbnail, picturesShrinkToAtMost512OnTheLongerSide) {
    struct Case {
        unsigned width, height, expectedWidth, expectedHeight;
    };
    // The longer side is brought down to 512 and the other follows in proportion: 1024 x 600 is
    // halved to 512 x 300. 400 x 300 already fits and is not enlarged. For 2000 x 3 the height
    // comes to 3 * 512 / 2000 = 0.768 and is expected as 1, since a side of 0 would leave no
    // picture.
    const Case cases[] = {{1024, 600, 512, 300}, {400, 300, 400, 300}, {512, 512, 512, 512},
                          {600, 1024, 300, 512}, {2000, 3, 512, 1},    {3, 2000, 1, 512}};
    for (const Case& c : cases) {
        const auto size = MyDocument::thumbnailPixelSize(c.width, c.height);
        EXPECT_EQ(size.first, c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(size.second, c.expectedHeight) << c.width << "x" << c.height;
    }
}

TEST(DocumentThumbnail, aStoredPictureBecomesAJpegOfTheThumbnailSize) {
    // The temporary picture lives until the end of the statement, so the raw pointer is valid
    // throughout the call.
    const std::shared_ptr<zelkcore::CXData> jpeg = MyDocument::thumbnailJpeg(pictureOf(1024, 600).get());
    ASSERT_TRUE(jpeg);
    QImage decoded;
    // Naming the format makes the decoder take the data as JPEG instead of guessing from the
    // content.
    ASSERT_TRUE(decoded.loadFromData(static_cast<const uchar*>(jpeg->bytes()), int(jpeg->length()), "JPG"));
    EXPECT_EQ(decoded.size(), QSize(512, 300));
    EXPECT_EQ(MyDocument::thumbnailJpeg(nullptr), nullptr);
    // An image that never got pixels counts like no image: the result is null, not an empty file.
    EXPECT_EQ(MyDocument::thumbnailJpeg(std::make_shared<zelkcore::CXImage>().get()), nullptr);
}

TEST_F(DocumentTest, thumbnailsFollowTheModeAndOnlyPackagesGetAPreview) {
    MyDocument* document = m_delegate.newDocument();
    zelkcore::CProject& project = *document->getProject();
    project.setThumbnailMode(2);
    // The writer serves only as the place where generateThumbnail leaves its results, which are
    // then read back from it.
    auto writer = zelkcore::CRootSerializer::createDocumentWriter(zelkcore::CRootSerializer::SF_Package, 0);
    document->generateThumbnail(*writer, true, false);
    EXPECT_FALSE(writer->getThumbnail()) << "mode 2 without a stored picture";
    project.setThumbnailImage(pictureOf(400, 300));
    document->generateThumbnail(*writer, false, false);
    ASSERT_TRUE(writer->getThumbnail());
    QImage decoded;
    decoded.loadFromData(static_cast<const uchar*>(writer->getThumbnail()->bytes()), int(writer->getThumbnail()->length()));
    // Also covers a failed decode, which would leave the image empty. 400 x 300 is below the
    // limit, so the stored picture keeps its size.
    EXPECT_EQ(decoded.size(), QSize(400, 300));
    // The renders are empty while no off-screen renderer draws the project: no preview.
    EXPECT_FALSE(writer->getPreview());

    const auto pdf = quillo::IAppDelegate::previewPdf(pictureOf(64, 64).get(), pictureOf(1024, 512).get());
    ASSERT_TRUE(pdf);
    const std::string text(static_cast<const char*>(pdf->bytes()), pdf->length());
    EXPECT_EQ(text.rfind("%PDF", 0), 0u);
    // One page of 1024 x 512 points.
    EXPECT_NE(text.find("/MediaBox [0 0 1024.000000 512.000000]"), std::string::npos);
    // The first and the last occurrence are the same one, so there is exactly one page box.
    EXPECT_EQ(text.find("/MediaBox"), text.rfind("/MediaBox"));
    EXPECT_EQ(quillo::IAppDelegate::previewPdf(pictureOf(64, 64).get(), nullptr), nullptr);
}

} // namespace
} // namespace quillotest
