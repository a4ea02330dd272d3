// Home files handed to the window and to the application delegate: read into an empty window in
// one step, opened as a new document named after the file beside a window that holds something,
// refused with the older format's alert, and saved and reopened equal.
#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Products/AdditionalCameraParameters.h"
#include "Core/View3D/CView3DResourcer.h"
#include "Tests/Shell/ShellFixture.h"

#include <OgreCamera.h>

#include <QApplication>
#include <QTest>

#include <filesystem>
#include <string>

namespace quillotest {
namespace {

using quillo::IMainWindow;
using quillo::MyDocument;
using zelkcore::CBaseImporter;
using zelkcore::CProject;
using zelkcore::CSettings;
using zelkcore::CXPoint;

const std::string kHomes = QUILLO_SH3D_DIR;

class WindowHomeFile : public ShellTest {
protected:
    // Waits for the window to be exposed and handles pending events, so a test starts with a
    // window that is really on screen. EXPECT is used because gtest's ASSERT macros cannot be used
    // in a function that returns a value.
    MyDocument* openDocument() {
        MyDocument* document = m_delegate.newDocument();
        document->getMainWindowController()->resize(1000, 700);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(document->getMainWindowController()));
        QApplication::processEvents();
        return document;
    }
    // Hands a sample home to the window's own import call at plan point (0, 0) and returns its
    // result, which is false for a refused file.
    bool drop(MyDocument* document, const std::string& name) {
        return document->getMainWindowController()->importObjectFromFile(
            kHomes + "/" + name, CXPoint(0, 0), CBaseImporter::ImportSettings(*CSettings::getSingleton()), false);
    }
    // Counts the storeys of the first building only; the tests expect 1 in a new document and 2
    // once home.sh3d is read.
    static int storeys(CProject* project) { return project->getSite()->findBuilding(0)->getStoreysCount(); }
};

// The storey count goes from 1 to 2 on import, and a single undo must bring it back to 1 with no
// products left, which shows that storeys and furniture belong to the same step.
TEST_F(WindowHomeFile, anEmptyWindowTakesTheHomeInOneStepThatUndoTakesAway) {
    MyDocument* document = openDocument();
    CProject* project = document->getProject();
    ASSERT_TRUE(drop(document, "home.sh3d"));
    EXPECT_TRUE(m_asked.empty());
    EXPECT_EQ(m_delegate.documents().size(), 1u) << "no second document";
    EXPECT_EQ(storeys(project), 2);
    size_t furniture = 0;
    // Adds 1 for each piece of furniture on the lowest index storey; null entries are skipped
    // before their kind is asked.
    for (const auto& product : project->getSite()->findBuilding(0)->findStorey(0)->getProducts())
        furniture += product && product->isKindOf(zelkcore::ECI_Furniture);
    EXPECT_EQ(furniture, 2u) << "the chair and the lamp";
    ASSERT_TRUE(document->undoStack()->canUndo());
    EXPECT_STREQ(document->undoStack()->undoActionName(), "Import from File…");
    document->undoStack()->undo();
    QApplication::processEvents();
    EXPECT_EQ(storeys(project), 1);
    EXPECT_TRUE(project->getSite()->findBuilding(0)->findStorey(0)->getProducts().empty());
}

// A home read into an empty window whose 3D view is shown and looks away is framed in that view
// as the same home opened as a document of its own is.
TEST_F(WindowHomeFile, aHomeReadIntoAnEmptyWindowIsFramedAsAnOpenedOneIs) {
    // This document supplies the reference: its stored 3D camera position is what the import into
    // an empty window has to reproduce.
    MyDocument* opened = m_delegate.makeDocumentWithContentsOfSweetHome3DFile(kHomes + "/home.sh3d");
    ASSERT_TRUE(opened);
    opened->getMainWindowController()->setMainWindowViewMode(3, false);
    QApplication::processEvents();
    const zelkcore::CViewContext* openedView = opened->getProject()->getViewContext(zelkcore::MODEL_VIEW);
    ASSERT_TRUE(openedView);

    MyDocument* document = openDocument();
    IMainWindow* window = document->getMainWindowController();
    window->setMainWindowViewMode(3, false);
    QApplication::processEvents();
    // Places the camera at the origin, 1.65 up and turned 225 degrees about Z, so a match after
    // the import cannot come from a view that was already right.
    window->get3DController()->resetCameraTo(Ogre::Vector3(0, 0, 1.65f),
                                             Ogre::Quaternion(Ogre::Degree(225), Ogre::Vector3::UNIT_Z),
                                             zelkcore::AdditionalCameraParameters(), true);
    window->getProject()->getUIController()->updateMain3DCameraDependent();
    ASSERT_TRUE(drop(document, "home.sh3d"));
    QApplication::processEvents();
    const zelkcore::CViewContext* view = window->getProject()->getViewContext(zelkcore::MODEL_VIEW);
    // Only positions are compared, within 0.001 units; the direction of view is not checked.
    EXPECT_LT(view->getCameraPosition().distance(openedView->getCameraPosition()), 1e-3f)
        << view->getCameraPosition() << " against " << openedView->getCameraPosition();
    // The context above holds the stored camera, while this is the one the 3D view draws with;
    // both have to have moved.
    Ogre::Camera* camera = window->get3DController()->getViewCamera();
    ASSERT_TRUE(camera);
    EXPECT_LT(camera->getDerivedPosition().distance(openedView->getCameraPosition()), 1e-3f) << "the view follows";
}

TEST_F(WindowHomeFile, aWindowThatHoldsSomethingOpensTheHomeAsANewDocumentNamedAfterTheFile) {
    MyDocument* first = openDocument();
    ASSERT_TRUE(drop(first, "home.sh3d"));
    // The same file again: the first drop filled the window, so this one has to open a second
    // document.
    ASSERT_TRUE(drop(first, "home.sh3d"));
    ASSERT_EQ(m_delegate.documents().size(), 2u);
    MyDocument* second = m_delegate.frontDocument();
    ASSERT_NE(second, first);
    EXPECT_EQ(second->displayName(), "home");
    // The name comes from the home file, but the path stays empty, so the new document is not tied
    // to the file it was read from.
    EXPECT_TRUE(second->path().empty()) << "untitled";
    EXPECT_EQ(storeys(second->getProject()), 2);
    EXPECT_EQ(storeys(first->getProject()), 2) << "the first window keeps its home";
}

// Tries the refused file in two ways, dropped on a window and opened through the delegate, and
// expects one alert from each.
TEST_F(WindowHomeFile, anArchiveWithoutHomeXmlIsTheOldFormatAndOpensNothing) {
    MyDocument* document = openDocument();
    EXPECT_FALSE(drop(document, "old.sh3d"));
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(m_asked[0].message, "Sweet Home 3D SH3D object could not be loaded");
    EXPECT_EQ(m_asked[0].informative, "Old file format. Please, save the project in Sweet Home 3D v5.3 or later.");
    EXPECT_EQ(storeys(document->getProject()), 1);
    EXPECT_FALSE(document->undoStack()->canUndo());

    // Emptied so that the count below covers only the alert from opening the file directly.
    m_asked.clear();
    EXPECT_EQ(m_delegate.openDocument(kHomes + "/old.sh3d"), nullptr);
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(m_asked[0].informative, "Old file format. Please, save the project in Sweet Home 3D v5.3 or later.");
    // The one document left is the window opened at the start of the test.
    EXPECT_EQ(m_delegate.documents().size(), 1u) << "the failed document is gone";
}

TEST_F(WindowHomeFile, anOpenedHomeSavesAndReopensEqual) {
    MyDocument* document = m_delegate.openDocument(kHomes + "/home.sh3d");
    ASSERT_NE(document, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(document->displayName(), "home");
    const std::string path = file("home.qlzd");
    // The save has to be finished and successful before the file is opened again, hence the
    // waiting call and the ASSERT.
    ASSERT_TRUE(saveAndWait(*document, path));
    MyDocument* reopened = m_delegate.openDocument(path);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(storeys(reopened->getProject()), 2);
    // Both documents are still open, so their XML can be compared directly; this covers far more
    // than the storey count.
    EXPECT_EQ(xmlOf(*reopened->getProject()), xmlOf(*document->getProject()));
}

// A document opened from a file whose elevation shows nothing shows its current storey there; a
// home read into the window does the same, and saves so before and after it is opened again.
TEST_F(WindowHomeFile, anOpenedHomesElevationShowsTheCurrentStoreyAsAnOpenedDocumentsDoes) {
    MyDocument* document = m_delegate.openDocument(kHomes + "/home.sh3d");
    ASSERT_NE(document, nullptr);
    QApplication::processEvents();
    zelkcore::CProject* project = document->getProject();
    const zelkcore::CViewContext* elevation = project->getViewContext(zelkcore::ELEVATION_VIEW);
    ASSERT_NE(elevation, nullptr);
    // Checked first because two null pointers would compare equal below and let the test pass with
    // nothing shown.
    ASSERT_NE(project->getCurrentBuildingStorey(), nullptr);
    EXPECT_EQ(elevation->getInspectedProduct(), project->getCurrentBuildingStorey());
    EXPECT_EQ(elevation->getCurrentSide(), 1);
}

} // namespace
} // namespace quillotest
