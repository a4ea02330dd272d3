/*
 * Runs the sheet that combines a paint template, an optional texture and a name into a previewed
 * material, and ends with a result code for the caller. Choosing a template sets up the preview
 * material anew and then lays the selected texture on it again, so both paths meet in
 * textureCatalogDidSelectTexture. The texture checkbox decides there whether the material is
 * touched at all. The constructor builds the controls, then the 3D scene, then restores the stored
 * choices, and each step relies on the one before. Changes to Ogre objects made here are done
 * under CXOgreLockGuard.
 */
#include "UI/Qt/Materials/INewMaterialEditorController.h"

#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Materials/CMaterialUtils.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View3D/CSceneManager.h"
#include "UI/Qt/Library/ILibrary3DPreview.h"
#include "UI/Qt/App/IAlert.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/Materials/IMaterialCatalog.h"
#include "UI/Qt/Materials/IMaterialCatalogCell.h"
#include "UI/Qt/Materials/ITextureCatalog.h"

#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgrePass.h>
#include <OgreSceneManager.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillo {

using namespace zelkcore;

INewMaterialEditorController::INewMaterialEditorController(const std::string& category, QWidget* parent)
    : IBaseMaterialEditorController(parent), m_categoryName(category) {
    setObjectName("NewMaterialEditor");
    setWindowTitle(QString::fromStdString(CXLocalizedString("New Material")));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout();
    m_templatesPopUp = new QComboBox(this);
    m_templatesPopUp->setObjectName("templatesPopUp");
    // The item data is the tag changeMaterialCategory takes, 0 for matte and 1 for glossy. The
    // label is localized, so code must go by the tag and not by the text.
    m_templatesPopUp->addItem(QString::fromStdString(CXLocalizedString(kMattePaint)), 0);
    m_templatesPopUp->addItem(QString::fromStdString(CXLocalizedString(kGlossyPaint)), 1);
    m_materialCatalog = new IMaterialCatalog(this);
    m_materialCatalog->setObjectName("templateCatalog");
    m_materialCatalog->setDrawsEditingFactor(false);
    m_materialCatalog->setTakesClicksWhileModal(true);
    m_materialCatalog->setSelectionMode(QAbstractItemView::SingleSelection);
    m_materialCatalog->setMinimumSize(220, 200);
    m_materialCatalog->setDelegate([this](const std::string& id) { materialCatalogDidSelectMaterial(id); });
    // activated comes only from a user's choice, so the setCurrentIndex call in
    // changeMaterialCategory does not lead back here.
    QObject::connect(m_templatesPopUp, &QComboBox::activated, this,
                     [this](int row) { changeMaterialCategory(m_templatesPopUp->itemData(row).toInt()); });
    left->addWidget(m_templatesPopUp);
    left->addWidget(m_materialCatalog, 1);
    m_materialNameField = new QLineEdit(this);
    m_materialNameField->setObjectName("materialName");
    // textEdited is not sent for setText. The cleaned name can therefore be written back without a
    // second round, but the constructor has to call controlTextDidChange itself after it sets the
    // first name.
    QObject::connect(m_materialNameField, &QLineEdit::textEdited, this, [this] { controlTextDidChange(); });
    left->addWidget(m_materialNameField);
    layout->addLayout(left, 1);
    auto* right = new QVBoxLayout();
    right->addWidget(makePreviewColumn(), 1);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    m_detailsBtn = buttons->addButton(QString::fromStdString(CXLocalizedString("Details...")), QDialogButtonBox::ActionRole);
    m_okBtn = buttons->addButton(QDialogButtonBox::Ok);
    m_okBtn->setObjectName("okButton");
    m_detailsBtn->setObjectName("detailsButton");
    cancel->setObjectName("cancelButton");
    // Each button is wired on its own, and the box's accepted and rejected signals stay
    // unconnected. That lets okClick refuse a name and leave the sheet open.
    QObject::connect(m_okBtn, &QPushButton::clicked, this, [this] { okClick(); });
    QObject::connect(m_detailsBtn, &QPushButton::clicked, this, [this] { detailsClick(); });
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { cancelClick(); });
    QObject::connect(help, &QPushButton::clicked, this, [] { IAppDelegate::showHelpWithAnchor("materials_adding_html"); });
    right->addWidget(buttons);
    layout->addLayout(right, 1);
    // clicked is not sent for setChecked, so code that changes the box must call setHasTexture
    // itself, as loadCatalogPreferences does.
    QObject::connect(m_chkHasTexture, &QCheckBox::clicked, this, [this](bool on) { setHasTexture(on); });

    awakeFromNib(false);
    init3DResources();
    m_textureCatalog->setEnabled(true);
    m_chkHasTexture->setChecked(true);
    // The matte paints are listed before the preferences load, because loadCatalogPreferences
    // falls back to the first row of the catalog when no template is stored.
    changeMaterialCategory(0);
    validateControls(false);
    loadCatalogPreferences();
    m_materialNameField->setText(QString::fromStdString(newMaterialNameWithCategoryName(m_categoryName)));
    controlTextDidChange();
    const CSettings* settings = CSettings::getSingleton();
    const int size = settings ? settings->APGetMaterialPreviewSize() : 32;
    setMaterialCellSize(size, true);
    m_materialCatalog->setThumbSize(m_textureCatalog->getThumbSize());
    QObject::connect(m_scaleSlider, &QSlider::valueChanged, this,
                     [this](int) { m_materialCatalog->setThumbSize(m_textureCatalog->getThumbSize()); });
}

