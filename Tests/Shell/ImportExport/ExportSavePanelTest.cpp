/*
 * Exercises the save panel: what a kind of export offers, how name, type and kind follow one
 * another, and how a sheet begins and ends. switchToKind sets title, folder, types and name from a
 * kind number, and picking a format may in turn change the kind. beginSheetForShare opens the
 * panel with a completion callback, endSheet answers it with 1 for Save or 0 for Cancel, and
 * makeRequest packs the choices for the window. The fixture writes the remembered folders and
 * formats to the global settings before it builds the panel, which opens with them.
 */
#include "UI/Qt/ImportExport/IExportToFileSavePanel.h"

#include "Core/Export/CBaseExporter.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Structure/CSite.h"
#include "Plugins/ExportPlugins.h"
#include "Tests/Shell/ShellFixture.h"
#include "UI/Qt/ImportExport/I2DExportAccessoryController.h"
#include "UI/Qt/ImportExport/I3DScreenshotAccessoryController.h"
#include "UI/Qt/ImportExport/IExport3DController.h"
#include "UI/Qt/ImportExport/IExportRequest.h"
#include "UI/Qt/ImportExport/IShareDialog3DView.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Window/IMainWindowShareData.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QStandardItemModel>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <map>

namespace quillotest {
namespace {

using quillo::IExportToFileSavePanel;
using quillo::IMainWindow;
using zelkcore::CXSettings;

// Gives a test a saved document named House and a panel on its window. Pictures, movies and models
// get separate folders, so the panel's directory shows which group a kind belongs to.
class ExportSavePanel : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        if (HasFatalFailure())
            return;
        quillo::registerExportPlugins();
        for (const char* folder : {"pictures", "movies", "models"})
            std::filesystem::create_directory(file(folder));
        CXSettings::setStringValueForKey(file("pictures"), "APLastImageExportDir");
        CXSettings::setStringValueForKey(file("movies"), "APLastVideoExportDir");
        CXSettings::setStringValueForKey(file("models"), "APLastExportDir");
        // Without stored formats the picture opens as JPEG and the plan as PDF, whatever an
        // earlier test chose.
        CXSettings::removeValueForKey("APLastScreenshotFormatTag");
        CXSettings::removeValueForKey("APLast2DPlanFormatIdx");
        // OBJ is written as a folder, so kind 4 shows the Folder type, and a model request made
        // without another pick carries this format.
        zelkcore::CSettings::getSingleton()->APSetExportFormatType(zelkcore::FORMAT_OBJ);
        m_window = m_delegate.newDocument()->getMainWindowController();
        m_window->resize(900, 600);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
        ASSERT_TRUE(saveAndWait(*m_window->getDocument(), file("House.qlzd")));
        m_panel = new IExportToFileSavePanel(m_window);
    }
    std::string proposedName() const {
        return QFileInfo(m_panel->savePanel()->selectedFiles().value(0)).fileName().toStdString();
    }
    // Picks a format of the 3D view as the user does, in the view options' popup, and lets the
    // panel answer.
    void chooseViewFormat(int tag) {
        QComboBox* formats = m_panel->viewOptions()->fileTypePopup();
        const int index = formats->findData(tag);
        ASSERT_GE(index, 0) << tag;
        formats->setCurrentIndex(index);
        // Qt does not send activated for a change made by code, so the signal is emitted by hand.
        emit formats->activated(index);
        QCoreApplication::processEvents();
    }

    IMainWindow* m_window = nullptr;
    IExportToFileSavePanel* m_panel = nullptr;
};

