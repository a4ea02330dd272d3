// Feeds arbitrary bytes to the object library's readers: as an object record document, as a
// category tree file and as a vendor list. Whatever is read is written again and read once more.
// Nothing may crash, hang or leak, whatever the lists, counts, members and values hold.

#include "Core/Foundation/Data/CXData.h"
#include "Core/Library/CLibraryOrganizer.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/CZippedXmlSerializer.h"
#include "Tests/Fuzz/FuzzScratch.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>

using namespace zelkcore;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::shared_ptr<CXData> data = CXData::dataWithBytes(bytes, size);
    for (const auto& record : CLibraryOrganizer::readObjectDocument(data, nullptr)) {
        const auto written = CLibraryOrganizer::writeObjectDocument(*record, data);
        CLibraryOrganizer::readObjectDocument(written, nullptr);
        record->isContainFullName(record->m_id);
        record->removeFullName(record->m_title);
    }
    const std::filesystem::path tree = quillofuzz::scratchFolder() / "CategoriesTree.xml";
    std::ofstream(tree, std::ios::binary).write(reinterpret_cast<const char*>(bytes), std::streamsize(size));
    if (auto root = CLibraryOrganizer::readCategoriesTree(tree.string(), nullptr)) {
        CLibraryOrganizer::CSplitVisitor split(true);
        root->visit(&split, CBaseOrganizer::kEntering);
        CLibraryOrganizer::saveAllCategoriesTree(tree.string(), root.get());
        CLibraryOrganizer::readCategoriesTree(tree.string(), nullptr);
    }
    if (CObjPointer<CRootSerializer> reader = CLibraryOrganizer::createRecordReader(data)) {
        std::vector<std::shared_ptr<CLibraryOrganizer::CVendorInfo>> vendors;
        CLibraryOrganizer::serialize(*reader, vendors);
    }
    return 0;
}
