// The print dialog over a real project: the picture sources it finds, the previews that follow one
// per pass of the event loop, the layout it stores, the queued elevation it removes and the PDF it
// prints.
#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Undo/CUndoManager.h"
#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Printing/CPrintCollectionVisitor.h"
#include "Core/View3D/CUserCamera.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CWallConnector.h"
#include "Tests/Shell/ShellFixture.h"
#include "Tests/Support/PdfPages.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/App/IProgressSheetController.h"
#include "UI/Qt/App/MyDocument.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Printing/IMetricController.h"
#include "UI/Qt/Printing/IPrinterController.h"
#include "UI/Qt/Printing/IPrintingPanelController.h"
#include "UI/Qt/Printing/IPrintingPreviewCollectionView.h"
#include "UI/Qt/Printing/IPrintingViewController.h"
#include "UI/Qt/Printing/ISheetData.h"

#include <OgreCamera.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <QLineEdit>
#include <QPointer>
#include <QPrinterInfo>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

namespace quillotest {
namespace {

using namespace zelkcore;

// A room of four walls on the storey, `width` metres across; its walls.
std::vector<CWall*> addRoom(CProject& project, CBuildingStorey* storey, float width) {
    // The corners run round the room, so wall i goes from corner i to the next one: with a width
    // of 8, wall 0 spans (0,0) to (8,0) and wall 1 spans (8,0) to (8,3).
    const CXPoint corners[] = {{0, 0}, {width, 0}, {width, 3}, {0, 3}};
    const float scale = project.getViewContext(PLAN_VIEW)->getTargetScale();
    std::vector<CWall*> walls;
    for (int i = 0; i < 4; ++i) {
        // This smart pointer lasts for one pass of the loop, so the raw pointers returned to the
        // caller rely on the storey holding each wall once it has been added.
        CObjPointer<CWall> wall =
            CWall::createEmptyWall(storey, Ogre::Vector3(corners[i].x, corners[i].y, 0.0f), 2.5f, 0.3f);
        storey->addProduct(wall.get());
        // The wall is created from its start corner alone; this gives it its other end. The modulo
        // closes the loop, as wall 3 ends at corner 0.
        wall->moveXYControlTo(2, corners[(i + 1) % 4], false);
        wall->createRepresentation(PLAN_VIEW, scale);
        wall->updatePlanViewRepresentation();
        walls.push_back(wall.get());
    }
    // Connections are rebuilt once, after all four walls stand at their final ends, because the
    // last wall closes on the first.
    CWallConnector(CObjPointer<CBuildingStorey>(storey)).rebuildAllConnections(project.getCommands(false));
    return walls;
}

EVPrintingElement queued(const CProduct* product, int side) {
    EVPrintingElement element;
    // The queue entry gets an id of its own, apart from the wall's GUID copied below. Pictures of
    // elevations are looked up by the entry's id, never by the wall's.
    ZelkCreateGuid(&element.EVPrintingElementGuid);
    element.GUID = product->getGUID();
    element.contextCurSide = side;
    return element;
}

// Uses the same conversion as the sheets, so ids from the visitor, the previews and the sheets can
// be compared as plain text.
std::string text(const _GUID& guid) { return quillo::ISheetData::guidToString(guid).toStdString(); }

// Two furnished storeys and an empty one, two user cameras, and two queued elevations whose queue
// order is the reverse of the order the walk meets their walls.
struct PrintableProject {
    PrintableProject() : document(std::make_unique<quillo::MyDocument>()), project(*document->getProject()) {
        CBuilding* building = project.getCurrentBuilding();
        ground = project.getCurrentBuildingStorey();
        // The storeys above the current one start at 3 m and 6 m. The one at 6 m gets no walls,
        // which is what makes it the empty one.
        upper = building->createNewStorey(3.0f);
        empty = building->createNewStorey(6.0f);
        groundWalls = addRoom(project, ground, 8.0f);
        addRoom(project, upper, 5.0f);
        // Both cameras stand at the same place, so tests tell them apart by pointer, GUID or name
        // and not by position.
        for (const char* name : {"first", "second"}) {
            CObjPointer<CUserCamera> camera =
                CCamera::createUserCamera(project.getSite(), Ogre::Vector3(4.0f, -10.0f, 1.6f));
            camera->setCustomName(name);
            project.getSite()->addProduct(camera.get());
            cameras.push_back(camera.get());
        }
        // Wall 1 is queued before wall 0, so numbering by the walk instead of the queue would swap
        // the two titles. The checks are EXPECT because a fatal ASSERT cannot be used in a
        // constructor.
        EXPECT_TRUE(project.addEVPrintingElement(queued(groundWalls[1], 1), groundWalls[1]));
        EXPECT_TRUE(project.addEVPrintingElement(queued(groundWalls[0], 0), groundWalls[0]));
        // The rooms the walls close, found now rather than on the first redraw.
        project.getCommands(false)->updateAllRoomDatabasesIfRequired();
        // Delivers whatever was posted while building, ahead of the tests that count passes of the
        // event loop or compare the project's XML.
        QCoreApplication::processEvents();
    }

