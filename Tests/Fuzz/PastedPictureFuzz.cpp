// Feeds arbitrary bytes to the picture paste path as a pasted bitmap and as a pasted picture file
// (PDF data among them): the picture limits read only the header, and what they let through is
// decoded and written as PNG in the temporary folder. A picture the limits pass must decode within them, and a converted
// picture must read back as one.

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXPictureLimits.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Import/CBaseImporter.h"
#include "Tests/Fuzz/FuzzScratch.h"

#include <cstdint>
#include <cstring>
#include <string>

using namespace zelkcore;
using quillofuzz::fail;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quillofuzz::scratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t length) {
    const std::shared_ptr<CXData> data = CXData::dataWithBytes(bytes, length);
    const bool allowed = CXPictureLimits::isDataAllowed(bytes, length);
    const std::string converted = CBaseImporter::convertImageAndSaveInTemp(data, "png");
    if (!converted.empty()) {
        if (!allowed)
            fail("a picture the limits refuse was converted");
        if (!CXPictureLimits::isFileAllowed(converted))
            fail("a converted picture is not one the limits take");
        CXImage image;
        if (!image.initWithContentsOfFile(converted))
            fail("a converted picture does not read back");
        if (!CXPictureLimits::isSizeAllowed(uint64_t(image.getSize().width), uint64_t(image.getSize().height)))
            fail("a converted picture is larger than the limits");
        CXFileManager::removeItemAtPath(converted);
    }
    const std::string path = quillofuzz::writeScratchFile("pasted.png", bytes, length);
    const bool pdf = length >= 5 && std::memcmp(bytes, "%PDF-", 5) == 0;
    const bool fileAllowed = CXPictureLimits::isFileAllowed(path);
    // PDF data is a picture only as a file, drawn from its first page.
    if (!pdf && fileAllowed != allowed)
        fail("the file and the data of one picture are judged differently");
    if (pdf && fileAllowed) {
        CXImage page;
        if (page.initWithContentsOfFile(path) &&
            !CXPictureLimits::isSizeAllowed(uint64_t(page.getSize().width), uint64_t(page.getSize().height)))
            fail("a PDF page the limits take is drawn larger than them");
    }
    return 0;
}
