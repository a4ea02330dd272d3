// Saving and reopening a project of 5,000 products with 50 textures as a zipped document, next to
// what any reader has to do at least: unzip every entry of the same file and parse its
// "project.xml" with pugixml alone. Then the reading of every resource of zipped documents of
// 1,000 and 10,000 entries.

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/CZipFileSaver.h"

#include <benchmark/benchmark.h>
#include <minizip/unzip.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zelkcore;
namespace fs = std::filesystem;

constexpr int kProducts = 5000;
constexpr int kTextures = 50;
constexpr size_t kTextureBytes = 256 * 1024;

// A temporary home whose application data folder holds the textures, and an environment whose
// resource roots are that folder and its "Temp".
class BenchEnvironment : public CGlobals {
public:
    BenchEnvironment() {
        std::string pattern = (fs::temp_directory_path() / "quillo-bench-XXXXXX").string();
        m_home = mkdtemp(pattern.data());
        setenv("HOME", m_home.c_str(), 1);
        setenv("XDG_DATA_HOME", (m_home / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_home / "config").c_str(), 1);
        createUserResourcePath();
        const std::string data = CXSettings::getApplicationDataPath();
        m_resourceRoots = {{(m_home / "app").string(), ApplicationResources},
                           {(m_home / "bundle").string(), ContentBundle},
                           {data, UserData},
                           {data + "/Temp", UserTemp}};
        std::string bytes(kTextureBytes, '\0');
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
        for (int i = 0; i < kTextures; ++i) {
            const fs::path path = fs::path(data) / "Materials/textures" / ("texture" + std::to_string(i) + ".jpg");
            fs::create_directories(path.parent_path());
            bytes[0] = static_cast<char>(i);
            std::ofstream(path, std::ios::binary) << bytes;
        }
    }
    ~BenchEnvironment() override {
        std::error_code ignored;
        fs::remove_all(m_home, ignored);
    }
    std::string documentPath() const { return (m_home / "bench.qlzd").string(); }

private:
    fs::path m_home;
};

BenchEnvironment& environment() {
    static BenchEnvironment instance;
    return instance;
}

std::unique_ptr<CProject> makeProject() {
    auto project = std::make_unique<CProject>(nullptr);
    CBuildingStorey* storey = project->getCurrentBuildingStorey();
    for (int i = 0; i < kProducts; ++i) {
        switch (i % 10) {
        case 0:
            storey->addProduct(new CGroup(storey, true));
            break;
        case 1:
            storey->addProduct(new CCamera(storey, CCamera::ECDT_None, true));
            break;
        case 2:
        case 3:
        case 4:
        case 5:
            storey->addProduct(new CLayoutGuide(storey, true));
            break;
        default:
            storey->addProduct(new CText(storey, true));
            break;
        }
    }
    return project;
}

bool save(CProject& project, const std::string& path) {
    CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0);
    for (int i = 0; i < kTextures; ++i)
        writer->addTextureName("texture" + std::to_string(i) + ".jpg");
    return project.saveDocument(*writer) && writer->writeDocumentToUrl(path);
}

void BM_SaveProject(benchmark::State& state) {
    const std::string path = environment().documentPath();
    std::unique_ptr<CProject> project = makeProject();
    for (auto _ : state)
        if (!save(*project, path))
            state.SkipWithError("the project was not saved");
    state.counters["bytes"] = static_cast<double>(fs::file_size(path));
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);

void BM_OpenProject(benchmark::State& state) {
    const std::string path = environment().documentPath();
    std::unique_ptr<CProject> original = makeProject();
    save(*original, path);
    for (auto _ : state) {
        CObjPointer<CRootSerializer> reader =
            CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader | CRootSerializer::SM_NewGuidsOnReading);
        if (!reader) {
            state.SkipWithError("the project was not opened");
            break;
        }
        reader->readDocumentResources(path);
        state.PauseTiming();
        auto project = std::make_unique<CProject>(nullptr);
        state.ResumeTiming();
        benchmark::DoNotOptimize(project->loadDocument(*reader));
        state.PauseTiming();
        project.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond);

// Every entry inflated into memory and "project.xml" parsed into a tree, nothing else.
void BM_UnzipAndParseAlone(benchmark::State& state) {
    const std::string path = environment().documentPath();
    std::unique_ptr<CProject> original = makeProject();
    save(*original, path);
    for (auto _ : state) {
        unzFile zip = unzOpen64(path.c_str());
        std::vector<char> xml;
        size_t inflated = 0;
        for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
            char name[256];
            unz_file_info64 info;
            unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
            std::vector<char> bytes(info.uncompressed_size);
            unzOpenCurrentFile(zip);
            unzReadCurrentFile(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
            unzCloseCurrentFile(zip);
            inflated += bytes.size();
            if (std::string(name) == "project.xml")
                xml.swap(bytes);
        }
        unzClose(zip);
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_buffer(xml.data(), xml.size()));
        benchmark::DoNotOptimize(inflated);
    }
}
BENCHMARK(BM_UnzipAndParseAlone)->Unit(benchmark::kMillisecond);

// A zipped document holding `entries` small images besides its "project.xml".
std::string makeDocumentWithEntries(int entries) {
    const std::string path = environment().documentPath() + "." + std::to_string(entries) + ".qlzd";
    if (fs::exists(path))
        return path;
    CZipFileSaver saver;
    saver.open(path);
    const std::string document = "<Document serializeVersion=\"280\"><Project><Site/></Project></Document>";
    saver.addData(CXData::dataWithBytes(document.data(), document.size()), "project.xml");
    for (int i = 0; i < entries; ++i) {
        const std::string bytes = "image " + std::to_string(i);
        saver.addData(CXData::dataWithBytes(bytes.data(), bytes.size()), "Images/image" + std::to_string(i) + ".png");
    }
    saver.close();
    return path;
}

// Opening the document and reading each of its resources by name, as opening it does.
void BM_ReadEveryResourceOfAZippedDocument(benchmark::State& state) {
    const std::string path = makeDocumentWithEntries(int(state.range(0)));
    size_t read = 0;
    for (auto _ : state) {
        CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader);
        if (!reader) {
            state.SkipWithError("the document was not opened");
            break;
        }
        std::vector<std::string> names;
        reader->readResourceNames(path, "Images/", names);
        read = 0;
        for (const std::string& name : names)
            read += reader->readResource(path, "Images/" + name, 0) ? 1 : 0;
    }
    state.counters["read"] = double(read);
}
BENCHMARK(BM_ReadEveryResourceOfAZippedDocument)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