    // Must stay declared before the project reference, which is bound to what this document holds.
    // The raw storey, wall and camera pointers are likewise good only while the document lives.
    std::unique_ptr<quillo::MyDocument> document;
    CProject& project;
    CBuildingStorey* ground = nullptr;
    CBuildingStorey* upper = nullptr;
    CBuildingStorey* empty = nullptr;
    std::vector<CWall*> groundWalls;
    std::vector<CUserCamera*> cameras;
};

class PrintDialog : public ShellTest {};

TEST_F(PrintDialog, findsStoreysElevationsAndCamerasInTheOrderTheirPicturesAreMade) {
    PrintableProject fixture;
    CProject& project = fixture.project;
    CPrintCollectionVisitor visitor(&project, nullptr);
    visitor.collect();

    // Fatal, because the lines below index both entries.
    ASSERT_EQ(visitor.storeys().size(), 2u) << "the empty storey has no picture";
    EXPECT_EQ(visitor.storeys()[0].id, text(fixture.ground->getGUID()));
    EXPECT_EQ(visitor.storeys()[1].id, text(fixture.upper->getGUID()));
    // A storey's picture lists the storey itself as its first product.
    EXPECT_EQ(visitor.storeys()[0].products.front().get(), fixture.ground);

    // Numbered by the queue, whatever the walk met first.
    const std::vector<EVPrintingElement>& elements = project.getEVPrintingElements();
    ASSERT_EQ(visitor.panelHosts().size(), 2u);
    EXPECT_EQ(visitor.panelHosts()[0].id, text(elements[0].EVPrintingElementGuid));
    EXPECT_EQ(visitor.panelHosts()[0].title, "2D Elevation View 1");
    EXPECT_EQ(visitor.panelHosts()[0].product.get(), fixture.groundWalls[1]);
    EXPECT_EQ(visitor.panelHosts()[1].title, "2D Elevation View 2");
    EXPECT_EQ(visitor.findEVPrintingElementIndex(visitor.panelHosts()[1].id), 1);
    // An unknown id gives -1 and not 0, since 0 is the index of a real queue entry.
    EXPECT_EQ(visitor.findEVPrintingElementIndex("not an id"), -1);

    // User cameras first, the last met first, then the predefined ones with their fixed ids.
    ASSERT_GE(visitor.cameras().size(), 3u);
    EXPECT_EQ(visitor.cameras()[0].camera.get(), fixture.cameras[1]);
    EXPECT_EQ(visitor.cameras()[1].camera.get(), fixture.cameras[0]);
    EXPECT_EQ(visitor.cameras()[0].id, text(fixture.cameras[1]->getGUID()));
    // The two user cameras take indices 0 and 1, so everything from 2 on has to be predefined.
    // Their ids come from the camera's type and not from a GUID.
    for (size_t i = 2; i < visitor.cameras().size(); ++i) {
        const CCamera* camera = visitor.cameras()[i].camera.get();
        ASSERT_TRUE(camera->isPredefined());
        EXPECT_EQ(visitor.cameras()[i].id, CPrintCollectionVisitor::predefinedCameraId(camera->getCameraDefType()));
    }
    // The loop above calls the same function that it checks against, so it shows only that the two
    // agree. This literal pins one id itself, and a changed mapping fails here.
    EXPECT_EQ(CPrintCollectionVisitor::predefinedCameraId(6), "0VfSlIei6qIhZLDar_Z$AF");

    // Without a 3D view camera nothing matches it: the active position comes before the cameras.
    EXPECT_TRUE(visitor.activePositionIsOwnPicture());
    const std::vector<std::string> ids = visitor.allIds();
    // Ends at end() when the id is absent, hence the fatal check before the iterator is
    // dereferenced and stepped on to the first camera.
    const auto at = std::find(ids.begin(), ids.end(), CPrintCollectionVisitor::kActive3DPositionId);
    ASSERT_NE(at, ids.end());
    EXPECT_EQ(*(at + 1), visitor.cameras()[0].id);
    EXPECT_EQ(ids[0], visitor.storeys()[0].id);
    // The two storeys fill places 0 and 1, so the first elevation is at 2.
    EXPECT_EQ(ids[2], visitor.panelHosts()[0].id);
}

TEST_F(PrintDialog, aCameraMatchesTheViewOnlyWithinADegreeAndAMillimetre) {
    PrintableProject fixture;
    CProject& project = fixture.project;
    CUserCamera& camera = *fixture.cameras[0];
    // Turned away from the default so that the comparison is made against an orientation other
    // than identity.
    camera.orientTo(Ogre::Quaternion(Ogre::Degree(30), Ogre::Vector3::UNIT_Z));
    Ogre::SceneManager* manager = project.getOgreSceneManager();
    ASSERT_NE(manager, nullptr);
    // The scene manager owns this camera and the test destroys it by name of its pointer at the
    // end, after the last visitor that refers to it is done collecting.
    Ogre::Camera* engine = manager->createCamera("printMatch");
    manager->getRootSceneNode()->createChildSceneNode()->attachObject(engine);
    const CAxis2Placement& placement = camera.getPlacement();

    // Each row departs from the matching view in one respect only, so a failure names the
    // tolerance at fault. The shift is in metres along x: 0.0005 is half a millimetre and must
    // match, 0.002 is two and must not.
    struct Case {
        const char* what;
        float turnDegrees;
        float shift;
        float fovDegrees;
        bool orthographic;
        bool equal;
    } cases[] = {
        {"the same view", 0.0f, 0.0f, 0.0f, false, true},
        {"turned half a degree", 0.5f, 0.0f, 0.0f, false, true},
        {"turned two degrees", 2.0f, 0.0f, 0.0f, false, false},
        {"half a millimetre away", 0.0f, 0.0005f, 0.0f, false, true},
        {"two millimetres away", 0.0f, 0.002f, 0.0f, false, false},
        {"half a degree wider", 0.0f, 0.0f, 0.5f, false, true},
        {"two degrees wider", 0.0f, 0.0f, 2.0f, false, false},
        {"orthographic", 0.0f, 0.0f, 0.0f, true, false},
    };
    for (const Case& c : cases) {
        // The view is set up afresh for each row, so the departures do not add up. The turn is
        // multiplied on the right of the placement's direction, which applies it about the
        // camera's own z axis rather than the world's.
        project.setupViewParametersForCamera(engine, placement.getLocation() + Ogre::Vector3(c.shift, 0, 0),
                                             placement.getDirection() *
                                                 Ogre::Quaternion(Ogre::Degree(c.turnDegrees), Ogre::Vector3::UNIT_Z),
                                             camera.getCameraParameters(), true);
        // Comes after the set-up call, which would otherwise overwrite it. The stored angle is in
        // radians and the extra one in degrees; Ogre's angle types convert when they are added.
        engine->setFOVy(Ogre::Radian(camera.getCameraParameters().m_fovY) + Ogre::Degree(c.fovDegrees));
        // Only the last row does this, and nothing in the loop turns it back. The set-up call
        // after the loop has to restore the perspective, or the camera would not match there.
        if (c.orthographic)
            engine->setProjectionType(Ogre::PT_ORTHOGRAPHIC);
        EXPECT_EQ(CPrintCollectionVisitor::cameraEqualsEngineCamera(camera, *engine), c.equal) << c.what;
    }

    // A view through the camera is no picture of its own.
    project.setupViewParametersForCamera(engine, placement.getLocation(), placement.getDirection(),
                                         camera.getCameraParameters(), true);
    // This visitor is given the engine camera, unlike the one in the test before, so the view can
    // be matched against the project's cameras.
    CPrintCollectionVisitor visitor(&project, engine);
    visitor.collect();
    EXPECT_FALSE(visitor.activePositionIsOwnPicture());
    const std::vector<std::string> ids = visitor.allIds();
    // Checks the list as well as the flag: the id must be absent, not merely marked as a
    // duplicate.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), std::string(CPrintCollectionVisitor::kActive3DPositionId)), 0);
    manager->destroyCamera(engine);
}

// The dialog open over the project with its previews complete.
quillo::IPrintingPanelController* openDialog(quillo::MyDocument& document) {
    // Nobody deletes this pointer, because the dialog deletes itself once closed; callers
    // therefore hold it in a QPointer. Previews are made only as the event loop runs, so callers
    // pump events until previewsComplete() is true.
    auto* dialog = new quillo::IPrintingPanelController(&document);
    dialog->beginModalSheetForWindow(nullptr);
    return dialog;
}

TEST_F(PrintDialog, previewsArriveOnePerPassAndCancelStoresOnlyTheLayout) {
    PrintableProject fixture;
    CProject& project = fixture.project;
    // Taken before the dialog opens, to show at the end that nothing but the layout was changed.
    const std::string before = xmlOf(project);
    QPointer<quillo::IPrintingPanelController> dialog = openDialog(*fixture.document);
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->previews().empty()) << "the dialog is usable before any preview";
    // The first storey waits on the sheet as a placeholder.
    ASSERT_EQ(dialog->printingViewController().sheetAtIndex(0)->data().size(), 1u);

