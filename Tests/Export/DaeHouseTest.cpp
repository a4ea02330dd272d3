// The small house document exported as every source to a COLLADA document with its pictures, a
// COLLADA zip and a COLLADA archive: each document is valid against the COLLADA 1.4.1 schema and is
// read by assimp and by pycollada with the counts the document holds.
#include "Core/Import/CBaseImporterExtras.h"
#include "Core/Serialization/ZipUtils.h"
#include "Plugins/Collada/CDaeExporter.h"
#include "Plugins/Collada/CDaeImporter.h"
#include "Tests/Export/ExportFixture.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

namespace {

using namespace quillotest;
using namespace zelkcore;
namespace fs = std::filesystem;

// Resources of the installed Python collada package, which hold the COLLADA schema and the XML
// namespace's schema. The test looks for the former here before it starts the outside tools.
const fs::path kSchemaFolder = "/usr/lib/python3/dist-packages/collada/resources";

// Opens the house document anew for each test, makes its storey current and selects the two
// chairs, so that the selection, the storey and the project all have something to export.
class DaeHouse : public EngineSuite {
protected:
    void SetUp() override {
        EngineSuite::SetUp();
        // A fatal failure in the base's SetUp leaves only that function, so it has to be asked for
        // here before going on.
        if (HasFatalFailure())
            return;
        CBuildingStorey* storey = nullptr;
        // The assertions inside openExportHouse return from that helper alone; this wrapper also
        // stops SetUp, which would otherwise go on with a null storey.
        ASSERT_NO_FATAL_FAILURE(openExportHouse(project, storey));
        project->setCurrentSpatialStructure(storey);
        const std::vector<CObjPointer<CProduct>> chairs = houseChairs(*storey);
        ASSERT_EQ(chairs.size(), 2u);
        project->getSelection()->setSelectedProducts(chairs);
        // The XML namespace's schema, which the COLLADA schema imports by its address, from the
        // copy beside it: the validation runs without the network.
        catalog = folder.path() / "catalog.xml";
        // The same address is mapped twice, as a system identifier and as a plain URI, so either
        // way of looking it up ends at the local copy.
        writeText(catalog, "<?xml version=\"1.0\"?>\n"
                           "<catalog xmlns=\"urn:oasis:names:tc:entity:xmlns:xml:catalog\">\n"
                           "  <system systemId=\"http://www.w3.org/2001/03/xml.xsd\" uri=\"file://" +
                               (kSchemaFolder / "xsd.xml").string() +
                               "\"/>\n"
                               "  <uri name=\"http://www.w3.org/2001/03/xml.xsd\" uri=\"file://" +
                               (kSchemaFolder / "xsd.xml").string() + "\"/>\n</catalog>\n");
    }
    void TearDown() override { project.reset(); }

    // Exports once and counts the progress reports: cancelAt is the number of the report that is
    // answered with "cancel", not a percentage. Counting starts at 1, so 0 never cancels.
    bool run(CBaseExporter::ExportSource source, const fs::path& path, EExportFormatType format, size_t cancelAt,
             std::vector<unsigned short>* progress = nullptr) {
        // The settings' default options: pictures copied and referred to relatively, baked
        // texture transforms, user cameras, lights.
        CDaeExporter writer(project, path.string(), source, 111, CDaeExporter::UP_Y, format);
        size_t reports = 0;
        writer.setUpdateProps(
            [&](void*, unsigned short percent) {
                if (progress)
                    progress->push_back(percent);
                // Just this one report is answered with true and later ones with false again, so
                // the exporter has to stop on a single answer.
                return ++reports == cancelAt;
            },
            nullptr);
        return writer.doExport(source);
    }

