// The document window's import of model files dropped or pasted onto its views.

#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CStatisticsCollector.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Environment/CTextureOpenPanel.h"
#include "Core/Import/CBaseImporterExtras.h"
#include "Core/Import/OgreXMLWriter.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View3D/CView3DResourcer.h"
#include "UI/Qt/App/CXProgressCallbackQt.h"
#include "UI/Qt/App/IProgressSheetController.h"
#include "Core/Model/Project/CViewContext.h"
#include "UI/Qt/App/IAlert.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/App/MyDocument.h"
#include "Plugins/SH3D/CSweetHome3DImporter.h"
#include "UI/Qt/App/IImport3DObjectAccessoryController.h"
#include "Plugins/OgreMeshXmlImporter/CMeshXMLGroupImporter.h"
#include "Plugins/OgreMeshXmlImporter/CMeshXMLImporter.h"

#include <OgreMesh.h>

#include <QFileDialog>

#include <cctype>
#include <optional>

namespace quillo {

using namespace zelkcore;

namespace {

using MeshPathTree = OgreXMLWriter::Tree<OgreXMLWriter::Paths>;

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

QString localized(const char* text) { return QString::fromStdString(CXLocalizedString(text)); }

} // namespace

bool IMainWindow::import3DObject() {
    CProject* project = getProject();
    if (!project)
        return false;
    CSettings* settings = CSettings::getSingleton();
    const bool plan = is2DViewVisible();
    // What the panel was told, taken before it goes: a panel left open behind the import would keep
    // watching and typing the files of its folder (the temporary folder, say) while the import and
    // its alerts run.
    std::string path;
    std::optional<CBaseImporter::ImportSettings> chosenSettings;
    int textureSizeLimit = 0, imageModeTag = 0;
    bool modelUnitsProposed = false;
    std::string ownModelUnits;
    {
        const std::string folder = settings ? settings->APGetLastImportDir() : std::string();
        QFileDialog panel(this, localized("Import 3D Object"), QString::fromStdString(folder));
        panel.setObjectName("ImportPanel");
        panel.setOption(QFileDialog::DontUseNativeDialog, true);
        panel.setFileMode(QFileDialog::ExistingFile);
        panel.setAcceptMode(QFileDialog::AcceptOpen);
        panel.setLabelText(QFileDialog::Accept, localized("Import"));
        // A new set of options each time, starting from the stored defaults.
        auto* options = new IImport3DObjectAccessoryController(&panel);
        options->setImport2DImageModeEnable(plan);
        options->setImport3DImageModeEnable(true);
        options->setImportImageModeTag(plan ? 2 : 1);
        if (m_importFileChooser)
            path = m_importFileChooser(panel, *options);
        else if (panel.exec() == QDialog::Accepted && !panel.selectedFiles().isEmpty())
            path = panel.selectedFiles().front().toStdString();
        panel.hide();
        if (path.empty())
            return false;
        chosenSettings = options->importSettings();
        textureSizeLimit = options->textureSizeLimitTag();
        imageModeTag = options->importImageModeTag();
        modelUnitsProposed = options->modelUnitsProposed();
        ownModelUnits = options->ownModelUnitsStr();
    }
    // Only a confirmed panel moves the last import folder.
    if (settings)
        settings->APSetLastImportDir(CXFileManager::stringByDeletingLastPathComponent(path));
    const auto storeTextureSizeLimit = [&] {
        if (settings && textureSizeLimit > 0 && textureSizeLimit != settings->APGetTextureSizeLimit())
            settings->APSetTextureSizeLimit(textureSizeLimit);
    };
    const std::string extension = lowered(CXFileManager::pathExtension(path));
    const CViewContext* context = project->getViewContext(PLAN_VIEW);
    const CXPoint point = context ? context->getLocation() : CXPoint(0, 0);
    if (extension == "xml") {
        // An engine mesh XML file: its script is beside it, chair.mesh.xml with chair.material.
        std::string materials = CXFileManager::stringByDeletingPathExtension(
            CXFileManager::stringByDeletingPathExtension(path));
        materials += ".material";
        auto tree = std::make_shared<MeshPathTree>();
        auto leaf = std::make_shared<MeshPathTree::Leaf>();
        leaf->name = CXFileManager::stringByDeletingPathExtension(CXFileManager::lastPathComponent(path));
        auto paths = std::make_shared<OgreXMLWriter::Paths>();
        paths->meshPath = path;
        leaf->setContent(paths);
        tree->setLeaf(leaf);
        IProgressSheetController* sheet = getProgressController();
        if (sheet)
            sheet->beginModalProgressSheetForWindow(this, replacedPlaceholder("Parsing %@...", displayNameAtPath(path)));
        const bool imported = import3DMeshXMLsFromPathsTree(tree, materials, true, point);
        bool cancelled = false;
        if (sheet) {
            if (sheet->isSheetUp())
                sheet->endModalProgressSheet();
            cancelled = sheet->wasCancelled();
        }
        if (!imported && !cancelled) {
            IAlertQuestion alert;
            alert.critical = true;
            alert.message = CXLocalizedString("Ogre XML file could not be loaded");
            alert.informative = CXLocalizedString("Please ensure it has proper format and the materials file is correct");
            IAlert::run(this, alert);
        }
        return imported;
    }
    if (CBaseImporter::canImportFileWithExtension(extension)) {
        storeTextureSizeLimit();
        const bool imported = importObjectFromFile(path, point, *chosenSettings, true);
        // A unit the panel proposed for this file is no choice of the user's: the next panel
        // starts from the unit this one started from.
        if (settings && modelUnitsProposed)
            settings->APSetImportModelUnits(ownModelUnits);
        return imported;
    }
    if (CBaseImporter::canImportFileAsImageWithExtension(extension)) {
        const bool into3D = imageModeTag == 1 || !plan;
        if (into3D)
            storeTextureSizeLimit();
        const bool inserted = pasteImageIntoView(into3D, path);
        IAlert::tellRefusedPictures(this);
        return inserted;
    }
    return false;
}

std::string IMainWindow::displayNameAtPath(const std::string& path) {
    const std::string name = CXFileManager::lastPathComponent(path);
    return name.empty() ? path : name;
}

bool IMainWindow::importObjectFromFile(const std::string& path, const CXPoint& point,
                                       const CBaseImporter::ImportSettings& settings, bool showDialog) {
    const std::string extension = lowered(CXFileManager::pathExtension(path));
    CStatisticsCollector::collectCustomEvent("Import From File", "Format", extension);
    std::string typeName = CBaseImporter::getImportTypeNameByExtension(extension);
    bool cancelled = false;
    int error = 0;
    bool imported = false;
    std::string reason;
    if (extension == "sh3d") {
        typeName = "Sweet Home 3D SH3D";
        imported = importSH3DFromFile(path, cancelled, error, &reason);
    } else {
        IProgressSheetController* sheet = getProgressController();
        if (sheet)
            sheet->beginModalProgressSheetForWindow(this, replacedPlaceholder("Parsing %@...", displayNameAtPath(path)));
        imported = doImportFromFile(path, point, settings, showDialog, &reason);
        if (sheet) {
            if (sheet->isSheetUp())
                sheet->endModalProgressSheet();
            cancelled = sheet->wasCancelled();
        }
    }
    if (!imported && !cancelled) {
        IAlertQuestion alert;
        alert.critical = true;
        alert.message = replacedPlaceholder(CXLocalizedString("%@ object could not be loaded"), typeName);
        alert.informative = error == 1
                                ? CXLocalizedString("Old file format. Please, save the project in Sweet Home 3D v5.3 or later.")
                                : CXLocalizedString("Please ensure it has proper format and is not broken");
        if (extension == "skp")
            alert.informative = CXLocalizedString("SketchUp files cannot be read or written on this platform");
        else if (!reason.empty())
            alert.informative = CXLocalizedString(reason.c_str()) + "\n\n" + alert.informative;
        IAlert::run(this, alert);
    }
    return imported;
}

bool IMainWindow::doImportFromFile(const std::string& path, const CXPoint& point,
                                   const CBaseImporter::ImportSettings& settings, bool showDialog,
                                   std::string* failureReason) {
    CProject* project = getProject();
    CSpatialStructure* structure = project ? project->getCurrentSpatialStructurePtr(PLAN_VIEW) : nullptr;
    if (!structure)
        return false;
    storeAsDefaults(settings);
    const std::shared_ptr<CBaseImporter> importer = CBaseImporter::createImporter(path, settings);
    // What the bytes show (an empty file, say) tells more than a reader's word on them.
    const auto tellReason = [&](const std::string& readers) {
        if (failureReason)
            *failureReason = CBaseImporter::describeUnreadableFile(path);
        if (failureReason && failureReason->empty())
            *failureReason = readers;
    };
    if (!importer) {
        tellReason(std::string());
        return false;
    }
    IProgressSheetController* sheet = getProgressController();
    if (sheet)
        importer->setUpdateProps(updateProgressController, sheet);
    importer->navigator().addSearchFolder(CXFileManager::stringByDeletingLastPathComponent(path));
    CBaseImporterExtras extras;
    const CObjPointer<CProduct> product = importer->importNative(structure, extras);
    if (sheet)
        sheet->endModalProgressSheet();
    if (!product) {
        tellReason(importer->getFailureReason());
        return false;
    }
    // One model lands by its footprint's centre on its underside, as a group's origin is put
    // there below; the scene's cameras and lights keep their places on it.
    if (CBaseImporter::moveOriginToFootprintCentre(product.get()))
        extras.transform.makeTransform(product->getLocation(), product->getScale(), product->getDirection());
    if (CBaseImporter::isNearlyInvisible(product.get())) {
        // Placed all the same: its materials can be mended in the program.
        IAlertQuestion alert;
        alert.message = CXLocalizedString("The model is transparent");
        alert.informative = CXLocalizedString("Its file makes every material of it see-through, so that it can "
                                              "hardly be seen. Give it a material to see it.");
        IAlert::run(this, alert);
    }
    project->getCommands(false)->setProduct2DRepresentationType(product.get(), PLAN_VIEW,
                                                                 project->getUseAutoRepresentations() ? 3 : 2);
    // A model chosen in the panel lands beside the ones already at the plan's point, not inside
    // them; a dropped one lands where it was dropped.
    const Ogre::Vector3 wanted(float(point.x), float(point.y), product->getLocation().z);
    const Ogre::Vector3 target = showDialog ? CBaseImporter::freePlaceFor(*structure, *product, wanted) : wanted;
    if (showDialog && product->isKindOf(ECI_Furniture)) {
        // Placed without an undo step: the dialog inserts it, or takes it and its files away.
        product->setPlacementData(CPlacement(target, product->getDirection(), product->getScale()));
        showTypeAndRepresentationDialogForProduct(product, true, &extras);
    } else {
        CCommands* commands = project->getCommands(true);
        commands->replaceProductTnR(product, nullptr, true);
        commands->addCameraAndLightLists(product.get(), &extras);
        if (product->isKindOf(ECI_Group))
            commands->recalculateGroupPlacement(CObjPointer<CGroup>(static_cast<CGroup*>(product.get())));
        commands->moveProduct(product.get(), target);
    }
    if (UIController* controller = project->getUIController()) {
        // A model chosen in the panel is brought into the 3D view's sight; a dropped one lands
        // where the user looks already.
        if (showDialog && !product->isKindOf(ECI_Furniture))
            controller->bringProductIntoSightIn3DView(product.get());
        controller->updateUserInterface(true, true);
    }
    return true;
}

bool IMainWindow::import3DMeshXMLsFromPathsTree(const std::shared_ptr<MeshPathTree>& tree,
                                                const std::string& materialsFile, bool showDialog,
                                                const CXPoint& position) {
    CStatisticsCollector::collectCustomEvent("Import From File", "Format", "ogre xml");
    CProject* project = getProject();
    CSpatialStructure* structure = project ? project->getCurrentSpatialStructurePtr(PLAN_VIEW) : nullptr;
    if (!tree || !tree->leaf || tree->getNodesCount() == 0 || !structure)
        return false;
    IProgressSheetController* sheet = getProgressController();
    if (tree->getNodesCount() == 1 && tree->leaf->content && showDialog) {
        std::string script = materialsFile;
        CXLogMessage(0, "material script file: searching in %s", script.c_str());
        bool isFolder = false;
        if (!CXFileManager::fileExistsAtPath(script, isFolder) || isFolder) {
            CGlobals::TextureOpenPanel panel;
            panel.title = CXLocalizedString("Import materials script file");
            panel.prompt = CXLocalizedString("Import");
            panel.directory = CXFileManager::stringByDeletingLastPathComponent(tree->leaf->content->meshPath);
            panel.fileTypes = {"material"};
            script.clear();
            if (!runTextureOpenPanel(panel, script) || script.empty())
                return false;
        }
        if (sheet)
            sheet->setTitle(CXLocalizedString("Importing instances..."));
        CMeshXMLImporter importer(tree->leaf->content->meshPath, script, false, false);
        if (sheet)
            importer.setUpdateProps(updateProgressController, sheet);
        importer.perform();
        if (sheet && sheet->isSheetUp())
            sheet->endModalProgressSheet();
        const Ogre::MeshPtr& mesh = importer.mesh();
        if (!mesh)
            return false;
        const Ogre::AxisAlignedBox box = mesh->getBounds();
        // Standing on its lowest point at the plan point, as every other import of one furniture.
        const Ogre::Vector3 at(float(position.x), float(position.y), box.getMinimum().z);
        importer.adjustOriginToType(4);
        std::string meshName;
        if (!importer.storeMeshToLibrary(meshName))
            return false;
        CObjPointer<CFurniture> furniture = CFurniture::create(structure, meshName, "shared_square.svg", 0.01f, true);
        if (!furniture)
            return false;
        furniture->setGlueOptions(0);
        furniture->setCullingOff(true);
        furniture->setPlacementData(CPlacement(at, furniture->getDirection(), furniture->getScale()));
        showTypeAndRepresentationDialogForProduct(CObjPointer<CProduct>(furniture.get()), true, nullptr);
        return true;
    }
    if (sheet)
        sheet->setTitle(CXLocalizedString("Importing instances..."));
    const CViewContext* context = project->getViewContext(PLAN_VIEW);
    CMeshXMLGroupImporter importer(tree, materialsFile, context ? context->getTargetScale() : 0.01f);
    importer.m_cullingOff = true;
    if (sheet)
        importer.setUpdateProps(updateProgressController, sheet);
    const bool imported =
        importer.perform(false, structure, Ogre::Vector3(float(position.x), float(position.y), 0.0f));
    if (sheet && sheet->isSheetUp())
        sheet->endModalProgressSheet();
    if (UIController* controller = project->getUIController())
        controller->updateUserInterface(true, true);
    return imported;
}

bool IMainWindow::importSH3DFromFile(const std::string& path, bool& cancelled, int& error, std::string* reason) {
    cancelled = false;
    error = 0;
    if (CSweetHome3DImporter::isProjectEmpty(getProject()))
        return doImportSweetHome3DFromFile(path, cancelled, error, reason);
    // A home replaces a whole project: a window that holds something keeps it, and the home opens
    // as a document of its own, whose failures that document tells.
    IAppDelegate* app = IAppDelegate::sharedAppDelegate();
    const bool opened = app && app->makeDocumentWithContentsOfSweetHome3DFile(path);
    cancelled = !opened;
    return opened;
}

bool IMainWindow::doImportSweetHome3DFromFile(const std::string& path, bool& cancelled, int& error,
                                              std::string* reason) {
    cancelled = false;
    error = 0;
    CProject* project = getProject();
    if (path.empty() || !project)
        return false;
    IProgressSheetController* sheet = getProgressController();
    if (sheet)
        sheet->beginModalProgressSheetForWindow(this, replacedPlaceholder("Parsing %@...", displayNameAtPath(path)));
    CSweetHome3DImporter importer(path);
    if (sheet)
        importer.setUpdateProps(updateProgressController, sheet);
    // The reading and the build of the 3D view are one step: a cancel during the build reverts
    // what was read, as a cancel of the reading does, and leaves the window as it was.
    CCommands* commands = project->getCommands(true);
    commands->beginUndoGrouping();
    bool imported = importer.doImportToEmptyProject(project);
    // The 3D view of a big home takes long to build: it is built while the sheet shows, so that
    // the window answers and Cancel still gives the home up.
    if (imported && sheet && sheet->isSheetUp() && !sheet->wasCancelled()) {
        sheet->setTitle(CXLocalizedString("Building the 3D view..."));
        // The rooms, which the step's close would bring up to date, shape the floors and
        // ceilings built now.
        commands->updateAllRoomDatabasesIfRequired();
        CXProgressCallbackQt progress(sheet);
        imported = project->updateInvalid3DRepresentations(&progress);
    }
    if (imported) {
        commands->endUndoGrouping(true);
    } else {
        // Giving a big home up takes its products out together, each told of once.
        const CSpatialStructure::RemovalBatch batch;
        commands->endUndoGrouping(false);
    }
    if (sheet) {
        if (sheet->isSheetUp())
            sheet->endModalProgressSheet();
        cancelled = sheet->wasCancelled();
    }
    error = importer.getErrorCode();
    if (reason)
        *reason = importer.getFailureReason();
    if (imported) {
        MyDocument::giveTimeZoneOfNearestCity(*project);
        project->getCommands(false)->insertJustImportedSH3DProject();
        // The home is framed in the 3D view as an opened one is, wherever the empty window's
        // camera looked.
        if (CViewContext* model = project->getViewContext(MODEL_VIEW))
            model->setCameraUntouched(true);
        if (project->placeUntouchedCameraOverModel())
            if (UIController* controller = project->getUIController())
                if (CView3DResourcer* view = controller->getView3DResourcer())
                    view->resetCameraToViewContext();
    }
    return imported;
}

} // namespace quillo
