// Writing and reading back a document of 20,000 groups of 10 values, next to pugixml's own save and
// parse of the same XML text, and next to a parse followed by a typed read of every value.

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"
#include "Tests/Support/SampleDocuments.h"

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <charconv>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace zelkcore;

constexpr unsigned kGroups = 20000;

std::shared_ptr<CXData> writeDocument() {
    CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0);
    quillotest::storeFurnitureList(*writer, kGroups);
    return writer->writeDocumentToData();
}

bool readDocument(const std::shared_ptr<CXData>& data) {
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(data, CRootSerializer::SM_Reader);
    if (!reader || !reader->beginGroup(key_products, 0))
        return false;
    const unsigned count = reader->loadListCount();
    unsigned found = 0;
    std::vector<double> sizes;
    for (unsigned i = 0; i < count; ++i) {
        if (!reader->beginGroup(reader->ikey2str(static_cast<int>(i)), 0))
            continue;
        EClassIdentification id;
        unsigned flags;
        std::string name;
        Ogre::Vector3 location;
        Ogre::Quaternion direction;
        float scale;
        bool isTemplate;
        CXColor colour;
        int height;
        sizes.clear();
        found += reader->loadValue(reader->wkey2str(WKK_Class), id) + reader->loadValue(key_flags, flags) +
                 reader->loadValue(key_customName, name) + reader->loadValue(key_location, location) +
                 reader->loadValue(key_direction, direction) + reader->loadValue(key_scale, scale) +
                 reader->loadValue(key_isTemplate, isTemplate) + reader->loadValue(key_stroke2DColor, colour) +
                 reader->loadValue(key_sortHeight, height) + reader->loadValue(key_materialSizes, sizes);
        reader->endGroup(nullptr);
    }
    return found == count * 10;
}

struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

void BM_WriteDocument(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(writeDocument());
    state.SetLabel(std::to_string(writeDocument()->length()) + " bytes");
}
BENCHMARK(BM_WriteDocument)->Unit(benchmark::kMillisecond);

// What the writer is measured against: pugixml saving the tree of the same document.
void BM_PugixmlSave(benchmark::State& state) {
    const std::shared_ptr<CXData> data = writeDocument();
    pugi::xml_document document;
    document.load_buffer(data->bytes(), data->length());
    for (auto _ : state) {
        StringWriter writer;
        writer.text.reserve(data->length());
        document.save(writer, "\t", pugi::format_indent, pugi::encoding_utf8);
        benchmark::DoNotOptimize(writer.text);
    }
}
BENCHMARK(BM_PugixmlSave)->Unit(benchmark::kMillisecond);

void BM_ReadDocument(benchmark::State& state) {
    const std::shared_ptr<CXData> data = writeDocument();
    for (auto _ : state) {
        if (!readDocument(data))
            state.SkipWithError("the document did not read back");
    }
}
BENCHMARK(BM_ReadDocument)->Unit(benchmark::kMillisecond);

// What the reader is measured against: pugixml's parse alone.
void BM_PugixmlLoadBuffer(benchmark::State& state) {
    const std::shared_ptr<CXData> data = writeDocument();
    for (auto _ : state) {
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_buffer(data->bytes(), data->length()));
    }
}
BENCHMARK(BM_PugixmlLoadBuffer)->Unit(benchmark::kMillisecond);

// Numbers separated by commas, each read with from_chars; false at the first that does not parse.
template <class T> bool readNumbers(const char* text, T* values, unsigned count) {
    const char* const end = text + std::strlen(text);
    for (unsigned i = 0; i < count; ++i) {
        if (i > 0) {
            if (text == end || *text != ',')
                return false;
            ++text;
        }
        const std::from_chars_result read = std::from_chars(text, end, values[i]);
        if (read.ec != std::errc())
            return false;
        text = read.ptr;
    }
    return text == end;
}

// The least a reader over pugixml can do: the parse, then every value of every item read by name
// into its type with from_chars.
void BM_PugixmlParseAndTypedRead(benchmark::State& state) {
    const std::shared_ptr<CXData> data = writeDocument();
    for (auto _ : state) {
        pugi::xml_document document;
        document.load_buffer(data->bytes(), data->length());
        const pugi::xml_node products = document.document_element().child(key_products);
        unsigned found = 0;
        std::string name;
        for (pugi::xml_node item = products.first_child(); item; item = item.next_sibling()) {
            float f[4];
            double d[4];
            unsigned flags;
            int i;
            found += std::strcmp(item.attribute("class").value(), "Furniture") == 0;
            found += readNumbers(item.attribute(key_flags).value(), &flags, 1);
            name = item.attribute(key_customName).value();
            found += !name.empty();
            found += readNumbers(item.attribute(key_location).value(), f, 3);
            found += readNumbers(item.attribute(key_direction).value(), f, 4);
            found += readNumbers(item.attribute(key_scale).value(), f, 1);
            found += readNumbers(item.attribute(key_isTemplate).value(), &i, 1);
            found += readNumbers(item.attribute(key_stroke2DColor).value(), f, 4);
            found += readNumbers(item.attribute(key_sortHeight).value(), &i, 1);
            found += readNumbers(item.attribute(key_materialSizes).value(), d, 4);
        }
        if (found != kGroups * 10)
            state.SkipWithError("the document did not read back");
    }
}
BENCHMARK(BM_PugixmlParseAndTypedRead)->Unit(benchmark::kMillisecond);

} // namespace
