/*
 * Checks the life of a document: saving in both forms, opening, reverting, closing, autosaving and
 * undoing, and the thumbnails and previews that a save stores. Saves run asynchronously and queue
 * up behind each other, so a test waits with saveAndWait or waitForSaves before it looks at a
 * file. The fixture records alerts in m_asked and answers them from m_answers by button index. A
 * document's path and edited mark change only when a save succeeds, and many tests compare both
 * with the bytes on disk. Picture tests either plug in a FakeRenderer with known colours or use
 * the real renderer on a project filled by furnish.
 */
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXPixelBuffer.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Geometry/CPathBasedBlock.h"
#include "Core/Library/CRepresentItem.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Annotations/CImage.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Core/Serialization/CZipFileSaver.h"
#include "Tests/Shell/ShellFixture.h"
#include "Tests/Support/PdfPages.h"
#include "Tests/Support/UndoTestRecords.h"
#include "Core/View3D/CView3DResourcer.h"
#include "Core/Walls/CWall.h"
#include "UI/Qt/Window/IMainWindow.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QTest>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <stdexcept>

namespace quillotest {
namespace {

using quillo::MyDocument;
namespace fs = std::filesystem;

// Makes an opaque picture in one green. The pixel value holds alpha, red, green and blue from the
// highest byte down, here ff, 20, a0 and 40.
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

TEST_F(DocumentTest, zipAndPackageDocumentsReopenWithTheSameModel) {
    MyDocument* document = m_delegate.newDocument();
    // A new project has this setting off, so turning it on gives the saved model something that
    // differs from the defaults.
    document->getProject()->setSuppressUnits(true);
    for (const char* name : {"a.qlzd", "b.qllo"}) {
        // A copy saved elsewhere leaves the document untitled.
        ASSERT_TRUE(saveAndWait(*document, file(name), MyDocument::SaveOperation::SaveTo)) << name;
        EXPECT_TRUE(document->path().empty());
        MyDocument* reopened = m_delegate.openDocument(file(name));
        ASSERT_NE(reopened, nullptr) << name;
        // The copy was written with SaveTo, so the original is not tied to that file and opening
        // it makes a second document.
        EXPECT_NE(reopened, document);
        EXPECT_EQ(m_delegate.frontDocument(), reopened);
        // The saved copy holds the window's frame besides the model.
        const QRect frame = document->getMainWindowController()->geometry();
        const zelkcore::CXRect& stored = reopened->getProject()->getInterfaceSettings().m_windowRect;
        EXPECT_EQ(QRect(int(stored.origin.x), int(stored.origin.y), int(stored.size.width), int(stored.size.height)),
                  frame);
        // The saved copy took over the window's frame, and its library width may differ as well.
        // Both are blanked in both projects, so that the XML comparison below is about the model
        // alone.
        zelkcore::CInterfaceSettings settings = reopened->getProject()->getInterfaceSettings();
        settings.m_windowRect = zelkcore::CXRect();
        settings.m_libraryWidth = 0;
        reopened->getProject()->setInterfaceSettings(settings);
        document->getProject()->setInterfaceSettings(settings);
        EXPECT_EQ(xmlOf(*reopened->getProject()), xmlOf(*document->getProject())) << name;
        // Opening the same file again brings its document to the front.
        m_delegate.documentActivated(document);
        // The original was made the active document just before, so finding the reopened one in
        // front shows that the open call moved it there.
        EXPECT_EQ(m_delegate.openDocument(file(name)), reopened);
        EXPECT_EQ(m_delegate.frontDocument(), reopened);
        EXPECT_TRUE(m_delegate.closeDocument(reopened));
    }
    EXPECT_TRUE(m_asked.empty());
}

// Two saves are requested without waiting between them. They must finish in the order of the
// requests, and the document ends up with the path of the second.
TEST_F(DocumentTest, aSaveWhileAnotherWritesRunsAfterIt) {
    MyDocument* document = m_delegate.newDocument();
    std::vector<std::string> finished;
    document->saveToPath(file("first.qlzd"), MyDocument::SaveOperation::SaveAs,
                         [&](bool ok, const std::string&) { finished.push_back(ok ? "first" : "first failed"); });
    // An edit falls between the two requests. The second save includes it, so the document is
    // unedited once both are done.
    document->updateChangeCount(0);
    document->saveToPath(file("second.qlzd"), MyDocument::SaveOperation::SaveAs,
                         [&](bool ok, const std::string&) { finished.push_back(ok ? "second" : "second failed"); });
    EXPECT_TRUE(document->isSaving());
    document->waitForSaves();
    EXPECT_EQ(finished, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(fs::exists(file("first.qlzd")));
    EXPECT_TRUE(fs::exists(file("second.qlzd")));
    EXPECT_EQ(document->path(), file("second.qlzd"));
    EXPECT_FALSE(document->isDocumentEdited());
}

TEST_F(DocumentTest, aFailedWriteKeepsTheDocumentAndSaysSo) {
    MyDocument* document = m_delegate.newDocument();
    ASSERT_TRUE(saveAndWait(*document, file("kept.qlzd")));
    const std::string before = readAll(file("kept.qlzd"));
    document->updateChangeCount(0);
    // A folder that is a file cannot take the document.
    std::ofstream(file("plain")) << "x";
    // "plain" is a regular file, so no path below it can be created. Path, edited mark and the old
    // file must all come through the failure unchanged.
    EXPECT_FALSE(saveAndWait(*document, file("plain/inside.qlzd")));
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_NE(m_asked[0].message.find("inside.qlzd"), std::string::npos);
    EXPECT_EQ(document->path(), file("kept.qlzd"));
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_EQ(readAll(file("kept.qlzd")), before);

    // Something in the way that the write cannot replace stays as it was.
    fs::create_directories(file("taken.qlzd"));
    std::ofstream(file("taken.qlzd/inside")) << "kept";
    m_asked.clear();
    EXPECT_FALSE(saveAndWait(*document, file("taken.qlzd")));
    EXPECT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(readAll(file("taken.qlzd/inside")), "kept");
    EXPECT_EQ(document->path(), file("kept.qlzd"));
}

// A document that lost its compass and terrain opens with both.
TEST_F(DocumentTest, aDocumentWithoutCompassOrTerrainOpensWithBoth) {
    const std::string path = file("bare.qlzd");
    zelkcore::CZipFileSaver saver(&path);
    // The site is written without children, so the terrain and the compass found later must have
    // been added while opening.
    const std::string text = "<Document serializeVersion=\"280\"><Project><Site/></Project></Document>";
    saver.addData(zelkcore::CXData::dataWithBytes(text.data(), text.size()), "project.xml");
    // Closing writes the zip's directory. Before that the file could not be opened as an archive.
    saver.close();
    MyDocument* document = m_delegate.openDocument(path);
    ASSERT_NE(document, nullptr);
    zelkcore::CSite* site = document->getProject()->getSite();
    EXPECT_TRUE(site->getTerrain());
    EXPECT_TRUE(site->getCompass());
}

// A place without a time zone takes its nearest city's; a zone of its own stays.
TEST_F(DocumentTest, aDocumentWithoutATimeZoneTakesThatOfTheCityNearestItsPlace) {
    const struct {
        const char* name;
        const char* zone; // stored; empty for none
        const char* expected;
    } cases[] = {
        {"paris.qlzd", "", "Europe/Paris"},
        {"kept.qlzd", "Asia/Tokyo", "Asia/Tokyo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MyDocument* document = m_delegate.newDocument();
        zelkcore::CProject* project = document->getProject();
        // Latitude and longitude are stored as shares of 90 and 180 degrees: 48.87 / 90 is about
        // 0.543 and 2.33 / 180 about 0.013. The second case has the same place, so only its stored
        // zone keeps it from becoming Europe/Paris.
        project->setGeoLocation(48.87f / 90.0f, 2.33f / 180.0f);
        project->setTimeZoneName(c.zone);
        // The document is saved with the zone just as it was set, since the missing one is filled
        // in while opening.
        ASSERT_TRUE(saveAndWait(*document, file(c.name), MyDocument::SaveOperation::SaveTo));
        MyDocument* opened = m_delegate.openDocument(file(c.name));
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->getProject()->getTimeZoneName(), c.expected);
    }
}

// A picture whose file is gone is left out of the document; the save goes through and says which
// files the document does not carry. An autosave does not interrupt the user with it.
TEST_F(DocumentTest, aSaveTellsWhichFilesTheDocumentCouldNotCarry) {
    MyDocument* document = m_delegate.newDocument();
    zelkcore::CBuildingStorey* storey = document->getProject()->getCurrentBuildingStorey();
    zelkcore::CObjPointer<zelkcore::CImage> picture(new zelkcore::CImage(storey, true));
    zelkcore::CObjPointer<zelkcore::CRepresentItem> item = zelkcore::CRepresentItem::create(zelkcore::ERIT_Image);
    // The item refers to an image file that no step of this test creates, which is what makes it
    // impossible to carry.
    item->setName("lost-picture.png");
    picture->createRepresentation(zelkcore::PLAN_VIEW, 0.01f)->insertItemAt(item, 0);
    storey->addProduct(picture.get());

    // An empty callback is allowed here. The autosave meets the same missing picture but must not
    // raise an alert.
    document->saveToPath(file("auto.qlzd"), MyDocument::SaveOperation::Autosave, {});
    document->waitForSaves();
    EXPECT_TRUE(m_asked.empty());
    ASSERT_TRUE(saveAndWait(*document, file("pictured.qlzd")));
    // The message names the document, and the informative text lists the missing file by its path
    // inside the document.
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_NE(m_asked[0].message.find("pictured.qlzd"), std::string::npos);
    EXPECT_NE(m_asked[0].informative.find("Images/lost-picture.png"), std::string::npos);
    EXPECT_EQ(document->path(), file("pictured.qlzd"));
    EXPECT_FALSE(document->isDocumentEdited());
}

TEST_F(DocumentTest, revertTakesTheFileAndAFailedRevertKeepsTheProject) {
    MyDocument* document = m_delegate.newDocument();
    ASSERT_TRUE(saveAndWait(*document, file("r.qlzd")));
    document->getProject()->setSuppressUnits(true);
    document->updateChangeCount(0);
    std::string error;
    // The saved file still has the setting off, so a successful revert takes the change back and
    // clears the edited mark.
    ASSERT_TRUE(document->revertDocumentToSaved(error)) << error;
    EXPECT_FALSE(document->getProject()->getSuppressUnits());
    EXPECT_FALSE(document->isDocumentEdited());

    document->getProject()->setSuppressUnits(true);
    document->updateChangeCount(0);
    zelkcore::CProject* edited = document->getProject();
    std::ofstream(file("r.qlzd"), std::ios::trunc) << "not a document";
    EXPECT_FALSE(document->revertDocumentToSaved(error));
    // The same pointer shows that the project is replaced only after the file was read
    // successfully, so pointers to it stay valid when a revert fails.
    EXPECT_EQ(document->getProject(), edited);
    EXPECT_TRUE(document->getProject()->getSuppressUnits());
    EXPECT_TRUE(document->isDocumentEdited());
}

TEST_F(DocumentTest, anUneditedRevertReadsOnlyAFileThatChanged) {
    MyDocument* document = m_delegate.newDocument();
    const std::string path = file("unedited.qlzd");
    ASSERT_TRUE(saveAndWait(*document, path));
    zelkcore::CProject* before = document->getProject();
    std::string error;
    EXPECT_TRUE(document->revertDocumentToSaved(error));
    // With no edits and an unchanged file the revert succeeds without loading anything, which the
    // unchanged project pointer proves.
    EXPECT_EQ(document->getProject(), before);

    // Another program replaces the file: the revert takes what it holds now.
    MyDocument* other = m_delegate.newDocument();
    other->getProject()->setSuppressUnits(true);
    ASSERT_TRUE(saveAndWait(*other, path, MyDocument::SaveOperation::SaveTo));
    // The two writes can fall within one step of the file system's clock. Moving the time 5
    // seconds ahead makes sure the file counts as changed.
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(5));
    ASSERT_TRUE(document->revertDocumentToSaved(error)) << error;
    EXPECT_NE(document->getProject(), before);
    EXPECT_TRUE(document->getProject()->getSuppressUnits());
    EXPECT_FALSE(document->isDocumentEdited());
}

TEST_F(DocumentTest, aDocumentOfAnotherFormOpensAsAnUntitledCopyAndIsNotWrittenInIt) {
    for (const char* name : {"old:plan.zelk", "other.brzd"}) {
        zelkcore::CProject project(nullptr);
        // The ending picks the form: "other.brzd" is written as a zip and "old:plan.zelk" as a
        // package, which is a folder.
        const bool zipped = std::string(name).ends_with("zd");
        auto writer = zelkcore::CRootSerializer::createDocumentWriter(
            zipped ? zelkcore::CRootSerializer::SF_Zipped : zelkcore::CRootSerializer::SF_Package, 0);
        ASSERT_TRUE(project.saveDocument(*writer));
        // The file is written with the serializer directly, since MyDocument refuses to save under
        // these endings, as the save further down shows.
        ASSERT_TRUE(writer->writeDocumentToUrl(file(name)));
        // A package is a folder and cannot be read as one file, so its project.xml stands for it
        // in the comparison.
        const std::string before = zipped ? readAll(file(name)) : readAll(file(std::string(name) + "/project.xml"));
        MyDocument* copy = m_delegate.openDocument(file(name));
        ASSERT_NE(copy, nullptr) << name;
        EXPECT_TRUE(copy->path().empty()) << name;
        // The name keeps its ":": a "/" would name a folder here.
        const std::string stem = fs::path(name).stem().string();
        EXPECT_EQ(copy->displayName(), stem);
        EXPECT_EQ(copy->defaultDraftNameOverride(), stem);
        m_asked.clear();
        // Saving back to the file it came from is refused with one alert, and the bytes stay the
        // same. Under a .qlzd name the same copy can be saved and takes that path.
        EXPECT_FALSE(saveAndWait(*copy, file(name), MyDocument::SaveOperation::Save)) << name;
        EXPECT_EQ(m_asked.size(), 1u);
        EXPECT_EQ(zipped ? readAll(file(name)) : readAll(file(std::string(name) + "/project.xml")), before);
        EXPECT_TRUE(saveAndWait(*copy, file(stem + ".qlzd")));
        EXPECT_EQ(copy->path(), file(stem + ".qlzd"));
    }
}

TEST_F(DocumentTest, closingWithUnsavedChangesAsksAndHonoursEachAnswer) {
    struct Case {
        int answer; // 0 Save, 1 Cancel, 2 Don't Save
        bool closes;
        bool saved;
    };
    const Case cases[] = {{0, true, true}, {1, false, false}, {2, true, false}};
    for (const Case& c : cases) {
        MyDocument* document = m_delegate.newDocument();
        const std::string path = file("close" + std::to_string(c.answer) + ".qlzd");
        ASSERT_TRUE(saveAndWait(*document, path));
        const std::string before = readAll(path);
        document->getProject()->setSuppressUnits(true);
        // The value 0 records a change. Setting a project property directly does not go through
        // the undo manager, so the test marks the document itself.
        document->updateChangeCount(0);
        m_asked.clear();
        m_answers = {c.answer};
        EXPECT_EQ(m_delegate.closeDocument(document), c.closes) << c.answer;
        ASSERT_EQ(m_asked.size(), 1u);
        EXPECT_NE(m_asked[0].message.find("close" + std::to_string(c.answer)), std::string::npos);
        // The changed setting alters the saved content, so different bytes mean that the document
        // was written. Of the three answers only Save may cause that.
        EXPECT_EQ(readAll(path) != before, c.saved) << c.answer;
        // After Cancel the document is still open with its changes. Answer 2 discards them, so it
        // does not stay behind for the next round.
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

// An autosave writes to a file of its own in the application's data folder. The document's file,
// its path and its edited mark stay as they were until a real save, which then deletes the side
// copy.
TEST_F(DocumentTest, autosaveWritesASideCopyOnly) {
    MyDocument* document = m_delegate.newDocument();
    ASSERT_TRUE(saveAndWait(*document, file("auto.qlzd")));
    const std::string before = readAll(file("auto.qlzd"));
    document->getProject()->setSuppressUnits(true);
    document->updateChangeCount(0);
    document->autosave();
    document->waitForSaves();
    const std::string side = document->autosavePath();
    // This is a prefix test, which pins the folder without fixing the name of the side copy.
    EXPECT_EQ(side.rfind(zelkcore::CXSettings::getApplicationDataPath() + "/Autosave/", 0), 0u);
    EXPECT_TRUE(fs::exists(side));
    EXPECT_EQ(readAll(file("auto.qlzd")), before);
    EXPECT_EQ(document->path(), file("auto.qlzd"));
    EXPECT_TRUE(document->isDocumentEdited());
    // A save makes the side copy redundant.
    ASSERT_TRUE(saveAndWait(*document, file("auto.qlzd"), MyDocument::SaveOperation::Save));
    EXPECT_FALSE(fs::exists(side));
}

TEST_F(DocumentTest, fileWorkStartsOnceTheChangesAreInTheAutosaveCopy) {
    MyDocument* document = m_delegate.newDocument();
    int ran = 0;
    // Nothing to keep: the work starts on the next pass of the loop.
    document->performActivityWithAsynchronousFileAccess([&ran] { ++ran; });
    // The work is never run inside the call itself, even when there is nothing to autosave, so a
    // caller can rely on its own code finishing first.
    EXPECT_EQ(ran, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 1);

    document->getProject()->setSuppressUnits(true);
    document->updateChangeCount(0);
    // With unsaved changes the autosave comes first. The work checks from inside that the side
    // copy already exists when it starts.
    document->performActivityWithAsynchronousFileAccess([&ran, document] {
        ++ran;
        EXPECT_TRUE(fs::exists(document->autosavePath()));
    });
    // The wait completes the writing, and the event pass after it lets the queued work run.
    document->waitForSaves();
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 2);
    EXPECT_TRUE(m_asked.empty());

    // A side copy that cannot be written stops the work with an alert.
    document->updateChangeCount(0);
    // A file put in place of the autosave folder makes it impossible to write the side copy. The
    // work is then dropped, so ran stays at 2.
    const fs::path folder = fs::path(document->autosavePath()).parent_path();
    fs::remove_all(folder);
    std::ofstream(folder.string()) << "in the way";
    document->performActivityWithAsynchronousFileAccess([&ran] { ++ran; });
    document->waitForSaves();
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(m_asked.size(), 1u);
    // The folder's name has to be free again, because later autosaves use the same place.
    fs::remove(folder);
}

TEST_F(DocumentTest, aDamagedDocumentOpensMarkedAndIsNeverSavedOver) {
    // A zip without its document.
    const std::string damaged = file("damaged.qlzd");
    {
        // The archive itself is sound but lacks project.xml. It therefore opens as a corrupted
        // project, unlike the garbage further down, which gives no document.
        zelkcore::CZipFileSaver saver(&damaged);
        saver.addData(zelkcore::CXData::dataWithBytes("png", 3), "Images/a.png");
        saver.close();
    }
    const std::string before = readAll(damaged);
    MyDocument* document = m_delegate.openDocument(damaged);
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->getProject()->isCorrupted());
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_NE(m_asked[0].message.find("damaged"), std::string::npos);
    m_asked.clear();
    // Saving over the damaged file is refused with an alert, because it would replace whatever
    // could still be recovered from it.
    EXPECT_FALSE(saveAndWait(*document, damaged, MyDocument::SaveOperation::Save));
    EXPECT_EQ(m_asked.size(), 1u);
    // An autosave must not touch the damaged file either, which the comparison of bytes after it
    // confirms.
    document->autosave();
    document->waitForSaves();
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

TEST_F(DocumentTest, continueOnANewerDocumentGivesAnUntitledCopyWithItsName) {
    MyDocument* source = m_delegate.newDocument();
    ASSERT_TRUE(saveAndWait(*source, file("newer.qllo")));
    const std::string xmlPath = file("newer.qllo/project.xml");
    std::string xml = readAll(xmlPath);
    const std::string version = "serializeVersion=\"";
    const size_t at = xml.find(version);
    ASSERT_NE(at, std::string::npos);
    // Replaces the characters between the quotes. The prefix has 18 characters, so for a version
    // such as "280" the value starts at at + 18, its closing quote lies 3 further, and those 3
    // characters become 999999.
    xml.replace(at + version.size(), xml.find('"', at + version.size()) - at - version.size(), "999999");
    std::ofstream(xmlPath, std::ios::trunc) << xml;
    // While the document was open, opening its path would just bring it to the front, and the
    // changed version would not be read.
    ASSERT_TRUE(m_delegate.closeDocument(source));

    // The answer is an index into the buttons listed below: 1 is Cancel, which opens nothing, and
    // 0 is Continue.
    m_answers = {1};
    EXPECT_EQ(m_delegate.openDocument(file("newer.qllo")), nullptr);
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(m_asked[0].buttons, (std::vector<std::string>{"Continue", "Cancel", "Check for Update..."}));

    m_answers = {0};
    MyDocument* copy = m_delegate.openDocument(file("newer.qllo"));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->path().empty());
    EXPECT_EQ(copy->displayName(), "newer");
    EXPECT_EQ(copy->defaultDraftNameOverride(), "newer");
    // The copy has no file of its own, so it counts as edited from the start and closing it will
    // ask.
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
    // Shortcuts reach only an active window, so the key press has to wait until the window is on
    // screen and has the focus.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    document->waitForSaves();
    // The setting changed above is in the new bytes, so a difference proves that the key press led
    // to a write.
    EXPECT_NE(readAll(file("keys.qlzd")), before);
    EXPECT_FALSE(document->isDocumentEdited());
}

TEST_F(DocumentTest, editsThroughTheProjectsUndoManagerMarkTheDocumentEdited) {
    MyDocument* document = m_delegate.newDocument();
    zelkcore::CUndoManager* manager = document->getProject()->getUIController()->getUndoManager();
    ASSERT_NE(manager, nullptr);
    UndoableNumber number;
    // The edit is recorded as one undo group. No updateChangeCount is called here, so the edited
    // mark has to come from the undo manager telling the document.
    manager->beginUndoGrouping();
    number.set(*manager, 5);
    manager->endUndoGrouping(true);
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_TRUE(document->getMainWindowController()->isWindowModified());
    ASSERT_TRUE(saveAndWait(*document, file("edits.qlzd")));
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_FALSE(document->getMainWindowController()->isWindowModified());
    // Undoing a saved step changes the document again; the refresh after it records nothing.
    document->undo();
    EXPECT_EQ(number.value, 0);
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_TRUE(manager->canRedo());
    // The single step was undone, so nothing is left to undo. An entry recorded by the refresh
    // would show up here, and it would also have cleared the redo step.
    EXPECT_FALSE(manager->canUndo());
}

TEST(DocumentThumbnail, picturesShrinkToAtMost512OnTheLongerSide) {
    struct Case {
        unsigned width, height, expectedWidth, expectedHeight;
    };
    // The longer side is brought down to 512 and the other follows: 1024 x 600 is halved to 512 x
    // 300. For 2000 x 3 the short side would be 0.768 and becomes 1, so no picture loses a side.
    // Smaller pictures such as 400 x 300 are not enlarged.
    const Case cases[] = {{1024, 600, 512, 300}, {400, 300, 400, 300}, {512, 512, 512, 512},
                          {600, 1024, 300, 512}, {2000, 3, 512, 1},    {3, 2000, 1, 512}};
    for (const Case& c : cases) {
        const auto size = MyDocument::thumbnailPixelSize(c.width, c.height);
        EXPECT_EQ(size.first, c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(size.second, c.expectedHeight) << c.width << "x" << c.height;
    }
}

TEST(DocumentThumbnail, aStoredPictureBecomesAJpegOfTheThumbnailSize) {
    const std::shared_ptr<zelkcore::CXData> jpeg = MyDocument::thumbnailJpeg(pictureOf(1024, 600).get());
    ASSERT_TRUE(jpeg);
    QImage decoded;
    // Naming the format makes the load fail unless the bytes really are a JPEG.
    ASSERT_TRUE(decoded.loadFromData(static_cast<const uchar*>(jpeg->bytes()), int(jpeg->length()), "JPG"));
    EXPECT_EQ(decoded.size(), QSize(512, 300));
    // Transparent parts turn white, not black.
    const std::shared_ptr<zelkcore::CXData> clear =
        MyDocument::thumbnailJpeg(pictureOf(2000, 3).get());
    auto transparent = pictureOf(16, 16);
    // A pixel value of 0 is black with no opacity. JPEG has no transparency, so without a white
    // ground these pixels would come out black.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            transparent->getNativeImage()->setPixel(x, y, 0);
    const std::shared_ptr<zelkcore::CXData> white = MyDocument::thumbnailJpeg(transparent.get());
    ASSERT_TRUE(white);
    ASSERT_TRUE(decoded.loadFromData(static_cast<const uchar*>(white->bytes()), int(white->length()), "JPG"));
    // JPEG is lossy, so the test accepts anything above 250 instead of asking for pure white.
    EXPECT_GT(decoded.pixelColor(8, 8).lightness(), 250);
    ASSERT_TRUE(clear);
    ASSERT_TRUE(decoded.loadFromData(static_cast<const uchar*>(clear->bytes()), int(clear->length()), "JPG"));
    EXPECT_EQ(decoded.size(), QSize(512, 1));
    // A missing picture and one without pixels both give no JPEG, so a caller can pass on what it
    // has and test the result.
    EXPECT_EQ(MyDocument::thumbnailJpeg(nullptr), nullptr);
    EXPECT_EQ(MyDocument::thumbnailJpeg(std::make_shared<zelkcore::CXImage>().get()), nullptr);
}

// A renderer in place of the off-screen one: a picture of the asked size in a colour of the
// mode, counting what was asked.
struct FakeRenderer {
    std::vector<std::pair<int, zelkcore::CXSize>> asked;
    // When false, the renderer still records the request but returns an image without pixels.
    bool draws = true;

    // The returned function keeps a pointer to this object, so the FakeRenderer must live as long
    // as the document may call it.
    MyDocument::ThumbnailRenderer function() {
        return [this](zelkcore::CProject&, int mode, const zelkcore::CXSize& size) -> std::shared_ptr<zelkcore::CXImage> {
            asked.emplace_back(mode, size);
            if (!draws)
                return std::make_shared<zelkcore::CXImage>();
            auto image = pictureOf(int(size.width), int(size.height));
            // Mode 1, the plan, is blue and the other modes red, so a test can tell from one pixel
            // which render it is looking at.
            const uint32_t colour = mode == 1 ? 0xff0000ffu : 0xffff0000u;
            for (int y = 0; y < int(size.height); ++y)
                for (int x = 0; x < int(size.width); ++x)
                    image->getNativeImage()->setPixel(x, y, colour);
            return image;
        };
    }
};

// Gives a null QImage when the writer holds no thumbnail, so callers can test for isNull instead
// of checking the data first.
QImage decodedThumbnail(const zelkcore::CRootSerializer& writer) {
    QImage decoded;
    if (writer.getThumbnail())
        decoded.loadFromData(static_cast<const uchar*>(writer.getThumbnail()->bytes()),
                             int(writer.getThumbnail()->length()), "JPG");
    return decoded;
}

// Each row sets a thumbnail mode and a kind of save, then compares which renders were asked for
// with what the writer received. A preview needs both the plan and the 3D view, while a thumbnail
// alone needs at most one of them.
TEST_F(DocumentTest, thumbnailsFollowTheModeAndOnlyPackagesGetAPreview) {
    struct Case {
        int mode;
        bool withPreview, isTemplate;
        std::vector<int> renderedModes; // in the order asked
        // The side asked of the renderer is 1024 when a preview shares the renders and 512 for a
        // thumbnail alone.
        float renderSide;
        bool thumbnail, preview;
    };
    const Case cases[] = {
        {3, true, false, {1, 3}, 1024, true, true},  // a package: both renders, shared with the thumbnail
        {1, true, false, {1, 3}, 1024, true, true},
        {3, false, false, {3}, 512, true, false},    // a zip: one thumbnail render
        {1, false, false, {1}, 512, true, false},
        {3, true, true, {3}, 512, true, false},      // a template gets no preview
        {2, true, false, {1, 3}, 1024, false, true}, // a stored picture that is missing
        {4, false, false, {}, 0, false, false},
        {5, true, false, {1, 3}, 1024, false, true},
    };
    MyDocument* document = m_delegate.newDocument();
    zelkcore::CProject& project = *document->getProject();
    FakeRenderer renderer;
    document->setThumbnailRenderer(renderer.function());
    for (const Case& c : cases) {
        renderer.asked.clear();
        project.setThumbnailMode(c.mode);
        auto writer = zelkcore::CRootSerializer::createDocumentWriter(zelkcore::CRootSerializer::SF_Package, 0);
        // The result of generateThumbnail carries the renders on to generatePreview. In the first
        // row modes 1 and 3 are each drawn once at 1024, the 3D one is shrunk to 512 for the
        // thumbnail, and the preview uses both without asking again.
        MyDocument::generatePreview(*writer, document->generateThumbnail(*writer, c.withPreview, c.isTemplate));
        const std::string label = "mode " + std::to_string(c.mode) + (c.withPreview ? " package" : " zip") +
                                  (c.isTemplate ? " template" : "");
        // This has to be an ASSERT, as the loop below uses the same index for both lists.
        ASSERT_EQ(renderer.asked.size(), c.renderedModes.size()) << label;
        for (size_t i = 0; i < renderer.asked.size(); ++i) {
            EXPECT_EQ(renderer.asked[i].first, c.renderedModes[i]) << label;
            EXPECT_EQ(renderer.asked[i].second, zelkcore::CXSize(c.renderSide, c.renderSide)) << label;
        }
        const QImage thumbnail = decodedThumbnail(*writer);
        EXPECT_EQ(!thumbnail.isNull(), c.thumbnail) << label;
        if (c.thumbnail) {
            // The thumbnail is 512 x 512 in either case, whether it was rendered at that size or
            // shrunk from 1024.
            EXPECT_EQ(thumbnail.size(), QSize(512, 512)) << label;
            // The 3D render is red, the plan blue.
            const QColor centre = thumbnail.pixelColor(256, 256);
            EXPECT_GT(c.mode == 3 ? centre.red() : centre.blue(), 200) << label;
        }
        // Template and zip rows must have no preview, while the rows with mode 2 or 5 get one
        // although they have no thumbnail.
        ASSERT_EQ(bool(writer->getPreview()), c.preview) << label;
        if (c.preview) {
            const PdfPages page = readPdfPages(writer->getPreview()->bytes(), writer->getPreview()->length());
            EXPECT_EQ(page.count, 1) << label;
            // Two squares of 512 stand side by side, which gives a page of 1024 x 512. The points
            // checked below are the centres of the two halves.
            EXPECT_DOUBLE_EQ(page.width, 1024) << label;
            EXPECT_DOUBLE_EQ(page.height, 512) << label;
            EXPECT_TRUE(page.rgbNear(256, 256, 0x0000ffu)) << label; // the plan on the left
            EXPECT_TRUE(page.rgbNear(768, 256, 0xff0000u)) << label; // the 3D view on the right
        }
    }

    // A stored picture is the thumbnail at its size when it is small enough.
    project.setThumbnailMode(2);
    // No side exceeds 512, so the picture is encoded without scaling. No renderer is needed for
    // mode 2.
    project.setThumbnailImage(pictureOf(400, 300));
    auto writer = zelkcore::CRootSerializer::createDocumentWriter(zelkcore::CRootSerializer::SF_Zipped, 0);
    document->generateThumbnail(*writer, false, false);
    EXPECT_EQ(decodedThumbnail(*writer).size(), QSize(400, 300));

    // Without renders there is no thumbnail and no preview, and the save goes on.
    renderer.draws = false;
    project.setThumbnailMode(3);
    writer = zelkcore::CRootSerializer::createDocumentWriter(zelkcore::CRootSerializer::SF_Package, 0);
    MyDocument::generatePreview(*writer, document->generateThumbnail(*writer, true, false));
    EXPECT_FALSE(writer->getThumbnail());
    EXPECT_FALSE(writer->getPreview());
    // An image without pixels is turned into null, so callers have one kind of failure to test
    // for.
    EXPECT_EQ(document->generateThumbnailWithMode(3, 64, 64), nullptr);
    EXPECT_TRUE(saveAndWait(*document, file("unrendered.qllo")));
}

TEST_F(DocumentTest, aPackageSaveStoresItsThumbnailAndPreviewPage) {
    MyDocument* document = m_delegate.newDocument();
    FakeRenderer renderer;
    // The fake renderer was declared after the document but is used only by the save in this test,
    // which is waited for before the end.
    document->setThumbnailRenderer(renderer.function());
    document->getProject()->setThumbnailMode(3);
    ASSERT_TRUE(saveAndWait(*document, file("pictures.qllo")));
    // In a package the pictures are plain files, so they can be read from disk without a document
    // reader.
    const std::string pdf = readAll(file("pictures.qllo/QuickLook/Preview.pdf"));
    EXPECT_EQ(readPdfPages(pdf.data(), pdf.size()).count, 1);
    QImage icon;
    ASSERT_TRUE(icon.load(QString::fromStdString(file("pictures.qllo/Icon.jpg"))));
    EXPECT_EQ(icon.size(), QSize(512, 512));

    // A stored picture is saved as the thumbnail and comes back as the project's picture.
    document->getProject()->setThumbnailMode(2);
    // 1024 x 600 is larger than a thumbnail may be. It is stored at 512 x 300, and that size comes
    // back after reopening, not the original one.
    document->getProject()->setThumbnailImage(pictureOf(1024, 600));
    ASSERT_TRUE(saveAndWait(*document, file("stored.qlzd"), MyDocument::SaveOperation::SaveTo));
    MyDocument* reopened = m_delegate.openDocument(file("stored.qlzd"));
    ASSERT_NE(reopened, nullptr);
    EXPECT_NE(reopened, document);
    EXPECT_EQ(reopened->getProject()->getThumbnailMode(), 2);
    ASSERT_TRUE(reopened->getProject()->getThumbnailImage());
    EXPECT_EQ(reopened->getProject()->getThumbnailImage()->getSize(), zelkcore::CXSize(512, 300));
}

TEST_F(DocumentTest, theDocumentIconShowsTheThumbnailOnThePageUnderItsFormsOverlay) {
    // The thumbnail is not square, yet both icons are 512 x 512 and show its colour at the centre.
    QImage thumbnail(300, 200, QImage::Format_RGB32);
    thumbnail.fill(QColor(0, 160, 0));
    const QImage package = MyDocument::makeIconWithThumbnail(thumbnail, "qllo");
    const QImage zipped = MyDocument::makeIconWithThumbnail(thumbnail, "qlzd");
    ASSERT_EQ(package.size(), QSize(512, 512));
    ASSERT_EQ(zipped.size(), QSize(512, 512));
    EXPECT_EQ(package.pixelColor(256, 256), QColor(0, 160, 0));
    EXPECT_EQ(zipped.pixelColor(256, 256), QColor(0, 160, 0));
    // Outside the page the icon stays clear, the thumbnail with it.
    EXPECT_EQ(package.pixelColor(50, 256).alpha(), 0);
    // The thumbnail is the same in both, so the difference comes from what is drawn for the file's
    // form.
    EXPECT_NE(package, zipped);
    EXPECT_TRUE(MyDocument::makeIconWithThumbnail(QImage(), "qllo").isNull());
}

// The current storey of a new document gets a wall across the 3D view's line of sight and a box
// block before it, as the tools would leave them.
void furnish(zelkcore::CProject& project) {
    using namespace zelkcore;
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    // An ASSERT in a helper leaves the helper and not the test that called it. The test then goes
    // on with an unfurnished project and fails at its own checks.
    ASSERT_NE(storey, nullptr);
    CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(5, -3, 0), 2.5f, 0.2f);
    ASSERT_TRUE(wall);
    // As the wall tool makes it: with the plan drawing of the view it is drawn in.
    wall->createRepresentation(PLAN_VIEW, 0.01f);
    storey->insertProduct(wall.get(), nullptr);
    // Moving control 2 to (5, 5) stretches the wall, which was started at (5, -3), along the line
    // x = 5.
    wall->moveXYControlTo(2, CXPoint(5, 5), false);
    // The connections are marked as outdated first, because the update on the next line works only
    // if it is required.
    storey->invalidateWallConnections(EWT_StoreyWall);
    storey->getRoomDatabase()->updateWallConnectionsIfRequired();
    CObjPointer<CPathBasedBlock> block = CPathBasedBlock::createEmptyBlock(storey, 1.0f, Ogre::Vector3(3, 0, 0), false);
    ASSERT_TRUE(block);
    storey->insertProduct(block.get(), nullptr);
    // The outline is a square of side 1, from x = 3 to 4 and y = 0 to 1. It lies before the wall
    // at x = 5.
    auto outline = std::make_shared<CXBezierPath>();
    outline->moveToPoint(CXPoint(3, 0));
    outline->lineToPoint(CXPoint(4, 0));
    outline->lineToPoint(CXPoint(4, 1));
    outline->lineToPoint(CXPoint(3, 1));
    outline->closePath();
    ASSERT_TRUE(block->rebuildShapeFromGShape(outline));
    // The objects were added without the tools, so the refresh that normally follows an edit is
    // asked for here.
    project.getUIController()->updateUserInterface(true, true);
}

// Turns a core image into a QImage, or into a null one if there are no pixels.
QImage qImage(const std::shared_ptr<zelkcore::CXImage>& image) {
    if (!image || !image->getNativeImage())
        return QImage();
    const zelkcore::CXPixelBuffer& pixels = *image->getNativeImage();
    // This QImage constructor only points at the buffer. The copy takes the pixels over, so the
    // result stays valid after the core image is gone.
    return QImage(pixels.getData(), pixels.getWidth(), pixels.getHeight(), pixels.getStride(),
                  QImage::Format_ARGB32_Premultiplied)
        .copy();
}

// The share of pixels that differ from `reference` (one colour, or the same pixel of a picture of
// the same size) by more than a little in some channel.
double differingShare(const QImage& image, const std::function<QColor(int, int)>& reference) {
    long differing = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor a = image.pixelColor(x, y), b = reference(x, y);
            // The addition binds tighter than the comparison, so the three differences are summed
            // and a pixel adds 1 when the sum exceeds 40. Differences of 20, 15 and 10 make 45 and
            // count, while 10, 10 and 10 make 30 and do not.
            differing += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                             std::abs(a.blue() - b.blue()) > 40;
        }
    // The image must have at least one pixel, since the share is a division by its area. The tests
    // check the size first.
    return double(differing) / (double(image.width()) * image.height());
}

TEST_F(DocumentTest, theProjectsOwnRendersShowItsPlanAnd3DView) {
    // The empty document supplies the picture to compare with, so sky, ground and lighting cancel
    // out and only the added objects make a difference.
    MyDocument* empty = m_delegate.newDocument();
    MyDocument* document = m_delegate.newDocument();
    furnish(*document->getProject());

    // The 3D view from its context's camera: the wall and the block change what an empty
    // project shows.
    const QImage bare = qImage(empty->generateThumbnailWithMode(3, 128, 96));
    const QImage furnished = qImage(document->generateThumbnailWithMode(3, 128, 96));
    ASSERT_EQ(bare.size(), QSize(128, 96));
    ASSERT_EQ(furnished.size(), QSize(128, 96));
    // The picture has 128 x 96 = 12288 pixels, so more than 614 of them must change.
    EXPECT_GT(differingShare(furnished, [&](int x, int y) { return bare.pixelColor(x, y); }), 0.05);
    // Each render is a picture of its own.
    EXPECT_NE(document->generateThumbnailWithMode(3, 16, 16), document->generateThumbnailWithMode(3, 16, 16));

    // The storey's plan on white, drawn to fit: ink in the middle, white at the corners.
    const QImage plan = qImage(document->generateThumbnailWithMode(1, 200, 100));
    ASSERT_EQ(plan.size(), QSize(200, 100));
    // One percent of 200 x 100 is 200 pixels, which thin plan lines can reach. The white corners
    // then show that the plan was fitted inside the picture with a margin.
    EXPECT_GT(differingShare(plan, [](int, int) { return QColor(Qt::white); }), 0.01);
    EXPECT_EQ(plan.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(plan.pixelColor(199, 99), QColor(Qt::white));
    // An empty storey shows its blank sheet, and sizes that make no picture give none.
    const QImage blank = qImage(empty->generateThumbnailWithMode(1, 64, 48));
    ASSERT_EQ(blank.size(), QSize(64, 48));
    EXPECT_EQ(differingShare(blank, [](int, int) { return QColor(Qt::white); }), 0.0);
    // A side of zero, a negative one, not-a-number and one far too large must all be turned down
    // before an image is allocated.
    for (float side : {0.0f, -5.0f, std::nanf(""), 1e9f})
        for (int mode : {1, 3})
            EXPECT_EQ(document->generateThumbnailWithMode(mode, side, 64), nullptr) << mode << " " << side;
    // Mode 2 stands for a stored picture, which is not rendered, so asking for it here gives null.
    EXPECT_EQ(document->generateThumbnailWithMode(2, 64, 64), nullptr);
}

TEST_F(DocumentTest, saveAsOfANewEmptyProjectStoresItsThumbnailInBothForms) {
    MyDocument* document = m_delegate.newDocument();
    document->getProject()->setThumbnailMode(1);
    for (const char* name : {"empty.qlzd", "empty.qllo"}) {
        ASSERT_TRUE(saveAndWait(*document, file(name))) << name;
        // Reading the entry with a reader shows what was stored in the file itself, without
        // opening it as a document.
        auto reader = zelkcore::CRootSerializer::createDocumentReader(file(name), zelkcore::CRootSerializer::SM_Reader);
        ASSERT_TRUE(reader) << name;
        const std::shared_ptr<zelkcore::CXData> stored = reader->readDocumentThumbnail(file(name));
        ASSERT_TRUE(stored) << name << ": no thumbnail entry";
        QImage thumbnail;
        ASSERT_TRUE(thumbnail.loadFromData(static_cast<const uchar*>(stored->bytes()), int(stored->length()), "JPG"));
        EXPECT_EQ(thumbnail.size(), QSize(512, 512)) << name;
        // JPEG can shift colours a little, so up to one percent of the pixels may differ. An empty
        // plan is otherwise a white sheet.
        EXPECT_LT(differingShare(thumbnail, [](int, int) { return QColor(Qt::white); }), 0.01) << name;
    }
}

TEST_F(DocumentTest, savesCarryThumbnailsAndPreviewsOfTheProjectsRenders) {
    MyDocument* document = m_delegate.newDocument();
    furnish(*document->getProject());
    document->getProject()->setThumbnailMode(3);
    ASSERT_TRUE(saveAndWait(*document, file("furnished.qlzd")));
    auto reader = zelkcore::CRootSerializer::createDocumentReader(file("furnished.qlzd"),
                                                                  zelkcore::CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader);
    const std::shared_ptr<zelkcore::CXData> stored = reader->readDocumentThumbnail(file("furnished.qlzd"));
    ASSERT_TRUE(stored);
    QImage thumbnail;
    ASSERT_TRUE(thumbnail.loadFromData(static_cast<const uchar*>(stored->bytes()), int(stored->length()), "JPG"));
    EXPECT_EQ(thumbnail.size(), QSize(512, 512));
    // The picture is compared with its own first pixel. If it had one colour throughout, the share
    // would be near 0, whatever that colour was.
    const QColor first = thumbnail.pixelColor(0, 0);
    EXPECT_GT(differingShare(thumbnail, [&](int, int) { return first; }), 0.05) << "not one colour";

    // A package's preview page: the plan on white left, the 3D view right, neither blank.
    document->getProject()->setThumbnailMode(1);
    ASSERT_TRUE(saveAndWait(*document, file("furnished.qllo")));
    const std::string pdf = readAll(file("furnished.qllo/QuickLook/Preview.pdf"));
    const PdfPages page = readPdfPages(pdf.data(), pdf.size());
    ASSERT_EQ(page.count, 1);
    // The loops below read pixels at fixed places, so the size is asserted before they run.
    ASSERT_EQ(page.pixelWidth, 1024);
    ASSERT_EQ(page.pixelHeight, 512);
    long planInk = 0, viewVaried = 0;
    // The right half begins at x = 512, so (520, 4) lies near its upper left corner and serves as
    // the colour to compare the 3D view with.
    const uint32_t corner = page.rgbAt(520, 4);
    // Every fourth pixel in both directions is enough: that makes 128 x 128 = 16384 samples for
    // each half. More than 800 varied ones is about 5 percent of the 3D view.
    for (int y = 0; y < 512; y += 4)
        for (int x = 0; x < 512; x += 4) {
            // A sample counts as ink if it differs from white by more than the tolerance of 12,
            // which ignores faint traces of compression.
            planInk += !page.rgbNear(x, y, 0xffffffu, 12);
            viewVaried += !page.rgbNear(512 + x, y, corner, 40);
        }
    EXPECT_GT(planInk, 100) << "the plan half shows the storey";
    EXPECT_GT(viewVaried, 800) << "the 3D half is not one colour";
    EXPECT_TRUE(page.rgbNear(2, 2, 0xffffffu)) << "around the plan the page is white";
}

TEST_F(DocumentTest, withoutRendersTheSaveGoesOnWithoutPictures) {
    MyDocument* document = m_delegate.newDocument();
    furnish(*document->getProject());
    document->getProject()->setThumbnailMode(3);
    // A renderer that throws, and one that draws nothing (no engine, a render target refused),
    // both end without pictures.
    document->setThumbnailRenderer([](zelkcore::CProject&, int, const zelkcore::CXSize&) -> std::shared_ptr<zelkcore::CXImage> {
        // The save has to catch this exception and carry on, since a missing picture is no reason
        // to lose the user's work.
        throw std::runtime_error("no GL context");
    });
    ASSERT_TRUE(saveAndWait(*document, file("thrown.qllo")));
    // The pictures are left out entirely, so no empty file remains in the package that could pass
    // for a picture.
    EXPECT_FALSE(fs::exists(file("thrown.qllo/QuickLook/Preview.pdf")));
    EXPECT_FALSE(fs::exists(file("thrown.qllo/Icon.jpg")));
    document->setThumbnailRenderer(
        [](zelkcore::CProject&, int, const zelkcore::CXSize&) -> std::shared_ptr<zelkcore::CXImage> { return nullptr; });
    ASSERT_TRUE(saveAndWait(*document, file("refused.qlzd")));
    auto reader = zelkcore::CRootSerializer::createDocumentReader(file("refused.qlzd"),
                                                                  zelkcore::CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader);
    EXPECT_FALSE(reader->readDocumentThumbnail(file("refused.qlzd")));
    // The file without a thumbnail is still a complete document and opens as one.
    EXPECT_NE(m_delegate.openDocument(file("refused.qlzd")), nullptr);
}

// The quality is one setting for the application, so changing it has to reach the views of all
// open documents and not just the front one.
TEST_F(DocumentTest, aNewRenderQualityRedrawsEveryDocumentsView) {
    MyDocument* first = m_delegate.newDocument();
    MyDocument* second = m_delegate.newDocument();
    std::vector<zelkcore::CView3DResourcer*> views;
    for (MyDocument* document : {first, second}) {
        ASSERT_NE(document->getMainWindowController(), nullptr);
        zelkcore::CView3DResourcer* view = document->getMainWindowController()->get3DController();
        ASSERT_NE(view, nullptr);
        // Drawing once leaves the view up to date, so the need to redraw found below comes from
        // the change of quality.
        view->drawScene(false);
        views.push_back(view);
    }
    zelkcore::CSettings::getSingleton()->APSetRenderQuality(0);
    m_delegate.synchronizeRenderQuality();
    for (zelkcore::CView3DResourcer* view : views)
        EXPECT_TRUE(view->needsRedraw());
    // The setting outlives this test, so it is set to 2 again for whatever runs next.
    zelkcore::CSettings::getSingleton()->APSetRenderQuality(2);
}

} // namespace
} // namespace quillotest
