// Feeds arbitrary backups to the whole restore of the user's libraries, with the engine running:
// the input's first byte chooses between replacing and merging, the rest are entries,
// "name\ncontent" separated by NUL bytes, packed into a sound zip after a sound backup marker, so
// that scripts, meshes, library records and images reach the organizers that take them over.
// Whatever the backup holds, the restore ends without a crash and leaves no unpacked folder in
// the temporary folder. Needs a display (Xvfb) and QUILLO_RESOURCES_DIR naming built resources.

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Data/CXUserDefaults.h"
#include "Core/Foundation/System/CXSettings.h"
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

CGlobals* g_globals = nullptr;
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

// Every backup carries an entry of this process's own, so that the unpacked folders of other
// processes' restores in the shared temporary folder do not count.
const std::string& nonceEntry() {
    static const std::string entry = "Content/Nonce/" + quillofuzz::scratchFolder().filename().string() + ".txt";
    return entry;
}

bool unpackedFolderLeft() {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(CXSettings::getTmpDirectory(), error))
        if (entry.path().filename().string().rfind("UnzipBackup-", 0) == 0 &&
            fs::exists(entry.path() / nonceEntry(), error))
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    CXUserDefaults::shared().open((quillofuzz::scratchFolder() / "Preferences.plist").string());
    g_globals = new CGlobals;
    if (!g_globals->init(false))
        fail("the engine did not start (a display and QUILLO_RESOURCES_DIR are needed)");
    g_marker = makeMarker();
    if (!g_marker)
        fail("no backup marker could be made");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const fs::path room = quillofuzz::freshScratchFolder("restore");
    const std::string zip = (room / "backup.zip").string();
    {
        CZipFileSaver saver(&zip);
        saver.addData(g_marker, CLibrariesBackuper::mBackupMarkerName);
        saver.addData(CXData::dataWithBytes("x", 1), nonceEntry());
        quillofuzz::addPackedEntries(saver, data, size);
        saver.close();
    }
    CLibrariesBackuper::restoreLibraries(zip, (data[0] & 1) != 0, nullptr);
    if (unpackedFolderLeft())
        fail("a restore left its unpacked backup in the temporary folder");
    return 0;
}
