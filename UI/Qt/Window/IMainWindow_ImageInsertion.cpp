// Insert Image: the open panel with the choice of the form, the file handed to a view, and the
// sprites of the 3D view made from a texture, a picture file or an image in memory.
#include "UI/Qt/Window/IMainWindow.h"

#include "UI/Qt/App/IAlert.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Undo/CUndoManager.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Graphics/CXImageFormats.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Annotations/CSprite.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View3D/CView3DResourcer.h"

#include <QBuffer>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QImage>
#include <QLabel>

#include <OgreDataStream.h>
#include <OgreImage.h>

#include <cmath>

namespace quillo {

using namespace zelkcore;

namespace {

QString localized(const char* text) { return QString::fromStdString(CXLocalizedString(text)); }

// The non-native open panel with the choice of the form beside the file list.
IMainWindow::ImageAnswer runImagePanel(QWidget* parent, const IMainWindow::ImageRequest& request) {
    QFileDialog dialog(parent, localized("Insert Image"), QString::fromStdString(request.folder));
    // The form choice is added to the dialog's own Qt layout further down, which a native dialog
    // would not show.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    QStringList patterns;
    for (const std::string& extension : readableImageExtensions())
        patterns << "*." + QString::fromStdString(extension);
    dialog.setNameFilter(localized("Images") + " (" + patterns.join(' ') + ")");
    auto* choice = new QComboBox(&dialog);
    choice->addItem(localized("3D Image"), 1);
    choice->addItem(localized("Picture in the Plan"), 2);
    // The mask's bits run crosswise to the choice values: bit 1 allows the plan picture (choice 2)
    // and bit 2 the 3D image (choice 1). Index 1 goes before index 0, since removing the first
    // item would shift the second. A mask of 2 leaves just the 3D image.
    if (!(request.typeMask & 1))
        choice->removeItem(1);
    if (!(request.typeMask & 2))
        choice->removeItem(0);
    // findData gives -1 when the requested form was removed above; the first remaining item is
    // then preselected.
    choice->setCurrentIndex(std::max(0, choice->findData(request.choice)));
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        const int row = grid->rowCount();
        grid->addWidget(new QLabel(localized("Insert as:"), &dialog), row, 0);
        grid->addWidget(choice, row, 1);
    }
    IMainWindow::ImageAnswer result;
    // The panel has no control for the limit, so it goes back as it came and insertImage finds
    // nothing to store. A chooser set in the panel's place may return another value.
    result.textureSizeLimit = request.textureSizeLimit;
    result.accepted = dialog.exec() == QDialog::Accepted;
    // Folder and files are read after a cancel too, so accepted is what tells the two outcomes
    // apart.
    result.folder = dialog.directory().absolutePath().toStdString();
    for (const QString& file : dialog.selectedFiles())
        result.files.push_back(file.toStdString());
    result.choice = choice->currentData().toInt();
    return result;
}

} // namespace

bool IMainWindow::pasteImageIntoView(bool into3D, const std::string& path) {
    // The 3D view takes the picture at a point relative to its size, its centre; the plan at the
    // centre of its visible rectangle. Without a 3D pane the plan makes the 3D image itself.
    if (into3D && get3DController())
        return pasteImageAtPoint(true, path, CXPoint(0.5f, 0.5f));
    CView2DBaseResourcer* plan = getPlanController();
    // Calls the plan directly, because the window's own pasteImageAtPoint returns false for a 3D
    // image when there is no 3D controller.
    if (into3D)
        return plan && plan->pasteImageAtPoint(true, path, planCentre());
    return plan && pasteImageAtPoint(false, path, planCentre());
}

// Returns true only if a view took the picture; a cancelled panel, an empty file list and a failed
// paste all give false.
bool IMainWindow::insertImage() {
    CProject* project = getProject();
    if (!project)
        return false;
    CSettings* settings = CSettings::getSingleton();
    ImageRequest request;
    request.folder = settings ? settings->APGetLastImageImportDir() : std::string();
    const bool plan = is2DViewVisible();
    // With the plan visible both forms are offered and the plan picture is preselected; otherwise
    // the 3D image is the one form left.
    request.typeMask = plan ? 3 : 2;
    request.choice = plan ? 2 : 1;
    request.textureSizeLimit = settings ? settings->APGetTextureSizeLimit() : 1024;
    const ImageAnswer chosen = m_imageChooser ? m_imageChooser(request) : runImagePanel(this, request);
    if (!chosen.accepted)
        return false;
    // A confirmed panel moves the remembered folder even if it names no file; a cancelled one has
    // already returned.
    if (settings && !chosen.folder.empty())
        settings->APSetLastImageImportDir(chosen.folder);
    if (chosen.files.empty())
        return false;
    // Only the forms the mask offered.
    const bool into3D = chosen.choice == 1 || !(request.typeMask & 1);
    // The paste call below takes no limit, so a changed one has to be in the settings before it.
    // Zero and negative values are ignored, and a plan picture leaves the setting alone.
    if (into3D && settings && chosen.textureSizeLimit != settings->APGetTextureSizeLimit() &&
        chosen.textureSizeLimit > 0)
        settings->APSetTextureSizeLimit(chosen.textureSizeLimit);
    const bool inserted = pasteImageIntoView(into3D, chosen.files.front());
    // Runs after the paste whether or not it succeeded.
    IAlert::tellRefusedPictures(this);
    return inserted;
}


