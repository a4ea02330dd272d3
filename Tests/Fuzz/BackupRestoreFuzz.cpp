// Feeds arbitrary bytes to the unpacking of a library backup: as the backup's zip itself, or, for
// an input that starts with "E", as entries, "name\ncontent" separated by NUL bytes, packed into a
// sound zip after a sound backup marker, so that the names, sizes and contents reach the checks and
// the extraction. Whatever the backup holds, nothing may be written outside the folder it is
// unpacked in.

#include "Core/Foundation/Data/CXData.h"
#include "Core/Library/CLibrariesBackuper.h"
#include "Core/Serialization/CZipFileSaver.h"
#include "Tests/Fuzz/FuzzScratch.h"
#include "Tests/Fuzz/FuzzZipEntries.h"

#include <cstdint>
#include <filesystem>
#include <string>

using namespace zelkcore;
using quillofuzz::fail;
namespace fs = std::filesystem;

namespace {

std::shared_ptr<CXData> g_marker;

std::shared_ptr<CXData> makeMarker() {
    const std::string path = (quillofuzz::scratchFolder() / "marker.zip").string();
    {
        CObjPointer<CLibrariesBackuper> writer = CLibrariesBackuper::openForWriting(path);
        if (!writer || !writer->writeMarker() || !writer->close())
            return nullptr;
    }
    CObjPointer<CLibrariesBackuper> reader = CLibrariesBackuper::openForReading(path);
    std::shared_ptr<CXData> marker =
        reader ? reader->readResource(std::string(), CLibrariesBackuper::mBackupMarkerName, 0) : nullptr;
    fs::remove(path);
    return marker;
}

void packEntries(const std::string& path, const uint8_t* data, size_t size) {
    CZipFileSaver saver(&path);
    if (g_marker)
        saver.addData(g_marker, CLibrariesBackuper::mBackupMarkerName);
    quillofuzz::addPackedEntries(saver, data, size);
    saver.close();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_marker = makeMarker();
    if (!g_marker)
        fail("no backup marker could be made");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Each run in a room of its own, two levels down, so that an entry climbing out shows.
    const fs::path room = quillofuzz::freshScratchFolder("restore");
    const fs::path folder = room / "unpacked" / "here";
    fs::create_directories(folder);
    const std::string zip = (room / "backup.zip").string();
    if (size > 0 && data[0] == 'E')
        packEntries(zip, data, size);
    else
        quillofuzz::writeScratchFile("restore/backup.zip", data, size);
    if (CObjPointer<CLibrariesBackuper> backuper = CLibrariesBackuper::openForReading(zip)) {
        backuper->unzipBackup(folder.string(), nullptr);
        backuper->close();
    }
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(room)) {
        const fs::path relative = entry.path().lexically_relative(room);
        if (relative == "backup.zip" || relative == "unpacked" || relative == fs::path("unpacked") / "here")
            continue;
        if (relative.string().rfind("unpacked/here/", 0) != 0 || entry.is_symlink())
            fail("a backup wrote outside the folder it is unpacked in");
    }
    return 0;
}