INewMaterialEditorController::~INewMaterialEditorController() {
    // The plane goes while its scene does; the base lets the project go after.
    if (m_materialView)
        m_materialView->clearPreview();
    destroyEntities();
}

namespace {
// init3DResources looks these names up before it creates anything, and destroyEntities removes the
// mesh and the material by the same names, so both must keep using these constants.
constexpr const char* kPlaneMesh = "_preview_plane";
constexpr const char* kPlaneEntity = "_preview_plane_entity";
constexpr const char* kPlaneNode = "_preview_plane_node";
constexpr const char* kPlaneMaterial = "preview/mat02";
} // namespace

void INewMaterialEditorController::init3DResources() {
    CXOgreLockGuard lock;
    Ogre::SceneManager* scene = getProject() ? getProject()->getSceneManager() : nullptr;
    // Only the controller that creates the plane fills m_planeEntity and m_planeNode. If the scene
    // already has an entity of that name, both stay null and destroyEntities leaves the scene as
    // it is.
    if (scene && !scene->hasEntity(kPlaneEntity)) {
        Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
        Ogre::MeshPtr mesh = meshes.getByName(kPlaneMesh, Ogre::RGN_DEFAULT);
        if (!mesh)
            mesh = meshes.createPlane(kPlaneMesh, Ogre::RGN_DEFAULT, Ogre::Plane(Ogre::Vector3(0, -1, 0), 0), 15, 15, 1,
                                      1, true, 1, 20, 20, Ogre::Vector3::UNIT_Z, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY,
                                      Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true, true);
        m_planeEntity = scene->createEntity(kPlaneEntity, mesh);
        m_planeNode = getProject()->getRootSceneNode()->createChildSceneNode(kPlaneNode, Ogre::Vector3(0, 3.7f, 0));
        m_planeNode->attachObject(m_planeEntity);
        Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
        Ogre::MaterialPtr backdrop = materials.getByName(kPlaneMaterial, Ogre::RGN_DEFAULT);
        const Ogre::MaterialPtr white = materials.getByName("BaseWhite", Ogre::RGN_DEFAULT);
        if (!backdrop && white) {
            // Works on a clone, since BaseWhite is a shared material and a texture set on it would
            // show on everything that uses it.
            backdrop = white->clone(kPlaneMaterial);
            for (Ogre::Technique* technique : backdrop->getTechniques())
                for (Ogre::Pass* pass : technique->getPasses()) {
                    Ogre::TextureUnitState* unit = pass->getNumTextureUnitStates() > 0 ? pass->getTextureUnitState(0)
                                                                                        : pass->createTextureUnitState();
                    unit->setTextureName(kBackdropTexture);
                    // Without mipmaps and filtering the squares keep hard edges instead of
                    // blurring into each other.
                    unit->setNumMipmaps(0);
                    unit->setTextureFiltering(Ogre::TFO_NONE);
                }
        }
        if (backdrop)
            m_planeEntity->setMaterial(backdrop);
    }
    // Gives the preview a plain material to start with; it stays if loadCatalogPreferences finds
    // no usable template.
    initPreviewMaterialWithMaterialId("BaseWhite");
    toggleMesh();
}

