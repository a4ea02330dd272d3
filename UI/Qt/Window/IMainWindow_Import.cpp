// The document window's import of model files dropped or pasted onto its views.

#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Project/CProject.h"
#include "UI/Qt/App/IAlert.h"

#include <cctype>

namespace quillo {

using namespace zelkcore;

namespace {

std::string lowered(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string replacedPlaceholder(std::string format, const std::string& value) {
    const size_t at = format.find("%@");
    if (at != std::string::npos)
        format.replace(at, 2, value);
    return format;
}

// Options chosen in the import dialog are what the user wants next time too.
void storeAsDefaults(const CBaseImporter::ImportSettings& options) {
    CSettings* settings = CSettings::getSingleton();
    if (!settings || options.fromSettings)
        return;
    settings->APSetSplitToInstances(int(options.splitToInstances));
    settings->APSetGoogleImportBackFaces(options.importBackFaces);
    settings->APSetMergeSubmeshesWithSameMaterials(options.mergeSubmeshesWithSameMaterials);
    settings->APSetImportLines(options.importLines);
    settings->APSetImportUpAxis(options.upAxis);
    settings->APSetImportModelUnits(options.modelUnits);
}

} // namespace

std::string IMainWindow::displayNameAtPath(const std::string& path) {
    const std::string name = CXFileManager::lastPathComponent(path);
    return name.empty() ? path : name;
}

bool IMainWindow::importObjectFromFile(const std::string& path, const CXPoint& point,
                                       const CBaseImporter::ImportSettings& settings, bool showDialog) {
    const std::string extension = lowered(CXFileManager::pathExtension(path));
    std::string typeName = CBaseImporter::getImportTypeNameByExtension(extension);
    bool cancelled = false;
    int error = 0;
    bool imported = false;
    if (extension == "sh3d") {
        typeName = "Sweet Home 3D SH3D";
        imported = importSH3DFromFile(path, cancelled, error);
    } else {
        imported = doImportFromFile(path, point, settings, showDialog);
    }
    if (!imported && !cancelled) {
        IAlertQuestion alert;
        alert.critical = true;
        alert.message = replacedPlaceholder(CXLocalizedString("%@ object could not be loaded"), typeName);
        alert.informative = error == 1
                                ? CXLocalizedString("Old file format. Please, save the project in Sweet Home 3D v5.3 or later.")
                                : CXLocalizedString("Please ensure it has proper format and is not broken");
        IAlert::run(this, alert);
    }
    return imported;
}

bool IMainWindow::doImportFromFile(const std::string& path, const CXPoint&,
                                   const CBaseImporter::ImportSettings& settings, bool) {
    CProject* project = getProject();
    if (!project || !project->getCurrentSpatialStructurePtr(PLAN_VIEW))
        return false;
    storeAsDefaults(settings);
    const std::shared_ptr<CBaseImporter> importer = CBaseImporter::createImporter(path, settings);
    if (!importer)
        return false;
    // An importer cannot be run from here yet, so nothing was imported.
    CXLogMessage(0, "%s: no import runs for '%s'", __func__, path.c_str());
    return false;
}

bool IMainWindow::importSH3DFromFile(const std::string&, bool& cancelled, int& error) {
    // Whole projects of that format cannot be read in this build.
    cancelled = false;
    error = 0;
    return false;
}

} // namespace quillo
