// Feeds arbitrary bytes as "project.xml" to the records of the model: a site is read from them
// into a new project, written again, and the written document read once more. Nothing may crash,
// hang or leak, whatever the groups, lists, counts, classes and values hold.

#include "Core/Foundation/Data/CXData.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Serialization/CRootSerializer.h"

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace zelkcore;

namespace {

std::shared_ptr<CXData> readAndWrite(const std::shared_ptr<CXData>& data) {
    CObjPointer<CRootSerializer> reader =
        CRootSerializer::createDocumentReader(data, CRootSerializer::SM_Reader | CRootSerializer::SM_NewGuidsOnReading);
    if (!reader)
        return nullptr;
    CProject project(nullptr, CProject::SKY_None);
    CSite* site = project.getSite();
    if (!site)
        return nullptr;
    site->serialize(*reader);
    CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0);
    site->serialize(*writer);
    return writer->writeDocumentToData();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::shared_ptr<CXData> written = readAndWrite(CXData::dataWithBytes(bytes, size));
    if (written)
        readAndWrite(written);
    return 0;
}