void INewMaterialEditorController::destroyEntities() {
    CXOgreLockGuard lock;
    Ogre::SceneManager* scene = getProject() ? getProject()->getSceneManager() : nullptr;
    if (scene && m_planeEntity) {
        // The entity and its node go before the mesh and the material they use are dropped from
        // the managers.
        m_planeNode->detachAllObjects();
        scene->destroyEntity(m_planeEntity);
        scene->destroySceneNode(m_planeNode);
    }
    m_planeEntity = nullptr;
    m_planeNode = nullptr;
    // With the mesh and the material gone from their managers, the next init3DResources finds
    // neither and builds both again.
    Ogre::MeshManager::getSingleton().remove(kPlaneMesh, Ogre::RGN_DEFAULT);
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    if (const Ogre::MaterialPtr backdrop = materials.getByName(kPlaneMaterial, Ogre::RGN_DEFAULT)) {
        backdrop->unload();
        materials.remove(backdrop);
    }
}

// Takes the full name with its category. A name is valid when it is not empty and no material has
// it yet; without an organizer every name is refused.
bool INewMaterialEditorController::isValidMaterialName(const std::string& fullName) {
    const CMaterialOrganizer* organizer = CMaterialOrganizer::getOrganizer();
    return !fullName.empty() && organizer && !organizer->getMaterialByName(fullName);
}

std::string INewMaterialEditorController::newMaterialNameWithCategoryName(const std::string& category) {
    // Counts up to the first free name and returns it without the category: if NewMaterial1 and
    // NewMaterial2 are taken there, the answer is NewMaterial3. The limit ends the loop when no
    // name is ever valid, as without an organizer; NewMaterial100001 is then returned unchecked.
    for (int i = 1;; ++i) {
        const std::string name = "NewMaterial" + std::to_string(i);
        if (isValidMaterialName(category + "/" + name) || i > 100000)
            return name;
    }
}

std::string INewMaterialEditorController::cleanedMaterialName(const std::string& typed) {
    QString text = QString::fromStdString(typed).trimmed();
    text.remove('\n');
    text.remove('\r');
    // A slash separates category and name in a full name, so one inside the name would shift that
    // border. "Red/Oak:2" becomes "Red_Oak-2".
    text.replace('/', '_');
    text.replace(':', '-');
    text.replace('\t', ' ');
    return text.trimmed().toStdString();
}

std::string INewMaterialEditorController::materialName() const {
    return m_materialNameField->text().trimmed().toStdString();
}

void INewMaterialEditorController::validateControls(bool enable) {
    m_okBtn->setEnabled(enable);
    m_detailsBtn->setEnabled(enable);
}

// Only an empty name disables the buttons. A name that is already taken leaves them enabled and is
// refused when OK or Details is clicked.
void INewMaterialEditorController::controlTextDidChange() {
    const std::string cleaned = cleanedMaterialName(m_materialNameField->text().toStdString());
    if (cleaned.empty()) {
        validateControls(false);
        return;
    }
    if (QString::fromStdString(cleaned) != m_materialNameField->text())
        m_materialNameField->setText(QString::fromStdString(cleaned));
    validateControls(true);
}