TEST_F(ExportSavePanel, eachKindOffersItsTypesTitleFolderAndAFreeName) {
    // 21 is the panorama, which shares title and folder with kind 2 but has a type of its own. The
    // null filter of the movie row means that its type is not checked.
    const struct {
        int kind;
        const char* title;
        const char* folder;
        const char* filter;
    } cases[] = {
        {0, "Export 2D Plan", "pictures", "PDF (*.pdf)"},
        {1, "Export 2D Elevation Plan", "pictures", "PDF (*.pdf)"},
        {2, "Export 3D View", "pictures", "JPEG (*.jpg)"},
        {21, "Export 3D View", "pictures", "360\u00B0 Panorama JPEG (*.jpg)"},
        {3, "Record Video", "movies", nullptr},
        {4, "Export 3D Model", "models", "Folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        m_panel->switchToKind(c.kind);
        EXPECT_EQ(m_panel->exportWhatSelectionTag(), c.kind);
        EXPECT_EQ(m_panel->windowTitle().toStdString(), c.title);
        EXPECT_EQ(m_panel->savePanel()->directory().absolutePath().toStdString(), file(c.folder));
        if (c.filter) {
            EXPECT_EQ(m_panel->savePanel()->selectedNameFilter().toStdString(), c.filter);
        }
        EXPECT_EQ(QFileInfo(QString::fromStdString(proposedName())).completeBaseName(), "House");
    }
    m_panel->switchToKind(4);
    QComboBox* formats = m_panel->modelOptions()->fileTypePopup();
    QStringList offered;
    for (int i = 0; i < formats->count(); ++i)
        offered << formats->itemText(i);
    EXPECT_EQ(offered.front().toStdString(), "Collada (*.dae)");
    EXPECT_TRUE(offered.contains("RenderMan (*.rib)")) << "its writer is always built in";
    EXPECT_TRUE(offered.contains("Wavefront OBJ Zipped (*.zip)"));
    // Formats the popup must leave out. A stored choice of one of them opens as Collada instead,
    // as the tests of the model options check.
    for (const char* absent : {"Trimble SketchUp\u2122 (*.skp)", "SceneKit Scene Document (*.scn)",
                               "Compressed SceneKit Scene Document (*.scnz)"})
        EXPECT_FALSE(offered.contains(QString::fromUtf8(absent))) << absent;
}

TEST_F(ExportSavePanel, theNameSkipsFilesOfTheTypeAndThePanoramaIsAKindOfItsOwn) {
    m_panel->switchToKind(2);
    EXPECT_EQ(proposedName(), "House.jpg");
    std::ofstream(file("pictures/House.jpg")) << "";
    // Leaving the kind and coming back makes the panel look for a free name again; House.jpg now
    // exists, so it proposes House-1.jpg. Switching to the kind already shown does the same below
    // and gives House-2.jpg.
    m_panel->switchToKind(0);
    m_panel->switchToKind(2);
    EXPECT_EQ(proposedName(), "House-1.jpg");
    std::ofstream(file("pictures/House-1.jpg")) << "";
    m_panel->switchToKind(2);
    EXPECT_EQ(proposedName(), "House-2.jpg");
    using Options = quillo::I3DScreenshotAccessoryController;
    chooseViewFormat(Options::kPNG);
    EXPECT_EQ(m_panel->allowedFileTypes(), std::vector<std::string>{"png"});
    // No House.png exists, yet the number stays: a change of picture format swaps the extension
    // and keeps the base name, without a new search for a free one.
    EXPECT_EQ(proposedName(), "House-2.png") << "the typed name follows the type";

    // The panorama is both a format in the popup and a kind, so picking it moves the panel from 2
    // to 21, and picking TIFF moves it back.
    chooseViewFormat(Options::kPanorama);
    EXPECT_EQ(m_panel->exportWhatSelectionTag(), 21);
    chooseViewFormat(Options::kTIFF);
    EXPECT_EQ(m_panel->exportWhatSelectionTag(), 2);
    EXPECT_EQ(m_panel->savePanel()->selectedNameFilter().toStdString(), "TIFF (*.tif)");
    m_panel->switchToKind(21);
    EXPECT_EQ(m_panel->viewOptions()->getFileType(), IMainWindow::kImagePanorama);
    m_panel->switchToKind(2);
    EXPECT_EQ(m_panel->viewOptions()->getFileType(), IMainWindow::kImageJPEG)
        << "back from the panorama, the picture is a JPEG";
}

TEST_F(ExportSavePanel, aMovieWithoutTracksOpensOnTheViewAndCancelEndsItOnce) {
    int completions = 0;
    // The project has no track to film along, so the panel opens on kind 2, the 3D view, instead
    // of the movie asked for.
    m_panel->beginSheetForShare(IMainWindow::kExportMovie, [&completions] { ++completions; });
    EXPECT_EQ(m_panel->exportWhatSelectionTag(), 2);
    ASSERT_FALSE(m_panel->cameras().empty());
    // The null entry stands for the current view and lines up with the first row of the popup.
    EXPECT_FALSE(m_panel->cameras().front()) << "\"As Current View\" first";
    EXPECT_EQ(m_panel->camerasPopup()->itemText(0).toStdString(), "As Current View");
    m_panel->endSheet(0);
    // The sheet has already ended, so this second call must not run the callback again.
    m_panel->endSheet(0);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(m_asked.empty());
    EXPECT_TRUE(m_panel->cameras().empty()) << "no product is held past the sheet";
}

TEST_F(ExportSavePanel, withoutACameraPathTheMovieKindsAreDisabledAndSayWhy) {
    m_panel->beginSheetForShare(2, [] {});
    auto* model = qobject_cast<QStandardItemModel*>(m_panel->exportWhatPopup()->model());
    ASSERT_TRUE(model);
    // Collects the rows anew at each call, because item pointers kept from the first sheet could
    // be stale once the panel is opened again.
    const auto movieRows = [&] {
        std::vector<QStandardItem*> rows;
        for (int i = 0; i < m_panel->exportWhatPopup()->count(); ++i)
            if (IMainWindow::isMovieKind(m_panel->exportWhatPopup()->itemData(i).toInt()))
                rows.push_back(model->item(i));
        return rows;
    };
    // What a screen reader is told of each row of the kinds' list: disabled or not.
    const auto disabledForScreenReaders = [&] {
        std::map<int, bool> disabled;
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(m_panel->exportWhatPopup()->view());
        QAccessibleTableInterface* table = list ? list->tableInterface() : nullptr;
        // EXPECT_TRUE does not stop the lambda, so the loop tests table as well before using it.
        EXPECT_TRUE(table) << "the list of kinds is a table to screen readers";
        for (int i = 0; table && i < m_panel->exportWhatPopup()->count(); ++i)
            if (QAccessibleInterface* cell = table->cellAt(i, 0))
                disabled[m_panel->exportWhatPopup()->itemData(i).toInt()] = cell->state().disabled;
        // The map is keyed by kind, so a row without a cell, or two rows of one kind, would leave
        // it smaller than the popup.
        EXPECT_EQ(int(disabled.size()), m_panel->exportWhatPopup()->count());
        return disabled;
    };
    ASSERT_EQ(movieRows().size(), 4u);
    for (QStandardItem* row : movieRows()) {
        EXPECT_FALSE(row->isEnabled()) << row->text().toStdString();
        EXPECT_TRUE(row->toolTip().contains("camera path")) << row->text().toStdString();
    }
    for (const auto& [kind, disabled] : disabledForScreenReaders())
        EXPECT_EQ(disabled, IMainWindow::isMovieKind(kind)) << "kind " << kind;
    EXPECT_TRUE(m_panel->movieNote()->isVisibleTo(m_panel));
    EXPECT_TRUE(m_panel->movieNote()->text().contains("Camera Path")) << "it says how to draw one";
    m_panel->endSheet(0);

    zelkcore::CSite* site = m_window->getProject()->getSite();
    zelkcore::CObjPointer<zelkcore::CMovieTrack> track(new zelkcore::CMovieTrack(site, true));
    site->addProduct(track.get());
    m_panel->beginSheetForShare(2, [] {});
    for (QStandardItem* row : movieRows())
        EXPECT_TRUE(row->isEnabled()) << row->text().toStdString();
    for (const auto& [kind, disabled] : disabledForScreenReaders())
        EXPECT_FALSE(disabled) << "kind " << kind;
    EXPECT_FALSE(m_panel->movieNote()->isVisibleTo(m_panel));
    m_panel->endSheet(0);
}

TEST_F(ExportSavePanel, aTypedExtensionOfAnOfferedFormatChoosesItAnyOtherIsReplaced) {
    using Options = quillo::I3DScreenshotAccessoryController;
    // A typed extension is matched against the formats of the current kind, ignoring case and
    // taking tiff for tif. A match selects that format and leaves the name as typed. Otherwise the
    // part after the last dot is replaced: gif becomes the chosen png, my.view becomes my.jpg, and
    // the bare dot of "dotted." gains jpg. The panorama does not take png, so round.png becomes
    // round.jpg.
    const struct {
        int kind;
        int chosenTag; // the 3D view's format chosen before the name is typed; 0 for the plan
        const char* typed;
        const char* written;
        int imageType; // the 3D view's picture type handed over; -1 for the plan
        const char* planType;
    } cases[] = {
        {2, Options::kJPEG, "view3d.png", "view3d.png", IMainWindow::kImagePNG, nullptr},
        {2, Options::kPNG, "view3d.JPEG", "view3d.JPEG", IMainWindow::kImageJPEG, nullptr},
        {2, Options::kJPEG, "view3d.tiff", "view3d.tiff", IMainWindow::kImageTIFF, nullptr},
        {2, Options::kPNG, "view3d.gif", "view3d.png", IMainWindow::kImagePNG, nullptr},
        {2, Options::kJPEG, "my.view", "my.jpg", IMainWindow::kImageJPEG, nullptr},
        {2, Options::kJPEG, "dotted.", "dotted.jpg", IMainWindow::kImageJPEG, nullptr},
        {21, Options::kPanorama, "round.png", "round.jpg", IMainWindow::kImagePanorama, nullptr},
        {0, 0, "plan.png", "plan.png", -1, "png"},
        {0, 0, "plan.svg", "plan.pdf", -1, "pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        m_panel->switchToKind(c.kind);
        // The starting format is set again for these rows because the row before may have changed
        // it: view3d.png leaves the view on PNG. Kind 21 needs no such step, as switching to it
        // selects the panorama.
        if (c.kind == 2)
            chooseViewFormat(c.chosenTag);
        else if (c.kind == 0)
            m_panel->planOptions()->chooseFileTypeWithExtension("pdf");
        m_panel->savePanel()->selectFile(QString::fromStdString(file("pictures/") + c.typed));
        // Has to run before makeRequest, because it settles the type and the name that the request
        // carries.
        m_panel->followTypedExtension();
        const quillo::IExportRequest request = m_panel->makeRequest(1);
        EXPECT_EQ(request.path, file("pictures/") + c.written);
        if (c.imageType != -1) {
            EXPECT_EQ(request.imageType, c.imageType);
        }
        if (c.planType) {
            EXPECT_EQ(request.fileType2D, c.planType);
        }
        EXPECT_EQ(request.kind, c.kind);
    }
}

TEST_F(ExportSavePanel, aProjectsTracksAreOfferedAndStereoAndRoundMoviesPreviewInTheirShape) {
    zelkcore::CSite* site = m_window->getProject()->getSite();
    zelkcore::CObjPointer<zelkcore::CMovieTrack> track(new zelkcore::CMovieTrack(site, true));
    site->addProduct(track.get());
    int completions = 0;
    m_panel->beginSheetForShare(IMainWindow::kExportMovieStereo, [&completions] { ++completions; });
    EXPECT_EQ(m_panel->exportWhatSelectionTag(), IMainWindow::kExportMovieStereo);
    ASSERT_EQ(m_panel->movies().size(), 1u);
    EXPECT_EQ(m_panel->movies()[0].get(), track.get());
    const QSize container(300, 220);
    const QRect stereo = m_panel->previewFrame(container);
    // The frame has whole pixels, so its ratio can miss 4:3 slightly; 0.02 allows for the
    // rounding.
    EXPECT_NEAR(double(stereo.width()) / stereo.height(), 4.0 / 3.0, 0.02);
    m_panel->switchToKind(IMainWindow::kExportMovie360);
    const QRect round = m_panel->previewFrame(container);
    EXPECT_EQ(round.width(), round.height());
    // The square is centred across the container: one 200 wide, for example, would start at (300 -
    // 200) / 2 = 50.
    EXPECT_EQ(round.x(), (container.width() - round.width()) / 2);
    m_panel->endSheet(0);
    EXPECT_EQ(completions, 1);
}

TEST_F(ExportSavePanel, saveHandsTheChosenModelToTheWindowAndABadNameFails) {
    int completions = 0;
    m_panel->beginSheetForShare(IMainWindow::kExport3DModel, [&completions] { ++completions; });
    EXPECT_EQ(m_panel->makeRequest(1).format, zelkcore::FORMAT_OBJ);
    m_panel->savePanel()->selectFile(QString::fromStdString(file("nowhere/house")));
    m_panel->endSheet(1);
    // A failed save still ends the sheet: the callback runs once and a single message is shown.
    // The missing folder is not created on the way.
    EXPECT_EQ(completions, 1);
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(m_asked[0].message, "Export failed");
    EXPECT_FALSE(std::filesystem::exists(file("nowhere")));
}

TEST(ExportPreviewFit, theImageFitsItsBoundKeepingItsShape) {
    // The side that reaches its bound first sets the scale, and the other is rounded. 800x600 in
    // 286x206 is limited by height: 206 * 800 / 600 = 274.67 gives 275. 1920x1080 in 300x200 is
    // limited by width: 300 * 1080 / 1920 = 168.75 gives 169. An image of zero width has no shape
    // to keep, so the whole bound comes back.
    const struct {
        QSize size, bound, fitted;
    } cases[] = {
        {{800, 600}, {286, 206}, {275, 206}},
        {{1920, 1080}, {300, 200}, {300, 169}},
        {{100, 400}, {200, 200}, {50, 200}},
        {{200, 200}, {200, 200}, {200, 200}},
        {{0, 100}, {200, 150}, {200, 150}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IExportToFileSavePanel::fitSize(c.size, c.bound), c.fitted) << c.size.width() << "x" << c.size.height();
}

} // namespace
} // namespace quillotest
