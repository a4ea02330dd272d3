// Feeds arbitrary bytes to what a paste into the library reads from the pasteboard: a dragged
// material reference and a product document, whose first product names the new object and whose
// kinds decide the elevation-view pastes. A material reference that decodes must encode to the
// bytes it came from.
//
// Raw bytes rarely make a sound zip, so an input that starts with "E" is taken as entries instead,
// "name\ncontent" separated by NUL bytes, and packed into one first, as the document target does.

#include "Core/Foundation/Data/CXData.h"
#include "Core/Materials/CMaterialInfo.h"
#include "Core/Serialization/CRootSerializerClients.h"
#include "Core/Serialization/CZipFileSaver.h"
#include "Tests/Fuzz/FuzzScratch.h"
#include "Tests/Fuzz/FuzzZipEntries.h"

#include <cstdint>
#include <cstring>
#include <string>

using namespace zelkcore;
using quillofuzz::fail;

namespace {

std::shared_ptr<CXData> packEntries(const uint8_t* data, size_t size) {
    const std::string path = (quillofuzz::scratchFolder() / "pasted.qlzd").string();
    {
        CZipFileSaver saver(&path);
        quillofuzz::addPackedEntries(saver, data, size);
        saver.close();
    }
    return CXData::dataWithContentsOfFile(path.c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quillofuzz::scratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::shared_ptr<CXData> whole = CXData::dataWithBytes(data, size);
    if (const std::shared_ptr<CMaterialInfo> info = CMaterialInfo::fromData(whole)) {
        const std::shared_ptr<CXData> encoded = info->asData();
        if (!encoded || encoded->length() > size || std::memcmp(encoded->bytes(), data, encoded->length()) != 0)
            fail("a decoded material reference does not encode to its bytes");
    }
    const std::shared_ptr<CXData> document = size > 0 && data[0] == 'E' ? packEntries(data, size) : whole;
    if (!document)
        return 0;
    CRootSerializerClients::getFirstProductName(document);
    CRootSerializerClients::getElevationViewProductSubTypes(document);
    CRootSerializerClients::canMake3DPreview(document);
    return 0;
}
