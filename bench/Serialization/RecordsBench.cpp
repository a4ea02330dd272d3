// Writing and reading back the records of a storey of 5,000 pieces of furniture (each with two
// materials, a plan outline and a mesh item) through the document form in memory, next to
// pugixml's parse of the same text alone.

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Library/CRepresentItem.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Serialization/CRootSerializer.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <memory>
#include <string>

namespace {

using namespace zelkcore;

constexpr int kProducts = 5000;

std::unique_ptr<CProject> furnishedProject() {
    auto project = std::make_unique<CProject>(nullptr, CProject::SKY_None);
    CBuildingStorey* storey = project->getSite()->findBuilding(0)->findStorey(0);
    for (int i = 0; i < kProducts; ++i) {
        CObjPointer<CFurniture> furniture(new CFurniture(storey, true));
        furniture->setCustomName("chair " + std::to_string(i));
        furniture->moveTo(Ogre::Vector3(float(i % 100) * 0.7f, float(i / 100) * 0.7f, 0.0f), false);
        furniture->addMaterialName("Wood");
        furniture->addMaterialName("Fabric");
        CRepresentItem* outline = furniture->createRepresentation(PLAN_VIEW, 0.01f)->createNewItem(ERIT_BezierPath, 0);
        auto shape = std::make_shared<CXBezierPath>();
        shape->appendBezierPathWithRect(CXRect{{-0.25f, -0.25f}, {0.5f, 0.5f}});
        outline->set2DShape(shape);
        furniture->createRepresentation(MODEL_VIEW, 1.0f)->createNewItem(ERIT_Mesh3D, 0)->setName("chair.mesh");
        storey->addProduct(furniture.get());
    }
    return project;
}

std::shared_ptr<CXData> writeSite(CSite& site) {
    CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0);
    site.serialize(*writer);
    return writer->writeDocumentToData();
}

void BM_WriteRecords(benchmark::State& state) {
    std::unique_ptr<CProject> project = furnishedProject();
    size_t bytes = 0;
    for (auto _ : state) {
        std::shared_ptr<CXData> data = writeSite(*project->getSite());
        bytes = data->length();
        benchmark::DoNotOptimize(data);
    }
    state.counters["bytes"] = double(bytes);
}

void BM_ReadRecords(benchmark::State& state) {
    std::unique_ptr<CProject> source = furnishedProject();
    const std::shared_ptr<CXData> data = writeSite(*source->getSite());
    for (auto _ : state) {
        state.PauseTiming();
        auto project = std::make_unique<CProject>(nullptr, CProject::SKY_None);
        state.ResumeTiming();
        CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(data, CRootSerializer::SM_Reader);
        project->getSite()->serialize(*reader);
        state.PauseTiming();
        project.reset();
        state.ResumeTiming();
    }
}

void BM_PugixmlParseOnly(benchmark::State& state) {
    std::unique_ptr<CProject> source = furnishedProject();
    const std::shared_ptr<CXData> data = writeSite(*source->getSite());
    for (auto _ : state) {
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_buffer(data->bytes(), data->length()));
    }
}

} // namespace

BENCHMARK(BM_WriteRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlParseOnly)->Unit(benchmark::kMillisecond);
