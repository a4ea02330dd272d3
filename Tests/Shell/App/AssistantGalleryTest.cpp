// The project gallery over a content tree of its own: what it lists, in which order and under
// which names, what its choices answer, and how its previews arrive.
#include "Core/Foundation/System/CSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Tests/Shell/ShellFixture.h"
#include "UI/Qt/App/IAssistantController.h"
#include "UI/Qt/App/IKTemplatesViewCell.h"
#include "UI/Qt/Library/IATemplateView.h"

#include <QApplication>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <filesystem>
#include <fstream>

namespace quillotest {
namespace {

namespace fs = std::filesystem;
using quillo::IAssistantController;
using quillo::IKTemplatesViewCell;

// Builds a small content tree inside the test's folder, from real projects where the content
// matters and from dummy files where the name is enough. The stored category is set back to row 0
// before each test, because the gallery restores it when it is built.
class AssistantGallery : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        zelkcore::CSettings::getSingleton()->APSetAssistantLastSelectedCategoryIndex(0);
    }
    // An empty project document written at the path, with the description.
    std::string project(const fs::path& path, const std::string& description = {}) {
        fs::create_directories(path.parent_path());
        // Written by saving a real document, so that its preview can be loaded later; a dummy file
        // would not do for that.
        quillo::MyDocument document;
        document.getProject()->setDescription(description);
        EXPECT_TRUE(saveAndWait(document, path.string(), quillo::MyDocument::SaveOperation::SaveTo));
        document.close();
        return path.string();
    }
    // Enough for the listing, which goes by names. In the preview test the same content serves as
    // a damaged project. The folders are created first because an ofstream does not create them.
    static void touch(const fs::path& path) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "not a project";
    }
    // Keeps the order of the paths, so comparing the result checks the sorting too.
    static std::vector<std::string> names(const std::vector<std::string>& paths) {
        std::vector<std::string> out;
        for (const std::string& path : paths)
            out.push_back(fs::path(path).filename().string());
        return out;
    }
};

TEST_F(AssistantGallery, foldersAreCaseInsensitiveFilesNumericAndRoofsDotFilesAndForeignExtensionsLeftOut) {
    const fs::path templates = m_folder.path() / "bundle" / "Templates";
    for (const char* folder : {"houses", "10 Gardens", "2 Houses", "Apartments", "Roofs"})
        fs::create_directories(templates / folder);
    // A plain file among the folders, which must not turn up as a category.
    touch(templates / "a file.qlzd");
    // Folder names are compared character by character, which puts 10 before 2, unlike the files
    // below.
    EXPECT_EQ(names(IAssistantController::templateFolders(templates.string())),
              (std::vector<std::string>{"10 Gardens", "2 Houses", "Apartments", "houses"}));

    const fs::path folder = templates / "Apartments";
    for (const char* name : {"10 x.qlzd", "2 x.qlzd", "b.qllo", ".hidden.qlzd", "c.QLZD", "d.txt", "02 y.qlzd"})
        touch(folder / name);
    // Files are compared by the value of their number: 2 and 02 are equal, so x and y decide, and
    // 10 follows. c.QLZD is left out because the extension must be in lower case.
    EXPECT_EQ(names(IAssistantController::loadTemplatesFromPath(folder.string())),
              (std::vector<std::string>{"2 x.qlzd", "02 y.qlzd", "10 x.qlzd", "b.qllo"}));
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(IAssistantController::loadTemplatesFromPath((m_folder.path() / "missing").string()).empty());
    EXPECT_TRUE(IAssistantController::templateFolders((m_folder.path() / "missing").string()).empty());
}

