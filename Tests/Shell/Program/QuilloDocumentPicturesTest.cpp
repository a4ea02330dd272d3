// A document given to the running program whose plan picture claims 60000 x 60000 pixels: the
// program opens it within 500 MB, without the picture, and names the picture once in an alert
// that says why.
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Library/CRepresentItem.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Annotations/CImage.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramRuns.h"
#include "Tests/Support/PngClaiming.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace quillotest {
namespace {

using namespace zelkcore;

// Runs the program with `arguments` and the test home's environment, its output into `log`, its
// data bounded to 3 GiB; the peak resident memory of that run alone, in kilobytes, from a helper
// process whose only child it is (-1 when it did not end well).
long peakOfRun(const std::vector<std::string>& arguments, const TemporaryFolder& home, const std::string& log) {
    std::vector<std::string> environment;
    const QProcessEnvironment values = programEnvironment(home);
    for (const QString& key : values.keys())
        environment.push_back((key + "=" + values.value(key)).toStdString());
    std::vector<char*> argv{const_cast<char*>(QUILLO_EXECUTABLE)}, envp;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    int report[2];
    if (pipe(report) != 0)
        return -1;
    const pid_t helper = fork();
    if (helper == 0) {
        close(report[0]);
        // A faulty build that decodes the picture after all fails its allocation at this bound
        // instead of taking the machine's memory; the program inherits it.
        const rlimit data{rlim_t(3) << 30, rlim_t(3) << 30};
        setrlimit(RLIMIT_DATA, &data);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        pid_t program = 0;
        int status = -1;
        long peak = -1;
        if (posix_spawn(&program, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0 &&
            waitpid(program, &status, 0) == program && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            rusage usage{};
            getrusage(RUSAGE_CHILDREN, &usage);
            peak = usage.ru_maxrss;
        }
        (void)!write(report[1], &peak, sizeof peak);
        _exit(0);
    }
    close(report[1]);
    long peak = -1;
    if (read(report[0], &peak, sizeof peak) != sizeof peak)
        peak = -1;
    close(report[0]);
    waitpid(helper, nullptr, 0);
    return peak;
}

TEST(QuilloDocumentPictures, aPlanPictureClaimingTooManyPixelsIsLeftOutNamedOnceAndTheDocumentOpensSmall) {
    TemporaryFolder folder, home;
    const std::string claiming = (folder.path() / "huge-plan.png").string();
    std::ofstream(claiming, std::ios::binary) << pngClaiming(60000, 60000);
    const std::string name = CResourceLocator::importResourceFile(claiming, 2);
    ASSERT_FALSE(name.empty());
    CProject project(nullptr);
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    CObjPointer<CImage> picture(new CImage(storey, true));
    picture->createRepresentation(PLAN_VIEW, 0.01f)->insertItemAt(CRepresentItem::create(ERIT_Image), 0);
    picture->getRepresentations().getFirstRepresentation(PLAN_VIEW)->getItems().front()->setName(name);
    storey->addProduct(picture.get());
    const std::string document = writeZippedDocument(project, (folder.path() / "plan.qlzd").string());
    ASSERT_FALSE(document.empty());

    const std::string log = (folder.path() / "run.log").string();
    const long peak = peakOfRun({"--quit-after-start", document}, home, log);
    std::ifstream in(log);
    std::stringstream output;
    output << in.rdbuf();
    const std::string text = output.str();
    ASSERT_GT(peak, 0) << text;
    EXPECT_LT(peak, 500 * 1024) << "kB";
    const std::string told = "This picture is too large and was left out:\n" + name + "\n";
    const size_t first = text.find(told);
    EXPECT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find(told, first + 1), std::string::npos) << "told once\n" << text;
    EXPECT_NE(text.find("16384 pixels a side"), std::string::npos) << text;
}

} // namespace
} // namespace quillotest
