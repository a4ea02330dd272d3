// Feeds arbitrary bytes to the zipped document reader as a document file that was opened, then
// reads what a document class reads: the resource lists, every listed resource, the thumbnail and
// the project itself. Listed names must be names that stay inside the document, and no document
// may inflate beyond its limit.
//
// Raw bytes rarely get past the archive's checksums, so an input that starts with "E" is taken as
// entries instead, "name\ncontent" separated by NUL bytes, and packed into a sound zip first: that
// reaches the document and resource readers with any names and contents.

#include "Core/Foundation/Data/CXData.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Serialization/CRootSerializerClients.h"
#include "Core/Serialization/CZipFileSaver.h"
#include "Core/Serialization/CZippedXmlSerializer.h"
#include "Tests/Fuzz/FuzzScratch.h"
#include "Tests/Fuzz/FuzzZipEntries.h"

#include <cstdint>
#include <string>
#include <vector>

using namespace zelkcore;
using quillofuzz::fail;

namespace {

constexpr uint64_t kTotalLimit = 32 << 20;

std::string packEntries(const uint8_t* data, size_t size) {
    const std::string path = (quillofuzz::scratchFolder() / "document.qlzd").string();
    CZipFileSaver saver(&path);
    quillofuzz::addPackedEntries(saver, data, size);
    saver.close();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quillofuzz::scratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = size > 0 && data[0] == 'E' ? packEntries(data, size)
                                                        : quillofuzz::writeScratchFile("document.qlzd", data, size);
    uint32_t version = 0;
    std::string generator;
    CRootSerializerClients::peekDocument(path, version, generator);

    CZippedXmlSerializer::ReadLimits limits;
    limits.totalBytes = kTotalLimit;
    CObjPointer<CRootSerializer> reader = CZippedXmlSerializer::createDocumentReader(
        path, CRootSerializer::SM_Reader | CRootSerializer::SM_NewGuidsOnReading, limits);
    if (!reader)
        return 0;
    uint64_t total = 0;
    for (const char* folder : {"Images/", "Materials/textures/", "Meshes/", "Materials/scripts/"}) {
        std::vector<std::string> names;
        reader->readResourceNames(path, folder, names);
        for (const std::string& name : names) {
            if (!CRootSerializer::isValidResourceName(name))
                fail("a listed resource name leaves the document");
            if (std::shared_ptr<CXData> resource = reader->readResource(path, folder + name, 0)) {
                total += resource->length();
                CRootSerializer::isAcceptableDocumentMaterialScript(*resource);
            }
        }
    }
    if (std::shared_ptr<CXData> thumbnail = reader->readDocumentThumbnail(path))
        total += thumbnail->length();
    if (total > kTotalLimit)
        fail("the document inflated beyond its limit");
    CProject project(nullptr);
    project.loadDocument(*reader);
    return 0;
}