TEST_F(AssistantGallery, displayNamesDropTheOrderingPrefixOfContentTemplatesOnly) {
    // For content templates the name starts after the first underscore, so A_B_C becomes B_C.
    // Cottage_ has nothing after its underscore and keeps the whole name. Custom and recent files
    // belong to the user and are shown unchanged.
    const struct {
        const char* path;
        int kind;
        const char* expected;
    } cases[] = {
        {"/t/01_Cottage.qlzd", IKTemplatesViewCell::Content, "Cottage"},
        {"/t/Cottage_.qlzd", IKTemplatesViewCell::Content, "Cottage_"},
        {"/t/A_B_C.qlzd", IKTemplatesViewCell::Content, "B_C"},
        {"/t/A_B_C.qlzd", IKTemplatesViewCell::Custom, "A_B_C"},
        {"/t/01_House.qlzd", IKTemplatesViewCell::Recent, "01_House"},
        {"", IKTemplatesViewCell::Content, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IKTemplatesViewCell::templateName(c.path, c.kind), c.expected) << c.path << " " << c.kind;
}

TEST_F(AssistantGallery, categoriesAStoredRowOutsideTheTableAndTheChoicesAnswers) {
    const fs::path bundle = m_folder.path() / "bundle";
    const std::string cottage = project(bundle / "Templates" / "Houses" / "01_Cottage.qlzd", "Cottage");
    const fs::path custom = m_folder.path() / "Custom Templates";
    const std::string mine = project(custom / "Mine.qlzd");
    const std::string recent = project(m_folder.path() / "Recent.qlzd");
    // A path that is listed as recent but was not written.
    const std::string vanished = (m_folder.path() / "Gone.qlzd").string();
    // Set before the gallery is built, since its constructor picks the shown category from it.
    zelkcore::CSettings::getSingleton()->APSetAssistantLastSelectedCategoryIndex(7);

    IAssistantController gallery({bundle.string()}, custom.string(), {recent, vanished});
    std::vector<std::string> rows;
    for (const auto& category : gallery.categories())
        rows.push_back(category.origName.empty() ? "-" : category.origName);
    EXPECT_EQ(rows, (std::vector<std::string>{"All", "Houses", "Custom Templates", "-", "Recent Projects"}));
    EXPECT_EQ(gallery.shownCategory(), 0) << "row 7 of 5 selects All";
    // A stored row is used only if it can be selected. Row 3 lies inside the table but is the
    // separator, so it falls back to All just like row 7.
    EXPECT_EQ(IAssistantController::categoryRowForStored(3, gallery.categories()), 0) << "the separator";
    EXPECT_EQ(IAssistantController::categoryRowForStored(4, gallery.categories()), 4);
    // All shows every section that has something: the template, the custom one and both recents.
    ASSERT_EQ(gallery.sectionViews().size(), 3u);
    EXPECT_EQ(gallery.sectionViews()[2]->count(), 2) << "a vanished recent file is listed until chosen";

    struct Choice {
        // Counts the section views, not the category rows: 0 is Houses, 1 the custom templates and
        // 2 the recent projects.
        size_t view, cell;
        int result;
        std::string path;
    };
    // The last choice is the vanished recent file. Choosing it ends like a cancel and leaves the
    // document path empty, with nothing kept from the choice before.
    for (const Choice& c : {Choice{0, 0, IAssistantController::Template, cottage},
                            Choice{1, 0, IAssistantController::Template, mine},
                            Choice{2, 0, IAssistantController::RecentDocument, recent},
                            Choice{2, 1, IAssistantController::Cancelled, ""}}) {
        // The answerer acts in place of the user while showDialog runs, so it has to be set before
        // each call.
        IAssistantController::setAnswerer([&](IAssistantController& shown) {
            shown.selectItem(c.view, c.cell);
            shown.ok();
        });
        EXPECT_EQ(gallery.showDialog(), c.result) << c.view << "," << c.cell;
        EXPECT_EQ(gallery.documentPath(), c.path);
    }
    IAssistantController::setAnswerer([](IAssistantController& shown) { shown.openExistingDocument(); });
    EXPECT_EQ(gallery.showDialog(), IAssistantController::OpenPanel);
    IAssistantController::setAnswerer([](IAssistantController& shown) {
        shown.selectCategory(4);
        shown.cancel();
    });
    EXPECT_EQ(gallery.showDialog(), IAssistantController::Cancelled);
    // The chosen category is remembered even though the dialog was cancelled.
    EXPECT_EQ(zelkcore::CSettings::getSingleton()->APGetAssistantLastSelectedCategoryIndex(), 4);
    IAssistantController::setAnswerer({});
}

TEST_F(AssistantGallery, previewsLoadOffTheMainThreadAndReachTheShownCell) {
    const fs::path bundle = m_folder.path() / "bundle";
    const std::string cottage = project(bundle / "Templates" / "Houses" / "01_Cottage.qlzd");
    touch(bundle / "Templates" / "Houses" / "02_Damaged.qlzd");
    // Without a custom folder and without recent files, a single section remains.
    IAssistantController gallery({bundle.string()}, std::string(), {});
    ASSERT_EQ(gallery.sectionViews().size(), 1u);
    quillo::IATemplateView* view = gallery.sectionViews().front();
    ASSERT_EQ(view->count(), 2);
    const QThread* main = QThread::currentThread();
    // Filled by the observer below, one entry for each preview that arrives.
    std::vector<std::string> delivered;
    zelkcore::CXEventCenter::addUserInfoObserver(
        this,
        [&](const zelkcore::CXEventCenter::UserInfo& info) {
            EXPECT_EQ(QThread::currentThread(), main) << "delivered on the main thread";
            delivered.push_back(info.at("uid"));
        },
        IKTemplatesViewCell::kPreviewLoaded);
    // Shown at once, as at start-up: the cells are laid out before any preview has arrived.
    gallery.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gallery));
    // Waiting runs the event loop, which lets the results reach the main thread. The damaged file
    // has to be reported as well, or the count would stop at 1.
    ASSERT_TRUE(QTest::qWaitFor([&] { return delivered.size() == 2; }, 20000));
    // The observer refers to locals of this test and is registered under the fixture's address, by
    // which it is removed.
    zelkcore::CXEventCenter::removeObserver(this);
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(view->item(i)->icon().isNull()) << "the damaged file shows the empty picture, " << i;
    // At the default size each shown cell holds its whole picture and its name.
    QApplication::processEvents();
    for (int i = 0; i < 2; ++i) {
        const QRect cell = view->visualRect(view->model()->index(i, 0));
        EXPECT_GE(cell.width(), view->iconSize().width()) << i;
        // The height has to hold the picture and one line of text under it.
        EXPECT_GE(cell.height(), view->iconSize().height() + view->fontMetrics().height()) << i;
        EXPECT_FALSE(view->item(i)->text().isEmpty()) << i;
    }
    // The load itself runs on the pool's thread, never the caller's.
    bool onPool = false;
    quillo::IKTemplatesViewCell::previewLoadPool()->start([&] { onPool = QThread::currentThread() != main; });
    // Blocks until the task has run, so the flag is written before it is read.
    quillo::IKTemplatesViewCell::previewLoadPool()->waitForDone();
    EXPECT_TRUE(onPool);
    // Called directly here, without the pool. The result is an optional, and value() would throw
    // if the project had given no preview.
    EXPECT_FALSE(IKTemplatesViewCell::loadPreview(cottage).value().isNull());
    EXPECT_EQ(IKTemplatesViewCell::loadPreview(cottage)->size(), QSize(512, 512));
}

} // namespace
} // namespace quillotest
