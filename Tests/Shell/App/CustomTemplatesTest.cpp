// The user's templates: which names may reach the folder, a replacing save that keeps the old
// template until the new one is written, renaming in one step, and deleting to the trash.
#include "Tests/Shell/ShellFixture.h"
#include "UI/Qt/App/IAssistantController.h"
#include "UI/Qt/App/ICustomTemplateController.h"
#include "UI/Qt/App/IKTemplatesViewCell.h"
#include "UI/Qt/Library/IATemplateView.h"

#include <QStandardPaths>

#include <filesystem>
#include <fstream>

namespace quillotest {
namespace {

namespace fs = std::filesystem;
using quillo::ICustomTemplateController;

class CustomTemplates : public ShellTest {
protected:
    fs::path folder() const { return m_templates; }
    std::string write(const std::string& name, const std::string& content) {
        fs::create_directories(folder());
        const fs::path path = folder() / name;
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }
    // A save that fails without touching the target, or one that writes it, as the document does.
    static ICustomTemplateController::Saver fakeSaver(bool succeed, std::vector<std::string>& asked) {
        return [succeed, &asked](const std::string& path, std::function<void(bool, const std::string&)> done) {
            asked.push_back(path);
            if (succeed)
                std::ofstream(path, std::ios::binary) << "new";
            done(succeed, succeed ? "" : "The disk is full.");
        };
    }
    fs::path m_templates = m_folder.path() / "Custom Templates";
};

TEST_F(CustomTemplates, namesThatCouldLeaveOrHideInTheFolderAreRefused) {
    const std::string base = folder().string();
    for (const std::string& bad : {std::string(""), std::string(".x"), std::string("a/b"), std::string("../x"),
                                   std::string("a\\b"), std::string("a\0b", 3), std::string("../../Documents/House")})
        EXPECT_FALSE(ICustomTemplateController::refusalForName(base, bad).empty()) << bad;
    for (const char* good : {"My Cottage", "   ", "a..b", "Haus-ÄÖ"})
        EXPECT_TRUE(ICustomTemplateController::refusalForName(base, good).empty()) << good;

    // A refused name reaches nothing: no question, no save, an alert.
    std::vector<std::string> saves;
    EXPECT_EQ(ICustomTemplateController::saveTemplateNamed(nullptr, base, "../../Documents/House", fakeSaver(true, saves)),
              ICustomTemplateController::SaveStart::Refused);
    EXPECT_TRUE(saves.empty());
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_TRUE(m_asked[0].critical);
}

TEST_F(CustomTemplates, anExistingTemplateAsksFirstAndAFailedReplaceKeepsItByteForByte) {
    const std::string zipped = write("House.qlzd", "old zipped");
    const std::string package = write("House.qllo", "old package");
    std::vector<std::string> saves;
    // Cancel: nothing is saved.
    m_answers = {1};
    EXPECT_EQ(ICustomTemplateController::saveTemplateNamed(nullptr, folder().string(), "House", fakeSaver(true, saves)),
              ICustomTemplateController::SaveStart::Cancelled);
    EXPECT_TRUE(saves.empty());
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(m_asked[0].message, "\"House\" already exists. Do you want to replace it?");

    // Replace with a save that fails: both old forms stay as they were and the failure is shown.
    m_asked.clear();
    m_answers = {0};
    bool finished = false, succeeded = true;
    ICustomTemplateController::saveTemplateNamed(nullptr, folder().string(), "House", fakeSaver(false, saves),
                                                 [&](bool ok, const std::string&) { finished = true, succeeded = ok; });
    EXPECT_TRUE(finished);
    EXPECT_FALSE(succeeded);
    EXPECT_EQ(readAll(zipped), "old zipped");
    EXPECT_EQ(readAll(package), "old package");
    ASSERT_EQ(m_asked.size(), 2u);
    EXPECT_EQ(m_asked[1].message, "The template could not be saved.");
    EXPECT_EQ(m_asked[1].informative, "The disk is full.");

    // Replace with a save that succeeds: the other form goes only then.
    m_answers = {0};
    ICustomTemplateController::saveTemplateNamed(nullptr, folder().string(), "House", fakeSaver(true, saves));
    EXPECT_EQ(readAll(zipped), "new");
    EXPECT_FALSE(fs::exists(package));
}

TEST_F(CustomTemplates, renamingOntoAnotherAsksAndReplacesInOneStepAndDeletingTheLastGoesToTheTrash) {
    // A file goes to the trash of its own file system, and the temporary folder may be another one
    // than the home (a tmpfs): these templates lie below the test's data folder, beside its trash,
    // in a folder of the name the gallery offers deleting in.
    const fs::path data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString();
    m_templates = data / "Trashing" / "Custom Templates";
    const std::string a = write("A.qlzd", "a");
    const std::string b = write("B.qlzd", "b");
    int asked = 0;
    // Declined: nothing moves.
    EXPECT_EQ(ICustomTemplateController::renameToName(nullptr, a, "B", [&] { return ++asked, false; }), "");
    EXPECT_EQ(readAll(b), "b");
    // Accepted: A takes B's place.
    const std::string renamed = ICustomTemplateController::renameToName(nullptr, a, "B", [&] { return ++asked, true; });
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(renamed, b);
    EXPECT_EQ(readAll(b), "a");
    EXPECT_FALSE(fs::exists(a));
    // The same name, an unsafe one and a vanished file change nothing.
    EXPECT_EQ(ICustomTemplateController::renameToName(nullptr, b, "B", [] { return true; }), "");
    EXPECT_EQ(ICustomTemplateController::renameToName(nullptr, b, "../B", [] { return true; }), "");
    EXPECT_EQ(ICustomTemplateController::renameToName(nullptr, a, "C", [] { return true; }), "");
    EXPECT_TRUE(fs::exists(b));

    // The gallery: deleting its only custom template removes the section; the file is in the trash.
    quillo::IAssistantController gallery({}, folder().string(), {});
    ASSERT_EQ(gallery.sectionViews().size(), 1u);
    gallery.selectItem(0, 0);
    gallery.deleteCustomTemplate();
    EXPECT_FALSE(fs::exists(b));
    EXPECT_TRUE(gallery.sectionViews().empty());
    // The trash names its copy after the file, numbered when one of that name is there already.
    const fs::path trash = data / "Trash";
    bool trashed = false;
    std::error_code ignored;
    fs::remove_all(m_templates.parent_path(), ignored);
    for (fs::directory_iterator it(trash / "files", ignored), end; !ignored && it != end; it.increment(ignored))
        if (it->path().filename().string().rfind("B", 0) == 0 && readAll(it->path().string()) == "a") {
            trashed = true;
            fs::remove(trash / "info" / (it->path().filename().string() + ".trashinfo"), ignored);
            fs::remove(it->path(), ignored);
            break;
        }
    EXPECT_TRUE(trashed) << trash;
}

TEST_F(CustomTemplates, onlyASingleCustomTemplateIsOfferedTheMenusCommands) {
    write("Mine.qlzd", "x");
    const fs::path bundle = m_folder.path() / "bundle";
    fs::create_directories(bundle / "Templates" / "Houses");
    std::ofstream(bundle / "Templates" / "Houses" / "01_Cottage.qlzd") << "y";
    quillo::IAssistantController gallery({bundle.string()}, folder().string(), {});
    ASSERT_EQ(gallery.sectionViews().size(), 2u);
    // A content template: deleting is not offered, the file stays.
    gallery.selectItem(0, 0);
    gallery.deleteCustomTemplate();
    EXPECT_TRUE(fs::exists(bundle / "Templates" / "Houses" / "01_Cottage.qlzd"));
    EXPECT_EQ(gallery.sectionViews().size(), 2u);
}

// A chosen template that cannot be read says why and brings the gallery back, not an empty
// untitled document.
TEST_F(CustomTemplates, aDamagedTemplateChosenInTheGalleryTellsItsErrorAndShowsTheGalleryAgain) {
    const fs::path custom = ICustomTemplateController::customTemplatesFolder();
    fs::create_directories(custom);
    const fs::path damaged = custom / "Broken.qlzd";
    std::ofstream(damaged, std::ios::binary) << "PK\x03\x04 not a whole archive";
    int shown = 0;
    quillo::IAssistantController::setAnswerer([&](quillo::IAssistantController& gallery) {
        if (++shown > 1) {
            gallery.cancel();
            return;
        }
        const auto& categories = gallery.categories();
        for (size_t row = 0; row < categories.size(); ++row)
            if (categories[row].origName == "Custom Templates")
                gallery.selectCategory(int(row));
        gallery.selectItem(0, 0);
        gallery.ok();
    });
    m_delegate.performApplicationAction("runAssistant");
    quillo::IAssistantController::setAnswerer({});
    std::error_code ignored;
    fs::remove(damaged, ignored);
    EXPECT_EQ(shown, 2) << "the gallery comes back after the error";
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_NE(m_asked[0].message.find("damaged"), std::string::npos) << m_asked[0].message;
    EXPECT_EQ(m_delegate.frontDocument(), nullptr) << "no untitled document instead";
}

} // namespace
} // namespace quillotest