    size_t seen = 0;
    // The limit of 200 passes turns previews that never end into a failure instead of a hang.
    for (int pass = 0; pass < 200 && !dialog->previewsComplete(); ++pass) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // A pass may add nothing or one preview. With 2 seen before, 3 is accepted and 4 is not.
        EXPECT_LE(dialog->previews().size(), seen + 1) << "one preview per pass";
        seen = dialog->previews().size();
    }
    ASSERT_TRUE(dialog->previewsComplete());
    // Two storeys and two elevations make four at the least; the cameras come on top. Index 2
    // below is therefore the first elevation.
    ASSERT_GE(dialog->previews().size(), 4u);
    EXPECT_EQ(dialog->previews()[0].guid.toStdString(), text(fixture.ground->getGUID()));
    EXPECT_EQ(dialog->previews()[2].title, "2D Elevation View 1");
    EXPECT_TRUE(dialog->previews()[2].removable);
    // A queued elevation shows its drawing, not the placeholder of a picture still to come.
    const quillo::IPrintingImage& elevation = dialog->previews()[2].image;
    ASSERT_TRUE(elevation.isPdf());
    const QSizeF elevationSize = elevation.size();
    ASSERT_GT(elevationSize.width(), 1.0);
    // Drawn at twice its size on white, so that thin lines leave enough pixels to count and
    // untouched paper reads as 255.
    QImage drawn(elevationSize.toSize() * 2, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
        // The inner block ends the painter before the image's pixels are read.
        QPainter painter(&drawn);
        elevation.draw(painter, QRectF(QPointF(), QSizeF(drawn.size())), QRectF(QPointF(), elevationSize));
    }
    int ink = 0;
    // Each comparison adds 0 or 1, so the sum is the number of pixels darker than 160.
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            ink += qGray(drawn.pixel(x, y)) < 160;
    EXPECT_GT(ink, 20) << "the wall's outline is drawn";
    EXPECT_EQ(dialog->previewCollectionView()->count(), int(dialog->previews().size()));

    // Moving the placed storey and cancelling keeps the new layout and nothing else.
    quillo::IPrintingViewController& controller = dialog->printingViewController();
    // Moves the first placement of the first sheet; the stored location is compared with these
    // numbers after Cancel.
    controller.moveSheetData(0, 0, QPointF(40, 60));
    dialog->cancelButton()->click();
    QCoreApplication::processEvents();
    // Qt's processEvents() does not deliver deferred deletions, so they are sent explicitly.
    // Without this the dialog would still exist when the QPointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull()) << "the dialog deletes itself when it closes";
    const CPrintInfo& stored = project.getPrintInfo();
    ASSERT_EQ(stored.sheets.size(), 1u);
    ASSERT_EQ(stored.sheets[0].sheetData.size(), 1u);
    EXPECT_EQ(stored.sheets[0].sheetData[0].guid, fixture.ground->getGUID());
    EXPECT_FLOAT_EQ(stored.sheets[0].sheetData[0].location.x, 40.0f);
    EXPECT_TRUE(fixture.document->isDocumentEdited());
    // A copy by value, because `stored` is a reference and the next line replaces the project's
    // layout.
    CPrintInfo untouched = stored;
    // The XML from before the dialog was written with the project's initial, empty layout. Putting
    // an empty one back leaves any other change made by Cancel as the only possible difference.
    project.setPrintInfo(CPrintInfo());
    EXPECT_EQ(xmlOf(project), before) << "Cancel changed more than the layout";
    project.setPrintInfo(untouched);
}

