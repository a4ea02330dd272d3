// Content packs taken up by the running program: packs whose zips were downloaded before the
// program last ended wait in its download folder, and the program unpacks and installs them as it
// starts. A good pack lands in "Content/{name}" without the archiver's folder; packs with an entry
// that leads out of the unpacking folder, a symbolic link, or an item over a file of the user's
// change nothing on disk, end failed with their reason in the task file, and name the refused
// entries in the program's output.
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Import/CImportTask.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;
namespace fs = std::filesystem;

constexpr const char* kTitle = "quillopacks";

void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every file and link below `root` with its bytes (a link with what it points at).
std::map<std::string, std::string> snapshot(const fs::path& root) {
    std::map<std::string, std::string> files;
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(root, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored)) {
        const std::string name = fs::relative(it->path(), root).string();
        if (it->is_symlink())
            files[name] = "-> " + fs::read_symlink(it->path()).string();
        else if (it->is_regular_file())
            files[name] = contentsOf(it->path().string());
        else
            files[name + "/"] = "";
    }
    return files;
}

// A pack's zip as the content provider would send it, written by Python's zipfile: each entry a
// name and its bytes, a name ending in "@" a symbolic link to the bytes.
void writePack(const fs::path& zip, const std::vector<std::pair<std::string, std::string>>& entries) {
    fs::create_directories(zip.parent_path());
    const fs::path script = zip.string() + ".py";
    {
        std::ofstream py(script);
        py << "import zipfile\nz = zipfile.ZipFile(r'''" << zip.string() << "''', 'w', zipfile.ZIP_DEFLATED)\n";
        for (const auto& [name, bytes] : entries) {
            const bool link = !name.empty() && name.back() == '@';
            py << "i = zipfile.ZipInfo(r'''" << (link ? name.substr(0, name.size() - 1) : name) << "''')\n";
            if (link)
                py << "i.create_system = 3\ni.external_attr = 0o120777 << 16\n";
            py << "z.writestr(i, r'''" << bytes << "''')\n";
        }
        py << "z.close()\n";
    }
    const std::string said = runShellCommand("python3 '" + script.string() + "'");
    fs::remove(script);
    ASSERT_NE(said.find("status=0"), std::string::npos) << said;
}

// A pack task whose zip has arrived, as its task file is left when the program ends before
// unpacking it.
void leavePackTask(const fs::path& downloads, int number, const std::string& name,
                   const std::vector<std::pair<std::string, std::string>>& entries) {
    const fs::path folder = downloads / ("Task" + std::to_string(number));
    ASSERT_NO_FATAL_FAILURE(writePack(folder / "C" / (name + ".zip"), entries));
    CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Default, 0);
    writer->storeValue("type", 1);
    writer->storeValue("guid", "{pack-" + std::to_string(number) + "}");
    writer->storeValue("url", "https://127.0.0.1:1/" + name + ".zip");
    writer->storeValue("fileName", name + ".zip");
    writer->storeValue("state", int(CImportTask::ReadyToUnpack));
    writer->storeValue("diagnosticMessage", "");
    std::shared_ptr<CXData> document = writer->writeDocumentToData();
    ASSERT_TRUE(document);
    writeFile(folder / CImportTask::mTaskInfoFileName,
              std::string(static_cast<const char*>(document->bytes()), document->length()));
}

struct TaskEnd {
    int state = -1;
    std::string message;
};

TaskEnd taskEnd(const fs::path& downloads, int number) {
    TaskEnd end;
    const fs::path file = downloads / ("Task" + std::to_string(number)) / CImportTask::mTaskInfoFileName;
    std::shared_ptr<CXData> data = CXData::dataWithContentsOfFile(file.string().c_str());
    if (!data || data->length() == 0)
        return end;
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(data, CRootSerializer::SM_Reader);
    if (!reader || !reader->loadValue("state", end.state))
        end.state = -1;
    if (reader)
        reader->loadValue("diagnosticMessage", end.message);
    return end;
}

