// Feeds arbitrary bytes to the two readers of what a download leaves on disk: the transfer record
// beside a partial file and the task file of a download task. Whatever they hold, the files they
// name stay inside their own folder.

#include "Core/Import/CBackgroundDownloader.h"
#include "Core/Import/CDownloadTask.h"
#include "Core/Import/CImportTask.h"
#include "Tests/Fuzz/FuzzScratch.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace zelkcore;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quillofuzz::scratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) {
        CDownloadTask::Record record;
        if (CDownloadTask::readRecord(text, record) &&
            (record.partialName.find('/') != std::string::npos || record.partialName == ".." ||
             record.partialName == "."))
            quillofuzz::fail("a transfer record named a partial file outside its folder");
        return 0;
    }
    const std::filesystem::path folder = quillofuzz::scratchFolder() / "Downloads" / "Task0";
    std::filesystem::create_directories(folder);
    {
        std::ofstream out(folder / CImportTask::mTaskInfoFileName, std::ios::binary | std::ios::trunc);
        out << text;
    }
    std::shared_ptr<CImportTask> task = CImportTask::createTaskByTaskInfo(folder.string(), {});
    if (task) {
        const std::string& name = task->getFileName();
        if (name.find('/') != std::string::npos || name == ".." || name == ".")
            quillofuzz::fail("a task file named a download outside its task folder");
        (void)task->getState();
    }
    return 0;
}
