/*
 * Ties file extensions to the functions that create importers and hands the pairs to the importer
 * base. The table is rebuilt on each call and nothing of it is kept here.
 */
#include "Plugins/ImportPlugins.h"

#include "Core/Import/CBaseImporter.h"
#include "Plugins/3ds/C3DSImporter.h"
#include "Plugins/Collada/CDaeImporter.h"
#include "Plugins/Fbx/CFbxImporter.h"
#include "Plugins/SketchUp/CSKP2013Importer.h"

#include <string>
#include <utility>
#include <vector>

namespace quillo {

namespace {

using zelkcore::CBaseImporter;

// The formats and the extensions they read. A format is listed once its importer is built.
std::vector<std::pair<std::vector<std::string>, CBaseImporter::Factory>> formats() {
    // One row may name several extensions, which then share one factory. An importer's create
    // function can stand here directly when it takes a path and the settings; others are wrapped
    // in a lambda.
    return {
        {{"3ds"}, &zelkcore::C3DSImporter::create},
        {{"dae", "zae", "kmz", "zip"}, &zelkcore::CDaeImporter::create},
        {{"fbx"}, &zelkcore::CFbxImporter::create},
        {{"obj"},
         [](const std::string& path, const CBaseImporter::ImportSettings& settings) {
             return CBaseImporter::createObjImporter(path, settings.importBackFaces, settings.splitToInstances,
                                                     settings.mergeSubmeshesWithSameMaterials, settings.upAxis,
                                                     settings.modelUnits);
         }},
        // Not offered (files cannot be read here), but a path given by hand gets the reason.
        {{"skp"},
         [](const std::string& path, const CBaseImporter::ImportSettings& settings) {
             // This importer takes a flag where the settings hold a number, so any split mode
             // other than 0 counts as true.
             return std::make_shared<zelkcore::CSKP2013Importer>(path, settings.importBackFaces,
                                                                 settings.splitToInstances != 0,
                                                                 settings.mergeSubmeshesWithSameMaterials,
                                                                 settings.importLines);
         }},
    };
}

} // namespace

void registerImportPlugins() {
    // The temporary table lives until the outer loop ends, so binding references to its rows is
    // valid.
    for (const auto& [extensions, factory] : formats())
        for (const std::string& extension : extensions)
            CBaseImporter::registerFactory(extension, factory);
}

} // namespace quillo
