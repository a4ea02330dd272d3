#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Foundation/System/CSettings.h"
#include "Tests/Shell/ShellFixture.h"
#include "UI/Qt/Views/I2DView.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <fstream>

namespace quillotest {
namespace {

using quillo::IMainWindow;
using zelkcore::CBaseImporter;
using zelkcore::CSettings;
using zelkcore::CXPoint;

class WindowImport : public ShellTest {
protected:
    IMainWindow* openWindow() {
        IMainWindow* window = m_delegate.newDocument()->getMainWindowController();
        window->resize(1000, 700);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        QApplication::processEvents();
        return window;
    }
    std::string makeFile(const std::string& name) {
        std::ofstream(file(name)) << "v 0 0 0\n";
        return file(name);
    }
};

TEST_F(WindowImport, aFileNoImporterReadsIsToldInACriticalAlert) {
    IMainWindow* window = openWindow();
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"chair.OBJ", "Wavefront OBJ object could not be loaded"},
        {"house.sh3d", "Sweet Home 3D SH3D object could not be loaded"},
        {"scene.dae", "Collada\u2122 object could not be loaded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_asked.clear();
        EXPECT_FALSE(window->importObjectFromFile(makeFile(c.name), CXPoint(1, 2),
                                                  CBaseImporter::ImportSettings(*CSettings::getSingleton()), false));
        ASSERT_EQ(m_asked.size(), 1u);
        EXPECT_EQ(m_asked[0].message, c.message);
        EXPECT_EQ(m_asked[0].informative, "Please ensure it has proper format and is not broken");
        EXPECT_TRUE(m_asked[0].critical);
    }
}

TEST_F(WindowImport, optionsFromTheDialogBecomeTheDefaultsAndStoredOnesAreNotWrittenBack) {
    IMainWindow* window = openWindow();
    CSettings& settings = *CSettings::getSingleton();
    const CBaseImporter::ImportSettings before(settings);

    CBaseImporter::ImportSettings stored(settings);
    stored.upAxis = before.upAxis + 1;
    window->doImportFromFile(makeFile("chair.obj"), CXPoint(), stored, true);
    EXPECT_EQ(settings.APGetImportUpAxis(), before.upAxis) << "read from the settings: not stored again";

    CBaseImporter::ImportSettings chosen;
    chosen.splitToInstances = before.splitToInstances == 1 ? 2 : 1;
    chosen.importBackFaces = !before.importBackFaces;
    chosen.upAxis = before.upAxis + 1;
    chosen.modelUnits = "mm";
    EXPECT_FALSE(window->doImportFromFile(makeFile("chair.obj"), CXPoint(), chosen, true));
    EXPECT_EQ(settings.APGetSplitToInstances(), chosen.splitToInstances);
    EXPECT_EQ(settings.APGetGoogleImportBackFaces(), chosen.importBackFaces);
    EXPECT_EQ(settings.APGetImportUpAxis(), chosen.upAxis);
    EXPECT_EQ(settings.APGetImportModelUnitsStr(), "mm");

    settings.APSetSplitToInstances(int(before.splitToInstances));
    settings.APSetGoogleImportBackFaces(before.importBackFaces);
    settings.APSetMergeSubmeshesWithSameMaterials(before.mergeSubmeshesWithSameMaterials);
    settings.APSetImportLines(before.importLines);
    settings.APSetImportUpAxis(before.upAxis);
    settings.APSetImportModelUnits(before.modelUnits);
}

TEST_F(WindowImport, aModelDroppedOnThePlanReachesTheWindowsImport) {
    IMainWindow* window = openWindow();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(makeFile("chair.obj"))),
                  QUrl::fromLocalFile(QString::fromStdString(makeFile("notes.txt")))});
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Delivered directly: the application gives drops only to the target of a real drag.
    static_cast<QObject*>(window->get2DView())->event(&drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_EQ(m_asked.size(), 1u) << "one model, which no importer reads yet";
    EXPECT_EQ(m_asked[0].message, "Wavefront OBJ object could not be loaded");
}

} // namespace
} // namespace quillotest
