#pragma once

#include "Plugins/SceneKit/CSCNExporter.h"

#include <string>
#include <vector>

namespace zelkcore {

// Writes the scene model as a USDZ package: the scene in centimetres with Y up as USD text
// (".usda", first entry), then every texture file the materials named under its key, each entry
// stored and aligned to 64 bytes. The package is built beside the target and put in place only
// when it is complete; the temporary folder it uses is empty again at every end.
class USDZExporter : public CSCNExporter {
public:
    USDZExporter(CObjPointer<CProject> project, const std::string& path, Options options);
    ~USDZExporter() override;

    bool doExport(ExportSource source) override;

private:
    bool saveScene2UsdFile();
    bool saveAllFiles2ZipArchive();

    std::string m_tmpDirectory;
    std::vector<std::string> m_filesToPack;
};

// Makes the writer known for FORMAT_USDZ.
void registerSceneKitExporters();

} // namespace zelkcore