// --- Sprites ---

CXPoint IMainWindow::planCentre() const {
    CView2DBaseResourcer* plan = getPlanController();
    if (!plan)
        return CXPoint(0, 0);
    // Half the size is added to the origin: a rectangle at (2, 1) measuring 10 by 6 has its centre
    // at (7, 4).
    const CXRect visible = plan->getVisibleRect();
    const CXPoint centre(visible.origin.x + visible.size.width / 2, visible.origin.y + visible.size.height / 2);
    // A plan not laid out yet has no usable rectangle.
    return std::isfinite(centre.x) && std::isfinite(centre.y) ? centre : CXPoint(0, 0);
}

// The last step of both sprite imports below, which first turn their picture into a texture name.
// The project, its plan structure, commands and controller are all checked before anything is
// created.
bool IMainWindow::importImageAsSpriteFromTextureName(const std::string& texture, const std::string& source,
                                                     const CXPoint* point) {
    (void)point;
    CProject* project = getProject();
    CSpatialStructure* structure = project ? project->getCurrentSpatialStructurePtr(PLAN_VIEW) : nullptr;
    CCommands* commands = project ? project->getCommands(true) : nullptr;
    UIController* controller = project ? project->getUIController() : nullptr;
    if (!structure || !commands || !controller || texture.empty())
        return false;
    const CViewContext* context = project->getViewContext(PLAN_VIEW);
    CObjPointer<CSprite> sprite = CSprite::create(structure, texture, source, context ? context->getTargetScale() : 0.01f);
    if (!sprite)
        return false;
    // Adding and moving share one group, so that a single undo takes back both. From here to
    // endUndoGrouping nothing may return early, or the group would stay open. Without an undo
    // manager the sprite is inserted all the same.
    CUndoManager* undo = controller->getUndoManager();
    if (undo)
        undo->beginUndoGrouping();
    const bool added = commands->addProductToSpatialStructure(sprite.get(), structure, false);
    if (added) {
        if (CSelection* selection = project->getSelection()) {
            // Clearing first leaves the new sprite as the sole selection.
            selection->deselectAll();
            selection->selectProduct(CObjPointer<CProduct>(sprite.get()));
        }
        // The 3D view cannot place a product under a point yet: the sprite goes to the centre of
        // the plan, at its own elevation.
        const CXPoint centre = planCentre();
        commands->moveProduct(sprite.get(), Ogre::Vector3(centre.x, centre.y, sprite->getLocation().z));
    }
    if (undo) {
        if (added)
            undo->setActionName("Insert Image");
        // A failed add must close its group as well; the flag tells the manager which way it went.
        undo->endUndoGrouping(added);
    }
    if (!added)
        return false;
    controller->updateUserInterface(true, true);
    return true;
}

bool IMainWindow::importImageAsSpriteFromFile(const std::string& path, const CXPoint* point) {
    CGlobals* globals = CGlobals::getSingleton();
    std::string texture;
    // The texture import stands last in the chain, so an empty path or a window without a project
    // adds no texture.
    if (path.empty() || !getProject() || !globals || !globals->importTexture(path, texture))
        return false;
    // The sprite's source is the bare file name: folder/oak.png gives oak.
    return importImageAsSpriteFromTextureName(
        texture, CXFileManager::stringByDeletingPathExtension(CXFileManager::lastPathComponent(path)), point);
}

bool IMainWindow::importImageAsSpriteFromImage(const QImage& image, const std::string& name, const CXPoint* point) {
    CGlobals* globals = CGlobals::getSingleton();
    if (image.isNull() || !getProject() || !globals)
        return false;
    // The engine decodes the picture from an encoded copy, as it would read a file.
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file extension to take it from.
    if (!image.save(&buffer, "PNG"))
        return false;
    Ogre::Image picture;
    try {
        // The stream reads the bytes in place and does not free them (the false); encoded owns
        // them and outlives the stream, which ends with the try block. The last argument makes it
        // read-only.
        Ogre::DataStreamPtr stream(new Ogre::MemoryDataStream(encoded.data(), size_t(encoded.size()), false, true));
        picture.load(stream, "png");
    } catch (...) {
        // Ogre reports a picture it cannot decode by throwing; here that becomes a plain false, so
        // no exception reaches the caller.
        return false;
    }
    // Unlike the import from a file, the source keeps its extension, and the same string names
    // both the texture import and the sprite. An image without a name becomes image.png.
    const std::string source = name.empty() ? std::string("image.png") : CXFileManager::lastPathComponent(name);
    std::string texture;
    if (!globals->importTexture(picture, source, texture))
        return false;
    return importImageAsSpriteFromTextureName(texture, source, point);
}

} // namespace quillo