// A camera that can never be rendered (no field of view) is tried a few passes, then shows the
// placeholder of a failed picture; the previews end and the other camera keeps its render.
TEST_F(PrintDialog, aCameraThatCannotBeRenderedEndsThePreviewsWithAFailedPicture) {
    PrintableProject fixture;
    // This is the camera listed first, as user cameras come last met first. The failure thus
    // precedes the other camera's render, which must still succeed.
    AdditionalCameraParameters blind = fixture.cameras[1]->getCameraParameters();
    blind.m_fovY = 0.0f;
    fixture.cameras[1]->setCameraParameters(blind);
    QPointer<quillo::IPrintingPanelController> dialog = openDialog(*fixture.document);
    for (int pass = 0; pass < 200 && !dialog->previewsComplete(); ++pass)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    ASSERT_TRUE(dialog->previewsComplete());
    // The map points into the dialog's own list of previews, so it is filled only once they are
    // complete and used while the dialog is open.
    std::map<std::string, const quillo::IPrintingPanelController::PreviewImage*> byId;
    for (const auto& preview : dialog->previews())
        byId[preview.guid.toStdString()] = &preview;
    for (const CUserCamera* camera : fixture.cameras) {
        SCOPED_TRACE(camera->getTitleName());
        // Fatal, because operator[] on a missing id would insert a null pointer that the next line
        // follows.
        ASSERT_TRUE(byId.count(text(camera->getGUID())));
        EXPECT_FALSE(byId[text(camera->getGUID())]->image.isNull());
    }
    // Draws any picture on the same small canvas, so pictures of different kinds and sizes can be
    // compared pixel by pixel. The painter is ended explicitly before the image is returned.
    const auto drawn = [](const quillo::IPrintingImage& image) {
        QImage out(128, 96, QImage::Format_ARGB32);
        out.fill(Qt::transparent);
        QPainter painter(&out);
        image.draw(painter, QRectF(0, 0, 128, 96), QRectF(QPointF(), image.size()));
        painter.end();
        return out;
    };
    // The size has the canvas's 4:3 shape: 512 x 384 shrinks by four to 128 x 96 without
    // distortion.
    const QImage placeholder =
        drawn(quillo::IPrintingViewController::createReplacementImageWithSize(QSizeF(512, 384), 1.0));
    EXPECT_TRUE(drawn(byId[text(fixture.cameras[1]->getGUID())]->image) == placeholder) << "the blind camera's preview";
    // Being non-null is not enough, since the placeholder is non-null too; only a difference from
    // it shows that a real render arrived.
    EXPECT_FALSE(drawn(byId[text(fixture.cameras[0]->getGUID())]->image) == placeholder) << "the other camera's render";
    dialog->cancelButton()->click();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(PrintDialog, removingAQueuedElevationIsOneUndoableStep) {
    PrintableProject fixture;
    CProject& project = fixture.project;
    const std::string path = file("queued.qlzd");
    ASSERT_TRUE(saveAndWait(*fixture.document, path));
    // The reference for the comparison after undo, taken while both elevations are still queued.
    const std::string saved = xmlOf(project);
    const CPrintInfo layoutBefore = project.getPrintInfo();
    // The fixture's own edits are no step of the user's.
    CUndoManager* undo = project.getCommands(true)->getUndoManager();
    // With the history emptied here, a step found after the dialog closes can only have come from
    // the dialog, and a single undo has to bring the elevation back.
    undo->removeAllActions();
    // Copied by value, as the entry it comes from is about to be removed.
    const _GUID removedId = project.getEVPrintingElements()[0].EVPrintingElementGuid;

    QPointer<quillo::IPrintingPanelController> dialog = openDialog(*fixture.document);
    while (!dialog->previewsComplete())
        QCoreApplication::processEvents();
    const QString id = quillo::ISheetData::guidToString(removedId);
    EXPECT_TRUE(dialog->canDeletePreviewImage(id));
    // Only queued elevations can be deleted from the previews; a storey's picture belongs to the
    // model and stays.
    EXPECT_FALSE(dialog->canDeletePreviewImage(quillo::ISheetData::guidToString(fixture.ground->getGUID())));
    quillo::IPrintingViewController& controller = dialog->printingViewController();
    // Puts the elevation on a sheet first, so that its removal has a placement to clear.
    controller.addToSheet(0, dialog->imageByGuid(id), QPointF(10, 10), removedId, false);
    EXPECT_FALSE(dialog->deleteEVPreviewFromCollectionView()) << "nothing selected";
    // Finds the row by the id stored in the item, not by its position. Deletion acts on the view's
    // current row, which is why it was refused a moment ago.
    for (int row = 0; row < dialog->previewCollectionView()->count(); ++row)
        if (dialog->previewCollectionView()->item(row)->data(quillo::IPrintingPreviewCollectionView::kGuidRole) == id)
            dialog->previewCollectionView()->setCurrentRow(row);
    ASSERT_TRUE(dialog->deleteEVPreviewFromCollectionView());
    EXPECT_EQ(project.getEVPrintingElements().size(), 1u);
    EXPECT_FALSE(controller.getAllUsedGuids().count(id)) << "its placements leave every sheet";
    EXPECT_TRUE(dialog->imageByGuid(id).isNull());
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Closing the dialog stores the layout but must leave the removal as the step on top.
    ASSERT_TRUE(undo->canUndo());
    EXPECT_STREQ(undo->undoActionName(), "Remove Elevation from Printing");
    undo->undo();
    ASSERT_EQ(project.getEVPrintingElements().size(), 2u);
    // The entry returns with its old id and at its old place in the queue, so the numbers in the
    // elevation titles are the same as before.
    EXPECT_TRUE(project.getEVPrintingElements()[0].EVPrintingElementGuid == removedId);
    // The layout was stored on closing; with it put back, the document is the saved one again.
    project.setPrintInfo(layoutBefore);
    EXPECT_EQ(xmlOf(project), saved);
    undo->redo();
    EXPECT_EQ(project.getEVPrintingElements().size(), 1u);
}

TEST_F(PrintDialog, printsTheTouchedPagesToPdfAndReportsAnUnwritableFile) {
    PrintableProject fixture;
    CProject& project = fixture.project;
    CPrintInfo paper;
    // The page size is in millimetres but the margins are in points: 36 of 72 to the inch is half
    // an inch, or 12.7 mm.
    paper.pageSize = {210.0f, 297.0f};
    paper.margins = {36.0f, 36.0f, 36.0f, 36.0f};
    project.setPrintInfo(paper);
    QPointer<quillo::IPrintingPanelController> dialog = openDialog(*fixture.document);
    while (!dialog->previewsComplete())
        QCoreApplication::processEvents();
    quillo::IPrintingViewController& controller = dialog->printingViewController();
    // A second sheet with a picture touches one more page.
    controller.addSheet();
    const QString upperId = quillo::ISheetData::guidToString(fixture.upper->getGUID());
    controller.addToSheet(1, dialog->imageByGuid(upperId), QPointF(20, 20), fixture.upper->getGUID(), false);

    // The folder in this path is never created, so the file cannot be opened for writing.
    QPrinter nowhere(QPrinter::HighResolution);
    nowhere.setOutputFormat(QPrinter::PdfFormat);
    nowhere.setOutputFileName(QString::fromStdString(file("missing/folder/out.pdf")));
    EXPECT_FALSE(dialog->printWithPrinter(nowhere));
    // Both the sheet the dialog opened with and the one added above must survive, because the next
    // print uses them.
    EXPECT_EQ(controller.numberOfSheets(), 2u) << "a failed print keeps the layout";

    const std::string pdf = file("out.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    ASSERT_TRUE(dialog->printWithPrinter(printer));
    QProcess info;
    // Needs Poppler's command line tools on the search path. The wait also returns false when the
    // program could not be started, so a missing tool fails the assertion.
    info.start("pdfinfo", {QString::fromStdString(pdf)});
    ASSERT_TRUE(info.waitForFinished(20000));
    const QString report = QString::fromUtf8(info.readAllStandardOutput());
    // The newline in the pattern keeps a count such as 20 from passing as 2.
    EXPECT_TRUE(report.contains(QRegularExpression("Pages:\\s+2\\n"))) << report.toStdString();
    QProcess raster;
    // Rasters from page 2 on at 72 dots per inch, one pixel to a point. The tool appends the page
    // number to the given prefix, which gives the page-2.png read below.
    raster.start("pdftoppm", {"-r", "72", "-png", "-f", "2", QString::fromStdString(pdf), QString::fromStdString(file("page"))});
    ASSERT_TRUE(raster.waitForFinished(20000));
    const QImage second(QString::fromStdString(file("page-2.png")));
    ASSERT_FALSE(second.isNull());
    bool dark = false;
    // Stops at the first dark pixel; one is enough to tell a printed page from a blank one.
    for (int y = 0; y < second.height() && !dark; ++y)
        for (int x = 0; x < second.width() && !dark; ++x)
            dark = qGray(second.pixel(x, y)) < 128;
    EXPECT_TRUE(dark) << "the upper storey's plan prints on the second sheet";
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A one-storey house never printed, at 1:50 spread over several pages; "Fit to Page" names the
// largest whole scale at which its plan fits one page, and the PDF has that one page, with the
// paper's margins left white.
TEST_F(PrintDialog, fitToPageNamesTheLargestScaleThatFitsAndPrintsOnePageWithinTheMargins) {
    ASSERT_TRUE(QPrinterInfo::availablePrinterNames().isEmpty()) << "the margins below are those of a file";
    quillo::MyDocument document;
    // At 1:50 a 12 m wall is 240 mm long on paper, more than the 190 mm that an upright A4 sheet
    // leaves between margins of 10 mm.
    addRoom(*document.getProject(), document.getProject()->getCurrentBuildingStorey(), 12.0f);
    QCoreApplication::processEvents();
    QPointer<quillo::IPrintingPanelController> dialog = openDialog(document);
    while (!dialog->previewsComplete())
        QCoreApplication::processEvents();
    quillo::IPrintingViewController& controller = dialog->printingViewController();
    // Ten millimetres in points: 10 * 72 / 25.4 is about 28.35.
    const double tenMm = 10 * 72 / 25.4;
    const CPrintInfo::Margins margins = controller.marginValues();
    for (const float margin : {margins.left, margins.right, margins.top, margins.bottom})
        EXPECT_NEAR(margin, tenMm, 0.01);

    // The controls are found by object name, so renaming one in the dialog breaks this test. A
    // missing one comes back null and is caught by the assertion below.
    auto* scales = dialog->findChild<QComboBox*>("PrintScale");
    auto* nominator = dialog->findChild<QLineEdit*>("PrintScaleNominator");
    auto* denominator = dialog->findChild<QLineEdit*>("PrintScaleDenominator");
    auto* custom = dialog->findChild<QRadioButton*>("PrintCustomScale");
    auto* fit = dialog->findChild<QPushButton*>("PrintFitToPage");
    ASSERT_TRUE(scales && nominator && denominator && custom && fit);
    // The entries are identified by their item data; the value 3 is confirmed as 1:50 by the scale
    // of 0.02 checked further down. findData() gives -1 when there is no such entry.
    const int fiftieth = scales->findData(3);
    ASSERT_GE(fiftieth, 0);
    scales->setFocus();
    // Steps with the arrow keys as a user would, because setting the index from code does not emit
    // the box's activated signal. The assertion on the index ends the loop if a key press has no
    // effect.
    while (scales->currentIndex() != fiftieth) {
        const int before = scales->currentIndex();
        QTest::keyClick(scales, before < fiftieth ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_NE(scales->currentIndex(), before);
    }
    ASSERT_EQ(controller.sheetAtIndex(0)->scaleInfo().predefinedScale, 0.02f);
    EXPECT_GT(controller.printingPages().size(), 1u) << "at 1:50 the plan is cut over pages";

    QTest::mouseClick(fit, Qt::LeftButton);
    EXPECT_TRUE(custom->isChecked());
    EXPECT_FALSE(scales->isEnabled());
    EXPECT_EQ(nominator->text().toStdString(), "1");
    bool whole = false;
    // The flag stays false for text such as "63.5", so a fractional scale is rejected.
    const int n = denominator->text().toInt(&whole);
    // The plan did not fit at 1:50, so the fitted denominator must be greater. This also keeps n -
    // 1 below from being zero.
    ASSERT_TRUE(whole && n > 50) << denominator->text().toStdString();
    ASSERT_EQ(controller.printingPages().size(), 1u);
    const quillo::ISheetData& plan = controller.sheetAtIndex(0)->data().at(0);
    const QSizeF printable = controller.printablePageSize();
    EXPECT_TRUE(QRectF(QPointF(), printable).contains(QRectF(plan.location(), plan.size())));
    // The plan's size at the next larger whole scale: if n were 64, going to 1:63 enlarges it by
    // 64/63, about 1.6 percent. One side overflowing is enough to prove that n is the smallest
    // denominator that fits.
    const QSizeF larger = plan.size() * (double(n) / (n - 1));
    EXPECT_TRUE(larger.width() > printable.width() || larger.height() > printable.height())
        << "1:" << n - 1 << " would fit too";

    const std::string pdf = file("fitted.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    ASSERT_TRUE(dialog->printWithPrinter(printer));
    const std::string bytes = readAll(pdf);
    const PdfPages pages = readPdfPages(bytes.data(), bytes.size());
    EXPECT_EQ(pages.count, 1);
    ASSERT_GT(pages.pixelWidth, 2 * tenMm);
    // The margins in points are used directly as pixels. On a page 595 pixels wide the rectangle
    // runs from column 27 to 566, which leaves a pixel of tolerance at the left and top for
    // rounding and smoothed edges.
    const QRect inside =
        QRect(0, 0, pages.pixelWidth, pages.pixelHeight).adjusted(int(tenMm) - 1, int(tenMm) - 1, -int(tenMm), -int(tenMm));
    // Each dark pixel is counted once, in one of the two: the conditional below picks which
    // variable is incremented.
    int dark = 0, outside = 0;
    for (int y = 0; y < pages.pixelHeight; ++y)
        for (int x = 0; x < pages.pixelWidth; ++x)
            // Paper left blank is transparent.
            if (qAlpha(pages.pixels[size_t(y) * size_t(pages.pixelWidth) + size_t(x)]) > 128 &&
                qGray(pages.rgbAt(x, y)) < 128)
                ++(inside.contains(x, y) ? dark : outside);
    EXPECT_GT(dark, 100) << "the plan is printed";
    EXPECT_EQ(outside, 0) << "nothing in the margins";
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(PrintDialog, cameraRendersRunUnderTheWindowsProgressSheetThatCanStopThePrint) {
    // Created through the delegate because the test needs the document's main window, whose
    // progress sheet the print uses.
    quillo::MyDocument* document = m_delegate.newDocument();
    CProject& project = *document->getProject();
    CObjPointer<CUserCamera> camera = CCamera::createUserCamera(project.getSite(), Ogre::Vector3(4.0f, -10.0f, 1.6f));
    camera->setCustomName("placed");
    project.getSite()->addProduct(camera.get());
    QPointer<quillo::IPrintingPanelController> dialog = openDialog(*document);
    while (!dialog->previewsComplete())
        QCoreApplication::processEvents();
    quillo::IPrintingViewController& controller = dialog->printingViewController();
    const QString id = quillo::ISheetData::guidToString(camera->getGUID());
    ASSERT_FALSE(dialog->imageByGuid(id).isNull());
    // Places the camera's picture on the sheet, so that printing has a camera to render. The
    // project has no walls.
    controller.addToSheet(0, dialog->imageByGuid(id), QPointF(20, 20), camera->getGUID(), false);
    quillo::IProgressSheetController* sheet = document->getMainWindowController()->getProgressController();

    // Stopped on the sheet after the render: nothing is printed and no failure is told.
    const std::string stopped = file("stopped.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(stopped));
    bool sheetWasUp = false;
    // Armed before the print because that call does not return until it is done. A zero timer
    // fires when events are next processed, which has to be inside the print, while the sheet is
    // up; sheetWasUp records that it was.
    QTimer::singleShot(0, [&] {
        sheetWasUp = sheet->isSheetUp();
        sheet->cancelClicked();
    });
    EXPECT_FALSE(dialog->printWithPrinter(printer));
    EXPECT_TRUE(sheetWasUp) << "the render ran under the sheet";
    // The print returns false for a failure and for a stop alike; this flag tells them apart.
    EXPECT_TRUE(dialog->wasCanceled());
    EXPECT_FALSE(sheet->isSheetUp());
    EXPECT_FALSE(std::filesystem::exists(stopped));

    // Not stopped: the page prints and the sheet is gone.
    const std::string printed = file("printed.pdf");
    QPrinter again(QPrinter::HighResolution);
    again.setOutputFormat(QPrinter::PdfFormat);
    again.setOutputFileName(QString::fromStdString(printed));
    ASSERT_TRUE(dialog->printWithPrinter(again));
    // The flag from the stopped print must have been cleared by the new one.
    EXPECT_FALSE(dialog->wasCanceled());
    EXPECT_FALSE(sheet->isSheetUp());
    EXPECT_TRUE(std::filesystem::exists(printed));
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(PrintDialog, theHelpButtonOpensThePrintingHelp) {
    std::vector<QUrl> opened;
    // Catches the address instead of opening a browser, and returns true to report it as opened.
    // The opener is static, shared by the whole program.
    quillo::IAppDelegate::setUrlOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    PrintableProject fixture;
    QPointer<quillo::IPrintingPanelController> dialog = openDialog(*fixture.document);
    ASSERT_TRUE(dialog->helpButton());
    dialog->helpButton()->click();
    // Cleared before the results are checked, because the opener holds a reference to the local
    // vector.
    quillo::IAppDelegate::setUrlOpener({});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].fragment().toStdString(), "project_printing_html");
    EXPECT_EQ(opened[0].fileName().toStdString(), "printing.html");
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// --- Printer and paper ---

CPrintInfo paperOf(float width, float height, CPrintInfo::Margins margins = {}) {
    CPrintInfo info;
    // Width and height in millimetres, in that order; a page wider than it is tall is lying.
    info.pageSize = {width, height};
    info.margins = margins;
    return info;
}

TEST_F(PrintDialog, storedPapersOpenAsTheBuiltInPaperTheyMatchOrAsACustomSize) {
    // No printer is installed here: the built-in list and "Any Printer".
    ASSERT_TRUE(QPrinterInfo::availablePrinterNames().isEmpty());
    EXPECT_EQ(quillo::IPrinterController::printerNames(), QStringList{"Any Printer"});
    quillo::IMetricController units;
    units.initialize(MILLIMETERS);
    // Sides are matched to A4 in either orientation with a small tolerance: 297.3 is 0.3 mm off
    // and still matches, 297.6 is 0.6 mm off and becomes a custom size. A zero or NaN side falls
    // back to A4 instead of a custom size.
    struct Case {
        float width, height;
        const char* shown;
    } cases[] = {
        {210.0f, 297.0f, "A4"},
        {297.3f, 210.2f, "A4"},
        {297.6f, 210.0f, "Custom page size"},
        {216.0f, 279.0f, "US Letter"},
        {0.0f, 297.0f, "A4"},
        {std::nanf(""), 100.0f, "A4"},
    };
    for (const Case& c : cases) {
        quillo::IPrinterController printer;
        printer.initializeWithMetricController(&units, paperOf(c.width, c.height));
        EXPECT_EQ(printer.selectedPaperName().toStdString(), c.shown) << c.width << " x " << c.height;
    }
    quillo::IPrinterController printer;
    printer.initializeWithMetricController(&units, paperOf(297.3f, 210.2f));
    // The stored size is wider than tall, so it is A4 lying even though it is shown under the same
    // name.
    EXPECT_TRUE(printer.isLandscape());
    CPrintInfo saved;
    printer.initPrintInfoForSave(&saved);
    EXPECT_EQ(saved.printerName, "") << "no printer is stored as none";
    EXPECT_FALSE(saved.customPageSizeMode);
    // Choosing A3 keeps the paper lying.
    ASSERT_TRUE(printer.selectPaper(0));
    // A3 is 297 x 420 mm, so lying it is 420 wide. The tight tolerance shows that the exact
    // built-in size is used.
    EXPECT_NEAR(printer.paperSizeInMm().width(), 420.0, 1e-6);
}

TEST_F(PrintDialog, thePrinterSettingsItemStartsTheDesktopProgramAndKeepsThePrinter) {
    // A stand-in for the desktop's program, first on the search path, that tells it ran.
    const std::string bin = file("bin"), marker = file("started");
    std::filesystem::create_directories(bin);
    const std::string program = bin + "/system-config-printer";
    // The script writes its number of arguments to the marker. The stream is a temporary that
    // closes at the end of this statement, so the file is complete and no longer open for writing
    // when it is run.
    std::ofstream(program) << "#!/bin/sh\necho \"$#\" > '" << marker << "'\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    // Kept so that the environment, which the whole process shares, can be restored at the end.
    const QByteArray searchPath = qgetenv("PATH");
    // Put in front of the existing path, so this program is found before one that is installed.
    qputenv("PATH", QByteArray::fromStdString(bin) + ":" + searchPath);
    quillo::IMetricController units;
    units.initialize(MILLIMETERS);
    {
        quillo::IPrinterController printer;
        printer.initializeWithMetricController(&units, paperOf(210.0f, 297.0f));
        // Created without a parent, so the test owns the widget. Declared after the controller, it
        // is destroyed before it.
        std::unique_ptr<QWidget> controls(printer.createControls(nullptr));
        auto* menu = controls->findChild<QComboBox*>("printerNames");
        ASSERT_TRUE(menu);
        ASSERT_EQ(menu->count(), 3) << "the printer, a separator and the settings";
        EXPECT_EQ(menu->itemText(2).toStdString(), "Printer And Faxes Preferences...");
        menu->setCurrentIndex(2);
        // Qt emits this signal only for a choice made by the user, not for setCurrentIndex(), so
        // the test sends it itself.
        emit menu->activated(2);
        EXPECT_EQ(menu->currentIndex(), 0) << "the printer chosen before stays";
        EXPECT_EQ(printer.printerName(), "Any Printer");
        // The program runs as a separate process, so its marker is waited for, up to ten seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(marker); }, 10000));
        std::ifstream in(marker);
        std::string arguments;
        std::getline(in, arguments);
        EXPECT_EQ(arguments, "0") << "started with no arguments";
    }
    // Without the program the item is not offered.
    const std::string nothing = file("nothing");
    std::filesystem::create_directories(nothing);
    // Replaces the path altogether with an empty folder, so that an installed copy cannot be found
    // either.
    qputenv("PATH", QByteArray::fromStdString(nothing));
    {
        quillo::IPrinterController printer;
        printer.initializeWithMetricController(&units, paperOf(210.0f, 297.0f));
        std::unique_ptr<QWidget> controls(printer.createControls(nullptr));
        // The separator goes together with the settings item, leaving only the printer.
        EXPECT_EQ(controls->findChild<QComboBox*>("printerNames")->count(), 1);
        EXPECT_FALSE(quillo::IPrinterController::openPrinterPreferences());
    }
    qputenv("PATH", searchPath);
}

TEST_F(PrintDialog, marginsThatLeaveNoPrintablePaperAreRefusedAndOthersClamped) {
    quillo::IMetricController units;
    units.initialize(MILLIMETERS);
    const double mm = 72.0 / 25.4;
    quillo::IPrinterController printer;
    // Margins are given as left, right, top, bottom and in points, while the paper is in
    // millimetres: 80 mm wide with 40 mm taken on the right.
    printer.initializeWithMetricController(&units, paperOf(80.0f, 120.0f, {0.0f, float(40 * mm), 0.0f, 0.0f}));
    EXPECT_EQ(printer.selectedPaperName().toStdString(), "Custom page size");
    // 45 mm plus the 40 mm on the right is 85 mm, more than the 80 mm of paper, so it is refused.
    // The 30 mm tried next makes 70 mm and leaves 10 mm to print on.
    EXPECT_FALSE(printer.setMargin(quillo::IPrinterController::kLeft, 45 * mm));
    EXPECT_EQ(printer.margin(quillo::IPrinterController::kLeft), 0.0) << "the old left margin stays";
    EXPECT_TRUE(printer.setMargin(quillo::IPrinterController::kLeft, 30 * mm));
    // NaN is refused outright, whereas a negative number is accepted and clamped.
    EXPECT_FALSE(printer.setMargin(quillo::IPrinterController::kTop, std::nan("")));
    EXPECT_TRUE(printer.setMargin(quillo::IPrinterController::kTop, -5.0));
    EXPECT_EQ(printer.margin(quillo::IPrinterController::kTop), 0.0) << "clamped to the minimum";
    EXPECT_TRUE(printer.setMargin(quillo::IPrinterController::kBottom, 500.0));
    EXPECT_NEAR(printer.margin(quillo::IPrinterController::kBottom), 2 * 72.0, 0.01) << "at most two inches";

    // A custom size must be positive and wider than the margins across it.
    EXPECT_FALSE(printer.setCustomPageSize(0.0, 100.0));
    // The left and right margins now take 30 + 40 = 70 mm. A width of 60 mm is therefore refused
    // and the 90 mm used further down is accepted.
    EXPECT_FALSE(printer.setCustomPageSize(60.0, 100.0));
    EXPECT_FALSE(printer.isValidCustomSideText("0", true));
    EXPECT_FALSE(printer.isValidCustomSideText("abc", true));
    // The text may carry its unit.
    EXPECT_TRUE(printer.isValidCustomSideText("90 mm", true));
    EXPECT_TRUE(printer.setCustomPageSize(90.0, 100.0));

    // Stored margins that are not numbers open at 0; a stored margin below the printer's minimum
    // opens at it.
    quillo::IPrinterController damaged;
    // One damaged value for each way to go wrong: NaN on the left, a negative on the right, and a
    // top margin far larger than the paper, which must still leave a positive printable height.
    // The bottom margin of 10 is valid.
    damaged.initializeWithMetricController(&units, paperOf(210.0f, 297.0f, {std::nanf(""), -3.0f, 1e9f, 10.0f}));
    EXPECT_EQ(damaged.margin(quillo::IPrinterController::kLeft), 0.0);
    EXPECT_EQ(damaged.margin(quillo::IPrinterController::kRight), 0.0);
    EXPECT_GT(damaged.printablePageSize().height(), 0.0);
    // Raises margins that are already set: the left goes from 0 to 12 and the bottom from 10 to
    // 12.
    damaged.setMinMarginValues({12.0f, 12.0f, 12.0f, 12.0f});
    EXPECT_EQ(damaged.margin(quillo::IPrinterController::kLeft), 12.0);
    EXPECT_EQ(damaged.margin(quillo::IPrinterController::kBottom), 12.0);
}

TEST_F(PrintDialog, aProjectInFeetShowsInchesInTenthsAndOneInCentimetresShowsMillimetres) {
    struct Case {
        EMetric metric;
        const char* suffix;
        double step;
    } cases[] = {{FEET_INCHES_FRACTIONAL, " in", 0.1}, {CENTIMETERS, " mm", 2.0}};
    for (const Case& c : cases) {
        quillo::IMetricController units;
        units.initialize(c.metric);
        quillo::IPrinterController printer;
        // The parent owns the controls and is declared after the controller, so the widgets are
        // destroyed first.
        QWidget parent;
        // Here the controls are created before the controller is initialised, the reverse of the
        // tests above, so initialising must also update widgets that already exist.
        QWidget* controls = printer.createControls(&parent);
        printer.initializeWithMetricController(&units, paperOf(216.0f, 279.0f, {36.0f, 36.0f, 36.0f, 36.0f}));
        auto* left = controls->findChild<QDoubleSpinBox*>("leftMargin");
        ASSERT_NE(left, nullptr);
        EXPECT_EQ(left->suffix().toStdString(), c.suffix);
        EXPECT_DOUBLE_EQ(left->singleStep(), c.step);
        // The margin of 36 points is 0.5 inch, and the paper's 216 mm are 8.504 inches, shown as
        // 8.5 with one decimal.
        if (c.metric == FEET_INCHES_FRACTIONAL) {
            EXPECT_EQ(left->decimals(), 1);
            EXPECT_DOUBLE_EQ(left->value(), 0.5);
            EXPECT_EQ(controls->findChild<QLineEdit*>("customWidth")->text().toStdString(), "8.5 in");
        }
    }
}

} // namespace
} // namespace quillotest
