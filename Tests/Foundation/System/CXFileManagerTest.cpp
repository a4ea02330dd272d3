#include "Core/Foundation/System/CXFileManager.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <cstddef>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;
using zelkcore::CXFileManager;
namespace fs = std::filesystem;

using quillotest::readText;
using quillotest::writeText;

TEST(CXFileManagerPaths, appendAndDeleteComponents) {
    struct Case {
        const char* path;
        const char* component;
        const char* appended;
    } appends[] = {
        {"a/", "b", "a/b"}, {"a", "/b", "a/b"},  {"", "b", "b"},      {"a", "", "a"},
        {"a", "b", "a/b"},  {"a\\", "b", "a/b"}, {"a/", "/b", "a/b"}, {"/", "b", "/b"},
    };
    for (const Case& c : appends) {
        EXPECT_EQ(CXFileManager::stringByAppendingPathComponent(c.path, c.component), c.appended)
            << c.path << " + " << c.component;
        std::string inPlace = c.path;
        CXFileManager::appendPathComponent(inPlace, c.component);
        EXPECT_EQ(inPlace, c.appended);
    }

    struct Deletion {
        const char* path;
        const char* parent;
    } deletions[] = {
        {"a/b/c", "a/b"}, {"a\\b", "a"}, {"a/b/", "a/b"}, {"abc", ""}, {"/a", ""}, {"/", ""}, {"", ""},
    };
    for (const Deletion& d : deletions) {
        EXPECT_EQ(CXFileManager::stringByDeletingLastPathComponent(d.path), d.parent) << d.path;
        std::string inPlace = d.path;
        CXFileManager::deleteLastPathComponent(inPlace);
        EXPECT_EQ(inPlace, d.parent);
    }
}

TEST(CXFileManagerPaths, firstAndLastComponentsSplitAtEitherSeparator) {
    EXPECT_EQ(CXFileManager::lastPathComponent("a\\b/c.txt"), "c.txt");
    EXPECT_EQ(CXFileManager::lastPathComponent("name"), "name");
    EXPECT_EQ(CXFileManager::lastPathComponent("a/"), "");
    EXPECT_EQ(CXFileManager::firstPathComponent("a\\b/c"), "a");
    EXPECT_EQ(CXFileManager::firstPathComponent("name"), "");
    EXPECT_EQ(CXFileManager::firstPathComponent("/a/b"), "");
}