    CObjPointer<CProject> project;
    TemporaryFolder folder;
    fs::path catalog;
};

TEST_F(DaeHouse, everySourceAndPackagingIsValidAndReadByTwoOtherReaders) {
    // The outside readers are used only when all three paths exist. Without them the progress, the
    // packaging, the document's own counts and the re-import are still checked.
    const bool haveTools = fs::exists(kSchemaFolder / "schema-1.4.1.xml") && fs::exists("/usr/bin/xmllint") &&
                           fs::exists("/usr/bin/assimp");
    for (const auto& [name, source] : std::vector<std::pair<std::string, CBaseExporter::ExportSource>>{
             {"selection", CBaseExporter::SOURCE_SELECTION},
             {"storey", CBaseExporter::SOURCE_CURRENT_STOREY},
             {"project", CBaseExporter::SOURCE_PROJECT}}) {
        for (EExportFormatType format : {FORMAT_DAE, FORMAT_DAE_ZIP, FORMAT_ZAE}) {
            SCOPED_TRACE(name + " " + CBaseExporter::getFileExtension(format) + std::to_string(format));
            // The format's number in the folder name keeps the three packagings of a source apart,
            // while the file's base name stays the same in each.
            const fs::path target = folder.path() / (name + "-" + std::to_string(format)) /
                                    (name + "." + CBaseExporter::getFileExtension(format));
            fs::create_directories(target.parent_path());
            std::vector<unsigned short> progress;
            ASSERT_TRUE(run(source, target, format, 0, &progress));
            ASSERT_FALSE(progress.empty());
            EXPECT_EQ(progress.back(), 100);
            EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
            fs::path dae = target;
            // Archives are unpacked first, so that the checks below work on a plain document
            // whatever the packaging was.
            if (format != FORMAT_DAE) {
                std::vector<std::string> entries;
                const fs::path unpacked = target.parent_path() / "unpacked";
                ASSERT_TRUE(ZipUtils::unzipFileToFolder(target.string(), unpacked.string(), &entries));
                // A COLLADA archive needs a manifest that names its main document; an ordinary zip
                // must not have one.
                EXPECT_EQ(std::count(entries.begin(), entries.end(), "manifest.xml"), format == FORMAT_ZAE ? 1 : 0);
                dae = unpacked / (name + ".dae");
                // The selection holds just the two chairs, so the floor and its picture are not
                // expected there.
                if (source != CBaseExporter::SOURCE_SELECTION) {
                    EXPECT_TRUE(fs::exists(unpacked / (name + "-images") / "Tiles/white_tiles.png"))
                        << "the floor's picture travels in the archive";
                }
            }
            pugi::xml_document xml;
            ASSERT_TRUE(xml.load_file(dae.c_str()));
            // These counts come straight from the written XML and are what the other readers are
            // measured against.
            const size_t lights = xml.select_nodes("//library_lights/light").size();
            const size_t cameras = xml.select_nodes("//library_cameras/camera").size();
            const size_t materials = xml.select_nodes("//library_materials/material").size();
            EXPECT_GT(xml.select_nodes("//library_geometries/geometry").size(), 0u);
            EXPECT_EQ(lights, source == CBaseExporter::SOURCE_SELECTION ? 0u : 1u) << "the lamp's spot, not chosen";
            {
                // The program's own importer reads the export back, archives included.
                CDaeImporter importer(target.string(), false, 2, false, false);
                // A separate empty project receives the import, so the house stays unchanged for
                // the remaining sources and formats.
                CObjPointer<CProject> other(new CProject(nullptr, CProject::SKY_None));
                CBaseImporterExtras extras;
                EXPECT_TRUE(importer.importNative(other->getCurrentBuildingStorey(), extras));
                EXPECT_TRUE(importer.fromOwnExporter());
                // The document was written with UP_Y, which the importer reports as 1.
                EXPECT_EQ(importer.upAxis(), 1);
            }
            if (!haveTools)
                continue;
            // The option --nonet forbids network access, so the imported schema can be found only
            // through the catalog written in SetUp.
            const CommandOutput lint =
                runCommand("XML_CATALOG_FILES='" + catalog.string() + "' xmllint --nonet --noout --schema '" +
                           (kSchemaFolder / "schema-1.4.1.xml").string() + "' '" + dae.string() + "'");
            EXPECT_EQ(lint.status, 0) << lint.output.substr(0, 3000);

            const AssimpInfo info = assimpInfo(dae.string());
            ASSERT_EQ(info.status, 0) << info.output;
            EXPECT_GT(info.meshes, 0) << info.output;
            // assimp adds a default material when a document has none, so at least one is
            // expected.
            EXPECT_EQ(size_t(info.materials), std::max<size_t>(materials, 1)) << info.output.substr(0, 2000);
            EXPECT_EQ(countAfter(info.output, "Lights"), int(lights)) << info.output.substr(0, 2000);
            // Every node of the scene and the scene's own root.
            EXPECT_EQ(countAfter(info.output, "Nodes"), int(xml.select_nodes("//visual_scene//node").size()) + 1)
                << info.output.substr(0, 2000);
            EXPECT_EQ(countAfter(info.output, "Cameras"), int(cameras)) << info.output.substr(0, 2000);

            // Prints five numbers on one line: geometries, materials, lights, cameras, and the
            // primitives of all geometries together. An exception in the reader gives a status
            // other than 0.
            const CommandOutput python =
                runCommand("/usr/bin/python3 -c \"import collada,sys; d=collada.Collada(sys.argv[1]); "
                           "print(len(d.geometries), len(d.materials), len(d.lights), len(d.cameras), "
                           "sum(len(g.primitives) for g in d.geometries))\" '" +
                           dae.string() + "'");
            ASSERT_EQ(python.status, 0) << python.output.substr(0, 3000);
            std::istringstream counts(python.output);
            // A number that cannot be read leaves its counter and the later ones at 0, which the
            // comparisons then show, as at least one geometry is known to exist.
            size_t g = 0, m = 0, l = 0, c = 0, primitives = 0;
            counts >> g >> m >> l >> c >> primitives;
            // Selects the children of a mesh that hold a p element, which are its primitives;
            // sources and vertices have none and are not counted.
            EXPECT_EQ(primitives, xml.select_nodes("//geometry/mesh/*[p]").size()) << python.output;
            EXPECT_EQ(g, xml.select_nodes("//library_geometries/geometry").size()) << python.output;
            EXPECT_EQ(m, materials);
            EXPECT_EQ(l, lights);
            EXPECT_EQ(c, cameras);
        }
    }
}

TEST_F(DaeHouse, aCancelAnywhereLeavesTheEarlierExportsAsTheyWere) {
    const fs::path dae = folder.path() / "house.dae", zae = folder.path() / "house.zae";
    // Neither text is a valid export, so an exporter that tried to read or extend the old file,
    // and not just leave it alone, would be noticed.
    writeText(dae, "the export of last week\n");
    writeText(zae, "PK not really an archive\n");
    // Cancels at the first report, a little later and well into the work. The export must make at
    // least 20 reports, or the last round would finish and return true.
    for (size_t cancelAt : {1, 5, 20}) {
        SCOPED_TRACE(cancelAt);
        EXPECT_FALSE(run(CBaseExporter::SOURCE_PROJECT, dae, FORMAT_DAE, cancelAt));
        EXPECT_FALSE(run(CBaseExporter::SOURCE_PROJECT, zae, FORMAT_ZAE, cancelAt));
        EXPECT_EQ(readText(dae), "the export of last week\n");
        EXPECT_EQ(readText(zae), "PK not really an archive\n");
        std::set<std::string> left;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            left.insert(entry.path().filename().string());
        // The catalog comes from SetUp. Beyond the two old exports nothing else may remain,
        // neither a folder of pictures nor a working file.
        EXPECT_EQ(left, (std::set<std::string>{"catalog.xml", "house.dae", "house.zae"}));
    }
}

} // namespace