void INewMaterialEditorController::changeMaterialCategory(int tag) {
    IMaterialCatalog::invalidateMaterialCatalog();
    m_materialCatalog->changeByCategory(tag == 0 ? kMattePaint : kGlossyPaint);
    // Brings the popup in line when the call comes from code. Any tag other than 0 counts as
    // glossy here as well.
    const int row = m_templatesPopUp->findData(tag == 0 ? 0 : 1);
    if (row >= 0)
        m_templatesPopUp->setCurrentIndex(row);
}

void INewMaterialEditorController::materialCatalogDidSelectMaterial(const std::string& id) {
    initPreviewMaterialWithMaterialId(id);
    // The texture belongs to the preview material, which has just been set up from another
    // template, so the selected texture is applied again.
    const std::string texture = selectedTexture();
    if (!texture.empty())
        textureCatalogDidSelectTexture(texture);
    toggleMesh();
}

std::string INewMaterialEditorController::selectedTexture() const {
    return m_textureCatalog->getSelectedTextureFullName();
}

void INewMaterialEditorController::textureCatalogDidSelectTexture(const std::string& path) {
    // With no textures in the catalog the checkbox is disabled, and the test below then takes the
    // removing branch even for a path that is not empty.
    m_chkHasTexture->setEnabled(m_textureCatalog->textureCount() > 0);
    const Ogre::MaterialPtr material = previewMaterial();
    if (m_chkHasTexture->isChecked() && material) {
        CXOgreLockGuard lock;
        if (!path.empty() && m_chkHasTexture->isEnabled()) {
            Ogre::Technique* technique = material->getNumTechniques() > 0 ? material->getTechnique(0) : nullptr;
            // Read before the texture is set. Only a first technique with exactly one pass gives
            // its own colour; anything else counts as opaque white.
            const Ogre::ColourValue ambient = technique && technique->getNumPasses() == 1
                                                  ? technique->getPass(0)->getAmbient()
                                                  : Ogre::ColourValue::White;
            CMaterialUtils::setTextureToMaterial(material, path);
            // A picture with see-through pixels on an opaque paint makes the paint blend.
            if (ambient.a >= 0.996f && CMaterialOrganizer::isTextureTransparent(CResourceLocator::getTexturePath(path))) {
                CMaterialUtils::setMaterialAmbientColor(material, Ogre::ColourValue(ambient.r, ambient.g, ambient.b, 0.9f));
                for (Ogre::Technique* each : material->getTechniques())
                    if (each->getNumPasses() > 0)
                        each->getPass(0)->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
            }
        } else {
            CMaterialUtils::removeTextureFromMaterial(material);
        }
    }
    toggleMesh();
}

void INewMaterialEditorController::setHasTexture(bool on) {
    m_textureCatalog->setEnabled(true);
    const Ogre::MaterialPtr material = previewMaterial();
    if (on) {
        // The call tests the checkbox itself, so the box must already be checked when `on` is
        // true, or the material stays as it is.
        textureCatalogDidSelectTexture(selectedTexture());
    } else if (material) {
        CXOgreLockGuard lock;
        CMaterialUtils::removeTextureFromMaterial(material);
    }
    m_textureCatalog->viewport()->update();
    updateMaterialInPreview();
}

// Used for every refused name, an empty one included. The name is selected afterwards, so that
// typing replaces it.
void INewMaterialEditorController::beginMaterialExistsSheet() {
    IAlertQuestion question;
    question.critical = true;
    question.message = CXLocalizedString("Material already exists");
    question.informative = CXLocalizedString("Please choose another name.");
    IAlert::run(this, question);
    m_materialNameField->setFocus();
    m_materialNameField->selectAll();
}

bool INewMaterialEditorController::okClick() {
    // The empty name needs its own test: with the category "Wood" the full name would be "Wood/",
    // which is not empty and could pass as valid.
    if (materialName().empty() || !isValidMaterialName(fullMaterialName())) {
        beginMaterialExistsSheet();
        return false;
    }
    saveCatalogPreferences();
    done(kOk);
    return true;
}