TEST(QuilloContentPack, aGoodPackInstallsIntoContentAndHostilePacksChangeNothing) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const fs::path data = home.path() / "data" / CXSettings::getFullApplicationName();
    const fs::path content = data / "Content", downloads = data / "Downloads";
    // The user's own: a pack installed before, a plain file in the Content folder, and a file
    // beside the data folder that entries and links aim at.
    writeFile(content / "Old.bundle" / "Materials" / "scripts" / "old.material", "material old {}\n");
    writeFile(content / "Notes.bundle", "the user's notes");
    const fs::path victim = home.path() / "victim.txt";
    writeFile(victim, "the user's file");

    const std::string kitchenMaterial = "material QuilloPackKitchenTile\n{\n technique\n {\n  pass\n  {\n"
                                        "   diffuse 0.8 0.2 0.1 1\n  }\n }\n}\n";
    ASSERT_NO_FATAL_FAILURE(leavePackTask(downloads, 0, "Kitchen.bundle",
                                          {{"Kitchen.bundle/Materials/scripts/kitchen.material", kitchenMaterial},
                                           {"Kitchen.bundle/Meshes/readme.txt", "meshes"},
                                           {"__MACOSX/Kitchen.bundle/._readme.txt", "archiver"}}));
    // Up from "Downloads/Task1/Unpacking/UnpackedContent.tmp" to the home, and the home named whole.
    const std::string up = "../../../../../../";
    ASSERT_NO_FATAL_FAILURE(leavePackTask(downloads, 1, "Escape.bundle",
                                          {{"Escape.bundle/a.txt", "a"},
                                           {up + "escaped.txt", "out"},
                                           {(home.path() / "absolute.txt").string(), "out"}}));
    ASSERT_NO_FATAL_FAILURE(leavePackTask(downloads, 2, "Link.bundle",
                                          {{"Link.bundle/victim@", victim.string()},
                                           {"Link.bundle/b.txt", "b"}}));
    ASSERT_NO_FATAL_FAILURE(leavePackTask(downloads, 3, "Notes.bundle",
                                          {{"Notes.bundle/readme.txt", "over the user's file"}}));
    const std::map<std::string, std::string> contentBefore = snapshot(content);

    const std::string path = (folder.path() / (std::string(kTitle) + ".qlzd")).string();
    {
        CProject project(nullptr);
        ASSERT_FALSE(writeZippedDocument(project, path).empty());
    }
    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path));
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));
    const auto ended = [&](int number) {
        const int state = taskEnd(downloads, number).state;
        return state == CImportTask::Failed || state == CImportTask::Finished || state == CImportTask::Canceled;
    };
    EXPECT_TRUE(waitFor([&] { return ended(0) && ended(1) && ended(2) && ended(3); }, 60000));
    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
    const std::string output = process.readAll().toStdString();

    // The good pack, without the archiver's folder, its unpacking cleared away.
    EXPECT_EQ(taskEnd(downloads, 0).state, CImportTask::Finished) << taskEnd(downloads, 0).message;
    EXPECT_EQ(contentsOf((content / "Kitchen.bundle/Materials/scripts/kitchen.material").string()), kitchenMaterial);
    EXPECT_EQ(contentsOf((content / "Kitchen.bundle/Meshes/readme.txt").string()), "meshes");
    EXPECT_FALSE(fs::exists(content / "__MACOSX"));
    EXPECT_FALSE(fs::exists(downloads / "Task0" / "Unpacking"));

    // The hostile ones: each failed, for its reason; nothing of theirs anywhere.
    const std::string refused = "CAdditionalContentImportTask::unzipContent: failed with error -1";
    const std::string notCopied =
        "CAdditionalContentImportTask::installContentAsync: some items at unpackedContentPath did not copy properly)";
    const std::pair<int, std::string> failures[] = {{1, refused}, {2, refused}, {3, notCopied}};
    for (const auto& [number, message] : failures) {
        const TaskEnd end = taskEnd(downloads, number);
        EXPECT_EQ(end.state, CImportTask::Failed) << "task " << number;
        EXPECT_EQ(end.message, message) << "task " << number;
    }
    std::map<std::string, std::string> contentAfter = snapshot(content);
    for (auto it = contentAfter.begin(); it != contentAfter.end();)
        it = it->first.rfind("Kitchen.bundle", 0) == 0 ? contentAfter.erase(it) : std::next(it);
    EXPECT_EQ(contentAfter, contentBefore) << "only the good pack joined the Content folder";
    EXPECT_EQ(contentsOf(victim.string()), "the user's file");
    EXPECT_FALSE(fs::exists(home.path() / "escaped.txt"));
    EXPECT_FALSE(fs::exists(data / "escaped.txt"));
    EXPECT_FALSE(fs::exists(home.path() / "absolute.txt"));
    for (const char* entry : {"'../../../../../../escaped.txt'", "'Link.bundle/victim'"})
        EXPECT_NE(output.find(entry), std::string::npos) << "the refused entry " << entry << " is named:\n" << output;
}

} // namespace
} // namespace quillotest