TEST(CXFileManagerPaths, extensionsCountOnlyInTheLastComponent) {
    struct Case {
        const char* path;
        const char* extension;
        const char* withoutExtension;
    } cases[] = {
        {"dir/file.png", "png", "dir/file"},
        {"dir.x/file", "", "dir.x/file"},
        {"a.tar.gz", "gz", "a.tar"},
        {".hidden", "hidden", ""},
        {"dir\\.x", "x", "dir\\"},
        {"file.", "", "file"},
        {"file", "", "file"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CXFileManager::pathExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(CXFileManager::stringByDeletingPathExtension(c.path), c.withoutExtension) << c.path;
        std::string inPlace = c.path;
        CXFileManager::deletePathExtension(inPlace);
        EXPECT_EQ(inPlace, c.withoutExtension);
    }
}

TEST(CXFileManagerPaths, hasPathExtensionComparesWithOrWithoutTheDot) {
    struct Case {
        const char* path;
        const char* extension;
        bool ignoreCase;
        bool expected;
    } cases[] = {
        {"file.PNG", "png", false, false},    {"file.PNG", "png", true, true},
        {"file.PNG", ".png", true, true},     {"file.PNG", ".PNG", false, true},
        {"file.png", "PNG", false, false},    {".png", "png", true, false},
        {"dir.png/file", "png", true, false}, {"file.", "png", true, false},
        {"file.", ".", false, true},          {"", "png", true, false},
        {"file.png", "", true, false},        {"a/b.x.png", "x.png", true, false},
        {"dir/.png", "png", false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CXFileManager::hasPathExtension(c.path, c.extension, c.ignoreCase), c.expected)
            << c.path << " / " << c.extension << " ignoreCase " << c.ignoreCase;
}

class CXFileManagerDisk : public ::testing::Test {
protected:
    std::string path(const std::string& relative) const { return (m_folder.path() / relative).string(); }

    quillotest::TemporaryFolder m_folder;
};

TEST_F(CXFileManagerDisk, writeToFileCreatesTheFolderAndRefusesBadArguments) {
    const std::string target = path("new/sub/data.bin");
    ASSERT_TRUE(CXFileManager::writeToFile(target.c_str(), "abc", 3));
    EXPECT_EQ(readText(target), "abc");
    EXPECT_TRUE(CXFileManager::writeToFile(path("empty").c_str(), nullptr, 0));
    EXPECT_EQ(fs::file_size(path("empty")), 0u);

    EXPECT_FALSE(CXFileManager::writeToFile(nullptr, "abc", 3));
    EXPECT_FALSE(CXFileManager::writeToFile(path("huge").c_str(), "abc", size_t(1) << 32));
    EXPECT_FALSE(fs::exists(path("huge")));
    writeText(path("plain"), "x");
    EXPECT_FALSE(CXFileManager::writeToFile(path("plain/below").c_str(), "abc", 3)) << "a file stands in the way";
}

// The umask is read, never set, not even back: another thread making a file meanwhile would get
// the wrong mode. A child the kernel kills on any umask() call reads the umask its parent left it
// and gives a new file that mode.
TEST_F(CXFileManagerDisk, theUmaskIsReadWithoutBeingSet) {
    const mode_t before = ::umask(027);
    EXPECT_EQ(CXFileManager::processUmask(), 027u);
    const std::string target = path("guarded.png");
    const pid_t child = ::fork();
    if (child == 0) {
        sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_umask, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        sock_fprog program{sizeof filter / sizeof filter[0], filter};
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            ::_exit(3);
        const bool read = CXFileManager::processUmask() == 027;
        const bool written = CXFileManager::writeToFileAtomically(target.c_str(), "abc", 3);
        ::_exit(read && written ? 0 : 1);
    }
    EXPECT_EQ(::umask(before), mode_t(027)) << "reading it left it as it was";
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3)
        GTEST_SKIP() << "no system call filter could be set";
    ASSERT_FALSE(WIFSIGNALED(status)) << "umask() was called";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    struct stat made {};
    ASSERT_EQ(::stat(target.c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 07777, mode_t(0640));
}

TEST_F(CXFileManagerDisk, anAtomicWriteGivesANewFileTheUmasksModeAndKeepsAnOldFilesMode) {
    const auto modeOf = [](const std::string& file) {
        struct stat status {};
        return ::stat(file.c_str(), &status) == 0 ? status.st_mode & 07777 : mode_t(07777);
    };
    const struct {
        mode_t umask;
        mode_t expected;
    } cases[] = {{022, 0644}, {027, 0640}, {077, 0600}, {002, 0664}};
    for (const auto& c : cases) {
        const mode_t before = ::umask(c.umask);
        const std::string target = path("new-" + std::to_string(c.umask) + ".png");
        EXPECT_TRUE(CXFileManager::writeToFileAtomically(target.c_str(), "abc", 3));
        ::umask(before);
        EXPECT_EQ(modeOf(target), c.expected) << std::oct << c.umask;
    }
    const std::string kept = path("kept.png");
    writeText(kept, "old");
    ASSERT_EQ(::chmod(kept.c_str(), 0604), 0);
    EXPECT_TRUE(CXFileManager::writeToFileAtomically(kept.c_str(), "new", 3));
    EXPECT_EQ(modeOf(kept), mode_t(0604)) << "a file written over keeps its mode";
    EXPECT_EQ(readText(kept), "new");
}

TEST_F(CXFileManagerDisk, existenceTestsAndFileInfo) {
    writeText(path("folder/file.txt"), "12345");
    bool isDirectory = true;
    EXPECT_TRUE(CXFileManager::fileExistsAtPath(path("folder/file.txt"), isDirectory));
    EXPECT_FALSE(isDirectory);
    EXPECT_TRUE(CXFileManager::fileExistsAtPath(path("folder"), isDirectory));
    EXPECT_TRUE(isDirectory);
    EXPECT_FALSE(CXFileManager::fileExistsAtPath(path("missing")));
    EXPECT_FALSE(CXFileManager::fileExistsAtPath(""));
    EXPECT_TRUE(CXFileManager::directoryExistsAtPath(path("folder")));
    EXPECT_FALSE(CXFileManager::directoryExistsAtPath(path("folder/file.txt")));

    const auto written = fs::last_write_time(path("folder/file.txt"));
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::file_clock::to_sys(written).time_since_epoch())
            .count();
    CXFileManager::FileInfo info;
    ASSERT_TRUE(CXFileManager::getFileInfo(path("folder/file.txt"), info));
    EXPECT_EQ(info.size, 5u);
    EXPECT_FALSE(info.isDirectory);
    EXPECT_EQ(info.modificationTime, seconds);

    CXFileManager::FileInfo folderInfo;
    folderInfo.size = 99;
    EXPECT_FALSE(CXFileManager::getFileInfo(path("folder"), folderInfo)) << "a folder's size is never read";
    EXPECT_TRUE(folderInfo.isDirectory);
    EXPECT_EQ(folderInfo.size, 0u);
    EXPECT_GT(folderInfo.modificationTime, 0);
    EXPECT_FALSE(CXFileManager::getFileInfo(path("missing"), folderInfo));
}

TEST_F(CXFileManagerDisk, contentsEqualOnlyForTwoFiles) {
    writeText(path("a"), std::string(40000, 'x') + "1");
    writeText(path("b"), std::string(40000, 'x') + "1");
    writeText(path("c"), std::string(40000, 'x') + "2");
    writeText(path("d"), std::string(40000, 'x'));
    fs::create_directory(path("folder"));
    EXPECT_TRUE(CXFileManager::fileContentsEqualAtPath(path("a"), path("b")));
    EXPECT_FALSE(CXFileManager::fileContentsEqualAtPath(path("a"), path("c")));
    EXPECT_FALSE(CXFileManager::fileContentsEqualAtPath(path("a"), path("d")));
    EXPECT_FALSE(CXFileManager::fileContentsEqualAtPath(path("a"), path("missing")));
    EXPECT_FALSE(CXFileManager::fileContentsEqualAtPath(path("folder"), path("folder")));
}

TEST_F(CXFileManagerDisk, createFolders) {
    EXPECT_TRUE(CXFileManager::createDirectoryAtPath(path("x/y/z"), true));
    EXPECT_TRUE(CXFileManager::createDirectoryAtPath(path("x/y/z"), true)) << "an existing folder is fine";
    EXPECT_FALSE(CXFileManager::createDirectoryAtPath(path("p/q"), false));
    EXPECT_TRUE(CXFileManager::createDirectoryAtPath(path("p"), false));
    EXPECT_TRUE(CXFileManager::createParentDirectoryForPath(path("m/n/file")));
    EXPECT_TRUE(fs::is_directory(path("m/n")));
    EXPECT_TRUE(CXFileManager::createParentDirectoryForPath("file-without-folder"));
}

TEST_F(CXFileManagerDisk, copyMoveAndLinkNeverOverwriteAndLogFailures) {
    writeText(path("src/inner/a.txt"), "A");
    writeText(path("old.txt"), "old");
    writeText(path("file.txt"), "new");

    ASSERT_TRUE(CXFileManager::copyItemAtPathToPath(path("src"), path("copy")));
    EXPECT_EQ(readText(path("copy/inner/a.txt")), "A");
    EXPECT_EQ(readText(path("src/inner/a.txt")), "A");

    ASSERT_TRUE(CXFileManager::linkItemAtPathToPath(path("src"), path("linked")));
    EXPECT_TRUE(fs::equivalent(path("linked/inner/a.txt"), path("src/inner/a.txt")));

    ASSERT_TRUE(CXFileManager::moveItemAtPathToPath(path("copy"), path("moved")));
    EXPECT_FALSE(fs::exists(path("copy")));
    EXPECT_EQ(readText(path("moved/inner/a.txt")), "A");

    struct Failure {
        bool (*operation)(const std::string&, const std::string&);
        const char* name;
    } failures[] = {
        {&CXFileManager::copyItemAtPathToPath, "copyItemAtPathToPath"},
        {&CXFileManager::moveItemAtPathToPath, "moveItemAtPathToPath"},
        {&CXFileManager::linkItemAtPathToPath, "linkItemAtPathToPath"},
    };
    for (const Failure& f : failures) {
        CaptureStderr();
        EXPECT_FALSE(f.operation(path("file.txt"), path("old.txt"))) << f.name;
        EXPECT_FALSE(f.operation(path("missing"), path("anywhere"))) << f.name;
        EXPECT_FALSE(f.operation(path("src"), path("src/inner/into-itself"))) << f.name;
        const std::string logged = GetCapturedStderr();
        const std::string prefix = std::string("CXFileManager::") + f.name + " return with error ";
        EXPECT_EQ(logged.rfind(prefix + std::to_string(EEXIST) + ": ", 0), 0u) << logged;
        EXPECT_NE(logged.find(prefix + std::to_string(ENOENT) + ": "), std::string::npos) << logged;
        EXPECT_NE(logged.find(prefix + std::to_string(EINVAL) + ": "), std::string::npos) << logged;
        EXPECT_EQ(readText(path("old.txt")), "old");
        EXPECT_EQ(readText(path("file.txt")), "new");
        EXPECT_FALSE(fs::exists(path("src/inner/into-itself")));
    }
}

TEST_F(CXFileManagerDisk, aFailedCopyLeavesNoPartialTarget) {
    writeText(path("src/a.txt"), "A");
    ASSERT_EQ(mkfifo(path("src/pipe").c_str(), 0600), 0);
    CaptureStderr();
    EXPECT_FALSE(CXFileManager::copyItemAtPathToPath(path("src"), path("copy")));
    EXPECT_NE(GetCapturedStderr().find("copyItemAtPathToPath return with error"), std::string::npos);
    EXPECT_FALSE(fs::exists(path("copy")));
}

TEST_F(CXFileManagerDisk, removeItemRemovesTreesAndReportsMissingItems) {
    writeText(path("tree/a/b.txt"), "b");
    EXPECT_TRUE(CXFileManager::removeItemAtPath(path("tree")));
    EXPECT_FALSE(fs::exists(path("tree")));
    CaptureStderr();
    EXPECT_FALSE(CXFileManager::removeItemAtPath(path("tree")));
    EXPECT_EQ(
        GetCapturedStderr().rfind("CXFileManager::removeItemAtPath return with error " + std::to_string(ENOENT), 0),
        0u);
}

TEST_F(CXFileManagerDisk, fileExistsAtOrNearPathLooksUpTheAncestors) {
    writeText(path("a/lib.txt"), "near");
    std::string found;
    EXPECT_TRUE(CXFileManager::fileExistsAtOrNearPath(path("a/lib.txt"), found, 0));
    EXPECT_EQ(found, path("a/lib.txt"));

    found.clear();
    EXPECT_FALSE(CXFileManager::fileExistsAtOrNearPath(path("a/b/c/lib.txt"), found, 0));
    EXPECT_FALSE(CXFileManager::fileExistsAtOrNearPath(path("a/b/c/lib.txt"), found, 1)) << "only a/b looked at";
    EXPECT_TRUE(CXFileManager::fileExistsAtOrNearPath(path("a/b/c/lib.txt"), found, 2));
    EXPECT_EQ(found, path("a/lib.txt"));
    EXPECT_FALSE(CXFileManager::fileExistsAtOrNearPath(path("a/b/c/"), found, 5)) << "no file name";
    EXPECT_FALSE(CXFileManager::fileExistsAtOrNearPath("x/y/none.txt", found, 10)) << "the ancestors run out";
}

TEST_F(CXFileManagerDisk, listingsSkipHiddenEntriesAndReportIncompleteInfo) {
    writeText(path("top/b.txt"), "bb");
    writeText(path("top/a.txt"), "a");
    writeText(path("top/.hidden"), "h");
    writeText(path("top/sub/deep/c.txt"), "c");
    writeText(path("top/skipped/d.txt"), "d");
    writeText(path("top/.secret/e.txt"), "e");
    const std::string top = path("top");

    std::vector<std::string> direct;
    EXPECT_TRUE(CXFileManager::enumerateDirectoryAtPath(top, [&](const std::string& p) { direct.push_back(p); }));
    EXPECT_EQ(direct, (std::vector<std::string>{top + "/a.txt", top + "/b.txt", top + "/skipped", top + "/sub"}));

    std::vector<uint64_t> sizes;
    EXPECT_FALSE(CXFileManager::enumerateDirectoryAtPath(top, [&](const std::string&,
                                                                  const CXFileManager::FileInfo& info) {
        sizes.push_back(info.size);
    })) << "folders never have complete information";
    EXPECT_EQ(sizes, (std::vector<uint64_t>{1, 2, 0, 0}));
    EXPECT_TRUE(CXFileManager::enumerateDirectoryAtPath(path("top/sub/deep"),
                                                        [](const std::string&, const CXFileManager::FileInfo&) {}));

    std::vector<std::pair<std::string, int>> walked;
    EXPECT_TRUE(
        CXFileManager::enumerateRecursivelyDirectoryAtPath(top, [&](const std::string& p, int depth, bool& skip) {
            walked.emplace_back(p.substr(top.size()), depth);
            skip = CXFileManager::lastPathComponent(p) == "skipped";
        }));
    const std::vector<std::pair<std::string, int>> expected = {{"/a.txt", 1}, {"/b.txt", 1},    {"/skipped", 1},
                                                               {"/sub", 1},   {"/sub/deep", 2}, {"/sub/deep/c.txt", 3}};
    EXPECT_EQ(walked, expected);

    std::vector<std::string> names;
    EXPECT_TRUE(CXFileManager::contentsOfDirectoryAtPath(top, names));
    EXPECT_EQ(names, (std::vector<std::string>{".hidden", ".secret", "a.txt", "b.txt", "skipped", "sub"}));

    EXPECT_FALSE(CXFileManager::enumerateDirectoryAtPath(path("missing"), [](const std::string&) {}));
    EXPECT_FALSE(
        CXFileManager::enumerateRecursivelyDirectoryAtPath(path("missing"), [](const std::string&, int, bool&) {}));
    names.push_back("stale");
    EXPECT_FALSE(CXFileManager::contentsOfDirectoryAtPath(path("missing"), names));
    EXPECT_TRUE(names.empty());
}

TEST_F(CXFileManagerDisk, temporaryPathsAreKeptSortedAndDeleted) {
    CXFileManager::removeAllTmpPath();
    writeText(path("t2"), "2");
    writeText(path("t1/inner"), "1");
    writeText(path("unregistered"), "u");
    CXFileManager::addTmpPath(path("t2"));
    CXFileManager::addTmpPath(path("t1"));
    CXFileManager::addTmpPath(path("t2"));
    CXFileManager::addTmpPath(path("never-created"));
    EXPECT_EQ(CXFileManager::registeredTmpPaths(),
              (std::vector<std::string>{path("never-created"), path("t1"), path("t2")}));

    CXFileManager::removeTmpPath(path("unregistered"));
    EXPECT_FALSE(fs::exists(path("unregistered"))) << "removed even though it was not registered";
    CXFileManager::removeTmpPath(path("t2"));
    EXPECT_FALSE(fs::exists(path("t2")));
    EXPECT_EQ(CXFileManager::registeredTmpPaths(), (std::vector<std::string>{path("never-created"), path("t1")}));

    CaptureStderr();
    CXFileManager::removeAllTmpPath();
    EXPECT_EQ(GetCapturedStderr(), "") << "a registered path that is already gone is no failure";
    EXPECT_FALSE(fs::exists(path("t1")));
    EXPECT_TRUE(CXFileManager::registeredTmpPaths().empty());
}

// The process id of a process that has ended.
pid_t endedProcess() {
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

TEST_F(CXFileManagerDisk, staleTemporariesOfDeadSavesAreRemovedAndLiveOnesKept) {
    const std::string document = path("house.qlzd");
    writeText(document, "document");
    const std::string dead = std::to_string(endedProcess());
    const std::string mine = std::to_string(getpid());
    // A save killed while writing a file, one killed after exchanging a package folder, this
    // process's own save in progress, and look-alikes that are no temporaries of this document.
    writeText(document + ".~save-" + dead + "-a1B2c3", "half a zip");
    writeText(document + ".~save-" + dead + "-d4E5f6/Images/a.png", "old package");
    const std::vector<std::string> kept = {
        "house.qlzd", "house.qlzd.~save-" + mine + "-g7H8i9", "house.qlzd.~save-1-j0K1l2",
        "house.qlzd.~save-" + dead + "-short", "house.qlzd.~save--a1B2c3", "house.qlzd.backup",
        "other.qlzd.~save-" + dead + "-a1B2c3",
    };
    for (const std::string& name : kept)
        if (!fs::exists(path(name)))
            writeText(path(name), "keep");
    EXPECT_EQ(CXFileManager::temporaryPatternBeside(document), document + ".~save-" + mine + "-XXXXXX");

    CaptureStderr();
    CXFileManager::removeStaleTemporariesBeside(document);
    GetCapturedStderr();
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(m_folder.path()))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
}

// An export killed while it wrote left its temporary file beside the target: the next export of
// that name clears it away as it makes its own.
TEST_F(CXFileManagerDisk, aNewTemporaryFileBesideATargetClearsWhatDeadWritersLeft) {
    const std::string target = path("kitchen.zip");
    writeText(target, "old archive");
    const std::string dead = path("kitchen.zip.~save-" + std::to_string(endedProcess()) + "-Qx7Zk2");
    writeText(dead, "half an archive");
    CaptureStderr();
    const std::string temporary = CXFileManager::createTemporaryFileBeside(target);
    GetCapturedStderr();
    ASSERT_FALSE(temporary.empty());
    EXPECT_TRUE(fs::exists(temporary));
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(target));
    fs::remove(temporary);
}

} // namespace