bool INewMaterialEditorController::detailsClick() {
    if (materialName().empty() || !isValidMaterialName(fullMaterialName())) {
        beginMaterialExistsSheet();
        return false;
    }
    // Unlike OK, this leaves the stored template and texture as they were.
    done(kDetails);
    return true;
}

// reject() leads here too, so a sheet dismissed that way also ends with kCancel.
void INewMaterialEditorController::cancelClick() { done(kCancel); }

void INewMaterialEditorController::saveCatalogPreferences() {
    CSettings* settings = CSettings::getSingleton();
    if (!settings)
        return;
    const std::string id = m_materialCatalog->getSelectedMaterialId();
    // Without a selected template the stored one is kept. The texture is always written, and an
    // empty string records that the checkbox was off.
    if (!id.empty())
        settings->APSetMaterialComposerTemplate(id);
    const std::string texture = selectedTexture();
    settings->APSetMaterialComposerTexture(!texture.empty() && m_chkHasTexture->isChecked() ? texture : std::string());
}

void INewMaterialEditorController::loadCatalogPreferences() {
    CSettings* settings = CSettings::getSingleton();
    CMaterialOrganizer* organizer = CMaterialOrganizer::getOrganizer();
    if (!settings || !organizer)
        return;
    std::string id = settings->APGetMaterialComposerTemplate();
    if (id.empty() && m_materialCatalog->model()->rowCount() > 0)
        id = m_materialCatalog->model()->index(0, 0).data(IMaterialCatalogCell::kMaterialIdRole).toString().toStdString();
    if (!id.empty()) {
        // The stored value may be an older name instead of an id; if the organizer knows it as
        // such, the id takes its place.
        const std::string byLegacy = organizer->getMaterialIdByLegacyName(id);
        if (!byLegacy.empty())
            id = byLegacy;
        std::vector<std::string> names;
        if (organizer->getMaterialById(id) && organizer->getMaterialNamesById(id, names)) {
            std::string remembered;
            int tag = -1;
            // One material can have names in several categories, and only a name in one of the two
            // paint categories can be shown here. From "Wood/Oak" and "Glossy paint/Oak" the
            // second is taken, giving tag 1.
            for (const std::string& name : names) {
                const std::string first = name.substr(0, name.find('/'));
                if (first == kMattePaint || first == kGlossyPaint) {
                    tag = first == kMattePaint ? 0 : 1;
                    remembered = name;
                    break;
                }
            }
            if (tag >= 0) {
                // The category is switched first, so that the catalog lists the template before
                // its cell is selected.
                changeMaterialCategory(tag);
                m_materialCatalog->selectCellsWithNames({{id, {remembered}}});
                materialCatalogDidSelectMaterial(id);
            }
        }
    }
    std::string texture = settings->APGetMaterialComposerTexture();
    const bool hasStored = !texture.empty();
    m_chkHasTexture->setChecked(hasStored);
    // With nothing stored, the first texture shown is only highlighted: the checkbox is off, so
    // the material does not get it.
    if (!hasStored) {
        const std::vector<std::string> shown = m_textureCatalog->textureNames();
        if (!shown.empty())
            texture = m_textureCatalog->getTexturesCategory() + "/" + shown.front();
    }
    setHasTexture(hasStored);
    if (texture.empty())
        return;
    const std::string category = texture.substr(0, texture.find('/'));
    const std::vector<std::string> categories = categoryItems();
    const bool found = std::find(categories.begin(), categories.end(), category) != categories.end();
    if (found)
        changeTexCategory(category);
    else if (!categories.empty())
        changeTexCategory(categories.front());
    // The name starts one character after the category: for "Fabric/Linen" the category has 6
    // characters and the cut at 7 gives "Linen". An unknown category skips the cut.
    if (found && m_textureCatalog->selectCellWithName(texture.substr(category.size() + 1)))
        textureCatalogDidSelectTexture(hasStored ? texture : std::string());
    else
        textureCatalogDidSelectTexture(std::string());
}

} // namespace quillo
