/*
 * Builds the package in three steps run by doExport: the base class fills the scene,
 * saveScene2UsdFile writes it as text into a new temporary folder, and saveAllFiles2ZipArchive
 * packs that text with the textures. The steps share m_tmpDirectory and m_filesToPack, and each
 * runs only if the one before it succeeded. doExport clears both members on success and on
 * failure, so a second run starts from nothing.
 */
#include "Plugins/SceneKit/USDZExporter.h"

#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Platform/UsdZ/UsdaWriter.h"
#include "Platform/UsdZ/UsdzArchive.h"

#include <cstdlib>
#include <fstream>

namespace zelkcore {

void registerSceneKitExporters() {
    CBaseExporter::registerFactory(FORMAT_USDZ, [](CObjPointer<CProject> project, const std::string& path,
                                                   CBaseExporter::Options options, EExportFormatType) {
        return std::shared_ptr<CBaseExporter>(new USDZExporter(std::move(project), path, options));
    });
}

USDZExporter::USDZExporter(CObjPointer<CProject> project, const std::string& path, Options options)
    : CSCNExporter(std::move(project), path, options) {}

// doExport empties m_tmpDirectory before it returns, so there is something to remove here only
// when it was left early, as by an exception.
USDZExporter::~USDZExporter() {
    if (!m_tmpDirectory.empty())
        CXFileManager::removeItemAtPath(m_tmpDirectory);
}

bool USDZExporter::doExport(ExportSource source) {
    if (!CXFileManager::hasPathExtension(m_path, "usdz", true))
        return false;
    // The stem also names the scene text: "/out/Flat.usdz" gives "Flat" here and "Flat.usda" in
    // saveScene2UsdFile. Names that cannot serve as a file stem are refused before anything is
    // written.
    const std::string name = CXFileManager::lastPathComponent(CXFileManager::stringByDeletingPathExtension(m_path));
    if (name.empty() || name == "." || name == "..")
        return false;
    bool ok = exportScene(source, 100.0f) && saveScene2UsdFile() && saveAllFiles2ZipArchive();
    if (!m_tmpDirectory.empty()) {
        CXFileManager::removeItemAtPath(m_tmpDirectory);
        m_tmpDirectory.clear();
    }
    m_filesToPack.clear();
    if (ok)
        CBaseOperation::updateProgress(100);
    return ok;
}

bool USDZExporter::saveScene2UsdFile() {
    std::string pattern = CXFileManager::stringByAppendingPathComponent(CXSettings::getTmpDirectory(), "usdz-XXXXXX");
    if (!CXFileManager::createDirectoryAtPath(CXSettings::getTmpDirectory(), true) || !::mkdtemp(pattern.data())) {
        CXLogMessage(0, "USDZ export: cannot make a temporary folder");
        return false;
    }
    // Set only once mkdtemp has put the real folder name in place of the X characters, so the
    // clean-up never removes a folder that was not made here.
    m_tmpDirectory = pattern;
    const std::string name = CXFileManager::lastPathComponent(CXFileManager::stringByDeletingPathExtension(m_path));
    const std::string usda = CXFileManager::stringByAppendingPathComponent(m_tmpDirectory, name + ".usda");
    std::ofstream out(usda, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    usdz::UsdaWriter writer;
    // Belongs to the 100.0f given to exportScene: one metre becomes 100 units, and 100 * 0.01 is
    // one metre again. Change both together.
    writer.metersPerUnit = 0.01;
    writer.upAxis = "Y";
    const bool written = writer.write(*getScene(), out, [this] { return !CBaseOperation::updateProgress(lastPercent()); });
    // Closing flushes the last buffered bytes, so a full disk may show only now; fail() is
    // therefore asked after it.
    out.close();
    if (!written || out.fail())
        return false;
    m_filesToPack.push_back(usda);
    return true;
}

bool USDZExporter::saveAllFiles2ZipArchive() {
    const std::string temporary = CXFileManager::createTemporaryFileBeside(m_path);
    if (temporary.empty()) {
        CXLogMessage(0, "USDZ export: cannot write beside '%s'", m_path.c_str());
        return false;
    }
    bool ok = false;
    {
        usdz::UsdzArchive archive;
        ok = archive.open(temporary);
        for (const std::string& file : m_filesToPack)
            ok = ok && archive.addFile(file, CXFileManager::lastPathComponent(file));
        // The keys are the names the materials use; the map keeps them in byte order.
        for (const auto& [key, path] : getTextures()) {
            if (!ok || isCancelled())
                break;
            // A texture that cannot be added leaves ok as it is, whereas a failed scene text ends
            // the export.
            if (!archive.addFile(path, key))
                CXLogMessage(0, "USDZ export: the texture '%s' cannot be read; left out", path.c_str());
        }
        // close() stands first so that it runs even after a failure or a cancel, before the
        // temporary file is moved or removed.
        ok = archive.close() && ok && !isCancelled();
    }
    // Asked before the replacement, since afterwards the path exists either way and a new file
    // could not be told from an overwritten one.
    const bool existed = CXFileManager::fileExistsAtPath(m_path);
    if (!ok || !CXFileManager::replaceFileWithTemporary(temporary, m_path)) {
        if (CXFileManager::fileExistsAtPath(temporary))
            CXFileManager::removeItemAtPath(temporary);
        return false;
    }
    if (!existed)
        recordCreatedPath(m_path);
    return true;
}

} // namespace zelkcore
