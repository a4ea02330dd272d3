// The library tab's context menus, their validation and the commands they run.
#include "UI/Qt/Library/ILibraryView.h"

#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Foundation/Data/CXClipboard.h"
#include "Core/Foundation/System/pplx_vantrel.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Import/CResourceMover.h"
#include "Core/Library/CLibraryDataSource.h"
#include "Core/Materials/CMaterialObjectGuidHelper.h"
#include "Core/Model/Project/CProject.h"
#include "UI/Qt/App/IAlert.h"
#include "UI/Qt/Controls/IMenuPopUpButton.h"
#include "UI/Qt/Materials/IBaseMaterialEditorController.h"
#include "UI/Qt/Materials/IMaterialEditorController.h"
#include "UI/Qt/Materials/INewMaterialEditorController.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/Materials/IDeleteMaterialController.h"
#include "UI/Qt/Library/ILibraryItemsModel.h"
#include "UI/Qt/Library/ILibraryCategoryManager.h"
#include "UI/Qt/Library/ILibraryController.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/App/MyDocument.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QPointer>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QToolButton>

namespace quillo {

using namespace zelkcore;

namespace {


// Gives false when there is no settings singleton, so the developer commands then stay both hidden
// and disabled.
bool developmentMode() {
    CSettings* settings = CSettings::getSingleton();
    return settings && settings->APGetDevelopmentMode();
}

} // namespace

// Both menus are built whatever the kind of tab, but the button gets only the one contextMenu()
// picks by m_materialView. The kind must therefore be set, and the button exist, before this runs.
// The keys are the action names that validateAction() and perform() compare against: a new command
// needs a branch in both, since a key unknown to validateAction() gives a permanently disabled
// item.
void ILibraryView::buildMenus() {
    const std::vector<std::pair<std::string, std::string>> objects = {
        {"cutCell", "Cut"},
        {"copyCell", "Copy"},
        {"pasteCell", "Paste"},
        {"deleteCell", "Delete"},
        {"", ""},
        {"undoOperation", "Undo"},
        {"redoOperation", "Redo"},
        {"", ""},
        {"addToFavorites", "Add to Favorites"},
        {"showItemInfo", "Object Info..."},
        {"showPreviewAction", "Show 3D Preview"},
        {"showMeshesListForCell", "Show Meshes..."},
        {"", ""},
        {"substituteWithSelectionInProject", "Substitute with Selection in Project"},
        {"replaceSelectionInProject", "Replace Selection in Project"},
        {"substituteMeshWithSelectionInProject", "Substitute Mesh with Selection in Project"},
        {"", ""},
        {"addCategoryWithDialog", "New Category..."},
        {"addNestedCategoryWithDialog", "New Subcategory..."},
        {"deleteCategoryWithDialog", "Delete Current Category"},
    };
    // The number after a colon becomes the item's tag. For previewTypeChanged it is cast to
    // EMaterialPreviewType, so these numbers have to agree with the values of that enum.
    const std::vector<std::pair<std::string, std::string>> materials = {
        {"applyMaterialToSelectedAction", "Apply to Selection"},
        {"", ""},
        {"newMaterial", "New Material..."},
        {"newMaterialFromSelected", "New Material from Selected..."},
        {"editMaterial", "Edit Selected Material..."},
        {"", ""},
        {"cutCell", "Cut"},
        {"copyCell", "Copy"},
        {"pasteCell", "Paste"},
        {"deleteCell", "Delete"},
        {"", ""},
        {"undoOperation", "Undo"},
        {"redoOperation", "Redo"},
        {"", ""},
        {"addToFavorites", "Add to Favorites"},
        {"", ""},
        {"previewTypeChanged:0", "Sphere"},
        {"previewTypeChanged:1", "Cube"},
        {"previewTypeChanged:2", "Rectangle"},
        {"", ""},
        {"addCategoryWithDialog", "New Category..."},
        {"deleteCategoryWithDialog", "Delete Current Category"},
        {"dumpSelectedMaterialsAsReadonly", "Dump Selected Materials as Read-only..."},
    };
    m_objectsMenu = buildMenu(objects);
    m_materialsMenu = buildMenu(materials);
    // Comes after both assignments, because contextMenu() returns the member pointers as they are
    // at this moment.
    m_contextMenuButton->setPopUpMenu(contextMenu());
}

QMenu* ILibraryView::buildMenu(const std::vector<std::pair<std::string, std::string>>& items) {
    auto* menu = new QMenu(this);
    for (const auto& [key, title] : items) {
        // An empty key marks a separator; its title is ignored.
        if (key.empty()) {
            menu->addSeparator();
            continue;
        }
        // "previewTypeChanged:2" has its colon at 18 and splits into the action
        // "previewTypeChanged" and tag 2. "cutCell" has none, so find() gives npos, substr() keeps
        // the whole key and the tag is 0. Text after a colon must be a number, or std::stoi
        // throws.
        const size_t colon = key.find(':');
        const std::string action = key.substr(0, colon);
        const int tag = colon == std::string::npos ? 0 : std::stoi(key.substr(colon + 1));
        QAction* item = menu->addAction(tr(title.c_str()));
        // The object name and the data carry action and tag on the item itself, where
        // validateMenu() reads them back.
        item->setObjectName(QString::fromStdString(action));
        item->setData(tag);
        if (action == "previewTypeChanged")
            item->setCheckable(true);
        // Action and tag are captured by value, as the loop's locals are gone when the item is
        // chosen. perform() validates again, so an item whose state has changed since the menu
        // opened is still refused.
        QObject::connect(item, &QAction::triggered, this, [this, action, tag] { perform(action, tag); });
    }
    // States and titles are worked out anew at each opening. Between openings the items keep what
    // the last validation gave them.
    QObject::connect(menu, &QMenu::aboutToShow, this, [this, menu] { validateMenu(menu); });
    return menu;
}

void ILibraryView::validateMenu(QMenu* menu) const {
    for (QAction* item : menu->actions()) {
        if (item->isSeparator())
            continue;
        const Validation answer = validateAction(item->objectName().toStdString(), item->data().toInt());
        item->setEnabled(answer.enabled);
        item->setVisible(answer.visible);
        // An empty title means "no opinion": the item keeps the text it has, either from
        // buildMenu() or from an earlier validation.
        if (!answer.title.empty())
            item->setText(QString::fromStdString(answer.title));
        if (item->isCheckable())
            item->setChecked(answer.checked);
    }
}

// The answer starts as disabled and visible, so each early return and each unknown action means
// refusal. Visibility and the undo titles are set before the early returns, which lets an item
// that is refused still look right. The tag matters only to previewTypeChanged.
ILibraryView::Validation ILibraryView::validateAction(const std::string& action, int tag) const {
    Validation answer;
    const std::shared_ptr<CLibraryDataSource> source = getDataSource();
    const bool developer = developmentMode();
    if (action == "substituteMeshWithSelectionInProject" || action == "showMeshesListForCell" ||
        action == "dumpSelectedMaterialsAsReadonly")
        answer.visible = developer;
    // With an undo stack the title comes from the stack; without one the plain translated word
    // stands in, so the item never shows a title left from before.
    if (action == "undoOperation" || action == "redoOperation") {
        CUndoStack* undo = source ? source->getUndoManager() : nullptr;
        const bool isUndo = action == "undoOperation";
        answer.title = undo ? (isUndo ? undo->undoMenuItemTitle() : undo->redoMenuItemTitle())
                            : tr(isUndo ? "Undo" : "Redo").toStdString();
    }
    // This command depends on the application and not on the library, so it is answered ahead of
    // the checks for a data source and for an open modal.
    if (action == "libShowWarehouse3D") {
        IAppDelegate* app = IAppDelegate::sharedAppDelegate();
        answer.enabled = app && app->canMakeWindow(IAppDelegate::ForwardWindow::Warehouse3D);
        return answer;
    }
    // While a modal is up, everything below is disabled. As perform() asks here too, this also
    // holds for commands that do not come from the menu.
    if (!source || IAppDelegate::isThereAnyModal())
        return answer;
    // Every material dialog edits the one preview material: while one is open, in any window, no
    // other may open.
    if ((action == "newMaterial" || action == "newMaterialFromSelected" || action == "editMaterial") &&
        IBaseMaterialEditorController::openMaterialDialog())
        return answer;
    CProject* project = inspectedProject();
    bool enabled = false;
    if (action == "cutCell")
        enabled = source->canCut();
    else if (action == "copyCell")
        enabled = source->canCopy();
    else if (action == "pasteCell")
        enabled = source->canPaste();
    else if (action == "deleteCell")
        enabled = source->canDeleteItems();
    else if (action == "undoOperation")
        enabled = source->getUndoManager() && source->canUndo();
    else if (action == "redoOperation")
        enabled = source->getUndoManager() && source->canRedo();
    else if (action == "addToFavorites")
        enabled = source->canAddToFavorites();
    else if (action == "substituteWithSelectionInProject")
        enabled = source->canSubstituteWithSelectionInProject(project);
    else if (action == "replaceSelectionInProject")
        enabled = source->canReplaceSelectionInProject(project);
    else if (action == "substituteMeshWithSelectionInProject")
        enabled = developer && source->canSubstituteMeshWithSelectionInProject(project);
    else if (action == "showItemInfo" || action == "showMeshesListForCell")
        enabled = source->canViewObjectInfo();
    else if (action == "showPreviewAction")
        enabled = source->canShow3DPreview();
    else if (action == "deleteCategoryWithDialog")
        enabled = source->canDeleteCategory(source->categoryPath());
    else if (action == "addNestedCategoryWithDialog")
        enabled = !source->isSearchMode();
    else if (action == "addCategoryWithDialog" || action == "newMaterial")
        enabled = true;
    else if (action == "applyMaterialToSelectedAction")
        enabled = source->canApplyToSelectionInProject(project);
    else if (action == "newMaterialFromSelected")
        enabled = source->canCreateMaterialFromSelected();
    else if (action == "editMaterial") {
        // One command serves both editing and viewing, and only the title tells them apart. If the
        // material can be viewed but not edited, the item is enabled and reads "View Selected
        // Material Details...".
        enabled = source->canEditMaterial() || source->canViewMaterialDetails();
        answer.title = tr(source->canEditMaterial() ? "Edit Selected Material..." : "View Selected Material Details...")
                           .toStdString();
    } else if (action == "previewTypeChanged") {
        // The type is compared only when the source reports one. With type 1 reported, the item of
        // tag 1 is checked and those of 0 and 2 are not; with none reported, all three are
        // disabled and unchecked.
        EMaterialPreviewType type{};
        enabled = source->getMaterialsPreviewType(type);
        answer.checked = enabled && int(type) == tag;
    } else if (action == "dumpSelectedMaterialsAsReadonly")
        enabled = developer && source->canDumpMaterialsAsReadonly();
    else if (action == "changeCategoryBySender" || action == "showSearchResults")
        enabled = true;
    answer.enabled = enabled;
    return answer;
}

// The clipboard is tested for material infos, then objects, then product documents, and the first
// kind found is the only one pasted. A clipboard without any of them changes nothing.
void ILibraryView::pasteCell() {
    const std::shared_ptr<CLibraryDataSource> source = getDataSource();
    if (!source)
        return;
    // Shared, because the continuation that receives the product documents captures it and so
    // keeps it alive after this method has returned.
    const auto clipboard = std::make_shared<CXClipboard>(false);
    if (clipboard->contains(CLibraryDataSource::kMaterialInfosType)) {
        source->paste(-1);
        return;
    }
    if (clipboard->contains(CLibraryDataSource::kObjectType)) {
        // In front of the last selected item of the category, else at the end.
        const std::vector<std::string> selected = source->selectedIds();
        // Stays -1 when nothing is selected or when the last selected id is not among the shown
        // rows. With rows A, B, C and the selection C, A, the last id is A and the index becomes
        // 0.
        int index = -1;
        for (int row = 0; row < numberOfItems() && !selected.empty(); ++row)
            if (m_model->fullIdAt(row) == selected.back())
                index = row;
        source->paste(index);
        return;
    }
    if (!clipboard->contains(CLibraryDataSource::kProductDocumentsType))
        return;
    // Products copied in a project view become a new object through the object dialog.
    QPointer<ILibraryView> self(this);
    // The documents arrive later, when the tab may already be gone, hence the QPointer test. The
    // first continuation runs on the UI scheduler because it opens a dialog; it takes only the
    // first document and passes an empty picture. The last one receives the task itself, so it
    // also runs after a failure and observes an exception from either earlier step.
    clipboard->getContentVectorAsync(CLibraryDataSource::kProductDocumentsType)
        .then(
            [self, clipboard](const CXClipboard::DataVector& documents) {
                if (self && !documents.empty())
                    self->addWithDialogObjects(documents.front(), QImage());
            },
            pplx::task_options(pplx::details::apple_ui_scheduler::instance()))
        .then([](const pplx::task<void>& done) { pplx::log_exceptions(done, "Can not paste from clipboard."); },
              pplx::task_options(pplx::get_ambient_scheduler()));
}

// False means that there is no data source or that validation refused the action. True says only
// that the action was taken up: a cancelled dialog or a source call that failed still returns
// true.
bool ILibraryView::perform(const std::string& action, int tag) {
    const std::shared_ptr<CLibraryDataSource> source = getDataSource();
    if (!source || !validateAction(action, tag).enabled)
        return false;
    CProject* project = inspectedProject();
    if (action == "cutCell") {
        source->cut();
        // The selection is emptied in the source first and then brought to the tab by
        // updateSelection(); the deleting methods keep the same order.
        source->deselectAll();
        updateSelection();
    } else if (action == "copyCell") {
        source->copy();
    } else if (action == "pasteCell") {
        pasteCell();
    } else if (action == "deleteCell") {
        deleteCell();
    } else if (action == "undoOperation" || action == "redoOperation") {
        if (action == "undoOperation")
            source->undo();
        else
            source->redo();
        updateSelection();
    } else if (action == "addToFavorites") {
        source->addToFavorites();
    } else if (action == "addCategoryWithDialog" || action == "addNestedCategoryWithDialog") {
        ILibraryCategoryManager dialog(window());
        dialog.setNestedCategory(action == "addNestedCategoryWithDialog");
        // exec() runs its own event loop, in which the document can go away, so it is looked up
        // again before anything is created. Cancelling or leaving the name empty ends here as
        // well.
        if (dialog.exec() != 1 || dialog.categoryName().empty() || !getInspectingDocument())
            return true;
        std::string path;
        const bool made = dialog.isNestedCategory() ? source->createNestedCategory(dialog.categoryName(), path)
                                                    : source->createCategoryOnRootLevel(dialog.categoryName(), path);
        if (made) {
            // The pop-up is filled again before the new category is opened, so that its row is
            // there to be found. The path is the one the create call filled in.
            reinitCategories();
            openCategoryWithPath(path);
        }
    } else if (action == "editMaterial") {
        showEditDialogForSelectedCell(false, false);
    } else if (action == "newMaterial") {
        showNewMaterialDialog();
    } else if (action == "newMaterialFromSelected") {
        newMaterialFromSelected();
    } else if (action == "showItemInfo") {
        editItemInfo();
    } else if (action == "showMeshesListForCell") {
        showItemFilesInfo();
    } else if (action == "showPreviewAction") {
        if (ILibraryController* controller = parentLibraryController())
            controller->showHidePreviewPopover(true);
    } else if (action == "substituteWithSelectionInProject") {
        if (source->substituteWithSelectionInProject(project))
            updateSelection();
    } else if (action == "substituteMeshWithSelectionInProject") {
        if (source->substituteMeshWithSelectionInProject(project))
            updateSelection();
    } else if (action == "replaceSelectionInProject") {
        source->replaceSelectionInProject(project);
    } else if (action == "applyMaterialToSelectedAction") {
        source->applyToSelectionInProject(project);
    } else if (action == "deleteCategoryWithDialog") {
        // Only the materials tab asks first, because objects in the library may use the materials
        // that would be lost. An object category is deleted at once.
        if (m_materialView) {
            IAlertQuestion question;
            question.critical = true;
            question.message = tr("Delete Category \"%1\"?").arg(QString::fromStdString(source->categoryPath())).toStdString();
            question.informative =
                tr("The Category can contain materials, which can be used in the objects, you have added to the "
                   "Library. Materials will be lost from the objects.\n\nAre you sure to delete this category "
                   "permanently?\nYou cannot undo this action.")
                    .toStdString();
            // The order of the buttons counts: the answer is compared with 0, the position of
            // Delete, so any other result leaves the category alone.
            question.buttons = {tr("Delete").toStdString(), tr("Cancel").toStdString()};
            if (IAlert::run(window(), question) != 0 || !getInspectingDocument())
                return true;
        }
        if (source->deleteCategory(source->categoryPath()))
            source->deselectAll();
    } else if (action == "previewTypeChanged") {
        EMaterialPreviewType current{};
        // The tag is held to 0..2 before it is cast to the enum, as perform() can be called with
        // any number. Choosing the type already in use stops here and posts no notification.
        if (tag < 0 || tag > 2 || (source->getMaterialsPreviewType(current) && int(current) == tag))
            return true;
        source->setMaterialsPreviewType(EMaterialPreviewType(tag));
        updateSelection();
        // Every other material view follows the new kind of preview.
        CXEventCenter::postNotification("Material Preview Changed");
    } else if (action == "showSearchResults") {
        showSearchResults();
    } else if (action == "libShowWarehouse3D") {
        if (IAppDelegate* app = IAppDelegate::sharedAppDelegate())
            app->performApplicationAction(action, tag);
    } else if (action == "dumpSelectedMaterialsAsReadonly") {
        const QString start = QDir::homePath() + "/Documents/" + QString::fromStdString(source->categoryName());
        const QString path = QFileDialog::getSaveFileName(window(), tr("Save Materials"), start,
                                                          QStringLiteral("*.zelk_material"));
        // The file dialog returns an empty path when it is cancelled.
        if (path.isEmpty())
            return true;
        source->dumpMaterialsAsReadonly(path.toStdString());
        IAlertQuestion done;
        done.message = tr("Dump done.").toStdString();
        IAlert::run(window(), done);
    }
    return true;
}

// --- Deleting ---

std::string ILibraryView::materialListText(const std::vector<std::string>& ids) {
    // One name per line without a trailing line break: two ids give "A\nB", and no ids give an
    // empty text.
    std::string text;
    for (const std::string& id : ids) {
        if (!text.empty())
            text += '\n';
        text += CMaterialObjectGuidHelper(id).m_name;
    }
    return text;
}

// Objects are deleted straight away. Materials only open a question sheet here; the deletion
// itself happens in deleteMaterialSheetDidEnd().
void ILibraryView::deleteCell() {
    const std::shared_ptr<CLibraryDataSource> source = getDataSource();
    if (!source)
        return;
    if (!m_materialView) {
        source->deleteItems();
        source->deselectAll();
        updateSelection();
        return;
    }
    // A sheet is already up: a second one would overwrite the only pointer to the first.
    if (m_deleteMaterialController)
        return;
    m_deleteMaterialController = new IDeleteMaterialController(materialListText(source->selectedIds()), window());
    m_deleteMaterialController->beginSheet([this](int code) { deleteMaterialSheetDidEnd(code); });
}

void ILibraryView::deleteMaterialSheetDidEnd(int returnCode) {
    // The sheet is done with whatever the answer; it goes once its own signal has returned.
    if (m_deleteMaterialController) {
        m_deleteMaterialController->deleteLater();
        // Cleared at once, although the object lives on until the event loop deletes it, so
        // deleteCell() can open a new sheet. This happens before the return code is looked at, so
        // a cancelled sheet is released too.
        m_deleteMaterialController = nullptr;
    }
    const std::shared_ptr<CLibraryDataSource> source = getDataSource();
    if (returnCode != 1 || !source)
        return;
    source->deleteItems();
    source->deselectAll();
    updateSelection();
}

// --- Material flows ---

void ILibraryView::beginLibraryUndoGroup() {
    const std::shared_ptr<CLibraryDataSource> source = getDataSource();
    // The counter rises only when a group was really opened. endLibraryUndoGroup() relies on this
    // to close no more groups than this tab began.
    if (CUndoStack* undo = source ? source->getUndoManager() : nullptr) {
        undo->beginUndoGrouping();
        ++m_openUndoGroups;
    }
}

void ILibraryView::endLibraryUndoGroup(bool commit) {
    const std::shared_ptr<CLibraryDataSource> source = getDataSource();
    CUndoStack* undo = source ? source->getUndoManager() : nullptr;
    // With the counter at 0 there is nothing of this tab's to close. Plain "create" opens no
    // group, and neither does editing an existing material, so a stray call must not end a group
    // opened elsewhere.
    if (!undo || m_openUndoGroups == 0)
        return;
    --m_openUndoGroups;
    undo->endUndoGrouping(commit);
}

void ILibraryView::newMaterialSheetDidEnd(int returnCode, const std::string& fullMaterialName) {
    const std::shared_ptr<CLibraryDataSource> source = getDataSource();
    if (returnCode == 2 || (returnCode != 1 && returnCode != 3) || !source)
        return;
    const Ogre::MaterialPtr material = source->getPreviewMaterial();
    if (!material)
        return;
    // The group of "create, then edit" opens only once there is a material to create, and every
    // failure closes it again, so no later library edit falls into a group nobody closes.
    if (returnCode == 3)
        beginLibraryUndoGroup();
    std::string id;
    // An empty id counts as failure even if the call reports success, because the new material
    // could not be selected without it.
    if (!source->createAndSaveMaterial(material, fullMaterialName, id) || id.empty()) {
        if (returnCode == 3)
            endLibraryUndoGroup(false);
        return;
    }
    source->deselectAll();
    // Selection works with full ids, so the name and the new id are joined into one before
    // selecting.
    source->selectItem(CMaterialObjectGuidHelper::createMaterialFullNameGuid(fullMaterialName, id));
    updateSelection();
    // Without an editor to end it, the new material is kept as one step.
    if (returnCode == 3 && !showEditDialogForSelectedCell(true, false))
        endLibraryUndoGroup(true);
}

// Copies the one selected material under a generated name, then opens the editor on the copy.
// Every check that can refuse comes before the undo group is opened, so those returns have no
// group to close.
void ILibraryView::newMaterialFromSelected() {
    const std::shared_ptr<CLibraryDataSource> source = getDataSource();
    if (!source || source->selectedIds().size() != 1)
        return;
    const CMaterialObjectGuidHelper selected(source->selectedIds().front());
    const std::string name = source->generateNewMaterialNameFromName(selected.m_fullName);
    if (name.empty())
        return;
    if (source->getMaterialByName(name)) {
        IAlertQuestion question;
        question.critical = true;
        question.message = tr("Material already exists").toStdString();
        question.informative = tr("Please choose another name.").toStdString();
        IAlert::run(window(), question);
        return;
    }
    // The copy is made from the selected material itself, found by its GUID, whereas
    // newMaterialSheetDidEnd() creates from the preview material.
    const Ogre::MaterialPtr material = source->getMaterialById(selected.m_guid);
    if (!material)
        return;
    beginLibraryUndoGroup();
    std::string id;
    if (!source->createAndSaveMaterial(material, name, id) || id.empty()) {
        endLibraryUndoGroup(false);
        return;
    }
    // Emptied first, so that the list names only the files of this copy. A later cancel deletes
    // whatever is in it, and names left from an earlier copy would cost that material its
    // textures.
    m_copiedTextures.clear();
    CResourceMover::copyMaterialTexturesFromTempToPermanentFolder(id, m_copiedTextures);
    source->deselectAll();
    source->selectItem(CMaterialObjectGuidHelper::createMaterialFullNameGuid(name, id));
    updateSelection();
    // Cancelling may remove textures only if some were copied. Once the editor is open, its end
    // closes the undo group; if it could not be opened, the group is closed here and the copy
    // stays.
    if (!showEditDialogForSelectedCell(true, !m_copiedTextures.empty()))
        endLibraryUndoGroup(true);
}

bool ILibraryView::showNewMaterialDialog() {
    const std::shared_ptr<CLibraryDataSource> source = getDataSource();
    if (!m_materialView || !source || IBaseMaterialEditorController::openMaterialDialog())
        return false;
    auto* composer = new INewMaterialEditorController(source->categoryPath(), window());
    // The claim can still be refused. The dialog has not been opened then, so no finished signal
    // will come to clean it up, and it is deleted directly.
    if (!IBaseMaterialEditorController::claimMaterialDialog(composer)) {
        delete composer;
        return false;
    }
    // The name is read while the dialog still exists. deleteLater() is used because this code runs
    // inside the dialog's own signal. With the tab as context object, the handler is dropped if
    // the tab is destroyed first.
    QObject::connect(composer, &QDialog::finished, this, [this, composer](int code) {
        const std::string fullName = composer->fullMaterialName();
        composer->deleteLater();
        newMaterialSheetDidEnd(code, fullName);
    });
    composer->open();
    return true;
}

// True means that the editor is open, not that editing is done: open() returns at once and the
// result arrives in materialEditorDialogSheetDidEnd(). On false that method will not be called, so
// a caller that opened an undo group must close it itself.
bool ILibraryView::showEditDialogForSelectedCell(bool newMaterial, bool removeTexturesByCancel) {
    const std::shared_ptr<CLibraryDataSource> source = getDataSource();
    // One material dialog in the process: a second one would edit the first one's preview material.
    if (!m_materialView || !source || source->selectedIds().size() != 1 ||
        IBaseMaterialEditorController::openMaterialDialog())
        return false;
    const CMaterialObjectGuidHelper selected(source->selectedIds().front());
    auto* editor = new IMaterialEditorController(selected.m_guid, selected.m_fullName, inspectedProject(), newMaterial,
                                                 removeTexturesByCancel, window());
    if (!IBaseMaterialEditorController::claimMaterialDialog(editor)) {
        delete editor;
        return false;
    }
    // The two flags travel with the handler, so the end of the editor knows whether a new
    // material, and perhaps its texture files, has to be taken back.
    QObject::connect(editor, &QDialog::finished, this, [this, editor, newMaterial, removeTexturesByCancel](int code) {
        materialEditorDialogSheetDidEnd(code, editor->materialNewPrefixGuid(), newMaterial, removeTexturesByCancel);
        editor->deleteLater();
    });
    editor->open();
    return true;
}

void ILibraryView::removeCopiedTexturesByCancel() {
    const std::string folder = CXSettings::getApplicationDataPath() + "/Materials/textures/";
    for (const std::string& name : m_copiedTextures)
        CXFileManager::removeItemAtPath(folder + name);
    // Forgets the names once they are handled, so a second cancel has no files to remove.
    m_copiedTextures.clear();
}

void ILibraryView::materialEditorDialogSheetDidEnd(int returnCode, const std::string& newPrefixGuid, bool newMaterial,
                                                   bool removeTexturesByCancel) {
    const std::shared_ptr<CLibraryDataSource> source = getDataSource();
    if (!source)
        return;
    // An existing material was changed: no undo group was opened for it by this tab, so none is
    // closed, but the main window is refreshed.
    if (returnCode == 3) {
        source->deselectAll();
        source->selectItem(newPrefixGuid);
        updateSelection();
        if (IMainWindow* window = getInspectingMainWindow())
            window->updateUserInterface();
    } else if (returnCode == 2) {
        // Only a new material has something to take back. After "create and edit" the texture flag
        // is false, so no file is touched and the open group is closed uncommitted, taking the
        // counter from 1 to 0. Cancelling on an existing material just refreshes the selection.
        if (newMaterial) {
            if (removeTexturesByCancel)
                removeCopiedTexturesByCancel();
            endLibraryUndoGroup(false);
        }
        updateSelection();
    } else if (returnCode == 1) {
        // Commits the group opened before the material was created, so that creation and editing
        // end up in the same group. Only then is the new material selected.
        endLibraryUndoGroup(true);
        source->deselectAll();
        source->selectItem(newPrefixGuid);
        updateSelection();
    }
}

} // namespace quillo
