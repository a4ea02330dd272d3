/*
 * Provides the common part of the material dialogs: a 3D preview of the shared preview material, a
 * texture catalog sorted into category folders, and the adding and deleting of those categories
 * and textures. makePreviewColumn must run before awakeFromNib, since the latter fills the menu,
 * catalog and slider made there. Picking a texture changes the preview material through
 * applyTextureToMaterial and then refreshes the view through updateMaterialInPreview. Deleted
 * textures and categories are moved from the user folder to the matching path in the temporary
 * user folder. A file-wide pointer records which material dialog is open, so that one can hold the
 * claim at a time.
 */
#include "UI/Qt/Materials/IBaseMaterialEditorController.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Materials/CMaterialUtils.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View3D/CView3DResourcer.h"
#include "UI/Qt/App/IAlert.h"
#include "UI/Qt/Library/ILibrary3DPreview.h"
#include "UI/Qt/Library/ILibraryCategoryManager.h"
#include "UI/Qt/Materials/ITextureCatalog.h"

#include <OgreCamera.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

namespace quillo {

using namespace zelkcore;
namespace fs = std::filesystem;

namespace {

// Does not own the dialog. It is cleared on closing and again in the destructor, so it does not
// outlast the dialog it points to.
QDialog* s_openMaterialDialog = nullptr;

bool hasWhiteSpace(const std::string& name) {
    // The parameter is unsigned char because std::isspace is undefined for negative values, which
    // bytes of UTF-8 text can have where char is signed.
    return std::any_of(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// A rename when the two lie on one file system, else a copy and a removal.
bool moveEntry(const fs::path& from, const fs::path& to) {
    std::error_code error;
    // A rename fails between file systems, and then the copy takes over. A failed copy deletes
    // whatever stands at the target, so nothing worth keeping may be there beforehand; the source
    // stays untouched.
    fs::rename(from, to, error);
    if (!error)
        return true;
    error.clear();
    fs::copy(from, to, fs::copy_options::recursive, error);
    if (error) {
        fs::remove_all(to, error);
        return false;
    }
    // If the source cannot be removed entirely the result is false, although the target is already
    // complete.
    fs::remove_all(from, error);
    return !error;
}

} // namespace

IBaseMaterialEditorController::IBaseMaterialEditorController(QWidget* parent) : IPreviewWndController(parent) {
    // With a parent the dialog blocks just that parent's window; without one it blocks all windows
    // of the application.
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
}

IBaseMaterialEditorController::~IBaseMaterialEditorController() {
    releaseMaterialDialog(this);
    // The preview widget shows the project; it lets the scene go before the project does.
    if (m_materialView)
        m_materialView->clearPreview();
    destroy();
    // Runs after the preview and the project have let go, so that what they used can count as
    // unreferenced.
    if (CGlobals* globals = CGlobals::getSingleton())
        globals->unloadUnreferencedResources(255);
}

QDialog* IBaseMaterialEditorController::openMaterialDialog() { return s_openMaterialDialog; }

// Succeeds when no dialog holds the claim or the caller already does, so claiming twice is
// harmless. A refused claim leaves the holder in place.
bool IBaseMaterialEditorController::claimMaterialDialog(QDialog* dialog) {
    if (s_openMaterialDialog && s_openMaterialDialog != dialog)
        return false;
    s_openMaterialDialog = dialog;
    return true;
}

void IBaseMaterialEditorController::releaseMaterialDialog(QDialog* dialog) {
    // Compared first, so that a dialog without the claim cannot clear another one's.
    if (s_openMaterialDialog == dialog)
        s_openMaterialDialog = nullptr;
}

void IBaseMaterialEditorController::showEvent(QShowEvent* event) {
    claimMaterialDialog(this);
    IPreviewWndController::showEvent(event);
}

void IBaseMaterialEditorController::done(int code) {
    // Released before the base class closes the dialog, so that code reacting to the closing can
    // already open the next material dialog.
    releaseMaterialDialog(this);
    IPreviewWndController::done(code);
}

// --- Preview material ---

void IBaseMaterialEditorController::initPreviewMaterialWithMaterialId(const std::string& id) {
    if (CMaterialOrganizer* organizer = CMaterialOrganizer::getOrganizer(); organizer && !id.empty()) {
        CXOgreLockGuard lock;
        organizer->initPreviewMaterialFromMaterial(id);
    }
}

Ogre::MaterialPtr IBaseMaterialEditorController::previewMaterial() {
    const CMaterialOrganizer* organizer = CMaterialOrganizer::getOrganizer();
    return organizer ? organizer->getPreviewMaterial() : Ogre::MaterialPtr();
}

std::string IBaseMaterialEditorController::getTextureName(const Ogre::MaterialPtr& material) {
    std::string name;
    // An empty result stands for no material as well as for a material without a texture name.
    return material && CMaterialUtils::getTextureNameFromMaterial(material, name) ? name : std::string();
}

// Looks the path up with the user folder and the temporary user folder left out, so a hit means a
// texture or category that the user did not add. The delete methods refuse those.
bool IBaseMaterialEditorController::isTextureInBundleFolder(const std::string& path) {
    if (path.empty())
        return false;
    std::string found;
    return CResourceLocator::getResourceLocation(
        CResourceLocator::Textures, path, &found,
        CResourceLocator::SkipUserFolder | CResourceLocator::SkipUserTempFolder | CResourceLocator::SilentMiss);
}

std::vector<Ogre::Pass*> IBaseMaterialEditorController::qualifyingPasses(const Ogre::MaterialPtr& material) {
    std::vector<Ogre::Pass*> passes;
    if (!material)
        return passes;
    for (unsigned short t = 0; t < material->getNumTechniques(); ++t) {
        Ogre::Technique* technique = material->getTechnique(t);
        for (unsigned short p = 0; p < technique->getNumPasses(); ++p) {
            Ogre::Pass* pass = technique->getPass(p);
            // The only pass of a technique counts whatever its lighting; among several, the first
            // is skipped and the rest count when unlit. With passes 0 lit, 1 unlit and 2 lit, only
            // pass 1 is taken.
            if (technique->getNumPasses() == 1 || (p > 0 && !pass->getLightingEnabled()))
                passes.push_back(pass);
        }
    }
    return passes;
}

// Puts the texture into each qualifying pass. A pass without units gets one, and a pass whose
// first unit is not named Reflection has that unit's texture replaced, which leaves a reflection
// unit further back alone.
void IBaseMaterialEditorController::applyTextureToMaterial(const Ogre::MaterialPtr& material, const std::string& path) {
    if (!material || path.empty())
        return;
    CXOgreLockGuard lock;
    for (Ogre::Pass* pass : qualifyingPasses(material)) {
        if (pass->getNumTextureUnitStates() == 0) {
            pass->createTextureUnitState(path);
            continue;
        }
        Ogre::TextureUnitState* first = pass->getTextureUnitState(0);
        if (first->getName() != "Reflection") {
            first->setTextureName(path, Ogre::TEX_TYPE_2D);
            continue;
        }
        // The colour texture comes before the reflection unit, which keeps its settings.
        pass->createTextureUnitState(path);
        Ogre::TextureUnitState* reflection = pass->createTextureUnitState("Reflection.png");
        *reflection = *first;
        reflection->setName("Reflection");
        pass->removeTextureUnitState(0);
    }
    // Runs once, after the passes have their final units.
    CMaterialOrganizer::convertMaterialToCompatible(material, true);
}

// --- Texture categories ---

std::vector<std::string> IBaseMaterialEditorController::listTextureCategories() {
    std::vector<std::string> names;
    const CGlobals* globals = CGlobals::getSingleton();
    if (!globals)
        return names;
    // Shared by all roots, so a name found in two of them is listed once, at its first place.
    // Roots holding Wood and Brick, then Brick and Stone, give Brick, Wood, Stone: sorted within a
    // root, not across them.
    std::set<std::string> seen;
    for (const CGlobals::ResourceRoot& root : globals->getResourceRoots()) {
        if (root.second == CGlobals::ApplicationResources || root.second == CGlobals::UserTemp)
            continue;
        std::vector<std::string> entries;
        std::error_code error;
        // A root without a textures folder sets the error and gives an empty loop, so it is
        // skipped quietly.
        for (const fs::directory_entry& entry : fs::directory_iterator(root.first + "/Materials/textures", error)) {
            std::error_code kind;
            if (entry.is_directory(kind))
                entries.push_back(entry.path().filename().string());
        }
        std::sort(entries.begin(), entries.end());
        for (const std::string& name : entries)
            if (name != "fx" && !hasWhiteSpace(name) && seen.insert(name).second)
                names.push_back(name);
    }
    return names;
}

// Turns typed text into a folder name, or returns an empty string to refuse it. "  My Wood "
// becomes "My_Wood"; two inner spaces become two underscores.
std::string IBaseMaterialEditorController::cleanCategoryName(const std::string& name) {
    const auto first = std::find_if(name.begin(), name.end(), [](unsigned char c) { return !std::isspace(c); });
    const auto last = std::find_if(name.rbegin(), name.rend(), [](unsigned char c) { return !std::isspace(c); }).base();
    // For blank text the forward search ends at the end and the backward one at the beginning, so
    // first lies behind last and no string may be built from the pair.
    if (first >= last)
        return std::string();
    std::string cleaned(first, last);
    std::replace(cleaned.begin(), cleaned.end(), '\t', '_');
    std::replace(cleaned.begin(), cleaned.end(), ' ', '_');
    // A category is one folder: no separators and no climbing out of the textures folder.
    if (cleaned == "." || cleaned == ".." || cleaned.find('/') != std::string::npos ||
        cleaned.find('\\') != std::string::npos || hasWhiteSpace(cleaned))
        return std::string();
    return cleaned;
}

// Moves a category folder to the mirror path, using moveEntry when mover is empty. If the mirror
// exists the two are merged, and an entry of the same name there is replaced. True means that
// everything was moved and the folder itself is gone.
bool IBaseMaterialEditorController::moveCategoryIntoMirror(const std::string& folder, const std::string& mirror,
                                                           const EntryMover& mover) {
    const auto move = [&mover](const fs::path& from, const fs::path& to) {
        return mover ? mover(from.string(), to.string()) : moveEntry(from, to);
    };
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return false;
    if (!fs::is_directory(mirror, error)) {
        // Both the rename and the copy need the parent of the target to exist.
        fs::create_directories(fs::path(mirror).parent_path(), error);
        return move(folder, mirror);
    }
    // Only a folder whose every entry reached the mirror is removed; one that kept entries stays.
    bool allMoved = true;
    // The names are collected first, because moving entries out of a directory while iterating
    // over it makes the iteration unspecified. A listing error returns before anything has moved.
    std::vector<fs::path> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        entries.push_back(entry.path());
    if (error)
        return false;
    for (const fs::path& entry : entries) {
        const fs::path target = fs::path(mirror) / entry.filename();
        std::error_code gone;
        if (fs::exists(target, gone))
            fs::remove_all(target, gone);
        // move stands on the left of && so that it still runs for the remaining entries after one
        // has failed.
        allMoved = move(entry, target) && allMoved;
    }
    if (!allMoved)
        return false;
    // fs::remove takes away a directory only when it is empty, so an entry that appeared in the
    // meantime makes this fail instead of being lost.
    return fs::remove(folder, error) && !error;
}

void IBaseMaterialEditorController::rebuildCategoryMenu() {
    // clear also deletes the actions the menu owns, and their connections go with them.
    m_textureCategoryMenu->clear();
    for (const std::string& name : m_categories) {
        QAction* item = m_textureCategoryMenu->addAction(QString::fromStdString(name));
        // The name is captured by value, because m_categories can be refilled while the action
        // lives on.
        QObject::connect(item, &QAction::triggered, this, [this, name] { changeTexCategory(name); });
    }
    m_textureCategoryMenu->addSeparator();
    QAction* add = m_textureCategoryMenu->addAction(QString::fromStdString(CXLocalizedString("New Category...")));
    add->setObjectName("addTexCategoryWithDialog");
    QObject::connect(add, &QAction::triggered, this, [this] { addTexCategoryWithDialog(); });
    QAction* remove =
        m_textureCategoryMenu->addAction(QString::fromStdString(CXLocalizedString("Delete Current Category")));
    remove->setObjectName("deleteTexCategoryWithDialog");
    QObject::connect(remove, &QAction::triggered, this, [this] { deleteTexCategoryWithDialog(); });
    // The action itself is the context of this connection. When the next rebuild deletes it, the
    // connection ends too, so none pile up on the menu and no lambda is left with a dead pointer.
    QObject::connect(m_textureCategoryMenu, &QMenu::aboutToShow, remove,
                     [this, remove] { remove->setEnabled(canDeleteCurrentCategory()); });
}

// Reads the categories anew and makes the first one current, whatever was current before. The
// catalog is not loaded here; callers do that with changeTexCategory when the result is true.
bool IBaseMaterialEditorController::importTexCategoriesToList() {
    m_categories = listTextureCategories();
    rebuildCategoryMenu();
    if (m_categories.empty()) {
        m_currentCategory.clear();
        m_textureCategoryPopup->setText("-");
        return false;
    }
    m_currentCategory = m_categories.front();
    m_textureCategoryPopup->setText(QString::fromStdString(m_currentCategory));
    return true;
}

std::string IBaseMaterialEditorController::currentTextureCategory() const { return m_currentCategory; }

void IBaseMaterialEditorController::changeTexCategory(const std::string& category) {
    if (category.empty())
        return;
    m_currentCategory = category;
    m_textureCatalog->changeByCategory(category);
    m_textureCategoryPopup->setText(QString::fromStdString(category));
    // If the preview material's texture lies in this category, its cell is selected. For
    // "Wood/oak.png" and category "Wood" the folder part matches, and substr(5) skips the name and
    // the slash to give "oak.png".
    const std::string texture = getTextureName(previewMaterial());
    if (CXFileManager::stringByDeletingLastPathComponent(texture) == category)
        m_textureCatalog->selectCellWithName(texture.substr(category.size() + 1));
}

bool IBaseMaterialEditorController::addTexCategory(const std::string& name) {
    const std::string cleaned = cleanCategoryName(name);
    // A refused name ends here without a message; the alert below is for a folder that could not
    // be created.
    if (cleaned.empty())
        return false;
    const std::string folder = CResourceLocator::constructUserPath(CResourceLocator::Textures, cleaned);
    if (!CXFileManager::createDirectoryAtPath(folder, false)) {
        IAlertQuestion question;
        question.critical = true;
        question.message = CXLocalizedString("Incorrect category name");
        question.informative = CXLocalizedString("The category with the name you entered could not be created.");
        IAlert::run(this, question);
        return false;
    }
    // Appended at the end of the list; the next import puts it in its sorted place.
    m_categories.push_back(cleaned);
    rebuildCategoryMenu();
    changeTexCategory(cleaned);
    return true;
}

void IBaseMaterialEditorController::addTexCategoryWithDialog() {
    // Made on first use and then kept, with this dialog as its parent.
    if (!m_textureCategoryManager)
        m_textureCategoryManager = new ILibraryCategoryManager(this);
    m_textureCategoryManager->setAllowSpaces(false);
    // The manager is reused, so the handler must disconnect after one run; otherwise the handlers
    // of earlier openings would run again and add the category several times. Code 0 is a
    // cancelled dialog.
    QObject::connect(
        m_textureCategoryManager, &QDialog::finished, this,
        [this](int code) {
            if (code != 0)
                addTexCategory(m_textureCategoryManager->categoryName());
        },
        Qt::SingleShotConnection);
    // open returns at once; the result arrives through the finished signal connected above.
    m_textureCategoryManager->open();
}

// Used both to enable the menu entry each time the menu opens and to guard the deletion itself.
bool IBaseMaterialEditorController::canDeleteCurrentCategory() const {
    return !m_currentCategory.empty() && !isTextureInBundleFolder(m_currentCategory);
}

bool IBaseMaterialEditorController::canDeleteCurrentTexture() const {
    const std::string texture = m_textureCatalog->getSelectedTextureFullName();
    return !texture.empty() && !isTextureInBundleFolder(texture);
}

bool IBaseMaterialEditorController::deleteTexCategoryWithDialog() {
    if (!canDeleteCurrentCategory())
        return false;
    IAlertQuestion question;
    question.critical = true;
    question.message =
        QString::fromStdString(CXLocalizedString("Delete Texture Category \"%@\"?")).replace("%@", QString::fromStdString(m_currentCategory)).toStdString();
    question.informative = CXLocalizedString(
        "LONG_MESSAGE: The Category can contain textures <...> Are you sure to delete this category permanently?");
    question.buttons = {CXLocalizedString("Delete"), CXLocalizedString("Cancel")};
    // Answer 0 is the first button, Delete. The category is checked again because events are
    // handled while the question is open, and the current category may have changed by then.
    if (IAlert::run(this, question) != 0 || !canDeleteCurrentCategory())
        return false;
    const std::string folder = CResourceLocator::constructUserPath(CResourceLocator::Textures, m_currentCategory);
    const std::string mirror = CResourceLocator::constructTempUserPath(CResourceLocator::Textures, m_currentCategory);
    if (!CXFileManager::directoryExistsAtPath(folder))
        return false;
    // The folder goes to the temporary user folder rather than being erased on the spot.
    const bool moved = moveCategoryIntoMirror(folder, mirror);
    // A folder that kept entries stays listed, showing what is left of it.
    if (importTexCategoriesToList())
        changeTexCategory(moved || m_categories.empty() ? m_categories.front() : m_currentCategory);
    return moved;
}

bool IBaseMaterialEditorController::deleteTextureWithDialog(const std::string& path) {
    // Refuses an empty path, a texture found outside the user folders and a name that
    // isSafeResourceName rejects, all before the user is asked.
    if (path.empty() || isTextureInBundleFolder(path) || !CResourceLocator::isSafeResourceName(path))
        return false;
    IAlertQuestion question;
    question.critical = true;
    question.message = QString::fromStdString(CXLocalizedString("Delete Texture \"%@\"?"))
                           .replace("%@", QString::fromStdString(path))
                           .toStdString();
    question.informative = CXLocalizedString(
        "This Texture can be used in some materials, that can be used in the objects you have added to the Library. "
        "Materials with this texture will be corrupted.\n\nAre you sure to delete this texture permanently?\nYou "
        "cannot undo this action.");
    question.buttons = {CXLocalizedString("Delete"), CXLocalizedString("Cancel")};
    if (IAlert::run(this, question) != 0 || isTextureInBundleFolder(path))
        return false;
    const std::string file = CResourceLocator::constructUserPath(CResourceLocator::Textures, path);
    const std::string mirror = CResourceLocator::constructTempUserPath(CResourceLocator::Textures, path);
    if (!CXFileManager::fileExistsAtPath(file))
        return false;
    // The mirror needs its category folder before the move, and an older file of the same name is
    // removed so that the target is free.
    CXFileManager::createParentDirectoryForPath(mirror);
    std::error_code error;
    fs::remove(mirror, error);
    if (!moveEntry(file, mirror))
        return false;
    // Choosing the current category again reloads the catalog, which still shows the moved
    // texture.
    changeTexCategory(m_currentCategory);
    return true;
}

void IBaseMaterialEditorController::deleteCurrentTexture() {
    const std::string texture = m_textureCatalog->getSelectedTextureFullName();
    if (!texture.empty())
        deleteTextureWithDialog(texture);
}

// --- Texture and preview ---

void IBaseMaterialEditorController::textureCatalogDidSelectTexture(const std::string& path) {
    // With the texture box off, a pick in the catalog leaves the material alone.
    if (!m_chkHasTexture->isChecked())
        return;
    const Ogre::MaterialPtr material = previewMaterial();
    if (!material)
        return;
    applyTextureToMaterial(material, path);
    updateMaterialInPreview();
}

int IBaseMaterialEditorController::previewType() const {
    const int checked = m_meshSelectMatrix->checkedId();
    // checkedId is -1 when no button is checked; that and any unknown id count as type 0.
    return checked >= 0 && checked <= 2 ? checked : 0;
}

void IBaseMaterialEditorController::setPreviewType(int type) {
    if (QAbstractButton* button = m_meshSelectMatrix->button(type))
        button->setChecked(true);
    // Called directly because setChecked does not emit idClicked, the signal that toggleMesh is
    // connected to. An unknown type keeps the present button and just sets the scene up again.
    toggleMesh();
}

void IBaseMaterialEditorController::toggleMesh() {
    // updateMaterialInPreview takes the same lock again while this one is held, so the lock has to
    // allow nesting on one thread.
    CXOgreLockGuard lock;
    const Ogre::MaterialPtr material = previewMaterial();
    CView3DResourcer* controller = m_materialView ? m_materialView->getPreviewController() : nullptr;
    if (!material || !controller || !getProject())
        return;
    if (!CMaterialOrganizer::setupMaterialPreviewScene(getProject(), EMaterialPreviewType(previewType())))
        return;
    // A model camera (looking along +X, +Z up) turned a quarter about Z: it looks along +Y at the
    // preview object from 3.8 units in front of it.
    controller->resetCameraTo(Ogre::Vector3(0.0f, -3.8f, 0.0f), Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Z),
                              AdditionalCameraParameters(), true);
    if (Ogre::Camera* camera = controller->getViewCamera())
        camera->setFOVy(Ogre::Radian(0.7853982f));
    // Comes after the scene setup, so that the preview object now in place gets the material.
    updateMaterialInPreview();
}

// Gives the preview material, by name, to the first product of the project's plan view structure
// and asks for a redraw. Returns without a redraw if the material, the view, the structure or its
// products are missing.
void IBaseMaterialEditorController::updateMaterialInPreview() {
    CXOgreLockGuard lock;
    const Ogre::MaterialPtr material = previewMaterial();
    CView3DResourcer* controller = m_materialView ? m_materialView->getPreviewController() : nullptr;
    CSpatialStructure* structure = getProject() ? getProject()->getCurrentSpatialStructurePtr(PLAN_VIEW) : nullptr;
    if (!material || !controller || !structure || structure->getProducts().empty())
        return;
    if (auto* element = dynamic_cast<CElement*>(structure->getProducts().front().get())) {
        element->setEntityMaterial(0, material->getName());
        element->setCastShadows(false);
    }
    controller->invalidateView();
}

// Sets the reflection in percent and renames nothing here. The preview is not refreshed, so that
// is left to the caller; false means that there is no preview material.
bool IBaseMaterialEditorController::renamePreviewMaterialForReflection(int percent) {
    const Ogre::MaterialPtr material = previewMaterial();
    if (!material)
        return false;
    CXOgreLockGuard lock;
    CMaterialOrganizer::setReflectionValueToMaterial(material, percent);
    if (percent == 0)
        CMaterialOrganizer::convertMaterialToCompatible(material, true);
    return true;
}

// --- Thumbnail size ---

int IBaseMaterialEditorController::thumbForTextureCellSize(int value) {
    static constexpr int kSizes[] = {24, 32, 48, 64, 128};
    // Steps 1 to 5 pick from the table, so 3 gives 48; anything else gives 128.
    return value >= 1 && value <= 5 ? kSizes[value - 1] : 128;
}

void IBaseMaterialEditorController::setTextureCellSize(int value) {
    m_textureCatalog->setThumbSize(thumbForTextureCellSize(value));
}

// Maps 0 to 100 linearly onto the catalog's thumbnail limits, with 0 at the lower and 100 at the
// upper one, and saves the clamped percentage in the settings. The minus button at 0 asks for -1
// and so stays at 0.
void IBaseMaterialEditorController::setMaterialCellSize(int size, bool updateSlider) {
    const int s = std::clamp(size, 0, 100);
    const int lo = ITextureCatalog::kThumbMinLimit;
    const int hi = ITextureCatalog::kThumbMaxLimit;
    m_textureCatalog->setThumbSize(std::clamp(lo + s * (hi - lo) / 100, lo, hi));
    if (CSettings* settings = CSettings::getSingleton())
        settings->APSetMaterialPreviewSize(s);
    if (updateSlider) {
        // Blocks valueChanged while the slider is set, as it would call this method a second time
        // for the same value.
        const QSignalBlocker quiet(m_scaleSlider);
        m_scaleSlider->setValue(s);
    }
}

// --- Layout and opening ---

QWidget* IBaseMaterialEditorController::makePreviewColumn() {
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    m_materialView = new ILibrary3DPreview(column);
    m_materialView->setObjectName("materialView");
    m_materialView->setMinimumSize(220, 180);
    layout->addWidget(m_materialView, 1);

    auto* meshes = new QHBoxLayout();
    m_meshSelectMatrix = new QButtonGroup(column);
    const char* titles[] = {"Sphere", "Cube", "Plane"};
    for (int tag = 0; tag < 3; ++tag) {
        auto* button = new QRadioButton(QString::fromStdString(CXLocalizedString(titles[tag])), column);
        button->setObjectName(QString("mesh%1").arg(tag));
        // The button id is the mesh type: previewType returns it, and toggleMesh casts it to
        // EMaterialPreviewType, so the order of the titles matters.
        m_meshSelectMatrix->addButton(button, tag);
        meshes->addWidget(button);
    }
    m_meshSelectMatrix->button(0)->setChecked(true);
    QObject::connect(m_meshSelectMatrix, &QButtonGroup::idClicked, this, [this](int) { toggleMesh(); });
    layout->addLayout(meshes);

    auto* textureRow = new QHBoxLayout();
    // Starts unchecked, and until it is checked textureCatalogDidSelectTexture ignores the
    // catalog's picks.
    m_chkHasTexture = new QCheckBox(QString::fromStdString(CXLocalizedString("Texture")), column);
    m_chkHasTexture->setObjectName("hasTexture");
    textureRow->addWidget(m_chkHasTexture);
    m_textureCategoryPopup = new QPushButton("-", column);
    m_textureCategoryPopup->setObjectName("textureCategoryPopup");
    m_textureCategoryMenu = new QMenu(m_textureCategoryPopup);
    m_textureCategoryPopup->setMenu(m_textureCategoryMenu);
    textureRow->addWidget(m_textureCategoryPopup, 1);
    layout->addLayout(textureRow);

    m_textureCatalog = new ITextureCatalog(column);
    m_textureCatalog->setObjectName("textureCatalog");
    m_textureCatalog->setMinimumSize(220, 160);
    m_textureCatalog->setDelegate([this](const std::string& path) { textureCatalogDidSelectTexture(path); });
    // With this policy Qt builds the context menu from the widget's own actions, so adding the
    // delete action below is enough to show it.
    m_textureCatalog->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* deleteTexture = new QAction(QString::fromStdString(CXLocalizedString("Delete Texture")), m_textureCatalog);
    deleteTexture->setObjectName("deleteCurrentTexture");
    QObject::connect(deleteTexture, &QAction::triggered, this, [this] { deleteCurrentTexture(); });
    m_textureCatalog->addAction(deleteTexture);
    layout->addWidget(m_textureCatalog, 1);

    auto* sizeRow = new QHBoxLayout();
    auto* smaller = new QToolButton(column);
    smaller->setText("-");
    auto* larger = new QToolButton(column);
    larger->setText("+");
    m_scaleSlider = new QSlider(Qt::Horizontal, column);
    m_scaleSlider->setObjectName("scaleSlider");
    m_scaleSlider->setRange(0, 100);
    // Passes false because the slider already has the value; the two buttons pass true so that it
    // follows them.
    QObject::connect(m_scaleSlider, &QSlider::valueChanged, this, [this](int value) { setMaterialCellSize(value, false); });
    QObject::connect(smaller, &QToolButton::clicked, this,
                     [this] { setMaterialCellSize(m_scaleSlider->value() - 1, true); });
    QObject::connect(larger, &QToolButton::clicked, this,
                     [this] { setMaterialCellSize(m_scaleSlider->value() + 1, true); });
    sizeRow->addWidget(smaller);
    sizeRow->addWidget(m_scaleSlider, 1);
    sizeRow->addWidget(larger);
    layout->addLayout(sizeRow);
    return column;
}

// Fills the finished dialog: lights first, then the project in the preview widget, then categories
// and sizes. The steps that need a project are skipped without one, while the texture part still
// works.
void IBaseMaterialEditorController::awakeFromNib(bool withBackBox) {
    if (CProject* project = getProject()) {
        CXOgreLockGuard lock;
        project->initLights(true);
        project->disableSceneManagerBackLink();
    }
    if (m_materialView && getProject())
        m_materialView->setPreview(getProjectPointer().get(), kPreviewDrawingState, false);
    // The front category exists whenever the import returns true, so front() is not called on an
    // empty list.
    if (importTexCategoriesToList())
        changeTexCategory(m_categories.front());
    const CSettings* settings = CSettings::getSingleton();
    // Without settings the size starts at 32 percent. Passing true moves the slider to the stored
    // size without setting off its handler.
    setMaterialCellSize(settings ? settings->APGetMaterialPreviewSize() : 32, true);
    if (withBackBox)
        createBackBoxWithDistance(10.0f, "fx/PreviewBackground");
}

} // namespace quillo
